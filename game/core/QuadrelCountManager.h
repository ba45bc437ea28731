#pragma once
// Counts the pieces locked into the matrix and the pieces taken from the queue. The dequeued
// count runs at most one ahead of the locked count, however many dequeues are announced.
#include "game/core/Observable.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class QuadrelCountManager : public Observable, public Messaging::IHandler {
public:
    // Listens on the engine server (when there is one) for piece locked and piece dequeued.
    QuadrelCountManager();
    ~QuadrelCountManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    void Reset();
    // "QuadrelLockedDownCount" and "QuadrelDequeuedCount"; reading needs the written mark.
    void Unserialize(SGSystem::SGFieldGroup* group);
    void Serialize(SGSystem::SGFieldGroup* group);

    int32_t GetLockedDownCount() const { return mLockedDownCount; }
    int32_t GetDequeuedCount() const { return mDequeuedCount; }

private:
    int32_t mLockedDownCount = 0;
    int32_t mDequeuedCount = 0;
};

} // namespace Zazi::RivoriCore
