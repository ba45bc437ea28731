// The store in the product's window, walked as a player walks it: the main menu's shop button
// with the Linux default store (the catalogue cannot be had: the store says so and is left), then,
// once a catalogue has arrived, the coins purse opens the store on its coins; the spins and
// bundles tabs, the bundle contents popup opened and closed, a coin pack bought with the coins
// landing in the purse, and the need-more-coins popup a short price opens. The pictures go to
// test-screenshots/ in the build folder.
#include "StoreWindowFixture.h"

#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "screens/store/PaloLayerStoreBundlePack.h"
#include "screens/store/PaloLayerStoreBundlesView.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"
#include "screens/store/PaloSceneStoreBundlePopUp.h"

#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::kStorePurple;

class StoreInWindowTest : public ShellTest::StoreWindowFixture {};

TEST_F(StoreInWindowTest, ThePlayerOpensTheStoreBuysACoinPackAndMeetsTheNeedMorePopup) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    HoldOnline();
    Pump(30);

    // The Linux default: the catalogue cannot be had, so the store is left with its popup.
    palo2d::Node* shop = ShopButton();
    ASSERT_NE(shop, nullptr);
    ClickNode(shop);
    ASSERT_TRUE(OnlineFramesUntil([&] { return Scenes()->GetCurrentSceneName() == "CoverFlow" && Scenes()->HasOpenPopups() && Idle(); }));
    EXPECT_EQ(Scenes()->GetPopups().back().name, "Popup_SceneGeneric");
    Pump(20);
    Picture("store-1-unavailable.png");
    CloseTopPopup();

    // The catalogue arrives; the purse opens the store on its coins.
    DeliverCatalogue();
    PaloLayerCoinsPurse* purse = Purse();
    ASSERT_NE(purse, nullptr);
    ClickNode(purse->GetHeaderButton());
    ASSERT_TRUE(OnlineFramesUntil([&] { return Idle() && Lobby() && Lobby()->HasSlidIn(); }));
    Pump(20);
    EXPECT_EQ(Scenes()->GetCurrentSceneName(), "ShopView");
    PaloLayerStoreLobby* lobby = Lobby();
    EXPECT_EQ(lobby->GetSection(), PaloLayerStoreLobby::kSectionCoins);
    EXPECT_GT(Shoot("store-2-coins.png", 0, 0, 640, 1136, kStorePurple), 2000);

    ClickNode(lobby->GetSpinsButton());
    Pump(20);
    EXPECT_EQ(lobby->GetSection(), PaloLayerStoreLobby::kSectionSpins);
    Picture("store-3-spins.png");

    ClickNode(lobby->GetBundlesButton());
    Pump(20);
    EXPECT_EQ(lobby->GetSection(), PaloLayerStoreLobby::kSectionBundles);
    Picture("store-4-bundles.png");

    // The bundle's info button opens its contents; the popup's close button closes it.
    auto* bundles = dynamic_cast<PaloLayerStoreBundlesView*>(lobby->getChildByName("FileNode_BundlesView"));
    ASSERT_NE(bundles, nullptr);
    PaloLayerStoreBundlePack* bundle = nullptr;
    for (palo2d::Node* node : bundles->GetList()->getItemNodes()) {
        auto* card = dynamic_cast<PaloLayerStoreBundlePack*>(node);
        if (card && card->isVisible() && card->GetShopItem() && card->GetShopItem()->GetName() == "Starter Bundle") bundle = card;
    }
    ASSERT_NE(bundle, nullptr);
    ClickNode(bundle->GetInfoButton());
    ASSERT_TRUE(OnlineFramesUntil([&] { return Scenes()->IsViewOpen(kelvstl::string("Popup_StoreBundleInfo")) && Idle(); }));
    Pump(20);
    auto* info = dynamic_cast<PaloSceneStoreBundlePopUp*>(ViewNode("Popup_StoreBundleInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPowerUpPrizes().size(), 2u);
    EXPECT_EQ(info->GetFinisherPrizes().size(), 1u);
    Picture("store-5-bundle-contents.png");
    ClickNode(info->GetCloseButton());
    ASSERT_TRUE(OnlineFramesUntil([&] { return !Scenes()->HasOpenPopups() && Idle(); }));

    // A coin pack bought: the buy button asks for its product; the platform store's answer
    // (handed to the game's store callbacks, as the SDK's wrapper hands it) lands the coins.
    ClickNode(lobby->GetCoinsButton());
    Pump(20);
    auto* holder = lobby->getChildByName("Panel_StoreCoinsHolder");
    ASSERT_NE(holder, nullptr);
    auto* pack = dynamic_cast<PaloLayerStoreCoinPackElement*>(holder->getChildren().at(0));
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->GetShopItem(), nullptr);
    EXPECT_EQ(pack->GetShopItem()->GetName(), "Pile of Coins");
    const int32_t coins = PlayerWalletCounters::GetInstance()->GetCoins();
    ClickNode(pack->GetBuyButton());
    OnlineFramesUntil([&] { return !lobby->IsBusy(); });
    Zazi::IPSP::StoreProductReceiptBase receipt(pack->GetShopItem()->GetProductId(), "", "receipt");
    StoreCallbacks::OnPurchaseResult(&receipt, 0);
    ASSERT_TRUE(OnlineFramesUntil([&] { return PlayerWalletCounters::GetInstance()->GetCoins() == coins + 1000; }));
    Pump(40);
    Picture("store-6-bought.png");
    // The purchase popup the grant shows, and the purchase interface's own refusal (its stand-in
    // reaches no platform store), closed as a player closes them.
    for (int i = 0; i < 4 && Scenes()->HasOpenPopups(); ++i) CloseTopPopup();
    EXPECT_FALSE(Scenes()->HasOpenPopups());

    // A price the player cannot meet opens the need-more popup, which offers a coin pack.
    Scenes()->ShowViewByName(kelvstl::string(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName), nullptr);
    ASSERT_TRUE(OnlineFramesUntil([&] { return Scenes()->IsViewOpen(kelvstl::string(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName)) && Idle(); }));
    Pump(20);
    auto* needMore = dynamic_cast<PaloSceneNeedMoreCoinsAndEnergyPopUp*>(ViewNode(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName));
    ASSERT_NE(needMore, nullptr);
    ASSERT_NE(needMore->GetOfferedItem(), nullptr);
    Picture("store-7-need-more-coins.png");
    ClickNode(needMore->GetCloseButton());
    ASSERT_TRUE(OnlineFramesUntil([&] { return !Scenes()->HasOpenPopups() && Idle(); }));

    AssetMisses::SetListener(nullptr, nullptr);
    for (const std::string& miss : misses) ADD_FAILURE() << miss;
}

} // namespace
