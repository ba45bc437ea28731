#pragma once
// The side menu of the main menu (the popup "Popup_CoverFlowMiniMenu"): the player's picture and
// name, the ways to the inbox, achievements, language and help, the control mode, sound effects
// and music, the social-network and cloud-save buttons, the how-to-play pages, and a scrim that
// closes it. It keeps only the last known audio states between its own show and hide.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class CheckBox;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;
class PaloLayerMenuButton;

class PaloSceneMiniMenu : public PaloScreenWidget<PaloSceneMiniMenu> {
public:
    static constexpr const char* kViewName = "Popup_CoverFlowMiniMenu";
    // The developer cheat menu's view, registered in developer builds only.
    static constexpr const char* kCheatMenuView = "PaloSceneCheatMenu";
    static constexpr const char* kLogoutIntention = "INTENTION_FB_LOGOUT_OK";
    static constexpr const char* kLogoutCancelIntention = "INTENTION_FB_LOGOUT_CAN";
    static bool IsRegistered();
    // Whether the main menu, shown again, comes back from a screen this menu opened (the menu
    // then opens again: going back is one step); asking clears it.
    static bool TakeReturn();
    // The string id that names a language on the language button: one of the eleven buttons'
    // labels, English for every other id.
    static const char* LanguageLabel(uint32_t language);

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Either control-mode button switches to the other mode, whichever is active.
    void ToggleControlMode();
    void ToggleSoundEffects();
    void ToggleMusic();
    void OnSocialButton();
    // Offline, the no-internet popup instead of the inbox.
    void OnInboxButton();
    // The logout popup's answer.
    static void OnLogoutAnswer(const kelvstl::string& intention);

    palo2d::ui::CheckBox* GetOneTouchBox() const { return mOneTouchBox; }
    palo2d::ui::CheckBox* GetSwipeBox() const { return mSwipeBox; }

private:
    void RefreshProfile();
    void RefreshLoginLabel();
    void ApplyOtherAudio();
    void ShowEditProfile(bool shown);
    void ShowProfileGlyphWithoutPicture();

    palo2d::ui::ImageView* mProfileImage = nullptr;
    palo2d::ui::Text* mName = nullptr;
    palo2d::ui::Button* mEditProfile = nullptr;
    // The coloured plate drawn under the button: it goes and comes with the button, so that no
    // empty plate stands where the button was.
    palo2d::Node* mEditProfilePlate = nullptr;
    palo2d::ui::Button* mMessages = nullptr;
    palo2d::ui::Button* mAchievements = nullptr;
    palo2d::ui::Button* mLanguage = nullptr;
    palo2d::ui::Text* mLanguageText = nullptr;
    palo2d::ui::Button* mHelpAbout = nullptr;
    palo2d::ui::CheckBox* mOneTouchBox = nullptr;
    palo2d::ui::CheckBox* mSwipeBox = nullptr;
    palo2d::ui::CheckBox* mSfxBox = nullptr;
    palo2d::ui::CheckBox* mMusicBox = nullptr;
    palo2d::ui::Button* mSfxButton = nullptr;
    palo2d::ui::Button* mMusicButton = nullptr;
    palo2d::ui::Button* mHowToPlay = nullptr;
    palo2d::ui::Button* mSwipeButton = nullptr;
    palo2d::ui::Button* mOneTouchButton = nullptr;
    palo2d::ui::Button* mSocialButton = nullptr;
    palo2d::ui::Text* mLoginText = nullptr;
    palo2d::ui::Layout* mScrim = nullptr;
    palo2d::ui::Button* mCloud = nullptr;
    PaloLayerGenericSizeTweener* mAchievementBubble = nullptr;
    PaloLayerGenericSizeTweener* mMessageBubble = nullptr;
    PaloLayerMenuButton* mBackButton = nullptr;
    bool mMusicOn = false;
    bool mSoundEffectsOn = false;
    bool mOtherAudioPlaying = false;
};

} // namespace Zazi::RivoriApp
