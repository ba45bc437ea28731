/*
 * Draws one tier of the list from its TierInfoEntry, the player's profile and the tier manager's
 * records, and plays its part in a promotion. Redraw picks the state animation and then fills the
 * widgets, with ComputeProgress deciding bar and stars. After that, messages drive it: the end of
 * the scroll starts the promotion or a star gain, and each finished step either plays the next one
 * here or hands over to the component one tier up. The entry can be null at any time between
 * showings, so the methods that use it test it first.
 */
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTier.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesTierInfoComponent);

namespace {

// Null when there is no profile yet; Fill then shows 0 trophies and SetPlayerPicture asks for a
// picture with an empty id and icon -1.
NetworkUserProfile* TierInfoPlayer() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

BattleTier* TierInfoTier(int32_t index) { return BattleTierManager::HasInstance() ? BattleTierManager::GetInstance()->FindTier(index) : nullptr; }

// The share of the way from one threshold to the next; at or past a threshold that equals the
// next one the way is all gone.
float TierInfoShare(int32_t trophies, int32_t from, int32_t to) {
    if (to == from) return trophies >= to ? 100.0f : 0.0f;
    // Not clamped: from 100 to 400, 250 trophies give 50, but 50 trophies give about -16.7 and 550
    // give 150. Working in double keeps the fraction and keeps the multiplication by 100 from
    // overflowing an int.
    return static_cast<float>(static_cast<double>(trophies - from) * 100.0 / static_cast<double>(to - from));
}

// The image inside a nested profile picture.
palo2d::ui::ImageView* TierInfoPictureImage(palo2d::Node* picture) {
    return picture ? dynamic_cast<palo2d::ui::ImageView*>(picture->getChildByName("Image_ProfilePic")) : nullptr;
}

void TierInfoShowPicture(palo2d::Node* picture, const kelvstl::string& path) {
    if (palo2d::ui::ImageView* image = TierInfoPictureImage(picture)) image->loadTexture(path, palo2d::ui::Widget::TextureResType::PLIST);
}

} // namespace

const char* GetBattleTierNameStringId(int32_t tierIndex) {
    switch (tierIndex) {
    case 1: return "STRID_CORE_BATTLE_TIER_BRONZE";
    case 2: return "STRID_CORE_BATTLE_TIER_SILVER";
    case 3: return "STRID_CORE_BATTLE_TIER_GOLD";
    case 4: return "STRID_CORE_BATTLE_TIER_PLATINUM";
    case 5: return "STRID_CORE_BATTLE_TIER_DIAMOND";
    // Index 0 shares this name with indices outside 1 to 5.
    default: return "STRID_CORE_BATTLE_TIER_UNRANKED";
    }
}

bool PaloLayerBattlesTierInfoComponent::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesTierInfoComponent.className.empty(); }

PaloLayerBattlesTierInfoComponent::Progress PaloLayerBattlesTierInfoComponent::ComputeProgress(const TierInfoEntry& entry, int32_t trophies,
                                                                                               int32_t fromTierIndex, int32_t currentSubTier) {
    Progress progress;
    // The player's own tier measures the way to the next tier's first sub-tier. If this tier
    // starts at 400 trophies and the next at 900, 650 trophies fill half the bar.
    if (entry.isPlayerTier) {
        progress.mStars = currentSubTier;
        BattleTier* tier = TierInfoTier(entry.tierIndex);
        // The percent is still -1 here, so Fill leaves the bar as it was while the star count is
        // shown all the same.
        if (!tier) return progress;
        BattleSubTier* first = tier->FindSubTier(1);
        if (!first) {
            progress.mPercent = 0.0f;
            return progress;
        }
        BattleTier* next = TierInfoTier(entry.tierIndex + 1);
        BattleSubTier* nextFirst = next ? next->FindSubTier(1) : nullptr;
        if (nextFirst) {
            progress.mPercent = TierInfoShare(trophies, first->mGainingPoint, nextFirst->mGainingPoint);
        } else if (BattleSubTier* third = tier->FindSubTier(3)) {
            // With no next tier to aim at, the bar runs from the first to the third sub-tier and
            // is capped, since trophies can go on growing past the last threshold.
            progress.mPercent = std::min(TierInfoShare(trophies, first->mGainingPoint, third->mGainingPoint), 100.0f);
        }
        return progress;
    }
    if (entry.above && entry.above->isPlayerTier) {
        BattleTier* tier = TierInfoTier(entry.tierIndex);
        BattleTier* upper = TierInfoTier(entry.above->tierIndex);
        BattleSubTier* first = tier ? tier->FindSubTier(1) : nullptr;
        BattleSubTier* upperFirst = upper ? upper->FindSubTier(1) : nullptr;
        // A player shown in the upper tier who is still below its gaining point is on the way
        // up from this one.
        if (first && upperFirst && trophies > upperFirst->mLosingPoint && trophies < upperFirst->mGainingPoint) {
            progress.mPercent = TierInfoShare(trophies, first->mGainingPoint, upperFirst->mGainingPoint);
            progress.mStars = 3;
            return progress;
        }
    }
    // Tiers below the starting tier are full with three stars; the starting tier itself and those
    // above it are empty, unless a case above has already answered.
    const bool passed = entry.tierIndex < fromTierIndex;
    progress.mPercent = passed ? 100.0f : 0.0f;
    progress.mStars = passed ? 3 : 0;
    return progress;
}

const char* PaloLayerBattlesTierInfoComponent::TierStateAnimation(const TierInfoEntry& entry, int32_t fromTierIndex) {
    // The player's tier is tested first, so it is never drawn locked even when its index is above
    // fromTierIndex, as after a promotion.
    if (entry.isPlayerTier) return kAnimCurrent;
    return entry.tierIndex > fromTierIndex ? kAnimLocked : kAnimDefault;
}

void PaloLayerBattlesTierInfoComponent::LoadMembers() {
    // Binding the members forgets the entry, so SetEntry has to come after this for anything to be
    // drawn.
    mEntry = nullptr;
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "ProjectNode_TierIcons", kSceneFile);
    mTrophyNeededText = FindBattlePart<palo2d::ui::Text>(this, "Text_TrophyNeeded", kSceneFile);
    mTitleText = FindBattlePart<palo2d::ui::Text>(this, "Text_Title", kSceneFile);
    mTrophyCountText = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerTrophyCount", kSceneFile);
    mProgressBar = FindBattlePart<palo2d::ui::LoadingBar>(this, "LoadingBar_TrophyProgress", kSceneFile);
    mPlayerPicture = FindBattlePart<palo2d::Node>(this, "ProjectNode_ProfilePic_Player", kSceneFile);
    for (int i = 0; i < kFriendPictures; ++i) {
        const std::string name = "ProjectNode_ProfilePic_Friend" + std::to_string(i + 1);
        mFriendPictures[i] = FindBattlePart<palo2d::Node>(this, name.c_str(), kSceneFile);
    }
    mMysteryChest = FindBattlePart<PaloLayerMysteryChest>(this, "FileNode_MysteryChest", kSceneFile);
    mInfoButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mCheatTierButton = FindBattlePart<palo2d::ui::Button>(this, "Button_CheatTierGain", kSceneFile);
    mCheatStarButton = FindBattlePart<palo2d::ui::Button>(this, "Button_CheatStarGain", kSceneFile);
    // The cheat buttons are part of the scene, so they have to be hidden by hand; nothing here
    // shows them again.
    if (mCheatTierButton) mCheatTierButton->setVisible(false);
    if (mCheatStarButton) mCheatStarButton->setVisible(false);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
}

void PaloLayerBattlesTierInfoComponent::OnViewUnload() {
    mTierBadge = nullptr;
    mTrophyNeededText = mTitleText = mTrophyCountText = nullptr;
    mProgressBar = nullptr;
    mPlayerPicture = nullptr;
    for (auto*& picture : mFriendPictures) picture = nullptr;
    mMysteryChest = nullptr;
    mInfoButton = mCheatTierButton = mCheatStarButton = nullptr;
    mEntry = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesTierInfoComponent::AttachToScene() {
    ListenToBattleMessages(this, {kMsgTierLeft, kMsgScrollEnded, kMsgTopPlayersUpdated, kMsgPictureArrived}, true);
}

void PaloLayerBattlesTierInfoComponent::OnViewShown() {
    Redraw();
    // The friend pictures start blank and get their players only when message 910 calls
    // ShowTopPlayers. This resets the image, not the visibility, so a picture hidden earlier stays
    // hidden until then.
    ResetFriendPictures();
}

void PaloLayerBattlesTierInfoComponent::Redraw() {
    if (!mEntry) return;
    PlayTierState();
    Fill();
}

void PaloLayerBattlesTierInfoComponent::OnViewHidden() {
    // This list has to match the one in AttachToScene, or the component would go on hearing a
    // message after it is hidden.
    ListenToBattleMessages(this, {kMsgTierLeft, kMsgScrollEnded, kMsgTopPlayersUpdated, kMsgPictureArrived}, false);
    if (mEntry && BattleTierManager::HasInstance()) BattleTierManager::GetInstance()->ClearTopPlayers(mEntry->tierIndex);
}

void PaloLayerBattlesTierInfoComponent::Play(const char* name) {
    mLastAnimation = name;
    PlayBattleAnimation(GetTimeline(), this, name, false, kSceneFile);
}

void PaloLayerBattlesTierInfoComponent::PlayTierState() {
    if (!mEntry) return;
    // Without a tier manager the starting tier is 0, so each tier from 1 up that is not the
    // player's is drawn locked.
    const int32_t from = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance()->GetFromTierIndex() : 0;
    Play(TierStateAnimation(*mEntry, from));
}

void PaloLayerBattlesTierInfoComponent::SetPlayerPicture() {
    NetworkUserProfile* player = TierInfoPlayer();
    kelvstl::string16 socialId;
    if (player) {
        const kelvstl::string narrow = player->GetPlayerDataString(u"FacebookId");
        // Widens the id one char at a time, which is correct for ASCII text only.
        socialId.assign(narrow.begin(), narrow.end());
    }
    // Message 980 with this component as its data runs this method again, so the path is asked for
    // anew once the picture has arrived.
    TierInfoShowPicture(mPlayerPicture, GetBattlePlayerPicturePath(socialId, player ? player->GetPlayerDataAvatarIconId() : -1, true, this));
    if (auto* widget = dynamic_cast<palo2d::ui::Widget*>(mPlayerPicture)) widget->setTouchEnabled(false);
}

void PaloLayerBattlesTierInfoComponent::Fill() {
    if (!mEntry) return;
    NetworkUserProfile* player = TierInfoPlayer();
    const int32_t trophies = player ? player->GetPlayerDataIntOr(u"Trophies", 0) : 0;
    BattleTierManager* tiers = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance() : nullptr;
    const int32_t from = tiers ? tiers->GetFromTierIndex() : 0;
    const int32_t currentSub = tiers && player ? tiers->ParseTierKey(player->GetPlayerDataString(u"Tier")).mSubTier : 0;
    Progress progress = ComputeProgress(*mEntry, trophies, from, currentSub);
    // A negative percent means the bar is left alone. That covers the -1 of missing records and
    // also a player whose trophies are below the tier's first threshold.
    if (progress.mPercent >= 0.0f && mProgressBar) mProgressBar->setPercent(progress.mPercent);
    if (mTrophyCountText) mTrophyCountText->setString(PaloSceneHelpers::FormatNumberWithSeparator(trophies, 1), true);
    SetPlayerPicture();
    // A pending star change is drawn with the old count, so that StartTierAnimation can raise it
    // later: going from 1 to 2 stars shows 1 until the scroll has ended.
    const int32_t stars = mEntry->hasStarChange ? mEntry->previousSubTier : progress.mStars;
    if (mTierBadge) mTierBadge->SetTier(mEntry->tierIndex, stars);
    // A string id goes in with false here, while the formatted numbers go in as finished text with
    // true.
    if (mTitleText) mTitleText->setString(GetBattleTierNameStringId(mEntry->tierIndex), false);
    BattleTier* tier = TierInfoTier(mEntry->tierIndex);
    BattleSubTier* first = tier ? tier->FindSubTier(1) : nullptr;
    if (first && mTrophyNeededText) {
        const kelvstl::string amount = PaloSceneHelpers::FormatNumberWithSeparator(first->mGainingPoint, 1);
        mTrophyNeededText->setString(FormatCheckedTemplate(kNeededText, kNeededEnglish, {amount}), true);
    }
    if (mMysteryChest) {
        mMysteryChest->SetTier(mEntry->tierIndex);
        mMysteryChest->PlayState(kMysteryChestStaticNoBurst);
    }
}

void PaloLayerBattlesTierInfoComponent::ResetFriendPictures() {
    for (palo2d::Node* picture : mFriendPictures) TierInfoShowPicture(picture, PaloLayerBattlesElement::kBlankPicture);
}

void PaloLayerBattlesTierInfoComponent::ShowTopPlayers() {
    // Only tiers 1 to 5 have top players to show; for tier 0 the pictures stay as they are.
    if (!mEntry || mEntry->tierIndex < 1 || mEntry->tierIndex > 5 || !BattleTierManager::HasInstance()) return;
    for (int position = 0; position < kFriendPictures; ++position) {
        palo2d::Node* picture = mFriendPictures[position];
        const BattleTierTopPlayer* top = BattleTierManager::GetInstance()->GetTopPlayer(position, mEntry->tierIndex);
        if (!picture) continue;
        // A tier with fewer than three top players hides the pictures left over, and a later
        // update can show them again.
        picture->setVisible(top != nullptr);
        if (top) TierInfoShowPicture(picture, GetBattlePlayerPicturePath(top->mFacebookId, top->mAvatarIconId, true, nullptr));
    }
}

// Unlike Play, this reports the end of the animation to OnAnimationFinished, which is what carries
// a promotion from step to step.
void PaloLayerBattlesTierInfoComponent::PlayChained(const char* name) {
    mLastAnimation = name;
    const bool played = PlayTimelineStep(this, GetTimeline(), name, false, [this](const kelvstl::string& finished) { OnAnimationFinished(finished); });
    if (!played) ReportBattleScenePart(kSceneFile, name);
}

void PaloLayerBattlesTierInfoComponent::StartTierAnimation() {
    if (!mEntry) return;
    if (mEntry->isOldTier) {
        PlayChained(kAnimTierUpStart);
        if (mProgressBar) mProgressBar->setPercent(100.0f);
        if (mTierBadge) mTierBadge->SetTier(mEntry->tierIndex, 3);
        // The player has left this tier, so a later redraw treats it as an ordinary tier and not
        // as the current one.
        mEntry->isPlayerTier = false;
        PlayBattleSound("SFX_UI_BATTLES_TierUp");
    } else if (mEntry->isPlayerTier && mEntry->hasStarChange && mTierBadge) {
        mTierBadge->PlayStarLevelUp(mEntry->previousSubTier, mEntry->currentSubTier);
    }
}

void PaloLayerBattlesTierInfoComponent::OnAnimationFinished(const kelvstl::string& name) {
    if (!mEntry) return;
    if (name == kAnimTierUpStart) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            // The tier index itself travels in the pointer value. Going from tier 2 to 4, tier 2
            // sends 2, tier 3 plays its continue and start steps and sends 3, and tier 4 then
            // plays its continue step and ends the chain.
            server->MessageSend(kMsgTierLeft, reinterpret_cast<void*>(static_cast<intptr_t>(mEntry->tierIndex)));
        }
        // The message may have rebuilt nothing, but the entry is read again all the same.
        if (mEntry) Play(kAnimDefault);
    } else if (name == kAnimTierUpContinue) {
        if (mEntry->isNewTier) {
            // Must be set before the two calls below, since both read it to choose the
            // current-tier animation and the player's own progress.
            mEntry->isPlayerTier = true;
            PlayTierState();
            Fill();
        } else {
            // A tier that is only passed through animates out again at once, and the end of that
            // step sends the next message.
            PlayChained(kAnimTierUpStart);
        }
    }
}

bool PaloLayerBattlesTierInfoComponent::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgScrollEnded: StartTierAnimation(); break;
    case kMsgTierLeft:
        // Every listening component gets this message, but only the one directly above the tier
        // that was left answers. Null data reads as tier 0, so tier 1 would answer it.
        if (mEntry && static_cast<intptr_t>(mEntry->tierIndex) == reinterpret_cast<intptr_t>(data) + 1) PlayChained(kAnimTierUpContinue);
        break;
    case kMsgTopPlayersUpdated: ShowTopPlayers(); break;
    case kMsgPictureArrived:
        // The cast gives the address of the handler base, which can differ from the address of the
        // whole object, so the comparison needs it.
        if (data == static_cast<Messaging::IHandler*>(this)) SetPlayerPicture();
        break;
    default: break;
    }
    return true;
}

void PaloLayerBattlesTierInfoComponent::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    OnInfoTouched(sender, type);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloLayerBattlesTierInfoComponent::OnInfoTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Only the release of the touch counts, so one tap does not open the popup several times.
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender || sender != mInfoButton || !mEntry) return;
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Mystery Info Box", "Battles Tier Info");
    // The popup gets the index by value and not the entry, which may be freed on the next show.
    PaloSceneManager::GetInstance()->ShowViewByName(kMysteryBoxInfoView, reinterpret_cast<void*>(static_cast<intptr_t>(mEntry->tierIndex)));
}

} // namespace Zazi::RivoriApp
