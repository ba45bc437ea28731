// The game scene's overlay in the real window on an X server of its own: a game paused with
// Escape shows the pause menu over the frozen board, the mouse resumes it, the pause button opens
// the menu again and Escape resumes, and the main menu's confirmation quits; a game played to its
// end offers a last-chance finisher, whose purchase the default store, with no platform store on this system, refuses, and the
// offer runs out. Screenshots go to screenshots/ of the build folder.
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
#include "WindowGameDriver.h"

#include "support/PngShot.h"
#include "app/AssetMisses.h"
#include "game/core/EngineMessages.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "host/AppDelegate.h"
#include "host/ES2Renderer.h"
#include "host/GLView.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/BackendSettings.h"
#include "screens/framework/PaloView.h"
#include "palo/widgets/ImageView.h"
#include "screens/hud/PaloLayerEndOfGameFinisher.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "screens/hud/PaloSceneGame.h"
#include "services/store/ProductManager.h"
#include "services/store/ShopItemManager.h"
#include "services/ads/UIApplicationDelegateHook.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "support/ScratchHome.h"
#include "support/TutorialsPast.h"
#include "support/WaitUntil.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GstGamePlayState;
using Zazi::RivoriApp::PaloSceneManager;

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

class WindowOverlay : public WindowTest::WindowGameDriver {
protected:
    void SetUp() override {
        // Each game starts from a fresh home, whatever an earlier test of the process saved.
        ASSERT_TRUE(mHome.Enter("vududa-window-overlay"));
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display && *display) << "needs an X server: run it under xvfb-run";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Zazi::RivoriApp::GameApplication::SetOpensBootScreens(false);
        Zazi::Brasq::HostHooks hooks;
        hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
        hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
        hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
        hooks.mCreateDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Create;
        hooks.mDestroyDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Destroy;
        for (int attempt = 0; attempt < 5 && !mDelegate; ++attempt) {
            mDelegate = new Zazi::Brasq::AppDelegate(hooks, Zazi::Brasq::HostOptions{});
            if (mDelegate->DidFinishLaunching(nullptr)) break;
            delete mDelegate;
            mDelegate = nullptr;
            SDL_Delay(500);
        }
        ASSERT_NE(mDelegate, nullptr) << "no window on the X server";
        // A player of these games is past the tutorials of the games after the first.
        TestSupport::MarkTutorialsPast();
        Zazi::RivoriApp::AssetMisses::SetListener(&HearMiss, &mMisses);
        // A short game of a fixed seed, set before the first frames build the game the
        // application starts by itself (its rules are read then).
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 12000));
        GstGamePlayState::GetSession()->SetSeed(7);
        StepTimeByFrames();
        Frames(10);
        // A player past the first game: the pause button shows and the main menu may be asked for.
        Player()->AddUnlock(Zazi::RivoriApp::PaloSceneGame::kUnlockFirstGameEnded);
    }
    void TearDown() override {
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        StopSteppingTime();
        delete mDelegate;
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSetting);
        mHome.Leave();
        EXPECT_TRUE(mMisses.empty()) << mMisses.front();
    }
    static void HearMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        // The overlay's own assets are checked; the board's are the board's tests'.
        if (kind == Zazi::RivoriApp::AssetMisses::Kind::kScenePart || kind == Zazi::RivoriApp::AssetMisses::Kind::kString)
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    // A click on the centre of a node of the overlay's scenes (authored at the window's size).
    void ClickNode(palo2d::Node* node) {
        ASSERT_NE(node, nullptr);
        const palo2d::Vec2 centre =
            node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        Click(static_cast<int>(centre.x), kHeight - static_cast<int>(centre.y));
    }
    palo2d::Node* ViewNode(const char* view) {
        Zazi::RivoriApp::PaloView* found = PaloSceneManager::GetInstance()->FindView(view);
        return found ? found->GetNode() : nullptr;
    }
    palo2d::Node* Find(const char* view, const char* name) {
        palo2d::Node* root = ViewNode(view);
        return root ? root->getChildByName(name) : nullptr;
    }
    bool MenuOpen() { return PaloSceneManager::GetInstance()->IsViewOpen(Zazi::RivoriApp::PaloPauseMenuPopUp::kViewName); }
    // The start-up presentation and the countdown take a few seconds of the game's time.
    bool StartPlaying() {
        return FramesUntil([] { return Play() && Play()->IsEngineRunning(); }, 30000);
    }

    // The window as the X server shows it, saved as screenshots/<name>.png (unless pictures are
    // left out: TestSupport::WritesPictures); answers the count of pixels of the menus' purple in
    // the rectangle (window rows from the top).
    int Capture(const std::string& name, int left, int top, int right, int bottom) {
        DrawForReading();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return -1;
        Display* x = info.info.x11.display;
        XSync(x, False);
        XImage* image = XGetImage(x, info.info.x11.window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return -1;
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        int purple = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x0 = 0; x0 < kWidth; ++x0) {
                const unsigned long value = XGetPixel(image, x0, y);
                const int r = static_cast<int>((value & image->red_mask) >> 16);
                const int g = static_cast<int>((value & image->green_mask) >> 8);
                const int b = static_cast<int>(value & image->blue_mask);
                const size_t at = (static_cast<size_t>(y) * kWidth + x0) * 3;
                rgb[at] = static_cast<uint8_t>(r);
                rgb[at + 1] = static_cast<uint8_t>(g);
                rgb[at + 2] = static_cast<uint8_t>(b);
                if (x0 >= left && x0 < right && y >= top && y < bottom && std::abs(r - 46) < 20 && std::abs(g - 28) < 20 &&
                    std::abs(b - 84) < 24)
                    ++purple;
            }
        }
        XDestroyImage(image);
        if (TestSupport::WritesPictures()) {
            std::filesystem::create_directories("screenshots");
            if (!TestSupport::WritePixelRowsAsPng("screenshots/" + name + ".png", kWidth, kHeight, 3, rgb.data(), false)) return -1;
        }
        return purple;
    }

    std::vector<std::string> mMisses;
    TestSupport::ScratchHome mHome;
};

TEST_F(WindowOverlay, EscapeOpensThePauseMenuOverTheFrozenBoardAndTheMouseResumesAndQuits) {
    ASSERT_TRUE(StartPlaying()) << "the game did not start";
    GstGamePlayState* play = Play();
    palo2d::Node* pauseButton = Find("PaloSceneGame", "Button_Pause");
    ASSERT_NE(pauseButton, nullptr);
    EXPECT_TRUE(pauseButton->isVisible());
    const int before = Capture("overlay-0-playing", 60, 228, 580, 908);

    // Escape pauses: the menu comes in over the board, which stands still.
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(play->IsPaused());
    EXPECT_TRUE(MenuOpen());
    Frames(30);
    const int menu = Capture("overlay-1-pause-menu", 60, 228, 580, 908);
    EXPECT_GT(menu, before + 100000) << "the menu's panel is drawn over the board's middle";
    const Zazi::RivoriCore::Quadrel* piece = play->GetEngine()->GetQuadrelManager()->GetCurrent();
    Frames(60);
    EXPECT_EQ(play->GetEngine()->GetQuadrelManager()->GetCurrent(), piece);
    EXPECT_FALSE(play->IsEngineRunning());

    // The resume button, with the mouse.
    ClickNode(Find("Popup_PauseMenu", "Button_Resume"));
    Frames(30);
    EXPECT_FALSE(play->IsPaused());
    EXPECT_FALSE(MenuOpen());
    ASSERT_TRUE(StartPlaying()) << "the game did not go on after the resume";

    // The pause button opens the menu too; Escape, the keyboard's resume, closes it.
    ClickNode(pauseButton);
    EXPECT_TRUE(play->IsPaused());
    EXPECT_TRUE(MenuOpen());
    Frames(30);
    Key(SDLK_ESCAPE);
    Frames(30);
    EXPECT_FALSE(play->IsPaused());
    EXPECT_FALSE(MenuOpen()) << "the menu goes with the pause";
    ASSERT_TRUE(StartPlaying());

    // The window losing the focus pauses the game in play with its menu, as the application
    // leaving the foreground does; getting it back leaves the menu for the player.
    for (Uint8 change : {static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_LOST), static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_GAINED)}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        event.window.event = change;
        SDL_PushEvent(&event);
        Frames(10);
        EXPECT_TRUE(play->IsPaused()) << static_cast<int>(change);
        EXPECT_TRUE(MenuOpen()) << static_cast<int>(change);
    }
    ClickNode(Find("Popup_PauseMenu", "Button_Resume"));
    Frames(30);
    ASSERT_TRUE(StartPlaying());

    // The main menu asks first; yes leaves the game.
    Key(SDLK_p);
    Frames(30);
    ASSERT_TRUE(MenuOpen());
    ClickNode(Find("Popup_PauseMenu", "Button_MainMenu"));
    Frames(10);
    palo2d::Node* confirm = Find("Popup_PauseMenu", "Panel_Generic_PopUp");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isVisible());
    Capture("overlay-2-pause-confirm", 0, 0, 0, 0);
    ClickNode(Find("Popup_PauseMenu", "Button_YES"));
    Frames(60);
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(play->IsQuitRequested() || !play->IsEngineRunning()) << "the game was left";
    Capture("overlay-3-quit", 0, 0, 0, 0);
}

TEST_F(WindowOverlay, AGameWithoutAFinisherEndsWithTheLastChanceOfferWhichTheStoreRefuses) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->SetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", true);
    store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", 0);
    store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumScore", 0);
    store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumLineClears", -1);
    // The countdown runs on the game's clock, which the frames step: the screenshots take none of
    // it, however long they take.
    store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherTimeMs", 15000);
    const std::string shop = R"({"products":[{"productId_iosNA":77,"unlockId":202,"available":1}]})";
    const std::u16string wide(shop.begin(), shop.end());
    store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ShopItems"));
    Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
    // The store's catalogue prices the finisher's product.
    Zazi::IPSP::StoreProduct product(nullptr, "Finisher", 77, "", "com.zazi.mtx.77", 0.99, "$0.99", "$0.99");
    Zazi::IPSP::StoreProductList products{&product};
    ASSERT_TRUE(Zazi::RivoriApp::ProductManager::GetInstance()->InstallCatalogue(&products));
    Player()->AddUnlock(Zazi::RivoriApp::PaloLayerEndOfGameFinisher::kUnlockLastChanceOffers);
    GstGamePlayState::GetSession()->AddAvailableFinisher(2);
    // The offer needs the platform's services connected: a game server's end point known (a
    // port nobody listens on, so what the game sends is refused at once).
    ASSERT_TRUE(Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("127.0.0.1:9/"));

    ASSERT_TRUE(StartPlaying()) << "the game did not start";
    GstGamePlayState* play = Play();
    auto* layer = dynamic_cast<Zazi::RivoriApp::PaloLayerEndOfGameFinisher*>(Find("PaloSceneGame", "FileNode_EOGF"));
    ASSERT_NE(layer, nullptr);
    // Hard drops until the time is up and the end offers the finisher: the game's 12 s, its end
    // sequence and the offer's entry, bounded in the game's time.
    constexpr uint64_t kDropEveryFrames = 6;
    for (uint64_t usedMs = 0; !layer->isVisible() && usedMs < 60000; usedMs += kDropEveryFrames * kFrameStepNs / 1000000u) {
        Key(SDLK_UP);
        Frames(static_cast<int>(kDropEveryFrames) - 4);
    }
    ASSERT_TRUE(layer->isVisible()) << "no offer at the end of the game";
    EXPECT_EQ(layer->GetFinisherId(), 2);
    auto* picture = dynamic_cast<palo2d::ui::ImageView*>(layer->getChildByName("Image_Finisher"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTextureFile(), "Common/finisher_rewind.png") << "the offer shows the finisher's picture";
    Frames(40);
    EXPECT_GT(Capture("overlay-4-finisher-offer", 60, 320, 580, 880), 100000) << "the offer's panel is on screen";
    EXPECT_TRUE(layer->IsOfferActive());

    // Buy: the store is not there, so it refuses; the offer goes on where it stopped.
    ClickNode(layer->GetDeployButton());
    const int32_t elapsed = layer->GetElapsedMs();
    Frames(10);
    EXPECT_FALSE(layer->IsPurchaseInProgress()) << "the store's refusal came back";
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->GetDeployButton()->isEnabled());
    Frames(20);
    EXPECT_GT(layer->GetElapsedMs(), elapsed) << "the countdown runs on";
    Capture("overlay-5-finisher-refused", 0, 0, 0, 0);

    // The offer's 15 s run out and the game ends.
    EXPECT_TRUE(FramesUntil([&] { return !layer->isVisible(); }, 20000));
    FramesUntil([&] { return !play->IsEngineRunning(); }, 30000);
    EXPECT_FALSE(play->IsEngineRunning()) << "the game did not end after the offer";
    Capture("overlay-6-after-offer", 0, 0, 0, 0);
    Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("");
}

} // namespace
