/*
 * Plays the clearing of one board cell as a count of steps, with tweens drawing the motion
 * alongside. StartSpin and StartFade set the length, place their quad, join game time and run Step
 * once themselves; after that Update calls Step for each tick of positive length. Step asks for
 * the removal of the mino, times the sparks and ends the run through Finish, so its tick count and
 * the tween durations have to describe the same run.
 */
#include "animations/standard/SingleMinoClearAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "game/core/LineClearBursts.h"
#include "animations/standard/StandardViewIds.h"
#include "board/IGraphicalObject.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "runtime/FastRandom.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Converts step counts to tween durations. Step counts calls and does not measure time, so the two
// agree as long as ticks come 30 ms apart.
constexpr int32_t kStepMs = 30;
constexpr const char* kGoldMinoTexture = "Gold_Mino.tga";

// A texture is switched only when it differs: the comparison needs no temporary name.
void SetTextureIfOther(UI::Quad& quad, const char* name) {
    if (quad.GetImageName() == name) return;
    quad.SetTexture(irr::core::stringc(name), false);
}

// Gives the scale that makes the quad's texture one cell wide: a 64 pixel texture on 32 pixel
// cells gives 0.5. A width of zero gives 1 and avoids the division.
float OneCellScale(const UI::Quad& quad) {
    const float width = quad.PixelWidth();
    return width > 0.0f ? static_cast<float>(Layout::GetCellSize()) / width : 1.0f;
}

} // namespace

const char* SingleMinoClearAnimationView::GetFullMinoTextureName(int32_t colour) {
    switch (colour) {
    case 0: return "MinoYellowFull.tga";
    case 1: return "MinoLightBlueFull.tga";
    case 2: return "MinoPurpleFull.tga";
    case 3: return "MinoOrangeFull.tga";
    case 4: return "MinoDarkBlueFull.tga";
    case 5: return "MinoGreenFull.tga";
    case 44: return "MinoPopcorn1Full.tga";
    case 45: return "MinoPopcorn2Full.tga";
    default: return "MinoRedFull.tga";
    }
}

SingleMinoClearAnimationView::SingleMinoClearAnimationView(VududaDezor::FervoEngine* engine, uint32_t burstKey)
    : mEngine(engine), mBurstKey(burstKey) {}

SingleMinoClearAnimationView::~SingleMinoClearAnimationView() { delete mEmitter; }

bool SingleMinoClearAnimationView::Init() {
    CoBaseViewIrr::Init();
    mCopy.InitFromMesh(UI::kAnchorCenter, StandardViews::kLayerMinoClear, UI::kFlipNone, nullptr);
    mGoldMino.InitFromMesh(UI::kAnchorCenter, StandardViews::kLayerMinoClear, UI::kFlipNone, nullptr);
    mGoldShrink = UI::Easing::ScaleTweener::Create();
    mGoldSpin = UI::Easing::RotateTweener::Create();
    mCopyShrink = UI::Easing::ScaleTweener::Create();
    for (UI::Easing::Tweener* t : {static_cast<UI::Easing::Tweener*>(mGoldShrink),
                                   static_cast<UI::Easing::Tweener*>(mGoldSpin),
                                   static_cast<UI::Easing::Tweener*>(mCopyShrink)}) {
        t->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    }
    // The quads own their tweeners from here on.
    mGoldMino.AddBehavior(mGoldShrink);
    mGoldMino.AddBehavior(mGoldSpin);
    mCopy.AddBehavior(mCopyShrink);
    // One segment each, kept so that a start only rewrites it.
    StandardViews::SetScaleRun(*mGoldShrink, 0.0f, 1.0f, 1.0f, UI::Easing::kLinear, UI::Easing::kOut);
    StandardViews::SetScaleRun(*mCopyShrink, 0.0f, 1.0f, 1.0f, UI::Easing::kLinear, UI::Easing::kOut);
    mEmitter = new ParticlesSystemAttractRepulse(RivoriCore::LineClearBursts::CellBurstSettings());
    if (mBurstKey != 0) mEmitter->setStreamKey(mBurstKey);
    mEmitter->Create(StandardViews::kBurstMesh, StandardViews::kBurstLayer, StandardViews::kBurstParticles, true);
    mEmitter->setScale(1.3f, 0.2f);
    const int32_t third = Layout::GetCellSize() / 3;
    mEmitter->setSpawnArea(third, third);
    if (StandardViews::IsRetroLook())
        mEmitter->setColors(0xFF709528u, 0xFF3F5C06u);
    else
        mEmitter->setColors(0xFFFFFECEu, 0xFFD62600u);
    return true;
}

bool SingleMinoClearAnimationView::Activate() {
    CoBaseViewIrr::Activate();
    mCopy.Init(irr::core::stringc(kGoldMinoTexture), UI::kAnchorTopLeft, 0.0f, 0.0f);
    mGoldMino.Init(irr::core::stringc(kGoldMinoTexture), UI::kAnchorTopLeft, 0.0f, 0.0f);
    const float scale = OneCellScale(mGoldMino);
    mCopy.SetUniformScale(scale);
    mGoldMino.SetUniformScale(scale);
    return true;
}

bool SingleMinoClearAnimationView::Release() {
    CoBaseViewIrr::Release();
    if (IsRegistered()) Unregister();
    mCopy.Release();
    mGoldMino.Release();
    if (mEmitter) mEmitter->Release();
    delete mEmitter;
    mEmitter = nullptr;
    return true;
}

bool SingleMinoClearAnimationView::Hide() {
    CoBaseViewIrr::Hide();
    mGoldMino.SetVisible(false);
    return true;
}

// Puts the quad on the centre of the cell in mRow and mColumn, which must be set first. Rows count
// upwards, so y falls: with 30 pixel cells, the corner at x 10 and the bottom edge at 600, column
// 3 and row 2 give 115, 525. The emitter follows the gold mino alone, as the copy throws no
// sparks.
void SingleMinoClearAnimationView::PlaceAtCell(UI::Quad& quad) {
    const int32_t cell = Layout::GetCellSize();
    const float x = static_cast<float>(Layout::GetMatrixCornerX() + mColumn * cell + cell / 2);
    const float y = static_cast<float>(Layout::GetMatrixBottomEdgeY() - mRow * cell - cell / 2);
    quad.SetPosition(x, y);
    if (mEmitter && &quad == &mGoldMino) mEmitter->setPosition(x, y);
}

void SingleMinoClearAnimationView::StartSpin(int32_t row, int32_t column, int32_t speed) {
    mTick = -1;
    mDone = mAnnounced = mCopyMode = false;
    // Speed 0 gives 8 steps or 240 ms, speed 3 gives 5 steps, and speed 5 or more gives 3. Step
    // relies on the floor of 3: ticks count from 0 and the first burst comes at tick mLength - 3,
    // which a shorter run would not reach.
    mLength = std::max(3, 8 - speed);
    const int32_t durationMs = kStepMs * mLength;
    StandardViews::SetScaleRun(*mGoldShrink, static_cast<float>(durationMs), 0.5f, 0.1f, UI::Easing::kLinear,
                               UI::Easing::kOut);
    // The two halves of the row turn in opposite directions.
    if (column < 5)
        mGoldSpin->Setup(static_cast<float>(durationMs), 360, 0);
    else
        mGoldSpin->Setup(static_cast<float>(durationMs), 0, 360);
    mRow = row;
    mColumn = column;
    PlaceAtCell(mGoldMino);
    mGoldMino.SetVisible(false);
    mGoldMino.SetVisible(true, 0, durationMs);
    if (!IsRegistered()) Register();
    Step();
}

void SingleMinoClearAnimationView::StartFade(int32_t row, int32_t column, int32_t baseDelay) {
    RivoriCore::GroupMatrix* matrix = mEngine ? mEngine->GetMatrix() : nullptr;
    const RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    if (!mino) {
        // Counts as finished at once, so that a row with gaps can still come to its end.
        mDone = true;
        return;
    }
    mTick = -1;
    mDone = mAnnounced = false;
    mCopyMode = true;
    // The first draw varies the delay and the second the pause. With a baseDelay of 4, v % 3 of 1
    // and w % 3 of 2, delay is 5 and mLength is 8, so the run is done on the seventh tick after
    // the start.
    const uint32_t v = StdC::GlobalRandomUint32();
    const uint32_t w = StdC::GlobalRandomUint32();
    const int32_t pause = static_cast<int32_t>(w % 3u);
    const int32_t delay = baseDelay + static_cast<int32_t>(v % 3u);
    mLength = pause + delay + 1;
    mRow = row;
    mColumn = column;
    PlaceAtCell(mCopy);
    SetTextureIfOther(mCopy, GetFullMinoTextureName(mino->mColour));
    // Read after the texture change, because the scale depends on the width of the new texture.
    const float scale = OneCellScale(mCopy);
    mCopy.SetUniformScale(scale);
    mCopyShrink->mStartDelayMs = kStepMs * (pause + 1);
    StandardViews::SetScaleRun(*mCopyShrink, static_cast<float>(kStepMs * delay), scale, 0.1f, UI::Easing::kLinear,
                               UI::Easing::kOut);
    mCopy.SetVisible(false);
    mCopy.SetVisible(true, 0, kStepMs * delay);
    if (!IsRegistered()) Register();
    Step();
}

void SingleMinoClearAnimationView::Update(int64_t, int32_t tickMs) {
    // Joining game time inside a tick gives a step of no length: it is not a step of the clear.
    if (tickMs <= 0) return;
    Step();
}

void SingleMinoClearAnimationView::Step() {
    if (StandardViews::IsEnginePaused(mEngine)) return;
    // The call from a start moves mTick from -1 to 0, so previous is negative and the removal
    // waits for a later step instead of going out inside the start.
    const int32_t previous = mTick++;
    if (previous >= 0 && !mAnnounced) {
        // The message carries the column before the row. It has to go out ahead of Finish, which
        // sets both to 0.
        int32_t cell[2] = {mColumn, mRow};
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionRemoveCell, cell);
        mAnnounced = true;
    }
    if (!mDone && mTick >= mLength - 1) {
        // Set before Finish, which leaves game time only when mDone is already true.
        mDone = true;
        Finish();
    }
    if (mCopyMode || !mEmitter) return;
    // With 8 steps the bursts come at ticks 5 and 6, and the run ends at 7. After Finish mTick is
    // -1 and mLength is 0, which matches neither test, so a finished copy throws no sparks
    // although mCopyMode is already cleared.
    if (mTick == mLength - 3) {
        mEmitter->emitBurst();
    } else if (mTick == mLength - 2) {
        const int32_t half = Layout::GetCellSize() / 2;
        mEmitter->setSpawnArea(half, half);
        mEmitter->emitBurst();
    }
}

void SingleMinoClearAnimationView::Reset() {
    mTick = -1;
    mDone = mAnnounced = mCopyMode = false;
    mGoldMino.SetVisible(false);
    mCopy.SetVisible(false);
    if (IsRegistered()) Unregister();
}

void SingleMinoClearAnimationView::Finish() {
    if (IsRegistered() && mDone) Unregister();
    mTick = -1;
    mLength = 0;
    mAnnounced = mCopyMode = false;
    mDone = true;
    mRow = mColumn = 0;
}

void SingleMinoClearAnimationView::Resume() { mGoldMino.Resume(); }

void SingleMinoClearAnimationView::Pause() { mGoldMino.Pause(false); }

} // namespace Zazi::RivoriApp
