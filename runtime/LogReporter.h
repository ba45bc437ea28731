#pragma once
// The trace library's log reporter: named output channels, each of which may format its
// records through a formatter of its own. "AppDebugger" is the standard-output channel the
// tracer writes to; without a formatter it writes the plain text.
#include "runtime/TraceInterfaces.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Trace {

class LogChannel {
public:
    static constexpr size_t kNameCapacity = 64;

    int32_t AddRef();
    // The reporter keeps its channels; a release never destroys one.
    int32_t Release();
    const char* GetName() const { return mName; }
    // Takes a reference on the formatter and drops the one on the formatter it had.
    void SetFormatter(ILogFormatter* formatter);
    ILogFormatter* GetFormatter() const { return mFormatter; }

private:
    friend class LogReporter;

    char mName[kNameCapacity] = {};
    ILogFormatter* mFormatter = nullptr;
    int32_t mRefCount = 0;
};

class LogReporter {
public:
    static constexpr uint32_t kMaxChannels = 8;
    static constexpr uint32_t kMaxFormatters = 8;

    Allocator::ICoreAllocator* GetAllocator() const;
    // The channel with a reference the caller releases; made when missing. Null when the
    // name is null, too long, or every channel is taken.
    LogChannel* GetChannel(const char* name);
    // Keeps a reference on the formatter until the trace library shuts down. False when full.
    bool AddFormatter(ILogFormatter* formatter);
    // Writes the record to the output through the channel's formatter; false (nothing
    // written) when the channel has none.
    bool WriteThroughChannel(const char* name, const LogRecord& record, void (*write)(const char* line));
    // Drops every formatter; the channels stay, without formatters.
    void ReleaseAll();

private:
    LogChannel mChannels[kMaxChannels];
    uint32_t mChannelCount = 0;
    ILogFormatter* mFormatters[kMaxFormatters] = {};
    uint32_t mFormatterCount = 0;
};

// Null once the trace library is shut down.
LogReporter* GetLogReporter();
// Called by the library's shut-down.
void ReleaseLogReporter();
// For the tracer: writes the record through the named channel's formatter. False (nothing
// written) when there is no reporter yet or the channel has no formatter.
bool WriteThroughLogChannel(const char* name, const LogRecord& record, void (*write)(const char* line));

} // namespace Zazi::Trace
