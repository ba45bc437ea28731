/*
 * Turns touches, keys and engine messages into a choice among the ghost views, which are its
 * children in slot order. An offer message sets mCanChoose; a press then records the nearest ghost
 * in mSelectedGhost, and the release chooses it or asks for another set. Outside targeting mode a
 * choice clears mCanChoose, so nothing more is picked until the next offer. In targeting mode
 * presses in blocked columns or rows are refused, drags are ignored and a release with no ghost
 * selected is reported as a miss. Keys pass through the same switches as touches.
 */
#include "gameplay/views/CoGhostChoicesView.h"

#include "app/TouchEventListener.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cmath>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kChoicesViewIds[] = {RivoriCore::kMsgOneTouchChoiceOffered,   RivoriCore::kMsgOneTouchInputGate,
                                        VududaDezor::kMsgEffectSuspendGame,      VududaDezor::kMsgEffectResumeGame,
                                        RivoriCore::kMsgGhostChoose,             RivoriCore::kMsgTutorialMarkGhosts,
                                        RivoriCore::kMsgTutorialUnmarkGhost,     RivoriCore::kMsgTutorialTintGhost,
                                        RivoriCore::kMsgTutorialGhostsClickable};

// The tutorial's tint of one ghost's glow (kMsgTutorialTintGhost).
struct GhostTint {
    // The tint message's payload is cast straight to this struct, so the order and width of the
    // five fields must match what the sender passes.
    int32_t mGhost;
    int32_t mRed;
    int32_t mGreen;
    int32_t mBlue;
    int32_t mAlpha;
};

void SendCycle() {
    int32_t forward = 0;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchRecycle, &forward);
}

} // namespace

CoGhostChoicesView::CoGhostChoicesView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : mEngine(engine), mManager(manager) {}

CoGhostChoicesView::~CoGhostChoicesView() {
    // Covers a view destroyed while still active, so that the server keeps no handler to it; after
    // Deactivate or Release it does nothing.
    Subscribe(false);
}

void CoGhostChoicesView::BuildView() {
    RivoriCore::OneInputTimeLimits* limits = RivoriCore::OneInputTimeLimits::GetInstance();
    const int32_t count = limits ? limits->GetChoiceQuantity() : 0;
    for (int32_t i = 0; i < count && i < RivoriCore::OneInputControlFallingStateBase::kMaxChoiceQuantity; ++i) {
        // The child's position is its slot number, and GetGhost casts every child to a ghost view,
        // so no other kind of child may be added here.
        AddChild(new CoClickableGhostView(i, mEngine, mManager, false, i == 0));
    }
    CoBaseClickableViewIrr::BuildView();
}

void CoGhostChoicesView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (server) {
        for (uint32_t id : kChoicesViewIds) {
            if (on) {
                // The two effect messages are joined only while targeting still follows them. Once
                // a closed input gate has ended that, a later Activate must not bring them back.
                const bool effectId = id == VududaDezor::kMsgEffectSuspendGame || id == VududaDezor::kMsgEffectResumeGame;
                if (!effectId || mTargetingFollowsEffects) server->AddHandler(this, id, false, 0);
            } else {
                server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            }
        }
    }
    mSubscribed = on;
}

bool CoGhostChoicesView::Activate() {
    CoBaseClickableViewIrr::Activate();
    Subscribe(true);
    return true;
}

bool CoGhostChoicesView::Deactivate() {
    Subscribe(false);
    return CoBaseClickableViewIrr::Deactivate();
}

bool CoGhostChoicesView::Release() {
    if (mEngine && mEngine->GetMatrix()) mEngine->GetMatrix()->RemoveObserver(this);
    Subscribe(false);
    return CoBaseClickableViewIrr::Release();
}

int32_t CoGhostChoicesView::GetGhostCount() const { return static_cast<int32_t>(GetChildren().size()); }

CoClickableGhostView* CoGhostChoicesView::GetGhost(int32_t index) const {
    if (index < 0 || index >= GetGhostCount()) return nullptr;
    return static_cast<CoClickableGhostView*>(GetChildren()[static_cast<size_t>(index)]);
}

bool CoGhostChoicesView::HandleMessage(unsigned int id, void* data) {
    CoBaseClickableViewIrr::HandleMessage(id, data);
    using namespace RivoriCore;
    switch (id) {
    case kMsgOneTouchChoiceOffered: {
        const VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
        if (session && session->IsUsingOneInput()) mCanChoose = true;
        // Forgets the press point, which belonged to the previous offer. A DragTo that finds -1
        // here runs a release and a fresh press at the finger before it measures anything.
        mPressX = mPressY = -1;
        break;
    }
    case kMsgGhostChoose:
        ChooseByKey(GetPayloadInt(data));
        break;
    case kMsgTutorialMarkGhosts: {
        const int32_t k = GetPayloadInt(data);
        // Below 1 the opened hooks run on every ghost. Otherwise the closing hooks run on the
        // first k ghosts, last to first: with four ghosts, k = 2 closes slots 1 and 0, while k = 4
        // or more does nothing.
        if (k < 1) {
            for (int32_t i = 0; i < GetGhostCount(); ++i) GetGhost(i)->RunOpenedHooks();
        } else if (k < GetGhostCount()) {
            for (int32_t i = k - 1; i >= 0; --i) GetGhost(i)->RunClosingHooks();
        }
        break;
    }
    case kMsgTutorialUnmarkGhost:
        if (CoClickableGhostView* ghost = GetGhost(GetPayloadInt(data))) ghost->RunClosingHooks();
        break;
    case kMsgTutorialTintGhost:
        if (data) {
            const auto* tint = static_cast<const GhostTint*>(data);
            if (CoClickableGhostView* ghost = GetGhost(tint->mGhost)) {
                MeshManager::GetInstance()->SetFragmentColor(ghost->GetGlowFragment(), tint->mRed, tint->mGreen,
                                                             tint->mBlue, tint->mAlpha);
            }
        }
        break;
    case kMsgTutorialGhostsClickable:
        if (data) mChoicesEnabled = *static_cast<const uint8_t*>(data) != 0;
        break;
    case kMsgOneTouchInputGate:
        if (!data) break;
        // The payload is one byte: 0 closes the gate and turns targeting on, any other value turns
        // it off.
        mTargeting = *static_cast<const uint8_t*>(data) == 0;
        if (*static_cast<const uint8_t*>(data) == 0 && mTargetingFollowsEffects) {
            // A closed gate stays in targeting mode until the gate itself opens again.
            mTargetingFollowsEffects = false;
            if (Messaging::Server* server = EngineMessaging::GetServer()) {
                server->RemoveHandler(this, VududaDezor::kMsgEffectSuspendGame, Messaging::Server::kAnyPriority);
                server->RemoveHandler(this, VududaDezor::kMsgEffectResumeGame, Messaging::Server::kAnyPriority);
            }
        }
        break;
    case VududaDezor::kMsgEffectSuspendGame: mTargeting = true; break;
    case VududaDezor::kMsgEffectResumeGame: mTargeting = false; break;
    default: break;
    }
    return false;
}

int32_t CoGhostChoicesView::ColumnAt(int32_t x) const {
    const int32_t block = Layout::GetBlockSize();
    if (block <= 0) return -1;
    // Rounds down rather than towards zero, so that a point just left of the matrix is not taken
    // for column 0. With blocks of 40 and the left edge at 100, x = 99 gives floor(-0.025) = -1.
    return static_cast<int32_t>(std::floor(static_cast<float>(x - Layout::GetMatrixLeftX()) / static_cast<float>(block)));
}

int32_t CoGhostChoicesView::RowAt(int32_t y) const {
    const int32_t cell = Layout::GetCellSize();
    if (cell <= 0) return -1;
    const float fraction = mManager ? mManager->GetRowFraction() : 0.0f;
    // Rows count upwards from the bottom edge, which sits lower by the fraction of a row the
    // matrix is shifted. With the top edge at 100, a height of 800, cells of 40 and a fraction of
    // 0.5, the bottom is 920, so y = 890 is row 0 and y = 870 is row 1.
    const int32_t bottom =
        Layout::GetMatrixTopEdgeY() +
        static_cast<int32_t>(static_cast<float>(Layout::GetMatrixHeight()) + fraction * static_cast<float>(cell));
    return static_cast<int32_t>(std::floor(static_cast<float>(bottom - y) / static_cast<float>(cell)));
}

// Reads mSelectedGhost, so callers set it first; at -1 every live ghost would be hidden. Slots
// that are not live are made selectable again and their shown state is left alone.
void CoGhostChoicesView::HideOthers() {
    for (int32_t i = 0; i < GetGhostCount(); ++i) {
        CoClickableGhostView* ghost = GetGhost(i);
        if (i == mSelectedGhost) {
            ghost->SetSelectable(true);
        } else if (ghost->IsLive()) {
            ghost->SetChoiceShown(false);
            ghost->SetSelectable(false);
        } else {
            ghost->SetSelectable(true);
        }
    }
}

bool CoGhostChoicesView::PressAt(int32_t x, int32_t y) {
    if (!mChoicesEnabled || !mCanChoose) return false;
    // Recorded before the checks below, so that a press that selects nothing still gives a
    // following drag its starting point and column.
    mPressX = x;
    mPressY = y;
    mDragging = false;
    mTouchedColumn = ColumnAt(x);
    mTouchedRow = RowAt(y);
    if (mTargeting && mEngine && (mEngine->IsColumnBlocked(mTouchedColumn) || mEngine->IsRowBlocked(mTouchedRow))) {
        return false;
    }
    mSelectedGhost = -1;
    if (GetGhostCount() == 0) return false;
    int32_t nearest = 0;
    float distance = GetGhost(0)->DistanceTo(x, y);
    for (int32_t i = 1; i < GetGhostCount(); ++i) {
        CoClickableGhostView* ghost = GetGhost(i);
        if (!ghost->IsLive()) continue;
        const float d = ghost->DistanceTo(x, y);
        // The strict comparison keeps the lower slot when two ghosts are equally near.
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    // The reach is just under two cells: with cells of 40, a ghost 79 away is selected and one 80
    // away is not. A negative distance also selects nothing.
    if (distance < 0.0f || distance >= 2.0f * static_cast<float>(Layout::GetCellSize())) return false;
    mSelectedGhost = nearest;
    HideOthers();
    return true;
}

bool CoGhostChoicesView::KeysHeld() {
    // The tutorial holds the touches by switching the listener off; keys come another way.
    if (TouchEventListener::HasInstance() && !TouchEventListener::GetInstance()->IsEnabled()) return true;
    return !IsClickable() || !mChoicesEnabled || !mCanChoose;
}

bool CoGhostChoicesView::TakesKey(const CoClickableGhostView& ghost) const {
    if (!ghost.IsLive() || ghost.IsDimmed() || ghost.IsOtherHighlighted()) return false;
    if (!mTargeting || !mEngine) return true;
    // A tap counts only in an open column and row: some cell of the ghost must lie in one.
    for (int32_t cell = 0; cell < CoClickableGhostView::kCells; ++cell) {
        const CoClickableGhostView::Cell& at = ghost.GetCell(cell);
        if (!mEngine->IsColumnBlocked(at.mColumn) && !mEngine->IsRowBlocked(at.mRow)) return true;
    }
    return false;
}

int32_t CoGhostChoicesView::KeyNumberOf(int32_t slot) {
    if (KeysHeld()) return -1;
    int32_t number = 0;
    for (int32_t i = 0; i < GetGhostCount(); ++i) {
        const CoClickableGhostView* ghost = GetGhost(i);
        if (!TakesKey(*ghost)) continue;
        // Only ghosts that a key would take advance the number. With slot 1 dimmed and slots 0, 2
        // and 3 open, these get 0, 1 and 2, and slot 1 gets -1. From the eleventh open ghost on
        // there is no digit left.
        if (i == slot) return number < 10 ? number : -1;
        ++number;
    }
    return -1;
}

void CoGhostChoicesView::Tick(uint32_t nowMs, int32_t tickMs) {
    for (int32_t i = 0; i < GetGhostCount(); ++i) GetGhost(i)->SetKeyNumber(KeyNumberOf(i));
    CoBaseClickableViewIrr::Tick(nowMs, tickMs);
}

bool CoGhostChoicesView::ChooseByKey(int32_t number) {
    if (KeysHeld()) return false;
    int32_t slot = -1;
    for (int32_t i = 0; i < GetGhostCount(); ++i) {
        const int32_t own = KeyNumberOf(i);
        // This skip has to come before the comparisons: kLastKeyNumber is also -1, so a ghost
        // without a number would otherwise match it and end the search.
        if (own < 0) continue;
        // For kLastKeyNumber each numbered ghost replaces the one before, which leaves the last;
        // for a digit the search stops at its match.
        if (own == number || number == kLastKeyNumber) slot = i;
        if (own == number) break;
    }
    CoClickableGhostView* ghost = GetGhost(slot);
    if (!ghost) return false;
    // Cleared before Choose, so that if choosing brings a new offer at once, the permission that
    // offer sets is not wiped out. In targeting mode further picks stay open.
    if (!mTargeting) mCanChoose = false;
    mSelectedGhost = slot;
    HideOthers();
    // The selection was needed only for HideOthers; left in place, a later release would choose
    // this ghost again.
    mSelectedGhost = -1;
    return ghost->Choose();
}

// The release point is ignored: the outcome rests on the ghost selected by the press or drag.
bool CoGhostChoicesView::ReleaseAt(int32_t, int32_t) {
    if (!mChoicesEnabled || !mCanChoose) return false;
    bool taken = true;
    if (mTargeting) {
        if (CoClickableGhostView* ghost = GetGhost(mSelectedGhost)) {
            ghost->Choose();
        } else {
            if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
                game->MessageSend(kGameMsgGhostTapMissed, nullptr, nullptr);
            taken = false;
        }
    } else if (CoClickableGhostView* ghost = GetGhost(mSelectedGhost)) {
        mCanChoose = false;
        // A ghost dimmed by a drag off the board is not placed; the release asks for other choices
        // instead.
        if (ghost->IsLive() && !ghost->IsDimmed()) {
            ghost->Choose();
        } else {
            SendCycle();
        }
    } else if (!mEngine || !mEngine->IsGameOver()) {
        SendCycle();
    }
    mSelectedGhost = -1;
    mPressX = mPressY = -1;
    mDragging = false;
    return taken;
}

void CoGhostChoicesView::DragTo(int32_t x, int32_t y) {
    if (!mChoicesEnabled || !mCanChoose || mTargeting) return;
    if (mPressX == -1) {
        ReleaseAt(x, y);
        PressAt(x, y);
    }
    const float scale = Layout::GetUiScale();
    if (!mDragging) {
        // Only sideways movement counts. At a UI scale of 2 the finger must travel 40 pixels, and
        // once started the drag is not tested again until a new press.
        if (static_cast<float>(std::abs(x - mPressX)) < static_cast<float>(kDragStart) * scale) return;
        mDragging = true;
    }
    const int32_t left = Layout::GetMatrixLeftX();
    const int32_t right = left + Layout::GetMatrixWidth();
    // Keeps a finger slightly outside from dimming the ghosts. With the matrix from 100 to 500, x
    // = 85 becomes 100 and x = 514 becomes 499, while 84 and 515 count as outside.
    if (x < left && x >= left - kEdgeSnap) x = left;
    if (x >= right && x < right + kEdgeSnap) x = right - 1;
    if (x < left || x >= right) {
        for (int32_t i = 0; i < GetGhostCount(); ++i) {
            if (GetGhost(i)->IsSelectable()) GetGhost(i)->SetDimmed(true);
        }
        return;
    }
    const auto margin = static_cast<int32_t>(static_cast<float>(kColumnMargin) * scale);
    const int32_t column = ColumnAt(x - margin);
    // Both sides of the margin must fall in one column, so that a finger resting on a boundary
    // does not flip between two requests. With blocks of 40 from x = 100 and a margin of 4, x =
    // 142 touches columns 0 and 1 and is ignored, while x = 144 enters column 1.
    if (column == ColumnAt(x + margin) && column != mTouchedColumn) {
        mTouchedColumn = column;
        mTouchedRow = RowAt(y);
        mPressX = x;
        mPressY = y;
        // A drag that began away from all ghosts adopts slot 0, so that its release has a ghost to
        // choose rather than asking for another set.
        if (mSelectedGhost == -1) {
            mSelectedGhost = 0;
            HideOthers();
        }
        int32_t move[2] = {column, 0};
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchColumn, move);
    }
    // Back over the matrix, the dimming from an excursion outside is undone, and a release can
    // place the ghost again.
    if (mSelectedGhost != -1) {
        for (int32_t i = 0; i < GetGhostCount(); ++i) {
            if (GetGhost(i)->IsSelectable()) GetGhost(i)->SetDimmed(false);
        }
    }
}

bool CoGhostChoicesView::OnPointerDown(int32_t x, int32_t y) {
    mHolding = IsClickable() && PressAt(x, y);
    return mHolding;
}

bool CoGhostChoicesView::OnPointerMove(int32_t x, int32_t y) {
    DragTo(x, y);
    return mHolding;
}

bool CoGhostChoicesView::OnPointerUp(int32_t x, int32_t y) {
    // Runs even when the press selected no ghost, since such a release is what sends the request
    // for other placements.
    const bool taken = ReleaseAt(x, y);
    const bool holding = mHolding;
    mHolding = false;
    return taken || holding;
}

// Drops the selection without choosing or cycling; mCanChoose is untouched, so the same offer can
// still be picked from.
bool CoGhostChoicesView::OnPointerCancel(int32_t, int32_t) {
    const bool holding = mHolding;
    mHolding = false;
    mSelectedGhost = -1;
    mPressX = mPressY = -1;
    mDragging = false;
    return holding;
}

} // namespace Zazi::RivoriApp
