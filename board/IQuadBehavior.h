#pragma once
// A behaviour that changes a graphical object over game time (tweeners, frame animators), and
// the listener that hears of its frames and its end. The holding object ticks it.
#include <cstdint>

namespace Zazi::RivoriApp::UI {

class IGraphicalObject;

class IQuadBehaviorListener {
public:
    virtual void OnBehaviorFrame(int32_t frameIndex) = 0;
    virtual void OnBehaviorFinished() = 0;
    virtual ~IQuadBehaviorListener() = default;
};

class IQuadBehavior {
public:
    // Only tickMs is used.
    virtual void Update(int32_t nowMs, int32_t tickMs) = 0;
    // The target is not owned.
    virtual void SetTarget(IGraphicalObject* target) = 0;
    virtual IGraphicalObject* GetTarget() = 0;
    // Called by the holding object whenever it becomes visible.
    virtual void StartIfAutoStart() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Start() = 0;
    virtual bool IsRunning() = 0;
    // Not owned.
    virtual void SetListener(IQuadBehaviorListener* listener) = 0;
    virtual ~IQuadBehavior() = default;
};

} // namespace Zazi::RivoriApp::UI
