#pragma once
// A horizontal bar drawn by a loading bar of its scene file: screens set its percent, and read it
// back from here rather than from the bar, whose own value is clamped to 0..100.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class LoadingBar;
}

namespace Zazi::RivoriApp {

class PaloLayerHorizontalProgressBar : public PaloScreenWidget<PaloLayerHorizontalProgressBar> {
public:
    static constexpr const char* kBarName = "LoadingBar_Progress";

    void LoadMembers() override;
    void SetPercent(float value);
    float GetPercent() const { return mPercent; }

private:
    palo2d::ui::LoadingBar* mBar = nullptr;
    float mPercent = 0.0f;
};

} // namespace Zazi::RivoriApp
