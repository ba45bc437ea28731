// The crash reporter's custom keys, and the report a crash leaves in the caches folder: a child
// process sets keys and then crashes on purpose; the parent reads what it wrote.
#include "screens/framework/CrashReporterWrapper.h"
#include "services/ads/CrashReporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Zazi::RivoriApp::CrashReporterWrapper;

// A fresh VUDUDA_HOME, so that the report lands in a folder of the test's own.
class CrashReporterWrapperDeathTest : public ::testing::Test {
protected:
    // The process id and the run counter make the folder name unique between processes and between
    // tests of one process. The old value is copied into a string because setenv may invalidate
    // the pointer getenv returned, and mHadHome tells an unset variable from one set to an empty
    // text.
    CrashReporterWrapperDeathTest() {
        mHome = std::filesystem::temp_directory_path() / ("vududa-crash-" + std::to_string(::getpid()) + "-" + std::to_string(sRun++));
        std::filesystem::create_directories(mHome);
        const char* old = std::getenv("VUDUDA_HOME");
        mOldHome = old ? old : "";
        mHadHome = old != nullptr;
        ::setenv("VUDUDA_HOME", mHome.c_str(), 1);
    }
    ~CrashReporterWrapperDeathTest() override {
        // Goes first, so no wrapper outlives its test or the folder it ran with.
        CrashReporterWrapper::DestroyInstance();
        if (mHadHome) ::setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else ::unsetenv("VUDUDA_HOME");
        // The error_code overload reports a failure instead of throwing, which would end the
        // process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    // A file that can't be opened gives an empty string, so a missing report shows up as failed
    // expectations in the caller.
    std::string Report() const {
        std::ifstream in(mHome / "Caches" / Zazi::Ads::CrashReporter::kReportFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path mHome;
    std::string mOldHome;
    bool mHadHome = false;
    static inline int sRun = 0;
};

// Runs in the child process of a death test. Any value but SIGSEGV falls through to abort, which
// raises SIGABRT and also keeps the noreturn promise.
[[noreturn]] void CrashWithKeys(int how) {
    CrashReporterWrapper* wrapper = CrashReporterWrapper::GetInstance();
    wrapper->SetCustomKey("sceneName", "Popup_LevelUp");
    wrapper->SetCustomKey("sceneName", "CoverFlow");
    // The line break inside the value must come out as "?", or one key would spread over two lines
    // of the report.
    wrapper->SetCustomKey("game", "gameType:0-PU:1,2-F:3 x\ny");
    if (how == SIGSEGV) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    std::abort();
}

TEST_F(CrashReporterWrapperDeathTest, ACrashWritesTheKeysTheSignalAndTheStackToTheCachesFolder) {
    struct Row {
        int signal;
        const char* line;
    };
    for (const Row& row : {Row{SIGSEGV, "signal: 11 (SIGSEGV)"}, Row{SIGABRT, "signal: 6 (SIGABRT)"}}) {
        SCOPED_TRACE(row.line);
        // Without this the second row could read the report that the first row's crash left.
        std::filesystem::remove(mHome / "Caches" / Zazi::Ads::CrashReporter::kReportFileName);
        // The keys are set in the child's memory only, so the file is the one thing the parent can
        // inspect. KilledBySignal demands death by the signal itself, not an ordinary exit, and
        // the pattern is matched against the child's stderr.
        EXPECT_EXIT(CrashWithKeys(row.signal), ::testing::KilledBySignal(row.signal), "crash report in .*CrashReport.txt");
        const std::string report = Report();
        // Searching backwards from position 0 can only match at the start, so this is a "begins
        // with" check.
        EXPECT_EQ(report.rfind(std::string(row.line) + "\n", 0), 0u) << report;
        // The keys are the process's: those another test of this process set are there too, each
        // on its line between the two headings.
        const size_t keysAt = report.find("\nkeys:\n");
        const size_t stackAt = report.find("\nstack:\n");
        ASSERT_NE(keysAt, std::string::npos) << report;
        ASSERT_NE(stackAt, std::string::npos) << report;
        std::vector<std::string> keyLines;
        // The heading with its two line breaks is 7 characters long. The + 1 takes in the line
        // break that ends the last key; with no keys the length comes to 0.
        std::istringstream keys(report.substr(keysAt + 7, stackAt + 1 - (keysAt + 7)));
        for (std::string line; std::getline(keys, line);) keyLines.push_back(line);
        // The ": " after the key keeps a longer key that begins with the same letters from
        // matching.
        auto linesOf = [&](const char* key) {
            std::vector<std::string> found;
            for (const std::string& line : keyLines) {
                if (line.rfind(std::string(key) + ": ", 0) == 0) found.push_back(line);
            }
            return found;
        };
        EXPECT_EQ(linesOf("sceneName"), std::vector<std::string> {"sceneName: CoverFlow"}) << "the last value of each key: " << report;
        EXPECT_EQ(linesOf("game"), std::vector<std::string> {"game: gameType:0-PU:1,2-F:3 x?y"}) << "one line each: " << report;
        const std::string stack = report.substr(report.find("stack:\n") + 7);
        EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 3) << "a frame per line: " << stack;
    }
    EXPECT_FALSE(std::filesystem::exists(mHome / "Caches" / "CrashReport.txt.tmp"));
}

TEST_F(CrashReporterWrapperDeathTest, KeysAreKeptWithoutACrashAndTheHandlersLeaveWithTheWrapper) {
    CrashReporterWrapper* wrapper = CrashReporterWrapper::GetInstance();
    EXPECT_TRUE(Zazi::Ads::CrashReporter::IsInstalled());
    wrapper->SetCustomKey("changelist", "224560");
    EXPECT_EQ(wrapper->GetCustomKey("changelist"), "224560");
    // A key that was never set reads as an empty string.
    EXPECT_EQ(wrapper->GetCustomKey("never"), "");
    EXPECT_EQ(std::string(Zazi::Ads::CrashReporter::GetReportPath().c_str()), (mHome / "Caches" / "CrashReport.txt").string());
    // The fixture's destructor calls this again, so a second call with no instance left has to be
    // harmless.
    CrashReporterWrapper::DestroyInstance();
    EXPECT_FALSE(Zazi::Ads::CrashReporter::IsInstalled());
    EXPECT_FALSE(std::filesystem::exists(mHome / "Caches" / "CrashReport.txt")) << "no crash, no report";
}

} // namespace
