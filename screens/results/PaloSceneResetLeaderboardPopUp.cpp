/*
 * Shows the final standings kept in the previous leaderboard and pays out the player's reward
 * once. AttachToScene has FillPlayers fill the podium, the list and the flag mNothingToClaim,
 * which decides the button's label, when the reset is acknowledged and which way OnContinue goes.
 * The continue button and the back key both end in OnContinue. Sharing runs beside this:
 * ShareResult may have to wait for a login, and HandleMessage picks it up again. List rows and
 * board entries differ by kPodium, because the first three entries are not in the list.
 */
#include "screens/results/PaloSceneResetLeaderboardPopUp.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/ResultsScreenSupport.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/CommandManager.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneResetLeaderboardPopUp);

namespace {

constexpr const char* kResetScreen = "Popup_SinglePlayerResetLeaderboard";
// Listen adds and removes exactly this set, so an id added here is covered in both directions.
constexpr unsigned int kResetMessages[] = {PaloSceneResetLeaderboardPopUp::kMsgLoggedIn, PaloSceneResetLeaderboardPopUp::kMsgLoginFailed,
                                           PaloSceneResetLeaderboardPopUp::kMsgLoginCancelled};

SinglePlayerLeaderboardManager* ResetManager() { return SinglePlayerLeaderboardManager::GetInstance(); }
// Looked up on each use and not kept in a member, so every method works on the board the manager
// holds at that moment.
SPLeaderboard* FinalBoard() { return ResetManager()->GetLeaderboard(kPreviousLeaderboard); }

} // namespace

bool PaloSceneResetLeaderboardPopUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneResetLeaderboardPopUp.className.empty(); }

void PaloSceneResetLeaderboardPopUp::LoadMembers() {
    using ResultsScreens::FindRequired;
    mContinueButton = FindRequired<palo2d::ui::Button>(this, kResetScreen, "Button_Continue");
    mContinueText = FindRequired<palo2d::ui::Text>(mContinueButton, kResetScreen, "Text_Continue");
    mShareButton = FindRequired<palo2d::ui::Button>(this, kResetScreen, "Button_FbShare");
    mCurrentPlayerRow = FindRequired<PaloLayerSinglePlayerLeaderboardItem>(this, kResetScreen, "FileNode_CurrentPlayer");
    for (int32_t n = 0; n < kPodium; ++n) {
        char name[24];
        std::snprintf(name, sizeof(name), "Panel_Player%d", n + 1);
        mPodium[n] = FindRequired<palo2d::ui::Layout>(this, kResetScreen, name);
    }
    mList = FindRequired<palo2d::ui::UIScrollViewExtended>(this, kResetScreen, "ScrollView_Leaderboard_extended");
    // The player row serves as the measure for the list's rows. It is fitted to the scene before
    // its size is read, and mRowSize has to be set before setItemSize and before createItem builds
    // a row.
    if (mCurrentPlayerRow) {
        mCurrentPlayerRow->FitToScene();
        mRowSize = mCurrentPlayerRow->getContentSize();
    }
    // Share uses a click listener, whereas continue is handled in OnTouch.
    if (mShareButton) mShareButton->addClickEventListener([this](palo2d::Ref*) { ShareResult(); });
    if (!mList) return;
    mList->setItemObserver(this);
    mList->setDockingObserver(this);
    mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    mList->setItemSize(mRowSize, false);
}

// Handlers and observers are taken off first, while mList still points to the list, so that
// neither messages nor list callbacks reach a popup being unloaded. Listen(false) does nothing if
// OnViewHidden has already run it.
void PaloSceneResetLeaderboardPopUp::OnViewUnload() {
    Listen(false);
    if (mList) {
        mList->setItemObserver(nullptr);
        mList->setDockingObserver(nullptr);
    }
    PaloScreenWidget::OnViewUnload();
    mContinueButton = nullptr;
    mContinueText = nullptr;
    mShareButton = nullptr;
    for (auto*& panel : mPodium) panel = nullptr;
    mCurrentPlayerRow = nullptr;
    mList = nullptr;
}

palo2d::Node* PaloSceneResetLeaderboardPopUp::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    palo2d::Node* node = ResultsScreens::BuildForView(GetOwner(), kRowFile, mRowSize);
    // The cast also fails for a null node, so a file that did not load and a file of the wrong
    // type are both reported.
    if (!dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node)) ResultsScreens::ReportMissingNode(kRowFile, "PaloLayerSinglePlayerLeaderboardItem");
    return node;
}

// Built like an ordinary row; createItem ignores the index, so -1 is only a filler. The cast turns
// a node of another type into null instead of docking it.
palo2d::Node* PaloSceneResetLeaderboardPopUp::createDockedNode(palo2d::ui::UIScrollViewExtended* view) {
    return dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(createItem(view, -1));
}

void PaloSceneResetLeaderboardPopUp::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    // Row 0 of the list is board entry 3, the fourth player. The row gets the board index, not the
    // list index.
    if (auto* row = dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node)) row->SetEntry(FinalBoard()->GetEntry(index + kPodium), index + kPodium);
}

// The docked index is read from the view, and -1 means no row is docked. For a player at board
// index 7, FillPlayers docks list index 4, and adding kPodium here leads back to 7.
void PaloSceneResetLeaderboardPopUp::dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int) {
    const int index = view ? view->getDockedItemIndex() : -1;
    auto* row = dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node);
    if (index >= 0 && row) row->SetEntry(FinalBoard()->GetEntry(index + kPodium), index + kPodium);
}

// The mListening check keeps a repeated call from adding or removing the handlers twice. Without a
// server the flag stays unchanged, so a later call can still do the work.
void PaloSceneResetLeaderboardPopUp::Listen(bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || mListening == on) return;
    mListening = on;
    for (unsigned int id : kResetMessages) {
        if (on) server->AddHandler(this, id);
        else server->RemoveHandler(this, id);
    }
}

void PaloSceneResetLeaderboardPopUp::AttachToScene() {
    // Both flags are cleared at each showing; a leftover mContinued would make the continue button
    // do nothing.
    mShareAfterLogin = false;
    mContinued = false;
    // Has to run before the test of mNothingToClaim below, because it sets that flag.
    FillPlayers();
    ResetManager()->SendResetTelemetry();
    Listen(true);
    // With nothing to hand out the reset is acknowledged at once; a reward is acknowledged
    // once granted (the continue, or the box claim), so that a game left before that shows this
    // popup again instead of losing the reward.
    if (mNothingToClaim) ResetManager()->AcknowledgeReset();
}

void PaloSceneResetLeaderboardPopUp::OnViewShown() { ResultsScreens::PlaySound("SFX_UI_Celebration"); }

void PaloSceneResetLeaderboardPopUp::OnViewHidden() {
    // Drops a share still waiting for its login, so that a login finishing later does not start
    // sharing from a hidden popup.
    mShareAfterLogin = false;
    ResetManager()->StorePreviousRankAndScore(0, true);
    ResetManager()->ReloadFromStoredResponse();
    Listen(false);
}

void PaloSceneResetLeaderboardPopUp::FillPlayers() {
    SPLeaderboard* board = FinalBoard();
    // With fewer than three entries the podium is not filled at all, and the panels keep what they
    // had.
    if (board->GetEntryCount() >= kPodium) {
        for (int32_t n = 0; n < kPodium; ++n) {
            const SPLeaderboard::EntryPtr entry = board->GetEntry(n);
            palo2d::ui::Layout* panel = mPodium[n];
            if (!entry || !panel) continue;
            if (auto* name = ResultsScreens::FindRequired<palo2d::ui::Text>(panel, kResetScreen, "Text_PlayerName")) name->setString(entry->GetDisplayName(), true);
            if (auto* score = ResultsScreens::FindRequired<palo2d::ui::Text>(panel, kResetScreen, "Text_PlayerScore")) {
                score->setString(PaloSceneHelpers::FormatNumberWithSeparator(entry->mPrimaryValue, 1), true);
            }
            if (auto* picture = ResultsScreens::FindRequired<palo2d::ui::ImageView>(panel, kResetScreen, "Image_Bg_Profile")) {
                PaloSceneHelpers::LoadPlayerPicture(picture, PaloLayerSinglePlayerLeaderboardItem::PicturePathOf(*entry, false, this));
            }
            if (auto* rank = ResultsScreens::FindRequired<palo2d::ui::Text>(panel, kResetScreen, "Text_Rank")) {
                rank->setString(PaloSceneHelpers::FormatNumberWithSeparator(entry->mRank, 1), true);
            }
        }
    }
    const SPLeaderboard::EntryPtr player = board->GetPlayerEntry();
    if (!player) {
        // Not opened without the player's row; should it be, continue only closes it.
        mNothingToClaim = true;
        UpdateContinueText();
        return;
    }
    if (mList) {
        const int32_t index = board->GetPlayerIndex();
        // Players on the podium have no row in the list, so nothing is docked for indexes 0 to 2;
        // index 3 becomes list row 0. Ten entries give seven rows, and the max keeps a board of
        // one or two entries from asking for a negative count.
        mList->setDockedItemIndex(index > 2 ? index - kPodium : -1);
        mList->reloadItems(std::max(0, board->GetEntryCount() - kPodium));
    }
    // This holds for podium ranks too: a player in the first three with a coin reward of 0 counts
    // as having nothing to claim, and OnContinue then closes without opening the box claim.
    mNothingToClaim = player->mCoinReward < 1;
    UpdateContinueText();
}

// Call after mNothingToClaim has been set. Label and action depend on the same flag, so the button
// says claim just when OnContinue goes on to a reward.
void PaloSceneResetLeaderboardPopUp::UpdateContinueText() {
    if (mContinueText) mContinueText->setString(GetLocalizedText(mNothingToClaim ? "STRID_CORE_POPUP_CONTINUEBTN" : "STRID_CORE_GENERIC_CLAIM"), true);
}

void PaloSceneResetLeaderboardPopUp::OnContinue() {
    // Button and back key can both arrive before the popup is gone; without this guard the reward
    // could be handed out twice.
    if (mContinued) return;
    mContinued = true;
    // Holds the popup past CloseTopView, since the rest of this method and the base OnTouch still
    // run on it.
    retain();
    autorelease();
    SPLeaderboard* board = FinalBoard();
    // Rank and flag are copied before closing, so the branches below decide on the values the
    // popup was showing.
    const int32_t rank = board->GetPlayerRank();
    const bool nothing = mNothingToClaim;
    PaloSceneManager::GetInstance()->CloseTopView();
    if (nothing) {
        // No acknowledgement is needed here, as AttachToScene already sent it.
        board->Clear();
        return;
    }
    // Rank 2 with a reward opens the box claim and leaves the board filled for it. Rank 8 goes on
    // to the interstitial and the coins below, as does any rank below 1.
    if (rank >= 1 && rank <= kPodium) {
        // The box claim grants, acknowledges and empties the board.
        PaloSceneManager::GetInstance()->ShowViewByName(kClaimPopup, nullptr);
        return;
    }
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kTopPlayersPlacement);
    // The order matters: the claim reads the player's entry, so the board may be cleared only
    // afterwards, and the acknowledgement follows the claim so that a game ended in between does
    // not lose the reward.
    ClaimCoinReward();
    ResetManager()->AcknowledgeReset();
    board->Clear();
}

void PaloSceneResetLeaderboardPopUp::ClaimCoinReward() {
    const SPLeaderboard::EntryPtr player = FinalBoard()->GetPlayerEntry();
    if (!player) return;
    int32_t coins = 0;
    // Gain checks the entry's amount and writes the accepted value to coins; if it refuses,
    // nothing is added, saved or animated.
    if (!Json::OutsideAmount::Gain(player->mCoinReward, Json::OutsideAmount::Kind::kCoins, coins, "leaderboard reset reward")) return;
    if (NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile()) profile->AddCoins(coins, kCoinReason, "");
    UserProfile::GetInstance()->SaveSettings();
    PaloSceneHelpers::AnimateCoinsFromNode(player->mCoinReward, mContinueButton);
}

// Runs for the button and again after a login, so both checks are repeated each time. Each of them
// shows its own popup and ends the attempt.
void PaloSceneResetLeaderboardPopUp::ShareResult() {
    const int32_t rank = FinalBoard()->GetPlayerRank();
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!NARC::CommandManager::HasInstance() || !NARC::CommandManager::GetInstance()->mOnline) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    // The flag is handed over so that a share needing a login can be marked as waiting;
    // HandleMessage then passes the same flag on.
    ResultsScreens::ShareWeeklyRank(rank, mShareAfterLogin);
}

// Receives the success, failure and cancel messages alike. TakeShareAfterLogin decides from the id
// and the waiting flag whether the share starts again.
bool PaloSceneResetLeaderboardPopUp::HandleMessage(unsigned int id, void*) {
    if (ResultsScreens::TakeShareAfterLogin(id, mShareAfterLogin)) ShareResult();
    return true;
}

// Takes the same path as the button, so leaving with the back key still hands out the reward.
// Returning true marks the key as handled.
bool PaloSceneResetLeaderboardPopUp::OnBackPressed() {
    OnContinue();
    return true;
}

void PaloSceneResetLeaderboardPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // OnViewUnload sets mContinueButton to null, so a null sender has to be ruled out before the
    // comparison.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mContinueButton) OnContinue();
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
