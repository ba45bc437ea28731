#pragma once
// The loading screen ("Loading"), shown by the scene manager while it changes from one view state
// to another. It runs the asset downloads when they are due (index, files with their progress in
// KB or MB, the cellular warning, error panels with a retry countdown and a retry limit), then
// the manager's load tasks one per step with the bar moving by the share of finished tasks, and
// hands over: into a game it asks for the game-play state (11) and waits for the game's word that
// it is ready (941); into the menus it ends the change (921).
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <memory>

namespace palo2d {
class Node;
class Sprite;
namespace ui {
class Button;
class Layout;
class LoadingBar;
class Text;
} // namespace ui
} // namespace palo2d

namespace Zazi::RivoriApp::UI::Easing {
class IntegerTweener;
}

namespace Zazi::RivoriApp {

class TournamentStatus;

class IPaloLoadingPanel;

class PaloSceneLoading : public PaloScreenWidget<PaloSceneLoading>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "Loading";
    static constexpr const char* kSceneFile = "Common/Scene_Loading.csb";
    static constexpr const char* kAnimationIn = "animationLoadingIn";

    // Messages heard.
    static constexpr unsigned int kMsgAskFirst = 254;
    static constexpr unsigned int kMsgDownloadsStarting = 255;
    static constexpr unsigned int kMsgAssetsReloaded = 257;
    static constexpr unsigned int kMsgDownloadFailed = 258;
    // Subscribed with the downloads; nothing here acts on them.
    static constexpr unsigned int kMsgDownloadSideNotice = 262;
    static constexpr unsigned int kMsgStoreSideNotice = 612;
    static constexpr unsigned int kMsgConnectionTypeChanged = 854;
    static constexpr unsigned int kMsgGameReady = 941;
    // Messages sent.
    static constexpr unsigned int kMsgEnterGamePlay = 11;
    static constexpr unsigned int kMsgFetchIndex = 251;
    static constexpr unsigned int kMsgStartDownloads = 252;
    static constexpr unsigned int kMsgLeaveGamePlay = 352;
    static constexpr unsigned int kMsgStopSounds = 702;
    static constexpr unsigned int kMsgLoadFirstStep = 920;
    static constexpr unsigned int kMsgLoadLastStep = 921;
    static constexpr int32_t kMilestoneLoadingDone = 100;

    enum LoadingState : int32_t {
        kIndexRequested = 0,
        kErrorPanel = 1,
        kCellularWarning = 2,
        kDownloading = 3,
        kCountTasks = 4,
        kRunTask = 5,
        kWaitForGame = 6,
        kStepRunning = 7,
        kFinishing = 8,
        kDone = 9,
    };

    static constexpr int32_t kTipPeriodMs = 5000;
    static constexpr int32_t kFunMessagePeriodMs = 15000;
    static constexpr int32_t kRetryCountdownMs = 10000;

    // Keeps the class's reader registered: the application calls it at start-up, so the linker
    // keeps this unit and its registration.
    static bool IsRegistered();

    // The battle about to be played, as the loading screen describes it to telemetry: the
    // battles live above the menu screens, so the application hands the screen a reader of the
    // current battle record.
    struct BattleToLoad {
        int32_t mKind = -1;     // 0 offered (ranked), 1 a friend's, 2 a current one, others unknown
        bool mRematch = false;
        bool mFriend = false;
    };
    // False when there is no current battle record.
    using BattleReader = bool (*)(BattleToLoad& battle);
    static void SetBattleReader(BattleReader reader);
    // "R-" for a tournament played in its retro mode, else "N-", then the tournament's localized
    // title; empty without a status or its tournament.
    static kelvstl::string DescribeTournament(const TournamentStatus* status);
    // "R-" for a rematch, else "I-", then the kind's name; a current battle is "C-" with a
    // friend's or a ranked battle's name.
    static kelvstl::string DescribeBattle(const BattleToLoad& battle);

    PaloSceneLoading();
    ~PaloSceneLoading() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The in-animation has ended (or could not play): downloads, or the load tasks.
    void OnInAnimationFinished();

    int32_t GetState() const { return mState; }
    float GetPercent() const { return mPercent; }
    int32_t GetTaskTotal() const { return mTaskTotal; }
    int32_t GetNetworkRetries() const { return mNetworkRetries; }
    bool IsRetryCountdownActive() const { return mRetryCountdownActive; }

private:
    void SetBarPercent(float percent);
    void ResetProgress();
    bool ChooseTutorialTip();
    void ShowTutorialTitle();
    void PlayInAnimation();
    void BeginDownloads();
    void StartDownloads();
    void ShowCellularWarning();
    // Null for a lost network; otherwise the downloader's failure record.
    void ShowDownloadError(void* failure);
    void GiveUpDownloads();
    void UpdateDownloadProgress();
    void StartProgressStep();
    void EndProgressStep();
    void LogGameLoadTelemetry();
    void RotateTip(int32_t tickMs);
    void Subscribe(unsigned int id);
    void Show(palo2d::Node* node, bool visible);
    // The panel's tree, built now when it waited for its first show.
    palo2d::Node* BuildPart(palo2d::Node* part);
    void ReleaseParts();
    void SetText(palo2d::ui::Text* text, const kelvstl::string& value, bool raw);
    static bool IsOnline();

    int32_t mState = kCountTasks;
    int32_t mTaskTotal = 0;
    float mPercent = 0.0f;
    float mBase = 0.0f;
    float mPreviousStep = 0.0f;
    float mStep = 0.0f;
    bool mIntoGame = false;
    bool mFromGame = false;
    bool mTutorialTipShown = false;
    int32_t mTipTimerMs = kTipPeriodMs;
    int32_t mRetryCountdownMs = kRetryCountdownMs;
    bool mRetryCountdownActive = false;
    int32_t mNetworkRetries = 0;
    std::unique_ptr<UI::Easing::IntegerTweener> mTween;

    palo2d::ui::LoadingBar* mBar = nullptr;
    palo2d::Sprite* mBarGlow = nullptr;
    palo2d::ui::Layout* mPanelLoading = nullptr;
    palo2d::ui::Layout* mPanelBattles = nullptr;
    palo2d::Node* mBattlesBackground = nullptr;
    // The battles' and the tournaments' panels, built when their game mode shows them.
    palo2d::Node* mBattlesPart = nullptr;
    palo2d::Node* mTournamentPart = nullptr;
    IPaloLoadingPanel* mBattlesLayer = nullptr;
    palo2d::ui::Layout* mPanelTournament = nullptr;
    palo2d::Node* mTournamentBackground = nullptr;
    palo2d::ui::Layout* mPanelRetro = nullptr;
    palo2d::Node* mDailyChallengeLayer = nullptr;
    palo2d::ui::Layout* mPanelPopUp = nullptr;
    palo2d::ui::Layout* mPanelRetry = nullptr;
    palo2d::ui::Layout* mPanelContinue = nullptr;
    palo2d::ui::Layout* mPanelExit = nullptr;
    palo2d::ui::Text* mTextTitle = nullptr;
    palo2d::ui::Text* mTextDescription = nullptr;
    palo2d::ui::Text* mTextWarningTitle = nullptr;
    palo2d::ui::Text* mTextWarningMessage = nullptr;
    palo2d::ui::Text* mTextRetry = nullptr;
    palo2d::ui::Button* mButtonRetry = nullptr;
    palo2d::ui::Button* mButtonContinue = nullptr;
    palo2d::ui::Button* mButtonExit = nullptr;
};

} // namespace Zazi::RivoriApp
