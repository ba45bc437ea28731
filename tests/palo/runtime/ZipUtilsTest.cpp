/*
 * Runs compressed data through ZipUtils and checks that it comes back whole or not at all. The
 * streams and containers are built in memory by the TestSupport helpers, inflated, compared with
 * the payload and freed here, since the caller owns the output buffer. Failures are provoked by
 * cutting, damaging or mislabelling the input. A final case unpacks one scrambled container on two
 * threads, which share the key stream.
 */
#include "palo/runtime/ZipUtils.h"
#include "support/PlzContainers.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using palo2d::ZipUtils;

// Needs a non-const string because the ZipUtils calls take mutable bytes. The pointer is good only
// while the string lives and is not resized.
unsigned char* BytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Containers are scrambled with the key the build supplies, which has to be the one ZipUtils
// unscrambles with, or the scrambled rows fail.
std::array<uint32_t, 4> BuildKey() { return TestSupport::ScrambleKeyFromHex(VUDUDA_PLZP_KEY); }

// The uncompressed bytes of a container, or the failure as a negative length.
std::string Unpack(std::string container, int* length) {
    // Starts as a non-null dummy address so that the null check after a failure proves the call
    // cleared it. The dummy must not reach free.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    *length = ZipUtils::inflateCCZBuffer(BytesOf(container), static_cast<ssize_t>(container.size()), &out);
    if (*length < 0) {
        EXPECT_EQ(out, nullptr);
        return std::string();
    }
    // The bytes are copied by length, not up to a zero, because the payload is binary; after that
    // the malloc-style buffer can go.
    std::string bytes(reinterpret_cast<char*>(out), static_cast<size_t>(*length));
    std::free(out);
    return bytes;
}

TEST(PaloZipUtils, GzipAndZlibInflateAlike) {
    // Larger than the first block, so the block doubles on the way.
    const std::string payload = TestSupport::Incompressible(700000, 3) + TestSupport::Compressible(300000);
    std::string gzip = TestSupport::GzipCompress(payload);
    std::string zlib = TestSupport::ZlibCompress(payload);
    ASSERT_TRUE(ZipUtils::isGZipBuffer(BytesOf(gzip), static_cast<ssize_t>(gzip.size())));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(BytesOf(zlib), static_cast<ssize_t>(zlib.size())));
    for (std::string* stream : {&gzip, &zlib}) {
        unsigned char* out = nullptr;
        const ssize_t length = ZipUtils::inflateMemory(BytesOf(*stream), static_cast<ssize_t>(stream->size()), &out);
        ASSERT_EQ(length, static_cast<ssize_t>(payload.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), payload);
        std::free(out);
    }

    unsigned char* out = nullptr;
    ssize_t length = -1;
    // The result is a status, 0 for success, and the size comes back through length. Plain
    // doubling from 16 needs sixteen rounds to hold the 1000000 bytes: 16 * 65536 = 1048576.
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(BytesOf(zlib), static_cast<ssize_t>(zlib.size()), &out, &length, 16), 0);
    EXPECT_EQ(length, static_cast<ssize_t>(payload.size())) << "a small first block grows";
    std::free(out);
}

TEST(PaloZipUtils, CutAndDamagedStreamsGiveNothing) {
    const std::string payload = TestSupport::Compressible(50000);
    for (std::string stream : {TestSupport::GzipCompress(payload), TestSupport::ZlibCompress(payload)}) {
        // Half a stream still inflates to some bytes, but the call has to report 0 and hand out no
        // buffer instead of a partial result.
        std::string cut = stream.substr(0, stream.size() / 2);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::inflateMemory(BytesOf(cut), static_cast<ssize_t>(cut.size()), &out), 0);
        EXPECT_EQ(out, nullptr);
        std::string damaged = stream;
        damaged[damaged.size() / 2] ^= 0x5A;
        damaged[damaged.size() / 2 + 1] ^= 0x5A;
        out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::inflateMemory(BytesOf(damaged), static_cast<ssize_t>(damaged.size()), &out), 0);
        EXPECT_EQ(out, nullptr);
    }
    std::string text = "plain text, no stream";
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateMemory(BytesOf(text), static_cast<ssize_t>(text.size()), &out), 0);
}

TEST(PaloZipUtils, Containers) {
    const std::string image = TestSupport::Incompressible(9000, 7) + TestSupport::Compressible(20000);
    const auto key = BuildKey();
    using Options = TestSupport::PlzOptions;
    struct Row {
        const char* name;
        Options options;
        // The expected size, or -1 where the container must be refused.
        int length;
    };
    // This is 29000, so the two rows with a wrong header length claim 29100 and 28900; a mismatch
    // in either direction is refused.
    const int whole = static_cast<int>(image.size());
    const Row rows[] = {
        {"plain", Options{false, 0, 0, -1}, whole},
        {"plain, version 2", Options{false, 2, 0, -1}, whole},
        {"plain, version 3", Options{false, 3, 0, -1}, -1},
        {"plain, another compression", Options{false, 0, 1, -1}, -1},
        {"scrambled", Options{true, 0, 0, -1}, whole},
        {"scrambled, version 1", Options{true, 1, 0, -1}, -1},
        {"header longer than the stream", Options{false, 0, 0, whole + 100}, -1},
        {"header shorter than the stream", Options{false, 0, 0, whole - 100}, -1},
        {"header of no length", Options{false, 0, 0, 0}, -1},
        {"header past the limit", Options{false, 0, 0, int64_t{0xFFFFFFF0}}, -1},
    };
    for (const Row& row : rows) {
        int length = 0;
        const std::string bytes = Unpack(TestSupport::PlzContainer(image, row.options, key), &length);
        EXPECT_EQ(length, row.length) << row.name;
        // Refused rows have no bytes to compare: Unpack returns an empty string for them.
        if (row.length > 0) EXPECT_EQ(bytes, image) << row.name;
    }

    std::string container = TestSupport::PlzContainer(image, Options{}, key);
    // Sixteen bytes, a bare header, are enough to recognise a container; with one less the check
    // must say no without reading further.
    EXPECT_TRUE(ZipUtils::isCCZBuffer(BytesOf(container), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(BytesOf(container), 15));
    int length = 0;
    Unpack(container.substr(0, 15), &length);
    EXPECT_EQ(length, -1) << "shorter than a header";
    Unpack(container.substr(0, container.size() - 10), &length);
    EXPECT_EQ(length, -1) << "a cut stream";
    Unpack("PLZ?" + container.substr(4), &length);
    EXPECT_EQ(length, -1);
}

TEST(PaloZipUtils, ScrambledContainersUnpackAlikeOnTwoThreadsAtOnce) {
    // The key stream is made on first use; both threads may be first.
    const std::string image = TestSupport::Incompressible(4000, 11);
    const std::string container = TestSupport::PlzContainer(image, TestSupport::PlzOptions{true}, BuildKey());
    std::string results[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run. Each
        // thread writes its own slot of results, and Unpack copies the shared container, so no
        // lock is needed here.
        threads[i] = std::thread([&container, &results, i] {
            int length = 0;
            results[i] = Unpack(container, &length);
        });
    }
    // Both threads must be joined before results is read, and before the locals they refer to go
    // out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(results[0], image);
    EXPECT_EQ(results[1], image);
}

} // namespace
