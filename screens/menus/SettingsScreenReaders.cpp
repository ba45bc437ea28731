/*
 * Asks every reader class of these screens whether it is registered and folds the answers into one
 * result. It is true only when all of them say yes, and it does not tell which one failed.
 */
#include "screens/menus/SettingsScreenReaders.h"

#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/menus/PaloLayerAchievementItem.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneAchievements.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneInboxMessages.h"
#include "screens/menus/PaloSceneLanguageSelection.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/menus/PaloSceneOptions.h"

namespace Zazi::RivoriApp {

bool SettingsScreenReadersRegistered() {
    bool all = PaloSceneMiniMenu::IsRegistered();
    // The call stands left of && on purpose: it runs even when an earlier class has already
    // answered false. With "all" first, one false would skip the calls after it.
    all = PaloSceneOptions::IsRegistered() && all;
    all = PaloSceneLanguageSelection::IsRegistered() && all;
    all = PaloSceneHelpAbout::IsRegistered() && all;
    all = PaloLayerProfilePicItem::IsRegistered() && all;
    all = PaloLayerFbLockItem::IsRegistered() && all;
    all = PaloLayerLevelCard::IsRegistered() && all;
    all = PaloLayerLevelProgress::IsRegistered() && all;
    all = PaloSceneEditProfile::IsRegistered() && all;
    all = PaloSceneAchievements::IsRegistered() && all;
    all = PaloLayerAchievementItem::IsRegistered() && all;
    all = PaloLayerAchievementStar::IsRegistered() && all;
    all = PaloSceneInboxMessages::IsRegistered() && all;
    all = PaloLayerInboxElement::IsRegistered() && all;
    return all;
}

} // namespace Zazi::RivoriApp
