/*
 * Turns a log record into text in a buffer the formatter owns and reuses for each record. The
 * buffer starts inside the object and moves to the allocator only when a text outgrows it, so
 * short messages need no allocation. Because the buffer is shared, a returned line holds only
 * until the next record is formatted or the formatter is destroyed.
 */
#include "runtime/LogFormatterSimple.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/Printf.h"
#include "runtime/TraceHelper.h"

#include <cstring>

namespace Zazi::Trace {

namespace {

constexpr const char* kTag = "ZaziTrace/LogFormatterSimple";

} // namespace

LogFormatterSimple::Text::~Text() {
    if (mData != mInPlace) mAllocator->Free(mData, 0);
}

// Capacity counts the terminator. Growth doubles, or takes the request if that is larger: from
// 2048, asking for 2049 gives 4096 and asking for 5000 gives 5000. The old storage is let go only
// after the copy, so a failed allocation changes nothing.
bool LogFormatterSimple::Text::Reserve(size_t capacity) {
    if (capacity <= mCapacity) return true;
    if (capacity > UINT32_MAX) return false;
    size_t grown = mCapacity * 2;
    if (grown < capacity || grown > UINT32_MAX) grown = capacity;
    auto* data = static_cast<char*>(mAllocator->Alloc(static_cast<uint32_t>(grown), kTag, 0));
    if (!data) return false;
    std::memcpy(data, mData, mLength + 1);
    if (mData != mInPlace) mAllocator->Free(mData, 0);
    mData = data;
    mCapacity = grown;
    return true;
}

bool LogFormatterSimple::Text::Assign(const char* text) {
    if (text == mData) return true;
    if (!text) text = "";
    const size_t length = std::strlen(text);
    // A text inside our own storage already fits the capacity, so this cannot free it before the
    // move below.
    if (!Reserve(length + 1)) return false;
    std::memmove(mData, text, length + 1); // text may lie inside our own storage
    mLength = length;
    return true;
}

bool LogFormatterSimple::Text::Append(const char* text, size_t length) {
    if (!Reserve(mLength + length + 1)) return false;
    std::memcpy(mData + mLength, text, length);
    mLength += length;
    mData[mLength] = 0;
    return true;
}

bool LogFormatterSimple::Text::AppendFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first formatting pass uses up args; a second pass needs its own copy.
    va_copy(again, args);
    const int32_t length = StdC::Vsnprintf(mData + mLength, mCapacity - mLength, format, args);
    va_end(args);
    bool ok = length >= 0;
    // Equal is already too long, since the terminator needs a byte: with 10 bytes left, 10
    // characters do not fit and 11 are reserved.
    if (ok && static_cast<size_t>(length) >= mCapacity - mLength) {
        // Did not fit: grow and format again from the same place.
        ok = Reserve(mLength + static_cast<size_t>(length) + 1);
        if (ok) StdC::Vsnprintf(mData + mLength, mCapacity - mLength, format, again);
    }
    va_end(again);
    if (!ok) {
        mData[mLength] = 0; // drop a partial piece
        return false;
    }
    mLength += static_cast<size_t>(length);
    return true;
}

// The two texts take the allocator from the member, not the parameter, so mAllocator must stay
// declared before them.
LogFormatterSimple::LogFormatterSimple(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()), mName(mAllocator), mOutput(mAllocator) {}

LogFormatterSimple::~LogFormatterSimple() = default;

int32_t LogFormatterSimple::AddRef() { return mRefCount.Increment(); }

int32_t LogFormatterSimple::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count != 0) return count;
    // An AddRef and Release pair during destruction then goes 1, 2, 1 and does not reach zero a
    // second time.
    mRefCount.SetValue(1); // pinned: destruction starts once
    delete this;
    return 0;
}

// Each pointer is converted to the type its id names before it becomes void*, so the caller must
// cast back to that same type. No reference is added.
void* LogFormatterSimple::AsInterface(uint32_t id) {
    switch (id) {
    case kIIDLogFormatter:
        return static_cast<ILogFormatter*>(this);
    case kIIDLogFormatterSimple:
        return this;
    case kIIDUnknown32:
        return static_cast<IUnknown32*>(this);
    default:
        return nullptr;
    }
}

const char* LogFormatterSimple::FormatRecord(const LogRecord& record) {
    // A null message becomes empty text and so prints as a bare newline. With a location, "hi"
    // becomes "hi\nmain.cpp(12): Run\n".
    mOutput.Assign(record.mMessage);
    if (mOutput.Length() == 0 || mOutput.CStr()[mOutput.Length() - 1] != '\n') mOutput.Append("\n", 1);
    const TraceHelper* helper = record.mTraceHelper;
    if (helper && helper->GetLevel() >= kTraceLocationLevel) {
        const SourceLocation* location = helper->GetLocation();
        mOutput.AppendFormatted("%s(%d): %s\n", location->mFile ? location->mFile : "", location->mLine,
                                location->mFunction ? location->mFunction : "");
    }
    return mOutput.CStr();
}

void LogFormatterSimple::SetName(const char* name) { mName.Assign(name); }

ILogFormatter* LogFormatterSimple::Clone() {
    // The clone shares the allocator and copies the name; the formatted output stays behind.
    auto* clone = new (mAllocator, kTag) LogFormatterSimple(mAllocator);
    if (clone) clone->SetName(mName.CStr());
    return clone;
}

} // namespace Zazi::Trace
