#pragma once
// The body of the tournaments scene: the tournaments the player can play now and those that have
// ended, as scrolling lists of cards under two tabs (current, history), and, when the designers
// have switched events on and one exists, the events panel with the event tile and a second card
// list. It plays an intro, then asks the game server for the tournaments and spins until they
// arrive; it plays a transition when the tab changes and an outro before the scene is left. A
// failed request or a lost connection sends the player back to the main menu at once, the
// maintenance switch through its popup's button. The statistics manager chooses and orders the
// tournaments; the lobby shows how many there are, and each card reads its entry by index.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerNetworkLoader;
class PaloLayerTournamentsEventsItem;

class PaloLayerTournamentsLobby : public PaloScreenWidget<PaloLayerTournamentsLobby>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournaments_Lobby.csb";
    static constexpr const char* kAnimIntro = "animation_TournamentIntro";
    static constexpr const char* kAnimLobbyToHistory = "animation_TournamentLobbyToHistory";
    static constexpr const char* kAnimHistoryToLobby = "animation_TournamentHistoryToLobby";
    static constexpr const char* kAnimOutro = "animation_TournamentOutro";
    static constexpr const char* kIntentionBackToMainMenu = "back_to_coverflow";
    static constexpr const char* kPowerUpUnlockPopup = "Popup_PowerupUnlock";

    static constexpr int32_t kTabCurrent = 0;
    static constexpr int32_t kTabHistory = 1;
    static constexpr const char* kHistoryEmptyText = "STRID_CORE_TOURNAMENTS_HISTORY_DESC";
    static constexpr const char* kCurrentEmptyText = "STRID_CORE_TOURNAMENTS_NONE_RUNNING";
    // The current tab left empty by tournaments the game refused from the server's list.
    static constexpr const char* kListRefusedText = "STRID_CORE_TOURNAMENTS_LIST_REFUSED";

    // Messages sent.
    static constexpr unsigned int kMsgTabCurrent = 308;
    static constexpr unsigned int kMsgTabHistory = 309;
    static constexpr unsigned int kMsgOpened = 338;
    // Messages heard.
    static constexpr unsigned int kMsgTournamentsRebuilt = 440;
    static constexpr unsigned int kMsgConnectionLost = 649;
    static constexpr unsigned int kMsgTournamentsFailed = 832;
    static constexpr unsigned int kMsgMaintenanceChanged = 898;
    // The rank goal whose unlock popup the first rebuild may show.
    static constexpr int32_t kStatTopTenRank = 48;
    static constexpr int32_t kGoalClaimable = 5;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewShown() override;
    void BeginHide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;
    void onItemsReloaded() override;

    int32_t GetSelectedTab() const { return mTab; }
    // Shows count cards of the tab (the events layout on the current tab when events exist).
    void ShowTab(int32_t count, int32_t tab);
    // Every card of both lists and the event tile forget their entries, as the statistics
    // manager is about to delete them: a card the refill does not reach (the events list's, one
    // past the count) would otherwise keep counting down on a freed entry.
    void ForgetEntries();

    palo2d::ui::UIScrollViewExtended* GetLobbyList() const { return mLobbyList; }
    palo2d::ui::UIScrollViewExtended* GetEventsList() const { return mEventsList; }
    PaloLayerTournamentsEventsItem* GetEventItem() const { return mEventItem; }
    palo2d::ui::Text* GetHistoryText() const { return mHistoryText; }
    PaloLayerNetworkLoader* GetLoader() const { return mLoader; }
    palo2d::ui::Button* GetCurrentButton() const { return mCurrentButton; }
    palo2d::ui::Button* GetHistoryButton() const { return mHistoryButton; }
    palo2d::ui::Layout* GetBodyPanel() const { return mBodyPanel; }
    palo2d::ui::Layout* GetEventsPanel() const { return mEventsPanel; }

private:
    void SetUpLists();
    void SizeNetworkLoader();
    void OnTabTouched(palo2d::Ref* sender);
    void PlayTabTransition();
    bool PlayNamed(const char* name);
    void OnAnimationFinished(const kelvstl::string& name);
    void SetTabButtons();
    void HideLoader();
    void ShowPanels(bool events);
    void ShowMaintenancePopup();
    // The line over an empty tab: finished tournaments show on the history tab, and none is
    // running on the current one. Hidden while the answer is awaited.
    void ShowEmptyTabText();
    // The card at the node shows the filtered entry of the index (or forgets its entry).
    static void FillCard(palo2d::Node* node, int index);

    PaloLayerNetworkLoader* mLoader = nullptr;
    palo2d::ui::UIScrollViewExtended* mLobbyList = nullptr;
    palo2d::ui::Layout* mBodyPanel = nullptr;
    palo2d::ui::UIScrollViewExtended* mEventsList = nullptr;
    palo2d::ui::Layout* mEventsPanel = nullptr;
    PaloLayerTournamentsEventsItem* mEventItem = nullptr;
    palo2d::ui::Text* mHistoryText = nullptr;
    // The tab's list as last shown: an empty one says why, once the answer is in.
    int32_t mShownCount = -1;
    int32_t mShownTab = kTabCurrent;
    bool mShownEvents = false;
    palo2d::Size mItemSize;
    int32_t mTab = kTabCurrent;
    palo2d::ui::Button* mCurrentButton = nullptr;
    palo2d::ui::Button* mHistoryButton = nullptr;
    bool mLeaving = false;
};

} // namespace Zazi::RivoriApp
