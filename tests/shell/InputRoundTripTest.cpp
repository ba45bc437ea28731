// The window's own input events reaching the engine through the launched application: a key
// press through the physical-keyboard module and the key controller, a mouse drag through the
// touch listener and the touch controller, each ending in the falling piece's move.
#include "ShellHostFixture.h"

#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "app/RuntimeFeatureSet.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GstGamePlayState;

// The drag is a swipe: the game is played with swipes, as the command line's option chooses.
class InputRoundTripTest : public ShellTest::SwipeControlsFixture<ShellHostFixture> {
protected:
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
        Frame();
    }
    // The game the application starts by itself, until its first piece falls: a few seconds of
    // the game's time.
    const Zazi::RivoriCore::Quadrel* WaitForPiece() {
        const auto falling = [&] {
            GstGamePlayState* play = Play();
            return play && play->IsEngineRunning() ? play->GetEngine()->GetQuadrelManager()->GetCurrent() : nullptr;
        };
        FramesUntil([&] { return falling() != nullptr; }, 30000);
        return falling();
    }
    int32_t PieceColumn() {
        const Zazi::RivoriCore::Quadrel* piece = Play()->GetEngine()->GetQuadrelManager()->GetCurrent();
        return piece ? piece->GetCellColumn(0) : -100;
    }
    void Push(SDL_Event event) {
        event.key.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

TEST_F(InputRoundTripTest, AnArrowKeyOfTheWindowShiftsThePiece) {
    ASSERT_NE(WaitForPiece(), nullptr) << "the application did not start a game";
    const int32_t column = PieceColumn();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = SDLK_LEFT;
    Push(press);
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    Push(release);
    // The host posts the key; the next frame's dispatch hands it to the listeners.
    Pump();
    Pump();
    EXPECT_EQ(PieceColumn(), column - 1);
}

// Held down, the arrow key goes on shifting the piece as the frames pass, as a desktop key does.
TEST_F(InputRoundTripTest, AHeldArrowKeyGoesOnShiftingThePiece) {
    ASSERT_NE(WaitForPiece(), nullptr) << "the application did not start a game";
    const int32_t column = PieceColumn();
    ASSERT_GE(column, 2) << "no room to shift twice";
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = SDLK_LEFT;
    Push(press);
    Pump();
    Pump();
    EXPECT_EQ(PieceColumn(), column - 1) << "the first shift comes at once";
    // Without a release the repeat follows within a few frames of the delay.
    EXPECT_TRUE(FramesUntil([&] { return PieceColumn() <= column - 2; }, 2000));
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    Push(release);
    Pump();
}

// Ctrl+Q leaves as the window's close button does; Q alone does not.
TEST_F(InputRoundTripTest, CtrlQQuitsAsTheCloseButtonDoes) {
    ASSERT_NE(WaitForPiece(), nullptr) << "the application did not start a game";
    const auto key = [&](Uint16 modifiers) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.state = SDL_PRESSED;
        press.key.keysym.sym = SDLK_q;
        press.key.keysym.mod = modifiers;
        Push(press);
        SDL_Event event;
        while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
    };
    key(KMOD_NONE);
    EXPECT_FALSE(mDelegate->IsTerminated());
    Pump();
    // The player's record is written on the way out.
    const std::filesystem::path saved = mHome / "Documents" / "PlayerData.json";
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    key(KMOD_LCTRL);
    EXPECT_TRUE(mDelegate->IsTerminated());
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(mDelegate->GetExitCode(), 0);
    // The main loop ends at once with the exit code.
    if (mDelegate->IsTerminated()) EXPECT_EQ(mDelegate->Run(), 0);
}

TEST_F(InputRoundTripTest, AMouseDragOfTheWindowShiftsThePiece) {
    ASSERT_NE(WaitForPiece(), nullptr) << "the application did not start a game";
    const int32_t column = PieceColumn();
    const int32_t step = static_cast<int32_t>(Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mWidthScale * 28.0f);
    const Uint32 window = SDL_GetWindowID(mDelegate->GetWindow());
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = window;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 320;
    down.button.y = 700;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window;
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = 320 + step + step / 4;
    move.motion.y = 700;
    move.motion.xrel = step + step / 4;
    ASSERT_EQ(SDL_PushEvent(&move), 1);
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.windowID = window;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.state = SDL_RELEASED;
    up.button.x = move.motion.x;
    up.button.y = 700;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    Pump();
    Pump();
    EXPECT_EQ(PieceColumn(), column + 1);
}

} // namespace
