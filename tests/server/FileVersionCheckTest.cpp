// The file-version check: what it reports, how two checks merge, and which data files an answer
// may replace.
#include "ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "server/CheckFileVersionsCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ServerTesting {
namespace {

// Shares the steps of a check's round trip: Check builds the command, and PostCheck queues it,
// sets up the server's answer, sweeps and steps once. Checks travel over mFiles, while the game
// batches go to mGame, so a test can tell which sweeper sent what.
class FileVersionCheck : public ServerFixture {
protected:
    static CheckFileVersionsOnlySweeper* FileSweeper() { return CheckFileVersionsOnlySweeper::GetInstance(); }
    // A check reporting the given file names at version "1".
    static CheckFileVersionsCommand* Check(std::initializer_list<const char*> names) {
        // Made with new because AddCommand is given the bare pointer; nothing in these tests
        // deletes it.
        auto* check = new CheckFileVersionsCommand();
        for (const char* name : names) check->AddFile(name, "1", "h");
        return check;
    }
    void PostCheck(CheckFileVersionsCommand* check, const std::string& answer) {
        Commands()->AddCommand(check);
        // The answer is in place before the sweep, so that the post made in the sweep or the step
        // finds it.
        mFiles.mAnswers.push_back(Ok(answer));
        FileSweeper()->SweepNow();
        Step();
    }
};

// Version "LOCAL" keeps a file out of the report, but "locale" does not: the match is on the whole
// word. When two checks merge, the entry queued first wins, so Goals.json stays at "1" with hash
// "h" although the second check says "9".
TEST_F(FileVersionCheck, LocalFilesAreNotReportedAndMergedChecksHoldEachNameOnce) {
    auto* first = Check({"Goals.json"});
    first->AddFile("Tutorial.json", "LOCAL", "t");
    first->AddFile("Killswitches.json", "locale", "k");
    Commands()->AddCommand(first);
    auto* second = new CheckFileVersionsCommand();
    second->AddFile("Goals.json", "9", "new");
    second->AddFile("Store.json", "2", "s");
    Commands()->AddCommand(second);
    // The second check was folded into the queued one, which is why the merged list is read from
    // first.
    ASSERT_EQ(QueuedOfType(CheckFileVersionsCommand::kTypeId), 1);
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    first->WriteJson(writer);
    std::string text;
    for (char c : writer.GetText()) {
        // Only line breaks are dropped, so a stray space in the written JSON would still fail the
        // comparison.
        if (c != '\n') text += c;
    }
    EXPECT_EQ(text, "{\"cmd\":\"checkFileVersions\",\"obj\":{\"files\":["
                    "{\"name\":\"Goals.json\",\"version\":\"1\",\"hash\":\"h\"},"
                    "{\"name\":\"Killswitches.json\",\"version\":\"locale\",\"hash\":\"k\"},"
                    "{\"name\":\"Store.json\",\"version\":\"2\",\"hash\":\"s\"}]}}");
}

TEST_F(FileVersionCheck, NothingIsCheckedBeforeTheStutsRubAndItGoesOutOnItsOwnSweeper) {
    Commands()->AddCommand(Check({"Goals.json"}));
    FileSweeper()->SweepNow();
    Step(10);
    EXPECT_TRUE(mFiles.mPosts.empty());
    // No second sweep is asked for: the one made without a token is still pending, and a single
    // step sends it.
    GiveToken();
    Step();
    ASSERT_EQ(mFiles.mPosts.size(), 1u);
    EXPECT_EQ(CommandsOf(mFiles.mPosts[0].mBody), std::vector<std::string>{"checkFileVersions"});
    for (const auto& post : mGame.mPosts) {
        for (const std::string& name : CommandsOf(post.mBody)) EXPECT_NE(name, "checkFileVersions");
    }
}

TEST_F(FileVersionCheck, AnAnswerReplacesOnlyTheDataFilesTheCheckReported) {
    GiveToken();
    AddContainer(u"Goals", u"{\"Version\":\"1\",\"Goal\":1}");
    AddContainer(u"Store", u"{\"Version\":\"1\"}");
    // Starts empty, so the "abc" read back below can only come from the answer.
    AddContainer(u"LocalFileHash", u"{}");
    Store()->SaveContainer(u"PlayerData", false);
    // The name lives only during its message.
    std::vector<std::string> installed;
    mAnswers.SetAction([&installed](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id == 791) installed.push_back(static_cast<const char*>(data));
    });
    const std::string before = Store()->GetString(u"PlayerData.RivoriId").c_str();
    struct Row {
        const char* mName;
        bool mInstalled;
    };
    const Row rows[] = {
        {"Goals.json", true},
        {"Store.json", false},          // not reported by this check
        {"PlayerData.json", false},     // the player's record, even when reported
        {"../Goals.json", false},
        {"Coefficients/Goals.json", false},
        {"", false},
    };
    std::string files;
    for (const Row& row : rows) {
        if (!files.empty()) files += ",";
        // The contents are JSON inside a JSON string, hence the doubled escapes. Version 7 and the
        // Hacked member exist only in the answer, so finding either in a container shows that it
        // was replaced.
        files += std::string("{\"name\":\"") + row.mName + "\",\"contents\":\"{\\\"Version\\\":\\\"7\\\",\\\"Hacked\\\":1}\",\"hash\":\"abc\"}";
    }
    mAnswerLog.clear();
    // PlayerData and the two names with a path are reported on purpose: they must be refused for
    // what they name, not merely for being unasked. Store.json and the empty name are left out of
    // the check.
    PostCheck(Check({"Goals.json", "PlayerData.json", "../Goals.json", "Coefficients/Goals.json"}),
              "{\"result\":\"SUCCESS\",\"commands\":[{\"cmd\":\"checkFileVersions\",\"result\":\"SUCCESS\",\"obj\":{\"files\":[" + files + "]}}]}");
    EXPECT_EQ(Store()->GetString(u"Goals.Version"), "7");
    EXPECT_EQ(Store()->GetString(u"Store.Version"), "1");
    EXPECT_FALSE(Store()->HasKey(u"PlayerData.Hacked"));
    EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.RivoriId").c_str()), before);
    EXPECT_EQ(Store()->GetLocalFileHash(u"Goals"), "abc");
    // The action holds a reference to the local list, so it is removed before the list goes out of
    // scope.
    mAnswers.SetAction(nullptr);
    EXPECT_EQ(installed, std::vector<std::string>{"Goals"});
    // Refused files do not fail the check: one message 792 with 1 is sent although a single file
    // of six was installed.
    EXPECT_EQ(AnswerPayloads(792), std::vector<intptr_t>{1});
    const std::filesystem::path documents = std::filesystem::path(mHome) / "Documents";
    EXPECT_TRUE(std::filesystem::exists(documents / "Goals.json"));
    // From Documents, "../Goals.json" would land here, one directory up.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mHome) / "Goals.json"));
}

TEST_F(FileVersionCheck, AFailedCheckInstallsNothing) {
    GiveToken();
    AddContainer(u"Goals", u"{\"Version\":\"1\"}");
    // The batch succeeds and the file was reported, so the command's own FATAL result is all that
    // keeps version 2 out.
    PostCheck(Check({"Goals.json"}),
              R"({"result":"SUCCESS","commands":[{"cmd":"checkFileVersions","result":"FATAL","obj":{"files":[{"name":"Goals.json","contents":"{\"Version\":\"2\"}"}]}}]})");
    EXPECT_EQ(Store()->GetString(u"Goals.Version"), "1");
    EXPECT_EQ(AnswerPayloads(792), std::vector<intptr_t>{0});
}

} // namespace
} // namespace ServerTesting
