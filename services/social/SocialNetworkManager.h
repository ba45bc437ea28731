#pragma once
// The manager of the social network, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class SocialNetworkManager : public Zazi::GameFoundation::Singleton<SocialNetworkManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
