#pragma once
// The three ways minos fall: whole rows into empty rows, piece groups as units, and groups
// that ride down on a falling group below them.
#include "game/core/Gravity.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class Mino;

class NoGravityImpl : public IGravityImpl {
public:
    void Unserialize(SGSystem::SGFieldGroup*) override {}
    void Serialize(SGSystem::SGFieldGroup*) override {}
    // Marks every mino above the lowest empty row.
    bool Mark(Matrix& matrix) override;
    // Each non-empty row with an empty row somewhere below it drops one row.
    bool Step(Matrix& matrix) override;
    bool CascadesAfter() const override { return false; }
    bool HasFalling(Matrix&) override { return false; }
    void Reset(Matrix&) override {}
};

// Shared by the two group-wise implementations: one fall flag per mino group.
class GroupGravityImpl : public IGravityImpl {
public:
    GroupGravityImpl(int32_t width, int32_t height);
    ~GroupGravityImpl() override;
    GroupGravityImpl(const GroupGravityImpl&) = delete;
    GroupGravityImpl& operator=(const GroupGravityImpl&) = delete;

    // Moves every marked mino one row down (held-back minos count down instead).
    bool Step(Matrix& matrix) override;
    bool CascadesAfter() const override { return true; }

    int32_t GetGroupCount() const { return mGroupCount; }
    // 1 when the group may fall; 0 for groups outside the table.
    uint8_t GetFallFlag(int32_t group) const;

protected:
    // Resizes the table to count entries (all 1); false when out of memory (table unchanged).
    bool ResizeFlags(int32_t count);
    void SetAllFlags();
    // The fall flag of the mino's group; false for a mino without a group.
    bool GroupFlag(const Mino* mino) const;
    // Index into the flag table, or -1 for a mino without a (known) group.
    int32_t GroupIndex(const Mino* mino) const;

    int32_t mGroupCount = 0;
    uint8_t* mFallFlags = nullptr;
};

class NormalGravityImpl : public GroupGravityImpl {
public:
    NormalGravityImpl(int32_t width, int32_t height) : GroupGravityImpl(width, height) {}

    // "MaxMinoGroup" and "GroupFallState".
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    void Serialize(SGSystem::SGFieldGroup* group) override;
    bool Mark(Matrix& matrix) override;
    // True when a plain mino carries a falling mark.
    bool HasFalling(Matrix& matrix) override;
    // The table follows the matrix size.
    void Reset(Matrix& matrix) override;
    // Whether the mino at the cell may fall one row given the flags so far.
    virtual bool CanFall(Matrix& matrix, int32_t column, int32_t row);
};

class CascadeGravityImpl : public GroupGravityImpl {
public:
    CascadeGravityImpl(int32_t width, int32_t height) : GroupGravityImpl(width, height) {}

    void Unserialize(SGSystem::SGFieldGroup*) override {}
    void Serialize(SGSystem::SGFieldGroup*) override {}
    // Repeats passes until no new mino is marked; announces minos that landed.
    bool Mark(Matrix& matrix) override;
    // True when some group could fall now.
    bool HasFalling(Matrix& matrix) override;
    void Reset(Matrix& matrix) override;

private:
    // One pass over the matrix. Later passes let a group ride on a group that the previous
    // pass found falling (previous holds that pass's flags).
    void ComputeFlags(Matrix& matrix, const uint8_t* previous);
};

} // namespace Zazi::RivoriCore
