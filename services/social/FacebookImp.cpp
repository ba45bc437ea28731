/*
 * Stands between the game's C-string interface and one FacebookSession, to which nearly every call
 * is forwarded. On the way in, most null texts become empty strings; on the way out, an empty id,
 * token or error becomes null and an empty name becomes "Guest". Friends are read by index from
 * the session's list into records of plain pointers. Returned pointers differ in how long they
 * last: friend texts live as long as the bridge, the token until it is next asked for, and the
 * user id and error text belong to the session.
 */
#include "services/social/FacebookImp.h"

#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "services/social/FacebookSession.h"
#include "services/social/SocialLinkParameters.h"

namespace Zazi::RivoriApp {

namespace {

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

// Returns a pointer into the entry itself, so it is good only while the entry lives. Null covers
// both a missing key and a value that AsText gives no text for.
const std::string* EntryText(const SocialValue& entry, const char* key) {
    const SocialValue* value = entry.Find(key);
    return value ? value->AsText() : nullptr;
}

} // namespace

FacebookImp::FacebookImp(IFBSessionListener* listener, const char* appId, const char* suffix,
                         ISocialNetworkProvider* provider)
    : mSession(std::make_unique<FacebookSession>(provider)) {
    mSession->initWithAppId(TextOf(appId), TextOf(suffix), listener);
}

// Defaulted here and not in the header, where FacebookSession is only declared: unique_ptr needs
// the full type to delete it.
FacebookImp::~FacebookImp() = default;

void FacebookImp::Login() { mSession->fbLogin(); }
void FacebookImp::Logout() { mSession->fbLogout(); }

void FacebookImp::HandleOpenURL(const char* url, const void* platformUrl) {
    // The scheme and path only: a link's query may carry a claim token.
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "FacebookImp", 0, "FacebookImp::HandleOpenURL: \"%s\"",
               SocialLinkParameters::SchemeAndPath(TextOf(url)).c_str());
    // The platform link is only tested for being there; the text form is what the session gets.
    // Without it the call does no more than trace.
    if (platformUrl) (void)mSession->handleOpenURL(TextOf(url));
}

void FacebookImp::ExtendToken() { mSession->extendToken(); }
void FacebookImp::ResetUserData() { mSession->fbResetUserData(); }

const char* FacebookImp::GetAccessToken() {
    // Kept in a member so the returned pointer outlives this call. The next call replaces it, so a
    // caller that needs the token longer must copy it.
    mAccessToken = mSession->getFBAccessToken();
    return mAccessToken.empty() ? nullptr : mAccessToken.c_str();
}

const char* FacebookImp::GetUserId() {
    const std::string& id = mSession->getUserId();
    return id.empty() ? nullptr : id.c_str();
}

void FacebookImp::Publish(const char* text, const char* name, const char* caption, const char* description,
                          const char* link, const char* picture) {
    mSession->publish(TextOf(text), TextOf(name), TextOf(caption), TextOf(description), TextOf(link), TextOf(picture));
}

kelvstl::string16 FacebookImp::NameOrGuest(const std::string& name) {
    // Both branches yield a temporary string, and binding it to a const reference keeps it alive
    // to the end of the method.
    const std::string& text = name.empty() ? std::string("Guest") : name;
    // The first call has no buffer and only measures; a negative result means the text can't be
    // converted and gives "Guest".
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, text.c_str());
    if (units < 0) return kelvstl::string16(u"Guest");
    // One unit more than measured leaves room for the terminator, which the resize then cuts off.
    // "Ana" measures 3, is written into 4 units and ends as 3.
    kelvstl::string16 wide(static_cast<size_t>(units) + 1, u'\0');
    StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str());
    wide.resize(static_cast<size_t>(units));
    return wide;
}

kelvstl::string16 FacebookImp::GetUserName() { return NameOrGuest(mSession->getUserName()); }
kelvstl::string16 FacebookImp::GetFirstName() { return NameOrGuest(mSession->getFirstName()); }

int32_t FacebookImp::GetFriendCount() { return static_cast<int32_t>(mSession->getFriendList().size()); }

void FacebookImp::ShowInviteDialog(const char* title, const char* message, const char* link) {
    mSession->showInviteFriendsFacebookDialog(TextOf(title), TextOf(message), TextOf(link));
}

void FacebookImp::SendRequest(const char* recipients, const char* message) {
    // Unlike the message, the recipients go on as the raw pointer, so the session can tell null
    // from an empty text.
    mSession->sendRequest(recipients, TextOf(message));
}

void FacebookImp::SendScore(int32_t score) { mSession->sendScore(score); }

void FacebookImp::PostOpenGraphStory(const char* action, const char* type, const char* title, const char* image,
                                     const char* description) {
    mSession->sendGenericOpenGraph(TextOf(action), TextOf(type), TextOf(title), TextOf(image), TextOf(description));
}

// Set elements don't move when others are added, so the pointer stays good until the bridge is
// destroyed. A text already there gives back the earlier pointer, so reading the same friends
// again adds no memory.
const char* FacebookImp::Keep(const std::string& text) { return mKeptTexts.insert(text).first->c_str(); }

void FacebookImp::GetFriend(FacebookFriendRecord& record, int32_t index) {
    // Cleared before the index check, so a bad index leaves a cleared record and not the previous
    // friend's data.
    record.Clear();
    // The index is checked here too: a caller's stale count must not read past the list.
    const std::vector<SocialValue>& friends = mSession->getFriendList();
    if (index < 0 || static_cast<size_t>(index) >= friends.size()) return;
    const SocialValue& entry = friends[static_cast<size_t>(index)];
    if (const std::string* id = EntryText(entry, "id")) record.id = Keep(*id);
    if (const std::string* name = EntryText(entry, "name")) record.name = Keep(*name);
    if (const std::string* first = EntryText(entry, "first_name")) record.firstName = Keep(*first);
    if (const SocialValue* devices = entry.Find("devices"); devices && devices->mKind == SocialValue::Kind::kList) {
        for (const SocialValue& device : devices->mList) {
            const std::string* os = EntryText(device, "os");
            if (!os) continue;
            // An Android device is listed as "Android", an iOS one by its hardware text, and other
            // systems are left out. An iOS entry without hardware text adds nothing.
            const std::string* text = *os == "Android" ? os : *os == "iOS" ? EntryText(device, "hardware") : nullptr;
            if (text) record.devices.push_back(Keep(*text));
        }
    }
    if (const SocialValue* installed = entry.Find("installed")) {
        // The value may come as a flag or as text: true, "true" and "1" count as installed, while
        // "TRUE", a number or another kind does not.
        record.installed = installed->mKind == SocialValue::Kind::kFlag ? installed->mFlag
                           : installed->mKind == SocialValue::Kind::kText ? installed->mText == "true" || installed->mText == "1"
                                                                          : false;
    }
}

const char* FacebookImp::GetErrorMessage() {
    const std::string& message = mSession->getErrorMsg();
    return message.empty() ? nullptr : message.c_str();
}

void FacebookImp::OpenLikeAppPage(const char* pageId) { mSession->openLikeAppPage(TextOf(pageId)); }
int32_t FacebookImp::AcceptsAppURLs() { return mSession->acceptsAppURLs() ? 1 : 0; }
int32_t FacebookImp::HasPublishPermissions() { return mSession->hasPublishPermissions() ? 1 : 0; }
void FacebookImp::DeleteAllRequests() { mSession->deleteAllRequests(); }
void FacebookImp::RefreshFriends() { mSession->populateFriendDetails(); }
void FacebookImp::DisableUsageSharing(bool disabled) { mSession->DisableUsageSharing(disabled); }

} // namespace Zazi::RivoriApp
