#pragma once
// The cycle button of one-touch play: a tab at the left edge of the screen below the hold
// button, with a recycle icon and the word for cycle. A tap asks the engine for other
// placements (engine message 1010) and turns the icon a quarter turn.
#include "board/CoBaseClickableViewIrr.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "board/ThreeSliceButton.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

namespace UI::Easing {
class SizeTweener;
}

class CoRecycleButtonView : public CoBaseClickableViewIrr {
public:
    static constexpr int32_t kLayer = 55;
    static constexpr const char* kButtonImage = "cycletab";
    static constexpr const char* kLabelId = "STRID_CORE_GENERIC_CYCLE";

    // The int is the builder's hold-slot count, kept and not read.
    CoRecycleButtonView(VududaDezor::FervoFrenzy* frenzy, int32_t holdSlots);
    ~CoRecycleButtonView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    bool HitTest(int32_t x, int32_t y) override;
    // A touch the button itself did not take.
    void OnClick() override;

    void ApplyFrenzyState();
    // The tutorial's pulse of the button and the icon.
    void StartHighlight();
    void StopHighlight();

    bool IsEnabled() const { return mEnabled; }
    bool IsButtonShown() const { return mShown; }
    UI::ThreeSliceButton& GetButton() { return mButton; }
    UI::Quad& GetIcon() { return mIcon; }
    UI::Quad& GetFrenzyIcon() { return mFrenzyIcon; }
    UI::Text& GetLabel() { return mLabel; }
    UI::Text& GetFrenzyLabel() { return mFrenzyLabel; }

private:
    void Subscribe(bool on);
    void Tap();
    void SetEnabled(bool enabled);

    VududaDezor::FervoFrenzy* mFrenzy;
    UI::ThreeSliceButton mButton;
    UI::Quad mIcon;
    UI::Quad mFrenzyIcon;
    [[maybe_unused]] int32_t mHoldSlots;
    UI::Text mLabel;
    UI::Text mFrenzyLabel;
    bool mEnabled = true;
    bool mShown = false;
    UI::Easing::SizeTweener* mButtonPulse = nullptr;
    UI::Easing::SizeTweener* mIconPulse = nullptr;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
