/*
 * Lowers a block of quads held by a crane over the matrix, then swaps it for real minos that fall
 * through the columns. OnStart only resets the state and reads the tuning; Step then carries the
 * phases from kPlace through lowering, clamp opening and grinding. The jump to kEnd comes from
 * outside Step: landing messages reach OnLanding, which counts columns until the block is
 * complete. The crushing itself is done by the power-up behind GetAnimator, while this view
 * decides when and where. Line clears are switched off at the start and on again at the end.
 */
#include "animations/views/Crusher8x8AnimationView.h"

#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpCrusher8x8.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Used for both x and y: where sparks wait while they have no mino to follow.
constexpr float kCrusherParked = -100.0f;
// How long before the end of the lowering time its sound starts. With a lowering time of 2000 ms
// it plays from 1400 ms on; with 600 ms or less it plays on the first lowering step.
constexpr int32_t kCrusherLoweringSoundLeadMs = 600;
// Counted back from the end of the release wait. A wait of 1000 ms puts the sound 600 ms after the
// lowering time; for a wait under 400 ms the threshold is negative and has already passed when the
// lowering time runs out.
constexpr int32_t kCrusherUnclampSoundLeadMs = 400;

// Returns the centre of a cell, not its corner, which is why callers that need an edge shift the
// result by half a block.
Layout::CellPoint CrusherCell(int32_t column, int32_t row) {
    Layout::CellPoint point;
    Layout::GetCellCenter(point, static_cast<float>(column), static_cast<float>(row));
    return point;
}

// MoveTo can return null, and then there is no tween to give an easing to. The easing is the same
// for every part moved here, so parts started together over equal distances and times stay
// together.
void CrusherMove(UI::UrlQuad& quad, float x, float y, int32_t durationMs) {
    if (UI::Easing::Tweener* tween = quad.MoveTo(x, y, durationMs, 0.0f))
        tween->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
}

// Yields null when there is no animator or it is of another type, so each caller has to test the
// result before using it.
VududaDezor::PowerUpCrusher8x8* CrusherOf(VududaDezor::MatrixAnimatorBase* animator) {
    return dynamic_cast<VududaDezor::PowerUpCrusher8x8*>(animator);
}

} // namespace

// Brings tuning values into the ranges the rest of the view counts on without checking again.
// Negative times become 0, and the sparks keep at least one frame and a delay of 1 ms.
Crusher8x8AnimationView::Tuning Crusher8x8AnimationView::Bound(Tuning tuning) {
    const Tuning defaults;
    // Has to come before the row limit, which divides by the column count. The division rounds
    // down: 8 columns leave room for 50 / 8 = 6 rows, using 48 of the quads.
    tuning.mColumns = std::clamp(tuning.mColumns, 1, kMaxColumns);
    // The block is drawn with fifty quads: a taller block than they cover loses its top rows.
    tuning.mRows = std::clamp(tuning.mRows, 1, kBlockQuadCount / tuning.mColumns);
    // The fall step divides by the rows between the crane and the release row.
    if (tuning.mReleaseRow >= kAboveRow || tuning.mReleaseRow < 0) tuning.mReleaseRow = defaults.mReleaseRow;
    tuning.mLowerTimeMs = std::max(tuning.mLowerTimeMs, 0);
    tuning.mReleaseWaitMs = std::max(tuning.mReleaseWaitMs, 0);
    tuning.mClampUnlockMs = std::max(tuning.mClampUnlockMs, 0);
    tuning.mRetractWaitMs = std::max(tuning.mRetractWaitMs, 0);
    tuning.mSparksFrameCount = std::max(tuning.mSparksFrameCount, 1);
    tuning.mSparksFrameDelayMs = std::max(tuning.mSparksFrameDelayMs, 1);
    return tuning;
}

Crusher8x8AnimationView::Crusher8x8AnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Both the engine subscription and the time registration refer to this object, so neither may
// outlive it. Each call does nothing if its link is already gone.
Crusher8x8AnimationView::~Crusher8x8AnimationView() {
    ListenForLandings(false);
    if (IsRegistered()) Unregister();
}

// The debris views are created here and handed to the view tree as children; mDebris only keeps
// plain pointers for starting, pausing and stopping them.
void Crusher8x8AnimationView::BuildView() {
    OnBuildView();
    for (auto& debris : mDebris) {
        debris = new SingleDestroyerAnimationView();
        AddChild(debris);
    }
}

int32_t Crusher8x8AnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

// The atlas and the sound bank loaded here are given back in Release, so the two methods have to
// stay in step. One sparks image serves both sides: the left one is flipped horizontally.
bool Crusher8x8AnimationView::Init() {
    if (Atlas::HasInstance()) Atlas::GetInstance()->LoadAtlas(kSparksAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::UrlQuad& quad : mBlockQuads) quad.InitFromMesh(UI::kAnchorCenter, kBlockLayer, UI::kFlipNone, nullptr);
    mCrane.InitFromMesh(UI::kAnchorLeftMiddle, kBlockLayer, UI::kFlipNone, nullptr);
    mLeftClamp.InitFromMesh(UI::kAnchorTopCenter, kClampLayer, UI::kFlipNone, nullptr);
    mRightClamp.InitFromMesh(UI::kAnchorTopCenter, kClampLayer, UI::kFlipHorizontal, nullptr);
    mLeftSparks.InitFromMesh(UI::kAnchorLeftMiddle, kSparksLayer, UI::kFlipHorizontal);
    mRightSparks.InitFromMesh(UI::kAnchorRightMiddle, kSparksLayer, UI::kFlipNone);
    return true;
}

// Gives the quads their images and clip area but leaves placing them to PlaceAbove, which runs on
// the first step after a start. The landing subscription made here is ended by Deactivate or the
// destructor.
bool Crusher8x8AnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    ListenForLandings(true);
    const int32_t left = Layout::GetMatrixCornerX();
    const int32_t right = Layout::GetMatrixRightX();
    const int32_t top = Layout::GetMatrixTopEdgeY();
    const int32_t bottom = Layout::GetMatrixBottomEdgeY();
    auto prepare = [&](UI::UrlQuad& quad, const char* image) {
        quad.Init(image, UI::kAnchorTopLeft, 0.0f, 0.0f);
        // Drawn only inside the matrix: the crane comes in from above it.
        quad.SetClipRect(left, right, top, bottom);
    };
    for (UI::UrlQuad& quad : mBlockQuads) prepare(quad, "MinoCrusherFull2.png");
    prepare(mCrane, "dropcrane.png");
    prepare(mLeftClamp, "dropcrane_clasp.png");
    prepare(mRightClamp, "dropcrane_clasp.png");
    for (UI::SpriteAnimation* sparks : {&mLeftSparks, &mRightSparks})
        sparks->Init(u"Sparks", kCrusherParked, kCrusherParked, mTuning.mSparksFrameCount, mTuning.mSparksFrameDelayMs);
    return true;
}

bool Crusher8x8AnimationView::Deactivate() {
    BasePowerUpAnimationView::Deactivate();
    ListenForLandings(false);
    return true;
}

bool Crusher8x8AnimationView::Release() {
    // The debris children go with the base's release.
    CoBaseView::Release();
    // The children are gone after the base call, so the pointers are cleared; Reset, OnPause and
    // OnResume test for null and skip them.
    for (auto& debris : mDebris) debris = nullptr;
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kSparksAtlas);
    ViewSounds::UnloadBank(kSoundBank);
    for (UI::UrlQuad& quad : mBlockQuads) quad.Release();
    mCrane.Release();
    mLeftClamp.Release();
    mRightClamp.Release();
    mLeftSparks.Release();
    mRightSparks.Release();
    return true;
}

bool Crusher8x8AnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

// Hiding also resets, which ends the time registration and stops the debris. A hidden view
// therefore does not pick up its run again when shown; it takes a new OnStart.
bool Crusher8x8AnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// Remembers the current state so that repeated calls with the same value neither subscribe twice
// nor unsubscribe something that was never subscribed.
void Crusher8x8AnimationView::ListenForLandings(bool on) {
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, VududaDezor::kMsgEffectCellChanged, on);
    mListening = on;
}

// Starts from a fresh default Tuning instead of mTuning, so values from an earlier start do not
// carry over. The result passes through Bound before it is stored, because loops, quad indexes and
// the fall step rely on its ranges.
void Crusher8x8AnimationView::ReadTuning() {
    Tuning tuning;
    tuning.mRows = GetIntParam(u"crusherNumRows", tuning.mRows);
    tuning.mColumns = GetIntParam(u"crusherNumCols", tuning.mColumns);
    tuning.mLowerTimeMs = GetIntParam(u"crusherLowerTimeMs", tuning.mLowerTimeMs);
    tuning.mReleaseRow = GetIntParam(u"crusherReleaseRow", tuning.mReleaseRow);
    tuning.mReleaseWaitMs = GetIntParam(u"crusherReleaseWaitTimeMs", tuning.mReleaseWaitMs);
    tuning.mLeftClampColumn = GetIntParam(u"leftClampPosition", tuning.mLeftClampColumn);
    tuning.mRightClampColumn = GetIntParam(u"rightClampPosition", tuning.mRightClampColumn);
    tuning.mClampUnlockMs = GetIntParam(u"clampUnlockTimeMs", tuning.mClampUnlockMs);
    tuning.mRetractWaitMs = GetIntParam(u"craneRetractWaitTimeMs", tuning.mRetractWaitMs);
    tuning.mSparksFrameCount = GetIntParam(u"sparksFrameCount", tuning.mSparksFrameCount);
    tuning.mSparksFrameDelayMs = GetIntParam(u"sparksFrameDelayMs", tuning.mSparksFrameDelayMs);
    tuning.mCrushFrenzyMinos = GetBoolParam(u"crushFrenzyMinos", tuning.mCrushFrenzyMinos);
    mTuning = Bound(tuning);
}

// Places nothing yet: kPlace does that on the next step, which also zeroes the phase and fall
// clocks. The tuning must be read before that step, since the block size and the timing come from
// it.
void Crusher8x8AnimationView::OnStart() {
    if (!IsRegistered()) Register();
    // No payload: line clears are off while the block comes down.
    AnimationMessages::SendEngine(RivoriCore::kMsgActionLinesClearSwitch, nullptr);
    ReadTuning();
    mActive = true;
    mCollisionSoundPlayed = false;
    mRetractPending = false;
    // Starts at 1 because SmashNextRow uses it as a distance, not as a count from zero.
    mRowsSmashed = 1;
    mPhase = kPlace;
    mColumnsLanded = 0;
    ViewSounds::Play("SFX_Crusher_Activation");
}

void Crusher8x8AnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& quad : mBlockQuads) quad.SetVisible(false);
    mCrane.SetVisible(false);
    mLeftClamp.SetVisible(false);
    mRightClamp.SetVisible(false);
    SetSparks(false);
    mLeftClampMino = nullptr;
    for (SingleDestroyerAnimationView* debris : mDebris) {
        if (debris) debris->Stop();
    }
}

void Crusher8x8AnimationView::OnPause() {
    for (SingleDestroyerAnimationView* debris : mDebris) {
        if (debris) debris->Pause();
    }
    for (UI::UrlQuad& quad : mBlockQuads) quad.Pause(quad.IsShown());
    for (UI::UrlQuad* quad : {&mCrane, &mLeftClamp, &mRightClamp}) quad->Pause(quad->IsShown());
    SetSparks(false);
}

void Crusher8x8AnimationView::OnResume() {
    for (SingleDestroyerAnimationView* debris : mDebris) {
        if (debris) debris->Resume();
    }
    for (UI::UrlQuad& quad : mBlockQuads) quad.Resume();
    for (UI::UrlQuad* quad : {&mCrane, &mLeftClamp, &mRightClamp}) quad->Resume();
    // OnPause parked the sparks, so showing them is not enough: SparksFollow moves them back to
    // their minos on the next step. In the other phases they stay hidden.
    if (mPhase == kGrinding || mPhase == kLeaving) SetSparks(true);
}

// Switching off also parks the sparks, so that showing them later does not flash them at an old
// place. Switching on leaves the position to SparksFollow.
void Crusher8x8AnimationView::SetSparks(bool on) {
    for (UI::SpriteAnimation* sparks : {&mLeftSparks, &mRightSparks}) {
        sparks->SetVisible(on);
        if (!on) sparks->SetPosition(UI::kAnchorTopLeft, kCrusherParked, kCrusherParked);
    }
}

// A view request goes to the base, but its result is replaced by false. Landing messages are
// answered with true even when they are ignored because no run is active or no payload came.
bool Crusher8x8AnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == VududaDezor::kMsgEffectRequestView) {
        BasePowerUpAnimationView::HandleMessage(id, data);
        return false;
    }
    if (id != VududaDezor::kMsgEffectCellChanged) return BasePowerUpAnimationView::HandleMessage(id, data);
    if (mActive && data) {
        const auto* cell = static_cast<const VududaDezor::CellPayload*>(data);
        OnLanding(cell->mColumn, cell->mRow);
    }
    return true;
}

// Handles one column of the block touching down; row is where the block's lowest mino landed. With
// 4 rows landing on row 0, the block fills rows 0 to 3 and the cell crushed above it is row 4.
void Crusher8x8AnimationView::OnLanding(int32_t column, int32_t row) {
    VududaDezor::PowerUpCrusher8x8* crusher = CrusherOf(GetAnimator());
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    // The crane's mino above the block goes with the landing.
    if (crusher) crusher->CrushCell(column, row + mTuning.mRows);
    if (mino && crusher) {
        // Sparks belong to the two edge minos, so a landing in a middle column leaves them on, and
        // each side goes out on its own.
        if (mino == crusher->GetLeftCrusher()) {
            mLeftSparks.SetVisible(false);
            mLeftSparks.SetPosition(UI::kAnchorTopLeft, kCrusherParked, kCrusherParked);
        }
        if (mino == crusher->GetRightCrusher()) {
            mRightSparks.SetVisible(false);
            mRightSparks.SetPosition(UI::kAnchorTopLeft, kCrusherParked, kCrusherParked);
        }
    }
    if (mino) {
        mino->SetFlag(RivoriCore::kFlagLandingBreaksColumn, false);
        mino->SetFlag(RivoriCore::kFlagLandingTrail, false);
    }
    // The mino crushed under the landing one crumbles into grey dust below the cell.
    if (SingleDestroyerAnimationView* debris = GetDebris(column)) debris->Start(column, row - 1, 5, 29);
    ViewSounds::Play("SFX_Crusher_Destroy");
    // The destroy sound plays for every landing, the collision sound only for the first one of a
    // start.
    if (!mCollisionSoundPlayed) {
        ViewSounds::Play("SFX_Crusher_Collision");
        mCollisionSoundPlayed = true;
    }
    // Counted per view and per start: every column of the block reports once.
    if (++mColumnsLanded >= mTuning.mColumns) {
        mColumnsLanded = 0;
        // Can be reached before the crane has gone up, when the columns land within the retract
        // wait. mRetractPending tells the kEnd step about that case.
        mPhase = kEnd;
    }
}

// The block counts as moving until its last quad has finished, so the release wait is not judged
// while any part is still on its way.
bool Crusher8x8AnimationView::BlockMoving() {
    for (UI::UrlQuad& quad : mBlockQuads) {
        if (quad.HasRunningBehavior()) return true;
    }
    return false;
}

void Crusher8x8AnimationView::PlaceAbove() {
    // One cell each, so that the block is seen as it comes down.
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float block = static_cast<float>(Layout::GetBlockSize());
    for (int32_t i = 0; i < mTuning.mRows; ++i) {
        for (int32_t j = 0; j < mTuning.mColumns; ++j) {
            // Quads are laid out row by row from the bottom: with 8 columns, column 3 of row 2 is
            // quad 3 + 2 * 8 = 19. StartLowering must use the same order, or quads would cross on
            // the way down.
            UI::UrlQuad& quad = mBlockQuads[j + i * mTuning.mColumns];
            quad.ClearBehaviors();
            const Layout::CellPoint p = CrusherCell(j, i + kAboveRow);
            quad.SetPosition(static_cast<float>(p.x), static_cast<float>(p.y));
            quad.SetSize(block, cell);
            quad.SetVisible(true);
        }
    }
    const Layout::CellPoint crane = CrusherCell(0, mTuning.mRows + kAboveRow);
    mCrane.ClearBehaviors();
    // The cell centre less half a block is the left edge of the first column, from where the crane
    // spans all columns.
    mCrane.SetPosition(static_cast<float>(crane.x) - block / 2.0f, static_cast<float>(crane.y));
    mCrane.SetSize(cell * static_cast<float>(mTuning.mColumns), cell);
    mCrane.SetVisible(true);
    for (auto [clamp, column] : {std::pair{&mLeftClamp, mTuning.mLeftClampColumn}, std::pair{&mRightClamp, mTuning.mRightClampColumn}}) {
        const Layout::CellPoint p = CrusherCell(column, mTuning.mRows + kAboveRow);
        clamp->ClearBehaviors();
        clamp->SetPosition(static_cast<float>(p.x), static_cast<float>(p.y));
        // One cell more than the block is high: the clamps start on the crane's row and reach down
        // along every row of the block.
        clamp->SetSize(cell, cell * static_cast<float>(mTuning.mRows + 1));
        clamp->SetVisible(true);
    }
}

// Sends block, crane and clamps down together. With release row 10 and 4 rows, the block's rows
// end on 7 to 10 and the crane and clamps on 11. All parts travel the same number of rows in the
// same time, so the crane stays directly on top of the block.
void Crusher8x8AnimationView::StartLowering() {
    const int32_t time = mTuning.mLowerTimeMs;
    for (int32_t i = 0; i < mTuning.mRows; ++i) {
        for (int32_t j = 0; j < mTuning.mColumns; ++j) {
            const Layout::CellPoint p = CrusherCell(j, i + mTuning.mReleaseRow - mTuning.mRows + 1);
            CrusherMove(mBlockQuads[j + i * mTuning.mColumns], static_cast<float>(p.x), static_cast<float>(p.y), time);
        }
    }
    const float block = static_cast<float>(Layout::GetBlockSize());
    const Layout::CellPoint crane = CrusherCell(0, mTuning.mReleaseRow + 1);
    CrusherMove(mCrane, static_cast<float>(crane.x) - block / 2.0f, static_cast<float>(crane.y), time);
    const Layout::CellPoint left = CrusherCell(mTuning.mLeftClampColumn, mTuning.mReleaseRow + 1);
    const Layout::CellPoint right = CrusherCell(mTuning.mRightClampColumn, mTuning.mReleaseRow + 1);
    CrusherMove(mLeftClamp, static_cast<float>(left.x), static_cast<float>(left.y), time);
    CrusherMove(mRightClamp, static_cast<float>(right.x), static_cast<float>(right.y), time);
    mRetractPending = true;
    mPhase = kLowering;
}

void Crusher8x8AnimationView::SmashNextRow() {
    VududaDezor::PowerUpCrusher8x8* crusher = CrusherOf(GetAnimator());
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // The row just below the block's start row less its height, going down by one per call. The
    // counter moves on even when the row was empty or there is no matrix, so the walk keeps pace
    // with the fall.
    const int32_t row = kAboveRow - mTuning.mRows - mRowsSmashed;
    if (crusher && matrix) {
        for (int32_t column = 0; column < mTuning.mColumns; ++column) {
            if (!matrix->GetMino(column, row)) continue;
            crusher->CrushCell(column, row);
            ViewSounds::Play("SFX_Crusher_Destroy");
        }
    }
    ++mRowsSmashed;
}

// Shifts both clamps by one cell in y from where the lowering left them, both over the same time.
void Crusher8x8AnimationView::OpenClamps() {
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (auto [clamp, column] : {std::pair{&mLeftClamp, mTuning.mLeftClampColumn}, std::pair{&mRightClamp, mTuning.mRightClampColumn}}) {
        const Layout::CellPoint p = CrusherCell(column, mTuning.mReleaseRow + 1);
        CrusherMove(*clamp, static_cast<float>(p.x), static_cast<float>(p.y) - cell, mTuning.mClampUnlockMs);
    }
    mPhase = kOpening;
}

// Swaps the drawn block for real minos. They have to be in the matrix before the engine is told to
// gravitate, because it is their fall that leads to the landing messages. The phase moves on even
// if the animator is no crusher.
void Crusher8x8AnimationView::DropBlock() {
    if (VududaDezor::PowerUpCrusher8x8* crusher = CrusherOf(GetAnimator())) {
        crusher->BuildCrusherBlock(mTuning.mReleaseRow, mTuning.mRows, mTuning.mColumns, mTuning.mCrushFrenzyMinos, false);
        crusher->BuildCrusherRow(mTuning.mReleaseRow, mTuning.mColumns);
        mLeftClampMino = crusher->GetLeftCrusher();
        mRightClampMino = crusher->GetRightCrusher();
    }
    for (UI::UrlQuad& quad : mBlockQuads) quad.SetVisible(false);
    SetSparks(true);
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    ViewSounds::Play("SFX_Crusher_Grind");
    mPhase = kGrinding;
}

void Crusher8x8AnimationView::SparksFollow() {
    VududaDezor::PowerUpCrusher8x8* crusher = CrusherOf(GetAnimator());
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    const float half = static_cast<float>(Layout::GetBlockSize()) / 2.0f;
    for (auto [sparks, right] : {std::pair{&mLeftSparks, false}, std::pair{&mRightSparks, true}}) {
        // A side that OnLanding has switched off stays off; only sparks still showing are moved.
        if (!sparks->IsVisible()) continue;
        // The crusher hands out its edge minos only while the matrix still holds them.
        RivoriCore::Mino* mino = crusher ? (right ? crusher->GetRightCrusher() : crusher->GetLeftCrusher()) : nullptr;
        const RivoriCore::CellPosition cell = mino && matrix ? matrix->FindMino(mino) : RivoriCore::CellPosition{-1, -1};
        // A mino that cannot be found gives column -1, and its sparks stay where they were last
        // put.
        if (cell.mColumn < 0) continue;
        const Layout::CellPoint p = CrusherCell(cell.mColumn, cell.mRow);
        sparks->SetPosition(UI::kAnchorTopLeft, static_cast<float>(p.x) + (right ? half : -half), static_cast<float>(p.y));
    }
    if (!mLeftSparks.IsVisible() && !mRightSparks.IsVisible())
        ViewSounds::Stop("SFX_Crusher_Grind");
}

// Takes crane and clamps back up in the same time the lowering took. It sets the phase to kLeaving
// itself, also when the kEnd step calls it.
void Crusher8x8AnimationView::Retract() {
    const float block = static_cast<float>(Layout::GetBlockSize());
    const Layout::CellPoint crane = CrusherCell(0, kAboveRow);
    CrusherMove(mCrane, static_cast<float>(crane.x) - block / 2.0f, static_cast<float>(crane.y), mTuning.mLowerTimeMs);
    for (auto [clamp, column] : {std::pair{&mLeftClamp, mTuning.mLeftClampColumn}, std::pair{&mRightClamp, mTuning.mRightClampColumn}}) {
        const Layout::CellPoint p = CrusherCell(column, kAboveRow);
        CrusherMove(*clamp, static_cast<float>(p.x), static_cast<float>(p.y), mTuning.mLowerTimeMs);
    }
    mRetractPending = false;
    mPhase = kLeaving;
}

// Reports a landing for every column to the engine, between a wait and a gravitate message, so the
// columns are dealt with before anything falls again.
void Crusher8x8AnimationView::EndAllColumns() {
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    for (int32_t column = 0; column < mTuning.mColumns; ++column) {
        mLandingColumn = column;
        // The row of the block's lowest mino, if the block tops the column: a top of 5 with 4 rows
        // gives 5 - 4 + 1 = 2, the block filling rows 2 to 5.
        mLandingRow = (matrix ? matrix->GetColumnTop(column) : 0) - mTuning.mRows + 1;
        // Lives only for this turn of the loop, so whoever receives the message has to copy the
        // cell and must not keep the pointer.
        RivoriCore::CellPosition cell{mLandingColumn, mLandingRow};
        AnimationMessages::SendEngine(RivoriCore::kMsgMinoLandedBreaksColumn, &cell);
    }
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    AnimationMessages::SendEngine(RivoriCore::kMsgActionLinesClearSwitch, RivoriCore::MakePayloadWord(1));
    ViewSounds::Play("SFX_Crusher_Collision");
}

// Both clocks stand still while paused, because the pause check returns before they advance.
// Phases that measure their own time zero the phase clock when they begin, except the release
// wait, which shares it with the lowering.
void Crusher8x8AnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    mPhaseElapsedMs += dtMs;
    mFallElapsedMs += dtMs;
    switch (mPhase) {
    case kPlace:
        // Bound keeps the release row below the crane's row: the divisor is at least one.
        mFallStepMs = mTuning.mLowerTimeMs / (kAboveRow - mTuning.mReleaseRow);
        PlaceAbove();
        StartLowering();
        mPhaseElapsedMs = 0;
        mFallElapsedMs = 0;
        mLoweringSoundPlayed = false;
        mUnclampSoundPlayed = false;
        break;
    case kLowering:
        if (!mLoweringSoundPlayed && mPhaseElapsedMs >= mTuning.mLowerTimeMs - kCrusherLoweringSoundLeadMs) {
            ViewSounds::Play("SFX_Crusher_CraneLowering");
            mLoweringSoundPlayed = true;
        }
        if (BlockMoving()) {
            // Crushes at most one row per step, however long the step was. With 2000 ms to lower
            // over 10 rows, a row goes each time more than 200 ms have gathered.
            if (mFallElapsedMs > mFallStepMs) {
                SmashNextRow();
                mFallElapsedMs = 0;
            }
            break;
        }
        if (!mUnclampSoundPlayed &&
            mPhaseElapsedMs - mTuning.mLowerTimeMs >= mTuning.mReleaseWaitMs - kCrusherUnclampSoundLeadMs) {
            ViewSounds::Play("SFX_Crusher_Unclamp");
            mUnclampSoundPlayed = true;
        }
        // The clock has run since the lowering began, hence the subtraction: with 2000 ms of
        // lowering and 1000 ms of waiting the clamps open at 3000 ms.
        if (mPhaseElapsedMs - mTuning.mLowerTimeMs >= mTuning.mReleaseWaitMs) {
            mPhaseElapsedMs = 0;
            OpenClamps();
        }
        break;
    case kOpening:
        // Watching the left clamp is enough, as OpenClamps gives both the same duration.
        if (!mLeftClamp.HasRunningBehavior()) {
            DropBlock();
            mPhaseElapsedMs = 0;
        }
        break;
    case kGrinding:
        SparksFollow();
        // The wait is counted from the drop, where kOpening zeroed the clock. Sparks keep
        // following in kLeaving, since the minos may still be falling while the crane goes up.
        if (mPhaseElapsedMs >= mTuning.mRetractWaitMs) Retract();
        break;
    case kLeaving: SparksFollow(); break;
    case kEnd:
        if (mRetractPending) Retract();
        EndAllColumns();
        // Ends the steps, so the closing messages go out once per start. It has to happen here
        // because the phase alone would not prevent a second pass.
        if (IsRegistered()) Unregister();
        mActive = false;
        SetSparks(false);
        AnimationMessages::SendEngine(RivoriCore::kMsgActionLinesClearSwitch, RivoriCore::MakePayloadWord(1));
        Finish();
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
