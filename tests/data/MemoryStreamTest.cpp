/*
 * Drives in-memory streams through reads, seeks, writes, growth, copying and replacement of their
 * data, and compares size, position, capacity and bytes with fixed expectations. Many tests start
 * from MakeStream, a stream of known pattern bytes, switch on growth by option where they need it,
 * and read the result back with ReadAll. Their blocks come from a counting allocator that can also
 * be told to fail, and each fixture test must end with none of those blocks live. The closing
 * tests cover growth under a capped allocator, reference counting and the default allocator.
 */
#include "data/io/IoAllocator.h"
#include "data/io/MemoryStream.h"
#include "data/io/SharedPointer.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Zazi::IO;

// The step of 13 is odd, so the bytes repeat only after 256 places and a shifted copy shows up:
// seed 1 gives 1, 14, 27 and so on. Another seed tells new data from old.
std::vector<uint8_t> PatternBytes(size_t size, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// Leaves the position at the end, so a test that goes on with the same stream may have to seek
// again. The final resize cuts the vector to the count Read returned, which makes a short read
// visible.
std::vector<uint8_t> ReadAll(MemoryStream& stream) {
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.SetPosition(0, PositionBegin);
    bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// Streams draw their blocks from a counting allocator, so that leaks and failures show.
class MemoryStreamTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "blocks left behind"; }

    // A fixed stream of `size` pattern bytes in a block of its own.
    MemoryStream MakeStream(uint32_t size) {
        // The vector is gone when the function returns, so the stream has to hold a copy of the
        // bytes; with both flags false it does, and growth stays off until a test sets the option.
        const std::vector<uint8_t> bytes = PatternBytes(size);
        return MemoryStream(bytes.data(), size, false, false, &mAllocator);
    }

    TestSupport::CountingAllocator mAllocator;
};

TEST_F(MemoryStreamTest, StreamOverASharedPointerKeepsItsSizeUntilSetSize) {
    auto* shared = new ("test/shared", 0) SharedPointer(1024, &mAllocator, nullptr);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->GetData(), nullptr);
    std::memset(shared->GetData(), 0, 1024);
    {
        // The stream takes the first reference, so nothing here deletes the pointer. Its size
        // starts at the full 1024, and writing 100 bytes inside that doesn't change it; SetSize
        // has to cut it down.
        MemoryStream stream(shared, 1024);
        EXPECT_EQ(shared->GetRefCount(), 1);
        EXPECT_EQ(stream.GetSize(), 1024u);
        const std::vector<uint8_t> bytes = PatternBytes(100);
        ASSERT_TRUE(stream.Write(bytes.data(), 100));
        EXPECT_EQ(stream.GetSize(), 1024u);
        ASSERT_TRUE(stream.SetSize(100));
        EXPECT_EQ(stream.GetSize(), 100u);
        EXPECT_EQ(ReadAll(stream), bytes);
        EXPECT_EQ(stream.GetType(), MemoryStreamTypeId);
        EXPECT_EQ(stream.GetAccess(), AccessReadWrite);
    }
    // The stream's end released the pointer, and the pointer's end freed its data.
    EXPECT_EQ(mAllocator.GetLiveCount(), 0);
}

TEST_F(MemoryStreamTest, ReadsStopAtTheEnd) {
    MemoryStream stream = MakeStream(100);
    const std::vector<uint8_t> all = PatternBytes(100);
    ASSERT_TRUE(stream.SetPosition(95, PositionBegin));
    uint8_t buffer[10];
    EXPECT_EQ(stream.Read(buffer, 10), 5u);
    EXPECT_EQ(std::memcmp(buffer, all.data() + 95, 5), 0);
    EXPECT_EQ(stream.GetPosition(PositionBegin), 100);
    EXPECT_EQ(stream.Read(buffer, 10), 0u);
    EXPECT_EQ(stream.Read(buffer, 0), 0u);

    ASSERT_TRUE(stream.SetPosition(30, PositionBegin));
    // Positions are signed distances from the chosen origin: 30 of 100 is -70 from the end. Seeks
    // take the same signs, so -10 from the end gives 90.
    EXPECT_EQ(stream.GetPosition(PositionEnd), -70);
    EXPECT_EQ(stream.GetPosition(PositionCurrent), 0);
    EXPECT_EQ(stream.GetRemaining(), 70u);
    ASSERT_TRUE(stream.SetPosition(-10, PositionEnd));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 90);
    ASSERT_TRUE(stream.SetPosition(-5, PositionCurrent));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 85);
}

TEST_F(MemoryStreamTest, SeekingPastTheEnd) {
    for (bool resize : {false, true}) {
        SCOPED_TRACE(resize);
        MemoryStream stream = MakeStream(100);
        stream.SetOption(MemoryStream::OptionResizeEnabled, resize ? 1.0f : 0.0f);
        // A fixed stream refuses but still moves, to its end at 100; a growing one takes the
        // position and enlarges the block, while the size stays 100 until something is written
        // there.
        EXPECT_EQ(stream.SetPosition(150, PositionBegin), resize);
        EXPECT_EQ(stream.GetSize(), 100u);
        if (!resize) {
            EXPECT_EQ(stream.GetPosition(PositionBegin), 100);
            continue;
        }
        EXPECT_EQ(stream.GetPosition(PositionBegin), 150);
        EXPECT_GE(stream.GetCapacity(), 151u);
        EXPECT_EQ(stream.GetRemaining(), 0u) << "a position past the end leaves nothing, not a wrapped count";
        // Writing there takes the gap into the size, as zeros rather than stale memory.
        ASSERT_TRUE(stream.Write("xy", 2));
        EXPECT_EQ(stream.GetSize(), 152u);
        const std::vector<uint8_t> all = ReadAll(stream);
        ASSERT_EQ(all.size(), 152u);
        EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 100), PatternBytes(100));
        EXPECT_EQ(std::vector<uint8_t>(all.begin() + 100, all.begin() + 150), std::vector<uint8_t>(50, 0));
        EXPECT_EQ(all[150], 'x');
    }
}

TEST_F(MemoryStreamTest, TargetsBeforeTheStartAreRefused) {
    MemoryStream stream = MakeStream(100);
    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    ASSERT_TRUE(stream.SetPosition(40, PositionBegin));
    // All three targets come to -1, counted from 0, from 40 and from the end at 100. Growth is on,
    // so the refusal cannot be put down to a fixed size.
    EXPECT_FALSE(stream.SetPosition(-1, PositionBegin));
    EXPECT_FALSE(stream.SetPosition(-41, PositionCurrent));
    EXPECT_FALSE(stream.SetPosition(-101, PositionEnd));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 40);
    EXPECT_EQ(stream.GetCapacity(), 100u) << "a wrapped target must not grow the block";
}

TEST_F(MemoryStreamTest, FixedStreamWritesOnlyInsideItsSize) {
    MemoryStream stream = MakeStream(100);
    const std::vector<uint8_t> bytes = PatternBytes(20, 200);
    ASSERT_TRUE(stream.SetPosition(90, PositionBegin));
    // Only 10 of the 20 bytes fit between 90 and 100; they are written all the same, so false can
    // mean a partial write, not an untouched stream.
    EXPECT_FALSE(stream.Write(bytes.data(), 20));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 100);
    EXPECT_EQ(stream.GetSize(), 100u);
    const std::vector<uint8_t> all = ReadAll(stream);
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 90, all.end()), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10));

    // A count that would wrap the 32-bit end copies what fits and no more.
    ASSERT_TRUE(stream.SetPosition(50, PositionBegin));
    const std::vector<uint8_t> fifty = PatternBytes(50, 7);
    // 50 + 0xFFFFFFF0 is 34 in 32 bits, which would look like an end inside the stream. The source
    // holds exactly the 50 bytes that fit, so a longer copy would read beyond it.
    EXPECT_FALSE(stream.Write(fifty.data(), 0xFFFFFFF0u));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 100);

    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    ASSERT_TRUE(stream.SetPosition(50, PositionBegin));
    EXPECT_FALSE(stream.Write(fifty.data(), 0xFFFFFFF0u));
    EXPECT_EQ(stream.GetSize(), 100u);
    EXPECT_FALSE(stream.SetSize(0xFFFFFFFFu));
}

TEST_F(MemoryStreamTest, GrowthFollowsFactorAndIncrement) {
    struct Case {
        const char* mName;
        float mFactor;     // 0: leave the default
        float mIncrement;  // 0: leave the default
        uint32_t mWrite;   // one byte more than the 100 the stream holds, then this many
        uint32_t mCapacityAfterFirst;
    };
    // The new capacity is the larger of the write's end and the old capacity times the factor plus
    // the increment. By default 100 gives 150, but 60 more bytes end at 160 and win; factor 2 with
    // increment 7 gives 100 * 2 + 7 = 207.
    const Case cases[] = {
        {"defaults", 0, 0, 1, 150},
        {"end beyond the factor", 0, 0, 60, 160},
        {"factor below one counts as one", 0.5f, 50, 1, 150},
        {"negative increment counts as none", 2.0f, -3, 1, 200},
        {"factor and increment", 2.0f, 7, 1, 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        MemoryStream stream = MakeStream(100);
        stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
        if (c.mFactor != 0) stream.SetOption(MemoryStream::OptionGrowthFactor, c.mFactor);
        if (c.mIncrement != 0) stream.SetOption(MemoryStream::OptionGrowthIncrement, c.mIncrement);
        stream.SetOption(99, 1000.0f);  // unknown options change nothing
        ASSERT_TRUE(stream.SetPosition(0, PositionEnd));
        const std::vector<uint8_t> bytes = PatternBytes(c.mWrite, 77);
        ASSERT_TRUE(stream.Write(bytes.data(), c.mWrite));
        EXPECT_EQ(stream.GetCapacity(), c.mCapacityAfterFirst);
        EXPECT_EQ(stream.GetSize(), 100u + c.mWrite);
        std::vector<uint8_t> expected = PatternBytes(100);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(ReadAll(stream), expected);
    }
}

TEST_F(MemoryStreamTest, LargeWritesGrowToTheirEnd) {
    auto* shared = new ("test/shared", 0) SharedPointer(1024, &mAllocator, nullptr);
    std::memset(shared->GetData(), 0, 1024);
    MemoryStream stream(shared, 1024);
    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    const std::vector<uint8_t> chunk = PatternBytes(10000);
    // The default factor of 1.5 offers 1536 and then 15000, both short of the ends at 10000 and
    // 20000, so those ends decide. The last byte ends at 20001, and 20000 * 1.5 = 30000 is larger.
    ASSERT_TRUE(stream.Write(chunk.data(), 10000));
    EXPECT_EQ(stream.GetCapacity(), 10000u);
    ASSERT_TRUE(stream.Write(chunk.data(), 10000));
    EXPECT_EQ(stream.GetCapacity(), 20000u);
    ASSERT_TRUE(stream.Write(chunk.data(), 1));
    EXPECT_EQ(stream.GetCapacity(), 30000u);
    EXPECT_EQ(stream.GetSize(), 20001u);
}

TEST_F(MemoryStreamTest, SetSizeShrinksAlwaysAndGrowsOnlyWhenResizing) {
    MemoryStream stream = MakeStream(100);
    EXPECT_TRUE(stream.SetSize(100));
    EXPECT_FALSE(stream.SetSize(120));
    EXPECT_EQ(stream.GetSize(), 100u);

    ASSERT_TRUE(stream.SetPosition(80, PositionBegin));
    // Shrinking needs no new block, so it works on a fixed stream too; the position, now beyond
    // the size, is pulled back from 80 to 60.
    ASSERT_TRUE(stream.SetSize(60));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 60);
    EXPECT_EQ(stream.GetCapacity(), 100u);

    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    // The block still has room for 80 bytes, yet growing from 60 replaces it, and the capacity
    // drops from 100 to 80.
    ASSERT_TRUE(stream.SetSize(80));
    EXPECT_EQ(stream.GetCapacity(), 80u) << "growing reallocates to exactly the size";
    const std::vector<uint8_t> all = ReadAll(stream);
    // Bytes the old block still had come back; nothing past it reads as stale memory.
    EXPECT_EQ(all, PatternBytes(80));
    ASSERT_TRUE(stream.SetSize(90));
    const std::vector<uint8_t> grown = ReadAll(stream);
    EXPECT_EQ(std::vector<uint8_t>(grown.begin() + 80, grown.end()), std::vector<uint8_t>(10, 0));
}

TEST_F(MemoryStreamTest, CopiesShareTheBlockUntilTheyOutgrowIt) {
    MemoryStream original = MakeStream(100);
    original.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    ASSERT_TRUE(original.SetPosition(10, PositionBegin));
    {
        MemoryStream copy(original);
        EXPECT_EQ(copy.GetSharedPointer(), original.GetSharedPointer());
        EXPECT_EQ(original.GetSharedPointer()->GetRefCount(), 2);
        EXPECT_EQ(copy.GetPosition(PositionBegin), 10);
        EXPECT_EQ(copy.GetCapacity(), 100u);

        // Inside the size a write lands in the shared block.
        ASSERT_TRUE(copy.Write("AB", 2));
        EXPECT_EQ(ReadAll(original)[10], 'A');

        // Past it the copy moves to a block of its own.
        ASSERT_TRUE(copy.SetPosition(0, PositionEnd));
        // The original must keep its 100 bytes and its block, so the copy takes the contents, the
        // 'B' at 11 included, into a new one before adding its byte.
        ASSERT_TRUE(copy.Write("Z", 1));
        EXPECT_NE(copy.GetSharedPointer(), original.GetSharedPointer());
        EXPECT_EQ(original.GetSize(), 100u);
        EXPECT_EQ(copy.GetSize(), 101u);
        EXPECT_EQ(ReadAll(copy)[11], 'B');

        // Closing one stream leaves the other's block alone.
        MemoryStream second(original);
        EXPECT_TRUE(original.Close());
        EXPECT_EQ(original.GetSize(), 0u);
        EXPECT_EQ(original.GetSharedPointer(), nullptr);
        EXPECT_EQ(second.GetSharedPointer()->GetRefCount(), 1);
        EXPECT_EQ(ReadAll(second)[10], 'A');
    }
}

TEST_F(MemoryStreamTest, CallerBuffersAreUsedInPlaceAndLeftAlone) {
    std::vector<uint8_t> buffer = PatternBytes(64);
    MemoryStream stream(nullptr, 0, false, false, &mAllocator);
    // With the first flag true the stream works on the caller's memory, so changes pass both ways,
    // and the buffer has to outlive that use.
    ASSERT_TRUE(stream.SetData(buffer.data(), 64, true, false));
    buffer[3] = 0xEE;
    uint8_t read[4];
    ASSERT_EQ(stream.Read(read, 4), 4u);
    EXPECT_EQ(read[3], 0xEE);
    ASSERT_TRUE(stream.SetPosition(0, PositionBegin));
    ASSERT_TRUE(stream.Write("q", 1));
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_TRUE(stream.Close());
    // Only the owner object came from the allocator, and it went back; the buffer is intact.
    EXPECT_EQ(mAllocator.GetAllocCount(), 1u);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(buffer[1], PatternBytes(64)[1]);

    // Growing out of a caller's buffer copies it and leaves the buffer as it was.
    ASSERT_TRUE(stream.SetData(buffer.data(), 64, true, false));
    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    ASSERT_TRUE(stream.SetPosition(0, PositionEnd));
    ASSERT_TRUE(stream.Write("tail", 4));
    EXPECT_EQ(ReadAll(stream)[0], 'q');
    EXPECT_EQ(buffer.size(), 64u);

    // A use-pointer stream with nothing to point at is refused rather than read through.
    EXPECT_FALSE(stream.SetData(nullptr, 16, true, false));
    EXPECT_EQ(stream.GetSize(), 68u);
}

TEST_F(MemoryStreamTest, SetDataCopiesAndOwnsItsCopy) {
    std::vector<uint8_t> bytes = PatternBytes(32);
    {
        MemoryStream stream(bytes.data(), 32, false, false, &mAllocator);
        bytes[0] = 0;
        EXPECT_EQ(ReadAll(stream), PatternBytes(32));
        EXPECT_EQ(mAllocator.GetLiveCount(), 2);

        // The new bytes may come from the stream's own block.
        ASSERT_TRUE(stream.SetData(static_cast<char*>(stream.GetSharedPointer()->GetData()) + 8, 16));
        const std::vector<uint8_t> all = PatternBytes(32);
        EXPECT_EQ(ReadAll(stream), std::vector<uint8_t>(all.begin() + 8, all.begin() + 24));

        // No data but a size gives a zeroed block.
        ASSERT_TRUE(stream.SetData(nullptr, 8));
        EXPECT_EQ(ReadAll(stream), std::vector<uint8_t>(8, 0));
        ASSERT_TRUE(stream.SetData(nullptr, 0));
        EXPECT_EQ(stream.GetSize(), 0u);
        EXPECT_EQ(mAllocator.GetLiveCount(), 0);
    }

    // Tags name what each block is for; a stream's own tag names both.
    {
        MemoryStream stream(bytes.data(), 4, false, false, &mAllocator);
        MemoryStream tagged(bytes.data(), 4, false, false, &mAllocator, "test/tagged");
    }
    const auto requests = mAllocator.GetRequests();
    // Two requests each for the constructor, the 16-byte SetData, the 8-byte SetData and the two
    // streams just above make ten; SetData with neither data nor size asks for nothing. So indices
    // 6 to 9 belong to the last two streams, data before pointer.
    ASSERT_EQ(requests.size(), 10u);
    EXPECT_EQ(requests[6].mName, "ZaziIO/ZaziStreamMemory/data");
    EXPECT_EQ(requests[7].mName, "ZaziIO/ZaziStreamMemory/ptr");
    EXPECT_EQ(requests[8].mName, "test/tagged");
    EXPECT_EQ(requests[9].mName, "test/tagged");
}

TEST_F(MemoryStreamTest, FailedAllocationsKeepTheOldContents) {
    MemoryStream stream = MakeStream(100);
    stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    const std::vector<uint8_t> replacement = PatternBytes(10, 99);

    // New contents take two requests, data and pointer: 0 fails the first, 1 grants the data and
    // fails the pointer. In the second case the block already granted has to be given back, or
    // TearDown would find it live.
    for (int64_t successes : {0, 1}) {
        SCOPED_TRACE(successes);
        mAllocator.FailAfter(successes);
        EXPECT_FALSE(stream.SetData(replacement.data(), 10));
        EXPECT_EQ(stream.GetSize(), 100u);

        mAllocator.FailAfter(successes);
        ASSERT_TRUE(stream.SetPosition(0, PositionEnd));
        EXPECT_FALSE(stream.Write(replacement.data(), 10));
        EXPECT_EQ(stream.GetSize(), 100u);

        mAllocator.FailAfter(successes);
        ASSERT_TRUE(stream.SetPosition(20, PositionBegin));
        // A failed growth leaves the position at 20, whereas a fixed stream refusing the same seek
        // goes to its end.
        EXPECT_FALSE(stream.SetPosition(500, PositionBegin));
        EXPECT_EQ(stream.GetPosition(PositionBegin), 20);
        EXPECT_FALSE(stream.SetSize(500));

        mAllocator.FailAfter(-1);
        EXPECT_EQ(ReadAll(stream), PatternBytes(100));
        EXPECT_EQ(stream.GetCapacity(), 100u);
    }
}

// Refuses blocks above a megabyte, like a heap that cannot serve a huge request.
struct CappedAllocator : TestSupport::CountingAllocator {
    void* Alloc(uint32_t size, const char* name, uint32_t flags) override {
        return size > (1u << 20) ? nullptr : CountingAllocator::Alloc(size, name, flags);
    }
};

TEST(MemoryStreamGrowthTest, FallsBackToTheExactSizeWhenTheGenerousOneFails) {
    CappedAllocator allocator;
    {
        const std::vector<uint8_t> bytes = PatternBytes(100);
        MemoryStream stream(bytes.data(), 100, false, false, &allocator);
        stream.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
        stream.SetOption(MemoryStream::OptionGrowthIncrement, 2.0e9f);
        ASSERT_TRUE(stream.SetPosition(0, PositionEnd));
        // The generous size is 100 * 1.5 + 2000000000, far above the cap, so the stream has to
        // settle for the write's end alone, 101.
        ASSERT_TRUE(stream.Write("!", 1));
        EXPECT_EQ(stream.GetCapacity(), 101u);
        EXPECT_EQ(stream.GetSize(), 101u);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST_F(MemoryStreamTest, ReleaseDestroysOnlyAtZero) {
    MemoryStream* never = new MemoryStream(PatternBytes(8).data(), 8, false, false, &mAllocator);
    // Without an AddRef the count is 0, so Release gives -1, which is not the zero that destroys;
    // the stream still belongs to the test, which deletes it.
    EXPECT_EQ(never->Release(), -1);
    EXPECT_EQ(never->GetSize(), 8u) << "a stream never AddRef'ed is not destroyed";
    delete never;

    MemoryStream* counted = new MemoryStream(PatternBytes(8).data(), 8, false, false, &mAllocator);
    EXPECT_EQ(counted->AddRef(), 1);
    EXPECT_EQ(counted->AddRef(), 2);
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_EQ(mAllocator.GetLiveCount(), 2);
    // The stream destroys itself here, so counted must not be touched afterwards, and both of its
    // blocks are back.
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(mAllocator.GetLiveCount(), 0);
}

TEST(IoAllocatorTest, IsTheDefaultAllocatorFetchedOnce) {
    Zazi::Allocator::ICoreAllocator* first = GetIoAllocator();
    ASSERT_NE(first, nullptr);
    // Equal addresses show that streams given no allocator of their own can share the default one
    // instead of a separate instance.
    EXPECT_EQ(first, Zazi::Allocator::GetDefaultAllocator());
    EXPECT_EQ(GetIoAllocator(), first);
}

} // namespace
