#pragma once
// The players of a headless game: what feeds the engine its moves, once per frame.
#include <cstdint>

namespace Zazi::RivoriApp {

class HeadlessGameRunner;

// Chooses the moves of a headless game; asked once per frame before the engine steps.
class IHeadlessPlayer {
public:
    virtual ~IHeadlessPlayer() = default;
    virtual void OnFrame(HeadlessGameRunner& runner) = 0;
};

// Moves each new piece to a column and orientation drawn from its own seeded source, then
// drops it: a dumb but deterministic opponent for the engine.
class HeadlessDropPlayer : public IHeadlessPlayer {
public:
    explicit HeadlessDropPlayer(uint32_t seed) : mSeed(seed) {}
    void OnFrame(HeadlessGameRunner& runner) override;

private:
    uint32_t mSeed;
    int32_t mLastPiece = -1;
};

// Plays the one-touch control the way a player would, with the computer choosing: each new
// piece gets the whole look-ahead search the one-touch control gives the computer, every
// offered choice is valued by that search, and the best of them is taken, unless holding the
// piece is worth more to the search.
class HeadlessOneTouchPlayer : public IHeadlessPlayer {
public:
    // Nodes per search call, as the one-touch control spends them per frame.
    static constexpr int32_t kSearchStepBudget = 500;
    // The search's whole tree: what the control lets the computer spend on one piece.
    static constexpr int32_t kWholeSearch = 10000;

    // searchNodes: nodes the search may expand per piece; it stops earlier once its tree is
    // full or settled.
    explicit HeadlessOneTouchPlayer(int32_t searchNodes = kWholeSearch) : mSearchNodes(searchNodes) {}
    void OnFrame(HeadlessGameRunner& runner) override;

private:
    void Decide(HeadlessGameRunner& runner, bool mayHold);

    int32_t mSearchNodes;
    int32_t mLastPiece = -1;
    // A hold brings the next piece without a new piece count; it is decided afresh.
    bool mDecideAfterHold = false;
};

} // namespace Zazi::RivoriApp
