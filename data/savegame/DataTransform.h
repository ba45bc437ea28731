#pragma once
// A reversible transform of a caller-owned byte block, worked in place. Save files pass their
// body through a chain of these; the data store uses the AES one on its own.
#include <cstdint>

namespace Zazi::SGSystem {

// GetFlags bits.
constexpr uint32_t kDataTransformEncrypts = 1;
constexpr uint32_t kDataTransformFoldsToAscii = 2;

class DataTransform {
public:
    virtual ~DataTransform();

    // data holds length meaningful bytes in a buffer of capacity bytes. Returns 1 when the
    // transform was applied (outLength then holds the new length where the transform
    // changes it) and 0 when it was not, in which case data and outLength are untouched.
    // The base applies nothing and reports success.
    virtual int32_t Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity);
    virtual int32_t Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity);
    virtual uint32_t GetFlags() const;

protected:
    DataTransform() = default;
    DataTransform(const DataTransform&) = default;
    DataTransform& operator=(const DataTransform&) = default;
};

} // namespace Zazi::SGSystem
