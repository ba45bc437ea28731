// The tier badge and its stars, the taunt bubble, the mystery chest and the battle row over the
// shipped battle scene files: the row's state table for each action, friend flag and list kind,
// its countdown and taunt, its buttons' messages, and rows whose item or battle went away.
#include "BattleWidgetsFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerBattlesTierStars.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/battles/PaloLayerTauntBubble.h"
#include "screens/framework/PaloSceneManager.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace BattleWidgetTesting;
using palo2d::ui::Widget;

// Every scene part a widget missed, as "<file>#<name>".
struct HeardMisses {
    // The context is the vector handed to SetListener. The name is copied into a string there, so
    // it can be compared after the call that reported it; misses of other kinds are dropped.
    static void Hear(AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        if (kind == AssetMisses::Kind::kScenePart) static_cast<std::vector<std::string>*>(context)->push_back(name);
    }
};

// Calls a function inside the handling of one message id.
class DuringMessage : public Zazi::Messaging::IHandler {
public:
    // The action runs while MessageSend is still under way, which lets a test look at a row, or
    // pull its data away, in the middle of a tap.
    explicit DuringMessage(std::function<void(void*)> action) : mAction(std::move(action)) {}
    bool HandleMessage(unsigned int, void* data) override {
        mAction(data);
        return true;
    }
    std::function<void(void*)> mAction;
};

// Listens for missing scene parts and takes its widgets out of the scene again. This destructor
// runs before the base one, so the widgets are gone before the tier manager, time manager and
// clock they use.
class BattleWidgetsCheck : public BattleWidgetsTest {
protected:
    BattleWidgetsCheck() { AssetMisses::SetListener(&HeardMisses::Hear, &mMisses); }
    ~BattleWidgetsCheck() override {
        for (palo2d::Node* node : mNodes) node->removeFromParentAndCleanup(true);
        // The listener points at mMisses, a member, so it must be cleared before that vector is
        // destroyed.
        AssetMisses::SetListener(nullptr, nullptr);
    }
    // A node of another type gives null and is not added to the scene, so each test asserts the
    // result before using it. Placed nodes are remembered for removal in the destructor.
    template <typename T>
    T* Place(palo2d::Node* node) {
        auto* widget = dynamic_cast<T*>(node);
        if (!widget) return nullptr;
        mManager->GetRootScene()->addChild(widget);
        mNodes.push_back(widget);
        return widget;
    }
    // An item of the battle, kept alive as the list that owns it would.
    BattlesLobbyItemPtr Item(const std::shared_ptr<Battle>& battle) {
        // A row keeps only a weak hold on what it shows, so an item that nobody stored would be
        // gone as soon as SetEntry returned.
        mItems.push_back(std::make_shared<BattlesLobbyItem>(battle.get()));
        return mItems.back();
    }
    PaloLayerBattlesElement* Row() { return Place<PaloLayerBattlesElement>(PaloLayerBattlesElement::CreateRow()); }
    template <typename T>
    T* Nested(const char* file) {
        return Place<T>(BuildBattleLayer(file));
    }
    // Gives null both for a missing name and for a node of another type.
    template <typename T>
    static T* Part(palo2d::Node* root, const char* name) {
        return dynamic_cast<T*>(root->getChildByName(name));
    }
    // A missing node counts as not shown. The flag read is the node's own, so a star can be shown
    // here while the layer that holds it is hidden.
    static bool Shown(palo2d::Node* root, const char* name) {
        palo2d::Node* node = root->getChildByName(name);
        return node && node->isVisible();
    }

    std::vector<std::string> mMisses;
    std::vector<palo2d::Node*> mNodes;
    std::vector<BattlesLobbyItemPtr> mItems;
};

// ---- Tier stars and badge ----------------------------------------------------------------------

TEST_F(BattleWidgetsCheck, TheStarLevelUpPlaysAFlourishBeforeEachStarWithItsSound) {
    auto* stars = Nested<PaloLayerBattlesTierStars>(PaloLayerBattlesTierStars::kSceneFile);
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(stars->GetStarsTimeline(), nullptr);
    ASSERT_NE(stars->GetLevelUpTimeline(), nullptr);
    struct Case {
        int from, to, sounds, stepAtEnd;
    };
    // From 2 to 2 one flourish ends the sequence with no star; each gained star has its sound.
    for (const Case& c : {Case{0, 3, 3, 3}, Case{1, 3, 2, 3}, Case{2, 2, 0, 3}, Case{4, 5, 1, 5}}) {
        // Empties the record, so the count below belongs to this case alone.
        mHeard.Take();
        stars->PlayLevelUp(c.from, c.to);
        Frames(400);
        EXPECT_EQ(Count("698 SFX_UI_BATTLES_StarUp"), c.sounds) << c.from << " to " << c.to;
        EXPECT_EQ(stars->GetStepStars(), c.stepAtEnd) << c.from << " to " << c.to;
        for (int star = 1; star <= 5; ++star) {
            const bool lit = Shown(stars, ("Image_Star" + std::to_string(star)).c_str());
            if (c.to > c.from) EXPECT_EQ(lit, star <= c.to) << "star " << star << " after " << c.from << " to " << c.to;
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

TEST_F(BattleWidgetsCheck, AStarCountWithoutAStateChangesNothingAndIsAMiss) {
    auto* stars = Nested<PaloLayerBattlesTierStars>(PaloLayerBattlesTierStars::kSceneFile);
    ASSERT_NE(stars, nullptr);
    // Gives the layer a known state, so that the refused count of 9 can be seen to leave it alone.
    stars->SetStars(2);
    Frames(10);
    EXPECT_TRUE(Shown(stars, "Image_Star2"));
    EXPECT_FALSE(Shown(stars, "Image_Star3"));
    stars->SetStars(9);
    Frames(10);
    EXPECT_TRUE(Shown(stars, "Image_Star2")) << "the layer rests as it was";
    ASSERT_EQ(mMisses.size(), 1u);
    // The animation's name is built from the count, so a count the scene has no animation for is
    // reported once under the made-up name.
    EXPECT_EQ(mMisses[0], "Scene_Battles/Layer_Battles_TierStars.csb#animation_BattlesStar9");
    // A finished callback of another name of 21 characters is a star's arrival, not a flourish.
    mHeard.Take();
    // No frames run after this, so the step is still at its start value of 1. A real flourish
    // ending here would move it to 2, as the case 2 to 2 above moved to 3.
    stars->PlayLevelUp(1, 1);
    stars->OnLevelUpAnimationFinished("animation_StarLevelUX");
    EXPECT_EQ(stars->GetStepStars(), 1);
    EXPECT_EQ(Count("698 SFX_UI_BATTLES_StarUp"), 0);
}

TEST_F(BattleWidgetsCheck, TheBadgeShowsItsTierAndHidesTheStarsOfTierZero) {
    auto* badge = Nested<PaloLayerBattlesTier>(PaloLayerBattlesTier::kSceneFile);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->GetStars(), nullptr);
    ASSERT_NE(badge->GetTierImage(), nullptr);
    EXPECT_EQ(PaloLayerBattlesTier::TierImageName(3), "Common/Tier_3.png");
    badge->SetTier(3, 2);
    Frames(10);
    EXPECT_TRUE(badge->GetStars()->isVisible());
    EXPECT_TRUE(Shown(badge->GetStars(), "Image_Star2"));
    EXPECT_FALSE(Shown(badge->GetStars(), "Image_Star3"));
    // Uses a different star count from the call before, so the check below can tell that the
    // hidden layer really took the new one.
    badge->SetTier(0, 1);
    Frames(10);
    EXPECT_FALSE(badge->GetStars()->isVisible());
    EXPECT_TRUE(Shown(badge->GetStars(), "Image_Star1")) << "the stars still take the count";
    EXPECT_FALSE(Shown(badge->GetStars(), "Image_Star2"));
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// ---- Taunt bubble --------------------------------------------------------------------------------

TEST_F(BattleWidgetsCheck, TheBigBubbleMarksItsTauntReadOnceAndOnlyForAnItemStillHeld) {
    auto* bubble = Nested<PaloLayerTauntBubble>(PaloLayerTauntBubble::kSceneFile);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetBigBubbleImage(), nullptr);
    bubble->PlayBubble(PaloLayerTauntBubble::kBubbleBig);
    Frames(20);
    EXPECT_TRUE(bubble->GetBigBubbleImage()->isVisible());
    // The size is stored before it is matched to an animation. A size without one asks the scene
    // for nothing, and so no miss is reported.
    bubble->PlayBubble(7);
    EXPECT_EQ(bubble->bubbleSize, 7) << "an unknown size is stored";
    EXPECT_TRUE(mMisses.empty()) << "and plays nothing, which is no miss";

    mHeard.Take();
    bubble->OnTouch(bubble->GetBigBubbleImage(), Widget::TouchEventType::ENDED);
    EXPECT_TRUE(mHeard.Take().empty()) << "a tap before the owner set its item tells the lobby nothing";
    EXPECT_TRUE(bubble->isVisible());

    // The test holds the item's only strong reference. The bubble's ownerData must not keep it
    // alive, or the reset further down would change nothing.
    auto item = std::make_shared<BattlesLobbyItem>(std::shared_ptr<Battle>(MakeBattle("opp-1", kBattleActionPlay)));
    bubble->ownerData = item;
    bubble->OnTouch(bubble->GetBigBubbleImage(), Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(mHeard.Take().empty()) << "only a touch's end counts";
    bubble->OnTouch(bubble->GetBigBubbleImage(), Widget::TouchEventType::ENDED);
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>{"329"});
    // The message carries the item itself, which is how the receiver knows whose taunt was read.
    EXPECT_EQ(mHeard.lastData, item.get());
    EXPECT_FALSE(bubble->isVisible());

    // The tap above hid the bubble. It is shown again so that the missing item is the one reason
    // left for the next tap to do nothing.
    bubble->setVisible(true);
    item.reset();
    bubble->OnTouch(bubble->GetBigBubbleImage(), Widget::TouchEventType::ENDED);
    EXPECT_TRUE(mHeard.Take().empty()) << "the list let its item go";
    bubble->SetTauntText("STRID_CORE_BATTLE_TAUNT_2");
    EXPECT_EQ(bubble->GetTauntText()->getLocalizationKey(), "STRID_CORE_BATTLE_TAUNT_2");
}

// ---- Mystery chest -------------------------------------------------------------------------------

TEST_F(BattleWidgetsCheck, TheChestClaimsOnceThenShowsItsBoxInformation) {
    // A negative tier gives the plain box icon, and 0 is already a real tier with its own image.
    // The states run from 0 to 3, so 4 has no animation name.
    EXPECT_EQ(PaloLayerMysteryChest::MysteryBoxImagePath(-1), "Common/icon_mystery_box.png");
    EXPECT_EQ(PaloLayerMysteryChest::MysteryBoxImagePath(0), "Common/MysteryBox_0.png");
    EXPECT_STREQ(PaloLayerMysteryChest::StateAnimation(4), "");
    auto* chest = Nested<PaloLayerMysteryChest>(PaloLayerMysteryChest::kSceneFile);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->GetChestButton(), nullptr);
    palo2d::Node* burst = chest->getChildByName("FileNode_Burst");
    ASSERT_NE(burst, nullptr);
    for (int state : {0, 1, 2, 3}) {
        chest->PlayState(state);
        Frames(4);
        EXPECT_EQ(burst->isVisible(), state == kMysteryChestLoop) << state;
    }
    // An empty animation name must be skipped before the scene is searched, or it would be
    // recorded as a miss.
    chest->PlayState(4);
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();

    chest->SetTier(2);
    chest->SetMode(PaloLayerMysteryChest::kModeClaim);
    chest->OnTouch(chest->GetChestButton(), Widget::TouchEventType::CANCELED);
    EXPECT_FALSE(mManager->IsViewOpen("Popup_DBQClaim")) << "a cancelled touch opens nothing";
    chest->OnTouch(chest->GetChestButton(), Widget::TouchEventType::ENDED);
    // The view is looked for after one turn of the main loop, which gives the scene manager its
    // chance to open what the tap asked for.
    mDirector->mainLoop();
    EXPECT_TRUE(mManager->IsViewOpen("Popup_DBQClaim"));
    // The claim itself switches the chest to information. That keeps a second tap from claiming
    // again.
    EXPECT_EQ(chest->GetMode(), PaloLayerMysteryChest::kModeInfo);
    mManager->CloseTopView();
    // Lets the closed popup finish and unload before the next tap, so that the check for
    // Popup_DBQClaim below is about the new tap and not a leftover.
    Frames(60);
    mDirector->mainLoop();
    chest->OnTouch(chest->GetChestButton(), Widget::TouchEventType::ENDED);
    mDirector->mainLoop();
    EXPECT_TRUE(mManager->IsViewOpen("Popup_MysteryBoxInfo"));
    EXPECT_FALSE(mManager->IsViewOpen("Popup_DBQClaim"));
    // Attaching resets the tier, which was 2, to 0, so an owner has to set the tier after
    // attaching and not before.
    chest->AttachToScene();
    EXPECT_EQ(chest->GetTier(), 0);
    EXPECT_EQ(chest->GetMode(), PaloLayerMysteryChest::kModeInfo);
}

// ---- Battle row ----------------------------------------------------------------------------------

TEST_F(BattleWidgetsCheck, EachRowStatePlaysItsAnimationInEachList) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    struct Case {
        int32_t action;
        bool canTaunt, friendBattle;
        int32_t list;
        const char* animation;
        bool winLoss, timer, challenged;
    };
    // A spent taunt turns the nudge into the sent state. A friend's battle changes the animation
    // for play and result but not for taunt. The challenge line needs a friend's play row in the
    // current list, and the win and loss panel goes away for results, rematches and a taunt in the
    // friends list.
    const Case cases[] = {
        {kBattleActionPlay, true, false, kBattleListCurrent, "animation_Play", true, true, false},
        {kBattleActionPlay, true, true, kBattleListCurrent, "animation_FB", true, true, true},
        {kBattleActionPlay, true, true, kBattleListFriends, "animation_FB", true, true, false},
        {kBattleActionPlay, true, false, kBattleListHistory, "animation_Play", true, true, false},
        {kBattleActionTaunt, true, false, kBattleListCurrent, "animation_Nudge", true, false, false},
        {kBattleActionTaunt, false, false, kBattleListCurrent, "animation_Nudge_sent", true, false, false},
        {kBattleActionTaunt, true, true, kBattleListFriends, "animation_Nudge", false, false, false},
        {kBattleActionResult, true, false, kBattleListCurrent, "animation_Results", false, false, false},
        {kBattleActionResult, true, true, kBattleListFriends, "animation_FBresult", false, false, false},
        {kBattleActionRematch, true, false, kBattleListHistory, "animation_Historyrematch", false, false, false},
    };
    // One row runs through all the cases, as a recycled list row would, so each state has to undo
    // what the one before it showed or hid.
    for (const Case& c : cases) {
        auto battle = MakeBattle("opp-2", c.action);
        battle->mMyBattleRecord.mCanTaunt = c.canTaunt;
        battle->mFriend = c.friendBattle;
        row->SetEntry(Item(battle), c.list);
        Frames(10);
        const std::string what = std::string(c.animation) + " in list " + std::to_string(c.list);
        EXPECT_EQ(row->GetLastAnimation(), c.animation) << what;
        EXPECT_EQ(row->GetRowAction(), c.action) << what;
        EXPECT_EQ(Shown(row, "Panel_BattlePlayerWinLoss"), c.winLoss) << what;
        EXPECT_EQ(Shown(row, "FileNode_Timer"), c.timer) << what;
        EXPECT_EQ(Shown(row, "Text_Challengedyou"), c.challenged) << what;
        EXPECT_EQ(Shown(row, "Image_FBIcon"), c.friendBattle) << what;
        // Showing the timer and counting down are separate things: play rows in the friends and
        // history lists show it too, but only those in the current list are registered for
        // updates.
        EXPECT_EQ(row->GameTimeControlled::IsRegistered(), c.action == kBattleActionPlay && c.list == kBattleListCurrent) << what;
    }
    EXPECT_STREQ(PaloLayerBattlesElement::StateAnimation(7, true, false), "");
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

TEST_F(BattleWidgetsCheck, HeadersAndTheEmptyRowShowNoBattle) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    // The item is built from a battle and then made a header, which shows that the section decides
    // what is drawn and not the presence of a battle.
    auto header = std::make_shared<BattlesLobbyItem>(MakeBattle("opp-3", kBattleActionPlay).get());
    header->SetSection(kLobbyHeaderYourTurn);
    header->mCount = 3;
    row->SetEntry(header, kBattleListCurrent);
    Frames(10);
    EXPECT_EQ(row->GetLastAnimation(), "animation_YourTurn");
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_YourTurn")->getString(), "YOUR TURN (3)");
    EXPECT_EQ(row->GetBattle(), nullptr) << "a header draws no battle even when its item carries one";
    EXPECT_FALSE(Shown(row, "Button_Play"));

    auto opponents = std::make_shared<BattlesLobbyItem>();
    opponents->SetSection(kLobbyHeaderOpponentTurn);
    opponents->mCount = 12;
    row->SetEntry(opponents, kBattleListCurrent);
    EXPECT_EQ(row->GetLastAnimation(), "animation_OppnTurn");
    // Text and animation name are set within SetEntry, so they can be read at once. Checks of
    // visible parts wait some frames for the animation to apply them.
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_OpponentsTurn")->getString(), "OPPONENT'S TURN (12)");

    auto empty = std::make_shared<BattlesLobbyItem>();
    empty->SetEmpty(2);
    row->SetEntry(empty, kBattleListCurrent);
    Frames(10);
    EXPECT_EQ(row->GetLastAnimation(), "animation_EmptyPlayerTurn");
    EXPECT_TRUE(Shown(row, "Text_EmptyRow"));
    // The list kind is taken before the null item is turned away, so the kind changes while the
    // drawn content stays.
    row->SetEntry(nullptr, kBattleListHistory);
    EXPECT_EQ(row->GetListKind(), kBattleListHistory);
    EXPECT_EQ(row->GetLastAnimation(), "animation_EmptyPlayerTurn") << "a null item leaves the row";
}

TEST_F(BattleWidgetsCheck, TheRowsFiguresFollowTheBattlesRewardsAndResult) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    auto battle = MakeBattle("Alexandrovitch", kBattleActionPlay, 1200);
    row->SetEntry(Item(battle), kBattleListHistory);
    // The separator is asked for and not written out, because it depends on the locale; with a
    // comma this reads +1,200.
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_TrophyWin")->getString(), "+1" + GetThousandsSeparator() + "200");
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_TrophyLoss")->getString(), "-8");
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_CoinWin")->getString(), "150");
    // The cost comes from BattleGlobalEnergyCost in the fixture's coefficients, not from the
    // battle.
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_Play_energycost")->getString(), "3");
    // The name is 14 letters long, over the limit of 10, so the text field does the cutting.
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_Playername")->getMaxLength(), 10);
    battle->mMyBattleRecord.mLossRewards = {{kBattleRewardTrophies, 8}};
    row->SetEntry(Item(battle), kBattleListHistory);
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_TrophyLoss")->getString(), "-8") << "a loss shows as a loss either way";

    struct Case {
        int32_t trophies;
        int32_t result;
        const char* change;
        const char* resultId;
    };
    // The figure and the line of text come from separate fields: trophies give the number and its
    // sign, with no sign on 0, and the result picks the text. A draw and a timeout therefore both
    // show 0 under different lines.
    for (const Case& c : {Case{-5, kBattleResultLoss, "-5", "STRID_CORE_BATTLE_HISTORY_LOST"},
                          Case{0, kBattleResultDraw, "0", "STRID_CORE_BATTLE_HISTORY_DRAW"},
                          Case{12, kBattleResultWin, "+12", "STRID_CORE_BATTLE_HISTORY_WON"},
                          Case{0, kBattleResultTimedOut, "0", "STRID_CORE_BATTLE_HISTORY_TIMEDOUT"},
                          Case{3, kBattleResultOpponentTimedOut, "+3", "STRID_CORE_BATTLE_HISTORY_EXPIRED"}}) {
        auto finished = MakeBattle("opp-4", kBattleActionRematch);
        finished->mMyBattleRecord.mPbTrophies = c.trophies;
        finished->mMyBattleRecord.mBattleResult = c.result;
        row->SetEntry(Item(finished), kBattleListHistory);
        EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_TrophyWinOrLoss")->getString(), c.change) << c.trophies;
        EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_YouWonOrLost")->getLocalizationKey(), c.resultId) << c.result;
    }
    // The tier badge shows the opponent's tier key: SILVER-2 is tier 2 with two stars.
    Frames(10);
    ASSERT_NE(row->GetTierBadge(), nullptr);
    EXPECT_TRUE(row->GetTierBadge()->GetStars()->isVisible());
    EXPECT_TRUE(Shown(row->GetTierBadge()->GetStars(), "Image_Star2"));
    EXPECT_FALSE(Shown(row->GetTierBadge()->GetStars(), "Image_Star3"));
}

TEST_F(BattleWidgetsCheck, APlayRowCountsDownAndExpiresButNotAgainstTheTutorialBot) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    auto* play = Part<palo2d::ui::Button>(row, "Button_Play");
    ASSERT_NE(play, nullptr);
    // 3723000 ms is 1 hour, 2 minutes and 3 seconds, so hours, minutes and seconds all have a
    // value in the formatted text.
    row->SetEntry(Item(MakeBattle("opp-5", kBattleActionPlay, 12, kServerNowMs + 3723000)), kBattleListCurrent);
    Tick(30, *row);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(Shown(row, "FileNode_Timer"));
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_Timer")->getString(), FormatDuration(3723000));
    EXPECT_TRUE(row->GameTimeControlled::IsRegistered());

    // The same row is filled again with a battle one second past its deadline, and one update is
    // enough to disable the button and swap the timer for the expired text.
    row->SetEntry(Item(MakeBattle("opp-6", kBattleActionPlay, 12, kServerNowMs - 1000)), kBattleListCurrent);
    Tick(30, *row);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_TRUE(Shown(row, "Text_BattleExpired"));
    EXPECT_FALSE(Shown(row, "FileNode_Timer"));
    EXPECT_FALSE(row->GameTimeControlled::IsRegistered()) << "an expired row stops ticking";

    // The deadline is just as far past as before, but the opponent's id equals FtueBotId. Such a
    // battle costs 0 energy and neither expires nor shows a timer. The button, disabled by the
    // previous battle, must also come back.
    row->SetEntry(Item(MakeBattle("bot-1", kBattleActionPlay, 12, kServerNowMs - 1000)), kBattleListCurrent);
    // The animation needs these frames to hide the expired text left by the previous battle.
    Frames(10);
    Tick(30, *row);
    EXPECT_EQ(Part<palo2d::ui::Text>(row, "Text_Play_energycost")->getString(), "0");
    EXPECT_FALSE(Shown(row, "FileNode_Timer"));
    EXPECT_FALSE(Shown(row, "Text_BattleExpired")) << "the state animation cleared the last row's expiry";
    EXPECT_TRUE(play->isEnabled());

    // In the history list and in a search slot a play row never counts down.
    row->SetEntry(Item(MakeBattle("opp-7", kBattleActionPlay, 12, kServerNowMs - 1000)), kBattleListHistory);
    EXPECT_FALSE(row->GameTimeControlled::IsRegistered());
    // Hiding a row that is not registered must be accepted and leave it unregistered.
    row->OnViewHidden();
    EXPECT_FALSE(row->GameTimeControlled::IsRegistered());
}

TEST_F(BattleWidgetsCheck, AShownTauntGrowsAfterASecondAndIsReadWhenPlayed) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    auto battle = MakeBattle("opp-8", kBattleActionPlay);
    // The id is looked up in the Taunts container, where "2" names the text expected below.
    battle->mMyBattleRecord.mTauntId = 2;
    auto item = std::make_shared<BattlesLobbyItem>(battle.get());
    item->mHasTaunt = true;
    row->SetEntry(item, kBattleListCurrent);
    PaloLayerTauntBubble* bubble = row->GetTauntBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_FALSE(item->mShowBubble);
    EXPECT_EQ(bubble->GetTauntText()->getLocalizationKey(), "STRID_CORE_BATTLE_TAUNT_2");
    // 990 ms is just short of the limit and the next 10 ms land exactly on 1000, so the limit
    // itself already counts as reached.
    Tick(990, *row);
    EXPECT_EQ(bubble->bubbleSize, PaloLayerTauntBubble::kBubbleSmall);
    Tick(10, *row);
    EXPECT_EQ(bubble->bubbleSize, PaloLayerTauntBubble::kBubbleBig) << "at the shown time plus 1000 ms";

    // Play while the bubble shows: the taunt is read, the battle acted on, then the two sounds.
    mHeard.Take();
    row->OnTouch(Part<palo2d::ui::Button>(row, "Button_Play"), Widget::TouchEventType::ENDED);
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"329", "323", "698 SFX_UI_EnergyConsumed", "698 SFX_UI_ButtonTap"}));

    // A taunt id below 0 shows no bubble.
    battle->mMyBattleRecord.mTauntId = -1;
    // The item still claims to have a taunt, so it is the negative id that has to keep the bubble
    // hidden. The same row is refilled, and the bubble shown before must go.
    auto untaunted = std::make_shared<BattlesLobbyItem>(battle.get());
    untaunted->mHasTaunt = true;
    row->SetEntry(untaunted, kBattleListCurrent);
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(BattleWidgetsCheck, ANudgeActsOnTheBattleBeforeTheRowShowsItSent) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    auto item = std::make_shared<BattlesLobbyItem>(MakeBattle("opp-9", kBattleActionTaunt).get());
    row->SetEntry(item, kBattleListCurrent);
    EXPECT_EQ(row->GetLastAnimation(), "animation_Nudge");
    // Holds the row's animation as it was while the message was being handled. If the row changed
    // first, this would read animation_Nudge_sent.
    std::string seen;
    DuringMessage during([&](void* data) {
        seen = row->GetLastAnimation();
        EXPECT_EQ(data, item->GetBattle());
    });
    mServer->AddHandler(&during, PaloLayerBattlesElement::kMsgActOnBattle);
    row->OnTouch(Part<palo2d::ui::Button>(row, "Button_Nudge"), Widget::TouchEventType::ENDED);
    // The handler lives on this test's stack and must not stay registered after it.
    mServer->RemoveHandler(&during, PaloLayerBattlesElement::kMsgActOnBattle, -9999);
    EXPECT_EQ(seen, "animation_Nudge");
    EXPECT_EQ(row->GetLastAnimation(), "animation_Nudge_sent");
    // Clearing the flag on the battle makes the state last: a later refill sees a spent taunt and
    // picks the sent animation again.
    EXPECT_FALSE(item->GetBattle()->mMyBattleRecord.mCanTaunt);
    // Both buttons act on whichever battle the row holds, even on this nudge row, and unlike Play
    // they add no energy sound.
    for (const char* button : {"Button_Rematch", "Button_Results"}) {
        mHeard.Take();
        row->OnTouch(Part<palo2d::ui::Button>(row, button), Widget::TouchEventType::ENDED);
        EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"323", "698 SFX_UI_ButtonTap"})) << button;
    }
}

TEST_F(BattleWidgetsCheck, ARowWhoseListWasReplacedDoesNothingWhenTapped) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    auto* play = Part<palo2d::ui::Button>(row, "Button_Play");
    // A row never filled ignores its buttons.
    mHeard.Take();
    // The tap sound belongs to the button and plays whether or not there is a battle to act on.
    row->OnTouch(play, Widget::TouchEventType::ENDED);
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>{"698 SFX_UI_ButtonTap"});

    // The list holds the only strong reference to the item, so clearing it stands for the lobby
    // dropping its rows.
    auto list = std::vector<BattlesLobbyItemPtr>{std::make_shared<BattlesLobbyItem>(MakeBattle("opp-10", kBattleActionPlay).get())};
    list[0]->mBattle->mMyBattleRecord.mTauntId = 1;
    list[0]->mHasTaunt = true;
    row->SetEntry(list[0], kBattleListCurrent);
    // The lobby replaces its list inside the act-on-battle message: the battle the row sent stays
    // whole for the rest of the tap, and the next tap finds nothing.
    Battle* acted = nullptr;
    DuringMessage replace([&](void* data) {
        acted = static_cast<Battle*>(data);
        // From here the list no longer keeps the item. The next line still reads the battle, so
        // the row must hold a strong reference of its own until the tap has finished.
        list.clear();
        EXPECT_EQ(acted->mOppBattleRecord.mRivoriId, "opp-10");
    });
    mServer->AddHandler(&replace, PaloLayerBattlesElement::kMsgActOnBattle);
    row->OnTouch(play, Widget::TouchEventType::ENDED);
    mServer->RemoveHandler(&replace, PaloLayerBattlesElement::kMsgActOnBattle, -9999);
    // The pointer is only compared with null. The battle it named may be gone now that the tap is
    // over, so it must not be read.
    ASSERT_NE(acted, nullptr);
    EXPECT_EQ(row->GetBattle(), nullptr) << "the row holds its battle only weakly";
    mHeard.Take();
    row->OnTouch(play, Widget::TouchEventType::ENDED);
    row->OnTouch(Part<palo2d::ui::Button>(row, "Button_Nudge"), Widget::TouchEventType::ENDED);
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"698 SFX_UI_ButtonTap", "698 SFX_UI_ButtonTap"}));
    // Shown by hand so that the tap gets past any check of visibility and is stopped by the
    // expired item alone.
    row->GetTauntBubble()->setVisible(true);
    row->GetTauntBubble()->OnTouch(row->GetTauntBubble()->GetBigBubbleImage(), Widget::TouchEventType::ENDED);
    EXPECT_TRUE(mHeard.Take().empty()) << "the bubble's item went with its list";
    // An update must also cope with a battle that has gone, since time goes on for a row after its
    // list is dropped.
    Tick(30, *row);
}

TEST_F(BattleWidgetsCheck, APictureMessageForAnotherListenerIsIgnored) {
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    row->SetEntry(Item(MakeBattle("opp-11", kBattleActionPlay)), kBattleListCurrent);
    auto* icon = row->getChildByName("Image_FBIcon");
    // The battle is not a friend's, so any refresh hides this icon. Forcing it on makes a refresh
    // visible to the test.
    icon->setVisible(true);
    int other = 0;
    mServer->MessageSend(PaloLayerBattlesElement::kMsgPictureReady, &other);
    EXPECT_TRUE(icon->isVisible()) << "nothing refreshed";
    // The message is addressed by a void pointer, which loses its type. The row is cast to
    // IHandler first because that base may lie at another address than the row itself, and the
    // comparison would then fail.
    mServer->MessageSend(PaloLayerBattlesElement::kMsgPictureReady, static_cast<Zazi::Messaging::IHandler*>(row));
    EXPECT_FALSE(icon->isVisible()) << "the row's own picture refreshed";
    EXPECT_EQ(GetBattlePlayerPicturePath(u"", 999, true, nullptr), "facebook_friend_blank.png");
}

} // namespace
