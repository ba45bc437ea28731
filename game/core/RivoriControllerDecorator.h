#pragma once
// A link in the middle of the controller chain: forwards everything to the link it wraps,
// except Tick and Finish, which only the outermost link may act on.
#include "game/core/CoreObject.h"
#include "game/core/IRivoriController.h"

namespace Zazi::RivoriCore {

class RivoriControllerDecorator : public IRivoriController, public CoreObject {
public:
    // Takes ownership of the wrapped link (allocated on the application allocator).
    explicit RivoriControllerDecorator(IRivoriController* controller);
    ~RivoriControllerDecorator() override;

    RivoriControllerDecorator(const RivoriControllerDecorator&) = delete;
    RivoriControllerDecorator& operator=(const RivoriControllerDecorator&) = delete;

    bool IsActionAllowed(uint32_t actionId) override;
    int32_t HandleAction(uint32_t actionId, void* payload) override;
    void Start() override;
    void Stop() override;
    bool IsValid() override;
    void ReservedA() override;
    void Prepare() override;
    void ReservedB() override;
    void ApplyTo(IRivoriEngineTarget* target) override;
    void Tick(int64_t nowMs, int64_t elapsedMs) override;
    void Update(int64_t nowMs, int64_t elapsedMs) override;
    int32_t Unserialize(SGSystem::SGFieldGroup* node) override;
    int32_t Serialize(SGSystem::SGFieldGroup* node) override;
    void Finish() override;
    bool IsGameOver() override;
    int32_t GetPlayMode() override;
    bool IsReady() override;

    IRivoriController* GetController() const { return mController; }

protected:
    IRivoriController* mController;
};

// The outermost link of a live (or recording) chain: each frame's Tick becomes one Update.
class UserInputController : public RivoriControllerDecorator {
public:
    explicit UserInputController(IRivoriController* controller);

    void Tick(int64_t nowMs, int64_t elapsedMs) override;
};

} // namespace Zazi::RivoriCore
