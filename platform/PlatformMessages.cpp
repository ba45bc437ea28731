/*
 * Implements the reference count of message payloads and the text held by a notification payload.
 * Memory goes back to the allocator that gave it, so the owner must stay the same while a text is
 * held.
 */
#include "platform/PlatformMessages.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::Brasq {

int32_t MessageRC::AddRef() { return mRefCount.Increment(); }

int32_t MessageRC::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count != 0) return count;
    // Back to 1 so that a reference taken and dropped inside the destructor cannot destroy
    // the object a second time.
    mRefCount.SetValue(1);
    // Read before the destructor runs, since the member is gone afterwards.
    Allocator::ICoreAllocator* owner = mOwner;
    this->~MessageRC();
    if (owner) owner->Free(this);
    return 0;
}

void* MessageRC::Allocate(Allocator::ICoreAllocator* allocator, uint32_t size, const char* tag) {
    return allocator ? allocator->Alloc(size, tag, 1, 8, 0) : nullptr;
}

MessageNotification::~MessageNotification() {
    if (mText) {
        Allocator::ICoreAllocator* allocator = GetOwner() ? GetOwner() : Allocator::GetDefaultAllocator();
        allocator->Free(mText, mTextSize);
    }
}

bool MessageNotification::SetText(const char* text) {
    Allocator::ICoreAllocator* allocator = GetOwner() ? GetOwner() : Allocator::GetDefaultAllocator();
    if (mText) allocator->Free(mText, mTextSize);
    mText = nullptr;
    mTextSize = 0;
    // A null text just clears the old one and counts as success.
    if (!text) return true;
    const size_t length = std::strlen(text);
    // The size with its terminator must fit 32 bits: "abc" is stored as 4 bytes, and Free gets
    // that same size.
    if (length >= UINT32_MAX) return false;
    auto* copy = static_cast<char*>(allocator->Alloc(static_cast<uint32_t>(length + 1), "ZaziMCore::MessageNotification", 1));
    if (!copy) return false;
    std::memcpy(copy, text, length + 1);
    mText = copy;
    mTextSize = static_cast<uint32_t>(length + 1);
    return true;
}

} // namespace Zazi::Brasq
