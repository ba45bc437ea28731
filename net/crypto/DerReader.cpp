/*
 * Reads the header of one DER element and hands back pointers into the caller's bytes, copying
 * nothing, so an Element is usable only as long as those bytes are.
 */
#include "net/crypto/DerReader.h"

namespace Zazi::Net::Der {

bool Read(const uint8_t* at, const uint8_t* limit, Element* element) {
    if (at == nullptr || limit == nullptr || limit - at < 2) return false;
    element->mStart = at;
    element->mTag = *at++;
    const uint8_t first = *at++;
    uint32_t length = first;
    // The low seven bits count the length bytes that follow: 0x82 0x01 0x0A gives 266 content
    // bytes.
    if (first & 0x80) {
        const int count = first & 0x7F;
        if (count == 0 || count > 4 || limit - at < count) return false;
        length = 0;
        for (int i = 0; i < count; ++i) length = (length << 8) | *at++;
        if (length > 0x7FFFFFFFu) return false;
    }
    if (static_cast<uint64_t>(limit - at) < length) return false;
    element->mData = at;
    element->mLength = static_cast<int32_t>(length);
    element->mEnd = at + length;
    return true;
}

void DropLeadingZero(const Element& element, const uint8_t** data, int32_t* length) {
    *data = element.mData;
    *length = element.mLength;
    // At most one zero goes, and an empty value stays empty.
    if (*length > 0 && **data == 0) {
        ++*data;
        --*length;
    }
}

} // namespace Zazi::Net::Der
