#pragma once
// The main menu's daily-challenge panel: the day's three challenges as stars, the current
// challenge's title, objective, game time, required power-ups, reward, theme colour, entry cost and
// countdown. It expands and collapses with the menu's console through the menu's messages, shows a
// locked look with the level that unlocks daily challenges, a loading and an offline look, offers
// a retry for coins or, after a rewarded video, for free, and starts the daily-challenge game.
// It reads the goal manager's challenges and statuses and never writes them; a start goes through
// the statistics manager.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/StatusValueLine.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Node;
namespace ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace ui
class Sprite;
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class PaloLayerDailyChallengeStar;
class PaloLayerNetworkLoader;
struct DailyChallengeStatus;

class PaloLayerDailyChallengeView : public PaloScreenWidget<PaloLayerDailyChallengeView>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_DailyChallenge.csb";
    static constexpr const char* kNodeName = "ProjectNode_Daily Challenge";
    static constexpr const char* kPopUpPanel = "Panel_DCPopUP";
    // The cover flow reads the inactive look from this node's visibility.
    static constexpr const char* kNotActivePanel = "Panel_NotActive";
    // What a tap on the panel says when the server's set could not be had.
    static constexpr const char* kTitleText = "STRID_CORE_COVERFLOW_DAILYCHALLENGE";
    static constexpr const char* kSetUnavailableText = "STRID_CORE_DC_SET_UNAVAILABLE";
    static constexpr const char* kInfoView = "Popup_WhatsNew";
    static constexpr intptr_t kInfoPages = 3;
    static constexpr const char* kNeedMoreCoinsView = "Popup_NeedMoreCoins";
    static constexpr const char* kRetryPlacement = "REWARD_DC_RETRY";
    static constexpr const char* kAnimLockFeedback = "animation_lock_Feedback";

    // DailyChallengeViewState.
    static constexpr int32_t kStateActive = 0;
    static constexpr int32_t kStateAllComplete = 1;
    static constexpr int32_t kStateLoading = 2;
    static constexpr int32_t kStateOffline = 3;
    static constexpr int32_t kStateLocked = 4;

    static constexpr int32_t kUnlockDailyChallenges = 1145;
    static constexpr int32_t kUnlockTutorialSeen = 1146;

    // Messages heard.
    static constexpr unsigned int kMsgConsoleExpanded = 927;
    static constexpr unsigned int kMsgConsoleCollapsed = 928;
    // Messages sent.
    static constexpr unsigned int kMsgMenuAnimation = 925;
    static constexpr unsigned int kMsgConsole = 926;
    static constexpr unsigned int kMsgPanelReady = 967;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnLanguageChanged() override { ShowUnlockLevel(); }
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Lacks 1145: locked. Has 1146: unlocked. Otherwise unlocked unless the tutorial switches are
    // set and the player's level index is below the tutorial's unlock level.
    static bool IsUnlockedForPlayer();
    // The first status not completed; -1 when there is none.
    static int32_t GetCurrentChallengeIndex();

    // Pops the panel out unless popups are blocked (a tapped star).
    void Expand();
    bool IsExpanded() const { return mExpanded; }
    // The back key folds the popped-out panel, as its arrow does; it is the menu's otherwise.
    bool OnBackPressed() override;
    bool IsInactiveLook() const { return mInactiveLook; }
    bool IsRetryVideoRewarded() const { return mRetryAdPending; }
    int32_t GetState() const { return mState; }
    int32_t GetCost() const { return mCost; }
    const std::vector<int32_t>& GetRequiredPowerUpIds() const { return mRequiredPowerUpIds; }
    PaloLayerDailyChallengeStar* GetStar(int32_t index) const { return index >= 0 && index < 3 ? mStars[index] : nullptr; }
    // The panel's own timelines, for the tests' look at what played.
    palostudio::timeline::ActionTimeline* GetPowerUpStatesTimeline() const { return mPowerUpStatesTimeline; }

    void SetState(int32_t state);
    void RefreshFromModel();
    void RequestChallenges();

private:
    // "Unlocks at level n" in the current language.
    void ShowUnlockLevel();
    void FillChallengeInfo();
    void FillRewards(const class DailyChallenge& challenge);
    void ApplyStarThemes();
    void ToggleExpand();
    void SwitchToInactive();
    void SelectCurrentChallenge(bool free);
    void StartChallenge(bool free);
    void ShowReturnFromChallenge();
    void SetSubscribed(bool on);
    void SendToMenu(const char* animation);
    void SendToMenuBesideLeaderboard(const char* animation);
    bool IsLeaderboardExpanded() const;
    bool IsMenuAnimating() const;
    void ShowLoader(bool visible);
    void ShowRetryOffer(int32_t level);
    void RegisterTime();
    void UnregisterTime();

    palo2d::ui::Button* mButtonPlay = nullptr;
    palo2d::ui::Layout* mPanelWatchAnAd = nullptr;
    palo2d::ui::Button* mButtonPlayFree = nullptr;
    palo2d::ui::Button* mButtonPlayCoins = nullptr;
    palo2d::ui::Button* mButtonExpand = nullptr;
    palo2d::ui::ImageView* mImageExpand = nullptr;
    palo2d::ui::ImageView* mImageObjectiveBg = nullptr;
    palo2d::ui::Text* mTextChallengeTitle = nullptr;
    palo2d::ui::Text* mTextPlayCost = nullptr;
    palo2d::ui::Text* mTextPlayCoinsCost = nullptr;
    palo2d::ui::Layout* mPanelBg = nullptr;
    palo2d::ui::Button* mButtonInfo = nullptr;
    palo2d::ui::Layout* mPanelPowerUps = nullptr;
    palo2d::ui::Layout* mPanelPowerUpsAndReward = nullptr;
    palo2d::ui::Layout* mPanelTime = nullptr;
    palo2d::ui::Text* mTextObjective = nullptr;
    palo2d::ui::Text* mTextObjectiveTitle = nullptr;
    palo2d::ui::Text* mTextTime = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mTextTimer = nullptr;
    palo2d::ui::Text* mTextTimerStatus = nullptr;
    // The status and the countdown beside it, laid out as one line.
    StatusValueLine mTimerLine;
    palo2d::ui::Text* mTextYouMustUse = nullptr;
    palo2d::ui::Text* mTextUnlock = nullptr;
    palo2d::ui::Layout* mPanelLock = nullptr;
    palo2d::ui::ImageView* mImagePowerUp[3] = {};
    palo2d::ui::Text* mRewardCoinsText = nullptr;
    palo2d::Sprite* mImagePowerUpReward = nullptr;
    palo2d::Sprite* mImageFinisherReward = nullptr;
    palo2d::Sprite* mImageSpinReward = nullptr;
    palo2d::Node* mPowerUpStatesNode = nullptr;
    palo2d::Node* mNotActive = nullptr;
    palostudio::timeline::ActionTimeline* mPowerUpStatesTimeline = nullptr;
    PaloLayerNetworkLoader* mNetworkLoader = nullptr;
    palo2d::ui::Text* mStarNumberText[3] = {};
    PaloLayerDailyChallengeStar* mStars[3] = {};
    bool mExpanded = false;
    bool mUnlocked = false;
    bool mInactiveLook = false;
    // The server's set was asked for, and what came (a failed answer, or a set the game could
    // not use) leaves the panel without challenges: a tap on it says so.
    bool mAwaitingSet = false;
    bool mSetUnavailable = false;
    // A rewarded video of this panel's own free-retry request granted its reward; only a video
    // the panel asked for can set it, and only the end of that video acts on it.
    bool mRetryAdPending = false;
    bool mRetryAdRequested = false;
    bool mProfileRefreshSubscribed = false;
    int32_t mState = kStateLoading;
    int32_t mCost = 0;
    // The level that opens the daily challenges, as the panel shows it while they are locked.
    int32_t mUnlockLevel = 0;
    std::vector<int32_t> mRequiredPowerUpIds;
};

} // namespace Zazi::RivoriApp
