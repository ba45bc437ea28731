#pragma once
// The manager of the client's capabilities, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the downloads and cloud-save subsystem lands: created, initialised, shut down and deleted, and nothing more.
class ClientCapabilitiesMgr : public Zazi::GameFoundation::Singleton<ClientCapabilitiesMgr> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
