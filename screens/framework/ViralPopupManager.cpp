/*
 * Decides at certain moments of play whether to show the player one of four popups (rate, push
 * notes, login, like), opens it through the scene manager and acts on the answer. A game event
 * goes from HandleMessage to OnGameEvent, is turned into a popup type by the downloaded settings,
 * is checked against what the player has already done, and only then is shown and recorded.
 * "Generic" events read their type from a table by level, which is rebuilt when its settings are
 * replaced. Showings are remembered in the device settings, rewards and ratings as profile
 * unlocks. Nothing is heard before Init.
 */
#include "screens/framework/ViralPopupManager.h"

#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "server/ServerText.h"
#include "services/social/FacebookManager.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/SocialTelemetry.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

constexpr const char16_t* kDeviceSettings = u"DeviceSettings";
// One object per popup type, under the type's name, with FirstTimeShown and PopupShownAtLevel.
// ShowPopup writes it; ResolveEventPopup and GetGenericPopupForLevel read it.
constexpr const char* kRecordPrefix = "DeviceSettings.ViralPopups.";
// Per type name: minLevel and repetition for the generic table, firstTimeDisplayLevel for an event
// that names the type.
constexpr const char* kPopupsPrefix = "ViralPopupCoefficients.Popups.";
// Per event name: either "Generic" or the name of one popup type.
constexpr const char* kEventsPrefix = "ViralPopupCoefficients.Events.";
constexpr const char* kDeclinedAllRateKey = "DeviceSettings.HasDeclinedAllRate";
constexpr const char* kPushNotesEnabledKey = "DeviceSettings.ArePushNotesEnabled";
constexpr const char* kContainerName = "ViralPopupCoefficients";
// The answers that change something; the second buttons of the like and push popups, and the
// first three ids (moments of the game's life the manager has nothing to add to), only save.
constexpr unsigned int kListenedIds[] = {182, 184, 133, ViralPopupManager::kMsgGameEvent, PaloSceneSocialPopup::kMsgRate,
                                         PaloSceneSocialPopup::kMsgRateNever, PaloSceneSocialPopup::kMsgRateLater,
                                         PaloSceneSocialPopup::kMsgLike, PaloSceneSocialPopup::kMsgLikeDeclined,
                                         PaloSceneSocialPopup::kMsgNoticesDeclined, Profile::LevelingManager::kMessageLevelReached,
                                         JsonSettingsStore::kMessageContainerReplaced, ViralPopupManager::kMsgBuildTable};
// The rate answer's unlock is added after every other handler of 279 has run: the rating reward
// is paid only while the unlock is missing, so adding it first would make sure it never is.
constexpr int32_t kRateAnswerPriority = -1;

JsonSettingsStore* ViralStore() { return JsonSettingsStore::GetInstance(); }

kelvstl::string16 ViralWide(const kelvstl::string& text) { return NARC::WidenUtf8(text); }

// With a start node the key is read relative to it, as FillPopupLevels does with "minLevel";
// without one it is a full path that begins with the container's name. The fallback stands when
// the read writes nothing.
int32_t ViralInt(const kelvstl::string& key, int32_t fallback, Json::JsonDomNode* start = nullptr) {
    int32_t value = fallback;
    ViralStore()->ReadField(ViralWide(key).c_str(), INT32_MIN, INT32_MAX, value, start);
    return value;
}

// A key that is not there reads as false, so a fresh device counts as not having declined the
// rating and as having push notes off.
bool ViralBool(const char* key) {
    bool value = false;
    ViralStore()->TryGetBool(key, value);
    return value;
}

NetworkUserProfile* ViralPlayer() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

// Without a profile the answer is false, the same as for an unlock not yet earned, so CanShowPopup
// does not hold a popup back on that ground.
bool ViralUnlocked(int32_t item) {
    NetworkUserProfile* profile = ViralPlayer();
    return profile && profile->IsUnlocked(item);
}

// The flag belongs to the command layer and is reached through a pointer; until that pointer is
// set the game counts as offline.
bool ViralOnline() {
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return online && *online;
}

// The name is also a storage key, for the settings and for the records of past showings: a renamed
// type would lose its settings and be taken as never shown.
kelvstl::string ViralTypeName(int32_t type) { return GetViralPopupTypeName(type); }

kelvstl::string ViralRecordKey(int32_t type) { return kelvstl::string(kRecordPrefix) + ViralTypeName(type); }

void ViralRateAnswer(int32_t answer) {
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogRateAnswer(answer, RivoriSPManager::GetTotalGameSessions());
}

// Hands the record to the scene manager, which owns it once it takes it; a refused record is
// freed here, as nothing else will.
bool OpenViralPopup(PaloSocialPopUpInfo* record) {
    if (!PaloSceneManager::HasInstance()) {
        delete record;
        return false;
    }
    if (PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneSocialPopup::kViewName), record)) return true;
    delete record;
    return false;
}

// The caller fills in the texts and passes the record to OpenViralPopup, which settles its
// ownership either way; it must not be touched after that. The cast keeps the number, so the type
// values here have to match those of SocialPopupType.
PaloSocialPopUpInfo* NewViralRecord(int32_t type, const char* title, const char* image) {
    auto* record = new PaloSocialPopUpInfo();
    record->type = static_cast<SocialPopupType>(type);
    record->title = title;
    record->image = image;
    record->imageResourceType = 1;
    record->link = FacebookManager::GetAppPageLink();
    return record;
}

} // namespace

// The server holds a plain pointer to this handler, so it has to be taken off before the object
// goes.
ViralPopupManager::~ViralPopupManager() { Shutdown(); }

// May be called again: the handlers are added once, and a call made while no server runs leaves
// mListening false so that a later one can still add them. The level table is emptied each time,
// and generic popups stay away until BuildGenericPopupTable has run again.
void ViralPopupManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (server && !mListening) {
        for (unsigned int id : kListenedIds) server->AddHandler(this, id, false, id == PaloSceneSocialPopup::kMsgRate ? kRateAnswerPriority : 0);
        mListening = true;
    }
    mLevelTable.clear();
}

void ViralPopupManager::Shutdown() {
    if (!mListening) return;
    mListening = false;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        // Any priority, because the rate answer was added at -1 and the rest at 0.
        for (unsigned int id : kListenedIds) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

bool ViralPopupManager::HandleMessage(unsigned int id, void* data) {
    bool handled = false;
    switch (id) {
    case PaloSceneSocialPopup::kMsgRate:
        // CanShowPopup reads this unlock, so the rate popup does not come back for this profile.
        if (NetworkUserProfile* profile = ViralPlayer()) profile->AddUnlock(RivoriSPManager::kUnlockAppRated);
        handled = true;
        break;
    case PaloSceneSocialPopup::kMsgRateNever:
        ViralRateAnswer(kRateAnswerNever);
        // Kept in the device settings, not in the profile, and read by CanShowPopup to stop the
        // rate popup.
        ViralStore()->SetBool(ViralWide(kDeclinedAllRateKey).c_str(), true);
        handled = true;
        break;
    case PaloSceneSocialPopup::kMsgRateLater:
        // Only the telemetry hears of it; nothing is stored that would stop the popup from
        // returning at another level.
        ViralRateAnswer(kRateAnswerLater);
        handled = true;
        break;
    case PaloSceneSocialPopup::kMsgLike:
        OnLiked();
        handled = true;
        break;
    case Profile::LevelingManager::kMessageLevelReached:
        // The payload is the level index itself packed into the pointer, not an address, so it
        // must not be dereferenced.
        OnLevelReached(reinterpret_cast<intptr_t>(data));
        handled = true;
        break;
    case JsonSettingsStore::kMessageContainerReplaced: {
        const char* name = static_cast<const char*>(data);
        if (name && std::strcmp(name, kContainerName) == 0) {
            // Posted rather than built here, so the table is read from the store when the queue is
            // processed and not in the middle of the store's own notification.
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgBuildTable);
            handled = true;
        }
        break;
    }
    case kMsgGameEvent:
        // The event number comes in a reference-counted message; a message without one is ignored.
        if (auto* message = static_cast<Messaging::MessageBasicRC<1>*>(data)) OnGameEvent(static_cast<int32_t>(message->GetInt()));
        handled = true;
        break;
    case kMsgBuildTable:
        BuildGenericPopupTable();
        handled = true;
        break;
    default: break;
    }
    // Reached for every id, also those without a case above: listening to an id is enough to have
    // the device settings saved at that moment, so taking one out of kListenedIds drops a save.
    ViralStore()->SaveContainer(kDeviceSettings, true);
    return handled;
}

void ViralPopupManager::OnLiked() {
    NetworkUserProfile* profile = ViralPlayer();
    // The coins go once per player: a second answer (two taps reaching the popup before it
    // closed, or a like popup shown again) finds the unlock and pays nothing.
    if (profile && !profile->IsUnlocked(kUnlockPageLiked)) {
        // A downloaded coefficient, read whole and held to the amount rule: a refused one pays
        // nothing, and a zero pays nothing either.
        int32_t coins = 0;
        // Read before the unlock is added, but the unlock does not depend on it: a player who
        // likes the page while nothing is offered has used up the reward and is not paid when an
        // amount appears later.
        const bool offered = JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForFacebookLike", Json::OutsideAmount::Kind::kCoins, coins);
        profile->AddUnlock(kUnlockPageLiked);
        if (offered && coins > 0) {
            profile->AddCoins(coins, kReasonPageLike, kelvstl::string());
            // The profile holds the balance; the wallet counters are told separately and may not
            // exist at this time.
            if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->AddCoins(coins, -1.0f, -1.0f);
        }
    }
    // Runs for every like answer, whether or not coins were paid.
    SocialNetworkWrapper::GetInstance()->LikePage();
}

void ViralPopupManager::OnLevelReached(intptr_t levelIndex) {
    const int32_t unlockLevel = ViralInt("Tutorial.ViralPopupsUnlockLevel", kDefaultUnlockLevel);
    NetworkUserProfile* profile = ViralPlayer();
    // The message counts levels from 0 and the setting from 1: an unlock level of 8 is met by
    // index 7. Comparing with "at least" lets a player who was already past the level get the
    // unlock at the next level reached.
    if (profile && levelIndex + 1 >= unlockLevel && !profile->IsUnlocked(kUnlockViralPopups)) profile->AddUnlock(kUnlockViralPopups);
}

// Lays out one entry per level of the window, both ends included: levels 5 to 30 give 26 entries,
// with level 5 at index 0. A window that is reversed or too wide leaves the table empty, which
// FillPopupLevels and GetTableEntry both take as no popup at any level.
void ViralPopupManager::BuildGenericPopupTable() {
    mLevelTable.clear();
    mWindowMin = ViralInt("ViralPopupCoefficients.MinLevelToDisplayGenericViralPopups", 0);
    mWindowMax = ViralInt("ViralPopupCoefficients.MaxLevelToDisplayGenericViralPopups", 0);
    // The window comes from data: an absurd span would fill memory with empty levels.
    constexpr int64_t kMaxWindow = 100000;
    // Counted in 64 bits, as the two limits may be any 32-bit values and their difference could
    // overflow.
    const int64_t span = static_cast<int64_t>(mWindowMax) - mWindowMin + 1;
    if (span > 0 && span <= kMaxWindow) mLevelTable.assign(static_cast<size_t>(span), kTypeNone);
    // The order is a priority: each type overwrites the ones before it where their levels meet, so
    // like wins over login, login over rate and rate over push notes.
    for (int32_t type : {kTypePushNotes, kTypeRateApp, kTypeLogin, kTypeLike}) FillPopupLevels(type);
}

void ViralPopupManager::FillPopupLevels(int32_t type) {
    if (mLevelTable.empty()) return;
    Json::JsonDomObject* popup = ViralStore()->GetObject(ViralWide(kPopupsPrefix + ViralTypeName(type)).c_str(), nullptr, true);
    int32_t minLevel = 0;
    // A type without an entry keeps these values and so takes every level of the window from 0 up.
    int32_t repetition = 1;
    if (popup) {
        minLevel = ViralInt("minLevel", 0, popup);
        repetition = ViralInt("repetition", 1, popup);
    }
    // A repetition of zero or less would divide by zero or never advance: the type fills nothing.
    if (repetition < 1) return;
    // Starts at the later of the type's first level and the window's, but counts the steps from
    // minLevel, so moving the window does not shift the pattern. With minLevel 5, repetition 10
    // and a window of 12 to 40, the type takes levels 15, 25 and 35. The 64-bit counter can pass a
    // window end of INT32_MAX without wrapping.
    for (int64_t level = std::max<int64_t>(minLevel, mWindowMin); level <= mWindowMax; ++level) {
        if ((level - minLevel) % repetition == 0) mLevelTable[static_cast<size_t>(level - mWindowMin)] = type;
    }
}

int32_t ViralPopupManager::GetTableEntry(int32_t level) const {
    const int64_t offset = static_cast<int64_t>(level) - mWindowMin;
    // The size test matters as well as the window: the limits keep their values when the table is
    // empty.
    if (level < mWindowMin || level > mWindowMax || offset < 0 || offset >= static_cast<int64_t>(mLevelTable.size())) return kTypeNone;
    return mLevelTable[static_cast<size_t>(offset)];
}

kelvstl::string ViralPopupManager::GetEventName(int32_t event) {
    // The position is the event number and the text is the key under Events: 4 gives "BattleWin".
    // The empty entry at 0 keeps the numbers starting from 1; a new event goes at the end, or the
    // later ones change their meaning.
    static const char* const kNames[] = {"", "BonusFervoSpinClaimed", "GoldRushComplete", "TournamentGameComplete", "BattleWin", "Coverflow"};
    if (event < 1 || event >= static_cast<int32_t>(std::size(kNames))) return kelvstl::string();
    return kNames[event];
}

// Levels here count from 1, as in the settings and the records; index 0 is level 1, and so is a
// player without a profile.
int32_t ViralPopupManager::CurrentLevel() {
    NetworkUserProfile* profile = ViralPlayer();
    return profile ? profile->GetLevelIndex() + 1 : 1;
}

bool ViralPopupManager::OnGameEvent(int32_t event) {
    // Read as the command layer last saw the connection; no reachability test of its own.
    if (!ViralOnline()) return false;
    const kelvstl::string name = GetEventName(event);
    if (name.empty()) return false;
    kelvstl::string value;
    if (!ViralStore()->TryGetString((kEventsPrefix + name).c_str(), value)) return false;
    const int32_t type = ResolveEventPopup(value);
    if (type == kTypeNone) return false;
    return ShowPopup(type);
}

int32_t ViralPopupManager::ResolveEventPopup(const kelvstl::string& value) {
    int32_t candidate = kTypeNone;
    // "Generic" matches in any letter case, while the type names below have to match exactly.
    if (value.size() == 7 && strncasecmp(value.c_str(), "Generic", 7) == 0) {
        candidate = GetGenericPopupForLevel();
    } else {
        for (int32_t type = 0; type <= kLastTypeValue; ++type) {
            if (ViralTypeName(type) != value) continue;
            Json::JsonDomObject* record = ViralStore()->GetObject(ViralWide(ViralRecordKey(type)).c_str(), nullptr, true);
            bool shown = false;
            if (record) ViralStore()->TryGetBool(u"FirstTimeShown", shown, record);
            const int32_t firstLevel = ViralInt(kPopupsPrefix + ViralTypeName(type) + ".firstTimeDisplayLevel", 0);
            // The level has to be equal, not merely reached: with firstTimeDisplayLevel 10, a
            // player whose event first comes at level 11 does not get the popup this way. A
            // missing setting reads as 0, which no level from 1 up meets.
            if (!shown && firstLevel == CurrentLevel()) candidate = type;
            break;
        }
    }
    // Both routes pass this check, and a type it refuses is not replaced by another: if the table
    // gives a level to the like popup and the page is already liked, a generic event shows nothing
    // there.
    return CanShowPopup(candidate) ? candidate : kTypeNone;
}

int32_t ViralPopupManager::GetGenericPopupForLevel() {
    const int32_t level = CurrentLevel();
    const int32_t type = GetTableEntry(level);
    if (type == kTypeNone) return kTypeNone;
    Json::JsonDomObject* record = ViralStore()->GetObject(ViralWide(ViralRecordKey(type)).c_str(), nullptr, true);
    // One generic showing per type and level, however many events fire there. A showing by name at
    // this level counts too, as ShowPopup writes the same field for both.
    if (record && ViralInt("PopupShownAtLevel", 0, record) == level) return kTypeNone;
    return type;
}

bool ViralPopupManager::ArePushNotesEnabled() { return ViralBool(kPushNotesEnabledKey); }

bool ViralPopupManager::CanShowPopup(int32_t type) {
    switch (type) {
    case kTypeRateApp: return !ViralBool(kDeclinedAllRateKey) && !ViralUnlocked(RivoriSPManager::kUnlockAppRated);
    case kTypePushNotes: return !ArePushNotesEnabled();
    // Where no social network exists a login can never pay the coins the popup promises, and a
    // player once paid for a sign-in is never paid again.
    case kTypeLogin:
        return SocialNetworkAvailable() && !SocialNetworkWrapper::GetInstance()->IsLoggedIn() &&
               !ViralUnlocked(NetworkUserProfile::kUnlockSocialLoginReward);
    case kTypeLike: return !ViralUnlocked(kUnlockPageLiked);
    default: return false;
    }
}

bool ViralPopupManager::ShowPopup(int32_t type) {
    bool shown = false;
    switch (type) {
    case kTypeRateApp: shown = ShowRateAppPopup(); break;
    case kTypePushNotes: shown = ShowPushNotesPopup(); break;
    case kTypeLogin: shown = ShowLoginPopup(); break;
    case kTypeLike: shown = ShowLikePopup(); break;
    default: break;
    }
    // A popup the scene manager refused (navigation locked, the popup already open) was never
    // seen: recording it would use up its one showing at this level, or for good.
    if (!shown) return false;
    const kelvstl::string16 key = ViralWide(ViralRecordKey(type));
    Json::JsonDomObject* record = ViralStore()->GetObject(key.c_str(), nullptr, true);
    if (!record) {
        // The records' object is made with the first record.
        if (!ViralStore()->GetObject(u"DeviceSettings.ViralPopups", nullptr, true)) ViralStore()->CreateObject(u"DeviceSettings.ViralPopups");
        record = ViralStore()->CreateObject(key.c_str());
    }
    // The popup is already open, so the answer stays true even though the showing could not be
    // recorded.
    if (!record) return true;
    bool first = false;
    ViralStore()->TryGetBool(u"FirstTimeShown", first, record);
    // Set after any showing, generic ones included, so a popup first met through the table no
    // longer counts as new when an event names its type.
    if (!first) ViralStore()->SetBool(u"FirstTimeShown", true, record);
    ViralStore()->SetInt(u"PopupShownAtLevel", CurrentLevel(), record);
    ViralStore()->SaveContainer(kDeviceSettings, true);
    return true;
}

bool ViralPopupManager::ShowLoginPopup() {
    PaloSocialPopUpInfo* record = NewViralRecord(kTypeLogin, "STRID_CORE_LOGIN_LOGIN", "Common/facebook_coins.png");
    // What the sign-in pays: the same coefficient through the same rule.
    int32_t coins = 0;
    JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", Json::OutsideAmount::Kind::kCoins, coins);
    // The amount makes this the one info text formatted here; the other popups pass a string id.
    // Title and buttons are ids in all four, while extraText is already localised.
    record->infoText = FormatCheckedTemplate("STRID_CORE_POPUP_LOGINFB", "Log in and get coins: %d!", {coins});
    // The local sandbox says so in its login popup: what it grants stays on this machine.
    record->extraText = GetLocalizedText(SocialNetworkWrapper::GetInstance()->IsSandbox() ? "STRID_CORE_SOCIAL_SANDBOX" : "STRID_CORE_TUTORIAL_FBLOGINCOINS");
    record->primaryButtonText = "STRID_CORE_LOGIN_LOGIN";
    record->secondaryButtonText = "STRID_CORE_LOGIN_GUEST";
    return OpenViralPopup(record);
}

bool ViralPopupManager::ShowPushNotesPopup() {
    PaloSocialPopUpInfo* record = NewViralRecord(kTypePushNotes, "STRID_CORE_PUSHNOTE_ENABLETITLE", "Common/Logo.png");
    record->infoText = "STRID_CORE_POPUP_PN";
    record->extraText = GetLocalizedText("STRID_CORE_PUSHNOTE_ENABLEDESCRIPTION");
    record->primaryButtonText = "STRID_CORE_GENERIC_ALLOWBTN";
    record->secondaryButtonText = "STRID_CORE_LOGIN_GUEST";
    return OpenViralPopup(record);
}

bool ViralPopupManager::ShowRateAppPopup() {
    PaloSocialPopUpInfo* record = NewViralRecord(kTypeRateApp, "STRID_CORE_POPUP_RATING_HEADER", "Common/Logo.png");
    record->infoText = "STRID_CORE_POPUP_RMA";
    record->primaryButtonText = "STRID_CORE_POPUP_RATING_RATEBTN";
    // This second button puts the rating off; the other three popups use the guest text there.
    record->secondaryButtonText = "STRID_CORE_POPUP_RATING_REMINDBTN";
    return OpenViralPopup(record);
}

bool ViralPopupManager::ShowLikePopup() {
    PaloSocialPopUpInfo* record = NewViralRecord(kTypeLike, "STRID_CORE_FACEBOOK_LIKETITLE", "Common/facebook_coins.png");
    record->infoText = "STRID_CORE_POPUP_LIKEFB";
    record->extraText = GetLocalizedText("STRID_CORE_TUTORIAL_FBLOGINCOINS");
    record->primaryButtonText = "STRID_CORE_GENERIC_LIKE";
    record->secondaryButtonText = "STRID_CORE_LOGIN_GUEST";
    return OpenViralPopup(record);
}

} // namespace Zazi::RivoriApp
