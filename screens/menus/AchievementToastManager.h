#pragma once
// The manager of achievement toasts, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the menu screens lands: created, initialised, shut down and deleted, and nothing more.
class AchievementToastManager : public Zazi::GameFoundation::Singleton<AchievementToastManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
