#pragma once
// Decoded pictures kept, by the bytes of the file they were decoded from, for the rest of the
// process, so that a decoder handed the same bytes again copies the kept picture rather than
// inflating the file anew. For a process that launches the game over the same files many times
// (the window tests); off unless switched on, as a game launched once would only hold each of
// its pictures twice. Each decoder keeps its own pictures under its own name, as two decoders
// make different pictures of one file. Safe from any thread (the loading threads decode beside
// the main thread).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::Graphics {

struct KeptPicture {
    std::vector<unsigned char> mPixels;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // The decoder's own pixel format and flags, kept as it gives them.
    int32_t mFormat = 0;
    bool mPremultiplied = false;
};

void SetKeepsDecodedPictures(bool keep);
bool KeepsDecodedPictures();
// The picture the named decoder made of exactly these bytes, or null when none is kept (or
// keeping is off). A kept picture stays, unchanged, until the process ends.
const KeptPicture* FindKeptPicture(const char* decoder, const unsigned char* file, size_t size);
// Keeps the picture the named decoder made of these bytes, unless keeping is off, one is kept
// already, or the kept pixels would pass a bound (what comes later is then decoded each time).
void KeepPicture(const char* decoder, const unsigned char* file, size_t size, KeptPicture&& picture);
// The pixel bytes kept so far, which the bound is checked against.
size_t KeptPixelBytes();
// Whether these are the pixels of a kept picture: a holder of an image lent them must copy before
// it writes.
bool IsKeptPixels(const void* pixels);

} // namespace Zazi::Graphics
