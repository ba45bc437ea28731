#pragma once
// The manager of inbox commands, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the server command layer lands: created, initialised, shut down and deleted, and nothing more.
class InboxCommandSweeper : public Zazi::GameFoundation::Singleton<InboxCommandSweeper> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
