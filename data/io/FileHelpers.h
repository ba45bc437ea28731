#pragma once
// File operations that the server layer and a few game-core loaders share. Paths are UTF-16.
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriApp::FileHelpers {

// Opens the file for reading and closes it again: true when it could be opened.
bool FileExists(const char16_t* path);

// Copies the whole source file over the target, creating the target's folder when missing. The
// target is replaced only by a complete copy (written beside it, then renamed into place), so
// a failure leaves it as it was. False when the source cannot be read or the copy fails.
bool CopyFileOver(const char16_t* targetPath, const char16_t* sourcePath);

// Replaces the file with the bytes (zero bytes leave an empty file), creating its folder when
// missing. The bytes are written beside the file and renamed into place, so a failure leaves the
// old file as it was. False when the file cannot be written.
bool WriteFile(const char16_t* path, const void* data, size_t count);

// The text before the last '/' of the path, or else before its last '\\', or else the whole path:
// "a/b/c.png" gives "a/b", "c.png" gives "c.png", "/c.png" gives "".
kelvstl::string16 GetDirectoryOfPath(const char16_t* path);

// Appends the HMAC-SHA-256 of the data under the key as 64 upper-case hexadecimal digits. The
// key is the deployment's (a setting), never one built into the program; an empty key still
// yields a digest, which the caller decides not to send.
void ComputeKeyedDigestHex(const void* data, size_t count, const void* key, size_t keyLength, kelvstl::string& out);

} // namespace Zazi::RivoriApp::FileHelpers
