#pragma once
// The manager of board particles, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the board effect scenes lands: created, initialised, shut down and deleted, and nothing more.
class ParticlePool : public Zazi::GameFoundation::Singleton<ParticlePool> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
