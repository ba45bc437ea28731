/*
 * Follows one log channel from lookup by name to written text. A record gets through only while
 * the channel has a formatter, and the reference counts show who holds that formatter at each
 * step.
 */
#include "runtime/LogFormatterSimple.h"
#include "runtime/LogReporter.h"
#include "runtime/TraceHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zazi::Trace;

std::string gWritten;

// A plain function can capture nothing, so the text gathers in a global that the test clears
// first.
void Collect(const char* line) { gWritten += line; }

TEST(LogReporterTest, ChannelsAreFoundByNameAndFormatThroughTheirFormatter) {
    LogReporter* reporter = GetLogReporter();
    ASSERT_NE(reporter, nullptr);
    LogChannel* channel = reporter->GetChannel("ReporterTest");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(reporter->GetChannel("ReporterTest"), channel);
    EXPECT_STREQ(channel->GetName(), "ReporterTest");
    // A name of exactly kNameCapacity characters is already too long and yields null.
    EXPECT_EQ(reporter->GetChannel(std::string(LogChannel::kNameCapacity, 'x').c_str()), nullptr);
    EXPECT_EQ(reporter->GetChannel(nullptr), nullptr);

    TraceHelper helper(kTraceKindTrace, "Test", 10, SourceLocation{"a.cpp", 1, "f"});
    gWritten.clear();
    EXPECT_FALSE(WriteThroughLogChannel("ReporterTest", LogRecord{"plain", &helper}, &Collect));
    EXPECT_TRUE(gWritten.empty());

    auto* formatter = new (nullptr, "test") LogFormatterSimple();
    // The count starts at zero, so this call makes it 1; the reporter and the channel then bring
    // it to 3.
    formatter->AddRef();
    EXPECT_TRUE(reporter->AddFormatter(formatter));
    channel->SetFormatter(formatter);
    EXPECT_EQ(formatter->AddRef(), 4);  // ours, the reporter's, the channel's, this one
    formatter->Release();
    EXPECT_TRUE(WriteThroughLogChannel("ReporterTest", LogRecord{"plain", &helper}, &Collect));
    EXPECT_EQ(gWritten, "plain\n");

    channel->SetFormatter(nullptr);
    EXPECT_EQ(formatter->AddRef(), 3);  // the channel let go
    formatter->Release();
    EXPECT_FALSE(WriteThroughLogChannel("ReporterTest", LogRecord{"plain", &helper}, &Collect));
    // Two releases, one for each successful GetChannel call above.
    channel->Release();
    channel->Release();
    formatter->Release();  // the reporter keeps its reference until the library shuts down
}

} // namespace
