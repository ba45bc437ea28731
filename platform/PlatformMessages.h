#pragma once
// The vocabulary of the platform message server: ids and payloads. An id's low byte names
// the channel, bit 0x100 marks a processed message (sent after a module handled the raw one
// the operating-system glue posted), and the event within a channel steps by 0x20000.
#include "runtime/AtomicInt.h"
#include "runtime/MessageRC.h"

#include <cstdint>
#include <new>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Brasq {

constexpr bool IsRawMessageId(uint32_t id) { return (id & 0x100u) == 0; }
constexpr bool IsProcessedMessageId(uint32_t id) { return (id & 0x100u) != 0; }

namespace MessageId {
// Life cycle: raw requests, then what the life cycle announces.
constexpr uint32_t kStopRequest = 0x7;
constexpr uint32_t kBecameActive = 0x20007;
constexpr uint32_t kResigningActive = 0x40007;
constexpr uint32_t kEnteredBackground = 0x60007;
constexpr uint32_t kEnteringForeground = 0x80007;
constexpr uint32_t kStartUp = 0xA0007;
constexpr uint32_t kLifeCycleStopped = 0x107;
constexpr uint32_t kLifeCycleActive = 0x20107;
constexpr uint32_t kLifeCyclePaused = 0x40107;
constexpr uint32_t kLifeCycleBackground = 0x60107;
constexpr uint32_t kLifeCycleForeground = 0x80107;
constexpr uint32_t kLifeCycleInitialised = 0xA0107;
constexpr uint32_t kRawKeyDown = 0x40009;
constexpr uint32_t kRawKeyUp = 0x80009;
constexpr uint32_t kKeyDown = 0x40109;
constexpr uint32_t kKeyUp = 0x80109;
constexpr uint32_t kSystemKey = 0xA0109;
constexpr uint32_t kMemoryWarning = 0xB;
constexpr uint32_t kMemoryWarningHandled = 0x10B;
constexpr uint32_t kKeepAwakeChanged = 0x110;
constexpr uint32_t kFrameTick = 0x11;
constexpr uint32_t kUpdate = 0x111;
} // namespace MessageId

// A payload that remembers the allocator it came from. The last Release destroys it and
// returns its memory there; a payload without an owner (one on the stack) is never freed.
class MessageRC : public Messaging::IMessageRC {
public:
    explicit MessageRC(Allocator::ICoreAllocator* owner = nullptr) noexcept : mOwner(owner) { mRefCount.SetValue(0); }
    MessageRC(const MessageRC&) = delete;
    MessageRC& operator=(const MessageRC&) = delete;
    ~MessageRC() override = default;

    int32_t AddRef() override;
    int32_t Release() override;

    int32_t GetRefCount() const { return mRefCount.GetValue(); }
    Allocator::ICoreAllocator* GetOwner() const { return mOwner; }
    void SetOwner(Allocator::ICoreAllocator* owner) { mOwner = owner; }

    // Allocates from the allocator (which becomes the owner) and constructs T there; null
    // when the allocator is out of memory.
    template <typename T>
    static T* Create(Allocator::ICoreAllocator* allocator, const char* tag);

private:
    static void* Allocate(Allocator::ICoreAllocator* allocator, uint32_t size, const char* tag);

    Thread::AtomicInt32 mRefCount;
    Allocator::ICoreAllocator* mOwner;
};

class Message : public MessageRC {
public:
    using MessageRC::MessageRC;

    int32_t mSourceModuleId = -1;
    int32_t mSourceIndex = 0;
};

class MessageKeyChar : public Message {
public:
    using Message::Message;
    char16_t mCharacter = 0;
    int32_t mExtra = 0;
};

class MessageKeyData : public Message {
public:
    using Message::Message;
    int32_t mKeyCode = 0;
    int32_t mExtra = 0;
};

class MessageGameControllerConnection : public Message {
public:
    using Message::Message;
    int32_t mPlayerIndex = 0;
    int32_t mConnected = 0;
    int32_t mConnectedCount = 0;
};

class MessageGameControllerButton : public Message {
public:
    using Message::Message;
    int32_t mPlayerIndex = 0;
    int32_t mButton = 0;
    int32_t mPressed = 0;
    float mValue = 0.0f;
};

class MessageGameControllerDpad : public Message {
public:
    using Message::Message;
    int32_t mPlayerIndex = 0;
    int32_t mPad = 0;
    float mX = 0.0f;
    float mY = 0.0f;
};

class MessageLocation : public Message {
public:
    using Message::Message;
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    float mHorizontalAccuracy = 0.0f;
};

class MessageOrientation : public Message {
public:
    using Message::Message;
    int32_t mOrientation = 0;
};

class MessagePointer : public Message {
public:
    using Message::Message;
    float mX = 0.0f;
    float mY = 0.0f;
    uint32_t mPointerId = 0;
};

class MessageToggle : public Message {
public:
    using Message::Message;
    int32_t mValue = 0;  // a bool in a 32-bit field
};

class MessageKeyboardVisibilityChangingState : public Message {
public:
    using Message::Message;
    int32_t mState = 0;  // 0 will show, 1 will hide
};

class MessageNotification : public Message {
public:
    explicit MessageNotification(Allocator::ICoreAllocator* owner = nullptr) noexcept : Message(owner) {}
    ~MessageNotification() override;

    // Copies the text into memory of the owner allocator (the default one without an owner).
    // False when out of memory; the text is then empty.
    bool SetText(const char* text);
    const char* GetText() const { return mText ? mText : ""; }

    int64_t mErrorCode = 0;
    void* mDeviceToken = nullptr;  // not retained

private:
    char* mText = nullptr;
    uint32_t mTextSize = 0;
};

class MessageCoord2i : public Message {
public:
    using Message::Message;
    int32_t mX = 0;
    int32_t mY = 0;
};

class MessageCoord3f : public Message {
public:
    using Message::Message;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
};

template <typename T>
T* MessageRC::Create(Allocator::ICoreAllocator* allocator, const char* tag) {
    void* block = Allocate(allocator, sizeof(T), tag);
    return block ? new (block) T(allocator) : nullptr;
}

} // namespace Zazi::Brasq
