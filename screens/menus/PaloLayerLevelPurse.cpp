#include "screens/menus/PaloLayerLevelPurse.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/PaloLayerProgressTimer.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelPurse);

bool PaloLayerLevelPurse::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelPurse.className.empty(); }

int32_t PaloLayerLevelPurse::RingPercent(int32_t xp, int32_t goal) {
    if (goal <= 0) return 100;
    const double share = static_cast<double>(xp) / static_cast<double>(goal);
    if (!(share > 0.0)) return 0;
    return share >= 1.0 ? 100 : static_cast<int32_t>(share * 100.0);
}

void PaloLayerLevelPurse::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Purse");
    mLevel = FindMember<palo2d::ui::Text>("Text_Level");
    mProgress = FindMember<PaloLayerProgressTimer>("ProjectNode_LevelProgress");
    mLayoutSet = false;
}

void PaloLayerLevelPurse::Refresh() {
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    if (mProgress) {
        // The nested widget binds its ring with its own members, which may come after ours.
        if (!mLayoutSet) {
            DisplayTextParams display;
            display.ringColour = palo2d::Color3B{kRingColour[0], kRingColour[1], kRingColour[2]};
            mProgress->SetLayout(PaloLayerProgressTimer::kLayoutIconBigOnly, &display);
            mLayoutSet = true;
        }
        const int32_t index = wallet->GetLevelIndex();
        const int32_t goal = index == kLastLevelIndex ? 1 : Profile::LevelingManager::GetInstance()->GetXpToNextForLevel(index);
        mProgress->SetPercentage(RingPercent(wallet->GetXp(), goal));
    }
    if (!mLevel) return;
    // The record counts levels from 0; players from 1.
    const int32_t level = wallet->GetLevelIndex() + 1;
    mLevel->setString(std::to_string(level).c_str(), true);
}

} // namespace Zazi::RivoriApp
