/*
 * Checks the lines the log formatter builds from trace records, first by calling it directly and
 * then through real trace calls. A record joins a text with a helper that carries the category,
 * level and source location. The formatter owns the line it returns and reuses it for the next
 * record. The final test installs the formatter, traces, and shuts tracing down in a child process
 * that reports back through its exit code.
 */
#include "platform/LogFormatter.h"
#include "runtime/LogReporter.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Zazi::Brasq::LogFormatter;

std::string Format(const char* category, int32_t level, const char* text) {
    // A trace point of the given category; only read, never traced through.
    Zazi::Trace::TraceHelper helper(Zazi::Trace::kTraceKindTrace, category, level, Zazi::Trace::SourceLocation{"Net.cpp", 42, "Connect"});
    LogFormatter formatter;
    // The returned line belongs to the local formatter. It is copied into the std::string before
    // the formatter is destroyed.
    return formatter.FormatRecord(Zazi::Trace::LogRecord{text, &helper});
}

TEST(LogFormatterTest, LinesFollowCategoryAndLevel) {
    struct Case {
        const char* mCategory;
        int32_t mLevel;
        const char* mText;
        const char* mExpected;
    };
    // At level 100 the source location follows on its own line, and at 99 it does not. A line
    // break is put before it only if the text lacks one, so "x" and "x\n" give the same result. A
    // text that starts with a bracket is joined to the category without a space. A null or
    // "<Unknown>" category adds no prefix.
    const Case cases[] = {
        {"Net", 99, "x", "[Net] x"},
        {"Net", 99, "[tag] x", "[Net][tag] x"},
        {"Net", 100, "x", "[Net] x\nNet.cpp(42): Connect\n"},
        {"Net", 100, "x\n", "[Net] x\nNet.cpp(42): Connect\n"},
        {"<Unknown>", 50, "plain", "plain"},
        {nullptr, 50, "plain", "plain"},  // no category given
        {"Net", 99, "100% %s %n", "[Net] 100% %s %n"},  // text is never a format
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.mCategory, c.mLevel, c.mText), c.mExpected) << c.mText;
    }
}

TEST(LogFormatterTest, TheNextRecordOverwritesTheLine) {
    Zazi::Trace::TraceHelper helper(Zazi::Trace::kTraceKindTrace, "Net", 10, Zazi::Trace::SourceLocation{"a.cpp", 1, "f"});
    LogFormatter formatter;
    formatter.FormatRecord(Zazi::Trace::LogRecord{"first", &helper});
    // Nothing of "first" may remain, so a caller that needs a line for longer has to copy it
    // before formatting the next record.
    EXPECT_STREQ(formatter.FormatRecord(Zazi::Trace::LogRecord{"second", &helper}), "[Net] second");
    EXPECT_STREQ(formatter.GetName(), "ZaziMCore/LogFormatter");
}

// Installing the formatter and shutting the trace library down are for good, so the test
// runs in a child process of its own.
TEST(LogFormatterSetupDeathTest, TraceLinesGoThroughThePlatformFormatterUntilShutdown) {
    // In this style the child starts the test program anew and runs only this test, instead of
    // continuing from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both stderr lines contain the matched word, so it is the exit code that tells success from
    // failure. The second trace call passes "50% done" as an argument, and its percent sign has to
    // come out unchanged. After the shutdown the log reporter is null and a trace call prints
    // nothing.
    EXPECT_EXIT(
        {
            Zazi::Trace::GetTraceServer();  // makes the tracer
            Zazi::Brasq::SetupLogFormatter();
            Zazi::Brasq::SetupLogFormatter();  // once per process
            testing::internal::CaptureStdout();
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "Net", 50, "hello %d", 7);
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "Net", 50, "[tag] %s", "50% done");
            std::fflush(stdout);
            bool ok = testing::internal::GetCapturedStdout() == "[Net] hello 7\n[Net][tag] 50% done\n";

            Zazi::Brasq::ShutdownTrace();
            ok = ok && Zazi::Trace::GetLogReporter() == nullptr;
            testing::internal::CaptureStdout();
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "Net", 50, "silent");
            std::fflush(stdout);
            ok = ok && testing::internal::GetCapturedStdout().empty();
            std::fprintf(stderr, ok ? "formatted\n" : "not formatted\n");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "formatted");
}

} // namespace
