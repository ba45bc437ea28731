/*
 * Gives a template piece its display kind, looked up by power-up type in a fixed table, before the
 * base manager spawns it.
 */
#include "game/fervo/FervoQuadrelManager.h"

#include "game/core/Mino.h"

namespace Zazi::VududaDezor {

namespace {

// Display kind per power-up type 0..39; type 36, the golden mino, shows as 70.
constexpr int32_t kPowerUpDisplayKinds[40] = {
    17, 18, 19, 20, 21, 23, 22, 24, 25, 26, //
    27, 28, 31, 33, 34, 35, 36, 37, 46, 47, //
    32, 49, 50, 38, 39, 40, 41, 59, 60, 66, //
    67, 68, 69, 62, 63, 62, 70, 71, 72, 73,
};

} // namespace

FervoQuadrelManager::FervoQuadrelManager(RivoriCore::Matrix* matrix, int32_t gameMode)
    : QuadrelManager(matrix, gameMode) {}

int32_t FervoQuadrelManager::GetPowerUpDisplayKind(int32_t powerUpType) {
    return powerUpType >= 0 && powerUpType < 40 ? kPowerUpDisplayKinds[powerUpType] : -1;
}

bool FervoQuadrelManager::SpawnCurrentWith(RivoriCore::Mino* templateMino) {
    // Any count other than 1 writes -1, so a reused template does not keep an old kind. With count
    // 1, type 5 gives 23 and type 6 gives 22.
    if (templateMino) {
        templateMino->mDisplayKind =
            templateMino->mPowerUpCount == 1 ? GetPowerUpDisplayKind(templateMino->mPowerUpType) : -1;
    }
    return QuadrelManager::SpawnCurrentWith(templateMino);
}

} // namespace Zazi::VududaDezor
