#pragma once
// The hold button beside the board: a tab with the word for hold and, inside, the piece held in
// its hold slot drawn small. A tap asks the engine to hold the falling piece into that slot.
// The first hold view (index 0) also steps the one-touch choice selector once per frame after
// the player's first game, in one-touch play only.
#include "board/CoBaseClickableViewIrr.h"
#include "board/NineSlice.h"
#include "board/Text.h"
#include "board/ThreeSliceButton.h"
#include "gameplay/views/CoBaseMinoView.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Matrix;
class QuadrelHold;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

namespace UI::Easing {
class SizeTweener;
}

class CoHoldView : public CoBaseClickableViewIrr, public CoBaseMinoView {
public:
    static constexpr const char* kButtonImage = "cycletab";
    static constexpr const char* kPanelImage = "holdbtnbg";
    static constexpr const char* kLabelId = "STRID_CORE_GENERIC_HOLDSHORT";

    CoHoldView(RivoriCore::QuadrelHold* hold, RivoriCore::Matrix* matrix, VududaDezor::FervoFrenzy* frenzy,
               int32_t index);
    ~CoHoldView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    bool WantsOpenedHook() override { return false; }
    void OnClosingHook() override;
    void Refresh(uint32_t nowMs, int32_t tickMs) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnClick() override { RequestHold(); }

    // Asks the engine to hold into this view's slot; false when hold is disabled.
    bool RequestHold();
    // The tutorial's pulse of the button and the panel.
    void StartPulse();
    void StopPulse();

    int32_t GetHoldIndex() const { return mHoldIndex; }
    bool IsHoldEnabled() const { return mHoldEnabled; }
    UI::ThreeSliceButton& GetButton() { return mButton; }
    UI::NineSlice& GetPanel() { return mPanel; }
    UI::Text& GetLabel() { return mLabel; }
    UI::Text& GetFrenzyLabel() { return mFrenzyLabel; }

private:
    void Subscribe(bool on);
    void UpdateLabels();
    void SetHoldEnabled(bool enabled);
    uint32_t ClickMessage() const;

    RivoriCore::QuadrelHold* mHold;
    RivoriCore::Matrix* mMatrix;
    VududaDezor::FervoFrenzy* mFrenzy;
    UI::ThreeSliceButton mButton;
    UI::Text mLabel;
    UI::Text mFrenzyLabel;
    bool mVisible = true;
    int32_t mHoldIndex;
    bool mHoldEnabled = true;
    UI::NineSlice mPanel;
    UI::Easing::SizeTweener* mButtonPulse = nullptr;
    UI::Easing::SizeTweener* mPanelPulse = nullptr;
    bool mSubscribed = false;
    bool mActivated = false;
};

} // namespace Zazi::RivoriApp
