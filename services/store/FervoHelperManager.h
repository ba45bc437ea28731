#pragma once
// The manager of the helpers sold in the store, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class FervoHelperManager : public Zazi::GameFoundation::Singleton<FervoHelperManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
