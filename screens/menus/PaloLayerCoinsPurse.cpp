#include "screens/menus/PaloLayerCoinsPurse.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerCoinsPurse);

bool PaloLayerCoinsPurse::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerCoinsPurse.className.empty(); }

void PaloLayerCoinsPurse::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Purse");
    mCoins = FindMember<palo2d::ui::Text>("Text_Coins");
}

void PaloLayerCoinsPurse::Refresh() {
    if (!mCoins) return;
    mCoins->setString(FormatNumberWithSeparator(PlayerWalletCounters::GetInstance()->GetCoins(), GetThousandsSeparator()), true);
}

} // namespace Zazi::RivoriApp
