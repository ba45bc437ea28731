/*
 * Builds the scene's views on the heap and hands each of them the engine parts it reads. A factory
 * first constructs its view, then adds it as an observer where the view has to hear of changes,
 * and returns the plain base pointer. The engine may be null: the factories then pass null parts,
 * skip the registrations and still return a view. BuildInto runs the factories once and stores the
 * results by slot number, so the array's owner receives the views and this class keeps no pointer
 * to them.
 */
#include "gameplay/GameSceneViewControllerBuilder.h"

#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "gameplay/views/CoCoinView.h"
#include "gameplay/views/CoCountdownView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "gameplay/views/CoFervoBannerView.h"
#include "gameplay/views/CoFervoMultiplierView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "gameplay/views/CoFrenzyView.h"
#include "gameplay/views/CoGameSceneCamera.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "gameplay/views/CoHoldView.h"
#include "gameplay/views/CoInterfaceView.h"
#include "gameplay/views/CoPlaybackControlsView.h"
#include "gameplay/views/CoQueueView.h"
#include "gameplay/views/CoRecycleButtonView.h"
#include "gameplay/views/CoScoreView.h"
#include "gameplay/views/CoTimerIntroView.h"

namespace Zazi::RivoriApp {

CoBaseView* GameSceneViewControllerBuilder::CreateBlackBackground() { return new CoBlackBackgroundView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateBanner() {
    return new CoFervoBannerView(mEngine ? mEngine->GetScore() : nullptr);
}
CoBaseView* GameSceneViewControllerBuilder::CreateCamera() { return new CoGameSceneCamera(); }
CoBaseView* GameSceneViewControllerBuilder::CreateCountdown() { return new CoCountdownView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateInterface() {
    return new CoInterfaceView(Frenzy(), mEngine ? mEngine->GetQueue() : nullptr);
}
// The score object is only passed in; the registration is with the frenzy, on its phase list.
// Without a frenzy the view is made all the same and hears of no phases.
CoBaseView* GameSceneViewControllerBuilder::CreateScore() {
    auto* view = new CoScoreView(mEngine ? mEngine->GetScore() : nullptr, Frenzy());
    if (Frenzy()) Frenzy()->AddObserver(view, VududaDezor::FervoFrenzy::kObserverPhase);
    return view;
}
CoBaseView* GameSceneViewControllerBuilder::CreateCoins() { return new CoCoinView(); }
CoBaseView* GameSceneViewControllerBuilder::CreateFrenzy() {
    auto* view = new CoFrenzyView(Frenzy(), mEngine ? mEngine->GetRules() : nullptr);
    // The meter and the phase are separate observer lists, so a view that follows both has to be
    // added twice.
    if (Frenzy()) {
        Frenzy()->AddObserver(view, VududaDezor::FervoFrenzy::kObserverMeter);
        Frenzy()->AddObserver(view, VududaDezor::FervoFrenzy::kObserverPhase);
    }
    return view;
}
CoBaseView* GameSceneViewControllerBuilder::CreateFervoTimer() {
    RivoriCore::RivoriTimer* timer = mEngine ? mEngine->GetTimer() : nullptr;
    VududaDezor::FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    auto* view = new CoFervoTimerView(timer, frenzy, mEngine ? mEngine->GetRules() : nullptr);
    // The timer and the frenzy are checked one by one, because an engine may supply either without
    // the other.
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

namespace {

// The frenzy's list of start and end notifications, which the labels follow.
constexpr int32_t kFrenzyStartAndEndList = 1;

// Adds a view to the frenzy's start and end list and returns the same pointer, so a factory can
// construct, register and return in one expression. The template keeps the concrete view type,
// which lets the one pointer be passed as an observer here and returned as a CoBaseView by the
// caller.
template <typename View>
View* FollowFrenzy(VududaDezor::FervoEngine* engine, View* view) {
    if (engine && engine->GetFrenzy()) engine->GetFrenzy()->AddObserver(view, kFrenzyStartAndEndList);
    return view;
}

} // namespace

CoBaseView* GameSceneViewControllerBuilder::CreateMultiplier() {
    // The view needs the FervoScore class itself. The cast gives null when the engine has no score
    // or holds another kind of score, and the view is then built with that null.
    auto* score = mEngine ? dynamic_cast<RivoriCore::FervoScore*>(mEngine->GetScore()) : nullptr;
    return FollowFrenzy(mEngine, new CoFervoMultiplierView(score, mEngine ? mEngine->GetFrenzy() : nullptr));
}

// The index picks the engine's hold and is also passed to the view, so that two hold views can be
// told apart. The view observes its own hold and the frenzy's start and end list.
CoBaseView* GameSceneViewControllerBuilder::CreateHold(int32_t index) {
    RivoriCore::QuadrelHold* hold = mEngine ? mEngine->GetHold(index) : nullptr;
    auto* view = new CoHoldView(hold, mEngine ? mEngine->GetMatrix() : nullptr,
                                mEngine ? mEngine->GetFrenzy() : nullptr, index);
    if (hold) hold->AddObserver(view);
    return FollowFrenzy(mEngine, view);
}

// The queue view observes two sources: the queue itself and the frenzy's start and end. The matrix
// is only passed in.
CoBaseView* GameSceneViewControllerBuilder::CreateQueue() {
    RivoriCore::QuadrelQueue* queue = mEngine ? mEngine->GetQueue() : nullptr;
    auto* view = new CoQueueView(mEngine, queue, mEngine ? mEngine->GetMatrix() : nullptr,
                                 mEngine ? mEngine->GetFrenzy() : nullptr);
    if (queue) queue->AddObserver(view);
    return FollowFrenzy(mEngine, view);
}

CoBaseView* GameSceneViewControllerBuilder::CreateRecycleButton(int32_t holdSlots) {
    return FollowFrenzy(mEngine, new CoRecycleButtonView(mEngine ? mEngine->GetFrenzy() : nullptr, holdSlots));
}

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

// The factories are virtual, so a derived builder changes single views while the order and the
// slot numbers stay as they are here. Slots that are not written, such as 3, or 8 with one hold,
// keep their old content, so the caller should clear the array first.
void GameSceneViewControllerBuilder::BuildInto(CoBaseView** slots, bool swipe, int32_t holdSlots) {
    // Ghost choices come before the matrix view, so they are also added first to the matrix's
    // observers; moving this line changes that order.
    slots[kSlotGhostChoices] = CreateGhostChoices();
    slots[kSlotBlackBackground] = CreateBlackBackground();
    slots[kSlotMatrix] = CreateFervoAnimatedMatrix(swipe);
    slots[kSlotInterface] = CreateInterface();
    slots[kSlotBanner] = CreateBanner();
    slots[kSlotFrenzy] = CreateFrenzy();
    // The limit of 2 protects the neighbouring slot: indexes 0 and 1 fill slots 7 and 8, while an
    // index of 2 would land in slot 9, the recycle button's. A count of 0 makes no hold view.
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
    // The base factory returns null, so readers of the array have to accept an empty slot here.
    slots[kSlotDeveloperOverlay] = CreateDebugGame();
    slots[kSlotCamera] = CreateCamera();
}

} // namespace Zazi::RivoriApp
