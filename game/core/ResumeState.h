#pragma once
// Helpers for the resume-state block: the parts of a game in progress that the saved-game
// fields do not cover (rain, frenzy, power-up bags and marks, checkpoints) travel as one
// little-endian byte block. Readers run twice over the same bytes: once to check everything,
// then once to apply it, so that a damaged block changes nothing.
#include "game/core/ByteStream.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ResumeReader {
public:
    ResumeReader(IInputStream& stream, bool apply) : mStream(stream), mApply(apply) {}

    bool Applying() const { return mApply; }
    bool Ok() const { return mOk && !mStream.HasFailed(); }
    void Fail() { mOk = false; }

    int32_t Int() { return mStream.ReadInt32(); }
    bool Bool() { return mStream.ReadBool(); }
    // A value outside [low, high] marks the block as damaged and reads as low.
    int32_t IntIn(int32_t low, int32_t high) {
        const int32_t value = mStream.ReadInt32();
        if (value < low || value > high) {
            mOk = false;
            return low;
        }
        return value;
    }
    QuadrelDescription Description() {
        QuadrelDescription description;
        description.mKind = IntIn(-1, 6);
        description.mPowerUpSerial = Int();
        description.mPowerUpCount = IntIn(-1, 1);
        description.mPowerUpType = IntIn(-1, 255);
        description.mSpecial = Bool();
        return description;
    }

private:
    IInputStream& mStream;
    bool mApply;
    bool mOk = true;
};

inline void WriteDescription(IOutputStream& stream, const QuadrelDescription& description) {
    stream.WriteInt32(description.mKind);
    stream.WriteInt32(description.mPowerUpSerial);
    stream.WriteInt32(description.mPowerUpCount);
    stream.WriteInt32(description.mPowerUpType);
    stream.WriteBool(description.mSpecial);
}

} // namespace Zazi::RivoriCore
