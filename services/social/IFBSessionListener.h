#pragma once
// What the social-network session reports to the game, in slot order. The session calls
// OnLoggedIn, OnFriendsLoaded, OnLoggedOut, OnRequestCompleted, OnError and OnLoginCancelled;
// the others exist for the game's own use.
#include <cstdint>

namespace Zazi::RivoriApp {

class IFBSessionListener {
public:
    // The kinds of game request a completion reports.
    static constexpr int32_t kRequestInvite = 0;
    static constexpr int32_t kRequestChallenge = 1;

    virtual void OnLoggedIn() = 0;
    virtual void OnFriendsLoaded() = 0;
    virtual void OnIgnored() = 0;
    virtual void OnLoggedOut() = 0;
    virtual void OnNotify685() = 0;
    virtual void OnNotify686() = 0;
    // text: UTF-8, null when the dialog's results lack it; valid during the call only.
    virtual void OnRequestCompleted(const char* text, int32_t kind) = 0;
    virtual void OnNotify683() = 0;
    virtual void OnError() = 0;
    virtual void OnClaimCheck() = 0;
    virtual void OnLoginCancelled() = 0;
    virtual void OnErrorCode(int32_t code) = 0;
    virtual void OnNotifyText684(const char* text) = 0;
    virtual ~IFBSessionListener() = default;
};

} // namespace Zazi::RivoriApp
