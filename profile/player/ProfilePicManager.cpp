#include "profile/player/ProfilePicManager.h"

#include "profile/player/StatsManager.h"

namespace Zazi::RivoriApp {

int32_t ProfilePicManager::ReportUnlockedCount() {
    ++mReportCount;
    const int32_t unlocked = 0;
    StatsManager::GetInstance()->OnTournamentEvent(kEventUnlockedPictures, unlocked);
    return unlocked;
}

} // namespace Zazi::RivoriApp
