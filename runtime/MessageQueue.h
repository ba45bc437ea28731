#pragma once
// The posted messages of a server, highest priority first and first in, first out among
// equal priorities. The server guards its queue with a lock of its own; a queue built with
// useLock guards itself instead.
#include "runtime/CoreAllocatorAdapter.h"
#include "runtime/Futex.h"

#include <cstdint>

namespace Zazi::Messaging {

class IMessageRC;
class IHandler;

class MessageQueue {
public:
    struct Message {
        uint32_t mId = 0;
        IMessageRC* mMessage = nullptr; // handed to the handlers as their data
        IHandler* mTarget = nullptr;    // when set, the only receiver
        int32_t mPriority = 0;
    };

    MessageQueue(Allocator::ICoreAllocator* allocator, bool useLock);
    ~MessageQueue(); // frees the records; the payloads are the owner's to release
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Queues a copy of the record after every record of greater or equal priority. False
    // when the record could not be allocated; the queue is then unchanged.
    bool Insert(const Message& message);
    // Takes the head record out; false when the queue is empty.
    bool PopFront(Message& out);
    uint32_t GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }

private:
    struct Node {
        Node* mNext;
        Node* mPrev;
        Message mMessage;
    };

    void FreeAll();

    bool mUseLock;
    Node* mHead = nullptr;
    Node* mTail = nullptr;
    uint32_t mCount = 0;
    Allocator::CoreAllocatorAdapter mAllocator;
    Thread::Futex mLock;
};

} // namespace Zazi::Messaging
