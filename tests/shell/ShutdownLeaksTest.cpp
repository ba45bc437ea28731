// The application ended in the middle of a game, from inside a frame, as the window's close does:
// everything it made for the game's screens is given back, the font atlases of their labels with
// their pages and font files too, whatever order the director and the screens end in.
#include "ShellHostFixture.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"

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

} // namespace
