#pragma once
// The score multiplier, "x" and a number in a circle on a small tab at the right edge of the
// screen, below the queue panel. The number changes when a multiplier animation reaches the
// circle (engine message 1161), not when the multiplier itself changes. A tap on the tab is
// taken and does nothing. The circle's centre is published as the multiplier anchor.
#include "board/CoBaseClickableViewIrr.h"
#include "board/Quad.h"
#include "board/Text.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class FervoScore;
}

namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class CoFervoMultiplierView : public CoBaseClickableViewIrr {
public:
    static constexpr int32_t kLayer = 55;

    // Handles engine message 1161 for its whole life.
    CoFervoMultiplierView(RivoriCore::FervoScore* score, VududaDezor::FervoFrenzy* frenzy);
    ~CoFervoMultiplierView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnClick() override {}

    void ApplyFrenzyState();
    // "x" and the value with the language's thousands separator, once the texts are built.
    void SetMultiplierText(int32_t value);

    UI::Quad& GetTab() { return mTab; }
    UI::Quad& GetCircle() { return mCircle; }
    UI::Text& GetText() { return mText; }
    UI::Text& GetFrenzyText() { return mFrenzyText; }

private:
    RivoriCore::FervoScore* mScore;
    VududaDezor::FervoFrenzy* mFrenzy;
    UI::Quad mTab;
    UI::Text mText;
    UI::Text mFrenzyText;
    UI::Quad mCircle;
    bool mTextsBuilt = false;
};

} // namespace Zazi::RivoriApp
