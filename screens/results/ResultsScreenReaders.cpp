#include "screens/results/ResultsScreenReaders.h"

#include "screens/results/PaloLayer2xCoins.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneWrapGoldRush.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"

namespace Zazi::RivoriApp {

bool ResultsScreenReadersRegistered() {
    return PaloLayer2xCoins::IsRegistered() && PaloSceneLevelUp::IsRegistered() && PaloSceneWrapGoldRush::IsRegistered() &&
           PaloSceneWrapSinglePlayer::IsRegistered();
}

} // namespace Zazi::RivoriApp
