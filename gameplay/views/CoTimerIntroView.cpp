/*
 * Shows a timed intro whose tweeners and fill are laid out on one 2441 ms line. Init hangs the
 * tweeners on the text and the glow with delays counted back from the end, Activate settles how
 * much time is to be added, and Start registers for ticks, starts the tweeners of the text and
 * announces the view. From then on Update does the work: it gathers tick lengths in mElapsedMs,
 * fills the timer during the last 875 ms and finally unregisters itself. A pause stops that count,
 * because Update returns before adding the tick.
 */
#include "gameplay/views/CoTimerIntroView.h"

#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/Rules.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kGameMsgPlaySound = 698;
constexpr const char* kIntroSound = "SFX_INGAME_2MinuteTimer";

// Without a server the message is dropped silently. Payloads sent from this view are mostly
// addresses of locals, so they are valid only while the sending block runs.
void SendIntroEngine(uint32_t id, void* data) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) server->MessageSend(id, data);
}

void SendIntroGame(uint32_t id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// Sets the delay before the owner gets the tweener. A null result means the owner refused it,
// which is why the callers configure it inside an if and Start tests each pointer again.
template <typename T>
T* AdoptIntroTweener(UI::AbstractBehaviorGraphicalObject& owner, T* tweener, int32_t delayMs) {
    tweener->mDelayMs = tweener->mStartDelayMs = delayMs;
    return owner.AddBehavior(tweener) ? tweener : nullptr;
}

} // namespace

CoTimerIntroView::CoTimerIntroView(RivoriCore::Rules* rules) : mRules(rules) {}

CoTimerIntroView::~CoTimerIntroView() {
    if (IsRegistered()) Unregister();
}

bool CoTimerIntroView::Init() {
    mText.Create(7, 0, 172);
    mGlow.InitFromMesh(0, 75, 0, nullptr);
    mIntroMs = kIntroMs;
    const int32_t x = Layout::GetCenterX();
    const int32_t centreY = Layout::GetMatrixCenterY();
    // Where the clock sits: on row 0's edge of the matrix, which the game calls its top.
    const int32_t topY = Layout::GetMatrixBottomEdgeY();
    if ((mFlyIn = AdoptIntroTweener(mText, UI::Easing::PositionTweener::Create(), 0))) {
        mFlyIn->Setup(100.0f, x, 0, x, centreY);
        mFlyIn->SetEasing(1, 1);
    }
    // The delay is 2441 - 1083 = 1358; with the 208 passed to Setup it ends at 1566, which is also
    // kIntroMs - kFillMs, the moment Update hides the text. Changing one of these numbers alone
    // breaks that meeting point.
    if ((mFlyUp = AdoptIntroTweener(mText, UI::Easing::PositionTweener::Create(), kIntroMs - 1083))) {
        mFlyUp->Setup(208.0f, x, centreY, x, topY);
    }
    if ((mSquash = AdoptIntroTweener(mText, UI::Easing::ScaleTweener::Create(), 100))) {
        mSquash->Start(133.0f, 1.0f, 1.0f, 1.1f, 0.6f);
        mSquash->SetEasing(6, 1);
        mSquash->mPlayMode = 1;
    }
    if ((mShrink = AdoptIntroTweener(mText, UI::Easing::ScaleTweener::Create(), kIntroMs - 1083))) {
        mShrink->Start(208.0f, 1.0f, 1.0f, 0.15f, 0.15f);
    }
    if ((mGlowFade = AdoptIntroTweener(mGlow, new UI::Easing::AlphaTweener(), kIntroMs - kFillMs))) {
        mGlowFade->Start(100.0f, 0, 255);
        mGlowFade->mPlayMode = 1;
        mGlowFade->Start();
    }
    return CoBaseViewIrr::Init();
}

bool CoTimerIntroView::Activate() {
    CoBaseViewIrr::Activate();
    // The time is read once here, so Activate has to run after the rules have their final game
    // time.
    mTimeToAddMs = mRules ? mRules->mGameTimeMs : kDefaultGameTimeMs;
    mText.Init("Time", 3, 0.0f, 0.0f);
    mGlow.Init("lineClearMinoGlow.tga", 3, 0.0f, 0.0f);
    mText.SetTimeMs(mTimeToAddMs);
    return true;
}

bool CoTimerIntroView::Release() {
    mGlow.Release();
    mText.Release();
    // With the pointers null, a later Start skips these tweeners instead of reaching through stale
    // pointers.
    mFlyIn = mFlyUp = nullptr;
    mSquash = mShrink = nullptr;
    mGlowFade = nullptr;
    return CoBaseViewIrr::Release();
}

bool CoTimerIntroView::Hide() {
    const bool result = CoBaseViewIrr::Hide();
    mGlow.SetVisible(false);
    mText.SetVisible(false);
    return result;
}

void CoTimerIntroView::Start() {
    if (!IsRegistered()) Register();
    Resume();
    mText.SetScale(1.0f, 1.0f, false);
    mText.SetVisible(true);
    mGlow.SetVisible(true);
    mGlow.SetColor(0, 0, 0, 255);
    mGlow.SetPosition(static_cast<float>(Layout::GetCenterX()),
                      static_cast<float>(Layout::GetMatrixBottomEdgeY()) + 0.5f * static_cast<float>(Layout::GetCellSize()));
    for (UI::Easing::Tweener* tweener : {static_cast<UI::Easing::Tweener*>(mFlyIn), static_cast<UI::Easing::Tweener*>(mFlyUp),
                                     static_cast<UI::Easing::Tweener*>(mShrink), static_cast<UI::Easing::Tweener*>(mSquash)}) {
        if (tweener) tweener->Start();
    }
    ViewReport report{kViewTimerIntro, 0};
    SendIntroGame(kGameMsgViewStarted, &report);
    SendIntroEngine(RivoriCore::kMsgTimerWarningsOff, nullptr);
    SendIntroGame(kGameMsgPlaySound, const_cast<char*>(kIntroSound));
}

bool CoTimerIntroView::Pause() {
    mText.Pause();
    mGlow.Pause();
    mPaused = true;
    return true;
}

// The returned bool is the resulting paused state, as in Pause, not a sign of success.
bool CoTimerIntroView::Resume() {
    mText.Resume();
    mGlow.Resume();
    mPaused = false;
    return false;
}

void CoTimerIntroView::Update(int64_t, int32_t tickMs) {
    if (mPaused) return;
    mElapsedMs += tickMs;
    if (mElapsedMs >= mIntroMs - kFillMs) {
        mText.SetVisible(false);
        mBlinkMs += tickMs;
        if (mBlinkMs >= kBlinkMs) {
            // Subtracting keeps the remainder, so the blink rate does not drift: with 16 ms ticks
            // the fourth gives 64, and 4 carries over.
            mBlinkMs -= kBlinkMs;
            mBlinkShown = !mBlinkShown;
            bool shown = mBlinkShown;
            SendIntroEngine(RivoriCore::kMsgTimerStartText, &shown);
        }
        if (mTimeAddedMs < mTimeToAddMs) {
            // Rounding up keeps the steps from falling short: a 16 ms tick of 120000 gives 2194.3,
            // so 2195. The min below trims the last step, here 1470 after 54 full ones, so the sum
            // is exactly mTimeToAddMs.
            const int32_t share = static_cast<int32_t>(
                std::ceil(static_cast<double>(tickMs) / kFillMs * static_cast<double>(mTimeToAddMs)));
            int32_t step = std::min(mTimeToAddMs - mTimeAddedMs, share);
            SendIntroEngine(VududaDezor::kMsgEffectAddTime, &step);
            mTimeAddedMs += step;
        }
    }
    if (mElapsedMs >= mIntroMs) {
        Unregister();
        // Zeroing this makes IsRunning false before the finish is reported.
        mElapsedMs = 0;
        mBlinkMs = 0;
        mGlow.SetVisible(false);
        // The blink may have stopped on hidden, so the text is explicitly shown at the end.
        bool shown = true;
        SendIntroEngine(RivoriCore::kMsgTimerStartText, &shown);
        ViewReport report{kViewTimerIntro, 0};
        SendIntroGame(kGameMsgViewFinished, &report);
        SendIntroEngine(RivoriCore::kMsgTimerWarningsOn, nullptr);
    }
}

} // namespace Zazi::RivoriApp
