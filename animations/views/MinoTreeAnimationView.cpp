/*
 * Runs the gift tree finisher on a timer. OnStart sets the clock to the float-off phase and
 * registers for ticks; Update then adds up tick time, moves through entry and lights, and passes
 * each phase to the FinisherMinoTree animator. The light steps recolour the tree, then place the
 * gifts, and after a last wait the view unregisters and calls Finish.
 */
#include "animations/views/MinoTreeAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "game/powerups/FinisherMinoTree.h"
#include "game/powerups/MatrixAnimatorDetails.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kTreeBank = "FINISHER_GIFTING_TREE_BANK";
constexpr const char* kFloatOffSound = "SFX_GiftingTree_Blocks_Float_Off";

} // namespace

MinoTreeAnimationView::MinoTreeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

MinoTreeAnimationView::~MinoTreeAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t MinoTreeAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

bool MinoTreeAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kTreeBank);
    return true;
}

bool MinoTreeAnimationView::Release() {
    CoBaseView::Release();
    ViewSounds::UnloadBank(kTreeBank);
    return true;
}

bool MinoTreeAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool MinoTreeAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// The cast gives null when there is no animator or it is of another type, and the phase is then
// simply not passed on.
void MinoTreeAnimationView::SetFinisherPhase(int32_t phase) {
    // The finisher's matrix modifier offsets the tree's minos by the phase it is told.
    if (auto* tree = dynamic_cast<VududaDezor::FinisherMinoTree*>(GetAnimator())) tree->mPhase = phase;
}

void MinoTreeAnimationView::OnStart() {
    mElapsedMs = 0;
    mPhase = kPhaseFloatOff;
    SetFinisherPhase(kPhaseFloatOff);
    mLightStep = 0;
    if (!IsRegistered()) Register();
    ViewSounds::Play(kFloatOffSound);
}

void MinoTreeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
}

// Having no tree counts as having no gifts: both return 0, which makes Update skip the last light
// step.
int32_t MinoTreeAnimationView::PlaceGifts() {
    auto* tree = dynamic_cast<VududaDezor::FinisherMinoTree*>(GetAnimator());
    return tree && tree->PlacePatternPowerUps() ? 1 : 0;
}

void MinoTreeAnimationView::SetLightsStep(int32_t step) {
    if (auto* tree = dynamic_cast<VududaDezor::FinisherMinoTree*>(GetAnimator())) tree->PaintPattern(step);
}

void MinoTreeAnimationView::Update(int64_t, int32_t tickMs) {
    // A tick refused here is not counted, so the phases stand still.
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    const bool tree = GetTypeId() == kTypeId;
    // One phase change or one light step per tick at most, however long the tick.
    if (mPhase == kPhaseFloatOff) {
        if (mElapsedMs < kFloatOffMs) return;
        mPhase = kPhaseEntry;
        SetFinisherPhase(kPhaseEntry);
        ViewSounds::Play(tree ? "SFX_GiftingTree_Entry" : "SFX_Birthday_Cake_Entry");
        // The clock restarts from zero, so any overshoot is dropped: with 16 ms ticks the
        // float-off ends at 1008 ms and the extra 8 ms are lost.
        mElapsedMs = 0;
    } else if (mPhase == kPhaseEntry) {
        if (mElapsedMs < kEntryMs) return;
        mPhase = kPhaseLights;
        SetFinisherPhase(kPhaseLights);
        mElapsedMs = 0;
    } else if (mLightStep < kLightSteps) {
        if (mElapsedMs < kLightStepMs) return;
        mElapsedMs = 0;
        if (mLightStep == 0) ViewSounds::Play(tree ? "SFX_GiftingTree_Lights_Blink" : "SFX_Birthday_Cake_Lights_Blink");
        ++mLightStep;
        // Steps 1 to 6 recolour, step 7 places the gifts and step 8 only holds them for another
        // 666 ms before the ending wait.
        if (mLightStep < kGiftStep) {
            SetLightsStep(mLightStep);
        } else if (mLightStep == kGiftStep && PlaceGifts() == 0) {
            // Without gifts there is nothing to show on the last step.
            mLightStep = kLightSteps;
        }
    } else if (mElapsedMs >= kEndingMs) {
        if (IsRegistered()) Unregister();
        Finish();
    }
}

} // namespace Zazi::RivoriApp
