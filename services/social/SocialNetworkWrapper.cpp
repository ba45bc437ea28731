#include "services/social/SocialNetworkWrapper.h"

#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StringFunctions.h"
#include "server/CommandManager.h"
#include "services/social/FacebookImp.h"
#include "services/social/FacebookSession.h"
#include "services/social/SocialLinkParameters.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialTelemetry.h"

#include <cctype>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

std::string gGraphAddress;
std::string gWebAddress;

// Ids and page ids from the social network or the game's data go into links only as plain runs
// of letters, digits, dots, dashes and underscores.
bool IsPlainLinkSegment(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    }
    return text != "." && text != "..";
}

bool IsHttpsAddress(const std::string& address) { return address.rfind("https://", 0) == 0 && address.size() > 8; }

bool CommandLayerOnline() {
    return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline;
}

kelvstl::string16 Widen(const std::string& text) {
    kelvstl::string16 wide;
    for (unsigned char c : text) wide.push_back(static_cast<char16_t>(c));
    return wide;
}

// A decimal signed 32-bit count; anything else counts 0.
int32_t CountOf(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

} // namespace

SocialNetworkWrapper::~SocialNetworkWrapper() = default;

void SocialNetworkWrapper::SetGraphAddress(const std::string& address) { gGraphAddress = address; }
void SocialNetworkWrapper::SetWebAddress(const std::string& address) { gWebAddress = address; }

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
        message->AddRef();
        message->Release();
    }
}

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
    mLoggedIn = false;
    if (IFacebookImp* bridge = Bridge()) bridge->Logout();
}

void SocialNetworkWrapper::HandleOpenURL(const char* url, const void* platformUrl) {
    const std::string decoded = SocialLinkParameters::PercentDecode(url ? url : "");
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) {
        telemetry->LogEvent10010(SocialLinkParameters::SchemeAndPath(decoded).c_str());
    }
    if (!decoded.empty()) {
        const std::string ref = SocialLinkParameters::FindTargetParameter(decoded, "ref");
        const std::string token = SocialLinkParameters::FindTargetParameter(decoded, "token");
        if (ref != "notif") {
            if (!token.empty()) RivoriSPManager::GetInstance()->OfferFinisherClaim(token);
        } else if (CommandLayerOnline()) {
            Send(kMsgNotificationOpened);
        }
    }
    if (IFacebookImp* bridge = Bridge()) bridge->HandleOpenURL(url, platformUrl);
}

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
    return bridge ? bridge->GetUserName() : FacebookImp::NameOrGuest(std::string());
}

kelvstl::string16 SocialNetworkWrapper::GetFirstName() {
    IFacebookImp* bridge = Bridge();
    return bridge ? bridge->GetFirstName() : FacebookImp::NameOrGuest(std::string());
}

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
    record.Clear();
    if (IFacebookImp* bridge = Bridge()) bridge->GetFriend(record, index);
}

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

void SocialNetworkWrapper::LikePage() {
    kelvstl::string stored;
    JsonSettingsStore::GetInstance()->TryGetStringNarrow(kLikePageKey, stored);
    const std::string pageId(stored.c_str());
    // The page id comes from the game's data: it goes into a link only as a plain segment.
    if (!IsPlainLinkSegment(pageId)) return;
    IFacebookImp* bridge = Bridge();
    if (bridge && bridge->AcceptsAppURLs() == 1) {
        bridge->OpenLikeAppPage(pageId.c_str());
        return;
    }
    if (!IsHttpsAddress(gWebAddress)) return;
    if (IUrlOpener* opener = StatsLinks::Get().mUrls) opener->OpenUrl((gWebAddress + "/" + pageId).c_str());
}

void SocialNetworkWrapper::RefreshFriends() {
    if (!CommandLayerOnline()) return;
    if (IFacebookImp* bridge = Bridge()) bridge->RefreshFriends();
}

bool SocialNetworkWrapper::IsSandbox() {
    auto* bridge = dynamic_cast<FacebookImp*>(Bridge());
    return bridge && bridge->GetSession()->IsSandbox();
}

void SocialNetworkWrapper::OnLoggedIn() {
    mLoggedIn = true;
    Post(kMsgLoggedIn, new MessageFacebookLoggedIn(mLoginFlag));
    mLoginFlag = false;
}

void SocialNetworkWrapper::OnFriendsLoaded() {
    mLoggedIn = true;
    Send(kMsgFriendsLoaded);
}

void SocialNetworkWrapper::OnLoggedOut() {
    Send(kMsgLoggedOut, reinterpret_cast<void*>(static_cast<intptr_t>(mLogoutRequested ? 1 : 0)));
    mLogoutRequested = false;
}

void SocialNetworkWrapper::OnRequestCompleted(const char* text, int32_t kind) {
    Send(kMsgRequestDialogCompleted);
    if (kind == kRequestChallenge) {
        Send(kMsgChallengeSent, const_cast<char*>(text));
    } else if (kind == kRequestInvite) {
        const int32_t count = CountOf(text);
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
    if (!mUserInitiated) return;
    mUserInitiated = false;
    Send(kMsgLoginFailed);
    Post(kMsgShowErrorPopup, new Messaging::MessageBasicRC<1>(kPopupLoginError));
}

void SocialNetworkWrapper::OnClaimCheck() {
    if (RivoriSPManager::HasInstance() && RivoriSPManager::GetInstance()->HasPendingClaimToken()) Send(kMsgClaimPending);
}

void SocialNetworkWrapper::OnLoginCancelled() { Post(kMsgLoginCancelled); }

void SocialNetworkWrapper::OnErrorCode(int32_t code) {
    if (code == kErrorCodeNoInternet) Post(kMsgShowErrorPopup, new Messaging::MessageBasicRC<1>(kPopupNoInternet));
    Send(kMsgSocialError);
}

void SocialNetworkWrapper::OnNotifyText684(const char* text) { Send(kMsgNotifyText684, const_cast<char*>(text)); }

} // namespace Zazi::RivoriApp
