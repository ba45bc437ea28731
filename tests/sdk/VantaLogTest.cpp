/*
 * Checks which lines the SDK's log writes, how it cuts and titles them, and how it keeps its file.
 * A test usually writes a VantaLog.json into the scope's asset folder and has the log read it,
 * then writes lines and compares them with those the scope caught or with the file's text. The log
 * object is shared by the whole process, so settings would pass from one test to the next if the
 * fixture did not reset them.
 */
#include "support/TestFiles.h"
#include "support/VantaScope.h"

#include "sdk/core/VantaLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace Zazi::Vanta;

class VantaLogTest : public ::testing::Test {
protected:
    // The default threshold is the connected core's configuration's: int here.
    void SetUp() override { mCore = VantaBaseCore::getInstance(); }

    // The log belongs to the whole process: each test leaves it as it found it.
    void TearDown() override {
        Configure(R"({"Level":"verbose"})");
        log().configure();
        // The file goes before the last configure call, so that call finds none of the test's
        // settings.
        std::filesystem::remove(mScope.Folders().AssetRoot() + "VantaLog.json");
        log().configure();
    }

    VantaLogImpl& log() { return VantaLog::getComponent(); }

    // Writing the file changes nothing by itself; the log takes the settings over when configure
    // runs.
    void Configure(const std::string& json) {
        TestSupport::EngineFolders::Write(mScope.Folders().AssetRoot() + "VantaLog.json", json);
        log().configure();
    }

    TestSupport::VantaScope mScope;
    std::shared_ptr<VantaBaseCore> mCore;
};

// A level may be a name in any letter case or a number, and an unknown name falls back to the
// default. At threshold 100 the long line stays whole, even in the first row with its limit of 20.
TEST_F(VantaLogTest, TheThresholdAndTheLengthLimitFollowTheConfiguration) {
    const struct {
        const char* mConfiguration;
        int32_t mThreshold;
        bool mDebugWritten;
        bool mInfoWritten;
        bool mCut;  // a 1,500-character line is cut
    } rows[] = {
        {R"({"Level":"Verbose","MessageLengthLimit":20})", 100, true, true, false},
        {R"({"Level":250})", 250, false, true, true},
        {R"({"Level":"ERROR"})", 500, false, false, true},
        {R"({"Level":"nonsense"})", 100, true, true, false},  // the int configuration's default
    };
    for (const auto& row : rows) {
        Configure(row.mConfiguration);
        EXPECT_EQ(log().thresholdLevel(), row.mThreshold) << row.mConfiguration;
        mScope.ClearLines();
        log().writeWithTitle(kVantaLogDebug, "T", "debug line");
        log().writeWithTitle(kVantaLogInfo, "T", "info line");
        EXPECT_EQ(mScope.HasLine("VTA_DEBUG>T> debug line"), row.mDebugWritten) << row.mConfiguration;
        EXPECT_EQ(mScope.HasLine("VTA_INFO>T> info line"), row.mInfoWritten) << row.mConfiguration;
        mScope.ClearLines();
        // The fatal level passes every threshold in the table, so exactly one line is expected in
        // each row.
        log().writeMessage(kVantaLogFatal, "%s", std::string(1500, 'x').c_str());
        ASSERT_EQ(mScope.Lines().size(), 1u);
        if (row.mCut) {
            // The limit of 1,000 includes the 11 characters of the prefix, so 989 of the 1,500
            // remain and 511 are reported as cut. The closing note comes on top of the limit.
            const std::string kept = std::string("VTA_FATAL> ") + std::string(1000 - 11, 'x');
            EXPECT_EQ(mScope.Lines()[0], kept + "... and 511 chars more") << row.mConfiguration;
        } else {
            EXPECT_EQ(mScope.Lines()[0].size(), 11u + 1500u) << row.mConfiguration;
        }
    }
}

TEST_F(VantaLogTest, ACutNeverSplitsACharacter) {
    Configure(R"({"Level":"info","MessageLengthLimit":12})");
    mScope.ClearLines();
    // "VTA_INFO> " is ten units; each "é" is one unit of two bytes, each "😀" two units of four.
    log().writeMessage(kVantaLogInfo, "%s", "é😀é");
    ASSERT_EQ(mScope.Lines().size(), 1u);
    // The prefix and the first "é" take 11 of the 12 units. The emoji needs two and would end at
    // 13, so the cut falls before it, leaving 2 + 1 = 3 units.
    EXPECT_EQ(mScope.Lines()[0], "VTA_INFO> é... and 3 chars more");
}

TEST_F(VantaLogTest, WithoutAConfigurationTheLiveConfigurationWritesOnlyErrors) {
    TestSupport::VantaScope live(TestSupport::VantaScope::Info{{"VantaConfiguration", "live"}});
    // Called for its effect: the log's default threshold follows the core, which is now fetched
    // under the live scope.
    VantaBaseCore::getInstance();
    EXPECT_EQ(log().thresholdLevel(), kVantaLogError);
    live.ClearLines();
    log().writeMessage(kVantaLogWarn, "a warning");
    log().writeMessage(kVantaLogError, "an error");
    // A level without a name is printed as its number, and 812 lies above the error threshold.
    log().writeMessage(812, "odd level");
    EXPECT_EQ(live.Lines(), (std::vector<std::string>{"VTA_ERROR> an error", "VTA(812)> odd level"}));
}

TEST_F(VantaLogTest, TitlesComeFromTheSourceAndAnEmptyTitleIsNone) {
    struct Source : VantaLogSource {
        const char* getLogSourceTitle() const override { return "Persistence"; }
    } source;
    log().setThresholdLevel(kVantaLogVerbose);
    mScope.ClearLines();
    log().write(kVantaLogInfo, &source, "saved %d", 3);
    log().writeWithTitle(kVantaLogInfo, "", "untitled");
    log().write(kVantaLogInfo, nullptr, "no source");
    // An empty result still gives a line with the bare prefix; it is the empty or null format
    // further down that drops the line.
    log().writeMessage(kVantaLogInfo, "%s", "");
    EXPECT_EQ(mScope.Lines(), (std::vector<std::string>{"VTA_INFO>Persistence> saved 3", "VTA_INFO> untitled", "VTA_INFO> no source",
                                                         "VTA_INFO> "}));
    mScope.ClearLines();
    log().writeMessage(kVantaLogInfo, "");
    log().writeMessage(kVantaLogInfo, nullptr);
    EXPECT_TRUE(mScope.Lines().empty()) << "a line without a format is dropped";
}

TEST_F(VantaLogTest, TheLogFileGetsStampedLinesAndIsEmptiedOncePastItsSize) {
    // The quoted part of the date format is literal text, which is why each stamp starts with "at
    // ". The check interval matches the 60 passed to Advance below.
    Configure(R"({"Level":"info","File":"vanta.log","DateFormat":"'at' HH:mm","MaxFileSize":1,"FileCheckInterval":60})");
    const std::string path = mScope.Folders().Documents() + "/vanta.log";
    EXPECT_EQ(log().getLogFilePath(), path);
    log().writeMessage(kVantaLogInfo, "first");
    std::string text = TestSupport::ReadFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("at ", 0), 0u) << text;
    EXPECT_NE(text.find(" VTA_INFO> first\n"), std::string::npos) << text;

    log().writeMessage(kVantaLogInfo, "%s", std::string(1100, 'y').c_str());
    // Writing past the size does not empty the file; that waits for the timer.
    EXPECT_GT(std::filesystem::file_size(path), 1024u);
    mScope.Advance(60);
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "the guard timer emptied the file";
    log().writeMessage(kVantaLogInfo, "after");
    text = TestSupport::ReadFile(path);
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("after"), std::string::npos);
}

TEST_F(VantaLogTest, AFileInAMissingFolderStaysClosedAndTheConsoleGoesOn) {
    Configure(R"({"Level":"info","File":"no/such/folder/vanta.log"})");
    EXPECT_TRUE(mScope.HasLine("VTA LOG> Cannot create a log file at path"));
    mScope.ClearLines();
    log().writeMessage(kVantaLogInfo, "still here");
    // Configuring again with the same path must not repeat the complaint. The path is still
    // reported, although no file was opened.
    log().configure();
    EXPECT_TRUE(mScope.HasLine("VTA_INFO> still here"));
    EXPECT_FALSE(mScope.HasLine("Cannot create a log file")) << "the same path is not tried again";
    EXPECT_EQ(log().getLogFilePath(), mScope.Folders().Documents() + "/no/such/folder/vanta.log");
}

} // namespace
