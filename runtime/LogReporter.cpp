/*
 * Routes log records by channel name to the formatter set on that channel, and holds the
 * references that keep formatters alive. One process-wide lock guards the channels, the formatter
 * list and the reporter pointer; public calls nest inside each other under it. The reporter is
 * built on first request, and shutting down drops its formatters but leaves the object and its
 * channels in place.
 */
#include "runtime/LogReporter.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/Trace.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Zazi::Trace {

namespace {

// Recursive: a formatter may be released (and so destroyed) while the lock is held.
std::recursive_mutex& ReporterLock() {
    static std::recursive_mutex lock;
    return lock;
}

// In static storage and never destroyed, so that traces made during exit still find it.
alignas(LogReporter) unsigned char gReporterStorage[sizeof(LogReporter)];
// Null until the first GetLogReporter call and never reset afterwards; read and written under
// ReporterLock.
LogReporter* gReporter = nullptr;

} // namespace

int32_t LogChannel::AddRef() {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    return ++mRefCount;
}

int32_t LogChannel::Release() {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    // Stops at zero, so surplus releases do not drive the count negative.
    return mRefCount > 0 ? --mRefCount : 0;
}

void LogChannel::SetFormatter(ILogFormatter* formatter) {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    if (formatter == mFormatter) return;
    if (formatter) formatter->AddRef();
    ILogFormatter* old = mFormatter;
    // The new formatter is referenced and in place before the old one is released, since that
    // release may destroy the old one and run its code while the lock is held.
    mFormatter = formatter;
    if (old) old->Release();
}

Allocator::ICoreAllocator* LogReporter::GetAllocator() const { return Allocator::GetDefaultAllocator(); }

LogChannel* LogReporter::GetChannel(const char* name) {
    // A name may have at most 63 characters, which leaves room for the terminator and keeps the
    // strcpy below within mName.
    if (!name || std::strlen(name) >= LogChannel::kNameCapacity) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    for (uint32_t i = 0; i < mChannelCount; ++i) {
        if (std::strcmp(mChannels[i].mName, name) == 0) {
            mChannels[i].AddRef();
            return &mChannels[i];
        }
    }
    if (mChannelCount == kMaxChannels) return nullptr;
    // Channels sit in a fixed array and are not removed, so the returned pointer stays valid as
    // more are added.
    LogChannel& channel = mChannels[mChannelCount++];
    std::strcpy(channel.mName, name);
    channel.AddRef();
    return &channel;
}

bool LogReporter::AddFormatter(ILogFormatter* formatter) {
    if (!formatter) return false;
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    for (uint32_t i = 0; i < mFormatterCount; ++i) {
        // Adding a formatter again succeeds without a second reference, matching the single
        // release it gets in ReleaseAll.
        if (mFormatters[i] == formatter) return true;
    }
    if (mFormatterCount == kMaxFormatters) return false;
    formatter->AddRef();
    mFormatters[mFormatterCount++] = formatter;
    return true;
}

bool LogReporter::WriteThroughChannel(const char* name, const LogRecord& record, void (*write)(const char* line)) {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    for (uint32_t i = 0; i < mChannelCount; ++i) {
        LogChannel& channel = mChannels[i];
        if (std::strcmp(channel.mName, name) != 0 || !channel.mFormatter) continue;
        // The lock stays held until the line is written, because the line may live in the
        // formatter's own buffer, which another thread's record would overwrite.
        const char* line = channel.mFormatter->FormatRecord(record);
        if (line) write(line);
        // A channel with a formatter counts as handled even when the formatter returns null and
        // nothing is written.
        return true;
    }
    return false;
}

void LogReporter::ReleaseAll() {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    // SetFormatter takes the lock again, which works because it is recursive.
    for (uint32_t i = 0; i < mChannelCount; ++i) mChannels[i].SetFormatter(nullptr);
    for (uint32_t i = 0; i < mFormatterCount; ++i) mFormatters[i]->Release();
    mFormatterCount = 0;
}

LogReporter* GetLogReporter() {
    if (IsShutDown()) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    if (!gReporter) gReporter = new (gReporterStorage) LogReporter();
    return gReporter;
}

bool WriteThroughLogChannel(const char* name, const LogRecord& record, void (*write)(const char* line)) {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    // Does not create the reporter: before anyone has asked for one, the record is reported as not
    // written.
    return gReporter && gReporter->WriteThroughChannel(name, record, write);
}

void ReleaseLogReporter() {
    std::lock_guard<std::recursive_mutex> guard(ReporterLock());
    if (gReporter) gReporter->ReleaseAll();
}

} // namespace Zazi::Trace
