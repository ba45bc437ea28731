#pragma once
// The manager of crash-report keys, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class CrashReporterWrapper : public Zazi::GameFoundation::Singleton<CrashReporterWrapper> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
