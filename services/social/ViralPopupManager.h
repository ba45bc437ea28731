#pragma once
// The manager of viral popups, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: created, initialised, shut down and deleted, and nothing more.
class ViralPopupManager : public Zazi::GameFoundation::Singleton<ViralPopupManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
