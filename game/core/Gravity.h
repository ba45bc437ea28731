#pragma once
// After rows are cleared, the minos left above them fall. The engine's gravity holder marks
// what will fall and then moves the marked minos one row per step until nothing moves; how
// minos are grouped for falling is up to the installed implementation.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class Matrix;

// Implementations live on the application allocator.
class IGravityImpl : public CoreObject {
public:
    virtual ~IGravityImpl() = default;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Serialize(SGSystem::SGFieldGroup* group) = 0;
    // Sets the falling marks. True asks the engine to wait a gravity step before moving.
    virtual bool Mark(Matrix& matrix) = 0;
    // Moves the marked minos one row down; true when nothing was left to move.
    virtual bool Step(Matrix& matrix) = 0;
    // Whether new full rows may appear after falling.
    virtual bool CascadesAfter() const = 0;
    virtual bool HasFalling(Matrix& matrix) = 0;
    virtual void Reset(Matrix& matrix) = 0;
};

class Gravity {
public:
    enum Type : int32_t { kNone = 0, kNormal = 1, kCascade = 2 };

    Gravity() = default;
    ~Gravity();
    Gravity(const Gravity&) = delete;
    Gravity& operator=(const Gravity&) = delete;

    // Takes ownership; the previous implementation is deleted.
    void SetImpl(IGravityImpl* impl);
    IGravityImpl* GetImpl() const { return mImpl; }
    // A new implementation from the application allocator, or null for an unknown type.
    static IGravityImpl* CreateImpl(int32_t type, int32_t width, int32_t height);

    // Without an implementation nothing falls: Prepare and HasFalling answer false, Step true.
    bool Prepare(Matrix& matrix);
    bool Step(Matrix& matrix);
    bool CascadesAfter() const;
    bool HasFalling(Matrix& matrix);
    bool IsMarked() const { return mAreMinoMarked; }
    void Unmark() { mAreMinoMarked = false; }
    void Reset(Matrix& matrix);

    // "AreMinoMarked" and the implementation's fields; reading needs the written mark.
    void Unserialize(SGSystem::SGFieldGroup* group);
    void Serialize(SGSystem::SGFieldGroup* group);

private:
    IGravityImpl* mImpl = nullptr;
    bool mAreMinoMarked = false;
};

} // namespace Zazi::RivoriCore
