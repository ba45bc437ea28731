// The battles over the real game-server transport, against the loopback test backend acting as
// the game server that owns its battles' results: the current battles and the quest come from
// its list answer, and the result of a played battle is the one its update answer decides,
// even where the client's own reading of the scores says otherwise.
#include "BattleFixture.h"

#include "server/AppEngineCommandHandler.h"
#include "server/GetAllBattlesCommand.h"
#include "server/UpdateBattleCommand.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace BattleTesting {
namespace {

class BattleLoopback : public BattleFixture {
protected:
    // Sweeps until the message arrives (its payload handed to the action inside the send) or a
    // bound passes; true when it arrived.
    bool SweepUntil(uint32_t id, const std::function<void(void*)>& action) {
        bool arrived = false;
        TestSupport::RecordingHandler handler('b');
        handler.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
            arrived = true;
            action(data);
        });
        mServer->AddHandler(&handler, id);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!arrived && std::chrono::steady_clock::now() < deadline) {
            Sweeper()->SweepNow();
            Step();
            mServer->ProcessQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mServer->RemoveHandler(&handler, id);
        return arrived;
    }
};

TEST_F(BattleLoopback, TheServersListAndItsDecisionOfTheResultAreWhatTheClientKeeps) {
    StartManagers();
    // The list shows the opponent's 1500; when the update comes the server holds its replayed
    // 2600, and decides on that.
    const std::string listed = BattleArray({{"to play", "b-1", "7", -1, 1500, "PLAY", nullptr, 1000000, 0}});
    const std::string held = BattleArray({{"to play", "b-1", "7", -1, 2600, "PLAY", nullptr, 1000000, 0}});
    const std::string quest = R"("questId":8,"questStartTime":1700000000,"questEndTime":1700086400,
        "battleQuest":{"questId":8,"status":1,"uniqueOppIds":["5"]},"ftueBotId":"bot-1")";
    const std::string answers = R"([{"battles":{"currentBattles":)" + listed + "," + quest + R"(}},
                                    {"battles":{"currentBattles":)" + held + "," + quest + "}}]";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, answers);
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    NARC::BackendSettings::SetCaFile(backend.CaFile().c_str());
    Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    GiveToken();

    // The lobby's part: ask for the current battles and read the answer while it is sent.
    Commands()->AddCommand(new NARC::GetCurrentBattlesCommand());
    ASSERT_TRUE(SweepUntil(806, [this](void* data) {
        auto* reply = static_cast<Zazi::Json::JsonDomNode*>(data);
        ReadCurrentBattles(reply, &mList);
        DailyBattleQuestManager::GetInstance()->ReadQuest(reply);
    }));
    ASSERT_EQ(mList.size(), 1u);
    EXPECT_EQ(mList[0]->mOppBattleRecord.mScore, 1500);
    EXPECT_EQ(mList[0]->mPlayTimeout, 700000);
    EXPECT_EQ(FtueBotId, "bot-1");
    EXPECT_EQ(DailyBattleQuestManager::GetInstance()->GetOpponentCount(), 1);

    // The game was played: 2000 against the listed 1500 reads as a win on the client.
    ActiveBattle = new Battle(*mList[0]);
    ActiveBattle->mMyBattleRecord.mScore = 2000;
    ActiveBattle->DecideResult();
    ASSERT_EQ(ActiveBattle->mMyBattleRecord.mBattleResult, kBattleResultWin);
    auto* update = new NARC::UpdateBattleCommand();
    update->mUpdateType = NARC::kBattleUpdateAccept;
    update->mBattle.mBattleId = ActiveBattle->mBattleId;
    update->mBattle.mMine.mRivoriId = ActiveBattle->mMyBattleRecord.mRivoriId;
    update->mBattle.mMine.mScore = ActiveBattle->mMyBattleRecord.mScore;
    update->mBattle.mOpponent.mRivoriId = ActiveBattle->mOppBattleRecord.mRivoriId;
    Commands()->AddCommand(update);
    ASSERT_TRUE(SweepUntil(NARC::UpdateBattleCommand::kMessageUpdated, [](void* data) {
        EXPECT_TRUE(ActiveBattle->ApplyConfirmedResult(static_cast<Zazi::Json::JsonDomNode*>(data)));
    }));
    EXPECT_EQ(ActiveBattle->mMyBattleRecord.mBattleResult, kBattleResultLoss) << "the server's decision stands";
    EXPECT_EQ(ActiveBattle->mOppBattleRecord.mScore, 2600);
    EXPECT_EQ(ActiveBattle->TakeCoinsToCredit(), 5) << "the loss coins of the server's reward table";
    EXPECT_EQ(ActiveBattle->TakeCoinsToCredit(), 0);

    // What went out: the list request, then the update with the score and no result of ours.
    std::vector<std::string> bodies;
    for (const std::string& request : backend.Requests()) bodies.push_back(request);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[0].find("getCurrentBattles"), std::string::npos);
    EXPECT_NE(bodies[1].find("ACCEPT_BATTLE"), std::string::npos);
    EXPECT_NE(bodies[1].find(R"(\"score\":2000)"), std::string::npos) << bodies[1];
    EXPECT_EQ(bodies[1].find("battleResult"), std::string::npos) << "the client claims no result";
}

} // namespace
} // namespace BattleTesting
