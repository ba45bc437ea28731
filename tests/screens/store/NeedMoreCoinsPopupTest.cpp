// The need-more-coins-and-energy popup as the screens open it when a price is not met: the pack
// each mode offers, the look of a full energy bar, the purchase that closes it.
#include "StoreScreensFixture.h"

#include "app/TextFormatting.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"

namespace {

using namespace StoreScreensTesting;

class NeedMoreCoinsPopupTest : public StoreScreensTest {
protected:
    // The coefficients name the two packs the coins mode chooses between; they and the products
    // are in place before any popup opens.
    NeedMoreCoinsPopupTest() {
        Store()->AddContainer(new JsonSettingsStore::Container(
            uR"({"spenderCoinPack":"Bag of Coins","nonSpenderCoinPack":"Pile of Coins"})", u"CoreMechanicsCoefficients"));
        SetShippedProducts();
        mScenes->ChangeScene("CoverFlow", false);
        SettledIn("CoverFlow");
    }
    // The mode travels as the pointer's own value and is not an address: mode 0 arrives as a null
    // pointer and still means coins. Popup() is null if the popup never opened, which the callers
    // assert on.
    PaloSceneNeedMoreCoinsAndEnergyPopUp* Open(int32_t mode) {
        mScenes->ShowViewByName(kelvstl::string(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName), reinterpret_cast<void*>(intptr_t{mode}));
        TickUntil([&] { return Idle() && Popup(); });
        return Popup();
    }
    PaloSceneNeedMoreCoinsAndEnergyPopUp* Popup() const {
        return Screen<PaloSceneNeedMoreCoinsAndEnergyPopUp>(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName);
    }
    // Waits until the popup is gone; otherwise the next Open could find the old one by its name
    // and return before the new mode is shown.
    void Close() {
        mScenes->CloseTopView();
        TickUntil([&] { return Idle() && !mScenes->HasOpenPopups(); });
    }
};

TEST_F(NeedMoreCoinsPopupTest, EachModeOffersItsPackAndPlaysItsLook) {
    // An energy of -1 asks for a full bar, and a null item means that the popup has nothing to
    // sell.
    struct Row {
        const char* mCase;
        int32_t mMode;
        int32_t mSpenderThreshold;
        int32_t mEnergy;
        const char* mItem;
        const char* mAnimation;
        const char* mTitle;
    };
    const Row rows[] = {
        {"coins, a spender at the threshold", 0, 0, 3, "Bag of Coins", "animation_NeedMoreCoins", "STRID_CORE_MORECOINS_POPUP_TITLE"},
        {"coins, one cent short of a spender", 0, 1, 3, "Pile of Coins", "animation_NeedMoreCoins", "STRID_CORE_MORECOINS_POPUP_TITLE"},
        {"energy to start a game", 1, 1, 0, "Energy Recharge", "animation_EnergyRefill", "STRID_CORE_ENERGY_NEEDMORE"},
        {"energy asked about, not full", 2, 1, 3, "Energy Recharge", "animation_EnergyRefill", "STRID_CORE_ENERGY_NEEDMORE"},
        {"energy asked about, full", 2, 1, -1, nullptr, "animation_EnergyFull", "STRID_CORE_ENERGY_FULL"},
        {"tickets: the catalogue sells none", 3, 1, 3, nullptr, "animation_Tickets", "STRID_CORE_LESSTICKETS"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        // The player has spent nothing, so a threshold of 0 is met (0 >= 0) and gives the
        // spenders' Bag of Coins, while 1 is missed by a cent and gives the Pile of Coins.
        SetInt(u"GameplayCoefficients.CentsSpentToBeSpender", row.mSpenderThreshold);
        PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
        // The full bar is the wallet's own maximum, so the row holds whatever that is. The wallet
        // is refreshed after the write and before the opening, where mode 2 chooses between the
        // refill and the full look.
        Player()->SetPlayerDataInt(u"Energy", row.mEnergy < 0 ? wallet->GetEnergyMax() : row.mEnergy);
        wallet->RefreshEnergy();
        PaloSceneNeedMoreCoinsAndEnergyPopUp* popup = Open(row.mMode);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetMode(), row.mMode);
        if (row.mItem) {
            ASSERT_NE(popup->GetOfferedItem(), nullptr);
            EXPECT_EQ(popup->GetOfferedItem()->GetName(), row.mItem);
        } else {
            EXPECT_EQ(popup->GetOfferedItem(), nullptr);
        }
        EXPECT_EQ(popup->GetPlayedAnimation(), row.mAnimation);
        auto* title = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_MoreCoinsNeeded"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getLocalizationKey(), row.mTitle);
        EXPECT_FALSE(popup->GetWatchButton()->isVisible()) << "no video can be offered";
        // Without an offered item the buy button asks for nothing.
        mSent.Take();
        mPurchases.mIndexes.clear();
        Tap(popup, popup->GetBuyButton());
        EXPECT_EQ(Count(518), row.mItem ? 1 : 0);
        Close();
    }
}

TEST_F(NeedMoreCoinsPopupTest, OnlyTheOfferedPacksGrantClosesThePopup) {
    // One cent short of a spender again, so the offer is the Pile of Coins, product 1 at $0.99.
    SetInt(u"GameplayCoefficients.CentsSpentToBeSpender", 1);
    PaloSceneNeedMoreCoinsAndEnergyPopUp* popup = Open(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetOfferedItem(), nullptr);
    EXPECT_EQ(TextOf(popup, "Text_Price"), FormatCheckedTemplate("STRID_CORE_STORE_FORPRICE", "For %s", {"$0.99"}).c_str());
    Tap(popup, popup->GetBuyButton());
    EXPECT_EQ(mPurchases.mIndexes, std::vector<int32_t>{1});
    // The granted product's index is the pointer's value. Product 2 comes first and gets five
    // ticks in which a wrong close would show; only then does product 1 follow.
    Game()->MessageSend(593, reinterpret_cast<void*>(intptr_t{2}));
    Tick(5);
    EXPECT_TRUE(mScenes->IsViewOpen(kelvstl::string(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName))) << "another pack's grant";
    Game()->MessageSend(593, reinterpret_cast<void*>(intptr_t{1}));
    EXPECT_TRUE(TickUntil([&] { return Idle() && !mScenes->HasOpenPopups(); })) << "the offered pack's grant closes it";
}

} // namespace
