#pragma once
// The weekly single-player leaderboard panel inside the main menu's centre console. Collapsed it
// shows its header (title, time left to the weekly reset, a rank arrow, a claim-coins hint) and
// the player's own row; expanded, a list of every row of this week's board, made of recycled row
// widgets, with a copy of the player's row docked at the list's edge while the row itself is out
// of view. Touching the header toggles between the two. After a game in which the player
// climbed, the panel says how many players were defeated and then moves the player's row up one
// row at a time, crediting the coin reward each passed row carries, until it stands at its new
// rank. It also finishes the watch-a-game flow a row starts.
#include "palo/widgets/UIScrollViewExtended.h"
#include "runtime/GameTimeControlled.h"
#include "screens/framework/IPaloExpandingPanel.h"
#include "screens/framework/PaloGenericTextRollUp.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;
class PaloLayerNetworkLoader;
class PaloLayerSinglePlayerLeaderboardItem;
class PaloNetworkLoadingText;
class SPLeaderboard;
class SinglePlayerLeaderboardEntry;
class UserProfile;

class PaloLayerSinglePlayerLeaderboard : public PaloScreenWidget<PaloLayerSinglePlayerLeaderboard>,
                                         public palo2d::ui::MUIScrollViewObserver,
                                         public palo2d::ui::MUIScrollViewDockingObserver,
                                         public GameFoundation::GameTimeControlled,
                                         public IPaloExpandingPanel {
public:
    static constexpr const char* kSceneFile = "Common/Layer_LeaderBoard.csb";
    static constexpr const char* kRowFile = "Common/Layer_LeaderBoard_Item.csb";
    static constexpr const char* kRankUpInfoAnimation = "animation_RankUpInfoOut";
    static constexpr const char16_t* kGamesWatchedKey = u"GamesWatched";
    static constexpr int32_t kStateInactive = 0;
    static constexpr int32_t kStateExpanded = 1;
    static constexpr int32_t kStateCollapsed = 2;
    static constexpr unsigned int kMsgWatchedGameData = 14;
    static constexpr unsigned int kMsgWatchedGameReady = 15;
    static constexpr unsigned int kMsgBoardsRebuilt = 449;
    static constexpr unsigned int kMsgBoardRefreshing = 450;
    static constexpr unsigned int kMsgConnectionBack = 648;
    static constexpr unsigned int kMsgConnectionLost = 649;
    static constexpr unsigned int kMsgOpenGame = 916;
    static constexpr unsigned int kMsgConsoleExpanded = 927;
    static constexpr unsigned int kMsgExpanded = 965;
    static constexpr unsigned int kMsgCollapsed = 966;
    static constexpr unsigned int kMsgDailyChallengeDone = 967;
    static constexpr int32_t kRankUpCoinReason = 3;
    static constexpr int32_t kWatchPlacement = 3;
    // The reset timer shows only up to this many whole days ahead.
    static constexpr int32_t kTimerDayLimit = 100;
    static constexpr int32_t kArrowMs = 8000;
    // A game mode the panel opens expanded after, unless the one before it was a tournament's.
    static constexpr int32_t kExpandAfterMode = 2;
    static constexpr int32_t kTournamentMode = 1;

    static bool IsRegistered();
    // Reads the device's watched-games count and writes it back one higher (unsaved).
    static void IncrementGamesWatched(UserProfile* profile);
    // A roll-up over the scene manager's root, not started; null when it cannot be made.
    static PaloGenericTextRollUp* CreateTextRollUp(const PaloGenericTextRollUp::Params& params);
    // Whether the reset timer shows for that many milliseconds left while online: not negative
    // and at most a hundred whole days.
    static bool ShowsResetTimer(int64_t leftMs, bool online);

    bool IsExpanded() const override { return mState == kStateExpanded; }
    int32_t GetState() const { return mState; }
    bool IsRankUpShown() const { return mRankUpShown; }
    bool HasRankedUp();
    void ToggleExpanded();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    // The opened list folds, as at its strip.
    bool OnBackPressed() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;
    palo2d::Node* createDockedNode(palo2d::ui::UIScrollViewExtended* view) override;
    void dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int state) override;

    palo2d::ui::Button* GetHeaderButton() const { return mHeaderButton; }
    PaloLayerGenericSizeTweener* GetClaimCoinsHint() const { return mClaimCoinsHint; }
    palo2d::ui::Layout* GetMinimizePanel() const { return mMinimizePanel; }
    PaloLayerSinglePlayerLeaderboardItem* GetPlayerInfoRow() const { return mPlayerInfoRow; }
    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    palo2d::Node* GetTimerNode() const { return mTimerNode; }
    palo2d::ui::Text* GetTimerText() const { return mTimerText; }
    palo2d::ui::Text* GetRankInfoText() const { return mRankInfoText; }
    int32_t GetLastClaimedRank() const { return mLastClaimedRank; }
    // The list's row widget that shows the board index, or null.
    PaloLayerSinglePlayerLeaderboardItem* FindRowShowing(int32_t index) const;
    // The climb's timings, which a test may shorten or stretch.
    void SetClimbTimings(float scroll, float swap, float delay) {
        mScrollDuration = scroll;
        mSwapDuration = swap;
        mScrollDelay = mStepDelay = mScaleBackDuration = delay;
    }

private:
    static SPLeaderboard* Board();
    void SetupList();
    void Refresh();
    void RefreshPlayerRow();
    void UpdateTitle();
    void UpdateResetTimer();
    void UpdateLoadingState();
    void ShowLoading(bool loading);
    void ShowRankUpInfo();
    void HideRankUpInfo();
    // Tells the menu whether the rank-up line is out, once per change.
    void UpdateRankArrow();
    void ScrollToPlayer();
    void OnListScrollEvent(palo2d::Ref* sender, palo2d::ui::ScrollView::EventType event);
    void StepRankUp();
    void OnClimbScaleBack();
    void OnClimbMoveDone();
    void ClaimDefeatedRowReward(const std::shared_ptr<SinglePlayerLeaderboardEntry>& entry, const palo2d::Vec2& pos);
    void FinishRankUp();
    void SyncMaxRankClaimed();
    bool IsMenuBusy() const;
    void Listen(bool on);
    void SetListEnabled(bool enabled);

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::ui::Button* mHeaderButton = nullptr;
    PaloLayerSinglePlayerLeaderboardItem* mPlayerInfoRow = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mRankInfoText = nullptr;
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    PaloLayerNetworkLoader* mNetworkLoader = nullptr;
    PaloLayerGenericSizeTweener* mRankArrow = nullptr;
    PaloLayerGenericSizeTweener* mClaimCoinsHint = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Layout* mMinimizePanel = nullptr;
    PaloNetworkLoadingText* mLoadingText = nullptr;
    // The group of the expanded list, shown only while expanded.
    palo2d::Node* mExpandedGroup = nullptr;
    int32_t mState = kStateInactive;
    palo2d::Size mRowSize;
    int32_t mTimerAccumulatorMs = 0;
    bool mExpandWhenPanelDone = false;
    bool mRankUpShown = false;
    PaloLayerSinglePlayerLeaderboardItem* mClimbingRow = nullptr;
    PaloLayerSinglePlayerLeaderboardItem* mPassedRow = nullptr;
    palo2d::Vec2 mClimbingRowPosition;
    palo2d::Vec2 mPassedRowPosition;
    int32_t mLastClaimedRank = -1;
    float mScrollDuration = 0.3f;
    float mSwapDuration = 0.2f;
    float mScrollDelay = 0.1f;
    float mStepDelay = 0.1f;
    float mScaleBackDuration = 0.1f;
    float mClimbScale = 1.06f;
    float mClimbShift = 18.0f;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
