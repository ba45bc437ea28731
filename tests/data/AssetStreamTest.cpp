/*
 * Reads temporary files through AssetStream in its two modes: AssetModeFile reads the open file,
 * and AssetModeMemory serves a heap copy or, for large files, a mapping. A test makes a stream
 * from a path, a mode and perhaps an allocator, and Open reports whether there is content to read.
 * Memory content is already held before Open is called, which the allocation counts show. Counts
 * of allocations, descriptors and mappings reveal when a stream takes and gives back what it
 * holds. The lifetime tests use heap objects, since there Release disposes of the stream.
 */
#include "data/io/AssetStream.h"
#include "tests/support/CountingAllocator.h"
#include "support/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {

using namespace Zazi::IO;

// Bytes that differ from position to position, so a misplaced chunk shows.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // Multiplying by 7 alone would repeat every 256 bytes. The term i / 251 breaks that: byte 0 is
    // 0, but byte 256 is 1792 + 1, which leaves 1 after masking.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Reads from the current position to the end. An error also ends the loop and then looks like
// short content, so callers compare the whole text.
std::string ReadAll(IStream& stream) {
    std::string out;
    char chunk[4096];
    for (;;) {
        const uint32_t got = stream.Read(chunk, sizeof(chunk));
        // The error value must be caught before the append, which would otherwise take it for a
        // byte count.
        if (got == 0 || got == StreamErrorValue) break;
        out.append(chunk, got);
    }
    return out;
}

class AssetStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/assetstream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    std::string MakeFile(const std::string& name, const std::string& content) const {
        const std::string path = mDir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string mDir;
};

TEST_F(AssetStreamTest, BothModesServeTheFile) {
    const std::string content = Pattern(25000);
    const std::string path = MakeFile("data.bin", content);
    struct Case {
        int32_t mMode;
        uint32_t mType;
        int32_t mAccess;
    };
    // Memory mode reports read and write access, yet its writes are refused, as
    // WritesAreRefusedAndTheFileKept shows.
    for (const Case& c : {Case{AssetModeFile, FileStreamTypeId, AccessRead},
                          Case{AssetModeMemory, MemoryStreamTypeId, AccessReadWrite}}) {
        SCOPED_TRACE(c.mMode);
        AssetStream stream(path.c_str(), c.mMode);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(stream.GetType(), c.mType);
        EXPECT_EQ(stream.GetAccess(), c.mAccess);
        EXPECT_EQ(stream.GetSize(), 25000u);
        EXPECT_EQ(ReadAll(stream), content);

        // Past the end there is nothing more to read.
        char byte;
        // Reading at the end gives 0, which callers can tell from StreamErrorValue.
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
        EXPECT_EQ(stream.GetRemaining(), 0u);

        // Offsets from the end are negative: 25000 - 10 puts the position at 24990, and a read of
        // 32 bytes then returns the 10 that are left.
        ASSERT_TRUE(stream.SetPosition(-10, PositionEnd));
        char tail[32];
        ASSERT_EQ(stream.Read(tail, sizeof(tail)), 10u);
        EXPECT_EQ(std::string(tail, 10), content.substr(24990));
        ASSERT_TRUE(stream.SetPosition(12345, PositionBegin));
        EXPECT_EQ(stream.GetPosition(PositionBegin), 12345);
        EXPECT_EQ(stream.GetRemaining(), 25000u - 12345u);
    }
}

// Whole 10000-byte chunks, a first block of 1024 bytes that is larger or smaller than the file,
// and either side of the size from which a file is mapped instead of copied.
TEST_F(AssetStreamTest, MemoryCopyHasExactlyTheFileSize) {
    // An empty file opens normally with size 0. The last size ends one byte into a 4096-byte page,
    // so a mapping that reported whole pages would give the wrong size.
    for (size_t size : {0u, 1u, 100u, 1024u, 1025u, 9999u, 10000u, 10001u, 20000u, 25000u, (1u << 20) - 1u, 1u << 20,
                        (1u << 20) + 4097u}) {
        SCOPED_TRACE(size);
        const std::string content = Pattern(size);
        AssetStream stream(MakeFile("sized.bin", content).c_str(), AssetModeMemory);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(stream.GetSize(), size);
        // Loading must leave the position at the start, or the first read would miss data.
        EXPECT_EQ(stream.GetPosition(PositionBegin), 0);
        EXPECT_EQ(ReadAll(stream), content);
    }
}

TEST_F(AssetStreamTest, MissingFileOrUnknownMode) {
    const std::string missing = mDir + "/missing.bin";
    const std::string present = MakeFile("present.bin", "abc");
    char buffer[4];

    AssetStream file(missing.c_str(), AssetModeFile);
    EXPECT_EQ(file.GetSize(), StreamErrorValue) << "closed before Open";
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), StreamErrorValue);

    // Both pairs leave the stream with nothing behind it, one through the path and one through the
    // mode. Sizes and reads then give the error value, type and access give 0, and Close still
    // succeeds.
    for (const auto& [path, mode] : {std::pair{missing, AssetModeMemory}, std::pair{present, int32_t{7}}}) {
        SCOPED_TRACE(mode);
        AssetStream stream(path.c_str(), mode);
        EXPECT_FALSE(stream.Open());
        EXPECT_EQ(stream.GetSize(), StreamErrorValue);
        EXPECT_EQ(stream.GetRemaining(), StreamErrorValue);
        EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), StreamErrorValue);
        EXPECT_FALSE(stream.SetPosition(0, PositionBegin));
        EXPECT_EQ(stream.GetType(), 0u);
        EXPECT_EQ(stream.GetAccess(), 0);
        EXPECT_TRUE(stream.Close());
    }
}

TEST_F(AssetStreamTest, WritesAreRefusedAndTheFileKept) {
    const std::string path = MakeFile("keep.txt", "original");
    for (int32_t mode : {AssetModeFile, AssetModeMemory}) {
        AssetStream stream(path.c_str(), mode);
        ASSERT_TRUE(stream.Open());
        EXPECT_FALSE(stream.Write("changed", 7));
        // Even a write of no bytes is refused, so success never depends on the length.
        EXPECT_FALSE(stream.Write("", 0));
        EXPECT_FALSE(stream.SetSize(2));
        EXPECT_FALSE(stream.SetSize(100));
        EXPECT_EQ(stream.GetSize(), 8u);
        EXPECT_EQ(ReadAll(stream), "original");
    }
    EXPECT_EQ(Contents(path), "original");
}

// A read-only copy must not grow when a parser seeks to an offset taken from a damaged file.
TEST_F(AssetStreamTest, MemoryCopyCannotBeSeekedPastItsEnd) {
    TestSupport::CountingAllocator allocator;
    AssetStream memory(MakeFile("small.bin", "0123456789").c_str(), AssetModeMemory, &allocator);
    ASSERT_TRUE(memory.Open());
    // Taken after Open, so the allocations for loading are not counted against the seek.
    const uint64_t allocations = allocator.GetAllocCount();
    EXPECT_FALSE(memory.SetPosition(0x40000000, PositionBegin));
    // The refused seek does not leave the position at 0 but moves it to the end, which is 10.
    EXPECT_EQ(memory.GetPosition(PositionBegin), 10);
    EXPECT_EQ(allocator.GetAllocCount(), allocations);
    EXPECT_EQ(memory.GetSize(), 10u);

    AssetStream file((mDir + "/small.bin").c_str(), AssetModeFile);
    ASSERT_TRUE(file.Open());
    // File mode differs here: the seek past the end succeeds and the read after it finds nothing.
    EXPECT_TRUE(file.SetPosition(100, PositionBegin));
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

// A large file is mapped, not copied: nothing of it comes from the heap, it reads as the file
// did when the stream was made even once the file is replaced and removed, it cannot be
// seeked past its end, and the mapping goes with the stream.
TEST_F(AssetStreamTest, LargeFileIsMappedForTheStreamsLifetime) {
    // Three bytes over the mapping size of 1 << 20, so the file does not end on a page boundary.
    const std::string content = Pattern((1u << 20) + 3u);
    const std::string path = MakeFile("large.bin", content);
    const auto mappings = [&path] {
        std::ifstream maps("/proc/self/maps");
        int count = 0;
        // Searching for the path inside the line also finds a removed file, which Linux lists with
        // a suffix after its name. The final count of 0 therefore means that the mapping is gone,
        // not merely renamed.
        for (std::string line; std::getline(maps, line);) count += line.find(path) != std::string::npos;
        return count;
    };
    TestSupport::CountingAllocator allocator;
    {
        AssetStream stream(path.c_str(), AssetModeMemory, &allocator);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(allocator.GetAllocCount(), 0u);
        EXPECT_EQ(mappings(), 1);

        const std::string replacement = MakeFile("replacement.bin", Pattern(100));
        // The new file is moved over the old name instead of being written into it. Truncating the
        // mapped file itself would make reads beyond its new end fault.
        ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
        EXPECT_EQ(stream.GetSize(), content.size());
        EXPECT_EQ(ReadAll(stream), content);
        EXPECT_FALSE(stream.SetPosition(static_cast<int32_t>(content.size()) + 1, PositionBegin));
        EXPECT_FALSE(stream.Write("x", 1));
        std::remove(path.c_str());
        ASSERT_TRUE(stream.SetPosition(-3, PositionEnd));
        char tail[3];
        ASSERT_EQ(stream.Read(tail, sizeof(tail)), 3u);
        EXPECT_EQ(std::string(tail, 3), content.substr(content.size() - 3));
    }
    // The inner block has ended, so the stream is destroyed by now.
    EXPECT_EQ(mappings(), 0);
}

TEST_F(AssetStreamTest, PathsAreCleanedAndCut) {
    MakeFile("a.txt", "doubled");
    const std::string doubled = mDir + "//a.txt";
    AssetStream slashes(doubled.c_str(), AssetModeFile);
    ASSERT_TRUE(slashes.Open());
    EXPECT_EQ(ReadAll(slashes), "doubled");

    // A file whose full path is exactly 511 characters, reached through a longer path.
    std::string deep = mDir;
    // One name may have at most 255 characters on common file systems, so the length is built from
    // folders. From a 23-character mDir, deep grows to 224 and then 425, and the loop stops. The
    // file name gets 511 - 425 - 1 = 85 characters.
    while (deep.size() + 1 + 200 < 511) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    const std::string exact = deep + "/" + std::string(511 - deep.size() - 1, 'f');
    ASSERT_EQ(exact.size(), 511u);
    std::ofstream(exact, std::ios::binary) << "cut";
    for (int32_t mode : {AssetModeFile, AssetModeMemory}) {
        // Seven characters too many: the path is cut back to 511, which names the file just
        // written.
        AssetStream longer((exact + "IGNORED").c_str(), mode);
        ASSERT_TRUE(longer.Open()) << mode;
        EXPECT_EQ(ReadAll(longer), "cut");
    }

    // Copying byte by byte into UTF-16 is correct only for ASCII, which suits a plain temporary
    // path.
    const std::u16string wide(doubled.begin(), doubled.end());
    AssetStream utf16(wide.c_str(), AssetModeMemory);
    ASSERT_TRUE(utf16.Open());
    EXPECT_EQ(ReadAll(utf16), "doubled");
}

// Malformed UTF-8 (here an overlong '/') must not open whatever prefix happens to convert.
TEST_F(AssetStreamTest, InvalidUtf8PathOpensNothing) {
    // The file exists under the part before the bad bytes, so a conversion that stopped there
    // would open it and fail the test.
    MakeFile("a", "prefix");
    for (const std::string& path : {mDir + "/a\xC0\xAF", mDir + "/a\xFF"}) {
        AssetStream stream(path.c_str(), AssetModeMemory);
        EXPECT_FALSE(stream.Open());
    }
}

TEST_F(AssetStreamTest, CopyFailuresReportNoContent) {
    // The system refuses to read this file's first bytes.
    AssetStream unreadable("/proc/self/mem", AssetModeMemory);
    // Opening this file works and only reading it fails, so the failure comes after a successful
    // open.
    EXPECT_FALSE(unreadable.Open());

    // Room for the first block only: growing to the first chunk fails.
    TestSupport::CountingAllocator allocator;
    // One allocation succeeds and the next fails. The 25000 bytes are below the mapping size, so
    // the file is copied and needs the second one.
    allocator.FailAfter(1);
    {
        AssetStream stream(MakeFile("big.bin", Pattern(25000)).c_str(), AssetModeMemory, &allocator);
        EXPECT_FALSE(stream.Open());
    }
    // The first block must be given back even though the load was never completed.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

class AssetStreamLifetimeTest : public AssetStreamTest {
protected:
    // Made with new because Release disposes of the object; tests must neither delete the pointer
    // nor use it after the last Release.
    static AssetStream* Make(const std::string& path, int32_t mode, Zazi::Allocator::ICoreAllocator* allocator) {
        return new (std::nothrow) AssetStream(path.c_str(), mode, allocator);
    }
};

TEST_F(AssetStreamLifetimeTest, MatchingReleaseDestroysBothStreams) {
    const std::string path = MakeFile("life.bin", Pattern(3000));
    TestSupport::CountingAllocator allocator;
    const int descriptors = TestSupport::OpenDescriptorCount();

    AssetStream* memory = Make(path, AssetModeMemory, &allocator);
    // With content, the count starts at 1, so the first AddRef gives 2. The calls run 2, 3, 2, 1,
    // and the content is freed when Release returns 1, not 0.
    EXPECT_EQ(memory->AddRef(), 2);
    EXPECT_EQ(memory->AddRef(), 3);
    EXPECT_EQ(memory->Release(), 2);
    EXPECT_GT(allocator.GetLiveCount(), 0);
    EXPECT_EQ(memory->Release(), 1);
    EXPECT_EQ(allocator.GetLiveCount(), 0);

    AssetStream* file = Make(path, AssetModeFile, nullptr);
    ASSERT_TRUE(file->Open());
    EXPECT_EQ(TestSupport::OpenDescriptorCount(), descriptors + 1);
    EXPECT_EQ(file->AddRef(), 2);
    EXPECT_EQ(file->Release(), 1);
    // Open was called but Close was not, so it is the last Release that closes the descriptor.
    EXPECT_EQ(TestSupport::OpenDescriptorCount(), descriptors);
}

// Callers release what they made even when Open failed, or without taking a reference first.
TEST_F(AssetStreamLifetimeTest, ReleaseWithoutContentOrReferenceDisposes) {
    TestSupport::CountingAllocator allocator;
    const std::string missing = mDir + "/none.bin";
    // Without content the count starts at 0 instead: AddRef gives 1 and the matching Release gives
    // 0.
    for (int32_t mode : {AssetModeMemory, int32_t{9}}) {
        AssetStream* empty = Make(missing, mode, &allocator);
        EXPECT_FALSE(empty->Open());
        EXPECT_EQ(empty->AddRef(), 1);
        EXPECT_EQ(empty->Release(), 0);
    }

    AssetStream* unreferenced = Make(MakeFile("once.bin", "x"), AssetModeMemory, &allocator);
    ASSERT_TRUE(unreferenced->Open());
    // No reference was taken, so this single Release returns 0 and frees the copy as well.
    EXPECT_EQ(unreferenced->Release(), 0);
    EXPECT_EQ(allocator.GetLiveCount(), 0);

    const int descriptors = TestSupport::OpenDescriptorCount();
    // Reuses the file written for the memory stream above.
    AssetStream* file = Make(mDir + "/once.bin", AssetModeFile, nullptr);
    ASSERT_TRUE(file->Open());
    EXPECT_EQ(file->Release(), 0);
    EXPECT_EQ(TestSupport::OpenDescriptorCount(), descriptors);
}

TEST_F(AssetStreamLifetimeTest, CloseDropsTheMemoryCopy) {
    TestSupport::CountingAllocator allocator;
    AssetStream stream(MakeFile("close.bin", Pattern(500)).c_str(), AssetModeMemory, &allocator);
    ASSERT_TRUE(stream.Open());
    EXPECT_TRUE(stream.Close());
    // A closed memory stream reports size 0, not the error value that a stream without content
    // gives.
    EXPECT_EQ(stream.GetSize(), 0u);
    // The stream object is still alive here, so the memory was freed by Close and not by the
    // destructor.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
    char byte;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
}

} // namespace
