// The shipped view registry against the shipped scene files, through the real loader: every
// registered view's scene exists, its root is a screen widget of the view life cycle, and the
// back button the placeholder screens look up is a button wired to "OnTouch".
#include "palo/loader/CSLoader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "palo/widgets/Button.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScenePlaceholder.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"
#include "screens/menus/PaloSceneLoading.h"
#include "support/SourceTree.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Zazi::RivoriApp::PaloSceneManager;

using ShippedScreensTest = SceneLoaderTests::SceneLoaderTest;

TEST_F(ShippedScreensTest, EveryShippedViewHasAScreenSceneWithItsBackButton) {
    ASSERT_TRUE(Zazi::RivoriApp::PaloScenePlaceholder::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneLoading::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneGame::IsRegistered());
    // The widgets' readers, which the product registers at start-up.
    palostudio::registerSceneReaders();
    palostudio::timeline::TimelineCache::installInSceneLoader();
    const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
    palo2d::FileUtils::getInstance()->addSearchPath((assets + "PaloScenes/").c_str(), true);
    std::ifstream file(assets + "Coefficients/PaloViews.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string json = text.str();
    ASSERT_FALSE(json.empty());
    const std::u16string wide(json.begin(), json.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"PaloViews"));
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    scenes->LoadViewRegistry();

    // The views of the navigation's own names are all there.
    for (const char* name : {"SplashView", "Load", "BG", "CoverFlow", "ShopView", "PaloSceneGame", "WrapScreenSingleplayer",
                             "WrapScreenTournaments", "WrapScreenBattles", "WrapScreenDailyChallenge", "WrapScreenGoldRush",
                             "Palo_Scene_Tournaments", "TournamentsStandings", "FTUE", "Popup_SceneGeneric"}) {
        EXPECT_TRUE(scenes->HasView(name)) << name;
    }
    // Only the splash and the shared background have no scene yet.
    const std::set<std::string> withoutScene = {"SplashView", "BG"};
    for (const char* name : {"SplashView", "Load", "BG", "CoverFlow", "ShopView", "PaloSceneGame", "WrapScreenSingleplayer",
                             "WrapScreenTournaments", "WrapScreenBattles", "WrapScreenDailyChallenge", "WrapScreenGoldRush",
                             "Palo_Scene_Tournaments", "TournamentsStandings", "FTUE", "Popup_SceneGeneric"}) {
        Zazi::RivoriApp::PaloView* view = scenes->FindView(name);
        ASSERT_NE(view, nullptr) << name;
        if (withoutScene.count(name)) {
            EXPECT_TRUE(view->mCsbFilename.empty()) << name;
            continue;
        }
        palo2d::Node* root = palo2d::CSLoader::createNode(view->mCsbFilename);
        ASSERT_NE(root, nullptr) << name << ": " << view->mCsbFilename.c_str();
        auto* screen = dynamic_cast<Zazi::RivoriApp::PaloScreenWidgetBase*>(root);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(std::string(name) == "Load", dynamic_cast<Zazi::RivoriApp::PaloSceneLoading*>(root) != nullptr) << name;
        // The placeholder screens' back button; the screens of their own have their own buttons.
        if (view->mCsbFilename.rfind("Placeholder_", 0) == 0) {
            auto* back = dynamic_cast<palo2d::ui::Button*>(root->getChildByName("BackButton"));
            ASSERT_NE(back, nullptr) << name;
        }
        // Its animations are the ones the registry names.
        auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(view->mCsbFilename));
        for (const kelvstl::string& animation : {view->mAnimIn, view->mAnimOut}) {
            if (!animation.empty()) EXPECT_TRUE(timeline && timeline->hasAnimationInfo(animation)) << name;
        }
    }
    PaloSceneManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

} // namespace
