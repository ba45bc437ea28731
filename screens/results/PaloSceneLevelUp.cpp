/*
 * Runs the level-up popup as a chain of animations: attaching sorts the awards into a plan, lays
 * out the card and starts the first phase, and the end of a main-timeline animation picks the next
 * step until the claim button appears. The plan's kinds stay whole for the showing, while a
 * pending copy loses its bits as phases are shown. Layout works from positions and sizes read in
 * LoadMembers, so that has to run before attaching. Pressing claim plays an out animation, whose
 * end closes the view.
 */
#include "screens/results/PaloSceneLevelUp.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/ResultsScreenSupport.h"
#include "services/ads/AdsManager.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneLevelUp);

namespace {

using Profile::LevelReward;
using Plan = LevelUpRewardPlan;

constexpr const char* kLevelUpScreen = "Popup_LevelUp";
constexpr palo2d::Color4B kLevelUpTitleOutline{19, 200, 202, 255};
constexpr palo2d::Color3B kLevelUpRing{19, 200, 202};
constexpr const char* kLevelUpGoldRushIcon = "Common/BonusFervoItemGoldCover.png";

// What the reward grants, never its low bits: a quantity the amount rule refuses shows as none.
kelvstl::string LevelUpTimes(const LevelReward& reward) {
    int32_t quantity = 0;
    reward.Quantity(quantity);
    return "x" + FormatNumberWithSeparator(quantity, GetThousandsSeparator());
}

// Null both when there is no helper manager and when the manager does not find the id, so callers
// need a single check before they use the icon or name.
const VududaDezor::FervoHelper* LevelUpHelper(int32_t id) {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    return helpers ? helpers->FindByDefinition(id) : nullptr;
}

void LevelUpShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// For text already put together here, such as figures. Names that may be string ids, such as the
// gold-rush title, go to setString with false instead.
void LevelUpSetRaw(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

} // namespace

// One pass fills the bits and the lists together. Coins of 50 and four power-ups that are not
// unlocks give kinds 1 | 4 = 5, coins 50 and three entries in powerUps: the fourth still sets the
// bit but finds no slot.
Plan Plan::Classify(const kelvstl::vector<const LevelReward*>& rewards) {
    Plan plan;
    const LevelReward* goldRush = nullptr;
    for (const LevelReward* reward : rewards) {
        if (!reward || !reward->mVisible) continue;
        if (reward->IsType("coins")) {
            plan.kinds |= kCoins;
            // Cleared before the read, so that a refused quantity cannot leave an earlier coins
            // reward's figure in place.
            plan.coins = 0;
            reward->Quantity(plan.coins);
        } else if (reward->IsType("energyRecharge")) {
            plan.kinds |= kEnergyRecharge;
        } else if (reward->IsType("powerup")) {
            if (reward->mUnlock) {
                plan.unlocks.push_back(*reward);
                plan.kinds |= kPowerUpUnlock;
            } else {
                plan.kinds |= kPowerUp;
                // ShowPowerUpsAndSpins indexes the image and text arrays by position in this list,
                // so its size must not pass kPowerUpSlots.
                if (static_cast<int32_t>(plan.powerUps.size()) < kPowerUpSlots) plan.powerUps.push_back(*reward);
            }
        } else if (reward->IsType("finisher")) {
            if (reward->mUnlock) {
                plan.unlocks.push_back(*reward);
                plan.kinds |= kFinisherUnlock;
            } else {
                plan.finisher = *reward;
                plan.kinds |= kFinisher;
            }
        } else if (reward->IsType("spin")) {
            plan.spin = *reward;
            plan.kinds |= kSpin;
        } else if (reward->IsType("goldRushGame")) {
            goldRush = reward;
            plan.kinds |= kGoldRushUnlock;
        }
    }
    // Held back until the loop is over so that list order cannot put it ahead of another unlock.
    // If the list names it more than once, one entry is added, from the last of them.
    if (goldRush) plan.unlocks.push_back(*goldRush);
    return plan;
}

bool PaloSceneLevelUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneLevelUp.className.empty(); }

// Covers a popup destroyed while it still holds the timeline. OnViewUnload sets the pointer to
// null after its own release, so the reference is not given up twice.
PaloSceneLevelUp::~PaloSceneLevelUp() {
    if (mCoinsEnergyTimeline) {
        mCoinsEnergyTimeline->stop();
        mCoinsEnergyTimeline->release();
    }
}

void PaloSceneLevelUp::LoadMembers() {
    mClaimButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kLevelUpScreen, "Button_Claim");
    mLevelInfo = ResultsScreens::FindRequired<PaloLayerProgressTimer>(this, kLevelUpScreen, "ProjectNode_LevelInfo");
    mLevelDescription = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, "Text_levelDesc");
    mCoinsEnergyNode = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "ProjectNode_Coins_Energy");
    mCoinsImage = ResultsScreens::FindRequired<palo2d::ui::ImageView>(mCoinsEnergyNode, kLevelUpScreen, "Image_CoinsLarge");
    mCoinsText = ResultsScreens::FindRequired<palo2d::ui::Text>(mCoinsEnergyNode, kLevelUpScreen, "Text_CoinsWon");
    mEnergyText = ResultsScreens::FindRequired<palo2d::ui::Text>(mCoinsEnergyNode, kLevelUpScreen, "Text_EnergyValue");
    mEnergyImage = ResultsScreens::FindRequired<palo2d::ui::ImageView>(mCoinsEnergyNode, kLevelUpScreen, "Image_Energy");
    // The order matters: LayOutCoinsRow takes the first two parts as the row without energy, and
    // mCoinsRowX is matched to the parts by index.
    mCoinsRow = {mCoinsImage, mCoinsText, mEnergyImage, mEnergyText};
    for (size_t i = 0; i < kCoinsRowParts; ++i) mCoinsRowX[i] = mCoinsRow[i] ? mCoinsRow[i]->getPositionX() : 0;
    mFinisherImage = ResultsScreens::FindRequired<palo2d::ui::ImageView>(this, kLevelUpScreen, "Image_Finisher");
    mSpinsIcon = ResultsScreens::FindRequired<palo2d::Sprite>(this, kLevelUpScreen, "Icon_StoreSpins");
    mSpinCountText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, "Text_Spin_Count");
    for (int32_t i = 0; i < Plan::kPowerUpSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Image_PowerUp_%d", i + 1);
        mPowerUpImages[i] = ResultsScreens::FindRequired<palo2d::ui::ImageView>(this, kLevelUpScreen, name);
        std::snprintf(name, sizeof(name), "Text_UsagePU%d", i + 1);
        mPowerUpUsageTexts[i] = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, name);
    }
    mFinisherUsageText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, "Text_UsageFinisher");
    for (int32_t i = 0; i < Plan::kUnlockSlots; ++i) {
        char name[40];
        std::snprintf(name, sizeof(name), "Image_UnlockIcon%d", i + 1);
        mUnlockIcons[i] = ResultsScreens::FindRequired<palo2d::ui::ImageView>(this, kLevelUpScreen, name);
        std::snprintf(name, sizeof(name), "Text_UnlockName%d", i + 1);
        mUnlockNames[i] = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, name);
        // Spelled so in the scene file.
        std::snprintf(name, sizeof(name), "Text_UnlockCongratualtions%d", i + 1);
        mCongratulationTexts[i] = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, name);
        std::snprintf(name, sizeof(name), "Text_UnlockText%d", i + 1);
        mUnlockTexts[i] = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kLevelUpScreen, name);
    }
    mRewardsPanel = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "Panel_Rewards");
    // Measured between the first two slots and used for the whole reward row, finisher and spins
    // included. If either image is missing the pitch stays as it was, zero on a first load.
    if (mPowerUpImages[0] && mPowerUpImages[1]) mRewardPitch = mPowerUpImages[1]->getPositionX() - mPowerUpImages[0]->getPositionX();
    if (mSpinsIcon && mSpinCountText) mSpinCountOffsetX = mSpinCountText->getPositionX() - mSpinsIcon->getPositionX();
    mUnlockPanels[0] = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "Panel_Unlock1");
    mUnlockPanels[1] = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "Panel_Unlock2");
    mCard = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "Panel_Card");
    mCardRim = ResultsScreens::FindRequired<palo2d::Node>(this, kLevelUpScreen, "Panel_CardRim");
    mCardHeight = mCard ? mCard->getContentSize().height : 0;
    mCardRimHeight = mCardRim ? mCardRim->getContentSize().height : 0;
    // Emptied first, so that loading again does not keep pairs that point at the children of an
    // earlier load.
    mCardChildrenY.clear();
    if (mCard) {
        for (palo2d::Node* child : mCard->getChildren()) mCardChildrenY.emplace_back(child, child->getPositionY());
    }
    LoadTimeline(kSceneFile);
    // The timeline is held by a reference of our own. A repeated load gives up the old one before
    // the pointer is overwritten, and the new one is retained only if the cast succeeded.
    if (mCoinsEnergyTimeline) mCoinsEnergyTimeline->release();
    mCoinsEnergyTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(kCoinsEnergySceneFile));
    if (mCoinsEnergyTimeline) mCoinsEnergyTimeline->retain();
    if (mLevelInfo) {
        DisplayTextParams params;
        params.ringColour = kLevelUpRing;
        mLevelInfo->SetLayout(PaloLayerProgressTimer::kLayoutTitleNoProgress, &params);
    }
}

void PaloSceneLevelUp::AttachToScene() {
    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    const kelvstl::vector<const LevelReward*> rewards(leveling->mRecentAwards.begin(), leveling->mRecentAwards.end());
    mPlan = Plan::Classify(rewards);
    // The pending copy is what the phases use up. mPlan.kinds must stay complete, as the energy
    // choice and the out animation still ask what the level had after the bits are gone here.
    mPendingKinds = mPlan.kinds;
    mNextUnlock = 0;
    mUnlockSlot = 0;
    mClaimed = false;
    ShowLevelInfo();
    // From here on the end-of-game screens see no level-up waiting.
    leveling->mLevelUpPending = false;
    // Comes after ShowLevelInfo, which hides the claim button and the reward images: run the other
    // way round, it would hide again what the first phase had just shown.
    ShowNextPhase();
}

void PaloSceneLevelUp::OnViewShown() { ResultsScreens::PlaySound("SFX_UI_POPUP_Levelup"); }

void PaloSceneLevelUp::ShowLevelInfo() {
    LevelUpShow(mClaimButton, false);
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    // The index counts from zero and the level from one, so index 4 shows as level 5. Without a
    // player the popup shows level 1.
    const int32_t level = (player ? player->GetLevelIndex() : 0) + 1;
    if (mLevelInfo) {
        mLevelInfo->SetTitle(FormatNumberWithSeparator(level, GetThousandsSeparator()), kLevelUpTitleOutline);
        mLevelInfo->SetPercentage(100);
    }
    if (mLevelDescription) mLevelDescription->setString(Profile::LevelingManager::GetInstance()->GetSkillStageForLevel(level), false);
    LevelUpShow(mCoinsEnergyNode, (mPlan.kinds & Plan::kCoinsAndEnergy) != 0);
    LevelUpShow(mRewardsPanel, (mPlan.kinds & Plan::kPowerUpsAndSpins) != 0);
    // With one unlock, panel 0 shows and panel 1 hides. LayOutRows reads the visibility of these
    // panels and of the rewards panel, so all three must be set before it is called.
    for (int32_t i = 0; i < Plan::kUnlockSlots; ++i) LevelUpShow(mUnlockPanels[i], static_cast<size_t>(i) < mPlan.unlocks.size());
    for (palo2d::ui::ImageView* image : mPowerUpImages) LevelUpShow(image, false);
    LevelUpShow(mFinisherImage, false);
    LevelUpShow(mSpinsIcon, false);
    // The spin count stands beside its icon, not inside it: it hides with it, or a level without
    // spins would show the scene's placeholder count.
    LevelUpShow(mSpinCountText, false);
    LayOutRows();
}

// Works from the stored heights and positions, not the current ones, so a second showing does not
// add its shift to the first. If any node it needs is missing, the card is left as it stands.
void PaloSceneLevelUp::LayOutRows() {
    if (!mCard || !mCardRim || !mClaimButton || !mRewardsPanel || !mUnlockPanels[0] || !mUnlockPanels[1]) return;
    auto originalY = [this](palo2d::Node* node) {
        for (const auto& [child, y] : mCardChildrenY) {
            if (child == node) return y;
        }
        return node->getPositionY();
    };
    // The rows' places, top down, as the scene file has them.
    palo2d::Node* const rows[] = {mRewardsPanel, mUnlockPanels[0], mUnlockPanels[1]};
    const float places[] = {originalY(rows[0]), originalY(rows[1]), originalY(rows[2])};
    size_t shown = 0;
    for (palo2d::Node* row : rows) shown += row->isVisible() ? 1 : 0;
    // The last row shown (a level of coins alone: where the first would be) ends a margin above
    // the claim; the stretch is what lies between beyond that margin. (It is negative when every
    // row is shown: the scene file's last row reaches into the claim, and the card grows.)
    constexpr float kMargin = 16.0f;
    palo2d::Node* last = rows[shown == 0 ? 0 : shown - 1];
    const float lastBottom = places[shown == 0 ? 0 : shown - 1] - last->getContentSize().height * last->getAnchorPoint().y;
    const float claimTop = originalY(mClaimButton) + mClaimButton->getContentSize().height * (1.0f - mClaimButton->getAnchorPoint().y);
    // Say the rewards row alone shows, centred at 400 with height 100: its bottom is 350. A claim
    // button centred at 60 with height 80 has its top at 100. The gap is 350 - 16 - 100 = 234, so
    // a card 700 high becomes 466 high.
    const float gap = lastBottom - kMargin - claimTop;
    // The card keeps its middle and loses the stretch; what lies above the claim keeps its place
    // in the window, so it moves down within the card by the whole stretch, and the claim, kept
    // at the card's foot, comes up under the rows.
    mCard->setContentSize(palo2d::Size(mCard->getContentSize().width, mCardHeight - gap));
    mCardRim->setContentSize(palo2d::Size(mCardRim->getContentSize().width, mCardRimHeight - gap));
    palo2d::Node* plate = mCard->getChildByName("Panel_ClaimPlate");
    size_t next = 0;
    for (const auto& [child, y] : mCardChildrenY) {
        const bool isRow = child == rows[0] || child == rows[1] || child == rows[2];
        const bool atFoot = child == mClaimButton || child == plate;
        // Rows are skipped because the loop below gives them their places. A scene without the
        // claim plate leaves plate null, which matches no child, so only the button stays at the
        // foot.
        if (!isRow) child->setPositionY(atFoot ? y : y - gap);
    }
    for (palo2d::Node* row : rows) {
        if (!row->isVisible()) continue;
        // The place index moves on only for visible rows: with the rewards panel hidden, the first
        // unlock panel takes places[0], the rewards panel's own place.
        row->setPositionY(places[next++] - gap);
    }
}

// Starts one phase per call, in a fixed order. Coins and a spin give 1 | 16 = 17: the first call
// shows the coins and leaves 16, and the call made when that animation ends goes on to the spin.
void PaloSceneLevelUp::ShowNextPhase() {
    if (mPendingKinds & Plan::kCoinsAndEnergy) ShowCoinsAndEnergy();
    else if (mPendingKinds & Plan::kPowerUpsAndSpins) ShowPowerUpsAndSpins();
    else if (mPendingKinds & Plan::kUnlocks) ShowNextUnlock();
    // A level of coins and energy alone (or of nothing shown) still ends on the claim button.
    else ShowClaimButton();
}

void PaloSceneLevelUp::ShowCoinsAndEnergy() {
    // Both bits go at once, since coins and energy share one animation. Left set, they would make
    // ShowNextPhase start this phase again when the animation ends.
    mPendingKinds &= ~Plan::kCoinsAndEnergy;
    LevelUpSetRaw(mCoinsText, PaloSceneHelpers::FormatNumberWithSeparator(mPlan.coins, 1));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    char energy[32];
    std::snprintf(energy, sizeof(energy), "%d/%d", player ? player->GetPlayerDataEnergy() : 0, PlayerWalletCounters::GetInstance()->GetEnergyMax());
    LevelUpSetRaw(mEnergyText, energy);
    LayOutCoinsRow((mPlan.kinds & Plan::kEnergyRecharge) != 0);
    // The nested node runs its own timeline beside the popup's. Its callback is empty, so only the
    // end of kAnimInCoins moves the popup on.
    ResultsScreens::PlayStep(mCoinsEnergyNode, mCoinsEnergyTimeline, kLevelUpScreen, (mPlan.kinds & Plan::kEnergyRecharge) ? kAnimEnergy : kAnimNoEnergy, false, {});
    Play(kAnimInCoins);
}

void PaloSceneLevelUp::ShowPowerUpsAndSpins() {
    // The bits are cleared before the rewards are shown, so the tests below need this earlier
    // copy.
    const uint32_t pending = mPendingKinds;
    mPendingKinds &= ~Plan::kPowerUpsAndSpins;
    if (pending & Plan::kPowerUp) {
        for (size_t i = 0; i < mPlan.powerUps.size(); ++i) {
            const VududaDezor::FervoHelper* helper = LevelUpHelper(mPlan.powerUps[i].mUId);
            // A power-up without a helper keeps its slot hidden, and LayOutRewardRow then closes
            // the space it would have taken.
            if (!helper || !mPowerUpImages[i]) continue;
            mPowerUpImages[i]->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
            mPowerUpImages[i]->setVisible(true);
            LevelUpSetRaw(mPowerUpUsageTexts[i], LevelUpTimes(mPlan.powerUps[i]));
        }
    }
    if (pending & Plan::kFinisher) {
        const VududaDezor::FervoHelper* helper = LevelUpHelper(mPlan.finisher.mUId);
        if (helper && mFinisherImage) {
            mFinisherImage->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
            mFinisherImage->setVisible(true);
            LevelUpSetRaw(mFinisherUsageText, LevelUpTimes(mPlan.finisher));
        }
    }
    if (pending & Plan::kSpin) {
        LevelUpShow(mSpinsIcon, true);
        LevelUpShow(mSpinCountText, true);
        LevelUpSetRaw(mSpinCountText, LevelUpTimes(mPlan.spin));
    }
    // Has to follow the visibility changes above, since the row is made up of the slots that are
    // visible at this moment.
    LayOutRewardRow();
    Play(kAnimInPowerUps);
}

// With a panel 600 wide and a pitch of 150, three rewards stand at 150, 300 and 450, two at 225
// and 375, and a single one at 300. Slot order is kept, so the finisher and spins follow the
// power-ups.
void PaloSceneLevelUp::LayOutRewardRow() {
    if (!mRewardsPanel) return;
    palo2d::Node* const slots[] = {mPowerUpImages[0], mPowerUpImages[1], mPowerUpImages[2], mFinisherImage, mSpinsIcon};
    kelvstl::vector<palo2d::Node*> shown;
    for (palo2d::Node* slot : slots) {
        if (slot && slot->isVisible()) shown.push_back(slot);
    }
    const float middle = mRewardsPanel->getContentSize().width * 0.5f;
    // The size is unsigned, so subtracting one from an empty row would wrap to a huge number; the
    // zero case is handled apart.
    const float first = middle - mRewardPitch * 0.5f * static_cast<float>(shown.size() == 0 ? 0 : shown.size() - 1);
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->setPositionX(first + mRewardPitch * static_cast<float>(i));
    if (mSpinsIcon && mSpinCountText) mSpinCountText->setPositionX(mSpinsIcon->getPositionX() + mSpinCountOffsetX);
}

// Finds the left and right edges of the shown parts at their scene positions, then shifts the
// parts by one amount. With a parent 600 wide and the node at 100, the middle is 200; parts
// reaching from 30 to 150 have their centre at 90, so each moves by 110.
void PaloSceneLevelUp::LayOutCoinsRow(bool withEnergy) {
    if (!mCoinsEnergyNode || !mCoinsEnergyNode->getParent()) return;
    const auto& parts = mCoinsRow;
    // The coins and their figure, and the energy's pair only when it shows: the room the scene
    // keeps on the right for the energy is not part of a row without it.
    const size_t shown = withEnergy ? kCoinsRowParts : 2;
    float left = 0;
    float right = 0;
    bool any = false;
    for (size_t i = 0; i < shown; ++i) {
        if (!parts[i]) continue;
        const float width = parts[i]->getContentSize().width * parts[i]->getScaleX();
        const float from = mCoinsRowX[i] - width * parts[i]->getAnchorPoint().x;
        // The first part found sets both edges. Starting from the zeros above instead would
        // stretch the row to the origin when its parts all lie to one side of it.
        left = any ? std::min(left, from) : from;
        right = any ? std::max(right, from + width) : from + width;
        any = true;
    }
    if (!any) return;
    // The card's middle in the row's own units, at rest (the in-animation scales the row later).
    const float middle = mCoinsEnergyNode->getParent()->getContentSize().width * 0.5f - mCoinsEnergyNode->getPositionX();
    const float shift = middle - (left + right) * 0.5f;
    // The energy pair is shifted even when it was not measured, which keeps the spacing between
    // all four parts. Adding to the stored position, not the current one, keeps repeated calls
    // from drifting.
    for (size_t i = 0; i < kCoinsRowParts; ++i) {
        if (parts[i]) parts[i]->setPositionX(mCoinsRowX[i] + shift);
    }
}

// Shows one unlock per call and ends on the claim button when the list or the slots run out. The
// slot test also keeps the array accesses below in range, as the plan's list may hold more than
// two unlocks.
void PaloSceneLevelUp::ShowNextUnlock() {
    if (mNextUnlock >= mPlan.unlocks.size() || mUnlockSlot >= Plan::kUnlockSlots) {
        ShowClaimButton();
        return;
    }
    const LevelReward& unlock = mPlan.unlocks[mNextUnlock++];
    const int32_t slot = mUnlockSlot;
    kelvstl::string icon;
    kelvstl::string name;
    uint32_t kind = Plan::kPowerUpUnlock;
    if (unlock.IsType("goldRushGame")) {
        kind = Plan::kGoldRushUnlock;
        icon = kLevelUpGoldRushIcon;
        name = "STRID_CORE_GOLDRUSH_TITLE";
        LevelUpShow(mCongratulationTexts[slot], false);
        LevelUpShow(mUnlockTexts[slot], false);
        ResultsScreens::PlaySound("SFX_INGAME_GOLDRUSH_Title");
    } else {
        if (unlock.IsType("finisher")) kind = Plan::kFinisherUnlock;
        if (const VududaDezor::FervoHelper* helper = LevelUpHelper(unlock.mUId)) {
            icon = helper->GetIconPath();
            name = helper->GetName();
        }
        ResultsScreens::PlaySound("SFX_UI_POPUP_Unlock");
    }
    // The icon is loaded only if its frame is in the sprite frame cache; otherwise the image keeps
    // what it already shows.
    if (mUnlockIcons[slot] && !icon.empty() && palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) {
        mUnlockIcons[slot]->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (mUnlockNames[slot]) mUnlockNames[slot]->setString(name, false);
    ++mUnlockSlot;
    // Two power-up unlocks share one bit, which is gone after the first. That loses nothing,
    // because progress through the unlocks follows mNextUnlock and not the pending bits.
    mPendingKinds &= ~kind;
    // The first unlock takes two animations, in and then end, before the next unlock is asked for.
    // The second starts directly with its end animation, which leads to the claim button.
    Play(slot == 0 ? kAnimInUnlock0 : kAnimEndUnlock1);
}

void PaloSceneLevelUp::ShowClaimButton() { LevelUpShow(mClaimButton, true); }

// Plays a step once on the popup's own timeline and passes the finished name to
// OnAnimationFinished. The sequence depends on that call: a step that never reports its end would
// leave the popup where it is.
void PaloSceneLevelUp::Play(const char* name) {
    ResultsScreens::PlayStep(this, GetTimeline(), kLevelUpScreen, name, false, [this](const kelvstl::string& finished) { OnAnimationFinished(finished); });
}

// Holds the order of the steps. After the power-ups it goes straight to ShowNextUnlock, which also
// serves a level without unlocks, as an empty list leads to the claim button. An animation name
// not listed here changes nothing.
void PaloSceneLevelUp::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimInCoins) {
        ShowNextPhase();
    } else if (name == kAnimInPowerUps || name == kAnimEndUnlock0) {
        ShowNextUnlock();
    } else if (name == kAnimInUnlock0) {
        Play(kAnimEndUnlock0);
    } else if (name == kAnimInUnlock1) {
        Play(kAnimEndUnlock1);
    } else if (name == kAnimEndUnlock1) {
        ShowClaimButton();
    } else if (name == kAnimOut || name == kAnimOutPowerUps) {
        // Closing the view may drop the last reference to it while this callback is still running.
        // The extra reference, released later by the pool, keeps the object alive until the call
        // has returned.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
}

void PaloSceneLevelUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The test for a null sender matters when the scene has no claim button: two null pointers
    // would compare equal and count as a press. The base handler runs for each touch, claimed or
    // not.
    if (sender && sender == mClaimButton && type == palo2d::ui::Widget::TouchEventType::ENDED) Claim();
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloSceneLevelUp::Claim() {
    // One out animation per showing: a second press while it plays would close a second popup.
    if (mClaimed) return;
    // Stays set until AttachToScene clears it for the next showing.
    mClaimed = true;
    // The level's coins reach the header as they are claimed: shown before Claim, they would be
    // counted in the header while the popup still offers them.
    PaloSceneHelpers::AnimateCoinsFromNode(mPlan.coins, mCoinsImage);
    ResultsScreens::PlaySound("SFX_UI_Claim");
    if (mPlan.kinds & Plan::kGoldRushUnlock) ResultsScreens::PlaySound("SFX_INGAME_GOLDRUSH_Title");
    // Any level without unlocks (power-ups and spins, or only coins and energy) leaves by the
    // power-up out animation, so that every level-up has a way out.
    Play((mPlan.kinds & Plan::kUnlocks) ? kAnimOut : kAnimOutPowerUps);
    // Asked for right after the out animation starts, without waiting for its end. When there is
    // no ads manager the claim goes through just the same.
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kLevelUpClaimPlacement);
}

// Gives up the timeline as soon as the view unloads, without waiting for the destructor. Stopping
// comes before the release, since the object may not outlive it.
void PaloSceneLevelUp::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    if (mCoinsEnergyTimeline) {
        mCoinsEnergyTimeline->stop();
        mCoinsEnergyTimeline->release();
        mCoinsEnergyTimeline = nullptr;
    }
}

} // namespace Zazi::RivoriApp
