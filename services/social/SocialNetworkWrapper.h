#pragma once
// The game's side of the social network: who is signed in, whether the game may publish for the
// player, and the stories it publishes after a game. Created on first use, initialised, shut down
// and deleted by the application. Its work arrives with its subsystem.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoHelper;
class FervoGameSession;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: no session signs in, so nothing may be published and every story and score it is handed is dropped.
class SocialNetworkWrapper : public Zazi::GameFoundation::Singleton<SocialNetworkWrapper> {
public:
    void Init() {}
    void Shutdown() {}

    bool IsLoggedIn() const { return false; }
    // One friend of the session's friend list.
    struct Friend {
        kelvstl::string mId;
        kelvstl::string mName;
        bool mInstalled = false;
    };
    // The session's friend list; it stays empty while no session signs in.
    void SetFriends(const kelvstl::vector<Friend>& friends) { mFriends = friends; }
    // The friend with that id, or null.
    const Friend* FindFriendById(const kelvstl::string& id) const {
        for (const Friend& entry : mFriends) {
            if (entry.mId == id) return &entry;
        }
        return nullptr;
    }
    // The signed-in user's display name; "Guest" while none is known.
    kelvstl::string GetUserName() const { return "Guest"; }
    // The signed-in user's id; empty, as no session signs in.
    kelvstl::string GetUserId() const { return kelvstl::string(); }
    // Announces the login (message 340) for the screens that wait on it; no session starts, as
    // the desktop has no social network to sign in to.
    void Login();
    // The story (title, text, second text, link, picture link, telemetry source) is dropped.
    void PublishToWall(const char*, const char*, const char*, const char*, const char*, const char*) {}
    static constexpr unsigned int kMsgSocialRequestStarted = 340;
    bool HasPublishPermissions() const { return false; }
    void SendScore(int32_t) {}
    void PostFinisherStory(const VududaDezor::FervoHelper*) {}
    void PostPowerUpUseStory(const VududaDezor::FervoHelper*) {}
    void PostAllClearStory() {}
    void PostCascadeStory(int32_t) {}
    void PostPowerUpCombinationStory(const VududaDezor::FervoGameSession*, int32_t) {}
    void PostLevelUpStory(int32_t) {}

private:
    kelvstl::vector<Friend> mFriends;
};

} // namespace Zazi::RivoriApp
