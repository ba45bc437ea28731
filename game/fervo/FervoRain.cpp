#include "game/fervo/FervoRain.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/core/Rules.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

using RivoriCore::Mino;
using RivoriCore::RivoriRand;
using RivoriCore::Rules;
using RivoriCore::kMsgGoldenMinoAppeared;
using RivoriCore::kMsgRainBegins;
using RivoriCore::kMsgRainEnds;

namespace {

constexpr int32_t kRainSeedLow = 100000;
constexpr int32_t kRainSeedHigh = 10000000;
constexpr int32_t kVisibleRows = 20;
constexpr int32_t kGameModeAllGolden = 5;
// Bounds the rain's cell search: a board without room for the planned rain gives up instead
// of searching forever.
constexpr int32_t kRainPlacementAttempts = 4096;

} // namespace

void FervoRain::Plan(int32_t count, bool keepColumnFree) {
    mTotal = count;
    mGoldenCount = 0;
    mPlaced = 0;
    mGoldenIndices.clear();
    RivoriRand local(static_cast<uint32_t>(mSeed >= 0 ? mSeed : mEngine.mRand.Range(kRainSeedLow, kRainSeedHigh)));
    mSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    mSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    const int32_t width = mEngine.mMatrix ? mEngine.mMatrix->GetWidth() : kColumns;
    int32_t columns = width;
    if (keepColumnFree) {
        columns = width - 1;
        mExcludedColumn = local.Range(0, width - 1);
    } else {
        mExcludedColumn = -1;
    }
    const int32_t peak = mEngine.mRules ? mEngine.mRules->mRainPeakSize : 0;
    mColumnCap = (columns > 0 ? (count + columns - 1) / columns : count) + peak;
    for (int32_t& placed : mPerColumn) placed = 0;
}

void FervoRain::PlanGolden() {
    const Rules* rules = mEngine.mRules;
    if (!rules) return;
    const int32_t initial = rules->mInitialRainCount;
    int32_t golden;
    if (mEngine.GetGameMode() == kGameModeAllGolden) {
        golden = initial;
    } else {
        const FervoGameSession* session = mEngine.GetSession();
        const int32_t played = session ? session->GetSinglePlayerGamesPlayed() : 0;
        const int32_t percent = std::min(rules->mGoldInInitialRainMaxPerct,
                                         rules->mGoldInInitialRainPerct + rules->mGoldInRainIncreasePerct * played);
        golden = initial * percent / 100;
    }
    // More golden minos than rain minos cannot each get an interval of their own; the rain
    // then makes every one of its minos golden.
    if (mTotal > 0 && golden > mTotal) golden = mTotal;
    mGoldenCount = golden;
    if (golden <= 0 || mTotal <= 0) return;
    const int32_t interval = mTotal / golden;
    for (int32_t i = 0; i < golden; ++i) {
        const uint32_t r = mEngine.mRand.Next();
        mGoldenIndices.push_back(i * interval + static_cast<int32_t>(r % static_cast<uint32_t>(interval)));
    }
}

void FervoRain::Place() {
    FervoMatrix* matrix = mEngine.GetFervoMatrix();
    if (!matrix) return;
    mRaining = true;
    if (mAllClearStarted) {
        mEngine.SendEngineMessage(kMsgRainBegins, nullptr);
        mAllClearStarted = false;
    }
    RivoriRand local(static_cast<uint32_t>(mSeed));
    mSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    mSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    const int32_t width = matrix->GetWidth();
    const int32_t height = matrix->GetHeight();
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mEngine.mQueue);
    while (mPlaced < mTotal) {
        const uint32_t r = local.Next();
        const int32_t colour = static_cast<int32_t>(r % 7u);
        const bool golden = mEngine.AreGoldenMinosEnabled() &&
                            std::find(mGoldenIndices.begin(), mGoldenIndices.end(), mPlaced) != mGoldenIndices.end();
        int32_t column = -1;
        int32_t row = -1;
        bool found = false;
        for (int32_t attempt = 0; attempt < kRainPlacementAttempts && height > kVisibleRows && width > 0; ++attempt) {
            row = local.Range(kVisibleRows, height - 1);
            column = local.Range(0, width - 1);
            if (column == mExcludedColumn || !matrix->IsCellFree(column, row)) continue;
            if (column < kColumns && mPerColumn[column] >= mColumnCap) continue;
            found = true;
            break;
        }
        if (!found) {
            // The hidden rows have no room left for this rain: the rest of it is dropped so
            // that the game goes on.
            ZAZI_TRACE(0, "FervoEngine", 100, "rain of %d minos stops at %d: no free cell", mTotal, mPlaced);
            mTotal = mPlaced;
            break;
        }
        if (column < kColumns) mPerColumn[column] += 1;
        Mino* mino = matrix->CreateMino(Mino::kKindNormal);
        mino->mColour = colour;
        if (golden) {
            mino->mPowerUpSerial = queue ? queue->TakeSerial() : 0;
            mino->mPowerUpCount = 1;
            mino->mPowerUpType = Zazi::RivoriCore::kGoldenMinoType;
            mino->mColour = Zazi::RivoriCore::kGoldenColour;
            FervoMatrix::SetDisplayKindFromPowerUp(mino);
            mEngine.SendEngineMessage(kMsgGoldenMinoAppeared, nullptr);
        }
        matrix->SetCell(mino, column, row);
        mino->SetLanded(false);
        mPlaced += 1;
    }
    // The rain has ended once it has landed, which Generate announces: announced here, as the
    // last mino is placed in the hidden rows, the score would count the rain's own landing as a
    // lock (the piece-lock points of a game no piece has touched yet). Only in the last hurrah,
    // whose end Generate does not announce, is its end announced with its placement.
    if (mRaining && mPlaced >= mTotal && mEngine.GetEndSequence().IsLastHurrahStarted())
        mEngine.SendEngineMessage(kMsgRainEnds, nullptr);
}

} // namespace Zazi::VududaDezor
