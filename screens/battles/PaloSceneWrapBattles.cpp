/*
 * Runs the screen at the end of a battle, from the result and its coins to the way out to the
 * lobby or a rematch. mBattle is borrowed from the global ActiveBattle and read again on attach,
 * while mRematchBattle belongs to this screen until an unload hands it over. Attaching settles the
 * result, handles rewards, subscribes to messages and plays the in-animation, whose end lets
 * touches through. Server answers arrive later as messages and can still change the outcome, the
 * coins and the rematch button. On leaving, the out-animation's end starts the popup chain, Update
 * advances it, and FinishScreen reports once to the view.
 */
#include "screens/battles/PaloSceneWrapBattles.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleUpdates.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"
#include "server/UpdateBattleCommand.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneWrapBattles);

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr const char* kWrapBattlesGameName = "Vududa";
constexpr const char* kWrapBattlesShareSource = "battles wrap";

// Accepts null, so callers can pass a widget that the scene file did not supply.
void WrapBattlesShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void WrapBattlesEnable(palo2d::ui::Button* button, bool enabled) {
    if (button) button->setEnabled(enabled);
}

// Switches event dispatch for the whole director, not just this screen, so each switch-off needs a
// later switch-on.
void WrapBattlesEvents(bool enabled) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (director && director->getEventDispatcher()) director->getEventDispatcher()->setEnabled(enabled);
}

// With the separator of the current language.
kelvstl::string WrapBattlesCoins(int32_t coins) { return PaloSceneHelpers::FormatNumberWithSeparator(coins, 1); }

VududaDezor::FervoGameSession* WrapBattlesSession() {
    // Null when there is no session or it is of another type, so the result needs a check before
    // use.
    return dynamic_cast<VududaDezor::FervoGameSession*>(UserProfile::GetInstance()->GetGameSession());
}

bool WrapBattlesSameId(const kelvstl::string& a, const kelvstl::string& b) {
    // The sizes are compared first because this form of std::equal takes no end for b and would
    // read past a shorter one. The casts are needed since tolower is undefined for negative char
    // values. "ab12" and "AB12" count as the same id.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool PaloSceneWrapBattles::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneWrapBattles.className.empty(); }

bool PaloSceneWrapBattles::GameDataHasFinisher(const kelvstl::string& gameData) {
    if (gameData.empty()) return false;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, gameData.data(), gameData.size(), true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    int32_t finisher = -1;
    // A finisher index of 0 counts as used, a negative one does not. Data that is empty, has no
    // root object or has no readable "finisher" field gives false.
    return root && Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(root, "finisher"), INT32_MIN, INT32_MAX, finisher, "finisher") && finisher >= 0;
}

PaloSceneWrapBattles::PaloSceneWrapBattles() = default;

PaloSceneWrapBattles::~PaloSceneWrapBattles() {
    // mBattle is left alone here, because the screen does not own it; the timeline and the rematch
    // battle are its own.
    ReleaseBattleTimeline(mTimeline);
    delete mRematchBattle;
}

palo2d::ui::ImageView* PaloSceneWrapBattles::GetBackground(int32_t battleResult) const {
    switch (battleResult) {
    case kBattleResultWin: return mWinBackground;
    case kBattleResultLoss: return mLostBackground;
    case kBattleResultDraw: return mDrawBackground;
    default: return nullptr;
    }
}

// The absorber is shown on attach and hidden when the in-animation ends, so its visibility doubles
// as the sign that the animation is still under way.
bool PaloSceneWrapBattles::IsReplaying() const { return mTouchAbsorber && mTouchAbsorber->isVisible(); }

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloSceneWrapBattles::LoadMembers() {
    mLobbyButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Battle_Lobby", kSceneFile);
    mRematchButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Rematch", kSceneFile);
    mPowerIcon = FindBattlePart<palo2d::ui::Button>(this, "icon_Power", kSceneFile);
    mShareButton = FindBattlePart<palo2d::ui::Button>(this, "Button_FBShare", kSceneFile);
    mMyPanel = FindBattlePart<PaloLayerBattlesWrapPlayerProfile>(this, "ProjectNode_MyProfile", kSceneFile);
    mOppPanel = FindBattlePart<PaloLayerBattlesWrapPlayerProfile>(this, "ProjectNode_OppProfile", kSceneFile);
    mCoinsText = FindBattlePart<palo2d::ui::Text>(this, "Text_CoinsWon", kSceneFile);
    mCoinsCaption = FindBattlePart<palo2d::ui::Text>(this, "Text_CoinsCaption", kSceneFile);
    mLostBackground = FindBattlePart<palo2d::ui::ImageView>(this, "Image_BG_Lost", kSceneFile);
    mDrawBackground = FindBattlePart<palo2d::ui::ImageView>(this, "Image_BG_Draw", kSceneFile);
    mWinBackground = FindBattlePart<palo2d::ui::ImageView>(this, "Image_BG_Win", kSceneFile);
    mResultText = FindBattlePart<palo2d::ui::Text>(this, "Text_Win", kSceneFile);
    mDoubleCoins = FindBattlePart<PaloLayer2xCoins>(this, "FileNode_2XCoins", kSceneFile);
    mCoinsImage = FindBattlePart<palo2d::ui::ImageView>(mCoinsText, "Image_CoinsLarge", kSceneFile);
    mHeader = FindBattlePart<PaloLayerBattlesLobbyHeader>(this, "FileNode_Battles_Header", kSceneFile);
    mTouchAbsorber = FindBattlePart<palo2d::ui::Layout>(this, "Panel_Touch_Absorb", kSceneFile);
    // Releases the timeline of an earlier load before the pointer is overwritten.
    ReleaseBattleTimeline(mTimeline);
    mTimeline = LoadBattleTimeline(kSceneFile);
    if (mDoubleCoins) {
        mDoubleCoins->SetAnimationVariant(PaloLayer2xCoins::kVariantPlain);
        mDoubleCoins->SetOfferOpen(true);
    }
    delete mRematchBattle;
    mRematchBattle = nullptr;
    mFirstShow = true;
    // Keeps the view loaded when it closes, so flags such as mFirstShow and mCoinsDoubled survive
    // until the screen is shown again. SetUnloadOnLeave turns this round when the player leaves
    // for good.
    if (GetOwner()) GetOwner()->mUnloadOnClose = false;
    mRematchChosen = false;
    mCoinsDoubled = false;
    mBattle = ActiveBattle;
    mFinisherUsed = mBattle && GameDataHasFinisher(mBattle->mMyBattleRecord.mGameData);
}

void PaloSceneWrapBattles::AttachToScene() {
    // Touches stay blocked until the in-animation ends, and the rematch controls stay dead until
    // an opponent has been found.
    WrapBattlesShow(mTouchAbsorber, true);
    WrapBattlesEnable(mRematchButton, false);
    WrapBattlesEnable(mPowerIcon, false);
    // These two belong to one showing: FinishScreen may report again and the frame cues may sound
    // again.
    mReportedDone = false;
    mSoundsPlayed = 0;
    // The lobby replaces the active battle whenever the player acts on another: a battle kept
    // from an earlier show may be gone.
    if (ActiveBattle != mBattle && ActiveBattle) {
        // Another battle on a screen kept loaded: its coins fly and its offer opens as on a first show.
        mFirstShow = true;
        mCoinsDoubled = false;
        if (mDoubleCoins) mDoubleCoins->SetOfferOpen(true);
    }
    mBattle = ActiveBattle;
    // Without a battle the method stops before subscribing or registering, so no messages or ticks
    // reach the screen; BeginHide then finishes it directly.
    if (!mBattle) return;
    // Read again because the battle may differ from the one seen in LoadMembers.
    mFinisherUsed = GameDataHasFinisher(mBattle->mMyBattleRecord.mGameData);
    mPopups.Reset();
    if (mFinisherUsed) {
        VududaDezor::FervoGameSession* session = WrapBattlesSession();
        // The session can be gone or of another type; the popup then gets an empty finisher name
        // but still the icon from the battle record.
        VududaDezor::FervoHelper* finisher = session ? session->GetPreviousFinisher() : nullptr;
        mPopups.SetFinisher(PaloLayerBattlesWrapPlayerProfile::GetFinisherIconPath(mBattle->mMyBattleRecord, true),
                            finisher ? finisher->GetName() : kelvstl::string());
    }
    if (mBattle->mSource == kBattleSourceCurrent) {
        // A negative result means undecided. It has to be settled before the telemetry and
        // ProcessRewards, since both look up rewards by the result.
        if (mBattle->mMyBattleRecord.mBattleResult < 0) mBattle->DecideResult();
        LogBattleEndTelemetry();
    }
    ProcessRewards();
    mShareAfterLogin = false;
    WrapBattlesShow(mShareButton, false);
    if (mMyPanel) {
        mMyPanel->Fill(mBattle->mMyBattleRecord, true);
        mMyPanel->SetFirstShow(mFirstShow);
    }
    if (mOppPanel) {
        mOppPanel->Fill(mBattle->mOppBattleRecord, false);
        mOppPanel->SetFirstShow(mFirstShow);
    }
    Subscribe(true);
    // The check prevents a second registration when the screen attaches again; OnViewHidden makes
    // the same check before taking it off.
    if (!GameTimeControlled::IsRegistered()) Register();
    PlayInAnimationAndResult();
    if (mHeader) mHeader->Refresh();
}

// Subscribing and unsubscribing share this one list, so a message added here is also removed on
// hide.
void PaloSceneWrapBattles::Subscribe(bool subscribe) {
    ListenToBattleMessages(this, {kMsgRematchOpponent, kMsgBattleUpdated, kMsgLoggedIn, kMsgLoginFailed, kMsgLoginCancelled,
                                  kMsgCoinMultiplierVideo, kMsgPlayerDataChanged},
                           subscribe);
}

void PaloSceneWrapBattles::PlayInAnimationAndResult() {
    if (PlayBattleAnimation(mTimeline, this, kAnimIn, false, kSceneFile)) {
        mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
        // The callback captures this, so it must not outlive the showing; OnViewHidden replaces it
        // with an empty one.
        mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnAnimationFinished(name); });
    } else {
        // Without its in-animation the screen would keep its touch absorber and dead buttons:
        // what the animation's end does happens at once.
        OnAnimationFinished(kAnimIn);
    }
    // Comes after the animation call on both paths, so the panels and backgrounds are set here
    // even when the timeline is missing.
    ShowOutcome();
    PlayBattleSound("SFX_UI_Battles_VS_ScreenAppear");
}

bool PaloSceneWrapBattles::IsOutcomeKnown() const {
    // An offered battle waits for the opponent, unless the game server has decided it already
    // (a rematch it plays against the opponent's recorded game): then saying that the opponent
    // has yet to play would be false.
    return mBattle && (mBattle->mSource == kBattleSourceCurrent || mBattle->IsResultConfirmed());
}

void PaloSceneWrapBattles::ShowOutcome() {
    const bool known = IsOutcomeKnown();
    // Needs a battle: AttachToScene and OnBattleUpdated both return early on null before they get
    // here.
    const int32_t result = mBattle->mMyBattleRecord.mBattleResult;
    if (mMyPanel) mMyPanel->ShowResult(result);
    if (mOppPanel) {
        // The opponent's panel takes its result from the opponent's own record, not by reversing
        // the player's.
        if (known) mOppPanel->ShowResult(mBattle->mOppBattleRecord.mBattleResult);
        else mOppPanel->ShowYetToPlay();
    }
    if (known) {
        // An expired battle keeps the scene file's backgrounds.
        if (result == kBattleResultWin || result == kBattleResultLoss || result == kBattleResultDraw) {
            WrapBattlesShow(mWinBackground, result == kBattleResultWin);
            WrapBattlesShow(mLostBackground, result == kBattleResultLoss);
            WrapBattlesShow(mDrawBackground, result == kBattleResultDraw);
        }
        // The win band's text may still say that the opponent has yet to play.
        if (mResultText) mResultText->setString(kWonText, false);
    } else {
        // While the opponent has yet to play, the win background stands in, with its text replaced
        // by the waiting one.
        WrapBattlesShow(mWinBackground, true);
        WrapBattlesShow(mLostBackground, false);
        WrapBattlesShow(mDrawBackground, false);
        if (mResultText) mResultText->setString(kYetToPlayText, false);
    }
}

void PaloSceneWrapBattles::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimIn) {
        if (!mBattle) return;
        // Sharing is offered for a win. When the result is confirmed as a win after this point,
        // OnBattleUpdated shows the button instead.
        if (mBattle->mMyBattleRecord.mBattleResult == kBattleResultWin) WrapBattlesShow(mShareButton, true);
        if (mFirstShow) {
            PaloSceneHelpers::AnimateCoinsFromNode(GetCoinsTotal(), mCoinsImage);
            // Cleared once the coins have flown, so coming back to a screen kept loaded does not
            // repeat the flight.
            mFirstShow = false;
        }
        WrapBattlesShow(mTouchAbsorber, false);
        // A rematch reply can arrive during the animation and enable the button; while the outcome
        // is open it is switched off again.
        if (!IsOutcomeKnown()) WrapBattlesEnable(mRematchButton, false);
    } else if (name == kAnimOut) {
        ChooseFirstPopup();
    }
}

void PaloSceneWrapBattles::OnViewShown() {
    if (!mBattle) return;
    // The message carries 1 for a win and 0 for everything else, including draws and undecided
    // battles.
    const intptr_t won = mBattle->mMyBattleRecord.mBattleResult == kBattleResultWin ? 1 : 0;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgInTransitionEnded, new Messaging::MessageBasicRC<1>(won));
    }
}

void PaloSceneWrapBattles::OnViewHidden() {
    // Messages, ticks and the animation callback are the three ways back into this object, and all
    // are cut while the screen is hidden.
    Subscribe(false);
    if (GameTimeControlled::IsRegistered()) Unregister();
    if (mTimeline) mTimeline->setAnimationFinishedCallback({});
    // A login still under way belongs to a screen no longer shown: it shares nothing.
    mShareAfterLogin = false;
    PlayerWalletCounters::GetInstance()->Refresh();
}

void PaloSceneWrapBattles::OnViewUnload() {
    // The handover happens here and not in StartRematch, because the screen still uses the old
    // battle while it animates out.
    if (mRematchChosen && mRematchBattle) {
        ClearActiveBattle();
        ActiveBattle = mRematchBattle;
        // Ownership has passed to ActiveBattle; without this null the delete further down would
        // destroy the battle about to be played.
        mRematchBattle = nullptr;
    }
    mRematchChosen = false;
    ReleaseBattleTimeline(mTimeline);
    PaloScreenWidget::OnViewUnload();
    if (GameTimeControlled::IsRegistered()) Unregister();
    delete mRematchBattle;
    mRematchBattle = nullptr;
    // After a handover this pointer may refer to the battle just cleared, so nothing earlier in
    // this method reads through it.
    mBattle = nullptr;
    mLobbyButton = mRematchButton = mPowerIcon = mShareButton = nullptr;
    mMyPanel = mOppPanel = nullptr;
    mCoinsText = mCoinsCaption = mResultText = nullptr;
    mLostBackground = mDrawBackground = mWinBackground = mCoinsImage = nullptr;
    mDoubleCoins = nullptr;
    mHeader = nullptr;
    mTouchAbsorber = nullptr;
}

bool PaloSceneWrapBattles::OnBackPressed() {
    // The back key takes the same way as the lobby button, and returning true marks the press as
    // handled.
    GoToLobby();
    return true;
}

void PaloSceneWrapBattles::BeginHide() {
    if (!mBattle) {
        FinishScreen();
        return;
    }
    if (PlayBattleAnimation(mTimeline, this, kAnimOut, false, kSceneFile)) {
        mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
        // Replaces the callback set for the in-animation. Both lead to the same method, which
        // tells the two ends apart by name.
        mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnAnimationFinished(name); });
        return;
    }
    // Without the out-animation the scene change would wait for an end that never comes.
    OnAnimationFinished(kAnimOut);
}

// ---- Touches and messages ------------------------------------------------------------------------

void PaloSceneWrapBattles::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mLobbyButton) GoToLobby();
        else if (sender == mRematchButton) StartRematch();
        else if (sender == mShareButton) ShareResult();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloSceneWrapBattles::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    // The type of data depends on the message id, so each case makes its own cast; a new id must
    // be paired with the type its sender posts.
    case kMsgRematchOpponent: OnRematchOpponent(static_cast<Json::JsonDomNode*>(data)); break;
    case kMsgBattleUpdated: OnBattleUpdated(static_cast<Json::JsonDomNode*>(data)); break;
    case kMsgLoggedIn:
        if (mShareAfterLogin) {
            // Lowered before sharing, so a second logged-in message does not publish again.
            // ShareResult raises it anew if it still finds no sign-in.
            mShareAfterLogin = false;
            ShareResult();
        }
        break;
    case kMsgLoginFailed:
    case kMsgLoginCancelled: mShareAfterLogin = false; break;
    // The record the battle's result brought (its trophies) shows on the end screen's strip at
    // once, not only back in the lobby.
    case kMsgPlayerDataChanged:
        if (mHeader) mHeader->Refresh();
        break;
    case kMsgCoinMultiplierVideo: {
        // The void pointer goes back to the message base type first, since dynamic_cast needs a
        // class pointer. A message of another kind then gives null and is ignored.
        auto* message = dynamic_cast<Messaging::MessageBasicRC<1>*>(static_cast<Messaging::IMessageRC*>(data));
        if (message) DoubleCoins(message->GetInt());
        break;
    }
    default: break;
    }
    return true;
}

// ---- Outcome and rewards -------------------------------------------------------------------------

int32_t PaloSceneWrapBattles::GetCoinsWon() const {
    if (!mBattle) return 0;
    const BattleRecord& mine = mBattle->mMyBattleRecord;
    // The reward lists hold win, loss and draw only: an expired or open battle wins none.
    return mine.GetRewardValue(kBattleRewardCoins, mine.mBattleResult);
}

int32_t PaloSceneWrapBattles::GetGameCoins() const {
    // A battle opened again from the lobby adds no game coins: the stat describes the player's
    // last game, which need not be this battle.
    if (!mBattle || mBattle->mMyBattleRecord.mBattleAction == kBattleActionResult) return 0;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    return player ? player->GetMarathonStats().mLastGameCoins : 0;
}

void PaloSceneWrapBattles::LogBattleEndTelemetry() {
    const BattleRecord& mine = mBattle->mMyBattleRecord;
    // The codes do not follow the order of the results: "1" is a win, "0" a loss, "2" a draw, and
    // another result is logged as an empty string.
    const char* result = "";
    switch (mine.mBattleResult) {
    case kBattleResultWin: result = "1"; break;
    case kBattleResultLoss: result = "0"; break;
    case kBattleResultDraw: result = "2"; break;
    default: break;
    }
    RivoriTelemetryCoordinator::GetInstance()->LogEvent2931(
        mBattle->GetTelemetryKey(), result, mine.mScore, mBattle->mOppBattleRecord.mScore, mBattle->mFriend ? "Friendly Battle" : "Ranked battle",
        mBattle->mOppBattleRecord.mBot ? "Bot" : "User", mine.GetRewardValue(kBattleRewardTrophies, mine.mBattleResult));
}

void PaloSceneWrapBattles::ProcessRewards() {
    const int32_t coinsWon = GetCoinsWon();
    const int32_t total = GetCoinsTotal();
    // The doubling offer gets an amount only when the battle itself won coins; coins from the game
    // alone do not trigger it.
    if (coinsWon > 0 && mDoubleCoins) {
        mDoubleCoins->ShowCoinAmount(total);
        if (mFirstShow || mDoubleCoins->IsOfferOpen()) mDoubleCoins->UpdateAdAvailability(false);
    }
    // On a later show the text is left alone, because it may hold the total that DoubleCoins
    // wrote.
    if (mFirstShow && mCoinsText) mCoinsText->setString(WrapBattlesCoins(total), true);
    ShowCoinsCaption();
    CreditConfirmedResult();
    // Tells the server that a result viewed from the lobby has been seen through; a battle just
    // played sends no update from here.
    if (mBattle->mMyBattleRecord.mBattleAction == kBattleActionResult) QueueBattleUpdate(*mBattle, NARC::kBattleUpdateFinish);
    // For other battles the rematch request waits for OnBattleUpdated, which makes it once the
    // update has been answered.
    if (mBattle->mSource == kBattleSourceCurrent) RequestRematchOpponent();
}

void PaloSceneWrapBattles::ShowCoinsCaption() {
    if (!mCoinsCaption || !mBattle) return;
    // A prize the server sent with an amount the game never grants is kept as nothing: the
    // caption says it was refused, so that a win that brings no coins does not read as a prize of 0.
    const BattleRecord& mine = mBattle->mMyBattleRecord;
    // The refusal is looked up for the current result, so the caption has to be set again when a
    // server answer changes that result.
    const bool refused = mine.IsRewardRefused(kBattleRewardCoins, mine.mBattleResult);
    mCoinsCaption->setString(refused ? kCoinsRefusedCaption : kCoinsWonCaption, false);
}

void PaloSceneWrapBattles::CreditConfirmedResult() {
    // An unconfirmed result credits nothing yet. OnBattleUpdated calls this method again after the
    // server's answer has been applied.
    if (!mBattle || !mBattle->IsResultConfirmed()) return;
    // The battle keeps the mark: however often the screen shows and the answer comes, its coins
    // are credited once.
    const int32_t coins = mBattle->TakeCoinsToCredit();
    // A repeat call gets 0 from the battle and stops here, which also keeps the same win from
    // recording its opponent a second time.
    if (coins <= 0) return;
    if (NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile()) player->AddCoins(coins, kCoinsReasonBattle, "");
    if (mBattle->mMyBattleRecord.mBattleResult == kBattleResultWin) {
        DailyBattleQuestManager::GetInstance()->RecordOpponent(mBattle->mOppBattleRecord.mRivoriId);
    }
}

void PaloSceneWrapBattles::OnBattleUpdated(Json::JsonDomNode* answer) {
    if (!mBattle) return;
    // The game server's answer settles the result it owns; an answer for another battle changes
    // nothing here.
    const int32_t shown = mBattle->mMyBattleRecord.mBattleResult;
    const bool known = IsOutcomeKnown();
    if (answer && mBattle->ApplyConfirmedResult(answer)) {
        CreditConfirmedResult();
        // The answer's own prizes replaced the list's, whatever the result: the coins shown are
        // the ones it gives (a doubled amount stays as the offer credited it).
        ShowCoinsCaption();
        if (mCoinsText && !mCoinsDoubled) mCoinsText->setString(WrapBattlesCoins(GetCoinsTotal()), true);
        if (mBattle->mMyBattleRecord.mBattleResult != shown && mMyPanel) mMyPanel->Fill(mBattle->mMyBattleRecord, true);
        // Redraws when the outcome was open before or has changed. If a loss was shown and a win
        // is confirmed, the panels are refilled, the backgrounds swap and the share button
        // appears.
        if (!known || mBattle->mMyBattleRecord.mBattleResult != shown) {
            if (mOppPanel) mOppPanel->Fill(mBattle->mOppBattleRecord, false);
            ShowOutcome();
            // Decided after the in-animation: the share button comes as it would have then.
            if (!IsReplaying() && mBattle->mMyBattleRecord.mBattleResult == kBattleResultWin) WrapBattlesShow(mShareButton, true);
        }
    }
    // Reached as well for an empty answer or one that was not applied: looking for a rematch does
    // not depend on the result.
    RequestRematchOpponent();
}

void PaloSceneWrapBattles::RequestRematchOpponent() {
    if (!mBattle || !NARC::CommandManager::HasInstance()) return;
    const BattleRecord& theirs = mBattle->mOppBattleRecord;
    // Against the tutorial bot there is no rematch to offer.
    if (WrapBattlesSameId(theirs.mRivoriId, FtueBotId)) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    auto* request = dynamic_cast<NARC::FindKnownBattleOpponentsCommand*>(commands->CreateCommand(NARC::FindKnownBattleOpponentsCommand::kTypeId));
    // Null when the manager creates no command or one of another type; the request is dropped and
    // the rematch button stays off.
    if (!request) return;
    request->mOppId = theirs.mRivoriId;
    request->mFriend = theirs.IsSocialFriend();
    request->mBot = theirs.mBot;
    commands->AddCommand(request);
    // Sends the request at once when there is no sweeper or it runs at its default interval, so
    // the player does not wait on the end screen for the next round. With another interval set,
    // the command is left in the queue.
    if (!NARC::AppEngineCommandSweeper::HasInstance() || NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval()) {
        commands->SweepNow();
    }
}

void PaloSceneWrapBattles::OnRematchOpponent(Json::JsonDomNode* reply) {
    // An opponent from an earlier reply is deleted first, as this screen owns it. An empty or
    // unreadable reply leaves null and returns before the buttons are enabled.
    delete mRematchBattle;
    mRematchBattle = reply ? ReadRematchOpponent(reply) : nullptr;
    if (!mRematchBattle) return;
    WrapBattlesEnable(mRematchButton, true);
    WrapBattlesEnable(mPowerIcon, true);
    // The cost label is a child of the button and not one of the loaded members; when it is absent
    // the button still works, without a price.
    auto* cost = mRematchButton ? dynamic_cast<palo2d::ui::Text*>(mRematchButton->getChildByName("RematchEnergyCost")) : nullptr;
    if (cost) cost->setString(PaloSceneHelpers::FormatNumberWithSeparator(mRematchBattle->GetEnergyCost(), 1), true);
}

void PaloSceneWrapBattles::DoubleCoins(int64_t multiplier) {
    // A repeated reward message credits nothing more: the offer is spent once per load.
    if (!mBattle || mCoinsDoubled || !mDoubleCoins || !mDoubleCoins->IsOfferOpen() || multiplier < 2) return;
    // The new total is the multiplier times the coins, through the amount rule: a multiplier or a
    // total it refuses credits nothing.
    const int64_t base = GetCoinsTotal();
    int32_t total = 0;
    if (!Json::OutsideAmount::Times(base, multiplier, Json::OutsideAmount::Kind::kCoins, total, "battle double coins video")) return;
    // Marked before coins are added, so a message that arrives during the credit finds the offer
    // spent. OnBattleUpdated also reads this mark to leave the doubled text in place.
    mCoinsDoubled = true;
    // Adds the difference alone, so the base is not paid again here: 120 coins with multiplier 3
    // make a total of 360, of which 240 are credited and fly, while the text shows 360.
    const int32_t extra = static_cast<int32_t>(total - base);
    if (NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile()) {
        player->AddCoins(extra, kCoinsReasonVideo, "");
    }
    PaloSceneHelpers::AnimateCoinsFromNode(extra, mCoinsImage);
    if (mCoinsText) mCoinsText->setString(WrapBattlesCoins(total), true);
    mDoubleCoins->UpdateAdAvailability(true);
    mDoubleCoins->SetOfferOpen(false);
}

// ---- Buttons -------------------------------------------------------------------------------------

void PaloSceneWrapBattles::SetUnloadOnLeave() {
    // Undoes the setting made in LoadMembers. It belongs before ChangeScene, so that it is in
    // place when the view closes.
    if (GetOwner()) GetOwner()->mUnloadOnClose = true;
}

void PaloSceneWrapBattles::GoToLobby() {
    // Left for good: the next battle's end loads the screen afresh.
    SetUnloadOnLeave();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // The lobby needs a connection, so offline the player lands on the cover flow view with a
    // popup that says why.
    if (!BattleCommandsOnline()) {
        scenes->ChangeScene(kCoverFlowView, true);
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    scenes->ChangeScene(kLobbyView, true);
    // Posted for a win, and only on the way to the lobby; the offline path has already returned.
    if (mBattle && mBattle->mMyBattleRecord.mBattleResult == kBattleResultWin) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessagePost(kMsgViralMoment, new Messaging::MessageBasicRC<1>(kViralBattleWon));
        }
    }
}

void PaloSceneWrapBattles::StartRematch() {
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kInterstitialRematch);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (!BattleCommandsOnline()) {
        SetUnloadOnLeave();
        scenes->ChangeScene(kCoverFlowView, true);
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    const int32_t energy = player ? player->GetPlayerDataEnergy() : 0;
    // With energy 2 and a cost of 3 the purchase view opens instead. Returning here leaves both
    // the unload mark and mRematchChosen unset, so the end screen is still intact for another try.
    if (mBattle && energy < mBattle->GetEnergyCost()) {
        // The page number travels as the view's user data, a number in a pointer and not an
        // address.
        scenes->ShowViewByName(kNeedMoreCoinsView, reinterpret_cast<void*>(kNeedMoreCoinsEnergyPage));
        return;
    }
    SetUnloadOnLeave();
    // Must be set before the scene change: OnViewUnload reads it to decide whether the rematch
    // battle becomes the active one or is deleted.
    mRematchChosen = true;
    scenes->ChangeScene(kPowerUpSelectionView, true);
}

void PaloSceneWrapBattles::ShareResult() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!BattleCommandsOnline()) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        // Raised before Login, so that a sign-in completing during the call is not missed. A
        // failed or cancelled login and hiding the screen both lower it.
        mShareAfterLogin = true;
        social->Login();
        return;
    }
    const kelvstl::string caption = GetLocalizedText("STRID_CORE_FACEBOOK_WINDESCRIPTION_BATTLES");
    const kelvstl::string link = FacebookManager::GetAppPageLink();
    social->PublishToWall(kWrapBattlesGameName, caption.c_str(), "", link.c_str(), FacebookManager::GetDefaultPublishPictureLink().c_str(),
                          kWrapBattlesShareSource);
}

// ---- Ticks: the frame sounds and the popups after the screen ------------------------------------

void PaloSceneWrapBattles::Update(int64_t, int32_t) {
    // Sounds follow the timeline's frame and popups follow the chain; the two are independent, so
    // a finished timeline does not hold up the popups.
    PlayFrameSounds();
    switch (mPopups.Advance()) {
    case WrapPopupChain::kFinished: FinishScreen(); break;
    // A popup of the chain needs touches to be closed, so event dispatch is turned on once it has
    // opened.
    case WrapPopupChain::kOpened: WrapBattlesEvents(true); break;
    default: break;
    }
}

void PaloSceneWrapBattles::PlayFrameSounds() {
    if (!mTimeline || !mTimeline->isPlaying()) return;
    const int32_t frame = mTimeline->getCurrentFrame();
    const struct {
        int32_t mFrame;
        // One bit per cue in mSoundsPlayed: after the first two cues the mask is 3, and the third
        // makes it 7. A new cue needs a bit of its own.
        uint32_t mBit;
    } cues[] = {{kFrameMultiplierSound, 1u}, {kFrameResultSound, 2u}, {kFrameButtonsSound, 4u}};
    for (const auto& cue : cues) {
        // A tick may miss a frame by a little; each cue sounds once however many ticks land on it.
        if (frame < cue.mFrame || frame > cue.mFrame + kFrameTolerance || (mSoundsPlayed & cue.mBit)) continue;
        mSoundsPlayed |= cue.mBit;
        if (cue.mFrame == kFrameMultiplierSound) {
            PlayBattleSound("SFX_UI_Battles_MultiplierScreenON");
        } else if (cue.mFrame == kFrameButtonsSound) {
            PlayBattleSound("SFX_UI_Battles_ButtonsAppear");
        } else if (mBattle) {
            // Draws, expired and undecided battles have no result sound, though their cue is
            // marked as played.
            const int32_t result = mBattle->mMyBattleRecord.mBattleResult;
            if (result == kBattleResultLoss) {
                PlayBattleSound("SFX_UI_Battles_WrapScreen_Loss");
            } else if (result == kBattleResultWin) {
                PlayBattleSound("SFX_UI_Battles_WrapScreen_Win");
                PlayBattleSound("SFX_UI_Celebration");
            }
        }
    }
}

void PaloSceneWrapBattles::FinishScreen() {
    // The view needs to hear it once: later ticks until the hide change nothing.
    if (mReportedDone) return;
    // Set before the view is told, so a call that comes back here from NotifyInstanceDone does
    // nothing.
    mReportedDone = true;
    // Touches are off between the report and the moment the view turns them on again, so no button
    // can be pressed during the change.
    WrapBattlesEvents(false);
    PlayerWalletCounters::GetInstance()->SetLive(true);
    if (PaloView* owner = GetOwner()) owner->NotifyInstanceDone(this);
    // Without a view to re-enable it, the dispatcher would stay off for good.
    else WrapBattlesEvents(true);
}

void PaloSceneWrapBattles::ChooseFirstPopup() {
    if (!mBattle) {
        // Without a battle the screen is in no game-time list: it finishes here.
        FinishScreen();
        return;
    }
    // A result seen again from the lobby was celebrated when it was played.
    if (mBattle->mMyBattleRecord.mBattleAction == kBattleActionResult) mPopups.Skip();
    else mPopups.Begin();
}

// The name goes to the chain, which can then move on at a later tick.
void PaloSceneWrapBattles::OnPopupClosed(const kelvstl::string& popupName) { mPopups.OnPopupClosed(popupName); }

} // namespace Zazi::RivoriApp
