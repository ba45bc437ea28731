#include "services/social/OrbixIpspInterface.h"

namespace Zazi::IPSP {

namespace {

struct LanguageCode {
    int32_t mLanguageId;
    const char* mCode;
};

// The string manager's ids of the languages the game ships.
constexpr LanguageCode kCodes[] = {
    {0, "es"},  {1, "en"},  {2, "de"},  {3, "fr"},  {4, "it"},  {5, "nl"},
    {9, "pt"},  {12, "ko"}, {16, "ru"}, {20, "zh"}, {23, "ja"}, {27, "es"},
};

} // namespace

void OrbixIpspInterface::SetLanguage(int32_t languageId) {
    mLanguageCode = "en";
    for (const LanguageCode& entry : kCodes) {
        if (entry.mLanguageId == languageId) mLanguageCode = entry.mCode;
    }
}

int32_t OrbixIpspInterface::LogTelemetryEvent(int32_t eventType, int32_t count, const int32_t* types,
                                              const kelvstl::string* values) {
    if (count < kTrackingKeyCount || !types || !values) return 0;
    TrackingEvent event;
    event.mEventType = eventType;
    for (int32_t key = 0; key < kTrackingKeyCount; ++key) {
        event.mKeyTypes[key] = types[key];
        event.mKeyValues[key] = values[key];
    }
    if (mTrackingEvents.size() == kKeptTrackingEvents) mTrackingEvents.pop_front();
    mTrackingEvents.push_back(std::move(event));
    return 1;
}

void OrbixIpspInterface::Purchase(int32_t) {
    if (mPurchaseResultCallback) mPurchaseResultCallback(nullptr, RivoriApp::StoreCallbacks::kResultUnknownProduct);
}

} // namespace Zazi::IPSP
