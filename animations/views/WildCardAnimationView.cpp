/*
 * Shows what a played wild card turns into, without holding up the power-up. The trigger view
 * hands each card to the first idle reveal and finishes at once; its Update then ticks the busy
 * reveals until none is left. A reveal steps through four size tweens on one quad: the card swells
 * and shrinks, its picture changes to the target's icon, and that swells and shrinks too. It then
 * restores the card and becomes idle for reuse.
 */
#include "animations/views/WildCardAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpWildCard.h"

#include <algorithm>

namespace Zazi::RivoriApp {

// ---- One reveal --------------------------------------------------------------------------------

bool SingleWildCardClearAnimationView::Init() {
    CoBaseView::Init();
    mQuad.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    for (UI::Easing::SizeTweener*& tween : mTweens) {
        tween = UI::Easing::SizeTweener::Create();
        // Started by their phase only, not by the quad appearing.
        tween->SetAutoStart(false);
        // A tween the quad refuses is kept as null, so every later use of the array checks for
        // that.
        if (!mQuad.AddBehavior(tween)) tween = nullptr;
    }
    return true;
}

bool SingleWildCardClearAnimationView::Activate() {
    CoBaseView::Activate();
    mQuad.Init(kCardImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    // The card's own size is the resting size for all phases, including those that show the icon.
    mWidth = mQuad.GetWidth();
    mHeight = mQuad.GetHeight();
    mLargeWidth = kSwell * mWidth;
    mLargeHeight = kSwell * mHeight;
    return true;
}

bool SingleWildCardClearAnimationView::Release() {
    CoBaseView::Release();
    mQuad.Release();
    mQuad.ClearBehaviors();
    // The pointers must go with the behaviours just cleared, or Reset and Swell would use tweens
    // the quad no longer holds.
    std::fill(std::begin(mTweens), std::end(mTweens), nullptr);
    return true;
}

bool SingleWildCardClearAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleWildCardClearAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void SingleWildCardClearAnimationView::Start(int32_t column, int32_t row, int32_t type) {
    mIdle = false;
    mType = type;
    mPhase = 0;
    // With no time left, the very first Tick enters phase 0 instead of waiting a full phase.
    mPhaseTimerMs = 0;
    // The revealed icon is looked up now, not in the middle of a tick.
    mIcon = "";
    if (RivoriApp::FervoHelperManager* helpers = RivoriApp::FervoHelperManager::GetInstance()) {
        const VududaDezor::FervoHelper* definition = helpers->FindPowerUp(type);
        // A definition without an icon keeps the card's picture.
        if (definition && !definition->GetIconBasePath().empty()) mIcon = definition->GetIconName(".tga").c_str();
    }
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    mX = static_cast<float>(centre.x);
    mY = static_cast<float>(centre.y);
    mQuad.SetPosition(mX, mY);
    mQuad.SetVisible(true);
}

void SingleWildCardClearAnimationView::Reset() {
    mQuad.SetVisible(false);
    for (UI::Easing::SizeTweener* tween : mTweens) {
        if (tween) tween->Stop();
    }
}

// All the tweens drive the size of the same quad, so the others are stopped first. Starting from
// the quad's current size avoids a jump if the tween before was cut short.
void SingleWildCardClearAnimationView::Swell(int32_t tween, float width, float height) {
    UI::Easing::SizeTweener* size = mTweens[tween];
    if (!size) return;
    for (UI::Easing::SizeTweener* other : mTweens) {
        if (other && other != size) other->Stop();
    }
    size->Setup(static_cast<float>(kPhaseMs), mQuad.GetWidth(), mQuad.GetHeight(), width, height);
    size->Start();
}

void SingleWildCardClearAnimationView::Tick(int32_t tickMs) {
    mPhaseTimerMs -= tickMs;
    if (mPhaseTimerMs < 1) {
        const int32_t phase = mPhase++;
        // Time overrun is not carried over: with 5 ms left, a tick of 16 gives -11, and the next
        // phase still gets its full length.
        mPhaseTimerMs = kPhaseMs;
        switch (phase) {
        case 0:
            Swell(0, mLargeWidth, mLargeHeight);
            // Sent once per reveal, at the first swell, with the reveal itself as payload.
            AnimationMessages::SendGame(kGameMsgSwell, this);
            break;
        case 1: Swell(1, mWidth, mHeight); break;
        case 2:
            // The picture changes between the card's shrinking and the next swell. With no icon
            // found, the card's picture goes through the last two phases as well.
            if (!mIcon.empty()) mQuad.SetTexture(mIcon, false);
            mQuad.SetPosition(mX, mY);
            Swell(2, mLargeWidth, mLargeHeight);
            break;
        case 3: Swell(3, mWidth, mHeight); break;
        // Reached as phase 4, after the second shrink. Picture and size go back to the card's,
        // because the next Start sets neither and Swell begins from whatever size it finds.
        default:
            mPhaseTimerMs = 0;
            mIdle = true;
            mPhase = 0;
            Reset();
            mQuad.SetTexture(kCardImage, false);
            mQuad.SetSize(mWidth, mHeight);
            break;
        }
    }
    mQuad.SetPosition(mX, mY);
    // Goes out on every tick of a running reveal, the closing one included.
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
}

// ---- The trigger view ------------------------------------------------------------------------

WildCardAnimationView::WildCardAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

WildCardAnimationView::~WildCardAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t WildCardAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool WildCardAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    // Both kind and type id must match, so an animator of another kind with the same id is
    // refused, as is null.
    return animator && animator->GetKind() == GetCategory() && animator->GetTypeId() == kTypeId;
}

void WildCardAnimationView::BuildView() {
    OnBuildView();
    for (SingleWildCardClearAnimationView*& reveal : mReveals) {
        reveal = new SingleWildCardClearAnimationView();
        AddChild(reveal);
    }
}

bool WildCardAnimationView::Release() {
    CoBaseView::Release();
    // Null entries are skipped by OnStart and Update, so nothing touches the old reveals until
    // BuildView makes new ones.
    std::fill(std::begin(mReveals), std::end(mReveals), nullptr);
    return true;
}

bool WildCardAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool WildCardAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void WildCardAnimationView::Reset() {
    if (IsRegistered()) Unregister();
}

void WildCardAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    if (const auto* card = dynamic_cast<const VududaDezor::PowerUpWildCard*>(GetAnimator())) {
        for (SingleWildCardClearAnimationView* reveal : mReveals) {
            // Several cards can be revealed at once, one per slot. If all the slots are busy, this
            // card gets no reveal but still finishes below.
            if (!reveal || !reveal->IsIdle()) continue;
            reveal->Start(card->mTriggerColumn, card->mTriggerRow, card->mTargetTypeId);
            break;
        }
    }
    // Called while the reveal has barely begun; the registration made above keeps it moving after
    // the power-up is done.
    Finish();
}

void WildCardAnimationView::Update(int64_t, int32_t tickMs) {
    // The reveals go on while the game is halted: they belong to the card already played.
    bool busy = false;
    for (SingleWildCardClearAnimationView* reveal : mReveals) {
        if (!reveal || reveal->IsIdle()) continue;
        reveal->Tick(tickMs);
        busy = true;
    }
    // A reveal that ends in this tick still counts as busy, so the ticks are given up one tick
    // later.
    if (!busy && IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
