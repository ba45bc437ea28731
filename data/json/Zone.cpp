#include "data/json/Zone.h"

namespace Zazi::GameFoundation {

Zone::~Zone() = default;

bool ZoneRect::Contains(int32_t x, int32_t y) const {
    // In 64 bits, so a rectangle reaching the end of the 32-bit range does not wrap.
    const int64_t right = static_cast<int64_t>(mLeft) + mWidth;
    const int64_t bottom = static_cast<int64_t>(mTop) + mHeight;
    return mLeft <= x && x <= right && mTop <= y && y <= bottom;
}

} // namespace Zazi::GameFoundation
