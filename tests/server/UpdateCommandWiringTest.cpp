// The player record's operations queue the commands of their types, filled from the record's
// description of each change.
#include "UpdateCommandsFixture.h"

#include <gtest/gtest.h>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::PlayerCommand;

// One call on the player record and what it must leave in the queue for one command type. Several
// queued commands would show up joined by " | ", so a single object also proves that the calls
// ended in one command. An empty text means that nothing of the type was queued.
struct OperationRow {
    const char* mName;
    std::function<void()> mOperation;
    int32_t mType;
    std::string mObjects;
};

// The operations run in the loop below, each on a fresh queue, and not while the table is built.
TEST_F(UpdateCommands, TheRecordsOperationsQueueTheirCommands) {
    const std::string groups = R"("LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{})";
    // SetSocialNetworkInfo takes the display name before the username, while the object has them
    // the other way round. The negative board time expects an empty text: the record queues no
    // reset for it.
    const OperationRow rows[] = {
        {"spins", [this] { mProfile->AddSpins(2); }, 10007, R"({"Spins":{"type":"delta","value":2},"Info":"AddSpins",)" + groups + "}"},
        {"age", [this] { mProfile->SetAge(30); }, 10007, R"({"Age":{"type":"abs","value":30},"Info":"SetAge",)" + groups + "}"},
        {"daily challenge id", [this] { mProfile->SetDailyChallengeServerID(INT64_C(5000000000)); }, 10007,
         R"({"Info":"SetDailyChallengeServerID","LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{"DailyChallengeId":{"type":"abs","value":5000000000}}})"},
        {"avatar icon", [this] { mProfile->SetAvatarIconId(6, 1); }, 10024, R"({"AvatarIconId":6})"},
        {"avatar name, then icon", [this] {
             // Two calls, one command: the icon joins the queued name.
             mProfile->SetAvatarName("Bo", 1);
             mProfile->SetAvatarIconId(6, 1);
         },
         10024, R"({"AvatarName":"Bo","AvatarIconId":6})"},
        {"board reset", [this] { mProfile->ResetDailyBonusBoard(INT64_C(86400000)); }, 10016, R"({"PremiumBoardTime":86400000})"},
        {"board reset with a negative time", [this] { mProfile->ResetDailyBonusBoard(-5); }, 10016, ""},
        {"unlock and take back", [this] {
             // Both changes end up in one command, and the removal is sent as -5 after the 5.
             mProfile->AddUnlock(5);
             mProfile->RemoveUnlock(5);
         },
         10010, R"({"Unlocks":[{"Id":5},{"Id":-5}]})"},
        {"social link", [this] { mProfile->SetSocialNetworkInfo(u"Zo\u00eb", u"zo", "fb-1"); }, 10006,
         "{\"socialNetworkId\":\"fb-1\",\"username\":\"zo\",\"displayName\":\"Zo\xc3\xab\"}"},
        {"weekly user", [this] { mProfile->AddPowerUpOfWeekUser(1, "fb-2", "Ann"); }, 10021,
         R"({"POWUserIds":[{"socialNetworkType":1,"socialNetworkId":"fb-2","displayName":"Ann"}]})"},
        {"game upload", [this] { mProfile->StoreGameData("battle", "42"); }, 10028, R"({"rivoriId":"0","value":"42","type":"battle"})"},
        {"goal state", [this] { mProfile->SetGoalState(3, 2); }, 10019, R"({"GoalData":[{"Id":3,"State":{"type":"abs","value":2}}]})"},
        {"a fetch asking for its errors to be shown", [] {
             PlayerCommand fetch(PlayerCommand::kGetGameData);
             fetch.SetText("rivoriId", "r-2");
             // This flag steers the client and is not sent: it turns into mShowErrors on the
             // queued command, and the expected object holds the rivoriId alone.
             fetch.SetAbsolute("announceWithMessage14", 1);
             Commands()->AddCommand(fetch);
             // AddCommand has just queued the fetch, so it is the last one in the queue.
             auto* queued = dynamic_cast<GetGameDataCommand*>(Commands()->GetQueuedCommands().back());
             // A failed ASSERT leaves just this lambda; the row's object is still compared
             // afterwards.
             ASSERT_NE(queued, nullptr);
             EXPECT_TRUE(queued->mShowErrors);
         },
         10029, R"({"rivoriId":"r-2"})"},
    };
    for (const OperationRow& row : rows) {
        BackendSettings::Reset();
        // Without a fresh queue, commands of the same type from earlier rows, such as the three of
        // type 10007, would be joined to this row's text.
        ClearQueue();
        row.mOperation();
        EXPECT_EQ(QueuedObjects(row.mType), row.mObjects) << row.mName;
    }
}

// Label and reason text are joined with nothing between them: "AddCoins" and "Purchase Item" give
// "AddCoinsPurchase Item".
TEST_F(UpdateCommands, TheRecordsLabelRunsIntoTheReasonsText) {
    // The namer is shared by the class and answers "Other" for any reason but 0.
    UpdatePlayerStatsCommand::SetReasonNamer([](int32_t reason) { return kelvstl::string(reason == 0 ? "Purchase Item" : "Other"); });
    struct Row {
        int32_t mReason;
        const char* mInfo;
    };
    // Reason 37 keeps the plain label even though the namer would answer "Other" for it, so the
    // command itself leaves that reason without a text.
    const Row rows[] = {{0, "AddCoinsPurchase Item"}, {4, "AddCoinsOther"}, {37, "AddCoins"}};
    for (const Row& row : rows) {
        UpdatePlayerStatsCommand command;
        command.SetInfo("AddCoins", row.mReason);
        // The closing quote is part of the search. Without it, "AddCoins" would also be found in
        // "AddCoinsOther" and the row for 37 would prove nothing.
        EXPECT_NE(TestSupport::CommandObject(command).find(std::string("\"Info\":\"") + row.mInfo + "\""), std::string::npos) << row.mReason;
    }
    // Takes the namer out again so that it does not add to the Info of commands in later tests.
    UpdatePlayerStatsCommand::SetReasonNamer(nullptr);
}

} // namespace
} // namespace ServerTesting
