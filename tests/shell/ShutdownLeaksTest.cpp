// The application ended in the middle of a game, from inside a frame, as the window's close does:
// everything it made for the game's screens is given back, the font atlases of their labels with
// their pages and font files too, whatever order the director and the screens end in.
#include "ShellHostFixture.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "shell/GstGamePlayState.h"

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GstGamePlayState;

class ShutdownLeaksTest : public ShellHostFixture {
protected:
    GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
};

TEST_F(ShutdownLeaksTest, AGameEndedMidFrameLeavesNoFontAtlasAlive) {
    // The game the application starts by itself, played until it runs, then paused with its menu,
    // whose labels make atlases of their own.
    GstGamePlayState* play = nullptr;
    for (int i = 0; i < 1500 && !(play && play->IsEngineRunning()); ++i) {
        Pump(1);
        play = Play();
    }
    ASSERT_TRUE(play && play->IsEngineRunning()) << "the application did not start a game";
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
    delete mDelegate;
    mDelegate = nullptr;
    EXPECT_EQ(palo2d::FontAtlas::getLiveCount(), 0) << "atlases were never given back";
}

} // namespace
