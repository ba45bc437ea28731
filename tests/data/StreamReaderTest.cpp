/*
 * Checks the functions that read integers, 16-bit arrays and text lines from a stream. The integer
 * and array tests run over ScriptedStream, whose log of read sizes and settable failure point show
 * how many bytes were asked for and what a broken source leads to. The line tests mostly use
 * MemoryStream, and the Lines helper turns a whole stream into comparable "count:text" entries.
 * Each test builds its own streams, so no state passes between tests.
 */
#include "data/io/MemoryStream.h"
#include "data/io/StreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Zazi::IO;

// Serves its bytes until a set number have gone out, then fails every read; records each Read.
class ScriptedStream : public IStream {
public:
    // The default limit must lie above the length of the bytes; such a stream then ends with reads
    // of 0 bytes instead of an error.
    explicit ScriptedStream(std::string bytes, uint32_t failAfter = StreamErrorValue)
        : mBytes(std::move(bytes)), mFailAfter(failAfter) {}

    // The counts are fixed because the tests keep these streams on the stack: reference calls must
    // not delete them.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }
    uint32_t GetType() const override { return 0x5C21; }
    int32_t GetAccess() const override { return AccessRead; }
    int32_t GetLastError() const override { return 0; }
    bool Close() override { return true; }
    uint32_t GetSize() override { return static_cast<uint32_t>(mBytes.size()); }
    bool SetSize(uint32_t) override { return false; }
    int32_t GetPosition(int32_t type) override { return type == PositionBegin ? static_cast<int32_t>(mPosition) : 0; }
    // The sum is done in 64 bits so that a negative offset cannot wrap: from position 3, offset -1
    // relative to the current position gives 2. A target below 0 or past the size is refused and
    // leaves the position alone; the size itself is allowed.
    bool SetPosition(int32_t offset, int32_t type) override {
        const int64_t base = type == PositionCurrent ? mPosition : type == PositionEnd ? mBytes.size() : 0;
        if (base + offset < 0 || base + offset > static_cast<int64_t>(mBytes.size())) return false;
        mPosition = static_cast<uint32_t>(base + offset);
        return true;
    }
    uint32_t GetRemaining() override { return static_cast<uint32_t>(mBytes.size()) - mPosition; }
    uint32_t Read(void* buffer, uint32_t count) override {
        // Logged before the failure check, so refused reads count too.
        mReads.push_back(count);
        if (mPosition >= mFailAfter) return StreamErrorValue;
        uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(mBytes.size()) - mPosition);
        // Cuts the read at the failure point. With a limit of 1, a read of 4 returns 1 byte and
        // the next read returns StreamErrorValue.
        n = std::min(n, mFailAfter - mPosition);
        std::memcpy(buffer, mBytes.data() + mPosition, n);
        mPosition += n;
        return n;
    }
    bool Flush() override { return true; }
    bool Write(const void*, uint32_t) override { return false; }

    std::string mBytes;
    uint32_t mFailAfter;
    uint32_t mPosition = 0;
    std::vector<uint32_t> mReads;
};

TEST(StreamReaderTest, IntegersInEachByteOrder) {
    ScriptedStream big("\x12\x34" "\xFF\xFE" "\x12\x34\x56\x78");
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    ASSERT_TRUE(ReadUint16(&big, u16, EndianBig));
    ASSERT_TRUE(ReadInt16(&big, i16, EndianBig));
    ASSERT_TRUE(ReadUint32(&big, u32, EndianBig));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x12345678u);
    // Each value is one Read of its full width.
    EXPECT_EQ(big.mReads, (std::vector<uint32_t>{2, 2, 4}));

    // The signed value has its bytes swapped against the big-endian stream, FE FF for FF FE, so
    // both orders give -2.
    ScriptedStream little("\x12\x34" "\xFE\xFF" "\x12\x34\x56\x78");
    ASSERT_TRUE(ReadUint16(&little, u16, EndianLittle));
    ASSERT_TRUE(ReadInt16(&little, i16, EndianLittle));
    ASSERT_TRUE(ReadUint32(&little, u32, EndianLittle));
    EXPECT_EQ(u16, 0x3412);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x78563412u);
}

TEST(StreamReaderTest, IntegersRefuseShortEmptyAndFailingStreams) {
    struct Case {
        const char* mName;
        std::string mBytes;
        uint32_t mFailAfter;
    };
    // The failure limit tells two faults apart: 0 fails the first read outright, while 1 hands out
    // a single byte and so gives a short read.
    const Case cases[] = {
        {"empty", "", StreamErrorValue},
        {"one byte short", std::string("\x01\x02\x03", 3), StreamErrorValue},
        {"failing", "\x01\x02\x03\x04", 0},
        {"failing mid-value", "\x01\x02\x03\x04", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A recognisable start value shows that a refused read leaves the caller's variable
        // untouched.
        uint32_t u32 = 0xA5A5A5A5u;
        ScriptedStream forU32(c.mBytes, c.mFailAfter);
        EXPECT_FALSE(ReadUint32(&forU32, u32, EndianBig));
        EXPECT_EQ(u32, 0xA5A5A5A5u);

        uint16_t u16 = 0xA5A5;
        // One byte at most, so the 16-bit read is also short where the 32-bit read above is.
        ScriptedStream forU16(c.mBytes.substr(0, 1), c.mFailAfter);
        EXPECT_FALSE(ReadUint16(&forU16, u16, EndianBig));
        EXPECT_EQ(u16, 0xA5A5);
    }
    uint16_t u16 = 0;
    int16_t i16 = 0;
    EXPECT_FALSE(ReadUint16(nullptr, u16, EndianBig));
    EXPECT_FALSE(ReadInt16(nullptr, i16, EndianLittle));
}

TEST(StreamReaderTest, ArraysSwapEveryElementInOneRead) {
    // The explicit length is needed because the data starts with a zero byte, which would end a
    // plain literal at once.
    ScriptedStream big(std::string("\x00\x01\x12\x34\xFF\xFE", 6));
    uint16_t values[3] = {};
    ASSERT_TRUE(ReadUint16Array(&big, values, 3, EndianBig));
    EXPECT_EQ(values[0], 0x0001);
    EXPECT_EQ(values[1], 0x1234);
    EXPECT_EQ(values[2], 0xFFFE);
    EXPECT_EQ(big.mReads, (std::vector<uint32_t>{6}));

    ScriptedStream little(std::string("\x00\x01\x12\x34", 4));
    ASSERT_TRUE(ReadUint16Array(&little, values, 2, EndianLittle));
    EXPECT_EQ(values[0], 0x0100);
    EXPECT_EQ(values[1], 0x3412);

    // A count of zero succeeds even on an empty stream, and still issues one read of 0 bytes.
    ScriptedStream empty("");
    EXPECT_TRUE(ReadUint16Array(&empty, values, 0, EndianBig));
    EXPECT_EQ(empty.mReads, (std::vector<uint32_t>{0}));

    ScriptedStream shortStream(std::string("\x01\x02\x03"));
    EXPECT_FALSE(ReadUint16Array(&shortStream, values, 2, EndianBig));
    ScriptedStream failing("\x01\x02\x03\x04", 0);
    EXPECT_FALSE(ReadUint16Array(&failing, values, 2, EndianBig));
}

// Twice such a count wraps to a small byte count, which a short stream could satisfy in full.
TEST(StreamReaderTest, ArrayCountBeyondOneReadIsRefusedUnread) {
    // 0x80000002 elements take 0x100000004 bytes, which is 4 in 32 bits. These 8 bytes would
    // satisfy that read, so a wrapped size would pass as success.
    ScriptedStream stream(std::string(8, '\x01'));
    uint16_t values[4] = {};
    EXPECT_FALSE(ReadUint16Array(&stream, values, 0x80000002u, EndianBig));
    EXPECT_TRUE(stream.mReads.empty());
}

class StreamReaderLineTest : public ::testing::Test {
protected:
    // Reads lines into a 16-byte buffer until the end; each entry is "<count>:<text>".
    static std::vector<std::string> Lines(IStream& stream) {
        std::vector<std::string> lines;
        // The bound ends the loop if ReadLine should never report the end; the test then fails on
        // the comparison instead of hanging.
        for (int guard = 0; guard < 100; ++guard) {
            char buffer[16];
            const uint32_t count = ReadLine(&stream, buffer, sizeof(buffer));
            if (count == ReadLineEndOfStream) break;
            lines.push_back(std::to_string(count) + ":" + buffer);
        }
        return lines;
    }
};

TEST_F(StreamReaderLineTest, SplitsOnEveryKindOfLineEnd) {
    struct Case {
        std::string mText;
        std::vector<std::string> mLines;
    };
    // A carriage return directly before a line feed is one break, so "\r\r\n\n" holds three empty
    // lines. A break at the very end opens no further line.
    const Case cases[] = {
        {"ab\r\ncd", {"2:ab", "2:cd"}},
        {"ab\rcd\n", {"2:ab", "2:cd"}},
        {"ab\n\ncd\r", {"2:ab", "0:", "2:cd"}},
        {"\r\r\n\n", {"0:", "0:", "0:"}},
        {"single", {"6:single"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        MemoryStream stream(c.mText.data(), static_cast<uint32_t>(c.mText.size()));
        EXPECT_EQ(Lines(stream), c.mLines) << c.mText;
    }
}

TEST_F(StreamReaderLineTest, LoneCarriageReturnLeavesTheNextByte) {
    MemoryStream stream("ab\rcd", 5);
    char buffer[8];
    EXPECT_EQ(ReadLine(&stream, buffer, sizeof(buffer)), 2u);
    EXPECT_STREQ(buffer, "ab");
    // Telling "\r" from "\r\n" takes a look at the following byte; here that is 'c', which must
    // still be there for the next call.
    EXPECT_EQ(stream.GetPosition(PositionBegin), 3);
}

TEST_F(StreamReaderLineTest, LongLinesAreCutButCountedInFull) {
    MemoryStream stream("abcdef\nxy", 9);
    // Room for two characters and the terminator. The rest of the long line is skipped, so the
    // next call starts at "xy".
    char buffer[3];
    EXPECT_EQ(ReadLine(&stream, buffer, 3), 6u);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(ReadLine(&stream, buffer, 3), 2u);
    EXPECT_STREQ(buffer, "xy");

    // Capacity 1 holds only the terminator, capacity 0 not even that.
    MemoryStream again("abcdef", 6);
    char guarded[2] = {'#', '#'};
    EXPECT_EQ(ReadLine(&again, guarded, 1), 6u);
    EXPECT_EQ(guarded[0], '\0');
    EXPECT_EQ(guarded[1], '#');
    // The call with capacity 1 consumed the whole line, so the stream is rewound to read it again.
    again.SetPosition(0, PositionBegin);
    guarded[0] = '#';
    EXPECT_EQ(ReadLine(&again, guarded, 0), 6u);
    EXPECT_EQ(guarded[0], '#');
}

TEST_F(StreamReaderLineTest, MeasuringLeavesThePosition) {
    MemoryStream stream("xx\nabcdef\r\nz", 12);
    stream.SetPosition(3, PositionBegin);
    // A null buffer only measures. The real read then ends at 3 + 6 + 2 = 11, past both bytes of
    // the line break.
    EXPECT_EQ(ReadLine(&stream, nullptr, 0), 6u);
    EXPECT_EQ(stream.GetPosition(PositionBegin), 3);
    char buffer[16];
    EXPECT_EQ(ReadLine(&stream, buffer, sizeof(buffer)), 6u);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(stream.GetPosition(PositionBegin), 11);
}

TEST_F(StreamReaderLineTest, FailingStreams) {
    // The '#' must survive, since a read that finds no line leaves the buffer alone.
    char buffer[8] = "#";
    ScriptedStream failing("abc\n", 0);
    EXPECT_EQ(ReadLine(&failing, buffer, sizeof(buffer)), ReadLineEndOfStream);
    EXPECT_STREQ(buffer, "#");
    EXPECT_EQ(ReadLine(nullptr, buffer, sizeof(buffer)), ReadLineEndOfStream);

    // A failure inside a line ends it there, as the end of the stream would.
    ScriptedStream midLine("abcdef\n", 3);
    EXPECT_EQ(ReadLine(&midLine, buffer, sizeof(buffer)), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ReadLine(&midLine, buffer, sizeof(buffer)), ReadLineEndOfStream);

    // The byte after a carriage return cannot be read: nothing is given back.
    ScriptedStream afterReturn("ab\rcd", 3);
    EXPECT_EQ(ReadLine(&afterReturn, buffer, sizeof(buffer)), 2u);
    // Stepping back without having read a byte would leave position 2 and deliver the carriage
    // return a second time as an empty line.
    EXPECT_EQ(afterReturn.mPosition, 3u);
}

} // namespace
