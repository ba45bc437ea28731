#include "screens/framework/PaloLayerLevelCard.h"

#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelCard);

bool PaloLayerLevelCard::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelCard.className.empty(); }

void PaloLayerLevelCard::SetCardIndex(int32_t index) {
    mIndex = index;
    const Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    if (auto* stage = FindMember<palo2d::ui::Text>("Text_Stage")) stage->setString(leveling->GetSkillStageName(index), false);
    char levels[32];
    std::snprintf(levels, sizeof(levels), "%d+", leveling->GetSkillStageMinLevel(index));
    if (auto* first = FindMember<palo2d::ui::Text>("Text_Levels")) first->setString(levels, true);
}

} // namespace Zazi::RivoriApp
