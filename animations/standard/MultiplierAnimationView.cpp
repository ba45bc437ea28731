/*
 * Announces a new multiplier with a number, a glow and a particle burst, all timed from one start.
 * A score event leads to ShowMultiplier, which sets the text, the paths and the clock and joins
 * game time; the tweeners made in Init then move the quads while Update watches the clock and the
 * two end flags. An announcement without an animator leaves game time when the glow ends. With one
 * attached, it runs to kTotalMs and calls Finish. The arrival message goes out at most once for
 * each value shown.
 */
#include "animations/standard/MultiplierAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "animations/standard/StandardViewIds.h"
#include "board/IGraphicalObject.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/BoardParticles.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "runtime/Printf.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kMultiplierKinds[] = {3, 0};
constexpr int32_t kMultiplierTypes[] = {9, 22};
constexpr int32_t kDefaultDigits = 2;
// Widths before UI scaling. Activate divides them by the glow texture's width: at UI scale 1 and a
// texture of 150 pixels, the glow grows from about 0.03 to 0.5.
constexpr float kGlowFromWidth = 5.0f;
constexpr float kGlowToWidth = 75.0f;

} // namespace

MultiplierAnimationView::MultiplierAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

MultiplierAnimationView::~MultiplierAnimationView() {
    Listen(false);
    delete mParticles;
}

bool MultiplierAnimationView::Init() {
    BasePowerUpAnimationView::Init();
    int32_t digits = kDefaultDigits;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->ReadField(u"GameDesignerCoefficients.MaxBitmapQuadsForMultiplierAnimation", INT32_MIN, INT32_MAX, digits);
    // A count from data: at least the "x" and one digit, and no runaway row of quads.
    if (digits < 2 || digits > 12) digits = kDefaultDigits;
    mNumber.Create(digits, UI::kAnchorCenter, StandardViews::kLayerGlow);
    mGlow.InitFromMesh(UI::kAnchorCenter, StandardViews::kLayerGlow, UI::kFlipNone, nullptr);

    mScaleIn = UI::Easing::ScaleTweener::Create();
    mScaleIn->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mScaleIn->Start(static_cast<float>(kRiseMs), 0.1f, 0.1f, 0.8f, 0.8f);
    mSquash = UI::Easing::ScaleTweener::Create();
    mSquash->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    // Takes over where mScaleIn stops: it waits for kRiseMs and starts from the same 0.8, so the
    // size doesn't jump between the two.
    mSquash->Start(120.0f, 0.8f, 0.8f, 0.9f, 0.5f);
    mSquash->mStartDelayMs = kRiseMs;
    mFadeIn = new UI::Easing::AlphaTweener();
    mFadeIn->Start(420.0f, 0, 255);
    mFadeOut = new UI::Easing::AlphaTweener();
    mFadeOut->Start(150.0f, 255, 0);
    // Starts at 1330 - 430 = 900 ms and lasts 150, so it ends at 1050. That is also when the slide
    // ends (780 + 270) and the glow begins (1330 - 280); a change to one of these times has to
    // keep the others in step.
    mFadeOut->mStartDelayMs = kTotalMs - 430;
    // The two position tweeners get no end points here, because these depend on the layout;
    // ShowMultiplier sets them for each value.
    mRise = UI::Easing::PositionTweener::Create();
    mSlide = UI::Easing::PositionTweener::Create();
    mSlide->mStartDelayMs = kSlideDelayMs;
    // The flag is a member of the view and the tweener only points to it, so the view must outlive
    // the tweener's run.
    mSlide->SetListener(&mSlideEnd);
    // The casts give the list a single element type, without which the loop would not compile.
    for (UI::IQuadBehavior* tween : {static_cast<UI::IQuadBehavior*>(mScaleIn), static_cast<UI::IQuadBehavior*>(mSquash),
                                     static_cast<UI::IQuadBehavior*>(mFadeIn), static_cast<UI::IQuadBehavior*>(mFadeOut),
                                     static_cast<UI::IQuadBehavior*>(mRise), static_cast<UI::IQuadBehavior*>(mSlide)}) {
        mNumber.AddBehavior(tween);
    }
    mGlowGrow = UI::Easing::ScaleTweener::Create();
    mGlowGrow->mStartDelayMs = kGlowDelayMs;
    mGlowGrow->SetListener(&mGlowEnd);
    mGlowFadeIn = new UI::Easing::AlphaTweener();
    mGlowFadeIn->Start(10.0f, 0, 255);
    mGlowFadeIn->mStartDelayMs = kGlowDelayMs;
    mGlow.AddBehavior(mGlowGrow);
    mGlow.AddBehavior(mGlowFadeIn);

    // The headless board bursts from the same settings and stream.
    mParticles = new ParticlesSystemAttractRepulse(RivoriCore::BoardParticles::MultiplierBurstSettings());
    mParticles->setStreamKey(RivoriCore::ParticleKeys::kMultiplierBurst);
    mParticles->Create(StandardViews::kBurstMesh, StandardViews::kBurstLayer, StandardViews::kBurstParticles, true);
    mParticles->setScale(RivoriCore::BoardParticles::kMultiplierStartScale, RivoriCore::BoardParticles::kMultiplierEndScale);
    if (StandardViews::IsRetroLook())
        mParticles->setColors(0xFF709528u, 0xFF3F5C06u);
    else
        mParticles->setColors(0xFFFF6464u, 0xFFFFFFFFu);
    return true;
}

bool MultiplierAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mNumber.Init(irr::core::stringc("Multiplier_Font_Style"), UI::kAnchorTopLeft, 0.0f, 0.0f);
    mNumber.SetColor(255, 255, 255, 0);
    mGlow.Init(irr::core::stringc(StandardViews::kGlowTexture), UI::kAnchorTopLeft, Layout::GetMultiplierAnchorX(),
               Layout::GetMultiplierAnchor());
    // A texture without a width counts as one pixel wide, which avoids a division by zero.
    const float width = mGlow.PixelWidth() > 0.0f ? mGlow.PixelWidth() : 1.0f;
    const float ui = Layout::GetUiScale();
    StandardViews::SetScaleRun(*mGlowGrow, static_cast<float>(kGlowMs), kGlowFromWidth * ui / width,
                               kGlowToWidth * ui / width, UI::Easing::kLinear, UI::Easing::kOut);
    return true;
}

bool MultiplierAnimationView::Release() {
    Listen(false);
    LeaveGameTime();
    BasePowerUpAnimationView::Release();
    mNumber.Release();
    mGlow.Release();
    if (mParticles) mParticles->Release();
    delete mParticles;
    // Set to null so that the destructor's delete does nothing after a Release, and so that the
    // null checks in the other methods hold.
    mParticles = nullptr;
    return true;
}

void MultiplierAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    if (on)
        server->AddHandler(this, RivoriCore::kMsgScoreEvent, false, 0);
    else
        server->RemoveHandler(this, RivoriCore::kMsgScoreEvent, Messaging::Server::kAnyPriority);
    mListening = on;
}

bool MultiplierAnimationView::Show() {
    BasePowerUpAnimationView::Show();
    Listen(true);
    return true;
}

bool MultiplierAnimationView::Hide() {
    BasePowerUpAnimationView::Hide();
    Listen(false);
    // Takes the view out of game time and clears flags and clock, so the next Show doesn't resume
    // half an announcement.
    Reset();
    return true;
}

bool MultiplierAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    if (!animator) return false;
    bool kind = false, type = false;
    // Kind and type are tested independently, and both must match: kind 0 with type 22 passes,
    // kind 3 with type 5 does not.
    for (int32_t k : kMultiplierKinds) kind = kind || animator->GetKind() == k;
    for (int32_t t : kMultiplierTypes) type = type || animator->GetTypeId() == t;
    return kind && type;
}

bool MultiplierAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == RivoriCore::kMsgScoreEvent) {
        // Only a FervoScore carries a multiplier. With another kind of score, or no engine, the
        // cast gives null and the event shows nothing.
        const auto* score = GetEngine() ? dynamic_cast<const RivoriCore::FervoScore*>(GetEngine()->GetScore()) : nullptr;
        if (score) ShowMultiplier(score->GetMultiplier());
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void MultiplierAnimationView::ShowMultiplier(int32_t value) {
    char16_t text[16];
    // The size is counted in characters, not bytes. The longest value, \"x-2147483648\", needs 13
    // with its terminator and fits into 16.
    StdC::Snprintf16(text, sizeof(text) / sizeof(text[0]), u"x%d", value);
    mNumber.SetText(kelvstl::string16(text));
    const float ui = Layout::GetUiScale();
    const float anchorX = Layout::GetMultiplierAnchorX();
    const float anchorY = Layout::GetMultiplierAnchor();
    const int32_t centerX = Layout::GetCenterX();
    // Measured after SetText, so that the size belongs to the new number. The burst lies half a
    // number's height above the anchor, at the 0.8 scale where the rise ends: a height of 50 gives
    // 50 * 0.8 * 0.5 = 20. The spot is stored even without particles, for GetBurstSpot.
    mBurstSpot = {static_cast<float>(centerX), anchorY - mNumber.GetHeight() * 0.8f * 0.5f,
                  static_cast<int32_t>(mNumber.GetWidth()), static_cast<int32_t>(20.0f * ui)};
    if (mParticles) {
        mParticles->setSpawnArea(mBurstSpot.mWidth, mBurstSpot.mHeight);
        mParticles->setPosition(mBurstSpot.mX, mBurstSpot.mY);
    }
    mParticlesStarted = false;
    mGlow.SetPosition(anchorX, anchorY);
    mGlow.SetColor(0, 0, 0, 255);
    mGlow.SetVisible(false);
    // Cleared between hiding and showing, so an end left over from the previous value can't close
    // this one early.
    mGlowEnd.mEnded = false;
    mGlow.SetVisible(true);
    // The rise runs straight up the centre line, from 60 scaled pixels above the matrix's bottom
    // edge to the anchor's height. The slide below starts at that same end point and changes only
    // x.
    mRise->Setup(static_cast<float>(kRiseMs), centerX,
                 static_cast<int32_t>(static_cast<float>(Layout::GetMatrixBottomEdgeY()) - 60.0f * ui), centerX,
                 static_cast<int32_t>(anchorY));
    mSlide->Setup(static_cast<float>(kSlideMs), centerX, static_cast<int32_t>(anchorY), static_cast<int32_t>(anchorX),
                  static_cast<int32_t>(anchorY));
    // A number still on screen gets the new text and paths but is not put back to the start
    // position, and its slide flag is left alone.
    if (!mNumber.IsShown()) {
        mSlideEnd.mEnded = false;
        mNumber.SetPosition(static_cast<float>(centerX), static_cast<float>(Layout::GetMatrixCenterY()));
        mNumber.SetVisible(true);
    }
    if (!IsRegistered()) Register();
    // The clock restarts with each value, so an attached animator waits a full kTotalMs after the
    // latest one.
    mElapsedMs = 0;
    mArrivalSent = false;
}

void MultiplierAnimationView::HideNumberAndGlow() {
    mNumber.SetVisible(false);
    mGlow.SetVisible(false);
}

void MultiplierAnimationView::LeaveGameTime() {
    if (IsRegistered()) Unregister();
}

void MultiplierAnimationView::Update(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    if (mGlowEnd.mEnded) {
        mGlowEnd.mEnded = false;
        HideNumberAndGlow();
        // With no animator to finish, the end of the glow is the end of the announcement.
        // Otherwise the view stays in game time until the clock check below.
        if (!GetAnimator()) LeaveGameTime();
    }
    if (mSlideEnd.mEnded && !mArrivalSent) {
        RivoriCore::EngineMessaging::Send(StandardViews::kMsgMultiplierArrived, nullptr);
        mArrivalSent = true;
    }
    if (mParticles) {
        if (mParticlesStarted) {
            mParticles->Update(nowMs, tickMs);
        } else if (mElapsedMs >= RivoriCore::BoardParticles::kMultiplierRiseMs) {
            mParticles->emitBurst();
            mParticlesStarted = true;
        }
    }
    // With steps of 16 ms, the 83rd stands at 1328 and still waits; the 84th, at 1344, ends the
    // announcement.
    if (mElapsedMs < kTotalMs || !GetAnimator()) return;
    // Makes up for a slide whose end was not heard by now, so that the arrival is reported before
    // the animator is finished.
    if (!mArrivalSent) {
        RivoriCore::EngineMessaging::Send(StandardViews::kMsgMultiplierArrived, nullptr);
        mArrivalSent = true;
    }
    // Nothing steps the view once it has left game time: what it shows goes with it.
    HideNumberAndGlow();
    BasePowerUpAnimationView::Finish();
    LeaveGameTime();
}

void MultiplierAnimationView::Reset() {
    LeaveGameTime();
    HideNumberAndGlow();
    if (mParticles) mParticles->stop();
    mParticlesStarted = false;
    mArrivalSent = false;
    mSlideEnd.mEnded = mGlowEnd.mEnded = false;
    mElapsedMs = 0;
}

void MultiplierAnimationView::OnPause() {
    // The tweeners hang on these two objects, so pausing them holds the motion; the clock is held
    // by the check at the top of Update.
    mNumber.Pause();
    mGlow.Pause();
}

void MultiplierAnimationView::OnResume() {
    mNumber.Resume();
    mGlow.Resume();
}

} // namespace Zazi::RivoriApp
