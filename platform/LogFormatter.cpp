#include "platform/LogFormatter.h"

#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <cstring>

namespace Zazi::Brasq {

LogFormatter::LogFormatter(Allocator::ICoreAllocator* allocator, const char* name) : LogFormatterSimple(allocator) {
    SetName(name);
}

const char* LogFormatter::FormatRecord(const Trace::LogRecord& record) {
    const char* text = record.mMessage ? record.mMessage : "";
    const Trace::TraceHelper* helper = record.mTraceHelper;
    const char* category = helper && helper->GetName() ? helper->GetName() : "<Unknown>";
    // Text from anywhere is copied in, never used as a format.
    if (std::strcmp(category, "<Unknown>") == 0) {
        mOutput.Assign(text);
    } else {
        mOutput.Assign("[");
        mOutput.Append(category, std::strlen(category));
        mOutput.Append(text[0] == '[' ? "]" : "] ", text[0] == '[' ? 1 : 2);
        mOutput.Append(text, std::strlen(text));
    }
    if (helper && helper->GetLevel() >= Trace::kTraceLocationLevel) {
        if (mOutput.Length() == 0 || mOutput.CStr()[mOutput.Length() - 1] != '\n') mOutput.Append("\n", 1);
        const Trace::SourceLocation* location = helper->GetLocation();
        mOutput.AppendFormatted("%s(%d): %s\n", location && location->mFile ? location->mFile : "",
                                location ? location->mLine : 0,
                                location && location->mFunction ? location->mFunction : "");
    }
    return mOutput.CStr();
}

void ShutdownTrace() { Trace::Shutdown(); }

} // namespace Zazi::Brasq
