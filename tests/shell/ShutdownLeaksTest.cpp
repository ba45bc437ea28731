// The application ended in the middle of a game, from inside a frame, as the window's close does:
// everything it made for the game's screens is given back, the font atlases of their labels with
// their pages and font files too, whatever order the director and the screens end in.
#include "ShellHostFixture.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "screens/framework/PaloLayerNetworkLoader.h"

namespace {

using Zazi::RivoriApp::GstGamePlayState;

using ShutdownLeaksTest = ShellTest::ShellHostFixture;

TEST_F(ShutdownLeaksTest, AGameEndedMidFrameLeavesNoFontAtlasAlive) {
    // The game the application starts by itself, played until it runs, then paused with its menu,
    // whose labels make atlases of their own.
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 30000))
        << "the application did not start a game";
    GstGamePlayState* play = Play();
    play->Pause(true, 0);
    Pump(10);
    ASSERT_GT(palo2d::FontAtlas::getLiveCount(), 0) << "the game's screens show labels";
    // The UI engine's director ends within the next frame, before the screens holding the labels
    // do; the quit is handled inside the frame after, which ends the host from there.
    palo2d::DisplayLinkDirector::peekInstance()->end();
    Pump(1);
    mDelegate->GetSystem().Quit(0);
    Pump(1);
    ASSERT_TRUE(mDelegate->IsTerminated());
    mTime.Stop(mDelegate);
    delete mDelegate;
    mDelegate = nullptr;
    EXPECT_EQ(palo2d::FontAtlas::getLiveCount(), 0) << "atlases were never given back";
}

// A wait for the network still open as the application ends: the full-screen spinner over the
// running scene goes with the application, its caption's font atlas too, and the next
// application of the process builds a spinner of its own over its own scene.
TEST_F(ShutdownLeaksTest, AFullScreenSpinnerShownAtTheEndGoesWithTheApplication) {
    using Zazi::RivoriApp::PaloFullScreenNetworkLoader;
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 30000)) << "the application did not start a game";
    PaloFullScreenNetworkLoader::GetInstance()->Show();
    Pump(5);
    ASSERT_NE(PaloFullScreenNetworkLoader::GetInstance()->GetLoader(), nullptr) << "the spinner shows";
    mTime.Stop(mDelegate);
    delete mDelegate;
    mDelegate = nullptr;
    EXPECT_EQ(PaloFullScreenNetworkLoader::GetInstance()->GetLoader(), nullptr) << "the spinner outlived its application";
    EXPECT_EQ(palo2d::FontAtlas::getLiveCount(), 0) << "the spinner's caption kept its atlas";

    // The next start, as a player's restart runs it (the fixture's relaunch, its checks between).
    Zazi::RivoriApp::AudioMessageHandler::DestroyInstance();
    Zazi::StdC::InitStartupPaths();
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 30000)) << "the next application started no game";
    PaloFullScreenNetworkLoader::GetInstance()->Show();
    Pump(2);
    Zazi::RivoriApp::PaloLayerNetworkLoader* spinner = PaloFullScreenNetworkLoader::GetInstance()->GetLoader();
    ASSERT_NE(spinner, nullptr);
    EXPECT_NE(spinner->getParent(), nullptr) << "the next application's spinner stands in its running scene";
    EXPECT_TRUE(spinner->isVisible());
    PaloFullScreenNetworkLoader::GetInstance()->Hide();
}

} // namespace
