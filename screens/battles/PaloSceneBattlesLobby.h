#pragma once
// The battles lobby ("PaloSceneBattlesLobby"): the player's running battles, the finished ones,
// the friends' battles and the opponent search, each on a tab the lobby's timeline moves between,
// under the header and the daily quest panel. It keeps the three battle lists it asks the game
// server for (current, history, offered), hands them to the list layers (which keep copies of
// their own), acts on a row's battle (play, taunt, result, rematch) after the energy and limit
// checks, and shows what went wrong: the error popup with a retry for a retryable reason, the
// maintenance popup, and, offline, the way back to the main menu. Tutorial scripts may run their
// steps on it: every message and tick reaches its scripter side last.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"
#include "screens/battles/BattleLists.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
}

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

struct Battle;
struct BattlesLobbyItem;
class PaloLayerBattleQuest;
class PaloLayerBattlesLobbyFacebook;
class PaloLayerBattlesLobbyHeader;
class PaloLayerBattlesLobbyHistory;
class PaloLayerBattlesLobbyMain;
class PaloLayerBattlesSearchOpponents;
class PaloLayerNetworkLoader;

enum LobbyTab : int32_t { kLobbyTabMain = 0, kLobbyTabHistory = 1, kLobbyTabFriends = 2, kLobbyTabSearch = 3 };

class PaloSceneBattlesLobby : public palo2d::ui::Widget,
                              public palostudio::WidgetCallBackHandlerProtocol,
                              public IPaloViewLifeCycle,
                              public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "PaloSceneBattlesLobby";
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_Lobbybuttons.csb";

    static constexpr const char* kAnimExpandMain = "animation_LobbyExpandandMainLobby";
    static constexpr const char* kAnimSearch = "animation_SearchOpponents";
    static constexpr const char* kAnimBackToLobby = "animation_BackToLobby";
    static constexpr const char* kAnimRefreshList = "animation_RefreshList";
    static constexpr const char* kAnimMainToFriends = "animation_LobbyMainToLobbyFB";
    static constexpr const char* kAnimMainToHistory = "animation_LobbyMainToLobbyHistory";
    static constexpr const char* kAnimFriendsToHistory = "animation_LobbyFBToLobbyHistory";
    static constexpr const char* kAnimHistoryToFriends = "animation_LobbyHistoryToLobbyFB";
    static constexpr const char* kAnimFriendsToMain = "animation_LobbyFBToMainLobby";
    static constexpr const char* kAnimHistoryToMain = "animationLobbyHistoryToMainLobby";
    static constexpr const char* kAnimMinimize = "animation_LobbyMinimizeMainLobby";

    // Popup intentions.
    static constexpr const char* kRetryCurrent = "retry_get_current_battles";
    static constexpr const char* kRetryFriends = "retry_friends_playing_battles";
    static constexpr const char* kRetryHistory = "retry_get_history_battles";
    static constexpr const char* kCancelled = "cancelled";
    static constexpr const char* kRetrySearch = "retry_find_battle_opponents";
    static constexpr const char* kCloseSearch = "close_find_battle_opponents";
    static constexpr const char* kBackToCoverFlow = "back_to_coverflow";

    // Messages heard.
    static constexpr unsigned int kMsgActOnBattle = 323;
    static constexpr unsigned int kMsgTauntRead = 329;
    static constexpr unsigned int kMsgOffline = 649;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgPlayerDataChanged = 793;
    static constexpr unsigned int kMsgCurrentBattles = 806;
    static constexpr unsigned int kMsgCurrentBattlesFailed = 807;
    static constexpr unsigned int kMsgHistoryBattles = 808;
    static constexpr unsigned int kMsgHistoryBattlesFailed = 809;
    static constexpr unsigned int kMsgOpponents = 810;
    static constexpr unsigned int kMsgOpponentsFailed = 811;
    // The search found nobody, or no answer came: the lobby says so.
    static constexpr const char* kTextNoOpponents = "STRID_CORE_BATTLE_NOOPPONENTS";
    // A list the server did not give while the game is online: the connection is there.
    static constexpr const char* kTextRequestFailed = "STRID_CORE_POPUP_REQUESTCANTBEPROCESSED_TEXT";
    static constexpr unsigned int kMsgFriendsBattles = 816;
    static constexpr unsigned int kMsgFriendsBattlesFailed = 817;
    static constexpr unsigned int kMsgMaintenance = 899;
    static constexpr unsigned int kMsgSwitchTab = 962;
    // Messages sent.
    static constexpr unsigned int kMsgEntryAnimationDone = 932;
    static constexpr unsigned int kMsgSearchPressed = 933;
    static constexpr unsigned int kMsgInTransitionEnded = 338;

    static constexpr int32_t kUnlockTierInfo = 1135;
    static constexpr int32_t kInterstitialRematch = 14;
    static constexpr int32_t kGameModeBattles = 3;

    static bool IsRegistered();
    static PaloSceneBattlesLobby* create();

    PaloSceneBattlesLobby();
    ~PaloSceneBattlesLobby() override;

    // ---- Screen pattern ----------------------------------------------------------------------
    bool HandleMessage(unsigned int id, void* data) override;
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    // Plays the minimize animation and reports the lobby done when it ends, at once without it.
    void BeginHide() override;
    void OnViewHidden() override;
    // The back step leaves the search for the tab before it; elsewhere the scene manager goes back.
    bool OnBackPressed() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    // ---- Tabs --------------------------------------------------------------------------------
    void SwitchTab(int32_t tab);
    void ReturnToLobby();
    void PlayLobbyAnimation(const kelvstl::string& name);
    void OnLobbyAnimationFinished(const kelvstl::string& name);

    // ---- Data --------------------------------------------------------------------------------
    void RequestCurrentBattles(bool silent);
    void RequestHistoryBattles(bool silent);
    void RequestFriendsBattles(bool silent);
    void RefreshTabIfEmpty(bool silent);
    void OnPopupButton(const kelvstl::string& intention);
    // The social ids of the installed friends, comma-separated; empty without any.
    static kelvstl::string BuildFriendIdList();
    // Whether the error popup offers a retry for the reason.
    static bool IsRetryableCode(int32_t code);

    int32_t GetCurrentTab() const { return mCurrentTab; }
    int32_t GetPreviousTab() const { return mPreviousTab; }
    palo2d::ui::Button* GetSelectedTabButton() const { return mSelectedTabButton; }
    palo2d::ui::Button* GetTabButton(int32_t tab) const;
    palo2d::ui::Button* GetFindOpponentsButton() const { return mFindOpponentsButton; }
    const BattleList& GetCurrentBattles() const { return mCurrentBattles; }
    const BattleList& GetHistoryBattles() const { return mHistoryBattles; }
    const BattleList& GetOfferedOpponents() const { return mOfferedOpponents; }
    PaloLayerBattlesLobbyMain* GetMainLayer() const { return mMainLayer; }
    PaloLayerBattlesLobbyHistory* GetHistoryLayer() const { return mHistoryLayer; }
    PaloLayerBattlesLobbyFacebook* GetFriendsLayer() const { return mFriendsLayer; }
    PaloLayerBattlesSearchOpponents* GetSearchLayer() const;
    PaloLayerNetworkLoader* GetNetworkLoader() const { return mNetworkLoader; }
    const kelvstl::string& GetLastLobbyAnimation() const { return mLastLobbyAnimation; }
    bool IsLeaving() const { return mLeaving; }
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }
    // While the lobby's own timeline plays.
    bool IsAnimating() const;

private:
    void Subscribe(bool on);
    void ShowLoader();
    void HideLoader();
    void LeaveForMainMenu();
    void OnListReply(unsigned int id, Json::JsonDomNode* reply);
    void OnListFailure(void* data, const char* retryIntention);
    void OnOpponentsReply(Json::JsonDomNode* reply);
    void OnOpponentsFailure(void* data);
    // Back to the lobby with the words that no opponent could be found.
    void GiveUpSearch();
    void ShowErrorPopup(const kelvstl::string& content, bool contentIsRaw, const char* retryIntention, const char* cancelIntention);
    void ShowMaintenancePopup();
    void RequestOpponents();
    void ActOnBattle(const Battle* battle);
    void OnTauntRead(BattlesLobbyItem* item);
    void SendTaunt(Battle& battle);
    void CheckTierChange();
    void FinishLeaving();
    void ClearLists();

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::ui::Button* mTabButtons[3] = {nullptr, nullptr, nullptr};
    palo2d::ui::Button* mSelectedTabButton = nullptr;
    palo2d::ui::Button* mFindOpponentsButton = nullptr;
    PaloLayerNetworkLoader* mNetworkLoader = nullptr;
    PaloLayerBattlesLobbyHeader* mHeader = nullptr;
    palo2d::Node* mLobbyNode = nullptr;
    PaloLayerBattlesLobbyMain* mMainLayer = nullptr;
    PaloLayerBattlesLobbyFacebook* mFriendsLayer = nullptr;
    PaloLayerBattlesLobbyHistory* mHistoryLayer = nullptr;
    PaloLayerBattleQuest* mQuestLayer = nullptr;
    int32_t mCurrentTab = kLobbyTabMain;
    int32_t mPreviousTab = kLobbyTabMain;
    BattleList mCurrentBattles;
    BattleList mHistoryBattles;
    BattleList mOfferedOpponents;
    kelvstl::string mLastLobbyAnimation;
    bool mLeaving = false;
};

} // namespace Zazi::RivoriApp
