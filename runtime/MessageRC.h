#pragma once
// Reference-counted payloads of posted messages. A payload starts with a count of 0; the
// server takes the first reference when the message is posted and drops it after delivery,
// which destroys a payload nobody else holds.
#include "runtime/AtomicInt.h"

#include <cstdint>

namespace Zazi::Messaging {

class IMessageRC {
public:
    virtual ~IMessageRC() = default;
    // Both return the count after the change.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

class MessageRC : public IMessageRC {
public:
    MessageRC() noexcept { mRefCount.SetValue(0); }
    MessageRC(const MessageRC&) = delete;
    MessageRC& operator=(const MessageRC&) = delete;

    int32_t AddRef() override;
    // Deletes the object (through its deleting destructor) when the count reaches 0.
    int32_t Release() override;

    int32_t GetRefCount() const noexcept { return mRefCount.GetValue(); }

private:
    Thread::AtomicInt32 mRefCount;
};

// The general-purpose payload: N value words, each wide enough for a pointer, an integer of
// pointer size or a double, then one word cleared at construction.
template <int N>
struct MessageBasic {
    static_assert(N > 0, "a basic message carries at least one value");

    union Value {
        intptr_t mInt;
        double mDouble;
        void* mPointer;
    };

    MessageBasic() noexcept {
        for (Value& value : mValue) value.mInt = 0;
    }

    Value mValue[N];
    uint32_t mReserved = 0;
};

template <int N>
class MessageBasicRC : public MessageRC, public MessageBasic<N> {
public:
    MessageBasicRC() noexcept = default;
    explicit MessageBasicRC(intptr_t value) noexcept { this->mValue[0].mInt = value; }

    intptr_t GetInt(int index = 0) const noexcept { return this->mValue[index].mInt; }
    void SetInt(intptr_t value, int index = 0) noexcept { this->mValue[index].mInt = value; }
};

} // namespace Zazi::Messaging
