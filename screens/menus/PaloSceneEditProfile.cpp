/*
 * Lets the player type a name and pick a picture, or sign in to the social network, and stores the
 * result in the network profile. LoadMembers binds the widgets and fills the picture grid;
 * AttachToScene then reads the follow-up, subscribes to the messages and calls Refresh, which
 * copies the profile into mName and mPictureId. Typing and picture taps change just those two
 * copies until OnOkButton writes them back. OK and a profile replaced after a login both end in
 * Finish. Listeners joined by StartNameEntry are left through EndNameEntry, which hiding and
 * unloading call while an entry runs.
 */
#include "screens/menus/PaloSceneEditProfile.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/UserProfile.h"
#include "server/CloudSaveMessages.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <cmath>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneEditProfile);

namespace {

namespace Support = MenuScreenSupport;

// Borrowed pointers set by SetKeyboards and shared by all instances of the screen; nothing here
// frees them. StartNameEntry copies the one it uses into a member, so a later SetKeyboards call
// does not pull a running entry off its keyboard.
Brasq::IVirtualKeyboard* gEditProfileVirtualKeyboard = nullptr;
Brasq::IKeyboard* gEditProfilePhysicalKeyboard = nullptr;

// AttachToScene walks this list to subscribe and OnViewHidden to unsubscribe, so an id added here
// is covered on both sides. The profile-replaced and splash-idle messages stay out because they
// are joined later, in the course of a login.
constexpr unsigned int kEditProfileMessages[] = {PaloSceneEditProfile::kMsgStartNameEntry, SocialNetworkWrapper::kMsgLoggedIn,
                                                 SocialNetworkWrapper::kMsgLoggedOut, SocialNetworkWrapper::kMsgLoginFailed,
                                                 SocialNetworkWrapper::kMsgLoginCancelled};

// A wrapper that does not exist counts as signed out.
bool EditProfileSignedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

// One UTF-16 unit as UTF-8; empty for half of a surrogate pair, which does not convert alone.
kelvstl::string Utf8OfUnit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return kelvstl::string();
    kelvstl::string out;
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        // Two bytes carry 5 and 6 bits: é, 0xE9, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: the euro sign, 0x20AC, gives 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

} // namespace

bool PaloSceneEditProfile::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneEditProfile.className.empty(); }

void PaloSceneEditProfile::SetKeyboards(Brasq::IVirtualKeyboard* virtualKeyboard, Brasq::IKeyboard* physicalKeyboard) {
    gEditProfileVirtualKeyboard = virtualKeyboard;
    gEditProfilePhysicalKeyboard = physicalKeyboard;
}

int32_t PaloSceneEditProfile::GridColumns(float viewWidth, float cellWidth) {
    // The negated comparisons catch NaN as well as zero and negative sizes before the division.
    if (!(cellWidth > 0.0f) || !(viewWidth > 0.0f)) return 1;
    // The cast drops a partial column: 1000 / 300 gives 3, while 100 / 150 gives 0 and is raised
    // to 1 below. BuildAvatarGrid divides by the result, so it must not be 0.
    const auto columns = static_cast<int32_t>(viewWidth / cellWidth);
    return columns < 1 ? 1 : columns;
}

size_t PaloSceneEditProfile::TrimmedLength(const kelvstl::string& name) {
    // Two indices close in from the ends and the name itself stays unchanged: "  ab " ends with
    // first 2 and last 4, which gives 2. A name of nothing but blanks moves first up to last and
    // gives 0.
    size_t first = 0;
    size_t last = name.size();
    while (first < last && (name[first] == ' ' || name[first] == '\t')) ++first;
    while (last > first && (name[last - 1] == ' ' || name[last - 1] == '\t')) --last;
    return last - first;
}

void PaloSceneEditProfile::RemoveLastCharacter(kelvstl::string& name) {
    if (name.empty()) return;
    // Walks back from the last byte to the character's lead byte and cuts from there. In "aé",
    // bytes 61 C3 A9, end goes from 2 to 1 and "a" remains.
    size_t end = name.size() - 1;
    // Continuation bytes (10xxxxxx) belong to the character whose lead byte comes before them.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.erase(end);
}

void PaloSceneEditProfile::LoadMembers() {
    mNamePanel = Support::FindPart<palo2d::ui::Layout>(this, "Panel_ProfileNameBG", kSceneFile);
    mOkButton = Support::FindPart<palo2d::ui::Button>(this, "Button_OK", kSceneFile);
    mOkPlate = Support::FindPart<palo2d::Node>(this, "Button_OK_Plate", kSceneFile);
    mNameRule = Support::FindPart<palo2d::ui::Text>(this, "Text_NameRule", kSceneFile);
    mSocialButton = Support::FindPart<palo2d::ui::Button>(this, "Button_FBLogin", kSceneFile);
    mNameText = Support::FindPart<palo2d::ui::Text>(this, "Text_ProfileName", kSceneFile);
    mSocialText = Support::FindPart<palo2d::ui::Text>(this, "Text_FBLogin", kSceneFile);
    mAvatarGrid = Support::FindPart<palo2d::ui::ScrollView>(this, "ScrollView_ProfileImage", kSceneFile);
    mDummyItem = Support::FindPart<palo2d::Node>(this, "DummyScrollItem", kSceneFile);
    mScrim = Support::FindPart<palo2d::Node>(this, "FileNode_Scrim", kSceneFile);
    mSelectedItem = nullptr;
    // Needs mAvatarGrid and mDummyItem, so it follows the lookups. The items get their pictures
    // later, in Refresh.
    BuildAvatarGrid();
    if (mSocialButton) mSocialButton->addClickEventListener([this](palo2d::Ref*) { OnSocialButton(); });
    if (mOkButton) mOkButton->addClickEventListener([this](palo2d::Ref*) { OnOkButton(); });
    // The tap takes effect by way of HandleMessage, so it does nothing until AttachToScene has
    // subscribed.
    if (mNamePanel) mNamePanel->addClickEventListener([](palo2d::Ref*) { Support::Send(kMsgStartNameEntry); });
}

void PaloSceneEditProfile::BuildAvatarGrid() {
    if (!mAvatarGrid || !mDummyItem) return;
    const palo2d::Size view = mAvatarGrid->getContentSize();
    const palo2d::Size cell = mDummyItem->getContentSize();
    // The dummy item supplies the cell size, enlarged by half and rounded down: a width of 101
    // gives 151.
    const float cellWidth = std::floor(1.5f * cell.width);
    const float cellHeight = std::floor(1.5f * cell.height);
    const int32_t columns = GridColumns(view.width, cellWidth);
    // A cell height of zero must not reach the division.
    const int32_t visibleRows = cellHeight > 0.0f ? static_cast<int32_t>(view.height / cellHeight) : 0;
    // One column wider than the view would leave a negative remainder; 0 makes the cells start at
    // the left edge instead.
    const float spareX = view.width > columns * cellWidth ? view.width - columns * cellWidth : 0.0f;
    const float spareY = view.height - visibleRows * cellHeight;
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    const int32_t count = pictures->GetCount();
    // Rounds up so that a partly filled last row counts: 7 pictures in 3 columns give (7 + 2) / 3
    // = 3 rows, and no pictures give 0.
    const int32_t rows = (count + columns - 1) / columns;
    const float contentHeight = rows * cellHeight;
    float x = spareX * 0.5f;
    // y grows upwards, so the first row starts at the top of the content and later rows go down.
    // With a view of 1000 by 700, cells of 300 by 300 and 7 pictures, both margins are 50, the
    // content is 900 high, and the first cell starts at 50, 650 with its centre at 200, 800.
    float y = spareY * 0.5f + contentHeight - cellHeight;
    // Counting from 1 makes i % columns zero on the last cell of a row, which is where x returns
    // to the margin.
    for (int32_t i = 1; i <= count; ++i) {
        PaloView* owner = GetOwner();
        palo2d::Node* node = owner ? owner->BuildSceneFile(PaloLayerProfilePicItem::kSceneFile) : nullptr;
        auto* item = dynamic_cast<PaloLayerProfilePicItem*>(node);
        if (!item) {
            Support::ReportScenePart(PaloLayerProfilePicItem::kSceneFile, "root");
            // The items share one scene file, so the loop gives up at the first failure; items
            // already added stay in the grid.
            break;
        }
        // The view's own load pass has begun: the item binds its members here. An item is the
        // root of its own file, whose touch no enclosing file sets up: it is set up here.
        item->LoadMembers();
        item->setTouchEnabled(true);
        item->addTouchEventListener(item->findTouchCallback("OnTouch"));
        item->SetOwner(this);
        mAvatarGrid->addChild(item);
        // Items are centred on their point: the cell's middle.
        item->setPosition(palo2d::Vec2(x + cellWidth * 0.5f, y + cellHeight * 0.5f));
        x += cellWidth;
        if (i % columns == 0) {
            x = spareX * 0.5f;
            y -= cellHeight;
        }
    }
    mAvatarGrid->setInnerContainerSize(palo2d::Size(view.width, contentHeight));
    PaloSceneHelpers::RefreshNodeLayout(mAvatarGrid);
}

void PaloSceneEditProfile::AttachToScene() {
    mFollowUp = kFollowUpNone;
    if (PaloView* owner = GetOwner()) {
        if (owner->mUserData) {
            // The opener passes a small number in the pointer itself, not an address, so it is
            // cast back and must not be dereferenced. Null means that no follow-up was asked for.
            mFollowUp = static_cast<int32_t>(reinterpret_cast<intptr_t>(owner->mUserData));
            if (mScrim) mScrim->setVisible(true);
        }
        // Used up here, so that a later attach without new data does not repeat an old follow-up.
        owner->mUserData = nullptr;
    }
    for (unsigned int id : kEditProfileMessages) Support::Subscribe(this, {id});
    mEditing = false;
    Refresh();
}

void PaloSceneEditProfile::OnViewShown() { PaloSceneHelpers::RefreshNodeLayout(mAvatarGrid); }

void PaloSceneEditProfile::OnViewHidden() {
    for (unsigned int id : kEditProfileMessages) Support::Unsubscribe(this, id);
    // These two are joined along the way of a login, so they are dropped here however far it got.
    Support::Unsubscribe(this, {NetworkUserProfile::kMessageProfileReplaced, CloudSave::kMsgSplashIdle});
    // The keyboards outlive the screen, so a listener left behind would hold a pointer to a screen
    // that is gone.
    if (mEditing) EndNameEntry();
}

void PaloSceneEditProfile::OnViewUnload() {
    // Covers an unload while an entry still runs; after OnViewHidden has ended it, mEditing is
    // false and this is skipped.
    if (mEditing) EndNameEntry();
    mNamePanel = nullptr;
    mOkButton = mSocialButton = nullptr;
    mOkPlate = nullptr;
    mNameText = mSocialText = mNameRule = nullptr;
    mAvatarGrid = nullptr;
    mDummyItem = mScrim = nullptr;
    mSelectedItem = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneEditProfile::Refresh() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    mName = player ? player->GetPlayerDataString(u"AvatarName") : kelvstl::string();
    RefreshNameText();
    const int32_t stored = player ? player->GetPlayerDataAvatarIconId() : 0;
    // A stored id of 0 is shown as picture 1, and OK then saves it as 1.
    mPictureId = stored == 0 ? 1 : stored;
    if (mAvatarGrid) {
        ProfilePicManager* pictures = ProfilePicManager::GetInstance();
        // Counts picture items rather than children, so another kind of node in the grid does not
        // shift the pairing of items with the manager's pictures. Where GetAt gives null, the item
        // keeps the picture it had.
        unsigned int index = 0;
        for (palo2d::Node* child : mAvatarGrid->getChildren()) {
            auto* item = dynamic_cast<PaloLayerProfilePicItem*>(child);
            if (!item) continue;
            if (ProfilePic* picture = pictures->GetAt(index)) item->SetProfilePic(picture);
            ++index;
            item->SetOwner(this);
            const ProfilePic* shown = item->GetProfilePic();
            if (shown && shown->mId == mPictureId) {
                mSelectedItem = item;
                item->SetState(PaloLayerProfilePicItem::kSelected);
            } else {
                item->SetState(PaloLayerProfilePicItem::kNormal);
            }
        }
    }
    RefreshSocialButton();
    // An earlier login or logout request may have left the button switched off.
    if (mSocialButton) mSocialButton->setEnabled(true);
}

void PaloSceneEditProfile::RefreshNameText() {
    const size_t trimmed = TrimmedLength(mName);
    // During an entry an empty name shows as an empty field; otherwise a blank name gives way to
    // the prompt. The second argument of setString is true for text shown as it stands and false
    // for a string id.
    if (trimmed > 0 || mEditing) {
        if (mNameText) mNameText->setString(mName, true);
        // Counts bytes, not characters: "ab" leaves OK off, "abc" turns it on, and so does a
        // single three-byte character.
        EnableOk(trimmed > kMinTrimmedNameBytes);
        return;
    }
    if (mNameText) mNameText->setString("STRID_CORE_PROFILE_ENTERNAME", false);
    EnableOk(false);
}

void PaloSceneEditProfile::EnableOk(bool enabled) {
    if (mOkButton) mOkButton->setEnabled(enabled);
    // An OK that takes no tap must not look as if it did: its plate dims and the rule is said.
    constexpr uint8_t kDimmedOpacity = 90;
    if (mOkPlate) mOkPlate->setOpacity(enabled ? 255 : kDimmedOpacity);
    if (mNameRule) mNameRule->setVisible(!enabled);
}

void PaloSceneEditProfile::RefreshSocialButton() {
    if (mSocialText) mSocialText->setString(EditProfileSignedIn() ? "STRID_CORE_GENERIC_LOGOUT" : "STRID_CORE_LOGIN_LOGIN", false);
}

void PaloSceneEditProfile::SetSelectedItem(PaloLayerProfilePicItem* item) {
    mSelectedItem = item;
    // mPictureId is what OK saves. A null item, or one without a picture, changes the selection
    // but leaves the last id in place.
    if (item && item->GetProfilePic()) mPictureId = item->GetProfilePic()->mId;
}

bool PaloSceneEditProfile::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case kMsgStartNameEntry: StartNameEntry(); break;
    case SocialNetworkWrapper::kMsgLoggedIn:
        if (mSocialButton) mSocialButton->setEnabled(true);
        RefreshSocialButton();
        // Signing in does not finish the screen by itself: it waits for the player's data, whose
        // message leads to Finish.
        Support::Subscribe(this, {NetworkUserProfile::kMessageProfileReplaced});
        break;
    case CloudSave::kMsgSplashIdle:
    case SocialNetworkWrapper::kMsgLoggedOut:
    case SocialNetworkWrapper::kMsgLoginFailed:
    case SocialNetworkWrapper::kMsgLoginCancelled:
        // However the request ended, the button that OnSocialButton switched off works again and
        // its label follows the current sign-in state.
        if (mSocialButton) mSocialButton->setEnabled(true);
        RefreshSocialButton();
        break;
    case NetworkUserProfile::kMessageProfileReplaced:
        // Dropped before Finish, so that a second replacement does not finish the screen again.
        Support::Unsubscribe(this, NetworkUserProfile::kMessageProfileReplaced);
        Finish();
        break;
    default: break;
    }
    return true;
}

void PaloSceneEditProfile::StartNameEntry() {
    // A second tap during an entry must not join the listeners twice or wipe what has been typed.
    if (mEditing) return;
    mEditing = true;
    mEntryVirtualKeyboard = gEditProfileVirtualKeyboard;
    // At most one keyboard is joined, the virtual one first. With neither, the entry still starts,
    // but without listeners.
    mEntryPhysicalKeyboard = mEntryVirtualKeyboard ? nullptr : gEditProfilePhysicalKeyboard;
    if (mEntryVirtualKeyboard) {
        mEntryVirtualKeyboard->SetVisible(true);
        mEntryVirtualKeyboard->AddKeyListener(this);
        mEntryVirtualKeyboard->AddCharacterListener(this);
        mEntryVirtualKeyboard->AddVirtualKeyboardListener(this);
    } else if (mEntryPhysicalKeyboard) {
        mEntryPhysicalKeyboard->AddKeyListener(this);
        mEntryPhysicalKeyboard->AddCharacterListener(this);
    }
    // An entry starts from nothing rather than from the old name. As mEditing is already true,
    // RefreshNameText shows an empty field and not the prompt.
    mName.clear();
    RefreshNameText();
}

void PaloSceneEditProfile::EndNameEntry() {
    if (mEntryVirtualKeyboard) {
        mEntryVirtualKeyboard->SetVisible(false);
        mEntryVirtualKeyboard->RemoveKeyListener(this);
        mEntryVirtualKeyboard->RemoveCharacterListener(this);
        mEntryVirtualKeyboard->RemoveVirtualKeyboardListener(this);
    } else if (mEntryPhysicalKeyboard) {
        mEntryPhysicalKeyboard->RemoveKeyListener(this);
        mEntryPhysicalKeyboard->RemoveCharacterListener(this);
    }
    // Cleared so that another call has no listener to leave. mName is kept, which leaves the typed
    // name ready for OK.
    mEntryVirtualKeyboard = nullptr;
    mEntryPhysicalKeyboard = nullptr;
    mEditing = false;
}

void PaloSceneEditProfile::OnCharacter(Brasq::IKeyboard*, char16_t character) {
    if (!mEditing) return;
    // The size is tested before the character is added: a name of 11 bytes can still take a
    // three-byte character and end at 14, the most that typing can reach.
    if (mName.size() <= kMaxNameBytesBeforeCharacter) mName += Utf8OfUnit(character);
    RefreshNameText();
}

void PaloSceneEditProfile::OnKeyDown(Brasq::IKeyboard*, int32_t key) {
    if (!mEditing) return;
    if (key == kKeyBackspace) {
        RemoveLastCharacter(mName);
        RefreshNameText();
    } else if (key == kKeyReturn || key == kKeyEscape) {
        // Escape keeps the typed name just as return does; neither saves it.
        EndNameEntry();
    }
}

void PaloSceneEditProfile::OnKeyboardVisibilityChanged(Brasq::IVirtualKeyboard*, bool visible) { mEditing = visible; }

void PaloSceneEditProfile::OnSocialButton() {
    // Stays off until an answer reaches HandleMessage, so repeated taps do not send repeated
    // requests.
    if (mSocialButton) mSocialButton->setEnabled(false);
    if (EditProfileSignedIn()) {
        Support::Send(FacebookManager::kMsgRequestLogout);
        return;
    }
    // Joined before the request goes out, so that a message sent while the request is being
    // handled is not missed.
    Support::Subscribe(this, {CloudSave::kMsgSplashIdle});
    Support::Send(FacebookManager::kMsgRequestLogin);
}

void PaloSceneEditProfile::OnOkButton() {
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) {
        player->SetAvatarName(mName.c_str(), 1);
        player->SetAvatarIconId(mPictureId, 1);
    }
    UserProfile::GetInstance()->SaveSettings();
    // The leaderboard copies the new picture into the player's own row when it hears this.
    Support::Send(NetworkUserProfile::kMessageProfileEdited);
    Finish();
}

void PaloSceneEditProfile::Finish() {
    Support::WriteBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    Support::SaveContainer(u"DeviceSettings");
    // kFollowUpNone and unknown values match neither test, and the screen then just goes back.
    if (mFollowUp == kFollowUpTournaments) Support::PostViewChange("Palo_Scene_Tournaments");
    if (mFollowUp == kFollowUpBattles) Support::PostViewChange("PaloSceneBattlesLobby");
    // Going back needs an earlier screen in the history; with a single entry there is none to
    // return to.
    if (PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetSceneHistory().size() > 1) {
        Support::Send(PaloSceneManager::kMsgBackKey);
    }
}

} // namespace Zazi::RivoriApp
