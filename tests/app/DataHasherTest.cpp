/*
 * Tests the SHA-256 hasher, the stream loop of its interface, the text conversions and the
 * free-space check. The stream loop runs against a recorder that notes each feed and against a
 * stream that fails on demand; the real hasher is compared with known digests. With that hasher, a
 * context is created, fed any number of times and then either finished or freed, never both. The
 * free-space tests move the data root through VUDUDA_HOME, which takes effect once the startup
 * paths are computed again.
 */
#include "app/DataHasher.h"
#include "app/DiskSpaceChecker.h"
#include "app/TextConversion.h"

#include "data/io/MemoryStream.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/StartupPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::IO::MemoryStream;

namespace {

std::string Hex(const uint8_t* digest) {
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (uint32_t i = 0; i < DataHasher::kDigestSize; ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        out += pair;
    }
    return out;
}

constexpr const char* kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// Two blocks' worth: "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq".
constexpr const char* kTwoBlockText = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The text is 56 bytes long. With the padding byte and the 8-byte length SHA-256 adds, it comes to
// 65 and spills into a second 64-byte block.
constexpr const char* kTwoBlockDigest = "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";

// Fails its reads once the given number of bytes has been handed out.
class FailingStream : public MemoryStream {
public:
    FailingStream(const void* data, uint32_t size, uint32_t failAfter) : MemoryStream(data, size), mFailAfter(failAfter) {}
    uint32_t Read(void* buffer, uint32_t count) override {
        // The limit is checked before reading, so a read that crosses it is still delivered whole
        // and the next one fails. With a limit of 128 and pieces of 128 bytes, the first read
        // succeeds and the second fails; a limit of 0 fails at once.
        if (mDelivered >= mFailAfter) return Zazi::IO::StreamErrorValue;
        const uint32_t read = MemoryStream::Read(buffer, count);
        mDelivered += read;
        return read;
    }

private:
    uint32_t mFailAfter;
    uint32_t mDelivered = 0;
};

// The interface's stream operations, with a hasher that records what it is fed.
class FeedRecorder : public Zazi::ContentManager::IFileHasher {
public:
    uint32_t GetDigestSize() const override { return 4; }
    // The context is only a non-null token: the methods below ignore it and record into the
    // members instead. That is also why freeing it does nothing.
    void* CreateContext() override { return &mContext; }
    void Update(void*, const void* bytes, uint32_t count) override {
        // Feeds of zero bytes are recorded as well, which lets a test see the call made at the end
        // of the stream.
        mFeeds.push_back(count);
        mBytes.append(static_cast<const char*>(bytes), count);
    }
    // The digest is the count of bytes fed, so a test sees what it covers.
    void Finish(void*, uint8_t* digest) override {
        const auto fed = static_cast<uint32_t>(mBytes.size());
        std::memcpy(digest, &fed, sizeof(fed));
        ++mFinished;
    }
    void FreeContext(void*) override {}
    void SaveContext(void*, Zazi::IO::IStream*) override {}
    bool LoadContext(void*, Zazi::IO::IStream*) override { return false; }

    int mContext = 0;
    std::vector<uint32_t> mFeeds;
    std::string mBytes;
    int mFinished = 0;
};

TEST(FileHasherStreamTest, AStreamIsFedInPiecesOf128BytesAndItsEnd) {
    struct Row {
        uint32_t size;
        std::vector<uint32_t> feeds;
    };
    // The loop feeds the result of each read, including the final 0. So 300 bytes arrive as 128,
    // 128, 44 and 0, and 384, an exact multiple, still ends with a 0.
    const Row rows[] = {{0, {0}}, {1, {1, 0}}, {128, {128, 0}}, {300, {128, 128, 44, 0}}, {384, {128, 128, 128, 0}}};
    for (const Row& row : rows) {
        std::string text(row.size, '\0');
        // The alphabet repeats every 26 bytes, which does not divide 128, so pieces that were
        // swapped or repeated would change the text.
        for (uint32_t i = 0; i < row.size; ++i) text[i] = static_cast<char>('a' + i % 26);
        Zazi::IO::MemoryStream stream(text.data(), row.size);
        FeedRecorder hasher;
        uint8_t digest[4] = {};
        EXPECT_EQ(hasher.HashWholeStream(&stream, digest), static_cast<int32_t>(row.size)) << row.size;
        EXPECT_EQ(hasher.mFeeds, row.feeds) << row.size;
        EXPECT_EQ(hasher.mBytes, text) << row.size;
        EXPECT_EQ(hasher.mFinished, 1);
    }
}

TEST(FileHasherStreamTest, AFailedReadAnswersMinusOneAndTheDigestCoversWhatCameBefore) {
    const std::string text(300, 'x');
    FailingStream stream(text.data(), 300, 128);
    FeedRecorder hasher;
    uint8_t digest[4] = {};
    EXPECT_EQ(hasher.HashWholeStream(&stream, digest), -1);
    // The error value must not be taken for a byte count: the failed read adds no feed, not even
    // one of zero.
    EXPECT_EQ(hasher.mFeeds, std::vector<uint32_t>{128});
    EXPECT_EQ(hasher.mFinished, 1) << "the digest is written after the failure too";
    uint32_t covered = 0;
    std::memcpy(&covered, digest, sizeof(covered));
    EXPECT_EQ(covered, 128u);

    FeedRecorder noStream;
    // Without a stream the answer is also -1, and the hasher is not touched.
    EXPECT_EQ(noStream.HashStream(noStream.CreateContext(), nullptr), -1);
    EXPECT_TRUE(noStream.mFeeds.empty());
}

TEST(DataHasherTest, DigestsMatchTheStandardVectors) {
    DataHasher hasher(Zazi::Allocator::GetDefaultAllocator());
    EXPECT_EQ(hasher.GetDigestSize(), 32u);
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {{"abc", kAbcDigest}, {"", kEmptyDigest}, {kTwoBlockText, kTwoBlockDigest}};
    // One hasher serves all rows, so nothing of one digest may carry over into the next.
    for (const Case& c : cases) {
        MemoryStream stream(c.text.data(), static_cast<uint32_t>(c.text.size()));
        uint8_t digest[32] = {};
        EXPECT_EQ(hasher.HashWholeStream(&stream, digest), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(Hex(digest), c.digest) << c.text;
    }
}

TEST(DataHasherTest, PiecesFedOneByOneGiveTheSameDigest) {
    DataHasher hasher(Zazi::Allocator::GetDefaultAllocator());
    void* context = hasher.CreateContext();
    ASSERT_NE(context, nullptr);
    // Feeds the 56 bytes one at a time; the digest must depend on the bytes alone, not on how they
    // were split.
    for (const char* p = kTwoBlockText; *p; ++p) hasher.Update(context, p, 1);
    uint8_t digest[32] = {};
    hasher.Finish(context, digest);
    EXPECT_EQ(Hex(digest), kTwoBlockDigest);
}

// The 1000 bytes make seven pieces of 128 and a last one of 104, so a loop that stopped after one
// piece would give another digest.
TEST(DataHasherTest, StreamLongerThanOnePieceIsHashedWhole) {
    DataHasher hasher(Zazi::Allocator::GetDefaultAllocator());
    const std::string text(1000, 'a');
    MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    uint8_t digest[32] = {};
    EXPECT_EQ(hasher.HashWholeStream(&stream, digest), 1000);
    // SHA-256 of 1000 'a' characters.
    EXPECT_EQ(Hex(digest), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(DataHasherTest, FailedReadAnswersMinusOneAndLeavesTheContextUsable) {
    DataHasher hasher(Zazi::Allocator::GetDefaultAllocator());
    const std::string text(300, 'x');
    FailingStream failing(text.data(), static_cast<uint32_t>(text.size()), 128);
    void* context = hasher.CreateContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(hasher.HashStream(context, &failing), -1);
    // The 128 bytes read before the failure stay fed and the context takes more.
    hasher.Update(context, "abc", 3);
    uint8_t digest[32] = {};
    hasher.Finish(context, digest);
    // The digest of 131 bytes: 128 times 'x' followed by "abc". HashStream leaves the context
    // open, unlike HashWholeStream, so the caller still has to finish it.
    EXPECT_EQ(Hex(digest), "97ee3097588819a77d75054aeefda952fe99d3a19cef34ac3180431f8a2e8603");

    // With a limit of 0 the first read fails, although the stream holds three bytes.
    FailingStream failsAtOnce("abc", 3, 0);
    EXPECT_EQ(hasher.HashWholeStream(&failsAtOnce, digest), -1);
}

TEST(DataHasherTest, SavedContextResumesWhereItStopped) {
    DataHasher hasher(Zazi::Allocator::GetDefaultAllocator());
    void* first = hasher.CreateContext();
    hasher.Update(first, "ab", 2);
    MemoryStream parked;
    // The stream starts without a buffer, so it must be allowed to grow before the context is
    // written into it.
    parked.SetOption(MemoryStream::OptionResizeEnabled, 1.0f);
    hasher.SaveContext(first, &parked);
    EXPECT_EQ(parked.GetSize(), DataHasher::kContextSize);
    hasher.FreeContext(first);

    // Saving leaves the position behind the written bytes; without going back to the start, the
    // load would find nothing to read.
    parked.SetPosition(0);
    void* second = hasher.CreateContext();
    EXPECT_TRUE(hasher.LoadContext(second, &parked));
    hasher.Update(second, "c", 1);
    uint8_t digest[32] = {};
    hasher.Finish(second, digest);
    EXPECT_EQ(Hex(digest), kAbcDigest);

    // A short stream is not a context.
    MemoryStream shortStream("abc", 3);
    void* third = hasher.CreateContext();
    EXPECT_FALSE(hasher.LoadContext(third, &shortStream));
    // A failed load does not release the context, so it is freed here like any unfinished one.
    hasher.FreeContext(third);
    hasher.FreeContext(nullptr);
}

// Copies by length into a standard string, which can be compared with the expected literals.
std::u16string Std16(const kelvstl::string16& text) { return std::u16string(text.data(), text.size()); }

TEST(TextConversionTest, FormatWideGrowsToTheNeededLength) {
    kelvstl::string16 out = u"old text";
    FormatWide(out, u"%d-%s", 42, u"forty-two");
    EXPECT_EQ(Std16(out), u"42-forty-two");
    // The result has 502 characters with its brackets, so the text has to outgrow the short one it
    // held before.
    const std::u16string longText(500, u'z');
    FormatWide(out, u"[%s]", longText.c_str());
    EXPECT_EQ(Std16(out), u"[" + longText + u"]");
    // An empty format replaces the earlier content rather than leaving it.
    FormatWide(out, u"");
    EXPECT_TRUE(out.empty());
}

TEST(TextConversionTest, Utf8ToWideConvertsValidTextAndEmptiesInvalidText) {
    const char text[] = "caf\xC3\xA9 \xE2\x82\xAC";
    // The end pointer stops before the terminating zero, which would otherwise become part of the
    // result. The 9 bytes give 6 characters.
    EXPECT_EQ(Std16(Utf8ToWide(text, text + sizeof(text) - 1)), u"caf\u00E9 \u20AC");
    // The last byte opens a two-byte sequence that never ends. The whole result is emptied, so the
    // valid "ab" is lost too.
    const char broken[] = "ab\xC3";
    EXPECT_TRUE(Utf8ToWide(broken, broken + 3).empty());
    EXPECT_TRUE(Utf8ToWide(text, text).empty());
}

// An unknown key and a null key both answer null, not an empty string, so callers must check
// before using the text.
TEST(TextConversionTest, InformationDictionaryHoldsTheBundleIdentifier) {
    ASSERT_NE(GetInfoPlistString(kBundleIdentifierKey), nullptr);
    EXPECT_STREQ(GetInfoPlistString(kBundleIdentifierKey), "org.vududa.game");
    EXPECT_STREQ(GetInfoPlistString(kBundleNameKey), "vududa");
    EXPECT_EQ(GetInfoPlistString("NoSuchKey"), nullptr);
    EXPECT_EQ(GetInfoPlistString(nullptr), nullptr);
}

// The data root of the free-space check, set through VUDUDA_HOME.
class DiskSpaceCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vududa-space-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
    }
    // The environment is restored before the startup paths are computed again. Destroying the
    // instance gives the next test a new checker instead of one made under this test's data root.
    void TearDown() override {
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        DiskSpaceChecker::DestroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    // Call this before getting the checker. Changing the variable alone is not enough, as the
    // startup paths keep their old values until they are computed again.
    void UseHome(const std::string& home) {
        setenv("VUDUDA_HOME", home.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
    }

    std::string mRoot;
    std::string mOldHome;
    bool mHadHome = false;
};

TEST_F(DiskSpaceCheckerTest, MeasuredSpaceTakesSmallDownloadsAndRefusesImpossibleOnes) {
    UseHome(mRoot + "/home");
    DiskSpaceChecker* checker = DiskSpaceChecker::GetInstance();
    // The free space must be strictly greater than the request, so even a request for 0 bytes
    // needs at least one free byte.
    EXPECT_TRUE(checker->HasFreeSpace(0));
    EXPECT_TRUE(checker->HasFreeSpace(1));
    // No file system holds this much.
    EXPECT_FALSE(checker->HasFreeSpace(UINT64_MAX - 1));
    EXPECT_FALSE(checker->HasFreeSpace(UINT64_MAX));
}

TEST_F(DiskSpaceCheckerTest, SpaceThatCannotBeMeasuredCountsAsTheLargestSize) {
    // The data root is a plain file: there is no documents folder to measure.
    const std::string file = mRoot + "/not-a-folder";
    // No folder can be created below a plain file, which makes the measurement fail on purpose.
    std::ofstream(file) << "x";
    UseHome(file);
    DiskSpaceChecker* checker = DiskSpaceChecker::GetInstance();
    EXPECT_TRUE(checker->HasFreeSpace(0));
    // Unmeasurable space is taken as UINT64_MAX, so one byte less than that still fits and a
    // failed measurement does not block a download.
    EXPECT_TRUE(checker->HasFreeSpace(UINT64_MAX - 1));
    // Equal is not greater.
    EXPECT_FALSE(checker->HasFreeSpace(UINT64_MAX));
}

} // namespace
