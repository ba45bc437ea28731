/*
 * Follows navigation messages to keep the current screen and a stack of the screens before it. A
 * message either resets the stack, steps back, returns to a screen already on the stack, or pushes
 * the current screen and enters a new one; HandleMessage tests for these in that order. Nothing is
 * tracked until Subscribe has been called with the game server present. GetTelemetryReasonName
 * stands apart from the history and turns reason codes into text.
 */
#include "app/NavigationManager.h"

#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kFirstNavigationId = 11;
constexpr int32_t kLastNavigationId = 245;
constexpr int32_t kResetToGame = 11;
constexpr int32_t kResetToGameAlt = 353;
constexpr int32_t kGameCurrent = 91;
constexpr int32_t kResetTo196 = 196;

// Screens that are remembered when left.
constexpr int32_t kRememberedIds[] = {21,  29,  72,  73,  74,  77,  78,  79,  85,  89,  109, 115,
                                      123, 124, 131, 133, 137, 138, 168, 182, 184, 207, 234};

// The index is the reason code, 0 to 36, so entries must keep their places. Code 32 is an empty
// text, the same result as an unknown code.
constexpr const char* kReasonNames[] = {
    "Purchase Item",          "Finishing Game",           "Finishing Battle Game",
    "Pass Friends",           "New High Score",           "Weekly Leaderboard",
    "Purchasing with real money", "Burstly Award",        "Retroactive Reward",
    "Daily Bonus",            "Level Up",                 "Tutorial Complete",
    "Facebook Connect",       "Facebook Like",            "Achievement",
    "Challenge",              "Inbox Message",            "Customer Service Message",
    nullptr /* 18: the current tournament */,
    "Daily Challenge Reward", "Join Tournament",          "Push Notes Enabled",
    "SuperSonicAds Award",    "SuperSonicOfferWall Award", "Battle Q Award",
    "Send Facebook Requests", "Rate My App",              "Upsight Reward",
    "GoldenMino",             "GrandFathering",           "CrashRefund",
    "Skill",                  "",                         "Sink by Tournament Entry",
    "Powerup Of The Week",    "GlobalReward",             "Debugger",
};
constexpr int32_t kTournamentReason = 18;

void Send(int32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(static_cast<uint32_t>(id));
}

// Tested against the screen being entered; the one pushed on the history is the screen being left.
bool IsRemembered(int32_t id) {
    return std::find(std::begin(kRememberedIds), std::end(kRememberedIds), id) != std::end(kRememberedIds);
}

kelvstl::string TournamentReasonName() {
    // Checked first, so that asking for a name does not need the statistics manager to exist.
    if (!StatsManager::HasInstance()) return "NULL TOURNAMENT STATUS";
    const TournamentInfo* tournament = StatsManager::GetInstance()->GetCurrentTournamentInfo();
    if (!tournament) return "NULL TOURNAMENT STATUS";
    if (tournament->mTournamentId < 0) return "NULL TOURNAMENT";
    char text[32];
    std::snprintf(text, sizeof(text), "T-%d", tournament->mTournamentId);
    return text;
}

} // namespace

NavigationManager::~NavigationManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

bool NavigationManager::HandleMessage(unsigned int message, void*) {
    const auto id = static_cast<int32_t>(message);
    if (id == kResetToGame || id == kResetToGameAlt || id == kMainMenu || id == kResetTo196) {
        mHistory.clear();
        // Both game messages are recorded as the one id 91, which is what a back message would
        // send again.
        mCurrent = (id == kResetToGame || id == kResetToGameAlt) ? kGameCurrent : id;
        return false;
    }
    if (id == kMsgBack) {
        if (mHistory.empty()) {
            mCurrent = kMainMenu;
        } else {
            // Set before the send: when the message arrives here again, it equals mCurrent and is
            // not pushed as a new visit.
            mCurrent = mHistory.back();
            mHistory.pop_back();
        }
        Send(mCurrent);
        return false;
    }
    // Going to the screen on top of the stack is a step back, so it is popped rather than pushed a
    // second time.
    if (!mHistory.empty() && mHistory.back() == id) {
        mHistory.pop_back();
        mCurrent = id;
        return false;
    }
    // A return further down drops that screen and everything above it. With history 21, 72, 85 and
    // current 109, message 72 leaves history 21 and current 72.
    const auto deeper = std::find(mHistory.rbegin(), mHistory.rend(), id);
    if (deeper != mHistory.rend()) {
        // The base of a reverse iterator points one past its element, so std::prev is needed to
        // include the found screen in the erasure.
        mHistory.erase(std::prev(deeper.base()), mHistory.end());
        mCurrent = id;
        return false;
    }
    // A repeated message must not push the screen onto its own history. While 91 or 196 is
    // current, new screens are not tracked either; a reset or a back message moves on from there.
    if (id == mCurrent || mCurrent == kGameCurrent || mCurrent == kResetTo196) return false;
    // Entering an id outside the list changes neither history nor mCurrent, so a later back
    // message goes by the last tracked screen.
    if (IsRemembered(id)) {
        mHistory.push_back(mCurrent);
        mCurrent = id;
    }
    return false;
}

void NavigationManager::Subscribe() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (int32_t id = kFirstNavigationId; id <= kLastNavigationId; ++id) server->AddHandler(this, uint32_t(id));
    // Lies outside the range of the loop and needs its own subscription; Unsubscribe mirrors both.
    server->AddHandler(this, kResetToGameAlt);
}

void NavigationManager::Unsubscribe() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (int32_t id = kFirstNavigationId; id <= kLastNavigationId; ++id) server->RemoveHandler(this, uint32_t(id));
    server->RemoveHandler(this, kResetToGameAlt);
}

void NavigationManager::PushHistory(int32_t id) { mHistory.push_back(id); }

kelvstl::string GetTelemetryReasonName(int32_t code) {
    if (code < 0 || code >= static_cast<int32_t>(std::size(kReasonNames))) return kelvstl::string();
    // Must come before the table lookup, because entry 18 is null and cannot be made into a
    // string.
    if (code == kTournamentReason) return TournamentReasonName();
    return kReasonNames[code];
}

} // namespace Zazi::RivoriApp
