#pragma once
// One DER element at a time: a tag byte, a length (short form, or up to four big-endian length
// bytes), the content. Every element must end within the bytes its parent holds.
#include <cstdint>

namespace Zazi::Net::Der {

enum Tag : uint8_t {
    kBoolean = 0x01,
    kInteger = 0x02,
    kBitString = 0x03,
    kOctetString = 0x04,
    kNull = 0x05,
    kObjectIdentifier = 0x06,
    kUtf8String = 0x0C,
    kPrintableString = 0x13,
    kTeletexString = 0x14,
    kUtcTime = 0x17,
    kGeneralizedTime = 0x18,
    kSequence = 0x30,
    kSet = 0x31,
    kExtensions = 0xA3,  // context tag 3, constructed: the certificate's extensions wrapper
};

struct Element {
    uint8_t mTag;
    const uint8_t* mStart;  // the tag byte
    const uint8_t* mData;   // the content
    int32_t mLength;        // content bytes
    const uint8_t* mEnd;    // just after the content
};

// Reads the element at at, which must lie wholly before limit. False when it does not fit or
// its length is not DER (indefinite, or more than four length bytes).
bool Read(const uint8_t* at, const uint8_t* limit, Element* element);

// An INTEGER or BIT STRING value without its first byte when that is a zero (for a BIT STRING
// the unused-bits count).
void DropLeadingZero(const Element& element, const uint8_t** data, int32_t* length);

} // namespace Zazi::Net::Der
