/*
 * Keeps a fixed number of piece descriptions in a ring and refills it from the generator through
 * the filter. The head marks the next piece to take, the tail the last one written, and the count
 * tells a full ring from an empty one. Each append advances the tail before writing, so the slot
 * after the tail must be the head whenever the ring is empty. Saving stores only the kinds, front
 * first, and loading pushes them back in that order.
 */
#include "game/core/QuadrelQueue.h"

#include "data/savegame/SGEntry.h"
#include "game/core/ByteStream.h"
#include "game/core/EngineMessages.h"
#include "game/core/GeneratorFilter.h"
#include "game/core/QuadrelBag.h"

#include <new>

namespace Zazi::RivoriCore {

namespace {

IGeneratorFilter* CreateFilter() { return new NoGeneratorFilter(); }

void DestroyFilter(IGeneratorFilter* filter) { delete filter; }

} // namespace

QuadrelQueue::QuadrelQueue(IQuadrelGenerator* generator, int32_t capacity)
    : mCapacity(capacity > 0 ? capacity : 1), mGenerator(generator) {
    // Starts one step before the head: with 5 slots the tail is 4, and the first append moves it
    // to (4 + 1) % 5 = 0, where the head already stands.
    mTail = mCapacity - 1;
    void* block = AllocCoreBlock(sizeof(QuadrelDescription) * static_cast<size_t>(mCapacity),
                                 alignof(QuadrelDescription));
    if (block) {
        mSlots = static_cast<QuadrelDescription*>(block);
        for (int32_t i = 0; i < mCapacity; ++i) new (&mSlots[i]) QuadrelDescription();
    } else {
        // Without slots nothing can be queued; keep the queue consistent as an empty one.
        mCapacity = 0;
        mTail = -1;
    }
    mFilter = CreateFilter();
}

QuadrelQueue::~QuadrelQueue() {
    DestroyFilter(mFilter);
    FreeCoreBlock(mSlots);
}

const QuadrelDescription* QuadrelQueue::GetAt(int32_t i) const {
    if (i < 0 || i >= mCount) return nullptr;
    return &mSlots[(mHead + i) % mCapacity];
}

void QuadrelQueue::PeekFront(QuadrelDescription& description) const {
    // An empty queue has nothing at its head; hand back the empty description, not whatever
    // an old slot still holds.
    description = mCount > 0 ? mSlots[mHead % mCapacity] : QuadrelDescription::None();
}

void QuadrelQueue::Pop(QuadrelDescription& description) {
    // The count test also keeps a queue with capacity 0 away from the modulo below.
    if (mCount > 0) {
        description = mSlots[mHead];
        mHead = (mHead + 1) % mCapacity;
        --mCount;
    } else {
        description = QuadrelDescription::None();
    }
}

void QuadrelQueue::Dequeue(QuadrelDescription& description) {
    Pop(description);
    EngineMessaging::Send(kMsgQueueTaken);
    QuadrelDescription generated;
    Generate(generated);
    // Pop has normally just freed a slot. With a capacity of 0 there is none, and the generated
    // piece is dropped although it was drawn and is announced.
    if (mCount < mCapacity) {
        mTail = (mTail + 1) % mCapacity;
        mSlots[mTail] = generated;
        ++mCount;
    }
    EngineMessaging::Send(kMsgQueueAdded);
}

bool QuadrelQueue::Push(int32_t kind, int32_t serial, int32_t count, int32_t type, bool special) {
    if (mCount >= mCapacity) return false;
    mTail = (mTail + 1) % mCapacity;
    mSlots[mTail] = QuadrelDescription{kind, serial, count, type, special};
    ++mCount;
    return true;
}

void QuadrelQueue::Clear() {
    // Moves the head behind the last piece instead of back to 0, because the tail stays put. With
    // 5 slots, head 3 and count 4, the tail is 1 and the head becomes (3 + 4) % 5 = 2, the slot
    // the next append writes.
    if (mCapacity > 0) mHead = (mHead + mCount) % mCapacity;
    mCount = 0;
}

void QuadrelQueue::ReadKinds(ByteInputStream* stream) {
    if (!stream || !stream->IsValid()) return;
    Clear();
    // The block comes from a save file: stop at its end, and skip values that are no kind.
    for (int32_t i = 0; i < mCapacity && stream->HasData(); ++i) {
        const int32_t kind = stream->ReadInt32();
        if (stream->HasFailed()) break;
        // A skipped value still uses up one of the capacity rounds, so the queue can end up
        // shorter than its capacity until Fill runs.
        if (kind < 0 || kind > 6) continue;
        Push(kind, -1, -1, -1, false);
    }
}

int32_t QuadrelQueue::WriteKinds(ByteOutputStream* stream) const {
    if (!stream) return 0;
    for (int32_t i = 0; i < mCount; ++i) stream->WriteInt32(mSlots[(mHead + i) % mCapacity].mKind);
    return mCount;
}

void QuadrelQueue::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"QueueData")) {
        ByteInputStream stream(field->GetBytes(), static_cast<int32_t>(field->GetSize()));
        ReadKinds(&stream);
    }
    if (mGenerator) mGenerator->Unserialize(group->FindGroup(u"QuadrelGen"));
}

void QuadrelQueue::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"QueueCapacity")) field->SetInt(mCapacity);
    if (SGSystem::SGField* field = group->FindField(u"QueueData")) {
        // Four bytes for each kind: a queue of 5 pieces gives a block of 20.
        ByteOutputStream stream(mCount * 4);
        WriteKinds(&stream);
        if (!stream.HasFailed()) field->SetBytes(stream.GetData(), stream.GetSize());
    }
    if (mGenerator) mGenerator->Serialize(group->FindGroup(u"QuadrelGen"));
    group->SetValid(true);
}

void QuadrelQueue::Reset() {
    DestroyFilter(mFilter);
    mFilter = CreateFilter();
    // Leaves the queue empty; a later Fill draws the new pieces.
    Clear();
    if (mGenerator) mGenerator->Reset();
}

void QuadrelQueue::Generate(QuadrelDescription& description) {
    description = QuadrelDescription::Plain(mFilter ? mFilter->Filter(mGenerator) : -1);
}

void QuadrelQueue::EnqueueGenerated() {
    QuadrelDescription generated;
    Generate(generated);
    Push(generated.mKind, generated.mPowerUpSerial, generated.mPowerUpCount, generated.mPowerUpType,
         generated.mSpecial);
    EngineMessaging::Send(kMsgQueueAdded);
}

void QuadrelQueue::Fill() {
    while (mCount < mCapacity) EnqueueGenerated();
}

} // namespace Zazi::RivoriCore
