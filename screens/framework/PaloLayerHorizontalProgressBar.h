#pragma once
// A horizontal bar showing a percentage; its owner sets the value and reads it back to continue
// from it.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class Sprite;
}
namespace palo2d::ui {
class LoadingBar;
}

namespace Zazi::RivoriApp {

class PaloLayerHorizontalProgressBar : public PaloScreenWidget<PaloLayerHorizontalProgressBar> {
public:
    static bool IsRegistered();

    // Kept as given; the bar shows it clamped to 0..100.
    void SetPercent(float percent);
    float GetPercent() const { return mPercent; }

    void LoadMembers() override;

    palo2d::ui::LoadingBar* GetBar() const { return mBar; }

private:
    palo2d::ui::LoadingBar* mBar = nullptr;
    palo2d::Sprite* mGlow = nullptr;
    float mPercent = 0;
};

} // namespace Zazi::RivoriApp
