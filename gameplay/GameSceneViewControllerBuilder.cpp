#include "gameplay/GameSceneViewControllerBuilder.h"

#include "game/core/FervoFrenzy.h"
#include "game/core/GroupMatrix.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/BoardViewStandIns.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "gameplay/views/CoCountdownView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "gameplay/views/CoGameSceneCamera.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "gameplay/views/CoTimerIntroView.h"

namespace Zazi::RivoriApp {

CoBaseView* GameSceneViewControllerBuilder::CreateBlackBackground() { return new CoBlackBackgroundView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateBanner() { return new CoFervoBannerView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateMultiplier() { return new CoFervoMultiplierView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCamera() { return new CoGameSceneCamera(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCountdown() { return new CoCountdownView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateHold(int32_t) { return new CoHoldView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateInterface() { return new CoInterfaceView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateQueue() { return new CoQueueView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateRecycleButton(int32_t) { return new CoRecycleButtonView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateScore() { return new CoScoreView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCoins() { return new CoCoinView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateFrenzy() { return new CoFrenzyView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateFervoTimer() {
    RivoriCore::RivoriTimer* timer = mEngine ? mEngine->GetTimer() : nullptr;
    VududaDezor::FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    auto* view = new CoFervoTimerView(timer, frenzy, mEngine ? mEngine->GetRules() : nullptr);
    if (timer) timer->AddObserver(view);
    if (frenzy) {
        frenzy->AddObserver(view, VududaDezor::FervoFrenzy::kObserverMeter);
        frenzy->AddObserver(view, VududaDezor::FervoFrenzy::kObserverPhase);
    }
    return view;
}
CoBaseView* GameSceneViewControllerBuilder::CreateTimerIntro() {
    return new CoTimerIntroView(mEngine ? mEngine->GetRules() : nullptr);
}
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
