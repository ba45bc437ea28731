#pragma once
// Builds atlas description files: a 32-bit record count, then 152-byte records of image name,
// texture file name (64 bytes each), image width and height, texture width and height, and the
// image's u and v, all little-endian. Shared by the atlas tests and the fuzz seeds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

struct AtlasRecord {
    std::string mName;
    std::string mTexture = "atlas.png";
    int32_t mWidth = 16;
    int32_t mHeight = 16;
    int32_t mTextureWidth = 512;
    int32_t mTextureHeight = 256;
    float mU = 0.0f;
    float mV = 0.0f;
};

inline void PutInt32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void PutName(std::string& out, const std::string& name) {
    std::string field = name.substr(0, 64);
    field.resize(64, '\0');
    out += field;
}

// The count written may differ from the records given, for files that lie about it.
inline std::string AtlasDescriptionBytes(const std::vector<AtlasRecord>& records, int32_t count) {
    std::string out;
    PutInt32(out, static_cast<uint32_t>(count));
    for (const AtlasRecord& record : records) {
        PutName(out, record.mName);
        PutName(out, record.mTexture);
        PutInt32(out, static_cast<uint32_t>(record.mWidth));
        PutInt32(out, static_cast<uint32_t>(record.mHeight));
        PutInt32(out, static_cast<uint32_t>(record.mTextureWidth));
        PutInt32(out, static_cast<uint32_t>(record.mTextureHeight));
        uint32_t bits;
        std::memcpy(&bits, &record.mU, 4);
        PutInt32(out, bits);
        std::memcpy(&bits, &record.mV, 4);
        PutInt32(out, bits);
    }
    return out;
}

inline std::string AtlasDescriptionBytes(const std::vector<AtlasRecord>& records) {
    return AtlasDescriptionBytes(records, static_cast<int32_t>(records.size()));
}

} // namespace TestSupport
