/*
 * Follows a touch from down to up, derives a drag direction from its summed movement, and sends
 * one recycle action when the touch ends or is cancelled. A single flag, mBlocked, makes the
 * pointer methods ignore input; HandleMessage sets and clears it from the gate message and from
 * the effects' suspend and resume messages. The message servers must exist when the object is
 * constructed, since it subscribes only there.
 */
#include "app/OneTouchController.h"

#include "app/ControllerActions.h"
#include "app/RuntimeFeatureSet.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

using RivoriCore::kMsgOneTouchInputGate;
using VududaDezor::kMsgEffectResumeGame;
using VududaDezor::kMsgEffectSuspendGame;
// On the 320 x 480 reference screen.
constexpr float kSwipe = 50.0f;

} // namespace

OneTouchController::OneTouchController() {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
        game->AddHandler(this, kMsgOneTouchInputGate);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->AddHandler(this, kMsgOneTouchInputGate);
        engine->AddHandler(this, kMsgEffectSuspendGame);
        engine->AddHandler(this, kMsgEffectResumeGame);
    }
}

OneTouchController::~OneTouchController() {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
        game->RemoveHandler(this, kMsgOneTouchInputGate);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->RemoveHandler(this, kMsgOneTouchInputGate);
        engine->RemoveHandler(this, kMsgEffectSuspendGame);
        engine->RemoveHandler(this, kMsgEffectResumeGame);
    }
}

bool OneTouchController::OnPointerDown(int32_t x, int32_t y) {
    if (!mBlocked) {
        mLastX = x;
        mLastY = y;
        // The sums start anew with each touch, so a drag is measured from where the finger went
        // down.
        mAccumulatedDx = 0;
        mAccumulatedDy = 0;
    }
    return false;
}

bool OneTouchController::OnPointerMove(int32_t x, int32_t y) {
    if (mBlocked) return false;
    // -1 means that no position is known yet; such a move only records its position and adds
    // nothing to the sums.
    if (mLastX != -1) mAccumulatedDx += x - mLastX;
    if (mLastY != -1) mAccumulatedDy += y - mLastY;
    mLastX = x;
    mLastY = y;
    const RuntimeFeatureSet* features = RuntimeFeatureSet::GetInstance();
    // The threshold grows with the screen: a width scale of 2 makes it 100 pixels.
    const auto horizontal = static_cast<int32_t>(features->mWidthScale * kSwipe);
    const auto vertical = static_cast<int32_t>(features->mHeightScale * kSwipe);
    // Screen y grows downward: a drag up is a negative dy.
    if (mDirection != RivoriCore::kDirectionLeft && mAccumulatedDx <= -horizontal)
        mDirection = RivoriCore::kDirectionLeft;
    else if (mDirection != RivoriCore::kDirectionRight && mAccumulatedDx >= horizontal)
        mDirection = RivoriCore::kDirectionRight;
    else if (mDirection != RivoriCore::kDirectionUp && mAccumulatedDy <= -vertical)
        mDirection = RivoriCore::kDirectionUp;
    else if (mDirection != RivoriCore::kDirectionDown && mAccumulatedDy >= vertical)
        mDirection = RivoriCore::kDirectionDown;
    return false;
}

// Sends the action whatever the drag direction was, and resets the direction only afterwards, so
// it can still be read during the send. While blocked nothing is sent and the direction stays.
void OneTouchController::Release() {
    if (mBlocked) return;
    ControllerActions::Send(RivoriCore::kMsgActionOneTouchRecycle, 0);
    mDirection = RivoriCore::kDirectionNone;
}

bool OneTouchController::OnPointerUp(int32_t, int32_t) {
    Release();
    return false;
}

// A cancelled touch counts as a finished one and sends the same action.
bool OneTouchController::OnPointerCancel(int32_t, int32_t) {
    Release();
    return false;
}

bool OneTouchController::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgEffectSuspendGame) {
        mBlocked = true;
        return true;
    }
    if (id == kMsgEffectResumeGame) {
        mBlocked = false;
        return true;
    }
    // This message comes from either server. Its payload is one byte; without a payload the state
    // is left as it is.
    if (id == kMsgOneTouchInputGate && data) {
        const uint8_t open = *static_cast<const uint8_t*>(data);
        // Only 0 blocks. A value such as 2 opens the input but, like 0, also ends the subscription
        // to suspend and resume.
        mBlocked = open == 0;
        if (open != 1) {
            // Only a later gate message with 1 may unlock it, not the end of a power-up phase.
            if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
                // The constructor alone adds these two handlers, so from here on the gate message
                // decides by itself for the rest of the object's life.
                engine->RemoveHandler(this, kMsgEffectSuspendGame);
                engine->RemoveHandler(this, kMsgEffectResumeGame);
            }
        }
    }
    return false;
}

} // namespace Zazi::RivoriApp
