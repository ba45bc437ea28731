/*
 * Adapts the mino tree animation to the birthday cake finisher: it swaps the sound bank and passes
 * the gift and light steps on to the cake that is the current animator.
 */
#include "animations/views/BirthdayCakeAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "game/powerups/FinisherMinoTree.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kCakeBank = "FINISHER_BIRTHDAY_CAKE_BANK";

} // namespace

BirthdayCakeAnimationView::BirthdayCakeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : MinoTreeAnimationView(engine, manager) {}

BirthdayCakeAnimationView::~BirthdayCakeAnimationView() {
    if (IsRegistered()) Unregister();
}

bool BirthdayCakeAnimationView::Init() {
    // The tree's own bank is not loaded: the cake has its own.
    CoBaseView::Init();
    ViewSounds::LoadBank(kCakeBank);
    return true;
}

bool BirthdayCakeAnimationView::Release() {
    CoBaseView::Release();
    // Pairs with the load in Init, so the two must name the same bank.
    ViewSounds::UnloadBank(kCakeBank);
    return true;
}

int32_t BirthdayCakeAnimationView::PlaceGifts() {
    auto* cake = dynamic_cast<VududaDezor::FinisherBirthdayCake*>(GetAnimator());
    // Gives 1 only if the cake placed its power-ups; a missing animator or one of another type
    // gives 0.
    return cake && cake->PlacePatternPowerUps() ? 1 : 0;
}

void BirthdayCakeAnimationView::SetLightsStep(int32_t step) {
    // Without a cake as animator the step is ignored.
    if (auto* cake = dynamic_cast<VududaDezor::FinisherBirthdayCake*>(GetAnimator())) cake->PaintPattern(step);
}

} // namespace Zazi::RivoriApp
