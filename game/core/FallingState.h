#pragma once
// The object that decides how the current piece falls while the engine is in stateFalling.
// Gesture play, one-touch play and replays each bring their own.
#include "game/core/CoreObject.h"
#include "game/core/RivoriCore.h"
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class RivoriCore;

class IGameState : public IGameActionReceiver, public CoreObject {
public:
    explicit IGameState(RivoriCore* engine) : mEngine(engine) {}
    ~IGameState() override = default;

    bool IsActionAllowed(uint32_t id) override = 0;
    int32_t HandleAction(uint32_t id, void* payload) override = 0;
    // At the end of the engine's piece-timer reset, once per spawned piece.
    virtual void OnNewPiece() = 0;
    virtual void OnEnter() = 0;
    // One update in stateFalling; returns the next state id.
    virtual int32_t Step(int64_t nowMs, int32_t dtMs) = 0;
    virtual void OnExit() = 0;
    // A loaded game resumes in stateFalling.
    virtual void OnResume() = 0;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Serialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Reset() = 0;
    // True when this state wants its own Step even while a falling override is active.
    virtual bool ClaimsStep() = 0;
    virtual void OnAnnounce() = 0;
    // Whether the piece drops row by row on its own while the player decides where it goes (the
    // directed first game holds each piece until the player places it).
    virtual void SetFallWhileChoosing(bool fall) { (void)fall; }

    RivoriCore* GetEngine() const { return mEngine; }

protected:
    RivoriCore* mEngine;
};

// Time-driven fall; the player moves the piece through the engine's own actions.
class GenericFallingState : public IGameState {
public:
    explicit GenericFallingState(RivoriCore* engine) : IGameState(engine) {}

    bool IsActionAllowed(uint32_t id) override;
    int32_t HandleAction(uint32_t id, void* payload) override;
    void OnNewPiece() override {}
    void OnEnter() override;
    int32_t Step(int64_t nowMs, int32_t dtMs) override;
    void OnExit() override {}
    void OnResume() override {}
    void Unserialize(SGSystem::SGFieldGroup* group) override { (void)group; }
    void Serialize(SGSystem::SGFieldGroup* group) override { (void)group; }
    void Reset() override {}
    bool ClaimsStep() override { return false; }
    void OnAnnounce() override;
    // Held, the piece moves down only as the player drops it (soft or hard drop).
    void SetFallWhileChoosing(bool fall) override { mFalls = fall; }

private:
    bool mFalls = true;
};

} // namespace Zazi::RivoriCore
