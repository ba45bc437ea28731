/*
 * Refers to the registration flag of the battle screens' and widgets' readers from a single
 * function, and thereby ties their object files to the program. A linker may leave out a library's
 * object file that nothing refers to, and the static object that registers a reader would then go
 * with it. The includes supply the classes and the one expression below uses them, so a new reader
 * needs its header here as well as a term there.
 */
#include "screens/battles/BattleWidgetReaders.h"

#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloLayerBattleQuest.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesIntro.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloLayerBattlesLB_TrendingHeader.h"
#include "screens/battles/PaloLayerBattlesLB_UserRankComponent.h"
#include "screens/battles/PaloLayerBattlesLobbyFacebook.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"
#include "screens/battles/PaloLayerBattlesLoading.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/battles/PaloLayerBattlesTierStars.h"
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/battles/PaloLayerTauntBubble.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/battles/PaloSceneBattlesTierInfo.h"
#include "screens/battles/PaloSceneDBQClaimPopUp.h"
#include "screens/battles/PaloSceneMysteryBoxInfo.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/framework/PaloLayer2xCoins.h"

namespace Zazi::RivoriApp {

// Registers nothing itself: it only reads flags that were set at program start. True means that
// all the readers named here are registered, while false does not tell which one is missing. The
// function must itself be called from code that is linked in, or its references hold nothing.
bool BattleWidgetReadersRegistered() {
    // At run time the chain stops at the first false term, but linking depends on the names being
    // referred to and not on their being evaluated, so the order of the terms does not matter.
    return PaloLayerBattlesTierStars::IsRegistered() && PaloLayerBattlesTier::IsRegistered() && PaloLayerTauntBubble::IsRegistered() &&
           PaloLayerMysteryChest::IsRegistered() && PaloLayerBattlesElement::IsReaderRegistered() &&
           PaloLayerBattlesLobbyMain::IsRegistered() && PaloLayerBattlesLobbyHistory::IsRegistered() &&
           PaloLayerBattlesSearchOpponents::IsReaderRegistered() && PaloLayerBattleQuest::IsReaderRegistered() &&
           PaloLayerBattlesLobbyHeader::IsRegistered() && PaloLayerBattlesLobbyFacebook::IsRegistered() &&
           PaloLayerBattleButton::IsRegistered() && PaloSceneBattlesLobby::IsRegistered() &&
           PaloLayerBattlesLoading::IsRegistered() && PaloLayerBattlesIntro::IsRegistered() &&
           PaloLayerBattlesWrapPlayerProfile::IsRegistered() && PaloSceneWrapBattles::IsRegistered() && PaloLayer2xCoins::IsRegistered() &&
           PaloLayerBattlesLB_UserRankComponent::IsRegistered() && PaloLayerBattlesLB_TrendingHeader::IsRegistered() &&
           PaloLayerBattlesLB_GlobalLeaderboard::IsRegistered() && PaloLayerBattlesLB_TierLeaderboard::IsRegistered() &&
           PaloLayerBattlesLB_Buttons::IsRegistered() && PaloLayerBattlesLB_TierHeader::IsRegistered() && PaloSceneBattlesLB::IsRegistered() &&
           PaloLayerBattlesTierInfoComponent::IsRegistered() && PaloSceneBattlesTierInfo::IsRegistered() &&
           PaloSceneDBQClaimPopUp::IsRegistered() && PaloSceneMysteryBoxInfo::IsRegistered();
}

} // namespace Zazi::RivoriApp
