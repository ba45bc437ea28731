/*
 * Shows an amplifier's bonus as score pop-ups and sweeps gold bars up and down from its target
 * row. OnStart holds the engine, sends all the pop-ups at once with staggered delays, starts a
 * free burst and registers for time updates. Step then moves the bars by one row per update, using
 * mSweepStep and mTargetRow as its whole state. Once the bars are out and the bursts are done, it
 * releases the engine, unregisters and finishes.
 */
#include "animations/views/AmplifierAnimationView.h"

#include "animations/views/SingleExplodeAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpAmplifier.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

namespace {

struct AmplifierItemOffset {
    int32_t mDx;
    int32_t mDy;
};

// The ring of pop-ups; the twelfth sits further out on the left than its partner on the right.
constexpr AmplifierItemOffset kAmplifierItemOffsets[] = {
    {0, -22},  {-45, 0},  {45, 0},    {-30, 22}, {30, 22},   {0, 44},    {-60, -22}, {60, -22},
    {-45, -44}, {45, -44}, {0, -66}, {-80, 44}, {60, 44},   {-60, -66}, {60, -66},
};
constexpr int32_t kAmplifierPopUpDelayMs = 90;
constexpr int32_t kAmplifierPopUpSecondValue = 300;
constexpr float kAmplifierPopUpSize = 130.0f;

} // namespace

// An item beyond the table gets no offset, so with more than fifteen items the extra pop-ups lie
// on the cell centre itself.
void AmplifierAnimationView::GetItemOffset(int32_t item, int32_t& dx, int32_t& dy) {
    constexpr int32_t count = static_cast<int32_t>(sizeof(kAmplifierItemOffsets) / sizeof(kAmplifierItemOffsets[0]));
    dx = 0;
    dy = 0;
    if (item < 0 || item >= count) return;
    dx = kAmplifierItemOffsets[item].mDx;
    dy = kAmplifierItemOffsets[item].mDy;
}

AmplifierAnimationView::AmplifierAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

AmplifierAnimationView::~AmplifierAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t AmplifierAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool AmplifierAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::Quad& bar : mBars) bar.InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
    return true;
}

bool AmplifierAnimationView::Release() {
    CoBaseView::Release();
    // The bursts were handed over with AddChild and are not deleted here. Clearing the pointers
    // lets the null checks in the other methods skip them until BuildView makes new ones.
    for (SingleExplodeAnimationView*& burst : mBursts) burst = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    for (UI::Quad& bar : mBars) bar.Release();
    return true;
}

void AmplifierAnimationView::BuildView() {
    OnBuildView();
    for (SingleExplodeAnimationView*& burst : mBursts) {
        burst = new SingleExplodeAnimationView();
        burst->SetGrey(true);
        AddChild(burst);
    }
}

bool AmplifierAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::Quad& bar : mBars) {
        bar.Init("Amplifier_Gold.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        // A bar spans the matrix, one row high.
        bar.SetSize(static_cast<float>(Layout::GetMatrixWidth()), static_cast<float>(Layout::GetCellSize()));
    }
    // The trails are half transparent and follow one row behind the full bars.
    mBars[kRisingTrail].SetColor(255, 255, 255, 128);
    mBars[kFallingTrail].SetColor(255, 255, 255, 128);
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (burst) burst->SetTint(0, 144, 255);
    }
    return true;
}

bool AmplifierAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool AmplifierAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void AmplifierAnimationView::Start(VududaDezor::MatrixAnimatorBase* animator) {
    // A second amplifier while the first still plays: the first completes on the core side now.
    if (IsStarted() && GetAnimator()) GetAnimator()->Finish();
    BasePowerUpAnimationView::Start(animator);
}

void AmplifierAnimationView::OnStart() {
    mSweepStep = 0;
    const auto* amplifier = dynamic_cast<const VududaDezor::PowerUpAmplifier*>(GetAnimator());
    // With an animator of another type the bonus is 0 and the target is the first cell of its
    // details, so an animator must be set in either case.
    const int32_t bonus = amplifier ? amplifier->GetDisplayTotal() : 0;
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    const VududaDezor::MatrixAnimatorDetails::Cell cell =
        amplifier ? amplifier->GetLabelCell() : GetAnimator()->GetDetails().GetCell(0);
    mTargetRow = cell.mRow;
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(cell.mColumn), static_cast<float>(cell.mRow));
    // The default of six applies when there is no settings store.
    int32_t items = kDefaultScoreItems;
    if (::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance())
        store->ReadField(u"GameplayCoefficients.AmplifierNumberScoreItems", INT32_MIN, INT32_MAX, items);
    // A count of none from the data shows no pop-up rather than dividing by it.
    for (int32_t i = 0; i < items; ++i) {
        int32_t dx = 0;
        int32_t dy = 0;
        GetItemOffset(i, dx, dy);
        RivoriCore::ScorePopUpStyle style;
        // The pop-ups appear one after another: the first is delayed by 90 ms, the sixth by 540
        // ms.
        style.mDelayOffsetMs = kAmplifierPopUpDelayMs * (i + 1);
        style.mSecondValue = kAmplifierPopUpSecondValue;
        style.mSize = kAmplifierPopUpSize;
        style.mNumberColour[0] = 236;
        style.mNumberColour[1] = 93;
        style.mNumberColour[2] = 19;
        style.mNumberColourOn = 1;
        style.mSecondColour[0] = 250;
        style.mSecondColour[1] = 221;
        style.mSecondColour[2] = 98;
        style.mSecondColourOn = 1;
        // The style applies to the next pop-up, so it must be sent before each result. Both
        // payloads are locals of this pass, so a receiver has to copy what it keeps.
        AnimationMessages::SendEngine(RivoriCore::kMsgScorePopUpStyle, &style);
        RivoriCore::ScoreAnimationResult popUp;
        popUp.mX = static_cast<float>(centre.x) + Layout::ApplyContentScale(static_cast<float>(dx));
        popUp.mY = static_cast<float>(centre.y) + Layout::ApplyContentScale(static_cast<float>(dy));
        // Integer division drops the remainder: a bonus of 1000 over 6 items shows 166 on each,
        // 996 together.
        popUp.mPoints = bonus / items;
        // The amplifier has scored already: the pop-up only shows the points.
        popUp.mAddToScore = 0;
        popUp.mForce = 1;
        AnimationMessages::SendEngine(RivoriCore::kMsgScoreAnimationResult, &popUp);
        ViewSounds::Play(kSound);
    }
    AnimationMessages::SendEngine(RivoriCore::kMsgSkipNextScorePopUp);
    if (!IsRegistered()) Register();
    // Takes the first idle burst, so that one still playing for an earlier amplifier is not cut
    // off. When all are busy, none is started.
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (burst && burst->IsDone()) {
            burst->Start(static_cast<float>(centre.x), static_cast<float>(centre.y));
            break;
        }
    }
}

// Leaves the sweep step and target row alone, since OnStart sets both before the next sweep.
void AmplifierAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& bar : mBars) bar.SetVisible(false);
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (burst) burst->Stop();
    }
}

// In a pause Step returns early, which holds the bars; the bursts have to be told separately.
void AmplifierAnimationView::OnPause() {
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (burst) burst->Pause();
    }
}

void AmplifierAnimationView::OnResume() {
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (burst) burst->Resume();
    }
}

// Hides a bar that is outside the matrix, or else moves it to the row. It never shows a bar, so
// one that has left stays hidden for the rest of the sweep.
void AmplifierAnimationView::PlaceBar(int32_t index, int32_t row, bool outside) {
    UI::Quad& bar = mBars[index];
    if (outside) {
        bar.SetVisible(false);
        return;
    }
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, 0.0f, static_cast<float>(row));
    bar.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()), static_cast<float>(centre.y));
}

void AmplifierAnimationView::Step(int64_t nowMs, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    // Bars are made visible before they are placed, so that PlaceBar can hide one at once: with
    // target row 0 the falling bar would start on row -1. The trails wait one step, as their first
    // position is the target row itself.
    if (mSweepStep == 0) {
        mBars[kRisingBar].SetVisible(true);
        mBars[kFallingBar].SetVisible(true);
    } else if (mSweepStep == 1) {
        mBars[kRisingTrail].SetVisible(true);
        mBars[kFallingTrail].SetVisible(true);
    }
    const int32_t s = mSweepStep;
    const int32_t r = mTargetRow;
    PlaceBar(kRisingBar, r + s + 1, r + s + 1 >= kTopRowOut);
    PlaceBar(kRisingTrail, r + s, r + s >= kTopRowOut);
    PlaceBar(kFallingBar, r - s - 1, r - s - 1 < 0);
    PlaceBar(kFallingTrail, r - s, r - s < 0);
    ++mSweepStep;
    // Goes on only when both trails are out, that is when r + s is at least 21 and s is greater
    // than r. For row 5 the falling trail leaves at step 6 and the rising one at step 16, so step
    // 16 is the first to pass.
    if (r + s < kTopRowOut || r - s - 1 >= -1) return;
    bool done = true;
    for (SingleExplodeAnimationView* burst : mBursts) {
        if (!burst) continue;
        // Every burst is updated even after one has reported that it is not done, so they all
        // advance together.
        burst->Update(nowMs, dtMs);
        done = done && burst->IsDone();
    }
    if (!done) return;
    // Releases the engine from the wait that OnStart sent.
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    if (IsRegistered()) Unregister();
    Finish();
}

} // namespace Zazi::RivoriApp
