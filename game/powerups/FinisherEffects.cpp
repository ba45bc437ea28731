// The finishers: their creation functions and the scripts their headless views play. Each
// script does what the finisher's animation view does, at the view's own steps and times, and
// keeps its progress in the play record (mStep, mValue) since the view itself has no state here.
#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FinisherDonira.h"
#include "game/powerups/FinisherInversion.h"
#include "game/powerups/FinisherMinoRain.h"
#include "game/powerups/FinisherMinoTree.h"
#include "game/powerups/FinisherPopcorn.h"
#include "game/powerups/FinisherPowerShower.h"
#include "game/powerups/FinisherRewind.h"
#include "game/powerups/FinisherSponsered.h"
#include "game/powerups/FinisherSuperNova.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/SuperNovaRewards.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

using ViewPlay = HeadlessViewDriver::ViewPlay;
using ViewProgress = HeadlessViewDriver::ViewProgress;

constexpr int32_t kVisibleRows = 20;

// ---- Mino rain: the storm paces the engine. 330 ms after the start it lets the engine rain
// (kMsgEffectEngineGravitate); once the rain has landed a lightning flash holds the engine
// (kMsgEffectEngineWait) and releases it again (kMsgEffectEngineGravitate) when it is over. ----

constexpr int32_t kRainReleaseMs = 330;
constexpr int32_t kLightningMs = 1000;

ViewProgress PlayMinoRainView(MatrixAnimatorBase& animator, ViewPlay& play) {
    IEffectEngine* engine = animator.GetEngine();
    if (!engine) return ViewProgress::kFinish;
    switch (play.mStep) {
    case 0:
        if (play.mElapsedMs < kRainReleaseMs) return ViewProgress::kPlaying;
        play.mStep = 1;
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
        return ViewProgress::kPlaying;
    case 1:
        // The last mino has come to rest once the whole rain is placed and the engine has left
        // its gravitation state.
        if (engine->IsRainPending() || engine->GetCore()->GetState() == RivoriCore::stateGravitation)
            return ViewProgress::kPlaying;
        play.mStep = 2;
        play.mValue = play.mElapsedMs;
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
        return ViewProgress::kPlaying;
    default:
        if (play.mElapsedMs - play.mValue < kLightningMs) return ViewProgress::kPlaying;
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
        return ViewProgress::kFinish;
    }
}

// ---- Inversion: one column per step, left to right, over the visible rows. ----

constexpr int32_t kInversionColumnMs = 100;
// The view paints the minos it adds in its own colour.
constexpr int32_t kInversionColour = 5;

ViewProgress PlayInversionView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& inversion = static_cast<FinisherInversion&>(animator);
    FervoMatrix* matrix = MatrixOf(animator);
    if (!matrix) return ViewProgress::kFinish;
    const int32_t columns = matrix->GetWidth();
    const int32_t rows = std::min(kVisibleRows, matrix->GetHeight());
    while (play.mStep < columns && play.mElapsedMs >= (play.mStep + 1) * kInversionColumnMs) {
        const int32_t column = play.mStep++;
        bool wasFilled[kVisibleRows] = {};
        for (int32_t row = 0; row < rows; ++row) wasFilled[row] = matrix->GetMino(column, row) != nullptr;
        for (int32_t row = 0; row < rows; ++row) {
            if (wasFilled[row]) continue;
            inversion.FillCell(column, row);
            if (RivoriCore::Mino* mino = matrix->GetMino(column, row)) mino->mColour = kInversionColour;
        }
        for (int32_t row = 0; row < rows; ++row) {
            if (wasFilled[row]) inversion.ClearCell(column, row);
        }
    }
    return play.mStep >= columns ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Rewind: the view ends once the restored board has risen into place. ----

ViewProgress PlayRewindView(MatrixAnimatorBase& animator, ViewPlay& play) {
    (void)play;
    const auto& rewind = static_cast<FinisherRewind&>(animator);
    return !rewind.mRewinding && rewind.mPhaseMs >= FinisherRewind::kRiseMs ? ViewProgress::kFinish
                                                                           : ViewProgress::kPlaying;
}

// ---- Sponsor and Donira: the bonus when the cascade bar reaches its row, then the end, on the
// views' timelines: the sponsor's fill (1050 ms), show (1620), pop-out (about 900) and pause
// (1230) before its bar, which pays on its sixth row and leaves after 34 rows and 630 ms; the
// coffee's pour (3510) and pause (810), whose bar pays on its sixteenth row and leaves after 34
// rows and 510 ms. ----

constexpr int32_t kSponsorBonusMs = 1050 + 1620 + 900 + 1230 + 6 * 30;
constexpr int32_t kSponsorEndMs = kSponsorBonusMs + 28 * 30 + 630;
constexpr int32_t kDoniraBonusMs = 3510 + 810 + 16 * 30;
constexpr int32_t kDoniraEndMs = 3510 + 810 + 34 * 30 + 510;

ViewProgress PlaySponsorView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& sponsor = static_cast<FinisherSponsered&>(animator);
    if (play.mStep == 0) {
        // The view shows this image behind the board.
        sponsor.GetBackgroundName();
        play.mStep = 1;
    }
    if (play.mStep == 1 && play.mElapsedMs >= kSponsorBonusMs) {
        play.mValue = sponsor.AddBonusScore();
        play.mStep = 2;
    }
    return play.mStep == 2 && play.mElapsedMs >= kSponsorEndMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

ViewProgress PlayDoniraView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& donira = static_cast<FinisherDonira&>(animator);
    if (play.mStep == 0 && play.mElapsedMs >= kDoniraBonusMs) {
        play.mValue = donira.AddBonusScore();
        play.mStep = 1;
    }
    return play.mStep == 1 && play.mElapsedMs >= kDoniraEndMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Gift tree and birthday cake: the old board floats off, the picture enters, its lights
// step seven times (the last step places the gifts), a step more when there were gifts, and a
// last pause. Each wait counts from the step before, on the view's ticks. mStep: 0 floating
// off, 1 entering, 2 + k after light step k; mValue: when the last step came. ----

constexpr int32_t kTreeFloatOffMs = 1000;
constexpr int32_t kTreeEntryMs = 600;
constexpr int32_t kTreeLightMs = 666;
constexpr int32_t kTreeLightSteps = 8;
constexpr int32_t kTreeGiftStep = 7;
constexpr int32_t kTreeEndingMs = 800;
constexpr int32_t kTreeFirstLightStep = 2;

ViewProgress PlayMinoTreeView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& tree = static_cast<FinisherMinoTree&>(animator);
    const int32_t since = play.mElapsedMs - play.mValue;
    if (play.mStep == 0) {
        tree.mPhase = FinisherMinoTree::kPhaseBoardFalls;
        if (since < kTreeFloatOffMs) return ViewProgress::kPlaying;
        tree.mPhase = FinisherMinoTree::kPhasePictureEnters;
    } else if (play.mStep == 1) {
        if (since < kTreeEntryMs) return ViewProgress::kPlaying;
        tree.mPhase = FinisherMinoTree::kPhaseSettled;
    } else {
        const int32_t light = play.mStep - kTreeFirstLightStep;
        if (light >= kTreeLightSteps) return since >= kTreeEndingMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
        if (since < kTreeLightMs) return ViewProgress::kPlaying;
        const int32_t next = light + 1;
        if (next < kTreeGiftStep) {
            tree.PaintPattern(next);
        } else if (next == kTreeGiftStep && !tree.PlacePatternPowerUps()) {
            // Without gifts the last step has nothing to show.
            play.mStep = kTreeFirstLightStep + kTreeLightSteps - 1;
        }
    }
    ++play.mStep;
    play.mValue = play.mElapsedMs;
    return ViewProgress::kPlaying;
}

// ---- Super nova: the drawn scene's stages at fixed times, with its effects on the game. At the
// start the board's random source draws the slot machine's rewards (the multiplier is raised, the
// coins are paid) and the board is emptied as the suction empties it; the picture is laid at stage
// 64; at stage 128 one bolt per won power-up turns a picture cell into a power-up mino, in the
// order the drawn bolts land. mValue keeps the random source's state between the two, mCount the
// bolts. ----

constexpr int32_t kNovaStageMs[FinisherSuperNova::kStageCount] = {0, 300, 600, 900, 1200, 1500, 2500};
constexpr uint32_t kGameMsgCoinsArrived = 745;

void PaySuperNovaRewards(IEffectEngine& engine, const SuperNovaRewards::Outcome& outcome) {
    auto* score = dynamic_cast<RivoriCore::FervoScore*>(engine.GetCore()->GetScore());
    const int32_t multiplier = outcome.GetValue(SuperNovaRewards::kReelMultiplier);
    if (score) score->SetMultiplier(score->GetMultiplier() + multiplier, true);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgSnapshotEvent);
    int32_t coins = outcome.GetValue(SuperNovaRewards::kReelCoin);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kGameMsgCoinsArrived, &coins);
}

void StrikeSuperNovaBolts(IEffectEngine& engine, RivoriCore::RivoriRand& random, int32_t boltCount) {
    FervoMatrix* matrix = engine.GetFervoMatrix();
    if (!matrix || boltCount < 1) return;
    kelvstl::vector<int32_t> collected, ids, order;
    SuperNovaRewards::CollectSlotPowerUps(engine, collected);
    SuperNovaRewards::CycleBoltIds(collected, engine.CountSelectedPowerUps(), boltCount, ids);
    kelvstl::vector<SuperNovaRewards::Cell> cells;
    SuperNovaRewards::SelectBoltCells(*matrix, boltCount, random, cells);
    kelvstl::vector<float> delays;
    for (size_t i = 0; i < cells.size(); ++i) delays.push_back(SuperNovaRewards::DrawBoltDelay(random));
    SuperNovaRewards::LandingOrder(delays, order);
    for (size_t landed = 0; landed < order.size() && landed < ids.size(); ++landed) {
        const SuperNovaRewards::Cell& cell = cells[static_cast<size_t>(order[landed])];
        matrix->Remove(cell.first, cell.second);
        engine.PlacePowerUpMino(cell.first, cell.second, ids[landed]);
    }
}

ViewProgress PlaySuperNovaView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& nova = static_cast<FinisherSuperNova&>(animator);
    IEffectEngine* engine = animator.GetEngine();
    while (play.mStep < FinisherSuperNova::kStageCount && play.mElapsedMs >= kNovaStageMs[play.mStep]) {
        nova.mStage = FinisherSuperNova::kStages[play.mStep];
        if (engine && nova.mStage == FinisherSuperNova::kStages[0]) {
            FervoMatrix* matrix = engine->GetFervoMatrix();
            RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix ? matrix->GetBoardSignature() : 0));
            SuperNovaRewards::Outcome outcome;
            SuperNovaRewards::Decide(engine->GetCore()->GetScore()->GetPoints(), engine->CountSelectedPowerUps(), random,
                                     outcome);
            PaySuperNovaRewards(*engine, outcome);
            play.mValue = static_cast<int32_t>(random.GetSeed());
            play.mCount = outcome.GetValue(SuperNovaRewards::kReelPowerUp);
            if (matrix) {
                for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
                    for (int32_t column = matrix->GetWidth() - 1; column >= 0; --column) {
                        if (matrix->GetMino(column, row)) matrix->Remove(column, row);
                    }
                }
            }
        }
        if (engine && nova.mStage == FinisherSuperNova::kBoltStage && engine->CountSelectedPowerUps() > 0) {
            RivoriCore::RivoriRand random(static_cast<uint32_t>(play.mValue));
            StrikeSuperNovaBolts(*engine, random, play.mCount);
        }
        ++play.mStep;
    }
    if (play.mStep < FinisherSuperNova::kStageCount) return ViewProgress::kPlaying;
    // The drawn scene ends a frenzy that still runs as it hands control back.
    FervoFrenzy* frenzy = engine ? engine->GetFrenzy() : nullptr;
    if (frenzy && frenzy->IsActive()) frenzy->End();
    return ViewProgress::kFinish;
}

// ---- Popcorn: eight batches of pops. A batch's pops start one per tick and each runs 900 ms;
// as each ends, the finisher pops its oldest chosen kernel. The next batch comes on the tick
// after the last pop of a batch has ended, or a second after a batch without pops; two more
// seconds close the finisher. mStep: the batch count times kPopcornBatchStride plus the pops
// ended in the batch; mValue: when the batch began. ----

constexpr int32_t kPopcornTickMs = 30;
constexpr int32_t kPopcornGapMs = 999;
constexpr int32_t kPopcornPopMs = 900;
constexpr int32_t kPopcornClosingMs = 799;
constexpr int32_t kPopcornBatchStride = 256;
// Kernels are chosen in these columns and rows only; the view pops any other cell at once.
constexpr int32_t kPopcornLastColumn = 10;

bool IsPoppedOnScreen(const FinisherPopcorn::Cell& cell) {
    return cell.mColumn <= kPopcornLastColumn && cell.mRow <= FinisherPopcorn::kHighestPopRow;
}

ViewProgress PlayPopcornView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& popcorn = static_cast<FinisherPopcorn&>(animator);
    const int32_t batch = play.mStep / kPopcornBatchStride;
    int32_t ended = play.mStep % kPopcornBatchStride;
    const int32_t since = play.mElapsedMs - play.mValue;
    if (batch >= FinisherPopcorn::kWaveCount + 2) {
        return since > kPopcornClosingMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
    }
    int32_t pops = 0;
    if (batch >= 1 && batch <= FinisherPopcorn::kWaveCount) {
        for (const FinisherPopcorn::Cell& cell : popcorn.GetStepCells()) pops += IsPoppedOnScreen(cell) ? 1 : 0;
    }
    // Pop i starts on the batch's tick i + 1; pops end in the order they started.
    while (ended < pops && since >= (ended + 1) * kPopcornTickMs + kPopcornPopMs) {
        popcorn.Pop(-1, -1);
        ++ended;
    }
    play.mStep = batch * kPopcornBatchStride + ended;
    const int32_t batchEnd = pops > 0 ? pops * kPopcornTickMs + kPopcornPopMs : kPopcornGapMs;
    if (ended < pops || since <= batchEnd) return ViewProgress::kPlaying;
    const int32_t next = batch + 1;
    play.mStep = next * kPopcornBatchStride;
    play.mValue = play.mElapsedMs;
    if (next > FinisherPopcorn::kWaveCount) return ViewProgress::kPlaying;
    const FinisherPopcorn::CellList cells = popcorn.PopStep();
    // Every pop starts before the first one ends, so the cells the view pops at once go first.
    for (const FinisherPopcorn::Cell& cell : cells) {
        if (!IsPoppedOnScreen(cell)) popcorn.Pop(cell.mColumn, cell.mRow);
    }
    return ViewProgress::kPlaying;
}

} // namespace

bool FindFinisherEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    if (kind != MatrixAnimatorDetails::kKindFinisher) return false;
    switch (typeId) {
    case 0:
        entry.mCreate = &CreateEffect<FinisherInversion>;
        entry.mView = &PlayInversionView;
        return true;
    case 1:
        entry.mCreate = &CreateEffect<FinisherMinoRain>;
        entry.mView = &PlayMinoRainView;
        return true;
    case 2:
        entry.mCreate = &CreateEffect<FinisherRewind>;
        entry.mView = &PlayRewindView;
        return true;
    case 3:
        entry.mCreate = &CreateEffect<FinisherSponsered>;
        entry.mView = &PlaySponsorView;
        return true;
    case 4:
        entry.mCreate = &CreateEffect<FinisherDonira>;
        entry.mView = &PlayDoniraView;
        return true;
    case 5:
        entry.mCreate = &CreateEffect<FinisherMinoTree>;
        entry.mView = &PlayMinoTreeView;
        return true;
    case 6:
        entry.mCreate = &CreateEffect<FinisherPopcorn>;
        entry.mView = &PlayPopcornView;
        return true;
    case 7:
        entry.mCreate = &CreateEffect<FinisherBirthdayCake>;
        entry.mView = &PlayMinoTreeView;
        return true;
    case 8:
        // The base view: the picture is laid at once; the view only shows it for a while.
        entry.mCreate = &CreateEffect<FinisherPowerShower>;
        entry.mView = nullptr;
        return true;
    case 9:
        entry.mCreate = &CreateEffect<FinisherSuperNova>;
        entry.mView = &PlaySuperNovaView;
        return true;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
