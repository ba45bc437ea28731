// A player's walk through the main menu's ways out in the product's window, at a phone's size and
// at a wide one: each button, clicked where it is drawn, opens its screen or popup, which the back
// key leaves again, back on the menu at rest with nothing left open. The mini menu's own buttons
// are walked the same way from the mini menu. Pictures of every screen go to test-screenshots/ in
// the build folder.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/scene/Node.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloLayerFoldoutHUDView.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/ScrollViewBar.h"
#include "palo/widgets/Text.h"
#include "screens/hud/GoldRushRules.h"
#include "screens/hud/PaloLayerGameObjective.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "screens/hud/PaloSceneGame.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneMiniMenu;

using ShellTest::WalkSize;

// One way out of a menu: the view whose button it is, the button's name, and what is checked on
// the screen it opens (nothing when null).
struct WayOut {
    const char* label;
    const char* view;
    const char* button;
    void (*check)() = nullptr;
};

// The node's box in the design area.
palo2d::Rect DesignBox(palo2d::Node* node) {
    const palo2d::Size size = node->getContentSize();
    const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
    return palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool BoxInside(const palo2d::Rect& inner, const palo2d::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() && inner.getMinY() >= outer.getMinY() &&
           inner.getMaxY() <= outer.getMaxY();
}

bool BoxesMeet(const palo2d::Rect& a, const palo2d::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

// A popup opened over the mini menu dims the whole design area behind it, the header's band as
// well.
void CheckPopupShadesTheWholeArea() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    int shades = 0;
    for (const PaloSceneManager::PopupEntry& entry : scenes->GetPopups()) {
        if (entry.name == PaloSceneMiniMenu::kViewName) continue;
        Zazi::RivoriApp::PaloView* popup = scenes->FindView(entry.name.c_str());
        palo2d::Node* scrim = popup ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(popup->GetNode(), "Panel_Scrim") : nullptr;
        if (!scrim || !scrim->isVisible()) continue;
        ++shades;
        EXPECT_TRUE(BoxInside(palo2d::Rect(0, 0, 640, 1136), DesignBox(scrim))) << "the scrim of " << entry.name.c_str() << " covers the design area";
    }
    EXPECT_EQ(shades, 1) << "one popup over the mini menu, with its scrim";
}

// The main menu at rest draws its parts whole: the HUD, the console and the energy bar (and the
// parts of theirs that a timeline of the menu could reach) at full opacity.
void CheckMenuWhole() {
    Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneCoverFlow::kViewName);
    ASSERT_NE(view, nullptr);
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    const std::pair<const char*, const char*> parts[] = {
        {"ProjectNode_FoldoutHUD", nullptr},        {"ProjectNode_FoldoutHUD", "Panel_ShopFace"},
        {"ProjectNode_CenterConsole", nullptr},     {"ProjectNode_EnergyHUD", nullptr},
        {"ProjectNode_EnergyHUD", "Panel_Rim"},     {"ProjectNode_EnergyHUD", "Text_BuyEnergy"},
    };
    for (const auto& [holder, part] : parts) {
        palo2d::Node* node = FindDescendant(view->GetNode(), holder);
        if (node && part) node = FindDescendant(node, part);
        ASSERT_NE(node, nullptr) << holder << " " << (part ? part : "");
        EXPECT_EQ(node->getOpacity(), 255) << holder << " " << (part ? part : "") << " faded on the menu at rest";
    }
}

// The play console: its play button inside the console's face, the tab marker clear of the
// power-up slots, under them.
void CheckPlayConsole() {
    Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName);
    ASSERT_NE(view, nullptr);
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    palo2d::Node* console = FindDescendant(view->GetNode(), "ProjectNode_PlayConsole");
    ASSERT_NE(console, nullptr);
    palo2d::Node* face = FindDescendant(console, "Panel_ConsoleFace");
    palo2d::Node* play = FindDescendant(console, "Button_Play");
    palo2d::Node* marker = FindDescendant(console, "Panel_TabMarker");
    ASSERT_TRUE(face && play && marker);
    // Clear of the rim by a few units all round, not standing on it.
    const palo2d::Rect faceBox = DesignBox(face);
    const palo2d::Rect inset(faceBox.getMinX() + 6, faceBox.getMinY() + 6, faceBox.size.width - 12, faceBox.size.height - 12);
    EXPECT_TRUE(BoxInside(DesignBox(play), inset)) << "the play button within the console's rim, clear of it";
    // The marker of the tab in use is drawn at full colour, not as a grey bar under the slots.
    EXPECT_EQ(marker->getOpacity(), 255) << "the tab marker dimmed";
    for (const char* holder : {"ProjectNode_PowerUpHolder1", "ProjectNode_PowerUpHolder2", "ProjectNode_PowerUpHolder3"}) {
        palo2d::Node* slot = FindDescendant(FindDescendant(console, holder), "Image_Slot");
        ASSERT_NE(slot, nullptr) << holder;
        EXPECT_FALSE(BoxesMeet(DesignBox(marker), DesignBox(slot))) << "the tab marker crosses the slot of " << holder;
        EXPECT_LE(DesignBox(marker).getMaxY(), DesignBox(slot).getMinY()) << "the tab marker under " << holder;
    }
    EXPECT_FALSE(BoxesMeet(DesignBox(marker), DesignBox(play))) << "the tab marker clear of the play button";
    // The finishers' tab stands over the list, within its rim's width, and its lock (while
    // finishers are locked) within the tab.
    palo2d::Node* rim = FindDescendant(view->GetNode(), "Panel_ListRim");
    palo2d::Node* tab = FindDescendant(view->GetNode(), "Panel_FinisherTab");
    palo2d::Node* lock = FindDescendant(view->GetNode(), "Image_lock_icon");
    ASSERT_TRUE(rim && tab && lock);
    EXPECT_GE(DesignBox(tab).getMinX(), DesignBox(rim).getMinX()) << "the finishers' tab within the list's width";
    EXPECT_LE(DesignBox(tab).getMaxX(), DesignBox(rim).getMaxX()) << "the finishers' tab within the list's width";
    if (lock->isVisible()) {
        const palo2d::Rect lockBox = lock->getBoundingBox();
        const palo2d::Vec2 low = lock->getParent()->convertToWorldSpace(palo2d::Vec2(lockBox.getMinX(), lockBox.getMinY()));
        const palo2d::Vec2 high = lock->getParent()->convertToWorldSpace(palo2d::Vec2(lockBox.getMaxX(), lockBox.getMaxY()));
        const palo2d::Rect lockAt(low.x, low.y, high.x - low.x, high.y - low.y);
        EXPECT_TRUE(BoxInside(lockAt, DesignBox(tab))) << "the lock within its tab: " << lockAt.getMinX() << "," << lockAt.getMinY() << " - "
                                                        << lockAt.getMaxX() << "," << lockAt.getMaxY() << " in " << DesignBox(tab).getMinX() << ","
                                                        << DesignBox(tab).getMinY() << " - " << DesignBox(tab).getMaxX() << "," << DesignBox(tab).getMaxY();
    }
}

// The next-level popup's strip: the cards in its window, each drawn with its state's colour, its
// title and its crown, within the strip's height, and no scroll bar of the strip's across them.
void CheckLevelCards() {
    Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView("Popup_NextLevel");
    ASSERT_NE(view, nullptr);
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    palo2d::Node* strip = FindDescendant(view->GetNode(), "ScrollViewLevelCard_extended");
    ASSERT_NE(strip, nullptr);
    int cards = 0;
    std::function<void(palo2d::Node*)> walk = [&](palo2d::Node* node) {
        if (!node->isVisible()) return;
        if (auto* card = dynamic_cast<Zazi::RivoriApp::PaloLayerLevelCard*>(node)) {
            // The strip's spare cards, scrolled out of its window, are not read.
            const palo2d::Rect box = DesignBox(card);
            const palo2d::Rect window = DesignBox(strip);
            const float middle = box.getMinX() + box.size.width / 2;
            if (middle < window.getMinX() || middle > window.getMaxX()) return;
            ++cards;
            auto* title = dynamic_cast<palo2d::ui::Text*>(FindDescendant(card, "Text_Title"));
            palo2d::Node* plate = FindDescendant(card, "Panel_Plate");
            ASSERT_TRUE(title && plate);
            EXPECT_FALSE(std::string(title->getString().c_str()).empty()) << "a card without its title";
            const palo2d::Color3B colour = plate->getColor();
            EXPECT_FALSE(colour.r == 255 && colour.g == 255 && colour.b == 255) << "a card's plate without its state's colour";
            EXPECT_LE(DesignBox(plate).size.height, DesignBox(strip).size.height) << "a card taller than its strip";
            auto* crown = dynamic_cast<palo2d::ui::ImageView*>(FindDescendant(card, "ImageCrown"));
            ASSERT_NE(crown, nullptr);
            EXPECT_GT(crown->getVirtualRendererSize().width, 0.0f) << "a card without its crown";
            auto* scroller = dynamic_cast<palo2d::ui::ScrollView*>(strip);
            ASSERT_NE(scroller, nullptr);
            if (palo2d::ui::ScrollViewBar* bar = scroller->getHorizontalScrollBar()) {
                // The bar runs along the strip's foot, its width across it.
                const float barTop = DesignBox(strip).getMinY() + bar->getPositionFromCorner().y + bar->getWidth() / 2;
                EXPECT_LE(barTop, DesignBox(plate).getMinY()) << "the strip's scroll bar crosses a card";
            }
            return;
        }
        for (palo2d::Node* child : node->getChildren()) walk(child);
    };
    walk(strip);
    EXPECT_GE(cards, 2) << "the strip shows the level table's cards";
}

// At the level table's last level the popup has no next level to show: its cards, and no heading
// over rewards that are not there.
void CheckTopLevelPopup() {
    CheckLevelCards();
    Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView("Popup_NextLevel");
    ASSERT_NE(view, nullptr);
    palo2d::Node* heading = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(view->GetNode(), "Text_NextRewards");
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->isVisible()) << "the next level's heading over nothing at the last level";
}

// The leaderboard's loaders: the list's spinner, its line and its scrim within the list's face
// (clear of the strip that folds it), the folded header's loading line within the header.
void CheckBoardLoaders(palo2d::Node* board) {
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    palo2d::Node* face = FindDescendant(board, "Panel_ListFace");
    palo2d::Node* strip = FindDescendant(board, "Panel_Header_Leaderboard_Minimize");
    palo2d::Node* loader = FindDescendant(board, "ProjectNode_NetworkLoader");
    ASSERT_TRUE(face && strip && loader);
    const palo2d::Rect list = DesignBox(face);
    for (const char* part : {"Text_Loading", "Mino_4", "Mino_5", "Mino_6", "Mino_7", "Panel_Scrim"}) {
        palo2d::Node* node = FindDescendant(loader, part);
        ASSERT_NE(node, nullptr) << part;
        EXPECT_TRUE(BoxInside(DesignBox(node), list)) << "the list's loader's " << part << " within the list";
    }
    EXPECT_FALSE(BoxesMeet(DesignBox(FindDescendant(loader, "Panel_Scrim")), DesignBox(strip))) << "the loader's scrim over the strip that folds the list";
    palo2d::Node* header = FindDescendant(board, "Panel_HeaderFace");
    palo2d::Node* line = FindDescendant(FindDescendant(board, "FileNode_LoadingText"), "Text_Loading");
    ASSERT_TRUE(header && line);
    EXPECT_TRUE(BoxInside(DesignBox(line), DesignBox(header))) << "the folded header's loading line within the header";
}

class MenuWalkInWindowTest : public ShellTest::ScreensWindowFixture, public ::testing::WithParamInterface<WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool MiniMenuOpen() { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); }
    // The main menu at rest with nothing over it.
    static bool MenuClear() { return MainMenuAtRest() && !Scenes()->HasOpenPopups() && !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName); }
    static palo2d::Node* Button(const WayOut& way) {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(way.view);
        return view ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(view->GetNode(), way.button) : nullptr;
    }
    // What is on screen now: the scene, and the popups over it.
    static std::string Shown() {
        std::string shown = Scenes()->GetCurrentSceneName().c_str();
        shown += std::string(" showing ") + Scenes()->GetActiveViewName().c_str();
        if (Scenes()->HasOpenPopups()) shown += " with a popup";
        if (Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName)) shown += " and the mini menu";
        return shown;
    }
    void Shot(const std::string& what) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        Shoot(std::string("walk-") + GetParam().name + "-" + what + ".png", 0, 0, width, height, ShellTest::kMenuConsoleRim);
    }
    // The button clicked where it is drawn opens something other than what was on screen; the
    // back key, pressed until the start is reached again, leaves it.
    void WalkOut(const WayOut& way, const std::string& before, const std::function<bool()>& atStart) {
        SCOPED_TRACE(way.label);
        palo2d::Node* button = Button(way);
        ASSERT_NE(button, nullptr) << way.button << " on " << way.view;
        ASSERT_TRUE(button->isVisible()) << way.button;
        ClickDrawn(button);
        ASSERT_TRUE(FramesUntil([&] { return Shown() != before && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0; }, kSettleGameMs))
            << "the button opens nothing: " << Shown();
        Pump(30);
        Shot(way.label);
        if (way.check) way.check();
        for (int presses = 0; presses < 3 && !atStart(); ++presses) {
            Key(SDLK_ESCAPE);
            FramesUntil(atStart, 3000);
        }
        ASSERT_TRUE(atStart()) << "the back key does not leave " << Shown();
    }
};

TEST_P(MenuWalkInWindowTest, EveryWayOutOfTheMenusOpensItsScreenAndTheBackKeyLeavesIt) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuClear(); }, 60000));
    Pump(10);
    Shot("menu");
    // The header stands at the top of the design area whatever the window's shape.
    palo2d::Node* headerButton = ViewChild("BG", "Button_Back");
    ASSERT_NE(headerButton, nullptr);
    const palo2d::Vec2 headerAt = headerButton->convertToWorldSpace(palo2d::Vec2(0, headerButton->getContentSize().height));
    EXPECT_GT(headerAt.y, 1136.0f - 40.0f) << "the header's button at the top, not among the console's";
    EXPECT_LE(headerAt.y, 1136.0f) << "inside the design area";
    const std::string menu = Shown();

    const WayOut fromTheMenu[] = {
        {"mini-menu", "BG", "Button_Back"},
        {"store", PaloSceneCoverFlow::kViewName, "Button_Shop"},
        {"power-up-selection", PaloSceneCoverFlow::kViewName, "Button_Play", &CheckPlayConsole},
        {"gold-rush", PaloSceneCoverFlow::kViewName, "Button_GoldRush"},
    };
    for (const WayOut& way : fromTheMenu) {
        if (!Button(way) || !Button(way)->isVisible()) continue;
        WalkOut(way, menu, [] { return MenuClear(); });
        Pump(10);
    }

    const WayOut fromTheMiniMenu[] = {
        {"achievements", PaloSceneMiniMenu::kViewName, "Button_Achievements"},
        {"inbox", PaloSceneMiniMenu::kViewName, "Button_Messages"},
        {"help-and-about", PaloSceneMiniMenu::kViewName, "Button_HelpAbout"},
        {"language", PaloSceneMiniMenu::kViewName, "Button_Language"},
        {"edit-profile", PaloSceneMiniMenu::kViewName, "Button_EditProfile"},
        // Offline, the cloud save's button opens the no-connection popup over the mini menu.
        {"cloud-save", PaloSceneMiniMenu::kViewName, "Button_cloud", &CheckPopupShadesTheWholeArea},
    };
    for (const WayOut& way : fromTheMiniMenu) {
        ClickDrawn(ViewChild("BG", "Button_Back"));
        ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, kSettleGameMs)) << "the header's button opens the mini menu";
        Pump(20);
        WalkOut(way, Shown(), [] { return MenuClear(); });
        Pump(10);
    }
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The screens a new player does not reach yet, walked as a player at a later level does: the
// store, the gold rush board and game, the battles and tournaments (offline here), the daily
// challenge's panel and the power-up selection's finishers tab.
class LockedScreensWalkInWindowTest : public MenuWalkInWindowTest {};

TEST_P(LockedScreensWalkInWindowTest, TheScreensOfLaterLevelsOpenAndTheBackKeyLeavesThem) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {1024, static_cast<int32_t>(Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA),
                           static_cast<int32_t>(Zazi::RivoriApp::NetworkUserProfile::kUnlockFirstGameHandled),
                           Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kUnlockBattles,
                           Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kUnlockTournaments,
                           Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kUnlockLeaderboard,
                           Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockDailyChallenges,
                           Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockTutorialSeen,
                           Zazi::RivoriApp::PaloLayerFoldoutHUDView::kUnlockBonusBoard}) {
        player->AddUnlock(unlock);
    }
    player->SetLevelIndex(29);
    player->SetGoldRushGames(2);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuClear(); }, 60000));
    Pump(10);
    Shot("later-menu");
    CheckMenuWhole();
    EXPECT_EQ(TextOf("BG", "Text_LevelDesc"), "Expert") << "the header's title for level 30";
    const std::string menu = Shown();
    const WayOut fromTheMenu[] = {
        {"later-store", PaloSceneCoverFlow::kViewName, "Button_Shop"},
        {"later-store-sale", PaloSceneCoverFlow::kViewName, "Button_Shop_discount"},
        {"later-offer", PaloSceneCoverFlow::kViewName, "Button_LimitedOffer"},
        {"later-gold-rush-board", PaloSceneCoverFlow::kViewName, "Button_BonusFervo"},
        {"later-battles", PaloSceneCoverFlow::kViewName, "Button_Battle"},
        {"later-tournaments", PaloSceneCoverFlow::kViewName, "Button_Tournament"},
        {"later-power-up-selection", PaloSceneCoverFlow::kViewName, "Button_Play", &CheckPlayConsole},
        {"later-next-level", "BG", "Button_LevelProgression", &CheckTopLevelPopup},
    };
    std::vector<std::string> walked;
    for (const WayOut& way : fromTheMenu) {
        if (!Button(way) || !Button(way)->isVisible()) continue;
        walked.push_back(way.label);
        WalkOut(way, menu, [] { return MenuClear(); });
        Pump(10);
    }
    std::string names;
    for (const std::string& name : walked) names += name + " ";
    EXPECT_EQ(walked.size(), std::size(fromTheMenu) - 1) << "walked: " << names;

    // The gold rush button starts a gold rush game, whose objective names the game's time; the
    // back key pauses it, and the pause menu's main-menu button, confirmed, leaves it for the menu.
    {
        SCOPED_TRACE("gold rush");
        ClickDrawn(Button({"", PaloSceneCoverFlow::kViewName, "Button_GoldRush"}));
        auto* game = dynamic_cast<Zazi::RivoriApp::PaloSceneGame*>(ViewNode("PaloSceneGame"));
        ASSERT_TRUE(FramesUntil([&] {
            game = dynamic_cast<Zazi::RivoriApp::PaloSceneGame*>(ViewNode("PaloSceneGame"));
            return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && !Scenes()->IsTransitionBusy() && game && game->GetObjective() &&
                   game->GetObjective()->isVisible();
        }, 60000)) << "the gold rush game with its objective: " << Shown();
        Pump(20);
        Shot("later-gold-rush");
        auto* time = dynamic_cast<palo2d::ui::Text*>(
            Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(game->GetObjective(), "Text_Time"));
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(std::string(time->getString().c_str()),
                  Zazi::RivoriApp::GoldRushRules::FormatTimeLimit(Zazi::RivoriApp::GoldRushRules::GameTimeUnder(nullptr)).c_str())
            << "the objective names the standard game's time";
        ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 60000)) << "the game runs";
        Key(SDLK_ESCAPE);
        const char* pause = Zazi::RivoriApp::PaloPauseMenuPopUp::kViewName;
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(pause) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs))
            << "the back key pauses the game: " << Shown();
        Pump(20);
        Shot("later-gold-rush-pause");
        ClickDrawn(Button({"", pause, "Button_MainMenu"}));
        auto* popup = dynamic_cast<Zazi::RivoriApp::PaloPauseMenuPopUp*>(ViewNode(pause));
        ASSERT_TRUE(FramesUntil([&] { return popup && popup->IsConfirmShown(); }, kSettleGameMs)) << "the main-menu button asks first";
        Pump(10);
        Shot("later-gold-rush-leave");
        ClickDrawn(Button({"", pause, "Button_YES"}));
        ASSERT_TRUE(FramesUntil([&] {
            if (ResultsShown()) ContinuePastTheResults();
            return MenuClear();
        }, 60000)) << "the confirmed main-menu button leaves for the menu: " << Shown();
    }

    // The daily challenge's panel pops out at its expand arrow and folds back at the back key.
    {
        SCOPED_TRACE("daily challenge");
        auto* menuNode = dynamic_cast<PaloSceneCoverFlow*>(ViewNode(PaloSceneCoverFlow::kViewName));
        ASSERT_NE(menuNode, nullptr);
        auto* panel = dynamic_cast<Zazi::RivoriApp::PaloLayerDailyChallengeView*>(
            menuNode->getChildByName(Zazi::RivoriApp::PaloLayerDailyChallengeView::kNodeName));
        ASSERT_NE(panel, nullptr);
        ClickDrawn(panel->getChildByName("Button_Expand"));
        ASSERT_TRUE(FramesUntil([&] { return panel->IsExpanded() && !menuNode->IsAnimating(); }, kSettleGameMs)) << "the panel pops out";
        Pump(10);
        Shot("later-daily-challenge");
        for (int presses = 0; presses < 3 && panel->IsExpanded(); ++presses) {
            Key(SDLK_ESCAPE);
            FramesUntil([&] { return !panel->IsExpanded() && MenuClear(); }, 3000);
        }
        EXPECT_FALSE(panel->IsExpanded()) << "the back key folds the panel";
        EXPECT_TRUE(MenuClear()) << Shown();
        Pump(10);
        CheckMenuWhole();
    }

    // The leaderboard's list opens at its header, with the loader it shows while the board loads
    // within the list, and folds back at the back key; its folded header's own loading line stays
    // within the header.
    {
        SCOPED_TRACE("leaderboard");
        auto* menuNode = dynamic_cast<PaloSceneCoverFlow*>(ViewNode(PaloSceneCoverFlow::kViewName));
        ASSERT_NE(menuNode, nullptr);
        auto* board = dynamic_cast<Zazi::RivoriApp::PaloLayerSinglePlayerLeaderboard*>(menuNode->getChildByName("ProjectNode_Leaderboard"));
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(board->isVisible()) << "the leaderboard is open at level 30";
        ClickDrawn(board->GetHeaderButton());
        ASSERT_TRUE(FramesUntil([&] { return board->IsExpanded() && !menuNode->IsAnimating(); }, kSettleGameMs)) << "the header opens the list";
        CheckBoardLoaders(board);
        auto* loader = dynamic_cast<Zazi::RivoriApp::PaloLayerNetworkLoader*>(
            Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(board, "ProjectNode_NetworkLoader"));
        ASSERT_NE(loader, nullptr);
        // Offline the board does not load: the loader is shown as the list shows it then.
        loader->Show();
        Pump(10);
        Shot("later-leaderboard-loading");
        loader->Hide();
        for (int presses = 0; presses < 3 && board->IsExpanded(); ++presses) {
            Key(SDLK_ESCAPE);
            FramesUntil([&] { return !board->IsExpanded() && !menuNode->IsAnimating() && MenuClear(); }, 3000);
        }
        EXPECT_FALSE(board->IsExpanded()) << "the back key folds the list";
        EXPECT_TRUE(MenuClear()) << Shown();
        Pump(10);
        CheckMenuWhole();
    }
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LockedScreensWalkInWindowTest, ::testing::ValuesIn(ShellTest::kWalkSizes), ShellTest::WalkSizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, MenuWalkInWindowTest, ::testing::ValuesIn(ShellTest::kWalkSizes), ShellTest::WalkSizeName);

} // namespace
