#pragma once
// The energy count as current and maximum energy, the time until the next energy point and a
// buy-energy button. The texts are refreshed about once a second of game time, not every frame.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerEnergyHUD : public PaloScreenWidget<PaloLayerEnergyHUD>, public GameFoundation::GameTimeControlled {
public:
    // The texts are refreshed on the first step after this much game time has gone by.
    static constexpr int32_t kRefreshAfterMs = 998;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    void RefreshCount();
    // The clock to the next energy point; empty when energy is full or the refill is overdue,
    // and its label: "Energy full" when full.
    void RefreshTimer();

    int32_t GetElapsedMs() const { return mElapsedMs; }

private:
    palo2d::ui::Button* mBuyButton = nullptr;
    palo2d::ui::Text* mCountText = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::ui::Text* mNextEnergyText = nullptr;
    int32_t mElapsedMs = 0;
};

} // namespace Zazi::RivoriApp
