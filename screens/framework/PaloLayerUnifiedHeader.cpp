#include "screens/framework/PaloLayerUnifiedHeader.h"

#include "profile/player/PlayerWalletCounters.h"

#include "palo/widgets/Button.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerUnifiedHeader);

bool PaloLayerUnifiedHeader::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerUnifiedHeader.className.empty(); }

void PaloLayerUnifiedHeader::LoadMembers() {
    mBackButtonNode = getChildByName("ProjectNode_ButtonBack");
    mBackButton = dynamic_cast<IPaloHeaderBackButton*>(mBackButtonNode);
    if (!mBackButton) mBackButtonNode = nullptr;
    mCoinPurse = dynamic_cast<IPaloHeaderPurse*>(getChildByName("ProjectNode_CoinPurse"));
    mLevelPurse = dynamic_cast<IPaloHeaderPurse*>(getChildByName("ProjectNode_LevelPurse"));
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : {kMsgBackShown, kMsgProfileRefreshed, kMsgRecordKept, kMsgStandingsRefreshed}) server->AddHandler(this, id, false, 0);
    }
}

void PaloLayerUnifiedHeader::AttachToScene() { RefreshPurses(); }

void PaloLayerUnifiedHeader::RefreshPurses() {
    // The purses show the wallet's values, which follow the record only when re-read: a level
    // claimed, coins or energy granted since the last screen would otherwise show only after a
    // restart. While a screen steps the shown values itself the wallet is not live and keeps them.
    if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->Refresh();
    if (mCoinPurse) mCoinPurse->Refresh();
    if (mLevelPurse) mLevelPurse->Refresh();
}

bool PaloLayerUnifiedHeader::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgBackShown) {
        if (!mBackButtonNode) return true;
        const bool shown = data != nullptr;
        mBackButtonNode->setVisible(shown);
        // The first view of the history has nowhere to go back to: the button opens the menu.
        if (shown) mBackButton->SetBackState(PaloSceneManager::GetInstance()->GetSceneHistory().size() > 1);
        // Every screen that shows the header shows the record as it is now.
        RefreshPurses();
    } else if (id == kMsgProfileRefreshed || id == kMsgRecordKept || id == kMsgStandingsRefreshed) {
        RefreshPurses();
    }
    return true;
}

void PaloLayerUnifiedHeader::SetButtonsEnabled(bool enabled) {
    for (IPaloHeaderWidget* widget : {static_cast<IPaloHeaderWidget*>(mBackButton), static_cast<IPaloHeaderWidget*>(mCoinPurse),
                                      static_cast<IPaloHeaderWidget*>(mLevelPurse)}) {
        if (!widget) continue;
        if (palo2d::ui::Button* button = widget->GetHeaderButton()) button->setEnabled(enabled);
    }
}

} // namespace Zazi::RivoriApp
