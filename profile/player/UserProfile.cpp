/*
 * Loads the player's two kinds of saved state, the device settings and the player record, into the
 * shared JSON settings store, completes them with default values and offers typed access to single
 * device settings. A load tries the saved file, sets a damaged one aside, falls back to an earlier
 * save or to the defaults that come with the game, and then adds each key that is still absent.
 * The id and token live in a separate identity file, which the device settings pass may fill and
 * the player record pass may read, so the device settings must be loaded first. The profile object
 * also owns the network profile, which holds most of the logic of the player record, and drives
 * its timed updates.
 */
#include "profile/player/UserProfile.h"

#include "runtime/HeaderText.h"

#include "data/json/OutsideAmount.h"

#include "data/json/JsonDomNode.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/IdentityFile.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include "data/io/AppFolders.h"
#include "data/io/FileUtil.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kTraceName = "UserProfile";
// EnsureKind's marker for a 64-bit integer (the node kind is the same as for 32 bits).
constexpr int32_t kKindWideInteger = -2;
using Zazi::Json::JsonDomNode;

JsonSettingsStore* Settings() { return JsonSettingsStore::GetInstance(); }

// Builds the full path of a device setting: "Language" becomes "DeviceSettings.Language". The
// accessors by name take the short key, so a caller passing a full path would get the prefix
// twice.
kelvstl::string16 DeviceKey(const char16_t* key) {
    kelvstl::string16 full(u"DeviceSettings.");
    full += key;
    return full;
}

// The store's node at key below parent, or null when it is absent or another kind.
JsonDomNode* Child(const char16_t* key, JsonDomNode* parent, int32_t kind) {
    // A null parent has to stop here: for FindNode it means that the key is a full path, so a
    // short key would be looked up from the top instead of below a missing object.
    if (!parent) return nullptr;
    JsonDomNode* node = Settings()->FindNode(key, parent, true);
    // A node of another kind counts as absent, so a caller can add members to the result without a
    // check of its own.
    return node && node->mKind == kind ? node : nullptr;
}

// The first replacement from text after a social login with a validated id earns the reward.
class SocialLoginRewardListener : public JsonSettingsStore::IReplacementListener {
public:
    // Runs when the store has replaced a container. It reaches the profile through the singleton,
    // so a replacement that comes while no profile exists is ignored.
    void OnContainerReplaced(const char16_t* name) override {
        if (!UserProfile::HasInstance() || !name) return;
        NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
        // Every save writes the inventory in memory back into PlayerData: after a replacement
        // it must be the new record's, not the one the replaced record had.
        constexpr char16_t kPlayerData[] = u"PlayerData";
        // The array's size counts the closing zero, hence the minus one: 11 units in the array, 10
        // compared.
        if (JsonSettingsStore::NamesEqual(name, std::char_traits<char16_t>::length(name), kPlayerData,
                                          std::size(kPlayerData) - 1))
            profile->LoadHelperInventory();
        // Called for a replaced container of any name, after the inventory has been reloaded, so
        // that a save made from here on would write the new record's inventory.
        profile->GrantSocialLoginReward();
    }
};

// One object for the whole program. Its address is also how the destructor recognises that the
// installed listener is this one.
SocialLoginRewardListener sSocialLoginRewardListener;

// Works in two passes: the first call has no destination and only measures, the second converts.
// For a plain 6-letter text the string is sized to 6 and the call is told 7, which counts the
// string's own closing zero. A text that is empty or cannot be measured gives an empty result.
kelvstl::string16 WideFromUtf8(const kelvstl::string& text) {
    kelvstl::string16 wide;
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text.c_str(), -1);
    if (units > 0) {
        wide.resize(static_cast<size_t>(units));
        Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str(), -1);
    }
    return wide;
}

// Damaged files found within one second of each other before a free name turns up.
constexpr int32_t kMaxSetAsideAttempts = 100;

// Guarantees a root object under the name, so that the default passes that follow have something
// to add to. A container that already has a root is left alone.
void EnsureContainer(const char16_t* name) {
    if (!Settings()->GetRoot(name)) Settings()->AddContainer(new JsonSettingsStore::Container(u"{}", name));
}

} // namespace

// The network profile gets a pointer to this object's own containers, so it must not outlive this
// object; the destructor deletes it.
UserProfile::UserProfile() : mNetworkUserProfile(new NetworkUserProfile()) {
    mNetworkUserProfile->SetContainers(&mContainers);
    mRatingPromptBaseSessions = GetRatingPromptBaseSessions();
    // Only the first profile registers itself; one made while another is registered leaves that
    // one in place.
    if (!IsRegistered()) Register();
    // A listener that someone else installed earlier is kept, which is why the destructor compares
    // addresses before it removes one.
    if (!JsonSettingsStore::GetReplacementListener())
        JsonSettingsStore::SetReplacementListener(&sSocialLoginRewardListener);
}

UserProfile::~UserProfile() {
    Unregister();
    if (JsonSettingsStore::GetReplacementListener() == &sSocialLoginRewardListener)
        JsonSettingsStore::SetReplacementListener(nullptr);
    // The wallet counters read the player record they were made over: they go with it, so that
    // the next profile's counters are made over the next record.
    if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::DestroyInstance();
    delete mNetworkUserProfile;
}

// Play time grows by the length of the tick, not by the difference of two clock readings, so a
// change of the device clock does not alter it.
void UserProfile::Update(int64_t /*nowMs*/, int32_t tickMs) {
    mContainers.AddPlayTimeMs(tickMs);
    RefreshTimedState();
}

// Energy is refilled by time, so nothing happens here until the clock is synchronised. It is
// separate from Update so that the timed state can be refreshed without adding play time.
void UserProfile::RefreshTimedState() {
    if (TimeManager::GetInstance()->IsSynchronised()) mNetworkUserProfile->UpdateEnergyRefill();
}

void UserProfile::RecordSignIn() { mNetworkUserProfile->UpdateSignInTimes(); }

// The flag in memory follows every call, but only a game in tournament mode reaches the device
// settings. There the mark and the device clock's time are written together and saved at once,
// because the setters ask for no save themselves.
void UserProfile::SetPlayedOnTournament(bool flag, int32_t gameMode) {
    mPlayedOnTournament = flag;
    if (gameMode != kGameModeTournament) return;
    SetDeviceSetting(u"IsPlayedOnTournament", true);
    SetDeviceSettingInt64(u"LastTournamentPlayData", TimeManager::GetDeviceTimeSeconds());
    SaveDeviceSettings();
}

int32_t UserProfile::GetRatingPromptBaseSessions() {
    return GetDesignerCoefficientInt(u"BaseNumberOfSessionsBeforeRatingPrompt");
}

// The key is the part after the container's name. The result starts at 0, and a null key adds
// nothing to the prefix instead of being read as text.
int32_t UserProfile::GetDesignerCoefficientInt(const char16_t* key) {
    kelvstl::string16 full(u"GameDesignerCoefficients.");
    full += key ? key : u"";
    int32_t value = 0;
    Settings()->ReadField(full.c_str(), INT32_MIN, INT32_MAX, value);
    return value;
}

// Does nothing before the device settings container exists, so it can be called ahead of the load.
void UserProfile::SaveDeviceSettings() {
    if (Settings()->FindContainer(u"DeviceSettings")) Settings()->SaveContainer(u"DeviceSettings");
}

// The order matters. Loading the device settings can move an old id and token into the identity
// file, which the player pass reads when no record was saved, and setting up a new player writes
// the rank-up time into the device settings.
void UserProfile::LoadSettings() {
    LoadDeviceSettings();
    LoadPlayerContainers();
}

// True when the store now holds a container read from a save, be it the current file or the
// previous one. False tells the caller to load its defaults, and covers a missing file as well as
// a damaged one without a usable predecessor. With the folder "/docs", the name "BonusBoards"
// leads to "/docs/BonusBoards.json".
bool UserProfile::LoadSavedOrSetAside(const char16_t* name) {
    kelvstl::string documents;
    if (!Zazi::IO::GetDocumentsFolderPath(documents) || documents.empty()) return false;
    kelvstl::string nameUtf8;
    Zazi::StdC::ConvertToUtf8(nameUtf8, name);
    kelvstl::string path = documents;
    if (path.back() != '/') path += '/';
    path += nameUtf8;
    path += ".json";
    kelvstl::string aside;
    const SavedFile saved = ReadSavedFile(path, name, aside);
    // A missing file is not an incident: it leaves no entry in the list of files set aside.
    if (saved != SavedFile::kDamaged) return saved == SavedFile::kLoaded;

    SetAsideFile record{kelvstl::string16(name), aside, false};
    // The path stays empty unless the previous save turns out to be damaged too, since
    // ReadSavedFile fills it only in that case. The check before the second push relies on this.
    SetAsideFile previousRecord{kelvstl::string16(name), kelvstl::string(), false};
    if (JsonSettingsStore::KeepsPreviousSave(name)) {
        kelvstl::string previous = path;
        // The suffix is copied unit by unit into a narrow string, which holds only as long as it
        // consists of plain ASCII characters.
        for (const char16_t* unit = JsonSettingsStore::kPreviousSaveSuffix; *unit; ++unit)
            previous += static_cast<char>(*unit);
        // The previous save is read under the same container name, so on success it takes the
        // place the current file would have had. If it is damaged as well, this call sets it aside
        // in turn.
        if (ReadSavedFile(previous, name, previousRecord.mPath) == SavedFile::kLoaded) {
            record.mFellBack = true;
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Saved %s loaded from its last good save %s",
                       nameUtf8.c_str(), previous.c_str());
        }
    }
    // The current file's entry comes first and tells in mFellBack whether the earlier save stood
    // in. A second entry follows only for a damaged predecessor, and its own mFellBack stays
    // false.
    mSetAside.push_back(record);
    if (!previousRecord.mPath.empty()) mSetAside.push_back(previousRecord);
    return record.mFellBack;
}

// Has three outcomes: missing, loaded into the store, or damaged. In the damaged case the aside
// argument receives the path where the file can now be found; in the other two it is not touched.
UserProfile::SavedFile UserProfile::ReadSavedFile(const kelvstl::string& path, const char16_t* name,
                                                  kelvstl::string& aside) {
    struct stat info {};
    // Anything that is not a regular file, such as a folder of that name, counts as missing and is
    // neither read nor moved.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return SavedFile::kMissing;
    const kelvstl::string16 widePath = WideFromUtf8(path);
    if (JsonSettingsStore::Container* saved = Settings()->ReadContainerFile(widePath.c_str(), name, true)) {
        Settings()->AddContainer(saved);
        return SavedFile::kLoaded;
    }
    // Every damaged file is kept, each under the time it was found: a second one found in the
    // same second takes the next free number.
    const std::time_t now = static_cast<std::time_t>(TimeManager::GetDeviceTimeSeconds());
    // The stamp is in UTC, so it does not depend on the device's time zone. The tm fields count
    // years from 1900 and months from 0, hence the additions: month 0 is printed as 01.
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    // The first try carries no number and the later ones run from "-2" to "-100". A second damaged
    // "PlayerData.json" of the same second thus ends in "-2.damaged" after its stamp.
    for (int32_t attempt = 1; attempt <= kMaxSetAsideAttempts; ++attempt) {
        char number[16] = "";
        if (attempt > 1) std::snprintf(number, sizeof number, "-%d", static_cast<int>(attempt));
        aside = path;
        aside += ".";
        aside += stamp;
        aside += number;
        aside += ".damaged";
        // Never over an existing file: that would be an earlier damaged save.
        if (Zazi::IO::File::Exists(aside.c_str())) continue;
        if (Zazi::IO::File::Move(widePath.c_str(), WideFromUtf8(aside).c_str(), false)) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: saved file %s does not read; kept as %s",
                       path.c_str(), aside.c_str());
            return SavedFile::kDamaged;
        }
        // A move that fails ends the search, since only a name already taken is a reason to try
        // the next number.
        break;
    }
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: saved file %s does not read and could not be set aside",
               path.c_str());
    // Reached when the move failed or all numbers were taken. The file is still where it was, so
    // its own path is reported, and the result stays "damaged" so that the caller falls back just
    // the same.
    aside = path;
    return SavedFile::kDamaged;
}

// Goes from the save to the game's own defaults and then to an empty object, so a root is there
// before the identity move and the default pass, both of which return early without one.
void UserProfile::LoadDeviceSettings() {
    if (!LoadSavedOrSetAside(u"DeviceSettings")) Settings()->Load(u"Coefficients/DeviceSettings.json");
    EnsureContainer(u"DeviceSettings");
    MoveIdentityOutOfSettings();
    EnsureDeviceSettingsDefaults();
}

// Carries an id and token that are still in the device settings over to the identity file, then
// removes them from the container. Once they are gone, later loads stop at the check for the two
// keys.
void UserProfile::MoveIdentityOutOfSettings() {
    JsonSettingsStore* store = Settings();
    JsonDomNode* root = store->GetRoot(u"DeviceSettings");
    if (!root) return;
    const bool hasId = store->HasKey(u"DeviceSettings.LKV_RivoriId");
    const bool hasToken = store->HasKey(u"DeviceSettings.LKV_Token");
    if (!hasId && !hasToken) return;
    kelvstl::string id;
    kelvstl::string token;
    // The file's present values are read first because both are written back together. If the
    // container holds only a token, the id written is the one the file already had.
    IdentityFile::Read(id, token);
    // An old value that would break the header line is no identity: the file's stays.
    const kelvstl::string oldId = hasId ? store->GetString(u"DeviceSettings.LKV_RivoriId") : kelvstl::string();
    const kelvstl::string oldToken = hasToken ? store->GetString(u"DeviceSettings.LKV_Token") : kelvstl::string();
    if (hasId && HeaderText::IsSafeIdentity(oldId)) id = oldId;
    if (hasToken && HeaderText::IsSafeIdentity(oldToken)) token = oldToken;
    // Only once the file holds them may they leave the container.
    if (!IdentityFile::Write(id, token)) return;
    // Each call removes one member, so the loop also clears a key that occurs more than once in
    // the object. The save below then brings the file on disk into line.
    while (store->RemoveMember("LKV_RivoriId", root)) {}
    while (store->RemoveMember("LKV_Token", root)) {}
    store->SaveContainer(u"DeviceSettings");
}

// Loads the bonus boards, then the player record, which takes one of two ways: a saved record is
// repaired and kept, while without one the defaults are loaded and the player is either recognised
// from the identity file or set up as new.
void UserProfile::LoadPlayerContainers() {
    JsonSettingsStore* store = Settings();
    if (!LoadSavedOrSetAside(u"BonusBoards")) store->Load(u"Coefficients/BonusBoards.json");
    EnsureContainer(u"BonusBoards");

    const bool saved =
        LoadSavedOrSetAside(u"PlayerData") || store->LoadFromDocumentsOrCaches(u"Coefficients/PlayerData.json");
    // A container that was loaded but has no root is treated like no save at all.
    if (saved && store->GetRoot(u"PlayerData")) {
        // A save is the player's own record: a balance out of its range (a damaged or edited
        // file) is brought into it, and the rest of the record kept.
        Json::OutsideAmount::RecordInRange(store->GetRoot(u"PlayerData"), true, "saved player record");
        // The id is put right before the rest of the record is completed, so the steps after it
        // work with the id that will stay.
        KeepGoodSavedIdentity();
        mNetworkUserProfile->EnsurePlayerData();
        mNetworkUserProfile->RefreshCounters();
    } else {
        // If the defaults cannot be read or have no root, an empty object stands in, and the
        // default passes below fill it.
        if (!store->LoadFromAssetFolder(u"Coefficients/PlayerData.json") || !store->GetRoot(u"PlayerData"))
            store->AddContainer(new JsonSettingsStore::Container(u"{}", u"PlayerData"));
        mNetworkUserProfile->EnsurePlayerData();
        mNetworkUserProfile->RefreshCounters();
        // Someone with a known id and token is not new, only without a local record, so the
        // starting unlock and the fresh rank-up clock are skipped.
        if (!RestoreLastKnownIdentity()) SetUpNewPlayer();
    }
    EnsurePlayerDataDefaults();
    // The last-game summary, the helper inventory and the goal records from what was loaded.
    mNetworkUserProfile->RefreshFromPlayerData();
}

bool UserProfile::SaveSettings() { return mNetworkUserProfile->Save(); }

// ---- Identity ---------------------------------------------------------------------------------

void UserProfile::KeepGoodSavedIdentity() {
    JsonSettingsStore* store = Settings();
    kelvstl::string id;
    // Leaves a record without an id, or with a usable one, as it is; only an id that fails the
    // header check is replaced.
    if (!store->TryGetString(u"PlayerData.RivoriId", id) || HeaderText::IsSafeIdentity(id)) return;
    // A saved id that would break the header line is no id: the last one the game knew, kept in
    // the private file, takes its place, or the player is given a new one.
    kelvstl::string known;
    kelvstl::string token;
    IdentityFile::Read(known, token);
    store->SetString(u"PlayerData.RivoriId", known.c_str());
}

bool UserProfile::RestoreLastKnownIdentity() {
    kelvstl::string id;
    kelvstl::string token;
    IdentityFile::Read(id, token);
    // Both halves are needed. With only one of them nothing is set, and the caller goes on to set
    // up a new player.
    if (id.empty() || token.empty()) return false;
    mPlayerId = id;
    mServerToken = token;
    mNetworkUserProfile->SetRivoriId(id.c_str(), 0);
    mNetworkUserProfile->SetStutsRub(token.c_str());
    return true;
}

// The time of the last rank-up and the play time since then start together, so both measure from
// the moment the player was created.
void UserProfile::SetUpNewPlayer() {
    mNetworkUserProfile->AddUnlock(kNewPlayerUnlock);
    SetLastRankUpTime(TimeManager::GetServerTime());
    mContainers.ResetPlayTimeSinceRankUp();
}

// The identity file holds the id and the token as a pair and is written whole, so the token is
// read first and written back unchanged. SetLastKnownToken does the same the other way round.
bool UserProfile::SetLastKnownRivoriId(const kelvstl::string& id) {
    kelvstl::string oldId;
    kelvstl::string token;
    IdentityFile::Read(oldId, token);
    return IdentityFile::Write(id, token);
}

bool UserProfile::SetLastKnownToken(const kelvstl::string& token) {
    kelvstl::string id;
    kelvstl::string oldToken;
    IdentityFile::Read(id, oldToken);
    return IdentityFile::Write(id, token);
}

// Reads the file on every call, so it shows what was last written there and not the copy in
// mPlayerId.
kelvstl::string UserProfile::GetLastKnownRivoriId() {
    kelvstl::string id;
    kelvstl::string token;
    IdentityFile::Read(id, token);
    return id;
}

kelvstl::string UserProfile::GetLastKnownToken() {
    kelvstl::string id;
    kelvstl::string token;
    IdentityFile::Read(id, token);
    return token;
}

// ---- Default passes -------------------------------------------------------------------------

bool UserProfile::EnsureKind(const char16_t* key, JsonDomNode* parent, int32_t kind, int64_t number, const char* text) {
    // The core of the Ensure methods: it creates the key only when it is absent and returns true
    // only when it did so, which the default passes collect as "changed". A key that exists with
    // another kind is left alone and gives false.
    JsonSettingsStore* store = Settings();
    if (store->FindNode(key, parent, true)) return false;
    // A full key: make the objects on its path first.
    if (!parent) {
        // The search starts behind the first dot, as the part before it names the container, which
        // is not created here. "A.B.C" makes "A.B" if it is missing and leaves the last part to
        // the switch below; "DeviceSettings.VersionNumber" has one dot and needs no step.
        const kelvstl::string16 full(key);
        for (size_t dot = full.find(u'.', full.find(u'.') + 1); full.find(u'.') != kelvstl::string16::npos &&
                                                                 dot != kelvstl::string16::npos;
             dot = full.find(u'.', dot + 1)) {
            const kelvstl::string16 prefix = full.substr(0, dot);
            if (!store->FindNode(prefix.c_str(), nullptr, true) && !store->CreateObject(prefix.c_str())) return false;
        }
    }
    // Only the argument that suits the kind is used: number for integers and booleans, text for
    // strings. The wide marker is needed because the node's own kind cannot tell 64 bits from 32.
    switch (kind) {
    case JsonDomNode::kKindInteger: return store->CreateInt(key, static_cast<int32_t>(number), parent) != nullptr;
    case kKindWideInteger: return store->CreateInt64(key, number, parent) != nullptr;
    case JsonDomNode::kKindBool: return store->CreateBool(key, number != 0, parent) != nullptr;
    case JsonDomNode::kKindString: return store->CreateString(key, text, parent) != nullptr;
    case JsonDomNode::kKindObject: return store->CreateObject(key, parent) != nullptr;
    case JsonDomNode::kKindArray: return store->CreateArray(key, parent) != nullptr;
    default: return false;
    }
}

bool UserProfile::EnsureInt(const char16_t* key, int32_t value, JsonDomNode* parent) {
    return EnsureKind(key, parent, JsonDomNode::kKindInteger, value, nullptr);
}
bool UserProfile::EnsureInt64(const char16_t* key, int64_t value, JsonDomNode* parent) {
    return EnsureKind(key, parent, kKindWideInteger, value, nullptr);
}
bool UserProfile::EnsureBool(const char16_t* key, bool value, JsonDomNode* parent) {
    return EnsureKind(key, parent, JsonDomNode::kKindBool, value ? 1 : 0, nullptr);
}
bool UserProfile::EnsureString(const char16_t* key, const char* value, JsonDomNode* parent) {
    return EnsureKind(key, parent, JsonDomNode::kKindString, 0, value);
}
bool UserProfile::EnsureObject(const char16_t* key, JsonDomNode* parent) {
    return EnsureKind(key, parent, JsonDomNode::kKindObject, 0, nullptr);
}
bool UserProfile::EnsureArray(const char16_t* key, JsonDomNode* parent) {
    return EnsureKind(key, parent, JsonDomNode::kKindArray, 0, nullptr);
}

// Adds what is absent and saves once at the end if anything was added. The calls are joined with
// "|" because each must run; "||" would stop after the first key created. The operands of "|" have
// no fixed order, so a parent object is made in an earlier statement than its members.
bool UserProfile::EnsureDeviceSettingsDefaults() {
    JsonSettingsStore* store = Settings();
    JsonDomNode* root = store->GetRoot(u"DeviceSettings");
    if (!root) return false;
    bool changed = false;
    // Group 1.
    changed |= EnsureArray(u"FriendInvites", root) | EnsureArray(u"FriendReminders", root);
    // Group 2.
    changed |= EnsureInt(u"LastLoadingTip", 0, root) | EnsureInt(u"LastLoadingTipBattle", 0, root) |
               EnsureArray(u"PowHelpRequests", root);
    // Group 3.
    changed |= EnsureString(u"LastNewsRead", "", root) | EnsureArray(u"EnergyHelpRequests", root);
    // Group 4.
    {
        bool group = EnsureInt(u"SelectedMusicIndex", 0, root);
        group |= EnsureObject(u"LastGameRecord", root);
        if (JsonDomNode* record = Child(u"LastGameRecord", root, JsonDomNode::kKindObject)) {
            group |= EnsureInt(u"seed", 0, record) | EnsureString(u"data", "", record) |
                     EnsureInt(u"finisher", -1, record) | EnsureInt(u"size", 0, record) |
                     EnsureArray(u"powerups", record) | EnsureObject(u"rules", record) | EnsureInt(u"holds", 1, record) |
                     EnsureInt(u"extendedNext", 0, record);
        }
        group |= EnsureInt(u"GamesWatched", 0, root);
        changed |= group;
    }
    // Looked up again because the first pointer was local to its block. It is null when
    // "LastGameRecord" exists but is not an object, and the later groups then skip its fields.
    JsonDomNode* record = Child(u"LastGameRecord", root, JsonDomNode::kKindObject);
    // Group 5.
    if (record) changed |= EnsureArray(u"wildcardpowerups", record);
    // Group 6.
    changed |= EnsureInt64(u"NonSpenderPopupShownLastDate", 0, root) | EnsureInt64(u"NonSpenderPopupShownCount", 0, root);
    // Group 7.
    changed |= EnsureArray(u"FriendBattleInvites", root);
    if (record)
        changed |= EnsureInt(u"scoreDataSize", 0, record) | EnsureString(u"scoreData", "", record) |
                   EnsureInt(u"multiplier", 0, record);
    changed |= EnsureString(u"BattleExpiredOpponent", "", root);
    // Group 8.
    if (record) changed |= EnsureInt(u"watchVersion", 0, record);
    changed |= EnsureInt64(u"BannerSaleStart", 0, root) | EnsureInt64(u"SinglePlayerLastResetDate", 0, root);
    if (record)
        changed |= EnsureInt(u"hasgoldenMinos", 0, record) | EnsureInt(u"goldbagSize", 0, record) |
                   EnsureInt(u"goldenMinosInBag", 0, record) | EnsureInt(u"singlePlayerGamesPlayed", 0, record);
    // The volumes belong to the first creation of their switch only.
    if (EnsureBool(u"BGMEnabled", true, root)) {
        // Set, not ensured, so it overrides a volume already stored. On later loads the switch
        // exists and the player's own volume is kept.
        store->SetInt(u"MusicVolume", 3, root);
        changed = true;
    }
    if (EnsureBool(u"SFXEnabled", true, root)) {
        store->SetInt(u"SoundVolume", 4, root);
        changed = true;
    }
    // Group 9.
    changed |= EnsureObject(u"ViralPopups", root);
    // Group 10.
    {
        bool group = EnsureObject(u"SPLeaderboardResponse", root);
        JsonDomNode* response = Child(u"SPLeaderboardResponse", root, JsonDomNode::kKindObject);
        for (const char16_t* entryName : {u"currentSPLBScore", u"previousSPLBScore"}) {
            if (!response) break;
            group |= EnsureObject(entryName, response);
            // An entry stored as text must be removed first, because EnsureObject leaves an
            // existing key alone whatever its kind. After the removal the second call can create
            // the object.
            JsonDomNode* existing = store->FindNode(entryName, response, true);
            if (existing && existing->mKind == JsonDomNode::kKindString) {
                kelvstl::string name;
                Zazi::StdC::ConvertToUtf8(name, entryName);
                store->RemoveMember(name.c_str(), response);
                store->SaveContainer(u"DeviceSettings");
                group |= EnsureObject(entryName, response);
            }
            JsonDomNode* entry = Child(entryName, response, JsonDomNode::kKindObject);
            // An entry of some other kind, a number for instance, is neither converted nor filled.
            if (!entry) continue;
            group |= EnsureInt64(u"Seed", -1, entry) | EnsureInt(u"Score", 0, entry) | EnsureInt(u"Level", 0, entry) |
                     EnsureInt(u"MaxRankClaimed", 0, entry) | EnsureInt(u"AvgPastScore", 0, entry);
        }
        if (response)
            group |= EnsureInt64(u"nextLeaderboardReset", 0, response) | EnsureBool(u"resetSPLB", false, response);
        changed |= group;
    }
    // Group 11.
    changed |= EnsureBool(u"LockFbForUnderageUsers", false, root);
    changed |= EnsureObject(u"ABTestingKillswitches", root);
    if (JsonDomNode* switches = Child(u"ABTestingKillswitches", root, JsonDomNode::kKindObject))
        changed |= EnsureInt(u"FTUE_3_5", 0, switches);

    if (changed) store->SaveContainer(u"DeviceSettings");
    return changed;
}

namespace {

// The two empty leaderboards of a player who has none yet.
constexpr const char16_t* kEmptyLeaderboards = uR"({"Leaderboards":[
{"Type":"current","Characters":[{"Id":0,"CharacterId":-1,"Score":-1},{"Id":1,"CharacterId":-1,"Score":-1},
 {"Id":2,"CharacterId":-1,"Score":-1},{"Id":3,"CharacterId":-1,"Score":-1}]},
{"Type":"previous","Characters":[{"Id":0,"CharacterId":-1,"Score":-1},{"Id":1,"CharacterId":-1,"Score":-1},
 {"Id":2,"CharacterId":-1,"Score":-1},{"Id":3,"CharacterId":-1,"Score":-1}]}]})";

} // namespace

// The same pass for the player record, run after either way of loading it. It can be repeated:
// values already present are kept, apart from an empty list of leaderboards and an experience goal
// of 0, which are filled in.
bool UserProfile::EnsurePlayerDataDefaults() {
    JsonSettingsStore* store = Settings();
    JsonDomNode* root = store->GetRoot(u"PlayerData");
    if (!root) return false;
    // Runs after every load and replacement: a session token never stays in the container.
    bool changed = mNetworkUserProfile->MoveStutsRubOutOfPlayerData();
    // Group 1.
    {
        bool group = EnsureInt(u"LastWeeksHighScore", 0, root) | EnsureInt(u"LastWeeksWeightedAverage", 0, root) |
                     EnsureInt(u"LastViewedOfflineScore", 0, root) | EnsureInt(u"LastViewedOnlineScore", 0, root);
        group |= EnsureObject(u"SpenderData", root);
        if (JsonDomNode* spender = Child(u"SpenderData", root, JsonDomNode::kKindObject))
            group |= EnsureInt(u"AmtSpent", 0, spender) | EnsureInt(u"NumPurchases", 0, spender);
        group |= EnsureObject(u"OfflineLeaderboard", root);
        if (JsonDomNode* offline = Child(u"OfflineLeaderboard", root, JsonDomNode::kKindObject)) {
            group |= EnsureInt(u"WeightedAverageScore", 0, offline) | EnsureInt(u"MinScore", 0, offline) |
                     EnsureInt(u"MaxScore", 0, offline) | EnsureInt(u"NumCharactersUnlocked", 0, offline);
            group |= EnsureArray(u"Leaderboards", offline);
            auto* boards = static_cast<Zazi::Json::JsonDomArray*>(Child(u"Leaderboards", offline, JsonDomNode::kKindArray));
            // Only an empty list is filled; one with any element in it is the player's own and
            // stays.
            if (boards && boards->mElements.empty()) {
                // This container is a local that ends with the block, so its nodes must not be
                // linked into the player record; CreateCopy below puts a copy there instead.
                JsonSettingsStore::Container filled(kEmptyLeaderboards, u"Leaderboards");
                if (JsonDomNode* source = filled.GetRoot() ? store->FindNode(u"Leaderboards", filled.GetRoot(), true) : nullptr) {
                    store->RemoveMember("Leaderboards", offline);
                    store->CreateCopy(u"Leaderboards", source, offline);
                    group = true;
                }
            }
        }
        changed |= group;
    }
    // Group 2.
    changed |= EnsureArray(u"GoalData", root);
    // Group 3.
    changed |= EnsureString(u"DisplayName", "", root) | EnsureObject(u"WeeklyData", root);
    if (JsonDomNode* weekly = Child(u"WeeklyData", root, JsonDomNode::kKindObject))
        changed |= EnsureArray(u"POWUserIds", weekly);
    // Group 4.
    {
        // The same amount is used for the energy and its maximum, so a record that has neither
        // starts full.
        const int32_t energy = mNetworkUserProfile->GetDefaultMaxEnergy();
        bool group = EnsureArray(u"TournamentData", root) | EnsureInt(u"Energy", energy, root) |
                     EnsureInt(u"EnergyMax", energy, root) | EnsureInt(u"EnergyDate", 0, root) |
                     EnsureString(u"AvatarName", "", root) | EnsureInt(u"AvatarIconId", 0, root) |
                     EnsureInt(u"Age", 0, root);
        group |= EnsureObject(u"LevelData", root);
        if (JsonDomNode* level = Child(u"LevelData", root, JsonDomNode::kKindObject)) {
            group |= EnsureInt(u"Level", 1, level) | EnsureInt(u"CurrentXp", 0, level);
            int32_t current = 1;
            store->ReadField(u"Level", INT32_MIN, INT32_MAX, current, level);
            // Levels count from 1 and the definitions from 0, so level 1 asks for entry 0. A level
            // without a definition gets a goal of 10.
            const Profile::LevelRecord* definition = Profile::LevelingManager::GetInstance()->GetLevel(current - 1);
            const int32_t xpToNext = definition ? definition->mXpToNext : 10;
            group |= EnsureInt(u"XpToNextLevel", xpToNext, level);
            // EnsureInt keeps a stored 0, so that case is caught here and replaced by the level's
            // goal.
            if (store->GetGain(u"XpToNextLevel", Zazi::Json::OutsideAmount::Kind::kExperience, level) == 0) {
                store->SetInt(u"XpToNextLevel", xpToNext, level);
                group = true;
            }
        }
        changed |= group;
    }
    // Group 5.
    changed |= EnsureInt(u"LastChallengeDate", 0, root);
    if (JsonDomNode* spender = Child(u"SpenderData", root, JsonDomNode::kKindObject))
        changed |= EnsureInt(u"LastPurchaseDate", 0, spender);
    // Group 6.
    changed |= EnsureObject(u"BattleQuestData", root);
    if (JsonDomNode* quest = Child(u"BattleQuestData", root, JsonDomNode::kKindObject))
        changed |= EnsureInt(u"Id", 0, quest) | EnsureInt(u"Status", 0, quest) | EnsureArray(u"UniqueOppIds", quest);
    // Group 7.
    changed |= EnsureObject(u"DailyChallengeData", root);
    JsonDomNode* daily = Child(u"DailyChallengeData", root, JsonDomNode::kKindObject);
    if (daily) {
        changed |= EnsureInt64(u"DailyChallengeId", 0, daily) | EnsureInt(u"DCFTUESetsCompleted", 0, daily) |
                   EnsureInt(u"ChallengesCompleted", 0, daily) | EnsureInt(u"PowerUpPace", 7, daily) |
                   EnsureObject(u"SinglePlayerGame", daily);
        if (JsonDomNode* single = Child(u"SinglePlayerGame", daily, JsonDomNode::kKindObject))
            changed |= EnsureInt(u"GamesPlayed", 0, single) | EnsureInt(u"CoinsEarned", 0, single);
        // Group 8.
        changed |= EnsureInt64(u"FTUEDailyChallengeExpiryTime", -1, daily);
    }
    // Saves through the network profile and not the container directly. The result tells whether
    // defaults were added, not whether the save succeeded.
    if (changed) SaveSettings();
    return changed;
}

// ---- Device settings by name ----------------------------------------------------------------

int32_t UserProfile::GetDeviceSettingInt(const char16_t* key) { return Settings()->GetField(DeviceKey(key).c_str(), INT32_MIN, INT32_MAX); }

// Two steps: the first creates the setting when it is absent, the second overwrites one that was
// already there. The other setters by name follow the same pattern, and none of them saves;
// SaveDeviceSettings does that.
void UserProfile::SetDeviceSettingInt(const char16_t* key, int32_t value) {
    EnsureInt(DeviceKey(key).c_str(), value);
    Settings()->SetInt(DeviceKey(key).c_str(), value);
}

// Kept whole: each caller holds the setting to its own kind (a moment passes the time rule).
int64_t UserProfile::GetDeviceSettingInt64(const char16_t* key) {
    int64_t value = 0;
    Zazi::Json::OutsideAmount::ReadField(Settings()->FindNode(DeviceKey(key).c_str(), nullptr, true), INT64_MIN, INT64_MAX, value, "a device setting");
    return value;
}

// Must create the setting as a wide integer, since values such as times in seconds may not fit in
// 32 bits.
void UserProfile::SetDeviceSettingInt64(const char16_t* key, int64_t value) {
    EnsureInt64(DeviceKey(key).c_str(), value);
    Settings()->SetInt64(DeviceKey(key).c_str(), value);
}

bool UserProfile::GetDeviceSettingBool(const char16_t* key) { return Settings()->GetBool(DeviceKey(key).c_str()); }

// The parameter is a copy that doubles as the result: a stored boolean overwrites it, otherwise
// the caller's fallback comes back. This lets a setting that was never chosen default to true.
bool UserProfile::GetDeviceSettingBoolOr(const char16_t* key, bool fallback) {
    Settings()->TryGetBool(DeviceKey(key).c_str(), fallback);
    return fallback;
}

// A player who never chose plays at one-touch, the control the first game's steering is made for;
// swipe play is what the mini menu's boxes (or --swipe) choose.
bool UserProfile::IsSwipeControlsEnabled() { return GetDeviceSettingBoolOr(u"SwipeControlsEnabled", false); }

void UserProfile::SetDeviceSetting(const char16_t* key, bool value) {
    EnsureBool(DeviceKey(key).c_str(), value);
    Settings()->SetBool(DeviceKey(key).c_str(), value);
}

// Several language numbers can share a code: 0, 15 and 27 all give "es", 3 and 26 give "fr". A
// number without a case of its own, negative ones included, gives "en".
const char* UserProfile::LanguageCode(int32_t language) {
    switch (language) {
    case 0:
    case 15:
    case 27: return "es";
    case 2: return "de";
    case 3:
    case 26: return "fr";
    case 4: return "it";
    case 5: return "nl";
    case 8: return "pt";
    case 9: return "br";
    case 12: return "ko";
    case 16: return "ru";
    case 20: return "zh-Hans";
    case 23: return "ja";
    default: return "en";
    }
}

const char* UserProfile::GetLanguageCode() { return LanguageCode(GetDeviceSettingInt(u"Language")); }

bool UserProfile::GetShareUsageData() { return GetDeviceSettingBoolOr(u"ShareUsageData", true); }

void UserProfile::SetShareUsageData(bool flag) { SetDeviceSetting(u"ShareUsageData", flag); }

// Writes back the value just read, so a choice never made becomes a stored true.
void UserProfile::ReapplyShareUsageData() { SetShareUsageData(GetShareUsageData()); }

kelvstl::string UserProfile::GetStoredVersionNumber() { return Settings()->GetString(u"DeviceSettings.VersionNumber"); }

void UserProfile::SetStoredVersionNumber(const char* text) {
    EnsureString(u"DeviceSettings.VersionNumber", text);
    Settings()->SetString(u"DeviceSettings.VersionNumber", text);
}

kelvstl::string UserProfile::GetLastNotifiedVersion() {
    // Large enough for any three values: 11 characters each at most, two dots and the closing zero
    // make 36.
    char text[40];
    std::snprintf(text, sizeof text, "%i.%i.%i", GetDeviceSettingInt(u"LastNotifiedVersionMajor"),
                  GetDeviceSettingInt(u"LastNotifiedVersionMinor"), GetDeviceSettingInt(u"LastNotifiedVersionFix"));
    return kelvstl::string(text);
}

// The parts are stored as three integers, so 3, 12 and 1 read back as "3.12.1" without any text
// being parsed.
void UserProfile::SetLastNotifiedVersion(int32_t major, int32_t minor, int32_t fix) {
    SetDeviceSettingInt(u"LastNotifiedVersionMajor", major);
    SetDeviceSettingInt(u"LastNotifiedVersionMinor", minor);
    SetDeviceSettingInt(u"LastNotifiedVersionFix", fix);
}

int32_t UserProfile::GetInterstitialCounter() { return GetDeviceSettingInt(u"InterstitialCounter"); }

void UserProfile::SetInterstitialCounter(int32_t counter) { SetDeviceSettingInt(u"InterstitialCounter", counter); }

int64_t UserProfile::GetLastRankUpTime() { return GetDeviceSettingInt64(u"LastRankUpTimeInSeconds"); }

// Takes seconds, not milliseconds, and like the other setters leaves the save to the caller.
void UserProfile::SetLastRankUpTime(int64_t seconds) {
    SetDeviceSettingInt64(u"LastRankUpTimeInSeconds", seconds);
}

} // namespace Zazi::RivoriApp
