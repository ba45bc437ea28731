/*
 * Keeps a loading bar in step with the manager's upgrade progress by animating it from the percent
 * on screen to the new one. Messages set the flags for a pending upgrade and for sound, and
 * RefreshProgress starts the run; when the bar stops, the completion reads the flags to choose the
 * message that ends the spin. The upgrade message must therefore come before the claim closes for
 * the bar to fill completely.
 */
#include "screens/bonus/PaloLayerBonusFervoProgressStrip.h"

#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/widgets/LoadingBar.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusScreenParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBonusFervoProgressStrip);

bool PaloLayerBonusFervoProgressStrip::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBonusFervoProgressStrip.className.empty();
}

void PaloLayerBonusFervoProgressStrip::LoadMembers() {
    mProgressBar = FindBonusPart<palo2d::ui::LoadingBar>(this, "ProgressBar", kSceneFile);
}

void PaloLayerBonusFervoProgressStrip::OnViewUnload() {
    mProgressBar = nullptr;
    mListening = false;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBonusFervoProgressStrip::AttachToScene() {
    SubscribeBonusMessages(this, {kMsgClaimClosed, kMsgSquareUpgraded, kMsgSquareUpgradeShown, kMsgNormalBoardReady, kMsgPremiumBoardSetUp});
    mListening = true;
    // With both flags cleared, the first fill from zero is silent and reports no end of a spin by
    // itself.
    mUpgradePending = mPlaySound = false;
    if (mProgressBar) mProgressBar->setPercent(0.0f);
    RefreshProgress();
}

void PaloLayerBonusFervoProgressStrip::OnViewHidden() {
    if (!mListening) return;
    UnsubscribeBonusMessages(this, {kMsgClaimClosed, kMsgSquareUpgraded, kMsgSquareUpgradeShown, kMsgNormalBoardReady, kMsgPremiumBoardSetUp});
    mListening = false;
}

bool PaloLayerBonusFervoProgressStrip::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case kMsgClaimClosed:
    case kMsgSquareUpgradeShown:
        mPlaySound = true;
        RefreshProgress();
        break;
    case kMsgNormalBoardReady:
    case kMsgPremiumBoardSetUp:
        mPlaySound = false;
        RefreshProgress();
        break;
    // Only noted here; the bar moves when the claim popup closes.
    case kMsgSquareUpgraded: mUpgradePending = true; break;
    default: break;
    }
    return true;
}

float PaloLayerBonusFervoProgressStrip::GetPercent() const { return mProgressBar ? mProgressBar->getPercent() : 0.0f; }

void PaloLayerBonusFervoProgressStrip::RefreshProgress() {
    const float from = GetPercent();
    // A pending upgrade goes to 100 without asking the manager. The refresh after the square's
    // animations then takes the real share, so 0.25 gives 25 percent.
    const float to = mUpgradePending ? 100.0f : 100.0f * BonusFervoManager::GetInstance()->RefreshUpgradeProgress();
    const bool playSound = mPlaySound;
    AnimateFrenzyBar(from, to, [this] {
        if ((mUpgradePending || mPlaySound) && mReportsEnd) SendBonusMessage(mUpgradePending ? kMsgSpinReachedUpgrade : kMsgSpinEnded);
        mUpgradePending = false;
    });
    if (!playSound || !mReportsEnd) return;
    if (to == 100.0f) SendBonusMessage(kMsgSoundMeterFull);
    else if (static_cast<int>(from - to) < 0) SendBonusMessage(kMsgSoundMeterRise);
    else SendBonusMessage(kMsgSoundMeterDrop);
}

void PaloLayerBonusFervoProgressStrip::AnimateFrenzyBar(float fromPercent, float toPercent, const std::function<void()>& completion) {
    palo2d::ui::LoadingBar* bar = mProgressBar;
    palo2d::FiniteTimeAction* fill = palo2d::ActionFloat::create(kBarSeconds, fromPercent, toPercent, [bar](float value) {
        if (bar) bar->setPercent(value);
    });
    if (!fill) return;
    // Also discards the completion of a run still under way, so two refreshes within a second
    // report one end.
    stopAllActions();
    if (completion) runAction(palo2d::Sequence::create(fill, palo2d::CallFunc::create(completion), nullptr));
    else runAction(fill);
}

} // namespace Zazi::RivoriApp
