#pragma once
// The lobby's friends tab: battles against social-network friends who play battles, read from
// the friends-playing reply, and a button that invites friends or, while the player is signed
// out of the social network, signs in. Each row is a battle row of the friends' list kind; the
// list owns its items and with them their battles, and is empty after every show until the next
// reply.
#include "screens/battles/PaloLayerBattlesLobbyList.h"

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class PaloLayerBattlesLobbyFacebook : public PaloScreenWidget<PaloLayerBattlesLobbyFacebook>, public PaloLayerBattlesListBase {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_LobbyFacebook.csb";
    // The filterFriendsPlayingBattles reply arrived (its reply node).
    static constexpr unsigned int kMsgFriendsBattles = 816;
    static constexpr unsigned int kMsgMaintenance = 899;
    static constexpr int32_t kListKindFriends = 1;

    PaloLayerBattlesLobbyFacebook();
    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The rows of the reply's "friends", in reply order; a reply in maintenance empties the list
    // and announces it (899) instead.
    void SetFriendsReply(Json::JsonDomNode* reply);

    palo2d::ui::Button* GetInviteButton() const { return mInviteButton; }
    palo2d::ui::Text* GetInviteText() const { return mInviteText; }
    palo2d::ui::Text* GetLoginHintText() const { return mLoginHintText; }

private:
    void RefreshInviteButton();
    void Subscribe(bool on);

    palo2d::ui::Button* mInviteButton = nullptr;
    palo2d::ui::Text* mInviteText = nullptr;
    palo2d::ui::Text* mLoginHintText = nullptr;
};

} // namespace Zazi::RivoriApp
