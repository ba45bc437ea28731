#include "screens/results/ResultsScreenReaders.h"

#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/framework/PaloLayerStoreBundleElement.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/PaloLeaderboardMysteryBoxClaimPopUp.h"
#include "screens/results/PaloSPLeaderboardItemHighlight.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneNextLevelPopup.h"
#include "screens/results/PaloSceneResetLeaderboardPopUp.h"
#include "screens/results/PaloSceneSPLeaderboardMysteryBoxInfoPopUp.h"
#include "screens/results/PaloSceneWrapGoldRush.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"

namespace Zazi::RivoriApp {

bool ResultsScreenReadersRegistered() {
    return PaloLayer2xCoins::IsRegistered() && PaloSceneLevelUp::IsRegistered() && PaloSceneWrapGoldRush::IsRegistered() &&
           PaloSceneWrapSinglePlayer::IsRegistered() && PaloSceneNextLevelPopup::IsRegistered() && PaloLayerLevelCard::IsRegistered() &&
           PaloLayerLevelProgress::IsRegistered() && PaloLayerStoreBundleElement::IsRegistered() &&
           PaloSPLeaderboardItemHighlight::IsRegistered() && PaloLayerSinglePlayerLeaderboardItem::IsRegistered() &&
           PaloLayerSinglePlayerLeaderboard::IsRegistered() && PaloSceneSPLeaderboardMysteryBoxInfoPopUp::IsRegistered() &&
           PaloLeaderboardMysteryBoxClaimPopUp::IsRegistered() && PaloSceneResetLeaderboardPopUp::IsRegistered();
}

} // namespace Zazi::RivoriApp
