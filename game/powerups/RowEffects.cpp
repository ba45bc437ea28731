// The row power-ups: ice rows, ground swell, lasers, stripes, walls and blockade, with the way
// their views play them where no view is drawn.
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpBlockade.h"
#include "game/powerups/PowerUpChristmas15.h"
#include "game/powerups/PowerUpFrostBite.h"
#include "game/powerups/PowerUpGroundSwell.h"
#include "game/powerups/PowerUpLasers.h"
#include "game/powerups/PowerUpNarrowMatrix.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

using ViewPlay = HeadlessViewDriver::ViewPlay;
using ViewProgress = HeadlessViewDriver::ViewProgress;

enum RowPowerUpId : int32_t {
    kLasersId = 3,
    kBlockadeId = 6,
    kNarrowMatrixId = 10,
    kGroundSwellId = 16,
    kFrostBiteId = 27,
    kLineSavingsTrevalleId = 28,
    kChristmas15Id = 34,
};

constexpr int32_t kVisibleRows = 20;

// Ice: the ice shimmers in, is shown, and once it has settled the view sends the engine on to
// clear the completed rows.
constexpr int32_t kIceRevealMs = 600;
constexpr int32_t kIceEndMs = 1000;
// Ground swell: the well is bored upwards one row at a time once the rows have risen.
constexpr int32_t kWellRowMs = 60;
// Lasers: a warm-up, then the beams burn one column of every laser row at a time, then fade.
constexpr int32_t kLaserWarmUpMs = 300;
constexpr int32_t kLaserColumnMs = 60;
constexpr int32_t kLaserFadeMs = 300;
// Stripes: one row of the stack painted at a time, the stripes held a moment, then restored.
constexpr int32_t kStripeRowMs = 90;
constexpr int32_t kStripeHoldMs = 600;

// Progress: mStep 0 waiting for the reveal, 1 shown, waiting for the end. mValue: the number of
// ice cells the view animates.
ViewProgress PlayIceView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& ice = static_cast<PowerUpFrostBite&>(animator);
    if (play.mStep == 0) {
        play.mValue = static_cast<int32_t>(ice.GetIceCells().size());
        play.mStep = 1;
    }
    if (play.mStep == 1 && play.mElapsedMs >= kIceRevealMs) {
        ice.RevealIceCells();
        play.mStep = 2;
    }
    if (play.mStep == 2 && play.mElapsedMs >= kIceEndMs) {
        // The ice view, not the effect, tells the engine to clear the rows.
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
        return ViewProgress::kFinish;
    }
    return ViewProgress::kPlaying;
}

// Progress: mStep 0 while the rows rise (mValue: the elapsed time of the previous frame, for
// the effect's frame clock); then 1 + the number of well rows bored (mValue: when boring began).
ViewProgress PlayGroundSwellView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& swell = static_cast<PowerUpGroundSwell&>(animator);
    if (play.mStep == 0) {
        const int32_t dtMs = play.mElapsedMs - play.mValue;
        play.mValue = play.mElapsedMs;
        swell.StepRows(play.mElapsedMs, dtMs);
        if (!swell.IsDone()) return ViewProgress::kPlaying;
        play.mStep = 1;
    }
    const FervoMatrix* matrix = swell.mMatrix;
    const int32_t lastRow = matrix ? std::min(kVisibleRows, matrix->GetHeight()) - 1 : -1;
    const int32_t firstRow = swell.GetBaseRow() + swell.GetRowCount();
    const int32_t due = (play.mElapsedMs - play.mValue) / kWellRowMs + 1;
    while (play.mStep - 1 < due && firstRow + play.mStep - 1 <= lastRow) {
        const int32_t row = firstRow + play.mStep - 1;
        if (matrix->GetMino(swell.GetGapColumn(), row)) swell.StrikeCell(swell.GetGapColumn(), row);
        swell.ClearWellCell(row);
        ++play.mStep;
    }
    return firstRow + play.mStep - 1 > lastRow ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// Progress: mStep the number of columns burnt.
ViewProgress PlayLasersView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& lasers = static_cast<PowerUpLasers&>(animator);
    const FervoMatrix* matrix = lasers.GetMatrix();
    const int32_t width = matrix ? matrix->GetWidth() : 0;
    if (play.mElapsedMs < kLaserWarmUpMs) return ViewProgress::kPlaying;
    const int32_t due = (play.mElapsedMs - kLaserWarmUpMs) / kLaserColumnMs + 1;
    while (play.mStep < width && play.mStep < due) {
        for (int32_t i = 0; i < lasers.GetLaserCount(); ++i) lasers.RemoveLaserCell(play.mStep, lasers.GetLaserRow(i));
        ++play.mStep;
    }
    if (play.mStep < width) return ViewProgress::kPlaying;
    return play.mElapsedMs >= kLaserWarmUpMs + width * kLaserColumnMs + kLaserFadeMs ? ViewProgress::kFinish
                                                                                     : ViewProgress::kPlaying;
}

// Progress: mStep the next row to paint; mValue 0 while painting, then one more than the
// elapsed time at which the last row was painted.
ViewProgress PlayStripesView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& stripes = static_cast<PowerUpChristmas15&>(animator);
    if (play.mValue == 0) {
        const int32_t top = stripes.mMatrix ? stripes.mMatrix->GetHighestFilledRow() : -1;
        const int32_t due = play.mElapsedMs / kStripeRowMs + 1;
        while (play.mStep < due && play.mStep <= top) {
            stripes.PaintRow(play.mStep);
            ++play.mStep;
        }
        if (play.mStep <= top) return ViewProgress::kPlaying;
        play.mValue = play.mElapsedMs + 1;
    }
    if (play.mElapsedMs + 1 - play.mValue < kStripeHoldMs) return ViewProgress::kPlaying;
    stripes.RestoreColours();
    // The filled stripes are complete rows now: the view sends the engine on to clear them.
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
    return ViewProgress::kFinish;
}

} // namespace

bool FindRowEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    if (kind != MatrixAnimatorDetails::kKindPowerUp) return false;
    switch (typeId) {
    case kLasersId:
        entry.mCreate = &CreateEffect<PowerUpLasers>;
        entry.mView = &PlayLasersView;
        return true;
    case kBlockadeId:
        // Its view only plays: the bars fall on the engine's gravitation.
        entry.mCreate = &CreateEffect<PowerUpBlockade>;
        entry.mView = nullptr;
        return true;
    case kNarrowMatrixId:
        entry.mCreate = &CreateEffect<PowerUpNarrowMatrix>;
        entry.mView = nullptr;
        return true;
    case kGroundSwellId:
        entry.mCreate = &CreateEffect<PowerUpGroundSwell>;
        entry.mView = &PlayGroundSwellView;
        return true;
    case kFrostBiteId:
        entry.mCreate = &CreateEffect<PowerUpFrostBite>;
        entry.mView = &PlayIceView;
        return true;
    case kLineSavingsTrevalleId:
        entry.mCreate = &CreateEffect<PowerUpLineSavingsTrevalle>;
        entry.mView = &PlayIceView;
        return true;
    case kChristmas15Id:
        entry.mCreate = &CreateEffect<PowerUpChristmas15>;
        entry.mView = &PlayStripesView;
        return true;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
