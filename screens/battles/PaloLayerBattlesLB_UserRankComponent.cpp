/*
 * Draws one leaderboard entry into a row node that is used again for other entries. SetEntry keeps
 * the pointer, fills the parts that the kind of entry needs and plays the animation that shows
 * them. The picture can come later: while the row is attached it listens for the arrival message,
 * and HandleMessage then loads the picture again from the kept entry. Once ClearEntry has run,
 * such a late arrival does nothing.
 */
#include "screens/battles/PaloLayerBattlesLB_UserRankComponent.h"

#include "screens/framework/PaloSceneHelpers.h"
#include "app/TextFormatting.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloLayerBattlesTier.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLB_UserRankComponent);

bool PaloLayerBattlesLB_UserRankComponent::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBattlesLB_UserRankComponent.className.empty();
}

const char* PaloLayerBattlesLB_UserRankComponent::AnimationFor(const BattleLeaderboardEntry& entry) {
    if (entry.IsEmpty()) return kEmptyAnimation;
    if (entry.HasMessage()) return kMessageAnimation;
    return entry.IsMe() ? kOwnAnimation : kNormalAnimation;
}

void PaloLayerBattlesLB_UserRankComponent::LoadMembers() {
    mNameText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName", kSceneFile);
    mPositionText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerPositionNo", kSceneFile);
    mTrophyText = FindBattlePart<palo2d::ui::Text>(this, "Text_UserTrophyCount", kSceneFile);
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_TierRank", kSceneFile);
    mPictureImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_PlayerProfileImage", kSceneFile);
    mEmptyOrErrorText = FindBattlePart<palo2d::ui::Text>(this, "Text_EmptyOrErrorString", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    mEntry = nullptr;
}

void PaloLayerBattlesLB_UserRankComponent::OnViewUnload() {
    mNameText = mPositionText = mTrophyText = mEmptyOrErrorText = nullptr;
    mTierBadge = nullptr;
    mPictureImage = nullptr;
    mEntry = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLB_UserRankComponent::AttachToScene() { ListenToBattleMessages(this, {kMsgPictureArrived}, true); }

void PaloLayerBattlesLB_UserRankComponent::OnViewHidden() { ListenToBattleMessages(this, {kMsgPictureArrived}, false); }

// The message's data names the row it is meant for, so other rows ignore it. The cast to IHandler
// matters because a base class can sit at another address than the whole object, and a void
// pointer compares by address alone.
bool PaloLayerBattlesLB_UserRankComponent::HandleMessage(unsigned int id, void* data) {
    // A row that never showed an entry asked for no picture, so an arrival is not its own.
    if (id == kMsgPictureArrived && data == static_cast<Messaging::IHandler*>(this) && mEntry) LoadPicture();
    return true;
}

// Called by SetEntry for a player's entry and again when the picture arrives, so it must work from
// mEntry alone.
void PaloLayerBattlesLB_UserRankComponent::LoadPicture() {
    if (!mPictureImage || !mEntry) return;
    PaloSceneHelpers::LoadPlayerPicture(mPictureImage, mEntry->GetPictureName(BattleLeaderboardEntry::kSmallPicture));
}

void PaloLayerBattlesLB_UserRankComponent::SetEntry(BattleLeaderboardEntry* entry) {
    if (!entry) return;
    // Stored before the parts are filled, because LoadPicture reads the member and not the
    // argument.
    mEntry = entry;
    // Tests the kinds in the same order as AnimationFor, so the parts filled here are those of the
    // animation played below. A new kind of entry has to be added in both places.
    if (entry->IsEmpty()) {
        // The gap row shows nothing of its own; the animation hides the player's parts.
    } else if (entry->HasMessage()) {
        if (mEmptyOrErrorText) mEmptyOrErrorText->setString(GetLeaderboardMessageStringId(entry->GetMessageCode()), false);
    } else {
        if (mNameText) {
            mNameText->setMaxLength(kNameMaxLength);
            mNameText->setString(entry->GetDisplayName(), true);
        }
        if (mPositionText) mPositionText->setString(FormatPaddedNumber(entry->GetRank(), -1), true);
        if (mTrophyText) mTrophyText->setString(FormatPaddedNumber(entry->GetTrophies(), -1), true);
        if (mTierBadge) {
            const BattleTierManager::TierKey key = BattleTierManager::GetInstance()->ParseTierKey(entry->GetTier());
            mTierBadge->SetTier(key.mTier, key.mSubTier);
        }
        LoadPicture();
    }
    // Played for the gap and message rows too: their branches leave the name, rank and trophies of
    // an earlier entry in the texts, and only the animation changes the look of the row.
    mShownAnimation = AnimationFor(*entry);
    PlayBattleAnimation(GetTimeline(), this, mShownAnimation, false, kSceneFile);
}

} // namespace Zazi::RivoriApp
