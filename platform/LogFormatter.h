#pragma once
// The platform's log line: the category in square brackets before the text, and the source
// location on a line of its own for records of location level.
#include "runtime/LogFormatterSimple.h"

namespace Zazi::Brasq {

class LogFormatter : public Trace::LogFormatterSimple {
public:
    // A null allocator means the default allocator.
    explicit LogFormatter(Allocator::ICoreAllocator* allocator = nullptr, const char* name = "ZaziMCore/LogFormatter");

    // The text stays valid until the next record.
    const char* FormatRecord(const Trace::LogRecord& record) override;
};

// Installs the platform formatter on the trace library's standard-output channel
// ("AppDebugger"), once per process. Nothing when the trace library is already shut down.
void SetupLogFormatter();

// Ends the trace library for good (at termination); afterwards no formatter can be installed.
void ShutdownTrace();

} // namespace Zazi::Brasq
