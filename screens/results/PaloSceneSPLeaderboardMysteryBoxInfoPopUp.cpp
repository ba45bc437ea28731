/*
 * Shows the time left to the leaderboard's next reset and refreshes it from game-time ticks.
 * LoadMembers finds the widgets, AttachToScene draws the first countdown and registers for ticks,
 * and Update calls UpdateResetTimer whenever enough milliseconds have gathered. Hiding or
 * unloading the view ends the registration, and unloading also drops the widget pointers.
 */
#include "screens/results/PaloSceneSPLeaderboardMysteryBoxInfoPopUp.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/ResultsScreenSupport.h"
#include "server/CommandManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneSPLeaderboardMysteryBoxInfoPopUp);

namespace {
constexpr const char* kBoxInfoScreen = "Popup_SpLeaderboardMysteryboxInfo";
}

bool PaloSceneSPLeaderboardMysteryBoxInfoPopUp::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneSPLeaderboardMysteryBoxInfoPopUp.className.empty();
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::LoadMembers() {
    mCloseButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kBoxInfoScreen, "Button_Close");
    mTimerNode = ResultsScreens::FindRequired<palo2d::Node>(this, kBoxInfoScreen, "FileNode_Timer");
    // The timer text is searched for inside mTimerNode, so the node has to be found first; the
    // line is bound last, when both of its texts are known.
    mTimerText = ResultsScreens::FindRequired<palo2d::ui::Text>(mTimerNode, kBoxInfoScreen, "Text_Timer");
    mResetText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kBoxInfoScreen, "Text_Reset");
    mResetLine.Bind(mResetText, mTimerText);
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::OnViewUnload() {
    // OnViewHidden may have unregistered already, hence the check.
    if (GameTimeControlled::IsRegistered()) Unregister();
    PaloScreenWidget::OnViewUnload();
    mCloseButton = nullptr;
    mTimerText = nullptr;
    mTimerNode = nullptr;
    mResetText = nullptr;
    mResetLine.Bind(nullptr, nullptr);
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::AttachToScene() {
    mTimerAccumulatorMs = 0;
    if (mTimerNode) mTimerNode->setVisible(false);
    if (mResetText) mResetText->setVisible(false);
    // Called at once, so the countdown does not stay hidden for the first second of ticks.
    UpdateResetTimer();
    if (!GameTimeControlled::IsRegistered()) Register();
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::Update(int64_t, int32_t tickMs) {
    mTimerAccumulatorMs += tickMs;
    if (mTimerAccumulatorMs < 1000) return;
    // The remainder is dropped: ticks of 16 ms refresh at 1008 ms and the next count starts from
    // 0. No error builds up, because the time left is computed afresh from the reset time.
    mTimerAccumulatorMs = 0;
    UpdateResetTimer();
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::UpdateResetTimer() {
    const int64_t reset = UserProfile::GetInstance()->GetSPLeaderboardNextReset();
    const int64_t left = reset - TimeManager::GetInstance()->GetSyncedServerTime();
    const bool online = NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline;
    const bool shown = PaloLayerSinglePlayerLeaderboard::ShowsResetTimer(left, online);
    if (mTimerNode) mTimerNode->setVisible(shown);
    if (mResetText) mResetText->setVisible(shown);
    if (shown && mTimerText) mTimerText->setString(FormatTimeUntil(reset), true);
    // Fitted after the text is set, as a new countdown can have another width.
    if (shown) mResetLine.Fit();
}

void PaloSceneSPLeaderboardMysteryBoxInfoPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mCloseButton) {
        // Closing the view may release this popup while OnTouch is still running; the extra
        // reference, given back later by the autorelease pool, keeps it alive for the base call
        // below.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
