/*
 * Shows the coins of the last game and waits for the player to claim them. The claim button and
 * the back key both lead to Claim, which starts the coin flight and registers for the landing
 * message. HandleMessage passes that message to OnCoinsLanded, which runs the closing steps and
 * leaves the scene; with no coins won, Claim calls OnCoinsLanded itself.
 */
#include "screens/results/PaloSceneWrapGoldRush.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/results/ResultsScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneWrapGoldRush);

namespace {

constexpr const char* kGoldRushScreen = "WrapScreenGoldRush";

// Gives 0 when there is no network profile, which Claim then handles like a game that won nothing.
int32_t GoldRushCoinsWon() {
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    return player ? player->GetMarathonStats().mLastGameCoins : 0;
}

} // namespace

bool PaloSceneWrapGoldRush::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneWrapGoldRush.className.empty(); }

void PaloSceneWrapGoldRush::LoadMembers() {
    mCoinsText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kGoldRushScreen, "Text_CoinWon");
    mClaimButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kGoldRushScreen, "Button_Claim");
    LoadTimeline(kSceneFile);
}

void PaloSceneWrapGoldRush::AttachToScene() {
    mLanded = false;
    if (mCoinsText) mCoinsText->setString(PaloSceneHelpers::FormatNumberWithSeparator(GoldRushCoinsWon(), 1), true);
    ResultsScreens::PlayStep(this, GetTimeline(), kGoldRushScreen, kAnimIn, false, {});
    ResultsScreens::PlaySound("SFX_INGAME_GOLDRUSH_Title");
}

void PaloSceneWrapGoldRush::OnViewShown() { ResultsScreens::PostMessage(kMsgShowAnimationDone); }

void PaloSceneWrapGoldRush::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && sender == mClaimButton && type == palo2d::ui::Widget::TouchEventType::ENDED) Claim();
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloSceneWrapGoldRush::OnBackPressed() {
    // Back acts as the claim button instead of leaving with the coins unclaimed.
    Claim();
    return true;
}

// The registered handler is itself the waiting state: Claim adds it and OnCoinsLanded removes it,
// so no separate flag has to be kept in step.
bool PaloSceneWrapGoldRush::IsWaitingForLanding() const {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    return server && server->IsHandlerRegistered(const_cast<PaloSceneWrapGoldRush*>(this), kMsgCoinsLanded);
}

void PaloSceneWrapGoldRush::Claim() {
    if (mLanded) return;
    ResultsScreens::PlaySound("SFX_UI_Claim");
    const int32_t coins = GoldRushCoinsWon();
    PaloSceneHelpers::AnimateCoinsFromNode(coins, getChildByName("Image_Coins"));
    // No coins fly for nothing won, so no landing would ever come: its steps run now.
    if (coins < 1) {
        OnCoinsLanded();
        return;
    }
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Claim can run again before the coins land; the check keeps the handler registered once.
    if (server && !server->IsHandlerRegistered(this, kMsgCoinsLanded)) server->AddHandler(this, kMsgCoinsLanded, false, 0);
}

bool PaloSceneWrapGoldRush::HandleMessage(unsigned int id, void*) {
    if (id == kMsgCoinsLanded) OnCoinsLanded();
    return true;
}

void PaloSceneWrapGoldRush::OnCoinsLanded() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // The handler goes first, so a further landing message does not run these steps again. When
    // Claim comes here directly, there is none to remove.
    if (server && server->IsHandlerRegistered(this, kMsgCoinsLanded)) server->RemoveHandler(this, kMsgCoinsLanded, Messaging::Server::kAnyPriority);
    // Set before the scene change, so a tap or back press on the way out makes Claim return at
    // once.
    mLanded = true;
    if (server) server->MessagePost(kMsgViralEvent, new Messaging::MessageBasicRC<1>(kViralGoldRushComplete));
    PlayerWalletCounters::GetInstance()->SetLive(true);
    PaloSceneManager::GetInstance()->GoBackScene();
}

void PaloSceneWrapGoldRush::BeginHide() {
    // The view is told when the closing animation has ended; the owner is looked up at that
    // moment, not when the hide begins.
    ResultsScreens::PlayStep(this, GetTimeline(), kGoldRushScreen, kAnimOut, false, [this](const kelvstl::string&) {
        if (PaloView* owner = GetOwner()) owner->NotifyInstanceDone(this);
    });
}

void PaloSceneWrapGoldRush::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    mCoinsText = nullptr;
    mClaimButton = nullptr;
}

} // namespace Zazi::RivoriApp
