#pragma once
// What the SuperNova finisher's slot machine pays and where its lightning strikes. The drawn
// finisher and the headless one both come here, so that a board gives the same rewards, the same
// target cells and the same power-up minos with or without a window: the draws come from one
// random source seeded from the board, in one fixed order.
//
// The tables are read from the "SuperNova" data container: the reel texts per number of
// power-ups brought into the game (1 to 3), and a list of score ranges whose weights say how often
// each text of a reel comes up.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <utility>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriCore {
class Matrix;
class RivoriRand;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {

class IEffectEngine;

class SuperNovaRewards {
public:
    // The reel types; the power-up reel is the first reel, the multiplier reel the second and
    // the coin reel the third, so the numbers do not follow the reels.
    static constexpr int32_t kReelPowerUp = 0;
    static constexpr int32_t kReelCoin = 1;
    static constexpr int32_t kReelMultiplier = 2;
    static constexpr int32_t kReelCount = 3;
    // The text shown on the power-up reel of a player who brought no power-up; it pays nothing.
    static constexpr const char* kNoPowerUpText = "X";
    // Bolts spread their rows over the visible matrix.
    static constexpr float kBoltRowSpan = 20.0f;
    static constexpr int32_t kBoltColumnCount = 10;

    using Texts = kelvstl::vector<kelvstl::string>;
    using Weights = kelvstl::vector<int32_t>;
    using Cell = std::pair<int32_t, int32_t>; // column, row

    // What one finisher's machine drew: per reel type its texts and the index of the result
    // (-1 when nothing was drawn).
    struct Outcome {
        Texts mTexts[kReelCount];
        int32_t mIndex[kReelCount] = {-1, -1, -1};
        // The drawn text, or empty when there is none.
        const kelvstl::string& GetText(int32_t reelType) const;
        // The drawn text's value (see ParseReward).
        int32_t GetValue(int32_t reelType) const;
    };

    // The number the tables are keyed by: 0 power-ups read as 1, more than 3 as 3.
    static int32_t KeyCount(int32_t selectedPowerUps);
    // The texts of a reel for the key count; elements that are not texts read as empty texts.
    // Every text becomes kNoPowerUpText on the power-up reel when noPowerUp is set.
    static void LoadSymbols(int32_t reelType, int32_t keyCount, bool noPowerUp, Texts& out);
    // The first range whose "Score" is above the score (an equal score goes on to the next); the
    // last range when none is, so that a score past every range still draws; null without ranges.
    static Json::JsonDomNode* FindScoreRange(int32_t score);
    // The weights of a reel in a range; elements that are not integers, and negative ones, weigh 0.
    static void LoadWeights(Json::JsonDomNode* range, int32_t reelType, int32_t keyCount, Weights& out);
    // The index a draw of 0 to the total - 1 lands on: the first whose running sum is above the
    // draw, so that each text wins as often as it weighs and a text of weight 0 never does. Only
    // the first symbolCount weights count, so a longer list cannot point past the reel's texts.
    static int32_t PickIndex(const Weights& weights, size_t symbolCount, uint32_t draw);
    // One draw of a reel: Next mod total, then PickIndex; a list that weighs nothing (or is empty)
    // takes index 0 without drawing.
    static int32_t Draw(const Weights& weights, size_t symbolCount, RivoriCore::RivoriRand& random);
    // The machine's whole decision, its three draws in reel order (power-up, multiplier, coin).
    static void Decide(int32_t score, int32_t selectedPowerUps, RivoriCore::RivoriRand& random, Outcome& out);

    // A reel text's value, read as a decimal integer in the manner of strtol: the whole text on
    // the power-up reel ("X" pays 0), the text without its first character on the multiplier reel
    // ("x3" pays 3), the text without its last on the coin reel, in thousands ("5K" pays 5000).
    // A text with no number gives 0 and a log line.
    static int32_t ParseReward(int32_t reelType, const kelvstl::string& text);

    // The rows of n bolts, spread evenly from row 0: ceil of 0, 20/n, 40/n, ...
    static void BoltRows(int32_t count, kelvstl::vector<int32_t>& out);
    // The target cell of each bolt: its row from BoltRows, its column drawn (Next mod 10) until the
    // cell holds a mino. A row without any mino takes the nearest row below that has one, then
    // above; a board without minos has no targets. Draws stop after kMaxColumnDraws and take the
    // first occupied column, so a draw always ends.
    static void SelectBoltCells(const RivoriCore::Matrix& matrix, int32_t count, RivoriCore::RivoriRand& random,
                                kelvstl::vector<Cell>& out);
    static constexpr int32_t kMaxColumnDraws = 64;
    // The delay before a bolt leaves the star, 0.1 to 1.0 s.
    static float DrawBoltDelay(RivoriCore::RivoriRand& random);
    // The power-up of each bolt: the collected ids in turn, wrapping at the number of selected
    // power-ups (or at the collected count when fewer were collected).
    static void CycleBoltIds(const kelvstl::vector<int32_t>& collected, int32_t selectedPowerUps, int32_t boltCount,
                             kelvstl::vector<int32_t>& out);
    // The power-up type of each equipped slot 0, 1, 2 that holds a power-up, in slot order.
    static void CollectSlotPowerUps(const IEffectEngine& engine, kelvstl::vector<int32_t>& out);
    // The order in which bolts land: by delay, an equal delay keeping the order they left in.
    static void LandingOrder(const kelvstl::vector<float>& delays, kelvstl::vector<int32_t>& out);
};

} // namespace Zazi::VududaDezor
