#pragma once
// A one-step flow of the splash screen that brings the unlock ids of a profile saved by an older
// release up to date: features the player already reached there get the ids that the newer
// tutorials read, so that no tutorial is offered for them again. It records 2001 when done.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp {
class NetworkUserProfile;
}

namespace Zazi::RivoriApp::Scripting {

class HandleThreePointOhFlow : public FTUEFlow {
public:
    static constexpr const char* kScreen = "SplashView";
    // The splash screen sends it as it moves on from its welcome stage.
    static constexpr int kMsgSplashLeaving = 923;
    // Recorded once the profile has been brought up to date.
    static constexpr int32_t kUnlockMigrated = 2001;

    HandleThreePointOhFlow();
    // The step's body: adds the newer ids the profile's older ones stand for, then 2001.
    static void MigrateUnlocks(NetworkUserProfile& profile);
};

} // namespace Zazi::RivoriApp::Scripting
