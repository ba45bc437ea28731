#pragma once
// The tournaments scene ("Palo_Scene_Tournaments"), reached from the main menu's tournament
// button, with the lobby as its child. It keeps the lobby's cards in step with the selected tab
// and with every rebuild of the tournament data, puts the game session into the tournament mode
// while it is open, drops the current tournament when the player goes back from it, and turns
// the tournaments web page's reward message into the rewards popup. A scripted screen: every
// message it hears also goes to its tutorial scripter.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"

#include <cstddef>

namespace Zazi::RivoriApp {

class PaloLayerTournamentsLobby;

class PaloSceneTournamentsView : public palo2d::ui::Widget,
                                 public palostudio::WidgetCallBackHandlerProtocol,
                                 public IPaloViewLifeCycle,
                                 public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "Palo_Scene_Tournaments";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Scene_Tournaments.csb";
    static constexpr const char* kWebView = "Popup_TournamentsWebView";
    static constexpr unsigned int kMsgTabCurrent = 308;
    static constexpr unsigned int kMsgTabHistory = 309;
    static constexpr unsigned int kMsgTournamentsRebuilt = 440;

    static PaloSceneTournamentsView* create();
    static bool IsRegistered();

    PaloSceneTournamentsView();
    ~PaloSceneTournamentsView() override;

    // Asks the game server for every tournament, sent at the sweeper's next update.
    static void RequestTournaments();
    // The reward message of the tournaments web page (JSON text): the profile is asked for
    // again, the web view closes, and the rewards popup shows the message's items.
    static void OnRewardsReceived(const kelvstl::string& text);
    // The reward items of a message, in array order; false when it holds no "rewardItems" array.
    // A reward kind outside the known names gets kind 0 (no reward shown), never an unset value.
    static bool ReadRewardItems(const char* text, size_t length, PaloGenericRewardList& out);
    // The items of the last message, handed to the rewards popup (which frees them as it goes).
    static PaloGenericRewardList& GetRewardItems();
    // Frees the items the list still holds and empties it.
    static void FreeRewardItems();

    void RefreshList();

    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    bool HandleMessage(unsigned int id, void* data) override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnNavigatedBack() override;

    PaloLayerTournamentsLobby* GetLobby() const { return mLobby; }

private:
    PaloLayerTournamentsLobby* mLobby = nullptr;
};

} // namespace Zazi::RivoriApp
