#pragma once
// The pause menu: the popup the game-scene overlay opens over a paused game. It offers resume,
// back to the main menu behind a yes/no confirmation, the sound-effect and music switches and the
// game's introduction. It does not pause or resume the game itself: it tells the game-play state
// what the player chose (403 resume, sent; 404 quit, posted) and closes itself.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class CheckBox;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloPauseMenuPopUp : public PaloScreenWidget<PaloPauseMenuPopUp> {
public:
    static constexpr const char* kViewName = "Popup_PauseMenu";
    static constexpr const char* kWhatsNewView = "Popup_WhatsNew";
    // Sent.
    static constexpr unsigned int kGameMsgResume = 403;
    static constexpr unsigned int kGameMsgQuit = 404;
    static constexpr unsigned int kGameMsgSfxOff = 692;
    static constexpr unsigned int kGameMsgSfxOn = 693;
    static constexpr unsigned int kGameMsgMusicOff = 694;
    static constexpr unsigned int kGameMsgMusicOn = 695;
    // Heard while shown: the application's return, the audio session re-checked, and the
    // pause's end by another road (the keyboard) that leaves the menu with nothing to pause.
    static constexpr unsigned int kGameMsgAppResumed = 1;
    static constexpr unsigned int kGameMsgAppForeground = 4;
    static constexpr unsigned int kGameMsgAudioSessionChanged = 555;
    static constexpr unsigned int kGameMsgPauseCleared = 402;
    static constexpr int32_t kModeWatch = 2;
    static constexpr int32_t kModeGoldRush = 5;
    static constexpr int32_t kUnlockFirstGameEnded = 1022;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    // The back key (Escape) is the resume button, or the confirmation's no while it is up.
    bool OnBackPressed() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void OnButtonTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    // Mirrors the stored switches and sends them again; the main menu waits for the first game.
    // Runs at every opening.
    void RefreshSettings();

    bool IsConfirmShown() const;
    // Whether the data holds how-to-play pages and the registry their popup.
    static bool HasHowToPlayPages();
    bool IsSfxOn() const { return mSfxOn; }
    bool IsMusicOn() const { return mMusicOn; }

private:
    void Close();
    void RefreshAudioButtons();

    palo2d::ui::Button* mResumeButton = nullptr;
    palo2d::ui::Button* mMainMenuButton = nullptr;
    palo2d::ui::Button* mYesButton = nullptr;
    palo2d::ui::Button* mNoButton = nullptr;
    palo2d::ui::Button* mSfxButton = nullptr;
    palo2d::ui::Button* mMusicButton = nullptr;
    palo2d::ui::Button* mSchoolButton = nullptr;
    palo2d::ui::CheckBox* mSfxCheckBox = nullptr;
    palo2d::ui::CheckBox* mMusicCheckBox = nullptr;
    palo2d::ui::Text* mContentText = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Layout* mConfirmPanel = nullptr;
    // The main menu button's body and label: the button draws nothing of its own, so a disabled
    // one shows as such only through them.
    palo2d::ui::Layout* mMainMenuPlate = nullptr;
    palo2d::ui::Text* mMainMenuText = nullptr;
    bool mMusicOn = false;
    bool mSfxOn = false;
    bool mOtherAudioPlaying = false;
    // RefreshSettings ran at the loading, for the opening that follows it.
    bool mSettingsFresh = false;
};

} // namespace Zazi::RivoriApp
