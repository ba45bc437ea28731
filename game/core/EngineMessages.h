#pragma once
// The vocabulary of the engine message server: the server's lifetime, every engine message
// id and the records its payloads point at.
//
// Every engine message is sent synchronously: a handler runs inside the sender's call, and a
// payload record lives only for that call. A payload is either a pointer to the value (read
// it with GetPayloadInt and friends) or, where the id says so, the number itself carried in
// the pointer word (GetPayloadWordInt / MakePayloadWord).
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::Messaging {
class Server;
class IHandler;
} // namespace Zazi::Messaging

namespace Zazi::RivoriCore {

namespace EngineMessaging {

// Builds the engine server on the default allocator. False when it already exists or cannot
// be allocated.
bool CreateServer();
// Shuts the server down and frees it; a no-op when there is none.
void DestroyServer();
// Null before CreateServer and after DestroyServer.
Messaging::Server* GetServer();
bool HasServer();
// Sends on the engine server when it exists; components also run headless (tests, the AI's
// private copies), where there is nobody to tell.
void Send(uint32_t id, void* data = nullptr);

} // namespace EngineMessaging

// Ids and ranges. Engine actions are what the engine's action interface accepts; the game
// timer claims the wider range as its own message ids.
enum EngineMessageRange : uint32_t {
    kEngineMessageFirst = 1000,
    kEngineMessageLast = 1202,
    kEngineActionFirst = 1000,
    kEngineActionLast = 1048,
    kGameTimerMessageFirst = 1000,
    kGameTimerMessageLast = 1149,
};

enum EngineMessageId : uint32_t {
    kMsgActionShift = 1000,                 // int: kDirectionRight or kDirectionLeft
    kMsgActionRotate = 1001,                // int: 0 clockwise, 1 counter-clockwise
    kMsgActionHardDrop = 1002,              // int 0
    kMsgActionSoftDrop = 1003,              // int: 1 ends, anything else starts
    kMsgActionStopTimer = 1004,             // none
    kMsgActionStartTimer = 1005,            // none; also resumes
    kMsgTimerWarningsOff = 1006,            // none; the timer intro starts
    kMsgTimerWarningsOn = 1007,             // none; the timer intro has ended
    kMsgActionOneTouchChoose = 1008,        // pointer to int: choice slot; accepted even in the alternate falling state
    kMsgActionOneTouchLockAtChoice = 1009,  // none
    kMsgActionOneTouchRecycle = 1010,       // int
    kMsgOneTouchControlRequest = 1011,      // int
    kMsgActionOneTouchColumn = 1012,        // int
    kMsgActionOneTouchClearChoices = 1013,  // none
    kMsgActionOneTouchFreezeTime = 1014,
    kMsgGameTimeUp = 1015,                  // none; the timer's end message
    kMsgActionOneTouchRefillTime = 1016,
    kMsgActionSlowTimeOn = 1017,
    kMsgActionSlowTimeOff = 1018,           // none
    kMsgHoldGameStart = 1020,               // none
    kMsgReleaseGameStart = 1021,            // none
    kMsgActionStepBack = 1022,              // none
    kMsgActionRewind = 1024,
    kMsgQuadrelLockedDown = 1025,           // pointer to QuadrelLockedDownInfo
    kMsgEndSequenceBlock = 1026,
    kMsgScorePopUpArrived = 1027,
    kMsgDebugViewRequest = 1028,            // int
    kMsgSnapshotRestored = 1029,            // none
    kMsgScoreAnimationResult = 1030,        // pointer to ScoreAnimationResult
    kMsgScorePopUpStyle = 1031,             // pointer to the style of the next score pop-up
    kMsgSkipNextScorePopUp = 1032,          // none
    kMsgEndSequenceUnblock = 1033,          // none
    kMsgEndSequenceClearBlockers = 1034,    // none
    kMsgStopGame = 1035,                    // none
    kMsgStoppedGameWaiting = 1036,          // none
    kMsgActionLowerMatrix = 1037,
    kMsgActionRemoveRow = 1038,             // int: row
    kMsgGameOverRowCleared = 1039,          // pointer to int: row
    kMsgTopOutRowCleared = 1040,            // pointer to int: row
    kMsgActionRemoveCell = 1041,            // pointer to CellPosition
    kMsgMinoLanded = 1042,                  // pointer to CellPosition
    kMsgMinoLandedBreaksBelow = 1043,       // pointer to CellPosition
    kMsgMinoLandedStrong = 1044,            // pointer to CellPosition
    kMsgMinoLandedBreaksColumn = 1045,      // pointer to CellPosition
    kMsgActionLinesClearSwitch = 1046,      // int value in the payload word: 0 or 1
    kMsgActionOneTouchFreeInput = 1047,     // pointer to byte: 1 lets choices through in any play mode
    kMsgActionHold = 1048,                  // int: hold slot, -1 first usable
    kMsgStateGenerateEntered = 1049,        // pointer to int: previous announced state; the one-touch
                                            // state takes it as the step to the next level
    kMsgStateFallingEntered = 1050,
    kMsgStateLockEntered = 1051,
    kMsgStateEliminateEntered = 1052,
    kMsgStateGravitationEntered = 1053,
    kMsgStateCompletionEntered = 1054,
    kMsgStateWaitingEntered = 1055,
    kMsgStateReadyEntered = 1056,
    kMsgStateGameOverEntered = 1057,
    kMsgActionSetAIPlaying = 1058,          // pointer to bool
    kMsgOneTouchChoiceSelected = 1059,      // none
    kMsgQueueTaken = 1060,                  // none
    kMsgQueueAdded = 1061,                  // none
    kMsgGenericFallingEntered = 1062,       // none
    kMsgQuadrelLocking = 1063,              // pointer to int: lock kind (placement cause)
    kMsgStackHeight = 1064,                 // int value in the payload word: highest filled row
    kMsgGameTimerTickEnable = 1067,         // never sent
    kMsgGameTimerTick = 1068,               // pointer to int: elapsed ms
    kMsgActionStartGame = 1069,             // pointer to int: seed, 0 none
    kMsgGameQueueRequest = 1070,
    kMsgActionResumePlay = 1071,            // none
    kMsgActionFinishingPlayMode = 1073,     // none
    kMsgGamePlayStateRequest = 1075,        // handled by the game-play state
    kMsgResumeAllEffects = 1076,            // none
    kMsgActionForceGameOver = 1077,         // none
    kMsgGameOver = 1078,                    // pointer to int: play mode
    kMsgActionResetEngine = 1079,           // none
    kMsgFullRowsFound = 1080,               // pointer to LineClearInfo
    kMsgRowsCleared = 1081,                 // pointer to LineClearInfo
    kMsgRowsClearedAfterScoring = 1082,     // pointer to LineClearInfo
    kMsgPlacedByEffect = 1083,              // pointer to int: placement cause
    kMsgCompletionClear = 1084,             // pointer to LineClearInfo
    kMsgGameEngineLineClear = 1085,         // pointer to LineClearInfo
    kMsgLineClearViewRequest = 1086,        // handled by a line-clear view
    kMsgCompletionQuestion = 1087,          // pointer to byte, 0; a handler sets it to hold the engine
    kMsgLineFlashRows = 1088,               // pointer to LineClearInfo: the rows the matrix view flashes
    kMsgAllClearFirst = 1089,               // int 0
    kMsgAllClear = 1090,                    // int 0
    kMsgLockedWithoutClear = 1091,          // pointer to LineClearInfo
    kMsgQuadrelRotated = 1092,              // pointer to int: 0 clockwise, 1 counter-clockwise
    kMsgRotationBlocked = 1093,             // pointer to int 0
    kMsgQuadrelMoved = 1094,                // pointer to int: direction
    kMsgMoveBlocked = 1095,                 // pointer to int 0
    kMsgHardDrop = 1096,                    // pointer to int: distance
    kMsgSoftDropRows = 1097,                // pointer to int: rows
    kMsgQuadrelHeld = 1098,                 // pointer to int: hold slot
    kMsgHoldRefused = 1099,                 // pointer to int 0
    kMsgGameSessionLeft = 1100,             // none; the game-play state left its session
    kMsgGhostChoiceResend = 1101,
    kMsgOneTouchChoiceOffered = 1102,       // pointer to a one-touch choice record
    kMsgOneTouchChoiceAnnounced = 1103,     // pointer to a one-touch choice record
    kMsgOneTouchChoiceEvent = 1104,         // pointer to a one-touch choice record
    kMsgGhostViewsReset = 1105,             // none
    kMsgGhostChoicesOpen = 1107,
    kMsgGhostChoicesClose = 1108,
    kMsgFallingMinoRedrawn = 1109,          // pointer
    kMsgMatrixViewShowRows = 1110,          // int value in the payload word: rows
    kMsgMatrixViewRow19 = 1111,             // int value in the payload word: row 19
    kMsgOneTouchTimeLeftFraction = 1112,    // pointer to int
    kMsgOneTouchGhostPercentage = 1113,     // pointer to int: percentage
    kMsgSpecialMoveLocked = 1114,           // pointer to int: special move, -1 after a clear
    kMsgEliminationFinished = 1115,         // pointer to int 0
    kMsgMatrixChanged = 1117,               // none
    kMsgLastMomentsOfGame = 1124,           // none; each update in the last 800 ms
    kMsgTutorialTakeTime = 1127,            // none
    kMsgTutorialGiveTime = 1128,
    kMsgTutorialScriptedIntro = 1129,       // none
    kMsgStatisticsCounted = 1130,           // int 0
    kMsgFourRowsFound = 1132,               // pointer to LineClearInfo
    kMsgGoldenMinoAppeared = 1133,          // none
    kMsgOpenCoinView = 1134,                // none: the coin counter is wanted on screen
    kMsgGhostChoose = 1138,
    kMsgPauseMenuOpening = 1139,            // none
    kMsgTutorialMarkGhosts = 1142,
    kMsgTutorialUnmarkGhost = 1143,
    kMsgTutorialTouchOn = 1144,             // none
    kMsgTutorialTintGhost = 1145,           // pointer
    kMsgTutorialGhostsClickable = 1146,     // pointer
    kMsgActionColourGarbageRows = 1150,     // pointer to int: rows
    kMsgFinisherDeployBegins = 1151,
    kMsgActionFinisherChosen = 1152,        // pointer to int: finisher id
    kMsgTopOut = 1153,                      // none
    kMsgTopOutRowsFollow = 1154,            // none
    kMsgRainBegins = 1155,                  // none
    kMsgRainEnds = 1156,                    // none
    kMsgGameStartBegins = 1157,             // none
    kMsgGameStartEnds = 1158,               // none
    kMsgRaiseScoreMultiplier = 1159,        // none
    kMsgScoreEvent = 1160,                  // none
    kMsgSnapshotEvent = 1161,               // none
    kMsgPowerUpPieceLocked = 1162,          // none
    kMsgPowerUpQueued = 1168,               // pointer to int: power-up
    kMsgPowerUpActivated = 1169,            // pointer to int: power-up
    kMsgPowerUpDiscarded = 1170,            // pointer to int: power-up
    kMsgFrenzyBegins = 1171,                // pointer
    kMsgGameEngineQuestion = 1172,          // pointer to byte 0
    kMsgTimerFillGlowFlash = 1173,          // pointer
    kMsgTimerShowTime = 1174,               // pointer
    kMsgTimerStartText = 1175,              // pointer
    kMsgTimerShowFillGlow = 1176,           // pointer
    kMsgEndSequenceBegins = 1177,           // none
    kMsgEndSequenceNoTimeLeft = 1178,       // none
    kMsgOneTouchInputGate = 1179,           // pointer to int
    kMsgMeterFractionRose = 1180,           // none
    kMsgMeterFractionFell = 1181,           // none
    kMsgGhostChoicesStyle = 1183,
    kMsgTutorialHighlightGhost = 1191,
    kMsgTutorialClearHighlight = 1192,      // none
    kMsgCascadeMultiplierRaised = 1194,     // none
    kMsgFrenzyCascadeMultiplierRaised = 1195, // none
    kMsgSpecialCascade = 1196,              // pointer to int: cascade level
    kMsgFourLinesCleared = 1197,            // pointer
    kMsgMoreThanFourLinesCleared = 1198,    // pointer
    kMsgFinisherDeployDone = 1199,          // none
    kMsgFinisherRequest = 1200,             // pointer to the engine
    kMsgFinisherStarted = 1201,             // pointer to int: finisher id
    kMsgFinisherDeployed = 1202,            // pointer
};

// Ids on the application's game message server that the game core sends or handles.
enum GameServerMessageId : uint32_t {
    kGameMsgPopcornFinisherRequest = 885,
    kGameMsgNoSnapshotLeft = 1019,          // none
    kGameMsgSpecialBag = 1122,              // int value in the payload word: 1 or 2 begins, 0 ends
    kGameMsgDeveloperCommand = 1184,        // int value in the payload word: command code
    kGameMsgDebugManager = 9999,            // none
};

inline constexpr bool IsEngineAction(uint32_t id) { return id >= kEngineActionFirst && id <= kEngineActionLast; }

// Payload readers. Payloads come from other subsystems' handlers and views; a null payload
// reads as 0 rather than faulting.
inline int32_t GetPayloadInt(const void* data) { return data ? *static_cast<const int32_t*>(data) : 0; }
inline uint32_t GetPayloadUInt(const void* data) { return data ? *static_cast<const uint32_t*>(data) : 0u; }
inline const char* GetPayloadString(const void* data) {
    return data ? *static_cast<const char* const*>(data) : nullptr;
}
// For the ids whose number travels in the pointer word itself.
inline int32_t GetPayloadWordInt(const void* data) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
}
inline void* MakePayloadWord(intptr_t value) { return reinterpret_cast<void*>(value); }

// The rows one elimination pass found and where the views should show the clear and the lock.
// Filled by the matrix's full-row search; the payload of the row and lock announcements.
class LineClearInfo {
public:
    static constexpr float kUnsetPoint = -1.0f;

    LineClearInfo();

    void AddClearedRow(int32_t row);
    int32_t GetClearedRowCount() const { return static_cast<int32_t>(mClearedRows.size()); }
    // -1 for an index outside the list.
    int32_t GetClearedRow(int32_t index) const;
    bool HasClearedRow(int32_t row) const;
    // Empties the list and unsets both points and the all-clear flag; validity is left alone.
    void Clear();

    bool IsLineClearPointSet() const { return mLineClearX != kUnsetPoint || mLineClearY != kUnsetPoint; }
    bool IsLockPointSet() const { return mLockX != kUnsetPoint || mLockY != kUnsetPoint; }

    bool mValid = true;
    float mLineClearX = kUnsetPoint;
    float mLineClearY = kUnsetPoint;
    float mLockX = kUnsetPoint;
    float mLockY = kUnsetPoint;
    bool mAllClear = false;
    std::vector<int32_t, kelvstl::allocator<int32_t>> mClearedRows;
};

// Payload of kMsgScoreAnimationResult: a score pop-up of points at (x, y). The engine adds the
// points when mAddToScore is set; the scoring view shows the pop-up even while pop-ups are
// suppressed when mForce is set.
struct ScoreAnimationResult {
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mPoints = 0;
    uint8_t mAddToScore = 0;
    uint8_t mForce = 0;
    uint8_t mPad[2] = {0, 0};
};

// Payload of kMsgScorePopUpStyle: the look of the next score pop-up only. Colours are 0-255 and
// apply when their switch is set.
struct ScorePopUpStyle {
    int32_t mDelayOffsetMs = 0;
    int32_t mSecondValue = 0;
    float mSize = 100.0f;
    uint8_t mNumberColour[3] = {255, 255, 255};
    uint8_t mNumberColourOn = 0;
    uint8_t mSecondColour[3] = {255, 255, 255};
    uint8_t mSecondColourOn = 0;
};

// The lock record that travels with kMsgQuadrelLockedDown is QuadrelLockedDownInfo, which
// belongs with the score's result record it refers to.

} // namespace Zazi::RivoriCore
