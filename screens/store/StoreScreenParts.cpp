/*
 * Turns plain values into what the store screens show, reports scene parts that are absent, and
 * passes purchases and telemetry on to their services. The text and image setters accept a null
 * widget, so a screen can hand over the result of Find without testing it first. ChoosePackLook
 * only builds names and plays nothing itself. No function here keeps state of its own between
 * calls.
 */
#include "screens/store/StoreScreenParts.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/PaloView.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "server/CommandManager.h"
#include "services/store/ShopItemData.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp::StoreScreens {

void ReportMiss(const char* sceneFile, const char* part) {
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

bool PlayNamed(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name) {
    return node && PlayTimelineStep(node, timeline, name, false, {});
}

void SetRawText(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

void SetTextId(palo2d::ui::Text* text, const kelvstl::string& id) {
    if (text) text->setString(id, false);
}

void ShowFrame(palo2d::ui::ImageView* image, const kelvstl::string& frame) {
    if (!image || frame.empty()) return;
    // An unknown frame is reported and the image keeps the picture it had.
    if (!palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        AssetMisses::Report(AssetMisses::Kind::kScenePart, frame.c_str(), -1);
        return;
    }
    image->loadTexture(frame, palo2d::ui::Widget::TextureResType::PLIST);
}

kelvstl::string Grouped(int32_t value) { return FormatNumberWithSeparator(value, GetThousandsSeparator()); }

kelvstl::string Times(int32_t value) { return "x" + Grouped(value); }

// For example onSale 1, dealt true and kind "Coins" give "animation_CoinsPriceSaleAndDeal" with
// the price badge; onSale 0 without a deal and with the default kind gives "animation_Normal" and
// a null badge. Any value other than 1 and 2 counts as no sale.
PackLook ChoosePackLook(int32_t onSale, bool dealt, const char* kind) {
    PackLook look;
    const char* name = nullptr;
    switch (onSale) {
    case 1:
        name = dealt ? "PriceSaleAndDeal" : "PriceSale";
        look.mBadgeWord = kPriceCutBadge;
        break;
    case 2:
        name = dealt ? "BonusSaleAndDeal" : "BonusSale";
        look.mBadgeWord = kBonusBadge;
        break;
    default: name = dealt ? "OnlyDeal" : "Normal"; break;
    }
    look.mAnimation = kelvstl::string("animation_") + kind + name;
    return look;
}


bool IsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

bool StoreReachable() { return IsOnline() || ZaziSP::ZaziSPWrapper::IsLocalSandbox(); }

void LogStoreEvent(int32_t action, const kelvstl::string& detail) {
    RivoriTelemetryCoordinator::GetInstance()->LogStoreEvent(action, detail);
}

palo2d::Node* BuildForView(const char* sceneFile, PaloView* view, const palo2d::Size& size) {
    palo2d::Node* node = nullptr;
    if (view) {
        // The view may already own widgets, and only those this build adds get LoadMembers: with 4
        // before and 7 after, indexes 4, 5 and 6 are loaded.
        const size_t before = view->GetWidgets().size();
        node = PaloSceneHelpers::CreateNodeForView(sceneFile, view, size);
        // Walks a copy, so a LoadMembers that changes the view's own list cannot invalidate the
        // loop.
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
        for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    }
    if (!node) ReportMiss(sceneFile, "root");
    return node;
}

void BuyProduct(const ShopItemData& item) {
    int32_t index = item.GetProductId();
    // The message carries the address of a local, so a receiver has to read the index before Send
    // returns.
    Send(kMsgBuyProduct, &index);
}

} // namespace Zazi::RivoriApp::StoreScreens
