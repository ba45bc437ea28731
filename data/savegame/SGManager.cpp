/*
 * Keeps one field tree in memory between the save files and the game. Init sets the path and
 * format words and AddUpdater the conversion steps; both must come before Load, which depends on
 * them. Load tries the primary file, then the secondary, then an empty tree, and passes the result
 * to RunUpdaters, which raises it step by step to the current version. The stream Load opened
 * stays in mStream after closing, because RunUpdaters copies the old file through it. Save uses a
 * stream of its own.
 */
#include "data/savegame/SGManager.h"

#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"
#include "data/io/IStream.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGJsonFileStream.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::SGSystem {
namespace {

SGManager* gInstance = nullptr;

constexpr int32_t kSaveStreamKind = 2;
constexpr const char16_t* kPrimarySuffix = u"1";
constexpr const char16_t* kSecondarySuffix = u"2";
constexpr const char16_t* kBackupSuffix = u".vubk";

} // namespace

// The newest manager becomes the instance, replacing an earlier one.
SGManager::SGManager() : mUpdaters(kelvstl::allocator<SGFormatUpdater*>("SGSystem/SGManager")) { gInstance = this; }

SGManager::~SGManager() {
    // Shutdown is the owner's job, but a manager dropped without it must not leak the tree.
    if (mRoot || mStream) Shutdown();
    // A newer manager may have taken the pointer over, and must keep it.
    if (gInstance == this) gInstance = nullptr;
}

SGManager* SGManager::GetInstance() { return gInstance; }

bool SGManager::Init(const char16_t* fileName, int16_t formatVersion, int16_t formatRevision, int16_t formatTag) {
    // The format words are stored before the path is worked out, so they change even when Init
    // returns false.
    mFormatVersion = formatVersion;
    mFormatRevision = formatRevision;
    mFormatTag = formatTag;
    mPath.clear();

    kelvstl::string folder;
    if (!fileName || !*fileName || !IO::GetDocumentsFolderPath(folder)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGManager: no documents folder for the save files");
        return false;
    }
    // The first call just measures. For 20 units the buffer gets 21, leaving room for a
    // terminator, and is then cut back to 20 so that the file name follows directly.
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, folder.c_str());
    if (units <= 0) return false;
    kelvstl::string16 path;
    path.resize(static_cast<size_t>(units) + 1);
    StdC::Utf8ToUtf16(path.data(), units + 1, folder.c_str());
    path.resize(static_cast<size_t>(units));
    path.append(fileName);
    // Swapped in last, so a failure above leaves mPath empty.
    mPath.swap(path);
    return true;
}

void SGManager::AddUpdater(SGFormatUpdater* updater) {
    if (updater) mUpdaters.push_back(updater);
}

void SGManager::ReleaseStream() {
    if (!mStream) return;
    mStream->Close();
    delete mStream;
    mStream = nullptr;
}

bool SGManager::SecondaryExists() const { return IO::File::ExistsWide((mPath + kSecondarySuffix).c_str()); }

// Nulls what it releases, so it can be called repeatedly; Load relies on this to start from
// nothing.
int32_t SGManager::Shutdown() {
    if (mRoot) {
        mRoot->Clear();
        delete mRoot;
        mRoot = nullptr;
    }
    ReleaseStream();
    return 1;
}

bool SGManager::Save() {
    if (!mRoot || mPath.empty()) return false;
    const kelvstl::string16 filePath = mPath + kPrimarySuffix;
    SGJsonFileStream* stream = CreateSaveStream(kSaveStreamKind, filePath.c_str());
    if (!stream) return false;
    // WriteRoot runs just when Open succeeded. Close stands on the left of its && so that it runs
    // after a failure too.
    bool saved = stream->Open(IO::AccessReadWrite) == 1 &&
                 stream->WriteRoot(mRoot, mFormatVersion, mFormatRevision, static_cast<int16_t>(kSaveStreamKind), mFormatTag) == 1;
    // Close commits the file; a write that failed anywhere is discarded there.
    saved = stream->Close() == 1 && saved;
    delete stream;
    if (!saved) ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGManager: the save file could not be written");
    return saved;
}

// Falls back by calling itself with useSecondary set, which rules out a second fallback. A missing
// file starts an empty tree at version 0, an unreadable one at -1.
int32_t SGManager::Load(const char16_t* rootName, bool useSecondary) {
    Shutdown();
    if (mPath.empty()) return 0;
    if (!rootName) rootName = u"";

    const kelvstl::string16 filePath = mPath + (useSecondary ? kSecondarySuffix : kPrimarySuffix);
    mStream = CreateSaveStream(kSaveStreamKind, filePath.c_str());
    if (!mStream) return 0;

    if (!mStream->FileExists()) {
        if (!useSecondary) {
            ReleaseStream();
            return Load(rootName, true);
        }
        // There is no file to copy, hence no backup.
        mRoot = new (std::nothrow) SGFieldGroup(rootName, nullptr);
        return mRoot ? RunUpdaters(0, false) : 0;
    }

    mStream->Open(1);
    bool readable = false;
    int32_t version = -1;
    if (mStream->IsHeaderValid()) {
        const int32_t fileVersion = mStream->GetFormatVersion();
        // Without the cast a negative tag would never match: -1 would be compared with 65535.
        const bool otherWords = mStream->GetFormatRevision() != mFormatRevision ||
                                mStream->GetFormatTag() != static_cast<uint16_t>(mFormatTag);
        if (fileVersion == mFormatVersion && otherWords) {
            // Same version in another layout: start over and build the current one.
            mRoot = new (std::nothrow) SGFieldGroup(rootName, nullptr);
            version = 0;
            readable = mRoot != nullptr;
        } else {
            // Revision and tag matter just for a file of the current version; any other version is
            // read as it stands and left to the updaters.
            mRoot = mStream->ReadRootWithKind();
            if (mRoot) {
                mRoot->ClearChanged();
                version = fileVersion;
                readable = true;
            }
        }
    }
    if (!readable) {
        // A header that checks out over a body that does not read is as unreadable as a bad CRC.
        ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGManager: a save file is unreadable");
        if (!useSecondary && SecondaryExists()) {
            ReleaseStream();
            return Load(rootName, true);
        }
        // mRoot is null on each path that leads here, so no tree is lost.
        mRoot = new (std::nothrow) SGFieldGroup(rootName, nullptr);
        version = -1;
    }
    mStream->Close();
    return mRoot ? RunUpdaters(version, true) : 0;
}

// Follows the updaters from version to version: with 3 as the current version and updaters 0 to 2
// and 2 to 3, a tree at 0 takes two steps. A tree already at or above the current version is
// accepted untouched.
int32_t SGManager::RunUpdaters(int32_t version, bool backups) {
    bool backedUp = false;
    // A sound chain runs each updater at most once; one that leads back to a version already
    // passed would otherwise turn for ever.
    size_t updates = 0;
    for (;;) {
        if (version >= mFormatVersion) return 1;
        SGFormatUpdater* updater = nullptr;
        for (SGFormatUpdater* candidate : mUpdaters) {
            if (candidate->GetFromVersion() == version) {
                updater = candidate;
                break;
            }
        }
        if (!updater) {
            // An unreadable file may have an updater of its own at -1; without one the empty tree
            // goes on as version 0.
            if (version == -1) {
                version = 0;
                continue;
            }
            ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGManager: no format updater from version %d", version);
            mRoot->Clear();
            delete mRoot;
            mRoot = nullptr;
            return 0;
        }
        // Tested after the version check, so a chain that uses each updater once still succeeds;
        // with two updaters a third step is refused.
        if (updates == mUpdaters.size()) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGManager: the format updaters do not reach the current version");
            return 0;
        }
        ++updates;
        // Copied once, ahead of the first step, and not at all when no step is needed.
        if (backups && !backedUp) {
            // A failed backup does not hold the update back.
            mStream->CopyFileTo((mPath + kBackupSuffix).c_str());
            backedUp = true;
        }
        // A failed step leaves the tree in mRoot, perhaps partly converted, until Shutdown or the
        // next Load.
        if (updater->Update(mRoot) != 1) return 0;
        version = updater->GetToVersion();
    }
}

} // namespace Zazi::SGSystem
