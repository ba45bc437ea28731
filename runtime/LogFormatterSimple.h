#pragma once
// The plain log formatter: the message on its own line, then the source location for
// messages of location level. The platform's own formatter derives from it.
#include "runtime/AtomicInt.h"
#include "runtime/TraceInterfaces.h"

#include <cstddef>

namespace Zazi::Trace {

class LogFormatterSimple : public ILogFormatter, public ZoneObject {
public:
    // A null allocator means the default allocator.
    explicit LogFormatterSimple(Allocator::ICoreAllocator* allocator = nullptr);
    ~LogFormatterSimple() override;

    int32_t AddRef() override;
    int32_t Release() override;
    void* AsInterface(uint32_t id) override;
    const char* FormatRecord(const LogRecord& record) override;
    void SetName(const char* name) override;
    const char* GetName() const override { return mName.CStr(); }
    ILogFormatter* Clone() override;

    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

protected:
    // Text that keeps ordinary messages in place and takes further storage from the
    // formatter's allocator. When that fails the text keeps what it had.
    class Text {
    public:
        static constexpr size_t kInPlaceSize = 2048;

        explicit Text(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) { mInPlace[0] = 0; }
        ~Text();
        Text(const Text&) = delete;
        Text& operator=(const Text&) = delete;

        const char* CStr() const { return mData; }
        size_t Length() const { return mLength; }
        bool Assign(const char* text);
        bool Append(const char* text, size_t length);
        bool AppendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    private:
        bool Reserve(size_t capacity);

        Allocator::ICoreAllocator* mAllocator;
        char* mData = mInPlace;
        size_t mLength = 0;
        size_t mCapacity = kInPlaceSize; // including the terminator
        char mInPlace[kInPlaceSize];
    };

    Allocator::ICoreAllocator* mAllocator;
    Thread::AtomicInt32 mRefCount;
    Text mName;
    Text mOutput;
};

} // namespace Zazi::Trace
