#pragma once
// The manager of ads, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp::Ads {

// Stand-in until the ads, marketing and notifications subsystem lands: created, initialised, shut down and deleted, and nothing more.
class AdsManager : public Zazi::GameFoundation::Singleton<AdsManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp::Ads
