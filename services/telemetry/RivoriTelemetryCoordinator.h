#pragma once
// The one place through which the game reports telemetry events. An event is an id and a list
// of typed text pairs, completed to the fixed layout of ten pairs that the social platform's
// tracking takes. Besides the layout it owns the kill switch, the level and player-id pairs,
// the start-up milestones (held back until the game has launched) and the session events. It
// registers itself as the player record's telemetry while it exists.
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsLinks.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

// One pair of an event: a type code the coordinator never interprets, and a text.
struct TelemetryPair {
    int32_t mType = 0;
    kelvstl::string mText;
};
using TelemetryPairList = kelvstl::vector<TelemetryPair>;

// Where finished events go: the social platform's tracking. It sits beside this library, so the
// application connects the two.
class ITelemetryEventSink {
public:
    virtual ~ITelemetryEventSink() = default;
    virtual void LogTelemetryEvent(int32_t id, const TelemetryPairList& pairs) = 0;
};

// Stand-in until the telemetry subsystem lands for the player record's coin, currency, helper, goal and daily-challenge events and the helper snapshot: those are counted, not sent.
class RivoriTelemetryCoordinator : public IPlayerTelemetry,
                                   public IStatsTelemetry,
                                   public Messaging::IHandler,
                                   public Zazi::GameFoundation::Singleton<RivoriTelemetryCoordinator> {
public:
    // Event ids.
    static constexpr int32_t kEventCurrencyChange = 3737;
    static constexpr int32_t kEventExperience = 70008;
    static constexpr int32_t kEventServerConnection = 2018;
    static constexpr int32_t kEventSession = 3690;
    static constexpr int32_t kEventShutdown = 20000;
    static constexpr int32_t kEventCoinBalance = 40022;
    static constexpr int32_t kEventExperienceAndLevel = 70010;
    static constexpr int32_t kEventStartupMilestone = 60008;
    static constexpr int32_t kEventFirstRunStartupMilestone = 60009;
    static constexpr int32_t kEventViralPopup = 60006;
    static constexpr int32_t kEventTutorialAbTest = 60010;
    static constexpr int32_t kEventFtueStep = 60004;
    // Pair type codes.
    static constexpr int32_t kPairEmpty = 0;
    static constexpr int32_t kPairElapsed = 7;
    static constexpr int32_t kPairNumber = 14;
    static constexpr int32_t kPairText = 15;
    static constexpr int32_t kPairLevel = 21;
    // Every event leaves with this many pairs.
    static constexpr size_t kPairCount = 10;
    // LogEvent3 cuts each of its texts to this many bytes.
    static constexpr size_t kMaxTextBytes = 50;
    // Start-up milestones.
    static constexpr int32_t kMilestoneGameStartup = 10;
    static constexpr int32_t kMilestoneGameInitDone = 20;
    // Game messages that mark download milestones.
    static constexpr uint32_t kMsgPlayerDataDownloaded = 790;
    static constexpr uint32_t kMsgFileDataDownloaded = 792;
    static constexpr uint32_t kMsgStoreItemsDownloaded = 622;
    static constexpr uint32_t kMsgDownloadTimeout = 465;

    RivoriTelemetryCoordinator();
    ~RivoriTelemetryCoordinator() override;
    RivoriTelemetryCoordinator(const RivoriTelemetryCoordinator&) = delete;
    RivoriTelemetryCoordinator& operator=(const RivoriTelemetryCoordinator&) = delete;

    // Not owned; events sent while there is none are dropped.
    static void SetEventSink(ITelemetryEventSink* sink);
    static ITelemetryEventSink* GetEventSink();

    // ---- The layout ------------------------------------------------------------------------
    // Completes the list (unless it holds exactly ten pairs) with empty pairs up to nine and
    // the player-id pair, then hands it on. Not subject to the kill switch.
    void SendEvent(int32_t id, TelemetryPairList& pairs);
    // Nothing while ServerLocations.DisableTelemetry is set and not 0; otherwise the three pairs
    // (texts cut to kMaxTextBytes) and the level pair.
    void LogEvent3(int32_t id, int32_t type1, const kelvstl::string& text1, int32_t type2, const kelvstl::string& text2,
                   int32_t type3, const kelvstl::string& text3);
    // The player's level, at least three digits ("007").
    kelvstl::string MakeLevelText();
    // Width -1 is plain decimal; any other width pads with zeros to that many digits.
    static kelvstl::string FormatInt(int32_t value, int32_t width);
    static void PadWithZeros(kelvstl::string& text, int32_t width);
    static const char* StartupMilestoneName(int32_t code);

    // ---- A game's events ---------------------------------------------------------------------
    // Event ids of a game's start and end.
    static constexpr int32_t kEventGameStart = 2014;
    static constexpr int32_t kEventGameSummary = 2016;
    static constexpr int32_t kEventGameModeStats = 2019;
    static constexpr int32_t kEventControlStats = 2020;
    static constexpr int32_t kEventScoreStats = 2021;
    static constexpr int32_t kEventBattleStart = 2966;
    // Play starts: the entry point, the game mode, whether play resumes after a pause, the daily
    // challenge's first objective and the tournament's id text (each empty where it has none).
    void LogEvent2014(int32_t entryPoint, int32_t gameMode, bool resumed, const kelvstl::string& objective,
                      const kelvstl::string& tournamentId);
    void LogEvent2966(const kelvstl::string& battle, const kelvstl::string& kindLabel,
                      const kelvstl::string& actionLabel, int32_t trophies);
    // The game mode, five line statistics, the golden-mino chain switch and the per-game counter.
    void LogEvent2019(int32_t gameMode, const int32_t (&lineStats)[5], bool goldenChain, int32_t counter);
    void LogEvent2020(const kelvstl::string& controls, const int32_t (&values)[5]);
    void LogEvent2021(const int32_t (&values)[3], int32_t totalScore, int32_t secondsPlayed);
    void LogEvent2016(int32_t secondsPlayed, const kelvstl::string& helperText, const kelvstl::string& modeLabel,
                      int32_t trophies, const int32_t (&helpers)[3], int32_t finisher, const kelvstl::string& entryLabel,
                      const kelvstl::string& eventText);

    // ---- The pause menu ----------------------------------------------------------------------
    static constexpr int32_t kEventPauseMenuItem = 2013;
    // Items of the pause menu as the game reports them.
    static constexpr int32_t kPauseItemResume = 0;
    static constexpr int32_t kPauseItemRestartGame = 1;
    static constexpr int32_t kPauseItemMainMenu = 23;
    // Only the help and legal items (6 to 17) are worth an event; any other item sends nothing.
    void LogPauseMenuItem(const int32_t& item);
    void LogEvent2013(int32_t item);

    // ---- The bonus board ---------------------------------------------------------------------
    static constexpr int32_t kEventBonusBoardSpin = 2017;
    // One spin claimed: its kind ("Paid-Normal", "Free-Premium", ...), the square's telemetry
    // name and the claimed-and-spins count ("03,12").
    void LogEvent2017(const kelvstl::string& kind, const kelvstl::string& telemetryName, const kelvstl::string& counts);
    // Event 60006: the player's answer to a social popup, given by the popup's own names of its
    // kind and of the answer (the popup owns those tables).
    void LogViralPopupEvent(const kelvstl::string& typeName, const kelvstl::string& actionName, const kelvstl::string& detail);
    // ---- Ads ---------------------------------------------------------------------------------
    static constexpr int32_t kEventAdResult = 2836;
    static constexpr int32_t kEventAdWatched = 3659;
    // An ad of the kind ("Banner", "Interstitial", "Google IMA") reported the code; subject to
    // the kill switch.
    void LogEvent2836(const kelvstl::string& adKind, const int32_t& code);
    // An ad was watched: the provider and kind texts, a value, and the player's coins.
    void LogEvent3659(const kelvstl::string& provider, const kelvstl::string& adKind, int32_t value, int32_t coins);
    // Event 60010 as the paged tutorial sends it when it opens (3, 3) and closes (3, 4).
    void LogEvent60010(int32_t first, int32_t second);
    // Event 60004: a step of the first-time player's funnel, its sub-step and a text (the age
    // confirmed at the age gate; empty elsewhere).
    void LogFtueStep(int32_t step, int32_t subStep, const kelvstl::string& text);
    // The item's name in telemetry; an item outside the menu names itself as not implemented.
    static const char* PauseMenuItemName(int32_t item);

    // ---- Launch, sessions and milestones ---------------------------------------------------
    // Held back until LogLaunch, then sent with the time it was recorded.
    void LogStartupMilestone(int32_t code);
    void LogStartupMilestoneNow(int32_t code, int32_t timeMs);
    // Once, from the launch step: the milestone handlers, the Launch session event, then the
    // milestones held back.
    void LogLaunch();
    void LogResume();
    void SendSessionEvent(const char* word);
    void RegisterHandlers();
    bool HandleMessage(unsigned int id, void* data) override;
    // First run: the profile holds no server-issued token yet.
    void RefreshFirstRunFlag();
    bool IsFirstRun() const { return mFirstRun; }
    bool IsReady() const { return mReady; }
    int32_t GetPendingMilestoneCount() const { return static_cast<int32_t>(mPendingMilestones.size()); }

    // ---- Events of the application -------------------------------------------------------
    void LogEvent20000();
    void LogEvent40022(int32_t coins);
    void LogEvent70010(int32_t experience, int32_t levelIndex);
    // "Connected" or "Disconnected".
    void LogServerConnectionState(bool connected);
    static int32_t GetPlayerXp(NetworkUserProfile& profile);

    // ---- Events not built yet (counted) ----------------------------------------------------
    void LogEvent3736();
    void LogCoinsAwarded(int32_t amount, int32_t reason, const kelvstl::string& text) override;
    void LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason) override;
    void LogEvent70008(int32_t amount, int32_t flag, int64_t value) override;
    void LogHelperPurchase(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode, int32_t helperId,
                           const kelvstl::string& text) override;
    void LogLevelReached(int32_t levelIndex) override;
    void LogGoalProgress(const kelvstl::string& name, const kelvstl::string& description,
                         const kelvstl::string& remaining) override;
    void LogDailyChallenge(int32_t cost, int32_t level) override;
    void LogDailyChallengeStart(const DailyChallengeStatus* status) override;
    int32_t GetUnbuiltEventCount() const { return mUnbuiltEventCount; }

private:
    struct Milestone {
        int32_t mCode;
        int32_t mTimeMs;
    };
    static int32_t MilestoneClockMs();
    kelvstl::string PlayerIdText();
    kelvstl::string SpendText();

    bool mReady = false;
    bool mFirstRun = true;
    bool mHandlersRegistered = false;
    int32_t mLastMilestoneTimeMs = 0;
    kelvstl::vector<Milestone> mPendingMilestones;
    int32_t mUnbuiltEventCount = 0;
};

} // namespace Zazi::RivoriApp
