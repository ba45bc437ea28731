#pragma once
// One star of the day's daily-challenge set: three looks (unlocked, locked, complete), each with
// its own button and star picture, whose pictures follow the challenge's theme. The main menu's
// panel holds three and the result screen shows the same widget. A tap on a locked star is
// refused with its feedback; a tap on the panel's unlocked star pops the panel out.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class ParticleSystemQuad;
namespace ui {
class Button;
class ImageView;
} // namespace ui
} // namespace palo2d

namespace Zazi::RivoriApp {

class PaloLayerDailyChallengeView;

class PaloLayerDailyChallengeStar : public PaloScreenWidget<PaloLayerDailyChallengeStar> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_DailyChallengeStar.csb";
    static constexpr const char* kAnimUnlocked = "animation_UnlockState";
    static constexpr const char* kAnimLocked = "animation_LockState";
    static constexpr const char* kAnimComplete = "animation_CompleteState";
    static constexpr const char* kAnimRefused = "animation_Lock_Negative";
    static constexpr const char* kLockedSound = "SFX_UI_Locked";

    // DailyChallengeStarState.
    static constexpr int32_t kStateNone = -1;
    static constexpr int32_t kStateUnlocked = 0;
    static constexpr int32_t kStateLocked = 1;
    static constexpr int32_t kStateComplete = 2;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Plays the look's animation once; the same state again plays nothing.
    void SetState(int32_t state);
    int32_t GetState() const { return mState; }
    // Loads the pictures of the current look for the theme ("Retro", "Holiday" or empty); before
    // the first state nothing.
    void SetTheme(const kelvstl::string& theme);
    void PlayCompleteParticles();
    // The panel that holds the star; null in the result screen.
    void SetOwnerView(PaloLayerDailyChallengeView* owner) { mOwnerView = owner; }
    PaloLayerDailyChallengeView* GetOwnerView() const { return mOwnerView; }

private:
    palo2d::ParticleSystemQuad* mCompleteParticles = nullptr;
    PaloLayerDailyChallengeView* mOwnerView = nullptr;
    int32_t mState = kStateNone;
    palo2d::ui::Button* mButtonUnlocked = nullptr;
    palo2d::ui::Button* mButtonComplete = nullptr;
    palo2d::ui::Button* mButtonLocked = nullptr;
    palo2d::ui::ImageView* mImageStarUnlocked = nullptr;
    palo2d::ui::ImageView* mImageStarComplete = nullptr;
    palo2d::ui::ImageView* mImageStarLocked = nullptr;
};

} // namespace Zazi::RivoriApp
