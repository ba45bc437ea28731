#pragma once
// The account records an older account layer left on the device: user info, social users,
// avatars and their galleries, in-app messages, game descriptions and cache entries. The SDK
// still takes single fields from them (the backend user id, the previous application version,
// the tracking opt-out, the age-gate birth month) so that an upgraded installation keeps them.
//
// Legacy archives are read in this SDK's own legacy form, never by a class named in the file: a
// JSON document in which a record is an object whose "$record" names one of the record types
// below (any other name reads as no record), dates are seconds since the epoch, and integer and
// boolean fields of the user-info record may also be numeric text. Files, arrays and nesting
// are bounded. The legacy files are only read, never written or deleted.
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

using LegacyText = std::optional<std::string>;
using LegacyDate = std::optional<double>;

struct IPSPCacheEntry {
    LegacyDate mUpdateTimeStamp;
    ::Json::Value mData;  // null when absent
    static std::optional<IPSPCacheEntry> decode(const ::Json::Value& record);
    ::Json::Value encode() const;
    std::string description() const;
};

struct IdentityUserProfile {
    LegacyText kelvmobileUserId, kernexId, first_name, last_name, mobileNumber;
    int32_t gender = 2;
    int32_t useRealnameAsDisplayname = 0;
    static std::optional<IdentityUserProfile> decode(const ::Json::Value& record);
};

struct IdentityAvatar {
    int32_t avatarId = 0, order = 0, statusId = 0, typeId = 0, galleryId = 0;
    LegacyText imageUrl, imageUrlMedium, imageUrlLarge, statusName, typeName, galleryName;
    bool isRecent = false;
    static std::optional<IdentityAvatar> decode(const ::Json::Value& record);
};

struct IdentityAvatarGallery {
    int32_t galleryId = 0, statusId = 0;
    LegacyText galleryName, galleryText, statusName;
    LegacyDate lastUpdateTime;
    std::optional<std::vector<IdentityAvatar>> avatars;
    static std::optional<IdentityAvatarGallery> decode(const ::Json::Value& record);
    ::Json::Value encode() const;
};

struct SocialUser {
    LegacyText displayname, username, first_name, last_name, kelvmobileUserId, lastHardwareId, facebookId,
        rampixApplicationUserId, rampixUserId, email, mobileNumber, personaId, metaData;
    LegacyText kernexId = std::string();
    int32_t gender = 2, is_app_user = 0, is_friend = 0, score = 0, rank = 0;
    std::optional<IdentityAvatar> avatar;
    std::optional<IdentityUserProfile> profile;
    ::Json::Value gamesOwned;  // an array, or null when absent
    LegacyDate lastLogin;
    static std::optional<SocialUser> decode(const ::Json::Value& record);
};

struct GameInfo {
    int32_t m_sellId = 0, m_lumoplayDMGId = 0, m_productId = 0;
    LegacyText m_bundleId, m_bundleIdentifier, m_title, m_imageUrl, m_gameUrl, m_storeUrl;
    bool m_isChallengeable = false;
    static std::optional<GameInfo> decode(const ::Json::Value& record);
    ::Json::Value encode() const;
    std::string description() const;
};

struct IAMessage {
    ::Json::Value mID;  // a number, or null
    LegacyText mTitle, mMessage, mURL, mBut1Title, mBut2Title, mBut3Title;
    const ::Json::Value& messageId() const { return mID; }
    const LegacyText& title() const { return mTitle; }
    const LegacyText& message() const { return mMessage; }
    const LegacyText& url() const { return mURL; }
    const LegacyText& but1() const { return mBut1Title; }
    const LegacyText& but2() const { return mBut2Title; }
    const LegacyText& but3() const { return mBut3Title; }
    static std::optional<IAMessage> decode(const ::Json::Value& record);
    ::Json::Value encode() const;
};

struct CoreUserInfo {
    LegacyText m_UserName, m_Email, m_Password, m_DOB, m_LangCode, m_AppVersion, m_DeviceToken, m_Country, m_BundleId, m_ZaziUID,
        m_RampixGameCode, m_FacebookAppId, m_DeviceId, m_ZaziUIDAtNoUdidUpdate, m_AgeGateDateOfBirthYearMonth;
    LegacyDate m_ListLastUpdatedTime, m_ItemsLastUpdatedTime;
    ::Json::Value m_TrackingData, m_EventsCounter;  // objects, or null
    int32_t m_iHWID = 0, m_iDMGId = 0, m_iAppProdId = 0, m_iAppSellId = 0;
    bool m_bMarketOpt = false, m_bUserRegistered = false, m_bUserLoggingDisabled = false, m_bAppLoggingDisabled = false;
    ::Json::Value m_DisabledEvents, m_ExcludedMessageIds;  // arrays, or null
    std::optional<std::vector<IAMessage>> m_Messages;
    static std::optional<CoreUserInfo> decode(const ::Json::Value& record);
};

class IPSPDataObjects {
public:
    static constexpr size_t kMaxLegacyFileBytes = 1 << 20;
    static constexpr size_t kMaxLegacyArrayLength = 4096;
    static constexpr int kMaxLegacyDepth = 32;

    // The user-info record of the legacy store file "mtxprods" (documents folder), or none.
    static std::optional<CoreUserInfo> loadMtxUserInfo();
    // A legacy file's document within the bounds; none when absent or unreadable. Unreadable
    // content sets *unreadable.
    static std::optional<::Json::Value> loadLegacyDocument(const std::string& name, bool fromCacheDir, bool* unreadable);
    // The record type named by a legacy value; empty for plain values.
    static std::string recordType(const ::Json::Value& value);
};

} // namespace Zazi::Vanta
