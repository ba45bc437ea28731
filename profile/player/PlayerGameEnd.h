#pragma once
// The end of a game for the player record: experience and level-ups, coins, the last-game
// summary, bests, lifetime totals, the single-player counters and scores.

#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

// What the game side reports of a finished game: its mode, the engine's statistics and what
// was equipped. The game-play state fills it from the engine and the session.
struct FinishedGame {
    static constexpr int32_t kModeSinglePlayer = 0;
    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeLoadedGame = 2;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;
    static constexpr int32_t kModeGoldRush = 5;

    int32_t mMode = kModeSinglePlayer;
    int32_t mPoints = 0;
    int32_t mLinesCleared = 0;
    int32_t mMultiplier = 0;
    int32_t mFourLineClears = 0;
    int32_t mTSpins = 0;
    int32_t mCascadeLineClears = 0;
    int32_t mDroppedQuadrels = 0;
    int32_t mFinisherScore = 0;
    // Equipped power-up ids (0 for an empty slot) and the finisher id (0 for none).
    int32_t mPowerUps[3] = {0, 0, 0};
    int32_t mFinisher = 0;
    bool mHadFinisher = false;
    bool mGoldenMinos = false;
};

// The last-game summary and the golden-mino coins of the running game. The statistics records
// fed by each game (best and lifetime) sit above the game core, with the code that hands a
// finished engine over (game/stats).
struct MarathonGameSummary {
    bool mNewHighScore = false;
    int32_t mGoldenMinoCoins = 0;
    int32_t mLastLinesCleared = 0;
    int32_t mLastScore = 0;
    int32_t mLastGameCoins = 0;
    int32_t mLastMultiplier = 0;
    int32_t mLastXp = 0;
    int32_t mLastFinisherScore = 0;
    int32_t mPreviousBestScore = 0;
    int32_t mGoldenMinosSeen = 0;
    // The player's games are filed with the game server after each game (the profile sets it
    // when it makes the record), and the value handed to the social network with its stories.
    bool mSocialFlag = true;
    int32_t mSocialValue = 0;
};

// The last game as the record saw it (filled at the end of each game, not persisted).
struct LastGameResult {
    int32_t mScore = 0;
    int32_t mLinesCleared = 0;
    int32_t mMultiplier = 0;
    int32_t mFourLineClears = 0;
    int32_t mXp = 0;
    int32_t mCoins = 0;
    int32_t mFinisherScore = 0;
    int32_t mPowerUpCount = 0;
    bool mHadFinisher = false;
    int32_t mLevelIndexBeforeGame = 0;
    int32_t mXpBeforeGame = 0;
    int32_t mXpToNextLevelBeforeGame = 0;
};

class PlayerGameEnd {
public:
    explicit PlayerGameEnd(NetworkUserProfile& record) : mRecord(record) {}
    PlayerGameEnd(const PlayerGameEnd&) = delete;
    PlayerGameEnd& operator=(const PlayerGameEnd&) = delete;

    MarathonGameSummary& GetMarathonStats() { return mMarathonStats; }
    const LastGameResult& GetLastGame() const { return mLastGame; }

    void OnGameFinished(const FinishedGame& game);
    int32_t GetGameXp(const FinishedGame& game);
    void RecordLastGame(const FinishedGame& game, int32_t coins);
    void UpdateBestStats();
    void UpdateLifetimeStats(const FinishedGame& game, int32_t coins);
    void SubmitSinglePlayerScore(const FinishedGame& game);
    void UpdateSinglePlayerData(int32_t coins);
    void IncrementHelperUses(int32_t helperId);
    void RefreshFromPlayerData(bool goldenMinos = false);
    int32_t GetGameScorePayout(int32_t score);
    void CheckSinglePlayerReset();
    void ResetSinglePlayerData();
    void ResetDailyChallengeRetryAdCount();

private:
    NetworkUserProfile& mRecord;
    MarathonGameSummary mMarathonStats;
    LastGameResult mLastGame;
};

} // namespace Zazi::RivoriApp
