#pragma once
// The tracking front as the other components reach it: the component registered under
// "com.zazi.vanta.tracking", to which they hand their standard events. While no such component
// is registered, their events are not sent.
//
// Events are named by type: a family prefix ("VANTASTANDARD::" for the standard events every
// tracking implementation may know, "VENTRIXTRACKING::" for the backend's own, "VENTRIXS2S::"
// for the server-to-server service's) and a name. Two types are one event only when both are
// texts equal character for character: letter case counts.
#include "sdk/core/VantaComponent.h"

#include <json/value.h>

#include <memory>
#include <set>
#include <string>

namespace Zazi::Vanta {

// The standard event types.
constexpr const char* kVantaTrackingEventAppStartNormal = "VANTASTANDARD::APPSTART_NORMAL";
constexpr const char* kVantaTrackingEventAppStartAfterInstall = "VANTASTANDARD::APPSTART_AFTERINSTALL";
constexpr const char* kVantaTrackingEventAppStartAfterUpgrade = "VANTASTANDARD::APPSTART_AFTERUPGRADE";
constexpr const char* kVantaTrackingEventAppStartFromUrl = "VANTASTANDARD::APPSTART_FROMURL";
constexpr const char* kVantaTrackingEventAppStartFromPush = "VANTASTANDARD::APPSTART_FROMPUSH";
constexpr const char* kVantaTrackingEventAppResumeNormal = "VANTASTANDARD::APPRESUME_NORMAL";
constexpr const char* kVantaTrackingEventAppResumeFromUrl = "VANTASTANDARD::APPRESUME_FROMURL";
constexpr const char* kVantaTrackingEventAppResumeFromPush = "VANTASTANDARD::APPRESUME_FROMPUSH";
constexpr const char* kVantaTrackingEventAppResumeFromDravo = "VANTASTANDARD::APPRESUME_FROMDRAVO";
constexpr const char* kVantaTrackingEventSessionStart = "VANTASTANDARD::SESSION_START";
constexpr const char* kVantaTrackingEventSessionEnd = "VANTASTANDARD::SESSION_END";
constexpr const char* kVantaTrackingEventSessionTime = "VANTASTANDARD::SESSION_TIME";
constexpr const char* kVantaTrackingEventUserTrackingOptOut = "VANTASTANDARD::USER_TRACKING_OPTOUT";
constexpr const char* kVantaTrackingEventMtxItemBeginPurchase = "VANTASTANDARD::MTX_ITEM_BEGIN_PURCHASE";
constexpr const char* kVantaTrackingEventMtxItemPurchased = "VANTASTANDARD::MTX_ITEM_PURCHASED";
constexpr const char* kVantaTrackingEventMtxPurchaseDeferred = "VANTASTANDARD::MTX_PURCHASE_DEFERRED";
constexpr const char* kVantaTrackingEventMtxDefPurchaseApproved = "VANTASTANDARD::MTX_DEF_PURCHASE_APPROVED";
constexpr const char* kVantaTrackingEventMtxDefPurchaseDeclined = "VANTASTANDARD::MTX_DEF_PURCHASE_DECLINED";
constexpr const char* kVantaTrackingEventMtxDefPurchaseExpired = "VANTASTANDARD::MTX_DEF_PURCHASE_EXPIRED";
constexpr const char* kVantaTrackingEventMtxFreeItemDownloaded = "VANTASTANDARD::MTX_FREEITEM_DOWNLOADED";
constexpr const char* kVantaTrackingEventPnShownToUser = "VANTASTANDARD::PN_SHOWN_TO_USER";
constexpr const char* kVantaTrackingEventPnDeviceRegistered = "VANTASTANDARD::PN_DEVICE_REGISTERED";
constexpr const char* kVantaTrackingEventPnDisplayOptIn = "VANTASTANDARD::PN_DISPLAY_OPT_IN";
constexpr const char* kVantaTrackingEventPnUserOptIn = "VANTASTANDARD::PN_USER_OPT_IN";
constexpr const char* kVantaTrackingEventPnUserClickedOk = "VANTASTANDARD::PN_USER_CLICKED_OK";
constexpr const char* kVantaTrackingEventIdentityMigration = "VANTASTANDARD::IDENTITY_MIGRATION";
constexpr const char* kVantaTrackingEventIdentityMigrationStarted = "VANTASTANDARD::IDENTITY_MIGRATION_STARTED";
constexpr const char* kVantaTrackingEventIdentityLogin = "VANTASTANDARD::IDENTITY_LOGIN";
constexpr const char* kVantaTrackingEventIdentityLogout = "VANTASTANDARD::IDENTITY_LOGOUT";
constexpr const char* kVantaTrackingEventTutorialComplete = "VANTASTANDARD::TUTORIAL_COMPLETE";
constexpr const char* kVantaTrackingEventLevelUp = "VANTASTANDARD::LEVEL_UP";
constexpr const char* kVantaTrackingEventUserRegistered = "VANTASTANDARD::USER_REGISTERED";
// The backend's custom event: its parameters carry the backend id and the pairs themselves.
constexpr const char* kVantaTrackingEventVentrixCustom = "VENTRIXTRACKING::CUSTOM";

// The standard parameter keys.
constexpr const char* kVantaTrackingKeyDuration = "VANTASTANDARD::KEY_DURATION";
constexpr const char* kVantaTrackingKeyGameplayDuration = "VANTASTANDARD::KEY_GAMEPLAY_DURATION";
constexpr const char* kVantaTrackingKeyUserLevel = "VANTASTANDARD::KEY_USER_LEVEL";
constexpr const char* kVantaTrackingKeyUsername = "VANTASTANDARD::KEY_USERNAME";
constexpr const char* kVantaTrackingKeyMtxSellId = "VANTASTANDARD::KEY_MTX_SELLID";
constexpr const char* kVantaTrackingKeyMtxPrice = "VANTASTANDARD::KEY_MTX_PRICE";
constexpr const char* kVantaTrackingKeyMtxCurrency = "VANTASTANDARD::KEY_MTX_CURRENCY";
constexpr const char* kVantaTrackingKeyMtxAppleTransactionId = "VANTASTANDARD::KEY_MTX_APPLE_TRANSACTION_ID";
constexpr const char* kVantaTrackingKeyMtxZaziTransactionId = "VANTASTANDARD::KEY_MTX_ZAZI_TRANSACTION_ID";
constexpr const char* kVantaTrackingKeyPnMessageId = "VANTASTANDARD::KEY_PN_MESSAGE_ID";
constexpr const char* kVantaTrackingKeyPnMessageType = "VANTASTANDARD::KEY_PN_MESSAGE_TYPE";
constexpr const char* kVantaTrackingKeyPnDeviceId = "VANTASTANDARD::KEY_PN_DEVICE_ID";
constexpr const char* kVantaTrackingKeyPnDateOfBirth = "VANTASTANDARD::KEY_PN_DATE_OF_BIRTH";
constexpr const char* kVantaTrackingKeyPnDisabledFlag = "VANTASTANDARD::KEY_PN_DISABLED_FLAG";
constexpr const char* kVantaTrackingKeyIdentitySource = "VANTASTANDARD::KEY_IDENTITY_SOURCE";
constexpr const char* kVantaTrackingKeyIdentityTarget = "VANTASTANDARD::KEY_IDENTITY_TARGET";
constexpr const char* kVantaTrackingKeyIdentityPidMapLogin = "VANTASTANDARD::KEY_IDENTITY_PIDMAP_LOGIN";
constexpr const char* kVantaTrackingKeyIdentityPidMapLogout = "VANTASTANDARD::KEY_IDENTITY_PIDMAP_LOGOUT";
constexpr const char* kVantaTrackingKeyMigrationGameTriggered = "VANTASTANDARD::KEY_MIGRATION_GAME_TRIGGERED";

class VantaTracking : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.tracking";
    static constexpr const char* kStandardPrefix = "VANTASTANDARD::";

    const char* getComponentId() const override { return kComponentId; }
    // An event type and its parameters (a dictionary of texts).
    virtual void logEvent(const std::string& type, const ::Json::Value& parameters) = 0;
    // Custom session values go with every session closed from then on.
    virtual void addCustomSessionValue(const ::Json::Value& /*value*/, const std::string& /*key*/) {}
    virtual void removeCustomSessionValue(const std::string& /*key*/) {}
    virtual void clearCustomSessionData() {}
    // Values for the "${name}" placeholders of event values.
    virtual void setTrackingAttribute(const std::string& /*value*/, const std::string& /*name*/) {}
    virtual std::string getSessionId() { return std::string(); }
    virtual bool enable() { return false; }
    virtual void setEnable(bool /*enable*/) {}

    // The registered tracking front, or null.
    static std::shared_ptr<VantaTracking> getComponent();
    // A text beginning with the standard family's prefix ("VANTASTANDARD::" alone counts).
    static bool isVantaStandardEvent(const ::Json::Value& type);
    // Both texts, equal character for character.
    static bool isEventType(const ::Json::Value& type, const ::Json::Value& other);
    // A set holding a text equal to the type; false without a set.
    static bool isEventTypeMemberOfSet(const ::Json::Value& type, const std::set<std::string>* set);
};

} // namespace Zazi::Vanta
