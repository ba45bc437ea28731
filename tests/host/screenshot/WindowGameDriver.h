#pragma once
// The window tests' hands on the running game: frames drawn with the window's events, keys and
// left clicks sent as the window would send them, and the game-play state when one runs. Each
// test fixture makes the application's delegate (its window) its own way, each to a new game.
#include "host/AppDelegate.h"
#include "host/GLView.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "support/ForgetSavedGame.h"
#include "support/SteppedTime.h"
#include "support/WindowDrawing.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace WindowTest {

class WindowGameDriver : public ::testing::Test {
protected:
    // Before the fixture's launch: no game an earlier test left in play is resumed.
    WindowGameDriver() { TestSupport::ForgetSavedGame(); }
    static constexpr uint64_t kFrameStepNs = TestSupport::SteppedTime::kFrameStepNs;

    // From here on each frame steps the game's time (TestSupport::SteppedTime).
    void StepTimeByFrames() { mTime.Start(*mDelegate); }
    // Before the delegate is deleted.
    void StopSteppingTime() { mTime.Stop(mDelegate); }
    // Frames until done() holds, at most the game's time given; whether it held.
    template <typename Condition>
    bool FramesUntil(Condition done, uint64_t gameMs) {
        for (uint64_t frames = TestSupport::SteppedTime::FramesFor(gameMs); frames > 0 && !done(); --frames) Frames(1);
        return done();
    }

    static Zazi::RivoriApp::GstGamePlayState* Play() {
        Zazi::RivoriApp::GameApplication* game = Zazi::RivoriApp::GameApplication::GetGameInstance();
        if (!game || !game->GetStateMachine()) return nullptr;
        return dynamic_cast<Zazi::RivoriApp::GstGamePlayState*>(game->GetStateMachine()->GetState(1));
    }

    // Each frame ends when the X server has carried out everything the frame sent it (a round
    // trip): the presented picture is in the window and the events it answered with are queued
    // for the next frame, however starved the server is. The game's time is stepped, so no frame
    // needs to last a display refresh. With the time stepped, the frame first moves it.
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            mTime.Step();
            SDL_Event event;
            while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
            mDelegate->GetGLView()->DrawView();
            ShownByTheServer();
        }
    }

    // Waits for the X server to have handled every request of the window's connection (apart, so
    // that the X headers' macros stay out of the tests' game headers).
    void ShownByTheServer();

    // Before a read of the window: one frame drawn, also where the frames are otherwise left
    // undrawn (see TestSupport::WindowDrawing), unless the test holds drawing on (a test that
    // looks at every frame of a stretch holds a TestSupport::WindowDrawing over it). A read
    // therefore sees the game one step later than the frames before it left it, with or without
    // the frame-skipping library.
    void DrawForReading() {
        if (TestSupport::WindowDrawing::IsHeld()) return;
        TestSupport::WindowDrawing drawn;
        Frames(1);
    }

    void Key(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(mDelegate->GetWindow());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            SDL_PushEvent(&event);
            Frames(2);
        }
    }

    // A left click at a point of the window (rows from the top, as the mouse gives them), which
    // the window hands to the game as a finger.
    void Click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(mDelegate->GetWindow());
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
            Frames(2);
        }
    }

    Zazi::Brasq::AppDelegate* mDelegate = nullptr;


private:
    TestSupport::SteppedTime mTime;
};

} // namespace WindowTest
