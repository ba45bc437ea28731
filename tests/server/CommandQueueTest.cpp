// The command queue: merging, the saved queue and its way back after a restart, commands in
// flight kept until answered, and what the queue does with no game server configured.
#include "ServerFixture.h"

#include "support/CommandWire.h"

#include "server/UpdateBattleCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::PlayerCommand;

class CommandQueue : public ServerFixture {
protected:
    // The "obj" the first queued command of the type would send, or "<none>".
    static std::string ObjectOf(int32_t type) {
        for (CommandBase* command : Commands()->GetQueuedCommands()) {
            if (command->GetTypeId() == type) return TestSupport::CommandObject(*command);
        }
        return "<none>";
    }
    bool SavedFileExists() const { return std::filesystem::exists(std::filesystem::path(mHome) / "Documents" / "NarcSave.json"); }
};

// Four changes to the player end in one command: spins 2 and 3 give a delta of 5, and an absolute
// 100 coins followed by a delta of 5 gives an absolute 105. That command is then saved, loaded
// again by a new queue and compared once more.
TEST_F(CommandQueue, TheRecordsChangesMergeIntoOneCommandThatSurvivesARestart) {
    // With no game server set, nothing leaves the queue, so its merged and saved content can be
    // looked at undisturbed.
    BackendSettings::Reset();
    mProfile->AddSpins(2);
    mProfile->AddSpins(3);
    PlayerCommand absolute(PlayerCommand::kUpdatePlayerBase);
    absolute.SetAbsolute("Coins", 100);
    Commands()->AddCommand(absolute);
    PlayerCommand later(PlayerCommand::kUpdatePlayerBase);
    later.AddDelta("Coins", 5);
    Commands()->AddCommand(later);
    ASSERT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 1);
    const std::string groups = R"("LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{})";
    // "Info" joins the labels of the four merged commands with colons. The last two have none,
    // which leaves the two colons at the end.
    EXPECT_EQ(ObjectOf(PlayerCommand::kUpdatePlayerBase),
              R"({"Coins":{"type":"abs","value":105},"Spins":{"type":"delta","value":5},"Info":"AddSpins:AddSpins::",)" + groups + "}");
    EXPECT_FALSE(SavedFileExists()) << "saved at the next step, not at once";
    Step();
    EXPECT_TRUE(SavedFileExists());
    EXPECT_TRUE(mGame.mPosts.empty()) << "no game server: nothing is sent";

    Restart();
    EXPECT_EQ(ObjectOf(PlayerCommand::kUpdatePlayerBase),
              R"({"Coins":{"type":"abs","value":105},"Spins":{"type":"delta","value":5},)" + groups + "}")
        << "the saved queue comes back through the factories, every number with it (the labels stay behind)";
    EXPECT_EQ(QueuedOfType(10004), 1) << "the identity check is not saved, and queued again at start";
    // A long run after the restart shows that the restored command also waits while there is no
    // server.
    Step(200);
    EXPECT_TRUE(mGame.mPosts.empty());
}

TEST_F(CommandQueue, AGamesScoreForTheLeaderboardQueuesTheLeaderboardsCommandWithItsFields) {
    // As the end of a single-player game describes it; the claimed rank rides along the same way.
    PlayerCommand score(PlayerCommand::kUpdateSinglePlayerLeaderboard);
    // The fields are set in one order and written in another, so the order on the wire comes from
    // the command and not from the calls. The empty friends list is written even though nothing
    // set it.
    score.SetAbsolute("Score", 1200);
    score.SetAbsolute("MaxRankClaimed", 3);
    Commands()->AddCommand(score);
    ASSERT_EQ(QueuedOfType(PlayerCommand::kUpdateSinglePlayerLeaderboard), 1);
    EXPECT_EQ(ObjectOf(PlayerCommand::kUpdateSinglePlayerLeaderboard),
              R"({"MaxRankClaimed":{"type":"abs","value":3},"Score":{"type":"abs","value":1200},"friendFacebookIds":[]})");
}

// Merging is for waiting commands: once a command is in a post, a later change needs a command of
// its own, or it would alter something the server may already have received.
TEST_F(CommandQueue, OnlyWaitingCommandsAbsorbLaterOnesAndUnmergeableOnesStaySeparate) {
    GiveToken();
    PlayerCommand first(PlayerCommand::kUpdatePlayerBase);
    first.AddDelta("Coins", 1);
    Commands()->AddCommand(first);
    // This answer does not settle the batch, so the command stays in flight, as checked below.
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, "", 0, -1});
    Sweeper()->SweepNow();
    Step();
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    ASSERT_NE(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase), nullptr);
    PlayerCommand second(PlayerCommand::kUpdatePlayerBase);
    second.AddDelta("Coins", 2);
    Commands()->AddCommand(second);
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 1) << "the command in flight is never changed";
    // The object holds 2 and not 3: the delta of 1 travels in the earlier command and must not be
    // counted twice.
    EXPECT_EQ(ObjectOf(PlayerCommand::kUpdatePlayerBase),
              R"({"Coins":{"type":"delta","value":2},"LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{}})");

    for (int i = 0; i < 2; ++i) Commands()->AddCommand(PlayerCommand(10037));
    EXPECT_EQ(QueuedOfType(10037), 2) << "battle updates are never merged";
}

// The command is posted, gets no usable answer, and is saved while in flight. The restarted queue
// must hold it again as in flight, with its delta of 7 unchanged.
TEST_F(CommandQueue, ACommandInFlightWhenTheApplicationEndsIsSentAgainAfterTheRestart) {
    GiveToken();
    PlayerCommand coins(PlayerCommand::kUpdatePlayerBase);
    coins.AddDelta("Coins", 7);
    Commands()->AddCommand(coins);
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, "", 0, -1});
    Sweeper()->SweepNow();
    Step();
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    EXPECT_EQ(CommandsOf(mGame.mPosts[0].mBody), (std::vector<std::string>{"validateGenerateRivoriId", "updatePlayerBase"}));
    // Posting moves the command out of the waiting list, so saving that list alone would lose it.
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0);
    Step();  // the step after the post saves the queue

    Restart();
    // Looked up among those in flight and not in the queue, since it returns as part of its batch.
    CommandBase* restored = Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase);
    ASSERT_NE(restored, nullptr) << "the unanswered command was saved with its batch";
    EXPECT_EQ(TestSupport::CommandObject(*restored),
              R"({"Coins":{"type":"delta","value":7},"LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{}})");
}

// Two commands of one type share a batch, each with its number, which a restart keeps: the
// resent batch's answer lists them out of order, and each entry reaches its own command, so that
// the one the server turned away for a concurrent change (the second battle's) goes out again and
// the other is done.
TEST_F(CommandQueue, TwoCommandsOfOneTypeInABatchEachTakeTheirOwnEntryAcrossARestart) {
    GiveToken();
    for (const char* battle : {"b-1", "b-2"}) {
        auto* update = new UpdateBattleCommand();
        update->mBattle.mBattleId = battle;
        // The command is created with new and handed over to the queue; the test does not delete
        // it.
        Commands()->AddCommand(update);
    }
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, "", 0, -1});
    Sweeper()->SweepNow();
    Step();
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    EXPECT_EQ(CommandsOf(mGame.mPosts[0].mBody), (std::vector<std::string>{"validateGenerateRivoriId", "updateBattle", "updateBattle"}))
        << "one post carries both";
    Step();  // the step after the post saves the queue

    Restart();
    int inFlight = 0;
    for (const CommandBase* command : Commands()->GetInFlightCommands()) inFlight += command->GetTypeId() == UpdateBattleCommand::kTypeId;
    ASSERT_EQ(inFlight, 2) << "both were saved with their batch";
    // The post lists the identity check, then b-1, then b-2, so entry 2 is b-1 and entry 3 is b-2.
    // The answer names entry 3 first and fails it. Matching by command name or by order would put
    // b-1 back into the queue instead.
    mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS","commands":[)"
                                R"({"cmd":"updateBattle","entryId":3,"obj":{},"result":"FAILURE","message":"BATTLE_CONCURRENT_MODIFICATION_ERROR"},)"
                                R"({"cmd":"updateBattle","entryId":2,"obj":{},"result":"SUCCESS"}]})"));
    Sweeper()->SweepNow();
    Step(2);
    ASSERT_EQ(mGame.mPosts.size(), 2u);
    // The saved batch is compared as a whole body: rebuilding it with new numbers would make the
    // entry ids in the answer point at other commands.
    EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody) << "the batch went again as it was";
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
    ASSERT_EQ(QueuedOfType(UpdateBattleCommand::kTypeId), 1);
    const UpdateBattleCommand* waiting = nullptr;
    // The cast gives null for a command of another type, so the loop passes over those and keeps
    // the first waiting battle update.
    for (const CommandBase* command : Commands()->GetQueuedCommands())
        if (!waiting) waiting = dynamic_cast<const UpdateBattleCommand*>(command);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->mBattle.mBattleId, "b-2") << "the battle turned away waits to go again";
}

// The counterpart of the restart with an unanswered command: a successful entry ends the command,
// and the second step gives the queue the chance to save itself without it before the restart.
TEST_F(CommandQueue, AnAnsweredCommandLeavesTheSavedQueue) {
    GiveToken();
    PlayerCommand coins(PlayerCommand::kUpdatePlayerBase);
    coins.AddDelta("Coins", 7);
    Commands()->AddCommand(coins);
    mGame.mAnswers.push_back(Ok("{\"result\":\"SUCCESS\",\"commands\":[{\"cmd\":\"updatePlayerBase\",\"obj\":{},\"result\":\"SUCCESS\"}]}"));
    Sweeper()->SweepNow();
    Step(2);
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
    Restart();
    EXPECT_EQ(ObjectOf(PlayerCommand::kUpdatePlayerBase), "<none>");
}

TEST_F(CommandQueue, ASavedElementOfAnUnknownCommandIsSkippedAndTheRestLoads) {
    // The layer is stopped before the saved queue is put in place, because the queue is loaded
    // when the layer starts.
    StopLayer();
    // Four elements test the loader: a name no command has, a command with one good field and one
    // of an unknown kind, a whole command, and a string where an object belongs. The two commands
    // in the middle must load despite their neighbours.
    AddContainer(u"NarcSave", uR"({"commands":[
        {"cmd":"noSuchCommand","obj":{}},
        {"cmd":"updateSpenderData","obj":{"AmtSpent":{"type":"delta","value":4},"NumPurchases":{"type":"sum","value":1}}},
        {"cmd":"storeGameData","obj":{"type":"solo"}},
        "not an object"]})");
    StartLayer();
    EXPECT_EQ(ObjectOf(10018), R"({"AmtSpent":{"type":"delta","value":4}})") << "a field of no known kind is not sent";
    EXPECT_EQ(ObjectOf(PlayerCommand::kStoreGameData), R"({"type":"solo"})");
    EXPECT_EQ(Commands()->CreateAndAddCommand(10047), nullptr) << "no factory makes it";
}

TEST_F(CommandQueue, ANonPersistentCommandIsNeitherSavedNorMarksTheQueue) {
    BackendSettings::Reset();
    // This step writes out whatever the start left to be saved, so the flag is down before the
    // test begins.
    Step();
    ASSERT_FALSE(Commands()->IsSaveNeeded());
    // The command that is not saved has to come first: once 10005 has raised the flag, nothing
    // could be told about 10022.
    Commands()->CreateAndAddCommand(10022);
    EXPECT_FALSE(Commands()->IsSaveNeeded());
    Commands()->CreateAndAddCommand(10005);
    EXPECT_TRUE(Commands()->IsSaveNeeded());
    Step();
    Restart();
    EXPECT_EQ(QueuedOfType(10005), 1);
    EXPECT_EQ(QueuedOfType(10022), 0);
}

// One queue runs through all the rows, so a row starts from the flag the row before left. The
// second 916 brings it back to false, which gives 404 something to change, while 401 and 123 leave
// the flag where it was.
TEST_F(CommandQueue, GamesStartingAndEndingMoveTheBetweenGamesFlag) {
    struct Row {
        uint32_t mId;
        bool mBetween;
    };
    const Row rows[] = {{916, false}, {401, false}, {400, true}, {916, false}, {404, true}, {123, true}};
    for (const Row& row : rows) {
        mServer->MessageSend(row.mId, nullptr);
        EXPECT_EQ(Commands()->IsBetweenGames(), row.mBetween) << row.mId;
    }
}

TEST_F(CommandQueue, TheNameTableNamesEveryGameServerCommandLetterForLetter) {
    EXPECT_EQ(Commands()->GetCommandId("linkFacebookId"), 10006);
    // The spelling in the table is the key and must be kept as it is: the more regular spelling on
    // the next line is not found and gives -1.
    EXPECT_EQ(Commands()->GetCommandId("getLastSinglePlayertLeaderboard"), 10003);
    EXPECT_EQ(Commands()->GetCommandId("getLastSinglePlayerLeaderboard"), -1);
    EXPECT_EQ(Commands()->GetCommandName(10015), "useSpin");
    // An unknown number gives an empty name and no command, where an unknown name gives -1, so
    // callers have three different signs to check.
    EXPECT_EQ(Commands()->GetCommandName(10047), "");
    EXPECT_EQ(Commands()->CreateCommand(10047), nullptr);
    // Takes every number in the range to its name and back. A missing name would come back as -1,
    // and two numbers sharing one name could not both return to themselves, so gaps and duplicates
    // both fail here.
    for (int32_t id = AppEngineCommandFactory::kFirstTypeId; id <= AppEngineCommandFactory::kLastTypeId; ++id) {
        EXPECT_EQ(Commands()->GetCommandId(Commands()->GetCommandName(id).c_str()), id);
    }
}

} // namespace
} // namespace ServerTesting
