/*
 * Presents a game's objective before play. Two modes only play an animation once, while the daily
 * challenge shows a panel that waits for the player. StartDailyChallengeIntro plays that panel in,
 * and its end arms mAwaitingDismiss. A tap or the opening pause menu then plays it out, and the
 * end of that animation hides the layer and sends the message that the intro is finished.
 */
#include "screens/hud/PaloLayerGameObjective.h"

#include "data/strings/StringManager.h"
#include "game/core/CustomRules.h"
#include "game/core/EngineMessages.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/hud/GoldRushRules.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerGameObjective);

bool PaloLayerGameObjective::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerGameObjective.className.empty(); }

// The click listener captures this layer, and a tap does nothing until the entry animation has
// ended.
void PaloLayerGameObjective::LoadMembers() {
    mTouchPanel = FindMember<palo2d::ui::Layout>("Panel_Touch");
    mDailyChallengePanel = FindMember<palo2d::ui::Layout>("Panel_DC_PopUp");
    mDailyChallengeText = FindMember<palo2d::ui::Text>("Text_Objective_DC");
    mTimeText = FindMember<palo2d::ui::Text>("Text_Time");
    LoadTimeline(kSceneFile);
    mAwaitingDismiss = false;
    if (mTouchPanel) mTouchPanel->addClickEventListener([this](palo2d::Ref*) { DismissDailyChallenge(); });
}

// The engine handler goes first, so that no pause message can reach the layer while its widgets
// are being cleared.
void PaloLayerGameObjective::OnViewUnload() {
    StopListeningForPauseMenu();
    mTouchPanel = nullptr;
    mDailyChallengePanel = nullptr;
    mDailyChallengeText = nullptr;
    mTimeText = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

// An opening pause menu dismisses the panel just as a tap does.
bool PaloLayerGameObjective::HandleMessage(unsigned int id, void*) {
    if (id == kEngineMsgPauseMenuOpening) DismissDailyChallenge();
    return true;
}

// Makes the layer visible first, since a finished daily challenge leaves it hidden.
void PaloLayerGameObjective::PlayAnimation(const kelvstl::string& name) {
    setVisible(true);
    PaloScreenWidgetBase::PlayAnimation(name, 0);
}

void PaloLayerGameObjective::ShowLastHurrahObjective() { PlayAnimation(kAnimLastHurrah); }

void PaloLayerGameObjective::ShowGoldRushObjective() {
    PlayAnimation(kAnimGoldRush);
    if (mTimeText) mTimeText->setString(GoldRushRules::GetTimeLimitText(), true);
}

// Joins the objective titles and the time limit into one text, then fits the panel to it. Without
// a current challenge, the text and panel stay as they were.
void PaloLayerGameObjective::SetupDailyChallenge() {
    StatsManager* stats = StatsManager::HasInstance() ? StatsManager::GetInstance() : nullptr;
    DailyChallengeStatus* status = stats ? stats->GetDailyChallengeStatus() : nullptr;
    if (!status || !status->mChallenge) return;
    const auto* strings = StringPackager::StringManager::GetInstance();
    kelvstl::string text;
    for (const DailyChallengeGoal& objective : status->mChallenge->mObjectives) {
        const char* title = objective.GetTitleId();
        // Without a string manager the title's id is shown in place of its text.
        if (title && *title) text += strings ? strings->GetString(title) : kelvstl::string(title);
    }
    text += "\n\n\n";
    // The challenge record carries no rule texts of its own: its time rule closes the list.
    const RivoriCore::CustomRules* rules = status->mChallenge->mCustomRules;
    text += GoldRushRules::FormatTimeLimit(GoldRushRules::GameTimeUnder(rules));
    if (!mDailyChallengeText || !mDailyChallengePanel) return;
    // The order matters: the width is fixed first and the height left open, so that the text wraps
    // to the panel and its height can be read below. A text 240 high gives a panel 250 high.
    mDailyChallengeText->setTextAreaSize(palo2d::Size(mDailyChallengePanel->getContentSize().width, 0.0f));
    mDailyChallengeText->setString(text, true);
    mDailyChallengePanel->setContentSize(
        palo2d::Size(mDailyChallengePanel->getContentSize().width, mDailyChallengeText->getContentSize().height + 10.0f));
    mDailyChallengePanel->forceDoLayout();
}

// Plays a daily challenge animation once and passes its end to OnAnimationDone.
void PaloLayerGameObjective::PlayWithCallbacks(const char* name) {
    if (!PaloScreenWidgetBase::PlayAnimation(name, 0)) {
        // Without the animation the panel would wait for an end that never comes, and the game
        // would never start: its end is taken at once.
        OnAnimationDone(name);
        return;
    }
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    timeline->setAnimationStartedCallback([](const kelvstl::string&) {});
    timeline->setAnimationFinishedCallback([this](const kelvstl::string& finished) { OnAnimationDone(finished); });
}

// Listens for the pause menu only while the panel is up; the check keeps a second start from
// adding a second handler.
void PaloLayerGameObjective::StartDailyChallengeIntro() {
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        if (!engine->IsHandlerRegistered(this, kEngineMsgPauseMenuOpening)) engine->AddHandler(this, kEngineMsgPauseMenuOpening, false, 0);
    }
    PlayWithCallbacks(kAnimDailyChallengeIn);
}

// The entry's end lets the panel be dismissed; the exit's end hides it and reports the intro as
// finished.
void PaloLayerGameObjective::OnAnimationDone(const kelvstl::string& name) {
    if (name == kAnimDailyChallengeIn) {
        mAwaitingDismiss = true;
    } else if (name == kAnimDailyChallengeOut) {
        setVisible(false);
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kGameMsgIntroFinished);
    }
}

// Lets one dismissal through per entry animation, so a second tap, or a tap followed by the pause
// menu, cannot replay the exit or report the end twice. The flag is cleared before the exit plays,
// because a missing animation ends inside that call.
void PaloLayerGameObjective::DismissDailyChallenge() {
    if (!mAwaitingDismiss) return;
    mAwaitingDismiss = false;
    StopListeningForPauseMenu();
    PlayWithCallbacks(kAnimDailyChallengeOut);
}

// Runs on dismissal and again on unload, so the handler may already be gone by then.
void PaloLayerGameObjective::StopListeningForPauseMenu() {
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->RemoveHandler(this, kEngineMsgPauseMenuOpening, Messaging::Server::kAnyPriority);
    }
}

} // namespace Zazi::RivoriApp
