#include "data/io/FileUtil.h"

#include "data/io/PathChecks.h"
#include "data/io/AppFolders.h"
#include "data/io/DirectoryIterator.h"
#include "data/io/FileStream.h"
#include "data/io/IoAllocator.h"
#include "data/io/Path.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Zazi::IO {
namespace {
using PathChecks::IsDirectory;
using PathChecks::ToUtf8;

using PathBuffer = char[kFilePathCapacity];

constexpr uint32_t kCopyStep = 1024;
// Unique names for copies in progress; a clash is retried this many times.
constexpr int32_t kTemporaryNameAttempts = 64;

bool IsUsable(const char* path) { return path && path[0] != '\0'; }

// The UTF-16 form of a UTF-8 path, only when it converts back to the same bytes: a lossy
// conversion would name another file.
bool ToUtf16Exact(const char* path, char16_t (&out)[kFilePathCapacity]) {
    const int32_t units = StdC::Utf8ToUtf16(out, kFilePathCapacity, path, -1);
    if (units <= 0 || units >= kFilePathCapacity) return false;
    char check[kFilePathCapacity * 3];
    const int32_t bytes = StdC::Utf16ToUtf8(check, sizeof(check), out, units);
    return bytes >= 0 && std::strcmp(check, path) == 0;
}

bool IsRegularFile(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRootFolder(const char* path) {
    struct stat root {};
    struct stat info {};
    return ::stat("/", &root) == 0 && ::stat(path, &info) == 0 && root.st_dev == info.st_dev &&
           root.st_ino == info.st_ino;
}

// Without overwrite the rename itself refuses an existing destination, so a file that
// appears after the caller's check is not clobbered either.
bool RenamePath(const char* source, const char* destination, bool overwrite) {
    if (overwrite) return ::rename(source, destination) == 0;
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace form: test, then rename.
    struct stat info {};
    if (::lstat(destination, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source, destination) == 0;
}


// Opens a new file beside the destination for the copy to go into; its path lands in temp.
bool OpenCopyTarget(const char* destination, FileStream& target, PathBuffer& temp) {
    const char* name = Path::FindFileName(destination);
    const size_t folderLength = static_cast<size_t>(name - destination);
    static const char kStem[] = ".~copy-";
    const size_t length = folderLength + sizeof(kStem) - 1 + 6;
    if (length >= sizeof(temp)) return false;
    std::memcpy(temp, destination, folderLength);
    std::memcpy(temp + folderLength, kStem, sizeof(kStem) - 1);
    for (int32_t attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        UniqueFileCharacters(temp + folderLength + sizeof(kStem) - 1);
        temp[length] = '\0';
        target.SetPath(temp);
        if (target.Open(AccessWrite, CreateNew, ShareWrite)) return true;
        if (target.GetLastError() != EEXIST) return false;
    }
    return false;
}

bool CopyPath(const char* source, const char* destination, bool overwrite) {
    FileStream input(source);
    if (!input.Open(AccessRead, OpenExisting, ShareRead)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "File::Copy: cannot open the source %s", source);
        return false;
    }
    FileStream output;
    PathBuffer temp;
    if (!OpenCopyTarget(destination, output, temp)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "File::Copy: cannot create a file beside %s", destination);
        return false;
    }

    bool ok = true;
    char buffer[kCopyStep];
    for (;;) {
        const uint32_t count = input.Read(buffer, kCopyStep);
        if (count == 0) break;
        if (count == StreamErrorValue || !output.Write(buffer, count)) {
            ok = false;
            break;
        }
    }
    // The rename must not present data that never reached the disk as a complete copy.
    ok = ok && output.Flush();
    ok = output.Close() && ok;
    ok = ok && RenamePath(temp, destination, overwrite);
    if (!ok) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "File::Copy: copying %s to %s failed", source, destination);
        ::unlink(temp);
    }
    return ok;
}

bool RemoveTreeAt(char16_t* path, int32_t length);

} // namespace

// ---------------------------------------------------------------------------------------------
// Files

void UniqueFileCharacters(char* out) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint32_t sCounter = 0;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t value = (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                     (static_cast<uint64_t>(__atomic_add_fetch(&sCounter, 1, __ATOMIC_RELAXED)) * 0x9E3779B97F4A7C15ull);
    value ^= value >> 29;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 32;
    for (int i = 0; i < 6; ++i) {
        out[i] = kAlphabet[value % (sizeof(kAlphabet) - 1)];
        value /= sizeof(kAlphabet) - 1;
    }
}

namespace File {

bool Exists(const char* path) { return IsUsable(path) && IsRegularFile(path); }

bool ExistsWide(const char16_t* path) {
    PathBuffer utf8;
    return ToUtf8(path, utf8) && IsRegularFile(utf8);
}

bool Remove(const char* path) { return IsUsable(path) && ::unlink(path) == 0; }

bool Remove(const char16_t* path) {
    PathBuffer utf8;
    return ToUtf8(path, utf8) && ::unlink(utf8) == 0;
}

bool Move(const char16_t* source, const char16_t* destination, bool overwrite) {
    PathBuffer from;
    PathBuffer to;
    if (!ToUtf8(source, from) || !ToUtf8(destination, to)) return false;
    if (!overwrite && IsRegularFile(to)) return false;
    if (RenamePath(from, to, overwrite)) return true;
    if (errno == EEXIST) return false;
    // Another file system, for one: copy, then remove the source.
    if (!CopyPath(from, to, overwrite)) return false;
    if (::unlink(from) != 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "File::Move: copied, but cannot remove the source %s", from);
        return false;
    }
    return true;
}

bool Copy(const char16_t* source, const char16_t* destination, bool overwrite) {
    PathBuffer from;
    PathBuffer to;
    if (!ToUtf8(source, from) || !ToUtf8(destination, to)) return false;
    if (!overwrite && IsRegularFile(to)) return false;
    return CopyPath(from, to, overwrite);
}

bool MakeTempFile(char16_t* result, const char16_t* folder, const char16_t* prefix, const char16_t* suffix,
                  uint32_t resultCapacity) {
    if (!result || resultCapacity == 0) return false;
    result[0] = 0;

    PathBuffer path;
    size_t length = 0;
    auto append = [&](const char16_t* text) {
        const int32_t room = kFilePathCapacity - static_cast<int32_t>(length);
        const int32_t bytes = StdC::Utf16ToUtf8(path + length, room, text, -1);
        if (bytes < 0 || bytes >= room) return false;
        length += static_cast<size_t>(bytes);
        return true;
    };
    auto appendUtf8 = [&](const char* text, size_t bytes) {
        if (length + bytes >= sizeof(path)) return false;
        std::memcpy(path + length, text, bytes);
        length += bytes;
        path[length] = '\0';
        return true;
    };
    // The name pieces must not lead the file into another folder.
    for (const char16_t* piece : {prefix, suffix}) {
        if (piece && StdC::Strchr16(piece, u'/') != nullptr) return false;
    }

    if (folder) {
        if (!append(folder)) return false;
    } else {
        kelvstl::string temporary;
        if (!GetTemporaryFolderPath(temporary) || !appendUtf8(temporary.data(), temporary.size())) return false;
    }
    if (prefix) {
        if (!append(prefix)) return false;
    } else if (!appendUtf8("tmp", 3)) {
        return false;
    }
    if (!appendUtf8("XXXXXX", 6)) return false;
    const size_t suffixStart = length;
    if (suffix && !append(suffix)) return false;
    path[length] = '\0';

    const int descriptor = ::mkstemps(path, static_cast<int>(length - suffixStart));
    if (descriptor < 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "File::MakeTempFile: cannot create %s", path);
        return false;
    }
    ::close(descriptor);

    const int32_t capacity = resultCapacity > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX
                                                                                : static_cast<int32_t>(resultCapacity);
    const int32_t units = StdC::Utf8ToUtf16(result, capacity, path, -1);
    if (units < 0 || units >= capacity) {
        // A cut name would lead the caller to another file; the new one would be left orphaned.
        ::unlink(path);
        result[0] = 0;
        return false;
    }
    return true;
}

} // namespace File

// ---------------------------------------------------------------------------------------------
// Free space and current directory

uint64_t GetFreeSpace(const char* path) {
    struct statvfs info {};
    if (!IsUsable(path) || ::statvfs(path, &info) != 0) return ~uint64_t{0};
    // The blocks reserved for the superuser are no use to the program.
    const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return static_cast<uint64_t>(info.f_bavail) * unit;
}

uint64_t GetFreeSpace(const char16_t* path) {
    PathBuffer utf8;
    if (!ToUtf8(path, utf8)) return ~uint64_t{0};
    return GetFreeSpace(utf8);
}

int32_t GetCurrentWorkingDirectory(char* buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) return 0;
    if (!::getcwd(buffer, capacity)) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = StdC::Strlen(buffer);
    if (length > 0 && buffer[length - 1] != '/' && length + 2 <= capacity) {
        buffer[length++] = '/';
        buffer[length] = '\0';
    }
    return static_cast<int32_t>(length);
}

// ---------------------------------------------------------------------------------------------
// Directories

namespace Directory {

bool Exists(const char* path) { return IsUsable(path) && IsDirectory(path); }

bool Create(const char* path) {
    if (!IsUsable(path)) return false;
    const size_t length = StdC::Strlen(path);
    if (length >= static_cast<size_t>(kFilePathCapacity)) return false;
    if (IsDirectory(path)) return true;

    char walk[kFilePathCapacity + 1];
    std::memcpy(walk, path, length + 1);
    size_t end = length;
    if (walk[end - 1] != '/') {
        walk[end++] = '/';
        walk[end] = '\0';
    }

    // Each prefix adds one component; the root and empty components need nothing.
    size_t firstMade = 0;
    bool ok = true;
    for (size_t slash = 1; slash < end && ok; ++slash) {
        if (walk[slash] != '/' || walk[slash - 1] == '/') continue;
        walk[slash] = '\0';
        if (!IsDirectory(walk)) {
            if (::mkdir(walk, 0777) == 0) {
                if (firstMade == 0) firstMade = slash;
            } else if (errno != EEXIST || !IsDirectory(walk)) {
                // EEXIST from a file in the way is no directory; one that someone else made
                // meanwhile is fine, but it is not ours to remove.
                ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "Directory::Create: cannot create %s", walk);
                ok = false;
            }
        }
        walk[slash] = '/';
    }
    if (ok) return true;

    if (firstMade != 0) {
        walk[firstMade] = '\0';
        char16_t made[kFilePathCapacity];
        if (ToUtf16Exact(walk, made)) RemoveTreeAt(made, static_cast<int32_t>(StdC::Strlen16(made)));
    }
    return false;
}

bool Create(const char16_t* path) {
    PathBuffer utf8;
    return ToUtf8(path, utf8) && Create(utf8);
}

bool Remove(const char16_t* path, bool recursive) {
    if (!path || path[0] == 0) return false;
    if (recursive) {
        char16_t buffer[kFilePathCapacity];
        const size_t length = StdC::Strlcpy16(buffer, path, kFilePathCapacity);
        if (length >= static_cast<size_t>(kFilePathCapacity)) return false;
        return RemoveTree(buffer, static_cast<int32_t>(length));
    }
    PathBuffer utf8;
    if (!ToUtf8(path, utf8)) return false;
    const size_t length = StdC::Strlen(utf8);
    if (length > 1 && utf8[length - 1] == '/') utf8[length - 1] = '\0';
    return ::rmdir(utf8) == 0;
}

bool RemoveTree(char16_t* path, int32_t length) {
    if (!path || length <= 0 || length >= kFilePathCapacity) return false;
    path[length] = 0;
    PathBuffer utf8;
    if (!ToUtf8(path, utf8)) return false;
    // However it is spelled, the root is never emptied.
    if (IsRootFolder(utf8)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziIO", 0, "Directory::RemoveTree: refused the root folder");
        return false;
    }
    return RemoveTreeAt(path, length);
}

} // namespace Directory

namespace {

bool RemoveTreeAt(char16_t* path, int32_t length) {
    if (length <= 0 || length >= kFilePathCapacity) return false;
    path[length] = 0;

    // Links are listed as files and unlinked, so nothing outside the tree is touched.
    DirectoryEntryList entries(kelvstl::allocator<DirectoryEntry>(GetIoAllocator(), "ZaziIO/Directory/RemoveTree"));
    DirectoryLister::List(path, entries, nullptr, ListDirectories | ListFiles, 0x100000, false);

    bool ok = true;
    bool canName = true;
    int32_t base = length;
    if (!entries.empty() && path[base - 1] != u'/') {
        canName = base + 1 < kFilePathCapacity;
        if (canName) {
            path[base++] = u'/';
            path[base] = 0;
        } else {
            ok = false;  // no room to name anything inside
        }
    }
    if (canName) {
        for (const DirectoryEntry& entry : entries) {
            const size_t nameLength = entry.mName.Length();
            if (static_cast<size_t>(base) + nameLength >= static_cast<size_t>(kFilePathCapacity)) {
                ok = false;
                continue;
            }
            std::memcpy(path + base, entry.mName.CStr(), (nameLength + 1) * sizeof(char16_t));
            const int32_t entryLength = base + static_cast<int32_t>(nameLength);
            if (entry.mType == EntryDirectory) {
                if (!RemoveTreeAt(path, entryLength)) ok = false;
            } else {
                PathBuffer utf8;
                if (!ToUtf8(path, utf8) || ::unlink(utf8) != 0) ok = false;
            }
        }
    }

    path[length] = 0;
    if (!Directory::Remove(path, false)) ok = false;
    return ok;
}

} // namespace
} // namespace Zazi::IO
