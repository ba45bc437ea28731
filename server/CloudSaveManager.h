#pragma once
// The manager of the cloud save, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp::CloudSave {

// Stand-in until the downloads and cloud-save subsystem lands: created, initialised, shut down and deleted, and nothing more.
class CloudSaveManager : public Zazi::GameFoundation::Singleton<CloudSaveManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp::CloudSave
