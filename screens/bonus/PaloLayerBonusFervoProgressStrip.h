#pragma once
// The meter beside the bonus board that fills towards the next square upgrade: a loading bar
// animated to the manager's upgrade progress whenever it changes, with the meter sounds, and the
// end of a spin's sequence reported when the bar stops (487, or 489 after an upgrade).
//
// The board holds two strips that hear the same messages. Only the strip that reports (the
// default) sends the end of a spin and plays the meter sounds, so a spin ends once: with both
// reporting, the board took every end twice (two highlight steps, two viral-popup moments, the
// upgrade animation started twice).
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class LoadingBar;
}

namespace Zazi::RivoriApp {

class PaloLayerBonusFervoProgressStrip : public PaloScreenWidget<PaloLayerBonusFervoProgressStrip> {
public:
    static constexpr const char* kSceneFile = "Scene_BonusFervo/Layer_BonusFervoProgress.csb";
    // Heard: the claim popup closed, a square was upgraded, an upgraded square's animations
    // ended, the normal board was reloaded, the premium board was set up.
    static constexpr unsigned int kMsgClaimClosed = 486;
    static constexpr unsigned int kMsgSquareUpgraded = 488;
    static constexpr unsigned int kMsgSquareUpgradeShown = 491;
    static constexpr unsigned int kMsgNormalBoardReady = 496;
    static constexpr unsigned int kMsgPremiumBoardSetUp = 503;
    // Sent: the spin ended without an upgrade / with one; the meter sounds.
    static constexpr unsigned int kMsgSpinEnded = 487;
    static constexpr unsigned int kMsgSpinReachedUpgrade = 489;
    static constexpr unsigned int kMsgSoundMeterRise = 755;
    static constexpr unsigned int kMsgSoundMeterFull = 756;
    static constexpr unsigned int kMsgSoundMeterDrop = 757;
    static constexpr float kBarSeconds = 1.0f;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Animates the bar to the current progress.
    void RefreshProgress();
    // The bar from one percent to another in one second, then the completion (may be null).
    void AnimateFrenzyBar(float fromPercent, float toPercent, const std::function<void()>& completion);

    void SetReportsEnd(bool reports) { mReportsEnd = reports; }
    bool ReportsEnd() const { return mReportsEnd; }
    bool IsUpgradePending() const { return mUpgradePending; }
    // The bar's percent now; 0 without a bar.
    float GetPercent() const;

private:
    palo2d::ui::LoadingBar* mProgressBar = nullptr;
    bool mUpgradePending = false;
    bool mPlaySound = false;
    bool mReportsEnd = true;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
