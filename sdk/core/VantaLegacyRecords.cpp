#include "sdk/core/VantaLegacyRecords.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaUtility.h"

#include <json/reader.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Zazi::Vanta {

namespace {

class LegacyLogSource final : public VantaLogSource {
public:
    const char* getLogSourceTitle() const override { return "IPSP"; }
};

const LegacyLogSource& LegacyLog() {
    static const LegacyLogSource source;
    return source;
}

constexpr const char* kRecordKey = "$record";

bool IsRecord(const ::Json::Value& value, const char* type) {
    return value.isObject() && value[kRecordKey].isString() && value[kRecordKey].asString() == type;
}

LegacyText Text(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    return value.isString() ? LegacyText(value.asString()) : std::nullopt;
}

LegacyDate Date(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    // A date before the epoch's or past any clock is none.
    double seconds = 0.0;
    return Zazi::Json::OutsideAmount::ValueFraction(value, Zazi::Json::OutsideAmount::Kind::kSeconds, seconds, key) ? LegacyDate(seconds) : std::nullopt;
}

int32_t ClampInt(double number) {
    if (!std::isfinite(number)) return 0;
    if (number >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (number <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

// A scalar field: a number (fraction dropped) or a boolean.
int32_t Int(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return value.isNumeric() ? ClampInt(value.asDouble()) : 0;
}

bool Bool(const ::Json::Value& record, const char* key) { return Int(record, key) != 0; }

// The user-info record's integer and boolean fields are objects in the archive: numbers or
// numeric text both count, as the text's leading number.
int32_t ObjectInt(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    if (value.isString()) return ClampInt(std::strtod(value.asCString(), nullptr));
    return Int(record, key);
}

bool ObjectBool(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    if (value.isString()) {
        const std::string text = value.asString();
        const size_t at = text.find_first_not_of(" \t");
        const char first = at == std::string::npos ? '\0' : text[at];
        return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
    }
    return Int(record, key) != 0;
}

::Json::Value Typed(const ::Json::Value& record, const char* key, ::Json::ValueType type) {
    const ::Json::Value& value = record[key];
    return value.type() == type ? value : ::Json::Value();
}

template <typename Record>
std::optional<std::vector<Record>> RecordArray(const ::Json::Value& record, const char* key) {
    const ::Json::Value& value = record[key];
    if (!value.isArray()) return std::nullopt;
    std::vector<Record> records;
    for (const ::Json::Value& element : value) {
        if (records.size() >= IPSPDataObjects::kMaxLegacyArrayLength) break;
        if (std::optional<Record> decoded = Record::decode(element)) records.push_back(std::move(*decoded));
    }
    return records;
}

void PutText(::Json::Value& out, const char* key, const LegacyText& text) {
    if (text) out[key] = *text;
}

} // namespace

std::optional<IPSPCacheEntry> IPSPCacheEntry::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "IPSPCacheEntry")) return std::nullopt;
    IPSPCacheEntry entry;
    entry.mUpdateTimeStamp = Date(record, "updateTimeStamp");
    entry.mData = record["data"];
    return entry;
}

::Json::Value IPSPCacheEntry::encode() const {
    ::Json::Value out(::Json::objectValue);
    out[kRecordKey] = "IPSPCacheEntry";
    if (mUpdateTimeStamp) out["updateTimeStamp"] = *mUpdateTimeStamp;
    if (!mData.isNull()) out["data"] = mData;
    return out;
}

std::string IPSPCacheEntry::description() const {
    return "TimeStamp(" + (mUpdateTimeStamp ? std::to_string(*mUpdateTimeStamp) : std::string("(null)")) + ") Data(" +
           (mData.isNull() ? std::string("(null)") : mData.toStyledString()) + ")";
}

std::optional<IdentityUserProfile> IdentityUserProfile::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "IdentityUserProfile")) return std::nullopt;
    IdentityUserProfile profile;
    profile.kelvmobileUserId = Text(record, "kelvmobileUserId");
    profile.kernexId = Text(record, "kernexId");
    profile.first_name = Text(record, "firstname");
    profile.last_name = Text(record, "lastname");
    profile.gender = Int(record, "gender");
    profile.mobileNumber = Text(record, "mobileNumber");
    profile.useRealnameAsDisplayname = Int(record, "useRealnameAsDisplayname");
    return profile;
}

std::optional<IdentityAvatar> IdentityAvatar::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "IdentityAvatar")) return std::nullopt;
    IdentityAvatar avatar;
    avatar.avatarId = Int(record, "avatarId");
    avatar.order = Int(record, "order");
    avatar.imageUrl = Text(record, "imageUrl");
    avatar.imageUrlMedium = Text(record, "imageUrlMedium");
    avatar.imageUrlLarge = Text(record, "imageUrlLarge");
    avatar.isRecent = Bool(record, "isRecent");
    avatar.statusName = Text(record, "statusName");
    avatar.statusId = Int(record, "statusId");
    avatar.typeName = Text(record, "typeName");
    avatar.typeId = Int(record, "typeId");
    avatar.galleryId = Int(record, "galleryId");
    avatar.galleryName = Text(record, "galleryName");
    return avatar;
}

std::optional<IdentityAvatarGallery> IdentityAvatarGallery::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "IdentityAvatarGallery")) return std::nullopt;
    IdentityAvatarGallery gallery;
    gallery.galleryId = Int(record, "galleryId");
    gallery.galleryName = Text(record, "galleryName");
    gallery.galleryText = Text(record, "galleryText");
    gallery.statusName = Text(record, "statusName");
    gallery.statusId = Int(record, "statusId");
    gallery.lastUpdateTime = Date(record, "lastUpdateTime");
    gallery.avatars = RecordArray<IdentityAvatar>(record, "avatars");
    return gallery;
}

::Json::Value IdentityAvatarGallery::encode() const {
    ::Json::Value out(::Json::objectValue);
    out[kRecordKey] = "IdentityAvatarGallery";
    out["galleryId"] = galleryId;
    PutText(out, "galleryName", galleryName);
    PutText(out, "galleryText", galleryText);
    PutText(out, "statusName", statusName);
    out["statusId"] = statusId;
    if (lastUpdateTime) out["lastUpdateTime"] = *lastUpdateTime;
    if (avatars) {
        ::Json::Value list(::Json::arrayValue);
        for (const IdentityAvatar& avatar : *avatars) {
            ::Json::Value item(::Json::objectValue);
            item[kRecordKey] = "IdentityAvatar";
            item["avatarId"] = avatar.avatarId;
            item["order"] = avatar.order;
            PutText(item, "imageUrl", avatar.imageUrl);
            PutText(item, "imageUrlMedium", avatar.imageUrlMedium);
            PutText(item, "imageUrlLarge", avatar.imageUrlLarge);
            item["isRecent"] = avatar.isRecent;
            PutText(item, "statusName", avatar.statusName);
            item["statusId"] = avatar.statusId;
            PutText(item, "typeName", avatar.typeName);
            item["typeId"] = avatar.typeId;
            item["galleryId"] = avatar.galleryId;
            PutText(item, "galleryName", avatar.galleryName);
            list.append(item);
        }
        out["avatars"] = list;
    }
    return out;
}

std::optional<SocialUser> SocialUser::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "SocialUser")) return std::nullopt;
    SocialUser user;
    user.kernexId = Text(record, "kernexId");
    user.gender = Int(record, "gender");
    user.displayname = Text(record, "displayname");
    user.username = Text(record, "username");
    user.first_name = Text(record, "first_name");
    user.last_name = Text(record, "last_name");
    user.kelvmobileUserId = Text(record, "kelvmobileUserId");
    user.lastHardwareId = Text(record, "lastHardwareId");
    user.facebookId = Text(record, "facebookId");
    user.rampixApplicationUserId = Text(record, "rampixApplicationUserId");
    user.rampixUserId = Text(record, "rampixUserId");
    user.email = Text(record, "email");
    user.mobileNumber = Text(record, "mobileNumber");
    user.avatar = IdentityAvatar::decode(record["avatar"]);
    user.profile = IdentityUserProfile::decode(record["profile"]);
    user.is_app_user = Int(record, "is_app_user");
    user.is_friend = Int(record, "is_friend");
    user.gamesOwned = Typed(record, "gamesOwned", ::Json::arrayValue);
    user.lastLogin = Date(record, "lastLogin");
    user.personaId = Text(record, "personaId");
    user.score = Int(record, "score");
    user.rank = Int(record, "rank");
    user.metaData = Text(record, "metaData");
    return user;
}

std::optional<GameInfo> GameInfo::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "GameInfo")) return std::nullopt;
    GameInfo game;
    game.m_sellId = Int(record, "m_sellId");
    game.m_lumoplayDMGId = Int(record, "m_lumoplayDMGId");
    game.m_productId = Int(record, "m_productId");
    game.m_bundleId = Text(record, "m_bundleId");
    game.m_bundleIdentifier = Text(record, "m_bundleIdentifier");
    game.m_title = Text(record, "m_title");
    game.m_imageUrl = Text(record, "m_imageUrl");
    game.m_gameUrl = Text(record, "m_gameUrl");
    game.m_storeUrl = Text(record, "m_storeUrl");
    game.m_isChallengeable = Bool(record, "m_isChallengeable");
    return game;
}

::Json::Value GameInfo::encode() const {
    ::Json::Value out(::Json::objectValue);
    out[kRecordKey] = "GameInfo";
    out["m_sellId"] = m_sellId;
    out["m_lumoplayDMGId"] = m_lumoplayDMGId;
    out["m_productId"] = m_productId;
    PutText(out, "m_bundleId", m_bundleId);
    PutText(out, "m_bundleIdentifier", m_bundleIdentifier);
    PutText(out, "m_title", m_title);
    PutText(out, "m_imageUrl", m_imageUrl);
    PutText(out, "m_gameUrl", m_gameUrl);
    PutText(out, "m_storeUrl", m_storeUrl);
    out["m_isChallengeable"] = m_isChallengeable;
    return out;
}

std::string GameInfo::description() const {
    return "GameInfo sellId(" + std::to_string(m_sellId) + ") bundleId(" + m_bundleId.value_or("(null)") + ") title(" +
           m_title.value_or("(null)") + ")";
}

std::optional<IAMessage> IAMessage::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "IAMessage")) return std::nullopt;
    IAMessage message;
    message.mID = record["id"].isNumeric() ? record["id"] : ::Json::Value();
    message.mTitle = Text(record, "title");
    message.mMessage = Text(record, "message");
    message.mURL = Text(record, "url");
    message.mBut1Title = Text(record, "but1");
    message.mBut2Title = Text(record, "but2");
    message.mBut3Title = Text(record, "but3");
    return message;
}

::Json::Value IAMessage::encode() const {
    ::Json::Value out(::Json::objectValue);
    out[kRecordKey] = "IAMessage";
    if (!mID.isNull()) out["id"] = mID;
    PutText(out, "title", mTitle);
    PutText(out, "message", mMessage);
    PutText(out, "url", mURL);
    PutText(out, "but1", mBut1Title);
    PutText(out, "but2", mBut2Title);
    PutText(out, "but3", mBut3Title);
    return out;
}

std::optional<CoreUserInfo> CoreUserInfo::decode(const ::Json::Value& record) {
    if (!IsRecord(record, "CoreUserInfo")) return std::nullopt;
    CoreUserInfo info;
    info.m_UserName = Text(record, "username");
    info.m_Email = Text(record, "email");
    info.m_Password = Text(record, "passcode");
    info.m_DOB = Text(record, "dob");
    info.m_LangCode = Text(record, "langCode");
    info.m_AppVersion = Text(record, "appVersion");
    info.m_DeviceToken = Text(record, "devToken");
    info.m_ListLastUpdatedTime = Date(record, "listUpdatedTime");
    info.m_ItemsLastUpdatedTime = Date(record, "itemsUpdatedTime");
    info.m_TrackingData = Typed(record, "trackingData", ::Json::objectValue);
    info.m_EventsCounter = Typed(record, "eventsCounter", ::Json::objectValue);
    info.m_Country = Text(record, "country");
    info.m_BundleId = Text(record, "bundle_Id");
    info.m_ZaziUID = Text(record, "kelvuid");
    info.m_iDMGId = ObjectInt(record, "dmgId");
    info.m_iAppProdId = ObjectInt(record, "appProdId");
    info.m_iAppSellId = ObjectInt(record, "appSellId");
    info.m_bMarketOpt = ObjectBool(record, "marketOpt");
    info.m_bUserRegistered = ObjectBool(record, "registered");
    info.m_bUserLoggingDisabled = ObjectBool(record, "userLoggingDisabled");
    info.m_bAppLoggingDisabled = ObjectBool(record, "appLoggingDisabled");
    info.m_DisabledEvents = Typed(record, "disabledEvents", ::Json::arrayValue);
    info.m_Messages = RecordArray<IAMessage>(record, "messages");
    info.m_ExcludedMessageIds = Typed(record, "excludedMessages", ::Json::arrayValue);
    info.m_RampixGameCode = Text(record, "rampixGamecode");
    info.m_FacebookAppId = Text(record, "facebookAppId");
    info.m_DeviceId = Text(record, "deviceId");
    info.m_ZaziUIDAtNoUdidUpdate = Text(record, "kelvuidAtNoUdidUpdate");
    info.m_AgeGateDateOfBirthYearMonth = Text(record, "ageGateDateOfBirthYearMonth");
    return info;
}

std::string IPSPDataObjects::recordType(const ::Json::Value& value) {
    return value.isObject() && value[kRecordKey].isString() ? value[kRecordKey].asString() : std::string();
}

std::optional<::Json::Value> IPSPDataObjects::loadLegacyDocument(const std::string& name, bool fromCacheDir, bool* unreadable) {
    if (unreadable) *unreadable = false;
    std::optional<std::vector<uint8_t>> bytes = VantaUtility::ipspLoadDataWithKey(name, fromCacheDir);
    if (!bytes) return std::nullopt;
    ::Json::Value document;
    ::Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxLegacyDepth;
    builder["failIfExtra"] = true;
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    const char* text = reinterpret_cast<const char*>(bytes->data());
    if (bytes->size() > kMaxLegacyFileBytes || !reader->parse(text, text + bytes->size(), &document, nullptr)) {
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
    return document;
}

std::optional<CoreUserInfo> IPSPDataObjects::loadMtxUserInfo() {
    bool unreadable = false;
    std::optional<::Json::Value> document = loadLegacyDocument("mtxprods", false, &unreadable);
    if (unreadable) {
        VantaLog::getComponent().write(kVantaLogError, &LegacyLog(), "Loaded IPSP mtxprods, but could not unarchive!");
        return std::nullopt;
    }
    if (!document) return std::nullopt;
    if (!document->isArray() || document->empty()) {
        VantaLog::getComponent().write(kVantaLogError, &LegacyLog(), "Loaded IPSP mtxprods and unarchived but contents empty.");
        return std::nullopt;
    }
    return CoreUserInfo::decode((*document)[0]);
}

} // namespace Zazi::Vanta
