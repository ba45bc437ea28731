#pragma once
// The game's one full-screen view over the host window. Its frame timer calls DrawView once
// per frame period (1 / the frame-rate limit, on the monotonic clock); DrawView posts the frame
// tick and dispatches every queued platform message, so the whole game advances inside it.
// Touches enter the program here: fingers and the first mouse button become raw pointer
// messages for the touch-screen module, in pixels of the drawable.
#include <cstdint>
#include <map>
#include <set>
#include <utility>

struct SDL_Window;
union SDL_Event;

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

class ESRenderer;
class SystemLinux;

class GLView {
public:
    // Nanoseconds of a monotonic clock.
    using Clock = uint64_t (*)();
    // Services the sources that wait on the main loop (polled status, due timers) once per
    // frame; the host sets it.
    using Pump = void (*)(void* context);

    static constexpr int32_t kPointerCountMax = 5;
    static constexpr uint32_t kDefaultFpsLimit = 60;

    GLView() = default;
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // The window may be null (no drawable; tests of the loop and of touches).
    void InitWithWindow(SDL_Window* window, bool enableRetinaDisplay, int32_t index, bool colorBuffer565Format);
    // The drawable's attributes, asked of the window system before the window is made.
    static void ConfigureDrawable(bool colorBuffer565Format);

    void SetMSystem(SystemLinux* system) { mSystem = system; }
    void SetMMsgAllocator(Allocator::ICoreAllocator* allocator) { mMsgAllocator = allocator; }
    void SetMMsgDispatcher(Messaging::Server* dispatcher) { mMsgDispatcher = dispatcher; }
    SystemLinux* GetMSystem() const { return mSystem; }
    Messaging::Server* GetMMsgDispatcher() const { return mMsgDispatcher; }

    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return mAnimating; }
    // A limit of 0 is taken as 1: a frame period cannot be endless.
    void SetFpsLimit(uint32_t framesPerSecond);
    uint32_t GetFpsLimit() const { return mFpsLimit; }
    uint64_t GetFrameInterval() const;

    // One frame.
    void DrawView();
    // Runs the frame that is due at the clock's time; false when none is (or the loop stops).
    bool DrawIfDue();
    // When the next frame is due, in the clock's nanoseconds; 0 while stopped.
    uint64_t GetNextFrameTime() const { return mAnimating ? mNextFrameTime : 0; }
    void SetClock(Clock clock) { mClock = clock; }
    uint64_t Now() const;
    void SetPump(Pump pump, void* context) {
        mPump = pump;
        mPumpContext = context;
    }

    ESRenderer* GetRenderer() const { return mRenderer; }
    void SetRenderer(ESRenderer* renderer) { mRenderer = renderer; }
    // A layout pass: the renderer reads the drawable's new size.
    void LayoutSubviews();
    bool CanBecomeFirstResponder() const { return true; }
    bool GetMDrawingView() const { return mDrawingView; }
    void SetMDrawingView(bool drawing) { mDrawingView = drawing; }
    SDL_Window* GetLayer() const { return mWindow; }

    // Drawable pixels per window point (1 without a window or with the retina option off).
    float GetContentScaleFactor() const;
    void ScaleTouchCoordinates(float* x, float* y) const;
    // Finger and mouse events; true when the event was one of them.
    bool HandleInputEvent(const SDL_Event& event);
    uint32_t GetTrackedTouchCount() const { return static_cast<uint32_t>(mTouches.size()); }

    // The raw touch entry points; positions are in window points.
    void TouchBegan(uint32_t touchKey, float x, float y);
    void TouchMoved(uint32_t touchKey, float x, float y);
    void TouchEnded(uint32_t touchKey, float x, float y);
    void TouchesCancelled();

private:
    void GenerateRawTouchEvent(uint32_t id, float x, float y, uint32_t touchKey);
    void PostCancelAll();
    // A key per finger for as long as it is down; the mouse is one more finger.
    uint32_t KeyOf(int64_t device, int64_t finger, bool create);
    void ForgetKey(int64_t device, int64_t finger);

    SDL_Window* mWindow = nullptr;
    ESRenderer* mRenderer = nullptr;
    bool mAnimating = false;
    bool mDrawingView = false;
    bool mRetina = false;
    uint32_t mFpsLimit = kDefaultFpsLimit;
    uint64_t mNextFrameTime = 0;
    Clock mClock = nullptr;
    Pump mPump = nullptr;
    void* mPumpContext = nullptr;
    std::set<uint32_t> mTouches;
    std::map<std::pair<int64_t, int64_t>, uint32_t> mTouchKeys;
    uint32_t mNextTouchKey = 1;
    SystemLinux* mSystem = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
};

} // namespace Zazi::Brasq
