/*
 * Binds the side menu's widgets by name, gives each clickable one its action, and keeps the boxes,
 * labels and picture in step with the stored settings and the sign-in state. LoadMembers has to
 * run before AttachToScene, which subscribes to messages and fills the widgets in; HandleMessage
 * then repeats parts of that filling while the menu is shown, and OnViewHidden undoes the
 * subscriptions. A file-wide flag, set when the menu opens another screen and taken by TakeReturn,
 * carries the way back across the view change.
 */
#include "screens/menus/PaloSceneMiniMenu.h"

#include "audio/AudioManager.h"
#include "data/strings/StringManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/ProfilePicManager.h"
#include "runtime/ConvertToUtf8.h"
#include "server/CloudSaveManager.h"
#include "server/CloudSaveMessages.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

// Supplies the registration entry whose class name IsRegistered looks at.
PALO_SCREEN_READER(PaloSceneMiniMenu);

namespace {

namespace Support = MenuScreenSupport;

// The how-to-play page set of the paged information popup.
constexpr intptr_t kHowToPlayPages = 1;

// Pairs a language id, as the string manager reports it, with the string id of its button label.
struct LanguageLabelRow {
    uint32_t mLanguage;
    const char* mLabel;
};

// The ids have gaps, so the table is searched and not indexed: language 12 sits at index 6.
// Language 1 has no row and takes the fallback of LanguageLabel.
constexpr LanguageLabelRow kLanguageLabels[] = {
    {0, "STRID_CORE_LANGUAGE_SPANISHBTN"},  {2, "STRID_CORE_LANGUAGE_GERMANBTN"},     {3, "STRID_CORE_LANGUAGE_FRENCHBTN"},
    {4, "STRID_CORE_LANGUAGE_ITALIANBTN"},  {5, "STRID_CORE_LANGUAGE_DUTCHBTN"},      {9, "STRID_CORE_LANGUAGE_PORTUGESEBTN"},
    {12, "STRID_CORE_LANGUAGE_KOREANBTN"},  {16, "STRID_CORE_LANGUAGE_RUSSIANBTN"},   {20, "STRID_CORE_LANGUAGE_CHINESEBTN"},
    {23, "STRID_CORE_LANGUAGE_JAPANESEBTN"},
};

// HasInstance comes first, so a missing wrapper counts as signed out and GetInstance is not
// reached.
bool MiniMenuSignedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

// Without a string manager the answer is 1, which has no row in the table and so ends as the
// English label.
uint32_t MiniMenuLanguage() {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetLanguage() : 1;
}

void SetChecked(palo2d::ui::CheckBox* box, bool selected) {
    if (box) box->setSelected(selected);
}

// Set while a screen the menu opened is shown: going back from it comes back to the menu.
bool gReturnToMiniMenu = false;

// One of the menu's screens, opened over the main menu in the menu's place.
void OpenScreen(const char* view) {
    // Set before the change is posted, so the flag already stands however soon the main menu is
    // shown again.
    gReturnToMiniMenu = true;
    Support::PostViewChange(view);
}

// The offline branch leaves gReturnToMiniMenu alone, because no screen was opened that could be
// come back from.
void OnlineOrNoInternet(const char* view, FervoPopUpManager::Needs needs) {
    if (Support::IsOnline()) OpenScreen(view);
    else FervoPopUpManager::ShowNoInternetPopup(needs);
}

} // namespace

// Reads and clears in one call: after one OpenScreen the first call gives true and the next gives
// false, so the menu is not reopened twice for one return.
bool PaloSceneMiniMenu::TakeReturn() {
    const bool back = gReturnToMiniMenu;
    gReturnToMiniMenu = false;
    return back;
}

bool PaloSceneMiniMenu::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneMiniMenu.className.empty(); }

// Walks the rows until the id matches: 12 gives the Korean label, while 1 or 7 runs off the end to
// the English one.
const char* PaloSceneMiniMenu::LanguageLabel(uint32_t language) {
    for (const LanguageLabelRow& row : kLanguageLabels) {
        if (row.mLanguage == language) return row.mLabel;
    }
    return "STRID_CORE_LANGUAGE_ENGLISHBTN";
}

// Every pointer bound here is treated as possibly null by the rest of the class, so a layout
// without some widget loses only what that widget does.
void PaloSceneMiniMenu::LoadMembers() {
    mProfileImage = FindMember<palo2d::ui::ImageView>("Image_Profile");
    mName = FindMember<palo2d::ui::Text>("Text_Name");
    mEditProfile = FindMember<palo2d::ui::Button>("Button_EditProfile");
    mEditProfilePlate = FindMember<palo2d::Node>("Button_EditProfile_Plate");
    mMessages = FindMember<palo2d::ui::Button>("Button_Messages");
    mAchievements = FindMember<palo2d::ui::Button>("Button_Achievements");
    mLanguage = FindMember<palo2d::ui::Button>("Button_Language");
    mLanguageText = FindMember<palo2d::ui::Text>("Text_Language");
    mHelpAbout = FindMember<palo2d::ui::Button>("Button_HelpAbout");
    mOneTouchBox = FindMember<palo2d::ui::CheckBox>("CheckBox_OneTouch");
    mSwipeBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Swipe");
    mSfxBox = FindMember<palo2d::ui::CheckBox>("CheckBox_SFX");
    mMusicBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Music");
    mSfxButton = FindMember<palo2d::ui::Button>("Button_SFX");
    mMusicButton = FindMember<palo2d::ui::Button>("Button_BGmusic");
    // Kept as a local because the button may be removed from the tree further down; a member would
    // be left pointing at it.
    auto* cheatMenu = FindMember<palo2d::ui::Button>("Button_Cheat_menu");
    mHowToPlay = FindMember<palo2d::ui::Button>("Button_SchoolOfFervo");
    mSwipeButton = FindMember<palo2d::ui::Button>("Button_Swipe");
    mOneTouchButton = FindMember<palo2d::ui::Button>("Button_OneTouch");
    mSocialButton = FindMember<palo2d::ui::Button>("Button_Facebook");
    mLoginText = FindMember<palo2d::ui::Text>("Text_Login");
    mScrim = FindMember<palo2d::ui::Layout>("Panel_Scrim");
    mCloud = FindMember<palo2d::ui::Button>("Button_cloud");
    // The button speaks of a cloud only where the saved player leaves this computer.
    if (auto* cloudText = FindMember<palo2d::ui::Text>("Button_cloud_Text")) {
        // Without a cloud-save manager the store counts as local, and the text is chosen for that
        // case.
        const bool remote = CloudSave::CloudSaveManager::HasInstance() && CloudSave::CloudSaveManager::GetInstance()->IsRemote();
        cloudText->setString(CloudSave::CloudSaveManager::TruthfulText("STRID_CORE_MINIMENU_CLOUD", remote), false);
    }
    // The bubble is a child of its button, so it is looked up there. The cast gives null both for
    // a missing child and for one of another class.
    mAchievementBubble = mAchievements ? dynamic_cast<PaloLayerGenericSizeTweener*>(mAchievements->getChildByName("FileNode_AchievementNotification")) : nullptr;
    mMessageBubble = mMessages ? dynamic_cast<PaloLayerGenericSizeTweener*>(mMessages->getChildByName("FileNode_MessageNotification")) : nullptr;
    mBackButton = FindMember<PaloLayerMenuButton>("FileNode_BackButton");

    using Click = void (*)(PaloSceneMiniMenu*);
    // The lambdas capture nothing, so they convert to plain function pointers and get the menu as
    // an argument. A new button needs only a row here; the loop below does the wiring.
    const std::pair<palo2d::ui::Widget*, Click> clicks[] = {
        {mLanguage, [](PaloSceneMiniMenu*) { OpenScreen("PaloSceneLanguageSelection"); }},
        {mHelpAbout, [](PaloSceneMiniMenu*) { OpenScreen("CoverFlowHelpAbout"); }},
        {mOneTouchButton, [](PaloSceneMiniMenu* menu) { menu->ToggleControlMode(); }},
        {mSwipeButton, [](PaloSceneMiniMenu* menu) { menu->ToggleControlMode(); }},
        {mSfxButton, [](PaloSceneMiniMenu* menu) { menu->ToggleSoundEffects(); }},
        {mMusicButton, [](PaloSceneMiniMenu* menu) { menu->ToggleMusic(); }},
        {mAchievements,
         [](PaloSceneMiniMenu*) {
             RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Achievements", "Mini Menu");
             OpenScreen("PaloSceneAchievements");
         }},
        {mEditProfile, [](PaloSceneMiniMenu*) { OpenScreen("CoverFlowEditProfile"); }},
        {mProfileImage,
         [](PaloSceneMiniMenu*) {
             // Asked at the click, since the sign-in state can change while the menu is open. It
             // agrees with RefreshProfile, which hides the edit button while signed in.
             if (!MiniMenuSignedIn()) OpenScreen("CoverFlowEditProfile");
         }},
        {mScrim, [](PaloSceneMiniMenu*) { PaloSceneManager::GetInstance()->CloseTopView(); }},
        {mSocialButton, [](PaloSceneMiniMenu* menu) { menu->OnSocialButton(); }},
        {mCloud,
         [](PaloSceneMiniMenu*) {
             // A player kept on this computer needs no connection to be saved or restored: only a
             // remote store waits for one.
             const bool remote = CloudSave::CloudSaveManager::HasInstance() && CloudSave::CloudSaveManager::GetInstance()->IsRemote();
             // Only a remote store without a connection ends in the popup; a local one passes on
             // the first test.
             if (!remote || Support::IsOnline()) Support::Send(CloudSave::kMsgShowSyncChoice);
             else FervoPopUpManager::ShowNoInternetPopup();
         }},
        {mMessages, [](PaloSceneMiniMenu* menu) { menu->OnInboxButton(); }},
        {mHowToPlay,
         [](PaloSceneMiniMenu*) {
             // The menu has to close before the popup is shown: CloseTopView acts on whatever is
             // on top, so in the other order it would take the popup away. The handler uses no
             // menu pointer, so nothing here depends on the menu after it closes.
             PaloSceneManager* scenes = PaloSceneManager::GetInstance();
             scenes->CloseTopView();
             scenes->ShowViewByName("Popup_WhatsNew", reinterpret_cast<void*>(kHowToPlayPages));
         }},
    };
    // The action is copied into the listener, because the table is gone once this method returns.
    // The listener also holds a plain pointer to the menu, so it may fire only while the menu
    // exists.
    for (const auto& [widget, click] : clicks) {
        if (widget) widget->addClickEventListener([this, click = click](palo2d::Ref*) { click(this); });
    }
    if (mHowToPlay) mHowToPlay->setVisible(Support::ReadBool(u"Killswitches.EnableSchoolOfFervo", false));
    // The developer cheat menu is reachable only where a developer build registered its view;
    // the player's menu never shows the button.
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (cheatMenu && scenes->HasView(kCheatMenuView)) {
        cheatMenu->addClickEventListener([](palo2d::Ref*) {
            PaloSceneManager* manager = PaloSceneManager::GetInstance();
            manager->CloseTopView();
            manager->OpenView(kCheatMenuView, nullptr);
        });
    } else if (cheatMenu && cheatMenu->getParent()) {
        // Taken out of the tree instead of hidden, so nothing can make it visible again later.
        cheatMenu->getParent()->removeChild(cheatMenu, true);
    }
}

void PaloSceneMiniMenu::AttachToScene() {
    // OnViewHidden lists the same ids; one added here must be added there too, or the hidden menu
    // goes on hearing it.
    Support::Subscribe(this, {SocialNetworkWrapper::kMsgLoggedIn, SocialNetworkWrapper::kMsgLoggedOut, PaloPauseMenuPopUp::kGameMsgAppForeground, PaloPauseMenuPopUp::kGameMsgAppResumed, AudioManager::kMsgAudioSessionChanged,
                              PaloLayerUnifiedHeader::kMsgProfileRefreshed});
    // Both boxes are set from the one stored mode, so they start out opposite to each other.
    const bool swipe = Support::IsSwipeControlsEnabled();
    SetChecked(mSwipeBox, swipe);
    SetChecked(mOneTouchBox, !swipe);
    RefreshProfile();
    mOtherAudioPlaying = Support::IsOtherAudioPlaying();
    ApplyOtherAudio();
    // Every opening applies the stored settings again, so a change made elsewhere shows and acts.
    mMusicOn = Support::ReadBool(u"DeviceSettings.BGMEnabled", false);
    Support::SendMusic(mMusicOn);
    mSoundEffectsOn = Support::ReadBool(u"DeviceSettings.SFXEnabled", false);
    Support::SendSoundEffects(mSoundEffectsOn);
    SetChecked(mSfxBox, mSoundEffectsOn);
    SetChecked(mMusicBox, mMusicOn);
    RefreshLoginLabel();
    // OnSocialButton disables the button until a login answer arrives. If the menu was hidden
    // first, that answer went unheard, and without this line the button would still be disabled at
    // the next opening.
    if (mSocialButton) mSocialButton->setEnabled(true);
    BubbleNotificationManager* bubbles = BubbleNotificationManager::GetInstance();
    if (mAchievementBubble && bubbles->HasStatsBubble()) mAchievementBubble->Play(0);
    if (mMessageBubble && bubbles->HasInboxBubble()) mMessageBubble->Play(0);
    if (mLanguageText) mLanguageText->setString(LanguageLabel(MiniMenuLanguage()), false);
    // The cast only fits the message's mutable data pointer. The text is a literal: it outlives
    // the message, but a receiver must not write to it.
    Support::Send(kMsgPlaySound, const_cast<char*>("SFX_UI_MenuExpansion"));
    if (mBackButton) mBackButton->SetBackState(true);
}

void PaloSceneMiniMenu::OnViewHidden() {
    Support::Send(kMsgPlaySound, const_cast<char*>("SFX_UI_MenuContraction"));
    Support::Unsubscribe(this, {SocialNetworkWrapper::kMsgLoggedIn, SocialNetworkWrapper::kMsgLoggedOut, PaloPauseMenuPopUp::kGameMsgAppForeground, PaloPauseMenuPopUp::kGameMsgAppResumed, AudioManager::kMsgAudioSessionChanged,
                                PaloLayerUnifiedHeader::kMsgProfileRefreshed});
    // Stopped whether or not AttachToScene started them, as no record is kept of which bubble
    // played.
    if (mAchievementBubble) mAchievementBubble->Stop();
    if (mMessageBubble) mMessageBubble->Stop();
    // Unsubscribing an id never subscribed removes nothing.
    Support::Unsubscribe(this, {CloudSave::kMsgSplashIdle, SocialNetworkWrapper::kMsgLoginFailed, SocialNetworkWrapper::kMsgLoginCancelled});
}

// Clears the pointers so that later calls meet null and not a widget that has gone; the next
// LoadMembers fills them again. The audio flags can stay, since AttachToScene reads them afresh.
void PaloSceneMiniMenu::OnViewUnload() {
    // The bound children go with the node.
    mProfileImage = nullptr;
    mName = nullptr;
    mEditProfile = mMessages = mAchievements = mLanguage = mHelpAbout = nullptr;
    mEditProfilePlate = nullptr;
    mLanguageText = mLoginText = nullptr;
    mOneTouchBox = mSwipeBox = mSfxBox = mMusicBox = nullptr;
    mSfxButton = mMusicButton = mHowToPlay = mSwipeButton = mOneTouchButton = mSocialButton = mCloud = nullptr;
    mScrim = nullptr;
    mAchievementBubble = mMessageBubble = nullptr;
    mBackButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

// With swipe chosen, the flips give swipe off and one-touch on, and false is stored as the swipe
// setting.
void PaloSceneMiniMenu::ToggleControlMode() {
    if (mOneTouchBox) mOneTouchBox->setSelected(!mOneTouchBox->isSelected());
    if (mSwipeBox) mSwipeBox->setSelected(!mSwipeBox->isSelected());
    // Without the swipe box the stored mode still turns over, and exactly one mode stays chosen.
    const bool swipe = mSwipeBox ? mSwipeBox->isSelected() : !Support::IsSwipeControlsEnabled();
    // Needed when the two boxes had come to agree: both on would flip to both off, and this line
    // turns one-touch back on.
    if (mOneTouchBox) mOneTouchBox->setSelected(!swipe);
    Support::SetSwipeControlsEnabled(swipe);
}

// The flag leads and the box follows it, so the toggle works without a box. AttachToScene reads
// the setting again, so the flag holds for one showing only.
void PaloSceneMiniMenu::ToggleSoundEffects() {
    mSoundEffectsOn = !mSoundEffectsOn;
    SetChecked(mSfxBox, mSoundEffectsOn);
    Support::SendSoundEffects(mSoundEffectsOn);
}

// mMusicOn must stay current here, because HandleMessage sends it again after the app resumes or
// the audio session changes.
void PaloSceneMiniMenu::ToggleMusic() {
    mMusicOn = !mMusicOn;
    SetChecked(mMusicBox, mMusicOn);
    Support::SendMusic(mMusicOn);
}

void PaloSceneMiniMenu::OnInboxButton() { OnlineOrNoInternet("PaloSceneMessages", FervoPopUpManager::Needs::kInbox); }

void PaloSceneMiniMenu::OnSocialButton() {
    if (MiniMenuSignedIn()) {
        // The answer needs nothing of this screen, which may be gone by the time it comes.
        Support::ShowChoicePopup("STRID_CORE_GENERIC_LOGOUT", "STRID_CORE_LOGOUT_POPUP", "STRID_CORE_GENERIC_LOGOUT", kLogoutIntention,
                                 "STRID_CORE_GENERIC_CANCEL", kLogoutCancelIntention,
                                 [](const kelvstl::string& intention) { PaloSceneMiniMenu::OnLogoutAnswer(intention); });
        return;
    }
    // Stays disabled while the login runs, so a second press cannot send a second request; any of
    // the sign-in messages in HandleMessage enables it again.
    if (mSocialButton) mSocialButton->setEnabled(false);
    // Subscribed before the request goes out, so that even an immediate answer is heard. These ids
    // are dropped in OnViewHidden, not when the answer comes.
    Support::Subscribe(this, {CloudSave::kMsgSplashIdle, SocialNetworkWrapper::kMsgLoginFailed, SocialNetworkWrapper::kMsgLoginCancelled});
    Support::Send(FacebookManager::kMsgRequestLogin);
}

// Cancel, like any other intention, does nothing. The method is static so that the popup's answer
// needs no living menu.
void PaloSceneMiniMenu::OnLogoutAnswer(const kelvstl::string& intention) {
    if (intention == kLogoutIntention) Support::Send(FacebookManager::kMsgRequestLogout);
}

// The message data is ignored: each case asks the services for the present state, so a repeated or
// late message does no harm. True is returned for unknown ids as well.
bool PaloSceneMiniMenu::HandleMessage(unsigned int id, void*) {
    switch (id) {
    // Failure and cancellation share the path of success, since the label and profile are rebuilt
    // from the actual sign-in state whatever the outcome.
    case SocialNetworkWrapper::kMsgLoggedIn:
    case SocialNetworkWrapper::kMsgLoggedOut:
    case SocialNetworkWrapper::kMsgLoginFailed:
    case SocialNetworkWrapper::kMsgLoginCancelled:
    case CloudSave::kMsgSplashIdle:
        if (mSocialButton) mSocialButton->setEnabled(true);
        RefreshLoginLabel();
        RefreshProfile();
        break;
    case PaloLayerUnifiedHeader::kMsgProfileRefreshed: RefreshProfile(); break;
    case PaloPauseMenuPopUp::kGameMsgAppResumed:
    case PaloPauseMenuPopUp::kGameMsgAppForeground:
    case AudioManager::kMsgAudioSessionChanged:
        mOtherAudioPlaying = Support::IsOtherAudioPlaying();
        ApplyOtherAudio();
        // Sends the player's own choice again; other audio disables the buttons but never changes
        // mMusicOn.
        Support::SendMusic(mMusicOn);
        break;
    default: break;
    }
    return true;
}

void PaloSceneMiniMenu::ApplyOtherAudio() {
    if (mMusicButton) mMusicButton->setEnabled(!mOtherAudioPlaying);
    if (mSfxButton) mSfxButton->setEnabled(!mOtherAudioPlaying);
}

// The label names what a press will do, not the present state: signed in, it reads as logout.
void PaloSceneMiniMenu::RefreshLoginLabel() {
    if (mLoginText) mLoginText->setString(MiniMenuSignedIn() ? "STRID_CORE_GENERIC_LOGOUT" : "STRID_CORE_LOGIN_LOGIN", false);
}

void PaloSceneMiniMenu::ShowEditProfile(bool shown) {
    if (mEditProfile) mEditProfile->setVisible(shown);
    if (mEditProfilePlate) mEditProfilePlate->setVisible(shown);
}

void PaloSceneMiniMenu::ShowProfileGlyphWithoutPicture() {
    // The glyph stands in for a picture not loaded; under a loaded one it would only be hidden.
    palo2d::Node* holder = mProfileImage ? mProfileImage->getParent() : nullptr;
    palo2d::Node* glyph = holder ? holder->getChildByName("Text_ProfileGlyph") : nullptr;
    // Must run after loadTexture, as it judges by the size of the picture: width 0 shows the
    // glyph, width 64 hides it.
    if (glyph) glyph->setVisible(mProfileImage->getVirtualRendererSize().width <= 0);
}

void PaloSceneMiniMenu::RefreshProfile() {
    if (MiniMenuSignedIn()) {
        SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
        ShowEditProfile(false);
        if (mName) {
            kelvstl::string name;
            // The name is converted to UTF-8 for the text widget, then set with true as finished
            // text; the labels in this file pass a string id with false.
            StdC::ConvertToUtf8(name, social->GetUserName().c_str());
            mName->setString(name, true);
        }
        if (mProfileImage) {
            const kelvstl::string id = social->GetUserId();
            // Widens the id one char to one 16-bit unit, which is exact for ASCII ids such as
            // digits.
            const kelvstl::string16 wideId(id.begin(), id.end());
            mProfileImage->loadTexture(FacebookManager::GetInstance()->GetSmallPicturePathForWideId(wideId, true, nullptr));
        }
        ShowProfileGlyphWithoutPicture();
        return;
    }
    ShowEditProfile(true);
    // A picture id without an entry leaves the picture as it is.
    if (ProfilePic* picture = PaloSceneHelpers::GetPlayerAvatarPicture(); picture && mProfileImage) mProfileImage->loadTexture(picture->mIcon);
    ShowProfileGlyphWithoutPicture();
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a player profile the name already shown stays.
    if (mName && player) mName->setString(player->GetAvatarName(), true);
}

} // namespace Zazi::RivoriApp
