#pragma once
// Who the player is to the backend and the social network: player id and token, names, avatar,
// friends, age and the kill switches that depend on it.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class PlayerIdentity {
public:
    // The social network's name and friends, in memory only (rebuilt after each login).
    struct Friend {
        kelvstl::string mId;
        kelvstl::string mName;
    };
    // What the social network lists; only entries marked as friends are kept.
    struct FriendEntry {
        bool mIsFriend = false;
        kelvstl::string mId;
        kelvstl::string mName;
    };

    explicit PlayerIdentity(NetworkUserProfile& record) : mRecord(record) {}
    PlayerIdentity(const PlayerIdentity&) = delete;
    PlayerIdentity& operator=(const PlayerIdentity&) = delete;

    // PlayerData.AvatarName, else the localized default name.
    kelvstl::string GetAvatarName();
    // Identity. The session token lives in the private identity folder, never in PlayerData.
    kelvstl::string GetRivoriId();  // "0" when empty or absent
    bool HasRivoriId();
    void SetRivoriId(const char* id, int32_t forceValidate);
    kelvstl::string GetStutsRub();
    bool HasStutsRub();
    void SetStutsRub(const char* token);
    // A token found in PlayerData (older saves, profiles from the backend) moves to the private
    // file and leaves the container; true when one was moved.
    bool MoveStutsRubOutOfPlayerData();
    void SetZaziMobileUserId(const char* id);
    void SetSocialNetworkInfo(const char16_t* displayName, const char16_t* userName, const char* socialNetworkId);
    kelvstl::string16 GetUsername();
    kelvstl::string16 GetDisplayName();
    void SetAvatarName(const char* name, int32_t send);
    void SetAvatarIconId(int32_t id, int32_t send);
    int32_t GetPlayerDataAvatarIconId();
    // The platform SDK's backend id; empty while unknown.
    kelvstl::string GetVentrixId();
    // Queues the device id, the SDK's backend id and the device model, and asks every sweeper
    // to send.
    void SendDeviceDetails();
    // Set by the command layer once the backend accepted the player id.
    bool IsIdValidated() const { return mIdValidated; }
    void SetIdValidated(bool validated) { mIdValidated = validated; }
    // Once per player, with a social login and a validated id: unlock 1006, the social-login
    // coins of the gameplay coefficients, a save and kMessageSocialLoginReward.
    // True when granted now.
    bool GrantSocialLoginReward();
    void SetSocialName(const char16_t* name);
    const kelvstl::string16& GetSocialName() const { return mSocialName; }
    void ClearFriends() { mFriends.clear(); }
    void AddFriend(const FriendEntry& entry);
    int32_t GetFriendCount() const { return static_cast<int32_t>(mFriends.size()); }
    // Null for an index outside the list.
    const Friend* GetFriend(int32_t index) const;
    // The social coefficients' friend limit for the server (150 when absent), at most the friend
    // count.
    int32_t GetFriendCountForServer();
    // Age.
    void SetAge(int32_t age);
    // Passes the age on: ads are not child-directed, push is registered from age 1, and the
    // SDK gets "year-month" of the date of birth.
    void ApplyAgeSettings();
    // A text of its own for each call.
    kelvstl::string GetAgeText();
    bool IsContentLimitedForAge();
    // Kill switches (false when absent).
    bool IsWatchButtonEnabled();
    bool IsSchoolOfFervoEnabled();
    bool IsWhatsNewEnabled();
    // Power-up of the week received from social users.
    bool HasPowerUpOfWeekUser(int32_t type, const char16_t* socialNetworkId);
    void AddPowerUpOfWeekUser(int32_t type, const char* socialNetworkId, const char* displayName);
    int32_t GetPowerUpOfWeekUserCount();

private:
    NetworkUserProfile& mRecord;
    kelvstl::string16 mSocialName;
    std::vector<Friend, kelvstl::allocator<Friend>> mFriends;
    bool mIdValidated = false;
};

} // namespace Zazi::RivoriApp
