// The tournaments' tutorials over the shipped registry and scene files, on the test's clock: the
// main menu's announcement pointing at the tournament entry and the login report once per
// profile; the tournaments screen explained once its tournaments are known, a rebuild before the
// screen's step waits being missed; and a menu whose console lacks the entry.
#include "TournamentScreensFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Text.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/tournaments/TournamentsTutorialFlows.h"
#include "support/TutorialFlowDriver.h"

#include <gtest/gtest.h>

namespace TournamentFlowTesting {
namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::Scripting;
using TestSupport::TutorialFlowDriver;

constexpr const char* kMenu = "CoverFlow";
constexpr const char* kScreen = "Palo_Scene_Tournaments";

// The fixture runs a flow on a scene that has already settled and then reads three things back:
// the flow's current step, the overlay, and the recorded events. Steps are compared by number, so
// adding or removing a step in a flow shifts the numbers expected here.
class TournamentsTutorialFlowsTest : public TournamentScreensTesting::TournamentScreensTest {
protected:
    TournamentsTutorialFlowsTest() = default;
    // The flow is ended in the destructor body, while the members and the base fixture still
    // exist.
    ~TournamentsTutorialFlowsTest() override {
        mDriver.End();
    }
    static PaloSceneFTUE* Overlay() { return TutorialFlowDriver::Overlay(); }
    static int StepOn(const char* screen) { return TutorialFlowDriver::CurrentStep(screen); }
    std::string PopupText() const {
        palo2d::ui::Text* text = Overlay() && Overlay()->mPopup ? Overlay()->mPopup->GetDescription() : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    // Expected texts go through the same lookup by string id, so the tests don't depend on the
    // wording of a language.
    static std::string Localized(const char* id) { return GetLocalizedText(id).c_str(); }
    std::vector<std::string> FtueEvents() const { return TutorialFlowDriver::FtueLines(mEvents.events); }
    void StartOnTheMenu() {
        mScenes->ChangeScene(kMenu, false);
        ASSERT_TRUE(SettledIn(kMenu));
        // What the menu recorded while it was opening is dropped before the flow starts, so the
        // first test can compare the whole list with a single expected line.
        mEvents.events.clear();
        mDriver.Start<TournamentsCoverflowFlow>(kMenu);
    }

    TutorialFlowDriver mDriver;
    // A reference to the driver's own list, declared after mDriver because members are initialised
    // in the order of declaration.
    std::vector<std::string>& mMisses = mDriver.mMisses;
};

// Two runs over the same player record. The first goes through waiting, announcement, pointer and
// login report; the second repeats the flow with the announcement's unlock removed but the
// report's kept, which shows that the report depends on its own unlock.
TEST_F(TournamentsTutorialFlowsTest, TheMenuAnnouncesTournamentsPointsAtTheirEntryAndReportsTheLoginOnce) {
    StartOnTheMenu();
    ASSERT_EQ(StepOn(kMenu), 3) << "waiting for the console's expansion";
    // Nothing is sent here: the console expands by itself while the clock ticks, within 400 ticks
    // at most. The second run sends the message by hand instead.
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 4; }, 400));
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(28, 0)});
    EXPECT_EQ(PopupText(), Localized(TournamentsCoverflowFlow::kAnnouncementText));
    // Showing the text records nothing yet; the unlock comes with the touch that dismisses it.
    EXPECT_FALSE(Player()->IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced));
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    EXPECT_TRUE(Player()->IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced));
    FTUEMenuController* controller = Overlay()->mMenuController;
    ASSERT_EQ(controller->GetAdoptedCount(), 2);
    auto* entry = FTUESteps::FindDescendant(Screen<palo2d::Node>(kMenu), TournamentsCoverflowFlow::kTournamentsPanel);
    // The holder's first child stands in for a widget of the menu, and GetSourceOf leads back from
    // it to that widget, which has to be the tournament entry itself.
    EXPECT_EQ(controller->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(controller->GetHolder()->getChildren().at(0))), entry);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 8; }, 80)) << "the pointer's two seconds, then the menu's touches back";
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    // A profile save: reported with the avatar (no social login here), and only the first time.
    Player()->SetPlayerDataString(u"AvatarName", "Ana");
    // No tick follows the message, so the report must be recorded while the message is being
    // delivered.
    Game()->MessageSend(NetworkUserProfile::kMessageProfileEdited);
    EXPECT_EQ(FtueEvents().back(), TutorialFlowDriver::FtueLine(29, FTUESteps::kReportActionAvatar, "Ana"));
    EXPECT_TRUE(Player()->IsUnlocked(FTUESteps::kUnlockFeatureLoginReported));
    mDriver.End();
    // Without this the profile would still count as announced. kUnlockFeatureLoginReported is
    // deliberately left in place for the check at the end.
    Player()->RemoveUnlock(TournamentsCoverflowFlow::kUnlockAnnounced);
    StartOnTheMenu();
    Game()->MessageSend(TournamentsCoverflowFlow::kMsgConsoleExpanded);
    TutorialFlowDriver::TouchOverlay();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 8; }, 120));
    // Cleared again so that the empty list below speaks for the profile message alone.
    mEvents.events.clear();
    Game()->MessageSend(NetworkUserProfile::kMessageProfileEdited);
    EXPECT_TRUE(FtueEvents().empty()) << "the login was reported before";
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The entry is a nested scene file laid out at no size of its own: the pointer comes to rest over
// the middle of the button it shows, not at the file's corner.
TEST_F(TournamentsTutorialFlowsTest, TheAnnouncementPointsAtTheMiddleOfTheEntrysTopEdge) {
    StartOnTheMenu();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 4; }, 400));
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    FTUEFBuddyView* mascot = Overlay()->mBuddy;
    // The glide may have begun or may still be queued after two ticks, so either state counts.
    EXPECT_TRUE(mascot->IsGliding() || mascot->GetQueuedGlideCount() == 1u) << "the mascot goes to point";
    // Both conditions are needed: a queued glide that has not started leaves the mascot still, but
    // not yet at its goal.
    ASSERT_TRUE(TickUntil([&] { return !mascot->IsGliding() && mascot->GetQueuedGlideCount() == 0u; }, 200)) << "the glide ends";
    auto* entry = FTUESteps::FindDescendant(Screen<palo2d::Node>(kMenu), TournamentsCoverflowFlow::kTournamentsPanel);
    ASSERT_NE(entry, nullptr);
    palo2d::Node* rim = entry->getChildByName("Panel_Rim");
    ASSERT_NE(rim, nullptr);
    const palo2d::Size size = rim->getContentSize();
    // The point is taken in the rim's own space, where y grows upwards from the bottom edge, and
    // then converted. A rim of 200 by 80 would give (100, 80) before the conversion.
    const palo2d::Vec2 topMiddle = rim->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height));
    // The expected position depends on the mascot's rotation, so it is worked out after the glide
    // has ended.
    const palo2d::Vec2 tip = mascot->ArrowTipPosition(FTUEFBuddyView::kMenuArrow, mascot->GetMascotNode()->getRotation(), topMiddle);
    const palo2d::Vec2 at = mascot->GetMascotNode()->getPosition();
    EXPECT_NEAR(at.x, tip.x, 1.0f) << "over the button's middle";
    EXPECT_NEAR(at.y, tip.y, 12.0f) << "at its top edge (the cup stands a little above it)";
}

// Follows the flow from its wait through the explanation to the player's leaving, checking at each
// stage who gets the touches and whether popups are blocked.
TEST_F(TournamentsTutorialFlowsTest, TheScreenIsExplainedOnceItsTournamentsAreKnown) {
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(SettledIn(kMenu));
    mScenes->ChangeScene(kScreen, false);
    ASSERT_TRUE(SettledIn(kScreen));
    // A rebuild before the flow reached its wait is not seen: the step waits for the next one.
    Publish("[" + TournamentScreensTesting::CannedTournament(41, "STRID_A", 3600) + "]");
    mEvents.events.clear();
    mDriver.Start<TournamentsFlow>(kScreen);
    EXPECT_TRUE(Player()->IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced)) << "the menu's announcement is never shown now";
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(30, 0)});
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    // While the tournaments are on their way the screen and its back button are the player's.
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    // Still waiting, although the same tournament was published before the start: the step reacts
    // to a rebuild, not to tournaments already being there.
    ASSERT_EQ(StepOn(kScreen), 3);
    EXPECT_FALSE(Player()->IsUnlocked(TournamentsFlow::kUnlockExplained));
    // The same tournament again, so nothing but the rebuild itself can move the flow on. The
    // unlock, the text and step 5 are checked without a tick in between.
    Publish("[" + TournamentScreensTesting::CannedTournament(41, "STRID_A", 3600) + "]");
    EXPECT_TRUE(Player()->IsUnlocked(TournamentsFlow::kUnlockExplained));
    EXPECT_EQ(PopupText(), Localized(TournamentsFlow::kInfoText));
    EXPECT_TRUE(Overlay()->isTouchEnabled()) << "the text takes the touches";
    ASSERT_EQ(StepOn(kScreen), 5);
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    EXPECT_EQ(FtueEvents().back(), TutorialFlowDriver::FtueLine(31, 0));
    // Step 0 means that no step is current on the screen any more.
    EXPECT_EQ(StepOn(kScreen), 0);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    // The player leaves: the screen was the flow's last.
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(SettledIn(kMenu));
    EXPECT_EQ(mDriver.GetFlow(), nullptr);
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The flow gets past its wait and its text, then looks for an entry that it can't find. It has to
// stop without the unlock and give back touches and popups.
TEST_F(TournamentsTutorialFlowsTest, AMenuWithoutTheTournamentEntryIsLetGoAndNothingIsRecorded) {
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(SettledIn(kMenu));
    palo2d::Node* entry = FTUESteps::FindDescendant(Screen<palo2d::Node>(kMenu), TournamentsCoverflowFlow::kTournamentsPanel);
    ASSERT_NE(entry, nullptr);
    // The lookup goes by name, so renaming hides the entry from the flow while the node stays in
    // the scene.
    entry->setName("Elsewhere");
    mDriver.Start<TournamentsCoverflowFlow>(kMenu);
    Game()->MessageSend(TournamentsCoverflowFlow::kMsgConsoleExpanded);
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    // The name is put back before the checks, so a failing one can't leave the menu renamed.
    entry->setName(TournamentsCoverflowFlow::kTournamentsPanel);
    EXPECT_EQ(StepOn(kMenu), 0);
    EXPECT_FALSE(Player()->IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced));
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_FALSE(Overlay()->mPopup->IsShowing());
    // An assertion rather than an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(mMisses.empty());
    // A miss is written as the screen, a "#" and the name of the part that was looked for.
    EXPECT_EQ(mMisses.back(), std::string("scene part CoverFlow#") + TournamentsCoverflowFlow::kTournamentsPanel);
}

} // namespace
} // namespace TournamentFlowTesting
