#pragma once
// The manager of the social network: the player's login, friends and their telemetry, as the
// application's start-up, life cycle and shutdown reach it.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: created and deleted by the application; it has no friends, so it reports none.
class SocialNetworkManager : public Zazi::GameFoundation::Singleton<SocialNetworkManager> {
public:
    void Init() {}
    void Shutdown() {}
    // Reported each time the application becomes active.
    void LogFriendsTelemetry() {}
    // The picture published with a story; none until the social coefficients are read.
    static const char* GetDefaultPublishPictureLink() { return ""; }
};

} // namespace Zazi::RivoriApp
