#pragma once
// The manager of the store's offer popups, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: created, initialised, shut down and deleted, and nothing more.
class FervoPopUpManager : public Zazi::GameFoundation::Singleton<FervoPopUpManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
