/*
 * Carries each store outcome from its game message to the player's record. HandleMessage sorts the
 * messages; for a completed purchase the product is looked up by index, its shop item is found in
 * the catalogue, and the item's prizes are paid into the profile, the wallet counters and the
 * helper inventories. The order after that matters: the transaction's id is recorded, the profile
 * is saved, and only then is the store told to finish. Popups, telemetry and the application's own
 * save go through the one installed services object, so those steps fall away while it is null,
 * but the grant itself still runs.
 */
#include "services/store/RivoriServiceMessageListener.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "data/strings/InsertedText.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/StoreCallbacks.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriProduct.h"
#include "services/store/ShopItemData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr const char* kListenerTrace = "RivoriServiceMessageListener";

// Register and Unregister both walk this table, so the handlers added and removed stay the same
// set. An id added here also needs its case in HandleMessage, which answers false for ids it does
// not know.
constexpr uint32_t kStoreOutcomeMessages[] = {
    RivoriServiceMessageListener::kMsgPurchaseCompleted,   RivoriServiceMessageListener::kMsgLatePurchaseCompleted,
    RivoriServiceMessageListener::kMsgPurchaseFailed,      StoreCallbacks::kMsgPurchaseRestored,
    RivoriServiceMessageListener::kMsgRestorePopupRequest, RivoriServiceMessageListener::kMsgRestoreFinished,
    RivoriServiceMessageListener::kMsgRestoreFinishedEmpty,
};

// The helper ids an unlock prize may fill an inventory for.
constexpr int32_t kLowestHelperId = 1;
// The bounds are inclusive. Unlock ids share one number space with markers such as
// kUnlockRealMoneyPurchase (1019), which lies above this range and so fills no inventory.
constexpr int32_t kHighestHelperId = 999;
// Where the wallet's coins and energy fly from: a fifth across, above the screen.
constexpr float kWalletStartX = 0.2f;
constexpr float kWalletStartY = -200.0f;

// Shared by all listeners and not owned: it is stored as given and not deleted here, so the object
// must outlive its use or be replaced by null first. Each use checks it for null.
IStoreOutcomeServices* sStoreServices = nullptr;

// Null until the user profile singleton exists; a non-null result therefore also proves that
// UserProfile::GetInstance can be used.
NetworkUserProfile* OutcomePlayer() {
    UserProfile* user = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    return user ? user->GetNetworkUserProfile() : nullptr;
}

// The longest value, "-2147483648", takes eleven characters and a terminator, so sixteen are
// enough.
kelvstl::string DecimalText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return kelvstl::string(text);
}

// The number travels in the pointer itself, so a receiver casts it back and must not dereference
// it. Without a game server the message is dropped.
void SendOutcome(uint32_t id, intptr_t word) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, reinterpret_cast<void*>(word));
}

// The catalogue element of a product index: the first whose product-id member holds it.
Json::JsonDomObject* FindShopElement(int32_t productIndex) {
    // The key depends on the build's region, so the same catalogue entry can carry a different
    // index for each region. Null when the settings store, the product list or a matching entry is
    // missing; the caller does not free the element.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* products = store ? store->GetArray(u"ShopItems.products", nullptr, true) : nullptr;
    if (!products) return nullptr;
    return store->FindArrayItemByInt(products, ShopItemData::GetProductIdKey(), productIndex);
}

int32_t PrizeInt(Json::JsonDomNode* prize, const char* name) {
    int32_t value = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(prize, name), INT32_MIN, INT32_MAX, value, name);
    return value;
}

// The member at its full width, for the amount rule; 0 when absent.
int32_t PrizeKind(Json::JsonDomNode* prize) {
    // The type's text goes through the same name table the shop cards use, so a card and a
    // purchase agree on what a prize is.
    kelvstl::string16 type;
    JsonUtil::GetWideString(JsonUtil::GetMember(prize, "type"), type);
    return FindShopPrizeTypeByName(type);
}

// A purchase grants something only when its item has a prize of a known kind.
bool HasGrantablePrize(Json::JsonDomNode* item) {
    // One prize of a known type is enough; unknown types beside it do not hold the purchase back.
    Json::JsonDomArray* prizes = JsonUtil::GetArrayMember(item, "prizes");
    const int32_t count = JsonUtil::GetArraySize(prizes);
    for (int32_t i = 0; i < count; ++i)
        if (PrizeKind(JsonUtil::GetArrayObject(prizes, i)) != kShopPrizeNone) return true;
    return false;
}

// Adds in 64 bits and then cuts to the 32-bit range: 2147483647 + 1 stays 2147483647, where a
// 32-bit addition would overflow.
int32_t SaturatedAmount(int32_t reward, int32_t bonus) {
    const int64_t sum = static_cast<int64_t>(reward) + bonus;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

void RivoriServiceMessageListener::SetServices(IStoreOutcomeServices* services) { sStoreServices = services; }

IStoreOutcomeServices* RivoriServiceMessageListener::GetServices() { return sStoreServices; }

// The server was handed this object as a handler, so it has to be taken off before the memory
// goes.
RivoriServiceMessageListener::~RivoriServiceMessageListener() { Unregister(); }

void RivoriServiceMessageListener::Register() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Without a server the flag stays false, so a later call can still register. The flag also
    // keeps a second call from adding the handlers twice.
    if (mRegistered || !server) return;
    for (uint32_t id : kStoreOutcomeMessages) server->AddHandler(this, id, false, 0);
    mRegistered = true;
}

void RivoriServiceMessageListener::Unregister() {
    if (!mRegistered) return;
    // The server may be gone already at the very end of shutdown; it took its handlers with it.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kStoreOutcomeMessages) server->RemoveHandler(this, id);
    }
    mRegistered = false;
}

// What data means depends on the id: the product index itself for a restored purchase, a yes or no
// for the popup request, a receipt for a completed purchase, and a pointer to a failure code, or
// null, for a failed one. True means the message was one of the listener's, even when nothing came
// of it.
bool RivoriServiceMessageListener::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    // The result is dropped because a restore answers false by design; it only puts the unlocks
    // back.
    case StoreCallbacks::kMsgPurchaseRestored:
        (void)GrantPurchasedPrizes(static_cast<int32_t>(reinterpret_cast<intptr_t>(data)), true);
        return true;
    // The answer holds until the next such request. It decides whether the end of the restore is
    // shown, and it also lets the success popup appear for a purchase whose grant answered false.
    case kMsgRestorePopupRequest: mRestorePopup = data != nullptr; return true;
    case kMsgRestoreFinished:
    case kMsgRestoreFinishedEmpty:
        if (mRestorePopup) ShowRestoreSuccessfullPopup(id == kMsgRestoreFinished);
        return true;
    case kMsgLatePurchaseCompleted:
    case kMsgPurchaseCompleted:
        // A completion without a receipt names no product, so it is taken as handled and nothing
        // is granted.
        if (data) OnPurchaseCompleted(id, data);
        return true;
    case kMsgPurchaseFailed: OnPurchaseFailed(static_cast<const int32_t*>(data)); return true;
    default: return false;
    }
}

void RivoriServiceMessageListener::OnPurchaseCompleted(uint32_t id, void* data) {
    const int32_t index = static_cast<const IPSP::StoreProductReceiptBase*>(data)->GetProductIndex();
    // A purchase granted and saved before the program ended, delivered again because the store
    // never heard of the grant: the store only finishes it now.
    ZaziSP::ZaziSPWrapper* wrapper = ZaziSP::ZaziSPWrapper::HasInstance() ? ZaziSP::ZaziSPWrapper::GetInstance() : nullptr;
    NetworkUserProfile* player = OutcomePlayer();
    // Compared by the transaction's id and not by the product index, so that a new purchase of the
    // same product is still granted.
    if (wrapper && player && player->HasGrantedPurchase(wrapper->GetPendingPurchaseId(index))) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kListenerTrace, 0, "Product %d was granted already; the store finishes it", index);
        wrapper->GrantItem(index);
        return;
    }
    const ZCoinProduct* product = ProductManager::HasInstance() ? ProductManager::GetInstance()->GetProduct(index) : nullptr;
    bool granted = false;
    if (product) {
        granted = OnProductPurchaseSuccessful(product);
    } else {
        ZAZI_TRACE(Trace::kTraceKindTrace, kListenerTrace, 0, "Product %d is not in the store's products; kept for later", index);
        ShowNetworkErrorPopup();
    }
    if (sStoreServices) {
        // The application saves whether or not the grant succeeded. The outcome logged next is 14
        // for a purchase not granted, 13 for one granted from the late message (588) and 12 for
        // one granted from the ordinary message (590).
        sStoreServices->SaveGameData();
        // A purchase that was not granted is no success, whichever way it arrived.
        const int32_t outcome = !granted ? kOutcomeFailedNetwork : id == kMsgLatePurchaseCompleted ? kOutcomeFailedServer : kOutcomeSuccess;
        sStoreServices->LogIapResult(outcome, DecimalText(index));
    }
}

void RivoriServiceMessageListener::OnPurchaseFailed(const int32_t* code) {
    // No code at all stands for a failure of the connection, so a fixed text is logged in place of
    // the number.
    if (!code) {
        if (sStoreServices) sStoreServices->LogIapResult(kOutcomeFailedNetwork, kelvstl::string("Network-Failure"));
        ShowNetworkErrorPopup();
        return;
    }
    const kelvstl::string text = DecimalText(*code);
    switch (*code) {
    // Logged with the same outcome as a cancelled purchase, but without a popup; the code in the
    // text tells the two apart.
    case ZaziSP::ZaziSPWrapper::kFailureAlreadyOwned:
        if (sStoreServices) sStoreServices->LogIapResult(kOutcomeCancelled, text);
        break;
    case ZaziSP::ZaziSPWrapper::kFailureDeferred:
        if (sStoreServices) sStoreServices->LogIapResult(kOutcomeAskToBuy, text);
        ShowDeferredStatePopup();
        break;
    case ZaziSP::ZaziSPWrapper::kFailureCancelled:
        if (sStoreServices) sStoreServices->LogIapResult(kOutcomeCancelled, text);
        ShowCancelPurchasePopup();
        break;
    default:
        if (sStoreServices) sStoreServices->LogIapResult(kOutcomeFailedNetwork, text);
        ShowRequestCantBeProcessPopup();
        break;
    }
}

// Works in a fixed order: find a grantable item, pay its prizes, note the spending, record the
// transaction's id, save, let the store finish, then tell the screens and the player. Returning
// false before the prizes are paid leaves the transaction with the store.
bool RivoriServiceMessageListener::OnProductPurchaseSuccessful(const ZCoinProduct* product) {
    if (!product) return false;
    const int32_t index = product->GetProductIndex();
    Json::JsonDomObject* item = FindShopElement(index);
    // Finishing a purchase that grants nothing would take the player's money for nothing: the
    // store keeps it until a catalogue can grant it.
    if (!item || !HasGrantablePrize(item)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kListenerTrace, 0, "Product %d has no shop item with prizes; kept for later", index);
        ShowRequestCantBeProcessPopup();
        return false;
    }
    ZaziSP::ZaziSPWrapper* wrapper = ZaziSP::ZaziSPWrapper::HasInstance() ? ZaziSP::ZaziSPWrapper::GetInstance() : nullptr;
    const bool granted = GrantPurchasedPrizes(index, false);
    NetworkUserProfile* player = OutcomePlayer();
    // GrantPurchasedPrizes also answers false when the player already owned one of the unlocks.
    // The spending and the purchase marker are then left out, while the save and the finishing
    // below still take place.
    if (granted && player) {
        // No null check is needed: the item was found in this store a few steps earlier.
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        int32_t cost = 0;
        store->ReadGain(u"analyticsCostInPennies", Zazi::Json::OutsideAmount::Kind::kPrice, cost, item);
        kelvstl::string productText;
        store->TryGetString(ShopItemData::GetProductIdKey(), productText, item);
        player->RecordPurchase(cost, productText);
        player->AddUnlock(kUnlockRealMoneyPurchase);
    }
    // The grant and its transaction's id reach the player's file, in one save, before the store
    // hears that the item was granted: a program ended before the save gets the purchase again
    // at its next start, one ended after it finds the id there and grants nothing again. An
    // unsaved grant leaves the transaction to the store, which delivers it again.
    if (player && wrapper) player->RecordGrantedPurchase(wrapper->GetPendingPurchaseId(index));
    // A non-null player means the profile singleton exists. Without a player nothing counts as
    // saved, and the store is not told to finish.
    const bool saved = player && UserProfile::GetInstance()->SaveSettings();
    if (saved && wrapper) {
        wrapper->GrantItem(index);
    } else if (!saved) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kListenerTrace, 0, "The grant of product %d was not saved; the store keeps its transaction", index);
    }
    SendOutcome(kMsgProductGranted, index);

    // The title from the platform store is the fallback name; an item with its own helpTitle shows
    // that string in the current language.
    if (granted || mRestorePopup) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        kelvstl::string name = product->GetTitle();
        if (store->HasKey(u"helpTitle", item) && sStoreServices) name = sStoreServices->GetLocalizedText(store->GetString(u"helpTitle", item));
        if (sStoreServices) {
            // The body's one "%s" takes the name; the table's text is used as a pattern only
            // through this fixed substitution, never as a printf format.
            const std::string body =
                StringPackager::PutInText(sStoreServices->GetLocalizedText(kelvstl::string("STRID_CORE_POPUP_PURCHASE_SUCCESS_BODY")).c_str(), "%s", name.c_str());
            sStoreServices->ShowPopup("STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", kelvstl::string(body.c_str()), true, kMsgSuccessPopupClosed);
        }
    }
    // Sweeps the commands at once when there is no sweeper, or when the sweeper is on its default
    // interval; with any other interval the commands are left to it.
    if (NARC::CommandManager::HasInstance() &&
        (!NARC::AppEngineCommandSweeper::HasInstance() || NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval()))
        NARC::CommandManager::GetInstance()->SweepAllNow();
    return true;
}

// Walks the catalogue's prize list directly rather than a ShopItemData, so it also works when no
// shop card was ever built. Prizes are paid one at a time, and one that is refused does not stop
// those after it.
bool RivoriServiceMessageListener::GrantPurchasedPrizes(int32_t productIndex, bool restoring) {
    Json::JsonDomObject* item = FindShopElement(productIndex);
    Json::JsonDomArray* prizes = JsonUtil::GetArrayMember(item, "prizes");
    const int32_t count = JsonUtil::GetArraySize(prizes);
    NetworkUserProfile* player = OutcomePlayer();
    // Leaves before anything is paid, so an item without prizes or a missing player changes
    // nothing.
    if (count < 1 || !player) return false;

    // Starts false for a restore, which has two effects: unlocks come back without their free
    // uses, and the function ends with false before the purchase is queued for analytics.
    bool ok = !restoring;
    int32_t lastKind = kShopPrizeCoins;
    std::vector<CurrencyItem> entries;
    // A fifth of the display's shorter side: 1000 pixels give 200. Without services the width
    // counts as 0 and the counters start at the left edge.
    const float x = kWalletStartX * (sStoreServices ? sStoreServices->GetPortraitWidth() : 0.0f);
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* prize = JsonUtil::GetArrayObject(prizes, i);
        const int32_t reward = PrizeInt(prize, "reward");
        const int32_t rewardId = PrizeInt(prize, "rewardId");
        int32_t amount = SaturatedAmount(reward, PrizeInt(prize, "rewardBonus"));
        const int32_t kind = PrizeKind(prize);
        // Set for each prize, refused ones included, so that after the loop it holds the kind of
        // the last prize in the list.
        lastKind = kind;
        if (kind == kShopPrizeUnlock) {
            const VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(rewardId);
            // Has to be asked before AddUnlock below, after which the id would always count as
            // owned. Once false, ok does not become true again for this item.
            if (ok) ok = !player->IsUnlocked(rewardId);
            if (helper && rewardId >= kLowestHelperId && rewardId <= kHighestHelperId && ok) {
                if (VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(rewardId, true)) {
                    inventory->AddQuantity(helper->GetNumFreePurchaseUses());
                    entries.push_back({0, rewardId, amount});
                }
            }
            // Runs for purchases and restores alike, and also for ids that belong to no helper.
            player->AddUnlock(rewardId);
            continue;
        }
        // Only unlocks are permanent. Coins, spins, energy and uses may have been spent since, and
        // a restore must not pay them a second time.
        if (restoring) continue;
        // A grant never takes away nor mints past its kind's ceiling: the amount rule decides on
        // the catalogue's whole numbers as the store's cards read them, so that a purchase pays
        // what its card showed, and a refused prize grants nothing.
        int32_t paidReward = 0;
        int32_t paidBonus = 0;
        if (!ShopItemData::ReadPrizeAmounts(prize, kind, paidReward, paidBonus)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, kListenerTrace, 0, "Product %d: prize %d refused", productIndex, i);
            continue;
        }
        // Cannot overflow: ReadPrizeAmounts has already checked this sum as a whole and refuses
        // the prize otherwise.
        amount = paidReward + paidBonus;
        switch (kind) {
        case kShopPrizeCoins:
            player->AddCoins(amount, NetworkUserProfile::kReasonRealMoney, kelvstl::string());
            // The profile holds the real balance and the wallet counter shows the coins arriving,
            // so both get the same amount.
            wallet->AddCoins(amount, x, kWalletStartY);
            break;
        case kShopPrizeSpins:
            player->AddSpins(amount);
            entries.push_back({1, rewardId, reward});
            break;
        case kShopPrizeTime: player->ResetDailyBonusBoard(amount); break;
        case kShopPrizeHelperUses:
            if (VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(rewardId, true)) {
                inventory->AddQuantity(amount);
                entries.push_back({0, rewardId, amount});
            }
            break;
        case kShopPrizeEnergy:
        case kShopPrizeEnergyMax:
            player->AddEnergy(amount);
            wallet->AddEnergy(amount, x, kWalletStartY);
            break;
        // Fills the energy up to capacity and adds the prize on top. With a capacity of 100, an
        // energy of 30 and an amount of 20, the room is 70 and the refill 90; at an energy of 120
        // the room is 0 and the refill 20.
        case kShopPrizeEnergyRecharge: {
            // Energy above capacity leaves no room to fill: the recharge gives its amount alone.
            const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(player->GetEnergyMax()) - player->GetPlayerDataEnergy());
            int32_t refill = 0;
            // The room can lift an accepted amount over the energy ceiling, so the total is
            // checked again. A refusal leaves the switch with nothing given, and the loop goes on
            // to the next prize.
            if (!Json::OutsideAmount::Gain(amount + room, Json::OutsideAmount::Kind::kEnergy, refill, "energy recharge")) break;
            if (sStoreServices) sStoreServices->LogEvent40020(refill, kelvstl::string("Energy-BuyRefill"));
            player->AddEnergy(refill);
            wallet->AddEnergy(refill, x, kWalletStartY);
            break;
        }
        default: break;
        }
    }
    // One call reports all the entries, before ok is looked at, so uses and spins paid beside an
    // unlock already owned are still logged. A restore collects no entries.
    if (!entries.empty() && sStoreServices)
        sStoreServices->LogCurrencyChange(entries.data(), static_cast<int32_t>(entries.size()), kCurrencyReasonPurchase, productIndex);
    if (!ok) return false;
    // Only players who share usage data are counted, and the last prize alone picks the queue:
    // coins followed by spins count as a power-up purchase, spins followed by coins as a coin
    // purchase.
    if (sStoreServices && UserProfile::GetInstance()->GetShareUsageData()) {
        if (!restoring && lastKind == kShopPrizeCoins)
            sStoreServices->QueueCoinPurchase(productIndex);
        else
            sStoreServices->QueuePowerupRealMoneyPurchase(productIndex);
    }
    return true;
}

// This popup and the four below pass string ids and false, so the services look the texts up, and
// all five close with the same message. Only the purchase success popup hands over finished text.
void RivoriServiceMessageListener::ShowNetworkErrorPopup() {
    if (sStoreServices) sStoreServices->ShowPopup("STRID_CORE_NOINTERNET", kelvstl::string("STRID_CORE_NOINTERNET_DESCRIPTION"), false, kMsgProblemPopupClosed);
}

void RivoriServiceMessageListener::ShowRequestCantBeProcessPopup() {
    if (sStoreServices)
        sStoreServices->ShowPopup("STRID_CORE_POPUP_NETWORKERROR_TITLE", kelvstl::string("STRID_CORE_POPUP_REQUESTCANTBEPROCESSED_TEXT"), false,
                                  kMsgProblemPopupClosed);
}

void RivoriServiceMessageListener::ShowCancelPurchasePopup() {
    if (sStoreServices)
        sStoreServices->ShowPopup("STRID_CORE_STORE_PURCHASECANCELED_TITLE", kelvstl::string("STRID_CORE_STORE_PURCHASECANCELED_BODY"), false,
                                  kMsgProblemPopupClosed);
}

void RivoriServiceMessageListener::ShowDeferredStatePopup() {
    if (sStoreServices)
        sStoreServices->ShowPopup("STRID_CORE_POPUP_PURCHASE_DEFERREDSTATE_TITLE", kelvstl::string("STRID_CORE_POPUP_PURCHASE_DEFERREDSTATE_DESC"), false,
                                  kMsgProblemPopupClosed);
}

// The title is the same either way; only the body tells whether anything came back.
void RivoriServiceMessageListener::ShowRestoreSuccessfullPopup(bool restored) {
    if (sStoreServices)
        sStoreServices->ShowPopup("STRID_CORE_STORE_RESTORETITLE",
                                  kelvstl::string(restored ? "STRID_CORE_STORE_RESTORED" : "STRID_CORE_STORE_NOTHING_TO_RESTORE"), false,
                                  kMsgProblemPopupClosed);
}

} // namespace Zazi::RivoriApp
