/*
 * Runs a session with the social network through a provider object and passes the outcomes to one
 * listener. Work starts with a caller (login, share, score, invite) or with a provider notice;
 * once a profile is known, observeProfileChange stores the identity, starts the paged friend fetch
 * and reports the login. Answers may come late, so callbacks that touch the session first test a
 * weak copy of mAlive. The kind of the open request dialog is kept outside the object, set before
 * the dialog and cleared by its answer. initWithAppId installs the listener and subscribes to
 * notices, so it comes before the other calls.
 */
#include "services/social/FacebookSession.h"

#include "platform/NetworkStatus.h"
#include "runtime/Trace.h"
#include "services/social/IFBSessionListener.h"
#include "services/social/SocialLinkParameters.h"
#include "services/social/SocialTelemetry.h"

#include <sys/utsname.h>

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Shared by every session in the process and holds one kind at a time; OnRequestDialog puts it
// back to kNoRequest.
int32_t gSocialRequestKind = FacebookSession::kNoRequest;

// The line goes in as an argument of "%s", so percent signs in a link or an error text are not
// read as format codes.
void SessionLog(const std::string& line) {
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "FacebookSession", 0, "%s", line.c_str());
}

// The recipient filter of the request dialog that keeps to friends who do not play.
constexpr int32_t kFilterNonPlayers = 2;

// Empty pieces are kept: "12,,7" gives "12", "" and "7", and an empty string gives one empty
// entry, while null gives an empty list. The loop runs while start is at most the size so that a
// trailing comma still yields its last, empty piece.
std::vector<std::string> SplitRecipients(const char* recipients) {
    std::vector<std::string> list;
    if (!recipients) return list;
    std::string all(recipients);
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        list.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

// The result points into the entry and lives only as long as it does; null stands for an entry
// without a usable name.
const std::string* EntryName(const SocialValue& entry) {
    const SocialValue* name = entry.Find("name");
    return name ? name->AsText() : nullptr;
}

} // namespace

// Wraps a member function as a provider callback. The lambda holds only a weak reference, so it
// does not keep the session alive, and an answer that comes after the session has gone is dropped
// before this is used.
template <typename Result>
std::function<void(const Result&)> FacebookSession::WhileAlive(void (FacebookSession::*handler)(const Result&)) {
    std::weak_ptr<bool> alive = mAlive;
    return [this, alive, handler](const Result& result) {
        if (alive.lock()) (this->*handler)(result);
    };
}

FacebookSession::FacebookSession(ISocialNetworkProvider* provider)
    : mProvider(provider ? provider : GetSocialNetworkProvider()) {}

// The provider holds a plain pointer to this session, so it has to be taken back before the object
// goes.
FacebookSession::~FacebookSession() { mProvider->SetNoticeListener(nullptr); }

void FacebookSession::initWithAppId(const std::string&, const std::string&, IFBSessionListener* listener) {
    SessionLog("initWithAppId");
    mUserName.clear();
    mFirstName.clear();
    mUserId.clear();
    // The listener is set and the old identity cleared before the session is opened, because
    // opening with a known profile fills the identity and calls OnLoggedIn within that call.
    mListener = listener;
    mInitiatedLogout = true;
    mFetchFriendsInitiated = false;
    mFriendList.clear();
    openSessionWithAllowLoginUI(false);
    mProvider->SetNoticeListener(this);
}

// Returns true when a session was found or a login was started, not when the login succeeded;
// false comes only when the read permission is missing and no login screen is allowed.
bool FacebookSession::openSessionWithAllowLoginUI(bool allowLoginUI) {
    if (mProvider->TokenHasPermission(kReadPermission)) {
        SocialProfile profile;
        if (mProvider->GetCurrentProfile(profile)) {
            observeProfileChange();
        } else {
            // A token without a profile gives no identity to work with, so it is dropped and a
            // login is asked for, even if the caller passed false.
            fbLogout();
            openSessionWithAllowLoginUI(true);
        }
        return true;
    }
    if (!allowLoginUI) return false;
    std::weak_ptr<bool> alive = mAlive;
    mProvider->LogIn({kReadPermission}, false, [this, alive](const ISocialNetworkProvider::LoginResult& result) {
        if (!alive.lock()) return;
        if (result.mOutcome == ISocialNetworkProvider::LoginOutcome::kFailed) {
            SessionLog("Process error");
            if (mListener) mListener->OnError();
        } else if (result.mOutcome == ISocialNetworkProvider::LoginOutcome::kCancelled) {
            SessionLog("Cancelled");
            if (mListener) mListener->OnLoginCancelled();
        } else {
            // A successful login tells the listener nothing here; OnLoggedIn is sent from
            // observeProfileChange.
            SessionLog("Logged in");
        }
    });
    return true;
}

void FacebookSession::fbLogin() {
    SessionLog("fbLogin");
    mInitiatedLogout = false;
    openSessionWithAllowLoginUI(true);
}

void FacebookSession::fbLogout() {
    mInitiatedLogout = true;
    // Without a token there is nothing to end, so the stored user data stays and OnLoggedOut is
    // not sent.
    if (mProvider->GetAccessToken().empty()) return;
    mProvider->LogOut();
    fbDidLogout();
}

void FacebookSession::fbResetUserData() {
    mUserId.clear();
    mUserName.clear();
    mFirstName.clear();
    mFriendList.clear();
}

void FacebookSession::fbDidLogin() {
    SessionLog("fbDidLogin");
    mInitiatedLogout = false;
    populateFriendDetails();
}

void FacebookSession::fbDidLogout() {
    fbResetUserData();
    if (mListener) mListener->OnLoggedOut();
}

void FacebookSession::observeTokenChange() {
    if (!mProvider->GetAccessToken().empty()) observeProfileChange();
    else SessionLog("Guest user");
}

// Copies the identity before OnLoggedIn so the listener can read it. Offline, the friend fetch is
// skipped but the login is still reported. Without a profile the old identity stays and nothing is
// sent.
void FacebookSession::observeProfileChange() {
    SocialProfile profile;
    if (!mProvider->GetCurrentProfile(profile)) return;
    mUserId = profile.mUserId;
    mUserName = profile.mName;
    mFirstName = profile.mFirstName;
    if (ZaziMNetworkUtil::GetConnectionType() != kConnectionNone) populateFriendDetails();
    if (mListener) mListener->OnLoggedIn();
}

std::string FacebookSession::getFBAccessToken() const { return mProvider->GetAccessToken(); }

void FacebookSession::extendToken() {
    SessionLog("extendToken");
    if (!hasFBServiceAvail()) return;
    // The callback captures nothing of the session, so it needs no alive check.
    mProvider->RefreshToken([](bool refreshed) {
        if (!refreshed) SessionLog("extendToken failed");
    });
}

// Only one fetch runs at a time: a call made during one returns at once and leaves the list being
// built untouched. The flag goes up before the request, as the answer may arrive inside the call.
void FacebookSession::populateFriendDetails() {
    if (mFetchFriendsInitiated || mProvider->GetAccessToken().empty()) return;
    mFriendList.clear();
    mFetchFriendsInitiated = true;
    mFriendPages = 0;
    const std::map<std::string, std::string> parameters{{"fields", "id,name,installed"}};
    GetPlayingFriendsDetails(kFriendsPath, &parameters);
}

void FacebookSession::GetPlayingFriendsDetails(const std::string& path,
                                               const std::map<std::string, std::string>* parameters) {
    // Counted before the request, so the first answer already sees 1 and at most kMaxFriendPages
    // requests go out per fetch.
    ++mFriendPages;
    mProvider->GraphRequest(path, parameters, "GET", WhileAlive(&FacebookSession::OnFriendPage));
}

void FacebookSession::OnFriendPage(const ISocialNetworkProvider::GraphResult& result) {
    if (result.mFailed) {
        // A failed page ends the fetch with the message kept but no call to the listener; friends
        // from earlier pages stay in the list, and the lowered flag lets a later call start again.
        mErrorMsg = result.mError.mDescription;
        mFetchFriendsInitiated = false;
        return;
    }
    std::vector<SocialValue> page;
    if (const SocialValue* data = result.mAnswer.Find("data"); data && data->mKind == SocialValue::Kind::kList) {
        page = data->mList;
    }
    // Sorts within this page only, so the whole list is not in name order across pages. Entries
    // without a name compare as empty text and come first; equal names keep the order of the
    // answer.
    std::stable_sort(page.begin(), page.end(), [](const SocialValue& a, const SocialValue& b) {
        const std::string* left = EntryName(a);
        const std::string* right = EntryName(b);
        return (left ? *left : std::string()) < (right ? *right : std::string());
    });
    // Each page read is reported with the friends it holds, as it arrives: a list read over
    // several pages is told page by page, and a page of nobody tells nothing.
    if (!page.empty()) {
        if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogEvent2010(static_cast<int32_t>(page.size()));
    }
    for (SocialValue& entry : page) {
        if (mFriendList.size() >= kMaxFriends) break;
        mFriendList.push_back(std::move(entry));
    }
    const SocialValue* paging = result.mAnswer.Find("paging");
    const SocialValue* next = paging ? paging->Find("next") : nullptr;
    const std::string* nextText = next ? next->AsText() : nullptr;
    // A next page is followed while the answers stay within the bounds: a server that always
    // names another page ends the list here rather than never.
    if (nextText && mFriendPages < kMaxFriendPages && mFriendList.size() < kMaxFriends) {
        const size_t friends = nextText->find("friends");
        if (friends != std::string::npos) {
            // Only the part after the first "friends" is kept (7 is the length of that word): a
            // link ending in "friends?limit=25&after=abc" becomes kFriendsPath plus
            // "?limit=25&after=abc". The query already carries the parameters, hence the null.
            GetPlayingFriendsDetails(std::string(kFriendsPath) + nextText->substr(friends + 7), nullptr);
            return;
        }
    }
    // The flag is lowered after the listener returns, so a populateFriendDetails call from inside
    // OnFriendsLoaded does nothing.
    if (mListener) mListener->OnFriendsLoaded();
    mFetchFriendsInitiated = false;
}

void FacebookSession::showInviteFriendsFacebookDialog(const std::string& title, const std::string& message,
                                                      const std::string&) {
    // The kind is set before the dialog opens, as a provider may answer inside the call.
    gSocialRequestKind = IFBSessionListener::kRequestInvite;
    mProvider->ShowRequestDialog(title, message, {}, kFilterNonPlayers, WhileAlive(&FacebookSession::OnRequestDialog));
}

void FacebookSession::sendRequest(const char* recipients, const std::string& message) {
    gSocialRequestKind = IFBSessionListener::kRequestChallenge;
    mProvider->ShowRequestDialog("Challenge a Friend", message, SplitRecipients(recipients), 0,
                                 WhileAlive(&FacebookSession::OnRequestDialog));
}

void FacebookSession::OnRequestDialog(const ISocialNetworkProvider::DialogResult& result) {
    // The kind is taken and cleared first, so each outcome resets it and a request started from
    // the listener's callback keeps its own kind.
    const int32_t kind = gSocialRequestKind;
    gSocialRequestKind = kNoRequest;
    if (result.mOutcome == ISocialNetworkProvider::DialogOutcome::kCancelled) {
        SessionLog("gameRequestDialogDidCancel");
        return;
    }
    if (result.mOutcome == ISocialNetworkProvider::DialogOutcome::kFailed) {
        ReportError(result.mError);
        return;
    }
    SessionLog("gameRequestDialog : didCompleteWithResults");
    std::string text;
    bool hasText = false;
    // The text depends on the kind. An invite sends the number of recipients, so a list of three
    // gives "3" and a missing list "0"; a challenge sends the id of the first recipient, or null
    // if there is none.
    if (kind == IFBSessionListener::kRequestInvite) {
        const SocialValue* to = result.mResults.Find("to");
        text = std::to_string(to && to->mKind == SocialValue::Kind::kList ? to->mList.size() : 0);
        hasText = true;
    } else if (kind == IFBSessionListener::kRequestChallenge) {
        const SocialValue* first = result.mResults.Find("to[0]");
        if (const std::string* id = first ? first->AsText() : nullptr) {
            text = *id;
            hasText = true;
        }
    } else {
        return;
    }
    // The pointer refers to a local string and is valid only during the callback.
    if (mListener) mListener->OnRequestCompleted(hasText ? text.c_str() : nullptr, kind);
}

void FacebookSession::ReportError(const SocialError& error) {
    // Stored before the call so that the message is in place when OnError runs.
    mErrorMsg = error.mDescription;
    if (mListener) mListener->OnError();
}

// The post may run at once or only after a permission login, so the score is captured by value and
// the session is checked again at each stage.
void FacebookSession::sendScore(int32_t score) {
    std::weak_ptr<bool> alive = mAlive;
    performPublishAction([this, alive, score] {
        if (!alive.lock()) return;
        const std::map<std::string, std::string> parameters{{"score", std::to_string(score)}};
        SessionLog("Posting new score of " + std::to_string(score));
        mProvider->GraphRequest(kScoresPath, &parameters, "POST",
                                [this, alive](const ISocialNetworkProvider::GraphResult& result) {
                                    if (alive.lock() && result.mFailed) ReportError(result.mError);
                                });
    });
}

// Runs the action now if publishing is already permitted, otherwise after a login that asks for
// it. A login can succeed with the permission declined, so the granted list is searched too. A
// cancelled login also ends in OnError here, unlike in openSessionWithAllowLoginUI.
void FacebookSession::performPublishAction(std::function<void()> action) {
    if (mProvider->TokenHasPermission(kPublishPermission)) {
        if (action) action();
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    mProvider->LogIn({kPublishPermission}, true, [this, alive, action](const ISocialNetworkProvider::LoginResult& result) {
        if (!alive.lock()) return;
        const auto& granted = result.mGrantedPermissions;
        if (result.mOutcome == ISocialNetworkProvider::LoginOutcome::kGranted &&
            std::find(granted.begin(), granted.end(), kPublishPermission) != granted.end()) {
            if (action) action();
        } else {
            ReportError(result.mError);
        }
    });
}

// The first and fourth texts are not used.
void FacebookSession::publish(const std::string&, const std::string& name, const std::string& caption,
                              const std::string&, const std::string& link, const std::string& picture) {
    mProvider->ShowShareDialog(name, caption, link, picture);
}

void FacebookSession::sendGenericOpenGraph(const std::string& action, const std::string& type, const std::string& title,
                                           const std::string& image, const std::string& description) {
    const std::string objectType = kStoryPrefix + type;
    const std::map<std::string, std::string> properties{{"og:type", objectType},
                                                        {"og:title", title},
                                                        {"og:description", description},
                                                        {"og:url", mShortLink},
                                                        {"og:image", image}};
    // The prefix goes on the action and on the "og:type" property, while the type argument itself
    // is passed bare.
    mProvider->ShareOpenGraph(kStoryPrefix + action, type, properties);
}

bool FacebookSession::hasPublishPermissions() const { return mProvider->TokenHasPermission(kPublishPermission); }

bool FacebookSession::acceptsAppURLs() const { return mProvider->CanOpenAppUrls(); }

void FacebookSession::openLikeAppPage(const std::string& pageId) { mProvider->OpenAppUrl("fb://profile/" + pageId); }

bool FacebookSession::handleOpenURL(const std::string& url) {
    // Only the link's scheme and path are logged: its query may carry a claim token.
    SessionLog("handleOpenURL:" + SocialLinkParameters::SchemeAndPath(url));
    return false;
}

void FacebookSession::DisableUsageSharing(bool disabled) { mProvider->SetUsageSharingLimited(disabled); }

// Pieces are split before they are decoded, so an encoded "&" or "=" stays inside its key or
// value. "a=1&b&&a=2" gives a as "2" and b as empty: the last duplicate wins, a piece without "="
// has an empty value, and empty pieces are skipped. Only the first "=" splits, so "a=b=c" gives
// "b=c".
std::map<std::string, std::string> FacebookSession::parseURLParams(const std::string& query) {
    std::map<std::string, std::string> parameters;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        const size_t equals = piece.find('=');
        const std::string key = SocialLinkParameters::PercentDecode(piece.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : SocialLinkParameters::PercentDecode(piece.substr(equals + 1));
        if (!piece.empty()) parameters[key] = value;
        start = end + 1;
    }
    return parameters;
}

std::string FacebookSession::machineName() {
    struct utsname name {};
    if (uname(&name) != 0) return std::string();
    return name.machine;
}

bool FacebookSession::isOlderDevice(const std::string& machine) {
    // An empty name is what machineName returns when uname fails; an unknown device counts as an
    // older one.
    if (machine.empty()) return true;
    for (const char* older : {"iPad1", "iPhone2", "iPod3", "iPod4"}) {
        if (machine.find(older) != std::string::npos) return true;
    }
    return false;
}

bool FacebookSession::forceWebLogin() { return isOlderDevice(machineName()) && (!isIOS6() || !hasFBServiceAvail()); }

// Already kNoRequest while OnRequestCompleted runs, so a listener has to use the kind passed to
// it.
int32_t FacebookSession::GetSocialRequestKind() { return gSocialRequestKind; }

} // namespace Zazi::RivoriApp
