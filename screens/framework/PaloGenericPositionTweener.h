#pragma once
// A handful of copies of one image flying from a start point to an end point, such as coins
// flying to the coin counter. The copies leave one after the other from points spread around the
// start, each taking a time that grows with its distance, and fade out where they arrive. The
// first arrival and the last are announced on the game server, the first with the end point.
#include "palo/runtime/Vec2.h"
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloGenericPositionTweener : public palo2d::Node {
public:
    struct Settings {
        kelvstl::string mImage;
        palo2d::Vec2 mStart;
        palo2d::Vec2 mEnd;
        // Seconds of flight per screen height of distance.
        float mFlightSeconds = 1.0f;
        float mFadeSeconds = 0.05f;
        // Seconds between two departures.
        float mStaggerSeconds = 0.1f;
        int32_t mCount = 1;
        uint32_t mCompletionMessage = 0;
        uint32_t mArrivalMessage = 0;
    };

    // Autoreleased; null when it cannot be made.
    static PaloGenericPositionTweener* create(const Settings& settings);
    // Adds the copies and sets them off; the tweener must be in the scene (added to a parent).
    void Start();
    int32_t GetArrivals() const { return mArrivals; }

private:
    void OnArrived();

    Settings mSettings;
    int32_t mArrivals = 0;
    // The end point, kept for the arrival message's payload.
    palo2d::Vec2 mArrivalPoint;
};

} // namespace Zazi::RivoriApp
