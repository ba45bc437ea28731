#pragma once
// The store screens over the shipped registry, scene files and shop catalogue, on the test's
// clock: the boot screens' fixture with the store's readers, the catalogue the package ships
// read by the shop-item manager, and the store's products (with their prices) installed as the
// platform store's catalogue installs them.
#include "../menus/BootScreensFixture.h"

#include "data/io/AppFolders.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/store/PaloLayerStoreLobby.h"
#include "screens/store/PaloSceneStore.h"
#include "screens/store/StoreScreenReaders.h"
#include "sdk/store/StoreProduct.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ProductManager.h"
#include "services/store/ShopItemManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace StoreScreensTesting {

using namespace Zazi::RivoriApp;

class StoreScreensTest : public BootScreens::BootScreensTest {
protected:
    StoreScreensTest() {
        (void)StoreScreenReadersRegistered();
        (void)PaloSceneCoverFlow::IsRegistered();
        // The shipped catalogue, read as the game reads it.
        EXPECT_TRUE(Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets").c_str()));
        EXPECT_TRUE(Store()->Load(u"Coefficients/ShopItems.json"));
        ShopItemManager::GetInstance()->Load();
        // The social-platform manager asks the platform store for the catalogue.
        (void)RivoriSPManager::GetInstance();
        for (unsigned id : {518u, 530u, 346u, 593u, 623u, 698u}) Game()->AddHandler(&mSent, id, false, 1000);
        Game()->AddHandler(&mPurchases, 518u, false, 1000);
    }
    ~StoreScreensTest() override {
        Game()->RemoveHandlerFromAll(&mSent);
        Game()->RemoveHandlerFromAll(&mPurchases);
        mScenes->ChangeScene("CoverFlow", true);
        Tick(60);
        ShopItemManager::DestroyInstance();
        ProductManager::DestroyInstance();
        RivoriSPManager::DestroyInstance();
        Zazi::IO::SetResourceFolderPath(nullptr);
    }
    void SetShop(const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ShopItems"));
        ShopItemManager::GetInstance()->Load();
    }
    // The store's products: index and formatted price.
    void SetProducts(const std::vector<std::pair<int32_t, std::string>>& products) {
        mProducts.clear();
        Zazi::IPSP::StoreProductList list;
        for (const auto& [index, price] : products) {
            mProducts.push_back(std::make_unique<Zazi::IPSP::StoreProduct>(nullptr, "title", index, "", "sku", 0.0, price.c_str(), price.c_str()));
            list.push_back(mProducts.back().get());
        }
        if (list.empty()) ProductManager::GetInstance()->InstallEmpty();
        else ProductManager::GetInstance()->InstallCatalogue(&list);
    }
    void SetShippedProducts() { SetProducts({{1, "$0.99"}, {2, "$4.99"}, {3, "$9.99"}, {5, "$0.99"}, {6, "$2.99"}, {8, "$4.99"}, {9, "$0.99"}}); }

    void Online(bool online) {
        mOnline = online;
        SetOnline(online);
    }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    bool SettledIn(const char* view) {
        return TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == view; });
    }
    PaloLayerStoreLobby* Lobby() const { return Child<PaloLayerStoreLobby>("ShopView", "FileNode_StoreLobby"); }
    // From the main menu into the store, its slide-in played out.
    void OpenStore() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(SettledIn("CoverFlow"));
        SetOnline(mOnline);
        mScenes->ChangeScene("ShopView", false);
        // The command layer's periodic check finds no network here: the test holds the state it
        // asked for.
        ASSERT_TRUE(TickUntil([&] {
            SetOnline(mOnline);
            return Idle() && Lobby() && (Lobby()->HasSlidIn() || mScenes->GetCurrentSceneName() != "ShopView");
        }));
        Tick(4);
    }
    static std::string TextOf(palo2d::Node* root, const char* name) {
        auto* text = root ? dynamic_cast<palo2d::ui::Text*>(root->getChildByName(name)) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("(missing)");
    }
    static void Tap(palo2d::ui::Widget* widget, palo2d::Node* button) {
        ASSERT_NE(button, nullptr);
        dynamic_cast<PaloScreenWidgetBase*>(widget)->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    int Count(unsigned id) const {
        int count = 0;
        for (const std::string& entry : mSent.heard) count += entry == std::to_string(id);
        return count;
    }

    // The product index of each purchase asked for (518 carries a pointer that lives only while
    // the message is handled).
    class PurchaseRequests : public Zazi::Messaging::IHandler {
    public:
        bool HandleMessage(unsigned int, void* data) override {
            mIndexes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
            return false;
        }
        std::vector<int32_t> mIndexes;
    };

    std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> mProducts;
    PurchaseRequests mPurchases;
    bool mOnline = true;
};

} // namespace StoreScreensTesting
