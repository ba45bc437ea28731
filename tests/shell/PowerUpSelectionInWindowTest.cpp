// The power-up selection in the product's window: the main menu's play button opens it, two
// power-ups of its list clicked with the mouse fill the play console's first two slots, and the
// console's play button starts a game equipped with them, their uses counted and saved before the
// game begins. The list scrolls under the mouse, a power-up's info popup opens and closes, the
// finisher tab equips a finisher, and the header's back button leaves for the main menu. Its
// pictures are saved in the build folder (test-screenshots/).
#include "CoveredTexts.h"
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "palo/widgets/ScrollView.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/leveling/LevelingManager.h"
#include "screens/powerups/PaloPowerUpOfTheWeekPopup.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionWeeklyElement.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/SuggestedComboJsonHelper.h"
#include "shell/GstGamePlayState.h"
#include "screens/framework/FTUEStepActions.h"
#include "data/json/JsonDomNode.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement;
using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
using Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement;
using Zazi::RivoriApp::PaloPowerUpSelectionScrollView;
using Zazi::RivoriApp::PaloScenePowerUpInfoPopUp;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloScenePowerUpSelection;


class PowerUpSelectionInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    PaloScenePowerUpSelection* Selection() { return ViewNode<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName); }
    bool MenuAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        PaloSceneCoverFlow* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return scenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating();
    }
    // The list's i-th power-up element, in list order (columns from the top, left to right).
    PaloPowerUpSelectionPowerUpElement* PowerUpElement(size_t index) {
        PaloPowerUpSelectionScrollView* list = Selection() ? Selection()->GetScrollView() : nullptr;
        if (!list || !list->GetPowerUpScrollView()) return nullptr;
        const auto& children = list->GetPowerUpScrollView()->getChildren();
        return index < children.size() ? dynamic_cast<PaloPowerUpSelectionPowerUpElement*>(children[index]) : nullptr;
    }
    PaloPowerUpSelectionFinisherElement* FinisherElement(int32_t uId) {
        PaloPowerUpSelectionScrollView* list = Selection() ? Selection()->GetScrollView() : nullptr;
        if (!list || !list->GetFinisherScrollView()) return nullptr;
        for (palo2d::Node* child : list->GetFinisherScrollView()->getChildren()) {
            auto* element = dynamic_cast<PaloPowerUpSelectionFinisherElement*>(child);
            if (element && element->GetHelper() && element->GetHelper()->GetUId() == uId) return element;
        }
        return nullptr;
    }
    // A press, a drag across in steps and a release, as the mouse gives them (window points, y up).
    void Drag(int fromX, int toX, int y) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        PushMouse(SDL_MOUSEBUTTONDOWN, fromX, height - y);
        Pump(1);
        for (int step = 1; step <= 8; ++step) {
            SDL_Event event{};
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = SDL_GetWindowID(mDelegate->GetWindow());
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = fromX + (toX - fromX) * step / 8;
            event.motion.y = height - y;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            Pump(1);
        }
        PushMouse(SDL_MOUSEBUTTONUP, toX, height - y);
        Pump(1);
    }
    bool SelectionAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0;
    }
    // The main menu at rest, reached at once from the game the launch starts in: these cases are
    // of the selection, not of that game, whose end on the main menu MainMenuInWindowTest walks
    // (playing it to its end first took a fifth of these cases' CPU time under the sanitizers).
    bool OnTheMainMenu() {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        return FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs);
    }
    bool GameRunning() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && Play() && Play()->IsEngineRunning();
    }
};

TEST_F(PowerUpSelectionInWindowTest, TwoPowerUpsClickedIntoTheConsoleGoIntoTheGame) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    PaloScenePowerUpSelection* selection = Selection();
    ASSERT_NE(selection, nullptr);
    PaloPowerUpSelectionPlayConsole* console = selection->GetPlayConsole();
    ASSERT_NE(console, nullptr);
    Pump(10);
    // A new player has no finisher selection yet: power-ups only, the arrow at the first slot.
    EXPECT_EQ(console->GetMode(), PaloPowerUpSelectionPlayConsole::kModeFinisherLocked);
    EXPECT_EQ(console->GetSlotState(0), PaloPowerUpSelectionPlayConsole::kSlotSelection);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    EXPECT_GT(Shoot("powerup-selection-1-empty.png", 0, 0, width, height / 3, ShellTest::kMenuConsoleRim), 2000) << "the console's rim is drawn";

    ASSERT_NE(PowerUpElement(0), nullptr);
    ASSERT_NE(PowerUpElement(2), nullptr);
    ClickNode(PowerUpElement(0)->GetPowerUpButton());
    ClickNode(PowerUpElement(2)->GetPowerUpButton());
    Pump(20);
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    ASSERT_NE(session->GetPowerUpInSlot(0), nullptr);
    ASSERT_NE(session->GetPowerUpInSlot(1), nullptr);
    EXPECT_EQ(session->GetPowerUpInSlot(0), PowerUpElement(0)->GetHelper());
    EXPECT_EQ(session->GetPowerUpInSlot(1), PowerUpElement(2)->GetHelper());
    EXPECT_EQ(PowerUpElement(0)->GetState(), PaloPowerUpSelectionPowerUpElement::kSelected) << "the element shows it is chosen";
    EXPECT_EQ(session->GetPowerUpInSlot(2), nullptr);
    EXPECT_EQ(console->GetSlotState(0), PaloPowerUpSelectionPlayConsole::kSlotSelected);
    EXPECT_EQ(console->GetSlotState(1), PaloPowerUpSelectionPlayConsole::kSlotSelected);
    EXPECT_EQ(console->GetSlotState(2), PaloPowerUpSelectionPlayConsole::kSlotSelection) << "the arrow moved on to the third slot";
    EXPECT_EQ(console->GetSelectedSlot(), 2);
    Picture("powerup-selection-2-two-chosen.png");

    const int32_t first = session->GetPowerUpInSlot(0)->GetUId();
    const int32_t second = session->GetPowerUpInSlot(1)->GetUId();
    ClickNode(console->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000)) << "the console's play starts a game";
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t uId : {first, second}) {
        // The first two tiles are starting power-ups, free: each start counts one lifetime use,
        // saved before the game.
        Zazi::Json::JsonDomObject* uses = JsonSettingsStore::GetInstance()->FindArrayItemByInt(
            player->PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", uId);
        ASSERT_NE(uses, nullptr) << uId;
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"NumUses", uses), 1) << uId;
    }
    EXPECT_EQ(session->GetPowerUpInSlot(0)->GetUId(), first);
    EXPECT_EQ(session->GetPowerUpInSlot(1)->GetUId(), second);
    Pump(45);
    Picture("powerup-selection-3-game.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();

    // The uses were saved before the game began: a program started again over the same home
    // reads them.
    Relaunch();
    player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t uId : {first, second}) {
        Zazi::Json::JsonDomObject* uses = JsonSettingsStore::GetInstance()->FindArrayItemByInt(
            player->PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", uId);
        ASSERT_NE(uses, nullptr) << uId << " after a restart";
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"NumUses", uses), 1) << uId << " after a restart";
    }
}

// The no-power-ups prompt: play with nothing chosen asks first, and its "add power-ups" only closes
// it; its play starts the game.
TEST_F(PowerUpSelectionInWindowTest, PlayWithNothingChosenAsksFirst) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloScenePowerUpSelection::kViewName);
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName));
    Zazi::RivoriApp::ProfileGameSession::Attach()->ClearChosenPowerUps();
    Pump(10);
    PaloPowerUpSelectionPlayConsole* console = Selection()->GetPlayConsole();
    ClickNode(console->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return PaloSceneManager::GetInstance()->HasOpenPopups(); }, kSettleGameMs)) << "the prompt opens";
    Pump(20);
    Picture("powerup-selection-4-no-power-ups.png");
    // The prompt's shade holds the clicks beside it: the console's last slot beneath is not chosen.
    const int32_t slot = console->GetSelectedSlot();
    ASSERT_NE(slot, 2);
    ClickNode(console->GetSlotButton(2));
    Pump(30);
    EXPECT_TRUE(PaloSceneManager::GetInstance()->IsViewOpen("Popup_NoPowerUps"));
    EXPECT_EQ(console->GetSelectedSlot(), slot) << "the click went through the prompt to the console";
    palo2d::Node* popup = PaloSceneManager::GetInstance()->FindView("Popup_NoPowerUps")->GetNode();
    ClickNode(popup->getChildByName("Button_Play"));
    ASSERT_TRUE(FramesUntil([&] { return GameRunning(); }, 60000)) << "play anyway starts the game";
}

// The list as a player uses it: dragged to its far end, a power-up's information opened and
// closed, the finisher tab opened and a finisher equipped; then back to the main menu.
TEST_F(PowerUpSelectionInWindowTest, TheListScrollsShowsAnInfoPopupAndEquipsAFinisher) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    // A player far enough on for the finishers, who has the first one.
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetInt(u"Tutorial.FinisherSelectUnlockLevel", 1)) store->CreateInt(u"Tutorial.FinisherSelectUnlockLevel", 1);
    player->AddUnlock(Zazi::RivoriApp::SuggestedComboJsonHelper::kUnlockFinisherSelection);
    player->AddUnlock(200);
    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    PaloPowerUpSelectionScrollView* list = Selection()->GetScrollView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return list->GetTab() == PaloPowerUpSelectionScrollView::kTabPowerUps; }, kSettleGameMs));
    Pump(30);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    EXPECT_GT(Shoot("powerup-list-1-power-ups.png", 0, 0, width, height, ShellTest::kMenuConsoleRim), 2000) << "the list's and the console's rims";

    // A drag to the left carries the list along; the shipped power-ups are far wider than it.
    palo2d::ui::ScrollView* powerUps = list->GetPowerUpScrollView();
    ASSERT_GT(powerUps->getInnerContainerSize().width, powerUps->getContentSize().width * 2);
    const float before = powerUps->getInnerContainerPosition().x;
    const palo2d::Vec2 middle = powerUps->convertToWorldSpace(palo2d::Vec2(powerUps->getContentSize().width / 2, powerUps->getContentSize().height / 2));
    for (int drag = 0; drag < 3; ++drag) {
        Drag(static_cast<int>(middle.x) + 250, static_cast<int>(middle.x) - 250, static_cast<int>(middle.y));
        Pump(20);
    }
    Pump(60);
    EXPECT_LT(powerUps->getInnerContainerPosition().x, before - 400.0f) << "the list followed the mouse";
    EXPECT_EQ(Selection()->GetPlayConsole()->GetSlotState(0), PaloPowerUpSelectionPlayConsole::kSlotSelection)
        << "a drag chooses nothing";
    Picture("powerup-list-2-scrolled.png");

    // The info button of a power-up in view opens its information.
    PaloPowerUpSelectionPowerUpElement* shown = nullptr;
    for (size_t i = 0; PowerUpElement(i); ++i) {
        PaloPowerUpSelectionPowerUpElement* element = PowerUpElement(i);
        const palo2d::Vec2 at = element->convertToWorldSpace(palo2d::Vec2(element->getContentSize().width / 2, 0));
        const palo2d::Vec2 left = powerUps->convertToWorldSpace(palo2d::Vec2(0, 0));
        if (element->isVisible() && at.x > left.x + 80 && at.x < left.x + powerUps->getContentSize().width - 80) {
            shown = element;
            break;
        }
    }
    ASSERT_NE(shown, nullptr) << "a power-up stands in view";
    ClickNode(shown->GetInfoButton());
    ASSERT_TRUE(FramesUntil([&] { return PaloSceneManager::GetInstance()->HasOpenPopups(); }, kSettleGameMs)) << "the info popup opens";
    Pump(20);
    auto* info = ViewNode<PaloScenePowerUpInfoPopUp>(PaloScenePowerUpInfoPopUp::kViewName);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetHelperUId(), shown->GetHelper()->GetUId());
    EXPECT_GE(info->GetState(), 0) << "the popup shows a state of its helper";
    EXPECT_GT(Shoot("powerup-list-3-info.png", 0, 0, width, height, ShellTest::kMenuConsoleRim), 2000) << "the popup's rim";
    ClickNode(info->GetCloseButton());
    ASSERT_TRUE(FramesUntil([&] { return !PaloSceneManager::GetInstance()->HasOpenPopups() && SelectionAtRest(); }, kSettleGameMs))
        << "the close button closes it";

    // The finisher tab, and the finisher the player has.
    ClickNode(list->GetFinisherTabButton());
    ASSERT_TRUE(FramesUntil([&] { return list->GetTab() == PaloPowerUpSelectionScrollView::kTabFinishers; }, kSettleGameMs));
    Pump(40);
    EXPECT_EQ(Selection()->GetPlayConsole()->GetMode(), PaloPowerUpSelectionPlayConsole::kModeFinisherSelection);
    PaloPowerUpSelectionFinisherElement* finisher = FinisherElement(200);
    ASSERT_NE(finisher, nullptr);
    // The tab scrolled to its newest finisher at the far end: the player drags back to the first.
    palo2d::ui::ScrollView* finishers = list->GetFinisherScrollView();
    const palo2d::Vec2 centre = finishers->convertToWorldSpace(palo2d::Vec2(finishers->getContentSize().width / 2, finishers->getContentSize().height / 2));
    for (int drag = 0; drag < 3; ++drag) {
        Drag(static_cast<int>(centre.x) - 250, static_cast<int>(centre.x) + 250, static_cast<int>(centre.y));
        Pump(20);
    }
    Pump(60);
    EXPECT_GT(finishers->getInnerContainerPosition().x, -1.0f) << "the list is back at its start";
    ClickNode(finisher->GetFinisherButton());
    Pump(20);
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    ASSERT_NE(session->GetSelectedFinisher(), nullptr) << "the click equips the finisher";
    EXPECT_EQ(session->GetSelectedFinisher()->GetUId(), 200);
    EXPECT_EQ(finisher->GetState(), PaloPowerUpSelectionFinisherElement::kSelected);
    EXPECT_EQ(Selection()->GetPlayConsole()->GetFinisherState(), PaloPowerUpSelectionPlayConsole::kFinisherSelected);
    Picture("powerup-list-4-finisher.png");

    // The header's back button leaves for the main menu.
    ClickTheHeadersBackButton();
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs)) << "back leaves the selection";
    Pump(10);
    Picture("powerup-list-5-back-on-the-menu.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

} // namespace

namespace {

// The power-up of the week as a player meets it: the main menu's play opens the selection, which
// offers the week's power-up in its popup; closed, it does not come back that week. When the week
// moves on, the next one's offer is taken with "Try", its free use is the player's, the weekly
// panel above the list shows it, and a click on the panel puts it into the console.
TEST_F(PowerUpSelectionInWindowTest, ThePowerUpOfTheWeekIsOfferedTakenAndChosenFromItsPanel) {
    using Zazi::RivoriApp::PaloPowerUpOfTheWeekPopup;
    using Zazi::RivoriApp::PaloPowerUpSelectionWeeklyElement;
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The weekly coefficients arrive from the backend; the player has reached the weekly offer.
    store->AddContainer(new JsonSettingsStore::Container(u"{\"WeeklyPowerUpId\": 130}", u"WeeklyCoefficients"));
    player->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockWeeklyPowerUp);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    auto popupOpen = [&] {
        return scenes->HasOpenPopups() && ViewNode<PaloPowerUpOfTheWeekPopup>(PaloPowerUpOfTheWeekPopup::kViewName) &&
               !scenes->IsTransitionBusy();
    };
    auto openSelection = [&] {
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
        ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
        ASSERT_TRUE(FramesUntil([&] { return scenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }, kSettleGameMs));
    };
    auto backToMenu = [&] {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    };
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);

    openSelection();
    ASSERT_TRUE(FramesUntil(popupOpen, kSettleGameMs)) << "the selection offers the power-up of the week";
    Pump(20);
    auto* popup = ViewNode<PaloPowerUpOfTheWeekPopup>(PaloPowerUpOfTheWeekPopup::kViewName);
    ASSERT_NE(popup->GetWeeklyHelper(), nullptr);
    EXPECT_EQ(popup->GetWeeklyHelper()->GetUId(), 130);
    EXPECT_GT(Shoot("powerup-week-1-offer.png", 0, 0, width, height, ShellTest::kMenuConsoleRim), 2000) << "the popup's rim";
    ClickNode(popup->GetCloseButton());
    ASSERT_TRUE(FramesUntil([&] { return !scenes->HasOpenPopups() && SelectionAtRest(); }, kSettleGameMs)) << "closed";
    const Zazi::VududaDezor::FervoHelperInventory* entry = player->GetHelperInventory(130, false);
    EXPECT_EQ(entry ? entry->GetQuantity() : 0, 0) << "closing takes nothing";
    backToMenu();
    openSelection();
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName));
    Pump(20);
    EXPECT_FALSE(scenes->HasOpenPopups()) << "the offer comes once per weekly power-up";
    backToMenu();

    // The next week's power-up is taken.
    store->AddContainer(new JsonSettingsStore::Container(u"{\"WeeklyPowerUpId\": 137}", u"WeeklyCoefficients"));
    openSelection();
    ASSERT_TRUE(FramesUntil(popupOpen, kSettleGameMs)) << "a new week, a new offer";
    Pump(20);
    popup = ViewNode<PaloPowerUpOfTheWeekPopup>(PaloPowerUpOfTheWeekPopup::kViewName);
    ASSERT_TRUE(popup->GetTryButton()->isVisible());
    Picture("powerup-week-2-next-offer.png");
    ClickNode(popup->GetTryButton());
    ASSERT_TRUE(FramesUntil([&] { return !scenes->HasOpenPopups() && SelectionAtRest(); }, kSettleGameMs)) << "Try closes it";
    entry = player->GetHelperInventory(137, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetQuantity(), 1) << "the free use is the player's";

    // The weekly panel shows the power-up with its use, and a click chooses it.
    auto* panel = dynamic_cast<PaloPowerUpSelectionWeeklyElement*>(Selection()->getChildByName("ProjectNode_PowerUpOfTheWeek"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->GetPanel()->isVisible()) << "the weekly panel shows";
    EXPECT_EQ(panel->GetWeeklyHelper()->GetUId(), 137);
    EXPECT_EQ(std::string(panel->GetUsesText()->getString().c_str()), "Available: 1");
    Pump(20);
    Picture("powerup-week-3-panel.png");
    ClickNode(panel->GetEquipButton());
    Pump(20);
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    ASSERT_NE(session->GetPowerUpInSlot(0), nullptr);
    EXPECT_EQ(session->GetPowerUpInSlot(0)->GetUId(), 137) << "the weekly power-up went into the console";
    EXPECT_TRUE(panel->IsSelected());
    EXPECT_TRUE(panel->GetGlow()->isVisible());
    Picture("powerup-week-4-chosen.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// Each tile of the list names a power-up of its own, with its own picture: the definitions that
// share another's effect and look (the sponsored and alternate ones) stay out of the list. Once
// the list has come in, its whole columns stand inside it and the next column shows in part, cut by
// the list's right edge, so that the player sees the list goes on before any drag. The design
// area is shown whole and uniformly scaled at every window size, so what holds in its points
// holds at every size.
TEST_F(PowerUpSelectionInWindowTest, EachTileOfTheListIsAPowerUpOfItsOwnAndShowsWhole) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    PaloPowerUpSelectionScrollView* list = Selection()->GetScrollView();
    ASSERT_NE(list, nullptr);
    // The finisher tab is locked for this player: the power-ups' tab shows beside its lock.
    ASSERT_TRUE(FramesUntil([&] { return list->GetTab() == PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked; }, kSettleGameMs));
    Pump(60);
    Picture("powerup-list-whole-tiles.png");
    palo2d::ui::ScrollView* view = list->GetPowerUpScrollView();
    const palo2d::Vec2 low = view->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = view->convertToWorldSpace(palo2d::Vec2(view->getContentSize().width, view->getContentSize().height));
    EXPECT_TRUE(low.x >= 0 && high.x <= 640) << "the list lies inside the screen: " << low.x << " to " << high.x;
    int shownWhole = 0;
    std::set<float> cutColumns;
    std::map<std::string, int> names;
    std::map<std::string, int> pictures;
    int tiles = 0;
    for (size_t i = 0; PowerUpElement(i); ++i) {
        PaloPowerUpSelectionPowerUpElement* tile = PowerUpElement(i);
        if (!tile->isVisible() || !tile->GetHelper()) continue;
        ++tiles;
        auto* name = dynamic_cast<palo2d::ui::Text*>(tile->getChildByName("Text_PUName"));
        if (!name) name = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_PUName"));
        ASSERT_NE(name, nullptr);
        ++names[name->getString().c_str()];
        ++pictures[tile->GetHelper()->GetIconBasePath().c_str()];
        // The name stands inside its tile, wrapped inside its box where it is long.
        const palo2d::Rect nameBox = ShellTest::WorldBox(name);
        const palo2d::Rect tileBox = ShellTest::WorldBox(tile);
        EXPECT_TRUE(nameBox.getMinX() >= tileBox.getMinX() - 0.5f && nameBox.getMaxX() <= tileBox.getMaxX() + 0.5f)
            << "\"" << name->getString().c_str() << "\" runs out of its tile: " << nameBox.getMinX() << " to " << nameBox.getMaxX() << " in "
            << tileBox.getMinX() << " to " << tileBox.getMaxX();
        EXPECT_LE(name->getVirtualRendererSize().width, name->getContentSize().width + 2.0f) << name->getString().c_str() << " is wider than its box";
        EXPECT_LE(name->getVirtualRendererSize().height, name->getContentSize().height + 2.0f) << name->getString().c_str() << " runs below its box";
        const float left = tile->convertToWorldSpace(palo2d::Vec2(0, 0)).x;
        const float right = tile->convertToWorldSpace(palo2d::Vec2(tile->getContentSize().width, 0)).x;
        // A tile the list shows at all shows whole, but for the cut column at its right edge;
        // the others lie wholly beyond its edges.
        if (right <= low.x + 0.5f || left >= high.x - 0.5f) continue;
        EXPECT_GE(left, low.x - 0.5f) << name->getString().c_str() << " is cut at the left";
        if (right > high.x + 0.5f) {
            EXPECT_NEAR(high.x - left, (right - left) * Zazi::RivoriApp::PaloPowerUpSelectionScrollView::kNextColumnShown, 2.0f)
                << name->getString().c_str() << " shows more or less of the next column than the list gives it";
            cutColumns.insert(std::round(left));
            continue;
        }
        ++shownWhole;
    }
    EXPECT_GE(shownWhole, 8) << "two rows of at least four whole tiles";
    EXPECT_EQ(cutColumns.size(), 1u) << "one column cut at the list's right edge tells that it scrolls";
    // The longest name, Line Savings Trevalle's, in the picture: the list brought to its tile.
    for (size_t i = 0; PowerUpElement(i); ++i) {
        PaloPowerUpSelectionPowerUpElement* tile = PowerUpElement(i);
        if (!tile->isVisible() || !tile->GetHelper() || tile->GetHelper()->GetUId() != 128) continue;
        view->setInnerContainerPosition(palo2d::Vec2(-tile->getPositionX(), view->getInnerContainerPosition().y));
        Pump(10);
        Picture("powerup-list-long-name.png");
        for (const std::string& covered : ShellTest::CoveredTexts(view)) ADD_FAILURE() << covered;
    }
    EXPECT_GT(tiles, 20) << "the shipped power-ups are in the list";
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << "tiles named " << name;
    for (const auto& [picture, count] : pictures) EXPECT_EQ(count, 1) << "tiles showing " << picture;
}

// When the list comes in for a player who has seen the power-up information and holds a use of
// every power-up, each new to them, it scrolls by itself to the newest at its far end. A press on a tile while it scrolls stops it: the grid stands
// still under the pointer until the release, and the tile pressed is the one chosen.
TEST_F(PowerUpSelectionInWindowTest, TheListStandsStillUnderATapWhileItRevealsANewPowerUp) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddUnlock(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen);
    for (int32_t i = 0; i < Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetCount(); ++i) {
        Zazi::VududaDezor::FervoHelper* helper = Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetAt(i);
        if (!helper->IsPowerUp() || helper->IsPromotion()) continue;
        ASSERT_NE(player->GetHelperInventory(helper->GetUId(), true), nullptr) << helper->GetUId();
        player->GetHelperInventory(helper->GetUId(), true)->AddQuantity(1);
    }
    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    PaloPowerUpSelectionScrollView* list = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        list = Selection() ? Selection()->GetScrollView() : nullptr;
        return list && list->GetTab() == PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked;
    }, kSettleGameMs));
    palo2d::ui::ScrollView* view = list->GetPowerUpScrollView();
    const float start = view->getInnerContainerPosition().x;
    ASSERT_TRUE(FramesUntil([&] { return view->getInnerContainerPosition().x < start - 40.0f; }, kSettleGameMs))
        << "the list scrolls to the newest power-up by itself";
    // The tile whose middle is under the list's middle now, pressed there.
    const palo2d::Vec2 middle = view->convertToWorldSpace(palo2d::Vec2(view->getContentSize().width / 2, view->getContentSize().height * 0.75f));
    PaloPowerUpSelectionPowerUpElement* pressed = nullptr;
    for (size_t i = 0; PowerUpElement(i) && !pressed; ++i) {
        PaloPowerUpSelectionPowerUpElement* tile = PowerUpElement(i);
        const palo2d::Vec2 low = tile->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Size size = tile->getContentSize();
        if (tile->isVisible() && middle.x >= low.x && middle.x < low.x + size.width && middle.y >= low.y && middle.y < low.y + size.height) pressed = tile;
    }
    ASSERT_NE(pressed, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
    PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(middle.x), height - static_cast<int>(middle.y));
    Pump(1);
    const float atPress = view->getInnerContainerPosition().x;
    Pump(8);
    EXPECT_EQ(view->getInnerContainerPosition().x, atPress) << "the grid stands still under the pressed pointer";
    PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(middle.x), height - static_cast<int>(middle.y));
    Pump(20);
    EXPECT_EQ(view->getInnerContainerPosition().x, atPress) << "nor does it move on after the tap";
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    EXPECT_EQ(session->GetPowerUpInSlot(0), pressed->GetHelper()) << "the tile pressed is the one chosen";
}

} // namespace

namespace {

// At 480x800, as the walk saw it.
class PowerUpSelectionAtLevelsInWindowTest : public PowerUpSelectionInWindowTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

// What a player of level 2 and of level 3 is offered, as the level rewards and the data give it:
// the four starting power-ups cost nothing and are new to a player who never used them, level 3's
// two uses of Quake show as available, the power-ups the levels reached unlock (Bomb and Meteor at
// level 2, Blockade and Lucky 7 at level 3) are open and new but not free, and every other
// power-up has a price and stays locked, neither free nor new, its tile naming the level that
// unlocks it. The seasonal power-ups are out of the list outside their season. Since no new
// power-up lies beyond the list's right edge, the grid stands still from the moment it has come
// in: a tap lands on the tile under it.
TEST_F(PowerUpSelectionAtLevelsInWindowTest, ALevelTwoAndThreePlayerSeesWhatTheirLevelOffersOnAStillGrid) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    // The walk's player had seen the power-up information, which switches the reveal of new ones on.
    player->AddUnlock(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen);
    struct Case {
        int32_t level;
        std::map<std::string, std::string> offered;  // tile name -> the uses line it shows
        std::set<std::string> unlocked;                // priced, opened by the levels reached
    };
    const Case cases[] = {
        {2, {{"Quake", "Free"}, {"Time Add", "Free"}, {"All Left", "Free"}, {"Lasers", "Free"}}, {"Bomb", "Meteor"}},
        {3, {{"Quake", "Available: 2"}, {"Time Add", "Free"}, {"All Left", "Free"}, {"Lasers", "Free"}},
         {"Bomb", "Meteor", "Blockade", "Lucky 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        player->SetLevelIndex(c.level - 1);
        Zazi::RivoriApp::Profile::LevelingManager::GetInstance()->GrantLevelAwards(c.level - 1, *player);
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
        ClickDrawn(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
        ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection"
            << Shoot("powerup-selection-level-failed.png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);
        PaloPowerUpSelectionScrollView* list = Selection()->GetScrollView();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return list->GetTab() == PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked; },
                                kSettleGameMs)) << "the list has come in";
        palo2d::ui::ScrollView* view = list->GetPowerUpScrollView();
        const float start = view->getInnerContainerPosition().x;
        // Longer than the walk saw the grid move by itself.
        for (int frame = 0; frame < 360; ++frame) {
            Pump(1);
            ASSERT_EQ(view->getInnerContainerPosition().x, start) << "the grid moved by itself at frame " << frame;
        }
        Picture("powerup-selection-level-" + std::to_string(c.level) + ".png");
        int locked = 0;
        int opened = 0;
        for (size_t i = 0; PowerUpElement(i); ++i) {
            PaloPowerUpSelectionPowerUpElement* tile = PowerUpElement(i);
            if (!tile->isVisible() || !tile->GetHelper()) continue;
            // The name the tile shows (the game's language is English here).
            auto* nameText = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_PUName"));
            ASSERT_NE(nameText, nullptr);
            const std::string name = nameText->getString().c_str();
            EXPECT_NE(name, "Christmas 15") << "a seasonal power-up out of its season";
            EXPECT_NE(name, "July Fourth") << "a seasonal power-up out of its season";
            auto* newBadge = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Panel_New");
            auto* uses = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_Uses"));
            ASSERT_NE(newBadge, nullptr);
            ASSERT_NE(uses, nullptr);
            const auto offered = c.offered.find(name);
            if (offered != c.offered.end()) {
                EXPECT_EQ(tile->GetState(), PaloPowerUpSelectionPowerUpElement::kUnlocked) << name;
                EXPECT_EQ(tile->GetPlayedAnimation(), "animationUnlocked_FreeAvailable") << name << " shows its uses line";
                EXPECT_EQ(std::string(uses->getString().c_str()), offered->second) << name;
                EXPECT_TRUE(newBadge->isVisible()) << name << " was never used: it is new";
            } else if (c.unlocked.count(name)) {
                ++opened;
                EXPECT_EQ(tile->GetState(), PaloPowerUpSelectionPowerUpElement::kUnlocked) << name << " is unlocked by its level";
                EXPECT_EQ(tile->GetPlayedAnimation(), "animationUnlocked") << name << " shows its price, not Free";
                auto* price = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_CoinCount"));
                ASSERT_NE(price, nullptr);
                EXPECT_EQ(std::string(price->getString().c_str()), "250") << name;
                EXPECT_TRUE(newBadge->isVisible()) << name << " was just unlocked and never used: it is new";
            } else {
                ++locked;
                EXPECT_TRUE(tile->GetState() == PaloPowerUpSelectionPowerUpElement::kLocked ||
                            tile->GetState() == PaloPowerUpSelectionPowerUpElement::kLockedNoPurchase)
                    << name << " is locked, state " << tile->GetState();
                EXPECT_NE(tile->GetPlayedAnimation(), "animationUnlocked_FreeAvailable") << name << " shows no Free";
                EXPECT_FALSE(newBadge->isVisible()) << name << " is not new to a player who cannot have it";
                const int32_t unlockLevel =
                    Zazi::RivoriApp::Profile::LevelingManager::GetInstance()->FindLevelForUnlock(tile->GetHelper()->GetUId());
                EXPECT_GT(unlockLevel, c.level) << name << " is unlocked by a level still ahead";
                auto* lockedText = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_Locked"));
                ASSERT_NE(lockedText, nullptr);
                EXPECT_EQ(std::string(lockedText->getString().c_str()), "Unlocks at level " + std::to_string(unlockLevel)) << name;
                // The level that opens it stands alone where the price would: the two drawn in one
                // place read as neither.
                auto* price = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_CoinCount"));
                ASSERT_NE(price, nullptr);
                EXPECT_TRUE(lockedText->isVisible()) << name << " names the level that unlocks it";
                EXPECT_FALSE(price->isVisible()) << name << " shows no price under its unlock level";
            }
        }
        EXPECT_EQ(opened, static_cast<int>(c.unlocked.size())) << "the power-ups the levels reached unlock are in the list";
        EXPECT_GT(locked, 20) << "the priced power-ups are locked";
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    }
}

// A player of level 6 who has seen the power-up information meets a new power-up beyond the
// list's right edge: the grid scrolls by itself to it, and stops with the tiles held and free
// hidden to the left. A share of the column before the first whole one stays at the left edge,
// the share the list at its start shows of its next column at the right: the player sees that the
// grid goes on that way.
TEST_F(PowerUpSelectionAtLevelsInWindowTest, ALevelSixGridScrolledToItsNewestShowsThatItGoesOnToTheLeft) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(OnTheMainMenu());
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddUnlock(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen);
    player->SetLevelIndex(5);
    for (int32_t level = 1; level <= 5; ++level) Zazi::RivoriApp::Profile::LevelingManager::GetInstance()->GrantLevelAwards(level, *player);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));
    ClickDrawn(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    PaloPowerUpSelectionScrollView* list = Selection()->GetScrollView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return list->GetTab() == PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked; }, kSettleGameMs));
    palo2d::ui::ScrollView* view = list->GetPowerUpScrollView();
    const float start = view->getInnerContainerPosition().x;
    ASSERT_TRUE(FramesUntil([&] { return view->getInnerContainerPosition().x < start - 40.0f; }, kSettleGameMs))
        << "the grid scrolls to the newest power-up by itself";
    ASSERT_TRUE(FramesUntil([&] { return !view->isAutoScrolling(); }, kSettleGameMs));
    Pump(20);
    Picture("powerup-selection-level-6-scrolled.png");
    const palo2d::Vec2 low = view->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = view->convertToWorldSpace(palo2d::Vec2(view->getContentSize().width, view->getContentSize().height));
    std::set<float> cutAtTheLeft;
    std::set<float> cutAtTheRight;
    int shownWhole = 0;
    for (size_t i = 0; PowerUpElement(i); ++i) {
        PaloPowerUpSelectionPowerUpElement* tile = PowerUpElement(i);
        if (!tile->isVisible() || !tile->GetHelper()) continue;
        const float left = tile->convertToWorldSpace(palo2d::Vec2(0, 0)).x;
        const float right = tile->convertToWorldSpace(palo2d::Vec2(tile->getContentSize().width, 0)).x;
        if (right <= low.x + 0.5f || left >= high.x - 0.5f) continue;
        if (left < low.x - 0.5f) {
            EXPECT_NEAR(right - low.x, (right - left) * PaloPowerUpSelectionScrollView::kNextColumnShown, 2.0f)
                << "the column at the left edge shows the share of one that the list's start shows at the right";
            cutAtTheLeft.insert(std::round(left));
        } else if (right > high.x + 0.5f) {
            cutAtTheRight.insert(std::round(left));
        } else {
            ++shownWhole;
        }
    }
    EXPECT_EQ(cutAtTheLeft.size(), 1u) << "one column cut at the left edge tells that the grid goes on that way";
    EXPECT_TRUE(cutAtTheRight.empty()) << "the newest power-up's column stands whole at the right edge";
    EXPECT_GE(shownWhole, 8) << "four whole columns beside the cut one";
}

} // namespace
