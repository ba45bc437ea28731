#include "screens/menus/PaloLayerLevelPurse.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelPurse);

bool PaloLayerLevelPurse::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelPurse.className.empty(); }

void PaloLayerLevelPurse::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Purse");
    mLevel = FindMember<palo2d::ui::Text>("Text_Level");
}

void PaloLayerLevelPurse::Refresh() {
    if (!mLevel) return;
    // The record counts levels from 0; players from 1.
    const int32_t level = PlayerWalletCounters::GetInstance()->GetLevelIndex() + 1;
    mLevel->setString(std::to_string(level).c_str(), true);
}

} // namespace Zazi::RivoriApp
