#pragma once
// File-system operations that need no open stream: file tests, removal, moves and copies,
// temporary files, free space, the current directory, and directory creation and removal.
//
// Paths use '/' and reach the system as UTF-8. A null or empty path, a path that is not valid
// text, and a UTF-16 path whose UTF-8 form needs kFilePathCapacity bytes or more are refused:
// the operation fails without a system call. Nothing throws; failures are results.
#include <cstdint>

namespace Zazi::IO {

// Room for a UTF-8 path and its terminator.
constexpr int32_t kFilePathCapacity = 1024;

// Writes six characters of [a-zA-Z0-9] (no terminator) for a temporary file's name: a
// per-process counter mixed with the pid and the clock, so that neither two calls nor two
// processes are likely to meet.
void UniqueFileCharacters(char* out);

namespace File {

// True for an existing regular file (after following links).
bool Exists(const char* path);
bool ExistsWide(const char16_t* path);

bool Remove(const char* path);
bool Remove(const char16_t* path);

// Renames, or copies and removes the source when a rename cannot do it (another file
// system). Fails when the destination is a file and overwrite is false, or when the source
// could not be removed after the copy (the copy then stays at the destination).
bool Move(const char16_t* source, const char16_t* destination, bool overwrite);

// Copies the bytes (not times or permissions) into a new file beside the destination and
// renames it into place, so the destination is either untouched or the complete copy.
bool Copy(const char16_t* source, const char16_t* destination, bool overwrite);

// Creates a new, empty file named folder + prefix + six unique characters + suffix and writes
// its path into result (capacity in code units, terminator included). No separator is added
// after the folder. Defaults: the temporary folder (with '/'), "tmp", no suffix. Prefix and
// suffix must not hold '/'. False, and no file left behind, when the path does not fit the
// path room or the result.
bool MakeTempFile(char16_t* result, const char16_t* folder, const char16_t* prefix, const char16_t* suffix,
                  uint32_t resultCapacity);

} // namespace File

// Bytes an unprivileged writer can still use on the file system holding the path; all bits
// set when it cannot be measured.
uint64_t GetFreeSpace(const char* path);
uint64_t GetFreeSpace(const char16_t* path);

// The current directory, with '/' appended when it lacks one and the buffer has room for it
// and the terminator. Returns the length; 0 and an empty text when it cannot be read or does
// not fit.
int32_t GetCurrentWorkingDirectory(char* buffer, uint32_t capacity);

namespace Directory {

// True for an existing directory (after following links).
bool Exists(const char* path);

// Creates the directory with every missing parent; true when it exists afterwards. On a
// failure the directories this call made are removed again; nothing that existed before is.
bool Create(const char* path);
bool Create(const char16_t* path);

// Without recursion the directory must be empty. With recursion its contents go first;
// links inside it are removed, never followed. The root folder is refused.
bool Remove(const char16_t* path, bool recursive);

// Removes the directory in the buffer (kFilePathCapacity units, length of the path given) with
// all its contents. The buffer is used to form entry paths and holds the path again after.
// True only when every entry and the directory itself are gone.
bool RemoveTree(char16_t* path, int32_t length);

} // namespace Directory
} // namespace Zazi::IO
