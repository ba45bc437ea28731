// The shared background and its unified header over their shipped scene files: the messages the
// views send them (922, 924, 931) and the purse refreshes (793, 891), the back button's state from
// the scene history, and the header's lock.
#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/scene/CompositeActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "palo/scene/ProgressTimer.h"
#include "palo/scene/Sprite.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/menus/PaloLayerLevelPurse.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "screens/menus/PaloLayerCoinsPurse.h"
#include "support/ScratchHome.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

namespace {

using Zazi::RivoriApp::PaloLayerMenuButton;
using Zazi::RivoriApp::PaloLayerUnifiedHeader;
using Zazi::RivoriApp::PaloSceneBG;

class HeaderAndBackgroundTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    HeaderAndBackgroundTest() {
        // The purses make the player's profile on their first show: it is this test's, in a home
        // of its own.
        mHome.Enter("vududa-header");
        EXPECT_TRUE(PaloLayerMenuButton::IsRegistered());
        EXPECT_TRUE(Zazi::RivoriApp::PaloLayerLevelPurse::IsRegistered());
        EXPECT_TRUE(Zazi::RivoriApp::PaloLayerCoinsPurse::IsRegistered());
        // A view that asks for the background shows it as an overlay and tells it what to show.
        mManager->ChangeScene("Menu", false);
        Frames(60);
        mBackground = Find<PaloSceneBG>("BG", "Scene_MenuBackground");
        mHeader = mBackground ? mBackground->GetHeader() : nullptr;
    }
    ~HeaderAndBackgroundTest() override {
        // The tests give the player coins and levels: kept, the next test's purses would show them.
        if (Zazi::RivoriApp::UserProfile::HasInstance()) Zazi::RivoriApp::UserProfile::DestroyInstance();
        mHome.Leave();
    }
    PaloLayerMenuButton* BackButton() const { return mHeader ? dynamic_cast<PaloLayerMenuButton*>(mHeader->GetBackButtonNode()) : nullptr; }
    palo2d::ui::Text* PurseText(const char* name) const { return mHeader ? dynamic_cast<palo2d::ui::Text*>(mHeader->getChildByName(name)) : nullptr; }
    // The player record's container, as a launch reads it.
    static void GivePlayerData(const char16_t* json) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(json, u"PlayerData"));
    }
    void Flag(unsigned id, bool on) { mServer->MessageSend(id, on ? reinterpret_cast<void*>(1) : nullptr); }

    TestSupport::ScratchHome mHome;
    PaloSceneBG* mBackground = nullptr;
    PaloLayerUnifiedHeader* mHeader = nullptr;
};

TEST_F(HeaderAndBackgroundTest, TheBackgroundHoldsTheHeaderWithItsButtonAndBothPurses) {
    ASSERT_NE(mBackground, nullptr);
    ASSERT_NE(mHeader, nullptr);
    EXPECT_TRUE(mManager->IsViewVisible("BG"));
    ASSERT_NE(BackButton(), nullptr);
    ASSERT_NE(mHeader->GetCoinPurse(), nullptr);
    ASSERT_NE(mHeader->GetLevelPurse(), nullptr);
    for (auto* widget : {static_cast<Zazi::RivoriApp::IPaloHeaderWidget*>(mHeader->GetBackButton()),
                         static_cast<Zazi::RivoriApp::IPaloHeaderWidget*>(mHeader->GetCoinPurse()),
                         static_cast<Zazi::RivoriApp::IPaloHeaderWidget*>(mHeader->GetLevelPurse())}) {
        EXPECT_NE(widget->GetHeaderButton(), nullptr);
    }
    // The purses show the player's values from the first show on.
    ASSERT_NE(PurseText("Text_Coins"), nullptr);
    ASSERT_NE(PurseText("Text_ValueLevel"), nullptr);
    EXPECT_EQ(PurseText("Text_Coins")->getString(), "0");
    EXPECT_EQ(PurseText("Text_ValueLevel")->getString(), "1");
}

TEST_F(HeaderAndBackgroundTest, TheBackButtonFollowsTheViewAndTheHistory) {
    ASSERT_NE(BackButton(), nullptr);
    // The first view of the history shows the button in its menu state.
    EXPECT_EQ(mManager->GetSceneHistory().size(), 1u);
    EXPECT_TRUE(BackButton()->isVisible());
    EXPECT_FALSE(BackButton()->IsBackState());
    EXPECT_TRUE(BackButton()->getChildByName("Image_Menu")->isVisible());
    EXPECT_FALSE(BackButton()->getChildByName("Image_Back")->isVisible());

    // The next view pushed shows the back state.
    mManager->ChangeScene("Shop", false);
    Frames(60);
    ASSERT_EQ(mManager->GetSceneHistory().size(), 2u);
    EXPECT_TRUE(BackButton()->isVisible());
    EXPECT_TRUE(BackButton()->IsBackState());
    EXPECT_TRUE(BackButton()->getChildByName("Image_Back")->isVisible());

    // Hidden, the button keeps its state.
    Flag(PaloLayerUnifiedHeader::kMsgBackShown, false);
    EXPECT_FALSE(BackButton()->isVisible());
    EXPECT_TRUE(BackButton()->IsBackState());
}

TEST_F(HeaderAndBackgroundTest, TheHeaderHidesOn924AndItsPursesStillRefresh) {
    ASSERT_NE(mHeader, nullptr);
    Flag(PaloSceneBG::kMsgHeaderShown, false);
    EXPECT_FALSE(mHeader->isVisible());
    for (unsigned id : {PaloLayerUnifiedHeader::kMsgProfileRefreshed, PaloLayerUnifiedHeader::kMsgStandingsRefreshed}) {
        PurseText("Text_Coins")->setString("stale", true);
        PurseText("Text_ValueLevel")->setString("stale", true);
        mServer->MessageSend(id);
        EXPECT_EQ(PurseText("Text_Coins")->getString(), "0") << id;
        EXPECT_EQ(PurseText("Text_ValueLevel")->getString(), "1") << id;
    }
    Flag(PaloSceneBG::kMsgHeaderShown, true);
    EXPECT_TRUE(mHeader->isVisible());
}

TEST_F(HeaderAndBackgroundTest, LockingTheHeaderDisablesItsThreeButtons) {
    ASSERT_NE(mHeader, nullptr);
    std::vector<palo2d::ui::Button*> buttons = {mHeader->GetBackButton()->GetHeaderButton(), mHeader->GetCoinPurse()->GetHeaderButton(),
                                                mHeader->GetLevelPurse()->GetHeaderButton()};
    mHeader->SetButtonsEnabled(false);
    for (palo2d::ui::Button* button : buttons) EXPECT_FALSE(button->isEnabled());
    mHeader->SetButtonsEnabled(true);
    for (palo2d::ui::Button* button : buttons) EXPECT_TRUE(button->isEnabled());
}

TEST_F(HeaderAndBackgroundTest, A922PlaysItsTransitionOnTheBackgroundViewAndAnUnknownOneNothing) {
    Zazi::RivoriApp::PaloView* view = mManager->FindView("BG");
    ASSERT_NE(view, nullptr);
    palostudio::timeline::ActionTimeline* timeline = view->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    palo2d::Node* pieces = view->GetNode()->getChildByName("Node_Pieces");
    ASSERT_NE(pieces, nullptr);

    mServer->MessageSend(PaloSceneBG::kMsgTransition, const_cast<char*>("animation_BGIn"));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getTarget(), view->GetNode());
    const float piecesFrom = pieces->getPosition().y;
    const float headerFrom = mHeader->getPosition().y;
    EXPECT_GT(piecesFrom, 0) << "the pieces start above their place";
    Frames(60);
    EXPECT_FALSE(timeline->isPlaying()) << "played once";
    EXPECT_EQ(pieces->getPosition().y, 0);
    EXPECT_LT(mHeader->getPosition().y, headerFrom) << "the header slid down into place";

    // An unknown name, an empty text and no payload leave the node's actions alone.
    view->GetNode()->runAction(palo2d::DelayTime::create(5));
    palo2d::ActionManager* actions = view->GetNode()->getActionManager();
    const ssize_t running = actions->getNumberOfRunningActionsInTarget(view->GetNode());
    for (const char* name : {"no_such_animation", ""}) mServer->MessageSend(PaloSceneBG::kMsgTransition, const_cast<char*>(name));
    mServer->MessageSend(PaloSceneBG::kMsgTransition, nullptr);
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(view->GetNode()), running);
    EXPECT_GE(running, 1);
}

// The experience ring's share: the whole percent of the experience towards the level's goal.
TEST(LevelPurseRing, TheShareIsClampedAndAMissingGoalShowsAFullRing) {
    struct Case {
        int32_t mXp, mGoal, mPercent;
    };
    for (const Case& c : {Case{0, 100, 0}, Case{50, 100, 50}, Case{999, 1000, 99}, Case{150, 100, 100}, Case{-5, 100, 0},
                          Case{10, 0, 100}, Case{10, -3, 100}, Case{2147483647, 1, 100}, Case{1, 3, 33}}) {
        EXPECT_EQ(Zazi::RivoriApp::PaloLayerLevelPurse::RingPercent(c.mXp, c.mGoal), c.mPercent) << c.mXp << " of " << c.mGoal;
    }
}

// The level purse's ring is the circular progress widget in its big-icon layout: it follows the
// player's experience towards the next level whenever the header refreshes its purses.
TEST_F(HeaderAndBackgroundTest, TheLevelPurseDrawsTheExperienceRing) {
    ASSERT_NE(mHeader, nullptr);
    auto* purse = dynamic_cast<Zazi::RivoriApp::PaloLayerLevelPurse*>(mHeader->GetLevelPurse());
    ASSERT_NE(purse, nullptr);
    auto* progress = dynamic_cast<Zazi::RivoriApp::PaloLayerProgressTimer*>(purse->getChildByName("ProjectNode_LevelProgress"));
    ASSERT_NE(progress, nullptr) << "the ring is in the purse's scene file";
    ASSERT_NE(progress->GetRing(), nullptr);
    EXPECT_EQ(progress->GetLayout(), Zazi::RivoriApp::PaloLayerProgressTimer::kLayoutIconBigOnly);
    EXPECT_EQ(progress->GetRing()->getColor(), (palo2d::Color3B{19, 200, 202}));
    GivePlayerData(u"{\"Coins\":0,\"LevelData\":{\"Level\":5,\"CurrentXp\":100,\"XpToNextLevel\":400}}");
    Zazi::RivoriApp::PlayerWalletCounters::GetInstance()->RefreshXpAndLevel();
    mServer->MessageSend(PaloLayerUnifiedHeader::kMsgProfileRefreshed);
    EXPECT_FLOAT_EQ(progress->GetRing()->getPercentage(), 25.0f);
    EXPECT_EQ(PurseText("Text_ValueLevel")->getString(), "5");
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->SetCurrentXp(400);
    Zazi::RivoriApp::PlayerWalletCounters::GetInstance()->RefreshXpAndLevel();
    mServer->MessageSend(PaloLayerUnifiedHeader::kMsgStandingsRefreshed);
    EXPECT_FLOAT_EQ(progress->GetRing()->getPercentage(), 100.0f);
}

// A gain of coins flies seven coins from where they were won to the purse's coin; the number
// keeps its old value until the first coin lands, then shows the new total.
TEST_F(HeaderAndBackgroundTest, TheCoinPurseFliesCoinsInOnAGain) {
    ASSERT_NE(mHeader, nullptr);
    palo2d::Node* root = Zazi::RivoriApp::PaloSceneManager::GetInstance()->GetRootScene();
    ASSERT_NE(root, nullptr);
    auto flocks = [root] {
        std::vector<Zazi::RivoriApp::PaloGenericPositionTweener*> found;
        for (palo2d::Node* child : root->getChildren()) {
            if (auto* flock = dynamic_cast<Zazi::RivoriApp::PaloGenericPositionTweener*>(child)) found.push_back(flock);
        }
        return found;
    };
    ASSERT_TRUE(flocks().empty());
    GivePlayerData(u"{\"Coins\":0}");
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddCoins(1250, 0, "");
    Zazi::RivoriApp::PlayerWalletCounters::GetInstance()->AddCoins(1250, 100.0f, 200.0f);
    ASSERT_EQ(flocks().size(), 1u) << "the coins fly";
    Zazi::RivoriApp::PaloGenericPositionTweener* flock = flocks().front();
    EXPECT_EQ(flock->GetSprites().size(), 7u);
    EXPECT_FLOAT_EQ(flock->GetParams().start.x, 100.0f);
    EXPECT_FLOAT_EQ(flock->GetParams().start.y, 200.0f);
    auto* icon = mHeader->getChildByName("Image_Coins");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(flock->GetParams().end.y, Zazi::RivoriApp::PaloSceneHelpers::GetNodeScreenPosition(icon).y, 0.5f)
        << "towards the purse's coin";
    EXPECT_EQ(PurseText("Text_Coins")->getString(), "0") << "the number waits for the coins";
    for (int i = 0; i < 300 && !flocks().empty(); ++i) Frames(1);
    EXPECT_TRUE(flocks().empty()) << "the flock leaves after the last coin";
    EXPECT_EQ(PurseText("Text_Coins")->getString(),
              Zazi::RivoriApp::FormatNumberWithSeparator(1250, Zazi::RivoriApp::GetThousandsSeparator()));
    // A loss flies nothing.
    Zazi::RivoriApp::PlayerWalletCounters::GetInstance()->AddCoins(-5, 100.0f, 200.0f);
    EXPECT_TRUE(flocks().empty());
}

} // namespace
