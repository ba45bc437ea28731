/*
 * Shows the rewards drawn for a daily battle quest and credits them to the player when the claim
 * button is tapped. Showing copies the quest manager's draw into mRewards, and the claim grants
 * from that same list, so display and credit agree. The grant writes to the profile, saves it,
 * marks the quest claimed and announces the change, and then the view closes. Sharing is a
 * separate path that can stop for a sign-in and resume when the logged-in message arrives. Widgets
 * are looked up on load and dropped on unload, and a part that was not found stays null.
 */
#include "screens/battles/PaloSceneDBQClaimPopUp.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneDBQClaimPopUp);

namespace {

constexpr const char* kQuestClaimGameName = "Vududa";
constexpr const char* kQuestClaimShareTag = "DBQ";

NetworkUserProfile* QuestClaimPlayer() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

// The helper definition of a reward, when it is of the reward's kind.
VududaDezor::FervoHelper* QuestRewardHelper(const DailyBattleQuestReward& reward) {
    VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(reward.mId);
    if (!helper) return nullptr;
    // The uid and the reward type must agree. A kPowerUp reward whose uid names a finisher falls
    // through to null, and GrantRewards then skips that reward and goes on with the next.
    if (reward.mType == DailyBattleQuestReward::kPowerUp && helper->IsPowerUp()) return helper;
    if (reward.mType == DailyBattleQuestReward::kFinisher && helper->IsFinisher()) return helper;
    return nullptr;
}

} // namespace

// Registration is judged by the class name in this screen's reader entry: an empty name counts as
// not registered.
bool PaloSceneDBQClaimPopUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneDBQClaimPopUp.className.empty(); }

// Coins of 500, power-ups 12 and 15 and finisher 31 give "C500,-12/15-31-". An empty list gives
// "---", because the three dashes are written whether or not a kind is present.
kelvstl::string PaloSceneDBQClaimPopUp::SummarizeRewards(const kelvstl::vector<DailyBattleQuestReward>& rewards) {
    std::string coins;
    std::string powerUps;
    std::string finishers;
    for (const DailyBattleQuestReward& reward : rewards) {
        // Appended piece by piece: a literal joined to a temporary string, or assigned over a
        // string, is copied in place, which GCC 12 reports as an overlapping copy although none
        // happens.
        if (reward.mType == DailyBattleQuestReward::kCoins) {
            // The coin part holds one amount, so a later coin reward replaces an earlier one,
            // while helper uids accumulate below.
            coins.clear();
            coins += 'C';
            coins += std::to_string(reward.mAmount);
            coins += ',';
        } else if (reward.mType == DailyBattleQuestReward::kPowerUp) {
            // The slash goes in before a uid when one is already there, so the list never ends
            // with a separator. Helper amounts do not appear in the summary.
            if (!powerUps.empty()) powerUps += '/';
            powerUps += std::to_string(reward.mId);
        } else if (reward.mType == DailyBattleQuestReward::kFinisher) {
            if (!finishers.empty()) finishers += '/';
            finishers += std::to_string(reward.mId);
        }
    }
    const std::string summary = coins + "-" + powerUps + "-" + finishers + "-";
    return kelvstl::string(summary.c_str());
}

void PaloSceneDBQClaimPopUp::LoadMembers() {
    mCoinPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_Coins", kSceneFile);
    // Searched inside its panel, so a missing panel leaves its text null without a second search.
    // The helper sprites and counts below follow the same pattern.
    mCoinCountText = mCoinPanel ? FindBattlePart<palo2d::ui::Text>(mCoinPanel, "Text_Coins_Count", kSceneFile) : nullptr;
    mClaimButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Claim", kSceneFile);
    mTreasureSprite = FindBattlePart<palo2d::Sprite>(this, "Sprite_Treasure_box_icon", kSceneFile);
    mShareButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Share", kSceneFile);
    for (int i = 0; i < kHelperPanels; ++i) {
        // Scene names count from 1 and the arrays from 0: index 0 is "Panel_Helper_1" with
        // "Sprite_Helper_1" and "Text_Count_1".
        const std::string number = std::to_string(i + 1);
        mHelperPanels[i] = FindBattlePart<palo2d::ui::Layout>(this, ("Panel_Helper_" + number).c_str(), kSceneFile);
        mHelperSprites[i] = mHelperPanels[i] ? FindBattlePart<palo2d::Sprite>(mHelperPanels[i], ("Sprite_Helper_" + number).c_str(), kSceneFile) : nullptr;
        mHelperCountTexts[i] = mHelperPanels[i] ? FindBattlePart<palo2d::ui::Text>(mHelperPanels[i], ("Text_Count_" + number).c_str(), kSceneFile) : nullptr;
    }
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
}

void PaloSceneDBQClaimPopUp::OnViewUnload() {
    // The widget pointers are dropped before the base class unloads, so none is left pointing into
    // a scene that is gone.
    mCoinPanel = nullptr;
    mCoinCountText = nullptr;
    mClaimButton = mShareButton = nullptr;
    mTreasureSprite = nullptr;
    for (int i = 0; i < kHelperPanels; ++i) {
        mHelperPanels[i] = nullptr;
        mHelperSprites[i] = nullptr;
        mHelperCountTexts[i] = nullptr;
    }
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloSceneDBQClaimPopUp::AttachToScene() {
    NetworkUserProfile* player = QuestClaimPlayer();
    const int32_t tier = player ? player->GetCurrentBattleTier() : -1;
    if (mTreasureSprite) mTreasureSprite->setTexture(PaloLayerMysteryChest::MysteryBoxImagePath(tier), 1);
    // Both flags start afresh on attach. A widget shown a second time can be claimed again, and a
    // share left waiting in an earlier showing does not go out in this one.
    mSharePending = false;
    mClaimed = false;
    // Paired with the call in OnViewHidden, which must name the same message for the listener to
    // come off again.
    ListenToBattleMessages(this, {kMsgLoggedIn}, true);
    PlayBattleSound("SFX_UI_DBQ_Claim");
}

void PaloSceneDBQClaimPopUp::OnViewShown() { ShowRewards(); }

void PaloSceneDBQClaimPopUp::OnViewHidden() { ListenToBattleMessages(this, {kMsgLoggedIn}, false); }

void PaloSceneDBQClaimPopUp::ShowRewards() {
    // Emptied first so that a repeated call replaces the list instead of doubling what the claim
    // would grant.
    mRewards.clear();
    for (const DailyBattleQuestReward* reward : DailyBattleQuestManager::GetInstance()->DrawQuestRewards()) {
        // Stored by value: the list stays usable whatever the manager later does with the objects
        // it pointed to.
        if (reward) mRewards.push_back(*reward);
    }
    // The animation is chosen by the number of rewards of whatever kind: coins with two helpers
    // play "animation_3_Reward", and an empty draw asks for "animation_0_Reward".
    mShownAnimation = "animation_" + kelvstl::string(std::to_string(mRewards.size()).c_str()) + "_Reward";
    PlayBattleAnimation(GetTimeline(), this, mShownAnimation, false, kSceneFile);
    // Counts helpers, not rewards, so coins take up no panel: coins, a power-up and a finisher
    // fill panels 0 and 1.
    int helperPanel = 0;
    for (const DailyBattleQuestReward& reward : mRewards) {
        if (reward.mType == DailyBattleQuestReward::kPowerUp || reward.mType == DailyBattleQuestReward::kFinisher) {
            // The popup has two helper panels; a third helper is granted without a panel.
            FillHelperPanel(reward, helperPanel++);
        } else if (reward.mType == DailyBattleQuestReward::kCoins && mCoinCountText) {
            mCoinCountText->setString(FormatPaddedNumber(reward.mAmount, -1), true);
        }
    }
}

void PaloSceneDBQClaimPopUp::FillHelperPanel(const DailyBattleQuestReward& reward, int panel) {
    // This range check is what lets ShowRewards count past the panels: a third helper arrives with
    // index 2 and is dropped here, from the display alone.
    if (panel < 0 || panel >= kHelperPanels) return;
    VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(reward.mId);
    // A uid without a definition leaves the panel's sprite and text as they were.
    if (!helper) return;
    if (mHelperSprites[panel]) mHelperSprites[panel]->setTexture(helper->GetIconPath(), 1);
    if (mHelperCountTexts[panel]) mHelperCountTexts[panel]->setString("x" + FormatPaddedNumber(reward.mAmount, -1), true);
}

// The popup's own buttons come first. After a claim the view is already closed when the base class
// gets the event, so this call too relies on the retain and autorelease in OnButtonTouched.
void PaloSceneDBQClaimPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    OnButtonTouched(sender, type);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloSceneDBQClaimPopUp::OnButtonTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    if (sender == mClaimButton) {
        // One claim per showing: a second tap while the popup closes grants nothing more.
        if (mClaimed) return;
        // Set before the ad, the grant and the close, so a tap that arrives during one of them
        // finds the claim taken.
        mClaimed = true;
        if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kClaimPlacement);
        // The grant walks a copy, because a ShowRewards call in the meantime would clear mRewards
        // under the loop.
        const kelvstl::vector<DailyBattleQuestReward> rewards = mRewards;
        // With an empty draw nothing is logged, yet the popup still closes; the next attach resets
        // mClaimed and the player can try again.
        if (GrantRewards(rewards)) LogClaimTelemetry();
        // The closing view may be the last holder of this popup: it stays alive for the sound.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
        PlayBattleSound("SFX_UI_Claim");
    } else if (sender == mShareButton) {
        Share();
    }
}

bool PaloSceneDBQClaimPopUp::GrantRewards(const kelvstl::vector<DailyBattleQuestReward>& rewards) {
    // Nothing drawn (a tier without a reward definition) is nothing to claim: the quest stays
    // complete for a claim once the definition is there.
    if (rewards.empty()) return false;
    NetworkUserProfile* player = QuestClaimPlayer();
    kelvstl::vector<CurrencyItem> helpers;
    for (const DailyBattleQuestReward& reward : rewards) {
        const bool helperPrize = reward.mType == DailyBattleQuestReward::kPowerUp || reward.mType == DailyBattleQuestReward::kFinisher;
        int32_t amount = 0;
        // Gain judges the amount under the rule of its kind and puts the accepted value in amount.
        // A refusal skips this one reward and the loop carries on.
        if (!Json::OutsideAmount::Gain(reward.mAmount, helperPrize ? Json::OutsideAmount::Kind::kHelperUses : Json::OutsideAmount::Kind::kCoins, amount,
                                 "battle quest claim"))
            continue;
        if (helperPrize) {
            VududaDezor::FervoHelper* helper = QuestRewardHelper(reward);
            // The inventory is asked for only when both the helper and the player exist; otherwise
            // the reward is passed over and stays out of the telemetry list.
            VududaDezor::FervoHelperInventory* inventory = helper && player ? player->GetHelperInventory(reward.mId, true) : nullptr;
            if (!inventory) continue;
            inventory->AddQuantity(amount);
            // Records what was really added, with the accepted amount instead of the raw one.
            // Coins are not listed here; they carry the same reason through AddCoins.
            helpers.push_back(CurrencyItem{0, reward.mId, amount});
        } else if (reward.mType == DailyBattleQuestReward::kCoins) {
            if (player) player->AddCoins(amount, kClaimReason, "");
            PaloSceneHelpers::AnimateCoinsFromNode(amount, mCoinPanel);
        }
    }
    if (!helpers.empty() && RivoriTelemetryCoordinator::HasInstance()) {
        RivoriTelemetryCoordinator::GetInstance()->LogCurrencyChange(helpers, kClaimReason, -1);
    }
    // Placed after the loop so that one save covers the whole list of rewards.
    UserProfile::GetInstance()->SaveSettings();
    // The status changes before the message goes out, so a listener that reads the quest on
    // kMsgQuestChanged already sees it claimed.
    DailyBattleQuestManager::GetInstance()->SetStatus(DailyBattleQuestManager::kStatusClaimed);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgQuestChanged);
    return true;
}

void PaloSceneDBQClaimPopUp::LogClaimTelemetry() {
    if (!RivoriTelemetryCoordinator::HasInstance()) return;
    NetworkUserProfile* player = QuestClaimPlayer();
    const int32_t trophies = player ? player->GetPlayerDataIntOr(u"Trophies", 0) : 0;
    RivoriTelemetryCoordinator::GetInstance()->LogEvent2932(DailyBattleQuestManager::GetInstance()->GetQuestInfo().mQuestId,
                                                            SummarizeRewards(mRewards), trophies);
}

// Runs its checks in order: a social network, a connection, a sign-in. When the sign-in is missing
// it returns, and HandleMessage calls it again from the top, so the earlier checks are repeated
// before publishing.
void PaloSceneDBQClaimPopUp::Share() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!BattleCommandsOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        // Set before Login, so that even a sign-in that completes during the call finds the
        // request waiting.
        mSharePending = true;
        social->Login();
        return;
    }
    // One share per request: a later sign-in while the popup stays open publishes nothing more.
    mSharePending = false;
    const kelvstl::string description = GetLocalizedText(kShareText);
    const kelvstl::string link = FacebookManager::GetAppPageLink();
    social->PublishToWall(kQuestClaimGameName, description.c_str(), "", link.c_str(), FacebookManager::GetDefaultPublishPictureLink().c_str(),
                          kQuestClaimShareTag);
}

bool PaloSceneDBQClaimPopUp::HandleMessage(unsigned int id, void*) {
    // The pending flag tells a sign-in asked for by the share button from one started elsewhere,
    // which publishes nothing.
    if (id == kMsgLoggedIn && mSharePending) Share();
    return true;
}

} // namespace Zazi::RivoriApp
