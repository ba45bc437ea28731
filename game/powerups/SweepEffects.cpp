// The sweeping row overwriters and the slide-left compaction: their classes and what their
// animation views do with them.
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpAllLeft.h"
#include "game/powerups/PowerUpBoxClearTrevalle.h"
#include "game/powerups/PowerUpChargingRams.h"
#include "game/powerups/PowerUpMotavo.h"

namespace Zazi::VududaDezor {

namespace {

using ViewPlay = HeadlessViewDriver::ViewPlay;
using ViewProgress = HeadlessViewDriver::ViewProgress;

// The box sweep's and the rams' views: an opening animation, then the sweep (which the view
// starts), then the view's end. The effect itself waits for its last step after the end.
constexpr int32_t kBoxOpeningMs = 500;
constexpr int32_t kBoxSweepViewMs = 1000;
constexpr int32_t kRamsOpeningMs = 400;
constexpr int32_t kRamsSweepViewMs = 800;
// The bulldozer's view follows the blade across the board and ends once it has left; should
// the blade never get there the view still ends.
constexpr int32_t kBladeViewLimitMs = 3000;

enum SweepViewStep : int32_t {
    kViewOpening = 0,
    kViewSweeping = 1,
};

template <class Sweep, int32_t OpeningMs, int32_t SweepMs>
ViewProgress PlaySweepView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Sweep& sweep = static_cast<Sweep&>(animator);
    if (play.mStep == kViewOpening) {
        if (play.mElapsedMs < OpeningMs) return ViewProgress::kPlaying;
        sweep.BeginSweep();
        play.mStep = kViewSweeping;
        play.mValue = play.mElapsedMs;
        return ViewProgress::kPlaying;
    }
    if (play.mElapsedMs - play.mValue < SweepMs) return ViewProgress::kPlaying;
    return ViewProgress::kFinish;
}

ViewProgress PlayBulldozerView(MatrixAnimatorBase& animator, ViewPlay& play) {
    const PowerUpMotavo& bulldozer = static_cast<const PowerUpMotavo&>(animator);
    return bulldozer.IsDone() || play.mElapsedMs >= kBladeViewLimitMs ? ViewProgress::kFinish
                                                                     : ViewProgress::kPlaying;
}

// The slide plays on the effect's own clock; its view is the plain one, whose end does nothing.
ViewProgress PlayAllLeftView(MatrixAnimatorBase& animator, ViewPlay& play) {
    return HeadlessViewDriver::PlayBaseView(animator, play);
}

} // namespace

bool FindSweepEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    if (kind != MatrixAnimatorDetails::kKindPowerUp) return false;
    switch (typeId) {
    case PowerUpBoxClearTrevalle::kTypeId:
        entry.mCreate = &CreateEffect<PowerUpBoxClearTrevalle>;
        entry.mView = &PlaySweepView<PowerUpBoxClearTrevalle, kBoxOpeningMs, kBoxSweepViewMs>;
        return true;
    case PowerUpChargingRams::kTypeId:
        entry.mCreate = &CreateEffect<PowerUpChargingRams>;
        entry.mView = &PlaySweepView<PowerUpChargingRams, kRamsOpeningMs, kRamsSweepViewMs>;
        return true;
    case PowerUpMotavo::kTypeIds[0]:
    case PowerUpMotavo::kTypeIds[1]:
    case PowerUpMotavo::kTypeIds[2]:
        entry.mCreate = &CreateEffect<PowerUpMotavo>;
        entry.mView = &PlayBulldozerView;
        return true;
    case PowerUpAllLeft::kTypeId:
        entry.mCreate = &CreateEffect<PowerUpAllLeft>;
        entry.mView = &PlayAllLeftView;
        return true;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
