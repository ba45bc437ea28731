/*
 * Holds two published version triples, the latest and the required one, and weighs them against
 * the triple built into the application. A message that the "Version" container was replaced makes
 * ReadVersions refill both, after which CheckVersions decides on the popup, at once in the main
 * menu or else on a later scene change that leads there. Until the first read both triples are
 * 1.0.0, so ReadVersions has to come before a check for the published numbers to count. A third
 * message, independent of these, opens the update link.
 */
#include "profile/player/VersionManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <cstring>

#ifndef VUDUDA_BUILD_NUMBER
#error "the build sets the version (the project's version in CMakeLists.txt)"
#endif

namespace Zazi::RivoriApp {

// Most significant part first; IsNewerThanOwn compares by this order.
const int32_t VersionManager::kOwnVersion[3] = {VUDUDA_VERSION_MAJOR, VUDUDA_VERSION_MINOR, VUDUDA_VERSION_PATCH};
const int32_t VersionManager::kBuildNumber = VUDUDA_BUILD_NUMBER;

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The constructor and destructor both walk this list, so every handler added is also removed. A
// new case in HandleMessage needs its id here to be delivered.
constexpr uint32_t kVersionMessages[] = {VersionManager::kMessageOpenUpdateLink,
                                         JsonSettingsStore::kMessageContainerReplaced,
                                         ISceneViews::kMessageSceneChanged};
constexpr const char* kForceUpdatePopup = "Popup_ForceUpdate";
constexpr const char* kMainMenuScene = "MenuState";

kelvstl::string FormatVersion(const int32_t version[3]) {
    // Three numbers of at most 11 characters, two dots and the final zero need 36.
    char text[48];
    std::snprintf(text, sizeof(text), "%i.%i.%i", version[0], version[1], version[2]);
    return kelvstl::string(text);
}

kelvstl::string16 WidenAscii(const char* text) {
    kelvstl::string16 wide;
    // Going through unsigned char keeps a byte from 0x80 up from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* c = text; *c; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return wide;
}

void ReadPublishedVersion(Json::JsonDomNode* root, const kelvstl::string16& key, int32_t version[3]) {
    Json::JsonDomArray* list = Store()->GetArray(key.c_str(), root, true);
    if (!list) return;
    const int32_t count = JsonUtil::GetArraySize(list);
    // Parts that are absent or no integer keep their former value, and elements after the third
    // are ignored. A list of 3 and 7 read over 1.0.0 gives 3.7.0.
    for (int32_t i = 0; i < count && i < 3; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(list, i);
        if (element && element->mKind == Json::JsonDomNode::kKindInteger) Zazi::Json::OutsideAmount::ReadField(element, INT32_MIN, INT32_MAX, version[i], "VersionManager");
    }
}

// Without scene views the answer is no, which makes HandleMessage postpone the check.
bool IsInMainMenu(ISceneViews* scenes) { return scenes && scenes->GetCurrentSceneName() == kMainMenuScene; }

} // namespace

VersionManager::VersionManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kVersionMessages) server->AddHandler(this, id, false, 0);
        // Stays false when there was no message server, and the destructor then has nothing to
        // undo.
        mRegistered = true;
    }
}

VersionManager::~VersionManager() {
    if (!mRegistered) return;
    // Asked for again because the server may be gone by now.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kVersionMessages) server->RemoveHandler(this, id);
    }
}

bool VersionManager::HandleMessage(unsigned int id, void* data) {
    ISceneViews* scenes = StatsLinks::Get().mScenes;
    switch (id) {
    case JsonSettingsStore::kMessageContainerReplaced:
        // The message's data is the name of the replaced container; other containers do not
        // concern this class.
        if (!data || std::strcmp(static_cast<const char*>(data), "Version") != 0) break;
        ReadVersions();
        if (IsInMainMenu(scenes))
            CheckVersions();
        else
            mCheckPending = true;
        break;
    case ISceneViews::kMessageSceneChanged:
        if (mCheckPending && IsInMainMenu(scenes)) CheckVersions();
        break;
    case kMessageOpenUpdateLink: OpenUpdateLink(); break;
    default: break;
    }
    return false;
}

void VersionManager::ReadVersions() {
    // Gives the keys "iOS_curNA" and "iOS_reqNA" for the North American bundle, "iOS_curROW" and
    // "iOS_reqROW" otherwise.
    const char* region = PlayerRecordLinks::Get().mNorthAmericaBundle ? "NA" : "ROW";
    char key[32];
    std::snprintf(key, sizeof(key), "%s_cur%s", "iOS", region);
    mCurrentVersionKey = WidenAscii(key);
    std::snprintf(key, sizeof(key), "%s_req%s", "iOS", region);
    mRequiredVersionKey = WidenAscii(key);
    Json::JsonDomObject* root = Store()->GetRoot(u"Version");
    // Without the container both versions stay as they were; the keys are already set.
    if (!root) return;
    ReadPublishedVersion(root, mCurrentVersionKey, mCurrentVersion);
    ReadPublishedVersion(root, mRequiredVersionKey, mRequiredVersion);
}

bool VersionManager::IsNewerThanOwn(const int32_t version[3]) {
    // The first part that differs decides. Against an own version of 3.6.1, 3.7.0 is newer by its
    // second part, 2.9.9 is older despite its larger later parts, and 3.6.1 itself is not newer.
    if (version[0] != kOwnVersion[0]) return version[0] > kOwnVersion[0];
    if (version[1] != kOwnVersion[1]) return version[1] > kOwnVersion[1];
    return version[2] > kOwnVersion[2];
}

bool VersionManager::IsUpdateRequired() const { return IsNewerThanOwn(mRequiredVersion); }

bool VersionManager::CheckVersions() {
    ISceneViews* scenes = StatsLinks::Get().mScenes;
    // An open popup is left alone rather than shown a second time.
    if (scenes && scenes->IsViewOpen(kForceUpdatePopup)) return true;
    // Tested before the last notified version, so a required update is shown again on each check.
    // The popup gets 1 here and 0 for the optional offer.
    if (IsUpdateRequired()) {
        if (scenes) scenes->ShowViewByName(kForceUpdatePopup, 1);
        return true;
    }
    UserProfile* profile = UserProfile::GetInstance();
    // Compared as text, so the profile's string must have FormatVersion's dotted form. Once 3.7.0
    // has been offered it is not offered again, while 3.8.0 would be.
    if (profile->GetLastNotifiedVersion() == FormatVersion(mCurrentVersion)) return false;
    if (!IsNewerThanOwn(mCurrentVersion)) return false;
    if (scenes) scenes->ShowViewByName(kForceUpdatePopup, 0);
    profile->SetLastNotifiedVersion(mCurrentVersion[0], mCurrentVersion[1], mCurrentVersion[2]);
    return true;
}

kelvstl::string VersionManager::GetUpdateLink() const {
    const char16_t* key = nullptr;
    // A bundle identifier that matches neither setting leaves the key null, and the default link
    // is used, as it is for a missing or empty published one.
    if (mBundleIdentifier == mSettings.mNorthAmericaBundleId)
        key = u"ServerLocations.Update_iOSUrl_NA";
    else if (mBundleIdentifier == mSettings.mRestOfWorldBundleId)
        key = u"ServerLocations.Update_iOSUrl_ROW";
    kelvstl::string link;
    if (key) Store()->TryGetString(key, link);
    return link.empty() ? mSettings.mDefaultStoreLink : link;
}

bool VersionManager::OpenUpdateLink() {
    // An empty link, possible when no default is set, fails the prefix test below and is refused
    // like any other. The comparison ignores case.
    const kelvstl::string link = GetUpdateLink();
    // The link comes from downloaded data: only a secure web link goes to the browser.
    if (StdC::Strnicmp(link.c_str(), "https://", 8) != 0) {
        ZAZI_TRACE(2, "Version", 0, "update link refused: not an https link");
        return false;
    }
    IUrlOpener* opener = StatsLinks::Get().mUrls;
    return opener && opener->OpenUrl(link.c_str());
}

kelvstl::string VersionManager::GetBuildVersionString() {
    // Exactly enough for the longest result: four numbers of 11 characters, three dots and the
    // final zero make 48.
    char text[48];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", kOwnVersion[0], kOwnVersion[1], kOwnVersion[2], kBuildNumber);
    return kelvstl::string(text);
}

} // namespace Zazi::RivoriApp
