/*
 * Passes the platform module's callbacks on to the game's message server, the social interface,
 * the social network's wrapper and the marketing manager. Init takes the module from
 * NotificationManager, so it has to be set there first; with none, nothing is joined and no
 * callback comes.
 */
#include "services/ads/RivoriPushNotificationListener.h"

#include "services/ads/NotificationManager.h"
#include "services/ads/UpsightManager.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/SocialNetworkWrapper.h"

#include "app/TextFormatting.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

void RivoriPushNotificationListener::Init() {
    // The pointer is kept so that Shutdown leaves the module that was joined, even if
    // NotificationManager has since been given another.
    mModule = NotificationManager::GetNotificationModule();
    if (mModule) mModule->AddListener(this);
}

void RivoriPushNotificationListener::Shutdown() {
    if (mModule) mModule->RemoveListener(this);
    mModule = nullptr;
}

void RivoriPushNotificationListener::OnRemoteNotification(Brasq::INotification*, const Brasq::NotificationEvent& event) {
    NetworkUserProfile* player = CurrentNetworkProfile();
    // Without a player record the age counts as 0, so the note is dropped just as it is for a
    // player of 12.
    const int32_t age = player ? player->GetPlayerDataInt(u"Age") : 0;
    if (age < kMinimumAge || !event.mObject) return;
    IPSP::OrbixIpspInterface::GetInstance()->HandleRemoteNotification();
}

void RivoriPushNotificationListener::OnLocalNotification(Brasq::INotification*, const Brasq::LocalNotificationData& data) {
    // The battle-pending note is known by its text in the current language, byte for byte.
    const kelvstl::string pending = GetLocalizedText(NotificationManager::kBattlePendingText);
    // The empty test keeps a note without text from matching a localized text that is itself
    // empty.
    if (data.mAlertBody.empty() || data.mAlertBody != pending.c_str()) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgBattlePending, nullptr);
}

void RivoriPushNotificationListener::OnRemoteRegistration(Brasq::INotification*, const Brasq::NotificationEvent& event) {
    mDeviceToken = event.mText;
    IPSP::OrbixIpspInterface::GetInstance()->HandlePushPayload(event.mObject);
}

void RivoriPushNotificationListener::OnOpenUrl(Brasq::INotification*, const Brasq::NotificationEvent& event) {
    // Both receivers get the same link: the second call does not depend on what the first made of
    // it.
    SocialNetworkWrapper::GetInstance()->HandleOpenURL(event.mText.c_str(), event.mObject);
    UpsightManager::GetInstance()->HandleOpenUrl(event.mText.c_str());
}

} // namespace Zazi::RivoriApp
