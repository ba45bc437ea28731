/*
 * Turns startup, session and other game events into lists of typed text pairs and hands them to
 * one shared event sink. SendEvent applies the reporting gate, and Complete then pads the list,
 * adds the player's id and delivers it. Startup milestones wait in a queue until LogLaunch, which
 * sends the session event first and then replays them in arrival order. That order matters,
 * because each milestone reports the time since the one before it. Pair helpers give neutral
 * values while there is no player record, and the name functions turn numeric codes into the
 * reported texts.
 */
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "server/StoreCallbacks.h"

#include "game/core/GameSession.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelper.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Shared by all coordinators and not owned: nothing here deletes it, so whoever sets a sink must
// clear it before destroying it. While it is null, Complete drops the events.
ITelemetryEventSink* gTelemetrySink = nullptr;

// The download-milestone messages and the milestone each one marks.
struct MilestoneMessage {
    uint32_t mMessage;
    int32_t mCode;
};
// RegisterHandlers subscribes to each row and HandleMessage looks the code up in the same rows, so
// a new row is enough to add a message. Its code also needs a case in StartupMilestoneName, or the
// milestone is reported without a name.
constexpr MilestoneMessage kMilestoneMessages[] = {
    {RivoriTelemetryCoordinator::kMsgDownloadTimeout, 90},
    {RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded, 80},
    {StoreCallbacks::kMsgCatalogMissing, 85},
    {RivoriTelemetryCoordinator::kMsgFileDataDownloaded, 70},
};
// Kept out of the table because its message takes a separate path in HandleMessage, which drops
// the handler before logging.
constexpr int32_t kPlayerDataMilestone = 60;

} // namespace

// The result may be null, so callers check it and fall back to 0, an empty text or "first run".
NetworkUserProfile* RivoriTelemetryCoordinator::PlayerRecord() {
    // Events sent before the profile exists (or after it is gone) carry the answers of no player.
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

kelvstl::string RivoriTelemetryCoordinator::Decimal(int64_t value) {
    // The longest 64-bit value, with its sign, takes 20 characters and a terminator, so 24 bytes
    // cannot truncate.
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return kelvstl::string(text);
}

RivoriTelemetryCoordinator::RivoriTelemetryCoordinator() {
    PlayerRecordLinks::Get().mTelemetry = this;
    StatsLinks::Get().mTelemetry = this;
    RefreshFirstRunFlag();
    // The first milestone has no predecessor, so its elapsed time is counted from this moment.
    mLastMilestoneTimeMs = MilestoneClockMs();
}

// Each link is cleared only if it still points here; a coordinator built later has replaced it and
// must stay connected. The message server is given this object's address as a handler, so the
// handlers have to go before the object does.
RivoriTelemetryCoordinator::~RivoriTelemetryCoordinator() {
    if (PlayerRecordLinks::Get().mTelemetry == this) PlayerRecordLinks::Get().mTelemetry = nullptr;
    if (StatsLinks::Get().mTelemetry == this) StatsLinks::Get().mTelemetry = nullptr;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

void RivoriTelemetryCoordinator::SetEventSink(ITelemetryEventSink* sink) { gTelemetrySink = sink; }

ITelemetryEventSink* RivoriTelemetryCoordinator::GetEventSink() { return gTelemetrySink; }

// ---- The gate and the layout ----------------------------------------------------------------

bool RivoriTelemetryCoordinator::IsReportingAllowed() {
    int32_t disabled = 0;
    // A setting that cannot be read counts as "not disabled". Any value other than zero turns
    // reporting off, whatever the player has chosen.
    if (JsonSettingsStore::GetInstance()->ReadField(u"ServerLocations.DisableTelemetry", INT32_MIN, INT32_MAX, disabled) && disabled != 0) {
        return false;
    }
    // Before the profile exists no choice has been made against sharing.
    return !UserProfile::HasInstance() || UserProfile::GetInstance()->GetShareUsageData();
}

void RivoriTelemetryCoordinator::SendEvent(int32_t id, TelemetryPairList& pairs) {
    if (!IsReportingAllowed()) return;
    Complete(id, pairs);
}

// Brings the caller's list to kPairCount in place, with the player id in the last slot. A list two
// short gains one empty pair and then the id; a list one short gains only the id. A list that
// already has kPairCount pairs goes out unchanged, so its builder is responsible for the last
// slot. This step does not check the reporting gate itself.
void RivoriTelemetryCoordinator::Complete(int32_t id, TelemetryPairList& pairs) {
    if (pairs.size() != kPairCount) {
        while (pairs.size() < kPairCount - 1) pairs.push_back(EmptyPair());
        pairs.push_back(TextPair(PlayerIdText()));
    }
    if (gTelemetrySink) gTelemetrySink->LogTelemetryEvent(id, pairs);
}

void RivoriTelemetryCoordinator::LogEvent3(int32_t id, int32_t type1, const kelvstl::string& text1, int32_t type2,
                                           const kelvstl::string& text2, int32_t type3, const kelvstl::string& text3) {
    // The lambda holds the texts by reference, so it has to run before this call returns. Each
    // text is cut to kMaxTextBytes, and the level always follows as the fourth pair.
    Emit(id, [&](TelemetryPairList& pairs) {
        pairs.push_back(TelemetryPair{type1, text1.substr(0, kMaxTextBytes)});
        pairs.push_back(TelemetryPair{type2, text2.substr(0, kMaxTextBytes)});
        pairs.push_back(TelemetryPair{type3, text3.substr(0, kMaxTextBytes)});
        pairs.push_back(LevelPair());
    });
}

kelvstl::string RivoriTelemetryCoordinator::MakeLevelText() {
    NetworkUserProfile* record = PlayerRecord();
    // The index counts from zero and the reported level from one: index 11 gives "012", and a
    // missing record gives "001". Widening to 64 bits before adding one keeps the largest index
    // from overflowing, and levels above 999 keep all their digits.
    kelvstl::string text = Decimal(static_cast<int64_t>(record ? record->GetLevelIndex() : 0) + 1);
    PadWithZeros(text, 3);
    return text;
}

// Sends no event: it stores the player's choice, which IsReportingAllowed reads the next time it
// is asked. Without a profile there is nowhere to store it and the call does nothing.
void RivoriTelemetryCoordinator::LogOptOut() {
    if (UserProfile::HasInstance()) UserProfile::GetInstance()->SetShareUsageData(false);
}

void RivoriTelemetryCoordinator::LogOptIn() {
    if (UserProfile::HasInstance()) UserProfile::GetInstance()->SetShareUsageData(true);
}

kelvstl::string RivoriTelemetryCoordinator::PlayerIdText() {
    NetworkUserProfile* record = PlayerRecord();
    return record ? record->GetRivoriId() : kelvstl::string();
}

TelemetryPair RivoriTelemetryCoordinator::LevelPair() { return TelemetryPair{kPairLevel, MakeLevelText()}; }

// Reports 0 when there is no player record, so the receiver cannot tell that case from a player
// who has spent nothing.
TelemetryPair RivoriTelemetryCoordinator::SpendPair() {
    NetworkUserProfile* record = PlayerRecord();
    return TextPair(FormatInt(record ? record->GetAmountSpent() : 0, -1));
}

TelemetryPair RivoriTelemetryCoordinator::CoinPair() {
    NetworkUserProfile* record = PlayerRecord();
    return TextPair(FormatInt(record ? record->CoinCount() : 0, -1));
}

TelemetryPair RivoriTelemetryCoordinator::TextPair(kelvstl::string text) { return TelemetryPair{kPairText, std::move(text)}; }

TelemetryPair RivoriTelemetryCoordinator::NumberPair(int32_t value) { return TextPair(FormatInt(value, -1)); }

TelemetryPair RivoriTelemetryCoordinator::EmptyPair() { return TelemetryPair{kPairEmpty, kelvstl::string()}; }

// Gives -1 without a profile or a running session. That matches no mode, so GameModeName would
// turn it into "Others".
int32_t RivoriTelemetryCoordinator::CurrentGameMode() {
    if (!UserProfile::HasInstance()) return -1;
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    return session ? session->GetGameMode() : -1;
}

int32_t RivoriTelemetryCoordinator::TrophyCount() {
    NetworkUserProfile* record = PlayerRecord();
    return record ? record->GetPlayerDataIntOr(u"Trophies", 0) : 0;
}

// The two fixed texts keep the failures apart in the reports: no status at all, or a status with
// no tournament attached.
kelvstl::string RivoriTelemetryCoordinator::TournamentText() {
    const TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
    if (!status) return "NULL TOURNAMENT STATUS";
    if (!status->mTournament) return "NULL TOURNAMENT";
    return status->mTournament->mName;
}

// ---- Text helpers and name tables -------------------------------------------------------------

kelvstl::string RivoriTelemetryCoordinator::FormatInt(int32_t value, int32_t width) {
    kelvstl::string text = Decimal(value < 0 && width != -1 ? -static_cast<int64_t>(value) : value);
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
    // The width is tested for being positive before the cast, because a negative one would turn
    // into a huge unsigned length. Text that is already long enough is left whole: "7" at width 3
    // becomes "007", while "1234" stays as it is.
    if (width > 0 && text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
}

kelvstl::string RivoriTelemetryCoordinator::JoinIntList(const kelvstl::vector<int32_t>& list) {
    // An empty list is reported as three zeros, the same text as a list that really holds three
    // zeros. Other lists keep their own length, so 4 and 12 give "4,12".
    if (list.empty()) return "0,0,0";
    kelvstl::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += ",";
        text += FormatInt(list[i], -1);
    }
    return text;
}

kelvstl::string RivoriTelemetryCoordinator::GameModeName(int32_t mode) {
    switch (mode) {
    case 0: return "Single Player";
    case 1: return "Tournament";
    case 3: return "Battle";
    case 4: {
        const DailyChallengeStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetDailyChallengeStatus() : nullptr;
        // Without a status or a challenge the number is 0, giving "DC0"; challenge level 12 gives
        // "DC12".
        const int32_t number = status && status->mChallenge ? status->mChallenge->mDailyChallengeLevel : 0;
        return "DC" + FormatInt(number, -1);
    }
    case 5: return "Gold Rush";
    default: return "Others";
    }
}

kelvstl::string RivoriTelemetryCoordinator::HelperTelemetryName(const VududaDezor::FervoHelper* helper) {
    return helper ? HelperTelemetryNameFromTextId(helper->GetName()) : kelvstl::string();
}

// Strips the fixed parts of a text id, so "STRID_HELPERS_BOMB_TITLE" becomes "BOMB". Each part is
// optional, and text with none of them comes back unchanged.
kelvstl::string RivoriTelemetryCoordinator::HelperTelemetryNameFromTextId(const kelvstl::string& text) {
    kelvstl::string name = text;
    auto dropPrefix = [&name](const char* prefix) {
        const size_t length = std::char_traits<char>::length(prefix);
        if (name.compare(0, length, prefix) == 0) name.erase(0, length);
    };
    // The order matters: "HELPERS_" is at the front only once "STRID_" has gone.
    dropPrefix("STRID_");
    dropPrefix("HELPERS_");
    constexpr const char* kSuffix = "_TITLE";
    // Must equal the length of kSuffix, since it sets both where the comparison starts and how
    // much is erased.
    constexpr size_t kSuffixLength = 6;
    if (name.size() >= kSuffixLength && name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) == 0) {
        name.erase(name.size() - kSuffixLength);
    }
    return name;
}

namespace {

// A name table: index to text, the last row for any index outside it.
template <size_t N>
const char* TelemetryTableName(const char* const (&table)[N], int32_t index) {
    // Rejecting negatives first makes the cast valid. The last row is only the fallback, so a new
    // name has to go in before it; anything added at the end would become the answer for unknown
    // indexes.
    if (index < 0 || static_cast<size_t>(index) >= N - 1) return table[N - 1];
    return table[index];
}

} // namespace

// The codes have gaps, so they are matched one by one and not used as indexes. An unknown code
// gives an empty name, and the milestone text then ends at the colon, as in "061:".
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

// The row position is the step value, and the numbers inside the texts are only labels: step 8
// gives "04 - Main Lobby - Play Button clicked". Inserting or removing a row shifts the meaning of
// every later step.
const char* RivoriTelemetryCoordinator::FtueStepName(int32_t step) {
    static const char* const kNames[] = {"",
                                         "01 - COPPA - Confirm age",
                                         "02 - Welcome to ZF",
                                         "03 - Sandbox - Directed Tutorial Start",
                                         "03A - Line Clear - Placed Mino",
                                         "03B - Frenzy Tutorial Started",
                                         "03C - Frenzy Tutorial Completed",
                                         "03D - 30 Sec Timer Finished",
                                         "04 - Main Lobby - Play Button clicked",
                                         "04A - PU selection tutorial completed",
                                         "04B - Gold Mino Tutorial Pop-up",
                                         "04C - Laser activation pop-up",
                                         "05 - DC Intro Pop-up",
                                         "06 - DC1 Intro",
                                         "07 - Cycle - Completed",
                                         "XX - Cycle Interaction",
                                         "08 - Hold - Completed",
                                         "XX - Hold Interaction",
                                         "09 - SP Leaderboard Tutorial Completed",
                                         "10 - More Info pop-up on PU",
                                         "11 - Spin Board Tutorial Completed",
                                         "12 - Finisher Tutorial Completed",
                                         "13 - Battles Unlocked Pop-up",
                                         "14 - Logs in at Battles Unlock",
                                         "15 - Battle First Game Start",
                                         "16 - Find Opponents in Battle Lobby",
                                         "17 - Select opponent pop-up",
                                         "18 - Taps Battle LB",
                                         "19 - Tournament Unlocked - pop-up",
                                         "20 - Logs in at Tournaments Unlock",
                                         "21 - Tournament mode clicked",
                                         "22 - Clicks Tournament Tutorial Pop-up",
                                         "XX - Avalanche Info Popup",
                                         ""};
    return TelemetryTableName(kNames, step);
}

const char* RivoriTelemetryCoordinator::FtueStepActionName(int32_t action) {
    static const char* const kNames[] = {"",     "Seen", "NotSeen",  "FB Login", "Later",   "Avatar", "Play",
                                         "Skip", "Minimize", "Back", "Open",     "Preview", "Closed", ""};
    return TelemetryTableName(kNames, action);
}

const char* RivoriTelemetryCoordinator::FirstRunStepName(int32_t step) {
    static const char* const kNames[] = {"01 - Welcome Screen", "02A - PlayButton Click", "02B - SkipButton Click",
                                         "03 - School Of Fervo Shown", ""};
    return TelemetryTableName(kNames, step);
}

const char* RivoriTelemetryCoordinator::FirstRunChoiceName(int32_t choice) {
    static const char* const kNames[] = {"Two Buttons", "Sandbox One Skipped", "Sandbox Two Skipped", "Opened", "Closed", ""};
    return TelemetryTableName(kNames, choice);
}

const char* RivoriTelemetryCoordinator::StartTypeName(int32_t type) {
    // The empty text at index 8 holds its place, so that 9 and 10 still reach the daily challenge
    // names.
    static const char* const kNames[] = {"NewGame",        "ResumedGame",   "ReplayTournament", "NewTournament",
                                         "ResumeTournament", "InitiateBattle", "ContinueBattle", "BattleRematch",
                                         "",               "NewDailyChallenge", "RetryDailyChallenge", ""};
    return TelemetryTableName(kNames, type);
}

// Indexes 0 to 23 are menu items. Anything else, 24 included, is reported with the error text, so
// it shows up in the data and does not vanish as an empty string.
const char* RivoriTelemetryCoordinator::PauseMenuItemName(int32_t item) {
    static const char* const kNames[] = {
        "eResume",           "eRestartGame",     "eExtra",          "eExtraSettings",     "eExtraMusic",
        "eExtraHelp",        "eExtraHelpMarathon", "eExtHelpClsCtrl", "eExtHelpOTouchCtl", "eExtraHelpRush",
        "eExtHelpRushPWRUps", "eExtHelpSpecialMove", "eExtraHelpLegal", "eExtHelpEUA",      "eExtHelpPP",
        "eExtHelpTOS",       "eExtHelpSU",       "eExtraHelpAbout", "eExtraStats",        "eExtraStatsMarathon",
        "eExtStatsMaraOTouch", "eExtraStatsRush", "eCurrentGameStats", "eMainMenu", "ERROR - Not implt 4"};
    return TelemetryTableName(kNames, item);
}

const char* RivoriTelemetryCoordinator::RatePromptAnswerName(int32_t answer) {
    static const char* const kNames[] = {"Rate it now", "Rate later", "No thanks", "ERROR - Not implt 10"};
    return TelemetryTableName(kNames, answer);
}

// Most reasons come straight from the table, but 18, 19 and 28 depend on the current state. They
// must be handled before the lookup, because their rows are empty and serve only to keep later
// reasons at their positions.
kelvstl::string RivoriTelemetryCoordinator::CurrencyChangeReasonName(int32_t reason) {
    static const char* const kNames[] = {"Purchase Item",
                                         "Finishing Game",
                                         "Finishing Battle Game",
                                         "Pass Friends",
                                         "New High Score",
                                         "Leaderboard Reset",
                                         "Purchasing with real Money",
                                         "",
                                         "Retroactive Reward",
                                         "Daily Bonus",
                                         "Level Up",
                                         "",
                                         "Facebook Connect",
                                         "Facebook Like",
                                         "Achievement",
                                         "Challenge",
                                         "Inbox Message",
                                         "Customer Service Message",
                                         "",
                                         "",
                                         "Join Tournament",
                                         "Push Notes Enabled",
                                         "Supersonic-Zazi2",
                                         "Supersonic-OfferWall",
                                         "Battle Q Award",
                                         "Send Facebook Requests",
                                         "Rate My App",
                                         "Reward from Upsight",
                                         "",
                                         "Award by Grandfathering",
                                         "Refund from Crash",
                                         "Skill",
                                         "",
                                         "Sink by Tournament Entry",
                                         "Award by POTW",
                                         "Reward from Global Rewards",
                                         ""};
    if (reason == 18) return TournamentText();
    if (reason == 19) return GameModeName(4);
    if (reason == 28) {
        // This reason has a name only in modes 5 and 0; any other mode, or no session, gives an
        // empty text.
        const int32_t mode = CurrentGameMode();
        return mode == 5 ? "Gold Rush" : mode == 0 ? "Golden Mino" : "";
    }
    return TelemetryTableName(kNames, reason);
}

// Groups the reasons named by CurrencyChangeReasonName into broader sources, so the two must agree
// on the numbers: 9 is "Daily Bonus" and counts as "Free", 22 is a Supersonic reward and counts as
// "Ads". A reason without a case of its own, unknown ones included, counts as "Grind".
const char* RivoriTelemetryCoordinator::CurrencySourceName(int32_t reason) {
    switch (reason) {
    case 9:
    case 12:
    case 13:
    case 21:
    case 25: return "Free";
    case 22:
    case 23: return "Ads";
    case 6: return "Purchase";
    default: return "Grind";
    }
}

// "UnknownEventSource" stands at index 1 as well as in the fallback row, so code 1 and an
// out-of-range code give the same report.
const char* RivoriTelemetryCoordinator::StoreActionName(int32_t code) {
    static const char* const kNames[] = {"Enter-Store",   "UnknownEventSource", "Exit-Store",       "Buy-From-Store",
                                         "Clicked Bundle Info", "Closed Bundle Info", "Clicked Limited Time Offer",
                                         "Buy-From-Info", "Buy-From-BF",        "Not-Enough-Coins", "Not-Enough-Energy",
                                         "EoGF",          "UnknownEventSource"};
    return TelemetryTableName(kNames, code);
}

const char* RivoriTelemetryCoordinator::IapResultName(int32_t outcome) {
    static const char* const kNames[] = {"Success",        "Failed-ZServer",  "Failed-Network", "Failed-Store",
                                         "Failed-Receipt", "Failed-Canceled", "AskToBuy",       "UnknownEventType"};
    // Outcomes start at 12, which is row 0: 12 gives "Success" and 18 gives "AskToBuy". Smaller
    // values go in as -1 and get the fallback row; choosing -1 before subtracting also avoids
    // overflow on very low values.
    return TelemetryTableName(kNames, outcome < 12 ? -1 : outcome - 12);
}

const char* RivoriTelemetryCoordinator::ProfilePlaceName(int32_t place) {
    static const char* const kNames[] = {"Unknown",       "Splash",      "ViralPopup",    "Minimenu",
                                         "SPLeaderboard", "BattleLobby", "CreateProfile", ""};
    return TelemetryTableName(kNames, place);
}

const char* RivoriTelemetryCoordinator::ProfilePlatformName(int32_t platform) {
    static const char* const kNames[] = {"facebook", "iCloud", ""};
    return TelemetryTableName(kNames, platform);
}

const char* RivoriTelemetryCoordinator::ProfileActionName(int32_t action) {
    static const char* const kNames[] = {"Accept",  "Decline",   "AcceptExisting", "DeclineExisting",
                                         "Connect", "Cancelled", "NewID",          "VaildationFailed", ""};
    return TelemetryTableName(kNames, action);
}

// Returns the link without its query, its fragment and anything before an at sign in the host
// part. Text with no scheme separator loses only the query and fragment.
kelvstl::string RivoriTelemetryCoordinator::LinkWithoutParameters(const kelvstl::string& link) {
    // Tokens and referrers travel in the query and the fragment, and credentials before the host.
    kelvstl::string text = link.substr(0, link.find_first_of("?#"));
    const size_t scheme = text.find("://");
    if (scheme != kelvstl::string::npos) {
        const size_t hostStart = scheme + 3;
        const size_t hostEnd = text.find('/', hostStart);
        // The backward search starts at the slash that ends the host, so an at sign in the path is
        // left alone, and it finds the last one within the host part. A match before hostStart
        // belongs to the text ahead of the host and is ignored. With hostStart 8 and the sign at
        // 12, the five characters 8 to 12 are erased, the sign included.
        const size_t at = text.rfind('@', hostEnd == kelvstl::string::npos ? kelvstl::string::npos : hostEnd);
        if (at != kelvstl::string::npos && at >= hostStart) text.erase(hostStart, at + 1 - hostStart);
    }
    return text;
}

// ---- Launch, sessions and milestones ---------------------------------------------------------

int32_t RivoriTelemetryCoordinator::MilestoneClockMs() {
    return static_cast<int32_t>(TimeManager::GetApplicationTimeMs());
}

void RivoriTelemetryCoordinator::LogStartupMilestone(int32_t code) {
    // The time is read on arrival, before the choice to send or queue, so a milestone that waits
    // for LogLaunch still reports when it happened.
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
    // Moves the base forward for the next milestone, so milestones have to be logged in the order
    // of their times.
    mLastMilestoneTimeMs = timeMs;
    char description[64];
    // The code is padded to three digits, so 60 gives "060:DL Player Data".
    std::snprintf(description, sizeof(description), "%03d:%s", code, StartupMilestoneName(code));
    // The event id is chosen at sending time: queued milestones use the first-run flag as it
    // stands when they are replayed.
    LogEvent3(mFirstRun ? kEventFirstRunStartupMilestone : kEventStartupMilestone, kPairElapsed, elapsed, kPairText,
              description, kPairEmpty, kelvstl::string());
}

// May be called again: each call sends another "Launch" event, but the queue is replayed only the
// first time.
void RivoriTelemetryCoordinator::LogLaunch() {
    RegisterHandlers();
    SendSessionEvent("Launch");
    if (mReady) return;
    // Set before the replay, so that a milestone logged meanwhile is sent at once and not added to
    // a queue that nobody empties any more.
    mReady = true;
    kelvstl::vector<Milestone> pending;
    // The swap leaves the member empty and the loop with a list of its own. With a base of 0,
    // milestones queued at 1200 and 1700 report 1.2 and 0.5 seconds, however late the launch
    // comes.
    pending.swap(mPendingMilestones);
    for (const Milestone& milestone : pending) LogStartupMilestoneNow(milestone.mCode, milestone.mTimeMs);
}

void RivoriTelemetryCoordinator::LogResume() { SendSessionEvent("Resume"); }

// Sends the stored device user id followed by the word; a null word is sent as an empty text.
void RivoriTelemetryCoordinator::SendSessionEvent(const char* word) {
    Emit(kEventSession, [&](TelemetryPairList& pairs) {
        pairs.push_back(TextPair(JsonSettingsStore::GetInstance()->GetString(u"DeviceSettings.UserId")));
        pairs.push_back(TextPair(kelvstl::string(word ? word : "")));
    });
}

void RivoriTelemetryCoordinator::RegisterHandlers() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Without a server the flag stays false, so the next LogLaunch tries again. Once it is set,
    // repeated launches do not add the handlers a second time.
    if (!server || mHandlersRegistered) return;
    for (const MilestoneMessage& entry : kMilestoneMessages) server->AddHandler(this, entry.mMessage, false, 0);
    server->RemoveHandler(this, kMsgPlayerDataDownloaded);
    mHandlersRegistered = true;
}

// Returns false on every path, whether or not the id was one it logs. The payload is ignored,
// since the id alone selects the milestone.
bool RivoriTelemetryCoordinator::HandleMessage(unsigned int id, void*) {
    if (id == kMsgPlayerDataDownloaded) {
        // Counted once: the coordinator leaves the message before it logs it.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, id);
        LogStartupMilestone(kPlayerDataMilestone);
        return false;
    }
    // An id that is not in the table matches no row and logs nothing.
    for (const MilestoneMessage& entry : kMilestoneMessages) {
        if (entry.mMessage == id) LogStartupMilestone(entry.mCode);
    }
    return false;
}

// A missing record counts as a first run, just like a record whose GetStutsRub text is empty. The
// flag is a copy taken at this moment, so a profile that appears or changes later does not alter
// it until this is called again.
void RivoriTelemetryCoordinator::RefreshFirstRunFlag() {
    NetworkUserProfile* record = PlayerRecord();
    mFirstRun = !record || record->GetStutsRub().empty();
}

} // namespace Zazi::RivoriApp
