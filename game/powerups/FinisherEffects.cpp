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

// ---- Sponsor and Donira: a bonus once the board is gone, then the end. ----

constexpr int32_t kSponsorBonusMs = 1500;
constexpr int32_t kSponsorEndMs = 2500;
constexpr int32_t kDoniraBonusMs = 4000;
constexpr int32_t kDoniraEndMs = 5000;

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

// ---- Gift tree and birthday cake: fall, rise, settle, eight light steps, a last pause. ----

constexpr int32_t kTreeRiseAtMs = 1000;
constexpr int32_t kTreeSettleAtMs = kTreeRiseAtMs + 600;
constexpr int32_t kTreeLightMs = 666;
constexpr int32_t kTreeLightSteps = 8;
constexpr int32_t kTreeEndMs = kTreeSettleAtMs + kTreeLightSteps * kTreeLightMs + 800;

ViewProgress PlayMinoTreeView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& tree = static_cast<FinisherMinoTree&>(animator);
    const int32_t t = play.mElapsedMs;
    if (t < kTreeRiseAtMs) {
        tree.mPhase = FinisherMinoTree::kPhaseBoardFalls;
        return ViewProgress::kPlaying;
    }
    if (t < kTreeSettleAtMs) {
        tree.mPhase = FinisherMinoTree::kPhasePictureEnters;
        return ViewProgress::kPlaying;
    }
    tree.mPhase = FinisherMinoTree::kPhaseSettled;
    // Light step k starts at the settle time plus k steps; a late advance catches up in order.
    while (play.mStep < kTreeLightSteps && t >= kTreeSettleAtMs + play.mStep * kTreeLightMs) {
        const int32_t step = play.mStep++;
        tree.PaintPattern(step);
        if (step == kTreeLightSteps - 1) tree.PlacePatternPowerUps();
    }
    return t >= kTreeEndMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Super nova: the explosion's stages, the last one ending the view. ----

constexpr int32_t kNovaStageMs[FinisherSuperNova::kStageCount] = {0, 300, 600, 900, 1200, 1500, 2500};

ViewProgress PlaySuperNovaView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& nova = static_cast<FinisherSuperNova&>(animator);
    while (play.mStep < FinisherSuperNova::kStageCount && play.mElapsedMs >= kNovaStageMs[play.mStep]) {
        nova.mStage = FinisherSuperNova::kStages[play.mStep];
        ++play.mStep;
    }
    return play.mStep >= FinisherSuperNova::kStageCount ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Popcorn: waves of pops. ----
// mStep counts half-waves: odd while the pops of the latest wave are still playing, even once
// they are reported. mValue is the time the latest wave began.

constexpr int32_t kPopcornWaveGapMs = 999;
constexpr int32_t kPopcornPopMs = 400;

ViewProgress PlayPopcornView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& popcorn = static_cast<FinisherPopcorn&>(animator);
    const int32_t since = play.mElapsedMs - play.mValue;
    if (play.mStep % 2 == 1) {
        if (since < kPopcornPopMs) return ViewProgress::kPlaying;
        // Pop animations end; cells above the visible field were reported when the wave began.
        const FinisherPopcorn::CellList cells = popcorn.GetStepCells();
        for (const FinisherPopcorn::Cell& cell : cells) {
            if (cell.mRow < kVisibleRows) popcorn.Pop(cell.mColumn, cell.mRow);
        }
        ++play.mStep;
        return ViewProgress::kPlaying;
    }
    if (since <= kPopcornWaveGapMs) return ViewProgress::kPlaying;
    if (play.mStep / 2 >= FinisherPopcorn::kWaveCount) {
        // The closing animation's callback pops whatever is still waiting.
        while (!popcorn.GetPopping().empty()) popcorn.Pop(-1, -1);
        return ViewProgress::kFinish;
    }
    const FinisherPopcorn::CellList cells = popcorn.PopStep();
    play.mValue = play.mElapsedMs;
    for (const FinisherPopcorn::Cell& cell : cells) {
        if (cell.mRow >= kVisibleRows) popcorn.Pop(cell.mColumn, cell.mRow);
    }
    ++play.mStep;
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
