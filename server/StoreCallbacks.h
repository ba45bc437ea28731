#pragma once
// What the platform store reports reaches the game as messages on the game server: the purchase
// interface calls these plain functions, which the application installs once at launch, before
// the first screen. Each is thin: the store screens, the social-platform manager and the service
// listener act on the messages, and every message is sent synchronously, so its handlers have run
// when the callback returns.
#include "runtime/kelvstl/containers.h"
#include "sdk/store/StoreProduct.h"

#include <cstdint>

namespace Zazi::IPSP {
class StoreProductReceiptBase;
}

namespace Zazi::RivoriApp::StoreCallbacks {

// Game-server messages of the store.
constexpr uint32_t kMsgPurchaseRestored = 531;   // data word: the restored product index
constexpr uint32_t kMsgCatalogArrived = 621;     // payload: the StoreProductList
constexpr uint32_t kMsgCatalogMissing = 623;     // no payload: the catalog is empty or missing
constexpr uint32_t kMsgPurchaseFailed = 624;     // payload: pointer to the int32 result code
constexpr uint32_t kMsgPurchaseSucceeded = 625;  // payload: the purchase's receipt record
constexpr uint32_t kMsgStoreReportedNothing = 656;

// The result code the purchase interface gives for a product index the store does not know.
constexpr int32_t kResultUnknownProduct = 3;

void OnStoreCallback5(void* data);
void OnStoreCallback3(void* data, int32_t value);
void OnStoreCallback4(void* data, int32_t value);
void OnStoreCatalog(const IPSP::StoreProductList* products);
// A receipt for a purchase the store granted; null with the failure code otherwise.
void OnPurchaseResult(const IPSP::StoreProductReceiptBase* receipt, int32_t resultCode);
void OnStoreCallback6(void* data, int32_t value);
void OnMobileUserId(int32_t id);
void OnRestoredItem(int32_t productIndex);

} // namespace Zazi::RivoriApp::StoreCallbacks
