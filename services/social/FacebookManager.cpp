/*
 * Reacts to the game's social messages and keeps the local side of the social account: friends in
 * the profile, sent requests, claim rewards and friend pictures. Init registers the handlers,
 * HandleMessage sends each id to its handler, and Shutdown undoes the registration. Login state
 * and friend data come from SocialNetworkWrapper, while request times and picture records live in
 * JsonSettingsStore. Claim popups wait for the menu if a result arrives elsewhere. A picture call
 * answers with a placeholder and starts a download when no fresh file exists, and the loader's
 * request later reports back through OnPictureRequestEnded.
 */
#include "services/social/FacebookManager.h"
#include "data/json/OutsideAmount.h"

#include "data/io/FileHelpers.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/strings/StringManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerIdentity.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/DownloadedFilesRecord.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkImageLoader.h"
#include "server/ServerText.h"
#include "services/social/FriendPictureRequest.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/SocialTelemetry.h"

#include <cstring>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

// Null until a popup implementation is set, so each use tests it first. It is not owned here.
ISocialPopups* gSocialPopups = nullptr;

constexpr const char16_t* kManagerDeviceSettings = u"DeviceSettings";
// Init and Shutdown both walk this list, so what is registered is what gets removed. A new case in
// HandleMessage needs its id here as well.
constexpr unsigned int kListenedIds[] = {FacebookManager::kMsgRequestSent, FacebookManager::kMsgPlayAsGuest,
                                         FacebookManager::kMsgRequestLogin, FacebookManager::kMsgRequestLogout,
                                         SocialNetworkWrapper::kMsgLoggedIn, SocialNetworkWrapper::kMsgLoginFailed,
                                         FacebookManager::kMsgRegistered, FacebookManager::kMsgTelemetryTrigger,
                                         SocialNetworkWrapper::kMsgFriendsLoaded, SocialNetworkWrapper::kMsgLoggedOut,
                                         FacebookManager::kMsgClaimResult, FacebookManager::kMsgSceneChanged};
// The direct requests a logout abandons.
constexpr int32_t kRequestTypeDirect = 14;
constexpr int32_t kStatFriends = 21;
constexpr int32_t kStatInvites = 22;
constexpr int32_t kCommandPlayerProfile = 10005;
// The built-in links: the game's page and the picture published with a post, both on hosts
// of ours that an operator replaces through the social coefficients.
constexpr const char* kBuiltInPageLink = "https://vududa.example/social/page";
constexpr const char* kBuiltInPictureLink = "https://vududa.example/social/picture.png";
// A claim's reward list is bounded: the popup shows two rows.
constexpr size_t kMaxClaimRewards = 32;
// The picture expiry from data: at most a century, so the sum below stays in range.
constexpr int64_t kMaxPictureDays = 36500;

JsonSettingsStore* ManagerStore() { return JsonSettingsStore::GetInstance(); }

NetworkUserProfile* ManagerProfile() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

Messaging::Server* ManagerServer() { return GameFoundation::GameMessaging::GetServer(); }

// Without a message server the message is dropped silently.
void ManagerSend(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = ManagerServer()) server->MessageSend(id, data);
}

bool ManagerOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

// Without a string manager the id itself is returned, so a popup still has some text.
kelvstl::string ManagerText(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

// Lengths are compared first so that memcmp reads no further than either text. Ids must match in
// full: "12" doesn't match "123", and null matches nothing.
bool SameFriendId(const kelvstl::string& a, const char* b) { return b && a.size() == std::strlen(b) && std::memcmp(a.data(), b, a.size()) == 0; }

kelvstl::string StoredLinkOr(const char* key, const char* builtIn) {
    kelvstl::string link;
    // Only an https link leaves the game: a link of the data that is anything else is not used.
    if (ManagerStore()->TryGetString(key, link) && DownloadedFilesRecord::IsFetchableUrl(link.c_str())) return link;
    return kelvstl::string(builtIn);
}

} // namespace

ISocialPopups* GetSocialPopups() { return gSocialPopups; }
void SetSocialPopups(ISocialPopups* popups) { gSocialPopups = popups; }

FacebookManager::~FacebookManager() {
    // Handlers go first, so no message can reach a manager that is half destroyed.
    Shutdown();
    // Requests still in the loader outlive the manager: they must not report back to it.
    for (auto& [name, pending] : mPendingPictures) {
        // The map keeps the request as a pointer to const, since it otherwise serves only for
        // comparison; detaching changes the request, hence the cast.
        if (pending.mRequest) const_cast<FriendPictureRequest*>(pending.mRequest)->Detach();
    }
}

void FacebookManager::Init() {
    Messaging::Server* server = ManagerServer();
    // With no server yet the flag stays false, so a later Init can still register. A repeated Init
    // adds no second set of handlers.
    if (!server || mListening) return;
    for (unsigned int id : kListenedIds) server->AddHandler(this, id, false, 0);
    mListening = true;
}

void FacebookManager::Shutdown() {
    if (!mListening) return;
    // Cleared even when the server is already gone, so a later Init registers afresh.
    mListening = false;
    if (Messaging::Server* server = ManagerServer()) {
        for (unsigned int id : kListenedIds) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

// What data points to depends on the id: an int32 code for a claim result, a friend id text for a
// sent request, a message object for a login. For a logout it is a number carried in the pointer
// and must not be dereferenced.
bool FacebookManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgRequestLogin: OnLoginAsked(); return false;
    case kMsgPlayAsGuest: SocialNetworkWrapper::GetInstance()->Logout(); return false;
    case kMsgRequestLogout:
        // The direct requests are cancelled before the session ends, so they are already given up
        // when the logout is handled.
        if (RivoriNetworkController::HasInstance()) RivoriNetworkController::GetInstance()->CancelRequestsOfType(kRequestTypeDirect);
        SocialNetworkWrapper::GetInstance()->Logout();
        return false;
    case kMsgClaimResult: OnClaimResult(data); return false;
    case kMsgTelemetryTrigger:
        if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogProfileAction(0, 0, 7);
        return true;
    case SocialNetworkWrapper::kMsgLoggedIn: OnLoggedIn(data); return true;
    case SocialNetworkWrapper::kMsgFriendsLoaded: OnFriendsLoaded(); return true;
    case SocialNetworkWrapper::kMsgLoggedOut: OnLoggedOut(data); return false;
    case SocialNetworkWrapper::kMsgLoginFailed:
        if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent90000("Facebook", "FBLoginFailed");
        return false;
    case kMsgRequestSent:
        // The message names only the friend; the list comes from mCurrentRequestList, which must
        // therefore be set to the right kind before the request is sent.
        if (data) SaveInviteTime(mCurrentRequestList, static_cast<const char*>(data));
        return false;
    case kMsgSceneChanged: OnSceneChanged(); return false;
    default: return false;
    }
}

// Copies the signed-in user into the profile, then reports the login, and last sends on the
// message that was waiting for it. Whoever handles that message therefore finds the profile
// already filled in.
void FacebookManager::OnLoggedIn(void* data) {
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    NetworkUserProfile* profile = ManagerProfile();
    // Paid once per player: the profile's unlock 1006 is the only mark, so a second report of
    // the same login, or a later login, finds it and pays nothing; without a validated id it
    // waits for a later login.
    profile->GrantSocialLoginReward();
    const kelvstl::string userId = wrapper->GetUserId();
    profile->SetSocialNetworkInfo(wrapper->GetFirstName().c_str(), wrapper->GetUserName().c_str(), userId.c_str());
    // Warms the cache for the signed-in user's own pictures.
    GetSmallPicturePath(userId.c_str(), false, nullptr);
    // The returned path is ignored: the call is made for the download it starts when no fresh file
    // exists. With a null listener there is no one particular to tell.
    GetLargePicturePath(userId.c_str(), false, nullptr);
    mLoginHandled = true;
    // The void pointer must have been made from an IMessageRC pointer, as the static cast can't
    // check it. Null data or another message class ends as null and is logged as a login the
    // player did not ask for.
    auto* message = dynamic_cast<MessageFacebookLoggedIn*>(static_cast<Messaging::IMessageRC*>(data));
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80026(!(message && message->IsPlayerAsked()), userId.c_str());
    if (mPendingMessageId != 0) {
        const uint32_t pending = mPendingMessageId;
        // Cleared before sending, so a handler that stores a new pending id keeps it and a nested
        // login doesn't send the old message twice.
        mPendingMessageId = 0;
        ManagerSend(pending);
    }
}

void FacebookManager::OnFriendsLoaded() {
    // The profile is filled before the flag is set and the message posted, so listeners told that
    // friends were copied can read them at once.
    const int32_t count = SyncFriendsToProfile();
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent70016(count);
    mFriendsLoaded = true;
    if (Messaging::Server* server = ManagerServer()) server->MessagePost(kMsgFriendsCopied);
}

void FacebookManager::OnLoggedOut(void* data) {
    mLoginHandled = false;
    mFriendsLoaded = false;
    ManagerProfile()->ClearFriends();
    // The pointer value itself is the information: telemetry is told only whether it is zero.
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80061(reinterpret_cast<intptr_t>(data) == 0);
    ManagerSend(kMsgLogoutHandled);
}

void FacebookManager::OnLoginAsked() {
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    // A player who is already logged in gets neither a second login nor a popup.
    if (wrapper->IsLoggedIn()) return;
    if (ManagerOnline()) {
        // The wrapper's session answers; over the default provider at once, with the login
        // failure (679) and the login-error popup.
        wrapper->Login();
        return;
    }
    if (ISocialPopups* popups = GetSocialPopups()) popups->ShowNetworkErrorRetry();
    ManagerSend(kMsgLoginOffline);
}

// Rebuilds the profile's friends from nothing, so people who left the list disappear. When logged
// out it returns 0 and leaves the profile as it is; OnLoggedOut does the clearing.
int32_t FacebookManager::SyncFriendsToProfile() {
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    if (!wrapper->IsLoggedIn()) return 0;
    NetworkUserProfile* profile = ManagerProfile();
    profile->ClearFriends();
    const int32_t count = wrapper->GetFriendCount();
    for (int32_t index = 0; index < count; ++index) {
        FacebookFriendRecord record;
        wrapper->GetFriend(record, index);
        // An entry without an id can't be told from others, so it is skipped; a missing name only
        // becomes empty.
        if (!record.id) continue;
        PlayerIdentity::FriendEntry entry;
        entry.mIsFriend = record.installed;
        entry.mId = record.id;
        entry.mName = record.name ? record.name : "";
        profile->AddFriend(entry);
    }
    // Counted from the profile, not the loop, so skipped entries don't raise the statistic. Ten
    // friends of whom two lack an id give at most 8.
    const int32_t friends = profile->GetFriendCount();
    StatsManager::GetInstance()->OnTournamentEvent(kStatFriends, friends);
    return friends;
}

void FacebookManager::LogFriendsTelemetry() {
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    if (!wrapper->IsLoggedIn()) return;
    // Before the first load there is nothing to count, so a refresh is asked for instead; when the
    // friends arrive, OnFriendsLoaded logs the number.
    if (!mFriendsLoaded) {
        wrapper->RefreshFriends();
        return;
    }
    const int32_t count = SyncFriendsToProfile();
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent70016(count);
}

// ---- Request lists ------------------------------------------------------------------------------

kelvstl::string FacebookManager::GetRequestListName(int32_t list) {
    // Indexed by list number and used as keys in the saved settings, so changing the order or a
    // name would cut players off from times already stored. List 0 is "FriendInvites" and 4 is
    // "FriendBattleInvites"; a number outside that range gives an empty name.
    static const char* const kNames[] = {"FriendInvites", "FriendReminders", "PowHelpRequests", "EnergyHelpRequests", "FriendBattleInvites"};
    if (list < 0 || list > kFriendBattleInvites) return kelvstl::string();
    return kNames[list];
}

kelvstl::string16 FacebookManager::GetRequestListKey(int32_t list) {
    // List 1 becomes "DeviceSettings.FriendReminders", inside the container that SaveInviteTime
    // and HasRecentRequest save.
    return NARC::WidenUtf8(kelvstl::string("DeviceSettings.") + GetRequestListName(list));
}

Json::JsonDomArray* FacebookManager::GetRequestList(int32_t list) {
    // An unknown list must stop here: its key would be the bare "DeviceSettings." and an array
    // could be created under it.
    if (GetRequestListName(list).empty()) return nullptr;
    const kelvstl::string16 key = GetRequestListKey(list);
    Json::JsonDomArray* array = ManagerStore()->GetArray(key.c_str(), nullptr, true);
    // The array is made on first use, so even a mere query may add an empty list to the store.
    return array ? array : ManagerStore()->CreateArray(key.c_str());
}

int64_t FacebookManager::GetRequestTimerMs(int32_t list) {
    static const char* const kTimerKeys[] = {"FacebookCoefficients.InviteTimerMs", "FacebookCoefficients.RemindTimerMs",
                                             "FacebookCoefficients.HelpRequestTimerMs", "FacebookCoefficients.EnergyHelpRequestsTimerMs"};
    // Battle invites, list 4, have no key of their own here and use the default wait.
    if (list < 0 || list >= static_cast<int32_t>(std::size(kTimerKeys))) return kDefaultTimerMs;
    int64_t timer = kDefaultTimerMs;
    Zazi::Json::OutsideAmount::ReadField(ManagerStore()->FindNode(NARC::WidenUtf8(kelvstl::string(kTimerKeys[list])).c_str(), nullptr, true),
                                         INT64_MIN, INT64_MAX, timer, kTimerKeys[list]);
    // A waiting time from data is kept within a year, so the sums below stay in range.
    constexpr int64_t kMaxTimerMs = 366LL * 86400000LL;
    // A negative time counts as no wait. The upper bound is 366 days, or 31622400000 ms, and a
    // larger value from data is cut down to it.
    return timer < 0 ? 0 : std::min(timer, kMaxTimerMs);
}

// Records that a request went to this friend now, and saves at once so the wait survives a
// restart. An unknown list or null friend stores nothing.
void FacebookManager::SaveInviteTime(int32_t list, const char* friendId) {
    if (!friendId) return;
    Json::JsonDomArray* array = GetRequestList(list);
    if (!array) return;
    // Invites alone count towards the statistic; reminders and help requests are recorded without
    // it.
    if (list == kFriendInvites) StatsManager::GetInstance()->OnTournamentEventChecked(kStatInvites, 1);
    const int64_t now = TimeManager::GetDeviceTimeSeconds();
    GameFoundation::JsonUtil::StringJsonWriter writer;
    // The store takes new elements as written text, so a whole array with a single object is built
    // under the list's name and its content appended.
    writer.WriteName(GetRequestListName(list).c_str());
    writer.BeginArray();
    writer.BeginObject();
    writer.WriteName("FacebookFriendId");
    writer.WriteString(friendId);
    writer.WriteName("ServerInviteTime");
    // Seconds become milliseconds, the unit HasRecentRequest reads. Both methods use the device
    // clock, and they must stay on the same one or the wait would shift by the difference.
    writer.WriteInteger(now * 1000);
    writer.EndObject();
    writer.EndArray();
    ManagerStore()->AppendArrayFromWriterText(array, writer, false);
    ManagerStore()->SaveContainer(kManagerDeviceSettings, false);
}

// Tells whether the wait since the last request to this friend is still running. It isn't a pure
// query: an expired entry is removed and the settings saved on the way.
bool FacebookManager::HasRecentRequest(int32_t list, const char* friendId) {
    Json::JsonDomArray* array = friendId ? GetRequestList(list) : nullptr;
    if (!array) return false;
    const int64_t timer = GetRequestTimerMs(list);
    for (Json::JsonDomNode* element : array->mElements) {
        kelvstl::string id;
        if (!element || !ManagerStore()->TryGetString(u"FacebookFriendId", id, element) || !SameFriendId(id, friendId)) continue;
        int64_t stored = 0;
        // An entry whose time can't be read is passed over, and the search goes on to a later
        // entry for the same friend.
        if (!ManagerStore()->ReadTime(u"ServerInviteTime", Zazi::Json::OutsideAmount::Kind::kMilliseconds, stored, element)) continue;
        const int64_t nowMs = TimeManager::GetDeviceTimeSeconds() * 1000;
        // A stored time from a settings file is outside data: kept from overflowing the sum.
        if (stored > std::numeric_limits<int64_t>::max() - timer) return true;
        // The wait includes its last moment. With a stored time of 1000000 and a timer of
        // 86400000, a request is still recent at 87400000 and expired at 87401000, one clock
        // second later.
        if (stored + timer < nowMs) {
            // Changes the array the loop is walking, so the method must return straight after and
            // not take another step.
            ManagerStore()->RemoveArrayItemByString(array, "FacebookFriendId", friendId);
            ManagerStore()->SaveContainer(kManagerDeviceSettings, false);
            return false;
        }
        return true;
    }
    return false;
}

// ---- Links --------------------------------------------------------------------------------------

kelvstl::string FacebookManager::GetDefaultPublishPictureLink() {
    return StoredLinkOr("FacebookCoefficients.DefaultPublishPicturelink", kBuiltInPictureLink);
}

kelvstl::string FacebookManager::GetAppPageLink() { return StoredLinkOr("FacebookCoefficients.FacebookAppPagelink", kBuiltInPageLink); }

// ---- Claim results ------------------------------------------------------------------------------

void FacebookManager::OnClaimResult(void* data) {
    // Emptied for every result, because OnSceneChanged takes an empty list to mean that the
    // waiting popup is an error.
    mRewardList.clear();
    // A result without data becomes -1, which matches no known code and ends as the general error.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    Json::JsonDomNode* items = RivoriSPManager::HasInstance() ? RivoriSPManager::GetInstance()->GetRewardItems() : nullptr;
    // Anything other than an array is treated like missing items, so the branches below need to
    // test only one pointer.
    Json::JsonDomArray* array = items && items->mKind == Json::JsonDomNode::kKindArray ? items->AsJsonDomArray() : nullptr;
    if (code == 0) {
        // The server's grant reaches the local record through the player-profile command.
        if (NARC::CommandManager::HasInstance()) {
            NARC::CommandManager::GetInstance()->CreateAndAddCommand(kCommandPlayerProfile);
            if (NARC::AppEngineCommandSweeper::HasInstance() && NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval())
                NARC::AppEngineCommandSweeper::GetInstance()->SweepNow();
        }
        // With nothing to list no popup appears, yet the profile command above has already been
        // queued, so the grant still arrives.
        if (!array || array->mElements.empty()) return;
        for (Json::JsonDomNode* element : array->mElements) {
            // The limit counts accepted items, so elements that aren't objects don't use it up.
            if (mRewardList.size() >= kMaxClaimRewards) break;
            if (!element || element->mKind != Json::JsonDomNode::kKindObject) continue;
            SocialRewardItem item;
            item.mAmount = ManagerStore()->GetGain(u"quantity", Zazi::Json::OutsideAmount::Kind::kCoins, element);
            item.mTitle = ManagerText("STRID_CORE_SOCIALREWARD_TITLE");
            item.mDescription = ManagerText("STRID_CORE_GIFT_CLAIMED");
            const kelvstl::string type = ManagerStore()->GetString(u"rewardType", element);
            // Finishers and power-ups share kind 4 and are the ones that need an id to say which
            // was given. A type not named here keeps the item's default kind but is still listed
            // with its amount.
            if (type == "COINS") item.mKind = 1;
            else if (type == "SPINS") item.mKind = 2;
            else if (type == "ENERGY") item.mKind = 3;
            else if (type == "FINISHERS" || type == "POWER_UPS") item.mKind = 4, item.mId = ManagerStore()->GetGain(u"rewardId", Zazi::Json::OutsideAmount::Kind::kId, element);
            else if (type == "GOLDRUSH_GAMES") item.mKind = 5;
            mRewardList.push_back(item);
        }
        ShowRewardList();
        return;
    }
    // Code 6 carries its subject in the first item only: the id is read from there, and the popup
    // gets a single entry of kind 6 without an amount.
    if (code == 6) {
        if (!array || array->mElements.empty() || !array->mElements.front()) return;
        SocialRewardItem item;
        item.mKind = 6;
        item.mId = ManagerStore()->GetGain(u"rewardId", Zazi::Json::OutsideAmount::Kind::kId, array->mElements.front());
        item.mTitle = ManagerText("STRID_CORE_TOURNAMENTS_LOCKED");
        mRewardList.push_back(item);
        ShowRewardList();
        return;
    }
    // Indexed by the code itself, so the empty first entry just keeps the places right; code 0 has
    // returned before this. Code 4 gives the already-claimed text, while 9 or -1 falls back to the
    // general error.
    static const char* const kContents[] = {"", "STRID_CORE_FINISHER_TRYAGAIN", "STRID_CORE_FINISHER_YOUROWN", "STRID_CORE_FINISHER_ERROR",
                                            "STRID_CORE_SOCIALREWARDS_ALREADYCLAIMED", "STRID_CORE_SOCIALREWARDS_LIMITREACHED"};
    const char* content = code >= 1 && code <= 5 ? kContents[code] : "STRID_CORE_FINISHER_ERROR";
    ISocialPopups* popups = GetSocialPopups();
    if (popups && popups->IsInMenuState()) {
        ShowClaimError(content);
    } else {
        // Outside the menu the text is kept for OnSceneChanged. The reward list is empty at this
        // point, which is how that method knows to show the error.
        mRewardsPopupPending = true;
        mClaimErrorText = content;
    }
}

// Shows the rewards in the menu, or marks them as waiting. The list stays in place either way, so
// OnSceneChanged can show it later.
void FacebookManager::ShowRewardList() {
    ISocialPopups* popups = GetSocialPopups();
    if (popups && popups->IsInMenuState()) {
        popups->ShowRewards(mRewardList);
        mRewardsPopupPending = false;
    } else {
        mRewardsPopupPending = true;
    }
}

void FacebookManager::ShowClaimError(const char* contentId) {
    if (ISocialPopups* popups = GetSocialPopups()) popups->ShowError("STRID_CORE_GENERIC_ERROR", contentId);
}

void FacebookManager::OnSceneChanged() {
    if (!mRewardsPopupPending) return;
    // A result that waited is dropped when the next scene is not the menu.
    mRewardsPopupPending = false;
    ISocialPopups* popups = GetSocialPopups();
    if (!popups || !popups->IsInMenuState()) return;
    if (mRewardList.empty()) ShowClaimError(mClaimErrorText.c_str());
    else popups->ShowRewards(mRewardList);
}

// ---- Pictures -----------------------------------------------------------------------------------

bool FacebookManager::IsValidFriendId(const char* id) {
    if (!id || !*id) return false;
    size_t length = 0;
    for (const char* at = id; *at; ++at, ++length) {
        const char c = *at;
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        // The length is tested before it is raised, so an id of exactly kMaxFriendIdLength
        // characters passes and one more fails. The loop stops at the first bad character, so an
        // overlong text isn't read to its end.
        if (!plain || length >= kMaxFriendIdLength) return false;
    }
    return true;
}

kelvstl::string FacebookManager::PictureAddress(const char* id, int32_t width, int32_t height) {
    const std::string& graph = SocialNetworkWrapper::GetGraphAddress();
    if (!IsValidFriendId(id) || graph.rfind("https://", 0) != 0 || graph.size() <= 8) return kelvstl::string();
    kelvstl::string address(graph.c_str());
    // A base with or without a final slash gives the same address: for id 42 at 50 by 50 the part
    // added is "/42/picture?width=50&height=50".
    if (address.back() == '/') address.pop_back();
    address += "/";
    address += id;
    address += "/picture?width=" + kelvstl::string(std::to_string(width).c_str()) + "&height=" + kelvstl::string(std::to_string(height).c_str());
    return address;
}

kelvstl::string FacebookManager::GetSmallPicturePath(const char* id, bool fullPath, const void* listener) {
    return GetPicturePath(id, false, fullPath, listener);
}

kelvstl::string FacebookManager::GetLargePicturePath(const char* id, bool fullPath, const void* listener) {
    return GetPicturePath(id, true, fullPath, listener);
}

namespace {

// Narrow only when every unit is ASCII: any other id fails the id check anyway.
kelvstl::string NarrowAsciiId(const kelvstl::string16& id) {
    kelvstl::string narrow;
    for (char16_t unit : id) {
        // A zero unit is refused as well, because the callers pass c_str() on and the id would be
        // cut there, leaving a shorter one that might belong to someone else.
        if (unit == 0 || unit > 0x7f) return kelvstl::string();
        narrow.push_back(static_cast<char>(unit));
    }
    return narrow;
}

} // namespace

kelvstl::string FacebookManager::GetSmallPicturePathForWideId(const kelvstl::string16& id, bool fullPath, const void* listener) {
    return GetSmallPicturePath(NarrowAsciiId(id).c_str(), fullPath, listener);
}

kelvstl::string FacebookManager::GetLargePicturePathForWideId(const kelvstl::string16& id, bool fullPath, const void* listener) {
    return GetLargePicturePath(NarrowAsciiId(id).c_str(), fullPath, listener);
}

// Returns the stored file's name, or its full path if asked, while the picture is fresh. Otherwise
// it starts or joins a download and returns the placeholder, so the caller should ask again once
// its listener is told the image is ready.
kelvstl::string FacebookManager::GetPicturePath(const char* id, bool large, bool fullPath, const void* listener) {
    // The id comes from the social network: it becomes a file name and an address segment only
    // once it is a plain run of letters, digits, '_' and '-'.
    if (!IsValidFriendId(id)) return kBlankPicture;
    const int32_t pixels = large ? kLargePicturePixels : kSmallPicturePixels;
    // The size is part of the name, so both pictures of a friend are stored and expire separately:
    // id 42 gives "42_sm.png" and "42_lg.png".
    const kelvstl::string fileName = kelvstl::string(id) + (large ? "_lg.png" : "_sm.png");
    if (IsPictureFresh(fileName.c_str())) return fullPath ? RivoriDynamicImageRequest::TargetPathFor(fileName.c_str()) : fileName;
    RequestPicture(id, fileName.c_str(), pixels, pixels, listener);
    return kBlankPicture;
}

// Fresh means that the file is there, the record has an entry for it, and its download date is not
// too old. A file without an entry has no known age and is fetched again.
bool FacebookManager::IsPictureFresh(const char* fileName) {
    const kelvstl::string path = RivoriDynamicImageRequest::TargetPathFor(fileName);
    if (path.empty() || !FileHelpers::FileExists(NARC::WidenUtf8(path).c_str())) return false;
    Json::JsonDomObject* entry = DownloadedFilesRecord::FindEntry(NARC::WidenUtf8(kelvstl::string(fileName)).c_str());
    if (!entry) return false;
    // A date the time rule refuses is no date: the picture is fetched again.
    int64_t date = 0;
    ManagerStore()->ReadTime(u"downloadDate", Zazi::Json::OutsideAmount::Kind::kSeconds, date, entry);
    int64_t days = kDefaultPictureDays;
    Zazi::Json::OutsideAmount::ReadField(ManagerStore()->FindNode(u"FacebookCoefficients.ProfilePicExpirationDays", nullptr, true), INT64_MIN,
                                         INT64_MAX, days, "the profile pictures' days");
    // Kept between 0 and 36500 days. With 0 a picture is fresh only if its date lies ahead of the
    // server time, so in practice it is fetched on each ask.
    days = std::max<int64_t>(0, std::min(days, kMaxPictureDays));
    // A date from the settings file is outside data: one that would overflow is no date.
    if (date <= 0 || date > std::numeric_limits<int64_t>::max() - days * 86400) return false;
    // Days become seconds: with 30 days a picture lasts 2592000 seconds past its date. Server time
    // is used, so changing the device clock alone doesn't age it.
    return date + days * 86400 > TimeManager::GetServerTime();
}

bool FacebookManager::IsPictureRequested(const char* fileName) const {
    return fileName && mPendingPictures.count(fileName) != 0;
}

void FacebookManager::RequestPicture(const char* id, const char* fileName, int32_t width, int32_t height, const void* listener) {
    // The name becomes a path on disk, so it is checked here too, whatever the caller has already
    // tested.
    if (!fileName || !DownloadedFilesRecord::IsSafeFileName(fileName)) return;
    // One download per file while it runs: a second ask only adds its listener, who hears the
    // same arrival.
    const auto pending = mPendingPictures.find(fileName);
    if (pending != mPendingPictures.end()) {
        // A null listener is not stored: it would later turn into a ready message that names
        // nobody.
        if (listener) pending->second.mOtherListeners.push_back(listener);
        return;
    }
    const kelvstl::string address = PictureAddress(id, width, height);
    if (address.empty()) return;
    // Four times the pixel count, 10000 for 50 by 50. The request and the record both get this
    // figure.
    const int32_t size = width * height * 4;
    auto* request = new FriendPictureRequest(this, fileName, address.c_str(), size, kBlankPicture);
    // The first listener travels with the request as its payload; those who ask later wait in
    // mOtherListeners.
    request->SetCompletionPayload(const_cast<void*>(listener));
    // Must be in the map before Enqueue, since the request may end inside that call and
    // OnPictureRequestEnded looks for it here.
    mPendingPictures[fileName].mRequest = request;

    JsonSettingsStore* store = ManagerStore();
    const kelvstl::string16 name = NARC::WidenUtf8(kelvstl::string(fileName));
    // An entry from an earlier download is reused and reset, so a file keeps a single record. The
    // empty hash and zero date hold until a finished download supplies real ones.
    if (Json::JsonDomObject* entry = DownloadedFilesRecord::FindEntry(name.c_str())) {
        store->SetStringExisting(u"name", fileName, entry);
        store->SetStringExisting(u"md5hash", "", entry);
        store->SetIntExisting(u"size", size, entry);
        store->SetInt64Existing(u"downloadDate", 0, entry);
    } else {
        // The array below lives inside this container, so the container has to exist before the
        // array can be created.
        if (!store->FindContainer(DownloadedFilesRecord::kContainer)) {
            store->AddContainer(new JsonSettingsStore::Container(u"{}", DownloadedFilesRecord::kContainer));
        }
        Json::JsonDomArray* files = DownloadedFilesRecord::GetFiles();
        if (!files) files = store->CreateArray(DownloadedFilesRecord::kFilesKey);
        if (files) {
            GameFoundation::JsonUtil::StringJsonWriter writer;
            writer.WriteName("files");
            writer.BeginArray();
            writer.BeginObject();
            writer.WriteName("name");
            writer.WriteString(fileName);
            writer.WriteName("md5hash");
            writer.WriteString("");
            writer.WriteName("size");
            writer.WriteInteger(size);
            writer.WriteName("downloadDate");
            writer.WriteInteger(0);
            writer.EndObject();
            writer.EndArray();
            store->AppendArrayFromWriterText(files, writer, false);
            store->SaveContainer(DownloadedFilesRecord::kContainer, false);
        }
    }
    // The loader owns the request from here on; it may end it at once.
    RivoriNetworkImageLoader::GetInstance()->Enqueue(request);
}

// Ends the pending state of one file and tells the listeners who joined later. Name and request
// must both match, so a late report from an earlier request can't remove a newer one for the same
// file.
void FacebookManager::OnPictureRequestEnded(const FriendPictureRequest* request, bool stored) {
    const auto pending = mPendingPictures.find(request->GetFileName().c_str());
    if (pending == mPendingPictures.end() || pending->second.mRequest != request) return;
    // Listeners are moved out and the entry erased before any message goes out. A handler may ask
    // for the same picture again, which changes the map, and it must not be attached to a request
    // that has already ended.
    const std::vector<const void*> others = std::move(pending->second.mOtherListeners);
    mPendingPictures.erase(pending);
    // After a failure the later listeners hear nothing, but the file is no longer pending, so the
    // next ask can start a new download.
    if (!stored) return;
    for (const void* listener : others) ManagerSend(RivoriDynamicImageRequest::kMessageImageReady, const_cast<void*>(listener));
}

// Gives the recorded address only while the file is on disk; a missing file, entry or address
// gives an empty text.
kelvstl::string FacebookManager::GetPictureUrl(const char* fileName) {
    const kelvstl::string path = RivoriDynamicImageRequest::TargetPathFor(fileName);
    if (path.empty() || !FileHelpers::FileExists(NARC::WidenUtf8(path).c_str())) return kelvstl::string();
    Json::JsonDomObject* entry = DownloadedFilesRecord::FindEntry(NARC::WidenUtf8(kelvstl::string(fileName)).c_str());
    kelvstl::string url;
    if (entry) ManagerStore()->TryGetString(u"url", url, entry);
    return url;
}

} // namespace Zazi::RivoriApp
