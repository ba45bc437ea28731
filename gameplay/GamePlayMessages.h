#pragma once
// Game-server messages between the game-play state and its board views.
#include <cstdint>

namespace Zazi::RivoriApp {

// A view reports that it started (350) or finished (349); the state acts on flag 0 only.
constexpr uint32_t kGameMsgViewFinished = 349;
constexpr uint32_t kGameMsgViewStarted = 350;

// In targeting mode, a tap on the board that hit no ghost (no payload).
constexpr uint32_t kGameMsgGhostTapMissed = 1135;

struct ViewReport {
    int32_t mViewId = 0;
    int32_t mFlag = 0;
};

// The designer's holiday snow look of the running game, which several board views colour
// themselves by; the game-play state sets it from the data store before it builds the views.
inline bool& InGameSnowEnabled() {
    static bool enabled = false;
    return enabled;
}

// View ids of the game scene, as the state addresses its views.
enum GameSceneViewId : int32_t {
    kViewBlackBackground = 1000,
    kViewBanner = 1001,
    kViewMatrix = 1002,
    kViewRecycleButton = 1003,
    kViewBlackBackgroundDim = 1004,
    kViewGhostChoices = 1005,
    kViewCountdown = 1006,
    kViewFirstHold = 1007,
    kViewSecondHold = 1008,
    kViewQueue = 1009,
    kViewInterface = 1010,
    kViewCamera = 1013,
    kViewTimerIntro = 1015,
    kViewEmpty = 1016,
};

// Sub-view slots of the game scene.
enum GameSceneSlot : int32_t {
    kSlotBlackBackground = 0,
    kSlotMatrix = 1,
    kSlotGhostChoices = 2,
    kSlotBanner = 4,
    kSlotTimer = 5,
    kSlotInterface = 6,
    kSlotFirstHold = 7,
    kSlotSecondHold = 8,
    kSlotRecycleButton = 9,
    kSlotQueue = 10,
    kSlotScore = 11,
    kSlotCoins = 12,
    kSlotFrenzy = 13,
    kSlotMultiplier = 14,
    kSlotPlaybackControls = 15,
    kSlotTimerIntro = 16,
    kSlotCamera = 17,
    kSlotCountdown = 18,
    kSlotDeveloperOverlay = 19,
    kSceneSlotCount = 21,
};

} // namespace Zazi::RivoriApp
