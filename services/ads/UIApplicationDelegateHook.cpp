/*
 * Passes application events on to the platform SDK's life-cycle component and the
 * marketing-content manager, and registers the player for push notes. The hook lives in native
 * handle 0, where Create puts it and where the static functions and notification callbacks look it
 * up. DidFinishLaunching adds the observers, and the SDK's setup notice then leads through
 * RegisterPushOrracomponent to Register. Register needs an age, an alias and a component, and does
 * nothing while one of them is missing.
 */
#include "services/ads/UIApplicationDelegateHook.h"

#include "services/ads/CrashReporter.h"
#include "services/ads/PNConnectionDelegate.h"
#include "services/ads/UpsightManager.h"

#include "app/TextConversion.h"
#include "platform/NativeHandle.h"
#include "platform/NotificationCenter.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "sdk/bridge/BaseBridge.h"
#include "sdk/core/VantaApplicationLifeCycleImpl.h"

#include <json/reader.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace Zazi::Ads {

namespace {

using RivoriApp::UpsightManager;

// Finds the hook through the native handle instead of the callback's argument, so a notice that
// arrives when no hook is set does nothing.
void OnPushComponentSetUp(void*) {
    if (UIApplicationDelegateHook* hook = UIApplicationDelegateHook::Get()) hook->RegisterPushOrracomponent();
}

void OnRegistered(void*) { ZAZI_TRACE(1, "RivoriApp", 0, "Push Orra Registration Successful"); }

void OnRegistrationFailed(void*) { ZAZI_TRACE(1, "RivoriApp", 0, "Push Orra Registration Failed"); }

int32_t CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace

UIApplicationDelegateHook::~UIApplicationDelegateHook() {
    // The observers were added with this object as their key, so they must go before it does, or a
    // later notice would refer to a destroyed hook.
    if (mObserving) Brasq::NotificationCenter::RemoveObserver(this);
}

void UIApplicationDelegateHook::Create() {
    if (Brasq::GetNativeHandle(0)) return;
    // Stored as the interface pointer on purpose: Destroy and Get cast the untyped handle back to
    // exactly that type, and a pointer to the derived class could differ from it.
    Brasq::IApplicationDelegateHook* hook = new UIApplicationDelegateHook();
    Brasq::SetNativeHandle(hook, 0);
}

void UIApplicationDelegateHook::Destroy() {
    auto* hook = static_cast<Brasq::IApplicationDelegateHook*>(Brasq::GetNativeHandle(0));
    if (!hook) return;
    // Cleared before the delete, so nothing that runs during destruction can still reach the hook
    // through Get.
    Brasq::SetNativeHandle(nullptr, 0);
    delete hook;
}

UIApplicationDelegateHook* UIApplicationDelegateHook::Get() {
    // Gives null both for an empty handle and for a hook of another class.
    return dynamic_cast<UIApplicationDelegateHook*>(static_cast<Brasq::IApplicationDelegateHook*>(Brasq::GetNativeHandle(0)));
}

void UIApplicationDelegateHook::AddCrashReporterCustomKey(const char* key, const char* value) { CrashReporter::SetCustomKey(key, value); }

void UIApplicationDelegateHook::DidFinishLaunching(const Brasq::Properties*) {
    (void)UpsightManager::GetInstance();
    // A repeated launch event must not add the observers twice, or each notice would be handled
    // twice.
    if (!mObserving) {
        Brasq::NotificationCenter::AddObserver(Vanta::kVantaPushOrraSetupComplete, &OnPushComponentSetUp, this);
        Brasq::NotificationCenter::AddObserver(kRegisteredNotice, &OnRegistered, this);
        Brasq::NotificationCenter::AddObserver(kErrorNotice, &OnRegistrationFailed, this);
        mObserving = true;
    }
}

void UIApplicationDelegateHook::DidReceiveRemoteNotification(const char* payload) {
    std::shared_ptr<Vanta::VantaApplicationLifeCycleImpl> lifeCycle = Vanta::VantaApplicationLifeCycleImpl::getComponent();
    if (!lifeCycle) return;
    ::Json::Value userInfo(::Json::objectValue);
    // The parser's result is not checked; the next line replaces anything that is not an object. A
    // payload of "[1]" therefore arrives as an empty object.
    if (payload && *payload) ::Json::Reader().parse(payload, payload + std::strlen(payload), userInfo, false);
    lifeCycle->notifyPushNotificationReceived(0, userInfo.isObject() ? userInfo : ::Json::Value(::Json::objectValue));
}

void UIApplicationDelegateHook::OpenUrlFromSource(const char* url, const char* sourceApplication) {
    if (std::shared_ptr<Vanta::VantaApplicationLifeCycleImpl> lifeCycle = Vanta::VantaApplicationLifeCycleImpl::getComponent())
        lifeCycle->notifyApplicationOpenedByUrl(url ? url : "", sourceApplication ? sourceApplication : "", ::Json::Value());
}

void UIApplicationDelegateHook::WillResignActive() { UpsightManager::GetInstance()->OnApplicationWillResignActive(); }

void UIApplicationDelegateHook::DidBecomeActive() { UpsightManager::GetInstance()->OnApplicationDidBecomeActive(); }

// Year 2024 and age 30 give tm_year 94, that is 1 January 1994. The -1 in tm_isdst lets mktime
// work out daylight saving for that date, and a date it cannot represent gives no birth date.
Vanta::VantaBirthDate UIApplicationDelegateHook::BirthDateFor(int32_t year, int32_t age) {
    std::tm birth{};
    birth.tm_year = year - age - 1900;
    birth.tm_mon = 0;
    birth.tm_mday = 1;
    birth.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&birth);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

bool UIApplicationDelegateHook::UsesSandbox() {
    const char* configuration = RivoriApp::GetInfoPlistString("VantaConfiguration");
    // The comparison respects case, so "Live" also selects the sandbox.
    return !configuration || std::strcmp(configuration, "live") != 0;
}

void UIApplicationDelegateHook::Register(const std::shared_ptr<Vanta::VantaPushOrra>& component) {
    RivoriApp::NetworkUserProfile* player = RivoriApp::CurrentNetworkProfile();
    const int32_t age = player ? player->GetPlayerDataInt(u"Age") : 0;
    const std::string alias = Vanta::Base::VentrixEnvironment::getComponent().getVentrixId();
    // Age is 0 without a profile, so there is no registration until a player with an age is
    // loaded. SetPushComponent can be called then to try again.
    if (age < 1 || alias.empty() || !component) return;
    auto delegate = std::make_shared<RivoriApp::PNConnectionDelegate>();
    // Stays false when the setting is absent, so such a player is registered as disabled.
    bool enabled = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"DeviceSettings.ArePushNotesEnabled", enabled);
    // Only the age is stored, so the birth year is reckoned from the current year: the same stored
    // age gives a later birth date once the year changes.
    const Vanta::VantaBirthDate birth = BirthDateFor(CurrentYear(), age);
    if (enabled) component->startWithUserAlias(alias, birth, UsesSandbox(), delegate);
    else component->startDisabledWithUserAlias(alias, birth, 0, UsesSandbox(), delegate);
}

void UIApplicationDelegateHook::RegisterPushOrracomponent() {
    // A null component is not kept as a final answer; the next call asks for it again.
    if (!mPushComponent) mPushComponent = Vanta::VantaPushOrra::getComponent();
    Register(mPushComponent);
}

void UIApplicationDelegateHook::ReRegisterPushOrracomponent() { Register(Vanta::VantaPushOrra::getComponent()); }

void UIApplicationDelegateHook::SetPushComponent() {
    ZAZI_TRACE(1, "RivoriApp", 0, "ENS:: SetPnComponent");
    if (UIApplicationDelegateHook* hook = Get()) hook->RegisterPushOrracomponent();
}

void UIApplicationDelegateHook::ReRegisterPushComponent() { ReRegisterPushOrracomponent(); }

} // namespace Zazi::Ads
