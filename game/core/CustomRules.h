#pragma once
// Per-game overrides of the rules that come with challenges, tournaments and battles. Every
// value starts unset (-1) and only set values replace a rule; the power-up requirements, the
// finisher switches and the texts are read by the session and the menus directly.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriCore {

// Owned by the game session; lives on the application allocator.
class CustomRules : public CoreObject {
public:
    using TextList = std::vector<kelvstl::string, kelvstl::allocator<kelvstl::string>>;

    CustomRules() = default;
    virtual ~CustomRules() = default;

    // Reads every known key of the object; a missing key leaves its value alone, a key of the
    // wrong type reads as 0 (false). Applies the frenzy switches afterwards.
    void Read(Json::JsonDomNode* node);
    // Writes the set values into the object under their keys.
    void Write(Json::JsonDomNode* node) const;
    // Everything back to unset; the texts stay.
    void Clear();

    int32_t mFallTimePerRowMs = -1;
    int32_t mLockTimeMs = -1;
    int32_t mFloatTimeMs = -1;
    int32_t mOneTouchLineTimeMs = -1;
    int32_t mDropSpeed = -1;
    int32_t mGravityDeltaTimeMs = -1;
    int32_t mInitialRainCount = -1;
    int32_t mAllClearRainCount = -1;
    int32_t mGameTimeMs = -1;
    int32_t mInitialFrenzy = -1;
    int32_t mFrenzyGarbageRows = -1;
    int32_t mFrenzySize = -1;
    int32_t mFrenzyInvalidMoves = -1;
    int32_t mFrenzyReset = -1;
    int32_t mFrenzyGapMinGaps = -1;
    int32_t mFrenzyGapMaxGaps = -1;
    int32_t mFrenzyGapIncreaseInterval = -1;
    int32_t mPowerUpPace = -1;
    int32_t mForceNoPowerups = -1;
    int32_t mRequiredPowerupId1 = -1;
    int32_t mRequiredPowerupId2 = -1;
    int32_t mRequiredPowerupId3 = -1;
    int32_t mFinisherChoiceModeEnabled = -1;
    double mGoldenMinoPayoutMultiplier = -1.0;
    bool mGoldenMinoLeaveInMatrix = false;
    int32_t mRequiredNumOfPowerUps = -1;
    int32_t mFinisherRequired = -1;
    TextList mTexts;
};

} // namespace Zazi::RivoriCore
