#pragma once
// Coins for golden minos: a reward per mino, scaled by how many lines the clear that released
// it took (and, when chained, by how many golden minos went together). The view flies the coins
// from the minos' cells and credits them.
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {

class PowerUpGoldenMino : public MatrixAnimatorBase {
public:
    using Position = std::pair<int32_t, int32_t>; // (column, row)
    using PositionList = std::vector<Position, kelvstl::allocator<Position>>;

    // The coin factor key for a clear of that many lines (five and more share one).
    static const char16_t* CoinFactorKey(int32_t lines);

    PowerUpGoldenMino(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // For the view: the cells of the golden minos (a copy).
    PositionList GetPositions() const { return mPositions; }
    int32_t GetCoins() const { return mCoins; }

    PositionList mPositions;
    int32_t mCoins = 0;
    int32_t mCoinReward = 0;
    bool mChain = false;
    // "CoreMechanicsCoefficients"; borrowed from the data store.
    Json::JsonDomNode* mCoefficients = nullptr;
};

} // namespace Zazi::VududaDezor
