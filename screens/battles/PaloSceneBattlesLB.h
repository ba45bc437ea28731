#pragma once
// The battle leaderboards screen ("PaloSceneBattlesLeaderboard"): the board of the player's tier
// and the global board, one at a time behind two tabs, under a header with the player's tier badge,
// tier name and trophy range and a header of the trending helpers. Both boards ask for their data
// each time the screen is shown; the tabs only choose which one is visible. A warning the boards
// can live with becomes a message row, any other becomes the board's error text, and a failed
// request leaves for the main menu with the no-internet popup. The tab buttons and the tier header
// are the screen's two small layers.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerBattlesLB_GlobalLeaderboard;
class PaloLayerBattlesLB_TierLeaderboard;
class PaloLayerBattlesLB_TrendingHeader;
class PaloLayerBattlesTier;
class PaloLayerGenericSizeTweener;

// The tab buttons: a red (selected) and a grey (selectable) button per tab.
class PaloLayerBattlesLB_Buttons : public PaloScreenWidget<PaloLayerBattlesLB_Buttons> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLBButtons.csb";
    static constexpr int32_t kTabTier = 1;
    static constexpr int32_t kTabGlobal = 0;
    static constexpr unsigned int kMsgTierTabSelected = 303;
    static constexpr unsigned int kMsgGlobalTabSelected = 304;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Plays the tab's look and announces the tab (303 for the tier tab, 304 for any other),
    // whether or not the look could play.
    void SelectTab(int32_t tab);

    int32_t GetSelectedTab() const { return mSelectedTab; }
    palo2d::ui::Button* GetTierGreyButton() const { return mTierGreyButton; }
    palo2d::ui::Button* GetGlobalGreyButton() const { return mGlobalGreyButton; }
    palo2d::ui::Button* GetTierRedButton() const { return mTierRedButton; }

private:
    void OnTabTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    palo2d::ui::Button* mTierRedButton = nullptr;
    palo2d::ui::Button* mTierGreyButton = nullptr;
    palo2d::ui::Button* mGlobalRedButton = nullptr;
    palo2d::ui::Button* mGlobalGreyButton = nullptr;
    int32_t mSelectedTab = kTabTier;
};

// The player's tier badge, tier name and trophy range.
class PaloLayerBattlesLB_TierHeader : public PaloScreenWidget<PaloLayerBattlesLB_TierHeader> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLB_TierHeader.csb";
    static constexpr const char* kTitleText = "STRID_CORE_BATTLE_TIERPOP_TIER";
    static constexpr const char* kTitleEnglish = "%s tier";
    static constexpr const char* kRangeText = "STRID_CORE_LEADERBOARD_RANGE";
    static constexpr const char* kRangeEnglish = "%d - %d";
    static constexpr int32_t kBadgeStars = 4;

    static bool IsRegistered();
    // The trophies from the tier's first sub-tier's losing point to the next tier's first
    // sub-tier's gaining point; each -1 when its tier or sub-tier is not there.
    static void GetTierTrophyRange(int32_t tierIndex, int32_t& low, int32_t& high);
    // "low - high", "low+" for the top tier, empty without a low bound.
    static kelvstl::string FormatTrophyRange(int32_t low, int32_t high);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void Refresh();

    palo2d::ui::Text* GetTierText() const { return mUserTierText; }
    palo2d::ui::Text* GetRangeText() const { return mTrophyRangeText; }

private:
    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::Text* mUserTierText = nullptr;
    palo2d::ui::Text* mTrophyRangeText = nullptr;
};

class PaloSceneBattlesLB : public palo2d::ui::Widget,
                           public palostudio::WidgetCallBackHandlerProtocol,
                           public IPaloViewLifeCycle,
                           public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "PaloSceneBattlesLeaderboard";
    static constexpr const char* kSceneFile = "Scene_Battles/Scene_BattlesLeaderboard.csb";
    static constexpr const char* kTierInfoView = "BattlesTierInfo";
    static constexpr unsigned int kMsgTierTabSelected = 303;
    static constexpr unsigned int kMsgGlobalTabSelected = 304;
    static constexpr unsigned int kMsgLeaderboardProblem = 820;
    static constexpr unsigned int kMsgTierBoardFailed = 141;
    static constexpr unsigned int kMsgGlobalBoardFailed = 142;

    static bool IsRegistered();
    static PaloSceneBattlesLB* create();
    // The codes with which a board can still be shown, with a message row: 23, 24, 26 and 27.
    static bool IsTolerableLeaderboardCode(int32_t code);

    PaloSceneBattlesLB();
    ~PaloSceneBattlesLB() override;

    bool HandleMessage(unsigned int id, void* data) override;
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    // A gain waits with the notice tweening; a drop is acknowledged at once.
    void UpdateTierGainNotification();
    // False for a failed request (the screen leaves for the main menu).
    bool OnLeaderboardProblem(void* payload);

    bool IsShowingGlobal() const { return mShowingGlobal != 0; }
    PaloLayerBattlesLB_Buttons* GetTabButtons() const { return mTabButtons; }
    PaloLayerBattlesLB_TierHeader* GetTierHeader() const { return mTierHeader; }
    PaloLayerBattlesLB_TrendingHeader* GetTrendingHeader() const { return mTrendingHeader; }
    PaloLayerBattlesLB_TierLeaderboard* GetTierBoard() const { return mTierBoard; }
    PaloLayerBattlesLB_GlobalLeaderboard* GetGlobalBoard() const { return mGlobalBoard; }
    palo2d::ui::Button* GetTierInfoButton() const { return mTierInfoButton; }

private:
    void OnTierInfoTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void ShowBoards(bool global);

    int32_t mShowingGlobal = 0;
    PaloLayerBattlesLB_TierHeader* mTierHeader = nullptr;
    PaloLayerBattlesLB_Buttons* mTabButtons = nullptr;
    PaloLayerBattlesLB_TrendingHeader* mTrendingHeader = nullptr;
    PaloLayerBattlesLB_TierLeaderboard* mTierBoard = nullptr;
    PaloLayerBattlesLB_GlobalLeaderboard* mGlobalBoard = nullptr;
    palo2d::ui::Button* mTierInfoButton = nullptr;
    PaloLayerGenericSizeTweener* mTierGainNotification = nullptr;
};

} // namespace Zazi::RivoriApp
