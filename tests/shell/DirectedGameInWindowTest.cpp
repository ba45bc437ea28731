// The player's first game in the window, as the welcome starts it on a fresh home and played at
// one-touch, a new player's control: the in-game tutorial directs it on its prepared board with the mascot and its
// prompts on the tutorial overlay; each directed piece waits, its clock standing still, until the
// player taps the one glowing placement, a tap elsewhere picking nothing; the player taps the
// glowing placements and the dimmed prompts away; the game's end celebrates, and
// its prompt leaves the game for the menus. There the main-menu tutorial takes the player from
// the menu's play button through the power-up selection into the second game; back on the menu,
// the weekly leaderboard's tutorial lifts the panel for the player to open. Each prompt is saved
// as a picture (test-screenshots/ in the build folder).
// Under the sanitizers the program (shell.directedgame) takes 28 to 38 CPU s on a loaded machine
// (37 to 45 before the first game's free play was shortened to 6 s): the directed game on a fresh
// home with the menus' tutorials after it, and the first game walked with swipes and keys (the
// walks at one touch with keys, with mouse swipes and with swipes that follow no prompt run in the
// product configuration), each a way of its own through the controls' code.
#include "CoveredTexts.h"
#include "MascotPointer.h"
#include "ScreensWindowFixture.h"

#include "screens/framework/FTUEStepActions.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/results/SPLeaderboardFlow.h"
#include "screens/tutorial/TwoMinMenuFlow.h"
#include "tutorial/GamePlayScript.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/core/EngineMessages.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "shell/GstGamePlayState.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriScore.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "board/Layout.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/TelemetrySink.h"

#include <algorithm>
#include <cmath>

#include <map>
#include <set>

namespace {

using Zazi::RivoriApp::FTUEPopupView;
using Zazi::RivoriApp::PaloSceneFTUE;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneSplashView;
using Zazi::RivoriApp::Scripting::GamePlay::GamePlayScript;

class DirectedGameInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // The tutorial text's box and its "tap to continue" line both on screen.
    bool TapLineShown() {
        using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
        palo2d::Node* popup = Overlay() ? Overlay()->mPopup : nullptr;
        palo2d::Node* line = popup ? FindDescendant(popup, "Text_TapToContinue") : nullptr;
        palo2d::Node* box = popup ? FindDescendant(popup, "Panel_Box") : nullptr;
        return line && box && popup->isVisible() && line->isVisible() && line->getOpacity() > 0 && box->getOpacity() == 255 &&
               box->getScale() == 1.0f;
    }
    // The pieces after the prepared ones are the same in every run.
    static constexpr int32_t kFirstGameSeed = 52;
    // The first game's free play after its directed part, shortened from the shipped 30 s (the
    // welcome reads the clock from the settings as it starts the game): the directed part, the
    // clock's start and the game's end are what these walks check, and a long free play was most
    // of their frames.
    static constexpr int32_t kFreePlayMs = 6000;
    static void ShortenTheFreePlay() {
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"Tutorial.DirectedGameFreePlayTimeMs", kFreePlayMs));
    }
    // The control is a new player's own: one-touch, the setting never set.
    void SetUp() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp([](Zazi::VududaDezor::FervoGameSession& session) { session.SetSeed(kFirstGameSeed); });
        ScreensWindowFixture::SetUp();
        ShortenTheFreePlay();
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(nullptr);
    }
    bool OpensBootScreens() const override { return true; }

    template <typename Condition>
    bool FramesUntil(Condition condition, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Pump(1);
        }
        return condition();
    }
    static PaloSceneFTUE* Overlay() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneFTUE::kViewName);
        return view && PaloSceneManager::GetInstance()->IsViewVisible(PaloSceneFTUE::kViewName)
                   ? dynamic_cast<PaloSceneFTUE*>(view->GetNode())
                   : nullptr;
    }
    // The text id of the prompt on screen, empty without one.
    static std::string ShownPrompt() {
        PaloSceneFTUE* overlay = Overlay();
        FTUEPopupView* popup = overlay ? overlay->mPopup : nullptr;
        if (!popup || !popup->IsShowing() || !popup->isVisible() || !popup->GetDescription()) return {};
        return popup->GetDescription()->getString().c_str();
    }
    static bool ScrimShown() {
        PaloSceneFTUE* overlay = Overlay();
        return overlay && overlay->GetScrim() && overlay->GetScrim()->isVisible();
    }
    GamePlayScript* Script() {
        Zazi::RivoriApp::GstGamePlayState* play = Play();
        return play ? play->GetScript() : nullptr;
    }
    bool InTheGame() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && !scenes->IsTransitionBusy();
    }
    // Clicked where the window draws them, at any window size.
    void PastTheGateIntoTheGame() {
        ASSERT_TRUE(FramesUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 600));
        Pump(20);
        ClickDrawn(SplashChild("Slider_Fill"), 0.3f);
        ClickDrawn(SplashChild("Button_Confirm"));
        ASSERT_EQ(Splash()->GetState(), PaloSceneSplashView::kWelcome);
        Pump(20);
        ClickDrawn(SplashChild("Button_Start"));
        ASSERT_TRUE(FramesUntil([&] { return InTheGame(); }, 4000));
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::PaloSceneHelpers::GetNetworkUserProfile(); }
    static bool MenuTutorialRunning() {
        const Zazi::RivoriApp::Scripting::FTUEFlow* flow = Zazi::RivoriApp::Scripting::FTUEManager::Get().GetCurrentFlow();
        return flow && typeid(*flow) == typeid(Zazi::RivoriApp::Scripting::TwoMinMenuFlow);
    }
    // The tutorial's lifted copies above its scrim, the last lifted last; 0 while none shows.
    static int Lifted() {
        PaloSceneFTUE* overlay = Overlay();
        Zazi::RivoriApp::FTUEMenuController* controller = overlay ? overlay->mMenuController : nullptr;
        return controller && controller->isVisible() ? controller->GetAdoptedCount() : 0;
    }
    static palo2d::Node* LiftedCopy(size_t index) {
        PaloSceneFTUE* overlay = Overlay();
        palo2d::Node* holder = overlay && overlay->mMenuController ? overlay->mMenuController->GetHolder() : nullptr;
        return holder && index < holder->getChildren().size() ? holder->getChildren()[index] : nullptr;
    }
    bool SettledOn(const char* view) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == view && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    static bool LeaderboardTutorialRunning() {
        const Zazi::RivoriApp::Scripting::FTUEFlow* flow = Zazi::RivoriApp::Scripting::FTUEManager::Get().GetCurrentFlow();
        return flow && typeid(*flow) == typeid(Zazi::RivoriApp::Scripting::SPLeaderboardFlow);
    }
    Zazi::VududaDezor::FervoEngine* Engine() { return Script() ? Script()->GetEngine() : nullptr; }
    // A node's box where the window draws it, in pixels with rows from the top as the board's
    // layout counts them: the design area (640 x 1136) is shown whole, scaled and centred.
    palo2d::Rect DrawnRows(palo2d::Node* node) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const palo2d::Rect design = ShellTest::WorldBox(node);
        const float scale = std::min(static_cast<float>(width) / 640.0f, static_cast<float>(height) / 1136.0f);
        const float left = (static_cast<float>(width) - 640.0f * scale) / 2.0f;
        const float bottom = (static_cast<float>(height) - 1136.0f * scale) / 2.0f;
        const float top = static_cast<float>(height) - (bottom + design.getMaxY() * scale);
        return palo2d::Rect(left + design.getMinX() * scale, top, design.size.width * scale, design.size.height * scale);
    }
    // A box of the board's layout (its pixels of the design area, rows from the top) where the
    // window draws it, as DrawnRows gives a node's.
    palo2d::Rect LayoutInWindow(const palo2d::Rect& layout) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const float scale = std::min(static_cast<float>(width) / 640.0f, static_cast<float>(height) / 1136.0f);
        const float left = (static_cast<float>(width) - 640.0f * scale) / 2.0f;
        const float top = (static_cast<float>(height) - 1136.0f * scale) / 2.0f;
        return palo2d::Rect(left + layout.getMinX() * scale, top + layout.getMinY() * scale, layout.size.width * scale,
                            layout.size.height * scale);
    }
    // Whether the mascot, shown (not on its way out), is drawn over a cell of the falling piece.
    bool MascotOverThePiece() {
        namespace Layout = Zazi::RivoriApp::Layout;
        const Zazi::RivoriCore::Quadrel* piece = Engine() ? Engine()->GetQuadrelManager()->GetCurrent() : nullptr;
        palo2d::Node* buddy = Overlay() && Overlay()->mBuddy ? Overlay()->mBuddy->GetMascotNode() : nullptr;
        if (!piece || !piece->IsPlaced() || !buddy || Overlay()->mBuddy->GetShownStateName() == Zazi::RivoriApp::FTUEFBuddyView::kDisappear) return false;
        for (palo2d::Node* up = buddy; up; up = up->getParent())
            if (!up->isVisible()) return false;
        const palo2d::Rect mascot = DrawnRows(buddy);
        for (int32_t i = 0; i < 4; ++i) {
            const float x = static_cast<float>(Layout::GetMatrixLeftX() + piece->GetCellColumn(i) * Layout::GetBlockSize());
            const float y = static_cast<float>(Layout::GetMatrixTopEdgeY() +
                                               (Zazi::RivoriApp::MatrixViewManager::kInitialRow - piece->GetCellRow(i)) * Layout::GetCellSize());
            const float size = static_cast<float>(Layout::GetCellSize());
            if (x < mascot.getMaxX() && mascot.getMinX() < x + size && y < mascot.getMaxY() && mascot.getMinY() < y + size) return true;
        }
        return false;
    }
    // The remaining time's prompt, shown at full size, stands clear of the clock it is about (the
    // clock's text and bar under the board) and of the mascot pointing at it, inside the window.
    void ExpectTheClockInView(const std::string& step) {
        Zazi::RivoriApp::GstGamePlayState* play = Play();
        auto* timer = play ? dynamic_cast<Zazi::RivoriApp::CoFervoTimerView*>(play->GetSubState(Zazi::RivoriApp::kSlotTimer)) : nullptr;
        ASSERT_NE(timer, nullptr);
        FTUEPopupView* popup = Overlay()->mPopup;
        palo2d::Node* box = popup->GetDescription() ? popup->GetDescription()->getParent() : nullptr;
        palo2d::Node* line = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(popup, "Text_TapToContinue");
        const palo2d::Node* buddy = Overlay()->mBuddy ? Overlay()->mBuddy->GetMascotNode() : nullptr;
        ASSERT_TRUE(box && line && buddy);
        // Its digits stand shown while the prompt waits, not caught hidden by the clock's blink.
        for (int frame = 0; frame < 30; frame += 3) {
            EXPECT_TRUE(timer->GetTimeText().IsShown()) << step << ": the clock's digits hidden under its prompt, frame " << frame;
            Pump(3);
        }
        Zazi::RivoriApp::UI::Quad& bar = timer->GetQuad(Zazi::RivoriApp::CoFervoTimerView::kBarBorder);
        const float clockTop = static_cast<float>(Layout::GetMatrixBottomEdgeY());
        const palo2d::Rect clock = LayoutInWindow(palo2d::Rect(static_cast<float>(Layout::GetMatrixLeftX()), clockTop,
                                                               static_cast<float>(Layout::GetMatrixWidth()),
                                                               bar.GetY() + bar.GetHeight() / 2.0f - clockTop));
        const palo2d::Rect mascot = DrawnRows(const_cast<palo2d::Node*>(buddy));
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const palo2d::Rect window(0, 0, static_cast<float>(width), static_cast<float>(height));
        const auto text = [](const palo2d::Rect& r) {
            return "(" + std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) + ")-(" +
                   std::to_string(static_cast<int>(r.getMaxX())) + "," + std::to_string(static_cast<int>(r.getMaxY())) + ")";
        };
        const auto overlaps = [](const palo2d::Rect& a, const palo2d::Rect& b) {
            return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
        };
        // The mascot beside the clock covers neither its digits nor its bar, nor the board's rows.
        Zazi::RivoriApp::UI::BitmapNumberText& digits = timer->GetTimeText();
        const auto quadBox = [&](Zazi::RivoriApp::UI::Quad& quad) {
            float x = 0.0f;
            float y = 0.0f;
            quad.GetTopLeft(&x, &y);
            return LayoutInWindow(palo2d::Rect(x, y, quad.GetWidth(), quad.GetHeight()));
        };
        float digitsLeft = 1e9f, digitsTop = 1e9f, digitsRight = -1e9f, digitsBottom = -1e9f;
        for (Zazi::RivoriApp::UI::Quad* digit : digits.GetDigits()) {
            if (!digit->IsShown()) continue;
            const palo2d::Rect one = quadBox(*digit);
            digitsLeft = std::min(digitsLeft, one.getMinX());
            digitsTop = std::min(digitsTop, one.getMinY());
            digitsRight = std::max(digitsRight, one.getMaxX());
            digitsBottom = std::max(digitsBottom, one.getMaxY());
        }
        ASSERT_LT(digitsLeft, digitsRight) << step << ": no digit of the clock shown";
        const palo2d::Rect shownDigits(digitsLeft, digitsTop, digitsRight - digitsLeft, digitsBottom - digitsTop);
        const palo2d::Rect board = LayoutInWindow(palo2d::Rect(static_cast<float>(Layout::GetMatrixLeftX()), static_cast<float>(Layout::GetMatrixTopEdgeY()),
                                                               static_cast<float>(Layout::GetMatrixWidth()),
                                                               clockTop - static_cast<float>(Layout::GetMatrixTopEdgeY())));
        for (const auto& [name, part] : {std::pair<const char*, palo2d::Rect>{"the clock's digits", shownDigits}, {"the clock's bar", quadBox(bar)}, {"the board", board}}) {
            EXPECT_FALSE(overlaps(mascot, part)) << step << ": the mascot " << text(mascot) << " over " << name << " " << text(part);
        }
        for (palo2d::Node* node : {box, line}) {
            const palo2d::Rect drawn = DrawnRows(node);
            EXPECT_FALSE(overlaps(drawn, clock)) << step << ": " << node->getName().c_str() << " " << text(drawn) << " over the clock " << text(clock);
            EXPECT_FALSE(overlaps(drawn, mascot)) << step << ": " << node->getName().c_str() << " " << text(drawn) << " over the mascot " << text(mascot);
            EXPECT_TRUE(window.containsPoint(drawn.origin) && window.containsPoint(palo2d::Vec2(drawn.getMaxX(), drawn.getMaxY())))
                << step << ": " << node->getName().c_str() << " " << text(drawn) << " off the window";
        }
    }
    Zazi::RivoriApp::CoGhostChoicesView* Ghosts() {
        Zazi::RivoriApp::GstGamePlayState* play = Play();
        return play ? dynamic_cast<Zazi::RivoriApp::CoGhostChoicesView*>(play->GetViewById(Zazi::RivoriApp::kViewGhostChoices)) : nullptr;
    }
    // A tap at the middle of a board cell (column, and row up from the board's floor), where the
    // window draws it.
    void TapCell(int32_t column, int32_t row) {
        namespace Layout = Zazi::RivoriApp::Layout;
        const int32_t x = Layout::GetMatrixLeftX() + column * Layout::GetBlockSize() + Layout::GetBlockSize() / 2;
        const int32_t y = Layout::GetMatrixTopEdgeY() + (Zazi::RivoriApp::MatrixViewManager::kInitialRow - row) * Layout::GetCellSize() +
                          Layout::GetCellSize() / 2;
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        Click(x, height - y);
    }
    // Taps a cell of a placement on offer (its cells run by column, each column from the top:
    // 0 is the top cell of its leftmost column, 3 the lowest of its rightmost); false when none
    // is offered there.
    bool TapGhost(int32_t index, int32_t cell = 0) {
        Zazi::RivoriApp::CoGhostChoicesView* ghosts = Ghosts();
        Zazi::RivoriApp::CoClickableGhostView* ghost = ghosts ? ghosts->GetGhost(index) : nullptr;
        if (!ghost || !ghost->IsChoiceShown()) return false;
        TapCell(ghost->GetCell(cell).mColumn, ghost->GetCell(cell).mRow);
        return true;
    }
    int32_t PieceRow() {
        Zazi::VududaDezor::FervoEngine* engine = Engine();
        return engine && engine->GetQuadrelManager()->GetCurrent() ? engine->GetQuadrelManager()->CurrentGetExtent(Zazi::RivoriCore::kDirectionDown) : -1;
    }
    static std::string BoxText(const palo2d::Rect& r) {
        return "(" + std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) + ")-(" +
               std::to_string(static_cast<int>(r.getMaxX())) + "," + std::to_string(static_cast<int>(r.getMaxY())) + ")";
    }
    // The mascot, come to rest, is drawn clear of each box: none of it behind a card drawn over it,
    // nor over a widget a player may want to see or tap.
    void ExpectTheMascotClearOf(const std::string& step, const std::vector<std::pair<std::string, palo2d::Node*>>& nodes) {
        Zazi::RivoriApp::FTUEFBuddyView* view = Overlay() ? Overlay()->mBuddy : nullptr;
        ASSERT_TRUE(view && view->GetMascotNode()) << step;
        ASSERT_TRUE(FramesUntil([&] { return !view->IsGliding(); }, 300)) << step << ": the mascot still on its way";
        const palo2d::Rect mascot = ShellTest::WorldBox(view->GetMascotNode());
        const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
        EXPECT_TRUE(mascot.getMinX() >= 0 && mascot.getMinY() >= 0 && mascot.getMaxX() <= visible.width && mascot.getMaxY() <= visible.height)
            << step << ": the mascot " << BoxText(mascot) << " off the window";
        for (const auto& [name, node] : nodes) {
            ASSERT_NE(node, nullptr) << step << ": " << name;
            const auto* text = dynamic_cast<const palo2d::ui::Text*>(node);
            // A text is clear where its words are, not its whole label box.
            const palo2d::Rect box = text ? ShellTest::DrawnTextBox(text) : ShellTest::WorldBox(node);
            EXPECT_FALSE(ShellTest::Overlap(mascot, box)) << step << ": the mascot " << BoxText(mascot) << " over " << name << " " << BoxText(box);
        }
    }
    // The shown tutorial text's box, at its full size, drawn whole inside the window.
    void ExpectTheCardInTheWindow(const std::string& step) {
        palo2d::Node* box = Overlay() ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(Overlay()->mPopup, "Panel_Box") : nullptr;
        ASSERT_NE(box, nullptr) << step;
        ASSERT_TRUE(FramesUntil([&] { return box->getScale() == 1.0f; }, 120)) << step << ": the box at its size";
        const palo2d::Rect card = ShellTest::WorldBox(box);
        const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
        EXPECT_TRUE(card.getMinX() >= 0 && card.getMinY() >= 0 && card.getMaxX() <= visible.width && card.getMaxY() <= visible.height)
            << step << ": the card " << BoxText(card) << " off the window";
    }
    // The mascot, come to rest, points at the target: its arrow's tip on or next to the target's
    // box, none of it over the target's texts.
    void ExpectThePointerAt(const std::string& step, const palo2d::Node* target) {
        Zazi::RivoriApp::FTUEFBuddyView* view = Overlay() ? Overlay()->mBuddy : nullptr;
        ASSERT_TRUE(view && view->GetMascotNode()) << step;
        ASSERT_TRUE(FramesUntil([&] { return !view->IsGliding(); }, 300)) << step << ": the mascot still on its way";
        EXPECT_EQ(ShellTest::PointerFaults(*view, target), "") << step;
    }
    // The main-menu tutorial as a player follows it, each of its steps saved as a picture.
    void FollowTheMainMenuTutorial();
    // The weekly leaderboard's tutorial that follows it on the menu, the same way.
    void FollowTheLeaderboardTutorial();
};

void DirectedGameInWindowTest::FollowTheMainMenuTutorial() {
    using Zazi::RivoriApp::Scripting::TwoMinMenuFlow;
    const auto shoot = [&](const char* name) { Picture(std::string("menu-tutorial-") + name + ".png"); };
    ASSERT_TRUE(MenuTutorialRunning()) << "the main-menu tutorial starts on the menu after the first game";
    ASSERT_TRUE(FramesUntil([&] { return Lifted() == 1; }, 600)) << "the pointer at the menu's play button";
    Pump(30);
    shoot("1-menu-play");
    {
        auto* menu = ViewNode<Zazi::RivoriApp::PaloSceneCoverFlow>("CoverFlow");
        ASSERT_NE(menu, nullptr);
        ExpectThePointerAt("the pointer at the menu's play", menu->GetPlayButton());
    }
    ClickNode(LiftedCopy(0));
    ASSERT_TRUE(FramesUntil([&] { return SettledOn("PUSelection"); }, 1500)) << "the lifted play button opens the selection";
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == Zazi::RivoriApp::GetLocalizedText(TwoMinMenuFlow::kSelectText).c_str(); }, 600))
        << "the selection's text";
    Pump(30);
    shoot("2-select-text");
    ExpectTheCardInTheWindow("the selection's text");
    ExpectTheMascotClearOf("the selection's text", {{"its card", Overlay()->mPopup->GetDescription()->getParent()}});
    // The arrow under the list's tab, which points down at the list's first column, stands away
    // while the tutorial speaks of the list and points at its entry, and comes back after.
    const auto tabArrowShown = [&] {
        auto* shown = ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>("PUSelection");
        palo2d::Node* arrow = shown && shown->GetScrollView() ? shown->GetScrollView()->GetSelectionArrow() : nullptr;
        if (!arrow) return false;
        for (palo2d::Node* up = arrow; up; up = up->getParent())
            if (!up->isVisible()) return false;
        return true;
    };
    EXPECT_FALSE(tabArrowShown()) << "the tab's arrow beside the selection's text";
    {
        // A locked card's level stands below its icon's frame, as its uses do: the frame's line
        // does not run through the words.
        auto* shown = ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>("PUSelection");
        ASSERT_NE(shown, nullptr);
        int locked = 0;
        for (int32_t index = 0; auto* card = shown->GetScrollView()->GetPowerUpElementAt(index); ++index) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(card, "Text_Locked"));
            palo2d::Node* frame = card->GetButtonBackground();
            for (palo2d::Node* up = text; up && text; up = up->getParent())
                if (!up->isVisible()) text = nullptr;
            if (!text || !frame || text->getString().empty() || text->getString() == " ") continue;
            ++locked;
            const palo2d::Rect words = ShellTest::DrawnTextBox(text);
            EXPECT_FALSE(ShellTest::Overlap(words, ShellTest::WorldBox(frame)))
                << "\"" << text->getString().c_str() << "\" " << BoxText(words) << " over its frame " << BoxText(ShellTest::WorldBox(frame));
        }
        EXPECT_GT(locked, 0) << "a new player's list shows locked power-ups";
    }
    // A touch anywhere on the overlay: the mascot leaves the text for the power-up's entry.
    Click(40, 40);
    ASSERT_TRUE(FramesUntil([&] { return Lifted() == 1; }, 300)) << "the entry of the taught power-up lifted";
    Pump(30);
    shoot("3-entry");
    EXPECT_FALSE(tabArrowShown()) << "the tab's arrow beside the pointer at the taught entry";
    auto* selection = ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>("PUSelection");
    ASSERT_NE(selection, nullptr);
    auto* entry = selection->GetScrollView()->FindPowerUpElement(TwoMinMenuFlow::kTaughtPowerUp);
    ASSERT_NE(entry, nullptr);
    ExpectThePointerAt("the pointer at the taught entry", entry);
    ClickNode(entry->GetPowerUpButton());
    ASSERT_TRUE(FramesUntil([&] { return Lifted() == 3; }, 600)) << "the selection's end: the console's slot and play button lifted";
    Pump(30);
    shoot("4-play");
    EXPECT_TRUE(tabArrowShown()) << "the tab's arrow once the entry is taken";
    {
        Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole* console = selection->GetPlayConsole();
        std::vector<std::pair<std::string, palo2d::Node*>> clear;
        for (int32_t slot = 0; slot < Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole::kSlotCount; ++slot)
            clear.emplace_back("slot " + std::to_string(slot + 1), console->GetSlotButton(slot));
        clear.emplace_back("the finisher's slot", console->GetFinisherButton());
        clear.emplace_back("the play button it points at", console->GetPlayButton());
        clear.emplace_back("the selection's cost", console->GetCoinCountText());
        ExpectTheMascotClearOf("the pointer at play", clear);
        ExpectThePointerAt("the pointer at the console's play", console->GetPlayButton());
    }
    // A short second game: the clock the rules read at the game's start.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 8000));
    ClickNode(selection->GetPlayConsole()->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return InTheGame(); }, 4000)) << "the lifted play button starts the second game";
    EXPECT_FALSE(PaloSceneManager::GetInstance()->ArePopupsBlocked()) << "the game's steps give the popups back";
    ASSERT_NE(Script(), nullptr);
    EXPECT_EQ(Script()->GetModule(), GamePlayScript::kModuleSecondGame);

    // The second game's first piece: how a power-up starts, over the dimmed board.
    const std::string start = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_PU_START").c_str();
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == start; }, 1500)) << "the power-up start prompt; shown: " << ShownPrompt();
    Pump(30);
    // The box is centred on the screen, over the dimmed board.
    {
        const palo2d::Vec2 box = Overlay()->mPopup->GetHomePosition();
        EXPECT_TRUE(Overlay()->mPopup->getPosition().equals(box));
    }
    shoot("5-second-game-power-up-start");
    ExpectTheCardInTheWindow("the power-up start's text");
    ASSERT_TRUE(ScrimShown());
    // The scrim dims the whole design area, the power-up row's band over the board too.
    {
        palo2d::Node* scrim = Overlay()->GetScrim()->getChildByName("Panel_Scrim");
        ASSERT_NE(scrim, nullptr);
        const palo2d::Vec2 low = scrim->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = scrim->convertToWorldSpace(palo2d::Vec2(scrim->getContentSize().width, scrim->getContentSize().height));
        EXPECT_TRUE(low.x <= 0 && low.y <= 0 && high.x >= 640 && high.y >= 1136)
            << "the scrim spans " << low.x << "," << low.y << " to " << high.x << "," << high.y;
    }
    ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt().empty(); }, 300)) << "the tap on the scrim closes it";

    // The equipped Lasers set off (as the engine tells of it): its prompt pauses the game itself,
    // its box centred and whole in the window with the mascot beside it, wherever the mascot
    // stood before.
    {
        Zazi::VududaDezor::MatrixAnimatorDetails lasers(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, GamePlayScript::kPowerUpLasers);
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgPowerUpActivated, &lasers);
    }
    const std::string setOff = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_PU_ACTIVATE").c_str();
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == setOff; }, 300)) << "the set-off laser's prompt; shown: " << ShownPrompt();
    Pump(30);
    shoot("5b-second-game-lasers-set-off");
    ExpectTheCardInTheWindow("the set-off laser's text");
    ExpectTheMascotClearOf("the set-off laser's text", {{"its card", Overlay()->mPopup->GetDescription()->getParent()}});
    ASSERT_FALSE(Play()->IsEngineRunning()) << "the prompt holds the game";
    ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt().empty() && Play()->IsEngineRunning(); }, 300)) << "the tap goes on with the game";
    // The game's own keys again: each pause key pauses it, and resumes it from the pause menu.
    for (SDL_Keycode pause : {SDLK_ESCAPE, SDLK_p}) {
        Key(pause);
        EXPECT_TRUE(FramesUntil([&] { return Play()->IsPaused() && !Play()->IsEngineRunning(); }, 120)) << pause << " pauses the game";
        Pump(20);
        Key(pause);
        EXPECT_TRUE(FramesUntil([&] { return !Play()->IsPaused() && Play()->IsEngineRunning(); }, 300)) << pause << " resumes it";
    }

    // The game plays out; its end records the basic tutorial as done and goes back to the menu,
    // where no menu tutorial starts any more.
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    int frames = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (ResultsShown()) ContinuePastTheResults();
            // The game's prompts are tapped away; the leaderboard's tutorial, which may open its
            // first text as the menu comes in, is followed step by step below.
            if (ScrimShown() && !ShownPrompt().empty() && !LeaderboardTutorialRunning()) ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
            if (++frames % 20 == 0 && Play() && Play()->IsEngineRunning()) Key(SDLK_UP);
            return SettledOn("CoverFlow");
        },
        12000))
        << scenes->GetCurrentSceneName().c_str();
    EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockBasicTutorialDone));
    EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockSecondGameDone));
    Pump(30);
    EXPECT_FALSE(MenuTutorialRunning()) << "the main-menu tutorial is done";
    shoot("6-menu-after");
    FollowTheLeaderboardTutorial();
}

void DirectedGameInWindowTest::FollowTheLeaderboardTutorial() {
    using Zazi::RivoriApp::Scripting::SPLeaderboardFlow;
    const auto shoot = [&](const char* name) { Picture(std::string("leaderboard-tutorial-") + name + ".png"); };
    // The menu the second game comes back to opens the leaderboard by the games played: the
    // level table grants none of the unlock its rule waits for.
    ASSERT_TRUE(FramesUntil([] { return LeaderboardTutorialRunning(); }, 1500)) << "the leaderboard's tutorial starts on the menu after the basic tutorial";
    EXPECT_TRUE(Player()->IsUnlocked(Zazi::RivoriApp::NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) << "recorded as it starts";
    const std::string first = Zazi::RivoriApp::GetLocalizedText(SPLeaderboardFlow::kLeaderboardText).c_str();
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == first; }, 900)) << "the first text once the console expanded; shown: " << ShownPrompt();
    Pump(30);
    EXPECT_EQ(ShownPrompt(), first) << "the text waits for the player's touch";
    shoot("1-text");
    ExpectTheCardInTheWindow("the leaderboard's text");
    ExpectTheMascotClearOf("the leaderboard's text", {{"its card", Overlay()->mPopup->GetDescription()->getParent()}});
    // A touch on the overlay: the panel is lifted for the player to open.
    Click(40, 40);
    ASSERT_TRUE(FramesUntil([&] { return Lifted() == 1; }, 300)) << "the panel lifted";
    Pump(30);
    shoot("2-panel");
    palo2d::Node* copy = LiftedCopy(0);
    ASSERT_NE(copy, nullptr);
    ExpectThePointerAt("the pointer at the leaderboard", copy->getChildByName("Panel_Header_Leaderboard"));
    ClickNode(copy->getChildByName("Panel_Header_Leaderboard"));
    const std::string second = Zazi::RivoriApp::GetLocalizedText(SPLeaderboardFlow::kChallengerText).c_str();
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == second; }, 600)) << "the panel opened and the challengers' text; shown: " << ShownPrompt();
    Pump(30);
    shoot("3-challengers");
    ExpectTheCardInTheWindow("the challengers' text");
    ExpectTheMascotClearOf("the challengers' text", {{"its card", Overlay()->mPopup->GetDescription()->getParent()}});
    Click(40, 40);
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt().empty(); }, 300)) << "the touch ends the text";
    Pump(30);
    EXPECT_FALSE(PaloSceneManager::GetInstance()->ArePopupsBlocked()) << "the menu is the player's again";
    shoot("4-open");
}

TEST_F(DirectedGameInWindowTest, AFreshHomePlaysTheDirectedGameWithItsPromptsAndThenNeverAgain) {
    PastTheGateIntoTheGame();
    ASSERT_NE(Script(), nullptr);
    EXPECT_TRUE(Script()->IsDirectedGame()) << "the welcome's first game is directed";
    ASSERT_NE(Engine(), nullptr);
    EXPECT_TRUE(Engine()->GetSession()->IsUsingOneInput()) << "a new player plays at one-touch";
    ASSERT_TRUE(FramesUntil([&] { return Overlay() != nullptr; }, 200)) << "the tutorial overlay opens over the board";

    // The first piece waits for the player's pick: ten seconds on it has not moved and the clock
    // has not run. A tap in a closed column or row picks nothing; the glowing placement, in the
    // column and rows the tutorial opens, is picked.
    const std::string arrowText = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_LC_INTRO").c_str();
    ASSERT_TRUE(FramesUntil([&] { return ShownPrompt() == arrowText; }, 1500)) << "the arrow's text at the first piece; shown: " << ShownPrompt();
    ASSERT_NE(Engine(), nullptr);
    EXPECT_TRUE(Engine()->IsDirectedMode());
    EXPECT_EQ(Engine()->mPiecesGenerated, 1);
    EXPECT_EQ(Script()->GetPulseGhost(), 1) << "the second placement glows";
    ASSERT_NE(Ghosts(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return Ghosts()->GetGhost(1) && Ghosts()->GetGhost(1)->IsChoiceShown(); }, 300));
    // Its key's digit on it once the touch is on: the one placement a key takes, the first.
    ASSERT_TRUE(FramesUntil([&] { return !Ghosts()->GetGhost(1)->GetShownKeyDigit().empty(); }, 300)) << "the glowing placement's digit";
    EXPECT_EQ(std::u16string(Ghosts()->GetGhost(1)->GetShownKeyDigit().c_str()), u"1");
    for (int32_t other : {0, 2}) EXPECT_TRUE(Ghosts()->GetGhost(other)->GetShownKeyDigit().empty()) << "no digit on hidden ghost " << other;
    for (int32_t cell = 0; cell < 4; ++cell) {
        EXPECT_EQ(Ghosts()->GetGhost(1)->GetCell(cell).mColumn, 3) << "it stands in the open column";
        EXPECT_FALSE(Engine()->IsRowBlocked(Ghosts()->GetGhost(1)->GetCell(cell).mRow)) << "its cell " << cell << " in a closed row";
    }
    Pump(90); // the touch comes on a second after the piece
    const int32_t row = PieceRow();
    const int32_t remaining = Engine()->GetTimer()->GetRemaining();
    EXPECT_EQ(Engine()->GetTimer()->GetDuration(), kFreePlayMs) << "the first game's clock is the free play's time";
    // Ten seconds of the game's time: a piece left to itself falls a row every 50 ms (the
    // shipped gravity), and a running clock counts them down.
    Pump(300);
    EXPECT_EQ(PieceRow(), row) << "the piece does not fall by itself";
    EXPECT_EQ(Engine()->GetTimer()->GetRemaining(), remaining) << "the clock stands still";
    EXPECT_EQ(Engine()->mPiecesGenerated, 1);
    Picture("directed-first-piece-waits.png");
    // Beside the glowing placement, close enough to pick it: in the next column (closed), and in
    // its column a row above it (a closed row).
    TapCell(4, 5);
    TapCell(3, 7);
    Pump(60);
    EXPECT_EQ(PieceRow(), row) << "a tap in a closed column or row picks nothing";
    EXPECT_EQ(Engine()->mPiecesGenerated, 1);
    ASSERT_TRUE(TapGhost(1, 3)) << "its lowest cell";
    ASSERT_TRUE(FramesUntil([&] { return Engine()->mPiecesGenerated == 2 || ShownPrompt() == Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_LC").c_str(); }, 600))
        << "the glowing placement is picked";

    // The player follows the prompts: the dimmed ones are tapped away, and the glowing placement
    // (once the tutorial lets every placement go, the first) is tapped, until the game's end
    // celebrates.
    std::set<std::string> seen = {arrowText};
    std::vector<std::string> order = {arrowText};
    const auto shootNewPrompt = [&] {
        const std::string prompt = ShownPrompt();
        if (prompt.empty() || seen.count(prompt)) return;
        seen.insert(prompt);
        order.push_back(prompt);
        Pump(15);
        Picture("directed-" + std::to_string(order.size()) + ".png");
    };
    int frames = 0;
    const std::string complete = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_COMPLETE").c_str();
    // Each piece's placement is tapped 20 frames after it appeared (and every 20 frames while it
    // waits), counted from the piece and not from the start of this loop.
    int piece = 0;
    int framesWithPiece = 0;
    std::vector<std::string> unprompted;
    std::set<int> directedCellsSeen;
    std::vector<std::string> closedCells;
    while (frames++ < 6000 && ShownPrompt() != complete) {
        shootNewPrompt();
        if (ScrimShown() && !ShownPrompt().empty() && ShownPrompt() != complete) {
            Pump(10);
            // A prompt that holds the game behind its scrim says that it waits for a tap.
            if (!TapLineShown()) unprompted.push_back(ShownPrompt());
            if (ShownPrompt() == Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_TIMEREMAINING").c_str()) ExpectTheClockInView("one-touch");
            ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
            continue;
        }
        const int generated = Script() && Script()->GetEngine() ? Script()->GetEngine()->mPiecesGenerated : 0;
        if (generated != piece) {
            piece = generated;
            framesWithPiece = 0;
        }
        const int32_t pulsing = Script() && Script()->GetPulseGhost() >= 0 ? Script()->GetPulseGhost() : 0;
        // Every cell of a directed piece's glowing placement takes a tap, not its top alone.
        if (piece >= 1 && piece <= GamePlayScript::kDirectedPieces && !directedCellsSeen.count(piece) && Ghosts() &&
            Ghosts()->GetGhost(pulsing) && Ghosts()->GetGhost(pulsing)->IsChoiceShown() && Engine()->IsDirectedMode()) {
            directedCellsSeen.insert(piece);
            for (int32_t cell = 0; cell < 4; ++cell) {
                const auto at = Ghosts()->GetGhost(pulsing)->GetCell(cell);
                if (Engine()->IsColumnBlocked(at.mColumn) || Engine()->IsRowBlocked(at.mRow))
                    closedCells.push_back("piece " + std::to_string(piece) + " cell " + std::to_string(at.mColumn) + "," + std::to_string(at.mRow));
            }
        }
        if (piece > 0 && ++framesWithPiece % 20 == 0 && Play() && Play()->IsEngineRunning()) {
            // The glowing placement tapped on its lowest cell of its rightmost column.
            TapGhost(pulsing, 3);
            continue;
        }
        Pump(1);
    }
    std::string shown;
    for (const std::string& prompt : order) shown += " [" + prompt + "]";
    std::string closed;
    for (const std::string& cell : closedCells) closed += " [" + cell + "]";
    EXPECT_TRUE(closedCells.empty()) << "cells of a glowing placement in a closed column or row:" << closed;
    EXPECT_EQ(directedCellsSeen, (std::set<int>{2, 3, 4, 5, 6, 7})) << "the directed pieces after the first";
    ASSERT_EQ(ShownPrompt(), complete) << "the directed game ends with its celebration; shown:" << shown << " in "
                                       << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str() << " pieces "
                                       << (Script() && Script()->GetEngine() ? Script()->GetEngine()->mPiecesGenerated : -1)
                                       << " running " << (Play() && Play()->IsEngineRunning()) << " popup "
                                       << (Overlay() && Overlay()->mPopup ? Overlay()->mPopup->IsShowing() : -1)
                                       << " mascot " << (Overlay() && Overlay()->mBuddy ? Overlay()->mBuddy->GetShownStateName().c_str() : "none");
    shootNewPrompt();
    // The first piece's arrow and its text come first; the first piece's placement clears a row
    // of the prepared board, whose prompt follows; the seventh piece's arrow to the frenzy bar
    // later, its placement starts a frenzy, and the frenzy's drains end the directed part.
    ASSERT_GE(order.size(), 2u) << shown;
    EXPECT_EQ(order[0], arrowText) << shown;
    EXPECT_EQ(order[1], std::string(Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_LC").c_str())) << shown;
    for (const char* text : {"STRID_CORE_FTUE_FRENZYBAR_INTRO", "STRID_CORE_FTUE_FRENZY", "STRID_CORE_FTUE_STAYFRENZY", "STRID_CORE_FTUE_TIMEREMAINING"})
        EXPECT_EQ(seen.count(Zazi::RivoriApp::GetLocalizedText(text).c_str()), 1u) << text << ":" << shown;
    EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockDirectedGameDone));

    // The celebration says it waits for a tap; the tap leaves the game for the menus, the
    // overlay closed.
    ASSERT_TRUE(ScrimShown());
    Pump(60);
    EXPECT_TRUE(TapLineShown()) << "the end card prompts its tap";
    std::string held;
    for (const std::string& prompt : unprompted) held += " [" + prompt + "]";
    EXPECT_TRUE(unprompted.empty()) << "prompts that held the game without saying they wait for a tap:" << held;
    // The mascot stands beside the card's corner, as beside every centred prompt: seen whole, none
    // of it behind the card.
    {
        palo2d::Node* text = Overlay()->mPopup->GetDescription();
        const palo2d::Node* buddy = Overlay()->mBuddy ? Overlay()->mBuddy->GetMascotNode() : nullptr;
        ASSERT_TRUE(text && text->getParent() && buddy);
        ExpectTheMascotClearOf("the end card", {{"the card", text->getParent()}});
    }
    Picture("directed-end-card.png");
    ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (ResultsShown()) ContinuePastTheResults();
            return scenes->GetCurrentSceneName() == "CoverFlow" && !scenes->IsTransitionBusy();
        },
        3000))
        << scenes->GetCurrentSceneName().c_str();
    Pump(20);
    Picture("directed-" + std::to_string(order.size() + 1) + "-main-menu.png");
    FollowTheMainMenuTutorial();
}

} // namespace


namespace {

// The first game walked from a fresh home to the main menu with each control, by keys or by mouse,
// at a phone's size and at a small one: at one-touch, a new player's control (the setting never
// set), by the digits drawn on the placements; with swipes, chosen as the command line's option
// does, following the game's prompts: each directed piece's place is shown on the board as a
// glowing piece, and the text beside the mascot asks for the step the piece waits for (turn it,
// shift it over the glowing cells, drop it) until it is done. Either way the directed part clears
// the same rows of the prepared board (the one-touch walk by mouse is the test above). A swipe
// player who drops one directed piece off its place is steered on, past the seventh piece, to
// places that clear rows, until the frenzy has been taught.
struct FirstGameWalk {
    const char* name;
    int width;
    int height;
    bool oneTouch;
    bool byKeys;
    // False: a swipe player who drops every piece where it spawns, asked or not.
    bool follows = true;
    // A swipe player who drops this directed piece at once where it spawns, off its place, and
    // does as asked with every other (0: none).
    int wrongDrop = 0;
};
constexpr FirstGameWalk kFirstGameWalks[] = {
    {"onetouch_keys_small", 480, 800, true, true},
    {"swipe_keys_phone", 640, 1136, false, true},
    {"swipe_mouse_small", 480, 800, false, false},
    {"swipe_unfollowed_small", 480, 800, false, true, false},
    {"swipe_wrong_first_drop_small", 480, 800, false, true, true, 1},
    {"swipe_wrong_second_drop_small", 480, 800, false, true, true, 2},
};
// The rows the directed part of the first game clears when its prompts are followed, at either
// control: the prepared board's, piece by piece.
constexpr int32_t kDirectedPartRows = 4;

class FirstGameWalkInWindowTest : public DirectedGameInWindowTest, public ::testing::WithParamInterface<FirstGameWalk> {
protected:
    void SetUp() override {
        using Zazi::RivoriApp::GameApplication;
        GameApplication::SetFirstGameSetUp([](Zazi::VududaDezor::FervoGameSession& session) { session.SetSeed(kFirstGameSeed); });
        GameApplication::SetFirstGameControls(GetParam().oneTouch ? GameApplication::FirstGameControls::kSetting
                                                                  : GameApplication::FirstGameControls::kSwipe);
        ScreensWindowFixture::SetUp();
        ShortenTheFreePlay();
        // In place of the application's own sink, which the launch installs.
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSetting);
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(nullptr);
    }
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }

    Zazi::RivoriCore::QuadrelManager* Pieces() { return Engine() ? Engine()->GetQuadrelManager() : nullptr; }
    int32_t Extent(int32_t direction) {
        Zazi::RivoriCore::QuadrelManager* pieces = Pieces();
        return pieces && pieces->GetCurrent() ? pieces->CurrentGetExtent(direction) : -1;
    }
    int32_t RowsCleared() {
        auto* statistics = Engine() && Engine()->GetScore() ? Engine()->GetScore()->GetStatistics() : nullptr;
        return statistics ? statistics->GetClearedLines() : -1;
    }
    // Design points to the window's pixels (rows from the top), the design area shown whole and
    // centred.
    void ToWindow(float x, float y, int32_t& wx, int32_t& wy) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const float scale = std::min(static_cast<float>(width) / 640.0f, static_cast<float>(height) / 1136.0f);
        wx = static_cast<int32_t>(std::lround((static_cast<float>(width) - 640.0f * scale) / 2.0f + x * scale));
        wy = static_cast<int32_t>(std::lround((static_cast<float>(height) - 1136.0f * scale) / 2.0f + (1136.0f - y) * scale));
    }
    // A press at the board's middle, a move by (dx, dy) design points (y down the screen) and the
    // release, in one frame's events: a tap when nothing moves, a shift sideways, a flick down.
    void Gesture(float dx, float dy) {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        ToWindow(320.0f, 600.0f, x0, y0);
        ToWindow(320.0f + dx, 600.0f - dy, x1, y1);
        const Uint32 window = SDL_GetWindowID(mDelegate->GetWindow());
        PushMouse(SDL_MOUSEBUTTONDOWN, x0, y0);
        if (dx != 0.0f || dy != 0.0f) {
            SDL_Event move{};
            move.type = SDL_MOUSEMOTION;
            move.motion.windowID = window;
            move.motion.state = SDL_BUTTON_LMASK;
            move.motion.x = x1;
            move.motion.y = y1;
            move.motion.xrel = x1 - x0;
            move.motion.yrel = y1 - y0;
            ASSERT_EQ(SDL_PushEvent(&move), 1);
        }
        PushMouse(SDL_MOUSEBUTTONUP, x1, y1);
        Pump(2);
    }
    // By key or by the mouse: a tap rotates; a drag shifts one column (a step and a quarter of
    // the swipe's shift step, 28 points of the 320-wide reference screen, 56 of the design area);
    // a flick down drops.
    void Rotate() { GetParam().byKeys ? Key(SDLK_x) : Gesture(0, 0); }
    void Shift(bool right) { GetParam().byKeys ? Key(right ? SDLK_RIGHT : SDLK_LEFT) : Gesture(right ? 70.0f : -70.0f, 0); }
    void Drop() { GetParam().byKeys ? Key(SDLK_UP) : Gesture(0, 160.0f); }
    // The step asked of the piece, checked: its text is the one beside the mascot, and the
    // glowing piece shows where it goes; none while no step is asked.
    GamePlayScript::SwipeStep AskedSwipeStep() {
        const GamePlayScript::SwipeStep step = Script() ? Script()->GetShownSwipeStep() : GamePlayScript::kSwipeStepNone;
        if (step == GamePlayScript::kSwipeStepNone) return step;
        const std::string asked = Zazi::RivoriApp::GetLocalizedText(GamePlayScript::SwipeStepText(step)).c_str();
        EXPECT_EQ(ShownPrompt(), asked) << "the step's text beside the mascot";
        mStepsAsked.insert(step);
        mStepsAskedOf[Engine()->mPiecesGenerated].insert(step);
        const GamePlayScript::DirectedPlacement& target = Script()->GetSwipeTarget();
        const int32_t slot = Script()->GetPulseGhost();
        Zazi::RivoriApp::CoClickableGhostView* ghost = Ghosts() && slot >= 0 ? Ghosts()->GetGhost(slot) : nullptr;
        if (!ghost || !ghost->IsLive()) {
            mUnshownTargets.insert(Engine()->mPiecesGenerated);
        } else {
            for (int32_t cell = 0; cell < 4; ++cell) {
                bool onTarget = false;
                for (int32_t i = 0; i < 4; ++i)
                    onTarget |= ghost->GetCell(cell).mColumn == target.mCells[2 * i] && ghost->GetCell(cell).mRow == target.mCells[2 * i + 1];
                if (!onTarget) mUnshownTargets.insert(Engine()->mPiecesGenerated);
            }
        }
        return step;
    }
    // While a step is asked, its box as the window draws it and the box of the glowing cells
    // (its place, the landing shadow on it) it asks the player to move the piece over: a text
    // of the pieces whose box stood over them, each once.
    void NoteABoxOverThePlace() {
        namespace Layout = Zazi::RivoriApp::Layout;
        if (!Script() || !Engine() || Script()->GetShownSwipeStep() == GamePlayScript::kSwipeStepNone || !Overlay() || !Overlay()->mPopup)
            return;
        palo2d::Node* box = Overlay()->mPopup->getChildByName("Panel_Box");
        const GamePlayScript::DirectedPlacement& target = Script()->GetSwipeTarget();
        if (!box || !target.mValid || !Overlay()->mPopup->isVisible() || !box->isVisible()) return;
        int32_t left = target.mCells[0], right = target.mCells[0], low = target.mCells[1], high = target.mCells[1];
        for (int32_t i = 1; i < 4; ++i) {
            left = std::min(left, target.mCells[2 * i]);
            right = std::max(right, target.mCells[2 * i]);
            low = std::min(low, target.mCells[2 * i + 1]);
            high = std::max(high, target.mCells[2 * i + 1]);
        }
        const float cell = static_cast<float>(Layout::GetCellSize());
        const float block = static_cast<float>(Layout::GetBlockSize());
        const float top = static_cast<float>(Layout::GetMatrixTopEdgeY()) +
                          static_cast<float>(Zazi::RivoriApp::MatrixViewManager::kInitialRow - high) * cell;
        const palo2d::Rect place = LayoutInWindow(palo2d::Rect(static_cast<float>(Layout::GetMatrixLeftX()) + static_cast<float>(left) * block,
                                                               top, static_cast<float>(right - left + 1) * block,
                                                               static_cast<float>(high - low + 1) * cell));
        const palo2d::Rect drawn = DrawnRows(box);
        if (!(drawn.getMinX() < place.getMaxX() && place.getMinX() < drawn.getMaxX() && drawn.getMinY() < place.getMaxY() &&
              place.getMinY() < drawn.getMaxY()))
            return;
        const int piece = Engine()->mPiecesGenerated;
        if (!mBoxOverPlace.emplace(piece, "").second) return;
        const auto rows = [](const palo2d::Rect& r) {
            return std::to_string(static_cast<int>(r.getMinY())) + "-" + std::to_string(static_cast<int>(r.getMaxY()));
        };
        mBoxOverPlace[piece] = "piece " + std::to_string(piece) + ": box rows " + rows(drawn) + " over its place's rows " + rows(place);
    }
    // The swipe player does what the step's text beside the mascot asks; false while no step is
    // asked.
    bool FollowTheSwipeStep() {
        using Zazi::RivoriCore::kDirectionLeft;
        const GamePlayScript::SwipeStep step = AskedSwipeStep();
        if (step == GamePlayScript::kSwipeStepNone) return false;
        const GamePlayScript::DirectedPlacement& target = Script()->GetSwipeTarget();
        switch (step) {
        case GamePlayScript::kSwipeStepTurn: Rotate(); break;
        case GamePlayScript::kSwipeStepShift: {
            int32_t leftmost = target.mCells[0];
            for (int32_t i = 1; i < 4; ++i) leftmost = std::min(leftmost, target.mCells[2 * i]);
            Shift(Extent(kDirectionLeft) < leftmost);
            break;
        }
        default: Drop(); break;
        }
        return true;
    }
    // The one-touch player's pick by key: the digit drawn on the glowing placement (space on
    // every other piece), the first placement's once none glows. While the game directs the
    // piece, the board's other keys are tried first (turns, shifts, drops, hold, and a digit no
    // placement shows): the piece takes none of them, and the glowing placement still takes it.
    void PlaceByOneTouch() {
        using Zazi::RivoriCore::kDirectionLeft;
        using Zazi::RivoriCore::kDirectionRight;
        const int32_t pulsing = Script() ? Script()->GetPulseGhost() : -1;
        Zazi::RivoriApp::CoClickableGhostView* ghost = Ghosts() ? Ghosts()->GetGhost(std::max(0, pulsing)) : nullptr;
        const kelvstl::string16 digit = ghost ? ghost->GetShownKeyDigit() : kelvstl::string16();
        if (digit.empty()) return;
        if (pulsing >= 0 && Engine() && Engine()->IsDirectedMode() && PieceRow() >= 0) {
            EXPECT_EQ(std::u16string(digit.c_str()), u"1") << "the glowing placement is the one a key takes";
            const int generated = Engine()->mPiecesGenerated;
            const int32_t row = PieceRow();
            const int32_t left = Extent(kDirectionLeft);
            const int32_t right = Extent(kDirectionRight);
            for (SDL_Keycode key : {SDLK_RETURN, SDLK_x, SDLK_z, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_c, SDLK_2}) {
                Key(key);
                EXPECT_EQ(Engine()->mPiecesGenerated, generated) << SDL_GetKeyName(key) << " placed piece " << generated;
                EXPECT_EQ(Extent(kDirectionLeft), left) << SDL_GetKeyName(key) << " moved or turned piece " << generated;
                EXPECT_EQ(Extent(kDirectionRight), right) << SDL_GetKeyName(key) << " moved or turned piece " << generated;
            }
            Pump(30);
            EXPECT_EQ(Engine()->mPiecesGenerated, generated) << "a key other than its digit placed piece " << generated;
            EXPECT_EQ(PieceRow(), row) << "a key other than its digit moved piece " << generated;
            Key(generated % 2 == 0 ? SDLK_SPACE : SDLK_1);
            return;
        }
        Key(SDLK_0 + (digit[0] - u'0'));
    }
    std::string ReportedControl() {
        for (const SentTelemetryEvent& event : mTelemetry.mEvents) {
            if (event.mId == 2020 && !event.mPairs.empty()) return event.mPairs.back().mText.c_str();
        }
        return "<no end-of-game event>";
    }

    // The steps a steered piece still needed as it stood (its place known), and those asked of
    // it, by piece.
    void NoteNeededSwipeStep() {
        if (!Script() || !Engine() || !Engine()->IsDirectedMode()) return;
        const GamePlayScript::DirectedPlacement& target = Script()->GetSwipeTarget();
        if (!target.mValid) return;
        const GamePlayScript::SwipeStep step = GamePlayScript::NextSwipeStep(*Engine(), target);
        if (step != GamePlayScript::kSwipeStepNone) mStepsNeededBy[Engine()->mPiecesGenerated].insert(step);
    }

    RecordingTelemetrySink mTelemetry;
    std::map<int, std::set<GamePlayScript::SwipeStep>> mStepsNeededBy;
    std::map<int, std::set<GamePlayScript::SwipeStep>> mStepsAskedOf;
    std::set<GamePlayScript::SwipeStep> mStepsAsked;
    std::set<int> mUnshownTargets;
    std::map<int, std::string> mBoxOverPlace;
};

TEST_P(FirstGameWalkInWindowTest, ANewPlayerLearnsFromTheFirstGameClearsItsRowsAndReachesTheMainMenu) {
    const FirstGameWalk& walk = GetParam();
    PastTheGateIntoTheGame();
    ASSERT_NE(Script(), nullptr);
    ASSERT_TRUE(Script()->IsDirectedGame());
    ASSERT_NE(Play(), nullptr);
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(Engine()->GetSession()->IsUsingOneInput(), walk.oneTouch) << "a new player plays at one-touch unless swipe is chosen";
    const std::string complete = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_COMPLETE").c_str();
    const std::string remaining = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_TIMEREMAINING").c_str();
    const std::string barIntro = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_FRENZYBAR_INTRO").c_str();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    std::set<std::string> seen;
    // In swipe play: the first arrow's text to move the piece there and drop it, seen while the
    // piece still had to be turned first.
    const std::string moveAndDrop = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_LC_INTRO_SWIPE").c_str();
    bool moveAskedBeforeTurn = false;
    // Directed pieces after a miss whose step was not asked when they were dropped.
    std::set<int> unasked;
    int piece = 0;
    int framesWithPiece = 0;
    int frames = 0;
    bool endSeen = false;
    int32_t heldRow = -2;
    int32_t directedRows = -1;
    bool barEmptyAtItsPrompt = false;
    bool clockChecked = false;
    std::set<int> mascotOverPiece;
    std::set<int> shot;
    while (frames++ < 12000 && !SettledOn("CoverFlow")) {
        if (ResultsShown()) {
            ContinuePastTheResults();
            continue;
        }
        const std::string prompt = ShownPrompt();
        if (!walk.oneTouch && prompt == moveAndDrop && Script() && Engine() &&
            GamePlayScript::NextSwipeStep(*Engine(), Script()->GetSwipeTarget()) == GamePlayScript::kSwipeStepTurn)
            moveAskedBeforeTurn = true;
        if (!prompt.empty() && !seen.count(prompt)) {
            seen.insert(prompt);
            if (prompt == barIntro) barEmptyAtItsPrompt = Engine() && Engine()->GetFrenzy() && Engine()->GetFrenzy()->GetMeter() <= 0;
        }
        if (prompt == remaining && directedRows < 0) directedRows = RowsCleared();
        if (ScrimShown() && !prompt.empty()) {
            Pump(10);
            if (prompt == complete && !endSeen) {
                endSeen = true;
                Pump(30);
                Picture(std::string("first-game-") + walk.name + "-end.png");
            }
            if (prompt == remaining && !clockChecked) {
                clockChecked = true;
                ExpectTheClockInView(walk.name);
                Picture(std::string("first-game-") + walk.name + "-clock.png");
            }
            // A keyboard player goes on from a prompt with Return, as the mouse player clicks it.
            if (GetParam().byKeys) Key(SDLK_RETURN);
            else if (Overlay() && Overlay()->GetScrim()) ClickDrawn(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
            continue;
        }
        const int generated = Engine() ? Engine()->mPiecesGenerated : 0;
        if (generated != piece) {
            piece = generated;
            framesWithPiece = 0;
        }
        if (!walk.oneTouch && walk.follows && piece != walk.wrongDrop) NoteNeededSwipeStep();
        if (!walk.oneTouch) NoteABoxOverThePlace();
        // While a swipe step steers the piece, nothing of the tutorial is drawn over it.
        if (!walk.oneTouch && Script() && Script()->GetShownSwipeStep() != GamePlayScript::kSwipeStepNone && MascotOverThePiece())
            mascotOverPiece.insert(piece);
        if (piece > 0 && Play() && Play()->IsEngineRunning() && ++framesWithPiece % 45 == 0) {
            // The directed pieces wait where they are until placed, in either control.
            if (piece == 1 && heldRow == -2) {
                heldRow = PieceRow();
                Pump(60);
                EXPECT_EQ(PieceRow(), heldRow) << "the first piece waits for the player";
            }
            if (walk.oneTouch) {
                PlaceByOneTouch();
            } else {
                // The seven directed pieces, and those the game steers past them until the frenzy
                // has begun.
                const bool directed = Engine()->IsDirectedMode() && (piece <= GamePlayScript::kDirectedPieces || !Script()->IsFrenzyShown());
                if (directed && shot.insert(piece).second && Script()->GetShownSwipeStep() != GamePlayScript::kSwipeStepNone)
                    Picture(std::string("first-game-") + walk.name + "-piece-" + std::to_string(piece) + ".png");
                // A directed piece no step is asked of for long (its place was taken by a
                // frenzy) is dropped where it stands, as free play's are.
                if (piece == walk.wrongDrop) {
                    Drop();
                } else if (!walk.follows) {
                    // A piece dropped off its place has changed the board the next ones were to
                    // go on: each of them still shows its place and asks for its step.
                    if (directed && piece > 1 && AskedSwipeStep() == GamePlayScript::kSwipeStepNone) unasked.insert(piece);
                    Drop();
                } else if (!FollowTheSwipeStep() && (!directed || framesWithPiece > 45 * 12)) {
                    Drop();
                }
            }
            continue;
        }
        Pump(1);
    }
    std::string shown;
    for (const std::string& text : seen) shown += " [" + text + "]";
    ASSERT_TRUE(SettledOn("CoverFlow")) << "the first game ends and leaves for the main menu; on " << scenes->GetCurrentSceneName().c_str()
                                        << ", pieces " << piece << ", prompts" << shown;
    EXPECT_TRUE(endSeen) << "the first game ends with its celebration";
    EXPECT_EQ(seen.count(remaining), 1u) << "the directed part ends and the clock runs:" << shown;
    std::string over;
    for (int each : mascotOverPiece) over += " " + std::to_string(each);
    EXPECT_TRUE(mascotOverPiece.empty()) << "the mascot over the steered piece, pieces" << over;
    EXPECT_FALSE(barEmptyAtItsPrompt) << "the frenzy bar's prompt came with the bar empty";
    // The step's box leaves the glowing place it speaks of in sight, at every piece it steers.
    std::string hidden;
    for (const auto& [each, text] : mBoxOverPlace) hidden += " [" + text + "]";
    EXPECT_TRUE(mBoxOverPlace.empty()) << "the step's box over the glowing place:" << hidden;
    if (!walk.follows) {
        // Pieces dropped where they spawn build a tower over the middle: the directed part ends
        // without its frenzy, and no frenzy prompt speaks of a bar that nothing fills.
        EXPECT_LT(directedRows, kDirectedPartRows) << "the rows the unfollowed directed part clears";
        EXPECT_EQ(seen.count(barIntro), 0u) << "the frenzy bar's prompt without rows cleared:" << shown;
        std::string pieces;
        for (int each : unasked) pieces += " " + std::to_string(each);
        for (int each : mUnshownTargets) pieces += " " + std::to_string(each) + " (its place)";
        EXPECT_TRUE(unasked.empty() && mUnshownTargets.empty()) << "directed pieces after a miss left without their step:" << pieces;
        EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockDirectedGameDone));
        return;
    }
    // Every piece the game steered was asked for each step it needed as it stood: a turn, a
    // shift and its drop.
    for (const auto& [each, needed] : mStepsNeededBy) {
        for (GamePlayScript::SwipeStep step : needed) {
            EXPECT_EQ(mStepsAskedOf[each].count(step), 1u) << "piece " << each << " needed " << GamePlayScript::SwipeStepText(step)
                                                          << " and was not asked for it";
        }
    }
    if (walk.wrongDrop > 0) {
        // A piece went elsewhere: the game goes on directing until rows are cleared and the
        // frenzy has been taught.
        for (const char* text : {"STRID_CORE_FTUE_FRENZYBAR_INTRO", "STRID_CORE_FTUE_FRENZY", "STRID_CORE_FTUE_STAYFRENZY"})
            EXPECT_EQ(seen.count(Zazi::RivoriApp::GetLocalizedText(text).c_str()), 1u) << text << ":" << shown;
        EXPECT_GT(directedRows, 0) << "the directed part clears rows";
        EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockDirectedGameDone));
        return;
    }
    EXPECT_EQ(directedRows, kDirectedPartRows) << "the rows the directed part clears";
    // The first arrow's text asks for the first thing the control does: a tap on the glowing
    // placement, or, the first piece lying flat over its upright place, a turn, not the move and
    // the drop that come after it; the frenzy bar's comes with rows cleared to fill it.
    const std::string arrow = Zazi::RivoriApp::GetLocalizedText(walk.oneTouch ? "STRID_CORE_FTUE_LC_INTRO" : "STRID_CORE_FTUE_SWIPE_TURN").c_str();
    EXPECT_EQ(seen.count(arrow), 1u) << "the first arrow's text:" << shown;
    EXPECT_FALSE(moveAskedBeforeTurn) << "the first piece asked to be moved and dropped before it was turned";
    for (const char* text : {"STRID_CORE_FTUE_LC", "STRID_CORE_FTUE_FRENZYBAR_INTRO", "STRID_CORE_FTUE_FRENZY", "STRID_CORE_FTUE_STAYFRENZY"})
        EXPECT_EQ(seen.count(Zazi::RivoriApp::GetLocalizedText(text).c_str()), 1u) << text << ":" << shown;
    if (!walk.oneTouch) {
        EXPECT_EQ(mStepsAsked, (std::set<GamePlayScript::SwipeStep>{GamePlayScript::kSwipeStepTurn, GamePlayScript::kSwipeStepShift,
                                                                      GamePlayScript::kSwipeStepDrop}))
            << "the swipe steps asked";
        std::string unshown;
        for (int p : mUnshownTargets) unshown += " " + std::to_string(p);
        EXPECT_TRUE(mUnshownTargets.empty()) << "directed pieces whose place the board did not show:" << unshown;
    }
    EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockDirectedGameDone));
    EXPECT_EQ(ReportedControl(), walk.oneTouch ? "One touch" : "Swipe") << "the end-of-game report names the control played";
    Pump(20);
    Picture(std::string("first-game-") + walk.name + "-main-menu.png");
}

INSTANTIATE_TEST_SUITE_P(Walks, FirstGameWalkInWindowTest, ::testing::ValuesIn(kFirstGameWalks),
                         [](const ::testing::TestParamInfo<FirstGameWalk>& info) { return std::string(info.param.name); });

} // namespace
