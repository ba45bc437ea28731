/*
 * Steps a linear congruential generator whose 32-bit seed is the only state that a draw reads or
 * changes. Range builds on Next, and the saved fields put a restored generator at the same point
 * of its sequence, with the starting seed kept beside it.
 */
#include "game/core/RivoriRand.h"

#include "data/savegame/SGEntry.h"
#include "runtime/Clock.h"

namespace Zazi::RivoriCore {

namespace {

constexpr uint64_t kMultiplier = 214013u;
constexpr uint64_t kIncrement = 2531011u;
constexpr uint64_t kNanosecondsPerSecond = 1000000000u;

} // namespace

RivoriRand::RivoriRand() { SeedFromClock(); }

void RivoriRand::SeedFromClock() { SetSeed(static_cast<uint32_t>(StdC::GetTime() / kNanosecondsPerSecond)); }

uint32_t RivoriRand::Next() {
    // The sum needs 64 bits, because the part that overflows the low word is the result. Seed 1
    // gives 2745024, so 0 is returned and 2745024 is stored; the step after that returns 136.
    const uint64_t product = static_cast<uint64_t>(mSeed) * kMultiplier + kIncrement;
    mSeed = static_cast<uint32_t>(product);
    return static_cast<uint32_t>(product >> 32);
}

int32_t RivoriRand::Range(int32_t a, int32_t b) {
    if (a == b) return b;
    const uint32_t r = Next();
    // Range(-2, 3) has a span of 6; a draw of 136 leaves offset 4 and returns 2.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    // The full 32-bit range wraps the span to 0: every value is then in range.
    const uint32_t offset = span == 0 ? r : r % span;
    return static_cast<int32_t>(static_cast<uint32_t>(a) + offset);
}

void RivoriRand::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"Seed")) mSeed = static_cast<uint32_t>(field->GetInt());
    if (SGSystem::SGField* field = group->FindField(u"InitialSeed"))
        mInitialSeed = static_cast<uint32_t>(field->GetInt());
}

void RivoriRand::Serialize(SGSystem::SGFieldGroup* group) const {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"Seed")) field->SetInt(static_cast<int32_t>(mSeed));
    if (SGSystem::SGField* field = group->FindField(u"InitialSeed"))
        field->SetInt(static_cast<int32_t>(mInitialSeed));
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
