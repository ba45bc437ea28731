/*
 * Shows the stored control mode and audio settings on opening, then changes them on touches.
 * AttachToScene reads the settings into two flags, OnTouch flips them, and the two Apply methods
 * send a flag on and title its button, so both paths share the same code.
 */
#include "screens/menus/PaloSceneOptions.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "screens/menus/MenuScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneOptions);

namespace {
namespace Support = MenuScreenSupport;
}

bool PaloSceneOptions::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneOptions.className.empty(); }

void PaloSceneOptions::LoadMembers() {
    mOneTouchBox = FindMember<palo2d::ui::CheckBox>("CheckBox_OneTouch");
    mSwipeBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Swipe");
    mSfxButton = FindMember<palo2d::ui::Button>("Button_SFX");
    mMusicButton = FindMember<palo2d::ui::Button>("Button_BGmusic");
}

// Drops the bound pointers before the base class unloads, so none is left to a widget that has
// gone.
void PaloSceneOptions::OnViewUnload() {
    mOneTouchBox = mSwipeBox = nullptr;
    mSfxButton = mMusicButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneOptions::AttachToScene() {
    const bool swipe = Support::IsSwipeControlsEnabled();
    if (mSwipeBox) mSwipeBox->setSelected(swipe);
    if (mOneTouchBox) mOneTouchBox->setSelected(!swipe);
    mMusicOn = Support::ReadBool(u"DeviceSettings.BGMEnabled", false);
    mSoundEffectsOn = Support::ReadBool(u"DeviceSettings.SFXEnabled", false);
    // Opening sends the settings out again besides titling the buttons.
    ApplyMusic();
    ApplySoundEffects();
}

void PaloSceneOptions::ApplyMusic() {
    Support::SendMusic(mMusicOn);
    if (mMusicButton) mMusicButton->setTitleText(mMusicOn ? "ON" : "OFF");
}

void PaloSceneOptions::ApplySoundEffects() {
    Support::SendSoundEffects(mSoundEffectsOn);
    if (mSfxButton) mSfxButton->setTitleText(mSoundEffectsOn ? "ON" : "OFF");
}

void PaloSceneOptions::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // A null sender must stop here: an unbound button is null too, and would match it below.
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    // Both boxes are required, since one is read and the other written.
    if ((sender == mOneTouchBox || sender == mSwipeBox) && mOneTouchBox && mSwipeBox) {
        // The touched box has flipped itself already; the other takes the opposite, so exactly
        // one mode stays chosen.
        auto* touched = static_cast<palo2d::ui::CheckBox*>(sender);
        palo2d::ui::CheckBox* other = touched == mSwipeBox ? mOneTouchBox : mSwipeBox;
        other->setSelected(!touched->isSelected());
        // Touching one-touch while swipe is chosen turns one-touch on and swipe off, so false is
        // stored; touching the chosen box switches the mode as well.
        Support::SetSwipeControlsEnabled(mSwipeBox->isSelected());
    } else if (sender == mSfxButton) {
        mSoundEffectsOn = !mSoundEffectsOn;
        ApplySoundEffects();
    } else if (sender == mMusicButton) {
        mMusicOn = !mMusicOn;
        ApplyMusic();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
