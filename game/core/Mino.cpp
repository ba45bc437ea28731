/*
 * Holds the state of one cell and the rules for copying, landing and saving it. Links and marks
 * share one flag array, whose first eight entries are indexed by direction, so copying, saving and
 * the step tables all use the same numbering. Matrix reads the kind byte before it calls
 * Unserialize.
 */
#include "game/core/Mino.h"

#include "game/core/ByteStream.h"
#include "game/core/CoreObject.h"

namespace Zazi::RivoriCore {

namespace {

// Column and row steps of the eight link directions: up, right, down, left, up-left,
// up-right, down-right, down-left.
constexpr int32_t kColumnSteps[kMinoLinkCount] = {0, 1, 0, -1, -1, 1, 1, -1};
// Up is +1 because row 0 is the bottom row.
constexpr int32_t kRowSteps[kMinoLinkCount] = {1, 0, -1, 0, 1, 1, -1, -1};

} // namespace

// Returning null makes the new expression yield null without running the constructor, so callers
// must test the result.
void* Mino::operator new(std::size_t size) noexcept { return AllocCoreBlock(size, 8); }

void Mino::operator delete(void* block) noexcept { FreeCoreBlock(block); }

void Mino::CopyFrom(const Mino& source) {
    mOrientation = source.mOrientation;
    mColour = source.mColour;
    // Stores the resolved kind: a source with colour 5 and display kind -1 gives the copy display
    // kind 5.
    mDisplayKind = source.GetDisplayKind();
    mPowerUpSerial = source.mPowerUpSerial;
    mPowerUpCount = source.mPowerUpCount;
    mPowerUpType = source.mPowerUpType;
    for (int32_t i = 0; i < kMinoLinkCount; ++i) mFlags[i] = source.mFlags[i];
    SetFalling(source.IsFalling());
}

int32_t Mino::GetDisplayKind() const { return IsValidColour(mDisplayKind) ? mDisplayKind : mColour; }

int32_t Mino::GetCornerShape(int32_t corner) const {
    if (corner < 0 || corner > 3) corner = 0;
    // The link one step anticlockwise: corner 0 pairs up with left, and corner + 4 is the diagonal
    // between them, up-left.
    const int32_t previous = (corner + 3) % 4;
    const bool a = mFlags[corner];
    const bool b = mFlags[previous];
    const bool d = mFlags[corner + 4];
    // With both side links set the diagonal makes no difference. For corner 0, up alone gives 1,
    // up with up-left gives 0.
    if (a && b) return 6;
    if (a) return d ? 0 : 1;
    if (b) return d ? 4 : 3;
    return 2;
}

void Mino::ClearLinks() {
    for (int32_t i = 0; i < kMinoLinkCount; ++i) mFlags[i] = false;
}

bool Mino::HasOrthogonalLink() const { return mFlags[kLinkUp] || mFlags[kLinkRight] || mFlags[kLinkDown] || mFlags[kLinkLeft]; }

void Mino::SetFalling(bool value) {
    // Only a change from falling to not falling lands the mino; the landed flag then stays until
    // SetLanded clears it.
    if (mFlags[kFlagFalling] && !value) mFlags[kFlagLanded] = true;
    mFlags[kFlagFalling] = value;
}

void Mino::Serialize(IOutputStream& stream) const {
    stream.WriteByte(static_cast<int8_t>(GetKind()));
    // Valid colours, 0 to 75, and the unset -1 fit a signed byte.
    stream.WriteByte(static_cast<int8_t>(mColour));
    stream.WriteByte(static_cast<int8_t>(mOrientation));
    stream.WriteInt16(mGroupId);
    for (int32_t i = 0; i < kMinoLinkCount; ++i) stream.WriteBool(mFlags[i]);
    stream.WriteBool(mFlags[kFlagFalling]);
}

void Mino::Unserialize(IInputStream& stream) {
    if (stream.HasData()) mColour = stream.ReadByte();
    if (stream.HasData()) mOrientation = stream.ReadByte();
    if (stream.HasData()) mGroupId = stream.ReadInt16();
    for (int32_t i = 0; i < kMinoLinkCount; ++i) {
        if (stream.HasData()) mFlags[i] = stream.ReadBool();
    }
    // Written directly, not through SetFalling, so loading never marks a mino landed.
    if (stream.HasData()) mFlags[kFlagFalling] = stream.ReadBool();
}

int32_t Mino::Opposite(int32_t direction) {
    if (direction >= 0 && direction < 4) return (direction + 2) % 4;
    // The diagonals turn within their own four: up-left, 4, gives 4 + (0 + 2) % 4 = 6, down-right.
    if (direction >= 4 && direction < kMinoLinkCount) return 4 + (direction - 4 + 2) % 4;
    return -1;
}

int32_t Mino::ColumnStep(int32_t direction) {
    return direction >= 0 && direction < kMinoLinkCount ? kColumnSteps[direction] : 0;
}

int32_t Mino::RowStep(int32_t direction) {
    return direction >= 0 && direction < kMinoLinkCount ? kRowSteps[direction] : 0;
}

} // namespace Zazi::RivoriCore
