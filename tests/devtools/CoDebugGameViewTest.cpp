// The in-game debug overlay over a built engine and the board kit's meshes: its flow layout, its
// tabs, the values it takes itself (tabs, finish, the paid tournament's score and tie-breaker),
// the game actions its buttons hand to the engine's debug manager, the frenzy's captions, the
// pending power-ups' buttons, and the key that opens it only when the game pauses for it.
#include "devtools/CoDebugGameView.h"

#include "app/DeviceInfo.h"
#include "app/KeyboardEventListener.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/Button.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

float Scaled(float designPixels) { return Layout::ApplyContentScale(designPixels); }

std::string Caption(UI::TextThreeSliceButton& button) {
    const kelvstl::string16& text = button.GetLabel().GetText();
    return std::string(text.begin(), text.end());
}

// The game-play state's answer to the silent pause, when it may pause.
class PauseGranter : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void*) override {
        if (id == CoDebugGameView::kGameMsgSilentPause && mGrant)
            Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(CoDebugGameView::kGameMsgPaused, nullptr);
        return false;
    }
    bool mGrant = true;
};

class DebugOverlayTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        UI::Button::SetClickLock(false);
        UserProfile::GetInstance()->SetGameSession(&mSession);
        Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
        for (uint32_t id : {CoDebugGameView::kGameMsgResumeFromPause, CoDebugGameView::kGameMsgPauseCleared})
            game->AddHandler(&mPauseMessages, id, false, 0);
        game->AddHandler(&mGranter, CoDebugGameView::kGameMsgSilentPause, false, 0);
    }
    void TearDown() override {
        Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
        game->RemoveHandlerFromAll(&mPauseMessages);
        game->RemoveHandlerFromAll(&mGranter);
        if (mView) {
            mView->Deactivate();
            mView->Release();
            delete mView;
        }
        if (StatsManager::HasInstance()) StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        UserProfile::GetInstance()->SetGameSession(nullptr);
        KeyboardEventListener::DestroyInstance();
        TouchEventListener::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        UI::Button::SetClickLock(false);
        TestSupport::BuiltEngineFixture::TearDown();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }
    // The overlay as the game scene makes it: over the engine's frenzy, built and activated.
    CoDebugGameView& MakeView() {
        Build();
        mView = new CoDebugGameView(mEngine->GetFrenzy());
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        MeshManager::GetInstance()->EnableDrawing();
        mView->Activate();
        return *mView;
    }
    void Tick() {
        mNow += 30;
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNow, 30);
        mView->Tick(static_cast<uint32_t>(mNow), 30);
    }
    static void Command(int32_t value) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(CoDebugGameView::kGameMsgDeveloperCommand,
                                                                      Zazi::RivoriCore::MakePayloadWord(value));
    }
    // A finger on the middle of a button, then the game-time steps that send its message.
    template <typename Button>
    void Tap(Button& button) {
        float x = 0.0f;
        float y = 0.0f;
        button.GetAnchorPoint(UI::kAnchorCenter, &x, &y);
        TouchEventListener* touches = TouchEventListener::GetInstance();
        touches->OnPointerDown(nullptr, 0, x, y);
        touches->OnPointerUp(nullptr, 0, x, y);
        for (int i = 0; i < 12; ++i) Tick();
    }

    TestSupport::BoardMeshScope mBoard;
    TestSupport::RecordingHandler mPauseMessages{'p'};
    PauseGranter mGranter;
    CoDebugGameView* mView = nullptr;
    int64_t mNow = 0;
};

TEST_F(DebugOverlayTest, TheKeyOpensItOnlyWhenTheGamePausesForItAndTheResumeClosesIt) {
    CoDebugGameView& view = MakeView();
    KeyboardEventListener* keys = KeyboardEventListener::GetInstance();
    ASSERT_TRUE(keys->IsRegistered(&view)) << "the overlay hears the keys while active";

    mGranter.mGrant = false;
    view.OnKeyDown(CoDebugGameView::kOverlayKey);
    EXPECT_FALSE(view.IsOpen()) << "a game that may not pause now keeps the overlay shut";
    mGranter.mGrant = true;
    view.OnKeyDown('d');
    EXPECT_FALSE(view.IsOpen()) << "another key does nothing";
    view.OnKeyDown(CoDebugGameView::kOverlayKey);
    EXPECT_TRUE(view.IsOpen());
    EXPECT_TRUE(view.GetCloseButton().IsShown());
    EXPECT_TRUE(view.GetScoreButton(0).IsShown()) << "the Main tab";
    EXPECT_FALSE(view.GetWildCardLabel(0).IsVisible());

    // Open, it takes every touch; shut, none.
    EXPECT_TRUE(view.OnPointerDown(5, 1130));
    view.OnPointerUp(5, 1130);

    const int before = mPauseMessages.GetCallCount();
    view.OnKeyDown(CoDebugGameView::kOverlayKey);
    EXPECT_FALSE(view.IsOpen()) << "the key again asks for the game back, and the overlay leaves";
    EXPECT_EQ(mPauseMessages.GetCallCount() - before, 2) << "the resume request, then the pause's end";
    EXPECT_FALSE(view.GetScoreButton(0).IsShown());
    EXPECT_FALSE(view.OnPointerDown(5, 1130));

    // The resume request from elsewhere (the close button, the pause key) closes it too.
    ASSERT_TRUE(view.OpenOverGame());
    EXPECT_EQ(view.GetCloseButton().IsShown(), true);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(CoDebugGameView::kGameMsgResumeFromPause, nullptr);
    EXPECT_FALSE(view.IsOpen());
    EXPECT_FALSE(view.GetCloseButton().IsShown());

    view.Deactivate();
    EXPECT_FALSE(keys->IsRegistered(&view));
    view.Activate();
}

TEST_F(DebugOverlayTest, TabsKeepTheirPlaceAndShowOnlyTheirOwnEntries) {
    CoDebugGameView& view = MakeView();
    ASSERT_TRUE(view.OpenOverGame());
    Command(CoDebugGameView::kActionPresetsTab);
    EXPECT_EQ(view.GetCurrentTab(), 1);
    EXPECT_FALSE(view.GetScoreButton(0).IsShown());
    Tap(view.GetTabButton(2));
    EXPECT_EQ(view.GetCurrentTab(), 2) << "the WildCard tab button";
    EXPECT_TRUE(view.GetWildCardLabel(0).IsVisible());
    EXPECT_EQ(std::string(view.GetWildCardLabel(0).GetText().begin(), view.GetWildCardLabel(0).GetText().end()),
              "STRID_DEV_OVERLAY_NOPOWERUP");

    view.Close(false);
    EXPECT_FALSE(view.GetWildCardLabel(0).IsVisible());
    ASSERT_TRUE(view.OpenOverGame());
    EXPECT_EQ(view.GetCurrentTab(), 2) << "shown again on the tab it was left on";
    EXPECT_TRUE(view.GetWildCardLabel(0).IsVisible());
    EXPECT_FALSE(view.GetScoreButton(0).IsShown());
    Command(CoDebugGameView::kActionMainTab);
    EXPECT_TRUE(view.GetScoreButton(0).IsShown());

    // Shut, the view hears no command.
    view.Close(false);
    Command(CoDebugGameView::kActionPresetsTab);
    EXPECT_EQ(view.GetCurrentTab(), 0);
}

TEST_F(DebugOverlayTest, TheFlowLayoutPlacesLabelsAndRowsBelowTheTabs) {
    CoDebugGameView& view = MakeView();
    // The Main tab's first label comes right after its tab button: 17 below the content's start.
    const float tabHeight = view.GetTabButton(0).GetHeight();
    const float contentStart = Scaled(66.0f) - tabHeight / 2.0f;
    float x = 0.0f;
    float y = 0.0f;
    // The first row of score buttons: the label's line, then half a button and 10 further down.
    UI::TextThreeSliceButton& first = view.GetScoreButton(0);
    first.GetAnchorPoint(UI::kAnchorCenter, &x, &y);
    const float labelLine = contentStart + Scaled(17.0f);
    EXPECT_NEAR(y, labelLine + first.GetHeight() / 2.0f + Scaled(10.0f), 1.0f);
    EXPECT_NEAR(x, Scaled(15.0f) + first.GetWidth() / 2.0f, 1.0f);
    // The next button on the line, 4 to its right.
    float nextX = 0.0f;
    float nextY = 0.0f;
    view.GetScoreButton(1).GetAnchorPoint(UI::kAnchorCenter, &nextX, &nextY);
    EXPECT_NEAR(nextY, y, 0.5f);
    EXPECT_NEAR(nextX, x + first.GetWidth() / 2.0f + Scaled(4.0f) + view.GetScoreButton(1).GetWidth() / 2.0f, 1.0f);
    // The tab buttons side by side at the top.
    float tabX[3] = {};
    float tabY[3] = {};
    for (int32_t tab = 0; tab < 3; ++tab) view.GetTabButton(tab).GetAnchorPoint(UI::kAnchorCenter, &tabX[tab], &tabY[tab]);
    EXPECT_NEAR(tabY[0], Scaled(60.0f), 1.0f);
    EXPECT_NEAR(tabY[2], tabY[0], 0.5f);
    EXPECT_NEAR(tabX[1] - tabX[0], view.GetTabButton(0).GetWidth(), 1.0f);
    // Every tab's content starts from the same line: the first preset sits where the first score
    // button would after a row start with no label.
    float presetX = 0.0f;
    float presetY = 0.0f;
    view.GetTabButton(1);
    ASSERT_TRUE(view.OpenOverGame());
    Command(CoDebugGameView::kActionPresetsTab);
    UI::TextThreeSliceButton* preset = nullptr;
    for (const CoDebugBaseView::DebugButtonEntry& entry : view.GetButtonEntries())
        if (entry.mValue == 117) preset = entry.mButton;
    ASSERT_NE(preset, nullptr);
    preset->GetAnchorPoint(UI::kAnchorCenter, &presetX, &presetY);
    EXPECT_NEAR(presetY, contentStart + preset->GetHeight() / 2.0f + Scaled(10.0f), 1.0f);
}

TEST_F(DebugOverlayTest, TheViewsOwnValuesChangeTheTournamentAndFinishTheGame) {
    CoDebugGameView& view = MakeView();
    ASSERT_TRUE(view.OpenOverGame());
    // Without a tournament status the four buttons do nothing.
    for (int32_t value : {144, 145, 146, 147}) Command(value);

    Tournament tournament;
    TournamentStatus status(&tournament);
    status.SetScore(500);
    status.mCurrentMiniTargetScore = 7;
    StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    struct Case {
        int32_t mValue;
        int32_t mScore;
        int32_t mTieBreaker;
    };
    const Case cases[] = {{144, 600, 7}, {144, 700, 7}, {145, 600, 7}, {146, 600, 8}, {147, 600, 7}, {147, 600, 6}};
    for (const Case& c : cases) {
        Command(c.mValue);
        EXPECT_EQ(status.GetScore(), c.mScore) << c.mValue;
        EXPECT_EQ(status.mCurrentMiniTargetScore, c.mTieBreaker) << c.mValue;
    }
    const kelvstl::string16& tie = view.GetTieBreakerLabel().GetText();
    EXPECT_EQ(std::string(tie.begin(), tie.end()), "6") << "the label shows the tie-breaker";

    // Finish Now: the debug manager ends the game (its own tests), and the view gives the game back.
    const int before = mPauseMessages.GetCallCount();
    Command(CoDebugGameView::kActionFinishNow);
    EXPECT_FALSE(view.IsOpen());
    EXPECT_EQ(mPauseMessages.GetCallCount() - before, 2);
}

TEST_F(DebugOverlayTest, ItsButtonsReachTheEnginesDebugManager) {
    CoDebugGameView& view = MakeView();
    ASSERT_TRUE(view.OpenOverGame());
    Zazi::RivoriCore::RivoriScore* score = mEngine->GetScore();
    const int32_t before = score->GetPoints();
    Tap(view.GetScoreButton(3));
    EXPECT_EQ(score->GetPoints(), before + 10000) << "10k";
    Tap(view.GetScoreButton(0));
    EXPECT_EQ(score->GetPoints(), before + 10100) << "100";
}

TEST_F(DebugOverlayTest, TheFrenzyCaptionsFollowTheFrenzyAndThePowerUpButtonsTheSession) {
    // A session with one power-up, in its second slot.
    Zazi::VududaDezor::FervoHelper* quake = FervoHelperManager::GetInstance()->FindPowerUp(0);
    ASSERT_NE(quake, nullptr);
    ASSERT_TRUE(mSession.SetChosenPowerUp(quake, 1));
    CoDebugGameView& view = MakeView();
    ASSERT_TRUE(view.OpenOverGame());
    Tick();
    // The test has no string file: a caption reads as its id.
    EXPECT_EQ(Caption(view.GetFrenzyStartButton()), "STRID_DEV_OVERLAY_FRENZY_START");
    EXPECT_EQ(Caption(view.GetFrenzyResetButton()), "STRID_DEV_OVERLAY_FRENZY_RESET");
    EXPECT_TRUE(view.GetPowerUpButton(0).IsShown()) << "the first button takes the first power-up found";
    EXPECT_EQ(Caption(view.GetPowerUpButton(0)), quake->GetName().c_str());
    EXPECT_FALSE(view.GetPowerUpButton(1).IsShown());
    EXPECT_FALSE(view.GetGoldenMinoButton().IsShown()) << "no golden minos in this game";

    // A frenzy starts: the next tick turns the captions to its ending and filling.
    mEngine->GetFrenzy()->Start();
    ASSERT_TRUE(mEngine->GetFrenzy()->IsActive());
    Tick();
    EXPECT_EQ(Caption(view.GetFrenzyStartButton()), "STRID_DEV_OVERLAY_FRENZY_END");
    EXPECT_EQ(Caption(view.GetFrenzyResetButton()), "STRID_DEV_OVERLAY_FRENZY_FILL");
    mEngine->GetFrenzy()->End();
    Tick();
    EXPECT_EQ(Caption(view.GetFrenzyStartButton()), "STRID_DEV_OVERLAY_FRENZY_START");
}

} // namespace
