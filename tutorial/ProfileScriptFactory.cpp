/*
 * Script rewards are queued on the runner as actions; when one runs, it changes the network
 * profile and then saves the user's settings, while telemetry steps go straight to the
 * coordinator.
 */
#include "tutorial/ProfileScriptFactory.h"

#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/ScriptingManagerBase.h"

namespace Zazi::RivoriApp::Scripting {

void AwardProfileItems::Run() {
    UserProfile* user = UserProfile::GetInstance();
    NetworkUserProfile* profile = user->GetNetworkUserProfile();
    if (profile) {
        switch (mKind) {
            case kCoins: profile->AddCoins(mValue, kCoinSource, kelvstl::string()); break;
            case kHelperUnits:
                // Here mValue picks the helper; the amount is fixed.
                if (VududaDezor::FervoHelperInventory* inventory = profile->GetHelperInventory(mValue, true))
                    inventory->AddQuantity(kHelperUnitsAwarded);
                break;
            case kUnlock:
                // The sign picks the direction: 1152 adds that id, -1152 removes it, and 0 counts
                // as an add.
                if (mValue >= 0) profile->AddUnlock(mValue);
                else profile->RemoveUnlock(-mValue);
                break;
            case kSpins: profile->AddSpins(mValue); break;
            default: break;
        }
    }
    user->SaveSettings();
}

void LogTelemetry::Run() { RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(mStep, mValue, kelvstl::string()); }

void ProfileScriptFactory::AddAwardUnlock(int32_t value) {
    if (!mRunner) return;
    // The runner owns the action once added, so it is created only after the runner is known to
    // exist.
    auto* award = new AwardProfileItems();
    award->SetUnlock(value);
    mRunner->AddAction(award);
}

} // namespace Zazi::RivoriApp::Scripting
