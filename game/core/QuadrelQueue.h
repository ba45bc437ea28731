#pragma once
// The preview queue of upcoming pieces: a ring of piece descriptions filled from the piece
// generator through the generator filter. Taking the front piece refills it by one, so the
// queue stays full while the engine plays.
#include "game/core/Observable.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class IQuadrelGenerator;
class IGeneratorFilter;
class ByteInputStream;
class ByteOutputStream;

class QuadrelQueue : public Observable {
public:
    // The generator is not owned. A capacity below 1 is taken as 1.
    QuadrelQueue(IQuadrelGenerator* generator, int32_t capacity);
    ~QuadrelQueue() override;
    QuadrelQueue(const QuadrelQueue&) = delete;
    QuadrelQueue& operator=(const QuadrelQueue&) = delete;

    // The front piece; the empty description when the queue is empty.
    virtual void PeekFront(QuadrelDescription& description) const;
    // Takes the front piece (the empty description when there is none) and appends a newly
    // generated one; announces both steps.
    virtual void Dequeue(QuadrelDescription& description);
    // Takes the front piece without refilling.
    virtual void Pop(QuadrelDescription& description);
    // False (queue unchanged) when full.
    virtual bool Push(int32_t kind, int32_t serial, int32_t count, int32_t type, bool special);
    // Replaces the content with up to capacity kinds from the stream (no power-ups).
    virtual void ReadKinds(ByteInputStream* stream);
    // The kinds, front first, as 32-bit values; returns how many.
    virtual int32_t WriteKinds(ByteOutputStream* stream) const;
    // "QueueCapacity", "QueueData" and the generator's sub-group "QuadrelGen".
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual void Serialize(SGSystem::SGFieldGroup* group);
    // Fresh filter, empty queue, restarted generator.
    virtual void Reset();
    virtual void Generate(QuadrelDescription& description);

    // Generates one piece, appends it when there is room, announces it either way.
    void EnqueueGenerated();
    void Fill();
    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    IQuadrelGenerator* GetGenerator() const { return mGenerator; }
    // The piece at position i counted from the front; null outside 0..count-1.
    const QuadrelDescription* GetAt(int32_t i) const;

protected:
    void Clear();

    QuadrelDescription* mSlots = nullptr;
    int32_t mHead = 0;
    int32_t mTail;
    int32_t mCount = 0;
    int32_t mCapacity;
    IQuadrelGenerator* mGenerator;
    IGeneratorFilter* mFilter = nullptr;
};

// Walks a queue front to back for the views: Next before the first Get.
struct QuadrelQueueIterator {
    const QuadrelQueue* mQueue = nullptr;
    int32_t mPosition = -1;

    bool Next() {
        if (!mQueue || mPosition + 1 >= mQueue->GetCount()) return false;
        ++mPosition;
        return true;
    }
    const QuadrelDescription* Get() const { return mQueue ? mQueue->GetAt(mPosition) : nullptr; }
};

} // namespace Zazi::RivoriCore
