/*
 * Sorts one pointer's touch into shift, rotate, drop or hold actions sent to the game engine.
 * OnPointerDown clears the distance sums, OnPointerMove adds to them and sends shifts and soft
 * drop as soon as a threshold is passed, and OnPointerUp picks the closing action from the flags
 * the moves left behind. A shift, soft drop or upward swipe rules out a tap. The two tap zones
 * exist between Start and Stop, and the suspend and resume messages switch a flag that makes the
 * pointer methods return at once.
 */
#include "app/TouchController.h"

#include "app/ControllerActions.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "data/json/Zone.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/MessageServer.h"

#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

using ControllerActions::kHoldFirstFreeSlot;
using ControllerActions::kRotateNext;
using ControllerActions::kRotatePrevious;
using ControllerActions::kSoftDropOff;
using ControllerActions::kSoftDropOn;
using ControllerActions::Send;
using RivoriCore::kMsgActionHardDrop;
using RivoriCore::kMsgActionHold;
using RivoriCore::kMsgActionRotate;
using RivoriCore::kMsgActionShift;
using RivoriCore::kMsgActionSoftDrop;

// Thresholds on the 320 x 480 reference screen, scaled and truncated at every use.
constexpr float kShiftStep = 28.0f;
constexpr float kVerticalSwipe = 40.0f;
constexpr float kTapRadius = 10.0f;
constexpr float kWideTapZone = 170.0f;

// Pixels of sideways travel per column: a width scale of 2.25 gives 63.
int32_t ShiftStep() { return static_cast<int32_t>(RuntimeFeatureSet::GetInstance()->mWidthScale * kShiftStep); }
int32_t VerticalSwipe() {
    return static_cast<int32_t>(RuntimeFeatureSet::GetInstance()->mHeightScale * kVerticalSwipe);
}
// The width scale serves both axes, so the tap area stays a circle.
int32_t TapRadius() { return static_cast<int32_t>(RuntimeFeatureSet::GetInstance()->mWidthScale * kTapRadius); }
int32_t WideTapZone() {
    return static_cast<int32_t>(static_cast<uint32_t>(RuntimeFeatureSet::GetInstance()->mWidthScale * kWideTapZone));
}

} // namespace

TouchController::TouchController() {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
        server->AddHandler(this, VududaDezor::kMsgEffectSuspendGame);
        server->AddHandler(this, VududaDezor::kMsgEffectResumeGame);
    }
}

TouchController::~TouchController() {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
        server->RemoveHandler(this, VududaDezor::kMsgEffectSuspendGame);
        server->RemoveHandler(this, VududaDezor::kMsgEffectResumeGame);
    }
    Stop();
}

void TouchController::Start() {
    // Frees the zones of an earlier Start, which the new pointers would otherwise leak.
    Stop();
    const auto height = static_cast<int32_t>(DeviceInfo::GetDisplayHeight());
    mLeftZone = new GameFoundation::ZoneRect();
    mLeftZone->SetId(kLeftZoneId);
    mLeftZone->SetHeight(height);
    mRightZone = new GameFoundation::ZoneRect();
    mRightZone->SetId(kRightZoneId);
    mRightZone->SetHeight(height);
    // Needs both zones: it sets the widths and left edges that the code above leaves open.
    WidenZone(mRightZone, mLeftZone);
}

void TouchController::Stop() {
    delete mLeftZone;
    delete mRightZone;
    mLeftZone = nullptr;
    mRightZone = nullptr;
}

void TouchController::WidenZone(GameFoundation::ZoneRect* widen, GameFoundation::ZoneRect* other) {
    if (!widen || !other) return;
    const auto width = static_cast<int32_t>(DeviceInfo::GetDisplayWidth());
    const int32_t wide = WideTapZone();
    // The two widths add up to the display width: 320 pixels at scale 1 split into 170 and 150.
    widen->SetWidth(wide);
    other->SetWidth(width - wide);
    // The right zone starts where the left one ends, so both widths must be set before this. With
    // the right zone widened in that example, it starts at 150.
    mLeftZone->SetLeft(0);
    mRightZone->SetLeft(mLeftZone->GetWidth());
}

bool TouchController::OnPointerDown(int32_t x, int32_t y) {
    if (mBlocked) return true;
    mGestureTimeMs = NowMs();
    mLastX = x;
    mLastY = y;
    mAccumulatedDx = 0;
    mAccumulatedDy = 0;
    mShiftedLeft = false;
    mShiftedRight = false;
    return true;
}

bool TouchController::OnPointerMove(int32_t x, int32_t y) {
    if (mBlocked) return true;
    mMoved = true;
    const int32_t dx = x - mLastX;
    const int32_t dy = y - mLastY;
    mLastX = x;
    mLastY = y;
    // An exactly diagonal step counts as horizontal.
    const bool horizontal = std::abs(dy) <= std::abs(dx);

    // A turn of direction starts counting afresh from the turning point.
    if (dx >= 1 && mShiftedLeft && horizontal) {
        mShiftedLeft = false;
        mShiftedRight = true;
        // With a step of 28 and 20 pixels left over to the right, a move of -5 leaves the sum at
        // -5, not 15, so the piece goes left after 23 more.
        mAccumulatedDx = 0;
        mAccumulatedDy = 0;
    } else if (dx <= -1 && mShiftedRight && horizontal) {
        mShiftedRight = false;
        mShiftedLeft = true;
        mAccumulatedDx = 0;
        mAccumulatedDy = 0;
    }
    mAccumulatedDx += dx;
    mAccumulatedDy += dy;

    const int32_t step = ShiftStep();
    // A step truncated to 0 would keep the loops below from ending, hence the test for a positive
    // step.
    if (horizontal && step > 0 && (mAccumulatedDx >= step || mAccumulatedDx <= -step)) {
        const bool right = mAccumulatedDx >= step;
        if (mSoftDropActive) {
            mSoftDropActive = false;
            Send(kMsgActionSoftDrop, kSoftDropOff);
        }
        mHoldFlickArmed = false;
        mShiftedRight = right;
        mShiftedLeft = !right;
        // Vertical drift during a sideways drag must not build up into a swipe.
        mAccumulatedDy = 0;
        if (right) {
            // One long move can cross several columns: a sum of 60 with a step of 28 sends two
            // shifts and keeps 4 for the next move.
            while (mAccumulatedDx >= step) {
                mAccumulatedDx -= step;
                Send(kMsgActionShift, RivoriCore::kDirectionRight);
            }
        } else {
            while (mAccumulatedDx <= -step) {
                mAccumulatedDx += step;
                Send(kMsgActionShift, RivoriCore::kDirectionLeft);
            }
        }
        return true;
    }

    const int32_t swipe = VerticalSwipe();
    // The vertical sum is not cleared when a swipe is recognised. With a threshold of 40, a soft
    // drop begun at 40 turns into a hold only once the sum is down to -40, 80 pixels further up,
    // unless a sideways shift clears it in between.
    if (!mSoftDropActive && mAccumulatedDy >= swipe) {
        // Flick time runs from the moment the threshold is passed, not from the touch, so a finger
        // may rest before it swipes.
        mGestureTimeMs = NowMs();
        mShiftedLeft = false;
        mShiftedRight = false;
        mHoldFlickArmed = false;
        mSoftDropActive = true;
        Send(kMsgActionSoftDrop, kSoftDropOn);
        return true;
    }
    if (!mHoldFlickArmed && mAccumulatedDy <= -swipe) {
        mGestureTimeMs = NowMs();
        mShiftedLeft = false;
        mShiftedRight = false;
        mHoldFlickArmed = true;
        if (mSoftDropActive) {
            mSoftDropActive = false;
            Send(kMsgActionSoftDrop, kSoftDropOff);
        }
        return true;
    }

    const int32_t radius = TapRadius();
    // The distance is that of the last step alone, not from the first touch. With a radius of 10,
    // a step of (6, 8) still counts as resting, since 36 + 64 equals 100.
    if (dx * dx + dy * dy <= radius * radius) mMoved = false;
    return true;
}

bool TouchController::OnPointerUp(int32_t x, int32_t y) {
    if (mBlocked) return true;
    // After plain shifts neither inner branch applies and the release sends nothing.
    if (mShiftedLeft || mShiftedRight || mSoftDropActive || mHoldFlickArmed) {
        const uint64_t elapsed = NowMs() - mGestureTimeMs;
        if (mSoftDropActive) {
            mSoftDropActive = false;
            mHoldFlickArmed = false;
            // Soft drop is switched off before a hard drop follows. A release after 249 ms still
            // makes a flick, one after 250 does not.
            Send(kMsgActionSoftDrop, kSoftDropOff);
            if (elapsed <= kQuickFlickMs) Send(kMsgActionHardDrop, 0);
        } else if (mHoldFlickArmed) {
            mHoldFlickArmed = false;
            mSoftDropActive = false;
            if (elapsed <= kQuickFlickMs) Send(kMsgActionHold, kHoldFirstFreeSlot);
        }
    } else if (!mMoved) {
        // The release point decides the side. Without zones a tap takes the other branch, where
        // WidenZone then returns without doing anything.
        if (mLeftZone && mLeftZone->Contains(x, y)) {
            Send(kMsgActionRotate, kRotatePrevious);
            WidenZone(mLeftZone, mRightZone);
        } else {
            Send(kMsgActionRotate, kRotateNext);
            WidenZone(mRightZone, mLeftZone);
        }
    }
    mMoved = false;
    return true;
}

// Taking the release path lets a cancel end a running soft drop as well.
bool TouchController::OnPointerCancel(int32_t x, int32_t y) { return OnPointerUp(x, y); }

// Only these two messages change the flag, so a suspend holds until a resume arrives.
bool TouchController::HandleMessage(unsigned int id, void*) {
    if (id == VududaDezor::kMsgEffectSuspendGame) {
        mBlocked = true;
        return true;
    }
    if (id == VududaDezor::kMsgEffectResumeGame) {
        mBlocked = false;
        return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
