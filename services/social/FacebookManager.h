#pragma once
// The game's handler of the social-network requests of the screens: a login asked for (453),
// the guest choice (454) and a logout (455).
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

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

private:
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
