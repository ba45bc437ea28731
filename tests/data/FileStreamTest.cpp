/*
 * Exercises a file stream on real files: opening with different access and disposition values,
 * seeking, reading, writing, resizing, path conversion and reference counting. A stream is given a
 * path, opened, used and closed, and its result values and last error are checked at these stages.
 * File contents are read back through a separate standard stream, so the checks do not rely on the
 * class under test. The final tests cover lifetime, where a stream on the heap destroys itself and
 * one with an owner allocator goes back to that owner.
 */
#include "data/io/FileStream.h"
#include "data/io/ZaziTextFileStream.h"
#include "tests/support/CountingAllocator.h"
#include "support/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Zazi::IO;

// Every test works in a folder of its own under the temporary root, removed afterwards.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/filestream-XXXXXX";
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // own folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    std::string PathOf(const std::string& name) const { return mDir + "/" + name; }

    // Returns the path so that it can be handed straight to a stream. Parent folders are not
    // created, so the name must lie directly in the test folder.
    std::string MakeFile(const std::string& name, const std::string& content) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A missing file also reads as an empty string, so a test that expects no file must ask the
    // file system instead.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string mDir;
};

TEST_F(FileStreamTest, DispositionsCreateTruncateOrRefuse) {
    // One row per combination of a file that is present or absent, an access and a disposition.
    // Present files start with ten digits, so kept, truncated and untouched content can be told
    // apart.
    struct Case {
        const char* mName;
        bool mExists;
        int32_t mAccess;
        int32_t mDisposition;
        bool mOpens;
        int32_t mError;        // GetLastError after the open
        const char* mContent;  // file content afterwards, null when the file must not exist
    };
    // The default disposition depends on the access. Reading needs an existing file, while writing
    // creates a missing one and keeps the content of an existing one, so it does not truncate.
    const Case cases[] = {
        {"read default, missing", false, AccessRead, DefaultDisposition, false, ENOENT, nullptr},
        {"write default, missing", false, AccessWrite, DefaultDisposition, true, 0, ""},
        {"write default, existing", true, AccessWrite, DefaultDisposition, true, 0, "0123456789"},
        {"read default, existing", true, AccessRead, DefaultDisposition, true, 0, "0123456789"},
        {"create new, existing", true, AccessReadWrite, CreateNew, false, EEXIST, "0123456789"},
        {"create new, missing", false, AccessReadWrite, CreateNew, true, 0, ""},
        {"create always, existing", true, AccessWrite, CreateAlways, true, 0, ""},
        {"open always, missing", false, AccessReadWrite, OpenAlways, true, 0, ""},
        {"open existing, missing", false, AccessReadWrite, OpenExisting, false, ENOENT, nullptr},
        {"truncate existing, missing", false, AccessWrite, TruncateExisting, false, ENOENT, nullptr},
        {"truncate existing, existing", true, AccessWrite, TruncateExisting, true, 0, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A new name for every row keeps the result of one open from becoming the starting state
        // of the next.
        const std::string name = "file" + std::to_string(index++);
        const std::string path = PathOf(name);
        if (c.mExists) MakeFile(name, "0123456789");
        FileStream stream(path.c_str());
        EXPECT_EQ(stream.Open(c.mAccess, c.mDisposition, ShareRead, 0), c.mOpens);
        // Read before Close, which sets the error back to LastErrorNotOpen.
        EXPECT_EQ(stream.GetLastError(), c.mError);
        EXPECT_EQ(stream.GetAccess(), c.mOpens ? c.mAccess : 0);
        if (c.mOpens) {
            EXPECT_EQ(stream.GetSize(), std::string(c.mContent).size());
        }
        stream.Close();
        // Failed opens are checked too: CreateNew on an existing file must leave the ten digits as
        // they were.
        if (c.mContent) {
            EXPECT_EQ(Contents(path), c.mContent);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST_F(FileStreamTest, RefusedPathsLeaveTheStreamClosedAndTheErrorUntouched) {
    std::filesystem::create_directory(PathOf("folder"));
    // The last entry names nothing that exists. Its slash at the end alone marks it as a folder,
    // and creating a file called "missing" would be wrong.
    const std::string refused[] = {"", PathOf("folder"), PathOf("folder") + "/", PathOf("missing") + "/"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        for (int32_t access : {AccessRead, AccessWrite, AccessReadWrite}) {
            FileStream stream(path.c_str());
            // Reading needs the refusal as well, since POSIX lets a folder be opened read-only.
            EXPECT_FALSE(stream.Open(access, DefaultDisposition, ShareRead, 0));
            // The refusal comes from the stream and not from a system call, so no errno value is
            // stored.
            EXPECT_EQ(stream.GetLastError(), LastErrorNotOpen);
            EXPECT_EQ(stream.GetAccess(), 0);
        }
    }
    // Writing into a folder must not have made a file beside it.
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));

    // A path through a file reports what the system says.
    const std::string file = MakeFile("plain", "x");
    FileStream through((file + "/child").c_str());
    EXPECT_FALSE(through.Open(AccessRead, DefaultDisposition, ShareRead, 0));
    EXPECT_EQ(through.GetLastError(), ENOTDIR);
}

TEST_F(FileStreamTest, PermissionDeniedIsReportedAsErrno) {
    const std::string path = MakeFile("locked", "secret");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // mkdtemp makes the folder accessible to its owner only. Without this change the unprivileged
    // child would be stopped at the folder, and EACCES would say nothing about the file.
    ASSERT_EQ(chmod(mDir.c_str(), 0755), 0);
    // Gives one bool instead of using expectations, because a failure recorded in the child
    // process would not reach the parent's test result.
    auto check = [&path]() {
        FileStream stream(path.c_str());
        const bool opened = stream.Open(AccessRead, DefaultDisposition, ShareRead, 0);
        // Even a read of zero bytes must give the error value on a stream that is not open, not a
        // harmless 0.
        return !opened && stream.GetLastError() == EACCES && stream.Read(nullptr, 0) == StreamErrorValue;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Root reads any file, so try it as an unprivileged user in a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first: once the user id is no longer root, the process may not
        // change its group. Exit code 2 separates a failed switch from a failed check, which gives
        // 1.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // _exit skips destructors and exit handlers, so the child does not run the teardown and
        // delete the folder the parent still uses.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileStreamTest, OpenOnAnOpenStreamKeepsTheFirstOpen) {
    const std::string path = MakeFile("data", "abc");
    FileStream stream(path.c_str());
    // An access of 0 is refused, and the stream remains usable for the real open that follows.
    EXPECT_FALSE(stream.Open(0, DefaultDisposition, ShareRead, 0));
    ASSERT_TRUE(stream.Open(AccessRead, OpenExisting, ShareRead, 0));
    // Returns true because the stream is open, but ignores the new arguments. Had CreateAlways
    // been applied, "abc" would be gone.
    EXPECT_TRUE(stream.Open(AccessWrite, CreateAlways, ShareWrite, 0));
    EXPECT_EQ(stream.GetAccess(), AccessRead);
    EXPECT_EQ(Contents(path), "abc");
    EXPECT_EQ(stream.GetType(), FileStreamTypeId);

    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.GetAccess(), 0);
    // A closed stream reports the same error as one that was never opened.
    EXPECT_EQ(stream.GetLastError(), LastErrorNotOpen);
    // A closed stream opens again, and with new flags.
    ASSERT_TRUE(stream.Open(AccessReadWrite, OpenExisting, ShareRead, 0));
    EXPECT_EQ(stream.GetAccess(), AccessReadWrite);
}

TEST_F(FileStreamTest, PositionsAreMeasuredFromEitherEnd) {
    // The path string is a temporary that dies at the end of this line, so the stream must hold
    // its own copy for the later open.
    FileStream stream(MakeFile("ten", "0123456789").c_str());
    ASSERT_TRUE(stream.Open(AccessRead, OpenExisting, ShareRead, 0));

    ASSERT_TRUE(stream.SetPosition(-4, PositionEnd));
    // Four back from a size of 10 is 6. Seen from the end that is 6 - 10 = -4, and measured from
    // the current position it is 0.
    EXPECT_EQ(stream.GetPosition(PositionBegin), 6);
    EXPECT_EQ(stream.GetPosition(PositionEnd), -4);
    EXPECT_EQ(stream.GetPosition(PositionCurrent), 0);
    EXPECT_EQ(stream.GetRemaining(), 4u);
    EXPECT_EQ(stream.GetSize(), 10u);
    EXPECT_EQ(stream.GetPosition(PositionBegin), 6) << "GetSize must not move the position";

    ASSERT_TRUE(stream.SetPosition(2, PositionCurrent));
    EXPECT_EQ(stream.GetPosition(PositionBegin), 8);
    // One byte before the end reads as -1 from the end, yet one byte remains.
    ASSERT_TRUE(stream.SetPosition(9, PositionBegin));
    // -1 is also what GetPosition returns on a closed stream, so the value alone does not prove a
    // failure.
    EXPECT_EQ(stream.GetPosition(PositionEnd), -1);
    EXPECT_EQ(stream.GetRemaining(), 1u);

    // Past the end is allowed and leaves nothing to read, not a wrapped count.
    ASSERT_TRUE(stream.SetPosition(25, PositionBegin));
    EXPECT_EQ(stream.GetPosition(PositionEnd), 15);
    // Computed without care, 10 - 25 would wrap to 4294967281 in 32 bits.
    EXPECT_EQ(stream.GetRemaining(), 0u);
    char byte = 0;
    // Reading past the end is no error: it gives 0 bytes, not StreamErrorValue.
    EXPECT_EQ(stream.Read(&byte, 1), 0u);

    EXPECT_FALSE(stream.SetPosition(-1, PositionBegin));
    EXPECT_EQ(stream.GetLastError(), EINVAL);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(stream.GetPosition(PositionBegin), 25);
}

TEST_F(FileStreamTest, ClosedStreamFailsEveryOperation) {
    FileStream stream(MakeFile("data", "abc").c_str());
    char buffer[4];
    EXPECT_EQ(stream.GetSize(), StreamErrorValue);
    EXPECT_EQ(stream.GetPosition(PositionBegin), -1);
    EXPECT_EQ(stream.GetPosition(PositionEnd), -1);
    EXPECT_EQ(stream.GetRemaining(), StreamErrorValue);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), StreamErrorValue);
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_FALSE(stream.SetSize(0));
    EXPECT_FALSE(stream.SetPosition(0, PositionBegin));
    // Flush and Close succeed because there is nothing to do, so cleanup code may call them
    // without asking whether the stream is open.
    EXPECT_TRUE(stream.Flush());
    EXPECT_TRUE(stream.Close());
    // None of the failed calls above may leave another error behind.
    EXPECT_EQ(stream.GetLastError(), LastErrorNotOpen);
}

TEST_F(FileStreamTest, WritesReadBackAndSizeChanges) {
    const std::string path = PathOf("out");
    FileStream stream(path.c_str());
    ASSERT_TRUE(stream.Open(AccessReadWrite, CreateAlways, ShareRead, 0));
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_TRUE(stream.Write("", 0));
    std::string big(100000, '\0');
    // Since 7 and 256 share no factor, the pattern passes through every byte value, zero included.
    // Treating the data as text would damage it.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(stream.Write(big.data(), static_cast<uint32_t>(big.size())));
    EXPECT_EQ(stream.GetLastError(), 0);
    EXPECT_TRUE(stream.Flush());
    EXPECT_EQ(stream.GetSize(), big.size());

    ASSERT_TRUE(stream.SetPosition(0, PositionBegin));
    std::string back(big.size() + 10, 'x');
    uint32_t total = 0;
    for (uint32_t got; (got = stream.Read(&back[total], 4096)) != 0;) {
        // The error value is not zero, so it would not end the loop and would be added to the
        // total.
        ASSERT_NE(got, StreamErrorValue);
        total += got;
    }
    back.resize(total);
    EXPECT_EQ(back, big);

    ASSERT_TRUE(stream.SetSize(10));
    EXPECT_EQ(stream.GetSize(), 10u);
    // Growing again must bring zeros, not the old bytes that followed the first ten.
    ASSERT_TRUE(stream.SetSize(20));
    stream.Close();
    // Read after Close, so the check sees the finished file.
    EXPECT_EQ(Contents(path), big.substr(0, 10) + std::string(10, '\0'));
}

TEST_F(FileStreamTest, WrongAccessFailsWithoutCrashing) {
    const std::string path = MakeFile("data", "abcdef");
    {
        // Each stream has a scope of its own, so it is destroyed before the file is opened again
        // or read back.
        FileStream reader(path.c_str());
        ASSERT_TRUE(reader.Open(AccessRead, OpenExisting, ShareRead, 0));
        EXPECT_FALSE(reader.Write("xyz", 3));
        // The write reports -1 and not an errno value, so callers cannot turn it into a system
        // message. For SetSize the test asks only for some error.
        EXPECT_EQ(reader.GetLastError(), -1);
        EXPECT_FALSE(reader.SetSize(2));
        EXPECT_NE(reader.GetLastError(), 0);
    }
    {
        FileStream writer(path.c_str());
        ASSERT_TRUE(writer.Open(AccessWrite, OpenExisting, ShareRead, 0));
        char buffer[8];
        EXPECT_EQ(writer.Read(buffer, sizeof buffer), StreamErrorValue);
        // Here the return value is the only sign of failure: the last error stays 0 after reading
        // from a write-only stream.
        EXPECT_EQ(writer.GetLastError(), 0);
    }
    EXPECT_EQ(Contents(path), "abcdef");
}

TEST_F(FileStreamTest, FilesBeyondThirtyTwoBitsAreNotReportedWrapped) {
    const std::string path = MakeFile("huge", "");
    // Sparse, so no space is used.
    if (truncate(path.c_str(), (5LL << 30) + 3) != 0) GTEST_SKIP() << "no sparse files here";
    FileStream stream(path.c_str());
    ASSERT_TRUE(stream.Open(AccessRead, OpenExisting, ShareRead, 0));
    // The size is 5 GiB + 3, or 5368709123. Cut to 32 bits it would read 1073741827, a believable
    // but false size, so the call must fail instead.
    EXPECT_EQ(stream.GetSize(), StreamErrorValue);
    EXPECT_EQ(stream.GetLastError(), EOVERFLOW);
    EXPECT_EQ(stream.GetRemaining(), StreamErrorValue);
    // Only the size queries fail. The position is still valid and reading from the start works.
    EXPECT_EQ(stream.GetPosition(PositionBegin), 0);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 4u);
}

TEST_F(FileStreamTest, PathsConvertBetweenEncodings) {
    const std::string utf8 = mDir + "/gr\xC3\xBC\xC3\x9F-\xE6\x97\xA5.txt";
    FileStream stream(utf8.c_str());
    ASSERT_TRUE(stream.Open(AccessWrite, CreateNew, ShareRead, 0));
    stream.Close();

    char16_t wide[1024];
    const uint32_t units = stream.GetPath(wide, 1024);
    // The name after the folder has 11 characters with its slash but 15 bytes in UTF-8, so this
    // result counts units and not bytes. The sum assumes an ASCII folder path.
    EXPECT_EQ(units, static_cast<uint32_t>(mDir.size()) + 11u);
    char32_t full[1024];
    EXPECT_EQ(stream.GetPath(full, 1024), units);
    // The path ends in U+65E5 and ".txt", five units, so the character sits at units - 5 in the
    // wide forms.
    EXPECT_EQ(full[units - 5], U'\u65E5');
    uint16_t other[1024];
    EXPECT_EQ(stream.GetPath(other, 1024), units);
    EXPECT_EQ(other[units - 5], 0x65E5);

    // Each form set back gives the same file.
    FileStream from16(wide);
    EXPECT_TRUE(from16.Open(AccessRead, OpenExisting, ShareRead, 0));
    FileStream from32;
    // SetPath on a default-constructed stream must work like passing the path to the constructor.
    from32.SetPath(full);
    EXPECT_TRUE(from32.Open(AccessRead, OpenExisting, ShareRead, 0));
    FileStream fromOther;
    fromOther.SetPath(other);
    EXPECT_TRUE(fromOther.Open(AccessRead, OpenExisting, ShareRead, 0));

    // A short buffer gets a terminated prefix; the result still tells the whole length.
    char narrow[8];
    EXPECT_EQ(stream.GetPath(narrow, sizeof narrow), utf8.size());
    // Eight bytes hold seven of text and the terminator.
    EXPECT_EQ(std::string(narrow), utf8.substr(0, 7));
    char16_t shortWide[4];
    EXPECT_EQ(stream.GetPath(shortWide, 4), units);
    EXPECT_EQ(shortWide[3], u'\0');
    uint16_t shortOther[4];
    EXPECT_EQ(stream.GetPath(shortOther, 4), units);
    EXPECT_EQ(shortOther[3], 0);
    // A null buffer of size 0 asks for the length alone. The cast is needed to choose among the
    // overloads for different character types.
    EXPECT_EQ(stream.GetPath(static_cast<char*>(nullptr), 0), utf8.size());

    // The path is fixed while the file is open.
    ASSERT_TRUE(from16.IsOpen());
    from16.SetPath("/elsewhere");
    char kept[1024];
    from16.GetPath(kept, sizeof kept);
    EXPECT_EQ(std::string(kept), utf8);
}

TEST_F(FileStreamTest, LongPathsAreCutOnCharacterBoundariesAndNotOpened) {
    char stored[2048];
    {
        const std::string exact(1023, 'a');
        FileStream stream(exact.c_str());
        // 1023 bytes is the longest path that is kept whole.
        EXPECT_EQ(stream.GetPath(stored, sizeof stored), 1023u);
        EXPECT_EQ(std::string(stored), exact);
    }
    {
        // Cut at 1023 bytes, and not opened: that would be a different file.
        const std::string longer = PathOf(std::string(200, 'b')) + "/" + std::string(200, 'c') + "/" +
                                   std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(250, 'f');
        FileStream stream;
        stream.SetPath(longer.c_str());
        EXPECT_EQ(stream.GetPath(stored, sizeof stored), 1023u);
        EXPECT_EQ(std::string(stored), longer.substr(0, 1023));
        EXPECT_FALSE(stream.Open(AccessWrite, CreateAlways, ShareRead, 0));
        // The folders in this path do not exist, so trying to open the cut path would give ENOENT.
        // ENAMETOOLONG shows that the stream remembers the cut.
        EXPECT_EQ(stream.GetLastError(), ENAMETOOLONG);
        // A shorter path set afterwards opens normally.
        stream.SetPath(PathOf("short").c_str());
        EXPECT_TRUE(stream.Open(AccessWrite, CreateAlways, ShareRead, 0));
    }
    {
        // 'é' is two bytes: a UTF-16 path of 512 of them keeps 511 (1022 bytes).
        const std::u16string wide(512, u'\u00E9');
        FileStream stream(wide.c_str());
        EXPECT_EQ(stream.GetPath(stored, sizeof stored), 1022u);
        char16_t back[1024];
        EXPECT_EQ(stream.GetPath(back, 1024), 511u);
    }
    {
        // The same cut for UTF-8 input, which would otherwise end inside a character.
        std::string narrow;
        for (int i = 0; i < 512; ++i) narrow += "\xC3\xA9";
        FileStream stream(narrow.c_str());
        // Byte 1023 would be the first half of the 512th character, so the whole character goes
        // and 511 * 2 = 1022 bytes remain.
        EXPECT_EQ(stream.GetPath(stored, sizeof stored), 1022u);
        char16_t back[1024];
        EXPECT_EQ(stream.GetPath(back, 1024), 511u);
    }
}

// Counts its destructions, to see what Release destroys.
struct CountedFileStream : FileStream {
    explicit CountedFileStream(int* destroyed) : mDestroyed(destroyed) {}
    // Reached through a FileStream pointer when Release deletes the object, which needs the
    // virtual destructor of the base.
    ~CountedFileStream() override { ++*mDestroyed; }
    // Points to a variable of the test, so the count can still be read once the object is gone.
    int* mDestroyed;
};

TEST_F(FileStreamTest, ReleaseDestroysAtTheLastReference) {
    // A new stream starts with no references, so with 0 or 1 the first Release already destroys
    // it. With 3 the calls return 2, 1 and then 0.
    for (int references : {0, 1, 3}) {
        SCOPED_TRACE(references);
        int destroyed = 0;
        FileStream* stream = new CountedFileStream(&destroyed);
        for (int i = 0; i < references; ++i) stream->AddRef();
        for (int left = references - 1; left >= 1; --left) EXPECT_EQ(stream->Release(), left);
        EXPECT_EQ(destroyed, 0);
        // The stream is gone after this call, so only the outside counter may be looked at.
        EXPECT_EQ(stream->Release(), 0);
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(FileStreamTest, TextFileStreamReturnsItselfToItsOwner) {
    const std::string path = MakeFile("text", "hello");
    // Copies byte by byte, which is a correct conversion only while the path is ASCII.
    const std::u16string widePath(path.begin(), path.end());
    const int descriptorsBefore = TestSupport::OpenDescriptorCount();

    TestSupport::CountingAllocator owner;
    // The object is built in memory from this allocator, so it must end with a destructor call and
    // a return to the allocator; a plain delete would be wrong.
    void* memory = owner.Alloc(sizeof(ZaziTextFileStream), "test/text", 0);
    auto* stream = new (memory) ZaziTextFileStream(widePath.c_str());
    stream->AddRef();
    stream->AddRef();
    stream->SetOwnerAllocator(&owner);
    ASSERT_TRUE(stream->Open(AccessRead, DefaultDisposition, ShareRead, 0));
    EXPECT_EQ(stream->GetType(), FileStreamTypeId);
    // One reference is left, so the allocation must still be live.
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_EQ(owner.GetLiveCount(), 1);
    EXPECT_EQ(stream->Release(), 0);
    EXPECT_EQ(owner.GetLiveCount(), 0);
    // Close was not called on this stream, so equal counts show that destroying it released the
    // descriptor.
    EXPECT_EQ(TestSupport::OpenDescriptorCount(), descriptorsBefore) << "the destructor closes the file";

    // Without an owner nothing is freed: the object belongs to whoever made it.
    ZaziTextFileStream local(widePath.c_str());
    ASSERT_TRUE(local.Open(AccessRead, DefaultDisposition, ShareRead, 0));
    // The count also reaches 0 here, but the object lives on the stack. It must be neither
    // destroyed nor closed, and the read below still gets the five bytes of "hello".
    EXPECT_EQ(local.Release(), 0);
    EXPECT_TRUE(local.IsOpen());
    char buffer[8];
    EXPECT_EQ(local.Read(buffer, sizeof buffer), 5u);
}

} // namespace
