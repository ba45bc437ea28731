#pragma once
// One cell of the playfield. Minos are owned by the matrix (or by the piece that carries
// them) and live on the application allocator.
#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriCore {

class IInputStream;
class IOutputStream;

// Link and flag entries. Entries 0..7 are the links to same-group minos, then the falling
// mark, the landed flag and the effect flags that power-ups, finishers and tutorial layouts
// use by number.
enum MinoFlag : int32_t {
    kLinkUp = 0,
    kLinkRight = 1,
    kLinkDown = 2,
    kLinkLeft = 3,
    kLinkUpLeft = 4,
    kLinkUpRight = 5,
    kLinkDownRight = 6,
    kLinkDownLeft = 7,
    kFlagFalling = 8,
    kFlagLanded = 9,
    // Landing with one of the next three set sends the matching landing message, on which the
    // game's engine acts.
    // Breaks the mino below, once (the flag is cleared as it lands).
    kFlagLandingBreaksBelow = 10,
    // Crushes the group below at every landing; a strong mino below resists one that does not
    // trail.
    kFlagLandingStrong = 11,
    // Breaks the column below it down to the floor when there is a hole to fall into.
    kFlagLandingBreaksColumn = 12,
    // The column break waits: this landing only clears the flag.
    kFlagLandingHeld = 13,
    // The landing leaves a trail: its cell is announced as changed.
    kFlagLandingTrail = 14,
    // The column break goes on through garbage, which turns into plain minos.
    kFlagLandingKeepsGarbage = 17,
    kMinoFlagCount = 20,
};

constexpr int32_t kMinoLinkCount = 8;

// Hears that the matrix cleared a mino that names it, with the cell the mino stood in: the Bolt's
// bonus minos pay their bonus this way. The listener outlives every mino that names it; a mino
// restored from a saved game names none.
class IMinoClearedListener {
public:
    virtual void OnMinoCleared(int32_t column, int32_t row) = 0;

protected:
    ~IMinoClearedListener() = default;
};

class Mino {
public:
    enum Kind : int32_t {
        kKindNormal = 0,
        kKindGarbage = 1,
    };

    // Colours and display kinds below this are valid.
    static constexpr int32_t kColourLimit = 76;
    // Bytes one mino takes in the matrix data, its kind included.
    static constexpr int32_t kSerializedSize = 14;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    Mino() = default;
    virtual ~Mino() = default;
    Mino(const Mino&) = delete;
    Mino& operator=(const Mino&) = delete;

    virtual int32_t GetKind() const { return kKindNormal; }

    // Takes what a placed mino inherits: orientation, colour, shown kind, power-up values,
    // links and falling mark; never the group. A clear falling mark landing on a set one
    // marks the mino landed.
    void CopyFrom(const Mino& source);

    // The display kind while it is valid, else the colour.
    int32_t GetDisplayKind() const;
    static bool IsValidColour(int32_t value) { return value >= 0 && value < kColourLimit; }

    // Outline shape of one corner (0..3) for drawing, from the links around it.
    int32_t GetCornerShape(int32_t corner) const;

    bool GetFlag(int32_t entry) const { return entry >= 0 && entry < kMinoFlagCount && mFlags[entry]; }
    void SetFlag(int32_t entry, bool value) {
        if (entry >= 0 && entry < kMinoFlagCount) mFlags[entry] = value;
    }
    bool GetLink(int32_t direction) const { return direction >= 0 && direction < kMinoLinkCount && mFlags[direction]; }
    void SetLink(int32_t direction, bool value) {
        if (direction >= 0 && direction < kMinoLinkCount) mFlags[direction] = value;
    }
    void ClearLinks();
    bool HasOrthogonalLink() const;
    bool IsFalling() const { return mFlags[kFlagFalling]; }
    // Clearing a set falling mark lands the mino.
    void SetFalling(bool value);
    bool IsLanded() const { return mFlags[kFlagLanded]; }
    void SetLanded(bool value) { mFlags[kFlagLanded] = value; }

    // Writes kind, colour, orientation, group id, links and falling mark (14 bytes).
    void Serialize(IOutputStream& stream) const;
    // Reads what follows the kind; a field the stream no longer holds keeps its value.
    void Unserialize(IInputStream& stream);

    // Direction helpers over the eight link directions.
    static int32_t Opposite(int32_t direction);
    static int32_t ColumnStep(int32_t direction);
    static int32_t RowStep(int32_t direction);

    int32_t mOrientation = 0;
    int32_t mColour = -1;
    int32_t mDisplayKind = -1;
    int16_t mGroupId = -1;
    int16_t mMarker = 0; // per-mino marker a template hands to the first mino of its piece
    int32_t mPowerUpSerial = -1;
    int32_t mPowerUpCount = -1;
    int32_t mPowerUpType = -1;
    int32_t mHoldBackCount = 0;
    int32_t mSpareCount = 0;
    bool mFlags[kMinoFlagCount] = {};
    bool mVisible = true;
    void* mEffect = nullptr;
    int32_t mLastColumn = -1;
    int32_t mLastRow = -1;
    // Not copied, moved with the mino; told once, as the matrix clears it.
    IMinoClearedListener* mClearedListener = nullptr;
};

class MinoGarbage : public Mino {
public:
    int32_t GetKind() const override { return kKindGarbage; }
};

} // namespace Zazi::RivoriCore
