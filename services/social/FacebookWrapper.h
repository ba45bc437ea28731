#pragma once
// The manager of the social network's session, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class FacebookWrapper : public Zazi::GameFoundation::Singleton<FacebookWrapper> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
