/*
 * Paces the game's frames and turns SDL input into raw pointer messages. A caller polls DrawIfDue,
 * which runs DrawView when the clock reaches the due time; DrawView services the pump, posts the
 * tick and empties the message queue, then looks at whether the life cycle has stopped. Input
 * takes the other path: HandleInputEvent maps a finger or the mouse to a key, the touch methods
 * keep the set of live keys, and the result is posted to the same dispatcher, to be handled when
 * the queue is next processed.
 */
#include "host/GLView.h"

#include "platform/LifeCycle.h"
#include "platform/PlatformMessages.h"
#include "platform/TouchScreen.h"
#include "host/AppDelegate.h"
#include "host/ES2Renderer.h"
#include "host/SystemLinux.h"
#include "runtime/Clock.h"
#include "runtime/MessageServer.h"

#include <SDL2/SDL.h>


namespace Zazi::Brasq {

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;
// The mouse is a finger of its own device.
constexpr int64_t kMouseDevice = -2;

} // namespace

void GLView::ConfigureDrawable(bool colorBuffer565Format) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The short format asks for 5 + 6 + 5 = 16 colour bits and no alpha, the other for 8 bits in
    // each of the four channels.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colorBuffer565Format ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colorBuffer565Format ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colorBuffer565Format ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, colorBuffer565Format ? 0 : 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    // Panels that clip by stencil need a bit per nesting level.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Shared renderers and their working contexts share objects.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
}

// Resets the view's own state, but the clock, pump, system, dispatcher and key counter stay as
// they were. The old renderer is only let go of here, not deleted.
void GLView::InitWithWindow(SDL_Window* window, bool enableRetinaDisplay, int32_t, bool) {
    mDrawingView = false;
    mWindow = window;
    mTouches.clear();
    mTouchKeys.clear();
    mRetina = enableRetinaDisplay;
    mRenderer = nullptr;
    mAnimating = false;
    mFpsLimit = kDefaultFpsLimit;
}

uint64_t GLView::Now() const { return mClock ? mClock() : StdC::TicksToNanoseconds(StdC::GetTimerTicks()); }

// Whole nanoseconds, rounded down: a limit of 60 gives 16,666,666.
uint64_t GLView::GetFrameInterval() const { return kNanosecondsPerSecond / (mFpsLimit ? mFpsLimit : 1); }

void GLView::StartAnimation() {
    if (mAnimating) return;
    // The first frame comes one period after the start, as a display link's would.
    mNextFrameTime = Now() + GetFrameInterval();
    mAnimating = true;
}

void GLView::StopAnimation() {
    if (!mAnimating) return;
    mAnimating = false;
    mNextFrameTime = 0;
}

void GLView::SetFpsLimit(uint32_t framesPerSecond) {
    mFpsLimit = framesPerSecond ? framesPerSecond : 1;
    // Restarting counts the new period from now; otherwise the due time worked out for the old
    // limit would still hold for one more frame.
    if (mAnimating) {
        StopAnimation();
        StartAnimation();
    }
}

bool GLView::DrawIfDue() {
    if (!mAnimating) return false;
    const uint64_t now = Now();
    if (now < mNextFrameTime) return false;
    const uint64_t interval = GetFrameInterval();
    // Counted from the due time, not from now, so small delays do not add up. With a period of 16
    // ms, a frame due at 100 and run at 105 puts the next at 116; run at 150, it falls to the
    // stall rule below and gives 166.
    mNextFrameTime += interval;
    // After a stall (a slow frame, a suspended process) the loop goes on from now instead of
    // running the missed frames back to back.
    if (mNextFrameTime <= now) mNextFrameTime = now + interval;
    // Drawn only after the next due time is stored: a handler inside the frame may stop the
    // animation or change the limit, and a later write would undo that.
    DrawView();
    return true;
}

void GLView::DrawView() {
    // A message handler that gets back here during ProcessQueue returns at once, so frames never
    // nest.
    if (mDrawingView) return;
    mDrawingView = true;
    if (mPump) mPump(mPumpContext);
    if (mMsgDispatcher) {
        mMsgDispatcher->MessagePost(MessageId::kFrameTick, nullptr, 0, nullptr);
        mMsgDispatcher->ProcessQueue();
    }
    // Read after the queue has run, so a stop made by one of this frame's messages takes effect in
    // this frame.
    ILifeCycle* lifeCycle = mSystem ? mSystem->GetLifeCycle() : nullptr;
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateStopped) {
        if (AppDelegate* delegate = AppDelegate::GetShared()) delegate->Terminate(mSystem, true);
        else StopAnimation();
    }
    mDrawingView = false;
}

void GLView::LayoutSubviews() {
    if (mRenderer) mRenderer->ResizeFromLayer(mWindow);
}

float GLView::GetContentScaleFactor() const {
    if (!mWindow || !mRetina) return 1.0f;
    int points = 0;
    int pixels = 0;
    SDL_GetWindowSize(mWindow, &points, nullptr);
    SDL_GL_GetDrawableSize(mWindow, &pixels, nullptr);
    // The width alone sets the scale for both axes: 1280 points over 2560 pixels gives 2. A size
    // of zero falls back to 1, which also avoids dividing by zero.
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

void GLView::ScaleTouchCoordinates(float* x, float* y) const {
    const float scale = GetContentScaleFactor();
    *x *= scale;
    *y *= scale;
}

uint32_t GLView::KeyOf(int64_t device, int64_t finger, bool create) {
    const auto found = mTouchKeys.find({device, finger});
    if (found != mTouchKeys.end()) return found->second;
    if (!create) return 0;
    const uint32_t key = mNextTouchKey++;
    // Zero means "no key" to the callers, so the counter skips it when it wraps.
    if (mNextTouchKey == 0) mNextTouchKey = 1;
    mTouchKeys[{device, finger}] = key;
    return key;
}

void GLView::ForgetKey(int64_t device, int64_t finger) { mTouchKeys.erase({device, finger}); }

bool GLView::HandleInputEvent(const SDL_Event& event) {
    int points = 0;
    int pointsHigh = 0;
    if (mWindow) SDL_GetWindowSize(mWindow, &points, &pointsHigh);
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const float x = event.tfinger.x * static_cast<float>(points);
        const float y = event.tfinger.y * static_cast<float>(pointsHigh);
        const int64_t device = event.tfinger.touchId;
        const int64_t finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            TouchBegan(KeyOf(device, finger, true), x, y);
        } else if (const uint32_t key = KeyOf(device, finger, false)) {
            if (event.type == SDL_FINGERMOTION) {
                TouchMoved(key, x, y);
            } else {
                TouchEnded(key, x, y);
                // Forgotten even if TouchEnded ignored the key, so the finger's next press starts
                // with a new one.
                ForgetKey(device, finger);
            }
        }
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches already arrive as finger events; their mouse copies are dropped.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            // Mouse positions are already in window points, so unlike finger fractions they are
            // not multiplied by the window size.
            TouchBegan(KeyOf(kMouseDevice, 0, true), static_cast<float>(event.button.x),
                       static_cast<float>(event.button.y));
        } else if (const uint32_t key = KeyOf(kMouseDevice, 0, false)) {
            TouchEnded(key, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            ForgetKey(kMouseDevice, 0);
        }
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
        // The mouse has a key only while its left button is down, so plain hovering posts nothing.
        if (const uint32_t key = KeyOf(kMouseDevice, 0, false)) {
            TouchMoved(key, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        }
        return true;
    default: return false;
    }
}

void GLView::TouchBegan(uint32_t touchKey, float x, float y) {
    // With five touches held, a sixth cancels them all and is not tracked itself. The fingers keep
    // their keys but are no longer in the set, so their later moves and ups are dropped until they
    // are pressed again.
    if (mTouches.size() + 1 > static_cast<size_t>(kPointerCountMax)) {
        // More fingers than can be tracked: all tracking is dropped rather than keeping a part.
        TouchesCancelled();
        return;
    }
    mTouches.insert(touchKey);
    ScaleTouchCoordinates(&x, &y);
    GenerateRawTouchEvent(TouchId::kRawDown, x, y, touchKey);
}

void GLView::TouchMoved(uint32_t touchKey, float x, float y) {
    if (!mTouches.count(touchKey)) return;
    ScaleTouchCoordinates(&x, &y);
    GenerateRawTouchEvent(TouchId::kRawMove, x, y, touchKey);
}

void GLView::TouchEnded(uint32_t touchKey, float x, float y) {
    // The erase is also the test: an up is posted only for a touch still tracked, so none follows
    // a cancel.
    if (!mTouches.erase(touchKey)) return;
    ScaleTouchCoordinates(&x, &y);
    GenerateRawTouchEvent(TouchId::kRawUp, x, y, touchKey);
}

void GLView::TouchesCancelled() {
    PostCancelAll();
    mTouches.clear();
}

void GLView::PostCancelAll() {
    if (!mMsgDispatcher || !mMsgAllocator) return;
    auto* message = MessageRC::Create<Message>(mMsgAllocator, "ZaziMCore::GLView::CancelAll");
    if (!message) return;
    message->mSourceModuleId = TouchId::kModuleId;
    mMsgDispatcher->MessagePost(TouchId::kRawCancelAll, message, 0, nullptr);
}

void GLView::GenerateRawTouchEvent(uint32_t id, float x, float y, uint32_t touchKey) {
    // Without a dispatcher or allocator nothing is posted, yet the callers' touch tracking goes on
    // as usual.
    if (!mMsgDispatcher || !mMsgAllocator) return;
    auto* message = MessageRC::Create<MessagePointer>(mMsgAllocator, "ZaziMCore::GLView::Touch");
    if (!message) return;
    message->mSourceModuleId = TouchId::kModuleId;
    message->mX = x;
    message->mY = y;
    message->mPointerId = touchKey;
    mMsgDispatcher->MessagePost(id, message, 0, nullptr);
}

} // namespace Zazi::Brasq
