/*
 * Hands the work to one platform object that lives as long as the adapter.
 */
#include "services/ads/VideoAdAdapter.h"

#include "services/ads/GoogleIMAiOS.h"

VideoAdAdapter::VideoAdAdapter() : mPlatform(std::make_unique<GoogleIMAiOS>()) {}

// Defined here, where GoogleIMAiOS is a complete type, as the unique_ptr needs to delete it.
VideoAdAdapter::~VideoAdAdapter() = default;

void VideoAdAdapter::Initialize() { mPlatform->initialize(); }

void VideoAdAdapter::Shutdown() { mPlatform->shutdown(); }

void VideoAdAdapter::ShowInterstitialWithId(const char* address) { mPlatform->showInterstitialWithId(address); }

// Pending means a loader exists but no video view is shown yet.
bool VideoAdAdapter::IsRequestPending() const { return mPlatform->HasAdsLoader() && !mPlatform->IsVideoViewShown(); }

void VideoAdAdapter::CancelPendingRequest() { mPlatform->cancelPendingRequest(); }
