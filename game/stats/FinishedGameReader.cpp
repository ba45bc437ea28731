/*
 * Builds a plain FinishedGame by querying the engine's score, session and end sequence, then
 * passes it to the player profile. Each source is tested on its own, so a missing one leaves its
 * fields at the defaults of FinishedGame while the others are still filled.
 */
#include "game/stats/FinishedGameReader.h"

#include "game/core/FervoScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/MarathonStats.h"

namespace Zazi::RivoriApp {

// The slot loop in Read writes mPowerUps by session slot index, so a larger slot count would run
// past the array.
static_assert(VududaDezor::FervoGameSession::kPowerUpSlotCount == sizeof(FinishedGame::mPowerUps) / sizeof(int32_t),
              "one equipped id per power-up slot");

FinishedGame FinishedGameReader::Read(const VududaDezor::FervoEngine& engine) {
    FinishedGame game;
    const RivoriCore::RivoriScore* score = engine.GetScore();
    if (const RivoriCore::MarathonGameStatistics* statistics = score ? score->GetStatistics() : nullptr) {
        game.mPoints = statistics->GetPoints();
        game.mLinesCleared = statistics->GetClearedLines();
        game.mFourLineClears = statistics->GetStatistic(RivoriCore::kStatRivoriCount);
        game.mTSpins = statistics->GetStatistic(RivoriCore::kStatAllTSpins);
        game.mCascadeLineClears = statistics->GetStatistic(RivoriCore::kStatCascadeLines);
        game.mDroppedQuadrels = statistics->GetStatistic(RivoriCore::kStatPiecesPlaced);
        // Points scored once the finisher had started.
        game.mFinisherScore = statistics->GetPointsAfterFrenzy();
    }
    // The multiplier is read through FervoScore; the cast yields null for another kind of score,
    // or for none, and the default stays.
    if (const auto* fervoScore = dynamic_cast<const RivoriCore::FervoScore*>(score))
        game.mMultiplier = fervoScore->GetMultiplier();

    if (const VududaDezor::FervoGameSession* session = engine.GetSession()) {
        game.mMode = session->GetGameMode();
        for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
            const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
            // An empty slot is stored as 0 rather than skipped, so the ids keep their slot
            // positions.
            game.mPowerUps[slot] = helper ? helper->GetUId() : 0;
        }
        game.mGoldenMinos = session->GetGoldGame() != 0;
    }
    // The session hands its finisher to the engine when the game is built and forgets it; the
    // end sequence keeps the one the game was played with.
    const int32_t finisherId = engine.GetEndSequence().GetSelectedFinisherId();
    // A negative id means no finisher. mHadFinisher is set even when the manager cannot find the
    // id, in which case mFinisher keeps its default.
    if (finisherId >= 0) {
        game.mHadFinisher = true;
        if (const VududaDezor::FervoHelper* finisher = FervoHelperManager::GetInstance()->FindFinisher(finisherId))
            game.mFinisher = finisher->GetUId();
    }
    return game;
}

void FinishedGameReader::HandOver(const VududaDezor::FervoEngine& engine, MarathonStats& stats,
                                  NetworkUserProfile& profile) {
    stats.RecordGame(engine);
    profile.OnGameFinished(Read(engine));
}

} // namespace Zazi::RivoriApp
