/*
 * Draws a meteor storm over the matrix while the engine moves the minos. MeteorFall::Step reads
 * the matrix on each update, keeps a flame on the falling minos of a column, and swaps it for a
 * burst when the column has none left. The bursts belong to MeteorAnimationView and are lent to
 * MeteorFall as an array; each one watches its own quads and reports when it is idle. Step returns
 * kOver when flames and bursts are both done, and the view then leaves the clock and finishes.
 */
#include "animations/views/MeteorAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// One quad of a burst. It grows from 0.01 to full width and mToScaleY, and fades from mFromAlpha
// to 0 after mFadeDelayMs. Fade delay plus fade time equals the show time in each row, 264 + 231 =
// 495 in the first, so a quad goes when it is fully transparent. The third row ends the burst at
// 264 + 330 = 594 ms.
struct BurstLook {
    const char* mImage;
    int32_t mScaleMs;
    float mToScaleY;
    int32_t mFadeMs;
    int32_t mFromAlpha;
    int32_t mFadeDelayMs;
    int32_t mShowAfterMs;
    int32_t mShowForMs;
};

constexpr BurstLook kBurstLooks[SingleMeteorAnimationView::kQuadCount] = {
    {"Meteor_Hit_Begin.tga", 462, 1.0f, 231, 255, 264, 0, 495},
    {"Meteor_Hit_End.tga", 99, 0.75f, 132, 141, 0, 165, 132},
    {"Meteor_Hit_End.tga", 297, 1.0f, 66, 255, 264, 264, 330},
};

// In this play mode Update leaves a burst as it is, so one that was still playing does not turn
// idle. A missing engine counts as not halted.
bool IsMeteorHalted(VududaDezor::FervoEngine* engine) {
    return engine && engine->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

} // namespace

// ---- One burst ---------------------------------------------------------------------------------

SingleMeteorAnimationView::SingleMeteorAnimationView(VududaDezor::FervoEngine* engine, int32_t layer)
    : mEngine(engine), mLayer(layer) {}

SingleMeteorAnimationView::~SingleMeteorAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleMeteorAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        const BurstLook& look = kBurstLooks[i];
        mQuads[i].InitFromMesh(UI::kAnchorCenter, mLayer, UI::kFlipNone, nullptr);
        mScales[i] = UI::Easing::ScaleTweener::Create();
        mScales[i]->Start(static_cast<float>(look.mScaleMs), 0.01f, 0.01f, 1.0f, look.mToScaleY);
        if (!mQuads[i].AddBehavior(mScales[i])) mScales[i] = nullptr;
        mFades[i] = new UI::Easing::AlphaTweener();
        mFades[i]->Start(static_cast<float>(look.mFadeMs), look.mFromAlpha, 0);
        mFades[i]->mDelayMs = mFades[i]->mStartDelayMs = look.mFadeDelayMs;
        if (!mQuads[i].AddBehavior(mFades[i])) mFades[i] = nullptr;
    }
    return true;
}

bool SingleMeteorAnimationView::Activate() {
    CoBaseView::Activate();
    for (int32_t i = 0; i < kQuadCount; ++i) mQuads[i].Init(kBurstLooks[i].mImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SingleMeteorAnimationView::Release() {
    CoBaseView::Release();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].Release();
        mQuads[i].ClearBehaviors();
        mScales[i] = nullptr;
        mFades[i] = nullptr;
    }
    return true;
}

bool SingleMeteorAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleMeteorAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void SingleMeteorAnimationView::Start(int32_t column, int32_t row) {
    mColumn = column;
    mRow = row;
    // Cleared right away because MeteorFall::Step asks for idle bursts later in the same call that
    // starts this one.
    mIdle = false;
    const int32_t cell = Layout::GetCellSize();
    // The burst sits at the middle of the column, raised by 0.3 of a cell. With a corner of 40, a
    // bottom edge of 700 and cells of 32, column 2, row 3 gives x 40 + 64 + 16 = 120 and y 700 -
    // 96 - 9.6 = 594.4, cut to 594.
    const float x = static_cast<float>(Layout::GetMatrixCornerX() + column * cell + cell / 2);
    const float y = std::trunc(static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell) - 0.3f * static_cast<float>(cell));
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].SetPosition(x, y);
        mQuads[i].SetVisible(true, kBurstLooks[i].mShowAfterMs, kBurstLooks[i].mShowForMs);
    }
    if (!IsRegistered()) Register();
}

void SingleMeteorAnimationView::Update(int64_t, int32_t) {
    if (IsMeteorHalted(mEngine)) return;
    for (UI::Quad& quad : mQuads) {
        if (quad.IsShown() || !quad.IsFullyHidden()) return;
    }
    mIdle = true;
}

void SingleMeteorAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& quad : mQuads) quad.SetVisible(false);
    mIdle = true;
}

void SingleMeteorAnimationView::Pause() {
    for (UI::Quad& quad : mQuads) quad.Pause(quad.IsShown());
}

void SingleMeteorAnimationView::Resume() {
    for (UI::Quad& quad : mQuads) quad.Resume();
}

// ---- The flames of a run -----------------------------------------------------------------------

void MeteorFall::Init(int32_t layer) {
    for (int32_t c = 0; c < kColumns; ++c) {
        // Flame and tip are later given the same y: the flame's bottom edge and the tip's top edge
        // meet there, so the pair joins without a gap.
        mFlames[c].InitFromMesh(UI::kAnchorBottomLeft, layer, UI::kFlipNone, nullptr);
        mTips[c].InitFromMesh(UI::kAnchorTopLeft, layer, UI::kFlipNone, nullptr);
    }
}

void MeteorFall::Activate() {
    for (int32_t c = 0; c < kColumns; ++c) {
        mFlames[c].Init("Meteor_Flame.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        mTips[c].Init("Meteor_Tip.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        // A flame is exactly one block wide.
        const float width = mFlames[c].PixelWidth();
        // Needs the image's width, so it follows Init: a block of 30 and an image 60 wide give
        // 0.5. A width of 0 falls back to 1 instead of dividing by it. The tip takes the flame's
        // scale.
        const float scale = width > 0.0f ? static_cast<float>(Layout::GetBlockSize()) / width : 1.0f;
        mFlames[c].SetScale(scale, scale, false);
        mTips[c].SetScale(scale, scale, false);
    }
}

void MeteorFall::Release() {
    for (int32_t c = 0; c < kColumns; ++c) {
        mFlames[c].Release();
        mTips[c].Release();
    }
}

void MeteorFall::Reset(SingleMeteorAnimationView* const* bursts) {
    for (int32_t c = 0; c < kColumns; ++c) {
        mFlames[c].SetVisible(false);
        mTips[c].SetVisible(false);
    }
    for (int32_t i = 0; i < kBurstCount; ++i) {
        if (bursts[i]) bursts[i]->Reset();
    }
    // A run cut short leaves nothing behind for the next one to trip over.
    mFlamesShown = false;
    mFlameSeen = false;
    mImpacts = 0;
    mImpactSoundPlayed = false;
}

void MeteorFall::Pause() {
    for (int32_t c = 0; c < kColumns; ++c) {
        mFlames[c].Pause(mFlames[c].IsShown());
        mTips[c].Pause(mTips[c].IsShown());
    }
}

void MeteorFall::Resume() {
    for (int32_t c = 0; c < kColumns; ++c) {
        mFlames[c].Resume();
        mTips[c].Resume();
    }
}

// Runs one update. The first step shows the flames, later ones move them and look for columns
// whose meteors have landed. The bursts array may hold null entries but needs at least kColumns
// slots, since the count at the end indexes it up to that number.
int32_t MeteorFall::Step(VududaDezor::FervoEngine* engine, SingleMeteorAnimationView* const* bursts) {
    int32_t result = kFalling;
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    if (matrix) {
        const int32_t cell = Layout::GetCellSize();
        const int32_t stepMs = engine->GetGravitationTimePerRow();
        // The flames slide down with their meteors between the one-row steps.
        const int32_t offset =
            stepMs > 0 ? static_cast<int32_t>(std::floor(static_cast<float>(engine->GetGravitationTimer() % stepMs) /
                                                             static_cast<float>(stepMs) * static_cast<float>(cell) +
                                                         0.5f))
                       : 0;
        const int32_t columns = std::min(kColumns, matrix->GetWidth());
        for (int32_t c = 0; c < columns; ++c) {
            int32_t landRow = 0;
            bool landFound = false;
            bool falling = false;
            // Goes from the top down, so the first mino met is the column's highest, whose row the
            // burst uses, and the last falling one met is the lowest, which is where the flame
            // stays.
            for (int32_t r = matrix->GetHeight() - 1; r >= kLowestWatchedRow; --r) {
                const RivoriCore::Mino* mino = matrix->GetMino(c, r);
                if (!mino) continue;
                if (!landFound) {
                    landRow = r;
                    landFound = true;
                }
                if (!mino->IsFalling()) continue;
                falling = true;
                const float x = static_cast<float>(Layout::GetMatrixLeftX() + c * Layout::GetBlockSize());
                const float y = static_cast<float>(Layout::GetMatrixBottomEdgeY() - r * cell + offset);
                mFlames[c].SetPosition(x, y);
                mTips[c].SetPosition(x - 4.0f * Layout::GetUiScale(), y);
                // Flames are switched on during the first step of a run alone; a meteor that
                // enters another column later is tracked but gets no flame.
                if (!mFlamesShown) {
                    mFlames[c].SetVisible(true);
                    mTips[c].SetVisible(true);
                    mFlameSeen = true;
                }
            }
            if (falling || !mFlames[c].IsShown()) continue;
            // The column's last meteor has landed.
            mFlames[c].SetVisible(false);
            mTips[c].SetVisible(false);
            // Bursts are handed out in order of landing, not by column: if column 5 lands first,
            // it takes burst 0. Landings past kBurstCount get none.
            if (mImpacts < kBurstCount && bursts[mImpacts]) bursts[mImpacts]->Start(c, landRow);
            if (mImpacts < kBurstCount) ++mImpacts;
            if (!mImpactSoundPlayed) {
                mImpactSoundPlayed = true;
                ViewSounds::Play("SFX_Meteor_Small_Impact");
                result = kFirstImpact;
            }
        }
    }
    const bool firstStep = !mFlamesShown;
    mFlamesShown = true;
    int32_t quiet = 0;
    for (int32_t i = 0; i < kColumns; ++i) {
        // Index i pairs a flame with a burst slot that may be playing for another column. The
        // pairing does not matter, because the run ends only when every pair is quiet.
        if ((!bursts[i] || bursts[i]->IsIdle()) && !mFlames[i].IsShown()) ++quiet;
    }
    // A run whose first step found no meteor has nothing to wait for.
    const bool nothingToShow = firstStep && !mFlameSeen;
    if (quiet == kColumns && (mImpacts > 0 || nothingToShow)) {
        mFlamesShown = false;
        mFlameSeen = false;
        mImpacts = 0;
        return kOver;
    }
    return result;
}

// ---- The meteor storm ------------------------------------------------------------------------

MeteorAnimationView::MeteorAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

MeteorAnimationView::~MeteorAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t MeteorAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void MeteorAnimationView::BuildView() {
    OnBuildView();
    for (SingleMeteorAnimationView*& burst : mBursts) {
        burst = new SingleMeteorAnimationView(GetEngine());
        AddChild(burst);
    }
}

bool MeteorAnimationView::Init() {
    if (Atlas::HasInstance()) Atlas::GetInstance()->LoadAtlas(kAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    // mFall is not added as a child of the view, so Init, Activate, Release and the pause calls
    // have to be passed on by hand.
    mFall.Init(kFlameLayer);
    return true;
}

bool MeteorAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kAtlas);
    ViewSounds::UnloadBank(kSoundBank);
    mFall.Release();
    std::fill(std::begin(mBursts), std::end(mBursts), nullptr);
    return true;
}

bool MeteorAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mFall.Activate();
    return true;
}

bool MeteorAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool MeteorAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void MeteorAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    ViewSounds::Play("SFX_Meteor_Falling_Sound");
    mFall.Begin();
}

void MeteorAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mFall.Reset(mBursts);
}

void MeteorAnimationView::OnPause() {
    mFall.Pause();
    for (SingleMeteorAnimationView* burst : mBursts) {
        if (burst) burst->Pause();
    }
}

void MeteorAnimationView::OnResume() {
    mFall.Resume();
    for (SingleMeteorAnimationView* burst : mBursts) {
        if (burst) burst->Resume();
    }
}

void MeteorAnimationView::Update(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    // kFirstImpact needs no handling here; the sound has already been played inside Step.
    if (mFall.Step(GetEngine(), mBursts) != MeteorFall::kOver) return;
    if (IsRegistered()) Unregister();
    Finish();
}

} // namespace Zazi::RivoriApp
