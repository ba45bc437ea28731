/*
 * Keeps one session, made on first need, in a file-level pointer and lends it to the user profile.
 * Attach returns a session the profile already has without recording it here, so Detach deletes
 * only the one made in Attach.
 */
#include "game/stats/ProfileGameSession.h"

#include "game/core/OneInputTimeLimits.h"
#include "game/fervo/FervoGameSession.h"
#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp {

namespace {

VududaDezor::FervoGameSession* sSession = nullptr;

constexpr int32_t kGravityType = 2;
constexpr int32_t kNoStrategy = 0;

} // namespace

VududaDezor::FervoGameSession* ProfileGameSession::Attach() {
    UserProfile* user = UserProfile::GetInstance();
    if (auto* lent = dynamic_cast<VududaDezor::FervoGameSession*>(user->GetGameSession())) return lent;
    if (!sSession) {
        sSession = new VududaDezor::FervoGameSession();
        sSession->SetGameMode(-1);
        sSession->SetGravityType(kGravityType);
        sSession->SetPlayerCount(1);
        sSession->SetRecordTarget(kNoStrategy);
        sSession->SetPlaybackSource(kNoStrategy);
    }
    // Called for its side effect alone: the instance is made if there is none yet.
    RivoriCore::OneInputTimeLimits::GetInstance();
    user->SetGameSession(sSession);
    return sSession;
}

void ProfileGameSession::Detach() {
    if (!sSession) return;
    // Unlinked before the delete, so the profile is not left with a dangling pointer; a different
    // session in the profile stays there.
    if (UserProfile::HasInstance() && UserProfile::GetInstance()->GetGameSession() == sSession)
        UserProfile::GetInstance()->SetGameSession(nullptr);
    delete sSession;
    sSession = nullptr;
}

} // namespace Zazi::RivoriApp
