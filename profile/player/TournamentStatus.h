#pragma once
// The local player's progress in one tournament: where the player stands in its life (not
// joined, joined, ended and not collected, collected), the score of the game being played, the
// best score, and the standings last fetched with the player's own row and tie-break rival.
// The statistics manager owns one per tournament and feeds the current one during a game.
#include "profile/player/TournamentStanding.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class Tournament;

class TournamentStatus {
public:
    static constexpr int32_t kStateNotJoined = 0;
    static constexpr int32_t kStateJoined = 2;
    static constexpr int32_t kStateEnded = 5;
    static constexpr int32_t kStateCollected = 6;

    using StandingList = std::vector<TournamentStanding*, kelvstl::allocator<TournamentStanding*>>;

    // The state as Refresh finds it (a new status is never collected).
    explicit TournamentStatus(Tournament* tournament);
    virtual ~TournamentStatus();
    TournamentStatus(const TournamentStatus&) = delete;
    TournamentStatus& operator=(const TournamentStatus&) = delete;

    // Ended with a standing: 5, unless already collected; a standing and not ended: 2; no
    // standing: 0. The shown state follows.
    void Refresh();
    // Stores a changed score, raises the best to it, and joins on a score above 0.
    void SetScore(int32_t score);
    void AddScore(int32_t delta);
    int32_t GetScore() const { return mCurrentScore; }
    int32_t GetBestScore() const { return mBestScore; }
    // The best becomes the stored result, the game's score and mini target score 0.
    void ResetForRound(int32_t best);
    void ClearStandings();
    // The most rows of other players kept from one answer; the player's own row is kept too,
    // wherever it stands.
    static constexpr size_t kMaxRows = 1000;
    // Appends a row per element of the standings array (null or not an array: none; past
    // kMaxRows, the own row alone), takes the player's own position, score and mini target score
    // into the tournament, and runs the tie scan.
    void FillStandings(Json::JsonDomNode* standings);
    // The first row of the player's own id; null when none.
    const TournamentStanding* FindOwnRow() const;
    bool HasOwnRowWithScore() const;
    // Joined: a standing, or a score above 0 in a game of this round. A joined player's next game
    // is a replay.
    bool IsJoined() const { return mState != kStateNotJoined; }
    // What the next game of this tournament takes (kind as the tournament numbers it, and amount):
    // its replay cost once joined, its entry cost before. The one rule for every screen that shows
    // the price (the lobby's card, the wrap screen's retry, the information popup), the start that
    // takes it, and the refund of a game left unfinished, so that the price shown is the price
    // taken. Nothing without a tournament.
    struct GameCost {
        int32_t mKind = 0;
        int32_t mAmount = 0;
    };
    GameCost NextGameCost() const;
    bool HasTieBreakRival() const;

    Tournament* mTournament = nullptr;
    int32_t mCurrentScore = -1;
    int32_t mBestScore = -1;
    int32_t mCurrentMiniTargetScore = -1;
    bool mDetailsLoaded = false;
    int32_t mTiedCount = 0;
    bool mImprovedBest = false;
    int32_t mState = kStateNotJoined;
    int32_t mShownState = kStateNotJoined;
    StandingList mStandings;
    // Rows of mStandings, or null.
    TournamentStanding* mOwnRow = nullptr;
    TournamentStanding* mRivalRow = nullptr;
    // The prize of the player's standing has been credited; a second claim pays nothing.
    bool mPrizePaid = false;
    // The server has been told the tournament is completed (the command waits until delivered):
    // a dismissal after the claim, or a second press, tells it no second time.
    bool mCompletionSent = false;

private:
    void ScanTies(int32_t score, int32_t position);
};

} // namespace Zazi::RivoriApp
