#include "runtime/StartupPaths.h"

#include "runtime/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace Zazi::StdC {
namespace {

using PathRecord = char16_t[kStartupPathCapacity];

// The records read before main live here; the heap may not be ready then.
PathRecord gFirstRecords[3];
// Each path is read through its own pointer. A later reading of the environment writes a new
// record and then points to it, so that a worker still holding the old text never sees it
// change; the records a test's changes leave behind are kept until the end.
std::atomic<const char16_t*> gTemporaryDirectory{nullptr};
std::atomic<const char16_t*> gHomeDirectory{nullptr};
std::atomic<const char16_t*> gBundleName{nullptr};
std::atomic<bool> gInitialised{false};
std::mutex gRecordsLock;

constexpr const char* kBundleName = "vududa";

// Composes a UTF-8 path without the heap: this runs before main, possibly before the heap
// that serves the global new is ready. The room covers 1023 characters of the longest UTF-8
// form, so a cut here never shortens the stored text below 1023 characters.
class PathText {
public:
    PathText& Append(const char* text) {
        for (; *text != '\0'; ++text) {
            if (mLength + 1 >= sizeof(mText)) {
                mCut = true;
                break;
            }
            mText[mLength++] = *text;
        }
        mText[mLength] = '\0';
        return *this;
    }
    const char* Get() {
        if (mCut) {
            // Drop a sequence the cut split, so the text stays valid UTF-8.
            size_t end = mLength;
            while (end > 0 && (static_cast<unsigned char>(mText[end - 1]) & 0xC0) == 0x80) --end;
            if (end > 0 && static_cast<unsigned char>(mText[end - 1]) >= 0xC0) --end;
            mLength = end;
            mText[mLength] = '\0';
            mCut = false;
        }
        return mText;
    }

private:
    char mText[4 * kStartupPathCapacity + 16];
    size_t mLength = 0;
    bool mCut = false;
};

const char* NonEmptyEnv(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void Convert(char16_t* dest, const char* utf8, const char* what) {
    dest[0] = u'\0';
    if (Utf8ToUtf16(dest, kStartupPathCapacity, utf8) < 0) {
        dest[0] = u'\0';
        fprintf(stderr, "StartupPaths: the %s is not valid UTF-8 and is left empty\n", what);
    }
}

bool SameText(const char16_t* a, const char16_t* b) {
    for (; *a == *b; ++a, ++b) {
        if (*a == u'\0') return true;
    }
    return false;
}

// The first reading fills the static record; a later one publishes a new record when the
// text changed (under gRecordsLock).
void Store(std::atomic<const char16_t*>& path, PathRecord& first, const char* utf8, const char* what) {
    const char16_t* current = path.load(std::memory_order_acquire);
    if (current == nullptr) {
        Convert(first, utf8, what);
        path.store(first, std::memory_order_release);
        return;
    }
    // Never destroyed: a worker may still read a path while the program's statics end.
    static auto* laterRecords = new std::deque<std::array<char16_t, kStartupPathCapacity>>;
    std::array<char16_t, kStartupPathCapacity> record;
    Convert(record.data(), utf8, what);
    if (SameText(record.data(), current)) return;
    laterRecords->push_back(record);
    path.store(laterRecords->back().data(), std::memory_order_release);
}

void ComposeHome(PathText& path) {
    if (const char* root = NonEmptyEnv("VUDUDA_HOME")) {
        path.Append(root);
        return;
    }
    if (const char* dataHome = NonEmptyEnv("XDG_DATA_HOME")) {
        path.Append(dataHome).Append("/").Append(kBundleName);
        return;
    }
    const char* home = NonEmptyEnv("HOME");
    passwd entry{};
    passwd* found = nullptr;
    char scratch[2048];
    if (home == nullptr && getpwuid_r(getuid(), &entry, scratch, sizeof(scratch), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        home = found->pw_dir;
    }
    if (home == nullptr) {
        fprintf(stderr, "StartupPaths: no home folder known; the data root is left empty\n");
        return;
    }
    path.Append(home).Append("/.local/share/").Append(kBundleName);
}

void EnsureInitialised() {
    if (!gInitialised.load(std::memory_order_acquire)) InitStartupPaths();
}

struct StartupPathsInit {
    StartupPathsInit() { EnsureInitialised(); }
} gStartupPathsInit;

} // namespace

void InitStartupPaths() {
    std::lock_guard<std::mutex> guard(gRecordsLock);
    {
        PathText path;
        const char* temporary = NonEmptyEnv("TMPDIR");
        Store(gTemporaryDirectory, gFirstRecords[0], path.Append(temporary != nullptr ? temporary : "/tmp").Get(), "temporary folder");
    }
    {
        PathText path;
        ComposeHome(path);
        Store(gHomeDirectory, gFirstRecords[1], path.Get(), "data root");
    }
    Store(gBundleName, gFirstRecords[2], kBundleName, "bundle name");
    gInitialised.store(true, std::memory_order_release);
}

const char16_t* GetStartupTemporaryDirectory() {
    EnsureInitialised();
    return gTemporaryDirectory.load(std::memory_order_acquire);
}

const char16_t* GetStartupHomeDirectory() {
    EnsureInitialised();
    return gHomeDirectory.load(std::memory_order_acquire);
}

const char16_t* GetStartupBundleName() {
    EnsureInitialised();
    return gBundleName.load(std::memory_order_acquire);
}

} // namespace Zazi::StdC
