#pragma once
// The game's handler of the social-network requests of the screens: a login asked for (453),
// the guest choice (454) and a logout (455).
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the social-network manager lands: a login asked for is handed to the wrapper,
// whose session answers (over the default provider, at once with the login failure 679 and the
// login-error popup); the guest choice and the logout change nothing.
class FacebookManager : public Messaging::IHandler, public Zazi::GameFoundation::Singleton<FacebookManager> {
public:
    static constexpr unsigned int kMsgRequestLogin = 453;
    static constexpr unsigned int kMsgPlayAsGuest = 454;
    static constexpr unsigned int kMsgRequestLogout = 455;

    ~FacebookManager() override;
    // Listens for the requests on the game server.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    // The local picture of a social-network user, small or large: the blank picture, as no
    // session signs in and no picture is downloaded.
    static kelvstl::string GetSmallPicturePathForWideId(const kelvstl::string16&, Messaging::IHandler*) { return "facebook_friend_blank.png"; }
    static kelvstl::string GetLargePicturePathForWideId(const kelvstl::string16&, Messaging::IHandler*) { return "facebook_friend_blank.png"; }
    // The game's page that shared stories link to: none until the social coefficients are read.
    static kelvstl::string GetAppPageLink() { return kelvstl::string(); }
    // The friend requests the game keeps waiting times for; reminders are kind 1.
    static constexpr int32_t kRequestReminder = 1;
    // Whether a request of the kind to the friend was recorded and its wait has not run out: never,
    // as no session signs in to send one.
    static bool IsRequestWaiting(int32_t, const kelvstl::string&) { return false; }
    // Sends a reminder to the friend; false (not sent) while no session can sign in.
    static bool SendReminder(const kelvstl::string&, const kelvstl::string&) { return false; }

private:
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
