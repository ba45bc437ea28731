#pragma once
// Compressed data held in memory: gzip and zlib streams (tile-map layers, particle textures)
// and the engine's image container, a 16-byte big-endian header ("PLZ!" or "PLZp",
// compression type, version, 4 reserved bytes, the uncompressed length) before a zlib stream.
//
// "PLZp" files are additionally scrambled with a key built into the program (the build
// setting VUDUDA_PLZP_KEY). That hides the bytes from a casual look and protects nothing:
// every copy of the program carries the key. Our own images use "PLZ!" or plain PNG.
#include <sys/types.h>

namespace palo2d {

class ZipUtils {
public:
    // Neither inflate nor the container gives out more than this many bytes.
    static constexpr ssize_t kMaxInflatedLength = 256 * 1024 * 1024;

    // Inflates a zlib or gzip stream (told apart by its header) into a malloc block that starts
    // at outLengthHint bytes and doubles. Returns zlib's status (0 for success) with the block in
    // *out (even on failure; the caller frees it) and its used length in *outLength. A stream
    // that ends early or would pass kMaxInflatedLength fails.
    static int inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t* outLength,
                                     ssize_t outLengthHint);
    // The same, but every failure gives 0 with *out null.
    static ssize_t inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
    // A stream that must give exactly `length` bytes (the size its reader expects): a malloc
    // block of that size, or null when the stream is damaged, ends early or holds more. Never
    // produces more than `length` bytes, whatever the stream claims.
    static unsigned char* inflateExactly(const unsigned char* in, ssize_t inLength, ssize_t length);
    // With a first block of 256 KiB.
    static ssize_t inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out);

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t length);
    // The uncompressed image of a "PLZ!" or "PLZp" buffer in a malloc block, or -1 (with *out
    // null). The stream must give exactly the length the header announces, and that length
    // must not pass kMaxInflatedLength. A "PLZp" buffer is unscrambled in place.
    static int inflateCCZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out);
};

} // namespace palo2d
