#pragma once
// A board view with pictures: its graphical objects follow the view's visibility, and a
// refresh step runs on the tick after observed values changed (or on every tick, when asked)
// while the view is active.
#include "board/CoBaseView.h"
#include "board/IVisible.h"

namespace irr::scene {
class ISceneManager;
}

namespace Zazi::RivoriApp {

class CoBaseViewIrr : public CoBaseView, public IVisible {
public:
    CoBaseViewIrr() = default;
    ~CoBaseViewIrr() override = default;

    void OnNotify(int32_t changeCode) override;
    void Tick(uint32_t nowMs, int32_t tickMs) override;
    bool Show() override;
    void SetVisible(bool visible) override;
    bool IsVisible() override { return mVisible != 0; }
    // The timer, frenzy and camera views add their 3D scene content here.
    virtual bool OnShowInScene(irr::scene::ISceneManager*) { return false; }
    virtual void Refresh(uint32_t /*nowMs*/, int32_t /*tickMs*/) {}

    void SetRefreshEveryTick(bool every) { mRefreshEveryTick = every; }
    // Not owned; shown and hidden with the view.
    void AddGraphicalObject(IVisible* object) { mGraphicalObjects.push_back(object); }
    bool HasChangedValues() const { return mValuesChanged; }

private:
    bool mValuesChanged = false;
    bool mRefreshEveryTick = false;
    kelvstl::vector<IVisible*> mGraphicalObjects;
    int32_t mVisible = 1;
};

} // namespace Zazi::RivoriApp
