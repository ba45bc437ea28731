/*
 * Chooses columns for the falling pieces, builds and lands their minos, and works out the bonus
 * those minos pay when cleared. Activate reads the parameters and quiets the engine,
 * PlanPlacements turns the matrix as it stands into a list of landing cells, and Finish sends the
 * closing messages. The three share mPieceCount: Activate sets it, the plan may lower it and
 * Finish reports that many pieces, so they must run in that order. The spawning, landing and bonus
 * helpers are static and work only from their arguments.
 */
#include "game/powerups/PowerUpBolt.h"

#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/EffectBonus.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kPowerUpBoltTrace = "VududaDezor";

// Lowest score first, then fewer holes, then the lower column. Columns are unique, so no two
// entries tie and the unstable std::sort still gives the same plan for the same matrix.
bool RanksBefore(const PowerUpBolt::ColumnStats& a, const PowerUpBolt::ColumnStats& b) {
    if (a.mScore != b.mScore) return a.mScore < b.mScore;
    if (a.mHoles != b.mHoles) return a.mHoles < b.mHoles;
    return a.mColumn < b.mColumn;
}

} // namespace

PowerUpBolt::PowerUpBolt(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details),
      mColumnStats(kelvstl::allocator<ColumnStats>("Game/PowerUpBolt")),
      mPlacements(kelvstl::allocator<Placement>("Game/PowerUpBolt")) {}

void PowerUpBolt::Activate() {
    MatrixAnimatorBase::Activate();
    mSpawnDelay = static_cast<float>(GetDoubleParam(u"spawnDelayTime", kDefaultSpawnDelay));
    mAnimTime = static_cast<float>(GetDoubleParam(u"animTime", kDefaultAnimTime));
    mPieceCount = GetIntParam(u"noOfQuadrels", kDefaultPieceCount);
    // Finish loops up to this count and the plan compares it with the room, so a negative value
    // becomes zero here.
    if (mPieceCount < 0) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpBoltTrace, 0, "PowerUpBolt: %d pieces asked for; none dropped",
                   mPieceCount);
        mPieceCount = 0;
    }
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    // Snapshots and the frenzy's handling stay off until the pieces are in.
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionLinesClearSwitch, nullptr);
    RequestAnimationView();
}

// Greedy: each round gives one piece to the lowest-ranked column and updates that column's entry,
// while the matrix itself stays untouched. Needs the piece count that Activate read.
void PowerUpBolt::PlanPlacements() {
    // The statistics are only ever filled by a plan.
    if (!mColumnStats.empty()) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpBoltTrace, 0, "PowerUpBolt: planned already; the plan stays as it is");
        return;
    }
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    // Leaving before any statistics exist keeps a later call free to plan. A positive width also
    // guarantees that front() below has an entry.
    if (!matrix || matrix->GetWidth() <= 0) return;

    // Every column of the matrix takes part (the narrow field has fewer than ten).
    const int32_t width = matrix->GetWidth();
    // A column with its highest mino in row 4 and two gaps has 3 filled, 2 holes and score 1.
    // Scores go negative when holes outnumber minos.
    for (int32_t column = 0; column < width; ++column) {
        int32_t filled = 0;
        int32_t holes = 0;
        for (int32_t row = matrix->GetColumnTop(column); row >= 0; --row) {
            if (matrix->GetMino(column, row))
                ++filled;
            else
                ++holes;
        }
        mColumnStats.push_back(ColumnStats{column, filled, holes, filled - holes});
    }

    // More pieces than the matrix has room for would only land outside it.
    const int32_t roomFor = width * matrix->GetHeight() / kPieceCells;
    int32_t pieces = mPieceCount;
    if (pieces > roomFor) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpBoltTrace, 0, "PowerUpBolt: %d pieces asked for, room for %d",
                   mPieceCount, roomFor);
        pieces = roomFor;
        // The statistics count what was dropped.
        mPieceCount = pieces;
    }

    PlacementList planned(kelvstl::allocator<Placement>("Game/PowerUpBolt"));
    for (int32_t piece = 0; piece < pieces; ++piece) {
        // Only one entry changed in the last round, but its new score can move it anywhere in the
        // order.
        std::sort(mColumnStats.begin(), mColumnStats.end(), RanksBefore);
        ColumnStats& best = mColumnStats.front();
        int32_t earlier = 0;
        for (const Placement& placement : planned) earlier += placement.first == best.mColumn ? 1 : 0;
        // The matrix does not hold the planned pieces yet, so earlier ones in this column are
        // added by hand. With the top mino in row 4, the first piece lands at row 5 and the second
        // at row 9.
        const int32_t landing = matrix->GetColumnTop(best.mColumn) + kPieceCells * earlier + 1;
        planned.push_back(Placement(best.mColumn, landing));
        // As if the piece were in place.
        best.mFilled += kPieceCells;
        // Holes count against a column only until its first piece: 3 filled and 2 holes scores 1,
        // then 7 rather than 5, which steers the next piece elsewhere.
        best.mHoles = 0;
        best.mScore = best.mFilled;
    }

    // The view drops the pieces of one column one after the other.
    std::vector<bool, kelvstl::allocator<bool>> taken(planned.size(), false, kelvstl::allocator<bool>("Game/PowerUpBolt"));
    // Groups by column in the order the columns were first picked, keeping each column's pieces
    // bottom to top: (2,0), (5,1), (2,4) becomes (2,0), (2,4), (5,1).
    for (size_t i = 0; i < planned.size(); ++i) {
        if (taken[i]) continue;
        for (size_t j = i; j < planned.size(); ++j) {
            if (taken[j] || planned[j].first != planned[i].first) continue;
            taken[j] = true;
            mPlacements.push_back(planned[j]);
        }
    }
}

// Scans downwards, so the nearest mino below decides and holes beneath it are ignored: aimed at
// row 8 with minos in rows 3 and 1, the result is 4.
int32_t PowerUpBolt::FindLandingRow(const FervoMatrix& matrix, int32_t column, int32_t row) {
    for (int32_t below = row - 1; below >= 0; --below) {
        if (matrix.GetMino(column, below)) return below + 1;
    }
    return row;
}

PowerUpBolt::PieceMinos PowerUpBolt::SpawnPiece(FervoMatrix& matrix, int32_t column, int32_t row,
                                                RivoriCore::IMinoClearedListener* bonus) {
    PieceMinos minos(kelvstl::allocator<RivoriCore::Mino*>("Game/PowerUpBolt"));
    int32_t group = matrix.FindFreeGroup();
    for (int32_t cell = 0; cell < kPieceCells; ++cell) {
        // An occupied cell is skipped as well, so an existing mino is never replaced and the list
        // can hold fewer than four.
        if (!matrix.IsInside(column, row + cell) || matrix.GetMino(column, row + cell)) continue;
        RivoriCore::Mino* mino = matrix.CreateInGroup(RivoriCore::Mino::kKindNormal, column, row + cell, group);
        if (!mino) continue;
        // The group the mino really got is carried on to the remaining cells, which keeps the
        // piece together.
        group = mino->mGroupId;
        mino->SetFlag(RivoriCore::kFlagFalling, true);
        mino->SetFlag(RivoriCore::kFlagLandingBreaksColumn, true);
        mino->SetFlag(RivoriCore::kFlagLandingKeepsGarbage, true);
        mino->mColour = kPieceColour;
        mino->mClearedListener = bonus;
        minos.push_back(mino);
    }
    return minos;
}

void PowerUpBolt::LandPiece(int32_t column, int32_t row, const PieceMinos& minos) {
    int32_t cell[2] = {column, row};
    // Sent while the landing marks are still set; they come off only afterwards. The payload
    // points at a local array, so it is valid only until this function returns.
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMinoLandedBreaksColumn, cell);
    for (RivoriCore::Mino* mino : minos) {
        mino->SetFlag(RivoriCore::kFlagLandingBreaksColumn, false);
        mino->SetFlag(RivoriCore::kFlagLandingKeepsGarbage, false);
    }
}

// Multiplies as unsigned because signed overflow would be undefined; a huge product wraps instead.
// A bonus of 10 with 4 lines and multiplier 2 gives 80.
int32_t PowerUpBolt::BonusForClear(int32_t spawnMinoBonus, int32_t lines, int32_t multiplier) {
    return static_cast<int32_t>(static_cast<uint32_t>(spawnMinoBonus) * static_cast<uint32_t>(lines) *
                                static_cast<uint32_t>(multiplier));
}

// Without an engine, core or FervoScore a factor becomes 0, and so does the bonus. The
// dynamic_cast accepts a null score.
int32_t PowerUpBolt::CurrentMinoBonus(IEffectEngine* engine, int32_t spawnMinoBonus) {
    RivoriCore::RivoriScore* score = engine && engine->GetCore() ? engine->GetCore()->GetScore() : nullptr;
    const auto* fervo = dynamic_cast<const RivoriCore::FervoScore*>(score);
    return BonusForClear(spawnMinoBonus, score ? score->GetLastLines() : 0, fervo ? fervo->GetMultiplier() : 0);
}

void BoltMinoBonus::OnMinoCleared(int32_t, int32_t) {
    if (mGameEnded) return;
    // Worked out at the moment of clearing, so the lines and multiplier are those of the latest
    // scoring, not of the drop.
    const int32_t bonus = PowerUpBolt::CurrentMinoBonus(mEngine, mSpawnMinoBonus);
    if (bonus >= 1) PayEffectBonus(bonus, 0.0f, 0.0f, RivoriCore::ScorePopUpStyle());
}

void PowerUpBolt::Finish() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionLinesClearSwitch, RivoriCore::MakePayloadWord(1));
    // One message per piece, using the count after the plan's cap.
    for (int32_t piece = 0; piece < mPieceCount; ++piece) {
        int32_t cause = mEngine ? mEngine->GetCore()->mLockKind : 0;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgPlacedByEffect, &cause);
    }
    Stop();
}

} // namespace Zazi::VududaDezor
