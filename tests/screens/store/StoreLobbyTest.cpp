// The store as a player opens it from the main menu: offline, without a catalogue and with one;
// the section asked for before the opening; the busy look around a purchase; the coin, spin and
// bundle rows the shipped catalogue gives.
#include "StoreScreensFixture.h"
#include "../framework/ListRowsShown.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Layout.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/store/PaloLayerStoreBundlePack.h"
#include "screens/store/PaloLayerStoreBundlesView.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "screens/store/PaloLayerStoreSpinsView.h"
#include "screens/store/StoreScreenParts.h"

#include <fstream>
#include <iterator>

namespace {

using namespace StoreScreensTesting;

// Groups digits with the separator the game itself uses, so the expected texts hold for any
// locale: 5500 becomes 5,500 where the separator is a comma.
std::string Grouped(int32_t value) { return FormatNumberWithSeparator(value, GetThousandsSeparator()).c_str(); }

TEST_F(StoreScreensTest, TheStoreStaysOpenOnlyOnlineWithACatalogue) {
    // mStays tells whether the store remains the current scene, mAskedForCatalogue whether message
    // 623 goes out during the opening.
    struct Row {
        const char* mCase;
        bool mOnline;
        bool mCatalogue;
        bool mStays;
        bool mAskedForCatalogue;
    };
    const Row rows[] = {
        {"offline: back with the no-internet popup", false, true, false, false},
        {"online without a catalogue: the store cannot be had", true, false, false, true},
        {"online with the catalogue", true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        // Emptied first, so that the count of 623 at the end covers this row alone.
        mSent.Take();
        if (row.mCatalogue) SetShippedProducts();
        else SetProducts({});
        // The catalogue and the connection are both settled before the opening, which decides on
        // them. Offline is refused even though the catalogue is there.
        Online(row.mOnline);
        OpenStore();
        if (row.mStays) {
            EXPECT_EQ(mScenes->GetCurrentSceneName(), "ShopView");
            EXPECT_FALSE(mScenes->HasOpenPopups());
        } else {
            ASSERT_TRUE(SettledIn("CoverFlow")) << "the store is left";
            ASSERT_TRUE(mScenes->HasOpenPopups());
            // Both refusals use the same generic popup; here only message 623 tells them apart,
            // sent when the catalogue is missing and not when the connection is.
            EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
            mScenes->CloseTopView();
            TickUntil([&] { return !mScenes->HasOpenPopups() && Idle(); });
        }
        EXPECT_EQ(Count(623) > 0, row.mAskedForCatalogue) << "a catalogue that cannot be had is said at once";
        Online(true);
        mScenes->ChangeScene("CoverFlow", true);
        SettledIn("CoverFlow");
    }
}

TEST_F(StoreScreensTest, TheSectionAskedForBeforeTheOpeningIsShownOnceTheStoreHasSlidIn) {
    // A section of -1 means that none is asked for, and the store then opens on section 0, the
    // coins.
    struct Row {
        int32_t mSection;
        const char* mButton;
        const char* mTitle;
    };
    const Row rows[] = {{-1, "Button_Coins", "STRID_CORE_STORE_COINS"},
                        {2, "Button_Spins", "STRID_CORE_TUTORIAL_BONUSTITLE"},
                        {5, "Button_Bundles", "STRID_CORE_STORE_BUNDLES"}};
    SetShippedProducts();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mButton);
        // Sent while the store is still closed, with the section's number as the pointer's value;
        // the request has to be kept until the store opens.
        if (row.mSection >= 0) Game()->MessageSend(960, reinterpret_cast<void*>(intptr_t{row.mSection}));
        mEvents.events.clear();
        OpenStore();
        PaloLayerStoreLobby* lobby = Lobby();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->GetSection(), row.mSection < 0 ? 0 : row.mSection);
        ASSERT_NE(lobby->GetTabButton(), nullptr);
        EXPECT_EQ(lobby->GetTabButton()->getName(), row.mButton);
        EXPECT_FALSE(lobby->GetTabButton()->isEnabled()) << "the tab shown takes no taps";
        EXPECT_EQ(lobby->GetSectionHeader()->getLocalizationKey(), row.mTitle);
        EXPECT_FALSE(lobby->IsBusy()) << "the catalogue had arrived: no refresh";
        // Leaving logs the exit, posts 346 once and puts the next opening back on the coins.
        mSent.Take();
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(SettledIn("CoverFlow"));
        // Two ticks more give a second 346 time to show up, which the count of exactly one would
        // catch.
        Tick(2);
        EXPECT_EQ(Count(346), 1);
        // Without this reset the section just shown would still be asked for at the next opening.
        EXPECT_EQ(lobby->GetPendingSection(), 0);
    }
}

// The header's coin purse asks for the coins in the store itself: the open store turns to the
// tab asked for, but not while a purchase runs, nor to a section without a tab.
TEST_F(StoreScreensTest, ASectionAskedForInTheOpenStoreTurnsItThere) {
    SetShippedProducts();
    OpenStore();
    PaloLayerStoreLobby* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    struct Row {
        int32_t mFrom;
        int32_t mAsked;
        bool mBusy;
        int32_t mShown;
    };
    // Section 7 has no tab, so the store stays on 2. In the last row the request for 0 comes
    // during a purchase and is not followed: 2 stays as well.
    const Row rows[] = {{2, 0, false, 0}, {5, 0, false, 0}, {0, 2, false, 2}, {0, 5, false, 5},
                        {0, 0, false, 0}, {2, 7, false, 2}, {2, 0, true, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mFrom) + " asked " + std::to_string(row.mAsked));
        palo2d::ui::Button* from = row.mFrom == 0 ? lobby->GetCoinsButton() : row.mFrom == 2 ? lobby->GetSpinsButton() : lobby->GetBundlesButton();
        // The shown tab's button is disabled, so a tab is tapped only when the store stands
        // elsewhere; the row before may have left it on the right one already.
        if (lobby->GetSection() != row.mFrom) Tap(lobby, from);
        // The turn plays on the lobby's timeline; the request goes out only once it rests, so the
        // row tests the request and not an interrupted turn.
        TickUntil([&] { return !lobby->GetTimeline()->isPlaying(); });
        ASSERT_EQ(lobby->GetSection(), row.mFrom);
        // 518 starts the busy state as a purchase would, and 591 at the end of the row lifts it
        // again, so that it does not outlast the row.
        if (row.mBusy) Game()->MessageSend(518, nullptr);
        Game()->MessageSend(960, reinterpret_cast<void*>(intptr_t{row.mAsked}));
        TickUntil([&] { return !lobby->GetTimeline()->isPlaying(); });
        EXPECT_EQ(lobby->GetSection(), row.mShown);
        EXPECT_FALSE(lobby->GetTabButton()->isEnabled()) << "the tab shown takes no taps";
        if (row.mBusy) Game()->MessageSend(591, nullptr);
    }
}

TEST_F(StoreScreensTest, TheTabsShowTheirViewsAndTheBusyLookFollowsAPurchase) {
    SetShippedProducts();
    OpenStore();
    PaloLayerStoreLobby* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    palo2d::Node* coins = lobby->getChildByName("Panel_CoinsPage");
    palo2d::Node* spins = lobby->getChildByName("Panel_SpinsPage");
    palo2d::Node* bundles = lobby->getChildByName("Panel_BundlesPage");
    ASSERT_TRUE(coins && spins && bundles);
    EXPECT_TRUE(coins->isVisible());
    EXPECT_FALSE(spins->isVisible());
    Tap(lobby, lobby->GetSpinsButton());
    TickUntil([&] { return !lobby->GetTimeline()->isPlaying(); });
    EXPECT_TRUE(spins->isVisible());
    EXPECT_FALSE(coins->isVisible());
    Tap(lobby, lobby->GetBundlesButton());
    TickUntil([&] { return !lobby->GetTimeline()->isPlaying(); });
    EXPECT_TRUE(bundles->isVisible());
    EXPECT_FALSE(spins->isVisible());
    // Disabled while its page was shown, the spins button takes taps again once another tab is
    // open.
    EXPECT_TRUE(lobby->GetSpinsButton()->isEnabled());

    // A buy tap shows the busy look; the store's answer (a refused purchase here) hides it.
    auto* holder = dynamic_cast<palo2d::ui::Layout*>(lobby->getChildByName("Panel_StoreCoinsHolder"));
    ASSERT_NE(holder, nullptr);
    auto* card = dynamic_cast<PaloLayerStoreCoinPackElement*>(holder->getChildren().at(0));
    ASSERT_NE(card, nullptr);
    // The purchase is played by its messages alone, without a tap: 518 raises the busy look and
    // the loader at once, and 591 takes both away, with no tick between.
    Game()->MessageSend(518, nullptr);
    EXPECT_TRUE(lobby->IsBusy());
    EXPECT_TRUE(lobby->GetLoader()->isVisible());
    Game()->MessageSend(591, nullptr);
    EXPECT_FALSE(lobby->IsBusy());
    EXPECT_FALSE(lobby->GetLoader()->isVisible());
    // So does a restore, until it ends, with items or with none.
    for (unsigned int answer : {StoreScreens::kMsgRestoreFinishedWithItems, StoreScreens::kMsgRestoreFinishedEmpty}) {
        // Each answer ends a restore of its own, so both endings are shown to lift the busy look
        // by themselves.
        Game()->MessageSend(StoreScreens::kMsgRestoreAsked, nullptr);
        EXPECT_TRUE(lobby->IsBusy()) << answer;
        Game()->MessageSend(answer, nullptr);
        EXPECT_FALSE(lobby->IsBusy()) << answer;
        EXPECT_FALSE(lobby->GetLoader()->isVisible()) << answer;
    }
}

TEST_F(StoreScreensTest, TheShippedCatalogueFillsTheCoinAndSpinCardsInOrder) {
    SetShippedProducts();
    OpenStore();
    PaloLayerStoreLobby* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    auto* coins = dynamic_cast<palo2d::ui::Layout*>(lobby->getChildByName("Panel_StoreCoinsHolder"));
    ASSERT_NE(coins, nullptr);
    // One expected card of the coins page. A card that is not shown has only its visibility
    // checked, so its other values stand empty.
    struct Card {
        bool mShown;
        int32_t mProduct;
        std::string mCoins;
        std::string mCost;
        const char* mAnimation;
    };
    // Products 1 to 3 fill the cards in that order, each with the look of its offer; the layout
    // holds a fourth card for which no pack is left.
    const Card expected[] = {{true, 1, Grouped(1000), "$0.99", "animation_Normal"},
                             {true, 2, Grouped(5500), "$4.99", "animation_BonusSale"},
                             {true, 3, Grouped(12000), "$9.99", "animation_OnlyDeal"},
                             {false, 0, "", "", ""}};
    // The counts must agree before the loop, which takes the children by the same index.
    ASSERT_EQ(coins->getChildren().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        auto* card = dynamic_cast<PaloLayerStoreCoinPackElement*>(coins->getChildren().at(i));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isVisible(), expected[i].mShown) << "the card left over is hidden";
        if (!expected[i].mShown) continue;
        ASSERT_NE(card->GetShopItem(), nullptr);
        EXPECT_EQ(card->GetShopItem()->GetProductId(), expected[i].mProduct);
        EXPECT_EQ(TextOf(card, "Text_CoinOriginalValue"), expected[i].mCoins);
        EXPECT_EQ(TextOf(card, "Text_Cost"), expected[i].mCost);
        EXPECT_EQ(card->GetPlayedAnimation(), expected[i].mAnimation);
    }
    auto* bonus = dynamic_cast<PaloLayerStoreCoinPackElement*>(coins->getChildren().at(1));
    // The pack's 5500 coins and its 10% bonus of 550 make 6050; the original value stays on the
    // card as 5500.
    EXPECT_EQ(TextOf(bonus, "Text_CoinSaleValue"), Grouped(6050)) << "a bonus sale shows the coins with the bonus";
    EXPECT_EQ(TextOf(bonus, "Text_PerctOff"), "10% MORE") << "the badge's English template, no table being loaded";

    // A buy tap asks for the pack's product and logs it.
    mSent.Take();
    // The second card sells product 2, so the request must carry 2, the product's number, and not
    // the card's index 1.
    Tap(bonus, bonus->GetBuyButton());
    EXPECT_EQ(Count(518), 1);
    EXPECT_EQ(mPurchases.mIndexes, std::vector<int32_t>{2}) << "the product index travels with the request";

    auto* spins = dynamic_cast<palo2d::ui::Layout*>(lobby->getChildByName("Panel_StoreSpinsHolder"));
    ASSERT_NE(spins, nullptr);
    const std::pair<bool, std::string> spinCards[] = {{true, Grouped(5)}, {true, Grouped(20)}, {false, ""}};
    for (size_t i = 0; i < std::size(spinCards); ++i) {
        auto* card = dynamic_cast<PaloLayerStoreSpinPackItem*>(spins->getChildren().at(i));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isVisible(), spinCards[i].first) << i;
        if (spinCards[i].first) EXPECT_EQ(TextOf(card, "Text_NoOfSpins_Sale"), spinCards[i].second) << i;
    }
    auto* premium = lobby->getChildByName("Panel_StorePremiumHolder");
    ASSERT_NE(premium, nullptr);
    EXPECT_FALSE(premium->isVisible()) << "no premium item is offered";
}

TEST_F(StoreScreensTest, TheBundlesListShowsTheBundlesThenEachSectionUnderItsHeader) {
    SetShippedProducts();
    OpenStore();
    auto* view = dynamic_cast<PaloLayerStoreBundlesView*>(Lobby()->getChildByName("FileNode_BundlesView"));
    ASSERT_NE(view, nullptr);
    const auto& rows = view->GetRows();
    ASSERT_EQ(rows.size(), 3u) << "the bundle, the other section's header and its item";
    EXPECT_EQ(rows[0]->GetName(), "Starter Bundle");
    EXPECT_TRUE(rows[1]->IsHeader());
    EXPECT_EQ(rows[1]->GetCategory(), PaloLayerStoreBundlePack::kCategoryOther);
    EXPECT_EQ(rows[2]->GetName(), "Energy Recharge");
    EXPECT_EQ(view->FindRow("starter BUNDLE"), 0) << "names match without regard to case";
    // A name that is not found gives the number of rows, one past the last index, so a caller must
    // compare the result with that count before using it.
    EXPECT_EQ(view->FindRow("Nothing"), 3);

    // The bundle counts its helper uses and spins and one for its coins.
    const PaloLayerStoreBundlePack::RewardCounts counts = PaloLayerStoreBundlePack::CountRewards(*rows[0]);
    // The helper uses and spins add up to 3 + 3 + 2 + 5 = 13; the coins add 1 however many they
    // are, which makes 14.
    EXPECT_EQ(counts.mItems, 3 + 3 + 2 + 5 + 1);
    EXPECT_EQ(counts.mBonus, 0);
}

} // namespace

namespace {

// The shipped catalogue with more items of the "other" section, each under its own name.
std::string ShopWithMoreOtherItems(int32_t extra) {
    // A file that cannot be read leaves the text empty; rfind then finds no bracket, nothing is
    // inserted and the empty text is returned.
    std::ifstream file(TestSupport::SourceDir() + "/assets/Assets/Coefficients/ShopItems.json");
    std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last closing bracket is taken as the end of the item list. Each new item begins with a
    // comma, so the list must already hold one. With extra = 0 the text stays as shipped.
    const size_t end = json.rfind(']');
    std::string items;
    for (int32_t i = 0; i < extra; ++i)
        items += R"(,{"name": "Energy Recharge )" + std::to_string(i) +
                 R"(", "category": "other", "behavior": "standard", "available": 1, "productId_iosNA": 9, "productId_iosROW": 9, )"
                 R"("helpTitle": "STRID_STORE_PACK_ENERGYRECHARGE", "helpDescription": "STRID_STORE_PACK_ENERGYRECHARGE_DESCRIPTION", )"
                 R"("icon": "Common/Icon_Energy.png", "prizes": [{"type": "energyRecharge"}]})";
    if (end != std::string::npos) json.insert(end, items);
    return json;
}

} // namespace

// A list with more rows than its view holds shows part of the next one at its bottom edge before
// any drag; one whose rows all fit draws them at full size.
TEST_F(StoreScreensTest, TheBundlesListShowsPartOfTheNextRowWhenMoreRowsFollow) {
    // The bundle, the section header and the shipped item make 3 rows. New items join that section
    // under the same header, so 1 and 4 more give 4 and 7 rows.
    for (const int32_t extra : {0, 1, 4}) {
        SCOPED_TRACE(std::to_string(extra) + " more items");
        SetShop(ShopWithMoreOtherItems(extra));
        SetShippedProducts();
        OpenStore();
        PaloLayerStoreLobby* lobby = Lobby();
        ASSERT_NE(lobby, nullptr);
        Tap(lobby, lobby->GetBundlesButton());
        TickUntil([&] { return !lobby->GetTimeline()->isPlaying(); });
        auto* view = dynamic_cast<PaloLayerStoreBundlesView*>(lobby->getChildByName("FileNode_BundlesView"));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetRowCount(), 3 + extra);
        ASSERT_NE(view->GetList(), nullptr);
        ScreensTesting::ExpectTheListShowsItScrolls(view->GetList(), view->GetRowCount(), 3);
        // Checked only for the 3 rows that fit; with more, the rows may be drawn at another size
        // to let part of the next one show.
        if (extra == 0) EXPECT_FLOAT_EQ(view->GetRowScale(), 1.0f) << "rows that fit keep their size";
        mScenes->ChangeScene("CoverFlow", true);
        SettledIn("CoverFlow");
    }
}
