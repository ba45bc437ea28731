#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "server/StoreCallbacks.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

ITelemetryEventSink* gTelemetrySink = nullptr;

// The download-milestone messages and the milestone each one marks.
struct MilestoneMessage {
    uint32_t mMessage;
    int32_t mCode;
};
constexpr MilestoneMessage kMilestoneMessages[] = {
    {RivoriTelemetryCoordinator::kMsgDownloadTimeout, 90},
    {RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded, 80},
    {StoreCallbacks::kMsgCatalogMissing, 85},
    {RivoriTelemetryCoordinator::kMsgFileDataDownloaded, 70},
};
constexpr int32_t kPlayerDataMilestone = 60;

NetworkUserProfile* PlayerRecord() {
    // Events sent before the profile exists (or after it is gone) carry the answers of no player.
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

TelemetryPair Pair(int32_t type, kelvstl::string text) { return TelemetryPair{type, std::move(text)}; }

kelvstl::string DecimalText(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return kelvstl::string(text);
}

} // namespace

RivoriTelemetryCoordinator::RivoriTelemetryCoordinator() {
    PlayerRecordLinks::Get().mTelemetry = this;
    StatsLinks::Get().mTelemetry = this;
    RefreshFirstRunFlag();
    mLastMilestoneTimeMs = MilestoneClockMs();
}

RivoriTelemetryCoordinator::~RivoriTelemetryCoordinator() {
    if (PlayerRecordLinks::Get().mTelemetry == this) PlayerRecordLinks::Get().mTelemetry = nullptr;
    if (StatsLinks::Get().mTelemetry == this) StatsLinks::Get().mTelemetry = nullptr;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

void RivoriTelemetryCoordinator::SetEventSink(ITelemetryEventSink* sink) { gTelemetrySink = sink; }

ITelemetryEventSink* RivoriTelemetryCoordinator::GetEventSink() { return gTelemetrySink; }

// ---- The layout ----------------------------------------------------------------------------

void RivoriTelemetryCoordinator::SendEvent(int32_t id, TelemetryPairList& pairs) {
    if (pairs.size() != kPairCount) {
        while (pairs.size() < kPairCount - 1) pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
        pairs.push_back(Pair(kPairText, PlayerIdText()));
    }
    if (gTelemetrySink) gTelemetrySink->LogTelemetryEvent(id, pairs);
}

void RivoriTelemetryCoordinator::LogEvent3(int32_t id, int32_t type1, const kelvstl::string& text1, int32_t type2,
                                           const kelvstl::string& text2, int32_t type3, const kelvstl::string& text3) {
    int32_t disabled = 0;
    if (JsonSettingsStore::GetInstance()->TryGetInt(u"ServerLocations.DisableTelemetry", disabled) && disabled != 0) return;
    TelemetryPairList pairs;
    pairs.push_back(Pair(type1, text1.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(type2, text2.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(type3, text3.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    SendEvent(id, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2014(int32_t entryPoint, int32_t gameMode, bool resumed,
                                              const kelvstl::string& objective, const kelvstl::string& tournamentId) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairNumber, DecimalText(entryPoint)));
    pairs.push_back(Pair(kPairNumber, DecimalText(gameMode)));
    pairs.push_back(Pair(kPairNumber, DecimalText(resumed ? 1 : 0)));
    pairs.push_back(Pair(kPairText, objective.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairText, tournamentId.substr(0, kMaxTextBytes)));
    SendEvent(kEventGameStart, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2966(const kelvstl::string& battle, const kelvstl::string& kindLabel,
                                              const kelvstl::string& actionLabel, int32_t trophies) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, battle.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairText, kindLabel));
    pairs.push_back(Pair(kPairText, actionLabel));
    pairs.push_back(Pair(kPairNumber, DecimalText(trophies)));
    SendEvent(kEventBattleStart, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2019(int32_t gameMode, const int32_t (&lineStats)[5], bool goldenChain,
                                              int32_t counter) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairNumber, DecimalText(gameMode)));
    for (int32_t value : lineStats) pairs.push_back(Pair(kPairNumber, DecimalText(value)));
    pairs.push_back(Pair(kPairNumber, DecimalText(goldenChain ? 1 : 0)));
    pairs.push_back(Pair(kPairNumber, DecimalText(counter)));
    SendEvent(kEventGameModeStats, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2020(const kelvstl::string& controls, const int32_t (&values)[5]) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, controls));
    for (int32_t value : values) pairs.push_back(Pair(kPairNumber, DecimalText(value)));
    SendEvent(kEventControlStats, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2021(const int32_t (&values)[3], int32_t totalScore, int32_t secondsPlayed) {
    TelemetryPairList pairs;
    for (int32_t value : values) pairs.push_back(Pair(kPairNumber, DecimalText(value)));
    pairs.push_back(Pair(kPairNumber, DecimalText(totalScore)));
    pairs.push_back(Pair(kPairElapsed, DecimalText(secondsPlayed)));
    SendEvent(kEventScoreStats, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2016(int32_t secondsPlayed, const kelvstl::string& helperText,
                                              const kelvstl::string& modeLabel, int32_t trophies,
                                              const int32_t (&helpers)[3], int32_t finisher,
                                              const kelvstl::string& entryLabel, const kelvstl::string& eventText) {
    // Ten pairs of its own: the event leaves without the player-id pair.
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairElapsed, DecimalText(secondsPlayed)));
    pairs.push_back(Pair(kPairText, helperText));
    pairs.push_back(Pair(kPairText, modeLabel));
    pairs.push_back(Pair(kPairNumber, DecimalText(trophies)));
    for (int32_t helper : helpers) pairs.push_back(Pair(kPairNumber, DecimalText(helper)));
    pairs.push_back(Pair(kPairNumber, DecimalText(finisher)));
    pairs.push_back(Pair(kPairText, entryLabel));
    pairs.push_back(Pair(kPairText, eventText.substr(0, kMaxTextBytes)));
    SendEvent(kEventGameSummary, pairs);
}

void RivoriTelemetryCoordinator::LogPauseMenuItem(const int32_t& item) {
    if (item >= 6 && item <= 17) LogEvent2013(item);
}

void RivoriTelemetryCoordinator::LogEvent2013(int32_t item) {
    LogEvent3(kEventPauseMenuItem, kPairText, kelvstl::string(PauseMenuItemName(item)), kPairEmpty, kelvstl::string(),
              kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent2017(const kelvstl::string& kind, const kelvstl::string& telemetryName,
                                              const kelvstl::string& counts) {
    LogEvent3(kEventBonusBoardSpin, kPairText, kind, kPairText, telemetryName, kPairText, counts);
}

void RivoriTelemetryCoordinator::LogViralPopupEvent(const kelvstl::string& typeName, const kelvstl::string& actionName,
                                                    const kelvstl::string& detail) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, typeName.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairText, actionName.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairText, detail.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairText, SpendText()));
    SendEvent(kEventViralPopup, pairs);
}

void RivoriTelemetryCoordinator::LogEvent2836(const kelvstl::string& adKind, const int32_t& code) {
    LogEvent3(kEventAdResult, kPairText, adKind, kPairText, DecimalText(code), kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent3659(const kelvstl::string& provider, const kelvstl::string& adKind,
                                              int32_t value, int32_t coins) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, provider.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairText, adKind.substr(0, kMaxTextBytes)));
    pairs.push_back(Pair(kPairNumber, DecimalText(value)));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    pairs.push_back(Pair(kPairText, DecimalText(coins)));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairText, SpendText()));
    SendEvent(kEventAdWatched, pairs);
}

void RivoriTelemetryCoordinator::LogEvent60010(int32_t first, int32_t second) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairNumber, DecimalText(first)));
    pairs.push_back(Pair(kPairNumber, DecimalText(second)));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    SendEvent(kEventTutorialAbTest, pairs);
}

void RivoriTelemetryCoordinator::LogFtueStep(int32_t step, int32_t subStep, const kelvstl::string& text) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairNumber, DecimalText(step)));
    pairs.push_back(Pair(kPairNumber, DecimalText(subStep)));
    pairs.push_back(Pair(kPairText, text));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    SendEvent(kEventFtueStep, pairs);
}

const char* RivoriTelemetryCoordinator::PauseMenuItemName(int32_t item) {
    static const char* const kNames[] = {
        "eResume",           "eRestartGame",     "eExtra",          "eExtraSettings",     "eExtraMusic",
        "eExtraHelp",        "eExtraHelpMarathon", "eExtHelpClsCtrl", "eExtHelpOTouchCtl", "eExtraHelpRush",
        "eExtHelpRushPWRUps", "eExtHelpSpecialMove", "eExtraHelpLegal", "eExtHelpEUA",      "eExtHelpPP",
        "eExtHelpTOS",       "eExtHelpSU",       "eExtraHelpAbout", "eExtraStats",        "eExtraStatsMarathon",
        "eExtStatsMaraOTouch", "eExtraStatsRush", "eCurrentGameStats", "eMainMenu"};
    if (item < 0 || item >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]))) return "ERROR - Not implt 4";
    return kNames[item];
}

kelvstl::string RivoriTelemetryCoordinator::MakeLevelText() {
    NetworkUserProfile* record = PlayerRecord();
    kelvstl::string text = DecimalText(static_cast<int64_t>(record ? record->GetLevelIndex() : 0) + 1);
    PadWithZeros(text, 3);
    return text;
}

kelvstl::string RivoriTelemetryCoordinator::FormatInt(int32_t value, int32_t width) {
    kelvstl::string text = DecimalText(value < 0 && width != -1 ? -static_cast<int64_t>(value) : value);
    if (width == -1) return text;
    // As "%0<width>d" prints it: the sign comes before the zeros and counts towards the width.
    if (value < 0) {
        PadWithZeros(text, width - 1);
        return "-" + text;
    }
    PadWithZeros(text, width);
    return text;
}

void RivoriTelemetryCoordinator::PadWithZeros(kelvstl::string& text, int32_t width) {
    if (width > 0 && text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
}

const char* RivoriTelemetryCoordinator::StartupMilestoneName(int32_t code) {
    switch (code) {
    case 10: return "Game Startup";
    case 20: return "Game Init Done";
    case 30: return "Legal Start";
    case 40: return "Legal End";
    case 50: return "Logo Start";
    case 51: return "Low Memory";
    case 52: return "Start Download";
    case 53: return "Init Resume Download";
    case 54: return "Finish Download";
    case 55: return "Download Failed";
    case 60: return "DL Player Data";
    case 70: return "DL File Data";
    case 80: return "DL Store Items";
    case 85: return "Fail DL Store Items";
    case 90: return "DL Timeout";
    case 100: return "Logo End";
    case 110: return "Main Menu Start";
    case 120: return "Bonus Fervo Enter";
    default: return "";
    }
}

// ---- Launch, sessions and milestones ---------------------------------------------------------

int32_t RivoriTelemetryCoordinator::MilestoneClockMs() {
    return static_cast<int32_t>(TimeManager::GetApplicationTimeMs());
}

void RivoriTelemetryCoordinator::LogStartupMilestone(int32_t code) {
    const int32_t now = MilestoneClockMs();
    if (mReady) {
        LogStartupMilestoneNow(code, now);
        return;
    }
    mPendingMilestones.push_back(Milestone{code, now});
}

void RivoriTelemetryCoordinator::LogStartupMilestoneNow(int32_t code, int32_t timeMs) {
    char elapsed[48];
    // Computed as the wire format expects it: a 32-bit difference in single precision.
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(timeMs) - static_cast<uint32_t>(mLastMilestoneTimeMs));
    std::snprintf(elapsed, sizeof(elapsed), "%f", static_cast<double>(static_cast<float>(delta) / 1000.0f));
    mLastMilestoneTimeMs = timeMs;
    char description[64];
    std::snprintf(description, sizeof(description), "%03d:%s", code, StartupMilestoneName(code));
    LogEvent3(mFirstRun ? kEventFirstRunStartupMilestone : kEventStartupMilestone, kPairElapsed, elapsed, kPairText,
              description, kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogLaunch() {
    RegisterHandlers();
    SendSessionEvent("Launch");
    if (mReady) return;
    mReady = true;
    kelvstl::vector<Milestone> pending;
    pending.swap(mPendingMilestones);
    for (const Milestone& milestone : pending) LogStartupMilestoneNow(milestone.mCode, milestone.mTimeMs);
}

void RivoriTelemetryCoordinator::LogResume() { SendSessionEvent("Resume"); }

void RivoriTelemetryCoordinator::SendSessionEvent(const char* word) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, JsonSettingsStore::GetInstance()->GetString(u"DeviceSettings.UserId")));
    pairs.push_back(Pair(kPairText, kelvstl::string(word ? word : "")));
    SendEvent(kEventSession, pairs);
}

void RivoriTelemetryCoordinator::RegisterHandlers() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || mHandlersRegistered) return;
    for (const MilestoneMessage& entry : kMilestoneMessages) server->AddHandler(this, entry.mMessage, false, 0);
    server->RemoveHandler(this, kMsgPlayerDataDownloaded);
    mHandlersRegistered = true;
}

bool RivoriTelemetryCoordinator::HandleMessage(unsigned int id, void*) {
    if (id == kMsgPlayerDataDownloaded) {
        // Counted once: the coordinator leaves the message before it logs it.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, id);
        LogStartupMilestone(kPlayerDataMilestone);
        return false;
    }
    for (const MilestoneMessage& entry : kMilestoneMessages) {
        if (entry.mMessage == id) LogStartupMilestone(entry.mCode);
    }
    return false;
}

void RivoriTelemetryCoordinator::RefreshFirstRunFlag() {
    NetworkUserProfile* record = PlayerRecord();
    mFirstRun = !record || record->GetStutsRub().empty();
}

kelvstl::string RivoriTelemetryCoordinator::PlayerIdText() {
    NetworkUserProfile* record = PlayerRecord();
    return record ? record->GetRivoriId() : kelvstl::string();
}

kelvstl::string RivoriTelemetryCoordinator::SpendText() {
    NetworkUserProfile* record = PlayerRecord();
    return FormatInt(record ? record->GetAmountSpent() : 0, -1);
}

// ---- Events of the application ----------------------------------------------------------------

void RivoriTelemetryCoordinator::LogEvent20000() {
    LogEvent3(kEventShutdown, kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent40022(int32_t coins) {
    const int64_t synced = TimeManager::GetInstance()->GetSyncedServerTime();
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairText, FormatInt(coins, -1)));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    pairs.push_back(Pair(kPairText, DecimalText(synced)));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairText, SpendText()));
    SendEvent(kEventCoinBalance, pairs);
}

void RivoriTelemetryCoordinator::LogEvent70010(int32_t experience, int32_t levelIndex) {
    TelemetryPairList pairs;
    pairs.push_back(Pair(kPairNumber, FormatInt(experience, -1)));
    pairs.push_back(Pair(kPairText, FormatInt(levelIndex, 21)));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairLevel, MakeLevelText()));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairEmpty, kelvstl::string()));
    pairs.push_back(Pair(kPairText, SpendText()));
    SendEvent(kEventExperienceAndLevel, pairs);
}

void RivoriTelemetryCoordinator::LogServerConnectionState(bool connected) {
    LogEvent3(kEventServerConnection, kPairText, connected ? "Connected" : "Disconnected", kPairEmpty, kelvstl::string(),
              kPairEmpty, kelvstl::string());
}

int32_t RivoriTelemetryCoordinator::GetPlayerXp(NetworkUserProfile& profile) { return profile.GetPlayerDataInt(u"XP"); }

// ---- Events not built yet ------------------------------------------------------------------

void RivoriTelemetryCoordinator::LogEvent3736() { ++mUnbuiltEventCount; }

void RivoriTelemetryCoordinator::LogCoinsAwarded(int32_t amount, int32_t, const kelvstl::string&) {
    if (amount > 0) ++mUnbuiltEventCount;
}

void RivoriTelemetryCoordinator::LogCurrencyChange(const CurrencyItem*, int32_t count, int32_t) {
    if (count > 0) ++mUnbuiltEventCount;
}

void RivoriTelemetryCoordinator::LogEvent70008(int32_t, int32_t, int64_t) { ++mUnbuiltEventCount; }

void RivoriTelemetryCoordinator::LogHelperPurchase(int32_t, int32_t, int32_t, int32_t, int32_t, const kelvstl::string&) {
    ++mUnbuiltEventCount;
}

void RivoriTelemetryCoordinator::LogLevelReached(int32_t) { ++mUnbuiltEventCount; }

void RivoriTelemetryCoordinator::LogGoalProgress(const kelvstl::string&, const kelvstl::string&, const kelvstl::string&) {
    ++mUnbuiltEventCount;
}

void RivoriTelemetryCoordinator::LogDailyChallenge(int32_t, int32_t) { ++mUnbuiltEventCount; }

void RivoriTelemetryCoordinator::LogDailyChallengeStart(const DailyChallengeStatus*) { ++mUnbuiltEventCount; }

} // namespace Zazi::RivoriApp
