#pragma once
// Keeps a loading screen alive while resources load: the resource side calls Refresh between
// items, and the remembered loading state is redrawn at most once every 20 ms so that
// redrawing never dominates the load itself.
#include "runtime/ILoadingStateObserver.h"

#include <cstdint>

namespace Zazi::GameFoundation {

class IrrlichtLoadingManager : public ILoadingStateObserver {
public:
    // Milliseconds on any clock that does not go backwards.
    using TimeSource = uint64_t (*)();

    static constexpr uint64_t kRedrawIntervalMs = 20;

    // Created through the default allocator on the first call, which also registers it with the
    // state machines; null only when that fails.
    static IrrlichtLoadingManager* GetInstance();

    ~IrrlichtLoadingManager() override = default;
    IrrlichtLoadingManager(const IrrlichtLoadingManager&) = delete;
    IrrlichtLoadingManager& operator=(const IrrlichtLoadingManager&) = delete;

    void SetLoadingState(BaseState* state) override;
    // Forgets the state; the next one set is drawn on its first refresh.
    void ClearLoadingState() override;
    BaseState* GetLoadingState() const override { return mLoadingState; }

    // Called while resources load; redraws the loading state when 20 ms have passed since
    // the last redraw. Returns true when it drew.
    bool Refresh();

    // A null source restores the process clock.
    void SetTimeSource(TimeSource source);

protected:
    IrrlichtLoadingManager();
    // One frame of the loading state; the 3D engine brackets it with its scene.
    virtual void DrawLoadingFrame(BaseState* state);

private:
    BaseState* mLoadingState = nullptr;
    uint64_t mLastRedrawMs = 0;
    bool mRedrawn = false;
    TimeSource mTimeSource = nullptr;
};

} // namespace Zazi::GameFoundation
