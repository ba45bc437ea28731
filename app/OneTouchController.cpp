#include "app/OneTouchController.h"

#include "app/ControllerActions.h"
#include "app/RuntimeFeatureSet.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kMsgInputGate = RivoriCore::kMsgOneTouchInputGate;
constexpr uint32_t kMsgInputLocked = VududaDezor::kMsgEffectSuspendGame;
constexpr uint32_t kMsgInputUnlocked = VududaDezor::kMsgEffectResumeGame;
// On the 320 x 480 reference screen.
constexpr float kSwipe = 50.0f;

} // namespace

OneTouchController::OneTouchController() {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->AddHandler(this, kMsgInputGate);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->AddHandler(this, kMsgInputGate);
        engine->AddHandler(this, kMsgInputLocked);
        engine->AddHandler(this, kMsgInputUnlocked);
    }
}

OneTouchController::~OneTouchController() {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->RemoveHandler(this, kMsgInputGate);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->RemoveHandler(this, kMsgInputGate);
        engine->RemoveHandler(this, kMsgInputLocked);
        engine->RemoveHandler(this, kMsgInputUnlocked);
    }
}

bool OneTouchController::OnPointerDown(int32_t x, int32_t y) {
    if (!mBlocked) {
        mLastX = x;
        mLastY = y;
        mAccumulatedDx = 0;
        mAccumulatedDy = 0;
    }
    return false;
}

bool OneTouchController::OnPointerMove(int32_t x, int32_t y) {
    if (mBlocked) return false;
    if (mLastX != -1) mAccumulatedDx += x - mLastX;
    if (mLastY != -1) mAccumulatedDy += y - mLastY;
    mLastX = x;
    mLastY = y;
    const RuntimeFeatureSet* features = RuntimeFeatureSet::GetInstance();
    const auto horizontal = static_cast<int32_t>(features->mWidthScale * kSwipe);
    const auto vertical = static_cast<int32_t>(features->mHeightScale * kSwipe);
    bool* chosen = nullptr;
    if (!mLeft && mAccumulatedDx <= -horizontal)
        chosen = &mLeft;
    else if (!mRight && mAccumulatedDx >= horizontal)
        chosen = &mRight;
    else if (!mUp && mAccumulatedDy <= -vertical)
        chosen = &mUp;
    else if (!mDown && mAccumulatedDy >= vertical)
        chosen = &mDown;
    if (chosen) {
        mUp = mLeft = mRight = mDown = false;
        *chosen = true;
    }
    return false;
}

void OneTouchController::Release() {
    if (mBlocked) return;
    ControllerActions::Send(RivoriCore::kMsgActionOneTouchRecycle, 0);
    mUp = mLeft = mRight = mDown = false;
}

bool OneTouchController::OnPointerUp(int32_t, int32_t) {
    Release();
    return false;
}

bool OneTouchController::OnPointerCancel(int32_t, int32_t) {
    Release();
    return false;
}

int32_t OneTouchController::GetDirection() const {
    if (mUp) return 1;
    if (mLeft) return 2;
    if (mRight) return 3;
    if (mDown) return 4;
    return 0;
}

bool OneTouchController::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgInputLocked) {
        mBlocked = true;
        return true;
    }
    if (id == kMsgInputUnlocked) {
        mBlocked = false;
        return true;
    }
    if (id == kMsgInputGate && data) {
        const uint8_t open = *static_cast<const uint8_t*>(data);
        mBlocked = open == 0;
        if (open != 1) {
            // Only a later gate message with 1 may unlock it, not the end of a power-up phase.
            if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
                engine->RemoveHandler(this, kMsgInputLocked);
                engine->RemoveHandler(this, kMsgInputUnlocked);
            }
        }
    }
    return false;
}

} // namespace Zazi::RivoriApp
