#pragma once
// The manager of the bonus board, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the bonus board lands: created, initialised, shut down and deleted, and nothing more.
class BonusFervoManager : public Zazi::GameFoundation::Singleton<BonusFervoManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
