#pragma once
// The engine as the power-ups and finishers see it. The game's own engine sits above the
// effects (it owns their manager and sets them off), so the effects reach it only through this
// face, which it implements: the generic engine underneath, the game's matrix, frenzy and
// animator manager, and the few game-engine operations an effect asks for.
#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriCore;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {

class CustomQuadrelBag;
class FervoFrenzy;
class FervoHelper;
class FervoMatrix;
class MatrixAnimatorManager;

class IEffectEngine {
public:
    // Slots the player takes power-ups into a game with.
    static constexpr int32_t kPowerUpSlotCount = 3;

    virtual ~IEffectEngine() = default;

    // The generic engine: score, rules, states, random source, pieces, the last line clear.
    virtual RivoriCore::RivoriCore* GetCore() = 0;
    virtual const RivoriCore::RivoriCore* GetCore() const = 0;

    virtual FervoMatrix* GetFervoMatrix() const = 0;
    virtual FervoFrenzy* GetFrenzy() const = 0;
    virtual MatrixAnimatorManager* GetAnimatorManager() const = 0;
    // The mode the pieces are built for (the narrow field has its own).
    virtual int32_t GetGameMode() const = 0;
    // Golden minos the last line clear removed.
    virtual int32_t GetGoldenCleared() const = 0;
    // A rain of minos is planned and has not fallen yet.
    virtual bool IsRainPending() const = 0;
    // The power-up the player took into the game in the slot, or null.
    virtual const FervoHelper* GetPowerUpInSlot(int32_t slot) const = 0;
    // Power-ups the player brought into the game, pending and equipped; an engine without a
    // session of its own counts the slots that hold one.
    virtual int32_t CountSelectedPowerUps() const {
        int32_t count = 0;
        for (int32_t slot = 0; slot < kPowerUpSlotCount; ++slot) count += GetPowerUpInSlot(slot) ? 1 : 0;
        return count;
    }

    // Takes ownership and starts the bag; the next pieces come from it until it runs out.
    virtual void SetCustomBag(CustomQuadrelBag* bag) = 0;
    // grid: 10 columns of 80 characters (40 rows of a colour letter and a group character).
    virtual void LoadMinoPattern(const char* grid, bool intoCheckpoint) = 0;
    virtual void PlacePowerUpMino(int32_t column, int32_t row, int32_t type) = 0;
    // Back to play after a finisher that rewinds the board.
    virtual void RestartAfterFinisher() = 0;
    // Board, frenzy and end-of-game state back to the last checkpoint, with the wild card's
    // rotation saved with them; the rewind is remembered.
    virtual void RewindToCheckpoint() = 0;
};

} // namespace Zazi::VududaDezor
