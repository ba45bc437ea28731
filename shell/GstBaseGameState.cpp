/*
 * Carries an array of board views through creation, loading, activation, play and release, with
 * one stage method for each step of the runtime. A stage method returns the status it has reached,
 * and Load keeps returning the earlier status until each entry of the array has been visited, so
 * it is called again on the next frame. The stages call virtual hooks in a fixed order, and
 * derived states put their own work into those hooks. The views belong to the array, and Reset
 * deletes them before it empties the 3D scene and the driver's textures.
 */
#include "shell/GstBaseGameState.h"

#include "shell/RivoriBaseGameApplication.h"

#include "board/CoBaseView.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "engine3d/video/IVideoDriverExt.h"
#include "runtime/GameMessaging.h"
#include "runtime/LaunchSteps.h"
#include "runtime/MessageServer.h"

#include <IMeshCache.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <chrono>

namespace Zazi::RivoriApp {

GstBaseGameState::GstBaseGameState(bool loadAll) : mLoadAll(loadAll) {}

GstBaseGameState::~GstBaseGameState() {
    // The handler must not outlive the state on the server.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    // Frees the pointer array and not the views in it; those are deleted by ReleaseSubStates,
    // which Reset calls, so Reset has to come before destruction.
    FreeSubStateArray();
}

int32_t GstBaseGameState::Init() {
    SetUp(true);
    StartSession();
    BuildScene();
    StdC::MarkLaunchStep("board scene built");
    return kStatusInitialised;
}

int32_t GstBaseGameState::Load() {
    const bool done = LoadSubStates();
    // Counted after the views' turn, so an override of LoadSubStates reads 0 on the first loading
    // frame and can do its one-time work then.
    ++mLoadFrameCount;
    if (done) StdC::MarkLaunchStep("board views loaded");
    return done ? kStatusLoaded : kStatusInitialised;
}

int32_t GstBaseGameState::Start() {
    ActivateScene();
    OnActivate();
    SetSubscribed(true);
    return kStatusStarted;
}

int32_t GstBaseGameState::Enter() {
    OnStart();
    OnRunning();
    return kStatusRunning;
}

int32_t GstBaseGameState::Update(int32_t nowMs, int32_t deltaMs) {
    if (irr::IrrlichtDevice* device = GameFoundation::IrrlichtLoadingManager::GetDevice()) device->run();
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        if (mSubStates[i]) mSubStates[i]->Tick(static_cast<uint32_t>(nowMs), deltaMs);
    }
    return kStatusRunning;
}

int32_t GstBaseGameState::Exit(bool) {
    SetSubscribed(false);
    OnExit();
    DeactivateSubStates();
    return kStatusExited;
}

int32_t GstBaseGameState::Reset() {
    // The views go before the scene is cleared, and the textures come last: nodes and meshes hold
    // references to textures, and only once those are dropped can a count of one show that nothing
    // but the driver's own cache still holds a texture.
    ReleaseSubStates();
    if (irr::scene::ISceneManager* scene = GameFoundation::IrrlichtLoadingManager::GetSceneManager()) {
        scene->clear();
        GameFoundation::IrrlichtLoadingManager::ClearUnusedMeshes();
    }
    if (irr::video::IVideoDriver* driver = GameFoundation::IrrlichtLoadingManager::GetVideoDriver()) {
        // Walk down so that removing one does not skip its successor.
        for (irr::u32 i = driver->getTextureCount(); i-- > 0;) {
            irr::video::ITexture* texture = driver->getTextureByIndex(i);
            if (texture && texture->getReferenceCount() == 1) driver->removeTexture(texture);
        }
    }
    OnUnload();
    SetUp(false);
    mLoadFrameCount = 0;
    return kStatusCreated;
}

void GstBaseGameState::Draw() {
    Render();
    StdC::MarkLaunchStep(StdC::kLaunchStepBoardDrawn);
}

// The state re-subscribes while it runs: the application became active.
bool GstBaseGameState::HandleMessage(unsigned int id, void*) {
    return id == RivoriBaseGameApplication::kMsgBecameActive;
}

void GstBaseGameState::SetUp(bool) {}

void GstBaseGameState::SetSubscribed(bool subscribed) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    if (subscribed) {
        server->AddHandler(this, RivoriBaseGameApplication::kMsgBecameActive, false, 0);
    } else {
        server->RemoveHandler(this, RivoriBaseGameApplication::kMsgBecameActive);
    }
}

bool GstBaseGameState::IsSubscribed() const {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    return server && server->IsHandlerRegistered(const_cast<GstBaseGameState*>(this),
                                                 RivoriBaseGameApplication::kMsgBecameActive);
}

namespace {
// Shared by all states, since the budget depends on the program and not on a single state.
int32_t gLoadBudgetMs = 0;
} // namespace

void GstBaseGameState::SetLoadBudgetMs(int32_t budgetMs) { gLoadBudgetMs = budgetMs > 0 ? budgetMs : 0; }

// Each call walks the array from the start and passes over empty and already initialised entries
// at no cost. With 20 entries and no budget, the first call initialises entry 0 and reports 1 *
// 100 / 20 = 5 percent. Empty entries at the end take one more call, and an empty array is done at
// once with 100.
bool GstBaseGameState::LoadSubStates() {
    const auto started = std::chrono::steady_clock::now();
    int32_t visited = 0;
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        visited = i + 1;
        CoBaseView* view = mSubStates[i];
        if (!view || view->IsInitialised()) continue;
        view->Init();
        mLastLoadStep = i;
        if (mLoadAll) continue;
        // Tested after a view's Init, so every unfinished call gets at least one view further, and
        // a slow view may overrun the budget.
        if (gLoadBudgetMs == 0 ||
            std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(gLoadBudgetMs))
            break;
    }
    if (mSubStateCount == 0) {
        SetProgress(100);
    } else {
        SetProgress(visited * 100 / mSubStateCount);
    }
    mLoadStepCount = mSubStateCount;
    return visited == mSubStateCount;
}

void GstBaseGameState::ActivateScene() { ActivateSubStates(); }

void GstBaseGameState::ActivateSubStates() {
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        if (mSubStates[i]) mSubStates[i]->Activate();
    }
}

void GstBaseGameState::DeactivateSubStates() {
    // All views are closed, without animation, before the first is deactivated, so no view is
    // deactivated while another is still open.
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        if (mSubStates[i] && !mSubStates[i]->IsClosed()) mSubStates[i]->Close(false);
    }
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        if (mSubStates[i] && mSubStates[i]->IsActivated()) mSubStates[i]->Deactivate();
    }
}

void GstBaseGameState::ReleaseSubStates() {
    for (int32_t i = 0; i < mSubStateCount; ++i) {
        CoBaseView* view = mSubStates[i];
        if (!view) continue;
        if (view->IsInitialised()) view->Release();
        delete view;
        mSubStates[i] = nullptr;
    }
}

void GstBaseGameState::DrawScene() {
    if (irr::scene::ISceneManager* scene = GameFoundation::IrrlichtLoadingManager::GetSceneManager()) scene->drawAll();
}

void GstBaseGameState::Render() {
    irr::video::IVideoDriver* driver = GameFoundation::IrrlichtLoadingManager::GetVideoDriver();
    if (auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(driver)) extended->invalidateRenderStates();
    DrawScene();
    if (driver) driver->endScene();
}

void GstBaseGameState::AllocateSubStates(int32_t count) {
    FreeSubStateArray();
    if (count <= 0) return;
    // The trailing parentheses set the entries to null, which the loops above take as an empty
    // slot. Only the old array is freed, so its views must have been released before.
    mSubStates = new CoBaseView*[static_cast<size_t>(count)]();
    mSubStateCount = count;
}

void GstBaseGameState::SetSubState(int32_t index, CoBaseView* view) {
    // An index out of range is ignored and the view stays with the caller; a view already in the
    // slot is replaced without being deleted.
    if (index >= 0 && index < mSubStateCount) mSubStates[index] = view;
}

bool GstBaseGameState::HasSubState(int32_t index) const {
    return index >= 0 && index < mSubStateCount && mSubStates[index] != nullptr;
}

CoBaseView* GstBaseGameState::GetSubState(int32_t index) const {
    return HasSubState(index) ? mSubStates[index] : nullptr;
}

void GstBaseGameState::FreeSubStateArray() {
    delete[] mSubStates;
    mSubStates = nullptr;
    mSubStateCount = 0;
}

} // namespace Zazi::RivoriApp
