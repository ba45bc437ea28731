#include "screens/hud/PaloPauseMenuPopUp.h"

#include "audio/AudioManager.h"
#include "audio/AudioSettings.h"
#include "data/json/JsonUtil.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPauseMenuPopUp);

namespace {

RivoriCore::GameSession* PauseMenuSession() {
    UserProfile* profile = UserProfile::GetInstance();
    return profile ? profile->GetGameSession() : nullptr;
}

int32_t PauseMenuMode() {
    RivoriCore::GameSession* session = PauseMenuSession();
    return session ? session->GetGameMode() : 0;
}

bool PauseMenuOtherAudio() {
    return AudioManager::HasInstance() && AudioManager::GetInstance()->GetSession().IsOtherAudioPlaying();
}

void PauseMenuSend(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id);
}

// The session's pending power-ups and selected finisher are dropped when a watched game is left.
void ClearSessionSelections() {
    auto* session = dynamic_cast<VududaDezor::FervoGameSession*>(PauseMenuSession());
    if (!session) return;
    session->ClearChosenPowerUps();
    session->SetSelectedFinisher(nullptr);
}

// A disabled button's plate lets the panel show through, and its label fades.
constexpr uint8_t kDisabledPlateOpacity = 70;
constexpr uint8_t kDisabledLabelOpacity = 120;

void SetButtonEnabled(palo2d::ui::Button* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setBright(enabled);
}

} // namespace

bool PaloPauseMenuPopUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloPauseMenuPopUp.className.empty(); }

void PaloPauseMenuPopUp::LoadMembers() {
    mResumeButton = FindMember<palo2d::ui::Button>("Button_Resume");
    mMainMenuButton = FindMember<palo2d::ui::Button>("Button_MainMenu");
    mYesButton = FindMember<palo2d::ui::Button>("Button_YES");
    mNoButton = FindMember<palo2d::ui::Button>("Button_NO");
    mSfxButton = FindMember<palo2d::ui::Button>("Button_SFX");
    mMusicButton = FindMember<palo2d::ui::Button>("Button_Music");
    mSchoolButton = FindMember<palo2d::ui::Button>("Button_SchoolOfFervo");
    mSfxCheckBox = FindMember<palo2d::ui::CheckBox>("CheckBox_SFX");
    mMusicCheckBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Music");
    mContentText = FindMember<palo2d::ui::Text>("Text_Content");
    mTitleText = FindMember<palo2d::ui::Text>("Text_PauseTitle");
    mConfirmPanel = FindMember<palo2d::ui::Layout>("Panel_Generic_PopUp");
    mMainMenuPlate = FindMember<palo2d::ui::Layout>("Button_MainMenu_Plate");
    mMainMenuText = FindMember<palo2d::ui::Text>("Button_MainMenu_Text");
    if (mConfirmPanel) mConfirmPanel->setVisible(false);
    RefreshSettings();
    mSettingsFresh = true;
}

void PaloPauseMenuPopUp::RefreshSettings() {
    // Set both ways: the view outlives its openings, and the first game may have ended since the
    // last one.
    UserProfile* profile = UserProfile::GetInstance();
    NetworkUserProfile* player = profile ? profile->GetNetworkUserProfile() : nullptr;
    const bool mainMenu = PauseMenuMode() == kModeWatch || (player && player->IsUnlocked(kUnlockFirstGameEnded));
    SetButtonEnabled(mMainMenuButton, mainMenu);
    if (mMainMenuPlate) mMainMenuPlate->setBackGroundColorOpacity(mainMenu ? 255 : kDisabledPlateOpacity);
    if (mMainMenuText) mMainMenuText->setOpacity(mainMenu ? 255 : kDisabledLabelOpacity);
    // Not offered while there are no pages to show.
    if (mSchoolButton) mSchoolButton->setVisible(HasHowToPlayPages());
    RefreshAudioButtons();
    mMusicOn = IsMusicEnabled();
    PauseMenuSend(mMusicOn ? kGameMsgMusicOn : kGameMsgMusicOff);
    mSfxOn = IsSfxEnabled();
    PauseMenuSend(mSfxOn ? kGameMsgSfxOn : kGameMsgSfxOff);
    if (mSfxCheckBox) mSfxCheckBox->setSelected(mSfxOn);
    if (mMusicCheckBox) mMusicCheckBox->setSelected(mMusicOn);
}

bool PaloPauseMenuPopUp::HasHowToPlayPages() {
    if (!PaloSceneManager::HasInstance() || !PaloSceneManager::GetInstance()->HasView(kWhatsNewView)) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* pages = store ? reinterpret_cast<Json::JsonDomNode*>(store->GetArray(PaloScenePagedInfoPopup::GetPageSetKey(HowToPlay), nullptr, true))
                        : nullptr;
    return GameFoundation::JsonUtil::GetArraySize(pages) > 0;
}

void PaloPauseMenuPopUp::RefreshAudioButtons() {
    mOtherAudioPlaying = PauseMenuOtherAudio();
    SetButtonEnabled(mMusicButton, !mOtherAudioPlaying);
    SetButtonEnabled(mSfxButton, !mOtherAudioPlaying);
}

void PaloPauseMenuPopUp::AttachToScene() {
    // The view is built once and kept: every opening after the first refreshes what the loading
    // refreshed for the first.
    if (!mSettingsFresh) RefreshSettings();
    mSettingsFresh = false;
    if (mContentText) {
        mContentText->setString(PauseMenuMode() == kModeGoldRush ? "STRID_CORE_PAUSE_QUITGAME" : "STRID_CORE_GENERIC_AREYOUSUREDESCRIPTION");
    }
    // The menu opens on its first page, whatever it was left on.
    if (mConfirmPanel) mConfirmPanel->setVisible(false);
    if (mTitleText) mTitleText->setString("STRID_CORE_PAUSEMENU_TITLE");
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : {kGameMsgAppForeground, kGameMsgAppResumed, kGameMsgAudioSessionChanged, kGameMsgPauseCleared}) {
            if (!server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
        }
    }
}

void PaloPauseMenuPopUp::OnViewHidden() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : {kGameMsgAppForeground, kGameMsgAppResumed, kGameMsgAudioSessionChanged, kGameMsgPauseCleared}) {
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
}

bool PaloPauseMenuPopUp::IsConfirmShown() const { return mConfirmPanel && mConfirmPanel->isVisible(); }

bool PaloPauseMenuPopUp::HandleMessage(unsigned int id, void*) {
    if (id == kGameMsgAppResumed || id == kGameMsgAppForeground || id == kGameMsgAudioSessionChanged) RefreshAudioButtons();
    // The game resumed without the menu's resume button: nothing is left to pause for.
    if (id == kGameMsgPauseCleared) Close();
    return true;
}

void PaloPauseMenuPopUp::Close() {
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    // Only while this menu is the popup in front: a close must never take another popup away.
    if (!scenes || scenes->GetPopups().empty() || scenes->GetPopups().front().name != kViewName) return;
    scenes->CloseTopView();
}

bool PaloPauseMenuPopUp::OnBackPressed() {
    OnButtonTouched(IsConfirmShown() ? mNoButton : mResumeButton, palo2d::ui::Widget::TouchEventType::ENDED);
    return true;
}

void PaloPauseMenuPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The button's action first, its tap sound after, even when the action closed the menu.
    retain();
    OnButtonTouched(sender, type);
    PaloScreenWidgetBase::OnTouch(sender, type);
    release();
}

void PaloPauseMenuPopUp::OnButtonTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (sender == mResumeButton) {
        PauseMenuSend(kGameMsgResume);
        Close();
    } else if (sender == mMainMenuButton) {
        if (PauseMenuMode() != kModeWatch) {
            if (mTitleText) mTitleText->setString("STRID_CORE_GENERIC_EXIT");
            if (mConfirmPanel) mConfirmPanel->setVisible(true);
        } else {
            ClearSessionSelections();
            if (server) server->MessagePost(kGameMsgQuit, nullptr, 0);
            Close();
        }
    } else if (sender == mYesButton) {
        if (server) server->MessagePost(kGameMsgQuit, nullptr, 0);
        Close();
    } else if (sender == mNoButton) {
        if (mTitleText) mTitleText->setString("STRID_CORE_PAUSEMENU_TITLE");
        if (mConfirmPanel) mConfirmPanel->setVisible(false);
    } else if (sender == mSfxButton) {
        mSfxOn = !mSfxOn;
        if (mSfxCheckBox) mSfxCheckBox->setSelected(mSfxOn);
        PauseMenuSend(mSfxOn ? kGameMsgSfxOn : kGameMsgSfxOff);
    } else if (sender == mMusicButton) {
        mMusicOn = !mMusicOn;
        if (mMusicCheckBox) mMusicCheckBox->setSelected(mMusicOn);
        PauseMenuSend(mMusicOn ? kGameMsgMusicOn : kGameMsgMusicOff);
    } else if (sender == mSchoolButton) {
        // The pages open over the menu, which stays listed behind them: closing them shows the
        // menu again. Closing the menu instead would leave the game paused with nothing on
        // screen to resume it.
        PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
        if (!scenes || !HasHowToPlayPages()) return;
        scenes->OpenView(kWhatsNewView, reinterpret_cast<void*>(static_cast<intptr_t>(HowToPlay)));
    }
}

} // namespace Zazi::RivoriApp
