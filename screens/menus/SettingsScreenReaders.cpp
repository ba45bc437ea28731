#include "screens/menus/SettingsScreenReaders.h"

#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneLanguageSelection.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/menus/PaloSceneOptions.h"

namespace Zazi::RivoriApp {

bool SettingsScreenReadersRegistered() {
    bool all = PaloSceneMiniMenu::IsRegistered();
    all = PaloSceneOptions::IsRegistered() && all;
    all = PaloSceneLanguageSelection::IsRegistered() && all;
    all = PaloSceneHelpAbout::IsRegistered() && all;
    all = PaloLayerProfilePicItem::IsRegistered() && all;
    all = PaloLayerFbLockItem::IsRegistered() && all;
    all = PaloLayerLevelCard::IsRegistered() && all;
    all = PaloLayerLevelProgress::IsRegistered() && all;
    return all;
}

} // namespace Zazi::RivoriApp
