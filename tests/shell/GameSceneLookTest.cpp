// The game scene's views in the product's window, for a person to look at: screenshots of a
// game with a banner, coins, a counting score and then the frenzy look are written into the
// build folder (screenshots/), and the shots must show more than the cleared screen.
#include "ShellHostFixture.h"
#include "shell/BaseGameFSM.h"
#include "shell/GstGamePlayState.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/views/CoCoinView.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GstGamePlayState;

class GameSceneLookTest : public ShellHostFixture {
protected:
    GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
            Frame();
            SDL_Delay(4);
        }
    }
    // Writes what the window shows; the number of distinct colours in it.
    size_t Shoot(const std::string& name) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(TestSupport::WriteGlPixelsAsPng((folder / name).string(), width, height, rgba));
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
            colours.insert(static_cast<uint32_t>(rgba[i]) << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return colours.size();
    }
};

TEST_F(GameSceneLookTest, TheScoreBannersCoinsAndFrenzyLookAreDrawn) {
    GstGamePlayState* play = nullptr;
    for (int i = 0; i < 1500 && !(play && play->IsEngineRunning()); ++i) {
        Pump(1);
        play = Play();
    }
    ASSERT_TRUE(play && play->IsEngineRunning()) << "the application did not start a game";
    Pump(60);
    int32_t coins = 125;
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(Zazi::RivoriApp::CoCoinView::kGameMsgCoinsArrived,
                                                                 &coins);
    int32_t points = 4200;
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgScorePopUpArrived, &points);
    int32_t backToBack = 1;
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgFourLinesCleared, &backToBack);
    Pump(8);
    EXPECT_GT(Shoot("gameplay-views.png"), 8u);
    play->GetEngine()->GetFrenzy()->Start();
    Pump(20);
    EXPECT_GT(Shoot("gameplay-frenzy.png"), 8u);
}

} // namespace
