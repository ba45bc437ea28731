#pragma once
// The main menu ("CoverFlow"): the scene the start-up flow leads to and to which a finished game
// comes back. It binds the gold-rush button and the center console, choreographs the menu's
// timeline (the daily-challenge panel popping in and out, the leaderboard sliding, the console
// expanding and collapsing), and on every show runs the menu's side of the what's-new popup, the
// first cloud-sync offer, the refund check and the viral-popup point. Tutorial scripts may run
// their steps on it: every message and tick reaches its scripter side first.
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"

#include <memory>

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class GoldRushGamesBadge;
class PaloLayerCoverFlowCenterConsole;

class PaloSceneCoverFlow : public palo2d::ui::Widget,
                           public palostudio::WidgetCallBackHandlerProtocol,
                           public IPaloViewLifeCycle,
                           public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "CoverFlow";
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Scene_CoverFlow.csb";
    static constexpr const char* kWhatsNewView = "Popup_WhatsNew";
    static constexpr const char* kDailyChallengePanel = "ProjectNode_Daily Challenge";
    static constexpr const char* kLeaderboardPanel = "ProjectNode_Leaderboard";
    // The child of the daily-challenge panel that its not-active look shows.
    static constexpr const char* kPanelNotActive = "Panel_NotActive";

    static constexpr const char* kAnimPopIn = "animationDailyChallengePopIn";
    static constexpr const char* kAnimPopOut = "animationDailyChallengePopOut";
    static constexpr const char* kAnimInActiveToActive = "animationCoverflowDCInActiveToActive";
    static constexpr const char* kAnimActiveToInActive = "animationCoverflowDCActiveToInActive";
    static constexpr const char* kAnimLeaderboardOut = "animation_LeaderboardSlideOut";
    static constexpr const char* kAnimLeaderboardOutNotActive = "animation_LeaderboardSlideOut_DCNotActive";
    static constexpr const char* kAnimLeaderboardIn = "animationLeaderboardSlideIn";
    static constexpr const char* kAnimLeaderboardInNotActive = "animationLeaderboardSlideIn_DCNotActive";

    // Messages heard.
    static constexpr unsigned int kMsgPlayAnimation = 925;
    static constexpr unsigned int kMsgProfileReplaced = 793;
    static constexpr unsigned int kMsgRefundGranted = 984;
    static constexpr unsigned int kMsgLeaderboardSlideOut = 965;
    static constexpr unsigned int kMsgLeaderboardSlideIn = 966;
    static constexpr unsigned int kMsgConsoleCollapsed = 928;
    // Messages sent.
    static constexpr unsigned int kMsgConsole = 926;
    static constexpr unsigned int kMsgPoppedOut = 934;
    static constexpr unsigned int kMsgPopInStarted = 935;
    static constexpr unsigned int kMsgDailyChallengeActive = 967;
    static constexpr unsigned int kMsgCloudSyncOffer = 354;
    static constexpr unsigned int kMsgViralPopupPoint = 855;
    static constexpr unsigned int kMsgApplyRefund = 982;
    static constexpr int32_t kViralPopupMenuPoint = 5;
    // The console's collapse may take this long before the menu leaves without it.
    static constexpr int32_t kCollapseTimeLimitMs = 2000;

    static constexpr int32_t kUnlockWelcomeDone = 1022;
    static constexpr int32_t kUnlockWhatsNewCheck = 1105;
    static constexpr int32_t kUnlockFirstVisitChecked = 1163;
    static constexpr int32_t kFtueBitFirstVisitWhatsNew = 8;
    // Logged at the menu's first show after the application's start-up, which arms it.
    static constexpr int32_t kMilestoneFirstMenu = 110;
    static void ArmFirstMenuMilestone(bool armed);
    static bool IsFirstMenuMilestoneArmed();

    static bool IsRegistered();
    static PaloSceneCoverFlow* create();

    PaloSceneCoverFlow();
    ~PaloSceneCoverFlow() override;

    // ---- Screen pattern ----------------------------------------------------------------------
    bool HandleMessage(unsigned int id, void* data) override;
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
    // The daily challenge's panel takes the back key first (folding its popped-out part).
    bool OnBackPressed() override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    // The transition handshake: the console collapses first, and the menu reports its part done
    // when the collapse has ended (928), at once when it cannot play, or after the time limit.
    void BeginHide() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    // The rewards popup of a claimed global reward closed: the next reward may wait.
    void OnPopupClosed(const kelvstl::string& popupName) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    // Plays a named animation of the menu's timeline once, only while nothing animates; a
    // request that cannot play is dropped, and no callback follows it.
    void PlayAnimation(const kelvstl::string& name);
    // While the menu's or the console's timeline plays.
    bool IsAnimating() const;
    // A missing panel counts as active, as the menu then has nothing to show inactive.
    bool IsDailyChallengeActive() const;
    bool IsWaitingForCollapse() const { return mWaitingForCollapse; }
    PaloLayerCoverFlowCenterConsole* GetConsole() const { return mConsole; }
    // The centre console's play button; null without the console or the button.
    palo2d::ui::Button* GetPlayButton() const;

private:
    void OnAnimationStarted(const kelvstl::string& name);
    void OnAnimationFinished(const kelvstl::string& name);
    void FinishTransition();
    void CheckFirstVisitWhatsNew();
    void CheckWhatsNewVersion();
    void RefreshMenu();

    palo2d::ui::Button* mGoldRushButton = nullptr;
    std::unique_ptr<GoldRushGamesBadge> mGoldRush;
    PaloLayerCoverFlowCenterConsole* mConsole = nullptr;
    int32_t mCloudSyncMinLevel = 0;
    bool mCollapseAfterPopIn = false;
    bool mWaitingForCollapse = false;
    int32_t mCollapseWaitMs = 0;
};

} // namespace Zazi::RivoriApp
