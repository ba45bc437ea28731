/*
 * Fills one reusable row of the battles list with a section header, a placeholder or a battle.
 * SetEntry takes a lobby item and either shows it as a header or placeholder or passes its battle
 * to SetBattle, which writes the texts, picks the animation from the battle's action and then
 * adjusts single parts. The row holds item and battle weakly and locks them before reading, so it
 * keeps neither alive. While it shows a playable battle of the current list it is registered for
 * ticks, and Update runs the countdown. Button presses leave the row as messages that carry the
 * battle.
 */
#include "screens/battles/PaloLayerBattlesElement.h"

#include "app/TextConversion.h"
#include "app/TextFormatting.h"
#include "palo/loader/CSLoader.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerTauntBubble.h"
#include "screens/framework/PaloNetworkLoadingText.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesElement);

namespace {

constexpr const char* kRowScene = PaloLayerBattlesElement::kSceneFile;
constexpr const char* kLoadingAnimation = "animation_Loading";

kelvstl::string RowNumber(int32_t value) { return PaloSceneHelpers::FormatNumberWithSeparator(value, 1); }

// The header's text: the template of the id with the count, through the checked formatter.
kelvstl::string HeaderText(const char* templateId, const char* english, int32_t count) {
    return FormatCheckedTemplate(templateId, english, {count});
}

} // namespace

bool PaloLayerBattlesElement::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesElement.className.empty(); }

// Tries three sources in turn: the social picture when the player is logged in and the id is not
// empty, the icon of the avatar with that id, and last the blank picture. An unknown avatar, an
// avatar without an icon and a missing ProfilePicManager all end at the blank one. The listener
// matters only to the social picture.
kelvstl::string GetBattlePlayerPicturePath(const kelvstl::string16& socialId, int32_t avatarIconId, bool small,
                                           Messaging::IHandler* listener) {
    if (SocialNetworkWrapper::GetInstance()->IsLoggedIn() && !socialId.empty()) {
        return small ? FacebookManager::GetInstance()->GetSmallPicturePathForWideId(socialId, true, listener)
                     : FacebookManager::GetInstance()->GetLargePicturePathForWideId(socialId, true, listener);
    }
    const ProfilePic* picture = ProfilePicManager::HasInstance() ? ProfilePicManager::GetInstance()->FindById(avatarIconId) : nullptr;
    if (picture && !picture->mIcon.empty()) return picture->mIcon;
    return PaloLayerBattlesElement::kBlankPicture;
}

kelvstl::string GetBattleRecordPicturePath(const BattleRecord& record) {
    // The record keeps the id in UTF-8 while the picture lookup takes a wide string. An empty id
    // converts from an empty range, so the avatar is used instead.
    const kelvstl::string16 socialId = Utf8ToWide(record.mFacebookId.c_str(), record.mFacebookId.c_str() + record.mFacebookId.size());
    return GetBattlePlayerPicturePath(socialId, record.mAvatarIconId, true, nullptr);
}

PaloLayerBattlesElement* PaloLayerBattlesElement::CreateRow() {
    palo2d::Node* node = BuildBattleLayer(kSceneFile);
    // The scene file decides the class of its root node, so the cast can fail and callers must
    // accept null. Only a root of another class is reported here; a null node just passes through
    // as null.
    auto* row = dynamic_cast<PaloLayerBattlesElement*>(node);
    if (node && !row) ReportBattleScenePart(kSceneFile, "PaloLayerBattlesElement");
    return row;
}

// The friend flag changes only the play and result looks, and canTaunt only the taunt look. For
// example, a taunt action with canTaunt false gives animation_Nudge_sent, whether or not the
// opponent is a friend. An unknown action gives an empty name.
const char* PaloLayerBattlesElement::StateAnimation(int32_t action, bool canTaunt, bool friendBattle) {
    switch (action) {
    case kBattleActionPlay: return friendBattle ? "animation_FB" : "animation_Play";
    case kBattleActionTaunt: return canTaunt ? "animation_Nudge" : "animation_Nudge_sent";
    case kBattleActionResult: return friendBattle ? "animation_FBresult" : "animation_Results";
    case kBattleActionRematch: return "animation_Historyrematch";
    default: return "";
    }
}

PaloLayerBattlesElement::~PaloLayerBattlesElement() {
    // A row destroyed while mListening is still set must leave the server, which would otherwise
    // call a destroyed handler.
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgPictureReady, -9999);
    }
}

void PaloLayerBattlesElement::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    mPlayButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Play", kRowScene);
    mNudgeButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Nudge", kRowScene);
    mRematchButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Rematch", kRowScene);
    mResultsButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Results", kRowScene);
    mEnergyCostText = FindBattlePart<palo2d::ui::Text>(this, "Text_Play_energycost", kRowScene);
    mNameText = FindBattlePart<palo2d::ui::Text>(this, "Text_Playername", kRowScene);
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_TierRank", kRowScene);
    mTrophyWinText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyWin", kRowScene);
    mTrophyLossText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyLoss", kRowScene);
    mCoinWinText = FindBattlePart<palo2d::ui::Text>(this, "Text_CoinWin", kRowScene);
    mYourTurnText = FindBattlePart<palo2d::ui::Text>(this, "Text_YourTurn", kRowScene);
    mOpponentsTurnText = FindBattlePart<palo2d::ui::Text>(this, "Text_OpponentsTurn", kRowScene);
    mPicture = FindBattlePart<palo2d::ui::ImageView>(this, "Image_Player_profile", kRowScene);
    mSocialIcon = FindBattlePart<palo2d::Node>(this, "Image_FBIcon", kRowScene);
    mTrophyChangeText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyWinOrLoss", kRowScene);
    mResultText = FindBattlePart<palo2d::ui::Text>(this, "Text_YouWonOrLost", kRowScene);
    mHistoryEnergyCostText = FindBattlePart<palo2d::ui::Text>(this, "Text_energycost", kRowScene);
    // Differs from Text_CoinWin above only in the case of one letter; the two names belong to
    // separate fields and must not be merged.
    mHistoryCoinText = FindBattlePart<palo2d::ui::Text>(this, "Text_Coinwin", kRowScene);
    mChallengedYouText = FindBattlePart<palo2d::ui::Text>(this, "Text_Challengedyou", kRowScene);
    mTauntBubble = FindBattlePart<PaloLayerTauntBubble>(this, "FileNode_TauntBubble", kRowScene);
    mTimerNode = FindBattlePart<palo2d::Node>(this, "FileNode_Timer", kRowScene);
    // Looked up inside mTimerNode, so the line above has to come first.
    mTimerText = FindBattlePart<palo2d::ui::Text>(mTimerNode, "Text_Timer", kRowScene);
    mExpiredText = FindBattlePart<palo2d::ui::Text>(this, "Text_BattleExpired", kRowScene);
    mLoadingText = FindBattlePart<PaloNetworkLoadingText>(this, "FileNode_NetworkTextLoading", kRowScene);
    mWinLossPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_BattlePlayerWinLoss", kRowScene);
    mHistoryPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_BattleHistory", kRowScene);
    if (mNameText) mNameText->setMaxLength(kNameMaxLength);
    // From here to the end the row forgets what it showed. An action of -1 matches no battle
    // action handled here, so Update does nothing until a battle is set.
    mBattle.reset();
    mEntry.reset();
    mRowAction = -1;
    mDeadlineMs = 0;
    mOpponentIsTutorialBot = false;
    mListKind = kBattleListNone;
    mTauntShownAtMs = 0;
}

void PaloLayerBattlesElement::OnViewUnload() {
    // Ticks end before the widgets are forgotten, whatever action the row shows.
    if (GameTimeControlled::IsRegistered()) Unregister();
    mPlayButton = mNudgeButton = mRematchButton = mResultsButton = nullptr;
    mEnergyCostText = mNameText = mTrophyWinText = mTrophyLossText = mCoinWinText = nullptr;
    mYourTurnText = mOpponentsTurnText = mTrophyChangeText = mResultText = nullptr;
    mHistoryEnergyCostText = mHistoryCoinText = mChallengedYouText = mTimerText = mExpiredText = nullptr;
    mTierBadge = nullptr;
    mPicture = nullptr;
    mSocialIcon = mTimerNode = nullptr;
    mTauntBubble = nullptr;
    mLoadingText = nullptr;
    mWinLossPanel = mHistoryPanel = nullptr;
    mListening = false;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesElement::AttachToScene() {
    if (!mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgPictureReady);
            mListening = true;
        }
    }
    // Clears the action and the deadline but not the item or the battle. A countdown therefore
    // needs SetEntry or SetBattle to be called after the row is attached.
    mRowAction = -1;
    mDeadlineMs = 0;
    mOpponentIsTutorialBot = false;
}

void PaloLayerBattlesElement::OnViewHidden() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgPictureReady, -9999);
        mListening = false;
    }
    if ((mRowAction == kBattleActionPlay || mRowAction == kBattleActionResult) && GameTimeControlled::IsRegistered()) Unregister();
}

bool PaloLayerBattlesElement::HandleMessage(unsigned int id, void* data) {
    // Rows all listen to the same id, and only the one whose handler pointer arrives in data
    // reacts. The cast is needed because IHandler is a base class and its address may differ from
    // that of the row, while data is compared as a bare address.
    if (id == kMsgPictureReady && data == static_cast<Messaging::IHandler*>(this)) RefreshPicture();
    return true;
}

// Accepts null, so callers can pass parts without checking that they were found.
void PaloLayerBattlesElement::SetVisible(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void PaloLayerBattlesElement::SetEntry(const BattlesLobbyItemPtr& item, int32_t listKind) {
    // Stored before anything else, because ApplyStateDetails reads it during SetBattle to decide
    // whether the row counts down. A null item changes only this field.
    mListKind = listKind;
    if (!item) return;
    mEntry = item;
    if (ShowHeaderOrEmpty(*item)) return;
    // An item that is no header, no placeholder and has no battle leaves the shown content as it
    // was.
    if (item->mBattle) SetBattle(item->mBattle);
}

// Returns true when the item was a header or a placeholder and needs no battle. The header is
// tested first, so an item with both flags is shown as a header.
bool PaloLayerBattlesElement::ShowHeaderOrEmpty(BattlesLobbyItem& item) {
    if (item.mIsHeader || item.mIsEmpty) {
        // Nothing of an earlier battle may stay on a header or placeholder, nor count down.
        SetVisible(mTauntBubble, false);
        SetVisible(mSocialIcon, false);
        SetVisible(mExpiredText, false);
    }
    if (item.mIsHeader) {
        // With the battle dropped, a late picture message finds nothing to load and a touch sends
        // no message, since both lock mBattle first.
        mBattle.reset();
        mRowAction = -1;
        if (GameTimeControlled::IsRegistered()) Unregister();
        if (item.mHeaderType == kLobbyHeaderOpponentTurn) {
            PlayAnimation("animation_OppnTurn");
            if (mOpponentsTurnText) {
                mOpponentsTurnText->setString(HeaderText("STRID_CORE_BATTLE_MYBATTLE_HEADER4", "OPPONENT'S TURN (%d)", item.mCount), true);
            }
        } else if (item.mHeaderType == kLobbyHeaderYourTurn) {
            PlayAnimation("animation_YourTurn");
            if (mYourTurnText) mYourTurnText->setString(HeaderText("STRID_CORE_BATTLE_MYBATTLE_HEADER3", "YOUR TURN (%d)", item.mCount), true);
        }
        return true;
    }
    if (item.mIsEmpty) {
        mBattle.reset();
        mRowAction = -1;
        if (GameTimeControlled::IsRegistered()) Unregister();
        PlayAnimation("animation_EmptyPlayerTurn");
        return true;
    }
    return false;
}

// The order of the steps matters. The action is stored before ResetStateParts and
// ApplyStateDetails, which both read it, and the animation starts before them so that the
// visibility set in code comes after what the animation sets.
void PaloLayerBattlesElement::SetBattle(const std::shared_ptr<Battle>& battle) {
    if (!battle) return;
    // A reused row ticks only while it shows a battle that counts down.
    if (GameTimeControlled::IsRegistered()) Unregister();
    mDeadlineMs = 0;
    // Has to precede FillCommonFields, whose call to RefreshPicture takes the battle from mBattle
    // and not from an argument.
    mBattle = battle;
    FillCommonFields(*battle);
    // The ids are compared without regard to case. Without the test for an empty FtueBotId, an
    // opponent with an empty id would match it and lose the countdown.
    mOpponentIsTutorialBot = !FtueBotId.empty() && strcasecmp(battle->mOppBattleRecord.mRivoriId.c_str(), FtueBotId.c_str()) == 0;
    mRowAction = battle->mMyBattleRecord.mBattleAction;
    PlayAnimation(StateAnimation(mRowAction, battle->mMyBattleRecord.mCanTaunt, battle->mFriend));
    ResetStateParts(battle->mFriend);
    if (mRowAction == kBattleActionRematch) FillHistoryFields(*battle);
    ApplyStateDetails(*battle);
}

void PaloLayerBattlesElement::FillCommonFields(const Battle& battle) {
    const BattleRecord& mine = battle.mMyBattleRecord;
    const BattleRecord& theirs = battle.mOppBattleRecord;
    if (mEnergyCostText) mEnergyCostText->setString(RowNumber(battle.GetEnergyCost()), true);
    if (mNameText) mNameText->setString(theirs.GetDisplayName(), true);
    if (mTierBadge) mTierBadge->SetTierKey(theirs.mTier);
    const int32_t winTrophies = mine.GetRewardValue(kBattleRewardTrophies, kBattleResultWin);
    // The minus sign is written separately below, so the absolute value is taken here: a stored
    // loss of -12 and one of 12 both read "-12".
    const int32_t lossTrophies = std::abs(mine.GetRewardValue(kBattleRewardTrophies, kBattleResultLoss));
    if (mTrophyWinText) mTrophyWinText->setString("+" + RowNumber(winTrophies), true);
    if (mTrophyLossText) mTrophyLossText->setString("-" + RowNumber(lossTrophies), true);
    if (mCoinWinText) mCoinWinText->setString(RowNumber(mine.GetRewardValue(kBattleRewardCoins, kBattleResultWin)), true);
    // The blank picture goes in first, so a reused row does not show the previous opponent while
    // the new picture is on its way.
    if (mPicture) mPicture->loadTexture(kBlankPicture, palo2d::ui::Widget::TextureResType::PLIST);
    // Hidden for each battle; ApplyStateDetails runs later and shows it again when the item has a
    // taunt.
    SetVisible(mTauntBubble, false);
    RefreshPicture();
}

void PaloLayerBattlesElement::FillHistoryFields(const Battle& battle) {
    const BattleRecord& mine = battle.mMyBattleRecord;
    const char* resultId = nullptr;
    switch (mine.mBattleResult) {
    case kBattleResultWin: resultId = "STRID_CORE_BATTLE_HISTORY_WON"; break;
    case kBattleResultLoss: resultId = "STRID_CORE_BATTLE_HISTORY_LOST"; break;
    case kBattleResultDraw: resultId = "STRID_CORE_BATTLE_HISTORY_DRAW"; break;
    case kBattleResultTimedOut: resultId = "STRID_CORE_BATTLE_HISTORY_TIMEDOUT"; break;
    case kBattleResultOpponentTimedOut: resultId = "STRID_CORE_BATTLE_HISTORY_EXPIRED"; break;
    default: break;
    }
    if (resultId && mResultText) mResultText->setString(resultId);
    if (mHistoryEnergyCostText) mHistoryEnergyCostText->setString(RowNumber(battle.GetEnergyCost()), true);
    if (mTrophyChangeText) {
        // The sign is chosen apart from the digits, so the number is formatted without one: 1250
        // gets a plus, -30 becomes "-30", and 0 is shown with no sign at all.
        const int32_t change = mine.mPbTrophies;
        const kelvstl::string digits = RowNumber(std::abs(change));
        kelvstl::string shown = change > 0 ? "+" : change < 0 ? "-" : "";
        shown += digits;
        mTrophyChangeText->setString(shown, true);
    }
}

void PaloLayerBattlesElement::ResetStateParts(bool friendBattle) {
    // The timeline sets a part's visibility only when a play enters another key frame: a reused
    // row playing the state it showed before would keep what the code changed for the last
    // battle. The parts the code changes start each battle as the state's animation shows them.
    const bool play = mRowAction == kBattleActionPlay;
    SetVisible(mExpiredText, false);
    SetVisible(mTimerNode, play);
    SetVisible(mChallengedYouText, play && friendBattle);
    SetVisible(mWinLossPanel, play || mRowAction == kBattleActionTaunt);
    SetVisible(mHistoryPanel, mRowAction == kBattleActionRematch);
    // Update disables this button when the time runs out, so a row reused after an expired battle
    // has to enable it again.
    if (mPlayButton) mPlayButton->setEnabled(true);
}

// Runs after ResetStateParts and has the last word on which parts show, by action and list kind.
// Only a playable battle in the current list gets a deadline and ticks; in other lists a play row
// stays still.
void PaloLayerBattlesElement::ApplyStateDetails(const Battle& battle) {
    switch (mRowAction) {
    case kBattleActionPlay:
        if (mListKind == kBattleListCurrent) {
            // Kept in milliseconds, the unit in which Update compares it.
            mDeadlineMs = battle.mPlayTimeout;
            if (!GameTimeControlled::IsRegistered()) Register();
            // The item is held weakly and may be gone, in which case the battle is shown without
            // its taunt.
            if (BattlesLobbyItemPtr item = mEntry.lock()) {
                if (item->mHasTaunt) ShowTaunt(*item);
            }
            // A battle against the tutorial bot shows no time limit: the timer is hidden here, and
            // Update returns before it looks at the deadline, so the play button stays enabled.
            if (mOpponentIsTutorialBot) SetVisible(mTimerNode, false);
            if (battle.mFriend) SetVisible(mChallengedYouText, true);
        } else if (mListKind == kBattleListFriends) {
            if (battle.mFriend) SetVisible(mChallengedYouText, false);
        }
        break;
    case kBattleActionTaunt:
        SetVisible(mTimerNode, false);
        // Battles against friends show no trophies or coins to win or lose.
        SetVisible(mWinLossPanel, !battle.mFriend);
        break;
    case kBattleActionResult:
        SetVisible(mTimerNode, false);
        SetVisible(mWinLossPanel, false);
        break;
    case kBattleActionRematch: SetVisible(mHistoryPanel, false); break;
    default: SetVisible(mWinLossPanel, !battle.mFriend); break;
    }
}

// The row's animations all go through here, which ties the loading text to them: it appears with
// the loading animation and goes with the next one. It follows the name asked for, even when the
// play fails.
void PaloLayerBattlesElement::PlayAnimation(const kelvstl::string& name) {
    if (PlayBattleAnimation(GetTimeline(), this, name, false, kSceneFile)) mLastAnimation = name;
    if (!mLoadingText) return;
    if (name == kLoadingAnimation) {
        mLoadingText->Show();
    } else {
        mLoadingText->Hide();
    }
}

// Changes only the look. The battle, the action and any countdown stay, and the next SetBattle
// replaces the animation.
void PaloLayerBattlesElement::PlayLoading() { PlayAnimation(kLoadingAnimation); }

void PaloLayerBattlesElement::SetTimerVisible(bool visible) { SetVisible(mTimerNode, visible); }

void PaloLayerBattlesElement::HideChallengedYou() { SetVisible(mChallengedYouText, false); }

void PaloLayerBattlesElement::RefreshPicture() {
    std::shared_ptr<Battle> battle = mBattle.lock();
    if (!battle) return;
    const BattleRecord& theirs = battle->mOppBattleRecord;
    const kelvstl::string16 socialId = Utf8ToWide(theirs.mFacebookId.c_str(), theirs.mFacebookId.c_str() + theirs.mFacebookId.size());
    if (mPicture) {
        // The row passes itself as the listener, so a picture-ready message naming it brings
        // HandleMessage back here to load the picture again.
        PaloSceneHelpers::LoadPlayerPicture(mPicture, GetBattlePlayerPicturePath(socialId, theirs.mAvatarIconId, true, this));
    }
    SetVisible(mSocialIcon, battle->mFriend);
}

void PaloLayerBattlesElement::ShowTaunt(BattlesLobbyItem& item) {
    // A negative taunt id means that there is no taunt to show.
    if (!item.mHasTaunt || !item.mBattle || item.mBattle->mMyBattleRecord.mTauntId < 0 || !mTauntBubble) return;
    char key[48];
    // An id of 7 gives the key "Taunts.strings.7". The prefix has 15 characters and an id that is
    // not negative at most 10 digits, so 48 bytes always suffice.
    std::snprintf(key, sizeof(key), "Taunts.strings.%d", item.mBattle->mMyBattleRecord.mTauntId);
    kelvstl::string text;
    JsonSettingsStore::GetInstance()->TryGetString(key, text);
    mTauntBubble->ownerData = mEntry;
    mTauntBubble->SetTauntText(text);
    item.mShowBubble = false;
    mTauntBubble->setVisible(true);
    mTauntBubble->PlayBubble(PaloLayerTauntBubble::kBubbleSmall);
    // Update measures kBubbleGrowMs from this moment on the same application clock. The server
    // clock is left out because this is only a delay on screen.
    mTauntShownAtMs = TimeManager::GetApplicationTimeMs();
}

void PaloLayerBattlesElement::Update(int64_t, int32_t) {
    BattlesLobbyItemPtr item = mEntry.lock();
    // mEntry still points at a header or placeholder after its battle was dropped, and such a row
    // has nothing to count.
    if (item && (item->mIsHeader || item->mIsEmpty)) return;
    if (mRowAction != kBattleActionPlay) return;
    // Only a visible bubble that is still small grows, so the big animation is not restarted on
    // later ticks once the size has changed.
    if (item && item->mHasTaunt && mTauntBubble && mTauntBubble->isVisible() &&
        mTauntBubble->bubbleSize == PaloLayerTauntBubble::kBubbleSmall &&
        TimeManager::GetApplicationTimeMs() - mTauntShownAtMs >= kBubbleGrowMs) {
        mTauntBubble->PlayBubble(PaloLayerTauntBubble::kBubbleBig);
    }
    if (mOpponentIsTutorialBot) return;
    // The server time is in seconds and the deadline in milliseconds. With a deadline of 90000 and
    // a server time of 80, 90000 - 80000 leaves 10000 ms; at 90 nothing is left and the battle
    // counts as expired.
    const int64_t remaining = mDeadlineMs - TimeManager::GetServerTime() * 1000;
    if (mPlayButton) mPlayButton->setEnabled(remaining > 0);
    if (remaining <= 0) {
        SetVisible(mExpiredText, true);
        SetVisible(mTimerNode, false);
        // An expired battle does not come back to life, so the ticks end here; SetBattle registers
        // the row again if its next battle counts down.
        if (GameTimeControlled::IsRegistered()) Unregister();
        return;
    }
    SetVisible(mTimerNode, true);
    if (mTimerText) mTimerText->setString(FormatDuration(remaining), true);
}

void PaloLayerBattlesElement::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The other touch phases stop here, so the base class too sees only the end of a touch.
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // The row's battle, held while the messages run: the lobby may replace its lists inside them.
    std::shared_ptr<Battle> battle = mBattle.lock();
    if (server && battle) {
        if (sender == mPlayButton) {
            // The message carries a bare pointer, so the locked item is held for as long as the
            // send runs. It goes out before the battle is acted on, and only when a bubble was on
            // screen to be read.
            if (BattlesLobbyItemPtr item = mEntry.lock(); item && mTauntBubble && mTauntBubble->isVisible()) {
                server->MessageSend(PaloLayerTauntBubble::kMsgTauntRead, item.get());
            }
            server->MessageSend(kMsgActOnBattle, battle.get());
            PlayBattleSound("SFX_UI_EnergyConsumed");
        } else if (sender == mNudgeButton) {
            server->MessageSend(kMsgActOnBattle, battle.get());
            // Cleared after the send, so receivers still see the value from before the press.
            // SetBattle then draws the row again, and a taunt action now picks
            // animation_Nudge_sent.
            battle->mMyBattleRecord.mCanTaunt = false;
            SetBattle(battle);
        } else if (sender == mRematchButton || sender == mResultsButton) {
            server->MessageSend(kMsgActOnBattle, battle.get());
        }
    }
    // Reached for any sender, even when there is no server or the battle is gone.
    PaloScreenWidgetBase::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
