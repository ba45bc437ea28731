#pragma once
// The interfaces of the trace library. They have the shapes of the platform's
// reference-counted bases but are declared here, so the library stands on its own.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Trace {

class TraceHelper;

// Interface ids answered by AsInterface.
constexpr uint32_t kIIDUnknown32 = 0xEE3F516Eu;
constexpr uint32_t kIIDLogFormatter = 0x6E9F4237u;
constexpr uint32_t kIIDLogFormatterSimple = 0x0E9F1FF0u;
constexpr uint32_t kIIDTracer = 0x6C7CA8E4u;
constexpr uint32_t kIIDTraceHelperTable = 0x6E8D0051u;
// Asked for by the platform's formatter set-up; nothing in this library offers it.
constexpr uint32_t kIIDTraceServer = 0x23AB34A1u;

struct SourceLocation {
    const char* mFile;
    int32_t mLine;
    const char* mFunction;
};

class IRefCount {
public:
    // Each returns the new count.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    virtual ~IRefCount() = default;
};

class IUnknown32 : public IRefCount {
public:
    // The object as the interface with that id, or null when it does not implement it.
    virtual void* AsInterface(uint32_t id) = 0;
};

// What a formatter needs of a log record: the message and the trace point that issued it.
struct LogRecord {
    const char* mMessage;
    const TraceHelper* mTraceHelper;
};

class ILogFormatter : public IUnknown32 {
public:
    // The text stays valid until the next call on the same formatter.
    virtual const char* FormatRecord(const LogRecord& record) = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetName() const = 0;
    virtual ILogFormatter* Clone() = 0;
};

class ITracer : public IUnknown32 {
public:
    virtual int32_t Trace(TraceHelper* helper, const char* text) = 0;
    virtual int32_t TraceFormatted(TraceHelper* helper, const char* format, va_list args) = 0;
    virtual bool IsFiltered(TraceHelper* helper) = 0;
    virtual void SetFlushOutput(bool flush) = 0;
    virtual bool GetFlushOutput() const = 0;
    virtual void Destroy() = 0;
};

class ITraceHelperTable : public IUnknown32 {
public:
    virtual void RefreshHelpers() = 0;
    virtual void SetTracer(ITracer* tracer) = 0;
    virtual void SetAllEnabled(bool enabled) = 0;
    virtual void AddHelper(TraceHelper* helper) = 0;
    virtual void RemoveHelper(TraceHelper* helper) = 0;
    virtual TraceHelper* CreateHelper(int32_t kind, const char* name, int32_t level,
                                      const SourceLocation& location) = 0;
};

// Base of the library's objects that remember the allocator they came from, so that a
// delete anywhere returns the block to the right heap.
class ZoneObject {
public:
    virtual ~ZoneObject() = default;

    // A null allocator means the library's default allocator. Null when the heap is out.
    static void* operator new(size_t size, Allocator::ICoreAllocator* allocator, const char* tag) noexcept;
    static void operator delete(void* object) noexcept;
    // Used only when a constructor fails half-way.
    static void operator delete(void* object, Allocator::ICoreAllocator* allocator, const char* tag) noexcept;
};

} // namespace Zazi::Trace
