#pragma once
// The line goal that the score owns: a level pair and a test that can end a game once enough
// lines are cleared. The game plays against time, so its goal never ends a game.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

// Owned by the score; lives on the application allocator.
class RivoriLineGoal : public CoreObject {
public:
    explicit RivoriLineGoal(int32_t level) : mLevel(level), mStartLevel(level) {}
    virtual ~RivoriLineGoal() = default;

    // Per-event hooks: a new piece, rows cleared, points scored.
    virtual void OnNewPiece() = 0;
    virtual void OnLinesCleared(int32_t lines) = 0;
    virtual void OnScore(int32_t points) = 0;
    virtual int32_t GetLinesToNextLevel() const = 0;
    virtual int32_t GetLevel() const { return mLevel; }
    virtual int32_t GetStartLevel() const { return mStartLevel; }
    virtual void SetLevel(int32_t level) {
        mLevel = level;
        mStartLevel = level;
    }
    virtual int32_t GetLinesCleared() const = 0;
    virtual int32_t GetGoalLines() const = 0;
    // Non-zero while play may go on after the goal.
    virtual int32_t CanContinue() const = 0;
    virtual int32_t IsGoalReached() const = 0;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Serialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Reset() = 0;

protected:
    int32_t mLevel;
    int32_t mStartLevel;
};

class NoLineGoal : public RivoriLineGoal {
public:
    explicit NoLineGoal(int32_t level) : RivoriLineGoal(level) {}

    void OnNewPiece() override {}
    void OnLinesCleared(int32_t) override {}
    void OnScore(int32_t) override {}
    int32_t GetLinesToNextLevel() const override { return 0; }
    int32_t GetLinesCleared() const override { return 0; }
    int32_t GetGoalLines() const override { return 0; }
    int32_t CanContinue() const override { return 0; }
    int32_t IsGoalReached() const override { return 0; }
    void Unserialize(SGSystem::SGFieldGroup*) override {}
    void Serialize(SGSystem::SGFieldGroup*) override {}
    void Reset() override {}
};

} // namespace Zazi::RivoriCore
