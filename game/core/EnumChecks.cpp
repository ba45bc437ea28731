#include "game/core/EnumChecks.h"

#include "game/core/Mino.h"

namespace Zazi::RivoriCore {

namespace {

constexpr int32_t kColourCount = 10;
constexpr uint8_t kRed[kColourCount] = {253, 14, 236, 251, 213, 233, 253, 255, 255, 255};
constexpr uint8_t kGreen[kColourCount] = {245, 242, 188, 231, 216, 248, 206, 255, 255, 255};
constexpr uint8_t kBlue[kColourCount] = {85, 255, 255, 61, 254, 165, 98, 255, 255, 255};

// Negative kinds fall outside the table as well: they read as white, like the large ones.
int32_t Lookup(const uint8_t (&table)[kColourCount], int32_t kind) {
    return (kind >= 0 && kind < kColourCount) ? table[kind] : 255;
}

} // namespace

bool IsMinoOfKind(const Mino* mino, int32_t kind) { return mino && mino->GetKind() == kind; }

int32_t GetQuadrelColourRed(int32_t kind) { return Lookup(kRed, kind); }
int32_t GetQuadrelColourGreen(int32_t kind) { return Lookup(kGreen, kind); }
int32_t GetQuadrelColourBlue(int32_t kind) { return Lookup(kBlue, kind); }

} // namespace Zazi::RivoriCore
