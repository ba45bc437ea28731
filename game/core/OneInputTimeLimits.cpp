#include "game/core/OneInputTimeLimits.h"

#include "data/io/AppFolders.h"
#include "data/io/FileStream.h"
#include "data/io/Path.h"
#include "game/core/EngineMessages.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "data/io/FileHelpers.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace Zazi::RivoriCore {

namespace {

constexpr int32_t kDefaultTimeLimits[OneInputTimeLimits::kLevelCount] = {
    20500, 16360, 12860, 9960, 7600, 5740, 4300, 3200, 2380, 1780, 1360, 1060, 860, 720, 640,
};

constexpr const char* kETagHeader = "ETag:";
constexpr const char* kDesignerMarker = "DesignerId:";

OneInputTimeLimits* gInstance = nullptr;

bool ToWide(kelvstl::string16& out, const kelvstl::string& text) {
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, text.c_str(), static_cast<int32_t>(text.size()));
    if (units < 0) return false;
    out.assign(static_cast<size_t>(units), u'\0');
    StdC::Utf8ToUtf16(out.data(), units + 1, text.c_str(), static_cast<int32_t>(text.size()));
    return true;
}

bool ReadWhole(IO::FileStream& stream, kelvstl::string& text) {
    const uint32_t size = stream.GetSize();
    if (size == IO::StreamErrorValue || size > OneInputTimeLimits::kMaxConstantsFileSize) return false;
    text.assign(size, '\0');
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream.Read(text.data() + done, size - done);
        if (got == IO::StreamErrorValue || got == 0) return false;
        done += got;
    }
    return true;
}

void Log(const char* what) { ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "OneInputTimeLimits: %s", what); }

} // namespace

OneInputTimeLimits* OneInputTimeLimits::GetInstance() {
    if (!gInstance) gInstance = new OneInputTimeLimits();
    return gInstance;
}

void OneInputTimeLimits::DestroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

OneInputTimeLimits::OneInputTimeLimits() { std::memcpy(mTimeLimits, kDefaultTimeLimits, sizeof(mTimeLimits)); }

void OneInputTimeLimits::SetTimeLimits(const int32_t (&limits)[kLevelCount]) {
    std::memcpy(mTimeLimits, limits, sizeof(mTimeLimits));
}

int32_t OneInputTimeLimits::GetTimeLimit(int32_t level) const {
    // Level 0 is what a fresh game reports; the table starts at level 1.
    if (level < 1) level = 1;
    if (level <= kLevelCount) return mTimeLimits[level - 1];
    const double factor = static_cast<double>(GetDecreasingFactor());
    const float power = static_cast<float>(std::pow(factor, static_cast<double>(level - kLevelCount)));
    const float limit = power * static_cast<float>(kLastTableLimitMs);
    // A designer factor of 0 or below, or one that overflows, must not turn into a wrapped or
    // undefined conversion.
    if (!(limit > 0.0f)) return 0;
    if (limit >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(limit);
}

namespace {

// Ten times the limit per level: the limits reach their end within ten levels past the table.
constexpr double kMaxDecreasingFactor = 10.0;

} // namespace

float OneInputTimeLimits::GetDecreasingFactor() const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return 1.0f;
    // Each level past the table takes the factor's power. A table a download replaced may hold
    // anything: a factor that is negative, not finite or past any rate of change per level reads as
    // none at all (0), as a missing one does.
    double factor = 0.0;
    if (!store->ReadFactor(u"GameDesignerCoefficients.OneInputTimeDecreasingFactor", kMaxDecreasingFactor, factor)) factor = 0.0;
    return static_cast<float>(factor);
}

int32_t OneInputTimeLimits::GetChoiceQuantity() const {
    if (mChoiceQuantityOverride > 0) return mChoiceQuantityOverride;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    return store ? store->GetField(u"GameDesignerCoefficients.OneTouchChoiceQuantity", INT32_MIN, INT32_MAX) : 0;
}

void OneInputTimeLimits::SetConstantsFolders(const char* writableFolder, const char* shippedFolder) {
    mWritableFolder.assign(writableFolder ? writableFolder : "");
    mShippedFolder.assign(shippedFolder ? shippedFolder : "");
}

bool OneInputTimeLimits::MakeConstantsPath(kelvstl::string16& path, const char* folder, const char* relativeName) {
    // Without a folder the name would land in whatever the current directory is.
    if (!folder || !*folder) return false;
    kelvstl::string joined;
    if (!IO::Path::JoinChecked(joined, folder, relativeName, true)) return false;
    return ToWide(path, joined);
}

bool OneInputTimeLimits::ResolvePaths(kelvstl::string16& writable, kelvstl::string16& shipped) const {
    kelvstl::string writableFolder = mWritableFolder;
    if (writableFolder.empty() && !IO::GetDocumentsFolderPath(writableFolder)) return false;
    kelvstl::string shippedFolder = mShippedFolder;
    if (shippedFolder.empty()) {
        if (!IO::GetResourceFolderPath(shippedFolder)) return false;
        IO::Path::Join(shippedFolder, "Assets");
    }
    return MakeConstantsPath(writable, writableFolder.c_str(), kConstantsRelativePath) &&
           MakeConstantsPath(shipped, shippedFolder.c_str(), kConstantsRelativePath);
}

OneInputTimeLimits::AttemptResult OneInputTimeLimits::TryLoad(const kelvstl::string16& path) {
    IO::FileStream stream(path.c_str());
    if (!stream.Open(IO::AccessRead, IO::OpenExisting, IO::ShareRead, 0)) return AttemptResult::Failed;
    kelvstl::string text;
    if (!ReadWhole(stream, text)) {
        Log("the designer constants could not be read whole");
        return AttemptResult::Failed;
    }

    // The optional entity tag sits on the first line; a later "ETag:" is ordinary text.
    kelvstl::string tag;
    size_t keptFrom = 0;
    const size_t lineEnd = text.find('\n');
    const size_t header = text.find(kETagHeader);
    if (header != kelvstl::string::npos && (lineEnd == kelvstl::string::npos || header < lineEnd)) {
        const size_t tagBegin = header + std::strlen(kETagHeader);
        size_t tagEnd = lineEnd == kelvstl::string::npos ? text.size() : lineEnd;
        if (tagEnd > tagBegin && text[tagEnd - 1] == '\r') --tagEnd;
        tag.assign(text, tagBegin, tagEnd - tagBegin);
        keptFrom = lineEnd == kelvstl::string::npos ? text.size() : lineEnd + 1;
    }
    if (text.find(kDesignerMarker, keptFrom) == kelvstl::string::npos) {
        Log("the designer constants carry no designer id");
        return AttemptResult::Failed;
    }

    // Only a file that was taken may name the tag: a rejected copy says nothing about what is
    // loaded.
    mETag = tag;
    return AttemptResult::Loaded;
}

bool OneInputTimeLimits::Load(bool force) {
    if (!force && !mReloadPending) return false;
    kelvstl::string16 writable;
    kelvstl::string16 shipped;
    if (!ResolvePaths(writable, shipped)) {
        Log("no folder for the designer constants; built-in values stay");
        return false;
    }
    for (int32_t attempt = 0; attempt < kMaxLoadAttempts; ++attempt) {
        // A writable copy is trusted only the first time; after a failure it is refreshed.
        if (attempt > 0 || !RivoriApp::FileHelpers::FileExists(writable.c_str())) {
            if (!RivoriApp::FileHelpers::CopyFileOver(writable.c_str(), shipped.c_str()))
                Log("the shipped designer constants could not be copied");
        }
        if (TryLoad(writable) == AttemptResult::Loaded) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
                server->MessageSend(kGameMsgDebugManager, nullptr);
            mReloadPending = false;
            return true;
        }
    }
    Log("the designer constants could not be loaded; built-in values stay");
    return false;
}

} // namespace Zazi::RivoriCore
