#include "runtime/MessageServer.h"

#include "runtime/IHandler.h"
#include "runtime/MessageRC.h"
#include "runtime/Trace.h"

#include <cstring>
#include <new>

namespace Zazi::Messaging {

namespace {

const char* const kListTag = "ZaziMessage/List";

void LogLine(const char* text) { ZAZI_TRACE(2, "Messaging", 0, "Messaging::Server: %s", text); }

} // namespace

// ---------------------------------------------------------------------------------------
// Handler map

Server::HandlerMap::HandlerMap(Allocator::ICoreAllocator* allocator)
    : mBuckets(&mInlineBucket), mAllocator(allocator, nullptr, 0) {}

Server::HandlerMap::~HandlerMap() {
    Clear();
    FreeBuckets();
}

void Server::HandlerMap::FreeBuckets() {
    if (mBuckets != &mInlineBucket) mAllocator.Deallocate(mBuckets, sizeof(Node*) * mBucketCount);
    mInlineBucket = nullptr;
    mBuckets = &mInlineBucket;
    mBucketCount = 1;
}

Server::HandlerList* Server::HandlerMap::Find(uint32_t id) const {
    for (Node* node = mBuckets[id % mBucketCount]; node; node = node->mNext)
        if (node->mId == id) return node->mList;
    return nullptr;
}

bool Server::HandlerMap::Insert(uint32_t id, HandlerList* list) {
    const auto [rehash, newBucketCount] = mRehashPolicy.CheckGrowth(mBucketCount, mElementCount, 1);
    if (rehash) Rehash(newBucketCount);

    void* block = mAllocator.Allocate(sizeof(Node));
    if (!block) return false;
    Node*& head = mBuckets[id % mBucketCount];
    head = new (block) Node{head, id, list};
    ++mElementCount;
    return true;
}

void Server::HandlerMap::Rehash(uint32_t newBucketCount) {
    void* block = mAllocator.Allocate(sizeof(Node*) * static_cast<std::size_t>(newBucketCount));
    if (!block) {
        // Keep chaining into the buckets we have and try again on the next insertion.
        mRehashPolicy.mNextResize = 0;
        return;
    }
    Node** buckets = static_cast<Node**>(block);
    std::memset(buckets, 0, sizeof(Node*) * static_cast<std::size_t>(newBucketCount));
    for (uint32_t b = 0; b < mBucketCount; ++b) {
        Node* node = mBuckets[b];
        while (node) {
            Node* next = node->mNext;
            Node*& head = buckets[node->mId % newBucketCount];
            node->mNext = head;
            head = node;
            node = next;
        }
    }
    if (mBuckets != &mInlineBucket) mAllocator.Deallocate(mBuckets, sizeof(Node*) * mBucketCount);
    mInlineBucket = nullptr;
    mBuckets = buckets;
    mBucketCount = newBucketCount;
}

void Server::HandlerMap::Erase(uint32_t id) {
    for (Node** link = &mBuckets[id % mBucketCount]; *link; link = &(*link)->mNext) {
        Node* node = *link;
        if (node->mId != id) continue;
        *link = node->mNext;
        mAllocator.Deallocate(node, sizeof(Node));
        --mElementCount;
        return;
    }
}

template <typename Visitor>
void Server::HandlerMap::VisitAll(Visitor&& visit) {
    for (uint32_t b = 0; b < mBucketCount; ++b) {
        Node** link = &mBuckets[b];
        while (*link) {
            Node* node = *link;
            if (visit(node->mId, node->mList)) {
                *link = node->mNext;
                mAllocator.Deallocate(node, sizeof(Node));
                --mElementCount;
            } else {
                link = &node->mNext;
            }
        }
    }
}

void Server::HandlerMap::Clear() {
    VisitAll([](uint32_t, HandlerList*) { return true; });
}

// ---------------------------------------------------------------------------------------
// Delivery snapshot: the registrations a delivery will call, copied while the lock is held
// so that handlers can change the subscriptions while it runs.

class Server::DeliverySnapshot {
public:
    struct Entry {
        IHandler* mHandler; // null once found unregistered
        uint64_t mSerial;
        uint32_t mListId;
    };

    explicit DeliverySnapshot(Allocator::ICoreAllocator* allocator)
        : mAllocator(allocator, nullptr, 0) {}
    ~DeliverySnapshot() {
        if (mEntries != mInline) mAllocator.Deallocate(mEntries, sizeof(Entry) * mCapacity);
    }
    DeliverySnapshot(const DeliverySnapshot&) = delete;
    DeliverySnapshot& operator=(const DeliverySnapshot&) = delete;

    // False when the snapshot could not grow; the entry is then left out.
    bool Append(IHandler* handler, uint64_t serial, uint32_t listId) {
        if (mCount == mCapacity && !Grow()) return false;
        mEntries[mCount++] = Entry{handler, serial, listId};
        return true;
    }

    uint32_t GetCount() const { return mCount; }
    Entry& operator[](uint32_t index) { return mEntries[index]; }

private:
    bool Grow() {
        const uint32_t capacity = mCapacity * 2;
        void* block = mAllocator.Allocate(sizeof(Entry) * static_cast<std::size_t>(capacity));
        if (!block) return false;
        Entry* entries = static_cast<Entry*>(block);
        std::memcpy(entries, mEntries, sizeof(Entry) * mCount);
        if (mEntries != mInline) mAllocator.Deallocate(mEntries, sizeof(Entry) * mCapacity);
        mEntries = entries;
        mCapacity = capacity;
        return true;
    }

    Allocator::CoreAllocatorAdapter mAllocator;
    Entry* mEntries = mInline;
    uint32_t mCount = 0;
    uint32_t mCapacity = kInlineSnapshotCount;
    Entry mInline[kInlineSnapshotCount];
};

// ---------------------------------------------------------------------------------------
// Server

Server::Server(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()),
      mQueue(mAllocator, false),
      mHandlers(mAllocator) {
    mDispatchedCount.SetValue(0);
    mRemovalCount.SetValue(0);
}

Server::~Server() { Shutdown(); }

bool Server::Init() { return true; }

void Server::FreeList(HandlerList* list) {
    Allocator::CoreAllocatorAdapter registrations(mAllocator, nullptr, 0);
    Registration* registration = list->mHead;
    while (registration) {
        Registration* next = registration->mNext;
        registrations.Deallocate(registration, sizeof(Registration));
        registration = next;
    }
    Allocator::CoreAllocatorAdapter(mAllocator, kListTag, 0).Deallocate(list, sizeof(HandlerList));
}

bool Server::Shutdown() {
    LockHandlers();
    bool removedAny = false;
    mHandlers.VisitAll([&](uint32_t, HandlerList* list) {
        removedAny = true;
        FreeList(list);
        return true;
    });
    if (removedAny) mRemovalCount.Increment();
    UnlockHandlers();

    // Released one at a time outside the lock: a payload's destructor may post again, and
    // whatever it posts is released here too.
    for (;;) {
        MessageQueue::Message record;
        LockQueue();
        const bool taken = mQueue.PopFront(record);
        UnlockQueue();
        if (!taken) break;
        if (mRefCount && record.mMessage) record.mMessage->Release();
    }
    return true;
}

bool Server::AddHandler(IHandler* handler, uint32_t id, bool addRef, int32_t priority) {
    if (!handler) return false;

    LockHandlers();
    HandlerList* list = mHandlers.Find(id);
    bool createdList = false;
    if (!list) {
        void* block = Allocator::CoreAllocatorAdapter(mAllocator, kListTag, 0).Allocate(sizeof(HandlerList));
        if (!block) {
            UnlockHandlers();
            LogLine("out of memory for a handler list");
            return false;
        }
        list = new (block) HandlerList{nullptr, 0};
        if (!mHandlers.Insert(id, list)) {
            FreeList(list);
            UnlockHandlers();
            LogLine("out of memory for a handler map entry");
            return false;
        }
        createdList = true;
    }

    void* block = Allocator::CoreAllocatorAdapter(mAllocator, nullptr, 0).Allocate(sizeof(Registration));
    if (!block) {
        if (createdList) {
            mHandlers.Erase(id);
            FreeList(list);
        }
        UnlockHandlers();
        LogLine("out of memory for a registration");
        return false;
    }
    auto* registration = new (block) Registration{nullptr, HandlerInfo{handler, priority, addRef}, ++mNextSerial};

    // Before the first registration of lower or equal priority: highest first, newest first
    // among equals.
    Registration** link = &list->mHead;
    while (*link && (*link)->mInfo.mPriority > priority) link = &(*link)->mNext;
    registration->mNext = *link;
    *link = registration;
    ++list->mCount;
    UnlockHandlers();
    return true;
}

bool Server::RemoveFromList(HandlerList* list, IHandler* handler, int32_t priority) {
    for (Registration** link = &list->mHead; *link; link = &(*link)->mNext) {
        Registration* registration = *link;
        if (registration->mInfo.mHandler != handler) continue;
        if (priority != kAnyPriority && registration->mInfo.mPriority != priority) continue;
        *link = registration->mNext;
        --list->mCount;
        Allocator::CoreAllocatorAdapter(mAllocator, nullptr, 0).Deallocate(registration, sizeof(Registration));
        mRemovalCount.Increment();
        return true;
    }
    return false;
}

bool Server::RemoveHandler(IHandler* handler, uint32_t id, int32_t priority) {
    LockHandlers();
    bool removed = false;
    if (HandlerList* list = mHandlers.Find(id)) {
        removed = RemoveFromList(list, handler, priority);
        if (list->mCount == 0) {
            mHandlers.Erase(id);
            FreeList(list);
        }
    }
    UnlockHandlers();
    return removed;
}

bool Server::RemoveHandlerFromAll(IHandler* handler) {
    LockHandlers();
    bool removedAny = false;
    mHandlers.VisitAll([&](uint32_t, HandlerList* list) {
        if (RemoveFromList(list, handler, kAnyPriority)) removedAny = true;
        if (list->mCount != 0) return false;
        FreeList(list);
        return true;
    });
    UnlockHandlers();
    return removedAny;
}

bool Server::IsHandlerRegistered(IHandler* handler, uint32_t id) {
    auto holds = [handler](const HandlerList* list) {
        for (const Registration* r = list->mHead; r; r = r->mNext)
            if (r->mInfo.mHandler == handler) return true;
        return false;
    };

    LockHandlers();
    bool found = false;
    if (id == kAnyId) {
        mHandlers.VisitAll([&](uint32_t listId, HandlerList* list) {
            if (!found && listId != kAnyId && holds(list)) found = true;
            return false;
        });
    } else if (const HandlerList* list = mHandlers.Find(id)) {
        found = holds(list);
    }
    UnlockHandlers();
    return found;
}

bool Server::IsStillRegistered(uint32_t listId, uint64_t serial) const {
    const HandlerList* list = mHandlers.Find(listId);
    if (!list) return false;
    for (const Registration* r = list->mHead; r; r = r->mNext)
        if (r->mSerial == serial) return true;
    return false;
}

void Server::Dispatch(uint32_t id, void* data) {
    DeliverySnapshot snapshot(mAllocator);
    bool truncated = false;
    auto append = [&](uint32_t listId) {
        if (const HandlerList* list = mHandlers.Find(listId))
            for (const Registration* r = list->mHead; r; r = r->mNext)
                if (!snapshot.Append(r->mInfo.mHandler, r->mSerial, listId)) truncated = true;
    };

    LockHandlers();
    uint32_t seenRemovals = mRemovalCount.GetValue();
    append(kAllMessagesId);
    if (id != kAllMessagesId) append(id);
    UnlockHandlers();
    if (truncated) LogLine("out of memory for a delivery snapshot; some handlers miss a message");

    const uint32_t count = snapshot.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        // A registration removed by an earlier handler of this delivery must not be called:
        // its object may be gone. Removals are rare, so the remaining entries are checked
        // again only when the server has seen one since the last look.
        if (mRemovalCount.GetValue() != seenRemovals) {
            LockHandlers();
            seenRemovals = mRemovalCount.GetValue();
            for (uint32_t j = i; j < count; ++j) {
                DeliverySnapshot::Entry& entry = snapshot[j];
                if (entry.mHandler && !IsStillRegistered(entry.mListId, entry.mSerial))
                    entry.mHandler = nullptr;
            }
            UnlockHandlers();
        }
        if (IHandler* handler = snapshot[i].mHandler) handler->HandleMessage(id, data);
    }
}

void Server::MessageSend(uint32_t id, void* data, IHandler* target) {
    if (target) {
        target->HandleMessage(id, data);
        return;
    }
    Dispatch(id, data);
}

void Server::MessagePost(uint32_t id, IMessageRC* message, int32_t priority, IHandler* target) {
    if (mRefCount && message) message->AddRef();

    LockQueue();
    const bool queued = mQueue.Insert(MessageQueue::Message{id, message, target, priority});
    UnlockQueue();
    if (!queued) {
        LogLine("out of memory for a queued message; the message is dropped");
        if (mRefCount && message) message->Release();
    }
}

uint32_t Server::ProcessQueue() {
    uint32_t taken = 0;
    bool firstPass = true;
    uint64_t stopMark = 0;
    for (;;) {
        MessageQueue::Message record;
        LockQueue();
        if (firstPass) {
            stopMark = mDispatchedCount.GetValue() + mQueue.GetCount();
            firstPass = false;
        }
        const bool got = mQueue.PopFront(record);
        if (got) {
            mDispatchedCount.Add(1);
            ++taken;
        }
        UnlockQueue();
        if (!got) return taken;

        if (record.mTarget)
            record.mTarget->HandleMessage(record.mId, record.mMessage);
        else
            Dispatch(record.mId, record.mMessage);
        if (mRefCount && record.mMessage) record.mMessage->Release();

        if (!mDrainQueue && mDispatchedCount.GetValue() >= stopMark) return taken;
    }
}

uint32_t Server::Lock(bool lock) {
    if (!mUseLocks) return 0;
    if (lock) {
        mHandlersLock.Lock();
        mQueueLock.Lock();
        return ++mLockDepth;
    }
    // Releasing what this thread does not hold would break the lock for its real owner.
    if (mQueueLock.GetOwner() != Thread::GetCurrentThreadId() || mLockDepth == 0) return 0;
    const uint32_t depth = --mLockDepth;
    mHandlersLock.Unlock();
    mQueueLock.Unlock();
    return depth;
}

} // namespace Zazi::Messaging
