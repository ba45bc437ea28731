/*
 * Fills a scrolling list with friends' battles read from a reply node, and runs a button that
 * either invites friends or signs in. Showing the view subscribes it to the login, logout and
 * friends messages and empties the rows; the friends message then rebuilds them through
 * SetFriendsReply, while login and logout only refresh the button's label and the login hint.
 * Hiding or unloading the view unsubscribes it. The rows live in the list base, which passes their
 * count to the scroll view on Reload.
 */
#include "screens/battles/PaloLayerBattlesLobbyFacebook.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/framework/FervoPopUpManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <memory>

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

PALO_SCREEN_READER(PaloLayerBattlesLobbyFacebook);

PaloLayerBattlesLobbyFacebook::PaloLayerBattlesLobbyFacebook()
    : PaloLayerBattlesListBase(kSceneFile, "ScrollView_FBLobby_extended", "Dummy_BattlesLobbyFacebookItem", kListKindFriends) {}

bool PaloLayerBattlesLobbyFacebook::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLobbyFacebook.className.empty(); }

void PaloLayerBattlesLobbyFacebook::LoadMembers() {
    BindList(this);
    mInviteButton = FindBattlePart<palo2d::ui::Button>(this, "Button_InviteFriends", kSceneFile);
    mInviteText = FindBattlePart<palo2d::ui::Text>(this, "Text_Invite", kSceneFile);
    mLoginHintText = FindBattlePart<palo2d::ui::Text>(this, "Text_LogintoFB", kSceneFile);
}

void PaloLayerBattlesLobbyFacebook::OnViewUnload() {
    Subscribe(false);
    ForgetList();
    mInviteButton = nullptr;
    mInviteText = mLoginHintText = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

// One id list serves both directions, so an id added here is also released when the view hides or
// unloads.
void PaloLayerBattlesLobbyFacebook::Subscribe(bool on) {
    ListenToBattleMessages(this, {SocialNetworkWrapper::kMsgLoggedIn, SocialNetworkWrapper::kMsgLoggedOut, kMsgFriendsBattles}, on);
}

void PaloLayerBattlesLobbyFacebook::AttachToScene() {
    Subscribe(true);
    // The rows go without a reload: the view shows nothing of this tab until a reply reloads it.
    ClearRows();
    RefreshInviteButton();
}

void PaloLayerBattlesLobbyFacebook::OnViewHidden() {
    ClearRows();
    Reload();
    Subscribe(false);
    RefreshInviteButton();
}

bool PaloLayerBattlesLobbyFacebook::HandleMessage(unsigned int id, void* data) {
    // The cast relies on the sender of this id passing the reply node as data; the login and
    // logout branch does not look at data.
    if (id == kMsgFriendsBattles) SetFriendsReply(static_cast<Json::JsonDomNode*>(data));
    else if (id == SocialNetworkWrapper::kMsgLoggedIn || id == SocialNetworkWrapper::kMsgLoggedOut) RefreshInviteButton();
    return true;
}

// Builds the list from scratch, so a second reply replaces the rows rather than adding to them. A
// null reply skips the parsing and reloads an empty list.
void PaloLayerBattlesLobbyFacebook::SetFriendsReply(Json::JsonDomNode* reply) {
    ClearRows();
    if (reply) {
        bool maintenance = false;
        JsonUtil::GetBool(JsonUtil::GetMember(reply, "maintenanceMode"), maintenance);
        if (maintenance) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgMaintenance);
            return;
        }
        Json::JsonDomNode* friends = JsonUtil::GetArrayMember(reply, "friends");
        const int32_t count = JsonUtil::GetArraySize(friends);
        for (int32_t index = 0; index < count; ++index) {
            // An element that is no battle object has nothing a row could show: it is skipped like
            // one that does not read.
            Json::JsonDomNode* element = JsonUtil::GetArrayObject(friends, index);
            if (!element) continue;
            auto battle = std::make_shared<Battle>();
            // Read gets the whole reply besides the element. Five elements, of which one is no
            // object and one fails to read, give three rows.
            if (!battle->Read(element, kBattleSourceFriend, reply)) continue;
            mRows.push_back(std::make_shared<BattlesLobbyItem>(std::move(battle)));
        }
    }
    Reload();
}

void PaloLayerBattlesLobbyFacebook::RefreshInviteButton() {
    const bool signedIn = SocialNetworkWrapper::GetInstance()->IsLoggedIn();
    if (mLoginHintText) mLoginHintText->setVisible(!signedIn);
    if (mInviteText) mInviteText->setString(GetLocalizedText(signedIn ? "STRID_CORE_GENERIC_INVITE" : "STRID_CORE_LOGIN_LOGIN"), true);
}

void PaloLayerBattlesLobbyFacebook::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The null check on sender matters because mInviteButton is null while unbound, and two nulls
    // would compare equal.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mInviteButton) {
        SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
        const auto ask = social->IsLoggedIn() ? FervoPopUpManager::SocialAsk::kInvite : FervoPopUpManager::SocialAsk::kLogin;
        // The first check that applies ends the tap: the social network popup, then the one for no
        // connection, then the invitation or the login. This branch is empty because the popup
        // just shown is the whole answer.
        if (FervoPopUpManager::ShowNoSocialNetworkPopup(ask)) {
        } else if (!BattleCommandsOnline()) {
            FervoPopUpManager::ShowNoInternetPopup();
        } else if (social->IsLoggedIn()) {
            social->InviteFriends(GetLocalizedText("STRID_CORE_GENERIC_INVITEFRIENDS").c_str(),
                                  GetLocalizedText("STRID_CORE_GENERIC_INVITEDESCRIPTION").c_str());
        } else {
            social->Login();
        }
    }
    PaloScreenWidgetBase::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
