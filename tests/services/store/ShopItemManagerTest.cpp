// The shop catalogue: one item read member by member, its prize slots, the category and sale
// lists, availability by build, the lookups, and the reload that only "ShopItems" asks for.
#include "game/powerups/FervoHelper.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/store/ShopItemManager.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::FindShopCategoryByName;
using Zazi::RivoriApp::FindShopPrizeTypeByName;
using Zazi::RivoriApp::GetShopBehaviorName;
using Zazi::RivoriApp::GetShopCategoryTitleId;
using Zazi::RivoriApp::ShopItemManager;
using Zazi::RivoriApp::kShopCategorySale;
using Zazi::RivoriApp::kShopPrizeCoins;
using Zazi::RivoriApp::kShopPrizeEnergyRecharge;
using Zazi::RivoriApp::kShopPrizeNone;
using Zazi::RivoriApp::kShopPrizeSpins;
using TestSupport::HelperStoreScope;

// The store scope is a member, so it is built before the constructor's body and destroyed after
// the destructor's body. The containers a test sets are there for as long as the manager and the
// message server live.
class ShopItemManagerTest : public ::testing::Test {
protected:
    ShopItemManagerTest() { Zazi::GameFoundation::GameMessaging::CreateServer(nullptr); }
    // The manager answers messages sent through the server, as the reload test shows, so it is
    // taken down while the server still exists.
    ~ShopItemManagerTest() override {
        ShopItemManager::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    // Takes the product objects as comma-separated JSON without the brackets, so a test can pass
    // one or several. Setting the container does not refresh the catalogue by itself, hence the
    // explicit Load(). The manager is one instance: a second call within a test replaces the list
    // behind the same pointer.
    static ShopItemManager* Load(const std::string& products) {
        HelperStoreScope::SetContainer(u"ShopItems", "{\"products\": [" + products + "]}");
        ShopItemManager* shop = ShopItemManager::GetInstance();
        shop->Load();
        return shop;
    }
    static std::vector<std::string> Names(const ShopItemManager::ItemList& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.emplace_back(item->GetName().c_str());
        return names;
    }
    // Goes through the count and the indexed getter together, so a count that disagrees with the
    // list shows up as a wrong list of names or as a null item. The names come in the order the
    // manager holds them.
    static std::vector<std::string> Category(int32_t category) {
        std::vector<std::string> names;
        ShopItemManager* shop = ShopItemManager::GetInstance();
        for (int32_t i = 0; i < shop->GetCategoryItemCount(category); ++i) names.emplace_back(shop->GetCategoryItem(category, i)->GetName().c_str());
        return names;
    }

    HelperStoreScope mStore;
};

TEST_F(ShopItemManagerTest, AnItemReadsEveryMember) {
    ShopItemManager* shop = Load(R"({"name": "Energy Recharge", "category": "other", "behavior": "powerup", "available": 1, "onSale": 1,
        "productId_iosNA": 12, "productId_iosROW": 13, "unlockId": 5, "Deal": "STRID_DEAL", "SalePerct": 40, "helpTitle": "STRID_T",
        "helpDescription": "STRID_D", "icon": "Icon.png", "previewImage": "Preview.png", "tipId": 4, "tipTitle": "STRID_TIP"})");
    // The second argument says whether items that are not offered may be found too. With false,
    // "available": 1 is needed for the match.
    auto item = shop->FindItemByName(kelvstl::string("energy recharge"), false);
    ASSERT_NE(item, nullptr) << "names are found ignoring case";
    // The texts become numbers on reading: "other" gives category 6 and "powerup" gives behaviour
    // 3.
    EXPECT_EQ(item->GetCategory(), 6);
    EXPECT_EQ(item->GetBehavior(), 3);
    // The record carries two product ids, and 12 rather than 13 shows that the _iosNA member was
    // taken.
    EXPECT_EQ(item->GetProductId(), 12);
    EXPECT_EQ(item->GetUnlockId(), 5);
    EXPECT_EQ(item->GetOnSale(), 1);
    EXPECT_EQ(item->GetSalePerct(), 40);
    EXPECT_EQ(std::string(item->GetDeal().c_str()), "STRID_DEAL");
    EXPECT_EQ(std::string(item->GetHelpTitle().c_str()), "STRID_T");
    EXPECT_EQ(std::string(item->GetHelpDescription().c_str()), "STRID_D");
    EXPECT_EQ(std::string(item->GetIcon().c_str()), "Icon.png");
    EXPECT_EQ(item->GetPreviewImage(), kelvstl::string16(u"Preview.png"));
    EXPECT_EQ(item->GetTipId(), 4);
    EXPECT_EQ(std::string(item->GetTipTitle().c_str()), "STRID_TIP");
    EXPECT_FALSE(item->IsHeader());

    // Without a tip the tip's title is not read; the defaults of a record read from nothing.
    shop = Load(R"({"name": "Plain", "tipTitle": "STRID_TIP"})");
    // The record has no "available" member, which reads as 0, so the lookup has to include items
    // that are not offered.
    item = shop->FindItemByName(kelvstl::string("Plain"), true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTipId(), -1);
    EXPECT_TRUE(item->GetTipTitle().empty());
    // The defaults differ by member: category, behaviour and tip fall back to -1, the product id
    // to 0. Code that tests for a missing value has to know which one it is looking at.
    EXPECT_EQ(item->GetCategory(), -1);
    EXPECT_EQ(item->GetBehavior(), -1);
    EXPECT_EQ(item->GetProductId(), 0);
    EXPECT_EQ(shop->FindItemByName(kelvstl::string("Plain"), false), nullptr) << "not offered: \"available\" 0";
}

TEST_F(ShopItemManagerTest, PrizesFillTheFirstFreeSlotsAndStopAtSixteen) {
    // One unknown type, one coin prize and sixteen spins make seventeen usable prizes for sixteen
    // slots. The spins are numbered 1 to 16 by their reward, so each slot tells which prize landed
    // in it.
    std::string prizes = R"({"type": "gems", "reward": 1}, {"type": "coins", "reward": 100, "rewardBonus": 20, "rewardId": 0})";
    for (int i = 0; i < 16; ++i) prizes += R"(, {"type": "spins", "reward": )" + std::to_string(i + 1) + "}";
    ShopItemManager* shop = Load(R"({"name": "Many", "available": 1, "prizes": [)" + prizes + "]}");
    auto item = shop->FindItemByName(kelvstl::string("Many"), false);
    ASSERT_NE(item, nullptr);
    // The unknown type left slot 0 free, so the coins took it; 15 spins fill the rest and the 16th is left out.
    ASSERT_NE(item->GetPrizeSlot(0), nullptr);
    EXPECT_EQ(item->GetPrizeSlot(0)->mType, kShopPrizeCoins);
    EXPECT_EQ(item->GetPrizeSlot(0)->mReward, 100);
    EXPECT_EQ(item->GetPrizeSlot(0)->mRewardBonus, 20);
    // With the coins in slot 0, the spins with reward n sit in slot n: slot 15 holds reward 15,
    // and reward 16 found no room.
    EXPECT_EQ(item->GetPrizeSlot(15)->mType, kShopPrizeSpins);
    EXPECT_EQ(item->GetPrizeSlot(15)->mReward, 15);
    // Sixteen is the first index past the end. Both ends of the range answer null rather than a
    // neighbouring slot.
    EXPECT_EQ(item->GetPrizeSlot(16), nullptr);
    EXPECT_EQ(item->GetPrizeSlot(-1), nullptr);
    EXPECT_EQ(item->FindPrizeByType(kShopPrizeNone), nullptr) << "every slot is taken";

    shop = Load(R"({"name": "Two", "available": 1, "prizes": [{"type": "gems"}, {"type": "coins", "reward": 5}]})");
    item = shop->FindItemByName(kelvstl::string("Two"), false);
    // The pointers are compared, not the contents: the search returns the item's own slot.
    // Searching for kShopPrizeNone therefore yields a slot that is still free, here slot 1,
    // because the gems took none and the coins took slot 0.
    EXPECT_EQ(item->FindPrizeByType(kShopPrizeCoins), item->GetPrizeSlot(0));
    EXPECT_EQ(item->FindPrizeByType(kShopPrizeNone), item->GetPrizeSlot(1)) << "the first free slot";
    EXPECT_EQ(item->FindPrizeByType(kShopPrizeSpins), nullptr);
}

TEST_F(ShopItemManagerTest, CategoriesSaleCopiesAndAvailability) {
    // The "available" values cover the cases: 0 is offered in neither build, 1 and 4 in both, 2 in
    // North America, 3 in the rest of the world. The two combos differ only in name and
    // availability, so what happens to one and not to the other comes from its availability.
    const std::string products = R"({"name": "Sale", "category": "combos", "available": 1, "onSale": 2},
        {"name": "Hidden sale", "category": "combos", "available": 0, "onSale": 2},
        {"name": "Unknown", "category": "Unknown", "available": 4},
        {"name": "Nowhere", "category": "sale", "available": 1},
        {"name": "NA only", "category": "coins", "available": 2},
        {"name": "ROW only", "category": "coins", "available": 3})";
    const struct {
        bool mNorthAmerica;
        // "Sale" stands twice in the full list because an offered item on sale gets a second
        // record. "Hidden sale" has the same onSale value but is not offered, and stands there
        // once. The list of available items names "Sale" once, without the copy.
        std::vector<std::string> mAll;
        std::vector<std::string> mAvailable;
        std::vector<std::string> mCoins;
    } cases[] = {
        {true, {"Sale", "Sale", "Hidden sale", "Unknown", "Nowhere", "NA only", "ROW only"}, {"Sale", "Unknown", "Nowhere", "NA only"}, {"NA only"}},
        {false, {"Sale", "Sale", "Hidden sale", "Unknown", "Nowhere", "NA only", "ROW only"}, {"Sale", "Unknown", "Nowhere", "ROW only"}, {"ROW only"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mNorthAmerica ? "North America" : "rest of world");
        // Set ahead of Load() so that the catalogue is both read and asked under the same build.
        FervoHelperManager::SetNorthAmericaBuild(c.mNorthAmerica);
        ShopItemManager* shop = Load(products);
        EXPECT_EQ(Names(shop->GetAllItems()), c.mAll);
        EXPECT_EQ(Names(shop->GetAvailableItems()), c.mAvailable);
        EXPECT_EQ(Category(0), c.mCoins);
        EXPECT_EQ(Category(5), std::vector<std::string>{"Sale"});
        // "Nowhere" names "sale" as its category in the data and still is not listed here. What
        // fills this category is the copy made of an item on sale, not the category text.
        EXPECT_EQ(Category(kShopCategorySale), std::vector<std::string>{"Sale"});
        // The copy differs from its source in the category it reports: the source stays in
        // category 5, the copy says kShopCategorySale.
        EXPECT_EQ(shop->GetCategoryItem(kShopCategorySale, 0)->GetCategory(), kShopCategorySale);
        EXPECT_NE(shop->GetCategoryItem(kShopCategorySale, 0), shop->GetCategoryItem(5, 0)) << "the sale copy is a record of its own";
        EXPECT_EQ(Category(4), std::vector<std::string>{"Unknown"});
    }
    // The build flag is static and outlives the fixture, so it is put back for the tests that run
    // after this one in the same process.
    FervoHelperManager::SetNorthAmericaBuild(true);
    ShopItemManager* shop = ShopItemManager::GetInstance();
    EXPECT_EQ(shop->GetCategoryItem(9, 0), nullptr);
    EXPECT_EQ(shop->GetCategoryItem(0, -1), nullptr);
    // One coin item is listed, so the count used as an index, 1, is the first position past the
    // end.
    EXPECT_EQ(shop->GetCategoryItem(0, shop->GetCategoryItemCount(0)), nullptr);
    EXPECT_EQ(shop->GetCategoryItemCount(-1), 0);
    // "Unknown" is a category of its own with number 4. A record without a category reads as -1
    // instead, as the item named "Plain" shows.
    EXPECT_EQ(FindShopCategoryByName(kelvstl::string("Unknown")), 4);
    EXPECT_EQ(std::string(GetShopCategoryTitleId(7).c_str()), "STRID_CORE_STORE_ENERGYTITLE");
    EXPECT_EQ(std::string(GetShopCategoryTitleId(12).c_str()), "STRID_CORE_GENERIC_UNKNOWN");
    EXPECT_EQ(GetShopBehaviorName(6), kelvstl::string16(u"FreeCoins"));
    // Behaviour 6 has a name and 7 falls back to a fixed text, so a caller gets something to show
    // for a number outside the table.
    EXPECT_EQ(GetShopBehaviorName(7), kelvstl::string16(u"UNKNOWN"));
    EXPECT_EQ(FindShopPrizeTypeByName(kelvstl::string16(u"energyRecharge")), kShopPrizeEnergyRecharge);
    // Prize types are matched with their case: "coins" is known, "Coins" is not. Item names, in
    // contrast, are found ignoring case.
    EXPECT_EQ(FindShopPrizeTypeByName(kelvstl::string16(u"Coins")), kShopPrizeNone);
}

TEST_F(ShopItemManagerTest, OnlyTheShopItemsContainerReloadsTheCatalogue) {
    ShopItemManager* shop = Load(R"({"name": "First", "available": 1})");
    // The container changes here but no message is sent, so the manager goes on showing "First"
    // until it is told.
    HelperStoreScope::SetContainer(u"ShopItems", R"({"products": [{"name": "Second", "available": 1}]})");
    // A longer name, a prefix, another case and another container: together they require the whole
    // name to match exactly.
    for (const char* name : {"ShopItemsX", "Shop", "shopitems", "helper"}) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(ShopItemManager::kMsgContainerReplaced, const_cast<char*>(name));
        EXPECT_EQ(Names(shop->GetAllItems()), std::vector<std::string>{"First"}) << name;
    }
    // Keeps a share of the record across the reload. The manager drops its list on reloading, and
    // the last check reads the name through this holder.
    auto held = shop->FindItemByName(kelvstl::string("First"), true);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(ShopItemManager::kMsgContainerReplaced, const_cast<char*>("ShopItems"));
    EXPECT_EQ(Names(shop->GetAllItems()), std::vector<std::string>{"Second"});
    EXPECT_EQ(std::string(held->GetName().c_str()), "First") << "a record held elsewhere lives on with its holder";
}

TEST_F(ShopItemManagerTest, AnItemThatUnlocksAHelperIsFoundByTheHelper) {
    // Helper 202 is active and 203 is not. The items below refer to them by unlockId.
    HelperStoreScope::SetHelpers(R"({"uId": 202, "active": 1, "type": 2, "typeId": 2}, {"uId": 203, "active": 0, "type": 2, "typeId": 3})");
    // Two items unlock the same helper. The lookup takes the first in catalogue order, so "Hidden"
    // comes back when items not offered are allowed, and "Finisher" when they are skipped.
    ShopItemManager* shop = Load(R"({"name": "Hidden", "unlockId": 202, "available": 0}, {"name": "Finisher", "unlockId": 202, "available": 1},
        {"name": "Inactive", "unlockId": 203, "available": 1})");
    ASSERT_NE(shop->FindItemByHelperUid(202, true), nullptr);
    EXPECT_EQ(std::string(shop->FindItemByHelperUid(202, true)->GetName().c_str()), "Hidden");
    EXPECT_EQ(std::string(shop->FindItemByHelperUid(202, false)->GetName().c_str()), "Finisher");
    EXPECT_EQ(shop->FindItemByHelperUid(203, true), nullptr) << "no active definition, no link";
    EXPECT_EQ(shop->FindItemByHelperUid(0, true), nullptr);
}

} // namespace
