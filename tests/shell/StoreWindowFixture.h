#pragma once
// The store's window tests: the main menu's store with the catalogue the platform store delivers,
// the game held online, and the store's parts looked up by name.
#include "ScreensWindowFixture.h"

#include "screens/menus/PaloLayerCoinsPurse.h"
#include "screens/store/PaloLayerStoreLobby.h"
#include "sdk/store/StoreProduct.h"
#include "server/CommandManager.h"
#include "server/StoreCallbacks.h"

#include <memory>
#include <utility>
#include <vector>

namespace ShellTest {

using Zazi::RivoriApp::PaloLayerCoinsPurse;
using Zazi::RivoriApp::PaloLayerStoreLobby;
using Zazi::RivoriApp::PaloSceneManager;

// The store body's purple.
inline constexpr Colour kStorePurple{58, 34, 110, 24, 24};

class StoreWindowFixture : public ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    // The command layer's periodic check finds no network on the test machine: the game is
    // held online, as it is with a game server.
    static void HoldOnline() { Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true; }
    template <typename Condition>
    bool OnlineFramesUntil(Condition done) {
        return FramesUntil([&] {
            HoldOnline();
            return done();
        }, kSettleGameMs);
    }
    bool Idle() { return !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0; }
    static PaloLayerStoreLobby* Lobby() { return dynamic_cast<PaloLayerStoreLobby*>(ViewChild("ShopView", "FileNode_StoreLobby")); }
    static palo2d::Node* ShopButton() {
        for (const char* name : {"Button_Shop", "Button_Shop_discount"}) {
            palo2d::Node* button = ViewChild("CoverFlow", name);
            if (button && button->isVisible()) return button;
        }
        return nullptr;
    }
    static PaloLayerCoinsPurse* Purse() {
        for (const char* view : {"BG", "CoverFlow"}) {
            if (auto* purse = dynamic_cast<PaloLayerCoinsPurse*>(ViewChild(view, "ProjectNode_CoinPurse"))) return purse;
        }
        return nullptr;
    }
    // The catalogue the platform store delivers: the shipped catalogue's products with prices.
    void DeliverCatalogue() {
        Zazi::IPSP::StoreProductList list;
        const std::pair<int32_t, const char*> products[] = {{1, "$0.99"}, {2, "$4.99"}, {3, "$9.99"}, {5, "$0.99"},
                                                            {6, "$2.99"}, {8, "$4.99"}, {9, "$0.99"}};
        for (const auto& [index, price] : products) {
            mProducts.push_back(std::make_unique<Zazi::IPSP::StoreProduct>(nullptr, "title", index, "", "sku", 0.0, price, price));
            list.push_back(mProducts.back().get());
        }
        Zazi::RivoriApp::StoreCallbacks::OnStoreCatalog(&list);
    }
    void CloseTopPopup() {
        const size_t open = Scenes()->GetPopups().size();
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(OnlineFramesUntil([&] { return Scenes()->GetPopups().size() < open && Idle(); }));
    }

    std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> mProducts;
};

} // namespace ShellTest
