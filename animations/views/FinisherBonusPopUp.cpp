/*
 * Sends a finisher's bonus to the engine as two messages, the style and then the score record that
 * is drawn with it.
 */
#include "animations/views/FinisherBonusPopUp.h"

#include "animations/views/ViewMessages.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp::FinisherBonusPopUp {

namespace {

constexpr int32_t kExtraHoldMs = 1400;
constexpr float kSizePercent = 125.0f;

bool IsHolidaySnow() {
    // Stays false when there is no settings store, which gives the plain style.
    bool snow = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", snow);
    return snow;
}

} // namespace

void SendStyle() {
    RivoriCore::ScorePopUpStyle style;
    // The engine's record: its first int is the extra hold, its second the show delay.
    style.mDelayOffsetMs = kExtraHoldMs;
    style.mSecondValue = 0;
    style.mSize = kSizePercent;
    style.mNumberColour[0] = style.mNumberColour[1] = style.mNumberColour[2] = 0;
    style.mNumberColourOn = 0;
    const bool snow = IsHolidaySnow();
    const uint8_t inner = snow ? 255 : 0;
    style.mSecondColour[0] = style.mSecondColour[1] = style.mSecondColour[2] = inner;
    style.mSecondColourOn = snow ? 1 : 0;
    // The record is a local variable, so its address is valid only until SendEngine() returns; a
    // receiver that needs it longer has to copy it.
    AnimationMessages::SendEngine(RivoriCore::kMsgScorePopUpStyle, &style);
}

void Send(int32_t points, float x, float y) {
    // Must go before the score message, because a style applies to the pop-up that follows it.
    SendStyle();
    RivoriCore::ScoreAnimationResult popUp;
    popUp.mX = x;
    popUp.mY = y;
    popUp.mPoints = points;
    popUp.mAddToScore = 0;
    popUp.mForce = 1;
    AnimationMessages::SendEngine(RivoriCore::kMsgScoreAnimationResult, &popUp);
}

} // namespace Zazi::RivoriApp::FinisherBonusPopUp
