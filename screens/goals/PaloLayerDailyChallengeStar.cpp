/*
 * Shows one challenge star in one of three looks and answers taps on it. SetState keeps the
 * current look and plays its animation; SetTheme and OnTouch both decide by that kept state, so a
 * caller sets the state before the theme. The owner view is a plain pointer that the panel sets
 * after loading and that is dropped on unload; without it a tap on an unlocked star does nothing
 * here.
 */
#include "screens/goals/PaloLayerDailyChallengeStar.h"

#include "palo/scene/ParticleSystemQuad.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "screens/goals/DailyChallengeScreenParts.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerDailyChallengeStar);

namespace Parts = DailyChallengeScreenParts;

bool PaloLayerDailyChallengeStar::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerDailyChallengeStar.className.empty(); }

void PaloLayerDailyChallengeStar::LoadMembers() {
    mCompleteParticles = Parts::FindPart<palo2d::ParticleSystemQuad>(this, "Particle_AnimComplete", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Parts::ReportMissing(kSceneFile, "timeline");
    mButtonUnlocked = Parts::FindPart<palo2d::ui::Button>(this, "Button_UnLocked", kSceneFile);
    mButtonComplete = Parts::FindPart<palo2d::ui::Button>(this, "Button_Complete", kSceneFile);
    mButtonLocked = Parts::FindPart<palo2d::ui::Button>(this, "Button_Locked", kSceneFile);
    mImageStarUnlocked = Parts::FindPart<palo2d::ui::ImageView>(this, "StarUnLocked", kSceneFile);
    mImageStarComplete = Parts::FindPart<palo2d::ui::ImageView>(this, "StarComplete", kSceneFile);
    mImageStarLocked = Parts::FindPart<palo2d::ui::ImageView>(this, "StarLocked", kSceneFile);
    // Reset first, because SetState ignores a state equal to the current one: after a reload of a
    // star that was locked, the locked animation would otherwise not play.
    mState = kStateNone;
    SetState(kStateLocked);
    mOwnerView = nullptr;
}

void PaloLayerDailyChallengeStar::OnViewUnload() {
    mCompleteParticles = nullptr;
    mButtonUnlocked = mButtonComplete = mButtonLocked = nullptr;
    mImageStarUnlocked = mImageStarComplete = mImageStarLocked = nullptr;
    mOwnerView = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerDailyChallengeStar::SetState(int32_t state) {
    if (state == mState) return;
    mState = state;
    // A state outside the three looks gives no name: it is stored, but nothing plays and nothing
    // is reported.
    const char* name = state == kStateUnlocked ? kAnimUnlocked : state == kStateLocked ? kAnimLocked : state == kStateComplete ? kAnimComplete : nullptr;
    if (name && !PlayAnimation(name, 0)) Parts::ReportMissing(kSceneFile, name);
}

void PaloLayerDailyChallengeStar::SetTheme(const kelvstl::string& theme) {
    const kelvstl::string folder = "Scene_CoverFlow/";
    constexpr auto kFrame = palo2d::ui::Widget::TextureResType::PLIST;
    // Just the current look's button and star get pictures, so a star that changes its state needs
    // its theme applied again.
    switch (mState) {
    case kStateComplete:
        if (mButtonComplete) mButtonComplete->loadTextureNormal(folder + theme + "DailyChallengeCompleted_BG.png", kFrame);
        if (mImageStarComplete) mImageStarComplete->loadTexture(folder + theme + "DailyChallengeCompleted_Star.png", kFrame);
        break;
    case kStateLocked:
        if (mButtonLocked) mButtonLocked->loadTextureNormal(folder + theme + "DailyChallengeLocked_BG.png", kFrame);
        if (mImageStarLocked) mImageStarLocked->loadTexture(folder + theme + "DailyChallengeLocked_Star.png", kFrame);
        break;
    case kStateUnlocked:
        // The unlocked look shows the locked star's picture on its own background.
        if (mButtonUnlocked) mButtonUnlocked->loadTextureNormal(folder + theme + "DailyChallengeUnlocked_BG.png", kFrame);
        if (mImageStarUnlocked) mImageStarUnlocked->loadTexture(folder + theme + "DailyChallengeLocked_Star.png", kFrame);
        break;
    default: break;
    }
}

void PaloLayerDailyChallengeStar::PlayCompleteParticles() {
    if (!mCompleteParticles) return;
    mCompleteParticles->setVisible(true);
    // Restarts the emitter, so the burst plays again even if it has run before.
    mCompleteParticles->resetSystem();
}

void PaloLayerDailyChallengeStar::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // Acts on the release inside the widget, not on the press. A complete star has no branch
        // here.
        if (mState == kStateLocked) {
            Parts::PlaySound(kLockedSound);
            PlayAnimation(kAnimRefused, 0);
        } else if (mState == kStateUnlocked && mOwnerView && !mOwnerView->IsExpanded()) {
            // An already expanded panel is left alone, so a tap on its star neither collapses it
            // nor sends the console message twice.
            mOwnerView->Expand();
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
