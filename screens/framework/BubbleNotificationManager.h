#pragma once
// The manager of bubble notifications, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the screen framework lands: created, initialised, shut down and deleted, and nothing more.
class BubbleNotificationManager : public Zazi::GameFoundation::Singleton<BubbleNotificationManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
