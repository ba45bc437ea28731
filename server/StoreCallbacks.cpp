#include "server/StoreCallbacks.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StoreProductReceiptBase.h"

#include <cstdio>

namespace Zazi::RivoriApp::StoreCallbacks {

namespace {

// Payloads are handed on as sent; the handlers only read them.
void Send(uint32_t id, const void* payload = nullptr) { SendGameMessage(id, const_cast<void*>(payload)); }

} // namespace

void OnStoreCallback5(void* data) {
    if (!data) Send(kMsgStoreReportedNothing);
}

// The third, fourth and sixth callbacks are installed so that the purchase interface has one to
// call; the game takes nothing from them.
void OnStoreCallback3(void*, int32_t) {}
void OnStoreCallback4(void*, int32_t) {}
void OnStoreCallback6(void*, int32_t) {}

void OnStoreCatalog(const IPSP::StoreProductList* products) {
    if (products && !products->empty())
        Send(kMsgCatalogArrived, products);
    else
        Send(kMsgCatalogMissing);
}

void OnPurchaseResult(const IPSP::StoreProductReceiptBase* receipt, int32_t resultCode) {
    if (receipt) {
        Send(kMsgPurchaseSucceeded, receipt);
        return;
    }
    // The handlers run inside the send, so the code on this frame outlives them.
    Send(kMsgPurchaseFailed, &resultCode);
}

void OnMobileUserId(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    if (NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr)
        profile->SetZaziMobileUserId(text);
}

void OnRestoredItem(int32_t productIndex) { Send(kMsgPurchaseRestored, reinterpret_cast<void*>(static_cast<intptr_t>(productIndex))); }

} // namespace Zazi::RivoriApp::StoreCallbacks
