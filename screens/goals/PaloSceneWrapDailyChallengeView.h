#pragma once
// The screen every daily-challenge game ends on ("WrapScreenDailyChallenge"): the day's stars,
// the objective reached against its target, the required power-ups, and either the passed
// challenge's reward with share and continue, or the failure with a tip, home and the two ways to
// try again (coins, or free after a rewarded video). The experience earned fills a ring. Leaving
// logs the challenge's end and returns to the main menu through the out animation and, when a
// level is due, the level-up popup; a retry starts the same challenge again. The challenge's
// rewards were granted when the game ended: the screen only shows and animates them.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Node;
class Sprite;
namespace ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace ui
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class DailyChallenge;
class PaloLayerDailyChallengeStar;
class PaloLayerProgressTimer;
struct DailyChallengeStatus;

class PaloSceneWrapDailyChallengeView : public PaloScreenWidget<PaloSceneWrapDailyChallengeView>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "WrapScreenDailyChallenge";
    static constexpr const char* kSceneFile = "Scene_DailyChallenge/Scene_WrapScreenDailyChallenge.csb";
    static constexpr const char* kAnimIn = "animation_In";
    static constexpr const char* kAnimCoins = "animation_DCWrap_Coins";
    static constexpr const char* kAnimFree = "animation_DCWrap_Free";
    static constexpr const char* kAnimFreeOut = "animation_DCWrap_Free_Out";
    static constexpr const char* kAnimOut = "animation_Out";
    static constexpr const char* kPassSound = "SFX_UI_DC_WrapScreen_Pass";
    static constexpr const char* kFailSound = "SFX_UI_DC_WrapScreen_Fail";

    // Messages heard.
    static constexpr unsigned int kMsgCoinsLanded = 874;
    // Messages sent.
    static constexpr unsigned int kMsgShowAnimationDone = 338;
    // The experience follows the coins' flight; without its landing it follows after this long.
    static constexpr int32_t kCoinsFlightLimitMs = 3000;

    // The close machine's steps.
    static constexpr int32_t kStepNone = 0;
    static constexpr int32_t kStepLevelUp = 1;
    static constexpr int32_t kStepDone = 2;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    bool OnBackPressed() override;
    void BeginHide() override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // What the screen shows and counts, for the tests.
    int32_t GetRewardCoins() const { return mRewardCoins; }
    int32_t GetRetryCost() const { return mRetryCost; }
    const std::vector<int32_t>& GetRequiredPowerUpIds() const { return mRequiredPowerUpIds; }
    const kelvstl::string& GetPlayedPowerUpStates() const { return mPlayedPowerUpStates; }
    int32_t GetRequestedStep() const { return mRequestedStep; }
    bool IsShareAfterLogin() const { return mShareAfterLogin; }
    bool IsFreeRetryEarned() const { return mFreeRetryEarned; }
    // The ring's target in percent of the mode's experience cap, clamped to a full ring.
    float GetRingTargetPercent() const { return mRingTargetPercent; }
    // The text the share would publish.
    kelvstl::string BuildShareDescription() const;
    kelvstl::string BuildRewardText() const;

private:
    void PlayStep(const char* name);
    void OnAnimationFinished(const kelvstl::string& name);
    void ShowStars(DailyChallengeStatus* played);
    void ShowObjective(const DailyChallenge* challenge);
    void ShowTheme(const DailyChallenge& challenge);
    void ShowPass(const DailyChallenge& challenge);
    void ShowFailure(const DailyChallenge& challenge);
    void ShowXpGain();
    void LeaveToMenu(const char* button);
    void RetryChallenge(bool free);
    void ShareResult();
    void SubscribeCoinsLanded(bool on);
    // The played status, found again in the goal manager's list; null when it is not there.
    DailyChallengeStatus* PlayedStatusInList() const;

    bool mLevelUpShown = false;
    int32_t mAppliedStep = kStepNone;
    int32_t mRequestedStep = kStepNone;
    palo2d::ui::Text* mTextScore = nullptr;
    palo2d::ui::Text* mTextTargetObjective = nullptr;
    palo2d::ui::Text* mTextCoins = nullptr;
    palo2d::Sprite* mImagePowerUpReward = nullptr;
    palo2d::Sprite* mImageFinisherReward = nullptr;
    palo2d::Sprite* mImageSpinReward = nullptr;
    palo2d::ui::Button* mButtonHome = nullptr;
    palo2d::ui::Button* mButtonTryAgain = nullptr;
    palo2d::ui::Text* mTextCost = nullptr;
    palo2d::ui::Button* mButtonTryFree = nullptr;
    palo2d::ui::Layout* mPanelFreeRetry = nullptr;
    palo2d::ui::Button* mButtonContinue = nullptr;
    palo2d::ui::Button* mButtonShare = nullptr;
    palo2d::ui::Layout* mColouredPanels[4] = {};
    palo2d::ui::Text* mTextTip = nullptr;
    palo2d::ui::Layout* mWinHeader = nullptr;
    palo2d::ui::Layout* mLossHeader = nullptr;
    palo2d::ui::Text* mTextComplete = nullptr;
    palo2d::ui::Text* mTextIncomplete = nullptr;
    palo2d::ui::ImageView* mImageTick = nullptr;
    palo2d::ui::ImageView* mImageRedCross = nullptr;
    palo2d::Node* mPowerUpStatesNode = nullptr;
    palo2d::ui::ImageView* mPowerUpIcons[3] = {};
    PaloLayerDailyChallengeStar* mStars[3] = {};
    palostudio::timeline::ActionTimeline* mPowerUpStatesTimeline = nullptr;
    palo2d::ui::ImageView* mImageCoins = nullptr;
    palo2d::ui::Layout* mTouchAbsorb = nullptr;
    PaloLayerProgressTimer* mXpRing = nullptr;
    bool mShareAfterLogin = false;
    std::vector<int32_t> mRequiredPowerUpIds;
    kelvstl::string mPlayedPowerUpStates;
    int32_t mRewardCoins = 0;
    int32_t mRetryCost = 0;
    bool mRewardAnimationPending = true;
    bool mFreeRetryEarned = false;
    // A free-retry video this screen asked for is running: only its reward counts.
    bool mFreeRetryRequested = false;
    bool mCoinsLandedSubscribed = false;
    int32_t mCoinsFlightMs = -1;
    float mRingTargetPercent = 0.0f;
};

} // namespace Zazi::RivoriApp
