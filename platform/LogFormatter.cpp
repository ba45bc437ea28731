/*
 * Builds the text of a log record in the mOutput buffer, and installs that formatter on the
 * reporter and its AppDebugger channel. SetupLogFormatter returns early once a call has found a
 * reporter and run to its end.
 */
#include "platform/LogFormatter.h"

#include "runtime/LogReporter.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <atomic>
#include <cstring>

namespace Zazi::Brasq {

LogFormatter::LogFormatter(Allocator::ICoreAllocator* allocator, const char* name) : LogFormatterSimple(allocator) {
    SetName(name);
}

const char* LogFormatter::FormatRecord(const Trace::LogRecord& record) {
    const char* text = record.mMessage ? record.mMessage : "";
    const Trace::TraceHelper* helper = record.mTraceHelper;
    // A missing helper or name counts as unknown, and the text then goes out without a prefix.
    const char* category = helper && helper->GetName() ? helper->GetName() : "<Unknown>";
    // Text from anywhere is copied in, never used as a format.
    if (std::strcmp(category, "<Unknown>") == 0) {
        mOutput.Assign(text);
    } else {
        mOutput.Assign("[");
        mOutput.Append(category, std::strlen(category));
        // A text that opens with its own bracket follows without a space: category Net gives
        // "[Net] ready" but "[Net][io] ready".
        mOutput.Append(text[0] == '[' ? "]" : "] ", text[0] == '[' ? 1 : 2);
        mOutput.Append(text, std::strlen(text));
    }
    if (helper && helper->GetLevel() >= Trace::kTraceLocationLevel) {
        // Puts the location on its own line. Empty output has no last character to test, hence the
        // length check first.
        if (mOutput.Length() == 0 || mOutput.CStr()[mOutput.Length() - 1] != '\n') mOutput.Append("\n", 1);
        const Trace::SourceLocation* location = helper->GetLocation();
        mOutput.AppendFormatted("%s(%d): %s\n", location && location->mFile ? location->mFile : "",
                                location ? location->mLine : 0,
                                location && location->mFunction ? location->mFunction : "");
    }
    return mOutput.CStr();
}

void SetupLogFormatter() {
    static std::atomic<bool> done{false};
    if (done.load()) return;
    Trace::LogReporter* reporter = Trace::GetLogReporter();
    if (!reporter) return;
    Trace::LogChannel* channel = reporter->GetChannel("AppDebugger");
    Allocator::ICoreAllocator* allocator = reporter->GetAllocator();
    auto* formatter = new (allocator, "ZaziMCore::LogFormatter::formatter") LogFormatter(allocator);
    if (formatter) {
        formatter->AddRef();  // ours, dropped once the reporter and the channel hold theirs
        reporter->AddFormatter(formatter);
        if (channel) channel->SetFormatter(formatter);
        formatter->Release();
    }
    if (channel) channel->Release();
    // Set only after a reporter was found, so a call that came too early can be repeated.
    done.store(true);
}

void ShutdownTrace() { Trace::Shutdown(); }

} // namespace Zazi::Brasq
