#include "runtime/StartupPaths.h"

#include "runtime/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace Zazi::StdC {
namespace {

char16_t gTemporaryDirectory[kStartupPathCapacity];
char16_t gHomeDirectory[kStartupPathCapacity];
char16_t gBundleName[kStartupPathCapacity];
bool gInitialised = false;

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

void Store(char16_t (&dest)[kStartupPathCapacity], const char* utf8, const char* what) {
    dest[0] = u'\0';
    if (Utf8ToUtf16(dest, kStartupPathCapacity, utf8) < 0) {
        dest[0] = u'\0';
        fprintf(stderr, "StartupPaths: the %s is not valid UTF-8 and is left empty\n", what);
    }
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
    if (!gInitialised) InitStartupPaths();
}

struct StartupPathsInit {
    StartupPathsInit() { EnsureInitialised(); }
} gStartupPathsInit;

} // namespace

void InitStartupPaths() {
    {
        PathText path;
        const char* temporary = NonEmptyEnv("TMPDIR");
        Store(gTemporaryDirectory, path.Append(temporary != nullptr ? temporary : "/tmp").Get(), "temporary folder");
    }
    {
        PathText path;
        ComposeHome(path);
        Store(gHomeDirectory, path.Get(), "data root");
    }
    Store(gBundleName, kBundleName, "bundle name");
    gInitialised = true;
}

const char16_t* GetStartupTemporaryDirectory() {
    EnsureInitialised();
    return gTemporaryDirectory;
}

const char16_t* GetStartupHomeDirectory() {
    EnsureInitialised();
    return gHomeDirectory;
}

const char16_t* GetStartupBundleName() {
    EnsureInitialised();
    return gBundleName;
}

} // namespace Zazi::StdC
