#pragma once
// The base of the application's states: drives an array of 3D-side views through the staged
// start and end, runs the 3D engine each frame and draws its scene. The runtime's stage names
// map as: Init enters, Start activates, Enter starts, Reset unloads, Draw is the post-update.
#include "runtime/BaseState.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class CoBaseView;

class GstBaseGameState : public GameFoundation::BaseState, public Messaging::IHandler {
public:
    explicit GstBaseGameState(bool loadAll);
    ~GstBaseGameState() override;

    int32_t Init() override;
    int32_t Load() override;
    int32_t Start() override;
    int32_t Enter() override;
    int32_t Update(int32_t nowMs, int32_t deltaMs) override;
    int32_t Exit(bool flag) override;
    int32_t Reset() override;
    void Draw() override;
    bool HandleMessage(unsigned int id, void* data) override;

    virtual void SetUp(bool create);
    virtual void SetSubscribed(bool subscribed);
    virtual void StartSession() {}
    virtual void BuildScene() {}
    // Initialises the next view (every view with load-all); true once every entry was visited.
    // With a load budget, views go on being initialised in the same frame until the budget is
    // spent.
    virtual bool LoadSubStates();
    // One view per frame keeps a loading screen refreshing between views; with no loading
    // screen to show, the executable gives the frame a budget (milliseconds; 0: one view).
    static void SetLoadBudgetMs(int32_t budgetMs);
    virtual void ActivateScene();
    virtual void OnActivate() {}
    virtual void OnStart() {}
    virtual void OnExit() {}
    virtual void ReleaseSubStates();
    virtual void DeactivateSubStates();
    virtual void OnUnload() {}
    virtual void OnRunning() {}
    virtual void DrawScene();
    virtual void ActivateSubStates();
    virtual void Render();

    // The array owns its views; indices must stay below the count given here.
    void AllocateSubStates(int32_t count);
    void SetSubState(int32_t index, CoBaseView* view);
    bool HasSubState(int32_t index) const;
    CoBaseView* GetSubState(int32_t index) const;
    int32_t GetSubStateCount() const { return mSubStateCount; }
    int32_t GetLoadFrameCount() const { return mLoadFrameCount; }
    bool IsSubscribed() const;

private:
    void FreeSubStateArray();

    int32_t mLoadFrameCount = 0;
    int32_t mSubStateCount = 0;
    CoBaseView** mSubStates = nullptr;
    bool mLoadAll;
};

} // namespace Zazi::RivoriApp
