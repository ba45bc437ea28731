// The game server's answers that must not cost the player a command or tell a failure twice,
// through the libcurl transport and the loopback test backend: each answer that fails ends its
// batch with one answer message carrying the failure, and an accepted answer ends its whole batch,
// listed or not, so that nothing the server applied is sent again.
#include "ServerFixture.h"

#include "profile/player/PlayerCommand.h"
#include "server/AppEngineCommandHandler.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/GetAllBattlesCommand.h"
#include "server/HttpsPost.h"
#include "server/LinkToFacebookIdCommand.h"
#include "server/EconomyAnswers.h"
#include "server/RefundInterruptedGameCommand.h"
#include "server/UpdateBattleCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace ServerTesting {
namespace {

class GameServerAnswers : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    }
    void UseBackend(const TestSupport::LoopbackBackend& backend) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
        BackendSettings::SetCaFile(backend.CaFile().c_str());
    }
    // The loopback backend serving a world file of tests/peers/world/, its player signed in.
    std::unique_ptr<TestSupport::LoopbackBackend> SignInToWorld(const char* file) {
        const std::string world = (std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / file).string();
        auto backend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, TestSupport::LoopbackBackend::World{world});
        UseBackend(*backend);
        mProfile->SetPlayerDataString(u"RivoriId", "local-1");
        GiveToken("local-token");
        return backend;
    }
    // Steps until the batch was answered, then a few more: a second answer message would come
    // within them.
    bool StepUntilAnswered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && AnswerPayloads(788).empty()) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Step(5);
        return !AnswerPayloads(788).empty();
    }
};

TEST_F(GameServerAnswers, AFailedAnswerIsAnnouncedOnceWithItsFailure) {
    const struct {
        const char* mName;
        std::string mBody;
        intptr_t mAnswered;
    } rows[] = {
        {"an error member", R"({"error":"busy","result":"SUCCESS","commands":[]})", 500},
        {"a failed batch", R"({"result":"FAILURE","commands":[]})", 500},
        {"no object", "[1]", 206},
        {"nothing", "", 204},
        {"an accepted batch", R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})", 0},
    };
    for (const auto& row : rows) {
        mAnswerLog.clear();
        if (QueuedOfType(AppEngineCommandSweeper::kValidateGenerateRivoriId) == 0) {
            Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kValidateGenerateRivoriId);
        }
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + TestSupport::JsonQuoted(row.mBody) + "}]");
        UseBackend(backend);
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << row.mName;
        EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{row.mAnswered}) << row.mName;
    }
}

TEST_F(GameServerAnswers, AnAcceptedAnswerEndsItsWholeBatchListedOrNot) {
    using Profile = Zazi::RivoriApp::NARC::GetPlayerProfileCommand;
    constexpr uint32_t kRecordUpdateFailed = 844;
    for (uint32_t id : {Profile::kMessageAnswered, Profile::kMessageFailed, kRecordUpdateFailed}) mServer->AddHandler(&mAnswers, id);
    GiveToken();
    const struct {
        const char* mName;
        const char* mBody;
        // The profile's waiter hears its answer, or that the answer gave it nothing.
        int mProfileAnswered, mProfileFailed;
    } rows[] = {
        {"an empty list", R"({"result":"SUCCESS","commands":[]})", 0, 1},
        {"no list", R"({"result":"SUCCESS"})", 0, 1},
        {"a warning with an empty list", R"({"result":"WARNING","commands":[]})", 0, 1},
        {"the profile listed", R"({"result":"SUCCESS","commands":[{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"}]})", 1, 0},
    };
    for (const auto& row : rows) {
        Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kGetPlayerProfile);
        QueueCoins(250);
        mAnswerLog.clear();
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + TestSupport::JsonQuoted(row.mBody) + "}]");
        UseBackend(backend);
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << row.mName;
        ASSERT_EQ(backend.Requests().size(), 1u) << row.mName;
        EXPECT_NE(backend.Requests()[0].find("getPlayerProfile"), std::string::npos) << row.mName;
        EXPECT_NE(backend.Requests()[0].find("updatePlayerBase"), std::string::npos) << row.mName;
        // The server applied the batch: neither command waits to be sent again, nor does the batch.
        EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), 0) << row.mName;
        EXPECT_EQ(QueuedOfType(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerBase), 0) << row.mName;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mName;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mName;
        EXPECT_EQ(AnswerCount(Profile::kMessageAnswered), row.mProfileAnswered) << row.mName;
        EXPECT_EQ(AnswerCount(Profile::kMessageFailed), row.mProfileFailed) << row.mName;
        EXPECT_EQ(AnswerCount(kRecordUpdateFailed), 0) << row.mName;
        // Nor after a restart: the saved queue holds neither.
        EXPECT_TRUE(Commands()->SaveQueue());
        StopLayer();
        StartLayer();
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
        EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), 0) << row.mName;
        EXPECT_EQ(QueuedOfType(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerBase), 0) << row.mName;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mName;
    }
    for (uint32_t id : {Profile::kMessageAnswered, Profile::kMessageFailed, kRecordUpdateFailed}) mServer->RemoveHandler(&mAnswers, id);
}

// The hostile world answers the standings of its crowded cup with a hundred thousand rows, more
// than the game reads. The server answered: the batch is over (its record update delivered, the
// standings told they failed) and is not sent again, so the next command goes out and is answered.
TEST_F(GameServerAnswers, AnAnswerTooLongToReadEndsItsBatchAndTheNextGoesOut) {
    using Zazi::RivoriApp::PlayerCommand;
    const auto backend = SignInToWorld("hostile.json");
    auto* standings = new Zazi::RivoriApp::NARC::GetTopTournamentDetailsCommand();
    standings->mTournamentId = 7102;
    Commands()->AddCommand(standings);
    PlayerCommand base(PlayerCommand::kUpdatePlayerBase);
    base.AddDelta("Coins", 250);
    Commands()->AddCommand(base);
    Sweeper()->SweepNow();
    ASSERT_TRUE(StepUntilAnswered());
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{206}) << "the answer was not read";
    EXPECT_FALSE(Sweeper()->HasSentBatch()) << "not sent again";
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << "the record update was delivered";
    EXPECT_EQ(QueuedOfType(Zazi::RivoriApp::NARC::GetTopTournamentDetailsCommand::kTypeId), 0);
    // The next command goes out and is answered.
    mAnswerLog.clear();
    PlayerCommand more(PlayerCommand::kUpdatePlayerBase);
    more.AddDelta("Coins", 5);
    Commands()->AddCommand(more);
    Sweeper()->SweepNow();
    ASSERT_TRUE(StepUntilAnswered());
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{0});
    size_t standingsAsked = 0;
    for (const std::string& request : backend->Requests()) standingsAsked += request.find("getTopTournamentDetails") != std::string::npos;
    EXPECT_EQ(standingsAsked, 1u) << "the standings were asked once";
}

// The local world's server keeps its copy of the whole record from the record commands of a
// batch that names its player, and lists each one as applied, so that none is sent again.
TEST_F(GameServerAnswers, TheLocalWorldKeepsTheWholeRecordItIsSent) {
    using Zazi::RivoriApp::PlayerCommand;
    const auto backend = SignInToWorld("world.json");
    PlayerCommand base(PlayerCommand::kUpdatePlayerBase);
    base.AddDelta("Coins", 250);
    base.AddDelta("Spins", 3);
    PlayerCommand helpers(PlayerCommand::kUpdatePlayerHelperInventory);
    helpers.AddDelta("Quantity", 2, 401);
    PlayerCommand goals(PlayerCommand::kUpdateGoalData);
    goals.SetAbsolute("State", 2, 3);
    goals.AddDelta("Value", 5, 3);
    // A goal's first progress, as the game sends it: the value alone.
    goals.SetAbsolute("Value", 1, 4);
    PlayerCommand lifetime(PlayerCommand::kUpdateLifetime);
    lifetime.AddDelta("NumGames", 1);
    lifetime.AddDelta("Score", 900);
    PlayerCommand weekly(PlayerCommand::kUpdateWeeklyData);
    weekly.SetAbsolute("socialNetworkType", 1);
    weekly.SetText("socialNetworkId", "fb-1");
    weekly.SetText("displayName", "Ann");
    PlayerCommand avatar(PlayerCommand::kUpdateAvatarInfo);
    avatar.SetText("AvatarName", "Bo");
    avatar.SetAbsolute("AvatarIconId", 6);
    PlayerCommand spin(10015);
    spin.AddDelta("usedSpins", -1);
    spin.SetAbsolute("BonusSquares", 5);
    for (const PlayerCommand* command : {&base, &helpers, &goals, &lifetime, &weekly, &avatar, &spin}) Commands()->AddCommand(*command);
    Sweeper()->SweepNow();
    ASSERT_TRUE(StepUntilAnswered());
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{0});
    for (int32_t type : {10007, 10009, 10019, 10011, 10021, 10024, 10015}) EXPECT_EQ(QueuedOfType(type), 0) << type << " is not sent again";
    EXPECT_FALSE(Sweeper()->HasSentBatch());

    const std::string text = backend->ServerRecord();
    JsonSettingsStore::Container record(std::u16string(text.begin(), text.end()).c_str(), u"Kept");
    ASSERT_NE(record.GetRoot(), nullptr) << text;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Zazi::Json::JsonDomObject* root = record.GetRoot();
    EXPECT_EQ(store->GetIntTruncating(u"Coins", root), 1250) << "the world's thousand and the batch's 250";
    EXPECT_EQ(store->GetIntTruncating(u"Spins", root), 2) << "three won, one used";
    EXPECT_EQ(store->GetIntTruncating(u"BonusSquares", root), 5);
    EXPECT_EQ(store->GetIntTruncating(u"Quantity", store->FindArrayItemByInt(store->GetArray(u"HelperInventory", root), u"Id", 401)), 2);
    Zazi::Json::JsonDomObject* goal = store->FindArrayItemByInt(store->GetArray(u"GoalData", root), u"Id", 3);
    EXPECT_EQ(store->GetIntTruncating(u"State", goal), 2);
    EXPECT_EQ(store->GetIntTruncating(u"Value", goal), 5);
    // Its entry starts under way, as the game's own record starts one.
    goal = store->FindArrayItemByInt(store->GetArray(u"GoalData", root), u"Id", 4);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(store->GetIntTruncating(u"State", goal), 2);
    EXPECT_EQ(store->GetIntTruncating(u"Value", goal), 1);
    EXPECT_EQ(store->GetIntTruncating(u"GameStats.Lifetime.NumGames", root), 1);
    EXPECT_EQ(store->GetIntTruncating(u"GameStats.Lifetime.Score", root), 900);
    EXPECT_EQ(store->GetString(u"AvatarName", root), "Bo");
    EXPECT_EQ(store->GetIntTruncating(u"AvatarIconId", root), 6);
    EXPECT_NE(text.find("fb-1"), std::string::npos) << "the weekly data's player";
}

// A claim made on one install stays claimed when another install, its copy of the board older,
// sends its whole mask: the world keeps a square open only while every mask it is sent holds it
// open, and upgraded once any upgraded it, so that no install is offered a claimed square again.
TEST_F(GameServerAnswers, TheLocalWorldKeepsAClaimMadeOnAnyInstall) {
    using Zazi::RivoriApp::PlayerCommand;
    constexpr int32_t kFresh = 0x7fffffff;
    const auto backend = SignInToWorld("world.json");
    const auto post = [&](int32_t open, int32_t upgraded) {
        PlayerCommand spin(10015);
        spin.AddDelta("usedSpins", -1);
        spin.SetAbsolute("BonusSquares", open);
        spin.SetAbsolute("UpgradedBonusSquares", upgraded);
        Commands()->AddCommand(spin);
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        return StepUntilAnswered();
    };
    const auto worlds = [&](const char16_t* key) {
        const std::string text = backend->ServerRecord();
        JsonSettingsStore::Container record(std::u16string(text.begin(), text.end()).c_str(), u"Kept");
        return JsonSettingsStore::GetInstance()->GetIntTruncating(key, record.GetRoot());
    };
    // The first install claims square 3 and upgrades square 1.
    ASSERT_TRUE(post(kFresh & ~8, 2));
    ASSERT_EQ(worlds(u"BonusSquares"), kFresh & ~8);
    // The second, which still holds square 3 open and square 1 plain, claims square 5.
    ASSERT_TRUE(post(kFresh & ~32, 16));
    EXPECT_EQ(worlds(u"BonusSquares"), kFresh & ~8 & ~32) << "square 3 stays claimed";
    EXPECT_EQ(worlds(u"UpgradedBonusSquares"), 2 | 16);
    // Each claimed the last square it held open: the board is claimed to the last square.
    ASSERT_TRUE(post(8 | 32, 0));
    ASSERT_TRUE(post(1, 0));
    EXPECT_EQ(worlds(u"BonusSquares"), 1 << 30) << "the board's mark of every square claimed, not a fresh board";
}

// The local world keeps the battle quest's progress the game sends, so that the next battle list
// it answers carries the opponent a won battle counted.
TEST_F(GameServerAnswers, TheLocalWorldKeepsTheBattleQuestsProgressItIsSent) {
    using namespace Zazi::RivoriApp::NARC;
    const auto backend = SignInToWorld("world.json");
    // The world's quest 8, one opponent beaten.
    UpdateBattleQuestDataCommand::SetQuestSource([](BattleQuestState& out) {
        out.mId = 8;
        out.mStatus = 1;
        out.mUniqueOpponentIds = {"opp-pip"};
        return true;
    });
    Commands()->AddCommand(new UpdateBattleQuestDataCommand());
    Sweeper()->SweepNow();
    ASSERT_TRUE(StepUntilAnswered());
    UpdateBattleQuestDataCommand::SetQuestSource(nullptr);

    // The next battle list's progress, read while its answer is handed on.
    std::string progress;
    TestSupport::RecordingHandler lists('l');
    lists.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        Zazi::Json::JsonDomNode* quest = JsonUtil::GetMember(static_cast<Zazi::Json::JsonDomNode*>(data), "battleQuest");
        int32_t id = 0;
        int32_t status = 0;
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(quest, "questId"), id);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(quest, "status"), status);
        progress = std::to_string(id) + " " + std::to_string(status);
        Zazi::Json::JsonDomArray* ids = JsonUtil::GetArrayMember(quest, "uniqueOppIds");
        for (int32_t i = 0; i < JsonUtil::GetArraySize(ids); ++i) {
            kelvstl::string opponent;
            if (JsonUtil::GetString(JsonUtil::GetArrayElement(ids, i), opponent)) progress += std::string(" ") + opponent.c_str();
        }
    });
    const uint32_t answered = 806;
    mServer->AddHandler(&lists, answered);
    Commands()->AddCommand(new GetCurrentBattlesCommand());
    mAnswerLog.clear();
    Sweeper()->SweepNow();
    const bool listed = StepUntilAnswered();
    mServer->RemoveHandler(&lists, answered);
    ASSERT_TRUE(listed);
    EXPECT_EQ(progress, "8 1 opp-pip");
}



// The local world sends both battle boards a real server does, the tier board too, each in the
// reply the game reads: its type, and rows that each hold an id, a tier, trophies and a rank.
TEST_F(GameServerAnswers, TheLocalWorldSendsTheTierAndTheGlobalBattleBoard) {
    using namespace Zazi::RivoriApp::NARC;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    const auto backend = SignInToWorld("world.json");
    std::string board;
    TestSupport::RecordingHandler boards('b');
    boards.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        auto* reply = static_cast<Zazi::Json::JsonDomNode*>(data);
        kelvstl::string type;
        JsonUtil::GetString(JsonUtil::GetMember(reply, "leaderboardType"), type);
        board = type.c_str();
        Zazi::Json::JsonDomArray* rows = JsonUtil::GetArrayMember(reply, "leaderboardRecords");
        for (int32_t i = 0; i < JsonUtil::GetArraySize(rows); ++i) {
            Zazi::Json::JsonDomNode* row = JsonUtil::GetArrayElement(rows, i);
            kelvstl::string id;
            kelvstl::string tier;
            int32_t trophies = -1;
            int32_t rank = -1;
            JsonUtil::GetString(JsonUtil::GetMember(row, "rivoriId"), id);
            JsonUtil::GetString(JsonUtil::GetMember(row, "tier"), tier);
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(row, "trophies"), trophies);
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(row, "rank"), rank);
            board += " " + std::to_string(rank) + ":" + id.c_str() + (tier.empty() || trophies < 0 ? "(incomplete)" : "");
        }
    });
    const uint32_t answered = 819;
    mServer->AddHandler(&boards, answered);
    std::vector<std::string> seen;
    for (int32_t type : {GetBattleLeaderBoardCommand::kTier, GetBattleLeaderBoardCommand::kGlobal}) {
        auto* request = new GetBattleLeaderBoardCommand();
        request->mLeaderboardType = type;
        board = "<none>";
        Commands()->AddCommand(request);
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        const bool done = StepUntilAnswered();
        seen.push_back(board);
        if (!done) break;
    }
    mServer->RemoveHandler(&boards, answered);
    EXPECT_EQ(seen, (std::vector<std::string>{"TIER 1:opp-pip 2:local-1", "GLOBAL 1:opp-marguerite 2:opp-oskar 3:opp-pip 4:local-1"}));
}

// The local world gives back a left game's stake as its request lists it, and only once: the same
// request sent again, as a queued copy is, is refused.
TEST_F(GameServerAnswers, TheLocalWorldGivesALeftGamesStakeBackOncePerGame) {
    using namespace Zazi::RivoriApp::NARC;
    const auto backend = SignInToWorld("world.json");
    static std::vector<std::string> answers;
    answers.clear();
    EconomyAnswers::SetRefundReceiver([](const RefundStake&, bool granted, Zazi::Json::JsonDomNode* obj) {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        std::string seen = granted ? "granted" : "refused";
        for (const char* key : {"coins", "energy", "tickets", "goldRushGames"}) {
            int64_t value = -1;
            if (JsonUtil::GetInt64(JsonUtil::GetMember(obj, key), value)) seen += std::string(" ") + key + "=" + std::to_string(value);
        }
        Zazi::Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(obj, "helpers");
        for (int32_t i = 0; i < JsonUtil::GetArraySize(helpers); ++i) {
            int64_t id = 0;
            if (JsonUtil::GetInt64(JsonUtil::GetArrayElement(helpers, i), id)) seen += " helper " + std::to_string(id);
        }
        answers.push_back(seen);
    });
    for (int32_t copy = 0; copy < 2; ++copy) {
        auto* request = new RefundInterruptedGameCommand();
        request->mStake.mSerial = 7;
        request->mStake.mType = 6;
        request->mStake.mCoins = 40;
        request->mStake.mHelpers[0] = 103;
        request->mStake.mHelpers[3] = 201;
        Commands()->AddCommand(request);
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered());
    }
    EconomyAnswers::SetRefundReceiver(nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"granted coins=40 energy=0 tickets=0 goldRushGames=0 helper 103 helper 201", "refused"}));
}

// The local world keeps the weekly board's figures the game sends (its seed, the highest rank
// whose coins were claimed, and the best of the week's game scores): the next board it answers
// carries them, so that a reward claimed once is not offered again when the game starts anew and
// asks for the board, and a weaker game leaves the week's best.
TEST_F(GameServerAnswers, TheLocalWorldKeepsTheWeeklyBoardsFiguresItIsSent) {
    using namespace Zazi::RivoriApp::NARC;
    const auto backend = SignInToWorld("world.json");
    for (int32_t score : {5100, 2000}) {
        auto* update = new UpdateSinglePlayerLeaderboardCommand();
        if (score == 5100) {
            update->mSeed.SetAbsolute(31);
            update->mMaxRankClaimed.SetAbsolute(3);
        }
        update->mScore.SetAbsolute(score);
        Commands()->AddCommand(update);
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << score;
        EXPECT_EQ(QueuedOfType(UpdateSinglePlayerLeaderboardCommand::kTypeId), 0) << score << " is not sent again";
    }

    // The next board's own figures, read while its answer is handed on.
    std::string figures;
    TestSupport::RecordingHandler boards('b');
    boards.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        Zazi::Json::JsonDomNode* current = JsonUtil::GetMember(static_cast<Zazi::Json::JsonDomNode*>(data), "currentSPLBScore");
        for (const char* key : {"Seed", "Score", "MaxRankClaimed"}) {
            int32_t value = -1;
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(current, key), value);
            figures += (figures.empty() ? "" : " ") + std::to_string(value);
        }
    });
    const uint32_t answered = GetSinglePlayerLeaderboardCommand::kMessageAnswered;
    mServer->AddHandler(&boards, answered);
    Commands()->AddCommand(new GetSinglePlayerLeaderboardCommand());
    mAnswerLog.clear();
    Sweeper()->SweepNow();
    const bool listed = StepUntilAnswered();
    mServer->RemoveHandler(&boards, answered);
    ASSERT_TRUE(listed);
    EXPECT_EQ(figures, "31 5100 3") << "the world's board was seed 12, score 4200, no rank claimed; 2000 is not the best";
}

// Two installs of one player: what the other changed is the world's, and an install whose
// figures differ from the world's record is sent the world's summary, asks for the record and
// takes it, figure by figure; an install in step is sent nothing.
TEST_F(GameServerAnswers, AnInstallTakesTheChangesAnotherInstallMadeOnTheWorld) {
    using Zazi::RivoriApp::PlayerCommand;
    const std::string world = (std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / "world.json").string();
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, TestSupport::LoopbackBackend::World{world});
    UseBackend(backend);
    // A new install: it is signed in as the world's player and given its record.
    Sweeper()->SweepNow();
    ASSERT_TRUE(StepUntilAnswered());
    ASSERT_EQ(std::string(mProfile->GetRivoriId().c_str()), "local-1");
    ASSERT_EQ(mProfile->CoinCount(), 1000);
    const auto sweepOnce = [&] {
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        return StepUntilAnswered();
    };
    // The asks for the record the world has heard.
    const auto asks = [&] {
        int count = 0;
        for (const std::string& line : backend.Requests()) count += line.find("getPlayerProfile") != std::string::npos ? 1 : 0;
        return count;
    };
    QueueCoins(0);
    ASSERT_TRUE(sweepOnce());
    EXPECT_EQ(asks(), 0) << "in step with the world, nothing is asked";

    // Each change another install made reaches the world as that install's batch does: the
    // command alone, this install's own record left as it was.
    struct Figure {
        const char* mName;
        int32_t mType;
        const char* mField;
        const char16_t* mKey;
        int32_t mWorlds;
    };
    const Figure figures[] = {
        {"coins", PlayerCommand::kUpdatePlayerBase, "Coins", u"Coins", 1250},
        {"spins", PlayerCommand::kUpdatePlayerBase, "Spins", u"Spins", 250},
        {"XP", PlayerCommand::kUpdatePlayerBase, "XP", u"XP", 250},
        {"games played", PlayerCommand::kUpdateLifetime, "NumGames", u"GameStats.Lifetime.NumGames", 250},
    };
    for (const Figure& figure : figures) {
        const int asked = asks();
        const int32_t held = mProfile->GetPlayerDataIntOr(figure.mKey, 0);
        PlayerCommand other(figure.mType);
        other.AddDelta(figure.mField, 250);
        Commands()->AddCommand(other);
        // The batch's answer names the world's summary; the ask for the record follows.
        for (int batch = 0; batch < 3 && mProfile->GetPlayerDataIntOr(figure.mKey, 0) == held; ++batch) ASSERT_TRUE(sweepOnce()) << figure.mName;
        EXPECT_EQ(mProfile->GetPlayerDataIntOr(figure.mKey, 0), figure.mWorlds) << figure.mName << " is the world's";
        EXPECT_EQ(asks(), asked + 1) << figure.mName << ": the record is asked for once";
        QueueCoins(0);
        ASSERT_TRUE(sweepOnce()) << figure.mName;
        Step(20);
        EXPECT_EQ(asks(), asked + 1) << figure.mName << ": in step again, nothing more is asked";
    }
}

// A sign-in to the social network ties its account to the player: the world answers the link,
// so that the game hears it (the login waits for those messages), and keeps the account in its
// record, which another install signed in as that player is given.
TEST_F(GameServerAnswers, TheLocalWorldAnswersTheSocialLinkAndKeepsTheAccount) {
    using Zazi::RivoriApp::NARC::LinkToFacebookIdCommand;
    const auto backend = SignInToWorld("world.json");
    TestSupport::RecordingHandler::Log heard;
    TestSupport::RecordingHandler link('l', &heard);
    const uint32_t messages[] = {LinkToFacebookIdCommand::kMessageProfileAnswered, LinkToFacebookIdCommand::kMessageProfileMissing,
                                 LinkToFacebookIdCommand::kMessageProfileFailed};
    for (uint32_t id : messages) mServer->AddHandler(&link, id);
    auto* command = new LinkToFacebookIdCommand();
    command->mSocialNetworkId = "900001";
    command->mUsername = u"sam";
    command->mDisplayName = u"Sam Sandbox";
    Commands()->AddCommand(command);
    Sweeper()->SweepNow();
    const bool answered = StepUntilAnswered();
    for (uint32_t id : messages) mServer->RemoveHandler(&link, id);
    ASSERT_TRUE(answered);
    std::vector<uint32_t> ids;
    for (const auto& call : heard) ids.push_back(call.mId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{LinkToFacebookIdCommand::kMessageProfileAnswered, LinkToFacebookIdCommand::kMessageProfileMissing}))
        << "answered, without a profile of its own";
    EXPECT_EQ(QueuedOfType(LinkToFacebookIdCommand::kTypeId), 0) << "not sent again";

    const std::string text = backend->ServerRecord();
    JsonSettingsStore::Container record(std::u16string(text.begin(), text.end()).c_str(), u"Kept");
    ASSERT_NE(record.GetRoot(), nullptr) << text;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    EXPECT_EQ(store->GetString(u"FacebookId", record.GetRoot()), "900001");
    EXPECT_EQ(store->GetString(u"DisplayName", record.GetRoot()), "Sam Sandbox");
}

} // namespace
} // namespace ServerTesting
