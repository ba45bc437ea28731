#include "services/ads/SuperSonicAdj.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {
int32_t sRetryOffersSurfaced = 0;
}

void SuperSonicAdj::LoadDailyChallengeRetrySettings(int32_t) {}

bool SuperSonicAdj::CanShowVideoForDailyChallengeRetry() { return false; }

void SuperSonicAdj::CountDailyChallengeRetryOfferSurfaced() { ++sRetryOffersSurfaced; }

int32_t SuperSonicAdj::GetDailyChallengeRetryOffersSurfaced() { return sRetryOffersSurfaced; }

void SuperSonicAdj::ShowRewardedVideo(const char*) {
    // No video network: the request ends as a video that paid nothing.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgVideoEnded);
}

} // namespace Zazi::RivoriApp
