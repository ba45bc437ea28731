#include "data/io/AtomicFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace atomic_file_test {
namespace {

using TestSupport::ReadFile;

using namespace Zazi::IO;
namespace fs = std::filesystem;

const std::string kOld = "old contents, whole\n";


void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// New contents longer than the old ones, so that a part-way write shows in the file.
std::string NewContents() {
    std::string text;
    for (int i = 0; i < 512; ++i) text += "new line " + std::to_string(i) + "\n";
    return text;
}

// Fails one step, after letting `skip` earlier calls of that step through.
struct InjectedFault {
    AtomicFileStep mStep = AtomicFileStep::Create;
    int mError = EIO;
    int mSkip = 0;
    int mSeen = 0;
    bool mExit = false;  // end the process instead, as a kill would
};

int FailStep(AtomicFileStep step, void* context) {
    auto* fault = static_cast<InjectedFault*>(context);
    if (step != fault->mStep || fault->mSeen++ < fault->mSkip) return 0;
    if (fault->mExit) _exit(0);
    return fault->mError;
}

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/atomicfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mPath = mDir + "/Settings.json";
        WriteFile(mPath, kOld);
    }
    void TearDown() override {
        SetAtomicFileFault(nullptr, nullptr);
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // Names in the folder other than the target: temporary files left behind.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mDir))
            if (entry.path().filename() != "Settings.json") names.push_back(entry.path().filename().string());
        return names;
    }

    // Writes the new contents in two pieces, as writers that stream their data do.
    static bool WriteInPieces(const char* path, const std::string& text) {
        AtomicFile file;
        if (!file.Begin(path)) return false;
        const size_t half = text.size() / 2;
        const bool written = file.Write(text.data(), static_cast<uint32_t>(half)) &&
                             file.Write(text.data() + half, static_cast<uint32_t>(text.size() - half));
        return file.Commit() && written;
    }

    std::string mDir;
    std::string mPath;
};

// Every failure point of a replacement: the write is reported failed, the old file is whole
// and no temporary file stays behind.
TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFile) {
    struct Case {
        const char* mName;
        AtomicFileStep mStep;
        int mSkip;
        int mError;
    };
    const Case cases[] = {
        {"create", AtomicFileStep::Create, 0, EACCES},
        {"first write", AtomicFileStep::Write, 0, ENOSPC},
        {"write part-way", AtomicFileStep::Write, 1, ENOSPC},
        {"flush", AtomicFileStep::Flush, 0, EIO},
        {"close", AtomicFileStep::Close, 0, EIO},
        {"rename", AtomicFileStep::Rename, 0, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        InjectedFault fault{c.mStep, c.mError, c.mSkip};
        SetAtomicFileFault(FailStep, &fault);
        EXPECT_FALSE(WriteInPieces(mPath.c_str(), NewContents()));
        SetAtomicFileFault(nullptr, nullptr);
        EXPECT_EQ(fault.mSeen, c.mSkip + 1);
        EXPECT_EQ(ReadFile(mPath), kOld);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    // With the faults gone the same write goes through.
    EXPECT_TRUE(WriteInPieces(mPath.c_str(), NewContents()));
    EXPECT_EQ(ReadFile(mPath), NewContents());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Once the rename has happened the new file stands; only its durability is weakened when the
// folder cannot be committed, so that is no failure of the write.
TEST_F(AtomicFileTest, AFolderThatCannotBeCommittedStillHoldsTheNewFile) {
    InjectedFault fault{AtomicFileStep::SyncFolder, EIO};
    SetAtomicFileFault(FailStep, &fault);
    EXPECT_TRUE(WriteFileAtomically(mPath.c_str(), NewContents().data(), static_cast<uint32_t>(NewContents().size())));
    EXPECT_EQ(fault.mSeen, 1);
    EXPECT_EQ(ReadFile(mPath), NewContents());
}

TEST_F(AtomicFileTest, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
    const int code = InChild([&] {
        InjectedFault fault{AtomicFileStep::Rename};
        fault.mExit = true;
        SetAtomicFileFault(FailStep, &fault);
        WriteInPieces(mPath.c_str(), NewContents());
        return 1;  // not reached: the process ends at the rename
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadFile(mPath), kOld);
    // The dead writer's complete temporary file is all that is left of it ...
    const std::vector<std::string> left = Leftovers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadFile(mDir + "/" + left[0]), NewContents());
    // ... and does not stop the next writer.
    EXPECT_TRUE(WriteFileAtomically(mPath.c_str(), "next", 4));
    EXPECT_EQ(ReadFile(mPath), "next");
}

TEST_F(AtomicFileTest, AWriteStoppedBySizeLimitIsReportedAndKeepsTheOldFile) {
    // The child may write only a few bytes per file: the write fails part-way for real.
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        return WriteInPieces(mPath.c_str(), NewContents()) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(mPath), kOld);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A reader holding the old file keeps reading it whole while the new one takes its place: the
// file is replaced, never written over.
TEST_F(AtomicFileTest, AReaderOfTheOldFileIsNotDisturbed) {
    const int reader = ::open(mPath.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(WriteFileAtomically(mPath.c_str(), NewContents().data(), static_cast<uint32_t>(NewContents().size())));
    std::string seen(kOld.size() + 16, '\0');
    const ssize_t got = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    ASSERT_GE(got, 0);
    seen.resize(static_cast<size_t>(got));
    EXPECT_EQ(seen, kOld);
    EXPECT_EQ(ReadFile(mPath), NewContents());
}

TEST_F(AtomicFileTest, ANewFileIsCreatedAndAnAbandonedOneNeverAppears) {
    const std::string fresh = mDir + "/Fresh.ini";
    {
        AtomicFile file;
        ASSERT_TRUE(file.Begin(fresh.c_str()));
        ASSERT_TRUE(file.Write("abandoned", 9));
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    EXPECT_TRUE(WriteFileAtomically(fresh.c_str(), "", 0));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);
}

// The file a link names is replaced and keeps its permissions; the link stays a link.
TEST_F(AtomicFileTest, LinksAndPermissionsAreKept) {
    ASSERT_EQ(::chmod(mPath.c_str(), 0640), 0);
    const std::string link = mDir + "/Link.json";
    ASSERT_EQ(::symlink(mPath.c_str(), link.c_str()), 0);
    EXPECT_TRUE(WriteFileAtomically(link.c_str(), "through the link", 16));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(mPath), "through the link");
    struct stat info {};
    ASSERT_EQ(::stat(mPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A fixed temporary name: a leftover of a crash is taken over, and nothing stays after.
TEST_F(AtomicFileTest, AFixedTemporaryNameTakesOverALeftover) {
    WriteFile(mPath + ".tmp", "half a file from a crash, longer than the new one");
    AtomicFile file;
    ASSERT_TRUE(file.Begin(mPath.c_str(), ".tmp"));
    EXPECT_EQ(std::string(file.GetTemporaryPath()), fs::canonical(mDir).string() + "/Settings.json.tmp");
    ASSERT_TRUE(file.Write("short", 5));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(mPath), "short");
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));
}

TEST_F(AtomicFileTest, UnusableTargetsAreRefused) {
    AtomicFile file;
    EXPECT_FALSE(file.Begin(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(file.Begin(""));
    EXPECT_FALSE(file.Begin(mDir.c_str()));  // a folder is not replaced by a file
    EXPECT_FALSE(file.Begin((mDir + "/missing/File.ini").c_str()));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(fs::is_directory(mDir));
    EXPECT_EQ(ReadFile(mPath), kOld);
}

} // namespace
} // namespace atomic_file_test
