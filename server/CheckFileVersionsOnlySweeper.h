#pragma once
// The manager of the file-version check, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp::NARC {

class CheckFileVersionsOnlySweeper : public Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp::NARC
