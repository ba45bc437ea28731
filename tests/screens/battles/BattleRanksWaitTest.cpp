// The battle ranks screen while its boards are on their way, over the shipped scene files: the
// header's back button stays the player's under every loader, and a board whose answer does not
// come ends its wait with words.
#include "BattleLobbyScreensFixture.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloLayerBattlesLB_UserRankComponent.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/FakeCommandHandler.h"
#include "runtime/GameTimeSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using BattleLobbyTesting::BattleLobbyScreensTest;

constexpr const char* kBoard = "PaloSceneBattlesLeaderboard";

palo2d::Rect WorldBox(palo2d::Node* node) {
    const palo2d::Size size = node->getContentSize();
    const palo2d::Vec2 a = node->convertToWorldSpace(palo2d::Vec2(0.0f, 0.0f));
    const palo2d::Vec2 b = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
    return palo2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class BattleRanksWaitTest : public BattleLobbyScreensTest {
protected:
    BattleRanksWaitTest() {
        SetOnline(true);
        BattleLeaderBoardManager::GetInstance()->Init();
    }
    ~BattleRanksWaitTest() override { BattleLeaderBoardManager::DestroyInstance(); }
    PaloSceneBattlesLB* Open() {
        mScenes->ChangeScene(kBoard, false);
        EXPECT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy() && mScenes->GetCurrentSceneName() == kBoard; }));
        return Screen<PaloSceneBattlesLB>(kBoard);
    }
    // The rank rows a board shows.
    static int RowsShown(palo2d::Node* board) {
        int shown = 0;
        std::function<void(palo2d::Node*)> walk = [&](palo2d::Node* node) {
            if (!node->isVisible()) return;
            shown += dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node) != nullptr;
            for (palo2d::Node* child : node->getChildren()) walk(child);
        };
        walk(board);
        return shown;
    }
    static std::vector<BattleLeaderboardBoard*> Boards(PaloSceneBattlesLB* screen) {
        return {screen->GetTierBoard(), screen->GetGlobalBoard()};
    }
};

// Both boards load at once. Each loader covers its own list and leaves the header alone, so the
// back button takes its touch while they load; no row stands in the list under it.
TEST_F(BattleRanksWaitTest, TheLoadersLeaveTheHeadersBackButtonToThePlayer) {
    PaloSceneBattlesLB* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* background = Screen<PaloSceneBG>("BG");
    ASSERT_NE(background, nullptr);
    palo2d::Node* back = background->GetHeader()->GetBackButtonNode();
    ASSERT_NE(back, nullptr);
    const palo2d::Vec2 backAt = back->convertToWorldSpace(palo2d::Vec2(0.0f, 0.0f));
    for (BattleLeaderboardBoard* board : Boards(screen)) {
        ASSERT_NE(board->GetNetworkLoader(), nullptr);
        ASSERT_NE(board->GetNetworkLoader()->GetScrim(), nullptr);
        EXPECT_TRUE(board->IsWaiting());
        EXPECT_TRUE(board->GetNetworkLoader()->isVisible());
        const palo2d::Rect scrim = WorldBox(board->GetNetworkLoader()->GetScrim());
        const palo2d::Rect list = WorldBox(board->GetList());
        EXPECT_FALSE(scrim.containsPoint(backAt)) << "board " << board->GetLeaderboardType() << ": the scrim stands over the back button";
        EXPECT_LE(scrim.getMaxY(), list.getMaxY() + 1.0f) << "board " << board->GetLeaderboardType();
        EXPECT_GT(scrim.size.width * scrim.size.height, 0.0f) << "the spinner still has its box";
        EXPECT_EQ(RowsShown(board), 0) << "board " << board->GetLeaderboardType() << ": the loader shows over an empty list";
    }
}

// The global board's rows come and nothing ever comes for the tier board (no answer, no failure):
// the global board lists its rows, and the tier board ends its wait with words once its own wait
// is over (not before), its loader gone.
TEST_F(BattleRanksWaitTest, ABoardWhoseAnswerDoesNotComeEndsItsWaitWithWords) {
    PaloSceneBattlesLB* screen = Open();
    ASSERT_NE(screen, nullptr);
    const std::string reply = R"({"leaderboardType":"GLOBAL","topRankings":50,"surroundRange":5,"leaderboardRecords":[)"
                              R"({"rivoriId":"42","trophies":20,"tier":"BRONZE-2","rank":1,"userName":"Ana"}]})";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, reply.data(), reply.size(), true);
    BattleLeaderBoardManager::GetInstance()->ParseLeaderboard(BattleLeaderBoardManager::kGlobal,
                                                              Zazi::GameFoundation::JsonUtil::GetRootObject(&document), false);
    PaloLayerBattlesLB_TierLeaderboard* tier = screen->GetTierBoard();
    PaloLayerBattlesLB_GlobalLeaderboard* global = screen->GetGlobalBoard();
    EXPECT_FALSE(global->IsWaiting());
    EXPECT_EQ(global->GetRows().size(), 1u);
    const int64_t opened = mNowMs;
    ASSERT_TRUE(TickUntil([&] { return mNowMs - opened >= BattleLeaderboardBoard::kAnswerWaitMs - 300; }));
    EXPECT_TRUE(tier->IsWaiting()) << "the wait is the board's own, not cut short";
    EXPECT_TRUE(tier->GetNetworkLoader()->isVisible());
    ASSERT_TRUE(TickUntil([&] { return !tier->IsWaiting(); }, 40));
    EXPECT_FALSE(tier->GetNetworkLoader()->isVisible()) << "no loader that never goes";
    const std::string said = tier->GetNoDataText()->getString().c_str();
    EXPECT_EQ(said, std::string(GetLocalizedText(BattleLeaderboardBoard::kNoAnswerText).c_str()));
    EXPECT_TRUE(tier->GetRows().empty());
    // The words stand inside the list, their lines broken, not cut at the window's edges.
    const palo2d::Rect words = WorldBox(tier->GetNoDataText());
    const palo2d::Rect list = WorldBox(tier->GetList());
    EXPECT_GE(words.getMinX(), list.getMinX() - 0.5f);
    EXPECT_LE(words.getMaxX(), list.getMaxX() + 0.5f);
    EXPECT_EQ(global->GetRows().size(), 1u) << "the board that came stays";
    EXPECT_NE(std::string(global->GetNoDataText()->getString().c_str()), said);
    // No row stands in the list: the row nodes made for the answer show nothing of their own
    // (they showed "1 Player 0" at the list's foot).
    EXPECT_EQ(RowsShown(tier), 0);
    // An answer that comes late still fills the board.
    const std::string late = R"({"leaderboardType":"TIER","topRankings":50,"surroundRange":5,"leaderboardRecords":[)"
                             R"({"rivoriId":"42","trophies":20,"tier":"BRONZE-2","rank":1,"userName":"Ana"}]})";
    Zazi::GameFoundation::JsonUtil::JsonDocument lateDocument;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&lateDocument, late.data(), late.size(), true);
    BattleLeaderBoardManager::GetInstance()->ParseLeaderboard(BattleLeaderBoardManager::kTier,
                                                              Zazi::GameFoundation::JsonUtil::GetRootObject(&lateDocument), false);
    EXPECT_EQ(tier->GetRows().size(), 1u);
}

// Both boards ask the game server at once, through the command layer as the game posts it, and
// the answer brings the global board and leaves the tier board out, from a server that gives each
// entry's number back (the local world) and from one that does not: the global board lists its
// rows at once, and the tier board says at once that it has nothing, the screen staying.
class BattleRanksLeftOutTest : public BattleRanksWaitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BattleRanksLeftOutTest, WithTheTierBoardLeftOutOfTheAnswerTheGlobalBoardStillFills) {
    const bool numbered = GetParam();
    Player()->SetStutsRub("tok-1");
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("backend.test/"));
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    if (!Zazi::GameFoundation::GameTimeSystem::GetInstance()->Contains(commands)) commands->Register();
    {
        TestSupport::FakeCommandHandler::Script script;
        script.mServer = [&](const std::string& posted) {
            // The body is written a member a line.
            std::string body = posted;
            body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
            // Each global request's entry, with its number when the server gives it back.
            std::string entries;
            const std::string global = R"({"cmd":"getBattleLeaderBoard","obj":{"leaderboardType":"GLOBAL"})";
            for (size_t at = body.find(global); at != std::string::npos; at = body.find(global, at + 1)) {
                const size_t number = body.find("\"entryId\":", at + global.size() - 1);
                const std::string id = body.substr(number + 10, body.find('}', number) - number - 10);
                entries += std::string(entries.empty() ? "" : ",") + R"({"cmd":"getBattleLeaderBoard","result":"SUCCESS",)" +
                           (numbered ? "\"entryId\":" + id + "," : std::string()) +
                           R"("obj":{"leaderboardType":"GLOBAL","topRankings":50,"surroundRange":5,)"
                           R"("leaderboardRecords":[{"rivoriId":"42","trophies":20,"tier":"BRONZE-2","rank":1,"userName":"Ana"}]}})";
            }
            return R"({"result":"SUCCESS","commands":[)" + entries + "]}";
        };
        NARC::AppEngineCommandSweeper::GetInstance()->Init();
        NARC::AppEngineCommandSweeper::GetInstance()->SetHandler(std::make_unique<TestSupport::FakeCommandHandler>(&script));
        PaloSceneBattlesLB* screen = Open();
        ASSERT_NE(screen, nullptr);
        PaloLayerBattlesLB_TierLeaderboard* tier = screen->GetTierBoard();
        PaloLayerBattlesLB_GlobalLeaderboard* global = screen->GetGlobalBoard();
        // Well inside either board's own wait.
        ASSERT_TRUE(TickUntil([&] { return !global->IsWaiting() && !tier->IsWaiting(); }, 40));
        EXPECT_EQ(global->GetRows().size(), 1u) << "the global board's answer came";
        EXPECT_FALSE(global->GetNetworkLoader()->isVisible());
        EXPECT_TRUE(tier->GetRows().empty());
        EXPECT_FALSE(tier->GetNetworkLoader()->isVisible());
        EXPECT_EQ(std::string(tier->GetNoDataText()->getString().c_str()),
                  std::string(GetLocalizedText(BattleLeaderboardBoard::kNoAnswerText).c_str()));
        EXPECT_NE(std::string(global->GetNoDataText()->getString().c_str()),
                  std::string(GetLocalizedText(BattleLeaderboardBoard::kNoAnswerText).c_str()));
        // The connection is there: no popup says it is lost, and the player stays on the ranks.
        EXPECT_TRUE(mScenes->GetPopups().empty());
        EXPECT_EQ(mScenes->GetCurrentSceneName(), kBoard);
        NARC::AppEngineCommandSweeper::DestroyInstance();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, BattleRanksLeftOutTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "NumbersGivenBack" : "NoNumbersGivenBack"; });

} // namespace
