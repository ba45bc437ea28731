// The game scene's views in the product's window, for a person to look at: screenshots of a
// game with a banner, coins, a counting score and then the frenzy look are written into the
// build folder (screenshots/), and the shots must show more than the cleared screen.
#include "ShellHostFixture.h"
#include "shell/BaseGameFSM.h"
#include "shell/GstGamePlayState.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "app/AssetMisses.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoCoinView.h"
#include "gameplay/views/CoFervoMultiplierView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GstGamePlayState;

class GameSceneLookTest : public ShellHostFixture {
protected:
    void SetUp() override {
        // A game-play state run without the application earlier in the process leaves the
        // board kit's singletons behind, built without a driver: the application would take
        // them over and draw no art.
        Zazi::RivoriApp::MeshManager::DestroyInstance();
        Zazi::RivoriApp::VertexBufferManager::DestroyInstance();
        // Every picture, mesh and text the scene asks for is looked at: a miss is listed.
        Zazi::RivoriApp::AssetMisses::SetListener(
            [](Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t layer, void* context) {
                std::ostringstream line;
                line << Zazi::RivoriApp::AssetMisses::KindName(kind) << " " << name << " (layer " << layer << ")";
                static_cast<std::set<std::string>*>(context)->insert(line.str());
            },
            &mMisses);
        ShellHostFixture::SetUp();
    }
    void TearDown() override {
        ShellHostFixture::TearDown();
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        std::string listed;
        for (const std::string& miss : mMisses) listed += "  " + miss + "\n";
        EXPECT_TRUE(mMisses.empty()) << mMisses.size() << " assets the scene asked for are missing:\n" << listed;
    }
    std::set<std::string> mMisses;
    GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
            Frame();
        }
    }
    // Reads what the window shows (the frame drawn for it, see ShellHostFixture::DrawForReading).
    void Look() {
        DrawForReading();
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &mWidth, &mHeight);
        mPixels.assign(static_cast<size_t>(mWidth) * mHeight * 4, 0);
        glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
    }
    // The pixel at (x, y) from the top left of what Look read last, as RGB.
    std::array<int, 3> PixelAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return {0, 0, 0};
        const size_t i = (static_cast<size_t>(mHeight - 1 - y) * mWidth + x) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
    }
    // How many pixels of the square of that half size round (x, y) pass the test.
    template <typename Test>
    int CountAround(int x, int y, int half, Test test) {
        int count = 0;
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) count += test(PixelAt(x + dx, y + dy)) ? 1 : 0;
        }
        return count;
    }
    // Reads and writes what the window shows; the number of distinct colours in it.
    size_t Shoot(const std::string& name) {
        Look();
        const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(TestSupport::WriteWindowPixelsAsPng((folder / name).string(), mWidth, mHeight, mPixels));
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < mPixels.size(); i += 4 * 97)
            colours.insert(static_cast<uint32_t>(mPixels[i]) << 16 | mPixels[i + 1] << 8 | mPixels[i + 2]);
        return colours.size();
    }
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
};

TEST_F(GameSceneLookTest, TheScoreBannersCoinsAndFrenzyLookAreDrawn) {
    namespace Layout = Zazi::RivoriApp::Layout;
    // A game with golden minos: their coins fly to the coin counter, which the HUD opens.
    ASSERT_NE(GstGamePlayState::GetSession(), nullptr);
    GstGamePlayState::GetSession()->SetGoldenMinos(true);
    // The countdown reports its start and its end on the game server.
    struct CountdownReports : Zazi::Messaging::IHandler {
        bool HandleMessage(unsigned int id, void* data) override {
            const auto* report = static_cast<const Zazi::RivoriApp::ViewReport*>(data);
            if (!report || report->mViewId != Zazi::RivoriApp::kViewCountdown) return false;
            (id == Zazi::RivoriApp::kGameMsgViewStarted ? mStarted : mFinished) = true;
            return false;
        }
        bool mStarted = false;
        bool mFinished = false;
    } countdown;
    Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
    ASSERT_NE(game, nullptr);
    game->AddHandler(&countdown, Zazi::RivoriApp::kGameMsgViewStarted);
    game->AddHandler(&countdown, Zazi::RivoriApp::kGameMsgViewFinished);
    GstGamePlayState* play = nullptr;
    for (int i = 0; i < 1500 && !countdown.mStarted; ++i) {
        Pump(1);
        play = Play();
    }
    ASSERT_TRUE(countdown.mStarted && play) << "no countdown before the game";
    // The countdown's number is drawn in the board's centre, bright over the dark board.
    Pump(8);
    Shoot("gameplay-countdown.png");
    const auto bright = [](const std::array<int, 3>& p) { return std::max({p[0], p[1], p[2]}) >= 200; };
    EXPECT_GT(CountAround(Layout::GetCenterX(), Layout::GetMatrixCenterY(), 30, bright), 100)
        << "no countdown number in the board's centre";
    for (int i = 0; i < 1500 && !countdown.mFinished; ++i) Pump(1);
    game->RemoveHandler(&countdown, Zazi::RivoriApp::kGameMsgViewStarted);
    game->RemoveHandler(&countdown, Zazi::RivoriApp::kGameMsgViewFinished);
    ASSERT_TRUE(countdown.mFinished) << "the countdown did not end";
    ASSERT_TRUE(play->IsEngineRunning()) << "the application did not start a game";
    // Once the countdown is over it leaves nothing over the board's centre.
    Pump(3);
    Shoot("gameplay-play-begins.png");
    EXPECT_EQ(CountAround(Layout::GetCenterX(), Layout::GetMatrixCenterY(), 30, bright), 0)
        << "the countdown stays on the board after it";
    Pump(60);
    // The frenzy meter's two bars stand upright beside the matrix's edges, as the view fills them
    // from the bottom up; they do not lie across the board.
    {
        auto* timer = dynamic_cast<Zazi::RivoriApp::CoFervoTimerView*>(play->GetSubState(Zazi::RivoriApp::kSlotTimer));
        ASSERT_NE(timer, nullptr);
        for (int32_t role : {Zazi::RivoriApp::CoFervoTimerView::kLeftMeterBack, Zazi::RivoriApp::CoFervoTimerView::kRightMeterBack}) {
            Zazi::RivoriApp::UI::Quad& bar = timer->GetQuad(role);
            EXPECT_GT(bar.GetHeight(), 10.0f * bar.GetWidth()) << "meter bar " << role << " lies on its side";
            EXPECT_LE(bar.GetWidth(), static_cast<float>(Layout::GetCellSize())) << "meter bar " << role;
        }
    }
    // The coin counter shows its golden coin at the left of the score line.
    auto* coinView = play->GetSubState(Zazi::RivoriApp::kSlotCoins);
    ASSERT_NE(coinView, nullptr);
    EXPECT_TRUE(coinView->IsOpen()) << "the coin counter was not opened";
    const auto golden = [](const std::array<int, 3>& p) { return p[0] >= 160 && p[1] >= 100 && p[2] <= p[1] - 40; };
    Look();
    EXPECT_GT(CountAround(static_cast<int>(Layout::GetHudCoinX()), static_cast<int>(Layout::GetHudCoinY()), 12, golden), 20)
        << "no golden coin at the coin counter";
    int32_t coins = 125;
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(Zazi::RivoriApp::CoCoinView::kGameMsgCoinsArrived,
                                                                 &coins);
    int32_t points = 4200;
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgScorePopUpArrived, &points);
    int32_t backToBack = 1;
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgFourLinesCleared, &backToBack);
    Pump(8);
    EXPECT_GT(Shoot("gameplay-views.png"), 8u);

    // A two-digit multiplier stays inside its ring: no pixel of its white digits lies outside it.
    {
        auto* multiplier = dynamic_cast<Zazi::RivoriApp::CoFervoMultiplierView*>(
            play->GetSubState(Zazi::RivoriApp::kSlotMultiplier));
        ASSERT_NE(multiplier, nullptr);
        multiplier->SetMultiplierText(10);
        Pump(2);
        Shoot("gameplay-multiplier.png");
        Zazi::RivoriApp::UI::Quad& ring = multiplier->GetCircle();
        const float radius = ring.GetWidth() / 2.0f;
        const int cx = static_cast<int>(ring.GetX());
        const int cy = static_cast<int>(ring.GetY());
        int inside = 0;
        int outside = 0;
        for (int y = cy - 60; y <= cy + 60; ++y) {
            for (int x = cx - 40; x <= std::min(cx + 40, 639); ++x) {
                const std::array<int, 3> p = PixelAt(x, y);
                if (std::min({p[0], p[1], p[2]}) < 225) continue;
                const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy));
                (d <= radius ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 20) << "no digits in the ring";
        EXPECT_EQ(outside, 0) << "digits outside the ring of radius " << radius;
        multiplier->SetMultiplierText(1);
    }

    // The frenzy look, then the last seconds in it.
    play->GetEngine()->GetFrenzy()->Start();
    Pump(20);
    EXPECT_GT(Shoot("gameplay-frenzy.png"), 8u);
    // In frenzy the matrix's backdrop is black all over: the empty cells of its upper rows show
    // black, not the backdrop behind it nor shapes of another picture (the edge columns lie under
    // the border glows).
    {
        const int cell = Layout::GetCellSize();
        int dark = 0;
        for (int row = 12; row < 20; ++row) {
            for (int column = 1; column < 9; ++column) {
                const int x = Layout::GetMatrixLeftX() + column * cell + cell / 2;
                const int y = Layout::GetMatrixTopEdgeY() + (19 - row) * cell + cell / 2;
                const std::array<int, 3> p = PixelAt(x, y);
                dark += std::max({p[0], p[1], p[2]}) <= 40 ? 1 : 0;
            }
        }
        EXPECT_GE(dark, 56) << "of the 64 cell centres of the upper rows, only " << dark << " are black in frenzy";
    }

    // The last seconds' warning tints the matrix red-orange: over the empty top rows, it adds
    // more red than blue. The spot is the top row's leftmost cell, away from the middle columns
    // where each new piece appears (a piece there in one picture only outweighed the tint).
    const int spotX = Layout::GetMatrixLeftX() + Layout::GetCellSize() / 2;
    const int spotY = Layout::GetMatrixTopEdgeY() + Layout::GetCellSize();
    const auto channels = [&](int x, int y) {
        std::array<long, 3> sum{};
        for (int dy = -10; dy <= 10; ++dy) {
            for (int dx = -10; dx <= 10; ++dx) {
                const std::array<int, 3> p = PixelAt(x + dx, y + dy);
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
        }
        return sum;
    };
    const std::array<long, 3> calm = channels(spotX, spotY);
    Zazi::RivoriCore::RivoriTimer* timer = play->GetEngine()->GetTimer();
    ASSERT_NE(timer, nullptr);
    timer->AddTime(-(timer->GetRemaining() - 8000), false, false);
    Pump(10);
    Shoot("gameplay-last-seconds.png");
    const std::array<long, 3> warned = channels(spotX, spotY);
    EXPECT_GT(warned[0] - calm[0], warned[2] - calm[2] + 21 * 21 * 20)
        << "the warning adds red " << warned[0] - calm[0] << " and blue " << warned[2] - calm[2];

    // A cleared row bursts: its sparks are born up to half a cell around the row's upper edge,
    // so white ones show in the half cell above it, where only the minos' own shine was.
    const int cell = Layout::GetCellSize();
    const int rowTop = Layout::GetMatrixTopEdgeY() + 19 * cell;
    const auto sparks = [&] {
        int bright = 0;
        for (int y = rowTop - cell / 2; y < rowTop - 2; ++y) {
            for (int x = Layout::GetMatrixLeftX() + cell; x < Layout::GetMatrixRightX() - cell; ++x) {
                const std::array<int, 3> p = PixelAt(x, y);
                bright += std::min({p[0], p[1], p[2]}) >= 150 ? 1 : 0;
            }
        }
        return bright;
    };
    Look();
    const int before = sparks();
    Zazi::RivoriCore::LineClearInfo cleared;
    cleared.AddClearedRow(0);
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgGameEngineLineClear, &cleared);
    Pump(2);
    Shoot("gameplay-line-clear.png");
    EXPECT_GT(sparks(), before + 20) << "the row's sparks above it";
}

} // namespace
