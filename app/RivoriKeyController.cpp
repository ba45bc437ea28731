#include "app/RivoriKeyController.h"

#include "app/ControllerActions.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandManager.h"

#include <SDL2/SDL_keycode.h>

namespace Zazi::RivoriApp {

namespace {

struct KeyAction {
    int32_t mKey;
    uint32_t mAction;
    int32_t mPayload;
};

using ControllerActions::kHoldSlot0;
using ControllerActions::kRotateNext;
using ControllerActions::kRotatePrevious;
using ControllerActions::kSoftDropOff;
using ControllerActions::kSoftDropOn;
using ControllerActions::Send;
using RivoriCore::kDirectionLeft;
using RivoriCore::kDirectionRight;
using RivoriCore::kMsgActionHardDrop;
using RivoriCore::kMsgActionHold;
using RivoriCore::kMsgActionOneTouchChoose;
using RivoriCore::kMsgActionRotate;
using RivoriCore::kMsgActionShift;
using RivoriCore::kMsgActionSoftDrop;

constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kPauseKeys[] = {SDLK_p, SDLK_ESCAPE};
constexpr int32_t kKeyDigit0 = 48;
constexpr int32_t kKeyDigit1 = 49;
constexpr int32_t kKeyDigit9 = 57;
// '0' picks the tenth placement.
constexpr int32_t kDigit0Choice = 9;
// The ghost choices view's number of the last ghost a key takes.
constexpr int32_t kLastGhostNumber = -1;

// Soft drop runs from key down to key up.
constexpr int32_t kSoftDropKeys[] = {23, 0xF044, SDLK_DOWN};

constexpr KeyAction kKeyActions[] = {
    // Rotation to the previous orientation.
    {0, kMsgActionRotate, kRotatePrevious},
    {42, kMsgActionRotate, kRotatePrevious},  // '*'
    {0xF045, kMsgActionRotate, kRotatePrevious},
    {0xF049, kMsgActionRotate, kRotatePrevious},
    {SDLK_z, kMsgActionRotate, kRotatePrevious},
    // Rotation to the next orientation.
    {13, kMsgActionRotate, kRotateNext},  // Return
    {35, kMsgActionRotate, kRotateNext},  // '#'
    {0xF043, kMsgActionRotate, kRotateNext},
    {0xF047, kMsgActionRotate, kRotateNext},
    {0xF04B, kMsgActionRotate, kRotateNext},
    {SDLK_x, kMsgActionRotate, kRotateNext},
    {22, kMsgActionHardDrop, 0},
    {0xF04A, kMsgActionHardDrop, 0},
    {SDLK_UP, kMsgActionHardDrop, 0},
    {23, kMsgActionSoftDrop, kSoftDropOn},
    {0xF044, kMsgActionSoftDrop, kSoftDropOn},
    {SDLK_DOWN, kMsgActionSoftDrop, kSoftDropOn},
    {24, kMsgActionShift, kDirectionLeft},
    {0xF046, kMsgActionShift, kDirectionLeft},
    {SDLK_LEFT, kMsgActionShift, kDirectionLeft},
    {25, kMsgActionShift, kDirectionRight},
    {0xF048, kMsgActionShift, kDirectionRight},
    {SDLK_RIGHT, kMsgActionShift, kDirectionRight},
    {0xF042, kMsgActionHold, kHoldSlot0},
    {SDLK_c, kMsgActionHold, kHoldSlot0},
};

} // namespace

RivoriKeyController::RivoriKeyController() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->AddHandler(this, kGameMsgPaused, false, 0);
        server->AddHandler(this, kGameMsgPauseCleared, false, 0);
        server->AddHandler(this, kGameMsgResumeFromPause, false, 0);
        server->AddHandler(this, kGameMsgMenuEntered, false, 0);
        server->AddHandler(this, NARC::CommandManager::kMessageGameStarting, false, 0);
    }
}

RivoriKeyController::~RivoriKeyController() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->RemoveHandler(this, kGameMsgPaused);
        server->RemoveHandler(this, kGameMsgPauseCleared);
        server->RemoveHandler(this, kGameMsgResumeFromPause);
        server->RemoveHandler(this, kGameMsgMenuEntered);
        server->RemoveHandler(this, NARC::CommandManager::kMessageGameStarting);
    }
}

bool RivoriKeyController::HandleMessage(unsigned int id, void*) {
    if (id == kGameMsgPaused) mPaused = true;
    // A pause with the menu ends with the menu's end (402); one without it, a prompt's that
    // paused the game itself, ends only with the resume (403), which ends every pause.
    if (id == kGameMsgPauseCleared || id == kGameMsgResumeFromPause) mPaused = false;
    if (id == kGameMsgMenuEntered) {
        mMenusOnScreen = true;
        mShift = mShiftBelow = mSoftDrop = HeldKey{};
    }
    // A game is on its way from the menus: the board takes the keys again.
    if (id == NARC::CommandManager::kMessageGameStarting) mMenusOnScreen = false;
    return false;
}

void RivoriKeyController::OnKeyDown(int32_t key) {
    // The menus take Escape themselves (the scene manager's keys).
    if (mMenusOnScreen) return;
    // A prompt that paused the game itself (a power-up's) has no pause menu over it: the back key
    // would close the tutorial's overlay in front, and the game would stay paused with nothing
    // left to go on from. Only the keys that go on act there.
    if (mPaused && mPrompt && mPrompt->IsWaiting()) {
        if (key == kKeySpace || key == kKeyReturn) mPrompt->Continue();
        return;
    }
    for (int32_t pauseKey : kPauseKeys) {
        if (pauseKey != key) continue;
        // While paused the key is the back key of what is on screen: it closes the popup in
        // front (the how-to-play pages over the pause menu), and on the pause menu itself it is
        // the menu's own answer (resume, or no to its confirmation). Resuming from here would run
        // the game under a popup that still shows "Paused".
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessageSend(mPaused ? kGameMsgBackKey : kGameMsgPauseButton, nullptr);
        }
        return;
    }
    if (mPrompt && mPrompt->IsWaiting()) {
        if (key == kKeySpace || key == kKeyReturn) mPrompt->Continue();
        return;
    }
    for (const KeyAction& entry : kKeyActions) {
        if (entry.mKey == key) {
            Send(entry.mAction, entry.mPayload);
            const HeldKey held{key, entry.mAction, entry.mPayload, 0, kRepeatDelayMs};
            if (entry.mAction == kMsgActionShift) {
                if (mShift.mKey != 0 && mShift.mKey != key) mShiftBelow = mShift;
                mShift = held;
            } else if (entry.mAction == kMsgActionSoftDrop) {
                mSoftDrop = held;
            }
            return;
        }
    }
    if (key == kKeySpace) {
        // The ghosts number the placements a key takes: the last of them is theirs to find.
        if (mPicksThroughGhosts) {
            Pick(kLastGhostNumber);
            return;
        }
        // The placements on offer are numbered from 0: the last one is the quantity less one.
        RivoriCore::OneInputTimeLimits* limits = RivoriCore::OneInputTimeLimits::GetInstance();
        const int32_t quantity = limits ? limits->GetChoiceQuantity() : 0;
        if (quantity >= 1) Pick(quantity - 1);
        return;
    }
    if (key == kKeyDigit0) {
        Pick(kDigit0Choice);
        return;
    }
    if (key >= kKeyDigit1 && key <= kKeyDigit9) Pick(key - kKeyDigit1);
    // Any other key has no action: it must not reach the core as a frenzy action.
}

void RivoriKeyController::Pick(int32_t choice) const {
    Send(mPicksThroughGhosts ? RivoriCore::kMsgGhostChoose : kMsgActionOneTouchChoose, choice);
}

void RivoriKeyController::OnKeyUp(int32_t key) {
    if (mShiftBelow.mKey == key) mShiftBelow = HeldKey{};
    if (mShift.mKey == key) {
        // The other shift key, still held, takes over after a fresh delay.
        mShift = mShiftBelow;
        mShift.mHeldMs = 0;
        mShift.mNextMs = kRepeatDelayMs;
        mShiftBelow = HeldKey{};
    }
    for (int32_t softDropKey : kSoftDropKeys) {
        if (softDropKey == key) {
            if (mSoftDrop.mKey == key) mSoftDrop = HeldKey{};
            Send(kMsgActionSoftDrop, kSoftDropOff);
            return;
        }
    }
}

void RivoriKeyController::Repeat(HeldKey& held, int64_t deltaMs) {
    if (held.mKey == 0 || deltaMs <= 0) return;
    held.mHeldMs += deltaMs;
    // A long frame catches up, but never by more than a matrix's width of shifts.
    for (int32_t count = 0; held.mHeldMs >= held.mNextMs && count < 16; ++count) {
        Send(held.mAction, held.mPayload);
        held.mNextMs += kRepeatIntervalMs;
    }
    if (held.mHeldMs >= held.mNextMs) held.mNextMs = held.mHeldMs + kRepeatIntervalMs;
}

void RivoriKeyController::Update(int64_t, int64_t deltaMs) {
    // A key held into a prompt waits with the game behind it.
    if (mPaused || (mPrompt && mPrompt->IsWaiting())) return;
    Repeat(mShift, deltaMs);
    Repeat(mSoftDrop, deltaMs);
}

} // namespace Zazi::RivoriApp
