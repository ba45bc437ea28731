#pragma once
// Replaces a file so that readers and a crash only ever see the old contents or the new ones,
// whole. The new contents go to a temporary file in the target's folder; Commit flushes it to
// storage, closes it, renames it over the target and commits the folder entry. Any failure
// removes the temporary file, leaves the target untouched and is reported.
//
// The file a link names is replaced, not the link, and an existing target keeps its
// permission bits, unless the file is private (BeginPrivate): then it is the user's alone
// (0600) from before its first byte. Files written by name inside a folder held open
// (BeginAt) follow no link at all: neither the temporary name nor the target may lead outside.
#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"

#include <cstdint>

namespace Zazi::IO {

// The steps of a replacement, in order. Each is a point where the system can fail it.
enum class AtomicFileStep : int32_t {
    Create,      // the temporary file is made
    Write,       // one write to the temporary file
    Flush,       // its data goes to storage
    Close,       // its descriptor is closed
    Rename,      // it takes the target's place
    SyncFolder,  // the folder entry goes to storage (best effort: the rename has happened)
};

// Test seam: called before every step; a nonzero result fails that step as if the system had
// reported that errno value. Null (the default) lets every step run.
using AtomicFileFault = int (*)(AtomicFileStep step, void* context);
void SetAtomicFileFault(AtomicFileFault fault, void* context);

class AtomicFile {
public:
    AtomicFile();
    // An uncommitted temporary file is removed: an abandoned write never replaces the target.
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the replacement of target with an empty temporary file open for reading and
    // writing. With a suffix the temporary file is the target's path followed by it (a
    // leftover from an earlier crash is overwritten); without, it gets a fresh unique name
    // beside the target. False, with nothing left behind, when it cannot be made.
    bool Begin(const char* target, const char* suffix = nullptr);
    bool Begin(const char16_t* target, const char16_t* suffix = nullptr);
    // The same for a file only the user may read or write: player records, settings, queues.
    bool BeginPrivate(const char* target, const char* suffix = nullptr);
    bool BeginPrivate(const char16_t* target, const char16_t* suffix = nullptr);
    // The replacement of the plain file name inside the folder open as folderDescriptor, with
    // the temporary file name + suffix beside it. Whatever stands at the temporary name goes
    // first, and the temporary file is made anew (0600) without following a link, so neither a
    // link nor a second name of another file there is ever written through; the rename puts the
    // file itself in place of whatever the target name held. The descriptor must stay open
    // until the commit or abandonment.
    bool BeginAt(int folderDescriptor, const char* name, const char* suffix);

    // The temporary file. A failed write through it fails the commit.
    FileStream& GetStream();
    bool Write(const void* buffer, uint32_t count);
    // Something the writer produced went wrong: Commit must not replace the target.
    void MarkFailed() { mFailed = true; }

    // See above. False when nothing was begun, a write failed, or a step failed.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    bool IsActive() const { return mActive; }
    // A write has failed (a full disk, for one): the commit will not happen.
    bool HasFailed() const { return mFailed || mStream.mFailed; }
    const char* GetTargetPath() const { return mTarget; }
    const char* GetTemporaryPath() const { return mTemporary; }
    // The temporary file's descriptor while the replacement is active, else -1.
    int GetDescriptor() const { return mActive ? mStream.Descriptor() : -1; }

private:
    class Stream : public FileStream {
    public:
        bool Write(const void* buffer, uint32_t count) override;
        // Takes over a descriptor opened for reading and writing.
        void Adopt(int descriptor);
        int Descriptor() const { return mDescriptor; }
        bool mFailed = false;
    };

    bool MakePrivate();

    Stream mStream;
    // The folder of a BeginAt replacement (names are then relative to it), or -1.
    int mFolder = -1;
    char mTarget[kFilePathCapacity];
    char mTemporary[kFilePathCapacity];
    bool mActive = false;
    bool mFailed = false;
};

// The whole replacement for bytes already in memory.
bool WriteFileAtomically(const char* target, const void* data, uint32_t size);
bool WriteFileAtomically(const char16_t* target, const void* data, uint32_t size);
// The same for a private file (see BeginPrivate).
bool WritePrivateFileAtomically(const char* target, const void* data, uint32_t size);
bool WritePrivateFileAtomically(const char16_t* target, const void* data, uint32_t size);

} // namespace Zazi::IO
