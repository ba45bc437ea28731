#pragma once
// Bytes laid out as the 3D nodes' bundle files store their values (32-bit little-endian
// lengths and numbers, 4-byte floats, length-prefixed strings, 16-float matrices), for the
// bundle reader's tests and the fuzz seeds. BundleScript also writes the fuzz target's input:
// each value behind a one-byte operation code that tells the target how to read it.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace TestSupport {

class BundleBytes {
public:
    BundleBytes& U8(uint8_t value) {
        mBytes.push_back(static_cast<char>(value));
        return *this;
    }
    BundleBytes& U16(uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
    BundleBytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    BundleBytes& Float(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    // The length, then the bytes as they are.
    BundleBytes& String(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        mBytes += text;
        return *this;
    }
    BundleBytes& Matrix(const float (&m)[16]) {
        for (float value : m) Float(value);
        return *this;
    }
    BundleBytes& Raw(const std::string& bytes) {
        mBytes += bytes;
        return *this;
    }

    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

class BundleScript {
public:
    // The operation codes of the fuzz target (the low three bits; the seek mode rides above).
    enum Op : uint8_t { kEnd = 0, kString = 1, kMatrix = 2, kFloats = 3, kSeek = 4, kItems = 5 };

    BundleScript& String(const std::string& text) {
        mBytes.U8(kString).String(text);
        return *this;
    }
    BundleScript& Matrix(const float (&m)[16]) {
        mBytes.U8(kMatrix).Matrix(m);
        return *this;
    }
    BundleScript& Floats(std::initializer_list<float> values) {
        mBytes.U8(kFloats).U32(static_cast<uint32_t>(values.size()));
        for (float value : values) mBytes.Float(value);
        return *this;
    }
    // Moves the cursor: mode 0 from the start, 1 from the operation's end, 2 from the end.
    BundleScript& Seek(int32_t offset, uint8_t mode) {
        mBytes.U8(static_cast<uint8_t>(kSeek | mode << 3)).U32(static_cast<uint32_t>(offset));
        return *this;
    }
    // count items of itemSize bytes, read as one call.
    BundleScript& Items(uint16_t itemSize, uint16_t count, const std::string& bytes) {
        mBytes.U8(kItems).U16(itemSize).U16(count).Raw(bytes);
        return *this;
    }
    BundleScript& End() {
        mBytes.U8(kEnd);
        return *this;
    }

    const std::string& Bytes() const { return mBytes.Bytes(); }

private:
    BundleBytes mBytes;
};

} // namespace TestSupport
