#pragma once
// File operations that the server layer and a few game-core loaders share. Paths are UTF-16.

namespace Zazi::RivoriApp::FileHelpers {

// Opens the file for reading and closes it again: true when it could be opened.
bool FileExists(const char16_t* path);

// Copies the whole source file over the target, creating the target's folder when missing. The
// target is replaced only by a complete copy (written beside it, then renamed into place), so
// a failure leaves it as it was. False when the source cannot be read or the copy fails.
bool CopyFileOver(const char16_t* targetPath, const char16_t* sourcePath);

} // namespace Zazi::RivoriApp::FileHelpers
