/*
 * Keeps banners and interstitials as records by unit id and passes their requests to the
 * display-ad provider. A request first writes its record and then calls the provider, which may
 * answer inside that call through the callbacks; these update the record and tell the callback
 * target. A banner's record stays through a failed load, while an interstitial's is erased. The
 * provider, the target and the root frame are file-level and outlive the shared bridge. The lock
 * covers only making, fetching and destroying that bridge, not the work done on it.
 */
#include "services/ads/GoogleMobileAds.h"

#include "services/ads/GoogleMobileAdsWrapper.h"

#include "host/AppDelegate.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <memory>
#include <mutex>

namespace {

std::mutex gSharedBridgeLock;
std::unique_ptr<GoogleMobileAds> gSharedBridge;
IDisplayAdProvider* gDisplayProvider = nullptr;
// Not owned: whoever sets it has to set null before the target dies.
GoogleMobileAdsAdsListener* gCallbackTarget = nullptr;

// The host window's size until the application says otherwise.
AdRect gRootFrame{0.0f, 0.0f, static_cast<float>(Zazi::Brasq::HostOptions{}.mWidth),
                  static_cast<float>(Zazi::Brasq::HostOptions{}.mHeight)};
bool gRootLandscape = false;

IDisplayAdProvider& DisplayProvider() {
    return gDisplayProvider ? *gDisplayProvider : static_cast<IDisplayAdProvider&>(NoFillAdProvider::Shared());
}

const char* Text(const char* unitId) { return unitId ? unitId : ""; }

} // namespace

void NoFillAdProvider::RequestBanner(GoogleMobileAds& ads, const char* unitId, const AdRequest&) {
    ads.OnBannerFailed(unitId, kAdErrorNoFill);
}

void NoFillAdProvider::RequestInterstitial(GoogleMobileAds& ads, const char* unitId, const AdRequest&) {
    // This runs inside createInterstitial, so the entry made there is already erased when that
    // call returns.
    ads.OnInterstitialFailed(unitId, kAdErrorNoFill);
}

GoogleMobileAds& GoogleMobileAds::Shared() {
    // The lock is held while the bridge is built, so its constructor must not come back to Shared.
    std::lock_guard<std::mutex> hold(gSharedBridgeLock);
    if (!gSharedBridge) gSharedBridge = std::make_unique<GoogleMobileAds>();
    return *gSharedBridge;
}

void GoogleMobileAds::DestroyShared() {
    std::lock_guard<std::mutex> hold(gSharedBridgeLock);
    // References handed out by Shared are dead after this; the next Shared makes a new bridge with
    // no banners or interstitials.
    gSharedBridge.reset();
}

void GoogleMobileAds::SetProvider(IDisplayAdProvider* provider) { gDisplayProvider = provider; }

void GoogleMobileAds::SetCallbackTarget(GoogleMobileAdsAdsListener* target) { gCallbackTarget = target; }

GoogleMobileAdsAdsListener* GoogleMobileAds::GetCallbackTarget() { return gCallbackTarget; }

void GoogleMobileAds::SetRootView(const AdRect& frame, bool landscape) {
    // Takes effect at the next OnBannerReceived; banners already placed keep their frame.
    gRootFrame = frame;
    gRootLandscape = landscape;
}

GoogleMobileAds::GoogleMobileAds() : mLanguage("en") { logInfo("Initialized GoogleMobileAdsImpl"); }

void GoogleMobileAds::logInfo(const char* text) {
    if (!mDebugLogEnabled) return;
    ++mDebugLines;
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleMobileAds", 0, "[GoogleMobileAdsIMPL][error] %s", Text(text));
}

void GoogleMobileAds::setTagForChildDirectedTreatment(bool childDirected) {
    logInfo(childDirected ? "Tag for child directed treatment: true" : "Tag for child directed treatment: false");
    tagForChild = childDirected ? 0 : 1;
}

AdSize GoogleMobileAds::getBannerSizeFromInt(int32_t size) {
    switch (size) {
    case 1: return {468.0f, 60.0f, 0};
    case 2: return {728.0f, 90.0f, 0};
    case 3: return {300.0f, 250.0f, 0};
    case 4: return {0.0f, 0.0f, 18};
    case 5: return {0.0f, 0.0f, 26};
    case 6: return {120.0f, 600.0f, 0};
    // 0, and any size the game never asks for: the standard banner.
    default: return {320.0f, 50.0f, 0};
    }
}

AdRequest GoogleMobileAds::createRequest() const {
    AdRequest request;
    request.mLanguage = mLanguage.c_str();
    request.mTestDeviceId = enableTestAds ? kTestDeviceId : "";
    request.mTagForChild = tagForChild;
    return request;
}

// ---- Banners ----------------------------------------------------------------------------------

void GoogleMobileAds::createBanner(const char* unitId, int32_t size, int32_t gravity) {
    const kelvstl::string id(Text(unitId));
    logInfo("createBanner: request");
    const AdSize adSize = getBannerSizeFromInt(size);
    BannerView view;
    view.mFrame = AdRect{0.0f, 0.0f, adSize.mWidth, adSize.mHeight};
    view.mRequests = 1;
    // An earlier banner of the same unit is replaced, its request count starting again at 1. Both
    // maps have to be filled before the provider is asked, because it may answer at once and
    // OnBannerReceived drops an answer that lacks either entry.
    bannersById[id] = view;
    rectsForViewById[id] = GoogleMobileAdsCGRectHolder::holderWithRect(view.mFrame, gravity);
    logInfo("createBanner: view made");
    const AdRequest request = createRequest();
    DisplayProvider().RequestBanner(*this, id.c_str(), request);
}

bool GoogleMobileAds::isBannerCreated(const char* unitId) const {
    return bannersById.find(kelvstl::string(Text(unitId))) != bannersById.end();
}

void GoogleMobileAds::showBanner(const char* unitId) {
    logInfo("showBanner");
    // Only the flag changes, so a banner hidden and shown again needs no new request; an unknown
    // unit is left alone.
    auto found = bannersById.find(kelvstl::string(Text(unitId)));
    if (found != bannersById.end()) found->second.mHidden = false;
}

void GoogleMobileAds::hideBanner(const char* unitId) {
    logInfo("hideBanner");
    auto found = bannersById.find(kelvstl::string(Text(unitId)));
    if (found != bannersById.end()) found->second.mHidden = true;
}

void GoogleMobileAds::refreshBanner(const char* unitId) {
    logInfo("refreshBanner");
    const kelvstl::string id(Text(unitId));
    auto found = bannersById.find(id);
    if (found == bannersById.end()) return;
    // The view, its frame and any ad it has stay as they are while the new one is asked for.
    ++found->second.mRequests;
    const AdRequest request = createRequest();
    DisplayProvider().RequestBanner(*this, id.c_str(), request);
}

void GoogleMobileAds::destroyBanner(const char* unitId) {
    logInfo("destroyBanner");
    const kelvstl::string id(Text(unitId));
    // Both entries go together; an ad that arrives later finds neither, and the target is not told
    // of it.
    bannersById.erase(id);
    rectsForViewById.erase(id);
}

void GoogleMobileAds::OnBannerReceived(const char* unitId) {
    logInfo("adViewDidReceiveAd");
    const kelvstl::string id(Text(unitId));
    auto view = bannersById.find(id);
    auto holder = rectsForViewById.find(id);
    if (view == bannersById.end() || holder == rectsForViewById.end()) return;
    AdRect root = gRootFrame;
    // The root is a copy, so the swap leaves gRootFrame as set. A root at 0, 0 of 768 by 1024 in
    // landscape counts as 1024 by 768, and a 320 by 50 banner lands at x = 512 - 160 = 352 and y =
    // 768 - 50 = 718.
    if (gRootLandscape) std::swap(root.mWidth, root.mHeight);
    // The banner sits at the bottom centre of the game's view whatever gravity it was asked with.
    const AdRect& made = holder->second.mRect;
    AdRect& frame = view->second.mFrame;
    frame.mX = root.mX + root.mWidth * 0.5f - made.mWidth * 0.5f;
    frame.mY = root.mY + root.mHeight - made.mHeight;
    view->second.mHasAd = true;
    logInfo("Gravity . Banner view's frame placed");
    if (gCallbackTarget) gCallbackTarget->OnAdLoaded(id.c_str());
}

void GoogleMobileAds::OnBannerFailed(const char* unitId, int32_t errorCode) {
    logInfo("adView:didFailToReceiveAdWithError");
    // The banner stays: the next decision that shows it shows the view it has.
    if (gCallbackTarget) gCallbackTarget->OnAdFailedToLoad(Text(unitId), errorCode);
}

void GoogleMobileAds::OnBannerWillPresentScreen(const char* unitId) {
    logInfo("adViewWillPresentScreen");
    if (gCallbackTarget) gCallbackTarget->OnAdOpened(Text(unitId));
}

void GoogleMobileAds::OnBannerWillDismissScreen(const char*) { logInfo("adViewWillDismissScreen"); }

void GoogleMobileAds::OnBannerDidDismissScreen(const char* unitId) {
    logInfo("adViewDidDismissScreen");
    if (gCallbackTarget) gCallbackTarget->OnAdClosed(Text(unitId));
}

void GoogleMobileAds::OnBannerWillLeaveApplication(const char* unitId) {
    logInfo("adViewWillLeaveApplication");
    if (gCallbackTarget) gCallbackTarget->OnAdLeftApplication(Text(unitId));
}

// ---- Interstitials ----------------------------------------------------------------------------

void GoogleMobileAds::createInterstitial(const char* unitId) {
    logInfo("createInterstitial");
    const kelvstl::string id(Text(unitId));
    // Overwrites any entry of the unit, so its ready and presented marks start afresh. It is in
    // place before the request because OnInterstitialReceived ignores a unit without one.
    interstitialById[id] = Interstitial();
    const AdRequest request = createRequest();
    DisplayProvider().RequestInterstitial(*this, id.c_str(), request);
}

void GoogleMobileAds::showInterstitial(const char* unitId) {
    logInfo("showInterstitial");
    const kelvstl::string id(Text(unitId));
    auto found = interstitialById.find(id);
    // An interstitial on screen is not shown over itself.
    if (found != interstitialById.end() && found->second.mPresented) return;
    if (found == interstitialById.end() || !found->second.mReady) {
        // Nothing to show now: the ad is asked for, so that a later call finds it ready.
        createInterstitial(id.c_str());
        // The iterator may be dead here, since a request that fails at once erases the entry.
        return;
    }
    // Set before the provider is called, so a second show asked for during the call is refused.
    // The iterator is not used after that call, as a dismissal inside it erases the entry.
    found->second.mPresented = true;
    DisplayProvider().PresentInterstitial(*this, id.c_str());
    if (gCallbackTarget) gCallbackTarget->OnAdOpened(id.c_str());
}

void GoogleMobileAds::destroyInterstitial(const char* unitId) {
    logInfo("destroyInterstitial");
    interstitialById.erase(kelvstl::string(Text(unitId)));
}

void GoogleMobileAds::OnInterstitialReceived(const char* unitId) {
    logInfo("interstitialDidReceiveAd");
    auto found = interstitialById.find(kelvstl::string(Text(unitId)));
    // A load that answers after destroyInterstitial is dropped without telling the target.
    if (found == interstitialById.end()) return;
    found->second.mReady = true;
    if (gCallbackTarget) gCallbackTarget->OnAdLoaded(Text(unitId));
}

void GoogleMobileAds::OnInterstitialFailed(const char* unitId, int32_t errorCode) {
    logInfo("interstitial:didFailToReceiveAdWithError");
    const kelvstl::string id(Text(unitId));
    // The entry goes before the target is told, so a target that asks to show the unit from its
    // callback starts a new request.
    destroyInterstitial(id.c_str());
    if (gCallbackTarget) gCallbackTarget->OnAdFailedToLoad(id.c_str(), errorCode);
}

void GoogleMobileAds::OnInterstitialWillPresent(const char*) { logInfo("interstitialWillPresentScreen"); }

void GoogleMobileAds::OnInterstitialWillDismiss(const char* unitId) {
    logInfo("interstitialWillDismissScreen");
    const kelvstl::string id(Text(unitId));
    // Told while the closed ad's entry is still there and marked presented, so a show of this unit
    // from within the callback does nothing.
    if (gCallbackTarget) gCallbackTarget->OnAdClosed(id.c_str());
    // The next ad of the unit is asked for at once.
    destroyInterstitial(id.c_str());
    createInterstitial(id.c_str());
}

void GoogleMobileAds::OnInterstitialDidDismiss(const char* unitId) {
    logInfo("interstitialDidDismissScreen");
    // Comes on top of the OnAdClosed sent at will-dismiss, so the target has to bear two for one
    // ad.
    if (gCallbackTarget) gCallbackTarget->OnAdClosed(Text(unitId));
}

void GoogleMobileAds::OnInterstitialWillLeaveApplication(const char* unitId) {
    logInfo("interstitialWillLeaveApplication");
    if (gCallbackTarget) gCallbackTarget->OnAdLeftApplication(Text(unitId));
}

// ---- Lookups ----------------------------------------------------------------------------------

const GoogleMobileAds::BannerView* GoogleMobileAds::FindBanner(const char* unitId) const {
    auto found = bannersById.find(kelvstl::string(Text(unitId)));
    // The pointer goes into the map and is dead once destroyBanner erases the unit.
    return found == bannersById.end() ? nullptr : &found->second;
}

const GoogleMobileAdsCGRectHolder* GoogleMobileAds::FindBannerRect(const char* unitId) const {
    auto found = rectsForViewById.find(kelvstl::string(Text(unitId)));
    return found == rectsForViewById.end() ? nullptr : &found->second;
}

const GoogleMobileAds::Interstitial* GoogleMobileAds::FindInterstitial(const char* unitId) const {
    auto found = interstitialById.find(kelvstl::string(Text(unitId)));
    // Not to be kept: a failed load or a dismissal erases the entry it points to.
    return found == interstitialById.end() ? nullptr : &found->second;
}
