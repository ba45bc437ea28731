// The mino rains, the score, coin and time power-ups, the bolt, the custom bags, the patterns and
// the view-led power-ups: their creation functions and the scripts their headless views play.
// Each script makes the calls the effect's animation view makes, in its order and at its steps,
// and keeps its progress in the play record (mStep, mValue) since the view itself has no state
// here. Where a view only plays and ends, its script is the base view's with its own length.
#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/EffectBonus.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FinisherPicture.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpAmplifier.h"
#include "game/powerups/PowerUpBolt.h"
#include "game/powerups/PowerUpChime.h"
#include "game/powerups/PowerUpColorShatter.h"
#include "game/powerups/PowerUpCrusher8x8.h"
#include "game/powerups/PowerUpFervoin.h"
#include "game/powerups/PowerUpFlyingVuxo.h"
#include "game/powerups/PowerUpGoldenMino.h"
#include "game/powerups/PowerUpLucky7.h"
#include "game/powerups/PowerUpMeteor.h"
#include "game/powerups/PowerUpMultiplier.h"
#include "game/powerups/PowerUpPiecemeal.h"
#include "game/powerups/PowerUpRocket.h"
#include "game/powerups/PowerUpTimeAdd.h"
#include "game/powerups/PowerUpTripleI.h"
#include "game/powerups/PowerUpWildCard.h"
#include "profile/player/MinoPatternData.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>

namespace Zazi::VududaDezor {

namespace {

using ViewPlay = HeadlessViewDriver::ViewPlay;
using ViewProgress = HeadlessViewDriver::ViewProgress;

// ---- Views that only play: they end after their animation's length. ----

constexpr int32_t kRainViewMs = 1000;
constexpr int32_t kChimeViewMs = 1200;
constexpr int32_t kMultiplierViewMs = 1000;
constexpr int32_t kWildCardViewMs = 1000;
constexpr int32_t kRocketViewMs = 1500;
constexpr int32_t kShatterViewMs = 1000;

template <int32_t LengthMs>
ViewProgress PlayTimedView(MatrixAnimatorBase& animator, ViewPlay& play) {
    (void)animator;
    return play.mElapsedMs >= LengthMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Amplifier: holds the engine as it starts, shows the total at the label cell. ----

constexpr int32_t kAmplifierViewMs = 1500;

ViewProgress PlayAmplifierView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& amplifier = static_cast<PowerUpAmplifier&>(animator);
    if (play.mStep == 0) {
        play.mStep = 1;
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
        // The label sits at this cell and shows the total.
        (void)amplifier.GetLabelCell();
        play.mValue = amplifier.mDisplayTotal;
    }
    return play.mElapsedMs >= kAmplifierViewMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Time add: counts its seconds up one by one. ----

constexpr int32_t kTimeAddSeconds = 5;
constexpr int32_t kTimeAddSecondMs = 300;

ViewProgress PlayTimeAddView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& timeAdd = static_cast<PowerUpTimeAdd&>(animator);
    while (play.mStep < kTimeAddSeconds && play.mElapsedMs >= (play.mStep + 1) * kTimeAddSecondMs) {
        ++play.mStep;
        timeAdd.AddSecond();
    }
    return play.mElapsedMs >= (kTimeAddSeconds + 1) * kTimeAddSecondMs ? ViewProgress::kFinish
                                                                      : ViewProgress::kPlaying;
}

// ---- Golden mino: coins fly from the minos' cells and are credited when they arrive. ----

constexpr int32_t kCoinArrivalMs = 800;
constexpr int32_t kGoldenMinoViewMs = 1000;
constexpr uint32_t kGameMsgCoinsArrived = 745;

ViewProgress PlayGoldenMinoView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& golden = static_cast<PowerUpGoldenMino&>(animator);
    if (play.mStep == 0) {
        play.mStep = 1;
        // The coins start from these cells.
        play.mValue = static_cast<int32_t>(golden.GetPositions().size());
    }
    if (play.mStep == 1 && play.mElapsedMs >= kCoinArrivalMs) {
        play.mStep = 2;
        int32_t coins = golden.mCoins;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->MessageSend(kGameMsgCoinsArrived, &coins);
    }
    return play.mElapsedMs >= kGoldenMinoViewMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Bolt: plans once, then each bolt strikes a spawn delay after the previous one and puts
// its vertical piece into the matrix when its animation lands. ----

// Times from data are read in seconds; a broken value must not stall or skip the view.
constexpr double kBoltLongestSeconds = 60.0;

int32_t SecondsToMs(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
    return static_cast<int32_t>(std::min<double>(seconds, kBoltLongestSeconds) * 1000.0);
}

// As the drawn scene does each strike: the landing row found from the planned cell, the piece
// put there, and its landing resolved at once.
ViewProgress PlayBoltView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& bolt = static_cast<PowerUpBolt&>(animator);
    if (play.mStep == 0) {
        play.mStep = 1;
        bolt.PlanPlacements();
    }
    const PowerUpBolt::PlacementList& placements = bolt.GetPlacements();
    const int32_t count = static_cast<int32_t>(placements.size());
    const int32_t delayMs = SecondsToMs(bolt.mSpawnDelay);
    const int32_t animMs = SecondsToMs(bolt.mAnimTime);
    FervoMatrix* matrix = MatrixOf(animator);
    BoltMinoBonus* bonus = play.mDriver ? &play.mDriver->GetBoltBonus() : nullptr;
    if (bonus) bonus->Set(animator.GetEngine(), animator.GetIntParam(PowerUpBolt::kParamMinoBonus, 0));
    // mValue: bolts put into the matrix so far.
    while (play.mValue < count && play.mElapsedMs >= play.mValue * delayMs + animMs) {
        const PowerUpBolt::Placement& placement = placements[static_cast<size_t>(play.mValue)];
        if (matrix) {
            const int32_t landing = PowerUpBolt::FindLandingRow(*matrix, placement.first, placement.second);
            PowerUpBolt::LandPiece(placement.first, landing, PowerUpBolt::SpawnPiece(*matrix, placement.first, landing, bonus));
        }
        ++play.mValue;
    }
    return play.mValue >= count ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

// ---- Rocket: picks its rows as the launch starts, fills them when the flares have landed and
// pays its bonus as it ends. ----

ViewProgress PlayRocketView(MatrixAnimatorBase& animator, ViewPlay& play) {
    (void)play;
    if (play.mElapsedMs < kRocketViewMs) return ViewProgress::kPlaying;
    // The engine waits while the view plays, so the board the drawn layer picked from at the
    // start is the board here.
    int32_t rows = 0;
    if (FervoMatrix* matrix = MatrixOf(animator)) {
        RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix->GetBoardSignature()));
        PowerUpRocket::Picks picks;
        PowerUpRocket::PickTargets(*matrix, random, picks);
        PowerUpRocket::FillRows(*matrix, picks.mTargets);
        rows = picks.mTargets.empty() ? 0 : picks.mRowCount;
    }
    const int32_t factor = animator.GetIntParam(u"INT_bonusScoreMultiplier", 0);
    PayEffectBonus(PowerUpRocket::BonusPoints(PowerUpRocket::CurrentMultiplier(animator.GetEngine()), rows, factor), 0.0f, 0.0f,
                   RivoriCore::ScorePopUpStyle());
    return ViewProgress::kFinish;
}

// ---- Patterns: the picture is laid when the animation reaches the board. ----

constexpr int32_t kPatternArrivalMs = 600;
constexpr int32_t kPatternViewMs = 1200;

template <class Effect>
ViewProgress PlayPatternView(MatrixAnimatorBase& animator, ViewPlay& play, const char16_t* picture) {
    if (play.mStep == 0 && play.mElapsedMs >= kPatternArrivalMs) {
        play.mStep = 1;
        MinoPatternData pattern;
        // Without its picture the view has nothing to lay and just plays on.
        if (FinisherPicture::Load(pattern, picture)) static_cast<Effect&>(animator).LoadPattern(pattern);
    }
    return play.mElapsedMs >= kPatternViewMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

ViewProgress PlayFervoinView(MatrixAnimatorBase& animator, ViewPlay& play) {
    return PlayPatternView<PowerUpFervoin>(animator, play, u"FervoinMatrix");
}

ViewProgress PlayFlyingVuxoView(MatrixAnimatorBase& animator, ViewPlay& play) {
    return PlayPatternView<PowerUpFlyingVuxo>(animator, play, u"FlyingVuxoMatrix");
}

// ---- Crusher: the block appears above the field and presses down the stack of the columns it
// covers, one row per step, as deep as it is high; it leaves its crusher row on the floor it
// made and then both are crushed away. ----

constexpr int32_t kCrusherSize = 8;
constexpr int32_t kCrusherBlockBottom = 20;
constexpr int32_t kCrusherStepMs = 100;

struct CrusherLayout {
    int32_t mWidth;
    int32_t mBlockTop;
};

CrusherLayout CrusherLayoutOf(const FervoMatrix& matrix) {
    const int32_t top = std::min(kCrusherBlockBottom + kCrusherSize - 1, matrix.GetHeight() - 1);
    return CrusherLayout{std::min(kCrusherSize, matrix.GetWidth()), top};
}

void CrushRow(PowerUpCrusher8x8& crusher, int32_t row, int32_t width) {
    for (int32_t column = 0; column < width; ++column) crusher.CrushCell(column, row);
}

enum CrusherStep : int32_t {
    kCrusherStart = 0,
    // Steps 1 .. kCrusherSize press one row each.
    kCrusherFloor = kCrusherSize + 1,
    kCrusherClear = kCrusherSize + 2,
};

ViewProgress PlayCrusherView(MatrixAnimatorBase& animator, ViewPlay& play) {
    auto& crusher = static_cast<PowerUpCrusher8x8&>(animator);
    FervoMatrix* matrix = MatrixOf(animator);
    if (!matrix) return ViewProgress::kFinish;
    const CrusherLayout layout = CrusherLayoutOf(*matrix);
    while (play.mStep <= kCrusherClear && play.mElapsedMs >= play.mStep * kCrusherStepMs) {
        const int32_t step = play.mStep++;
        if (step == kCrusherStart) {
            // mValue: the highest row of the stack under the block.
            play.mValue = -1;
            for (int32_t column = 0; column < layout.mWidth; ++column)
                play.mValue = std::max(play.mValue, matrix->GetColumnTop(column));
            crusher.BuildCrusherBlock(layout.mBlockTop, kCrusherSize, layout.mWidth, false, false);
        } else if (step < kCrusherFloor) {
            const int32_t row = play.mValue - (step - 1);
            if (row >= 0) CrushRow(crusher, row, layout.mWidth);
        } else if (step == kCrusherFloor) {
            const int32_t floor = std::max(0, play.mValue - kCrusherSize + 1);
            crusher.BuildCrusherRow(floor - 1, layout.mWidth);
        } else {
            const int32_t floor = std::max(0, play.mValue - kCrusherSize + 1);
            CrushRow(crusher, floor, layout.mWidth);
            for (int32_t row = layout.mBlockTop - kCrusherSize + 1; row <= layout.mBlockTop; ++row)
                CrushRow(crusher, row, layout.mWidth);
        }
        // The crusher's sprites follow its two edge minos.
        (void)crusher.GetLeftCrusher();
        (void)crusher.GetRightCrusher();
    }
    return play.mStep > kCrusherClear ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

} // namespace

bool FindSupportEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    if (kind != MatrixAnimatorDetails::kKindPowerUp) return false;
    switch (typeId) {
    case 1:
    case 18:
        entry.mCreate = &CreateEffect<PowerUpTimeAdd>;
        entry.mView = &PlayTimeAddView;
        return true;
    case 5:
        entry.mCreate = &CreateEffect<PowerUpMeteor>;
        entry.mView = &PlayTimedView<kRainViewMs>;
        return true;
    case 7:
        // Ends inside its own activation; it never asks for a view.
        entry.mCreate = &CreateEffect<PowerUpLucky7>;
        return true;
    case 8:
        entry.mCreate = &CreateEffect<PowerUpTripleI>;
        return true;
    case 9:
    case 22:
        entry.mCreate = &CreateEffect<PowerUpMultiplier>;
        entry.mView = &PlayTimedView<kMultiplierViewMs>;
        return true;
    case 11:
        entry.mCreate = &CreateEffect<PowerUpCrusher8x8>;
        entry.mView = &PlayCrusherView;
        return true;
    case 12:
        entry.mCreate = &CreateEffect<PowerUpAmplifier>;
        entry.mView = &PlayAmplifierView;
        return true;
    case 14:
        entry.mCreate = &CreateEffect<PowerUpPiecemeal>;
        entry.mView = &PlayTimedView<kShatterViewMs>;
        return true;
    case 15:
        entry.mCreate = &CreateEffect<PowerUpColorShatter>;
        entry.mView = &PlayTimedView<kShatterViewMs>;
        return true;
    case 24:
        entry.mCreate = &CreateEffect<PowerUpFervoin>;
        entry.mView = &PlayFervoinView;
        return true;
    case 25:
        entry.mCreate = &CreateEffect<PowerUpFlyingVuxo>;
        entry.mView = &PlayFlyingVuxoView;
        return true;
    case 26:
        entry.mCreate = &CreateEffect<PowerUpWildCard>;
        entry.mView = &PlayTimedView<kWildCardViewMs>;
        return true;
    case 29:
        entry.mCreate = &CreateEffect<PowerUpChime>;
        entry.mView = &PlayTimedView<kChimeViewMs>;
        return true;
    case 32:
        entry.mCreate = &CreateEffect<PowerUpJulyFourth>;
        entry.mView = &PlayTimedView<kRainViewMs>;
        return true;
    case 36:
        entry.mCreate = &CreateEffect<PowerUpGoldenMino>;
        entry.mView = &PlayGoldenMinoView;
        return true;
    case 38:
        entry.mCreate = &CreateEffect<PowerUpRocket>;
        entry.mView = &PlayRocketView;
        return true;
    case 39:
        entry.mCreate = &CreateEffect<PowerUpBolt>;
        entry.mView = &PlayBoltView;
        return true;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
