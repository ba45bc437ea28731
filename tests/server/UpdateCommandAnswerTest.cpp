// The update and acknowledgement commands' answers: what each result writes into the player
// record and which messages it sends, and the contention retry that sends a command again.
#include "UpdateCommandsFixture.h"

#include "server/CommandCodes.h"
#include "server/DownloadFilesCommand.h"
#include "support/RecordingHandler.h"

#include "data/json/OutsideAmount.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ServerTesting {
namespace {

// SetUp and TearDown both walk this list. A message that is not in it never reaches the log, so a
// row that expects no message speaks only for these ids.
constexpr uint32_t kCommandMessages[] = {13, 14, 793, 794, 795, 812, 813, 837, 838, 839, 840, 841, 842, 843, 844};
// Stands for the answer's own node as a message's payload.
constexpr intptr_t kTheNode = -99;

// Most tests here build a command, hand it a result and an answer node directly, and compare the
// message log and the player record with a table row. The timeout and contention tests instead
// send commands through the queue, the sweeper and the fake transport, because what they check is
// whether a command goes out again.
class CommandAnswers : public UpdateCommands {
protected:
    void SetUp() override {
        UpdateCommands::SetUp();
        for (uint32_t id : kCommandMessages) mServer->AddHandler(&mMessages, id);
    }
    void TearDown() override {
        for (uint32_t id : kCommandMessages) mServer->RemoveHandler(&mMessages, id);
        UpdateCommands::TearDown();
    }
    // The spin and board values of the player record, with every one set to a known value first.
    void SetBaseline() {
        // 9 for the counts and 55 for the times differ from the values the table's answers carry,
        // so a written value cannot pass for an untouched one.
        mProfile->SetSpins(9);
        mProfile->SetGoldRushGames(9);
        mProfile->SetBonusSquares(9);
        mProfile->SetUpgradedBonusSquares(9);
        mProfile->SetSpinsInStreak(9);
        mProfile->SetNextFreeSpinTime(55);
        mProfile->SetNextBoardResetTime(55);
        mProfile->SetPremiumBoardStartTime(55);
    }
    // Joins the eight values into one line in a fixed order, so one comparison covers the value an
    // answer should change and the seven it should leave alone.
    static std::string RecordState() {
        std::string state;
        const std::pair<const char*, const char16_t*> keys[] = {
            {"Spins", u"PlayerData.Spins"}, {"GoldRush", u"PlayerData.GoldRushGames"}, {"Squares", u"PlayerData.BonusSquares"},
            {"Upgraded", u"PlayerData.UpgradedBonusSquares"}, {"Streak", u"PlayerData.SpinsInStreak"},
            {"NextSpin", u"PlayerData.NextFreeSpinTime"}, {"NextReset", u"PlayerData.NextBoardResetTime"},
            {"PremiumStart", u"PlayerData.PremiumBoardStartTime"}};
        for (const auto& key : keys) {
            if (!state.empty()) state += " ";
            state += std::string(key.first) + "=" + std::to_string(Int(key.second));
        }
        return state;
    }

    TestSupport::RecordingHandler::Log mMessageLog;
    TestSupport::RecordingHandler mMessages{'m', &mMessageLog};
};

// Must agree with the values in SetBaseline and with the order and labels in RecordState; a change
// to either has to be made here too.
constexpr char kUnchanged[] = "Spins=9 GoldRush=9 Squares=9 Upgraded=9 Streak=9 NextSpin=55 NextReset=55 PremiumStart=55";

// One answer and its whole effect. mMessageCode is the reason set before the answer, with -1 in
// the rows that have none. mMessages lists id and payload in sending order, and an empty list
// expects silence. mRecord is the complete RecordState text afterwards.
struct AnswerRow {
    const char* mName;
    UpdateCommands::Builder mBuild;
    int32_t mResult;
    int32_t mMessageCode;
    std::string mObj;
    std::vector<std::pair<uint32_t, intptr_t>> mMessages;
    std::string mRecord;
};

TEST_F(CommandAnswers, EachResultWritesTheRecordAndSendsItsMessages) {
    // The builders return a new command on each call; the loop that calls them deletes it at the
    // end of the row.
    const auto spin = [] { return Make<UseFreeSpinCommand>(); };
    const auto award = [] { return Make<AwardFreeSpinCommand>(); };
    const auto board = [] { return Make<ResetDailyBonusBoardCommand>(); };
    const auto stats = [] { return Make<UpdatePlayerStatsCommand>(); };
    const auto avatar = [] { return Make<UpdatePlayerAvatarInfoCommand>(); };
    const auto link = [] { return Make<LinkToFacebookIdCommand>(); };
    const auto battle = [] {
        auto* c = Make<UpdateBattleCommand>();
        c->mBattle.mOpponent.mDisplayName = "Rival";
        return c;
    };
    // The times need more than 32 bits, so a cut value would show: 9000000000 would become
    // 410065408. The same text also serves the failure row, where a write that should not happen
    // would be visible in five places.
    const std::string fullSpin =
        R"({"spins":1,"goldrushGames":2,"NextFreeSpinTime":9000000000,"BonusSquares":3,"UpgradedBonusSquares":4,"SpinsInStreak":5})";
    const std::string fullBoard =
        R"({"BonusSquares":5,"NextBoardResetTime":7000000000,"PremiumBoardStartTime":8000000000,"UpgradedBonusSquares":2,"SpinsInStreak":3})";
    // In the bonus rows, results 0 and 1 write whatever values the answer has, and 2, 3 and 4
    // write nothing. The battle rows show when the reason is passed on: failure with 15 sends 15,
    // but fatal with 13 sends 0. A battle warning counts as a success only while it has no reason.
    const AnswerRow rows[] = {
        {"free spin, spins alone", award, 0, -1, R"({"spins":3})", {{837, 0}},
         "Spins=3 GoldRush=9 Squares=9 Upgraded=9 Streak=9 NextSpin=55 NextReset=55 PremiumStart=55"},
        {"free spin, a warning with the time", award, 1, -1, R"({"spins":4,"NextFreeSpinTime":9000000000})", {{837, 0}},
         "Spins=4 GoldRush=9 Squares=9 Upgraded=9 Streak=9 NextSpin=9000000000 NextReset=55 PremiumStart=55"},
        {"free spin, failure", award, 2, -1, R"({"spins":3})", {{838, 0}}, kUnchanged},
        {"free spin, timeout", award, 4, -1, "", {{838, 0}}, kUnchanged},
        {"board reset, empty", board, 0, -1, "{}", {{841, 0}}, kUnchanged},
        {"board reset, every value", board, 0, -1, fullBoard, {{841, 0}},
         "Spins=9 GoldRush=9 Squares=5 Upgraded=2 Streak=3 NextSpin=55 NextReset=7000000000 PremiumStart=8000000000"},
        {"board reset, timeout", board, 4, -1, "", {{842, 0}}, kUnchanged},
        {"board reset, fatal", board, 3, -1, fullBoard, {{842, 0}}, kUnchanged},
        {"spin, every value", spin, 0, -1, fullSpin, {{839, 0}},
         "Spins=1 GoldRush=2 Squares=3 Upgraded=4 Streak=5 NextSpin=9000000000 NextReset=55 PremiumStart=55"},
        {"spin, a warning without values", spin, 1, -1, "{}", {{839, 0}}, kUnchanged},
        {"spin, failure", spin, 2, -1, fullSpin, {{840, 0}}, kUnchanged},
        {"record, success", stats, 0, -1, "{}", {{843, 0}}, kUnchanged},
        {"record, warning", stats, 1, -1, "{}", {{843, 0}}, kUnchanged},
        {"record, fatal", stats, 3, -1, "{}", {{844, 0}}, kUnchanged},
        {"record, timeout", stats, 4, -1, "", {{844, 0}}, kUnchanged},
        {"avatar, success", avatar, 0, -1, "{}", {}, kUnchanged},
        {"avatar, failure", avatar, 2, -1, "{}", {{840, 0}}, kUnchanged},
        {"social link with a profile", link, 0, -1, R"({"playerProfile":{}})", {{795, 0}}, kUnchanged},
        {"social link without one", link, 1, -1, "{}", {{795, 0}, {793, 0}}, kUnchanged},
        {"social link, failure", link, 2, -1, "{}", {{794, 0}}, kUnchanged},
        {"social link, timeout", link, 4, -1, "", {{794, 0}}, kUnchanged},
        {"social link, fatal", link, 3, -1, "{}", {}, kUnchanged},
        {"battle, success", battle, 0, -1, R"({"battle":1})", {{812, kTheNode}}, kUnchanged},
        {"battle, warning without a reason", battle, 1, -1, R"({"battle":1})", {{812, kTheNode}}, kUnchanged},
        {"battle, warning with a reason", battle, 1, 5, "{}", {{813, 5}}, kUnchanged},
        {"battle, already expired", battle, 1, 12, "{}", {{813, 12}}, kUnchanged},
        {"battle, fatal", battle, 3, 13, "{}", {{813, 0}}, kUnchanged},
        {"battle, timeout", battle, 4, -1, "", {{813, 0}}, kUnchanged},
        {"battle, failure for another reason", battle, 2, 15, "{}", {{813, 15}}, kUnchanged},
        {"lifetime", [] { return Make<UpdatePlayerLifetimeCommand>(); }, 2, -1, "{}", {}, kUnchanged},
        {"upload", [] { return Make<StoreGameDataCommand>(); }, 3, -1, "{}", {}, kUnchanged},
        {"tournament", [] { return Make<UpdateTournamentCommand>(); }, 0, -1, "{}", {}, kUnchanged},
        {"leaderboard", [] { return Make<UpdateSinglePlayerLeaderboardCommand>(); }, 2, -1, "{}", {}, kUnchanged},
    };
    for (const AnswerRow& row : rows) {
        // Every row starts from the same record, so rows can be moved, added or removed without
        // changing the others.
        SetBaseline();
        mMessageLog.clear();
        CommandBase* command = row.mBuild();
        command->SetMessageCode(row.mMessageCode);
        // Declared in the loop body so that it outlives both HandleResponse and the address
        // comparison below.
        AnswerNode obj(row.mObj);
        command->HandleResponse(row.mResult, obj.Get());
        std::vector<std::pair<uint32_t, intptr_t>> sent;
        for (const auto& call : mMessageLog) {
            // The node's address differs on each run, so it is replaced by kTheNode before
            // comparing. The second condition keeps a null payload as 0 when the answer has no
            // node either; otherwise the timeout rows could report the marker.
            const intptr_t payload = call.mData == obj.Get() && call.mData ? kTheNode : reinterpret_cast<intptr_t>(call.mData);
            sent.emplace_back(call.mId, payload);
        }
        EXPECT_EQ(sent, row.mMessages) << row.mName;
        EXPECT_EQ(RecordState(), row.mRecord) << row.mName;
        delete command;
    }
}

TEST_F(CommandAnswers, BalancesTheBonusBoardsAnswersSetPassTheAmountRule) {
    // Each hostile value, in each balance of the three answers, leaves that balance as it was:
    // read whole (never its low 32 bits), nothing negative, nothing above its kind's ceiling.
    const auto spin = [] { return Make<UseFreeSpinCommand>(); };
    const auto award = [] { return Make<AwardFreeSpinCommand>(); };
    const auto board = [] { return Make<ResetDailyBonusBoardCommand>(); };
    // mMember is the name in the answer and mShown the label RecordState prints for the same
    // value: goldrushGames in the answer appears as GoldRush.
    struct Field {
        UpdateCommands::Builder mBuild;
        const char* mMember;
        const char* mShown;
        int64_t mCeiling;
    };
    // Spins, gold rush games and streak stop at 9999, both kinds of squares at INT32_MAX. A value
    // is listed once for each command whose answer can set it, because each command reads its own
    // answer.
    const Field fields[] = {
        {spin, "spins", "Spins", 9999},          {spin, "goldrushGames", "GoldRush", 9999},
        {spin, "BonusSquares", "Squares", INT32_MAX}, {spin, "UpgradedBonusSquares", "Upgraded", INT32_MAX},
        {spin, "SpinsInStreak", "Streak", 9999}, {award, "spins", "Spins", 9999},
        {board, "BonusSquares", "Squares", INT32_MAX}, {board, "UpgradedBonusSquares", "Upgraded", INT32_MAX},
        {board, "SpinsInStreak", "Streak", 9999},
    };
    // Several of these would look harmless if cut to 32 bits: 4294967297 would become 1, and
    // 99999999999 would become 1215752191, which is below the squares' ceiling. INT32_MAX + 1 is
    // the first value that no longer fits a signed 32-bit count.
    const int64_t hostile[] = {-5000, -1, 99999999999, INT64_MIN, 4294967297, static_cast<int64_t>(INT32_MAX) + 1};
    for (const Field& field : fields) {
        for (int64_t value : hostile) {
            SetBaseline();
            CommandBase* command = field.mBuild();
            // The answer holds this one member and nothing else, so any other value that moves was
            // changed without being sent.
            AnswerNode obj(std::string("{\"") + field.mMember + "\":" + std::to_string(value) + "}");
            command->HandleResponse(0, obj.Get());
            // A refused amount is not clamped to the ceiling or to 0; the old 9 has to stay.
            EXPECT_EQ(RecordState(), kUnchanged) << field.mMember << " " << value;
            delete command;
        }
        // Its ceiling passes, and one above it does not.
        for (int64_t value : {field.mCeiling, field.mCeiling + 1}) {
            SetBaseline();
            CommandBase* command = field.mBuild();
            AnswerNode obj(std::string("{\"") + field.mMember + "\":" + std::to_string(value) + "}");
            command->HandleResponse(0, obj.Get());
            // An empty text stands for "refused". For spins, 9999 gives "Spins=9999", while 10000
            // gives the empty text and the record must equal kUnchanged.
            const std::string expected = value == field.mCeiling ? std::string(field.mShown) + "=" + std::to_string(value) : std::string();
            if (expected.empty()) EXPECT_EQ(RecordState(), kUnchanged) << field.mMember << " " << value;
            else EXPECT_NE(RecordState().find(expected), std::string::npos) << field.mMember << " " << value << ": " << RecordState();
            delete command;
        }
    }
}

// The moments the three answers set pass the time rule: a negative one (but a premium start of
// -1, which is none) or one past the moments' ceiling leaves the player's as it was, so that no
// answer can make a free spin or a reset due at once or never again.
TEST_F(CommandAnswers, MomentsTheBonusBoardsAnswersSetPassTheTimeRule) {
    const auto spin = [] { return Make<UseFreeSpinCommand>(); };
    const auto award = [] { return Make<AwardFreeSpinCommand>(); };
    const auto board = [] { return Make<ResetDailyBonusBoardCommand>(); };
    // The free spin time appears twice because two commands can set it, and both have to apply the
    // rule.
    const struct {
        UpdateCommands::Builder mBuild;
        const char* mMember;
        const char* mShown;
    } fields[] = {{spin, "NextFreeSpinTime", "NextSpin"}, {award, "NextFreeSpinTime", "NextSpin"},
                  {board, "NextBoardResetTime", "NextReset"}, {board, "PremiumBoardStartTime", "PremiumStart"}};
    // Taken from the rule itself, so the two edge values, the ceiling and one above it, follow if
    // the ceiling is changed.
    const int64_t ceiling = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kMilliseconds);
    const struct {
        int64_t mValue;
        bool mTaken;
    } values[] = {{-1, false}, {-5000, false}, {INT64_MIN, false}, {INT64_MAX, false}, {ceiling + 1, false}, {ceiling, true}, {1700000000000, true}, {0, true}};
    for (const auto& field : fields) {
        for (const auto& value : values) {
            SetBaseline();
            CommandBase* command = field.mBuild();
            AnswerNode obj(std::string("{\"") + field.mMember + "\":" + std::to_string(value.mValue) + "}");
            command->HandleResponse(0, obj.Get());
            // The one exception: -1 is written for the premium start, giving "PremiumStart=-1",
            // but the other three fields refuse it and keep 55. Other negative values are refused
            // for the premium start as well.
            const bool none = value.mValue == -1 && std::string(field.mMember) == "PremiumBoardStartTime";
            // Taken values are searched for by label. Refused ones are compared with the whole
            // baseline, which also catches a write to a neighbouring value.
            if (value.mTaken || none)
                EXPECT_NE(RecordState().find(std::string(field.mShown) + "=" + std::to_string(value.mValue)), std::string::npos)
                    << field.mMember << " " << value.mValue << ": " << RecordState();
            else EXPECT_EQ(RecordState(), kUnchanged) << field.mMember << " " << value.mValue;
            delete command;
        }
    }
}

TEST_F(CommandAnswers, AnExpiredBattleLeavesTheOpponentsNameWhereTheScreensLook) {
    struct Row {
        const char16_t* mDeviceSettings;
        const char* mStored;
    };
    // The name is stored only where the setting already exists, even if it is empty. With no such
    // entry in the container, the answer must not create one.
    const Row rows[] = {{u"{\"BattleExpiredOpponent\":\"\"}", "Rival"}, {u"{}", "<absent>"}};
    for (const Row& row : rows) {
        AddContainer(u"DeviceSettings", row.mDeviceSettings);
        auto* update = Make<UpdateBattleCommand>();
        update->mBattle.mOpponent.mDisplayName = "Rival";
        update->SetMessageCode(UpdateBattleCommand::kMessageBattleAlreadyExpired);
        // A null node is enough here: the name comes from the command's own opponent and the case
        // from the message code, not from the answer's content.
        update->HandleResponse(kResultWarning, nullptr);
        // Starts as "<absent>", so a failed lookup leaves a text that cannot be mistaken for an
        // empty stored name.
        kelvstl::string stored("<absent>");
        Store()->TryGetString(u"DeviceSettings.BattleExpiredOpponent", stored);
        EXPECT_EQ(stored, row.mStored);
        delete update;
    }
}

// mShowErrors decides both the message id and whether popups may appear. Exactly one message is
// expected, with payload 1 for a loaded game and 0 otherwise. mPopups holds title and text joined
// by a slash.
struct FetchRow {
    const char* mName;
    bool mShowErrors;
    int32_t mResult;
    std::string mObj;
    std::pair<uint32_t, intptr_t> mMessage;
    std::vector<std::string> mPopups;
    bool mFinished;
};

TEST_F(CommandAnswers, AFetchedGameIsLoadedOnlyWhenItCanBeWatched) {
    // gameData is a text that itself contains JSON, hence the escaped quotes. The answer can
    // therefore be well formed while the game inside it is not, as in the "not json" row.
    const std::string version4 = R"({"gameData":"{\"watchVersion\":4,\"seed\":7}","rivoriId":"r-2"})";
    const std::string version3 = R"({"gameData":"{\"watchVersion\":3}"})";
    // Shown fetches answer with 14 and quiet ones with 13. A wrong version and an unreadable game
    // give the same popup, while a failed request has its own. A quiet fetch reports its failure
    // by message only. Each row whose game was not loaded expects the command to be finished.
    const FetchRow rows[] = {
        {"watchable, shown", true, 0, version4, {14, 1}, {}, false},
        {"watchable, quiet", false, 1, version4, {13, 1}, {}, false},
        {"another version, shown", true, 0, version3, {14, 0}, {"STRID_CORE_NOINTERNET/STRID_CORE_WATCH_INCOMPATIBLE"}, true},
        {"another version, quiet", false, 0, version3, {13, 0}, {}, true},
        {"not a record", true, 0, R"({"gameData":"not json"})", {14, 0}, {"STRID_CORE_NOINTERNET/STRID_CORE_WATCH_INCOMPATIBLE"}, true},
        {"failure, shown", true, 2, "{}", {14, 0}, {"STRID_CORE_DLC_SERVERERROR_TITLE/STRID_CORE_GENERIC_WATCHERROR"}, true},
        {"timeout, quiet", false, 4, "", {13, 0}, {}, true},
    };
    for (const FetchRow& row : rows) {
        // The message log and the popup list both outlive a row, and the checks below compare each
        // as a whole.
        mMessageLog.clear();
        mScreens.mPopups.clear();
        auto* fetch = Make<GetGameDataCommand>();
        fetch->mShowErrors = row.mShowErrors;
        AnswerNode obj(row.mObj);
        fetch->HandleResponse(row.mResult, obj.Get());
        // Stops the test if the count is wrong, since the next lines read entry 0.
        ASSERT_EQ(mMessageLog.size(), 1u) << row.mName;
        EXPECT_EQ(mMessageLog[0].mId, row.mMessage.first) << row.mName;
        EXPECT_EQ(reinterpret_cast<intptr_t>(mMessageLog[0].mData), row.mMessage.second) << row.mName;
        EXPECT_EQ(mScreens.mPopups, row.mPopups) << row.mName;
        EXPECT_EQ(fetch->IsFinished(), row.mFinished) << row.mName << ": a failed fetch is not sent again";
        delete fetch;
    }
    AnswerNode obj(version4);
    GetGameDataCommand fetch;
    fetch.HandleResponse(kResultSuccess, obj.Get());
    kelvstl::string player;
    // The id stands beside gameData in the answer, not inside it. Finding it under LoadedGameData
    // shows that the outer answer was stored, not just the inner game.
    EXPECT_TRUE(Store()->TryGetString(u"LoadedGameData.rivoriId", player));
    EXPECT_EQ(player, "r-2") << "the answer is the loaded game for the watching screens";
}

TEST_F(CommandAnswers, AFetchThatTimesOutIsReportedOnceAndNotSentAgain) {
    GiveToken();
    auto* fetch = Make<GetGameDataCommand>();
    fetch->mType.SetText("battle");
    Commands()->AddCommand(fetch);
    // Stands for the timeout: no status, no body, and an error value in the place where Ok() puts
    // 0.
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{0, "", -28, 0});
    // SweepNow posts the batch and the steps after it let the answer be received; without them the
    // next sweep would come before the timeout had been handled.
    Sweeper()->SweepNow();
    Step(3);
    // The batch also carried the identity check, so it goes out again as it was; the fetch's
    // entry in that answer is not applied a second time.
    mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"getGameData","obj":{"a":1},"result":"SUCCESS"},)"
                                R"({"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    Sweeper()->SweepNow();
    Step(3);
    // No answer is prepared for this third sweep, because none should be needed: the post count
    // below must stay at 2.
    Sweeper()->SweepNow();
    Step(3);
    // ASSERT, because both bodies are read by index right after it.
    ASSERT_EQ(mGame.mPosts.size(), 2u) << "nothing is left to send";
    EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody) << "the resend";
    int fetches = 0;
    for (const auto& post : mGame.mPosts) {
        // Looks at each command's name inside the bodies, since a batch can carry several; the
        // comparison adds 1 for a match and 0 otherwise.
        for (const std::string& name : CommandsOf(post.mBody)) fetches += name == "getGameData";
    }
    EXPECT_EQ(fetches, 2) << "in the first post and its resend only";
    int reports = 0;
    // 13 is the quiet report from the table above. The timeout sends it once, and the success that
    // the second answer brings for the same command must not send it again.
    for (const auto& call : mMessageLog) reports += call.mId == 13 ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(QueuedOfType(GetGameDataCommand::kTypeId), 0);
}

// Each answer of a batch fails with a concurrent-modification reason; the command goes out again
// until its retries are used up.
struct ContentionRow {
    // mPosts counts every time the command goes out, the first included, so a limit of 3 means two
    // resends. mFailures holds the payloads of the battle's failure message in order, one for each
    // answer that sent it.
    const char* mName;
    const char16_t* mCoefficients;
    UpdateCommands::Builder mBuild;
    const char* mCmd;
    const char* mReason;
    int mPosts;
    std::vector<intptr_t> mFailures;
};

TEST_F(CommandAnswers, AConcurrentModificationSendsTheCommandAgainUpToTheLimit) {
    const auto battle = [] { return Make<UpdateBattleCommand>(); };
    // With the default limit, the first two failures report 0 because the command will be sent
    // again, and the third reports the reason, 13. With a limit of 2 the list is 0 and then 14,
    // the number for the plain reason. A reason that is not about contention gives 12 at once,
    // after one post. The two acknowledgements retry in the same way but send no battle message.
    const ContentionRow rows[] = {
        {"battle, default limit", u"{}", battle, "updateBattle", "BATTLE_CONCURRENT_MODIFICATION_ERROR", 3, {0, 0, 13}},
        {"battle, limit 2", u"{\"ContentionClientRetriesMax\": 2}", battle, "updateBattle", "CONCURRENT_MODIFICATION_ERROR", 2, {0, 14}},
        {"battle, another reason", u"{}", battle, "updateBattle", "BATTLE_ALREADY_EXPIRED", 1, {12}},
        {"tier change", u"{}", [] { return Make<AckTierChangeCommand>(); }, "ackTierChange", "CONCURRENT_MODIFICATION_ERROR", 3, {}},
        {"leaderboard reset, limit 5", u"{\"ContentionClientRetriesMax\": 5}", [] { return Make<AckSinglePlayerLeaderboardReset>(); },
         "ackSPLBReset", "BATTLE_CONCURRENT_MODIFICATION_ERROR", 5, {}},
    };
    for (const ContentionRow& row : rows) {
        // The limit is set before the row's command is queued, and the queue is emptied so that
        // nothing from the previous row is posted along with it.
        AddContainer(u"GameplayCoefficients", row.mCoefficients);
        ClearQueue();
        GiveToken();
        mMessageLog.clear();
        mGame.mPosts.clear();
        Commands()->AddCommand(row.mBuild());
        // The batch as a whole succeeds and only the entry for this command fails, so the retry is
        // decided per command and not by the state of the request.
        const std::string answer = std::string(R"({"result":"SUCCESS","commands":[{"cmd":")") + row.mCmd +
                                   R"(","obj":{},"result":"FAILURE","message":")" + row.mReason + "\"}]}";
        // Eight rounds are more than the highest limit in the table, 5, so a command that kept
        // retrying would show as extra posts instead of being cut off by the loop.
        for (int round = 0; round < 8; ++round) {
            mGame.mAnswers.push_back(Ok(answer));
            Sweeper()->SweepNow();
            Step(2);
        }
        int posts = 0;
        for (const auto& post : mGame.mPosts) {
            // Counts the command by name and not the posts themselves, since other commands may be
            // posted in these rounds too.
            for (const std::string& name : CommandsOf(post.mBody)) posts += name == row.mCmd;
        }
        EXPECT_EQ(posts, row.mPosts) << row.mName;
        std::vector<intptr_t> failures;
        for (const auto& call : mMessageLog) {
            if (call.mId == UpdateBattleCommand::kMessageUpdateFailed) failures.push_back(reinterpret_cast<intptr_t>(call.mData));
        }
        EXPECT_EQ(failures, row.mFailures) << row.mName;
        // Giving up has to take the command out of flight as well; merely not posting it again
        // would leave it waiting for an answer.
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mName;
        // Rounds that posted nothing leave their answers unused. They name this row's command, so
        // they must not be handed to the next row's posts.
        mGame.mAnswers.clear();
    }
}

// The factory's table and the classes it makes agree on every type's flags.
TEST_F(CommandAnswers, EveryTypeIsMadeByItsClassWithTheFlagsOfTheTable) {
    // Both ends are included and no id is skipped, so a new type placed inside the range needs a
    // table entry and a class at once.
    for (int32_t type = AppEngineCommandFactory::kFirstTypeId; type <= AppEngineCommandFactory::kLastTypeId; ++type) {
        const AppEngineCommandFactory::Entry* entry = AppEngineCommandFactory::FindEntry(type);
        CommandBase* command = Commands()->CreateCommand(type);
        // Ends the test at the first type the factory cannot make, since the command is used in
        // every line below.
        ASSERT_NE(command, nullptr) << type;
        EXPECT_EQ(command->GetTypeId(), type);
        EXPECT_EQ(command->KeepUntilDelivered(), entry->mKeepUntilDelivered) << type;
        EXPECT_EQ(command->IsPersistent(), entry->mPersistent) << type;
        EXPECT_EQ(command->IsMergeable(), entry->mMergeable) << type;
        // The flags and the type id do not prove which class was made, so this type is also
        // checked by its class.
        if (type == DownloadFilesCommand::kTypeId) EXPECT_NE(dynamic_cast<DownloadFilesCommand*>(command), nullptr);
        delete command;
    }
}

} // namespace
} // namespace ServerTesting
