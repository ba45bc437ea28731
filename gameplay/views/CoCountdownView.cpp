/*
 * Plays four mesh animations together as the view's opening transition and takes the end of the
 * first one as the end of the countdown. Init adds the fragments, Activate hides and centres them,
 * and BeginOpenTransition plays them. The end callback and the fallback in Tick both lead to
 * Complete, which reports before it finishes the opening. FinishClosing stops the animations and
 * Release removes the fragments.
 */
#include "gameplay/views/CoCountdownView.h"

#include "board/Layout.h"
#include "board/MeshManager.h"
#include "gameplay/GamePlayMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

void ReportCountdown(uint32_t id) {
    // The report lives in this stack frame, so a handler may read it only while MessageSend runs.
    ViewReport report{kViewCountdown, 0};
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, &report);
}

MeshManager* CountdownMeshes() { return MeshManager::HasInstance() ? MeshManager::GetInstance() : nullptr; }

} // namespace

bool CoCountdownView::Init() {
    CoBaseViewIrr::Init();
    if (MeshManager* meshes = CountdownMeshes()) {
        for (int32_t i = 0; i < kMeshCount; ++i) mFragments[i] = meshes->AddFragment(kMeshes[i], i == 3 ? 31 : 30, 1, "");
    }
    return true;
}

bool CoCountdownView::Activate() {
    CoBaseViewIrr::Activate();
    MeshManager* meshes = CountdownMeshes();
    if (!meshes) return true;
    for (int32_t fragment : mFragments) {
        if (fragment < 0) continue;
        meshes->SetFragmentShown(fragment, false);
        meshes->MoveFragment(fragment, Layout::GetCenterXf(), static_cast<float>(Layout::GetMatrixCenterY()));
    }
    return true;
}

bool CoCountdownView::Release() {
    CoBaseViewIrr::Release();
    if (MeshManager* meshes = CountdownMeshes()) {
        for (int32_t& fragment : mFragments) {
            if (fragment >= 0) meshes->RemoveFragments(fragment, 1, false);
            // Back to -1, so that a second Release removes nothing.
            fragment = -1;
        }
    }
    return true;
}

void CoCountdownView::BeginOpenTransition() {
    CoBaseViewIrr::BeginOpenTransition();
    MeshManager* meshes = CountdownMeshes();
    // Assumed until the first mesh proves to be animating; without a mesh manager or that fragment
    // it stays true and Tick ends the countdown.
    mEndsWithoutAnimation = true;
    if (meshes && mFragments[0] >= 0) {
        FragmentAnimator& animator = meshes->GetFragmentAnimator();
        for (int32_t fragment : mFragments) {
            if (fragment >= 0) animator.Play(fragment, 0, 0, -1);
        }
        animator.SetEndCallback(mFragments[0], this);
        mEndsWithoutAnimation = !animator.IsAnimating(mFragments[0]);
    }
    ReportCountdown(kGameMsgViewStarted);
}

void CoCountdownView::Tick(uint32_t nowMs, int32_t tickMs) {
    CoBaseViewIrr::Tick(nowMs, tickMs);
    if (mEndsWithoutAnimation && IsOpening()) Complete();
}

void CoCountdownView::OnMeshAnimationEnd(int32_t) {
    // An animation end that comes after the view has left its opening state must not report a
    // finish.
    if (IsOpening()) Complete();
}

void CoCountdownView::Complete() {
    // Cleared before the report, so that Tick cannot complete the same countdown again.
    mEndsWithoutAnimation = false;
    ReportCountdown(kGameMsgViewFinished);
    // The report may have closed the view already (a pause during the last frame).
    if (IsOpening()) FinishOpening();
}

int32_t CoCountdownView::FinishClosing() {
    const int32_t result = CoBaseViewIrr::FinishClosing();
    mEndsWithoutAnimation = false;
    if (MeshManager* meshes = CountdownMeshes()) {
        FragmentAnimator& animator = meshes->GetFragmentAnimator();
        for (int32_t fragment : mFragments) {
            if (fragment >= 0) animator.Stop(fragment);
        }
        // The animator holds a plain pointer to this view, so it is taken back on closing.
        if (mFragments[0] >= 0) animator.SetEndCallback(mFragments[0], nullptr);
    }
    return result;
}

} // namespace Zazi::RivoriApp
