/*
 * Stands between the game and the social-network bridge: it checks whether a request may go out,
 * builds its texts and links, and hands it to the object from Bridge. Answers come back through
 * the On... methods, which turn them into game messages, statistics and telemetry. Three flags
 * link the two directions: mUserInitiated decides whether an error gets a popup, mLoginFlag marks
 * a login the player asked for, and mLogoutRequested does the same for a logout. They are set
 * before the bridge is called, because an answer may arrive inside the call. Posts with formatted
 * texts also need SetTemplateFormatter to have been called, and links built from an address need
 * that address set.
 */
#include "services/social/SocialNetworkWrapper.h"
#include "data/json/OutsideAmount.h"

#include "data/strings/StringManager.h"
#include "game/core/GameSession.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StringFunctions.h"
#include "server/CommandManager.h"
#include "services/social/FacebookImp.h"
#include "services/social/FacebookManager.h"
#include "services/social/FacebookSession.h"
#include "services/social/SocialLinkParameters.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialTelemetry.h"

#include <cstring>
#include <cctype>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

// Empty until set; IsHttpsAddress refuses an empty address, so no link is built from it before
// then.
std::string gGraphAddress;
std::string gWebAddress;
// While this is null PostFormatted returns an empty text, which the posting methods take as a
// reason to send nothing.
CheckedTemplateFormatter gFormatter = nullptr;

// Falls back to the id itself without a string manager, so the result can be an id and not a
// readable text.
kelvstl::string PostText(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

// A template of the string tables through the application's checked formatter; empty without one.
kelvstl::string PostFormatted(const char* templateId, const char* englishTemplate, std::initializer_list<TemplateArgument> arguments) {
    return gFormatter ? gFormatter(templateId, englishTemplate, arguments) : kelvstl::string();
}

kelvstl::string Utf8OfWide(const kelvstl::string16& wide) {
    kelvstl::string narrow;
    for (char16_t unit : wide) {
        // UTF-8 of the basic plane; a surrogate is no character of its own.
        if (unit < 0x80) {
            narrow.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            // U+00E9 takes this branch: 0xe9 >> 6 is 3, giving 0xc3, and the low six bits 0x29
            // give 0xa9.
            narrow.push_back(static_cast<char>(0xc0 | (unit >> 6)));
            narrow.push_back(static_cast<char>(0x80 | (unit & 0x3f)));
        } else if (unit < 0xd800 || unit > 0xdfff) {
            // U+20AC becomes 0xe2 0x82 0xac. Units of the surrogate range match no branch and are
            // dropped, so a character outside the basic plane vanishes from the result.
            narrow.push_back(static_cast<char>(0xe0 | (unit >> 12)));
            narrow.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3f)));
            narrow.push_back(static_cast<char>(0x80 | (unit & 0x3f)));
        }
    }
    return narrow;
}

// Ids and page ids from the social network or the game's data go into links only as plain runs
// of letters, digits, dots, dashes and underscores.
bool IsPlainLinkSegment(const std::string& text) {
    if (text.empty()) return false;
    // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 0x7f.
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    }
    // Both pass the character test but would mean a directory step inside a link's path.
    return text != "." && text != "..";
}

// The prefix has eight characters, so the size test demands at least one more after it.
bool IsHttpsAddress(const std::string& address) { return address.rfind("https://", 0) == 0 && address.size() > 8; }

bool CommandLayerOnline() {
    return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline;
}

// Turns each byte into one unit without decoding UTF-8, so it suits ASCII text such as a link and
// not a player's name.
kelvstl::string16 Widen(const std::string& text) {
    kelvstl::string16 wide;
    for (unsigned char c : text) wide.push_back(static_cast<char16_t>(c));
    return wide;
}

// A decimal signed 32-bit count; anything else counts 0.
int32_t CountOf(const char* text) {
    if (!text) return 0;
    // The whole text is the number, or there is none.
    const char* digits = text + (*text == '+' || *text == '-' ? 1 : 0);
    // Skipping one sign first lets "+5" and "-5" through, while "-", "12a" and "12 " count 0. The
    // digit test only checks the form; the range is left to the reader below.
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits)) return 0;
    int32_t count = 0;
    Json::OutsideAmount::TextField(text, INT32_MIN, INT32_MAX, count, "a social count");
    return count;
}

} // namespace

SocialNetworkWrapper::~SocialNetworkWrapper() = default;

const char* const SocialNetworkWrapper::kCombinationPicturesOfThree[2] = {"https://vududa.example/social/combo3_a.png",
                                                                        "https://vududa.example/social/combo3_b.png"};
const char* const SocialNetworkWrapper::kCombinationPicturesOfFewer[3] = {"https://vududa.example/social/combo_a.png",
                                                                         "https://vududa.example/social/combo_b.png",
                                                                         "https://vududa.example/social/combo_c.png"};

void SocialNetworkWrapper::SetTemplateFormatter(CheckedTemplateFormatter formatter) { gFormatter = formatter; }

void SocialNetworkWrapper::SetGraphAddress(const std::string& address) { gGraphAddress = address; }
const std::string& SocialNetworkWrapper::GetGraphAddress() { return gGraphAddress; }
void SocialNetworkWrapper::SetWebAddress(const std::string& address) { gWebAddress = address; }

// Makes the bridge on first use. Its constructor receives this object, so a call back into Bridge
// during construction would start a second one; mMakingBridge stops that and such a call gets
// null. Callers therefore test the result.
IFacebookImp* SocialNetworkWrapper::Bridge() {
    if (!mBridge && !mMakingBridge) {
        mMakingBridge = true;
        mBridge = std::make_unique<FacebookImp>(this, "", "");
        mMakingBridge = false;
    }
    return mBridge.get();
}

void SocialNetworkWrapper::Send(unsigned int id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

void SocialNetworkWrapper::Post(unsigned int id, Messaging::IMessageRC* message) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (server) {
        server->MessagePost(id, message);
    } else if (message) {
        // Without a server nobody takes the new message, so one reference is added and dropped to
        // let it free itself. Callers can pass a fresh object and forget it.
        message->AddRef();
        message->Release();
    }
}

// Both flags are set before the bridge is called: OnLoggedIn reads mLoginFlag and OnError reads
// mUserInitiated, and either may run before the bridge's Login returns.
void SocialNetworkWrapper::Login() {
    Send(kMsgSocialRequestStarted);
    mUserInitiated = true;
    // The player asked for this login: the logged-in message that follows says so.
    mLoginFlag = true;
    if (IFacebookImp* bridge = Bridge()) bridge->Login();
}

void SocialNetworkWrapper::Logout() {
    mUserInitiated = true;
    mLogoutRequested = true;
    // Cleared at once, without waiting for OnLoggedOut, so that scores, stories and picture links
    // stop as soon as the player asks.
    mLoggedIn = false;
    if (IFacebookImp* bridge = Bridge()) bridge->Logout();
}

// The decoded copy serves telemetry and the parameter lookup, while the bridge gets the link as it
// came. Telemetry receives the part before the query, since tokens travel in the query.
void SocialNetworkWrapper::HandleOpenURL(const char* url, const void* platformUrl) {
    const std::string decoded = SocialLinkParameters::PercentDecode(url ? url : "");
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) {
        telemetry->LogEvent10010(SocialLinkParameters::SchemeAndPath(decoded).c_str());
    }
    if (!decoded.empty()) {
        const std::string ref = SocialLinkParameters::FindTargetParameter(decoded, "ref");
        const std::string token = SocialLinkParameters::FindTargetParameter(decoded, "token");
        // A link with ref=notif is a notification, and a token in it is not offered. With any
        // other ref, or none, a non-empty token goes to the claim: "target_url=x?ref=ad&token=ab"
        // offers "ab".
        if (ref != "notif") {
            if (!token.empty()) RivoriSPManager::GetInstance()->OfferFinisherClaim(token);
        } else if (CommandLayerOnline()) {
            Send(kMsgNotificationOpened);
        }
    }
    if (IFacebookImp* bridge = Bridge()) bridge->HandleOpenURL(url, platformUrl);
}

// Copies the text, so the caller does not depend on how long the bridge keeps its pointer; a null
// pointer becomes an empty string.
kelvstl::string SocialNetworkWrapper::GetAccessToken() {
    IFacebookImp* bridge = Bridge();
    const char* token = bridge ? bridge->GetAccessToken() : nullptr;
    return token ? kelvstl::string(token) : kelvstl::string();
}

kelvstl::string SocialNetworkWrapper::GetUserId() {
    IFacebookImp* bridge = Bridge();
    const char* id = bridge ? bridge->GetUserId() : nullptr;
    return id ? kelvstl::string(id) : kelvstl::string();
}

kelvstl::string16 SocialNetworkWrapper::GetUserName() {
    IFacebookImp* bridge = Bridge();
    // Without a bridge the empty name goes through the same helper, so the caller gets whatever
    // that helper makes of a missing name.
    return bridge ? bridge->GetUserName() : FacebookImp::NameOrGuest(std::string());
}

kelvstl::string16 SocialNetworkWrapper::GetFirstName() {
    IFacebookImp* bridge = Bridge();
    return bridge ? bridge->GetFirstName() : FacebookImp::NameOrGuest(std::string());
}

// Empty unless the player is logged in, the graph address is an https one and the id is a plain
// segment. Id 42 gives the graph address followed by "/42/picture".
kelvstl::string16 SocialNetworkWrapper::GetProfilePictureUrl() {
    const kelvstl::string id = GetUserId();
    const std::string plainId(id.c_str());
    if (!mLoggedIn || !IsHttpsAddress(gGraphAddress) || !IsPlainLinkSegment(plainId)) return kelvstl::string16();
    return Widen(gGraphAddress + "/" + plainId + "/picture");
}

int32_t SocialNetworkWrapper::GetFriendCount() {
    IFacebookImp* bridge = Bridge();
    return bridge ? bridge->GetFriendCount() : 0;
}

void SocialNetworkWrapper::GetFriend(FacebookFriendRecord& record, int32_t index) {
    // Cleared first, so that a missing bridge does not leave the caller with the previous friend's
    // data.
    record.Clear();
    if (IFacebookImp* bridge = Bridge()) bridge->GetFriend(record, index);
}

// Reuses the caller's record for each friend it tries, which is why it must be cleared after a
// search without a match; otherwise the last friend would look like the answer. A null id matches
// nobody. The search is linear and the first match wins.
void SocialNetworkWrapper::FindFriendById(FacebookFriendRecord& record, const char* id) {
    const int32_t count = GetFriendCount();
    for (int32_t index = 0; index < count && id; ++index) {
        GetFriend(record, index);
        if (record.id && StdC::Strcmp(record.id, id) == 0) return;
    }
    record.Clear();
}

void SocialNetworkWrapper::InviteFriends(const char* title, const char* message) {
    Send(kMsgSocialRequestStarted);
    if (IFacebookImp* bridge = Bridge()) bridge->ShowInviteDialog(title, message, "");
}

void SocialNetworkWrapper::SendScore(int32_t score) {
    if (!mLoggedIn) return;
    if (IFacebookImp* bridge = Bridge()) bridge->SendScore(score);
}

bool SocialNetworkWrapper::HasPublishPermissions() {
    IFacebookImp* bridge = Bridge();
    return bridge && bridge->HasPublishPermissions() != 0;
}

void SocialNetworkWrapper::DeleteAllRequests() {
    if (!mLoggedIn) return;
    if (IFacebookImp* bridge = Bridge()) bridge->DeleteAllRequests();
}

void SocialNetworkWrapper::SetUsageSharingDisabled(bool disabled) {
    if (IFacebookImp* bridge = Bridge()) bridge->DisableUsageSharing(disabled);
}

// Tries the social network's own app first and the web page second. A key missing from the
// settings leaves the id empty, which the segment check refuses, so nothing is opened.
void SocialNetworkWrapper::LikePage() {
    kelvstl::string stored;
    JsonSettingsStore::GetInstance()->TryGetString(kLikePageKey, stored);
    const std::string pageId(stored.c_str());
    // The page id comes from the game's data: it goes into a link only as a plain segment.
    if (!IsPlainLinkSegment(pageId)) return;
    IFacebookImp* bridge = Bridge();
    if (bridge && bridge->AcceptsAppURLs() == 1) {
        bridge->OpenLikeAppPage(pageId.c_str());
        return;
    }
    if (!IsHttpsAddress(gWebAddress)) return;
    // The opener is optional; without one the web fallback does nothing.
    if (IUrlOpener* opener = StatsLinks::Get().mUrls) opener->OpenUrl((gWebAddress + "/" + pageId).c_str());
}

void SocialNetworkWrapper::RefreshFriends() {
    if (!CommandLayerOnline()) return;
    if (IFacebookImp* bridge = Bridge()) bridge->RefreshFriends();
}

bool SocialNetworkWrapper::IsSandbox() {
    // The session is reached through the concrete bridge class, so any other implementation of the
    // interface reports no sandbox.
    auto* bridge = dynamic_cast<FacebookImp*>(Bridge());
    return bridge && bridge->GetSession()->IsSandbox();
}

// Passes mLoginFlag on in the message and then clears it, so a later login that the player did not
// start is not reported as asked for.
void SocialNetworkWrapper::OnLoggedIn() {
    mLoggedIn = true;
    Post(kMsgLoggedIn, new MessageFacebookLoggedIn(mLoginFlag));
    mLoginFlag = false;
}

// A loaded friend list also counts as proof of a login, so this sets mLoggedIn without posting the
// logged-in message.
void SocialNetworkWrapper::OnFriendsLoaded() {
    mLoggedIn = true;
    Send(kMsgFriendsLoaded);
}

void SocialNetworkWrapper::OnLoggedOut() {
    // The data argument carries the number 1 or 0 in place of a pointer, so a receiver must read
    // it as an integer and never dereference it. 1 means the player asked for the logout.
    Send(kMsgLoggedOut, reinterpret_cast<void*>(static_cast<intptr_t>(mLogoutRequested ? 1 : 0)));
    mLogoutRequested = false;
}

// The meaning of text depends on kind: a challenge passes it on as it is, an invite reads it as
// the number of invitations. Other kinds only report that the dialog is done.
void SocialNetworkWrapper::OnRequestCompleted(const char* text, int32_t kind) {
    Send(kMsgRequestDialogCompleted);
    if (kind == kRequestChallenge) {
        Send(kMsgChallengeSent, const_cast<char*>(text));
    } else if (kind == kRequestInvite) {
        const int32_t count = CountOf(text);
        // Recorded for a count of 0 too, whereas the telemetry event below needs at least one
        // invitation.
        StatsManager::GetInstance()->OnTournamentEventChecked(kStatInvitesSent, count);
        if (count > 0) {
            if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80063("Notification", "Invite");
        }
    }
}

void SocialNetworkWrapper::OnError() {
    // Source unknown, the social-network account, action cancelled.
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogProfileAction(0, 0, 5);
    Send(kMsgSocialError);
    // An error outside a player's action stops here, after the general error message and without a
    // popup.
    if (!mUserInitiated) return;
    // Cleared before the messages go out, so one action gives at most one popup, even if a handler
    // causes another error.
    mUserInitiated = false;
    Send(kMsgLoginFailed);
    Post(kMsgShowErrorPopup, new Messaging::MessageBasicRC<1>(kPopupLoginError));
}

void SocialNetworkWrapper::OnClaimCheck() {
    // HasInstance comes first so that the check does not ask for a manager that does not exist.
    if (RivoriSPManager::HasInstance() && RivoriSPManager::GetInstance()->HasPendingClaimToken()) Send(kMsgClaimPending);
}

void SocialNetworkWrapper::OnLoginCancelled() { Post(kMsgLoginCancelled); }

// Unlike OnError, this neither reads nor clears mUserInitiated: the popup depends on the code
// alone, and the general error message follows for any code.
void SocialNetworkWrapper::OnErrorCode(int32_t code) {
    if (code == kErrorCodeNoInternet) Post(kMsgShowErrorPopup, new Messaging::MessageBasicRC<1>(kPopupNoInternet));
    Send(kMsgSocialError);
}

// The cast is there because Send takes a plain void pointer; the text is still constant, and
// receivers must not write to it.
void SocialNetworkWrapper::OnNotifyText684(const char* text) { Send(kMsgNotifyText684, const_cast<char*>(text)); }

// ---- Posts and stories ----------------------------------------------------------------------

kelvstl::string SocialNetworkWrapper::ScoreText(int32_t figure) {
    // An id the tables do not know stands for itself: that is no separator.
    kelvstl::string separator = PostText("STRID_CORE_GENERIC_SEPARATOR");
    if (separator == "STRID_CORE_GENERIC_SEPARATOR") separator = ",";
    const bool negative = figure < 0;
    // Widened to 64 bits before negating, because the smallest 32-bit value has no positive
    // counterpart in 32 bits.
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(figure) : static_cast<int64_t>(figure));
    kelvstl::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 has seven
        // digits, so it falls before index 1 and index 4, giving 1,234,567. The sign is added last
        // and does not disturb the grouping, so -1500 becomes -1,500.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text.push_back(digits[i]);
    }
    return negative ? kelvstl::string("-") + text : text;
}

// Passes the user's own id as the first argument of Publish, where PublishStory passes a text.
// Publish takes the name before the caption, the reverse of the order here.
void SocialNetworkWrapper::PublishToWall(const char* caption, const char* name, const char* description, const char* link,
                                         const char* picture, const char* source) {
    const kelvstl::string userId = GetUserId();
    Send(kMsgSocialRequestStarted);
    mUserInitiated = true;
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80062("Wall", source ? source : "");
    if (IFacebookImp* bridge = Bridge()) bridge->Publish(userId.c_str(), name, caption, description, link, picture);
}

void SocialNetworkWrapper::PublishStory(const char* text, const char* caption, const char* name, const char* description,
                                        const char* link, const char* picture, const char* source) {
    // Marks the post as the player's action, so that OnError shows the popup if it fails; no
    // request-started message is sent on this path.
    mUserInitiated = true;
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80063("Wall", source ? source : "");
    if (IFacebookImp* bridge = Bridge()) bridge->Publish(text, name, caption, description, link, picture);
}

// Starts a login in place of the action that needed one and reports true, so true from a caller
// such as Brag can mean that only a login was begun. It leaves mLoginFlag alone, unlike Login.
bool SocialNetworkWrapper::LoginInstead() {
    Send(kMsgSocialRequestStarted);
    mUserInitiated = true;
    if (IFacebookImp* bridge = Bridge()) bridge->Login();
    return true;
}

// False means nothing was started: the command layer is offline or the text could not be
// formatted. After a login started here the brag is not resumed by this method; Share stores a
// message id for that.
bool SocialNetworkWrapper::Brag(const char* text, int32_t which) {
    if (!CommandLayerOnline()) return false;
    if (!mLoggedIn) return LoginInstead();
    UserProfile* profile = UserProfile::GetInstance();
    // Any value other than 1 selects the previous score.
    const int32_t figure = which == 1 ? profile->GetSPLeaderboardScore() : profile->GetSPLeaderboardPreviousScore();
    const kelvstl::string name = PostFormatted("STRID_CORE_FACEBOOK_BRAG", "My score in Vududa: %s!", {ScoreText(figure)});
    if (name.empty()) return false;
    PublishStory(text ? text : "", kGameDisplayName, name.c_str(), "", kGameWebLink, kBragPicture, "Brag");
    return true;
}

bool SocialNetworkWrapper::Share(uint32_t messageAfterLogin, int32_t which) {
    if (!CommandLayerOnline()) return false;
    if (!mLoggedIn) {
        // Sent by the social-network manager once the login has been handled.
        FacebookManager::GetInstance()->SetPendingMessageId(messageAfterLogin);
        // Called after the message id is stored, because the login may finish inside this call and
        // would otherwise find no id.
        return LoginInstead();
    }
    UserProfile* profile = UserProfile::GetInstance();
    const RivoriCore::GameSession* session = profile->GetGameSession();
    // Without a session the mode is -1, which matches neither branch below: the general template
    // is then filled with a score of 0.
    const int32_t mode = session ? session->GetGameMode() : -1;
    int32_t figure = 0;
    const char* templateId = "STRID_CORE_FACEBOOK_SHARE";
    const char* english = "My score: %s! Can you beat me?";
    if (mode == 0) {
        figure = which == 1 ? profile->GetSPLeaderboardScore() : profile->GetSPLeaderboardPreviousScore();
        templateId = "STRID_CORE_FACEBOOK_SHARESPLEADER";
        english = "My best this week: %s. Can you beat it?";
    } else if (mode == 1) {
        NetworkUserProfile* record = profile->GetNetworkUserProfile();
        // Without a network profile the score stays 0 and the post still goes out.
        figure = record ? record->GetLastGame().mScore : 0;
    }
    const kelvstl::string name = PostFormatted(templateId, english, {ScoreText(figure)});
    if (name.empty()) return false;
    PublishToWall(kGameDisplayName, name.c_str(), "", FacebookManager::GetAppPageLink().c_str(),
                  FacebookManager::GetDefaultPublishPictureLink().c_str(), "Score");
    return true;
}

// A logged-out player gets false here and no login is started, unlike Brag, Share and
// RemindFriends.
bool SocialNetworkWrapper::ChallengeShare(const char* friendId) {
    if (!CommandLayerOnline() || !mLoggedIn) return false;
    const kelvstl::string name = PostFormatted("STRID_CORE_FACEBOOK_CHALLENGESHARE", "I challenge you to beat my score!", {});
    if (name.empty()) return false;
    // The friend's large picture, when it was downloaded; the id becomes a file name only once
    // it passes the friend-id check.
    kelvstl::string picture;
    if (FacebookManager::IsValidFriendId(friendId)) {
        // Friend id 42 asks for the picture "42_lg.png". An empty answer, like an id that fails
        // the check, leads to the default picture below.
        picture = FacebookManager::GetInstance()->GetPictureUrl((kelvstl::string(friendId) + "_lg.png").c_str());
    }
    if (picture.empty()) picture = FacebookManager::GetDefaultPublishPictureLink();
    PublishToWall(kGameDisplayName, name.c_str(), "", kGameWebLink, picture.c_str(), "Challenge");
    return true;
}

// Does not set mUserInitiated on the logged-in path, so a failed reminder does not by itself earn
// the popup of OnError.
bool SocialNetworkWrapper::RemindFriends(const char* recipients, const char* source) {
    if (!CommandLayerOnline()) return false;
    if (!mLoggedIn) return LoginInstead();
    const kelvstl::string message = PostFormatted("STRID_CORE_FACEBOOK_REMIND", "Come back and play Vududa with me!", {});
    if (message.empty()) return false;
    Send(kMsgSocialRequestStarted);
    if (IFacebookImp* bridge = Bridge()) bridge->SendRequest(recipients ? recipients : "", message.c_str());
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent80063("Notification", source ? source : "");
    return true;
}

// Shared by the finisher and power-up stories. The helper supplies string ids for its name and
// description, which are looked up here; a null helper or a logged-out player means no story.
void SocialNetworkWrapper::PostHelperStory(const char* action, const char* type, const VududaDezor::FervoHelper* helper) {
    if (!mLoggedIn || !helper) return;
    const kelvstl::string title = PostText(helper->GetName().c_str());
    const kelvstl::string description = PostText(helper->GetDescription().c_str());
    if (IFacebookImp* bridge = Bridge()) bridge->PostOpenGraphStory(action, type, title.c_str(), helper->GetSocialImage().c_str(), description.c_str());
}

void SocialNetworkWrapper::PostFinisherStory(const VududaDezor::FervoHelper* helper) { PostHelperStory("trigger", "finisher", helper); }

void SocialNetworkWrapper::PostPowerUpUnlockStory(const VududaDezor::FervoHelper* helper) {
    IFacebookImp* bridge = Bridge();
    // The unlock story alone asks for publish permission beforehand; the other stories leave that
    // to the bridge.
    if (!mLoggedIn || !bridge || bridge->HasPublishPermissions() != 1) return;
    PostHelperStory("unlock", "powerup", helper);
}

void SocialNetworkWrapper::PostPowerUpUseStory(const VududaDezor::FervoHelper* helper) { PostHelperStory("use", "powerup", helper); }

void SocialNetworkWrapper::PostAllClearStory() {
    if (!mLoggedIn) return;
    const kelvstl::string title = PostText("STRID_MARATHON_GAMESCENEMOVES_ALLCLEAR");
    const kelvstl::string description = PostText("STRID_CORE_ALLCLEAR_DESCRIPTION");
    if (IFacebookImp* bridge = Bridge()) bridge->PostOpenGraphStory("trigger", "all_clear", title.c_str(), kAllClearPicture, description.c_str());
}

// Only the description can stop the post: the title comes from PostText, which falls back to its
// id, while a formatted text is empty without a formatter.
void SocialNetworkWrapper::PostCascadeStory(int32_t cascade) {
    if (!mLoggedIn) return;
    const kelvstl::string title = PostText("STRID_CORE_TUTORIAL_CASCADESOLO");
    const kelvstl::string description = PostFormatted("STRID_CORE_CASCADE_DESCRIPTION", "A cascade! Rows: %d", {cascade});
    if (description.empty()) return;
    if (IFacebookImp* bridge = Bridge()) bridge->PostOpenGraphStory("trigger", "cascade", title.c_str(), kCascadePicture, description.c_str());
}

void SocialNetworkWrapper::PostPowerUpCombinationStory(const VududaDezor::FervoGameSession* session, int32_t score) {
    if (!mLoggedIn || !session) return;
    kelvstl::string names;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (!helper) continue;
        // Added before each name except the first one found, so an empty slot leaves no stray
        // separator: names in slots 0 and 2 give "A + B".
        if (!names.empty()) names += " + ";
        names += PostText(helper->GetName().c_str());
    }
    // The session's own count picks the template value and the picture group; it is not derived
    // from the names gathered above.
    const int32_t count = session->CountChosenPowerUps();
    const kelvstl::string description =
        PostFormatted("STRID_CORE_POWERUP_COMBINATION", "Power-ups played together: %d. Points: %s!", {count, ScoreText(score)});
    if (description.empty()) return;
    RivoriCore::RivoriRand random(static_cast<uint32_t>(TimeManager::GetDeviceTimeSeconds()));
    // The upper bounds 1 and 2 are the last indexes of the two arrays, so they must change with
    // the arrays' sizes. The device's clock seeds the choice, and calls within the same second
    // start from the same seed.
    const char* image = count == 3 ? kCombinationPicturesOfThree[random.Range(0, 1)] : kCombinationPicturesOfFewer[random.Range(0, 2)];
    if (IFacebookImp* bridge = Bridge()) bridge->PostOpenGraphStory("use", "combination", names.c_str(), image, description.c_str());
}

void SocialNetworkWrapper::PostLevelUpStory(int32_t level) {
    if (!mLoggedIn) return;
    const kelvstl::string title = PostFormatted("STRID_CORE_OPENGRAPH_LEVEL_UP_HEADER", "Level %d", {level});
    // The player's name is an argument of the template, never a template of its own.
    const kelvstl::string firstName = Utf8OfWide(GetFirstName());
    // The wide first name is converted to UTF-8 before it is inserted, and a name that converts to
    // nothing is replaced by "Guest" so that the sentence keeps a subject.
    const kelvstl::string description =
        PostFormatted("STRID_CORE_OPENGRAPH_LEVEL_UP_BODY", "%s climbed to a new level!", {firstName.empty() ? kelvstl::string("Guest") : firstName});
    // Both texts are formatted here, so both can be empty, and a story lacking either one is not
    // posted.
    if (title.empty() || description.empty()) return;
    if (IFacebookImp* bridge = Bridge()) bridge->PostOpenGraphStory("reach", "level", title.c_str(), kLevelUpPicture, description.c_str());
}

} // namespace Zazi::RivoriApp
