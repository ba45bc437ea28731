/*
 * Keeps one ProfilePic object per picture id, filled from the "ProfilePics" container and sorted
 * by mOrder. The constructor only registers for the replacement message, so the list stays empty
 * until Load runs, either directly or through HandleMessage. A reload updates known pictures in
 * place and removes none, so pointers from FindById and GetAt hold while the manager lives,
 * although an index may shift with the sort. Unlocking is not stored: CountUnlocked asks
 * IsUnlocked of each picture on every call.
 */
#include "profile/player/ProfilePicManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

bool ReadPictureFlag(Json::JsonDomNode* element, const char* key) {
    bool value = false;
    JsonUtil::GetBool(JsonUtil::GetMember(element, key), value);
    return value;
}

} // namespace

void ProfilePic::Read(Json::JsonDomNode* element) {
    mIcon.clear();
    JsonUtil::GetString(JsonUtil::GetMember(element, "icon"), mIcon);
    mActive = ReadPictureFlag(element, "active");
    mOrder = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "order"), INT32_MIN, INT32_MAX, mOrder, "order");
    mIsNew = ReadPictureFlag(element, "new");
    mRequirements.Read(element);
}

bool ProfilePic::IsUnlocked() const {
    // Without a profile nothing can be measured, so only a picture with no requirements counts as
    // unlocked.
    if (!UserProfile::HasInstance()) return mRequirements.mRequirements.empty();
    return UserProfile::GetInstance()->GetNetworkUserProfile()->AreRequirementsMet(mRequirements);
}

ProfilePicManager::ProfilePicManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->AddHandler(this, JsonSettingsStore::kMessageContainerReplaced, false, 0);
        mRegistered = true;
    }
}

ProfilePicManager::~ProfilePicManager() {
    if (mRegistered) {
        // The server is fetched anew because it may be gone by now; if it still runs, it must drop
        // this pointer before the object dies.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->RemoveHandler(this, JsonSettingsStore::kMessageContainerReplaced);
    }
    for (ProfilePic* picture : mPictures) delete picture;
}

bool ProfilePicManager::HandleMessage(unsigned int id, void* data) {
    // The payload is read as a C string, so the id and null tests must come before strcmp. The
    // result is false even after a reload.
    if (id == JsonSettingsStore::kMessageContainerReplaced && data && std::strcmp(static_cast<const char*>(data), "ProfilePics") == 0)
        Load();
    return false;
}

bool ProfilePicManager::Load() {
    Json::JsonDomArray* list = Store()->GetArray(u"ProfilePics.profilePics", nullptr, true);
    if (!list) return false;
    bool added = false;
    const int32_t count = JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(list, i);
        // Inactive pictures are skipped; one loaded earlier keeps its values.
        if (!ReadPictureFlag(element, "active")) continue;
        int32_t pictureId = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "id"), INT32_MIN, INT32_MAX, pictureId, "id");
        // Two active elements with the same id share one picture, and the later element's icon,
        // order and marker win.
        ProfilePic* picture = FindById(pictureId);
        if (!picture) {
            picture = new ProfilePic(pictureId);
            mPictures.push_back(picture);
            added = true;
        }
        picture->Read(element);
    }
    // Sorted after the reading because Read can move a known picture: orders 20 and 10 end as 10,
    // 20. std::sort is not stable, so pictures with equal orders may come out either way round.
    std::sort(mPictures.begin(), mPictures.end(),
              [](const ProfilePic* a, const ProfilePic* b) { return a->mOrder < b->mOrder; });
    return added;
}

ProfilePic* ProfilePicManager::FindById(int32_t id) const {
    for (ProfilePic* picture : mPictures) {
        if (picture->mId == id) return picture;
    }
    return nullptr;
}

ProfilePic* ProfilePicManager::GetAt(unsigned int index) const {
    return index < mPictures.size() ? mPictures[index] : nullptr;
}

int32_t ProfilePicManager::CountUnlocked() {
    int32_t unlocked = 0;
    for (const ProfilePic* picture : mPictures) unlocked += picture->IsUnlocked() ? 1 : 0;
    StatsManager::GetInstance()->SetStat(kEventUnlockedPictures, unlocked);
    return unlocked;
}

int32_t ProfilePicManager::ReportUnlockedCount() {
    // Counts the calls, not the pictures, so it grows even when the unlocked number stays the
    // same.
    ++mReportCount;
    return CountUnlocked();
}

} // namespace Zazi::RivoriApp
