#pragma once
// Game-server messages between the game-play state and its board views.
#include <cstdint>

namespace Zazi::RivoriApp {

// A view reports that it started (350) or finished (349); the state acts on flag 0 only.
constexpr uint32_t kGameMsgViewFinished = 349;
constexpr uint32_t kGameMsgViewStarted = 350;

// In targeting mode, a tap on the board that hit no ghost (no payload).
constexpr uint32_t kGameMsgGhostTapMissed = 1135;

// The hold buttons' click messages (slot 0 and 1) and the recycle button's (no payload).
constexpr uint32_t kGameMsgHoldButton0 = 973;
constexpr uint32_t kGameMsgHoldButton1 = 974;
constexpr uint32_t kGameMsgRecycleButton = 975;
// A hold or a recycle was made: the audio plays the cycle sound (no payload).
constexpr uint32_t kGameMsgCycleSound = 750;
// The recycle button: enable, disable, show, hide (no payload).
constexpr uint32_t kGameMsgRecycleEnable = 1118;
constexpr uint32_t kGameMsgRecycleDisable = 1119;
constexpr uint32_t kGameMsgRecycleShow = 1120;
constexpr uint32_t kGameMsgRecycleHide = 1121;
// The hold buttons: enable, disable, show, hide (no payload).
constexpr uint32_t kGameMsgHoldEnable = 1123;
constexpr uint32_t kGameMsgHoldDisable = 1124;
constexpr uint32_t kGameMsgHoldShow = 1125;
constexpr uint32_t kGameMsgHoldHide = 1126;

// Player unlocks the board views read and write: the one-touch selector step after the first
// game, the first hold and the first recycle.
constexpr int32_t kUnlockOneTouchStep = 1022;
constexpr int32_t kUnlockFirstHold = 1156;
constexpr int32_t kUnlockFirstRecycle = 1157;
// The tutorial funnel's steps of the first cycle and the first hold.
constexpr int32_t kFtueStepCycleInteraction = 15;
constexpr int32_t kFtueStepHoldInteraction = 17;

struct ViewReport {
    int32_t mViewId = 0;
    int32_t mFlag = 0;
};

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
