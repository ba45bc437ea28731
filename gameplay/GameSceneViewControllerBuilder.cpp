#include "gameplay/GameSceneViewControllerBuilder.h"

#include "game/core/GroupMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/GamePlayMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/QuadrelQueue.h"
#include "gameplay/views/BoardViewStandIns.h"
#include "gameplay/views/CoCoinView.h"
#include "gameplay/views/CoFervoBannerView.h"
#include "gameplay/views/CoFrenzyView.h"
#include "gameplay/views/CoInterfaceView.h"
#include "gameplay/views/CoPlaybackControlsView.h"
#include "gameplay/views/CoScoreView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "gameplay/views/CoGameSceneCamera.h"
#include "gameplay/views/CoGhostChoicesView.h"

namespace Zazi::RivoriApp {

CoBaseView* GameSceneViewControllerBuilder::CreateBlackBackground() { return new CoBlackBackgroundView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateBanner() {
    return new CoFervoBannerView(mEngine ? mEngine->GetScore() : nullptr);
}
CoBaseView* GameSceneViewControllerBuilder::CreateMultiplier() { return new CoFervoMultiplierView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCamera() { return new CoGameSceneCamera(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCountdown() { return new CoCountdownView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateHold(int32_t) { return new CoHoldView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateInterface() {
    return new CoInterfaceView(Frenzy(), mEngine ? mEngine->GetQueue() : nullptr);
}
CoBaseView* GameSceneViewControllerBuilder::CreateQueue() { return new CoQueueView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateRecycleButton(int32_t) { return new CoRecycleButtonView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateScore() {
    auto* view = new CoScoreView(mEngine ? mEngine->GetScore() : nullptr, Frenzy());
    if (Frenzy()) Frenzy()->AddObserver(view, 1);
    return view;
}
CoBaseView* GameSceneViewControllerBuilder::CreateCoins() { return new CoCoinView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateFrenzy() {
    auto* view = new CoFrenzyView(Frenzy(), mEngine ? mEngine->GetRules() : nullptr);
    if (Frenzy()) {
        Frenzy()->AddObserver(view, 0);
        Frenzy()->AddObserver(view, 1);
    }
    return view;
}
CoBaseView* GameSceneViewControllerBuilder::CreateFervoTimer() { return new CoFervoTimerView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateTimerIntro() { return new CoTimerIntroView(); }
CoBaseView* GameSceneViewControllerBuilder::CreatePlaybackControls() { return new CoPlaybackControlsView(); }

CoBaseView* GameSceneViewControllerBuilder::CreateGhostChoices() {
    auto* view = new CoGhostChoicesView(mEngine, mManager);
    if (mEngine && mEngine->GetMatrix()) mEngine->GetMatrix()->AddObserver(view);
    return view;
}

CoBaseView* GameSceneViewControllerBuilder::CreateFervoAnimatedMatrix(bool swipe) {
    auto* view = new CoFervoAnimatedMatrixView(mEngine, mManager, swipe);
    if (mEngine && mEngine->GetMatrix()) mEngine->GetMatrix()->AddObserver(view);
    return view;
}

VududaDezor::FervoFrenzy* GameSceneViewControllerBuilder::Frenzy() const {
    return mEngine ? mEngine->GetFrenzy() : nullptr;
}

void GameSceneViewControllerBuilder::BuildInto(CoBaseView** slots, bool swipe, int32_t holdSlots) {
    slots[kSlotGhostChoices] = CreateGhostChoices();
    slots[kSlotBlackBackground] = CreateBlackBackground();
    slots[kSlotMatrix] = CreateFervoAnimatedMatrix(swipe);
    slots[kSlotInterface] = CreateInterface();
    slots[kSlotBanner] = CreateBanner();
    slots[kSlotFrenzy] = CreateFrenzy();
    for (int32_t index = 0; index < holdSlots && index < 2; ++index) slots[kSlotFirstHold + index] = CreateHold(index);
    slots[kSlotRecycleButton] = CreateRecycleButton(holdSlots);
    slots[kSlotQueue] = CreateQueue();
    slots[kSlotScore] = CreateScore();
    slots[kSlotCoins] = CreateCoins();
    slots[kSlotTimer] = CreateFervoTimer();
    slots[kSlotMultiplier] = CreateMultiplier();
    slots[kSlotPlaybackControls] = CreatePlaybackControls();
    slots[kSlotTimerIntro] = CreateTimerIntro();
    slots[kSlotCountdown] = CreateCountdown();
    slots[kSlotDeveloperOverlay] = CreateDebugGame();
    slots[kSlotCamera] = CreateCamera();
}

} // namespace Zazi::RivoriApp
