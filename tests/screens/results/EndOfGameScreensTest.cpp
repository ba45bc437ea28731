// The end-of-game screens over the shipped registry and scene files: the single-player results'
// replay and follow-ups, the level-up popup's phases and claim, the gold-rush results' landing.
// Each result is read from what the screens show.
#include "EndOfGameScreensFixture.h"
#include "profile/player/PlayerWalletCounters.h"

#include "palo/scene/ProgressTimer.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ImageView.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/goals/GoalManager.h"
#include "screens/store/PaloHelperUnlockPopup.h"
#include "profile/player/StatsManager.h"
#include "profile/player/GoalRecords.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/social/SocialNetworkWrapper.h"
#include "support/ScriptedRewardedVideoProvider.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace EndOfGameScreens {
namespace {

using Zazi::RivoriApp::LevelUpRewardPlan;
using Zazi::RivoriApp::PaloSceneLevelUp;
using Zazi::RivoriApp::PaloSceneWrapGoldRush;
using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
using Zazi::RivoriApp::ResultRingFills;
using Zazi::RivoriApp::SinglePlayerResult;
using Zazi::RivoriApp::Profile::LevelReward;

// The defaults describe a visible reward that is granted outright. An unlock needs both an id and
// the fourth argument set.
LevelReward Reward(const char* type, int64_t quantity, int32_t uId = 0, bool unlock = false, bool visible = true) {
    LevelReward reward;
    reward.mType = type;
    reward.mQuantity = quantity;
    reward.mUId = uId;
    reward.mUnlock = unlock;
    reward.mVisible = visible;
    return reward;
}

// ---- The level's rewards by phase ----------------------------------------------------------------

TEST(LevelUpRewardPlanTest, RewardsSortIntoThePhasesTheyAreShownIn) {
    using Plan = LevelUpRewardPlan;
    // The kinds are bit flags joined with "|", the power-ups are checked by their number, and the
    // unlocks by type and in order.
    struct Row {
        const char* what;
        std::vector<LevelReward> rewards;
        uint32_t kinds;
        int32_t coins;
        size_t powerUps;
        std::vector<const char*> unlockTypes;
    };
    // The refused amounts keep their coins bit while the figure is 0. For 99999999999 the low 32
    // bits would read 1215752191, a plausible amount, so the expected 0 shows that the value was
    // judged before it was narrowed. 2147483647 fits 32 bits and is refused all the same, so the
    // ceiling lies below that.
    const Row rows[] = {
        {"coins, a power-up, spins and a power-up unlock",
         {Reward("coins", 300), Reward("powerup", 2, 501), Reward("spin", 3), Reward("powerup", 1, 502, true)},
         Plan::kCoins | Plan::kPowerUp | Plan::kSpin | Plan::kPowerUpUnlock, 300, 1, {"powerup"}},
        {"rewards not visible set no kind", {Reward("coins", 300, 0, false, false), Reward("energyRecharge", 1, 0, false, false)}, 0, 0, 0, {}},
        {"the second coins reward is the amount shown", {Reward("coins", 100), Reward("COINS", 250)}, Plan::kCoins, 250, 0, {}},
        {"a gold-rush game listed first is still the last unlock",
         {Reward("goldRushGame", 1), Reward("finisher", 1, 503, true), Reward("powerup", 1, 502, true)},
         Plan::kGoldRushUnlock | Plan::kFinisherUnlock | Plan::kPowerUpUnlock, 0, 0, {"finisher", "powerup", "goldRushGame"}},
        {"four power-ups fill the three slots and no more",
         {Reward("powerup", 1, 501), Reward("powerup", 1, 502), Reward("powerup", 1, 503), Reward("powerup", 1, 504)}, Plan::kPowerUp, 0, 3, {}},
        {"energy and the ignored kinds", {Reward("energyRecharge", 1), Reward("energy", 5), Reward("energyMax", 2)}, Plan::kEnergyRecharge, 0, 0, {}},
        // What a hostile table grants shows: no coins, never the low 32 bits of the amount.
        {"coins the amount rule refuses", {Reward("coins", 99999999999)}, Plan::kCoins, 0, 0, {}},
        {"coins that would take", {Reward("coins", -5000)}, Plan::kCoins, 0, 0, {}},
        {"coins past the ceiling", {Reward("coins", 2147483647)}, Plan::kCoins, 0, 0, {}},
    };
    for (const Row& row : rows) {
        // The list points into the row's own vector, which outlives it, and the plan is read
        // before either goes.
        kelvstl::vector<const LevelReward*> list;
        for (const LevelReward& reward : row.rewards) list.push_back(&reward);
        const Plan plan = Plan::Classify(list);
        EXPECT_EQ(plan.kinds, row.kinds) << row.what;
        EXPECT_EQ(plan.coins, row.coins) << row.what;
        EXPECT_EQ(plan.powerUps.size(), row.powerUps) << row.what;
        // This has to stop the test when the sizes differ, as the loop below indexes both lists
        // with the same counter.
        ASSERT_EQ(plan.unlocks.size(), row.unlockTypes.size()) << row.what;
        for (size_t i = 0; i < plan.unlocks.size(); ++i) EXPECT_TRUE(plan.unlocks[i].IsType(row.unlockTypes[i])) << row.what << " unlock " << i;
    }
}

// ---- The rings ----------------------------------------------------------------------------------

TEST(ResultRingFillsTest, EveryRingStopsFullAndACapOfNothingDividesNothing) {
    // The caps are listed as experience, lines, multiplier, while the result holds its lines in
    // the third place, ahead of the other two gains.
    struct Row {
        const char* what;
        SinglePlayerResult result;
        int32_t maxXp, maxLines, maxMultiplier;
        float xp, lines, multiplier;
    };
    // In the first row 75 lines of 150 give 0.5, and 15 of 30 gives 0.5 for the other two. In the
    // second, 300 of 150 would be 2 and stops at 1. With a cap of 0 the ring is full once
    // something was gained and empty when nothing was.
    const Row rows[] = {
        {"half of each cap", {0, 0, 75, 15, 15, false}, 30, 150, 30, 0.5f, 0.5f, 0.5f},
        {"above the caps", {0, 0, 300, 60, 60, false}, 30, 150, 30, 1.0f, 1.0f, 1.0f},
        {"caps configured as 0", {0, 0, 3, 2, 6, false}, 0, 0, 0, 1.0f, 1.0f, 1.0f},
        {"nothing gained with a cap of 0", {0, 0, 0, 0, 0, false}, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        const ResultRingFills fills = ResultRingFills::For(row.result, row.maxXp, row.maxLines, row.maxMultiplier);
        EXPECT_FLOAT_EQ(fills.xp, row.xp) << row.what;
        EXPECT_FLOAT_EQ(fills.lines, row.lines) << row.what;
        EXPECT_FLOAT_EQ(fills.multiplier, row.multiplier) << row.what;
    }
}

// ---- The level-up popup -------------------------------------------------------------------------

class LevelUpPopupTest : public EndOfGameScreensTest {
protected:
    // The popup is looked up on each call and not kept, since the tests open and close it several
    // times.
    PaloSceneLevelUp* Popup() const { return Screen<PaloSceneLevelUp>(PaloSceneLevelUp::kViewName); }
    bool Open() const { return mScenes->IsViewOpen(PaloSceneLevelUp::kViewName); }
    // Opens the popup over the menu and plays its phases until the claim button shows.
    void ShowUntilClaim() {
        // A level-up has to be pending and a scene showing before this is called. The view is
        // expected open at once, without a tick in between; what takes time is the run through its
        // phases.
        Zazi::RivoriApp::PaloSceneHelpers::ShowLevelUpPopup();
        ASSERT_TRUE(Open());
        ASSERT_NE(Popup(), nullptr);
        // The button is tested for null as well, because the condition is polled from the first
        // moment of the popup.
        ASSERT_TRUE(TickUntil([&] { return Popup()->GetClaimButton() && Popup()->GetClaimButton()->isVisible(); }, 400)) << "the claim button shows";
    }
    // A fresh player whose next level gives these rewards reaches it, and the popup plays until
    // its claim button shows.
    void ShowTheLevelUpOf(const char* rewards) {
        // The table comes first, then the player goes back to index 0, and then level 2 is
        // reported. Reporting it earlier would use the rewards of the table before.
        SetLevels(rewards);
        Player()->SetLevelIndex(0);
        ReachLevel(0, 1);
        ShowUntilClaim();
    }
    void ClaimUntilClosed() {
        // The button's visibility isn't checked here, so this belongs after ShowUntilClaim.
        Tap(Popup(), Popup()->GetClaimButton());
        ASSERT_TRUE(TickUntil([&] { return !Open(); }, 400)) << "the claim closes the popup";
    }
};

// One popup is driven through all rows. Each row swaps level 2's rewards and resets the level,
// which makes the same level-up due again. The hidden names thus also catch a node that the row
// before left visible: the first row shows Panel_Unlock1 and the second expects it gone.
TEST_F(LevelUpPopupTest, EachLevelsRewardsShowInTheirPhasesAndTheClaimClosesThePopup) {
    struct Row {
        const char* what;
        const char* rewards;
        // A scene spoilt before the popup shows: its animation is taken out.
        const char* missingAnimation;
        // A null coinsText skips the check of the figure, for levels that give no coins.
        std::vector<const char*> shown, hidden;
        const char* coinsText;
    };
    // The two rows that remove an animation stand last, so no row that needs the full timeline
    // runs after them. With the coins' entry animation gone the figure is still expected to read
    // "5", so filling in the text doesn't depend on playing that phase.
    const Row rows[] = {
        {"coins, two power-ups, spins and an unlock",
         R"({"type": "coins", "quantity": 1500}, {"type": "powerup", "uId": 501, "quantity": 2}, {"type": "powerup", "uId": 502, "quantity": 3},
            {"type": "spin", "quantity": 4}, {"type": "powerup", "uId": 503, "unlock": true})",
         nullptr, {"ProjectNode_Coins_Energy", "Image_PowerUp_1", "Image_PowerUp_2", "Icon_StoreSpins", "Panel_Unlock1"},
         {"Image_PowerUp_3", "Image_Finisher", "Panel_Unlock2"}, "1,500"},
        {"coins alone still end on the claim button", R"({"type": "coins", "quantity": 200})", nullptr,
         {"ProjectNode_Coins_Energy"}, {"Panel_Rewards", "Panel_Unlock1"}, "200"},
        {"power-ups alone start with their phase", R"({"type": "powerup", "uId": 501, "quantity": 1})", nullptr,
         {"Image_PowerUp_1"}, {"ProjectNode_Coins_Energy", "Panel_Unlock1"}, nullptr},
        {"a phase whose animation is missing is passed at once", R"({"type": "coins", "quantity": 5}, {"type": "spin", "quantity": 1})",
         PaloSceneLevelUp::kAnimInCoins, {"Icon_StoreSpins"}, {}, "5"},
        {"a way out that is missing closes at once", R"({"type": "spin", "quantity": 1})", PaloSceneLevelUp::kAnimOutPowerUps,
         {"Icon_StoreSpins"}, {}, nullptr},
    };
    ShowMenu();
    for (const Row& row : rows) {
        SetLevels(row.rewards);
        Player()->SetLevelIndex(0);
        ReachLevel(0, 1);
        // Without this check a level-up that was never registered would surface later as a popup
        // that fails to open.
        ASSERT_TRUE(LevelingManager::GetInstance()->IsLevelUpDue()) << row.what;
        if (row.missingAnimation) {
            // Loaded ahead, so that the popup's own timeline can be spoilt before it shows.
            mScenes->FindView(PaloSceneLevelUp::kViewName)->Load(false);
            ASSERT_NE(Popup(), nullptr) << row.what;
            // The timeline exists only once the view is loaded, hence the load above. Removing the
            // entry makes the popup meet a phase it can't play, and it still has to reach the
            // claim button or close.
            Popup()->GetTimeline()->removeAnimationInfo(row.missingAnimation);
        }
        // This comes before the popup shows, so that the claim sound checked at the end belongs to
        // this row.
        mSounds.Clear();
        ShowUntilClaim();
        // Showing the popup is what uses up the pending level-up; the claim hasn't been tapped yet
        // at this point.
        EXPECT_FALSE(LevelingManager::GetInstance()->IsLevelUpDue()) << row.what << ": the level-up is no longer pending";
        for (const char* name : row.shown) EXPECT_TRUE(Shown(PaloSceneLevelUp::kViewName, name)) << row.what << ": " << name;
        for (const char* name : row.hidden) EXPECT_FALSE(Shown(PaloSceneLevelUp::kViewName, name)) << row.what << ": " << name;
        if (row.coinsText) EXPECT_EQ(TextOf(PaloSceneLevelUp::kViewName, "Text_CoinsWon"), Grouped(row.coinsText)) << row.what;
        // The player's index is 1 here and the title counts from 1, which gives "2".
        EXPECT_EQ(TextOf(PaloSceneLevelUp::kViewName, "Text_Title"), "2") << row.what << ": the new level's number";
        ClaimUntilClosed();
        EXPECT_TRUE(mSounds.Played("SFX_UI_Claim")) << row.what;
    }
}

// The rewards of the second phase stand side by side about the row's middle, in their order
// (power-ups, finisher, spins), whatever the level gives: a lone spin does not sit at the row's
// right end where the slots before it would be.
TEST_F(LevelUpPopupTest, TheShownRewardsStandTogetherAboutTheRowsMiddle) {
    // The shown names have to be listed from left to right, as the checks below compare neighbours
    // in this order.
    struct Row {
        const char* what;
        const char* rewards;
        std::vector<const char*> shown;
    };
    const Row rows[] = {
        {"a lone spin", R"({"type": "coins", "quantity": 5000}, {"type": "spin", "quantity": 1})", {"Icon_StoreSpins"}},
        {"a power-up and spins", R"({"type": "powerup", "uId": 501, "quantity": 2}, {"type": "spin", "quantity": 3})",
         {"Image_PowerUp_1", "Icon_StoreSpins"}},
        {"two power-ups and a finisher",
         R"({"type": "powerup", "uId": 501, "quantity": 1}, {"type": "powerup", "uId": 502, "quantity": 1}, {"type": "finisher", "uId": 504, "quantity": 1})",
         {"Image_PowerUp_1", "Image_PowerUp_2", "Image_Finisher"}},
        {"every slot",
         R"({"type": "powerup", "uId": 501, "quantity": 1}, {"type": "powerup", "uId": 502, "quantity": 1}, {"type": "powerup", "uId": 503, "quantity": 1},
            {"type": "finisher", "uId": 504, "quantity": 1}, {"type": "spin", "quantity": 1})",
         {"Image_PowerUp_1", "Image_PowerUp_2", "Image_PowerUp_3", "Image_Finisher", "Icon_StoreSpins"}},
    };
    ShowMenu();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShowTheLevelUpOf(row.rewards);
        auto* panel = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Panel_Rewards");
        auto* first = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Image_PowerUp_1");
        auto* second = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Image_PowerUp_2");
        ASSERT_NE(panel, nullptr);
        // These two slots are only required to exist, whether or not the row's level fills them.
        ASSERT_TRUE(first && second);
        // The positions are taken in the order of the row's names and all later checks work on
        // this list.
        std::vector<float> xs;
        for (const char* name : row.shown) {
            auto* node = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_TRUE(Shown(PaloSceneLevelUp::kViewName, name)) << name;
            xs.push_back(node->getPositionX());
        }
        // Half the panel's width is compared directly with the nodes' positions, so this holds for
        // nodes placed in the panel's own coordinates.
        const float middle = panel->getContentSize().width / 2;
        // For a lone reward the first and last positions are the same, so this asks for the node
        // itself to stand at the middle. For several it is the midpoint between the outer two,
        // within half a unit.
        EXPECT_NEAR((xs.front() + xs.back()) / 2, middle, 0.5f) << "the shown rewards stand about the row's middle";
        // The first gap is the measure for the others. A single reward skips the loop, which also
        // keeps xs[1] from being read when there is none.
        for (size_t i = 1; i < xs.size(); ++i) {
            EXPECT_GT(xs[i], xs[i - 1]) << row.shown[i] << " stands after " << row.shown[i - 1];
            EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 0.5f) << row.shown[i] << ": one pitch apart";
        }
        if (xs.size() > 1) EXPECT_GT(xs[1] - xs[0], 90.0f) << "the slots keep apart by about their width";
        auto* spins = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Icon_StoreSpins");
        auto* count = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Text_Spin_Count");
        ASSERT_TRUE(spins && count);
        // The count moves with its icon, so it is checked only where the level gives spins;
        // elsewhere its place has no meaning. Half the icon's width is the distance allowed.
        if (spins->isVisible()) {
            EXPECT_NEAR(count->getPositionX(), spins->getPositionX(), spins->getContentSize().width / 2) << "the spin count stays by its icon";
        }
        ClaimUntilClosed();
    }
}

// The coins row stands about the card's middle as a whole: the coins and their figure alone when
// the level gives no energy (not where they would stand beside the energy), and the two pairs
// together when it does.
TEST_F(LevelUpPopupTest, TheCoinsRowStandsAboutTheCardsMiddle) {
    // The energy flag decides which part ends the row on the right: the coins' figure or the
    // energy's.
    struct Row {
        const char* what;
        const char* rewards;
        bool energy;
    };
    const Row rows[] = {
        {"coins alone", R"({"type": "coins", "quantity": 200})", false},
        {"a one-digit figure before a spin", R"({"type": "coins", "quantity": 5}, {"type": "spin", "quantity": 1})", false},
        {"coins and an energy recharge", R"({"type": "coins", "quantity": 750}, {"type": "energyRecharge", "quantity": 1})", true},
    };
    ShowMenu();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShowTheLevelUpOf(row.rewards);
        auto* card = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, "Panel_Card");
        ASSERT_NE(card, nullptr);
        // Each part's left and right ends in the window.
        auto span = [&](const char* name) {
            // A fatal assertion can't be used in a lambda that returns a value, so a missing node
            // is reported here and then gives an empty span.
            auto* node = Child<palo2d::Node>(PaloSceneLevelUp::kViewName, name);
            EXPECT_NE(node, nullptr) << name;
            if (!node || !node->getParent()) return std::pair<float, float>{0, 0};
            const palo2d::Rect box = node->getBoundingBox();
            // A bounding box is in the coordinates of the node's parent, so the parent does the
            // conversion. In window coordinates parts with different parents can be compared with
            // one another and with the card.
            return std::pair<float, float>{node->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()}).x,
                                           node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMinY()}).x};
        };
        const auto coins = span("Image_CoinsLarge");
        const auto figure = span("Text_CoinsWon");
        EXPECT_TRUE(Shown(PaloSceneLevelUp::kViewName, "Text_CoinsWon"));
        EXPECT_EQ(Shown(PaloSceneLevelUp::kViewName, "Image_Energy"), row.energy);
        EXPECT_EQ(Shown(PaloSceneLevelUp::kViewName, "Text_EnergyValue"), row.energy);
        // The end of one part is compared with the start of the next, which rules out an overlap
        // as well as a wrong order.
        EXPECT_LT(coins.second, figure.first) << "the coins stand left of their figure, apart";
        // Without energy the row ends at the coins' figure. With it the end moves to the energy's
        // value, so that both pairs count as one row.
        float right = figure.second;
        if (row.energy) {
            const auto energy = span("Image_Energy");
            const auto value = span("Text_EnergyValue");
            EXPECT_LT(figure.second, energy.first) << "the energy stands right of the coins' figure";
            EXPECT_LT(energy.second, value.first) << "and its figure right of it";
            right = value.second;
        }
        const float middle = card->convertToWorldSpace({card->getContentSize().width / 2, 0}).x;
        // The midpoint of the outer ends has to match the card's. A row from 100 to 300, for
        // example, needs a card centred on 200, give or take 1.
        EXPECT_NEAR((coins.first + right) / 2, middle, 1.0f) << "the row's ends lie as far from the card's middle";
        ClaimUntilClosed();
    }
}

// Going from index 0 to 2 sends two reports before the popup opens once. The title is then "3" and
// the coins are level 3's 50 from the fixture's table, not the 20 given to level 2 here.
TEST_F(LevelUpPopupTest, TwoLevelsInOneGameShowTheLastLevelReached) {
    ShowMenu();
    SetLevels(R"({"type": "coins", "quantity": 20})");
    Player()->SetLevelIndex(0);
    ReachLevel(0, 2);
    ShowUntilClaim();
    EXPECT_EQ(TextOf(PaloSceneLevelUp::kViewName, "Text_Title"), "3");
    EXPECT_EQ(TextOf(PaloSceneLevelUp::kViewName, "Text_CoinsWon"), "50");
    ClaimUntilClosed();
}

// There are two unlock slots, and the gold rush is sorted behind the power-up and the finisher. It
// is left over when the slots run out, and its bit stays among the pending kinds even after the
// claim button has appeared.
TEST_F(LevelUpPopupTest, OnlyTwoOfThreeUnlocksAreShownAndTheUnlockOutIsPlayed) {
    ShowMenu();
    SetLevels(R"({"type": "powerup", "uId": 501, "unlock": true}, {"type": "finisher", "uId": 503, "unlock": true},
                 {"type": "goldRushGame", "quantity": 1})");
    Player()->SetLevelIndex(0);
    ReachLevel(0, 1);
    ShowUntilClaim();
    EXPECT_EQ(Popup()->GetUnlockSlot(), 2);
    EXPECT_NE(Popup()->GetPendingKinds() & LevelUpRewardPlan::kGoldRushUnlock, 0u) << "the gold-rush unlock, third, is never shown";
    EXPECT_TRUE(Shown(PaloSceneLevelUp::kViewName, "Panel_Unlock2"));
    // What sounded while the popup played is dropped, so the title sound below has to come from
    // the claim.
    mSounds.Clear();
    ClaimUntilClosed();
    EXPECT_TRUE(mSounds.Played("SFX_INGAME_GOLDRUSH_Title")) << "a level with a gold rush sounds its title on the claim";
}

// With no other unlock ahead of it the gold rush gets the first slot, unlike the level with three
// unlocks, where it never gets one.
TEST_F(LevelUpPopupTest, AGoldRushUnlockShowsItsPictureAndTitleInTheFirstSlot) {
    constexpr const char* kGoldRushIcon = "Common/BonusFervoItemGoldCover.png";
    ShowMenu();
    // The menu's sheets hold the gold rush's picture, as the game's do.
    ASSERT_NE(palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kGoldRushIcon), nullptr);
    SetLevels(R"({"type": "goldRushGame", "quantity": 1})");
    Player()->SetLevelIndex(0);
    ReachLevel(0, 1);
    ShowUntilClaim();
    EXPECT_EQ(Popup()->GetUnlockSlot(), 1);
    EXPECT_TRUE(Shown(PaloSceneLevelUp::kViewName, "Panel_Unlock1"));
    // The expected text is the string's id itself.
    EXPECT_EQ(TextOf(PaloSceneLevelUp::kViewName, "Text_UnlockName1"), "STRID_CORE_GOLDRUSH_TITLE");
    auto* icon = Child<palo2d::ui::ImageView>(PaloSceneLevelUp::kViewName, "Image_UnlockIcon1");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(std::string(icon->getTextureFile().c_str()), kGoldRushIcon);
    ClaimUntilClosed();
}

// ---- The single-player results ------------------------------------------------------------------

class SinglePlayerResultsTest : public EndOfGameScreensTest {
protected:
    // The double-coins tests derive from this class and use the same name, as the offer is a node
    // inside this view.
    static constexpr const char* kView = PaloSceneWrapSinglePlayer::kViewName;
    PaloSceneWrapSinglePlayer* Results() const { return Screen<PaloSceneWrapSinglePlayer>(kView); }
    // The results read these fields when they are shown, so this has to come before ShowResults.
    // It changes the summary alone: the player's wallet is not credited with the coins given here.
    void SetLastGame(int32_t score, int32_t coins, int32_t lines, int32_t multiplier, int32_t xp, bool newBest) {
        Zazi::RivoriApp::MarathonGameSummary& summary = Player()->GetMarathonStats();
        summary.mLastScore = score;
        summary.mLastGameCoins = coins;
        summary.mLastLinesCleared = lines;
        summary.mLastMultiplier = multiplier;
        summary.mLastXp = xp;
        summary.mNewHighScore = newBest;
    }
    // The results as a finished game reaches them, played to the end of the replay.
    void ShowResults() {
        // There are two waits because the replay is still running when the scene has arrived.
        // Checks made after the first would read counters in mid-count, and the buttons wouldn't
        // act yet.
        mScenes->ChangeScene(kView, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kView; }));
        ASSERT_NE(Results(), nullptr);
        ASSERT_TRUE(TickUntil([&] { return !Results()->IsReplaying(); }, 600)) << "the replay ends";
    }
    // The title is a child of the ring's layer and is looked up there, because the three rings
    // each have a node of the same name.
    std::string RingTitle(const char* ring) const {
        auto* layer = Child<Zazi::RivoriApp::PaloLayerProgressTimer>(kView, ring);
        auto* title = layer ? dynamic_cast<palo2d::ui::Text*>(layer->getChildByName("Text_Title")) : nullptr;
        return title ? std::string(title->getString().c_str()) : "<missing>";
    }
    // The ticks let the ring finish filling before it is read. A missing layer or ring gives -1,
    // which no real percentage can match.
    float RingTarget(const char* ring) {
        auto* layer = Child<Zazi::RivoriApp::PaloLayerProgressTimer>(kView, ring);
        Tick(100);
        return layer && layer->GetRing() ? layer->GetRing()->getPercentage() : -1.0f;
    }
};

TEST_F(SinglePlayerResultsTest, TheReplayEndsOnTheGamesNumbers) {
    // The texts are written with commas and go through Grouped where the screen groups digits. The
    // multiplier and experience titles are compared as they stand.
    struct Row {
        const char* what;
        int32_t score, coins, lines, multiplier, xp;
        bool newBest;
        const char *scoreText, *coinsText, *linesTitle, *multiplierTitle, *xpTitle;
        bool counterSound;
        int32_t doubleCoinsAmount;
    };
    // The counter sound follows the coins: the first game has a score, lines and experience but no
    // coins, and is expected to be silent. In the last row 160 lines exceed the cap of 150, so the
    // ring stops at 100 percent while its title still says 160.
    const Row rows[] = {
        // First, as the offer keeps the amount it was last given while the view stays loaded.
        {"a game that won no coins", 900, 0, 3, 1, 5, false, "900", "0", "3", "X1", "+5", false, 0},
        {"a game with coins", 12345, 150, 42, 7, 20, false, "12,345", "150", "42", "X7", "+20", true, 150},
        {"a new best score", 1234567, 20, 160, 40, 30, true, "1,234,567", "20", "160", "X40", "+30", true, 20},
    };
    ShowMenu();
    for (const Row& row : rows) {
        SetLastGame(row.score, row.coins, row.lines, row.multiplier, row.xp, row.newBest);
        // The sounds are cleared before the results open, as both sound checks concern the replay
        // of this row.
        mSounds.Clear();
        ShowResults();
        EXPECT_EQ(TextOf(kView, "Text_LastGameScore"), Grouped(row.scoreText)) << row.what;
        // The second score label is filled as well in games that set no new best.
        EXPECT_EQ(TextOf(kView, "Text_LastGameScore_HighScore"), Grouped(row.scoreText)) << row.what;
        EXPECT_EQ(TextOf(kView, "Text_LastGameCoinsWon"), Grouped(row.coinsText)) << row.what;
        EXPECT_EQ(RingTitle("ProjectNode_LastGameLinesCleared"), Grouped(row.linesTitle)) << row.what;
        EXPECT_EQ(RingTitle("ProjectNode_LastGameMultiplier"), row.multiplierTitle) << row.what;
        EXPECT_EQ(RingTitle("ProjectNode_LastGameXP"), row.xpTitle) << row.what;
        EXPECT_EQ(mSounds.Played("SFX_UI_WrapScreen_Counter"), row.counterSound) << row.what;
        EXPECT_TRUE(mSounds.Played("SFX_UI_WrapScreen_ComboMissing")) << row.what << ": nothing was equipped";
        auto* offer = Child<Zazi::RivoriApp::PaloLayer2xCoins>(kView, "FileNode_2XCoins");
        ASSERT_NE(offer, nullptr);
        // In these rows the amount on offer equals the coins won, as the reward doubles them by
        // paying them once more.
        EXPECT_EQ(offer->GetCoinAmount(), row.doubleCoinsAmount) << row.what;
        EXPECT_FALSE(Shown(kView, "Panel_Touch_Absorb")) << row.what << ": the buttons work";
        // Lines and multiplier rings are capped; the experience is not (default caps 150, 30, 30).
        if (row.newBest) EXPECT_FLOAT_EQ(RingTarget("ProjectNode_LastGameLinesCleared"), 100.0f) << row.what;
        // Back to the menu, which unloads nothing: the next row shows the same view again.
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << row.what;
    }
}

// The back key is handled in both cases, so the return value can't tell them apart. The difference
// lies in the scene: it stays while the replay runs and leaves for the menu afterwards.
TEST_F(SinglePlayerResultsTest, TheBackKeyWaitsForTheReplayAndThenContinues) {
    ShowMenu();
    SetLastGame(100, 10, 1, 1, 1, false);
    mScenes->ChangeScene(kView, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kView; }));
    // The test is worthless if the replay has already ended here, so this stops it. That is also
    // why the scene is changed by hand and not through ShowResults, which waits for the end.
    ASSERT_TRUE(Results()->IsReplaying());
    EXPECT_TRUE(Results()->OnBackPressed()) << "handled";
    Tick(5);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), kView) << "nothing happens during the replay";
    ASSERT_TRUE(TickUntil([&] { return !Results()->IsReplaying(); }, 600));
    EXPECT_TRUE(Results()->OnBackPressed());
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    EXPECT_EQ(mScenes->GetSceneHistory().size(), 1u) << "the main menu is the only scene of the history";
}

// The header's coins arrive in two steps. With b coins before, the wallet holds b + 130 from the
// start, while the header goes from b to b + 30 when the results are left and to b + 130 on the
// popup's claim.
TEST_F(SinglePlayerResultsTest, ContinueAfterALevelUpShowsThePopupBeforeTheMenu) {
    ShowMenu();
    SetLevels(R"({"type": "coins", "quantity": 100})");
    Player()->SetLevelIndex(0);
    ReachLevel(0, 1);
    SetLastGame(5000, 30, 10, 2, 40, false);
    // As a game's end leaves them: the header's coins held at what the player had before its awards.
    Zazi::RivoriApp::PlayerWalletCounters* counters = Zazi::RivoriApp::PlayerWalletCounters::GetInstance();
    // The order matters. The refresh brings the header up to date, the value is noted, and only
    // then are the counters detached, so the coins added next reach the wallet and not the header.
    counters->Refresh();
    const int32_t before = counters->GetCoins();
    counters->SetLive(false);
    Player()->AddCoins(130, 0, kelvstl::string());  // the game's 30 and the level's 100
    ShowResults();
    Tap(Results(), Results()->GetContinueButton());
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen(PaloSceneLevelUp::kViewName); }, 300)) << "the level-up popup opens";
    // The popup opens over the results, and the change to the menu happens only after it closes.
    EXPECT_EQ(mScenes->GetCurrentSceneName(), kView) << "the menu waits for the popup";
    auto* popup = Screen<PaloSceneLevelUp>(PaloSceneLevelUp::kViewName);
    // This is read before the wait, so the check after it can tell whether the popup moved the
    // header while its phases played.
    const int32_t withTheGamesCoins = counters->GetCoins();
    EXPECT_EQ(withTheGamesCoins, before + 30) << "the results handed the game's coins over";
    ASSERT_TRUE(TickUntil([&] { return popup->GetClaimButton()->isVisible(); }, 400));
    EXPECT_EQ(counters->GetCoins(), withTheGamesCoins) << "the level's coins are not in the header before Claim";
    Tap(popup, popup->GetClaimButton());
    // No tick lies between the tap and this check: the handover happens within the tap itself.
    EXPECT_EQ(counters->GetCoins(), withTheGamesCoins + 100) << "the claim hands the level's coins to the header";
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }, 600)) << "then the main menu";
    EXPECT_FALSE(mScenes->HasOpenPopups());
}

TEST_F(SinglePlayerResultsTest, ContinueAfterACompletedPowerUpGoalShowsItsUnlockBeforeTheMenu) {
    using Zazi::RivoriApp::GoalManager;
    using Zazi::RivoriApp::PaloHelperUnlockPopup;
    using Zazi::RivoriApp::StatsManager;
    (void)PaloHelperUnlockPopup::IsReaderRegistered();
    // A power-up goal of the standard section, whose prize unlocks power-up 501.
    AddContainer(u"Goals", R"({"goals": [{"id": 990, "active": true, "type": "skill", "section": "standard", "name": "STRID_GOAL_SKILL",
        "taskType": "linesCleared", "taskValue": 40, "prizeAward": [{"prizeType": "helperUnlock", "prizeValue": 501}]}]})");
    // The goals are read from the store here, so the container has to be added first. The status
    // looked up below wouldn't be found without it.
    GoalManager::GetInstance()->Init();
    ShowMenu();
    Zazi::RivoriApp::GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(990);
    ASSERT_NE(status, nullptr);
    // The game just played completed it.
    status->mState = Zazi::RivoriApp::GoalStatus::kStateClaimable;
    SetLastGame(5000, 30, 40, 2, 10, false);
    ShowResults();
    Tap(Results(), Results()->GetContinueButton());
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen(PaloHelperUnlockPopup::kViewName); }, 300)) << "the unlock popup opens";
    EXPECT_EQ(mScenes->GetCurrentSceneName(), kView) << "the menu waits for the popup";
    // The same pointer is compared, not a copy of the goal. The goal manager has to stay alive as
    // long as the popup uses it.
    EXPECT_EQ(mScenes->FindView(PaloHelperUnlockPopup::kViewName)->mUserData, GoalManager::GetInstance()->FindGoal(990)) << "with the completed goal";
    auto* popup = Screen<PaloHelperUnlockPopup>(PaloHelperUnlockPopup::kViewName);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TickUntil([&] { return popup->GetClaimButton() && popup->GetClaimButton()->isVisible(); }, 400));
    Tap(popup, popup->GetClaimButton());
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }, 600)) << "then the main menu";
    EXPECT_FALSE(mScenes->HasOpenPopups());
    // The statistics hold the goals' statuses: both go, so that no later test meets a status
    // of a goal that is gone.
    GoalManager::DestroyInstance();
    StatsManager::DestroyInstance();
}

// The game's coins count once already, so a multiplier of 2 credits 250 x (2 - 1) = 250, while the
// label shows the full 500.
TEST_F(SinglePlayerResultsTest, TheCoinVideoCreditsTheCoinsWonOnceMore) {
    ShowMenu();
    SetLastGame(100, 250, 0, 0, 0, false);
    ShowResults();
    const int32_t before = Player()->CoinCount();
    Zazi::Messaging::MessageBasicRC<1> doubled(2);
    // The message is sent at once and not queued: the wallet is read on the next line, with no
    // tick and no run of the queue between them.
    Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgCoinMultiplierVideo, &doubled);
    EXPECT_EQ(Player()->CoinCount(), before + 250);
    EXPECT_EQ(TextOf(kView, "Text_LastGameCoinsWon"), "500");
    // The offer is spent: a second reward credits nothing.
    Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgCoinMultiplierVideo, &doubled);
    EXPECT_EQ(Player()->CoinCount(), before + 250);
}

TEST_F(SinglePlayerResultsTest, ACoinVideoMultiplierTheAmountRuleRefusesCreditsNothing) {
    ShowMenu();
    SetLastGame(100, 250, 0, 0, 0, false);
    ShowResults();
    const int32_t before = Player()->CoinCount();
    // Below two, above the multiplier's ceiling, past 32 bits: nothing credited and the offer
    // stays open; so does a total beyond what a wallet may hold.
    const intptr_t hostile[] = {-5000, 0, 1, 1001, 2147483647, static_cast<intptr_t>(99999999999), INTPTR_MIN, 4294967298};
    // The values sit around the limits and around the width of the number. 1001 is one above the
    // ceiling, and 4294967298 is 2^32 + 2, which would read as a valid 2 if it were cut to 32
    // bits. The label has to stay at 250 as well, since a refused reward must not change what the
    // screen says was won.
    for (intptr_t multiplier : hostile) {
        Zazi::Messaging::MessageBasicRC<1> reward(multiplier);
        Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgCoinMultiplierVideo, &reward);
        EXPECT_EQ(Player()->CoinCount(), before) << multiplier;
        EXPECT_EQ(TextOf(kView, "Text_LastGameCoinsWon"), "250") << multiplier;
    }
    // Its ceiling passes: a thousand times the coins.
    Zazi::Messaging::MessageBasicRC<1> most(1000);
    // That this one is accepted also shows that the refusals before it left the offer open. The
    // credit is 250 x 999 = 249750, as the first 250 belong to the game.
    Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgCoinMultiplierVideo, &most);
    EXPECT_EQ(Player()->CoinCount(), before + 999 * 250);
}

// The multiplier is valid here and the credit alone would be 60000000. What is refused is the
// total, 60000000 x 2.
TEST_F(SinglePlayerResultsTest, ACoinVideoWhoseTotalPassesTheWalletsLimitCreditsNothing) {
    ShowMenu();
    SetLastGame(100, 60000000, 0, 0, 0, false);
    ShowResults();
    const int32_t before = Player()->CoinCount();
    Zazi::Messaging::MessageBasicRC<1> doubled(2);
    Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgCoinMultiplierVideo, &doubled);
    EXPECT_EQ(Player()->CoinCount(), before) << "120000000 is beyond the coins' ceiling";
}

// The screen remembers that it asked for a login in order to share. Every way for that login to
// end has to clear the memory, or a later login made for another reason would post the score.
TEST_F(SinglePlayerResultsTest, AShareWaitsOnlyForTheLoginItStarted) {
    ShowMenu();
    SetOnline(true);
    SetLastGame(100, 0, 0, 0, 0, false);
    ShowResults();
    // The share takes the way through the login only for a player who isn't logged in, so the rest
    // depends on this.
    ASSERT_FALSE(Zazi::RivoriApp::SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    struct Row {
        const char* what;
        unsigned ending;
    };
    for (const Row& row : {Row{"a failed login", PaloSceneWrapSinglePlayer::kMsgLoginFailed}, Row{"a cancelled login", PaloSceneWrapSinglePlayer::kMsgLoginCancelled}}) {
        Results()->ShareScore();
        // The login's answer is queued, so the queue has to run before the ending is sent.
        Game()->ProcessQueue();
        // The stand-in session refuses every login: whatever it said, the login is over.
        Game()->MessageSend(row.ending);
        EXPECT_FALSE(Results()->IsShareAfterLogin()) << row.what;
        // A later login of someone else's doing shares nothing (a share would ask for a login again).
        Game()->MessageSend(PaloSceneWrapSinglePlayer::kMsgLoggedIn);
        EXPECT_FALSE(Results()->IsShareAfterLogin()) << row.what;
    }
    // A login still under way when the screen leaves is forgotten with it.
    Results()->ShareScore();
    // The first request is answered by this run of the queue. The second is left unanswered on
    // purpose, so that the scene changes while the login is still pending.
    Game()->ProcessQueue();
    Results()->ShareScore();
    mScenes->ChangeScene("CoverFlow", true);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    // The view stays loaded after the change of scene, which is why its flag can still be read.
    EXPECT_FALSE(Results()->IsShareAfterLogin());
}

// ---- The gold-rush results ----------------------------------------------------------------------

class GoldRushResultsTest : public EndOfGameScreensTest {
protected:
    static constexpr const char* kView = PaloSceneWrapGoldRush::kViewName;
    PaloSceneWrapGoldRush* Results() const { return Screen<PaloSceneWrapGoldRush>(kView); }
    // This screen has no replay to wait for, so it is ready as soon as the transition ends.
    void ShowResults(int32_t coins) {
        Player()->GetMarathonStats().mLastGameCoins = coins;
        mScenes->ChangeScene(kView, true);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kView; }));
        ASSERT_NE(Results(), nullptr);
    }
    bool BackOnTheMenu() { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }
};

// Both the claim and the landing are sent twice, as a double tap or several coins may do. The
// screen must leave once and report once.
TEST_F(GoldRushResultsTest, TheClaimLeavesWhenTheCoinsHaveLanded) {
    ShowMenu();
    ShowResults(12500);
    EXPECT_EQ(TextOf(kView, "Text_CoinWon"), Grouped("12,500"));
    mSounds.Clear();
    Results()->Claim();
    Results()->Claim();
    EXPECT_TRUE(Results()->IsWaitingForLanding());
    Tick(3);
    // A few ticks pass without the landing message, and the scene must not have changed. It is the
    // message that lets the screen go, not the time.
    EXPECT_EQ(mScenes->GetCurrentSceneName(), kView) << "the screen waits for the coins";
    Game()->MessageSend(PaloSceneWrapGoldRush::kMsgCoinsLanded);
    Game()->MessageSend(PaloSceneWrapGoldRush::kMsgCoinsLanded);
    ASSERT_TRUE(TickUntil([&] { return BackOnTheMenu(); }));
    // The events are counted by kind, because other senders use the same message id and the number
    // of messages alone would say nothing.
    EXPECT_EQ(std::count(mSounds.viralEvents.begin(), mSounds.viralEvents.end(), PaloSceneWrapGoldRush::kViralGoldRushComplete), 1)
        << "one report of the finished gold rush";
}

// With 0 coins nothing flies, so no landing message will come. Waiting for one would keep the
// player on the screen; the claim has to leave by itself and still report the finished gold rush.
TEST_F(GoldRushResultsTest, NothingWonStillLeaves) {
    ShowMenu();
    ShowResults(0);
    mSounds.Clear();
    EXPECT_TRUE(Results()->OnBackPressed()) << "the back key claims";
    EXPECT_FALSE(Results()->IsWaitingForLanding()) << "no flight, so no landing to wait for";
    ASSERT_TRUE(TickUntil([&] { return BackOnTheMenu(); }));
    EXPECT_EQ(std::count(mSounds.viralEvents.begin(), mSounds.viralEvents.end(), PaloSceneWrapGoldRush::kViralGoldRushComplete), 1);
}

} // namespace
} // namespace EndOfGameScreens

// ---- The next-level popup -----------------------------------------------------------------------

namespace EndOfGameScreens {
namespace {

using Zazi::RivoriApp::NextLevelRewards;
using Zazi::RivoriApp::PaloSceneNextLevelPopup;

// A block is (level - 1) / 10 in whole numbers: level 10 gives 0, level 11 gives 1 and level 100
// gives 9. The borders are in the list because level / 10 would put 10, 20 and 100 one block too
// far.
TEST(NextLevelPopupRulesTest, TheBlockOfTenAndTheRingsFill) {
    const std::pair<int32_t, int32_t> blocks[] = {{1, 0}, {9, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {100, 9}};
    for (auto [level, block] : blocks) EXPECT_EQ(PaloSceneNextLevelPopup::LevelBlock(level), block) << "level " << level;
    struct Row {
        int32_t current, needed;
        float percent;
    };
    // 50 of 200 is 25 percent, and 300 of 100 stops at 100. When nothing is needed the ring is
    // full, even with no experience, so no division by 0 takes place.
    for (const Row& row : {Row{50, 200, 25.0f}, Row{0, 100, 0.0f}, Row{300, 100, 100.0f}, Row{10, 0, 100.0f}, Row{0, 0, 100.0f}}) {
        EXPECT_FLOAT_EQ(PaloSceneNextLevelPopup::ExperiencePercent(row.current, row.needed), row.percent) << row.current << " of " << row.needed;
    }
}

// The level is plain data and the two questions about a power-up come in as functions, so neither
// a screen nor a player is needed.
TEST(NextLevelPopupRulesTest, TheNextLevelsRewardsFillTheTwoLists) {
    Zazi::RivoriApp::Profile::LevelRecord level;
    const LevelReward rewards[] = {Reward("powerup", 2, 501), Reward("COINS", 300), Reward("finisher", 1, 503), Reward("Spin", 3),
                                   Reward("powerup", 1, 502),
                                   // Owned already, and unknown to the definitions: neither is listed.
                                   Reward("powerup", 1, 504, true), Reward("powerup", 1, 999, true),
                                   Reward("finisher", 1, 505, true), Reward("goldRushGame", 1), Reward("energy", 5)};
    for (const LevelReward& reward : rewards) level.mRewards.push_back(new LevelReward(reward));
    // The first function says which ids are owned and the second which are known. Here 504 is
    // dropped as owned and 999 as unknown, which leaves 505 as the one unlock. The filters matter
    // for unlocks; the rewards with a quantity go to the other list.
    const NextLevelRewards next = NextLevelRewards::Collect(&level, [](int32_t id) { return id == 504; }, [](int32_t id) { return id != 999; });
    ASSERT_EQ(next.powerUps.size(), 2u);
    EXPECT_EQ(next.powerUps[0].mUId, 501);
    EXPECT_EQ(next.powerUps[1].mUId, 502);
    EXPECT_EQ(next.finishers.size(), 1u);
    // Two power-ups and one finisher make 3.
    EXPECT_EQ(next.HelperCount(), 3);
    // The reward is spelt "COINS" above, so types are compared without regard to case, and the
    // same goes for "Spin".
    EXPECT_TRUE(next.hasCoins);
    EXPECT_EQ(next.coins, 300);
    ASSERT_EQ(next.unlocks.size(), 1u);
    EXPECT_EQ(next.unlocks[0].mUId, 505);
    EXPECT_EQ(next.UnlockListCount(), 3) << "the spins, the gold rush and one unlock";
    // A null level stands for the end of the table and gives empty lists, not a failure.
    const NextLevelRewards none = NextLevelRewards::Collect(nullptr, [](int32_t) { return false; }, [](int32_t) { return true; });
    EXPECT_EQ(none.HelperCount() + none.UnlockListCount(), 0);
    // The next level's coins as the level will grant them: a hostile amount promises none.
    for (int64_t hostile : {int64_t{-5000}, int64_t{2147483647}, int64_t{99999999999}, INT64_MIN}) {
        Zazi::RivoriApp::Profile::LevelRecord wide;
        wide.mRewards.push_back(new LevelReward(Reward("coins", hostile)));
        const NextLevelRewards promised = NextLevelRewards::Collect(&wide, [](int32_t) { return false; }, [](int32_t) { return true; });
        // The flag says that the level names coins, and the amount is judged separately. A refused
        // amount therefore leaves the flag set and the figure at 0.
        EXPECT_TRUE(promised.hasCoins) << hostile;
        EXPECT_EQ(promised.coins, 0) << hostile;
    }
    EXPECT_FALSE(none.hasCoins);
}

class NextLevelPopupTest : public EndOfGameScreensTest {
protected:
    static constexpr const char* kView = PaloSceneNextLevelPopup::kViewName;
    PaloSceneNextLevelPopup* Popup() const { return Screen<PaloSceneNextLevelPopup>(kView); }
    // The ticks give the popup time to open and build its lists before a test reads them.
    void Open() {
        mScenes->ShowViewByName(kView, nullptr);
        ASSERT_NE(Popup(), nullptr);
        Tick(40);
    }
    void Close() {
        Tap(Popup(), Popup()->getChildByName("Button_Close"));
        ASSERT_TRUE(TickUntil([&] { return !mScenes->IsViewOpen(kView); }));
    }
};

// One view is opened three times while the player moves through the table. Each opening has to
// rebuild the lists and their shift from the current level; what is left of the opening before
// would show as extra items or a drifting position.
TEST_F(NextLevelPopupTest, ThePopupShowsTheNextLevelAsItIsWhenItOpens) {
    ShowMenu();
    SetLevels(R"({"type": "coins", "quantity": 1200}, {"type": "powerup", "uId": 501, "quantity": 2},
                 {"type": "powerup", "uId": 502, "quantity": 1}, {"type": "finisher", "uId": 503, "quantity": 1}, {"type": "spin", "quantity": 3})");
    Player()->SetLevelIndex(0);
    // The experience is set directly, as the popup reads the player's own figures for the ring and
    // the two texts.
    Player()->SetXpToNextLevel(100);
    Player()->SetCurrentXp(40);
    Open();
    EXPECT_EQ(TextOf(kView, "Text_Current_XP"), Grouped("40 XP"));
    EXPECT_EQ(TextOf(kView, "Text_NextLevel_XP"), Grouped("/ 100 XP"));
    EXPECT_TRUE(Shown(kView, "Text_Coin_Reward"));
    EXPECT_EQ(TextOf(kView, "Text_Coin_Reward"), Grouped("1,200"));
    EXPECT_EQ(Popup()->GetHelperList()->getItems().size(), 3u) << "two power-ups, then the finisher";
    EXPECT_EQ(Popup()->GetUnlockList()->getItems().size(), 1u) << "the spins";
    // The shift is half the list's width: 3 x 100 / 2 = 150 to the left. With no items it has to
    // return to 0, which the second opening checks.
    EXPECT_FLOAT_EQ(Popup()->GetHelperListShift(), -150.0f) << "three elements of 100 move the list left by one and a half";
    // The markers count from 0, so the tenth has index 9 and closes the first block with level 10.
    EXPECT_EQ(Popup()->GetMarker(0)->GetLevel(), 1);
    EXPECT_EQ(Popup()->GetMarker(9)->GetLevel(), 10);
    Close();

    // A level-up later (to level 2, whose next level gives 50 coins only): the popup shows that
    // level, not the one it was first built for, and its lists do not drift.
    ReachLevel(0, 1);
    Open();
    EXPECT_EQ(TextOf(kView, "Text_Coin_Reward"), "50");
    EXPECT_EQ(Popup()->GetHelperList()->getItems().size(), 0u);
    EXPECT_FLOAT_EQ(Popup()->GetHelperListShift(), 0.0f);
    Close();

    // The last level of the table has no next level: nothing is listed and no coins show.
    Player()->SetLevelIndex(4);
    Player()->SetXpToNextLevel(0);
    Open();
    EXPECT_FALSE(Shown(kView, "Text_Coin_Reward"));
    EXPECT_EQ(Popup()->GetUnlockList()->getItems().size(), 0u);
    Close();
}

// The indexes lie on both sides of a border. Index 9 is level 10 and still shows 1 to 10, while
// index 10 is level 11 and shows 11 to 20.
TEST_F(NextLevelPopupTest, TheMarkersShowTheBlockOfTheCurrentLevel) {
    ShowMenu();
    // No rewards at all for level 2: the empty text leaves a valid empty list in the table's JSON.
    SetLevels("");
    // The higher indexes lie past the five levels of the table, so the markers have to follow the
    // player's level and not the table's length.
    for (auto [index, first] : {std::pair{9, 1}, std::pair{10, 11}, std::pair{19, 11}, std::pair{20, 21}}) {
        Player()->SetLevelIndex(index);
        Open();
        EXPECT_EQ(Popup()->GetMarker(0)->GetLevel(), first) << "level " << index + 1;
        EXPECT_EQ(Popup()->GetMarker(9)->GetLevel(), first + 9) << "level " << index + 1;
        Close();
    }
}

} // namespace
} // namespace EndOfGameScreens

namespace EndOfGameScreens {
namespace {

// ---- The double-coins offer -----------------------------------------------------------------------

class DoubleCoinsOfferTest : public SinglePlayerResultsTest {
protected:
    using SuperSonicAdj = Zazi::RivoriApp::SuperSonicAdj;
    // The manager outlives a single test unless it is dropped, and it would carry this test's
    // configuration into the next.
    ~DoubleCoinsOfferTest() override { SuperSonicAdj::DestroyInstance(); }
    // The rewarded-video manager made over the configuration, online, its network initialised.
    void StartVideos(bool configured) {
        // The connection and the configuration are set before the old manager is dropped, so that
        // the new one finds both when it is made and initialised.
        SetOnline(true);
        Store()->AddContainer(new JsonSettingsStore::Container(configured ? TestSupport::RewardedVideoSettingsJson() : u"{}", u"AdManager"));
        SuperSonicAdj::DestroyInstance();
        SuperSonicAdj::GetInstance()->Init("1.0");
    }
    // The offer belongs to the results view, so this needs the results to have been shown.
    Zazi::RivoriApp::PaloLayer2xCoins* Offer() const { return Child<Zazi::RivoriApp::PaloLayer2xCoins>(kView, "FileNode_2XCoins"); }
    std::string Played() const { return Offer()->GetPlayedAnimation().c_str(); }
    palo2d::Node* OfferButton() const { return Child<palo2d::Node>(kView, "Button_2xCoins"); }
};

TEST_F(DoubleCoinsOfferTest, WithAVideoTheOfferShowsAndWatchingItCreditsTheCoinsOnce) {
    // The scripted network is made before StartVideos, so it is already there when the manager
    // initialises.
    TestSupport::ScriptedRewardedVideoProvider network;
    ShowMenu();
    StartVideos(true);
    SetLastGame(100, 250, 0, 0, 0, false);
    ShowResults();
    ASSERT_NE(Offer(), nullptr);
    Tick(30);
    EXPECT_EQ(Played(), "animation_AdsAvailable");
    EXPECT_TRUE(Shown(kView, "Panel_Offer"));
    EXPECT_EQ(Offer()->GetCoinAmount(), 250);
    const int32_t before = Player()->CoinCount();
    Tap(Offer(), OfferButton());
    // The scripted network noted the request, so this proves that one video was asked for, and for
    // which placement.
    EXPECT_EQ(network.mPlacements, (std::vector<std::string>{"GAME_COINS_MULTIPLIER"}));
    // The reward arrives within the tap, as no tick lies between them. The offer closes with it,
    // which is what makes the later tap harmless.
    EXPECT_EQ(Player()->CoinCount(), before + 250) << "the reward doubles the coins won";
    EXPECT_TRUE(mSounds.Played("SFX_UI_ButtonTap"));
    EXPECT_FALSE(Offer()->IsOfferOpen());
    EXPECT_EQ(Played(), "animation_AdsNotAvailable");
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfacedForCoinsMultiplierSurfaced"), 1);
    // The offer is spent: a video that closes later does not light it again.
    network.SetHasVideo(true);
    Game()->MessageSend(Zazi::RivoriApp::PaloLayer2xCoins::kMsgVideoEnded);
    EXPECT_EQ(Played(), "animation_AdsNotAvailable");
    Tap(Offer(), OfferButton());
    EXPECT_EQ(Player()->CoinCount(), before + 250);
}

TEST_F(DoubleCoinsOfferTest, WithoutAVideoTheOfferStaysHiddenAndATapShowsNothing) {
    struct Row {
        const char* what;
        bool productNetwork;
        bool configured;
    };
    // The scripted network is created only in the second row. The first runs with the product's
    // own network and a full configuration, the second with a scripted network and an empty
    // configuration.
    for (const Row& row : {Row{"the product's network", true, true}, Row{"no configuration", false, false}}) {
        std::unique_ptr<TestSupport::ScriptedRewardedVideoProvider> network;
        if (!row.productNetwork) network = std::make_unique<TestSupport::ScriptedRewardedVideoProvider>();
        ShowMenu();
        StartVideos(row.configured);
        SetLastGame(100, 250, 0, 0, 0, false);
        ShowResults();
        Tick(30);
        EXPECT_EQ(Played(), "animation_AdsNotAvailable") << row.what;
        EXPECT_FALSE(Shown(kView, "Panel_Offer")) << row.what;
        const int32_t before = Player()->CoinCount();
        // The touch goes to the handler although the offer's panel is hidden, so the handler
        // itself has to refuse it.
        Offer()->OnTouch(OfferButton(), palo2d::ui::Widget::TouchEventType::ENDED);
        EXPECT_EQ(Player()->CoinCount(), before) << row.what;
        // The counter has to stay at 0, since an offer that was never visible must not count as
        // surfaced.
        EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfaced"), 0) << row.what << ": nothing surfaced";
        if (network) EXPECT_TRUE(network->mPlacements.empty()) << row.what;
        // Going back to the menu lets the next row open the results anew, with its own manager.
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << row.what;
    }
}

// The handler receives the touches a finger makes on the way, and those that are broken off. None
// of them may start a video or sound the tap, which are kept for the release.
TEST_F(DoubleCoinsOfferTest, ATouchThatIsNotReleasedShowsNoVideo) {
    TestSupport::ScriptedRewardedVideoProvider network;
    ShowMenu();
    StartVideos(true);
    SetLastGame(100, 250, 0, 0, 0, false);
    ShowResults();
    for (auto type : {palo2d::ui::Widget::TouchEventType::BEGAN, palo2d::ui::Widget::TouchEventType::MOVED,
                      palo2d::ui::Widget::TouchEventType::CANCELED}) {
        Offer()->OnTouch(OfferButton(), type);
    }
    EXPECT_TRUE(network.mPlacements.empty());
    EXPECT_FALSE(mSounds.Played("SFX_UI_ButtonTap"));
}

TEST_F(DoubleCoinsOfferTest, AVideoThatBecomesReadyLightsAnOpenOfferInItsCoinVariant) {
    TestSupport::ScriptedRewardedVideoProvider network;
    // The network starts without a video, so the offer is open but dark when the results appear.
    network.mHasVideo = false;
    ShowMenu();
    StartVideos(true);
    SetLastGame(100, 250, 0, 0, 0, false);
    ShowResults();
    EXPECT_EQ(Played(), "animation_AdsNotAvailable");
    // The variant is set before the message, because the animation's name is put together when the
    // offer lights. With variant 0 the name ends in "_Coin", unlike the plain one seen where no
    // variant was set.
    Offer()->SetAnimationVariant(0);
    network.SetHasVideo(true);
    // Making a video available isn't enough in this test's sequence: the message is what makes the
    // offer look again.
    Game()->MessageSend(Zazi::RivoriApp::PaloLayer2xCoins::kMsgVideoEnded);
    EXPECT_EQ(Played(), "animation_AdsAvailable_Coin");
}

} // namespace
} // namespace EndOfGameScreens
