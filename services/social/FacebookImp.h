#pragma once
// The bridge over the one social-network session: converts the game's UTF-8 texts, turns friend
// entries into plain records and otherwise forwards each call.
#include "services/social/IFacebookImp.h"

#include <memory>
#include <set>
#include <string>

namespace Zazi::RivoriApp {

class FacebookSession;
class IFBSessionListener;
class ISocialNetworkProvider;

class FacebookImp : public IFacebookImp {
public:
    // Makes the session over the provider (null: the one installed now), which tries the silent
    // login at once.
    FacebookImp(IFBSessionListener* listener, const char* appId, const char* suffix,
                ISocialNetworkProvider* provider = nullptr);
    ~FacebookImp() override;
    FacebookImp(const FacebookImp&) = delete;
    FacebookImp& operator=(const FacebookImp&) = delete;

    void Login() override;
    void Logout() override;
    void HandleOpenURL(const char* url, const void* platformUrl) override;
    void ExtendToken() override;
    void ResetUserData() override;
    const char* GetAccessToken() override;
    const char* GetUserId() override;
    void Publish(const char* text, const char* name, const char* caption, const char* description, const char* link,
                 const char* picture) override;
    kelvstl::string16 GetUserName() override;
    kelvstl::string16 GetFirstName() override;
    int32_t GetFriendCount() override;
    void ShowInviteDialog(const char* title, const char* message, const char* link) override;
    void SendRequest(const char* recipients, const char* message) override;
    void SendScore(int32_t score) override;
    void PostOpenGraphStory(const char* action, const char* type, const char* title, const char* image,
                            const char* description) override;
    void GetFriend(FacebookFriendRecord& record, int32_t index) override;
    const char* GetErrorMessage() override;
    void OpenLikeAppPage(const char* pageId) override;
    int32_t AcceptsAppURLs() override;
    int32_t HasPublishPermissions() override;
    void DeleteAllRequests() override;
    void RefreshFriends() override;
    void Reserved() override {}
    void DisableUsageSharing(bool disabled) override;

    FacebookSession* GetSession() { return mSession.get(); }
    // UTF-8 to 16-bit text; "Guest" for an empty text.
    static kelvstl::string16 NameOrGuest(const std::string& name);

private:
    // A lasting copy: each distinct text is kept once for the rest of the bridge's life.
    const char* Keep(const std::string& text);

    std::unique_ptr<FacebookSession> mSession;
    std::string mAccessToken;
    std::set<std::string> mKeptTexts;
};

} // namespace Zazi::RivoriApp
