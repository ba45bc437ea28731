#pragma once
// The publish-and-subscribe hub. Handlers subscribe to a 32-bit message id with a priority;
// a message is either sent (every subscriber runs before the call returns) or posted
// (queued until the owner of the server processes the queue, once a frame). Any thread may
// send, post or subscribe; posted messages are delivered on the thread that processes the
// queue.
#include "runtime/AtomicInt.h"
#include "runtime/CoreAllocatorAdapter.h"
#include "runtime/Futex.h"
#include "runtime/MessageQueue.h"
#include "runtime/kelvstl/prime_rehash_policy.h"

#include <cstdint>

namespace Zazi::Messaging {

class IHandler;
class IMessageRC;

class Server {
public:
    // Subscribers of this id receive every message of the server, ahead of the message's
    // own subscribers.
    static constexpr uint32_t kAllMessagesId = 0xFFFFFFFFu;
    // For IsHandlerRegistered: search every id.
    static constexpr uint32_t kAnyId = 0;
    // For RemoveHandler: match a registration whatever its priority.
    static constexpr int32_t kAnyPriority = -9999;
    // Subscribers a delivery can reach without allocating.
    static constexpr uint32_t kInlineSnapshotCount = 32;

    struct HandlerInfo {
        IHandler* mHandler;
        int32_t mPriority;
        bool mAddRef; // recorded only: a handler has no reference operations to call
    };

    explicit Server(Allocator::ICoreAllocator* allocator);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Init();
    // Drops every subscription, then releases every queued message undelivered. The server
    // stays usable.
    bool Shutdown();

    // Ordered by priority, highest first, and newest first among equal priorities. There is
    // no duplicate check. False for a null handler or when memory runs out.
    bool AddHandler(IHandler* handler, uint32_t id, bool addRef = false, int32_t priority = 0);
    // Removes the first matching registration in list order; kAnyPriority matches any.
    bool RemoveHandler(IHandler* handler, uint32_t id, int32_t priority = kAnyPriority);
    // Removes the first registration of the handler under every id.
    bool RemoveHandlerFromAll(IHandler* handler);
    bool IsHandlerRegistered(IHandler* handler, uint32_t id);

    // With a target only the target is called.
    void MessageSend(uint32_t id, void* data = nullptr, IHandler* target = nullptr);
    // Takes a reference on the message; delivery (or Shutdown) drops it. Queued after every
    // message of greater or equal priority.
    void MessagePost(uint32_t id, IMessageRC* message = nullptr, int32_t priority = 0,
                     IHandler* target = nullptr);
    // Delivers until the queue is empty, including messages posted by the handlers meanwhile.
    // Returns how many messages it took from the queue.
    uint32_t ProcessQueue();

    // Holds (true) or releases (false) both locks, so that a caller can make a sequence of
    // calls atomic with respect to every other thread. Returns how many times the calling
    // thread now holds them through this call.
    uint32_t Lock(bool lock);

    uint64_t GetDispatchedCount() const { return mDispatchedCount.GetValue(); }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

private:
    struct Registration {
        Registration* mNext;
        HandlerInfo mInfo;
        uint64_t mSerial; // unique for the server's lifetime; identifies it across a delivery
    };

    struct HandlerList {
        Registration* mHead;
        uint32_t mCount;
    };

    // Id -> handler list, chained; bucket = id modulo bucket count. The table starts on one
    // inline bucket, so an idle server owns no memory.
    class HandlerMap {
    public:
        explicit HandlerMap(Allocator::ICoreAllocator* allocator);
        ~HandlerMap();
        HandlerMap(const HandlerMap&) = delete;
        HandlerMap& operator=(const HandlerMap&) = delete;

        HandlerList* Find(uint32_t id) const;
        bool Insert(uint32_t id, HandlerList* list); // false when memory runs out
        void Erase(uint32_t id);
        // visit(id, list) returns true to erase the entry it was given.
        template <typename Visitor>
        void VisitAll(Visitor&& visit);
        void Clear();
        uint32_t GetCount() const { return mElementCount; }

    private:
        struct Node {
            Node* mNext;
            uint32_t mId;
            HandlerList* mList;
        };

        void Rehash(uint32_t newBucketCount);
        void FreeBuckets();

        Node** mBuckets;
        uint32_t mBucketCount = 1;
        uint32_t mElementCount = 0;
        kelvstl::prime_rehash_policy mRehashPolicy{1.0f, 2.0f};
        Allocator::CoreAllocatorAdapter mAllocator;
        Node* mInlineBucket = nullptr;
    };

    class DeliverySnapshot;

    void Dispatch(uint32_t id, void* data);
    bool IsStillRegistered(uint32_t listId, uint64_t serial) const;
    void FreeList(HandlerList* list);
    // Unlinks the first registration of the handler matching priority; true when one went.
    bool RemoveFromList(HandlerList* list, IHandler* handler, int32_t priority);
    void LockHandlers() {
        if (mUseLocks) mHandlersLock.Lock();
    }
    void UnlockHandlers() {
        if (mUseLocks) mHandlersLock.Unlock();
    }
    void LockQueue() {
        if (mUseLocks) mQueueLock.Lock();
    }
    void UnlockQueue() {
        if (mUseLocks) mQueueLock.Unlock();
    }

    Thread::AtomicUInt64 mDispatchedCount;
    Allocator::ICoreAllocator* mAllocator;
    MessageQueue mQueue;
    Thread::Futex mQueueLock;
    HandlerMap mHandlers;
    Thread::Futex mHandlersLock;
    // Behaviour switches, all set for good by the constructor. Delivery always works on a
    // snapshot: walking the live lists could not survive a handler that unsubscribes.
    bool mUseLocks = true;
    [[maybe_unused]] bool mCopyHandlers = true;
    bool mDrainQueue = true;
    bool mRefCount = true;

    // Bumped (under mHandlersLock) whenever a registration goes, so that a delivery in
    // progress knows to check its remaining entries before calling them.
    Thread::AtomicUInt32 mRemovalCount;
    uint64_t mNextSerial = 0;   // guarded by mHandlersLock
    uint32_t mLockDepth = 0;    // nesting of Lock(true); touched only by the lock holder
};

} // namespace Zazi::Messaging
