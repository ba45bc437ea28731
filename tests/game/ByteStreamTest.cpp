/*
 * Checks the byte streams from both ends: values written to an output stream are compared as raw
 * bytes, then read back through an input stream over the same memory. Reads have to follow the
 * order and widths of the writes, because the bytes carry no types. The input stream keeps a read
 * offset and a failed flag, which a short read sets and Fill clears. The later tests go to the
 * growable buffer beneath the streams: its capacity steps, its refusals and who deletes it.
 */
#include "game/core/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Zazi::RivoriCore::ByteInputStream;
using Zazi::RivoriCore::ByteOutputStream;
using Zazi::RivoriCore::StreamByteBuffer;

// Copies GetSize() bytes, so spare capacity behind the written data never enters a comparison.
std::vector<uint8_t> BytesOf(const ByteOutputStream& out) {
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

TEST(ByteStream, IntegersAreLittleEndianAndSignExtended) {
    ByteOutputStream out(4);
    out.WriteInt32(0x12345678);
    out.WriteInt16(-1);
    out.WriteInt16(0x1234);
    out.WriteBool(true);
    out.WriteByte(-1);
    EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0x34, 0x12, 0x01, 0xFF}));

    // The reads mirror the writes: 4 + 2 + 2 + 1 + 1 = 10 bytes, which ends exactly at the last
    // one. Reaching the end this way is not a failure, hence AtEnd is true while HasFailed stays
    // false.
    ByteInputStream in(out.GetData(), out.GetSize());
    EXPECT_EQ(in.ReadInt32(), 0x12345678);
    EXPECT_EQ(in.ReadInt16(), -1);
    EXPECT_EQ(in.ReadInt16(), 0x1234);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadByte(), -1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(in.HasFailed());
}

TEST(ByteStream, ExtremeValuesRoundTrip) {
    // 0x80 and 0xFF have the top bit of their lowest byte set. Reassembling them from
    // sign-extended bytes would give negative numbers, for example -128 instead of 128.
    const int32_t ints[] = {INT32_MIN, -2, 0, 1, 0x7F, 0x80, 0xFF, 0x100, INT32_MAX};
    const int16_t shorts[] = {INT16_MIN, -129, -128, 0, 127, 128, INT16_MAX};
    ByteOutputStream out(0);
    for (int32_t value : ints) out.WriteInt32(value);
    for (int16_t value : shorts) out.WriteInt16(value);
    ByteInputStream in(out.GetData(), out.GetSize());
    for (int32_t value : ints) EXPECT_EQ(in.ReadInt32(), value);
    for (int16_t value : shorts) EXPECT_EQ(in.ReadInt16(), value);
    EXPECT_FALSE(in.HasFailed());
}

TEST(ByteStream, BoolIsTrueOnlyForOne) {
    const uint8_t bytes[] = {0x00, 0x01, 0x02, 0xFF};
    ByteInputStream in(bytes, 4);
    EXPECT_FALSE(in.ReadBool());
    EXPECT_TRUE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
}

// Save files can be cut short: each read that does not fit fails, yields 0 and ends the data.
TEST(ByteStream, ReadsPastTheEndFailAndStopTheData) {
    struct Case {
        int32_t available;
        int32_t width; // 1, 2 or 4
    };
    // In {3, 4} three bytes are there but an int needs four; the partial data must not leak into
    // the result.
    const Case cases[] = {{0, 1}, {0, 2}, {1, 2}, {0, 4}, {3, 4}, {1, 4}};
    const uint8_t bytes[] = {0x11, 0x22, 0x33};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " bytes, width " << c.width);
        ByteInputStream in(bytes, c.available);
        // Starts at a value no read here should give, so the 0 checked below has to come from the
        // failed read.
        int32_t value = -7;
        if (c.width == 1) value = in.ReadByte();
        if (c.width == 2) value = in.ReadInt16();
        if (c.width == 4) value = in.ReadInt32();
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(in.HasFailed());
        EXPECT_FALSE(in.HasData());
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(ByteStream, LoopOverTruncatedDataEnds) {
    const uint8_t bytes[] = {1, 0, 0, 0, 2, 0}; // one whole int and half of another
    ByteInputStream in(bytes, 6);
    std::vector<int32_t> values;
    // A failed read still yields a 0, which is pushed before HasData ends the loop: hence {1, 0}.
    // The guard stops the test from hanging should a failed read leave HasData true.
    for (int guard = 0; in.HasData() && guard < 100; ++guard) values.push_back(in.ReadInt32());
    EXPECT_EQ(values, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(in.HasFailed());
}

TEST(ByteStream, ReadBytesChecksLengthAndOffset) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    ByteInputStream in(bytes, 4);
    uint8_t target[6] = {};
    // The last argument is an offset into the target, not the stream: the first two bytes land in
    // target[1] and target[2].
    EXPECT_TRUE(in.ReadBytes(target, 2, 1));
    EXPECT_EQ(target[1], 1);
    EXPECT_EQ(target[2], 2);
    // Two bytes are left, so asking for three fails although the target has room.
    EXPECT_FALSE(in.ReadBytes(target, 3));
    EXPECT_TRUE(in.HasFailed());
    EXPECT_FALSE(in.ReadBytes(target, -1));
}

TEST(ByteStream, SetReadOffsetStaysInsideTheData) {
    const uint8_t bytes[] = {9, 8, 7};
    ByteInputStream in(bytes, 3);
    // An offset out of range returns false but still moves the position, to the nearer end: 10
    // becomes 3 and -4 becomes 0.
    EXPECT_FALSE(in.SetReadOffset(10));
    EXPECT_EQ(in.GetReadOffset(), 3);
    EXPECT_FALSE(in.SetReadOffset(-4));
    EXPECT_EQ(in.GetReadOffset(), 0);
    EXPECT_TRUE(in.SetReadOffset(2));
    EXPECT_EQ(in.ReadByte(), 7);
}

TEST(ByteStream, FillDiscardsContentAndRestarts) {
    const uint8_t first[] = {1, 2, 3, 4, 5};
    const uint8_t second[] = {0x34, 0x12};
    ByteInputStream in(first, 5);
    // The first int takes four of the five bytes; the one left over is too short for the second.
    in.ReadInt32();
    in.ReadInt32(); // fails
    ASSERT_TRUE(in.HasFailed());
    ASSERT_TRUE(in.Fill(second, 2));
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetReadOffset(), 0);
    EXPECT_EQ(in.GetSize(), 2);
    EXPECT_EQ(in.ReadInt16(), 0x1234);
    EXPECT_TRUE(in.AtEnd());
}

TEST(StreamByteBuffer, GrowthSteps) {
    StreamByteBuffer bytes(1024);
    // The cast wraps at 256, so byte 1023 holds 1023 - 3 * 256 = 255, the 0xFF checked below.
    for (int i = 0; i < 1024; ++i) bytes.WriteByte(static_cast<uint8_t>(i));
    EXPECT_EQ(bytes.GetCapacity(), 1024);
    EXPECT_EQ(bytes.WriteByte(0xAB), 1024); // the old size
    EXPECT_EQ(bytes.GetCapacity(), 2048);
    EXPECT_EQ(bytes.GetData()[1023], 0xFF);
    EXPECT_EQ(bytes.GetData()[1024], 0xAB);

    // Append grows by the block's length rounded to whole steps, not by the shortfall.
    StreamByteBuffer log(14404);
    std::vector<uint8_t> fill(14404, 7);
    EXPECT_EQ(log.Append(fill.data(), 14404), 14404);
    const uint8_t ten[10] = {};
    // Append returns the new size, whereas WriteByte returns the old one. Ten bytes round up to
    // one step of 1024, so the capacity becomes 14404 + 1024 = 15428.
    EXPECT_EQ(log.Append(ten, 10), 14414);
    EXPECT_EQ(log.GetCapacity(), 15428);
    EXPECT_EQ(log.GetData()[14403], 7);

    StreamByteBuffer empty(0);
    std::vector<uint8_t> big(3000, 1);
    EXPECT_EQ(empty.Append(big.data(), 3000), 3000);
    // 3000 bytes round up to three steps: 3 * 1024 = 3072.
    EXPECT_EQ(empty.GetCapacity(), 3072);
}

TEST(StreamByteBuffer, BadArgumentsWriteNothing) {
    StreamByteBuffer bytes(4);
    EXPECT_EQ(bytes.Append(nullptr, 3), -1);
    const uint8_t one = 1;
    EXPECT_EQ(bytes.Append(&one, -1), -1);
    // A length of zero is no error: it returns the unchanged size, here 0, and not -1.
    EXPECT_EQ(bytes.Append(&one, 0), 0);
    EXPECT_EQ(bytes.GetSize(), 0);
    uint8_t target = 0;
    EXPECT_FALSE(bytes.Read(&target, 1));
    EXPECT_EQ(bytes.ReadByte(), 0);
    EXPECT_EQ(bytes.GetReadOffset(), 0);
}

TEST(StreamByteBuffer, ResetZeroFillsAndRewinds) {
    StreamByteBuffer bytes(8);
    const uint8_t data[] = {1, 2, 3};
    bytes.Append(data, 3);
    bytes.ReadByte();
    bytes.Reset();
    EXPECT_EQ(bytes.GetSize(), 0);
    EXPECT_EQ(bytes.GetReadOffset(), 0);
    // Looks at all 8 bytes of capacity, not just the 3 that were written; the storage stays in
    // place although the size is 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes.GetData()[i], 0);
}

TEST(ByteOutputStream, TakeAllCopiesAndEmpties) {
    ByteOutputStream out(16);
    out.WriteInt32(0x01020304);
    uint8_t target[8] = {};
    // The second argument is the size of the whole target, so the room is 6 - 3 = 3 bytes. A
    // refused call keeps the content, which lets the next one take it.
    EXPECT_FALSE(out.TakeAll(target, 6, 3)); // 4 bytes do not fit after offset 3
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_TRUE(out.TakeAll(target, 8, 2));
    // The low byte comes first, so 0x04 sits at offset 2 and 0x01 at offset 5.
    EXPECT_EQ(target[2], 0x04);
    EXPECT_EQ(target[5], 0x01);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(ByteOutputStream, StreamsOwnTheBufferTheyAreGiven) {
    auto* buffer = new StreamByteBuffer(2);
    ASSERT_NE(buffer, nullptr);
    {
        ByteOutputStream out(buffer);
        // Four bytes outgrow the capacity of 2. The storage grows inside the buffer object, so the
        // pointer to it stays valid.
        out.WriteInt32(5);
        EXPECT_EQ(out.GetBuffer(), buffer);
        EXPECT_EQ(buffer->GetSize(), 4);
    } // the stream deletes the buffer; the sanitizer build reports a leak or double free

    auto* readBuffer = new StreamByteBuffer(4);
    const uint8_t data[] = {3, 0};
    readBuffer->Append(data, 2);
    ByteInputStream in(readBuffer);
    EXPECT_EQ(in.ReadInt16(), 3);
}

} // namespace
