/*
 * Plays the insta-frenzy as a clock driven by Update: it asks the power-up to convert a pair of
 * columns, shows a pop for each cell message that comes back, and goes on to the next pair once
 * those pops have stopped. OnStart registers the view for ticks and subscribes it to the cell
 * messages; Reset and the destructor undo both. The count of shown pops links the two sides:
 * ShowPop raises it, and FreePops sets it back to zero when a batch is over. The frenzy itself is
 * toggled at a fixed time, and the closing engine messages follow one tick later.
 */
#include "animations/views/FrenzyAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpFrenzy.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kFrenzyDefaultMatrixWidth = 10;
constexpr int32_t kFrenzyPinkColour = 48;

} // namespace

FrenzyAnimationView::FrenzyAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Both links must go before the object does, or a later cell message or tick would reach a
// destroyed view.
FrenzyAnimationView::~FrenzyAnimationView() {
    ListenForCells(false);
    if (IsRegistered()) Unregister();
}

int32_t FrenzyAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

// mListening mirrors the subscription, so a call that changes nothing returns at once. Update
// relies on this when it passes false again on each late tick.
void FrenzyAnimationView::ListenForCells(bool on) {
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, VududaDezor::kMsgEffectCellReached, on);
    mListening = on;
}

bool FrenzyAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::Quad* sparkle : {&mLeftSparkle, &mRightSparkle})
        sparkle->InitFromMesh(UI::kAnchorCenter, kSparkleLayer, UI::kFlipNone, nullptr);
    for (int32_t i = 0; i < kPopCount; ++i) {
        mPops[i].InitFromMesh(UI::kAnchorCenter, kPopLayer, UI::kFlipNone, nullptr);
        // Old behaviours go first, so that a second Init does not leave two tweens working on the
        // scale of one pop.
        mPops[i].ClearBehaviors();
        mPopTweens[i] = UI::Easing::ScaleTweener::Create();
        mPopTweens[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mPopTweens[i]->SetAutoStart(false);
        // A tween the pop refuses is forgotten. ShowPop then shows that mino at block size without
        // growth, and FreePops hides it at its next call.
        if (!mPops[i].AddBehavior(mPopTweens[i])) mPopTweens[i] = nullptr;
    }
    return true;
}

bool FrenzyAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    const float inset = Layout::ApplyContentScale(3.0f);
    const float y = static_cast<float>(Layout::GetMatrixCenterY());
    mLeftSparkle.Init("InstantFrenzySparkle1.tga", UI::kAnchorTopLeft, static_cast<float>(Layout::GetMatrixCornerX()) - inset, y);
    mRightSparkle.Init("InstantFrenzySparkle1.tga", UI::kAnchorTopLeft, static_cast<float>(Layout::GetMatrixRightX()) + inset, y);
    for (UI::Quad& pop : mPops) pop.Init("MinoPinkFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool FrenzyAnimationView::Release() {
    Reset();
    ListenForCells(false);
    BasePowerUpAnimationView::Release();
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kAtlas);
    for (int32_t i = 0; i < kPopCount; ++i) {
        // The tweens belong to the pops, so their pointers are nulled together with the
        // behaviours. Init is the one place that creates new ones; Activate does not.
        mPops[i].ClearBehaviors();
        mPopTweens[i] = nullptr;
        mPops[i].Release();
    }
    mLeftSparkle.Release();
    mRightSparkle.Release();
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool FrenzyAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// Ends ticks and messages and empties the pop batch. Elapsed time, pair count and state keep their
// values until OnStart sets them again.
void FrenzyAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    ListenForCells(false);
    for (UI::Quad& pop : mPops) pop.SetVisible(false);
    mPopsShown = 0;
}

void FrenzyAnimationView::OnPause() {
    for (UI::Quad* quad : {&mLeftSparkle, &mRightSparkle}) quad->Pause(quad->IsShown());
    for (UI::Quad& pop : mPops) pop.Pause(pop.IsShown());
}

void FrenzyAnimationView::OnResume() {
    for (UI::Quad* quad : {&mLeftSparkle, &mRightSparkle}) quad->Resume();
    for (UI::Quad& pop : mPops) pop.Resume();
}

int32_t FrenzyAnimationView::MatrixWidth() const {
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    return matrix ? matrix->GetWidth() : kFrenzyDefaultMatrixWidth;
}

// Also true when the animator is missing or of another type. A PowerUpFrenzy carrying the
// unlimited marker still has its columns converted; it goes without the sparkles and the final
// ToggleFrenzy.
bool FrenzyAnimationView::FrenzySwitchedOff() const {
    const auto* frenzy = dynamic_cast<VududaDezor::PowerUpFrenzy*>(GetAnimator());
    return !frenzy || frenzy->GetFrenzyUnlimitedMarker() == VududaDezor::FervoFrenzy::kUnlimitedFrenzySize;
}

void FrenzyAnimationView::OnStart() {
    mState = kRunning;
    mLeftFrame = 1;
    // Both counters move one step per Flicker, so the right side stays four frames ahead: 1 and 5,
    // then 2 and 6, and after the right side wraps at 12, 9 and 1.
    mRightFrame = 5;
    mElapsedMs = 0;
    mPairsDone = 0;
    if (!IsRegistered()) Register();
    if (!FrenzySwitchedOff()) {
        mLeftSparkle.SetVisible(true);
        mRightSparkle.SetVisible(true);
    }
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    ListenForCells(true);
    ViewSounds::Play(kSound);
}

bool FrenzyAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id != VududaDezor::kMsgEffectCellReached) return BasePowerUpAnimationView::HandleMessage(id, data);
    if (const auto* cell = static_cast<const VududaDezor::CellPayload*>(data)) ShowPop(cell->mColumn, cell->mRow);
    return true;
}

void FrenzyAnimationView::ShowPop(int32_t column, int32_t row) {
    // Every pop quad is still swelling: this conversion shows none rather than writing past them.
    if (mPopsShown >= kPopCount) {
        // Adds up over the life of the view, as neither OnStart nor Reset clears it.
        ++mSkippedPops;
        return;
    }
    UI::Quad& pop = mPops[mPopsShown];
    pop.SetTexture(GetMinoTextureName(kFrenzyPinkColour), false);
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    pop.SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    // Measured after SetTexture, so the scale fits the texture now on the quad. With a block of 32
    // and a texture 64 wide, oneBlock is 0.5 and the pop swells from 0.5 to 1.0; a width of zero
    // gives 1.0 instead of a division by zero.
    const float width = pop.PixelWidth();
    const float oneBlock = width > 0.0f ? static_cast<float>(Layout::GetBlockSize()) / width : 1.0f;
    pop.SetUniformScale(oneBlock);
    pop.SetVisible(true);
    if (UI::Easing::ScaleTweener* tween = mPopTweens[mPopsShown]) {
        tween->Start(static_cast<float>(kPopMs), oneBlock, oneBlock, 2.0f * oneBlock, 2.0f * oneBlock);
        tween->Start();
    }
    // Raised last, because the quad and its tween are both looked up with the old value.
    ++mPopsShown;
}

// Hides finished pops in order and stops at the first one still running. The count returns to zero
// only when the whole batch is done, so ShowPop cannot take a quad in mid-swell. An empty batch
// returns true at once, so a pair that converted nothing is followed by the next pair on the next
// tick.
bool FrenzyAnimationView::FreePops() {
    for (int32_t i = 0; i < mPopsShown; ++i) {
        if (mPopTweens[i] && mPopTweens[i]->IsRunning()) return false;
        mPops[i].SetVisible(false);
    }
    mPopsShown = 0;
    return true;
}

void FrenzyAnimationView::Flicker() {
    char name[40];
    mLeftFrame = mLeftFrame >= kSparkleFrames ? 1 : mLeftFrame + 1;
    std::snprintf(name, sizeof(name), "InstantFrenzySparkle%d.tga", static_cast<int>(mLeftFrame));
    mLeftSparkle.SetTexture(name, false);
    mRightFrame = mRightFrame >= kSparkleFrames ? 1 : mRightFrame + 1;
    std::snprintf(name, sizeof(name), "InstantFrenzySparkle%d.tga", static_cast<int>(mRightFrame));
    mRightSparkle.SetTexture(name, false);
}

void FrenzyAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    if (mState == kEnding) {
        AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
        mLeftSparkle.SetVisible(false);
        mRightSparkle.SetVisible(false);
        Finish();
        if (IsRegistered()) Unregister();
        return;
    }
    if (FreePops()) {
        if (mPairsDone < kColumnPairs) {
            // The conversions come back as cell messages inside these calls and pop at once.
            if (auto* frenzy = dynamic_cast<VududaDezor::PowerUpFrenzy*>(GetAnimator())) {
                frenzy->ConvertColumn(mPairsDone);
                // The mirror of the left column: at width 10 the five pairs are 0 and 9, 1 and 8,
                // 2 and 7, 3 and 6, 4 and 5.
                frenzy->ConvertColumn(MatrixWidth() - 1 - mPairsDone);
            }
            ++mPairsDone;
        } else if (mElapsedMs < kPopsUntilMs) {
            Flicker();
            return;
        } else {
            ListenForCells(false);
        }
    }
    // Tested even while pops still swell, so time and not the number of finished pairs decides
    // when the frenzy is toggled.
    if (mElapsedMs >= kFrenzyAtMs) {
        auto* frenzy = dynamic_cast<VududaDezor::PowerUpFrenzy*>(GetAnimator());
        if (frenzy && !FrenzySwitchedOff()) frenzy->ToggleFrenzy();
        mState = kEnding;
        return;
    }
    Flicker();
}

} // namespace Zazi::RivoriApp
