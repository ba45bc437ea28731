/*
 * Prepares the screen shown before a battle, with both players and what the player stands to win
 * or lose. LoadMembers finds the parts and resets the values, and AttachToScene copies names,
 * pictures, tiers and rewards from the active battle. PlayLoadingAnimation then starts the
 * timeline, whose started callback calls ApplyRewardVisibility to show or hide the reward parts.
 * That step works from the stored flags and amounts, so AttachToScene has to run before the
 * animation starts.
 */
#include "screens/battles/PaloLayerBattlesLoading.h"

#include "game/core/GameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/UserProfile.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/framework/PaloSceneHelpers.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLoading);

namespace {

// No session counts as another game mode, so AttachToScene then fills nothing.
bool BattleGameModeShown() {
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    return session && session->GetGameMode() == PaloLayerBattlesLoading::kGameModeBattles;
}

void LoadingShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void LoadingText(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

// A player's picture is a file of the package or a downloaded one, the blank picture a frame of
// the battles' sheet: each is loaded as what it is, as every other battle screen loads it.
void LoadingPicture(palo2d::ui::ImageView* image, const kelvstl::string& path) { PaloSceneHelpers::LoadPlayerPicture(image, path); }

} // namespace

// Covers a screen that is destroyed without OnViewUnload.
PaloLayerBattlesLoading::~PaloLayerBattlesLoading() { ReleaseBattleTimeline(mTimeline); }

bool PaloLayerBattlesLoading::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLoading.className.empty(); }

void PaloLayerBattlesLoading::LoadMembers() {
    // A second load would otherwise overwrite the pointer to the first timeline before it was
    // released.
    ReleaseBattleTimeline(mTimeline);
    mTimeline = LoadBattleTimeline(kSceneFile);
    mPlayerPicture = FindBattlePart<palo2d::ui::ImageView>(this, "ImageView_ProfilePic_Player", kSceneFile);
    mOpponentPicture = FindBattlePart<palo2d::ui::ImageView>(this, "ImageView_ProfilePic_Oppo", kSceneFile);
    mPlayerTier = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_Tier_Player", kSceneFile);
    mOpponentTier = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_Tier_Oppo", kSceneFile);
    mPlayerNameText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName_Player", kSceneFile);
    mOpponentNameText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName_Oppo", kSceneFile);
    mWinTrophyText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyCount_Player", kSceneFile);
    mLossTrophyText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyCount_Oppo", kSceneFile);
    mWinText = FindBattlePart<palo2d::ui::Text>(this, "Text_Win_0", kSceneFile);
    // Spelled so in the scene file.
    mWinTrophyIcon = FindBattlePart<palo2d::ui::ImageView>(this, "ImageView_TropyCountPlayer", kSceneFile);
    mLossTrophyIcon = FindBattlePart<palo2d::ui::ImageView>(this, "ImageView_TropyCountOpp", kSceneFile);
    mCoinText = FindBattlePart<palo2d::ui::Text>(this, "Text_CoinCount", kSceneFile);
    mCoinIcon = FindBattlePart<palo2d::ui::ImageView>(this, "ImageView_Coins", kSceneFile);
    mPlusText = FindBattlePart<palo2d::ui::Text>(this, "Text_plus", kSceneFile);
    mTrophyBand = FindBattlePart<palo2d::Node>(this, "Panel_RedBand2", kSceneFile);
    mFriendBand = FindBattlePart<palo2d::Node>(this, "Panel_RedBandFB", kSceneFile);
    mBandText = FindBattlePart<palo2d::ui::Text>(this, "Text_Friendly", kSceneFile);
    // Clears what an earlier battle stored. If AttachToScene then returns early, the zero amounts
    // make ApplyRewardVisibility hide the trophy and coin parts.
    mFriendBattle = false;
    mRematch = false;
    mWinTrophies = mLossTrophies = mWinCoins = 0;
}

void PaloLayerBattlesLoading::OnViewUnload() {
    ReleaseBattleTimeline(mTimeline);
    PaloScreenWidget::OnViewUnload();
    mPlayerPicture = mOpponentPicture = mWinTrophyIcon = mLossTrophyIcon = mCoinIcon = nullptr;
    mPlayerTier = mOpponentTier = nullptr;
    mPlayerNameText = mOpponentNameText = mWinTrophyText = mLossTrophyText = mWinText = mCoinText = mPlusText = nullptr;
    mTrophyBand = mFriendBand = nullptr;
    mBandText = nullptr;
}

void PaloLayerBattlesLoading::AttachToScene() {
    // Without a running battle the texts and pictures stay as they are, and no record is read.
    if (!BattleGameModeShown() || !ActiveBattle) return;
    const BattleRecord& mine = ActiveBattle->mMyBattleRecord;
    const BattleRecord& theirs = ActiveBattle->mOppBattleRecord;
    mFriendBattle = ActiveBattle->mFriend;
    mRematch = ActiveBattle->mRematch;
    LoadingPicture(mPlayerPicture, GetBattleRecordPicturePath(mine));
    LoadingPicture(mOpponentPicture, GetBattleRecordPicturePath(theirs));
    if (mPlayerTier) mPlayerTier->SetTierKey(mine.mTier);
    if (mOpponentTier) mOpponentTier->SetTierKey(theirs.mTier);
    LoadingText(mPlayerNameText, mine.GetDisplayName());
    LoadingText(mOpponentNameText, theirs.GetDisplayName());
    mWinTrophies = mine.GetRewardValue(kBattleRewardTrophies, kBattleResultWin);
    // Both trophy amounts come from the player's own record. The loss goes to the text on the
    // opponent's side, so that side shows what the player loses, not what the opponent wins.
    mLossTrophies = mine.GetRewardValue(kBattleRewardTrophies, kBattleResultLoss);
    mWinCoins = mine.GetRewardValue(kBattleRewardCoins, kBattleResultWin);
    // Numbers only, each grouped as the language groups it: no text of the server's reaches a format.
    LoadingText(mWinTrophyText, "+" + PaloSceneHelpers::FormatNumberWithSeparator(mWinTrophies, 1));
    // The loss value carries its own sign.
    LoadingText(mLossTrophyText, PaloSceneHelpers::FormatNumberWithSeparator(mLossTrophies, 1));
    LoadingText(mCoinText, PaloSceneHelpers::FormatNumberWithSeparator(mWinCoins, 1));
    LoadingText(mPlusText, "+");
    // A rematch is played for no trophies as a friend battle is, but it is no friend battle.
    if (mBandText) mBandText->setString(mRematch && !mFriendBattle ? kRematchText : kFriendlyText, false);
}

// Puts the blank picture back so that the next battle does not open with the face of the previous
// opponent.
void PaloLayerBattlesLoading::OnViewHidden() { LoadingPicture(mOpponentPicture, PaloLayerBattlesElement::kBlankPicture); }

void PaloLayerBattlesLoading::PlayLoadingAnimation() {
    // When the animation does not play, the callbacks are not set either, so the reward parts keep
    // the visibility they had.
    if (!PlayBattleAnimation(mTimeline, this, kAnimLoading, false, kSceneFile)) return;
    // The name is checked because the callback belongs to the timeline and not to one animation.
    // Capturing this is bound to the timeline's life, which is why the destructor releases it.
    mTimeline->setAnimationStartedCallback([this](const kelvstl::string& name) {
        if (name == kAnimLoading) ApplyRewardVisibility();
    });
    mTimeline->setAnimationFinishedCallback([](kelvstl::string) {});
}

void PaloLayerBattlesLoading::ApplyRewardVisibility() {
    // Both amounts must be zero to hide the trophies of an ordinary battle: a win of 30 with a
    // loss of 0 still shows them. A friend battle or a rematch hides them whatever the record
    // says.
    const bool hideTrophies = mFriendBattle || mRematch || (mWinTrophies == 0 && mLossTrophies == 0);
    // The list names its type because the parts are of different widget classes, from which no
    // common element type could be deduced.
    for (palo2d::Node* part : std::initializer_list<palo2d::Node*>{mTrophyBand, mWinTrophyIcon, mWinTrophyText, mLossTrophyIcon,
                                                                     mLossTrophyText, mWinText}) {
        LoadingShow(part, !hideTrophies);
    }
    // This band stands in for the trophy band only when there are coins to win. A rematch worth 50
    // coins shows the band, the coin icon and the amount; one worth 0 shows none of the three.
    LoadingShow(mFriendBand, hideTrophies && mWinCoins > 0);
    LoadingShow(mCoinIcon, mWinCoins > 0);
    LoadingShow(mCoinText, mWinCoins > 0);
}

} // namespace Zazi::RivoriApp
