// The shared background and its unified header over their shipped scene files: the messages the
// views send them (922, 924, 931) and the purse refreshes (793, 891), the back button's state from
// the scene history, and the header's lock.
#include "palo/scene/CompositeActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/menus/PaloLayerLevelPurse.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "screens/menus/PaloLayerCoinsPurse.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

namespace {

using Zazi::RivoriApp::PaloLayerMenuButton;
using Zazi::RivoriApp::PaloLayerUnifiedHeader;
using Zazi::RivoriApp::PaloSceneBG;

class HeaderAndBackgroundTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    HeaderAndBackgroundTest() {
        EXPECT_TRUE(PaloLayerMenuButton::IsRegistered());
        EXPECT_TRUE(Zazi::RivoriApp::PaloLayerLevelPurse::IsRegistered());
        EXPECT_TRUE(Zazi::RivoriApp::PaloLayerCoinsPurse::IsRegistered());
        // A view that asks for the background shows it as an overlay and tells it what to show.
        mManager->ChangeScene("Menu", false);
        Frames(60);
        mBackground = Find<PaloSceneBG>("BG", "Scene_MenuBackground");
        mHeader = mBackground ? mBackground->GetHeader() : nullptr;
    }
    PaloLayerMenuButton* BackButton() const { return mHeader ? dynamic_cast<PaloLayerMenuButton*>(mHeader->GetBackButtonNode()) : nullptr; }
    palo2d::ui::Text* PurseText(const char* name) const { return mHeader ? dynamic_cast<palo2d::ui::Text*>(mHeader->getChildByName(name)) : nullptr; }
    void Flag(unsigned id, bool on) { mServer->MessageSend(id, on ? reinterpret_cast<void*>(1) : nullptr); }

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
    ASSERT_NE(PurseText("Text_Level"), nullptr);
    EXPECT_EQ(PurseText("Text_Coins")->getString(), "0");
    EXPECT_EQ(PurseText("Text_Level")->getString(), "1");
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
        PurseText("Text_Level")->setString("stale", true);
        mServer->MessageSend(id);
        EXPECT_EQ(PurseText("Text_Coins")->getString(), "0") << id;
        EXPECT_EQ(PurseText("Text_Level")->getString(), "1") << id;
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

} // namespace
