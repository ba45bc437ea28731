/*
 * The parent view fires a requested number of fireworks: each update counts down a random gap,
 * then hands a random place to a child that is done, and after the last launch it waits for the
 * children to finish. A child shows its flash, starts its spark emitter a little later and ends
 * both once the flash is hidden. Parent and children register for game time in Launch and
 * unregister when they are done or hidden. The launcher opens the parent first if it is not shown.
 */
#include "gameplay/views/CoFireworksView.h"

#include "animations/ParticlesSystem.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"

namespace Zazi::RivoriApp {

CoFireworksSingleView::~CoFireworksSingleView() {
    Unregister();
    if (mEmitter) {
        mEmitter->Release();
        delete mEmitter;
    }
}

bool CoFireworksSingleView::Init() {
    CoBaseView::Init();
    mFlash.InitFromMesh(0, kFlashLayer, UI::kFlipNone, nullptr);
    if (!mEmitter) {
        mEmitter = new ParticlesSystemAttractRepulse(120.0f, 40, 60, 350, 480, 0, ParticlesSystemAttractRepulse::kRepel,
                                                     0.0f, 30.0f);
        mEmitter->Create("circleParticle.x", kSparkLayer, 60, false);
    }
    return true;
}

bool CoFireworksSingleView::Activate() {
    CoBaseView::Activate();
    mFlash.Init("FireworkTexture.tga", 3, 0.0f, 0.0f);
    mFlash.ClearBehaviors();
    UI::Easing::ScaleTweener* grow = UI::Easing::ScaleTweener::Create();
    grow->Start(static_cast<float>(kFlashMs), 0.01f, 0.01f, 1.0f, 1.0f);
    grow->SetEasing(UI::Easing::kQuad, UI::Easing::kOut);
    mFlash.AddBehavior(grow);
    auto* fade = new UI::Easing::AlphaTweener();
    fade->SetEasing(UI::Easing::kQuad, UI::Easing::kIn);
    fade->Start(300.0f, 255, 0);
    // The fade waits 120 ms and runs 300 ms, so it ends at 420 ms together with the growth and the
    // flash's visible time, kFlashMs.
    fade->mStartDelayMs = fade->mDelayMs = 120;
    mFlash.AddBehavior(fade);
    return true;
}

bool CoFireworksSingleView::Release() {
    CoBaseView::Release();
    mFlash.Release();
    if (mEmitter) {
        mEmitter->Release();
        delete mEmitter;
        // Cleared so that the destructor does not delete it again and a later Init makes a new
        // one.
        mEmitter = nullptr;
    }
    return true;
}

bool CoFireworksSingleView::Show() {
    CoBaseViewIrr::Show();
    if (mEmitter) {
        mEmitter->setScale(1.3f, 0.7f);
        mEmitter->setColors(0xFFFF5A00u, 0xC8FF5A00u);
    }
    return true;
}

bool CoFireworksSingleView::Hide() {
    CoBaseView::Hide();
    Unregister();
    return true;
}

void CoFireworksSingleView::Launch(float x, float y) {
    mElapsedMs = 0;
    mDone = false;
    mEmitting = false;
    mFlash.SetPosition(x, y);
    if (mEmitter) {
        const float scale = Layout::GetUiScale();
        mEmitter->setSpawnArea(static_cast<int32_t>(100.0f * scale), static_cast<int32_t>(30.0f * scale));
        mEmitter->setPosition(x, y);
    }
    mFlash.SetVisible(true, 0, kFlashMs);
    mFlash.SetColor(255, 255, 255, 255);
    Register();
}

void CoFireworksSingleView::Step(int64_t nowMs, int32_t tickMs) {
    mElapsedMs += tickMs;
    // The flash, not the elapsed time, ends the firework; mDone then lets the parent use it again.
    if (mFlash.IsFullyHidden()) {
        Unregister();
        mDone = true;
        if (mEmitter) mEmitter->stop();
        mEmitting = false;
        return;
    }
    if (mEmitting) {
        if (mEmitter) mEmitter->Update(nowMs, tickMs);
    } else if (mElapsedMs > kEmitAfterMs) {
        // The elapsed time must pass 100 ms: with 16 ms ticks that is the seventh one, at 112 ms,
        // and the sparks take their first Update on the eighth.
        mEmitting = true;
        if (mEmitter) mEmitter->start();
    }
}

CoFireworksView::CoFireworksView() { mRandom.SeedFromClock(); }

CoFireworksView::~CoFireworksView() { Unregister(); }

void CoFireworksView::BuildView() {
    OnBuildView();
    for (int32_t i = 0; i < kFireworks; ++i) AddChild(new CoFireworksSingleView());
}

bool CoFireworksView::Hide() {
    CoBaseView::Hide();
    Unregister();
    return true;
}

CoFireworksSingleView* CoFireworksView::GetFirework(int32_t index) const {
    const auto& children = GetChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
    return static_cast<CoFireworksSingleView*>(children[static_cast<size_t>(index)]);
}

// Replaces the launches still left rather than adding to them; the zero wait fires the first one
// on the next update.
void CoFireworksView::Launch(int32_t count) {
    mLaunchesLeft = count;
    mTimeToNext = 0;
    Register();
}

void CoFireworksView::Update(int64_t, int32_t tickMs) {
    if (mLaunchesLeft > 0) {
        mTimeToNext -= tickMs;
        if (mTimeToNext >= 1) return;
        CoFireworksSingleView* free = nullptr;
        for (int32_t i = 0; i < kFireworks && !free; ++i) {
            CoFireworksSingleView* firework = GetFirework(i);
            if (firework && firework->IsDone()) free = firework;
        }
        if (free) {
            const float width = static_cast<float>(Layout::GetPortraitWidth());
            const float height = static_cast<float>(Layout::GetPortraitHeight());
            // On a 1000 by 1000 screen the spans are 700 and 550, so x falls in 150 to 849 and y
            // in 100 to 649.
            const uint32_t spanX = static_cast<uint32_t>(width * 0.7f);
            const uint32_t spanY = static_cast<uint32_t>(height * 0.55f);
            // A screen too small for a span puts the firework at the span's start.
            const uint32_t nextX = mRandom.Next();
            const uint32_t nextY = mRandom.Next();
            const float x = static_cast<float>(spanX ? nextX % spanX : 0u) + width * 0.15f;
            const float y = static_cast<float>(spanY ? nextY % spanY : 0u) + height * 0.1f;
            free->Launch(x, y);
            --mLaunchesLeft;
        }
        // When no child is free the launch is not counted, and the view tries again after a new
        // wait of 0 to 299 ms.
        mTimeToNext = static_cast<int32_t>(mRandom.Next() % kMostIntervalMs);
        return;
    }
    for (int32_t i = 0; i < kFireworks; ++i) {
        CoFireworksSingleView* firework = GetFirework(i);
        if (firework && !firework->IsDone()) return;
    }
    Unregister();
}

void CoFireworksLauncher::Launch(CoBaseView* fireworks, int32_t count) {
    auto* view = dynamic_cast<CoFireworksView*>(fireworks);
    if (!view) return;
    // Not opened with the board: it shows when it is first fired.
    if (!view->IsShown()) view->Open();
    view->Launch(count);
}

// The static object lives until the program ends, so the pointer handed over stays valid, and a
// repeated call hands over the same one.
void CoFireworksLauncher::Install() {
    static CoFireworksLauncher launcher;
    IFireworksLauncher::Set(&launcher);
}

} // namespace Zazi::RivoriApp
