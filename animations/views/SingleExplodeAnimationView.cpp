/*
 * Plays one burst by showing three quads at the same point with staggered delays, while tweeners
 * attached in Init grow them and turn their colour to black. Init creates the tweeners and
 * Activate gives the quads their image, so both come before Start. Start shows the quads and tells
 * the engine to wait; Update then polls them until none is left, sends the engine its start-timer
 * message and sets mDone.
 */
#include "animations/views/SingleExplodeAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorMessages.h"

namespace Zazi::RivoriApp {

namespace {

// For each quad, colour delay plus colour time equals show time: 99 + 99 = 198 for the first two
// and 231 + 66 = 297 for the third. Keep these sums equal when changing one of them. Counting the
// show delays, the quads are due to leave 198, 132 + 198 = 330 and 132 + 297 = 429 ms after Start.
constexpr int32_t kExplodeScaleMs[SingleExplodeAnimationView::kQuadCount] = {99, 99, 231};
constexpr int32_t kExplodeColourDelayMs[SingleExplodeAnimationView::kQuadCount] = {99, 99, 231};
constexpr int32_t kExplodeColourMs[SingleExplodeAnimationView::kQuadCount] = {99, 99, 66};
constexpr int32_t kExplodeShowDelayMs[SingleExplodeAnimationView::kQuadCount] = {0, 132, 132};
constexpr int32_t kExplodeShowMs[SingleExplodeAnimationView::kQuadCount] = {198, 198, 297};
constexpr float kExplodeStartScale = 0.01f;
constexpr uint32_t kExplodeBlack = 0xFF000000u;

} // namespace

SingleExplodeAnimationView::~SingleExplodeAnimationView() = default;

bool SingleExplodeAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mScaleTweeners[i] = UI::Easing::ScaleTweener::Create();
        mColourTweeners[i] = UI::Easing::ColorTweener::Create();
        mColourTweeners[i]->mStartDelayMs = kExplodeColourDelayMs[i];
        mQuads[i].AddBehavior(mScaleTweeners[i]);
        mQuads[i].AddBehavior(mColourTweeners[i]);
    }
    SetScaleTweens(1.0f);
    return true;
}

void SingleExplodeAnimationView::SetScaleTweens(float scale) {
    for (int32_t i = 0; i < kQuadCount; ++i) {
        // The pointers are null before Init and after Release; the call then changes nothing.
        if (mScaleTweeners[i])
            mScaleTweeners[i]->Start(static_cast<float>(kExplodeScaleMs[i]), kExplodeStartScale, kExplodeStartScale,
                                     scale, scale);
    }
}

bool SingleExplodeAnimationView::Activate() {
    CoBaseView::Activate();
    const char* image = mGrey ? "Bomb_Explosion_Begining_Gray.tga" : "Bomb_Explosion_Begining.tga";
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].Init(image, UI::kAnchorTopLeft, 0.0f, 0.0f);
        mQuads[i].SetColor(255, 255, 255, 255);
    }
    // Each Activate puts the tint back to white, so a caller's own tint has to be set after it.
    SetTint(255, 255, 255);
    mQuads[1].SetRotation(90.0f);
    return true;
}

bool SingleExplodeAnimationView::Release() {
    CoBaseView::Release();
    for (UI::Quad& quad : mQuads) quad.Release();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mScaleTweeners[i] = nullptr;
        mColourTweeners[i] = nullptr;
    }
    return true;
}

bool SingleExplodeAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleExplodeAnimationView::Hide() {
    CoBaseView::Hide();
    Stop();
    return true;
}

void SingleExplodeAnimationView::SetFinalScale(float scale) { SetScaleTweens(scale); }

void SingleExplodeAnimationView::SetTint(int32_t r, int32_t g, int32_t b) {
    // Packs the tint as opaque ARGB, keeping the low 8 bits of each channel: 255, 128, 0 gives
    // 0xFFFF8000. The tween runs from this to black.
    const uint32_t from = 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) |
                          (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].SetColor(r, g, b, 255);
        if (mColourTweeners[i]) mColourTweeners[i]->Setup(static_cast<float>(kExplodeColourMs[i]), from, kExplodeBlack);
    }
}

void SingleExplodeAnimationView::Start(float x, float y) {
    mDone = false;
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].SetPosition(x, y);
        mQuads[i].SetVisible(true, kExplodeShowDelayMs[i], kExplodeShowMs[i]);
    }
    mElapsedMs = 0;
}

// Hides the quads but leaves mDone alone; that flag is set by Update.
void SingleExplodeAnimationView::Stop() {
    for (UI::Quad& quad : mQuads) quad.SetVisible(false);
}

// mDone is not tested here, so the caller should stop stepping once IsDone is true; another call
// with no quad on screen would send the timer message again.
void SingleExplodeAnimationView::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    for (UI::Quad& quad : mQuads) {
        // A quad still waiting for its delayed show counts as on screen.
        if (quad.IsShown() || quad.IsRegistered()) return;
    }
    AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
    mDone = true;
}

void SingleExplodeAnimationView::Pause() {
    for (UI::Quad& quad : mQuads) quad.Pause(quad.IsShown());
}

void SingleExplodeAnimationView::Resume() {
    for (UI::Quad& quad : mQuads) quad.Resume();
}

} // namespace Zazi::RivoriApp
