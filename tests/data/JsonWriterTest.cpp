/*
 * Pins down the exact text JsonWriter sends to its stream: line layout, escapes, number formats,
 * buffering, refused writes and the nesting limit, ending with a document that JsonReader reads
 * back. The fixture attaches a CapturingStream to the writer before each test, and the tests
 * compare the collected text with a literal. Writer state and captured text are separate: Reset
 * makes the writer start over but leaves mText alone, so fixture tests that begin a new text clear
 * both.
 */
#include "data/json/JsonReader.h"
#include "data/json/JsonWriter.h"
#include "runtime/Printf.h"
#include "runtime/kelvstl/containers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Json;
using namespace std::string_literals;

// A stream that keeps what it is given and can be told to refuse writes.
class CapturingStream : public IWriteStream {
public:
    // Counts the call before deciding, so refused writes show up in mWrites too. Refused data is
    // dropped, not kept for later.
    bool Write(const void* data, size_t count) override {
        ++mWrites;
        if (mRefuse) return false;
        mText.append(static_cast<const char*>(data), count);
        return true;
    }
    std::string mText;
    bool mRefuse = false;
    int mWrites = 0;
};

class JsonWriterTest : public ::testing::Test {
protected:
    // The writer needs a stream before its first operation; without one, operations that produce
    // text answer false.
    void SetUp() override { mWriter.SetWriteStream(&mStream); }
    const std::string& Text() const { return mStream.mText; }

    // Declared before the writer, so it is destroyed after it and the pointer given in SetUp stays
    // valid for the writer's whole life.
    CapturingStream mStream;
    JsonWriter mWriter;
};

TEST_F(JsonWriterTest, PutsEveryMemberElementAndCloserOnItsOwnLine) {
    EXPECT_TRUE(mWriter.BeginObject());
    EXPECT_TRUE(mWriter.WriteName("a"));
    EXPECT_TRUE(mWriter.WriteInteger(1));
    EXPECT_TRUE(mWriter.WriteName("b"));
    EXPECT_TRUE(mWriter.BeginArray());
    EXPECT_TRUE(mWriter.WriteBool(true));
    EXPECT_TRUE(mWriter.WriteNull());
    EXPECT_TRUE(mWriter.EndArray());
    EXPECT_TRUE(mWriter.EndObject());
    // A simple value follows its name on the same line, while a container after a name starts a
    // line of its own, as the array behind "b" does.
    EXPECT_EQ(Text(), "{\n\"a\":1,\n\"b\":\n[\ntrue,\nnull\n]\n}");
}

TEST_F(JsonWriterTest, NestedAndEmptyContainers) {
    mWriter.BeginArray();
    mWriter.BeginArray();
    mWriter.WriteInteger(1);
    mWriter.WriteInteger(2);
    mWriter.EndArray();
    mWriter.BeginObject();
    mWriter.WriteName("e");
    mWriter.BeginArray();
    // An empty container still puts its closer on a new line, giving "[\n]" and not "[]".
    mWriter.EndArray();
    mWriter.WriteName("o");
    mWriter.BeginObject();
    mWriter.EndObject();
    mWriter.WriteName("s");
    mWriter.WriteString("x");
    mWriter.EndObject();
    // Back in the outer array after two nested containers, the writer must still know that
    // elements came before, or the comma ahead of 0.5 would be missing.
    mWriter.WriteDouble(0.5);
    mWriter.EndArray();
    EXPECT_EQ(Text(), "[\n[\n1,\n2\n],\n{\n\"e\":\n[\n],\n\"o\":\n{\n},\n\"s\":\"x\"\n},\n0.5\n]");
}

TEST_F(JsonWriterTest, ResetStartsAFreshTextWhileWithoutItValuesFollowOn) {
    mWriter.BeginObject();
    mWriter.EndObject();
    EXPECT_EQ(Text(), "{\n}");
    // The separator comes with the following value, not with the end of the previous one: the text
    // ended in "}" above and gains ",\n" only now. The top level therefore behaves like a list.
    mWriter.BeginArray();
    mWriter.EndArray();
    EXPECT_EQ(Text(), "{\n},\n[\n]");

    mStream.mText.clear();
    // Without this the next object would again begin with a comma and a line break, even though
    // the captured text is empty.
    mWriter.Reset();
    mWriter.BeginObject();
    mWriter.WriteName("k");
    mWriter.WriteString("v");
    mWriter.EndObject();
    EXPECT_EQ(Text(), "{\n\"k\":\"v\"\n}");
}

TEST_F(JsonWriterTest, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string mText;
        std::string mWritten;
    };
    // The s suffix keeps the zero byte, so that row holds 7 bytes where a plain literal would stop
    // after 3. Bytes from 0x7F upwards and the slash pass through unchanged.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"q\"b\\s/", R"("q\"b\\s/")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        // Other control characters as \u escapes: written raw, no reader would take them back.
        {"a\x01z\x1f", R"("a\u0001z\u001f")"},
        {"nul\0nul"s, R"("nul\u0000nul")"},
        {"Caf\xC3\xA9 \xF0\x9F\x98\x80 \x7F", "\"Caf\xC3\xA9 \xF0\x9F\x98\x80 \x7F\""},
    };
    for (const Case& c : cases) {
        mStream.mText.clear();
        mWriter.Reset();
        EXPECT_TRUE(mWriter.WriteString(c.mText.data(), static_cast<ptrdiff_t>(c.mText.size())));
        EXPECT_EQ(Text(), c.mWritten);

        mStream.mText.clear();
        mWriter.Reset();
        // Names take the same escapes as strings and differ only by the colon behind them.
        EXPECT_TRUE(mWriter.WriteName(c.mText.data(), static_cast<ptrdiff_t>(c.mText.size())));
        EXPECT_EQ(Text(), c.mWritten + ":");
    }
    // Length -1: up to the terminator.
    mStream.mText.clear();
    mWriter.Reset();
    mWriter.WriteString("ab\0cd");
    EXPECT_EQ(Text(), "\"ab\"");
}

TEST_F(JsonWriterTest, IntegersAtTheLimits) {
    mWriter.BeginArray();
    // INT64_MIN is the hard one: its positive counterpart does not fit in int64_t, so producing
    // the digits by negating the value first would overflow.
    for (int64_t value : {int64_t{0}, int64_t{-1}, int64_t{2147483647}, int64_t{-2147483648LL}, INT64_MAX, INT64_MIN}) {
        EXPECT_TRUE(mWriter.WriteInteger(value));
    }
    mWriter.EndArray();
    EXPECT_EQ(Text(), "[\n0,\n-1,\n2147483647,\n-2147483648,\n9223372036854775807,\n-9223372036854775808\n]");
}

TEST_F(JsonWriterTest, BooleansAndNull) {
    mWriter.BeginArray();
    mWriter.WriteBool(true);
    mWriter.WriteBool(false);
    mWriter.WriteNull();
    mWriter.EndArray();
    EXPECT_EQ(Text(), "[\ntrue,\nfalse,\nnull\n]");
}

struct DoubleCase {
    double mValue;
    // Null selects the writer's default format.
    const char* mFormat;
    const char* mWritten;
};

class JsonWriterDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(JsonWriterDoubleTest, FormatsAsANumberThatReadsBackAsADouble) {
    const DoubleCase& c = GetParam();
    CapturingStream stream;
    JsonWriter writer;
    writer.SetWriteStream(&stream);
    // Written outside a container as the first value, so the text is the bare number with no line
    // break or comma.
    EXPECT_TRUE(writer.WriteDouble(c.mValue, c.mFormat));
    EXPECT_EQ(stream.mText, c.mWritten) << "format " << (c.mFormat ? c.mFormat : "(default)");
}

// The default gives six significant digits, so 1234567 becomes 1.23457e+06. A result that looks
// like an integer gains ".0": 100000 is written as 100000.0, while 1e+06 is already marked as a
// double by its exponent. Trailing zeros of a fixed result are cut, 3.000000 to 3.0, but those in
// front of an exponent stay. With "%.300f", 1e300 would need over 600 characters.
const DoubleCase kDoubleCases[] = {
    {2.5, nullptr, "2.5"},
    {3.0, nullptr, "3.0"},
    {0.1, nullptr, "0.1"},
    {-2.0, nullptr, "-2.0"},
    {0.0, nullptr, "0.0"},
    {1234567.0, nullptr, "1.23457e+06"},
    {1e-07, nullptr, "1e-07"},
    {100000.0, nullptr, "100000.0"},
    {1000000.0, nullptr, "1e+06"},
    {1e300, nullptr, "1e+300"},
    {2.5, "%f", "2.5"},
    {3.0, "%f", "3.0"},
    {1.25, "%.3f", "1.25"},
    {2.0, "%.0f", "2.0"},
    {1.5, "%e", "1.500000e+00"},
    {100.0, "%.10g", "100.0"},
    // Formats that are not one floating-point conversion fall back to the default.
    {2.5, "%s", "2.5"},
    {2.5, "%d", "2.5"},
    {2.5, "x%g", "2.5"},
    {2.5, "%g%g", "2.5"},
    {2.5, "%+g", "2.5"},
    {2.5, "", "2.5"},
    // Too long for the buffer: six significant digits instead.
    {1e300, "%.300f", "1e+300"},
    // JSON has no spelling for these.
    {std::numeric_limits<double>::quiet_NaN(), nullptr, "null"},
    {std::numeric_limits<double>::infinity(), nullptr, "null"},
    {-std::numeric_limits<double>::infinity(), "%f", "null"},
};

// Turns each row into a test of its own, so one wrong format does not hide the rows after it.
INSTANTIATE_TEST_SUITE_P(Table, JsonWriterDoubleTest, ::testing::ValuesIn(kDoubleCases));

// The default format skips the format engine; it must still write what the engine writes for
// "%g", down to the values halfway between two six-digit texts, which the engine rounds away
// from zero ("%.6g" is the same conversion through the engine).
TEST(JsonWriterDefaultDouble, WritesWhatTheFormatEngineWrites) {
    // Several of these are exact ties. 924384.5 lies halfway between 924384 and 924385 and must go
    // to 924385; rounding to even would give 924384. In the same way -37889.25 becomes -37889.3.
    // The last ones are the smallest and the largest positive double, and a zero whose sign has to
    // survive.
    std::vector<double> values = {924384.5, 405810.5, 37889.25, -37889.25, 1234565.0, 0.1234565, 1.234565e-30,
                                  999999.5, 9999995.0, 0.5, 2.5, 5e-324, 1.7976931348623157e308, -0.0};
    // A fixed seed gives the same sequence on each run, so a failing value can be found again.
    std::mt19937_64 random(132);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach the whole exponent range, which random decimal numbers would
        // hardly touch. NaN and infinities are left out below because they are written as null,
        // whatever the format.
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        values.push_back(static_cast<double>(random() % 1000000000) / 1000.0);
        // Many exact halves: whole numbers and quarters of six to seven digits.
        values.push_back(static_cast<double>(random() % 10000000) / 4.0);
        // Values below 1000 with two decimals, moved by powers of ten from -20 to 19.
        values.push_back(static_cast<double>(random() % 100000) / 100.0 * std::pow(10.0, static_cast<int>(random() % 40) - 20));
    }
    // Where six digits become seven and the exponent moves (999999.5 and 99999.5 times a power
    // of ten), where a scaled value's rounding could go either way, and past the exact powers of
    // ten the quick path scales by, each with its neighbours a few steps of the last bit away.
    for (int power = -30; power <= 30; ++power) {
        const double scale = std::pow(10.0, power);
        for (const double around : {999999.5, 99999.5, 123456.5, 100000.0, 999999.0, 500000.5}) {
            double value = around * scale;
            // Four steps down, then nine values going up: four below, the value itself and four
            // above. At 999999.5 the smallest step matters, since the value itself rounds to 1e+06
            // but its lower neighbour to 999999.0.
            for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
            for (int step = 0; step < 9; ++step) {
                values.push_back(value);
                values.push_back(-value);
                value = std::nextafter(value, std::numeric_limits<double>::infinity());
            }
        }
    }
    for (const double value : values) {
        CapturingStream plain;
        CapturingStream engine;
        JsonWriter writer;
        writer.SetWriteStream(&plain);
        ASSERT_TRUE(writer.WriteDouble(value));
        // The same writer is used twice; without Reset the second number would start with a comma
        // and a line break and the two texts could not match.
        writer.Reset();
        writer.SetWriteStream(&engine);
        ASSERT_TRUE(writer.WriteDouble(value, "%.6g"));
        // Asserts instead of expecting, so the first difference stops the test before thousands of
        // others are printed.
        ASSERT_EQ(plain.mText, engine.mText) << "value " << value;
    }
}

TEST_F(JsonWriterTest, EachOperationGoesOutInOneWrite) {
    mWriter.BeginObject();
    mWriter.WriteName("a\"b");
    mWriter.WriteString("x\ny");
    mWriter.WriteName("n");
    mWriter.WriteInteger(-12);
    mWriter.EndObject();
    // Six operations, six writes: commas, line breaks, quotes and escapes travel together with the
    // value they belong to.
    EXPECT_EQ(mStream.mWrites, 6);
    EXPECT_EQ(Text(), "{\n\"a\\\"b\":\"x\\ny\",\n\"n\":-12\n}");
    // A string longer than the writer's buffer goes out in pieces, whole.
    mStream.mText.clear();
    mWriter.Reset();
    // Far longer than a collected piece, so this checks that no part is lost or repeated where the
    // pieces meet.
    const std::string longText(20000, 'q');
    EXPECT_TRUE(mWriter.WriteString(longText.data(), static_cast<ptrdiff_t>(longText.size())));
    EXPECT_EQ(Text(), "\"" + longText + "\"");
}

TEST_F(JsonWriterTest, CollectedWritesWaitForFlushAndARefusalIsReported) {
    // From here on a true answer means the text was accepted, not that the stream has it.
    mWriter.CollectWrites(true);
    mWriter.BeginArray();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(mWriter.WriteInteger(i));
    EXPECT_TRUE(mWriter.EndArray());
    EXPECT_EQ(mStream.mWrites, 0) << "nothing goes out before the buffer fills";
    EXPECT_TRUE(mWriter.Flush());
    EXPECT_EQ(mStream.mWrites, 1);
    EXPECT_EQ(Text(), "[\n0,\n1,\n2\n]");
    EXPECT_TRUE(mWriter.Flush()) << "nothing waiting";
    // Flushing an empty buffer must not reach the stream, not even with a write of zero bytes.
    EXPECT_EQ(mStream.mWrites, 1);

    // A long text goes out a buffer at a time and arrives whole.
    mStream.mText.clear();
    mWriter.Reset();
    std::string expected = "[";
    mWriter.BeginArray();
    for (int i = 0; i < 5000; ++i) {
        EXPECT_TRUE(mWriter.WriteString("element"));
        // Builds the text independently of the writer: the first element follows the bracket
        // without a comma.
        expected += i == 0 ? "\n\"element\"" : ",\n\"element\"";
    }
    mWriter.EndArray();
    expected += "\n]";
    const int before = mStream.mWrites;
    EXPECT_TRUE(mWriter.Flush());
    EXPECT_EQ(Text(), expected);
    // Counts the writes made by Flush. The text has 55002 characters, so the bound is 55002 / 4096
    // + 2 = 15.
    EXPECT_LE(mStream.mWrites - before, static_cast<int>(expected.size() / 4096 + 2));

    // The operation whose write is refused says so, and so does the flush of the rest.
    mStream.mText.clear();
    mWriter.Reset();
    mStream.mRefuse = true;
    bool refused = false;
    // Early strings only fill the buffer and answer true; the loop ends at the one that forces a
    // write. Each takes 11 characters with its quotes, comma and line break, so 2000 of them make
    // 22000 and fill the buffer well before the loop runs out.
    for (int i = 0; i < 2000 && !refused; ++i) refused = !mWriter.WriteString("refused");
    EXPECT_TRUE(refused) << "a full buffer's write was refused";
    // This answers true although the stream still refuses, because the string fits in the buffer.
    // The refusal comes out at the Flush that follows.
    EXPECT_TRUE(mWriter.WriteString("waits"));
    EXPECT_FALSE(mWriter.Flush());
    mStream.mRefuse = false;
    mWriter.CollectWrites(false);
    // An earlier refusal does not block the writer for good: once the stream accepts again, so
    // does the writer.
    EXPECT_TRUE(mWriter.WriteInteger(1));
}

TEST_F(JsonWriterTest, FailedWritesAreReportedAndLaterOperationsWriteAgain) {
    JsonWriter unattached;
    EXPECT_FALSE(unattached.BeginObject());
    EXPECT_FALSE(unattached.WriteInteger(1));
    // Beginning and ending a document produce no text, so they succeed even without a stream.
    EXPECT_TRUE(unattached.BeginDocument());
    EXPECT_TRUE(unattached.EndDocument());

    mWriter.BeginArray();
    mStream.mRefuse = true;
    EXPECT_FALSE(mWriter.WriteString("lost"));
    EXPECT_FALSE(mWriter.WriteDouble(1.0));
    EXPECT_FALSE(mWriter.WriteNull());
    mStream.mRefuse = false;
    EXPECT_TRUE(mWriter.WriteInteger(7));
    EXPECT_TRUE(mWriter.EndArray());
    // The refused values do not count as elements. If they did, 7 would be written with a comma in
    // front and the text would no longer be valid JSON.
    EXPECT_EQ(Text(), "[\n7\n]");
}

TEST_F(JsonWriterTest, NestingBeyondTheLevelStackIsRefusedWithoutWriting) {
    // At most kMaxLevels - 1 containers can be open at the same time.
    const int open = JsonWriter::kMaxLevels - 1;
    for (int i = 0; i < open; ++i) ASSERT_TRUE(mWriter.BeginArray()) << i;
    const std::string before = Text();
    EXPECT_FALSE(mWriter.BeginArray());
    EXPECT_FALSE(mWriter.BeginObject());
    EXPECT_EQ(Text(), before);
    // Exactly as many closers succeed as openers did, which shows that the two refused begins left
    // no level behind.
    for (int i = 0; i < open; ++i) ASSERT_TRUE(mWriter.EndArray()) << i;
    const std::string closed = Text();
    EXPECT_FALSE(mWriter.EndArray()) << "nothing is open any more";
    EXPECT_FALSE(mWriter.EndObject());
    EXPECT_EQ(Text(), closed);
    std::string expected = "[";
    // Starts at 1 because the outermost bracket opens the text and has no line break before it;
    // each closer does have one.
    for (int i = 1; i < open; ++i) expected += "\n[";
    for (int i = 0; i < open; ++i) expected += "\n]";
    EXPECT_EQ(closed, expected);
}

TEST(JsonWriterStringStream, CollectsTheTextAndReportsWhenItCannotGrow) {
    // Lives outside the inner block so that it can still count after the stream has given its
    // memory back.
    TestSupport::CountingAllocator allocator;
    {
        StringWriteStream<kelvstl::string> stream{kelvstl::allocator<char>(&allocator, "test/json")};
        JsonWriter writer;
        writer.SetWriteStream(&stream);
        EXPECT_TRUE(writer.BeginObject());
        EXPECT_TRUE(writer.WriteName("a"));
        // Long enough to make the string allocate, so that the live count at the end has something
        // to prove.
        EXPECT_TRUE(writer.WriteString("some text long enough to leave the inline buffer"));
        EXPECT_TRUE(writer.EndObject());
        EXPECT_EQ(std::string(stream.GetString().c_str()),
                  "{\n\"a\":\"some text long enough to leave the inline buffer\"\n}");

        // Makes the next allocation fail. The 1000 characters need more room than the string has,
        // and the failure must come back as false. The temporary holding them uses the standard
        // allocator and is not affected.
        allocator.FailAfter(0);
        EXPECT_FALSE(stream.Write(std::string(1000, 'x').data(), 1000));
        allocator.FailAfter(-1);
    }
    // Counted after the block, when the stream is gone: the failed growth must not have left a
    // block behind.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(JsonWriterRoundTrip, WhatTheWriterWritesTheReaderReadsBack) {
    const std::string strings[] = {"", "plain", "q\"b\\s/", "\b\t\n\f\r\x01\x1f", "Caf\xC3\xA9 \xE2\x82\xAC"};
    const int64_t integers[] = {0, -1, INT64_MAX, INT64_MIN};
    // Six significant digits are enough for each of these, so the default format loses nothing and
    // the exact comparison below holds.
    const double doubles[] = {0.0, 2.5, -3.0, 1e-07, 100000.0, 1e+06, 1.5e300};

    CapturingStream stream;
    JsonWriter writer;
    writer.SetWriteStream(&stream);
    writer.BeginObject();
    writer.WriteName("strings");
    writer.BeginArray();
    for (const std::string& s : strings) writer.WriteString(s.data(), static_cast<ptrdiff_t>(s.size()));
    writer.EndArray();
    writer.WriteName("integers");
    writer.BeginArray();
    for (int64_t i : integers) writer.WriteInteger(i);
    writer.EndArray();
    writer.WriteName("doubles");
    writer.BeginArray();
    for (double d : doubles) writer.WriteDouble(d);
    writer.EndArray();
    // Puts a two-byte character and a tab into a name, to check that names are escaped and decoded
    // like strings.
    writer.WriteName("n\xC3\xA4me\t");
    writer.WriteNull();
    ASSERT_TRUE(writer.EndObject());

    JsonReader reader;
    reader.SetText(stream.mText.data(), stream.mText.size(), false);
    ASSERT_EQ(reader.Read(), kEventBeginDocument);
    ASSERT_EQ(reader.Read(), kEventBeginObject);
    // A member arrives as two events: kEventObjectValue, during which GetString gives the name,
    // and then the event of the value itself.
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    ASSERT_EQ(reader.Read(), kEventBeginArray);
    for (const std::string& s : strings) {
        ASSERT_EQ(reader.Read(), kEventString) << stream.mText;
        size_t length = 0;
        const char* text = reader.GetString(&length);
        EXPECT_EQ(std::string(text, length), s);
    }
    ASSERT_EQ(reader.Read(), kEventEndArray);
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    ASSERT_EQ(reader.Read(), kEventBeginArray);
    for (int64_t i : integers) {
        // The limits have to come back as integers; read as doubles they would lose their last
        // digits.
        ASSERT_EQ(reader.Read(), kEventInteger);
        EXPECT_EQ(reader.GetInteger(), i);
    }
    ASSERT_EQ(reader.Read(), kEventEndArray);
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    ASSERT_EQ(reader.Read(), kEventBeginArray);
    for (double d : doubles) {
        // Depends on the ".0" the writer adds: 100000.0 written as 100000 would come back as an
        // integer event.
        ASSERT_EQ(reader.Read(), kEventDouble) << "a double stays a double";
        EXPECT_EQ(reader.GetDouble(), d);
    }
    ASSERT_EQ(reader.Read(), kEventEndArray);
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    EXPECT_STREQ(reader.GetString(), "n\xC3\xA4me\t");
    ASSERT_EQ(reader.Read(), kEventNull);
    ASSERT_EQ(reader.Read(), kEventEndObject);
    ASSERT_EQ(reader.Read(), kEventEndDocument);
}

} // namespace
