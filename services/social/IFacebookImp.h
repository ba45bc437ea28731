#pragma once
// The game's way to the platform's social network: the wrapper talks to this interface, in
// UTF-8 texts, and the bridge behind it to the session.
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

// One friend as the bridge hands it out. The texts are lasting copies that the bridge keeps;
// the record owns only its device list.
struct FacebookFriendRecord {
    const char* id = nullptr;
    const char* firstName = nullptr;
    const char* name = nullptr;
    const char* reserved = nullptr;
    std::vector<const char*> devices;
    bool installed = false;

    void Clear() { *this = FacebookFriendRecord(); }
};

class IFacebookImp {
public:
    virtual void Login() = 0;
    virtual void Logout() = 0;
    // url: the link as text; platformUrl: the platform's object for it, or null.
    virtual void HandleOpenURL(const char* url, const void* platformUrl) = 0;
    virtual void ExtendToken() = 0;
    virtual void ResetUserData() = 0;
    // Borrowed texts, null when absent: copy at once.
    virtual const char* GetAccessToken() = 0;
    virtual const char* GetUserId() = 0;
    virtual void Publish(const char* text, const char* name, const char* caption, const char* description,
                         const char* link, const char* picture) = 0;
    // "Guest" when unknown.
    virtual kelvstl::string16 GetUserName() = 0;
    virtual kelvstl::string16 GetFirstName() = 0;
    virtual int32_t GetFriendCount() = 0;
    virtual void ShowInviteDialog(const char* title, const char* message, const char* link) = 0;
    virtual void SendRequest(const char* recipients, const char* message) = 0;
    virtual void SendScore(int32_t score) = 0;
    virtual void PostOpenGraphStory(const char* action, const char* type, const char* title, const char* image,
                                    const char* description) = 0;
    // Fills the record from the friend at the index; an index outside the list leaves it cleared.
    virtual void GetFriend(FacebookFriendRecord& record, int32_t index) = 0;
    virtual const char* GetErrorMessage() = 0;
    virtual void OpenLikeAppPage(const char* pageId) = 0;
    virtual int32_t AcceptsAppURLs() = 0;
    virtual int32_t HasPublishPermissions() = 0;
    virtual void DeleteAllRequests() = 0;
    virtual void RefreshFriends() = 0;
    virtual void Reserved() = 0;
    virtual void DisableUsageSharing(bool disabled) = 0;
    virtual ~IFacebookImp() = default;
};

} // namespace Zazi::RivoriApp
