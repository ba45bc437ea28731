/*
 * Folds the IsRegistered answers of eight scene and layer classes into one result, true only when
 * all of them are registered.
 */
#include "screens/results/ResultsScreenReaders.h"

#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/framework/PaloLayerStoreBundleElement.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneNextLevelPopup.h"
#include "screens/results/PaloSceneWrapGoldRush.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"

namespace Zazi::RivoriApp {

bool ResultsScreenReadersRegistered() {
    // The chain stops at the first false, but naming a class here is what links it, so a new
    // reader needs its own term.
    return PaloLayer2xCoins::IsRegistered() && PaloSceneLevelUp::IsRegistered() && PaloSceneWrapGoldRush::IsRegistered() &&
           PaloSceneWrapSinglePlayer::IsRegistered() && PaloSceneNextLevelPopup::IsRegistered() && PaloLayerLevelCard::IsRegistered() &&
           PaloLayerLevelProgress::IsRegistered() && PaloLayerStoreBundleElement::IsRegistered();
}

} // namespace Zazi::RivoriApp
