/*
 * Replaces a file in one step: the new content goes to a temporary file beside the target, is
 * flushed and closed, and is then renamed over it, so a reader finds either the old file or the
 * whole new one. A caller runs one of the Begin methods, writes through Write or GetStream, and
 * ends with Commit; Abandon or the destructor removes the temporary file otherwise. mActive is
 * true between those points, and a failed write is remembered so that Commit refuses the result.
 * The functions at the end run the whole sequence for one block of data.
 */
#include "data/io/AtomicFile.h"

#include "data/io/PathChecks.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::IO {
namespace {
using PathChecks::ToUtf8;

std::atomic<AtomicFileFault> gFault{nullptr};
std::atomic<void*> gFaultContext{nullptr};

// 0, or the errno value the test seam fails this step with (also left in errno).
int InjectedFault(AtomicFileStep step) {
    const AtomicFileFault fault = gFault.load(std::memory_order_acquire);
    if (!fault) return 0;
    const int error = fault(step, gFaultContext.load(std::memory_order_acquire));
    if (error != 0) errno = error;
    return error;
}

// The folder part of a path ("." for a bare name, "/" for a file in the root).
void FolderOf(const char* path, char (&folder)[kFilePathCapacity]) {
    StdC::Strlcpy(folder, path, sizeof(folder));
    char* slash = std::strrchr(folder, '/');
    // The root's slash is kept because cutting it would leave an empty name: "/b.txt" gives "/",
    // while "/a/b.txt" gives "/a".
    if (slash == folder) {
        slash[1] = '\0';
    } else if (slash) {
        *slash = '\0';
    } else {
        folder[0] = '.';
        folder[1] = '\0';
    }
}

bool SyncFolderOf(const char* path) {
    if (InjectedFault(AtomicFileStep::SyncFolder) != 0) return false;
    char folder[kFilePathCapacity];
    FolderOf(path, folder);
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // EINVAL is what a file system that cannot sync a folder reports; nothing more can be done
    // there, so it counts as success.
    const bool ok = ::fsync(descriptor) == 0 || errno == EINVAL;
    ::close(descriptor);
    return ok;
}

constexpr int32_t kNameAttempts = 64;

// Six name characters from a per-process counter mixed with the pid and the clock.

} // namespace

void SetAtomicFileFault(AtomicFileFault fault, void* context) {
    // The context goes first: InjectedFault loads the function first with acquire, so a thread
    // that sees the new function also sees the context stored before it.
    gFaultContext.store(context, std::memory_order_release);
    gFault.store(fault, std::memory_order_release);
}

// Gives the stream a descriptor that BeginAt opened itself, with the state to match its O_RDWR and
// O_EXCL. The stream owns the descriptor from here on and closes it.
void AtomicFile::Stream::Adopt(int descriptor) {
    mDescriptor = descriptor;
    mAccess = AccessRead | AccessWrite;
    mDisposition = CreateNew;
    mLastError = 0;
}

// The failure flag stays set even when a later write succeeds, so Commit also notices a failure in
// code that writes through GetStream and ignores the result.
bool AtomicFile::Stream::Write(const void* buffer, uint32_t count) {
    if (InjectedFault(AtomicFileStep::Write) != 0) {
        mLastError = errno;
        mFailed = true;
        return false;
    }
    const bool ok = FileStream::Write(buffer, count);
    if (!ok) mFailed = true;
    return ok;
}

AtomicFile::AtomicFile() {
    mTarget[0] = '\0';
    mTemporary[0] = '\0';
}

// Does nothing after a successful Commit; on every other way out it removes the temporary file.
AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Begin(const char16_t* target, const char16_t* suffix) {
    char target8[kFilePathCapacity];
    char suffix8[kFilePathCapacity];
    if (!ToUtf8(target, target8)) return false;
    // A null suffix is passed on as null, since that is what selects a unique temporary name.
    if (suffix && !ToUtf8(suffix, suffix8)) return false;
    return Begin(target8, suffix ? suffix8 : nullptr);
}

bool AtomicFile::Begin(const char* target, const char* suffix) {
    if (mActive || !target || !*target) return false;
    // Strlcpy returns the full source length, so a value of the buffer size or more means the path
    // was cut.
    if (StdC::Strlcpy(mTarget, target, sizeof(mTarget)) >= sizeof(mTarget)) return false;

    // Through a link the file it points to is replaced; the link stays.
    mode_t mode = 0;
    bool keepMode = false;
    // realpath fails for a target that does not exist yet; the path then stays as given and there
    // is no mode to keep. For a link, the temporary file lands beside the real file, so the rename
    // stays within one folder.
    if (char* resolved = ::realpath(mTarget, nullptr)) {
        const size_t length = StdC::Strlcpy(mTarget, resolved, sizeof(mTarget));
        std::free(resolved);
        if (length >= sizeof(mTarget)) return false;
        struct stat info {};
        if (::stat(mTarget, &info) == 0) {
            if (!S_ISREG(info.st_mode)) return false;
            // The rename puts a new file in the old one's place, so the old permission bits have
            // to be carried over by hand.
            mode = info.st_mode & 07777;
            keepMode = true;
        }
    }

    static const char kUniqueStem[] = ".XXXXXX.tmp";
    const char* tail = suffix ? suffix : kUniqueStem;
    const size_t targetLength = StdC::Strlen(mTarget);
    const size_t tailLength = StdC::Strlen(tail);
    if (targetLength + tailLength >= sizeof(mTemporary)) return false;
    std::memcpy(mTemporary, mTarget, targetLength);
    std::memcpy(mTemporary + targetLength, tail, tailLength + 1);

    bool created = InjectedFault(AtomicFileStep::Create) == 0;
    // A given suffix makes a fixed name, so a file left there by an interrupted run is reused
    // instead of adding to a pile.
    if (created && suffix) {
        mStream.SetPath(mTemporary);
        created = mStream.Open(AccessReadWrite, CreateAlways, ShareRead, 0);
    } else if (created) {
        // An exclusive create: a name another writer holds is never shared.
        created = false;
        // Skips the dot, so that the new characters land on the X's: for "/a/b.txt", 8 long, they
        // start at offset 9 of "/a/b.txt.XXXXXX.tmp".
        char* unique = mTemporary + targetLength + 1;
        for (int32_t attempt = 0; attempt < kNameAttempts && !created; ++attempt) {
            UniqueFileCharacters(unique);
            mStream.SetPath(mTemporary);
            created = mStream.Open(AccessReadWrite, CreateNew, ShareRead, 0);
            // Only a taken name is worth another try; an error such as a missing permission would
            // repeat for each of the 64 names.
            if (!created && mStream.GetLastError() != EEXIST) break;
        }
    }
    if (created && keepMode) created = ::chmod(mTemporary, mode) == 0;
    if (!created) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "AtomicFile: cannot create a file beside %s (errno %d)", mTarget,
                   errno);
        // The stream is open here when the file was made but its mode could not be set, and that
        // file is removed. After a failed create nothing is unlinked, as the name may belong to
        // another writer.
        if (mStream.IsOpen()) {
            mStream.Close();
            ::unlink(mTemporary);
        }
        mTemporary[0] = '\0';
        return false;
    }
    mActive = true;
    mFailed = false;
    mStream.mFailed = false;
    return true;
}

bool AtomicFile::MakePrivate() {
    // Runs before any data is written and overrides the mode Begin copied from an existing target.
    // On failure the file is abandoned, so a false BeginPrivate leaves nothing to clean up.
    if (::fchmod(mStream.Descriptor(), 0600) == 0) return true;
    ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "AtomicFile: cannot make the file beside %s private (errno %d)", mTarget,
               errno);
    Abandon();
    return false;
}

bool AtomicFile::BeginPrivate(const char* target, const char* suffix) { return Begin(target, suffix) && MakePrivate(); }

bool AtomicFile::BeginPrivate(const char16_t* target, const char16_t* suffix) {
    return Begin(target, suffix) && MakePrivate();
}

// Works relative to an open folder, so the name may hold no '/'. The descriptor is borrowed: it is
// never closed here and must stay open until Commit or Abandon. Unlike Begin, it needs a suffix,
// resolves no link and keeps no old mode.
bool AtomicFile::BeginAt(int folderDescriptor, const char* name, const char* suffix) {
    if (mActive || folderDescriptor < 0 || !name || !*name || !suffix || std::strchr(name, '/')) return false;
    if (StdC::Strlcpy(mTarget, name, sizeof(mTarget)) >= sizeof(mTarget)) return false;
    const size_t nameLength = StdC::Strlen(mTarget);
    const size_t suffixLength = StdC::Strlen(suffix);
    if (nameLength + suffixLength >= sizeof(mTemporary)) return false;
    std::memcpy(mTemporary, mTarget, nameLength);
    std::memcpy(mTemporary + nameLength, suffix, suffixLength + 1);
    int descriptor = -1;
    if (InjectedFault(AtomicFileStep::Create) == 0 &&
        (::unlinkat(folderDescriptor, mTemporary, 0) == 0 || errno == ENOENT)) {
        do {
            descriptor = ::openat(folderDescriptor, mTemporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (descriptor < 0 && errno == EINTR);
    }
    if (descriptor < 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "AtomicFile: cannot create a file beside %s (errno %d)", mTarget,
                   errno);
        mTemporary[0] = '\0';
        return false;
    }
    mStream.Adopt(descriptor);
    mFolder = folderDescriptor;
    mActive = true;
    mFailed = false;
    mStream.mFailed = false;
    return true;
}

FileStream& AtomicFile::GetStream() { return mStream; }

bool AtomicFile::Write(const void* buffer, uint32_t count) {
    if (!mActive) return false;
    // An empty write succeeds without reaching the stream, so a size of 0 commits an empty file.
    return count == 0 || mStream.Write(buffer, count);
}

bool AtomicFile::Commit() {
    if (!mActive) return false;
    // Names the first step that failed; once it is set, the later steps are skipped and the target
    // is not touched.
    const char* failed = nullptr;
    if (mFailed || mStream.mFailed) failed = "a write";
    // The data must be on storage before the rename makes it the file.
    if (!failed && (InjectedFault(AtomicFileStep::Flush) != 0 || !mStream.Flush())) failed = "the flush";
    if (!failed) {
        // The injected result is taken first, but the real close still runs, so a simulated
        // failure does not leak the descriptor.
        const bool injected = InjectedFault(AtomicFileStep::Close) != 0;
        if (!mStream.Close() || injected) failed = "the close";
    }
    if (!failed && (InjectedFault(AtomicFileStep::Rename) != 0 ||
                    (mFolder >= 0 ? ::renameat(mFolder, mTemporary, mFolder, mTarget) : ::rename(mTemporary, mTarget)) != 0))
        failed = "the rename";
    if (failed) {
        // Traced before Abandon, whose own close and unlink may change errno.
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "AtomicFile: %s failed (errno %d); %s is kept as it was", failed,
                   errno, mTarget);
        Abandon();
        return false;
    }
    // Cleared only after the rename, since Abandon does nothing once this is false and would leave
    // the temporary file behind.
    mActive = false;
    mTemporary[0] = '\0';
    const int folder = mFolder;
    mFolder = -1;
    // The rename is done and cannot be taken back; without the folder entry on storage a power
    // loss may still bring back the old file, which is all a failure here means.
    if (folder >= 0 ? (InjectedFault(AtomicFileStep::SyncFolder) != 0 || (::fsync(folder) != 0 && errno != EINVAL))
                    : !SyncFolderOf(mTarget)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "AtomicFile: cannot commit the folder of %s", mTarget);
    }
    return true;
}

// May be called at any time, also twice. Only the temporary file is removed, through the folder
// descriptor when BeginAt made it.
void AtomicFile::Abandon() {
    if (!mActive) return;
    mStream.Close();
    if (mFolder >= 0) ::unlinkat(mFolder, mTemporary, 0);
    else ::unlink(mTemporary);
    mTemporary[0] = '\0';
    mFolder = -1;
    mActive = false;
}

namespace {

// Serves both path types through the overloads of Begin. The first failing step ends the chain,
// and the local object's destructor then removes what was begun.
template <typename Char>
bool WriteWhole(const Char* target, const void* data, uint32_t size, bool isPrivate) {
    AtomicFile file;
    const bool begun = isPrivate ? file.BeginPrivate(target) : file.Begin(target);
    return begun && file.Write(data, size) && file.Commit();
}

} // namespace

bool WriteFileAtomically(const char* target, const void* data, uint32_t size) { return WriteWhole(target, data, size, false); }

bool WriteFileAtomically(const char16_t* target, const void* data, uint32_t size) { return WriteWhole(target, data, size, false); }

// The written file ends with mode 0600 even when it replaces one with wider permissions.
bool WritePrivateFileAtomically(const char* target, const void* data, uint32_t size) { return WriteWhole(target, data, size, true); }

bool WritePrivateFileAtomically(const char16_t* target, const void* data, uint32_t size) {
    return WriteWhole(target, data, size, true);
}

} // namespace Zazi::IO
