/*
 * Shows the trophy count and the tier notice, swaps the store button for a discount panel when the
 * shop has items in that category, and turns button taps into navigation. Showing the view hands
 * the arrow to the shared trophy-change helper and then calls Refresh. OnTouch asks for the
 * pending rise again at the moment of the tap, so the leaderboard button's target follows the tier
 * manager's current state and not what the last Refresh showed.
 */
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLobbyHeader);

bool PaloLayerBattlesLobbyHeader::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLobbyHeader.className.empty(); }

// Of the tier manager's change values just these two answer true, so any other change brings
// neither the notice nor the tier information.
bool PaloLayerBattlesLobbyHeader::HasPendingTierRise() {
    const int32_t change = BattleTierManager::GetInstance()->GetTierChange();
    return change == kBattleTierChangeTierUp || change == kBattleTierChangeSubTierUp;
}

void PaloLayerBattlesLobbyHeader::LoadMembers() {
    mStoreButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Store", kSceneFile);
    mBackButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Back", kSceneFile);
    mTrophyText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyCount", kSceneFile);
    mLeaderboardButton = FindBattlePart<palo2d::ui::Button>(this, "Button_BattlesLB", kSceneFile);
    mBuyEnergyButton = FindBattlePart<palo2d::ui::Button>(this, "Button_BuyEnergy", kSceneFile);
    mArrow = FindBattlePart<PaloLayerGenericSizeTweener>(this, "FileNode_UpDownArrow", kSceneFile);
    mTierNotice = FindBattlePart<PaloLayerGenericSizeTweener>(this, "FileNode_TierChangeNotification", kSceneFile);
    mDiscountPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_Discount", kSceneFile);
    mDiscountButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Shop_discount", kSceneFile);
}

void PaloLayerBattlesLobbyHeader::OnViewUnload() {
    mStoreButton = mLeaderboardButton = mBuyEnergyButton = mDiscountButton = nullptr;
    mTrophyText = nullptr;
    mArrow = mTierNotice = nullptr;
    mDiscountPanel = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLobbyHeader::AttachToScene() {
    PaloSceneHelpers::ShowTrophyChangeArrow(mArrow);
    Refresh();
}

void PaloLayerBattlesLobbyHeader::Refresh() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // With no profile the count falls back to 0 instead of keeping the previous text.
    const int32_t trophies = profile ? profile->GetPlayerDataIntOr(u"Trophies", 0) : 0;
    if (mTrophyText) mTrophyText->setString(PaloSceneHelpers::FormatNumberWithSeparator(trophies, 1), true);
    // The notice is only ever started here: with no rise pending Refresh leaves it as it is, and
    // each Refresh during a pending rise plays it again.
    if (mTierNotice && HasPendingTierRise()) mTierNotice->Play(0);
    const bool discounts = ShopItemManager::GetInstance()->GetCategoryItemCount(kDiscountCategory) > 0;
    // The panel and the store button take opposite values of one flag, so one of the two ways into
    // the shop shows at a time: 0 items give the button, 3 items the panel.
    if (mDiscountPanel) mDiscountPanel->setVisible(discounts);
    if (mStoreButton) mStoreButton->setVisible(!discounts);
}

void PaloLayerBattlesLobbyHeader::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Only a finished tap acts. Turning away a null sender also keeps it from matching a button
    // member that is null.
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    if (sender == mBackButton) {
        // The same way out as the back key: the lobby and its tutorials hear it as such.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(PaloSceneManager::kMsgBackKey);
    } else if (sender == mStoreButton || sender == mDiscountButton) {
        RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Store", "Battles Lobby Header");
        PostBattleView(kShopView);
    } else if (sender == mLeaderboardButton) {
        NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
        // The tier information needs a pending rise, a profile and the unlock together. If one is
        // missing, as with a rise that comes before unlock 1135 is given, the tap goes to the
        // leaderboard.
        if (HasPendingTierRise() && profile && profile->IsUnlocked(kUnlockTierInfo)) {
            PaloSceneManager::GetInstance()->ChangeScene(kTierInfoView, true);
            RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Tier Info", "Lobby Header");
        } else {
            PostBattleView(kLeaderboardView);
        }
    }
    PaloScreenWidgetBase::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
