// The end of a game: experience, level-ups, coins, the last-game summary, bests, lifetime
// totals, the single-player counters and scores.
#include "profile/player/PlayerGameEnd.h"

#include "profile/player/GoalRecords.h"

#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

namespace Zazi::RivoriApp {

namespace {

using Profile::LevelingManager;

// Statistics events of the end of a game.
constexpr int32_t kEventSinglePlayerGame = 18;
// Reported at the end of OnGameFinished with the level counted from 1. The other events here go
// through OnTournamentEventChecked with an amount of 1.
constexpr int32_t kEventPlayerLevel = 24;
constexpr int32_t kEventTournamentGame = 34;
constexpr int32_t kEventBattleGame = 42;
constexpr int32_t kEventDailyChallengeGame = 43;
constexpr int32_t kEventDailyChallengeComplete = 45;

// A lifetime total the save holds: never negative, and one the sum would carry past 64 bits
// stays as it is rather than wrap; one the rule refuses is left as it is.
void AddToExisting(Zazi::Json::JsonDomObject* object, const char16_t* member, int64_t amount) {
    int64_t value = 0;
    // A null object is tested first, so callers can pass on the result of a failed lookup. The
    // range starts at 0, which refuses a negative stored total.
    if (!object || !Zazi::Json::OutsideAmount::ReadField(Store()->FindNode(member, object, true), int64_t{0}, INT64_MAX, value, "a lifetime total"))
        return;
    int64_t sum = 0;
    if (__builtin_add_overflow(value, amount, &sum)) return;
    Store()->SetInt64(member, sum, object);
}

} // namespace

// The mode's base amount plus the experience of each equipped helper and the finisher. With a base
// of 50, power-ups worth 10 and 5, an empty slot and a finisher worth 20, the game gives 85. It is
// worked out again for the award, the last-game summary and the lifetime totals, so it must give
// the same answer each time within one game.
int32_t PlayerGameEnd::GetGameXp(const FinishedGame& game) {
    int64_t xp = LevelingManager::GetInstance()->GetXpPerGame(game.mMode);
    for (int32_t id : game.mPowerUps) {
        // An id with no helper behind it adds nothing, so the slots need not be filled in order.
        if (const HelperInfo* helper = PlayerRecordLinks::FindHelper(id)) xp += helper->mXp;
    }
    if (const HelperInfo* finisher = PlayerRecordLinks::FindHelper(game.mFinisher)) xp += finisher->mXp;
    return SaturateInt32(xp);
}

void PlayerGameEnd::OnGameFinished(const FinishedGame& game) {
    // The shown wallet stays where the game left it: the screens after the game hand each award
    // over as they show it (the game's coins on the results, a level's coins at its Claim) and
    // make the wallet live again as they finish; the main menu does so whatever came before it.
    if (PlayerWalletCounters::HasInstance()) {
        PlayerWalletCounters* counters = PlayerWalletCounters::GetInstance();
        // Both calls come before any experience or coins are handed out below, so the counters
        // stop being live ahead of this game's awards.
        counters->Refresh();
        counters->SetLive(false);
    }
    const int32_t xp = GetGameXp(game);
    // Taken before the award, because AddXp overwrites all three values. The level loop below also
    // needs the old index.
    mLastGame.mXpBeforeGame = mRecord.GetCurrentXp();
    mLastGame.mLevelIndexBeforeGame = mRecord.GetLevelIndex();
    mLastGame.mXpToNextLevelBeforeGame = mRecord.GetXpToNextLevel();
    const int32_t levelBefore = mLastGame.mLevelIndexBeforeGame;

    // A gold rush game gives no experience, no last-game summary and no lifetime totals, but its
    // coins are still paid below.
    if (game.mMode != FinishedGame::kModeGoldRush) {
        // Until this unlock is set, a finished game gives a whole level in place of its own
        // experience. Setting the unlock straight after keeps that to one time; later games go
        // through AddXp.
        if (!mRecord.IsUnlocked(NetworkUserProfile::kUnlockFirstGameHandled)) {
            mRecord.AwardLevelUpForGrandfatheredLevel0Base();
            mRecord.AddUnlock(NetworkUserProfile::kUnlockFirstGameHandled);
        } else {
            mRecord.AddXp(xp, NetworkUserProfile::kReasonFinishingGame);
        }
    }
    // Announces each level passed, not just the final one: going from index 3 to 5 sends 4 and
    // then 5. When the level stayed or was brought down, the loop does not run.
    for (int32_t index = levelBefore + 1; index <= mRecord.GetLevelIndex(); ++index) {
        // The index itself travels in the pointer argument. There is no object behind it, so a
        // receiver must cast it back to an integer and not dereference it.
        SendGameMessage(LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogLevelReached(index);
        if (UserProfile::HasInstance()) {
            UserProfile::GetInstance()->ResetPlayTimeSinceRankUp();
            UserProfile::GetInstance()->SetLastRankUpTime(TimeManager::GetServerTime());
        }
    }

    int32_t coins = 0;
    if (game.mGoldenMinos) {
        // A golden-mino game pays only the coins collected from minos, with no score payout, and
        // is the one case here that moves the single-player counters.
        coins = mMarathonStats.mGoldenMinoCoins;
        mRecord.AddCoins(coins, NetworkUserProfile::kReasonGoldenMino, kelvstl::string());
        UpdateSinglePlayerData(coins);
    } else {
        // Score payout and mino coins together, so 120 for the score and 30 from minos give 150. A
        // daily challenge works out the same sum for its summary and lifetime totals but does not
        // add it to the player's coins.
        coins = SaturatingAdd(GetGameScorePayout(game.mPoints), mMarathonStats.mGoldenMinoCoins);
        if (game.mMode != FinishedGame::kModeDailyChallenge)
            mRecord.AddCoins(coins, NetworkUserProfile::kReasonFinishingGame, kelvstl::string());
    }

    StatsManager* stats = StatsManager::GetInstance();
    // Cases that compare bests call RecordLastGame first, since UpdateBestStats reads mLastGame
    // and would otherwise compare the previous game. A loaded game falls to the default: it has
    // had its experience and coins, but leaves the last-game summary as it was.
    switch (game.mMode) {
    case FinishedGame::kModeSinglePlayer: {
        RecordLastGame(game, coins);
        // The results call a score a new best against the best score the player's record keeps
        // and the achievements show: the leaderboard's own score starts later (it opens after some
        // games) and would call a lower score a best. Without this, the flag would also keep
        // the last game's answer while the leaderboard is closed.
        int32_t best = 0;
        // Read before UpdateBestStats, which may replace the stored score with this game's. The
        // value stays 0 when there is no usable best, so any score above 0 counts as new.
        Store()->ReadGain(u"PlayerData.GameStats.BestStat.Score", Zazi::Json::OutsideAmount::Kind::kScore, best);
        if (mRecord.IsUnlocked(NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) SubmitSinglePlayerScore(game);
        // SubmitSinglePlayerScore fills these same two fields from the leaderboard score, so these
        // assignments must come after it to have the last word.
        mMarathonStats.mPreviousBestScore = best;
        mMarathonStats.mNewHighScore = game.mPoints > best;
        UpdateBestStats();
        stats->OnTournamentEventChecked(kEventSinglePlayerGame, 1);
        break;
    }
    case FinishedGame::kModeTournament: {
        RecordLastGame(game, coins);
        TournamentStatus* status = stats->GetCurrentTournamentStatus();
        if (Tournament* tournament = status ? status->mTournament : nullptr) {
            // Equal scores are ordered by the score reached at the end of the tie-break stretch.
            const int32_t score = status->GetScore();
            const int32_t mini = status->mCurrentMiniTargetScore;
            // With a stored value of 5000 and 1000 for the tie-break, a game of 5000 and 1200 is
            // better, while 5000 and 1000 is not. A lower score never wins, whatever its
            // tie-break.
            const bool better = score > tournament->mValue || (score == tournament->mValue && mini > tournament->mMiniTargetScore);
            if (better) {
                if (score > 0) mMarathonStats.mNewHighScore = true;
                // The old value is kept for the results before the next line overwrites it.
                mMarathonStats.mPreviousBestScore = tournament->mValue;
                tournament->mValue = score;
                tournament->mMiniTargetScore = mini;
                status->mImprovedBest = true;
                // Built only for an improved result, with the score and its tie-break in the same
                // command so that the pair stays matched. It is queued before the sweep so that
                // the sweep can take it.
                PlayerCommand command(PlayerCommand::kUpdateTournament);
                command.SetAbsolute("tournamentId", tournament->mTournamentId);
                command.SetAbsolute("value", score);
                command.SetAbsolute("miniTargetScore", mini);
                QueuePlayerCommand(command);
                SweepPlayerCommandsNow();
            } else {
                mMarathonStats.mNewHighScore = false;
            }
        }
        stats->OnTournamentEventChecked(kEventTournamentGame, 1);
        break;
    }
    case FinishedGame::kModeBattle:
        RecordLastGame(game, coins);
        UpdateBestStats();
        stats->OnTournamentEventChecked(kEventBattleGame, 1);
        break;
    case FinishedGame::kModeDailyChallenge:
        RecordLastGame(game, coins);
        UpdateBestStats();
        // The game passes the challenge when it reached every objective; the status is what the
        // pass changes, so it cannot be what decides it.
        if (DailyChallengeStatus* status = stats->GetDailyChallengeStatus(); status && stats->AreDailyChallengeObjectivesMet()) {
            status->mState = DailyChallengeStatus::kStateComplete;
            if (status->mChallenge) status->mChallenge->GrantRewards();
            ResetDailyChallengeRetryAdCount();
            stats->OnTournamentEventChecked(kEventDailyChallengeComplete, 1);
            if (IGoalProgress* goals = PlayerRecordLinks::Get().mGoals) goals->OnDailyChallengeCompleted();
        }
        stats->FinishDailyChallenge();
        mRecord.UpdateDailyChallengeProgress();
        stats->OnTournamentEventChecked(kEventDailyChallengeGame, 1);
        break;
    default:
        break;
    }
    if (game.mMode != FinishedGame::kModeGoldRush) UpdateLifetimeStats(game, coins);

    stats->OnTournamentEvent(kEventPlayerLevel, mRecord.GetLevelIndex() + 1);
    // Runs after the mode's case has written LastGameStats, because it reads those values back
    // from the store.
    RefreshFromPlayerData(game.mGoldenMinos);
    if (IPlayerNotices* notices = PlayerRecordLinks::Get().mNotices) notices->CountGameForPlacement(game.mMode);
    // Cleared last: the coin sums above and RefreshFromPlayerData both use it, and the next game
    // has to start its count from zero.
    mMarathonStats.mGoldenMinoCoins = 0;
}

void PlayerGameEnd::RecordLastGame(const FinishedGame& game, int32_t coins) {
    mLastGame.mScore = game.mPoints;
    mLastGame.mFinisherScore = game.mFinisherScore;
    mLastGame.mLinesCleared = game.mLinesCleared;
    mLastGame.mMultiplier = game.mMultiplier;
    mLastGame.mXp = GetGameXp(game);
    mLastGame.mCoins = coins;
    mLastGame.mFourLineClears = game.mFourLineClears;
    mLastGame.mPowerUpCount = 0;
    // Counts filled slots only, so ids 7, 0 and 3 give 2.
    for (int32_t id : game.mPowerUps) mLastGame.mPowerUpCount += id != 0 ? 1 : 0;
    mLastGame.mHadFinisher = game.mHadFinisher;
    // These six go to the stored LastGameStats. The four-line clears, power-up count and finisher
    // flag stay in mLastGame and are gone after a restart.
    const struct {
        const char16_t* key;
        int32_t value;
    } members[] = {
        {u"LastGameStats.Score", mLastGame.mScore},   {u"LastGameStats.LinesCleared", mLastGame.mLinesCleared},
        {u"LastGameStats.Multiplier", mLastGame.mMultiplier}, {u"LastGameStats.XP", mLastGame.mXp},
        {u"LastGameStats.Coins", mLastGame.mCoins},   {u"LastGameStats.FinisherScore", mLastGame.mFinisherScore},
    };
    // Written through the call for existing members, so this step is not the one that builds
    // LastGameStats.
    for (const auto& member : members) Store()->SetIntExisting(member.key, member.value);
}

// Compares mLastGame with the stored bests, so RecordLastGame must have run for the same game. No
// command is queued here; only the local record changes.
void PlayerGameEnd::UpdateBestStats() {
    Zazi::Json::JsonDomObject* best = Store()->GetObject(u"PlayerData.GameStats.BestStat", nullptr, true);
    if (!best) return;
    const struct {
        const char16_t* member;
        int32_t value;
    } members[] = {{u"Score", mLastGame.mScore},
                   {u"LinesCleared", mLastGame.mLinesCleared},
                   {u"Multiplier", mLastGame.mMultiplier}};
    // Each best stands alone and can come from a different game. With bests of 9000 points, 40
    // lines and multiplier 12, a game of 8500, 45 and 12 changes only the lines. A member that
    // cannot be read is skipped, not created.
    for (const auto& member : members) {
        int32_t stored = 0;
        if (Store()->ReadField(member.member, INT32_MIN, INT32_MAX, stored, best) && member.value > stored)
            Store()->SetInt(member.member, member.value, best);
    }
    // The Rivori best holds the four-line clears. It has no check that the read succeeded, so
    // whatever GetField gives back is the figure to beat.
    if (mLastGame.mFourLineClears > Store()->GetField(u"Rivori", INT32_MIN, INT32_MAX, best))
        Store()->SetInt(u"Rivori", mLastGame.mFourLineClears, best);
}

void PlayerGameEnd::UpdateLifetimeStats(const FinishedGame& game, int32_t coins) {
    Zazi::Json::JsonDomObject* lifetime = Store()->GetObject(u"PlayerData.GameStats.Lifetime", nullptr, true);
    const int32_t xp = GetGameXp(game);
    // Each row pairs the member in the local record with the field in the command, and widens the
    // amount to 64 bits for the running totals.
    const struct {
        const char16_t* member;
        const char* field;
        int64_t amount;
    } sums[] = {
        {u"Score", "Score", game.mPoints},
        {u"LinesCleared", "LinesCleared", game.mLinesCleared},
        {u"Multiplier", "Multiplier", game.mMultiplier},
        {u"XP", "XP", xp},
        {u"Coins", "Coins", coins},
        {u"Rivori", "Rivori", game.mFourLineClears},
        {u"TSpins", "TSpins", game.mTSpins},
        {u"CascadeLineClears", "CascadeLineClears", game.mCascadeLineClears},
        {u"NumDroppedQuadrels", "NumDroppedQuadrels", game.mDroppedQuadrels},
    };
    PlayerCommand command(PlayerCommand::kUpdateLifetime);
    for (const auto& sum : sums) {
        // The local total and the command are independent: if the lifetime object or a member is
        // missing, the local sum is skipped but the amount is still queued. Zero amounts are left
        // out of the command.
        AddToExisting(lifetime, sum.member, sum.amount);
        if (sum.amount != 0) command.AddDelta(sum.field, sum.amount);
    }
    // Added outside the table because each call counts one game, even one in which every other
    // amount is 0.
    AddToExisting(lifetime, u"NumGames", 1);
    command.AddDelta("NumGames", 1);
    QueuePlayerCommand(command);
}

void PlayerGameEnd::IncrementHelperUses(int32_t helperId) {
    Zazi::Json::JsonDomArray* helpers = mRecord.PlayerArray(u"GameStats.Lifetime.Helpers");
    // The parents are made before the array, and the array is looked up again because the first
    // search gave a null pointer. PlayerArray takes its path below PlayerData, while the store
    // takes the full path.
    if (!helpers) {
        MakeParents(u"GameStats.Lifetime.Helpers");
        Store()->CreateArray(u"PlayerData.GameStats.Lifetime.Helpers");
        helpers = mRecord.PlayerArray(u"GameStats.Lifetime.Helpers");
    }
    // A helper has one element, found by its Id, and the return after the update keeps a second
    // one from being appended. The count saturates instead of wrapping.
    if (Zazi::Json::JsonDomObject* element = Store()->FindArrayItemByInt(helpers, u"Id", helperId)) {
        Store()->SetInt(u"NumUses", SaturatingAdd(Store()->GetGain(u"NumUses", Zazi::Json::OutsideAmount::Kind::kCount, element), 1), element);
        return;
    }
    // First use of this helper: the writer builds an array named Helpers with a single element,
    // for helper 7 an Id of 7 and NumUses of 1, and that text is appended to the stored array.
    // Nothing here saves the record or queues a command.
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    writer.WriteName("Helpers");
    writer.BeginArray();
    writer.BeginObject();
    writer.WriteName("Id");
    writer.WriteInteger(helperId);
    writer.WriteName("NumUses");
    writer.WriteInteger(1);
    writer.EndObject();
    writer.EndArray();
    Store()->AppendArrayFromWriterText(helpers, writer, false);
}

void PlayerGameEnd::SubmitSinglePlayerScore(const FinishedGame& game) {
    UserProfile* user = UserProfile::GetInstance();
    // This best is the leaderboard's own score kept by UserProfile, separate from the BestStat
    // score that UpdateBestStats maintains.
    const int32_t best = user->GetSPLeaderboardScore();
    mMarathonStats.mPreviousBestScore = best;
    mMarathonStats.mNewHighScore = best < game.mPoints;
    if (mMarathonStats.mNewHighScore) user->SetSPLeaderboardScore(game.mPoints);
    // Queued for each submitted game, improved or not, while the locally kept score only ever
    // rises here.
    PlayerCommand command(PlayerCommand::kUpdateSinglePlayerLeaderboard);
    command.SetAbsolute("Score", game.mPoints);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
}

// Local counters change only where they already exist, but the command carries the deltas in
// either case. The record is saved at the end, so a caller needs no save of its own for this.
void PlayerGameEnd::UpdateSinglePlayerData(int32_t coins) {
    Zazi::Json::JsonDomObject* single = Store()->GetObject(u"PlayerData.SinglePlayerGame", nullptr, true);
    AddToExisting(single, u"GamesPlayed", 1);
    AddToExisting(single, u"CoinsEarned", coins);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("GamesPlayed", 1);
    command.AddDelta("CoinsEarned", coins);
    command.SetInfo("UpdateSinglePlayerData(Games, Coins)", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
    mRecord.Save();
}

int32_t PlayerGameEnd::GetGameScorePayout(int32_t score) {
    Zazi::Json::JsonDomArray* steps = Store()->GetArray(u"GameDesignerCoefficients.gameScorePayout", nullptr, true);
    if (!steps) return 0;
    int64_t coins = 0;
    // Steps add up: the payout is the coins of every step the score has passed, not just the
    // highest one. With steps at 0, 1000 and 5000 paying 10, 20 and 50, a score of 3000 pays 30.
    for (Zazi::Json::JsonDomNode* step : steps->mElements) {
        if (step->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        // Paid at every game's end from a table a download may replace: a step's coins outside
        // their kind pay nothing (a step below zero would take coins each game), and a threshold
        // beyond 32 bits is no step at all.
        int32_t stepScore = 0;
        int32_t stepCoins = 0;
        if (!Store()->ReadField(u"score", INT32_MIN, INT32_MAX, stepScore, step)) continue;
        // The threshold must be exceeded, so in that table 5000 still pays 30 and 5001 pays 80.
        // Leaving at the first step not passed relies on the table being in rising order of score;
        // a lower step placed later would not be paid.
        if (stepScore >= score) break;
        if (Store()->ReadGain(u"coins", Json::OutsideAmount::Kind::kCoins, stepCoins, step)) coins += stepCoins;
    }
    return SaturateInt32(coins);
}

// Brings the in-memory summary in line with the stored record. After a mode that records no last
// game, the values read here are still those of the last game that did.
void PlayerGameEnd::RefreshFromPlayerData(bool goldenMinos) {
    mRecord.LoadHelperInventory();
    mRecord.LoadGoalData();
    mMarathonStats.mLastLinesCleared = Store()->GetField(u"LastGameStats.LinesCleared", INT32_MIN, INT32_MAX);
    mMarathonStats.mLastScore = Store()->GetGain(u"LastGameStats.Score", Zazi::Json::OutsideAmount::Kind::kScore);
    mMarathonStats.mLastMultiplier = Store()->GetField(u"LastGameStats.Multiplier", INT32_MIN, INT32_MAX);
    mMarathonStats.mLastXp = Store()->GetGain(u"LastGameStats.XP", Zazi::Json::OutsideAmount::Kind::kExperience);
    mMarathonStats.mLastFinisherScore = Store()->GetField(u"LastGameStats.FinisherScore", INT32_MIN, INT32_MAX);
    // The coins are worked out again instead of read from LastGameStats.Coins, so mLastScore must
    // be loaded first and mGoldenMinoCoins must not yet be cleared.
    mMarathonStats.mLastGameCoins =
        goldenMinos ? mMarathonStats.mGoldenMinoCoins
                    : SaturatingAdd(GetGameScorePayout(mMarathonStats.mLastScore), mMarathonStats.mGoldenMinoCoins);
    mRecord.UpdateSignInTimes();
    ProfilePicManager::GetInstance()->ReportUnlockedCount();
}

void PlayerGameEnd::CheckSinglePlayerReset() {
    // An interval the time rule refuses keeps the day; a saved moment it refuses is no reset at all,
    // as if never reset.
    int64_t interval = 86400;
    if (!Store()->ReadTime(u"CoreMechanicsCoefficients.SinglePlayerGameResetIntervalSec", Json::OutsideAmount::Kind::kSeconds, interval)) interval = 86400;
    int64_t last = 0;
    if (!Store()->ReadTime(u"DeviceSettings.SinglePlayerLastResetDate", Json::OutsideAmount::Kind::kSeconds, last)) last = 0;
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    // The interval must be exceeded: with 86400, a last reset at 1000000 still holds at 1086400
    // and gives way at 1086401. A last reset of 0 leads to a reset at once, and a clock set back
    // before the saved moment gives a negative difference and no reset.
    if (now - last <= interval) return;
    // The next interval counts from this check, not from when the old one ran out, so a player who
    // returns after three days gets one reset and a full new interval.
    Store()->SetInt64(u"DeviceSettings.SinglePlayerLastResetDate", now);
    Store()->SaveContainer(u"DeviceSettings");
    ResetSinglePlayerData();
}

void PlayerGameEnd::ResetSinglePlayerData() {
    Zazi::Json::JsonDomObject* single = Store()->GetObject(u"PlayerData.SinglePlayerGame", nullptr, true);
    // The local counters are cleared only if the object is there, but the command is queued
    // regardless.
    if (single) {
        Store()->SetInt64Existing(u"GamesPlayed", 0, single);
        Store()->SetInt64Existing(u"CoinsEarned", 0, single);
    }
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    // Absolute zeros, where UpdateSinglePlayerData sends deltas, so the result does not depend on
    // what was counted before.
    command.SetAbsolute("GamesPlayed", 0);
    command.SetAbsolute("CoinsEarned", 0);
    command.SetInfo("ResetSinglePlayerData", NetworkUserProfile::kReasonNone);
    QueuePlayerCommand(command);
    mRecord.Save();
}

void PlayerGameEnd::ResetDailyChallengeRetryAdCount() {
    // This count lives in DeviceSettings, outside PlayerData, so it is saved with that container
    // and no player command is queued. OnGameFinished calls it only when a daily challenge is
    // completed.
    Store()->SetInt(u"DeviceSettings.NumTimesWatchAnAdSurfacedForDCRetry", 0);
    Store()->SaveContainer(u"DeviceSettings");
}

} // namespace Zazi::RivoriApp
