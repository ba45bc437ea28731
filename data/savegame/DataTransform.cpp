/*
 * Gives pass-through defaults that never write outLength, so a caller has to preset it with the
 * input length.
 */
#include "data/savegame/DataTransform.h"

namespace Zazi::SGSystem {

DataTransform::~DataTransform() = default;

int32_t DataTransform::Encode(uint8_t*, uint32_t, uint32_t*, uint32_t) {
    return 1;
}

int32_t DataTransform::Decode(uint8_t*, uint32_t, uint32_t*, uint32_t) {
    return 1;
}

uint32_t DataTransform::GetFlags() const {
    return 0;
}

} // namespace Zazi::SGSystem
