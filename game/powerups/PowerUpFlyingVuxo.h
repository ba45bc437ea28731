#pragma once
// Lays a picture of minos onto the board when its view's animation reaches the board, like the
// Fervoin power-up; the picture's markers also tell the view where to play its extras ("p") and
// which minos leave a trail when they land ("s").
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

class MinoPatternData;

namespace Zazi::VududaDezor {

class PowerUpFlyingVuxo : public MatrixAnimatorBase {
public:
    // One marker of the picture, as the view reads it.
    struct Marker {
        char mKind = 0;
        int16_t mValue = 0;
        uint8_t mByte = 0;
        int32_t mRow = -1;
        int32_t mColumn = -1;
    };

    static constexpr int32_t kMaxMarkers = 3;
    static constexpr char kMarkerKindPlace = 'p';
    static constexpr char kMarkerKindTrail = 's';

    PowerUpFlyingVuxo(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    virtual void ReservedViewHook() {}

    // For the view: the pattern goes into the matrix (over what is there), its markers are taken
    // over and the engine lets the minos fall.
    void LoadPattern(const MinoPatternData& pattern);

    int32_t GetMarkerCount() const { return mMarkerCount; }
    const Marker* GetMarker(int32_t index) const {
        return index >= 0 && index < mMarkerCount ? &mMarkers[index] : nullptr;
    }

    Marker mMarkers[kMaxMarkers];
    int16_t mMarkerCount = 0;
};

} // namespace Zazi::VududaDezor
