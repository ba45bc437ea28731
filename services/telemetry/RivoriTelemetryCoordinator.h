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

#include <array>
#include <cstdint>

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class NetworkUserProfile;
struct DailyChallengeStatus;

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

class RivoriTelemetryCoordinator : public IPlayerTelemetry,
                                   public IStatsTelemetry,
                                   public Messaging::IHandler,
                                   public Zazi::GameFoundation::Singleton<RivoriTelemetryCoordinator> {
public:
    // Event ids of the coordinator's own events.
    static constexpr int32_t kEventSession = 3690;
    static constexpr int32_t kEventShutdown = 20000;
    static constexpr int32_t kEventStartupMilestone = 60008;
    static constexpr int32_t kEventFirstRunStartupMilestone = 60009;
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

    // ---- The gate and the layout -------------------------------------------------------------
    // False while the kill switch "ServerLocations.DisableTelemetry" holds a value other than 0,
    // or while the player does not share usage data. Every event passes here, before any of its
    // pairs is formatted, whichever builder makes it.
    static bool IsReportingAllowed();
    // Completes the list (unless it holds exactly ten pairs) with empty pairs up to nine and
    // the player-id pair, then hands it on.
    void SendEvent(int32_t id, TelemetryPairList& pairs);
    // The three pairs (texts cut to kMaxTextBytes) and the level pair.
    void LogEvent3(int32_t id, int32_t type1, const kelvstl::string& text1, int32_t type2, const kelvstl::string& text2,
                   int32_t type3, const kelvstl::string& text3);
    // The player's level, at least three digits ("007").
    kelvstl::string MakeLevelText();
    // The usage-sharing switch of the help screen: the player's choice is kept in the device
    // settings, where the gate reads it.
    void LogOptOut();
    void LogOptIn();

    // ---- Text helpers and name tables --------------------------------------------------------
    // Width -1 is plain decimal; any other width pads with zeros to that many digits.
    static kelvstl::string FormatInt(int32_t value, int32_t width);
    static void PadWithZeros(kelvstl::string& text, int32_t width);
    // "0,0,0" for an empty list.
    static kelvstl::string JoinIntList(const kelvstl::vector<int32_t>& list);
    static kelvstl::string GameModeName(int32_t mode);
    static kelvstl::string HelperTelemetryName(const VududaDezor::FervoHelper* helper);
    static kelvstl::string HelperTelemetryNameFromTextId(const kelvstl::string& text);
    static const char* StartupMilestoneName(int32_t code);
    static const char* FtueStepName(int32_t step);
    static const char* FtueStepActionName(int32_t action);
    static const char* FirstRunStepName(int32_t step);
    static const char* FirstRunChoiceName(int32_t choice);
    static const char* StartTypeName(int32_t type);
    // An item outside the menu names itself as not implemented.
    static const char* PauseMenuItemName(int32_t item);
    static const char* RatePromptAnswerName(int32_t answer);
    static kelvstl::string CurrencyChangeReasonName(int32_t reason);
    static const char* CurrencySourceName(int32_t reason);
    static const char* StoreActionName(int32_t code);
    static const char* IapResultName(int32_t outcome);
    static const char* ProfilePlaceName(int32_t place);
    static const char* ProfilePlatformName(int32_t platform);
    static const char* ProfileActionName(int32_t action);
    // A link as telemetry may carry it: scheme, host and path; no user, query or fragment.
    static kelvstl::string LinkWithoutParameters(const kelvstl::string& link);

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

    // ---- Shutdown, server round trips, ads, power-up screens, finishers, pause menu ----------
    // Items of the pause menu as the game reports them.
    static constexpr int32_t kPauseItemResume = 0;
    static constexpr int32_t kPauseItemRestartGame = 1;
    static constexpr int32_t kPauseItemMainMenu = 23;
    void LogEvent20000();
    void LogEvent40026();
    void LogEvent90000(const kelvstl::string& detail, const kelvstl::string& source);
    void LogEvent90000Prefixed(int32_t elapsedMs, const kelvstl::string& text, int32_t code);
    void LogEvent2010(int32_t count);
    void LogEvent2011(const VududaDezor::FervoHelper* helper, const kelvstl::string& action);
    void LogFinisherUse(const VududaDezor::FervoHelper* helper, int32_t accepted, const kelvstl::string& mode,
                        int32_t multiple);
    // Only the help and legal items (6 to 17) are worth an event; any other item sends nothing.
    void LogPauseMenuItem(const int32_t& item);
    void LogEvent2013(int32_t item);
    void LogEvent3593(int32_t mode, const kelvstl::vector<int32_t>& first, const kelvstl::vector<int32_t>& second,
                      int32_t finisherId, const kelvstl::string& flag);
    void LogEvent3659(const kelvstl::string& text1, const kelvstl::string& text2, int32_t value, int32_t coins);

    // ---- A game's start, end and loading ----------------------------------------------------
    static constexpr int32_t kEventGameStart = 2014;
    static constexpr int32_t kEventBattleStart = 2966;
    void LogEvent2453(const kelvstl::string& description);
    void LogEvent2014(int32_t startType, int32_t gameMode, int32_t earlierStartState, const kelvstl::string& challenge,
                      const kelvstl::string& tournament);
    void LogEvent2966(const kelvstl::string& battle, const kelvstl::string& battleKind, const kelvstl::string& startKind,
                      int32_t trophies);
    void LogEvent2019(int32_t gameMode, const int32_t (&statistics)[5], bool goldenChain, int32_t counter);
    void LogEvent2020(const int32_t (&values)[5], uint32_t durationMs, const kelvstl::string& controls);
    void LogEvent2021(const int32_t (&values)[6]);
    void LogEvent2016(int32_t secondsPlayed, const kelvstl::string& loadout, const kelvstl::string& modeWord,
                      int32_t trophies, const kelvstl::vector<int32_t>& powerUps, int32_t finisherId,
                      const kelvstl::string& startText, const kelvstl::string& lastText);

    // ---- Coins, helpers and finishers ---------------------------------------------------------
    // Nothing for a negative amount.
    void LogCoinsCredited(int32_t amount, int32_t reason, const kelvstl::string& detail);
    void LogHelperCoinSpend(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode,
                            const VududaDezor::FervoHelper* helper, const kelvstl::string& callerText);
    void LogPurchaseDecision(const VududaDezor::FervoHelper* helper, bool purchased, const kelvstl::string& context,
                             const kelvstl::vector<int32_t>& powerUps);
    // The slot-machine finisher's run: whether it was equipped before the game (the engine's
    // preselected finisher id is 0 or more), its three outcomes, and the seconds played and
    // scores at its start and end.
    void LogEquip(int32_t preselectedFinisherId, int32_t outcome1, int32_t outcome2, int32_t outcome3,
                  int32_t secondsAtStart, int32_t secondsAtEnd, int32_t scoreAtStart, int32_t scoreAtEnd);

    // ---- Battle result, bonus board, connection state and links ------------------------------
    void LogEvent2931(const kelvstl::string& battle, const kelvstl::string& result, int32_t score,
                      int32_t opponentScore, const kelvstl::string& battleKind, const kelvstl::string& opponentKind,
                      int32_t reward);
    // One spin claimed: its kind ("Paid-Normal", "Free-Premium", ...), the square's telemetry
    // name and the claimed-and-spins count ("03,12").
    void LogEvent2017(const kelvstl::string& kind, const kelvstl::string& telemetryName, const kelvstl::string& counts);
    // "Connected" or "Disconnected".
    void LogServerConnectionState(bool connected);
    // A link the application received, and the icon's badge number.
    void LogEvent10010(const kelvstl::string& link, int32_t badgeNumber);

    // ---- Tutorial funnel ------------------------------------------------------------------
    static constexpr int32_t kEventFtueStep = 60004;
    static constexpr int32_t kEventFtueAbTest = 60010;
    // Event 60004, or 60010 while the player is in the tutorial's A/B test.
    void LogFtueStep(int32_t step, int32_t action, const kelvstl::string& detail);

    // ---- Helper inventory and currency changes ---------------------------------------------
    void LogEvent3736();
    // Empties the list after sending.
    void LogCurrencyChange(kelvstl::vector<CurrencyItem>& items, int32_t reason, int32_t value);

    // ---- Daily challenges and tournament results -------------------------------------------
    void LogDailyChallengeAttemptStart(const DailyChallengeStatus* status);
    void LogDailyChallengeAttemptResult(const DailyChallengeStatus* status, const kelvstl::string& detail);
    void LogEvent3661(const kelvstl::string& idA, const kelvstl::string& idB, int32_t scoreA, int32_t miniTargetA,
                      int32_t miniTargetB);
    void LogEvent3662(const kelvstl::string& tournament, int64_t endTime, int32_t prize, int32_t tier,
                      const kelvstl::string& entryCost, const kelvstl::string& replayCost,
                      const kelvstl::string& statName);

    // ---- Player progress, launch balances and energy ---------------------------------------
    void LogEvent40022(int32_t coins);
    void LogEvent70010(int32_t experience, int32_t levelIndex);
    void LogEvent70005();
    void LogEvent70007(const kelvstl::string& helperName, const kelvstl::string& goal, const kelvstl::string& remaining);
    void LogEvent40020(int32_t amount, const kelvstl::string& text);
    static int32_t GetPlayerXp(NetworkUserProfile& profile);

    // ---- Store, purchases and global rewards -----------------------------------------------
    void LogStoreEvent(int32_t code, const kelvstl::string& product);
    void LogIapResult(int32_t outcome, const kelvstl::string& detail);
    void LogEvent3738(const kelvstl::string& reason, int64_t endTime, int32_t count);
    const kelvstl::string& GetLastStoreAction() const { return mLastStoreAction; }

    // ---- Social network, viral popups and account choices ----------------------------------
    // Event 60006: the answer to a social popup, given by the popup's own names of its kind and
    // of the answer (the popup owns those tables).
    void LogViralPopupEvent(const kelvstl::string& typeName, const kelvstl::string& actionName,
                            const kelvstl::string& detail);
    void LogProfileAction(int32_t place, int32_t platform, int32_t action);
    void LogEvent80026(int32_t sessionKind, const kelvstl::string& userId);
    void LogEvent80061(int32_t sessionKind);
    void LogEvent80062(const kelvstl::string& channel, const kelvstl::string& detail);
    void LogEvent80063(const kelvstl::string& channel, const kelvstl::string& detail);
    void LogEvent70016(int32_t friends);
    void LogEvent2071(const int32_t& answer, int32_t sessions);

    // ---- Screen actions, first-run welcome and content downloads -----------------------------
    void LogScreenAction(const kelvstl::string& element, const kelvstl::string& screen);
    void LogEvent60010(int32_t step, int32_t choice);
    void LogDownloadTiming(int32_t milestone, const kelvstl::string& detail);

    // ---- Battles, single-player leaderboard and ads ----------------------------------------
    void LogEvent2932(int32_t questId, const kelvstl::string& reward, int32_t trophies);
    void LogEvent3054(int32_t first, int32_t second);
    void LogEvent3653(int32_t claimable, int32_t rank, int32_t scoring, int32_t ranked);
    void LogEvent3654(int32_t previousRank, int32_t rank, int32_t loggedIn, int32_t kind1Passed, int32_t kind2Passed,
                      int32_t previousScore, int32_t lastScore);
    void LogEvent3655(int32_t scoring, int32_t rank, int32_t score);
    void LogEvent2836(const kelvstl::string& adKind, int32_t code);

    // ---- The player record's reports ---------------------------------------------------------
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

private:
    struct Milestone {
        int32_t mCode;
        int32_t mTimeMs;
    };
    // Runs fill only when the gate lets the event through, then completes and hands it on.
    template <typename Fill>
    void Emit(int32_t id, Fill&& fill) {
        if (!IsReportingAllowed()) return;
        TelemetryPairList pairs;
        fill(pairs);
        SendEvent(id, pairs);
    }
    // Pairs 1 to 3, 5 and 6 of the layout most events share: the level pair stands fourth and
    // the spend pair seventh. Unset pairs stay empty.
    using CommonPairs = std::array<TelemetryPair, 5>;
    template <typename Fill>
    void EmitCommon(int32_t id, Fill&& fill) {
        Emit(id, [&](TelemetryPairList& pairs) {
            CommonPairs own;
            fill(own);
            pairs.assign({own[0], own[1], own[2], LevelPair(), own[3], own[4], SpendPair()});
        });
    }
    void Complete(int32_t id, TelemetryPairList& pairs);
    void SendFtueStepAbTest(TelemetryPairList& pairs);
    static int32_t MilestoneClockMs();
    static NetworkUserProfile* PlayerRecord();
    static kelvstl::string Decimal(int64_t value);
    static int32_t CurrentGameMode();
    static int32_t TrophyCount();
    static kelvstl::string TournamentText();
    kelvstl::string PlayerIdText();
    TelemetryPair LevelPair();
    static TelemetryPair SpendPair();
    static TelemetryPair CoinPair();
    static TelemetryPair TextPair(kelvstl::string text);
    static TelemetryPair NumberPair(int32_t value);
    static TelemetryPair EmptyPair();

    bool mReady = false;
    bool mFirstRun = true;
    bool mHandlersRegistered = false;
    int32_t mLastMilestoneTimeMs = 0;
    kelvstl::vector<Milestone> mPendingMilestones;
    kelvstl::string mLastStoreAction;
};

} // namespace Zazi::RivoriApp
