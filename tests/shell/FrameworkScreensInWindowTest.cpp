// The framework's shared screens in the product's window: the menu background with its header,
// each standard error popup over it, the full-screen network spinner, and coins flying with a
// roll-up. Screenshots are written for a person to look at (test-screenshots/ in the build
// folder); the checks name what a player sees.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "server/CloudSaveManager.h"
#include "server/CloudSaveMessages.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloGenericTextRollUp.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/ProgressTimer.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUETapHereView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "palo/widgets/Button.h"
#include "palo/scene/Node.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::FervoPopUpManager;
using Zazi::RivoriApp::PaloSceneManager;

using ShellTest::Colour;
// The popup's gold rim, the header's band and the spinner's cyan mino.
using ShellTest::kGoldRim;
constexpr Colour kHeaderBand{40, 22, 80};

class FrameworkScreensInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // Shows one popup, lets it come in, shoots it and closes it; answers the rim pixels seen
    // around the screen's centre.
    int ShootPopup(const std::string& name, const std::function<void()>& show) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        show();
        Pump(40);
        EXPECT_TRUE(scenes->IsViewVisible("Popup_SceneGeneric")) << name;
        const int rim = Shoot(name, 0, 200, 640, 760, kGoldRim);
        scenes->CloseTopView();
        Pump(5);
        EXPECT_FALSE(scenes->HasOpenPopups()) << name;
        return rim;
    }
};

TEST_F(FrameworkScreensInWindowTest, TheMenuBackgroundCarriesTheHeaderAndEachErrorPopupShowsOverIt) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    Pump(40);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(scenes->IsViewVisible("BG"));
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    EXPECT_GT(Shoot("framework-1-header.png", 0, height - 130, width, height, kHeaderBand), 10000) << "the header's band runs along the top";

    FervoPopUpManager* popups = FervoPopUpManager::GetInstance();
    (void)popups;
    const struct {
        const char* name;
        void (*show)();
    } kinds[] = {{"framework-2-no-internet.png", &FervoPopUpManager::ShowNoInternetPopup},
                 {"framework-3-server-error.png", &FervoPopUpManager::ShowDownloadServerErrorPopup},
                 {"framework-4-login-error.png", &FervoPopUpManager::ShowLoginErrorPopup},
                 {"framework-5-watch-incompatible.png", &FervoPopUpManager::ShowWatchIncompatiblePopup},
                 {"framework-6-network-retry.png", &FervoPopUpManager::ShowNetworkErrorRetryPopup}};
    for (const auto& kind : kinds) EXPECT_GT(ShootPopup(kind.name, kind.show), 1000) << kind.name << ": the panel's gold rim shows";

    // The full-screen spinner over everything, then coins flying to the purse with a roll-up.
    Zazi::RivoriApp::PaloFullScreenNetworkLoader::GetInstance()->Show();
    Pump(20);
    Picture("framework-7-network-loader.png");
    Zazi::RivoriApp::PaloFullScreenNetworkLoader::GetInstance()->Hide();
    Zazi::RivoriApp::PaloGenericPositionTweener::Params flight;
    flight.start = palo2d::Vec2(320, 300);
    flight.end = palo2d::Vec2(400, 900);
    flight.firstMessage = 873;
    flight.doneMessage = 874;
    Zazi::RivoriApp::PaloGenericPositionTweener* tweener = Zazi::RivoriApp::PaloGenericPositionTweener::create(flight);
    ASSERT_NE(tweener, nullptr);
    tweener->Start();
    Zazi::RivoriApp::PaloGenericTextRollUp::Params rollUp;
    rollUp.text = "250";
    rollUp.position = palo2d::Vec2(320, 360);
    Zazi::RivoriApp::PaloGenericTextRollUp::create(rollUp)->Start();
    Pump(18);
    Picture("framework-8-coins.png");
    Pump(120);

    // The circular progress widget filling to two thirds, and the size tweener pulsing.
    auto* timer = dynamic_cast<Zazi::RivoriApp::PaloLayerProgressTimer*>(
        palo2d::CSLoader::createNode(Zazi::RivoriApp::PaloLayerProgressTimer::kSceneFile));
    ASSERT_NE(timer, nullptr);
    timer->setPosition(palo2d::Vec2(200, 560));
    scenes->AddToRootScene(timer, "Near");
    timer->LoadMembers();
    Zazi::RivoriApp::DisplayTextParams params;
    params.title = "Level 7";
    params.ringColour = palo2d::Color3B(255, 196, 60);
    timer->SetLayout(Zazi::RivoriApp::PaloLayerProgressTimer::kLayoutTitleWithProgress, &params);
    timer->AnimateTo(66, 0.5f);
    auto* pulse = dynamic_cast<Zazi::RivoriApp::PaloLayerGenericSizeTweener*>(
        palo2d::CSLoader::createNode(Zazi::RivoriApp::PaloLayerGenericSizeTweener::kSceneFile));
    ASSERT_NE(pulse, nullptr);
    pulse->setPosition(palo2d::Vec2(460, 560));
    scenes->AddToRootScene(pulse, "Near");
    pulse->LoadMembers();
    pulse->AttachToScene();
    pulse->SetText("STRID_CORE_LOADING");
    pulse->Play(0);
    pulse->PlayText(0);
    ASSERT_NE(timer->GetRing(), nullptr);
    // The ring fills over half a second of the UI engine's clock, however many frames that takes.
    EXPECT_TRUE(FramesUntil([&] {
        return timer->GetRing()->getPercentage() >= 66.0f;
    }, kSettleGameMs));
    Pump(2);
    EXPECT_FLOAT_EQ(timer->GetRing()->getPercentage(), 66);
    Picture("framework-9-progress.png");
    // Nodes outside every view go before the window does, as the screens that own them would.
    timer->removeFromParentAndCleanup(true);
    pulse->OnViewUnload();
    pulse->removeFromParentAndCleanup(true);
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The first button of the subtree, depth first.
palo2d::ui::Button* FirstButtonIn(palo2d::Node* node) {
    if (!node) return nullptr;
    if (auto* button = dynamic_cast<palo2d::ui::Button*>(node)) return button;
    for (palo2d::Node* child : node->getChildren()) {
        if (palo2d::ui::Button* found = FirstButtonIn(child)) return found;
    }
    return nullptr;
}

TEST_F(FrameworkScreensInWindowTest, TheTutorialMascotPointsAtALiftedMenuButtonBesideItsPopupAndATapHereHand) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    scenes->ShowViewByName(Zazi::RivoriApp::PaloSceneFTUE::kViewName, nullptr);
    Pump(10);
    Zazi::RivoriApp::PaloView* view = scenes->FindView(Zazi::RivoriApp::PaloSceneFTUE::kViewName);
    auto* overlay = view ? dynamic_cast<Zazi::RivoriApp::PaloSceneFTUE*>(view->GetNode()) : nullptr;
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->mBuddy, nullptr);
    ASSERT_NE(overlay->mPopup, nullptr);
    EXPECT_EQ(overlay->mBuddy->GetStateCount(), 8u) << "the package's state file is read";
    // The menu's first button is lifted above the dimmed menu, and the mascot points at it.
    Zazi::RivoriApp::PaloView* menu = scenes->FindView("CoverFlow");
    palo2d::ui::Button* button = FirstButtonIn(menu ? menu->GetNode() : nullptr);
    ASSERT_NE(button, nullptr);
    overlay->ApplyToMenuController(button, true);
    const palo2d::Vec2 target = button->getWorldPosition();
    overlay->mBuddy->ShowAt(Zazi::RivoriApp::FTUEFBuddyView::kMenuArrow, target.x, target.y + 60, 270);
    overlay->mBuddy->SetMascotScale(1.0f);
    overlay->mPopup->ShowAtHome("STRID_CORE_FTUE_POPUP", -1, {});
    auto* hand = dynamic_cast<Zazi::RivoriApp::FTUETapHereView*>(palo2d::CSLoader::createNode(Zazi::RivoriApp::FTUETapHereView::kSceneFile));
    ASSERT_NE(hand, nullptr);
    hand->setPosition(palo2d::Vec2(480, 300));
    // Over the scrim, as a tutorial layer of the overlay.
    overlay->addChild(hand);
    hand->LoadMembers();
    ASSERT_NE(hand->GetTitle(), nullptr);
    Pump(40);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    const int boxRim = Shoot("tutorial-1-mascot-popup-tap-here.png", width / 2 - 230, height * 560 / 960 - 95, width / 2 + 230,
                             height * 560 / 960 + 95, kGoldRim);
    EXPECT_GT(boxRim, 1000) << "the popup's gold-rimmed box stands at its home in the middle";
    // The face's gradient runs from a lighter to a darker light blue.
    const int mascot = Shoot("tutorial-1-mascot-popup-tap-here.png", 0, 0, width, height, Colour{70, 200, 220, 50, 50});
    EXPECT_GT(mascot, 1500) << "the mascot's light blue face shows";
    EXPECT_GT(Shoot("tutorial-1-mascot-popup-tap-here.png", 380, 180, 580, 420, Colour{255, 255, 255, 30, 30}), 300)
        << "the tap-here hand shows white over the scrim";
    EXPECT_TRUE(overlay->mMenuController->isVisible());
    EXPECT_EQ(overlay->mMenuController->GetAdoptedCount(), 1);
    hand->OnViewUnload();
    hand->removeFromParentAndCleanup(true);
    overlay->mBuddy->StopState();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace

// The cloud save asks through the generic popup: the sync choice with nothing stored offers to
// keep a copy (on this computer: no remote store is set up), and the popup's decline reaches the
// cloud save, which turns itself off.
TEST_F(FrameworkScreensInWindowTest, TheCloudSavesOfferIsTheGenericPopupAndItsAnswerReachesIt) {
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    Pump(20);
    using Zazi::RivoriApp::CloudSave::CloudSaveManager;
    ASSERT_TRUE(CloudSaveManager::HasInstance());
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    const int rim = ShootPopup("framework-cloud-upload-offer.png", [&] {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(Zazi::RivoriApp::CloudSave::kMsgShowSyncChoice);
        ASSERT_FALSE(scenes->GetPopups().empty());
        auto* info = static_cast<Zazi::RivoriApp::PaloGenericPopUpInfo*>(scenes->GetPopups().back().userData);
        ASSERT_NE(info, nullptr);
        // No remote store is set up here: the offer says the player is kept on this computer.
        EXPECT_FALSE(CloudSaveManager::GetInstance()->IsRemote());
        EXPECT_EQ(info->mHeader, "STRID_CORE_ICLOUD_SYNC_TITLE_LOCAL");
        EXPECT_EQ(info->mContent, "STRID_CORE_ICLOUD_UPLOADPROFILE_LOCAL");
        ASSERT_NE(info->mButtonInfo, nullptr);
        EXPECT_EQ(info->mButtonInfo->mNoIntention, CloudSaveManager::kDisableIntention);
        info->mCallback(info->mButtonInfo->mNoIntention);
    });
    EXPECT_GT(rim, 1000) << "the panel's gold rim shows";
    EXPECT_EQ(CloudSaveManager::GetInstance()->GetState(), CloudSaveManager::kDisabled);
}
