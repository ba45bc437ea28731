#pragma once
// Image files that claim more than they hold, for the tests of every image reader: a PNG with a
// chunk longer than the file, a PNG or JPEG whose header claims another size. Built from the
// writers of small image files; whoever includes this links libpng and libjpeg.
#include "support/ImageFileWriters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A small PNG with a chunk after its header that claims the given length and holds only `held`
// bytes of it (its checksum as if it were whole).
inline ImageBytes PngWithClaimedChunk(const char* type, uint32_t claimed, size_t held) {
    const ImageBytes good = PngFile(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0x80));
    ImageBytes chunk;
    PutBe32(chunk, claimed);
    chunk.insert(chunk.end(), type, type + 4);
    const std::string text = "Comment";
    chunk.insert(chunk.end(), text.begin(), text.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), held > text.size() + 1 ? held - text.size() - 1 : 0, 'x');
    PutBe32(chunk, 0);
    ImageBytes out(good.begin(), good.begin() + 33);  // signature and header chunk
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), good.begin() + 33, good.end());
    return out;
}

// The PNG with its header's width and height replaced (the header's checksum fixed).
inline ImageBytes PngClaimingSize(uint32_t width, uint32_t height) {
    ImageBytes out = PngFile(2, 2, std::vector<uint8_t>(16, 7));
    for (int i = 0; i < 4; ++i) {
        out[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        out[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t at = 12; at < 29; ++at) {
        crc ^= out[at];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) out[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return out;
}

// The JPEG with its frame header's height and width replaced.
inline ImageBytes JpegClaimingSize(uint16_t width, uint16_t height) {
    ImageBytes out = JpegFile(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 100));
    for (size_t at = 2; at + 9 < out.size(); ++at) {
        if (out[at] == 0xFF && (out[at + 1] == 0xC0 || out[at + 1] == 0xC2)) {
            out[at + 5] = static_cast<uint8_t>(height >> 8), out[at + 6] = static_cast<uint8_t>(height);
            out[at + 7] = static_cast<uint8_t>(width >> 8), out[at + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return out;
}

} // namespace TestSupport
