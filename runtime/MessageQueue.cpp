#include "runtime/MessageQueue.h"

#include <new>

namespace Zazi::Messaging {

namespace {

// Locks only when the queue guards itself.
class OptionalLock {
public:
    OptionalLock(Thread::Futex& futex, bool use) : mFutex(use ? &futex : nullptr) {
        if (mFutex) mFutex->Lock();
    }
    ~OptionalLock() {
        if (mFutex) mFutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Thread::Futex* mFutex;
};

} // namespace

MessageQueue::MessageQueue(Allocator::ICoreAllocator* allocator, bool useLock)
    : mUseLock(useLock), mAllocator(allocator, nullptr, 0) {}

MessageQueue::~MessageQueue() { FreeAll(); }

void MessageQueue::FreeAll() {
    OptionalLock lock(mLock, mUseLock);
    Node* node = mHead;
    while (node) {
        Node* next = node->mNext;
        node->~Node();
        mAllocator.Deallocate(node, sizeof(Node));
        node = next;
    }
    mHead = mTail = nullptr;
    mCount = 0;
}

bool MessageQueue::Insert(const Message& message) {
    void* block = mAllocator.Allocate(sizeof(Node));
    if (!block) return false;
    Node* node = new (block) Node{nullptr, nullptr, message};

    OptionalLock lock(mLock, mUseLock);
    // Search from the tail: nearly every post has the priority of the records already
    // queued, so it lands at the end after one comparison.
    Node* after = mTail;
    while (after && after->mMessage.mPriority < message.mPriority) after = after->mPrev;
    node->mPrev = after;
    node->mNext = after ? after->mNext : mHead;
    if (node->mNext)
        node->mNext->mPrev = node;
    else
        mTail = node;
    if (after)
        after->mNext = node;
    else
        mHead = node;
    ++mCount;
    return true;
}

bool MessageQueue::PopFront(Message& out) {
    Node* node;
    {
        OptionalLock lock(mLock, mUseLock);
        node = mHead;
        if (!node) return false;
        mHead = node->mNext;
        if (mHead)
            mHead->mPrev = nullptr;
        else
            mTail = nullptr;
        --mCount;
    }
    out = node->mMessage;
    node->~Node();
    mAllocator.Deallocate(node, sizeof(Node));
    return true;
}

} // namespace Zazi::Messaging
