#pragma once
// Flies a handful of sprites (coins by default) from a scatter around one point to a target, one
// after another, and tells the requester by message when the first and when the last one has
// arrived. It lives under the root scene and removes itself after the last arrival.
#include "palo/runtime/Vec2.h"
#include "palo/scene/Scene.h"
#include "runtime/FastRandom.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}

namespace Zazi::RivoriApp {

class PaloGenericPositionTweener : public palo2d::Scene {
public:
    static constexpr unsigned int kMsgDefaultArrival = 977;
    static constexpr float kEndScale = 0.6f;
    static constexpr float kPeakScale = 0.7f;

    struct Params {
        kelvstl::string image = "Coin_Big.png";  // a frame of the "Common/" sprite frames
        palo2d::Vec2 start = palo2d::Vec2(0, 0);
        palo2d::Vec2 end = palo2d::Vec2(640, 960);
        intptr_t payload = 0;  // sent by address with the first arrival
        float speed = 1.0f;    // flight-time factor
        float fadeOut = 0.05f;
        float stagger = 0.1f;
        int32_t count = 7;
        unsigned int doneMessage = kMsgDefaultArrival;
        unsigned int firstMessage = kMsgDefaultArrival;
    };

    // Made, filled and put under the root scene (above the views); null when it cannot be made.
    static PaloGenericPositionTweener* create(const Params& params);

    // Builds the sprites, hidden, once.
    void onEnter() override;
    // Launches the flight; nothing when there are no sprites.
    void Start();

    const Params& GetParams() const { return mParams; }
    const kelvstl::vector<palo2d::Sprite*>& GetSprites() const { return mSprites; }
    const kelvstl::vector<palo2d::Vec2>& GetScatterPoints() const { return mScatter; }
    // Seconds from the scatter to the target: the speed factor times the distance over the
    // screen's height.
    static float FlightTime(const Params& params, float screenHeight);

protected:
    PaloGenericPositionTweener() = default;
    ~PaloGenericPositionTweener() override;

private:
    void OnSpriteArrived();

    Params mParams;
    kelvstl::vector<palo2d::Sprite*> mSprites;
    kelvstl::vector<palo2d::Vec2> mScatter;
    int32_t mArrived = 0;
    // Every tweener starts from the same state, so every flight scatters in the same pattern.
    Zazi::StdC::FastRandom mRandom;
};

} // namespace Zazi::RivoriApp
