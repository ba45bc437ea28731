/*
 * Answers the player record's questions by passing them on to the manager or helper that knows,
 * and its popup requests by writing to the log. One object stands behind both pointers of the
 * shared PlayerRecordLinks from its construction to its destruction. The links do not own it.
 */
#include "shell/ApplicationPlayerServices.h"

#include "services/ads/UIApplicationDelegateHook.h"

#include "app/DeviceInfo.h"
#include "app/FontManager.h"
#include "app/LanguageConfig.h"
#include "board/StoreRegion.h"
#include "runtime/Trace.h"
#include "screens/battles/BattleTierManager.h"
#include "services/ads/AdsManager.h"
#include "services/social/SocialNetworkWrapper.h"

namespace Zazi::RivoriApp {

ApplicationPlayerServices::ApplicationPlayerServices() {
    PlayerRecordLinks& links = PlayerRecordLinks::Get();
    links.mPlatform = this;
    links.mScreens = this;
    links.mNorthAmericaBundle = Layout::IsNorthAmericaBundle();
}

ApplicationPlayerServices::~ApplicationPlayerServices() {
    PlayerRecordLinks& links = PlayerRecordLinks::Get();
    // Each link is cleared only while it still points here, so an object registered later keeps
    // its links when this one goes.
    if (links.mPlatform == this) links.mPlatform = nullptr;
    if (links.mScreens == this) links.mScreens = nullptr;
}

bool ApplicationPlayerServices::IsSocialLoggedIn() {
    return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
}

void ApplicationPlayerServices::RegisterPushComponent() { ::Zazi::Ads::UIApplicationDelegateHook::SetPushComponent(); }

kelvstl::string ApplicationPlayerServices::GetDeviceModel() {
    const char* model = DeviceInfo::GetDeviceModel();
    // A null model is turned into an empty string, because a string must not be built from a null
    // pointer.
    return kelvstl::string(model ? model : "");
}

// The popups belong to the menu screens, which this build does not have: the player record's
// request is kept in the log rather than lost.
void ApplicationPlayerServices::ShowNoInternetPopup() {
    ZAZI_TRACE(2, "Game", 0, "ApplicationPlayerServices: no internet connection");
}

void ApplicationPlayerServices::ShowErrorPopup(const char*, const char*) {
    ZAZI_TRACE(2, "Game", 0, "ApplicationPlayerServices: an error popup was asked for");
}

int32_t ApplicationPlayerServices::FindBattleTierIndex(const kelvstl::string& name) {
    const BattleTier* tier = BattleTierManager::GetInstance()->FindTierByName(name);
    // The answer is -1 when no tier has the name, so callers must test it before using it as an
    // index.
    return tier ? tier->mIndex : -1;
}

kelvstl::string16 ApplicationPlayerServices::GetStringTableFileName(int32_t language) {
    // The namespace qualifier is needed: without it the name would find this method itself and
    // recurse without end.
    return RivoriApp::GetStringTableFileName(language);
}

void ApplicationPlayerServices::OnLanguageChanged(int32_t language) {
    // With no font manager yet, the change is dropped here.
    if (FontManager* fonts = FontManager::GetApplicationFontManager()) fonts->SetLanguage(language);
}

void ApplicationPlayerServices::SetAdsNotChildDirected() { Ads::AdsManager::GetInstance()->ClearChildDirectedTreatment(); }

} // namespace Zazi::RivoriApp
