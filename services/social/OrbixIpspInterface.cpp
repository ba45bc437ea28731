#include "services/social/OrbixIpspInterface.h"

#include "sdk/wrapper/ZaziSPWrapper.h"

#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"

namespace Zazi::IPSP {

namespace {

struct LanguageCode {
    uint32_t mLanguageIndex;
    const char* mCode;
};

// The game's language indexes with a code other than English.
constexpr LanguageCode kCodes[] = {
    {0, "es"},  {2, "de"},  {3, "fr"},  {4, "it"},  {5, "nl"},  {8, "pt"},  {9, "pt"},
    {12, "ko"}, {16, "ru"}, {20, "zh"}, {23, "ja"}, {26, "fr"}, {27, "es"},
};

} // namespace

void OrbixIpspInterface::SetLanguage(uint32_t languageIndex) {
    mLanguageCode = "en";
    for (const LanguageCode& entry : kCodes) {
        if (entry.mLanguageIndex == languageIndex) mLanguageCode = entry.mCode;
    }
}

void OrbixIpspInterface::SetTrackingOptOut(int32_t flag) {
    if (flag == 1) {
        const int32_t types[kTrackingKeyCount] = {};
        const kelvstl::string values[kTrackingKeyCount];
        // The farewell's keys are all empty; it is logged before tracking stops.
        (void)LogTelemetryEvent(kEventTrackingFarewell, kTrackingKeyCount, types, values);
        (void)ZaziSP::ZaziSPWrapper::LogCustomEvent4(kEventTrackingFarewell, 0, "", 0, "", 0, "", 0, "");
    }
    mTrackingOptOut = flag;
    ZaziSP::ZaziSPWrapper::SetTrackingOptOut(flag);
}

int32_t OrbixIpspInterface::LogTelemetryEvent(int32_t eventType, int32_t count, const int32_t* types,
                                              const kelvstl::string* values) {
    if (count < kTrackingKeyCount || !types || !values || mTrackingOptOut == 1) return 0;
    TrackingEvent event;
    event.mEventType = eventType;
    for (int32_t key = 0; key < kTrackingKeyCount; ++key) {
        event.mKeyTypes[key] = types[key];
        event.mKeyValues[key] = values[key];
    }
    // The platform SDK's tracking queues and sends the event (while it tracks).
    std::vector<ZaziSP::ZaziSPWrapper::TrackingPair> pairs(kTrackingKeyCount);
    for (int32_t key = 0; key < kTrackingKeyCount; ++key) pairs[static_cast<size_t>(key)] = {types[key], values[key]};
    (void)ZaziSP::ZaziSPWrapper::LogCustomEvent10(eventType, pairs);
    if (mTrackingEvents.size() == kKeptTrackingEvents) mTrackingEvents.pop_front();
    mTrackingEvents.push_back(std::move(event));
    return 1;
}

void OrbixIpspInterface::Init(Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator;
    (void)Wrapper();
}

ZaziSP::ZaziSPWrapper* OrbixIpspInterface::Wrapper() {
    ZaziSP::ZaziSPWrapper* wrapper = ZaziSP::ZaziSPWrapper::GetInstance();
    // A store request before the start still reaches a wrapper that hears the store's answers:
    // a screen waiting on it would otherwise wait for good.
    if (!mWrapperStarted) {
        mWrapperStarted = true;
        wrapper->Init(mAllocator ? mAllocator : Allocator::GetDefaultAllocator());
    }
    return wrapper;
}

void OrbixIpspInterface::Shutdown() {
    if (ZaziSP::ZaziSPWrapper::HasInstance()) ZaziSP::ZaziSPWrapper::GetInstance()->Shutdown();
    mWrapperStarted = false;
}

void OrbixIpspInterface::SetCatalogCallback(CatalogCallback callback) {
    mCatalogCallback = callback;
    ZaziSP::ZaziSPWrapper::SetCatalogCallback(callback);
}

void OrbixIpspInterface::SetPurchaseResultCallback(PurchaseResultCallback callback) {
    mPurchaseResultCallback = callback;
    ZaziSP::ZaziSPWrapper::SetPurchaseResultCallback(callback);
}

void OrbixIpspInterface::SetRestoredItemCallback(RestoredItemCallback callback) {
    mRestoredItemCallback = callback;
    ZaziSP::ZaziSPWrapper::SetRestoredItemCallback(callback);
}

void OrbixIpspInterface::RefreshCatalog(int32_t value) {
    // Without the SDK's store there is no catalogue to wait for: the game's own catalogue
    // callback, called by name, hears so at once (623).
    if (!ZaziSP::ZaziSPWrapper::HasStore()) {
        RivoriApp::StoreCallbacks::OnStoreCatalog(nullptr);
        return;
    }
    Wrapper()->RefreshCatalog(value);
}

void OrbixIpspInterface::RestorePurchases() { Wrapper()->RestorePurchases(); }

void OrbixIpspInterface::Purchase(int32_t productIndex) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgPurchaseStarting);
    ZaziSP::ZaziSPWrapper* wrapper = Wrapper();
    if (!wrapper->FindProductByIndex(productIndex)) {
        // The game's own purchase-result callback, called by name rather than through the one
        // kept here, so the game sees 624 with code 3 whatever was installed.
        RivoriApp::StoreCallbacks::OnPurchaseResult(nullptr, RivoriApp::StoreCallbacks::kResultUnknownProduct);
        return;
    }
    wrapper->PurchaseItem(productIndex);
}

} // namespace Zazi::IPSP
