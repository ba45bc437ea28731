// The prize on show: its list, its name, and that every grant gives the whole list again.
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "screens/bonus/BonusBoardFixture.h"
#include "services/store/BonusBoardPrize.h"

namespace BonusBoardTesting {
namespace {

using Zazi::RivoriApp::BonusFervoPrizeVm;
using Zazi::RivoriApp::BonusPrizeList;
using Zazi::RivoriApp::BonusBoardPrize;

// The tests build prize lists from JSON text, hand them to a view model and read back its getters
// or the player's counts. The last one takes the manager's own view model instead, filled by a
// drawn square.
class BonusFervoPrizeVmTest : public BonusBoardFixture {
protected:
    // Prizes read from a JSON array of prize objects, as a square reads them.
    static BonusPrizeList PrizesOf(const std::string& array) {
        // The array is stored under "list", which is the last part of the path looked up below, so
        // the two names must stay the same.
        PutBoards("{\"list\": " + array + "}");
        BonusPrizeList prizes;
        Zazi::Json::JsonDomArray* list = JsonSettingsStore::GetInstance()->GetArray(u"BonusBoards.list");
        // A null list ends the loop before its size is asked, and the caller gets an empty prize
        // list.
        for (int32_t i = 0; list && i < Zazi::GameFoundation::JsonUtil::GetArraySize(list); ++i) {
            auto prize = std::make_shared<BonusBoardPrize>();
            prize->Read(Zazi::GameFoundation::JsonUtil::GetArrayElement(list, i));
            prizes.push_back(prize);
        }
        return prizes;
    }
};

TEST_F(BonusFervoPrizeVmTest, PrizesAreFoundByTheirPlaceInTheList) {
    BonusFervoPrizeVm vm;
    EXPECT_EQ(vm.GetPrize(0), nullptr) << "a new view model holds no prize";
    vm.SetPrize(PrizesOf(R"([{"type": "coins", "quantity": 5}, {"type": "spin", "quantity": 1}])"), kelvstl::string("Two"),
                12, true, false);
    ASSERT_NE(vm.GetPrize(0), nullptr);
    ASSERT_NE(vm.GetPrize(1), nullptr);
    EXPECT_TRUE(vm.GetPrize(1)->IsType("SPIN"));
    // With two prizes the valid places are 0 and 1, so -1 and 2 are the nearest places outside the
    // list.
    for (int32_t index : {-1, 2, 100}) EXPECT_EQ(vm.GetPrize(index), nullptr) << index;
    EXPECT_EQ(vm.GetSquareIndex(), 12);
    EXPECT_TRUE(vm.IsPremium());
    EXPECT_FALSE(vm.IsUpgraded());
    EXPECT_EQ(std::string(vm.GetTelemetryName().c_str()), "Two");
}

TEST_F(BonusFervoPrizeVmTest, AnEmptyNameIsKeptAsUnspecifiedAndAListCopiesOntoItself) {
    BonusFervoPrizeVm vm;
    vm.SetPrize(PrizesOf(R"([{"type": "coins", "quantity": 5}])"), kelvstl::string(), 3, false, true);
    EXPECT_EQ(std::string(vm.GetTelemetryName().c_str()), "Unspecified award");
    // The view model's own list is passed back to it. If GetPrizes returns a reference, source and
    // target are the same list, and clearing the target before copying would lose the 5 coins
    // checked below.
    vm.SetPrize(vm.GetPrizes(), kelvstl::string("Same"), 3, false, true);
    ASSERT_EQ(vm.GetPrizes().size(), 1u);
    EXPECT_EQ(vm.GetPrize(0)->GetQuantity(), 5);
}

TEST_F(BonusFervoPrizeVmTest, EveryGrantGivesTheWholeListAgain) {
    BonusFervoPrizeVm vm;
    vm.SetPrize(PrizesOf(R"([{"type": "coins", "quantity": 40}, {"type": "spin", "quantity": 2},
                             {"type": "goldRushGame", "quantity": 1}])"),
                kelvstl::string("Mixed"), 0, false, false);
    const int32_t coins = Player()->CoinCount();
    const int32_t spins = Player()->GetSpins();
    const int32_t games = Player()->GetGoldRushGames();
    vm.GrantPrizes();
    vm.GrantPrizes();
    // Two grants of 40 coins, 2 spins and 1 game add 80, 4 and 2. The counts are compared with
    // those read beforehand, so the player's starting balance does not matter.
    EXPECT_EQ(Player()->CoinCount(), coins + 80);
    EXPECT_EQ(Player()->GetSpins(), spins + 4);
    EXPECT_EQ(Player()->GetGoldRushGames(), games + 2);
}

TEST_F(BonusFervoPrizeVmTest, AReloadedSquareLeavesThePreparedPrizeAsItWas) {
    // All 25 squares carry the same prize, so the expectations hold whichever square the draw
    // picks.
    std::vector<Entry> entries(25);
    for (auto& entry : entries) entry.mDefault.mPrizes = {{"coins", 70}};
    Manager* manager = StartSyncedBoard(entries);
    manager->DrawSquare();
    const int32_t square = manager->GetCurrentSquare();
    Send(Manager::kMessagePreparePrize);
    for (auto& entry : entries) entry.mDefault.mPrizes = {{"spin", 1}};
    PutBoards(BoardJson(entries));
    manager->LoadAllSquares();
    // This shows that the reload really replaced the square's prize; without it the checks on the
    // prepared prize could pass with nothing reloaded.
    ASSERT_TRUE(manager->GetSquare(square).mPrizes[0]->IsType("spin"));
    ASSERT_NE(manager->GetPrizeVm()->GetPrize(0), nullptr);
    EXPECT_TRUE(manager->GetPrizeVm()->GetPrize(0)->IsType("coins"));
    EXPECT_EQ(manager->GetPrizeVm()->GetPrize(0)->GetQuantity(), 70);
}

} // namespace
} // namespace BonusBoardTesting
