/*
 * Drives the mino rain finisher from one Update that runs the curtain, the trails and the
 * lightning and tells the engine by message when to drop and when to wait. OnStart sets the
 * curtain up and registers for updates; after the start delay the trails are read afresh from the
 * matrix each time. Landing messages start the splashes, which time themselves and report back
 * only through their idle flag. The first update without a trail after rain was seen starts the
 * lightning, counted in updates rather than milliseconds, and its end releases the engine and
 * finishes the view. Reset puts the shared flags and counters back, so it can cut a run short at
 * any stage.
 */
#include "animations/views/MinoRainAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// Lies outside the alpha range of 0 to 255, so an entry can leave a quad as it is, while 0 still
// means turn it invisible.
constexpr int32_t kUnchanged = -1;

// The lightning's alphas from its 36th step: flash, bolt, middle bolt.
struct LightningStep {
    int32_t mFlash;
    int32_t mBolt;
    int32_t mMiddle;
};

// One entry per update for steps 36 to 55, so the 20 entries must match kLastLightningStep. The
// flash flickers alone in the first ten; from the eleventh on only the two bolts change.
constexpr LightningStep kLightningSteps[] = {
    {255, kUnchanged, kUnchanged}, {128, kUnchanged, kUnchanged}, {0, kUnchanged, kUnchanged},
    {255, kUnchanged, kUnchanged}, {128, kUnchanged, kUnchanged}, {255, kUnchanged, kUnchanged},
    {128, kUnchanged, kUnchanged}, {255, kUnchanged, kUnchanged}, {128, kUnchanged, kUnchanged},
    {0, kUnchanged, kUnchanged},   {kUnchanged, 85, 85},          {kUnchanged, 170, 170},
    {kUnchanged, 255, 255},        {kUnchanged, 85, 85},          {kUnchanged, 85, 85},
    {kUnchanged, 170, 0},          {kUnchanged, 255, kUnchanged}, {kUnchanged, 170, kUnchanged},
    {kUnchanged, 85, kUnchanged},  {kUnchanged, 0, kUnchanged},
};
// The step of the first visible bolt: 46 - 36 gives entry 10, which raises both bolts to 85.
constexpr int32_t kBoltSoundStep = 46;

// Without an engine this is false, so a splash can still run to its end.
bool IsRainHalted(VududaDezor::FervoEngine* engine) {
    return engine && engine->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

} // namespace

// ---- One splash --------------------------------------------------------------------------------

SingleMinoRainAnimationView::SingleMinoRainAnimationView(VududaDezor::FervoEngine* engine) : mEngine(engine) {}

// Leaves the update list first, so no update can reach a destroyed splash.
SingleMinoRainAnimationView::~SingleMinoRainAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleMinoRainAnimationView::Init() {
    CoBaseView::Init();
    mBegin.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mEnd.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mEndScale = UI::Easing::ScaleTweener::Create();
    mEndScale->Start(static_cast<float>(kEndMs), 1.0f, 1.0f, 2.5f, 2.5f);
    // A tweener the quad does not take is forgotten here, so the member is set only while the quad
    // holds it.
    if (!mEnd.AddBehavior(mEndScale)) mEndScale = nullptr;
    mEndFade = new UI::Easing::AlphaTweener();
    mEndFade->Start(static_cast<float>(kEndMs), 255, 0);
    if (!mEnd.AddBehavior(mEndFade)) mEndFade = nullptr;
    return true;
}

bool SingleMinoRainAnimationView::Activate() {
    CoBaseView::Activate();
    mBegin.Init("Rain_Finisher_Begin.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mEnd.Init("Rain_Finisher_End.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SingleMinoRainAnimationView::Release() {
    CoBaseView::Release();
    mBegin.Release();
    mEnd.Release();
    // The pointers are cleared together with the quad's behaviours, so none is left to a tweener
    // the quad has dropped.
    mEnd.ClearBehaviors();
    mEndScale = nullptr;
    mEndFade = nullptr;
    return true;
}

bool SingleMinoRainAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleMinoRainAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// Places the splash on its cell and schedules its two pictures; the view registers itself only for
// as long as it plays.
void SingleMinoRainAnimationView::Start(int32_t column, int32_t row) {
    mColumn = column;
    mRow = row;
    mIdle = false;
    const int32_t cell = Layout::GetCellSize();
    const float x = static_cast<float>(Layout::GetMatrixCornerX() + column * cell + cell / 2);
    // Rows count upwards from the bottom edge, and the splash sits 0.3 of a cell above its row's
    // lower line. With a cell of 40 and the edge at 800, row 3 gives 800 - 120 - 12 = 668; the
    // fraction is cut off to land on a whole pixel.
    const float y = std::trunc(static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell) - 0.3f * static_cast<float>(cell));
    mBegin.SetPosition(x, y);
    mEnd.SetPosition(x, y);
    // Both pictures are hidden first, so a second landing in the same column starts the splash
    // over. The end picture then takes over at 30 ms, when the begin picture's time is up.
    mBegin.SetVisible(false);
    mEnd.SetVisible(false);
    mBegin.SetVisible(true, 0, kBeginMs);
    mEnd.SetVisible(true, kBeginMs, kEndMs);
    if (!IsRegistered()) Register();
}

void SingleMinoRainAnimationView::Update(int64_t, int32_t) {
    if (IsRainHalted(mEngine)) return;
    // Between the two pictures neither may be shown yet the splash is not done, so both must also
    // be fully hidden before it counts as idle. The storm waits for that flag before it takes the
    // curtain away.
    if (mBegin.IsShown() || mEnd.IsShown() || !mBegin.IsFullyHidden() || !mEnd.IsFullyHidden()) return;
    mIdle = true;
    if (IsRegistered()) Unregister();
}

void SingleMinoRainAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mBegin.SetVisible(false);
    mEnd.SetVisible(false);
    mIdle = true;
}

void SingleMinoRainAnimationView::Pause() {
    mBegin.Pause(mBegin.IsShown());
    mEnd.Pause(mEnd.IsShown());
}

void SingleMinoRainAnimationView::Resume() {
    mBegin.Resume();
    mEnd.Resume();
}

// ---- The storm ---------------------------------------------------------------------------------

MinoRainAnimationView::MinoRainAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Drops the landing subscription and the update registration, which would otherwise still refer to
// this view.
MinoRainAnimationView::~MinoRainAnimationView() {
    Listen(false);
    if (IsRegistered()) Unregister();
}

int32_t MinoRainAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

void MinoRainAnimationView::BuildView() {
    OnBuildView();
    // Makes one splash per column, so a landing finds its splash by column number.
    for (SingleMinoRainAnimationView*& splash : mSplashes) {
        splash = new SingleMinoRainAnimationView(GetEngine());
        AddChild(splash);
    }
}

bool MinoRainAnimationView::Init() {
    if (Atlas::HasInstance()) {
        Atlas::GetInstance()->LoadAtlas(kLightningAtlas);
        Atlas::GetInstance()->LoadAtlas(kRainAtlas);
    }
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::Quad& trail : mTrails) trail.InitFromMesh(UI::kAnchorBottomLeft, kTrailLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& drop : mDrops) drop.InitFromMesh(UI::kAnchorTopLeft, kDropLayer, UI::kFlipNone, nullptr);
    for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash})
        quad->InitFromMesh(UI::kAnchorTopLeft, kLightningLayer, UI::kFlipNone, nullptr);
    return true;
}

bool MinoRainAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) {
        Atlas::GetInstance()->UnloadAtlas(kLightningAtlas);
        Atlas::GetInstance()->UnloadAtlas(kRainAtlas);
    }
    ViewSounds::UnloadBank(kSoundBank);
    for (UI::Quad& trail : mTrails) trail.Release();
    for (UI::Quad& drop : mDrops) drop.Release();
    for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash}) quad->Release();
    // The splashes were handed over as children, so their pointers are not used past the base
    // release. The loops over them check for null for this reason.
    std::fill(std::begin(mSplashes), std::end(mSplashes), nullptr);
    return true;
}

bool MinoRainAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mBolt.Init("Lightning.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBoltMiddle.Init("Lightning_Middle.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    // The flash is plain white: no picture.
    mFlash.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash})
        quad->SetSize(static_cast<float>(Layout::GetPortraitWidth()), static_cast<float>(Layout::GetPortraitHeight()));
    for (UI::Quad& trail : mTrails) trail.Init("Rain_Trail.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    for (int32_t i = 0; i < kDropCount; ++i)
        mDrops[i].Init(i == 0 ? "Rain_Drops_Leading_Edge.tga" : "Rain_Drops.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool MinoRainAnimationView::Show() {
    CoBaseViewIrr::Show();
    Listen(true);
    return true;
}

bool MinoRainAnimationView::Hide() {
    CoBaseView::Hide();
    Listen(false);
    Reset();
    return true;
}

// Remembers the current state, so repeated Show or Hide calls never subscribe or unsubscribe twice
// in a row.
void MinoRainAnimationView::Listen(bool on) {
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, RivoriCore::kMsgMinoLanded, on);
    mListening = on;
}

bool MinoRainAnimationView::HandleMessage(unsigned int id, void* data) {
    // Landings count only once a trail has been seen and until the curtain is taken away; others
    // start no splash. The message goes on to the base class in either case.
    if (id == RivoriCore::kMsgMinoLanded && data && mRainSeen) {
        const auto* cell = static_cast<const RivoriCore::CellPosition*>(data);
        // The payload names a matrix column: it picks one of the ten splashes, nothing beyond.
        if (cell->mColumn >= 0 && cell->mColumn < kColumns && mSplashes[cell->mColumn])
            mSplashes[cell->mColumn]->Start(cell->mColumn, cell->mRow);
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void MinoRainAnimationView::OnStart() {
    mElapsedMs = 0;
    mStartPending = true;
    mRainSeen = false;
    mLightning = 0;
    const float width = mDrops[0].PixelWidth();
    // Fits the drop picture to the screen width; a picture without a width keeps scale 1 instead
    // of dividing by zero.
    const float scale = width > 0.0f ? static_cast<float>(Layout::GetPortraitWidth()) / width : 1.0f;
    float y = static_cast<float>(Layout::GetAboveMatrixY());
    // Stacks the drops upwards from above the matrix, the leading edge lowest. From 100 with a
    // height of 200 they start at -100, -300, -500 and so on. The scale comes first because the
    // stacking uses the height on screen.
    for (UI::Quad& drop : mDrops) {
        drop.SetScale(scale, scale, false);
        y -= drop.GetHeight();
        drop.SetPosition(0.0f, y);
        drop.SetVisible(true);
    }
    // Stays false when there is no settings store, which leaves the pop-up's second colour black
    // and switched off.
    bool snow = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", snow);
    RivoriCore::ScorePopUpStyle style;
    style.mDelayOffsetMs = 1400;
    style.mSecondValue = 0;
    style.mSize = 125.0f;
    style.mNumberColour[0] = style.mNumberColour[1] = style.mNumberColour[2] = 0;
    style.mNumberColourOn = 0;
    const uint8_t inner = snow ? 255 : 0;
    style.mSecondColour[0] = style.mSecondColour[1] = style.mSecondColour[2] = inner;
    style.mSecondColourOn = snow ? 1 : 0;
    // The style is a local, so the pointer sent is good only until this method returns.
    AnimationMessages::SendEngine(RivoriCore::kMsgScorePopUpStyle, &style);
    if (!IsRegistered()) Register();
    ViewSounds::Play("SFX_Minorain");
}

void MinoRainAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& trail : mTrails) trail.SetVisible(false);
    for (UI::Quad& drop : mDrops) drop.SetVisible(false);
    for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash}) quad->SetVisible(false);
    for (SingleMinoRainAnimationView* splash : mSplashes) {
        if (splash) splash->Reset();
    }
    // A run cut short, in its lightning too, leaves the next run a clean start.
    mLightning = 0;
    mRainSeen = false;
    mStartPending = true;
    mElapsedMs = 0;
}

// The lightning quads are left out: their alphas change only in Update, which returns early while
// the view is paused.
void MinoRainAnimationView::OnPause() {
    for (UI::Quad& trail : mTrails) trail.Pause(trail.IsShown());
    for (UI::Quad& drop : mDrops) drop.Pause(drop.IsShown());
    for (SingleMinoRainAnimationView* splash : mSplashes) {
        if (splash) splash->Pause();
    }
}

void MinoRainAnimationView::OnResume() {
    for (UI::Quad& trail : mTrails) trail.Resume();
    for (UI::Quad& drop : mDrops) drop.Resume();
    for (SingleMinoRainAnimationView* splash : mSplashes) {
        if (splash) splash->Resume();
    }
}

// Shows the three quads at alpha 0, so the first 35 steps pass with nothing to see. The engine is
// told to wait here and is let go again at the end of the lightning in Update.
void MinoRainAnimationView::StartLightning() {
    mLightning = 1;
    for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash}) {
        quad->SetVisible(true);
        quad->SetColor(255, 255, 255, 0);
    }
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    if (!IsRegistered()) Register();
}

void MinoRainAnimationView::StepLightning() {
    if (mLightning >= 36) {
        // Stays inside the table because Update ends the lightning before a step above 55 can get
        // here.
        const LightningStep& step = kLightningSteps[mLightning - 36];
        if (step.mFlash != kUnchanged) mFlash.SetAlpha(step.mFlash);
        if (step.mBolt != kUnchanged) mBolt.SetAlpha(step.mBolt);
        if (step.mMiddle != kUnchanged) mBoltMiddle.SetAlpha(step.mMiddle);
        if (mLightning == kBoltSoundStep) ViewSounds::Play("SFX_MinoRain_Lighting");
    }
    ++mLightning;
}

// Moves by a fixed distance per update, whatever the tick length.
void MinoRainAnimationView::ScrollCurtain() {
    const float step = 10.0f * Layout::GetUiScale();
    const float bottom = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    for (UI::Quad& drop : mDrops) {
        float y = drop.GetY() + step;
        // Past the lower edge of the matrix a drop goes back above the others.
        if (y > bottom) y -= static_cast<float>(kDropCount) * drop.GetHeight();
        drop.SetPosition(drop.GetX(), y);
    }
}

// Puts each column's trail at its lowest falling mino and returns whether any column has one;
// without a matrix it returns false.
bool MinoRainAnimationView::MoveTrails() {
    VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    if (!matrix) return false;
    const int32_t cell = Layout::GetCellSize();
    const int32_t stepMs = engine->GetGravitationTimePerRow();
    // The part of the current row step already passed, from 0 to just under 1; a step time of zero
    // counts as 0 and avoids the division.
    const float t = stepMs > 0 ? static_cast<float>(engine->GetGravitationTimer() % stepMs) / static_cast<float>(stepMs) : 0.0f;
    const int32_t o = static_cast<int32_t>(std::floor((t + 1.0f) * static_cast<float>(cell) + 0.5f));
    int32_t g = static_cast<int32_t>(static_cast<float>(o) - 5.0f * Layout::GetUiScale());
    // Brings the offset back to at most one cell. With a cell of 40 and a scale of 1, halfway
    // through a step o is 60 and g is 55, which becomes 15; at the start of a step g is 35 and
    // stays.
    if (g > cell) g -= cell;
    bool shown = false;
    const int32_t columns = std::min(kColumns, matrix->GetWidth());
    for (int32_t c = 0; c < columns; ++c) {
        int32_t lowest = 0;
        // Going from the top down, the last match is the lowest one. Rows below kLowestWatchedRow
        // are not searched, so 0 can stand for no falling mino.
        for (int32_t r = matrix->GetHeight() - 1; r >= kLowestWatchedRow; --r) {
            const RivoriCore::Mino* mino = matrix->GetMino(c, r);
            if (mino && mino->IsFalling()) lowest = r;
        }
        UI::Quad& trail = mTrails[c];
        if (lowest != 0) {
            trail.SetPosition(static_cast<float>(Layout::GetMatrixLeftX() + c * Layout::GetBlockSize()),
                              static_cast<float>(Layout::GetMatrixBottomEdgeY() - lowest * cell + g - cell));
            if (!trail.IsShown()) trail.SetVisible(true);
            shown = true;
        } else if (trail.IsShown()) {
            trail.SetVisible(false);
        }
    }
    return shown;
}

bool MinoRainAnimationView::IsRainOver() const {
    VududaDezor::FervoEngine* engine = GetEngine();
    // With no engine there is nothing to wait for, so the storm can still close.
    if (!engine) return true;
    return !engine->IsRainPending() && engine->GetCore()->GetState() != RivoriCore::stateGravitation;
}

void MinoRainAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    if (mLightning > 0) {
        // Tested before stepping, so step 55 stays up for one update. The run's own state is
        // cleared before Finish, and nothing is touched after it.
        if (mLightning > kLastLightningStep) {
            AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
            mLightning = 0;
            if (IsRegistered()) Unregister();
            for (UI::Quad* quad : {&mBolt, &mBoltMiddle, &mFlash}) quad->SetVisible(false);
            Finish();
            return;
        }
        StepLightning();
    }
    ScrollCurtain();
    mElapsedMs += tickMs;
    if (mStartPending) {
        // The curtain already scrolls during this wait. With ticks of 16 ms, the 20th update
        // reaches 320 and still waits; the 21st reaches 336 and lets the rain fall.
        if (mElapsedMs <= kReleaseAfterMs) return;
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
        mStartPending = false;
    }
    const bool trailShown = MoveTrails();
    // A storm that brought no rain at all closes as soon as the engine has nothing left to drop.
    if (!trailShown && mLightning == 0 && (mRainSeen || IsRainOver())) StartLightning();
    mRainSeen = mRainSeen || trailShown;
    bool splashing = false;
    for (SingleMinoRainAnimationView* splash : mSplashes) splashing = splashing || (splash && !splash->IsIdle());
    bool trailing = false;
    for (UI::Quad& trail : mTrails) trailing = trailing || trail.IsShown();
    // Comes after the lightning test, which still needs mRainSeen. Splashes may outlast the last
    // trail, so the curtain stays until they are idle, even with the lightning already running;
    // clearing the flag makes this happen once.
    if (!splashing && !trailing && mRainSeen) {
        mRainSeen = false;
        for (UI::Quad& drop : mDrops) drop.SetVisible(false);
    }
}

} // namespace Zazi::RivoriApp
