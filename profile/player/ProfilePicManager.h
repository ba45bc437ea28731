#pragma once
// The profile pictures the player may choose from, each behind a requirement list, kept in
// display order. The catalogue is the data-store container "ProfilePics"; it is read again
// whenever a new copy of it arrives (JsonSettingsStore::kMessageContainerReplaced).
#include "profile/player/Requirement.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class ProfilePic {
public:
    explicit ProfilePic(int32_t id) : mId(id) {}
    virtual ~ProfilePic() = default;
    ProfilePic(const ProfilePic&) = delete;
    ProfilePic& operator=(const ProfilePic&) = delete;

    // Icon, active, order and the "new" marker from the element (absent keys give the
    // defaults); the requirements are appended.
    void Read(Json::JsonDomNode* element);
    // The player meets the picture's requirements.
    bool IsUnlocked() const;

    int32_t mId;
    int32_t mOrder = 0;
    bool mActive = false;
    bool mIsNew = false;
    kelvstl::string mIcon;
    RequirementData mRequirements;
};

class ProfilePicManager : public Zazi::GameFoundation::Singleton<ProfilePicManager>, public Messaging::IHandler {
public:
    // Statistics event that carries the number of unlocked pictures.
    static constexpr int32_t kEventUnlockedPictures = 31;
    // A data-store container was replaced by a download; the payload is its name.

    ~ProfilePicManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    // True when at least one picture was added.
    bool Load();
    ProfilePic* FindById(int32_t id) const;
    // Null past the end.
    ProfilePic* GetAt(unsigned int index) const;
    int32_t GetCount() const { return static_cast<int32_t>(mPictures.size()); }
    // The number of pictures whose requirements the player meets, also reported as stat 31.
    int32_t CountUnlocked();

    // The network profile's call after every change that can unlock pictures.
    int32_t ReportUnlockedCount();
    int32_t GetReportCount() const { return mReportCount; }

private:
    friend class Zazi::GameFoundation::Singleton<ProfilePicManager>;
    ProfilePicManager();

    std::vector<ProfilePic*, kelvstl::allocator<ProfilePic*>> mPictures;
    int32_t mReportCount = 0;
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp
