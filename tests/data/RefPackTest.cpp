/*
 * Tests the RefPack codec from several sides: exact bytes for small inputs, hand-built streams for
 * the decoder, round trips over generated data, allocator use, and damaged input. The fixture's
 * Compress and Decompress both make two codec calls, one to learn the size and one to do the work.
 * A counting allocator supplies the codec's tables, and after each test the fixture checks that
 * none is still held. Generated data comes from seeded generators, so a test sees the same kind of
 * input on each run.
 */
#include "data/resources/CompressionRefpack.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Zazi::ResourceMan::CompressionRefpack;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kLevel0 = 0;
constexpr uint32_t kLevel1 = CompressionRefpack::kFlagLevel1;
constexpr uint32_t kLevel2 = CompressionRefpack::kFlagLevel2;

// Noise that offers the encoder almost no repeats, so the output comes out slightly larger than
// the input.
Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Words from a small vocabulary with numbers mixed in: long and short repeats at every
// distance, so every command form and both windows get used.
Bytes TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"the ", "falling ", "block ", "rotates ", "quickly, ", "and ",
                                         "lines ", "clear; ", "score ", "level ", "combo\n", "{\"key\": "};
    std::mt19937 random(seed);
    Bytes bytes;
    // The last word may run past the requested size; the longest has 9 characters, so 16 spare
    // bytes avoid another allocation.
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        const std::string word = (random() % 5 == 0) ? std::to_string(random() % 100000) + " "
                                                     : kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    // Cuts the last word where needed, so the result has exactly the requested size.
    bytes.resize(size);
    return bytes;
}

// Runs of 1 to 3000 equal bytes with just four values, so long copies at short distances dominate.
// The last run is cut to fit.
Bytes Runs(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size) bytes.insert(bytes.end(), 1 + random() % 3000, static_cast<uint8_t>(random() % 4));
    bytes.resize(size);
    return bytes;
}

class RefPackTest : public ::testing::Test {
protected:
    // Runs after failing compressions too, so a table lost on an error path is caught here.
    void TearDown() override { EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "tables left behind"; }

    Bytes Compress(const Bytes& source, uint32_t flags) {
        // A null source with flag 1 returns the worst-case size. That is at least 32 bytes even
        // for empty input, so out.data() below is not null; a null destination would make the call
        // measure instead of write.
        Bytes out(static_cast<size_t>(mCodec.Compress(nullptr, Size(source), nullptr, 0, 1)));
        const int32_t length = mCodec.Compress(source.data(), Size(source), out.data(), Size(out), flags);
        EXPECT_GT(length, 0);
        out.resize(length > 0 ? static_cast<size_t>(length) : 0);
        return out;
    }

    // Decodes into a buffer of exactly the declared size, so that a stray write shows under
    // the address sanitizer.
    int32_t Decompress(const Bytes& packed, Bytes& out) {
        // With a null destination the codec reports the size from the header and decodes nothing.
        // A negative result is passed on, so callers see a bad header and a bad command stream
        // alike.
        const int32_t declared = mCodec.Decompress(packed.data(), Size(packed), nullptr, 0);
        if (declared < 0) return declared;
        out.assign(static_cast<size_t>(declared), 0);
        return mCodec.Decompress(packed.data(), Size(packed), out.data(), declared);
    }

    static int32_t Size(const Bytes& bytes) { return static_cast<int32_t>(bytes.size()); }

    // Declared before the codec because the codec is built with its address: members are built in
    // this order and destroyed in reverse.
    TestSupport::CountingAllocator mAllocator;
    CompressionRefpack mCodec{&mAllocator};
};

// --- format ---------------------------------------------------------------------------

TEST_F(RefPackTest, TinyInputsAreHeaderAndOneStopCommand) {
    for (uint32_t n = 0; n <= 3; ++n) {
        const Bytes source = {'x', 'y', 'z'};
        const Bytes input(source.begin(), source.begin() + n);
        // Two header bytes, the size as three bytes with the highest first, then a stop command
        // that carries up to three literals in its low two bits. For n = 2 this gives 50 FB 00 00
        // 02 FE 'x' 'y'.
        Bytes expected = {0x50, 0xFB, 0x00, 0x00, static_cast<uint8_t>(n), static_cast<uint8_t>(0xFC + n)};
        expected.insert(expected.end(), input.begin(), input.end());
        EXPECT_EQ(Compress(input, kLevel0), expected) << n;

        // The level shows in the first header byte; for inputs this small nothing else changes.
        expected[0] = 0x10;
        EXPECT_EQ(Compress(input, kLevel1), expected) << n;
    }
}

TEST_F(RefPackTest, ShortCopyThenLiteralBlockThenStop) {
    const std::string text = "abcabcabcabc";
    const Bytes packed = Compress(Bytes(text.begin(), text.end()), kLevel0);
    // Three literals ride in a short copy of 5 at distance 3; the last four bytes go out as a
    // literal block because the final bytes are never matched.
    const Bytes expected = {0x50, 0xFB, 0x00, 0x00, 0x0C, 0x0B, 0x02, 'a', 'b', 'c', 0xE0, 'c', 'a', 'b', 'c', 0xFC};
    // 0x0B is binary 00001011: the low two bits give 3 literals and the next three bits a 2, so
    // the copy length is 2 + 3 = 5. The following 0x02 is the distance less one. That makes 3 + 5
    // = 8 bytes, and the 0xE0 block adds the last 4.
    EXPECT_EQ(packed, expected);
}

TEST_F(RefPackTest, RunOfOneByteBecomesLongCopiesAtDistanceOne) {
    const Bytes source(5000, 'a');
    // The declared size 5000 is 0x001388. In the first command 0xCD carries one literal and the
    // length's upper bits, 768; with 255 from the last byte and the base of 5 this makes 1028. The
    // distance field is 0, meaning 1.
    const Bytes packed = Compress(source, kLevel0);
    // Header, then a long copy of 1028 at distance 1 carrying the first byte as its literal.
    const Bytes start = {0x50, 0xFB, 0x00, 0x13, 0x88, 0xCD, 0x00, 0x00, 0xFF, 'a'};
    ASSERT_GE(packed.size(), start.size());
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + static_cast<long>(start.size())), start);
    // About five copies of four bytes cover the whole run, besides the header and a few literals.
    EXPECT_LT(packed.size(), 40u);
    Bytes out;
    ASSERT_EQ(Decompress(packed, out), 5000);
    EXPECT_EQ(out, source);
}

TEST_F(RefPackTest, SixteenMebibytesOrMoreCarryFourByteSizes) {
    const Bytes source(0x1000000 + 3, 7);
    const Bytes packed = Compress(source, kLevel2);
    ASSERT_GE(packed.size(), 6u);
    // The size 0x1000003 does not fit in three bytes, so bit 0x80 turns 0x50 into 0xD0 and a
    // fourth size byte follows; commands then start at 6 instead of 5.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 6), (Bytes{0xD0, 0xFB, 0x01, 0x00, 0x00, 0x03}));
    Bytes out;
    ASSERT_EQ(Decompress(packed, out), Size(source));
    EXPECT_EQ(out, source);
}

// Streams put together by hand at the edges of each command's fields, so that the decoder
// is checked against the format rather than against our own encoder.
class StreamBuilder {
public:
    // Writes a three-byte size, so the declared size must stay below 16 MiB.
    explicit StreamBuilder(uint32_t size) : mBytes{0x10, 0xFB} {
        mBytes.push_back(static_cast<uint8_t>(size >> 16));
        mBytes.push_back(static_cast<uint8_t>(size >> 8));
        mBytes.push_back(static_cast<uint8_t>(size));
    }
    // The length must be a multiple of 4, since a block command counts in fours. A full block of
    // 112 gives 0xE0 | 27 = 0xFB, just under the stop commands. The 131072 bytes used below become
    // 1170 full blocks and one of 32, written as 0xE7.
    void Literals(const Bytes& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 112) {
            const size_t block = std::min<size_t>(112, bytes.size() - at);
            mBytes.push_back(static_cast<uint8_t>(0xE0 | (block / 4 - 1)));
            mBytes.insert(mBytes.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + block));
            Copy(bytes.data() + at, block);
        }
    }
    // Takes lengths 3 to 10 and distances 1 to 1024. Length 10 at distance 1024 becomes 7C FF: the
    // top two bits of the 10-bit distance field go into 0x60. The literal count in the low two
    // bits stays 0.
    void Short(uint32_t length, uint32_t offset) {
        const uint32_t off = offset - 1;
        Command({static_cast<uint8_t>(((off >> 3) & 0x60) | ((length - 3) << 2)), static_cast<uint8_t>(off)}, length,
                offset);
    }
    // Takes lengths 4 to 67 and distances 1 to 16384. Length 67 at distance 16384 becomes BF 3F
    // FF. A larger distance would spill into the top two bits of the second byte, which hold the
    // literal count.
    void Medium(uint32_t length, uint32_t offset) {
        const uint32_t off = offset - 1;
        Command({static_cast<uint8_t>(0x80 | (length - 4)), static_cast<uint8_t>(off >> 8), static_cast<uint8_t>(off)},
                length, offset);
    }
    // Takes lengths 5 to 1028 and distances 1 to 131072. At both upper limits the bytes are DC FF
    // FF FF: 0x10 holds bit 16 of the distance field and 0x0C holds bits 8 and 9 of the length
    // field.
    void Long(uint32_t length, uint32_t offset) {
        const uint32_t off = offset - 1;
        const uint32_t len = length - 5;
        Command({static_cast<uint8_t>(0xC0 | ((off >> 12) & 0x10) | ((len >> 6) & 0x0C)), static_cast<uint8_t>(off >> 8),
                 static_cast<uint8_t>(off), static_cast<uint8_t>(len)},
                length, offset);
    }
    void Stop() { mBytes.push_back(0xFC); }

    const Bytes& GetStream() const { return mBytes; }
    const Bytes& GetExpected() const { return mExpected; }

private:
    void Copy(const uint8_t* bytes, size_t count) { mExpected.insert(mExpected.end(), bytes, bytes + count); }
    // Adds a command to the stream and replays its copy on the expected output, so the two stay in
    // step. The offset must lie between 1 and the number of bytes produced so far.
    void Command(const Bytes& command, uint32_t length, uint32_t offset) {
        mBytes.insert(mBytes.end(), command.begin(), command.end());
        // Goes byte by byte because a copy may overlap its own output: with length 1028 and
        // distance 3 it repeats the last three bytes, reading ones this loop has just written.
        for (uint32_t i = 0; i < length; ++i) mExpected.push_back(mExpected[mExpected.size() - offset]);
    }

    Bytes mBytes;
    Bytes mExpected;
};

TEST_F(RefPackTest, DecodesEveryCommandFormAtItsLimits) {
    struct Case {
        char mForm;
        uint32_t mLength;
        uint32_t mOffset;
    };
    const Case cases[] = {
        {'s', 3, 1},    {'s', 10, 1024},     {'s', 7, 2},          {'m', 4, 1},         {'m', 67, 16384},
        {'m', 20, 300}, {'l', 5, 1},         {'l', 1028, 131072},  {'l', 300, 65537},   {'l', 1028, 3},
    };
    // Exactly as long as the greatest distance, so a copy at 131072 starts at the first byte of
    // the output. The length is also a multiple of 4, as Literals needs.
    const Bytes history = RandomBytes(131072, 5);
    for (const Case& c : cases) {
        StreamBuilder builder(131072 + c.mLength);
        builder.Literals(history);
        if (c.mForm == 's') builder.Short(c.mLength, c.mOffset);
        if (c.mForm == 'm') builder.Medium(c.mLength, c.mOffset);
        if (c.mForm == 'l') builder.Long(c.mLength, c.mOffset);
        builder.Stop();
        Bytes out;
        ASSERT_EQ(Decompress(builder.GetStream(), out), static_cast<int32_t>(131072 + c.mLength))
            << c.mForm << " " << c.mLength << " " << c.mOffset;
        EXPECT_EQ(out, builder.GetExpected()) << c.mForm << " " << c.mLength << " " << c.mOffset;
    }
}

// --- round trips --------------------------------------------------------------------------

TEST_F(RefPackTest, RoundTripsAtEveryLevel) {
    // Pairs a label for failure messages with the generator to call, since the three generators
    // share one signature.
    struct Kind {
        const char* mName;
        Bytes (*mMake)(size_t, uint32_t);
    };
    const Kind kinds[] = {{"random", RandomBytes}, {"text", TextLike}, {"runs", Runs}};
    const uint32_t levels[] = {kLevel0, kLevel1, kLevel2};
    // 513 is the first size with the large hash table; 200000 passes the 128 KiB window.
    const size_t sizes[] = {0, 1, 4, 5, 100, 512, 513, 70000, 200000};

    for (const Kind& kind : kinds) {
        for (const size_t size : sizes) {
            // The seed depends on the size, so different sizes do not merely get prefixes of the
            // same data.
            const Bytes source = kind.mMake(size, static_cast<uint32_t>(size) + 1);
            for (const uint32_t flags : levels) {
                SCOPED_TRACE(::testing::Message() << kind.mName << " size " << size << " flags " << flags);
                const Bytes packed = Compress(source, flags);
                EXPECT_EQ(mCodec.Compress(source.data(), Size(source), nullptr, 0, flags), Size(packed))
                    << "measuring must agree with compressing";
                // The same bound the null source call returns: 100 bytes may grow to at most 125 +
                // 32 = 157.
                EXPECT_LE(packed.size(), source.size() * 20 / 16 + 32);
                Bytes out;
                ASSERT_EQ(Decompress(packed, out), Size(source));
                EXPECT_EQ(out, source);
                // Noise cannot shrink, and at the small sizes fixed costs weigh too much for a
                // firm ratio, so the gain is checked just where it must be clear.
                if (kind.mMake != RandomBytes && size >= 70000) {
                    EXPECT_LT(packed.size(), source.size() / 2);
                }
            }
        }
    }
}

TEST_F(RefPackTest, LevelOneReachesFurtherBackThanTheSmallWindow) {
    // The same 20000 random bytes twice, 100000 bytes apart: only the 128 KiB window sees
    // the repeat.
    const Bytes block = RandomBytes(20000, 9);
    Bytes source = block;
    const Bytes filler = RandomBytes(80000, 10);
    source.insert(source.end(), filler.begin(), filler.end());
    source.insert(source.end(), block.begin(), block.end());

    const Bytes wide = Compress(source, kLevel1);
    const Bytes narrow = Compress(source, kLevel0);
    EXPECT_EQ(wide[0], 0x10);
    EXPECT_EQ(narrow[0], 0x50);
    // The wide window replaces nearly all of the second 20000 bytes by about twenty long copies of
    // four bytes. The margin of 15000 leaves room for details of the encoding while still proving
    // that the repeat was found.
    EXPECT_LT(wide.size() + 15000, narrow.size());
    Bytes out;
    ASSERT_EQ(Decompress(wide, out), Size(source));
    EXPECT_EQ(out, source);
}

// --- interface ----------------------------------------------------------------------------

TEST_F(RefPackTest, BoundAndMeasuringNeedNoDestination) {
    // Flag 1 with no source asks for the bound alone: 1000 * 20 / 16 + 32 = 1282. The next line
    // shows that a level flag does not change it.
    EXPECT_EQ(mCodec.Compress(nullptr, 1000, nullptr, 0, 1), 1000 * 20 / 16 + 32);
    EXPECT_EQ(mCodec.Compress(nullptr, 0, nullptr, 0, 1 | kLevel1), 32);
    EXPECT_EQ(mAllocator.GetAllocCount(), 0u);
    EXPECT_STREQ(mCodec.GetName(), "Refpack");
}

TEST_F(RefPackTest, TablesComeFromTheAllocatorUnderTheirTag) {
    // At 300 bytes this is below the 513 at which the large hash table starts, so just the small
    // window's chain is requested: 0x4000 entries of 4 bytes.
    Compress(TextLike(300, 1), kLevel0);
    auto requests = mAllocator.GetRequests();
    ASSERT_EQ(requests.size(), 1u);  // small input: the head table is on the stack
    EXPECT_EQ(requests[0].mName, "ResourceMan/CompressionRefPack");
    EXPECT_EQ(requests[0].mSize, 0x4000u * 4);

    Compress(TextLike(3000, 1), kLevel1);
    // The request list keeps growing across calls, so the entries of this second compression are
    // numbers 1 and 2.
    requests = mAllocator.GetRequests();
    ASSERT_EQ(requests.size(), 3u);  // the 128 KiB window's chain and the large head table
    EXPECT_EQ(requests[1].mName, "ResourceMan/CompressionRefPack");
    EXPECT_EQ(requests[2].mName, "ResourceMan/CompressionRefPack");
    // Comparing the sum leaves open which of the two tables is requested first: 524288 + 262144
    // bytes in all.
    EXPECT_EQ(requests[1].mSize + requests[2].mSize, 0x20000u * 4 + 65536u * 4);
}

TEST_F(RefPackTest, FailingAllocatorFailsTheCompression) {
    // Above 512 bytes, so two tables are needed and the failure can be placed on either of them.
    const Bytes source = TextLike(2000, 3);
    Bytes out(4096);
    mAllocator.FailAfter(0);
    EXPECT_EQ(mCodec.Compress(source.data(), Size(source), out.data(), Size(out), kLevel0), -1);
    // The case that could lose memory: the chain table is already held when the second request
    // fails, and TearDown checks that it was given back.
    mAllocator.FailAfter(1);  // chain table yes, head table no
    EXPECT_EQ(mCodec.Compress(source.data(), Size(source), out.data(), Size(out), kLevel0), -1);
    mAllocator.FailAfter(-1);
}

TEST_F(RefPackTest, SetAllocatorMovesTheTables) {
    TestSupport::CountingAllocator other;
    EXPECT_EQ(mCodec.SetAllocator(&other), &mCodec);
    Compress(TextLike(100, 2), kLevel0);
    EXPECT_EQ(other.GetAllocCount(), 1u);
    EXPECT_EQ(other.GetLiveCount(), 0);
    // Needed before the function ends, because the other allocator is a local and the codec would
    // be left pointing at it.
    mCodec.SetAllocator(&mAllocator);
}

// Too little room is reported as -1, with no byte written beyond the given capacity. The
// capacities include one byte too few, where an off-by-one would show.
TEST_F(RefPackTest, CompressNeverWritesPastTheCapacity) {
    const Bytes source = RandomBytes(1000, 4);
    const int32_t needed = mCodec.Compress(source.data(), Size(source), nullptr, 0, kLevel0);
    ASSERT_GT(needed, 1000);
    for (const int32_t capacity : {0, 5, 100, needed - 1}) {
        // The extra last byte lies just past the capacity the codec is told about, and its 0xAA
        // must survive.
        Bytes out(static_cast<size_t>(capacity) + 1, 0xAA);  // never empty: a null destination measures
        EXPECT_EQ(mCodec.Compress(source.data(), Size(source), out.data(), capacity, kLevel0), -1) << capacity;
        EXPECT_EQ(out.back(), 0xAA) << capacity;
    }
    Bytes out(static_cast<size_t>(needed));
    EXPECT_EQ(mCodec.Compress(source.data(), Size(source), out.data(), needed, kLevel0), needed);
}

// --- untrusted input ----------------------------------------------------------------------

TEST_F(RefPackTest, HeaderChecks) {
    // Filled with a known value so that the refusal below can be seen to write nothing.
    Bytes out(16, 0xAA);
    const Bytes good = {0x50, 0xFB, 0x00, 0x00, 0x02, 0xFE, 'h', 'i'};
    EXPECT_TRUE(mCodec.IsValid(good.data(), Size(good)));
    EXPECT_EQ(mCodec.Decompress(good.data(), Size(good), nullptr, 0), 2);
    // The header declares 2 bytes for room of 1, so the call is refused before the first literal
    // is copied.
    EXPECT_EQ(mCodec.Decompress(good.data(), Size(good), out.data(), 1), -1) << "does not fit";
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(mCodec.Decompress(good.data(), Size(good), out.data(), 16), 2);
    EXPECT_EQ(out[0], 'h');

    const Bytes refused[] = {
        {0x11, 0xFB, 0x00, 0x00, 0x00, 0xFC},  // a compressed-size field
        {0x50, 0xFA, 0x00, 0x00, 0x00, 0xFC},  // wrong magic
        {0x40, 0xFB, 0x00, 0x00, 0x00, 0xFC},  // 0x10 missing
        {0x50},                                 // too short to tell
        {0x50, 0xFB, 0x00, 0x00},               // size cut short
        {0xD0, 0xFB, 0x80, 0x00, 0x00, 0x00},   // a size no int32 holds
    };
    // Both ways of calling must refuse, because callers size their buffer from the call without a
    // destination.
    for (const Bytes& bad : refused) {
        EXPECT_EQ(mCodec.Decompress(bad.data(), Size(bad), out.data(), 16), -1) << testing::PrintToString(bad);
        EXPECT_EQ(mCodec.Decompress(bad.data(), Size(bad), nullptr, 0), -1) << testing::PrintToString(bad);
    }
    EXPECT_FALSE(mCodec.IsValid(good.data(), 1));
    EXPECT_EQ(mCodec.Decompress(nullptr, 8, out.data(), 16), -1);
}

// The streams have a well-formed header, so a refusal comes from the commands. The first case
// decodes properly and shows that the hand-written form is right.
TEST_F(RefPackTest, CorruptCommandsAreRefused) {
    struct Case {
        const char* mName;
        Bytes mStream;
        int32_t mExpected;
    };
    // Read as commands: 01 00 'a' is one literal and a copy of 3 at distance 1, 4 bytes in all. 02
    // 02 writes two literals and then asks for distance 3, one too far. 05 00 means 1 + 4 = 5
    // bytes where 3 are declared. 0xE1 announces 8 literals and 3 follow.
    const Case cases[] = {
        {"well-formed: a literal, then a copy at distance 1", {0x50, 0xFB, 0, 0, 4, 0x01, 0x00, 'a', 0xFC}, 4},
        {"copy from an empty output", {0x50, 0xFB, 0, 0, 3, 0x00, 0x00, 0xFC}, -1},
        {"offset one past the output", {0x50, 0xFB, 0, 0, 5, 0x02, 0x02, 'a', 'b', 0xFC}, -1},
        {"copy overruns the declared size", {0x50, 0xFB, 0, 0, 3, 0x05, 0x00, 'a', 0xFC}, -1},
        {"literals overrun the declared size", {0x50, 0xFB, 0, 0, 3, 0xE0, 'a', 'b', 'c', 'd', 0xFC}, -1},
        {"literal block cut short", {0x50, 0xFB, 0, 0, 8, 0xE1, 'a', 'b', 'c'}, -1},
        {"command cut short", {0x50, 0xFB, 0, 0, 8, 0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00}, -1},
        {"stop literals cut short", {0x50, 0xFB, 0, 0, 3, 0xFF, 'a'}, -1},
        {"no stop command", {0x50, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd'}, -1},
        {"stops short of the declared size", {0x50, 0xFB, 0, 0, 9, 0xE0, 'a', 'b', 'c', 'd', 0xFC}, -1},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Decompress(c.mStream, out), c.mExpected) << c.mName;
    }
}

// Thousands of damaged copies of real streams: each must decode to -1 or to a length within
// the buffer, never crash or touch memory outside it (the sanitizer build watches that).
TEST_F(RefPackTest, DamagedStreamsNeverEscapeTheirBuffers) {
    // A fixed seed gives the same sequence of damage on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20240611u);
    std::vector<Bytes> originals;
    for (const uint32_t flags : {kLevel0, kLevel1, kLevel2}) {
        originals.push_back(Compress(TextLike(3000, flags + 11), flags));
        originals.push_back(Compress(Runs(5000, flags + 12), flags));
        originals.push_back(Compress(RandomBytes(700, flags + 13), flags));
    }
    originals.push_back(Compress(TextLike(40000, 14), kLevel1));

    int failures = 0;
    int successes = 0;
    for (int round = 0; round < 6000; ++round) {
        Bytes damaged = originals[random() % originals.size()];
        switch (random() % 4) {
        case 0:  // a few flipped bits, anywhere past the magic
            for (int flips = 1 + random() % 3; flips > 0; --flips) {
                // Starting at index 2 spares the two header bytes, so the damage reaches the size
                // and the commands instead of being refused at once.
                damaged[2 + random() % (damaged.size() - 2)] ^= static_cast<uint8_t>(1u << (random() % 8));
            }
            break;
        case 1:  // a random byte in the command stream
            // Index 5 is the first byte after the two header bytes and the three-byte size.
            damaged[5 + random() % (damaged.size() - 5)] = static_cast<uint8_t>(random());
            break;
        case 2:  // cut short
            // The remainder is smaller than the size, so at least one byte goes, and the stream
            // may become empty.
            damaged.resize(random() % damaged.size());
            break;
        default:  // a different declared size, then one corrupted command byte
            // The middle byte of the size, so the declared length moves by multiples of 256.
            damaged[3] = static_cast<uint8_t>(random());
            damaged[5 + random() % (damaged.size() - 5)] ^= 0x80;
            break;
        }
        // This size can be nonsense: with a three-byte field it can claim nearly 16 MiB. Sizes
        // from 1 MiB up and refused headers therefore get a 64 byte buffer, which also tests
        // decoding into too little room.
        const int32_t declared = mCodec.Decompress(damaged.data(), Size(damaged), nullptr, 0);
        // A tight buffer: exactly what the header asks for, when that is sane.
        const size_t capacity = declared >= 0 && declared < (1 << 20) ? static_cast<size_t>(declared) : 64;
        Bytes out(capacity);
        const int32_t result =
            mCodec.Decompress(damaged.data(), Size(damaged), out.data(), static_cast<int32_t>(capacity));
        // A negative result other than -1 fails as well, since callers may test for that one
        // value.
        ASSERT_TRUE(result == -1 || (result >= 0 && static_cast<size_t>(result) <= capacity)) << result;
        (result < 0 ? failures : successes) += 1;
    }
    EXPECT_GT(failures, 3000);  // most damage is caught
    EXPECT_GT(successes, 0);    // and some damage (in literal bytes) is simply data
}

} // namespace
