// The shipped view registry against the shipped scene files, through the real loader: every
// registered view's scene exists, its root is a screen widget of the view life cycle, and every
// view's scene holds every node its class looks up.
#include "palo/loader/CSLoader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "palo/widgets/Button.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/store/PaloHelperUnlockPopup.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloNetworkLoadingText.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"
#include "FsmFileWriter.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUETapHereView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloLayerEnergyButton.h"
#include "screens/menus/PaloLayerFoldoutHUDView.h"
#include "screens/menus/PaloLayerGlobalReward.h"
#include "screens/menus/PaloLayerPUSelection.h"
#include "screens/menus/PaloLayerPlayIcon.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/SettingsScreenReaders.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "support/SourceTree.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <filesystem>
#include <map>
#include <vector>
#include <set>
#include <sstream>

namespace {

using Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole;
using Zazi::RivoriApp::PaloLayerEnergyButton;
using Zazi::RivoriApp::PaloLayerFoldoutHUDView;
using Zazi::RivoriApp::PaloLayerGlobalReward;
using Zazi::RivoriApp::PaloLayerPlayIcon;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;

using ShippedScreensTest = SceneLoaderTests::SceneLoaderTest;

// The set-up runs from readers to search path to registry, and then two passes follow: one asks
// the manager whether each name is known, the other loads each view's scene file and inspects the
// tree. Checks that guard a pointer used later are ASSERTs and end the test. The rest are EXPECTs,
// so one run reports every missing name, node and animation.
TEST_F(ShippedScreensTest, EveryShippedViewHasAScreenSceneWithTheNodesItsClassLooksUp) {
    // A reader that is not registered ends the test here, with the class named in the message,
    // before a scene is loaded. Otherwise the same cause would show up much later as a failed cast
    // on some root.
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneLoading::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneSplashView::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneFTUE::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloSceneGame::IsRegistered());
    ASSERT_TRUE(PaloSceneCoverFlow::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloScenePowerUpSelection::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::SettingsScreenReadersRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloHelperUnlockPopup::IsReaderRegistered());
    // Installed before the first createNode and createTimeline calls below, since the animation
    // checks ask the loader for an ActionTimeline.
    palostudio::timeline::TimelineCache::installInSceneLoader();
    // The widgets' readers, which the product registers at start-up.
    palostudio::registerSceneReaders();
    const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
    // The registry gives its scene files relative to PaloScenes/, so this folder has to be a
    // search path before any view's file name is handed to the loader.
    palo2d::FileUtils::getInstance()->addSearchPath((assets + "PaloScenes/").c_str(), true);
    std::ifstream file(assets + "Coefficients/PaloViews.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string json = text.str();
    // A stream that failed to open leaves the string empty, so this also catches a wrong source
    // directory or a missing registry file, before the empty text could reach the settings store.
    ASSERT_FALSE(json.empty());
    // Each byte becomes one char16_t, with no decoding. That keeps the text intact as long as the
    // registry is plain ASCII; a multi-byte UTF-8 character would arrive as several separate
    // units.
    const std::u16string wide(json.begin(), json.end());
    // The container has to be in the store under the name PaloViews before LoadViewRegistry runs
    // below. The test keeps no pointer to it and does not delete it; the store is torn down at the
    // end of the test.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"PaloViews"));
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    scenes->LoadViewRegistry();

    // The views of the navigation's own names are all there.
    for (const char* name : {"SplashView", "Loading", "BG", "CoverFlow", "ShopView", "PaloSceneGame", "WrapScreenSingleplayer",
                             "WrapScreenTournaments", "WrapScreenBattles", "WrapScreenDailyChallenge", "WrapScreenGoldRush",
                             "Palo_Scene_Tournaments", "TournamentsStandings", "FTUE", "Popup_SceneGeneric", "Popup_GenericRewards", "Popup_WhatsNew",
                             "Popup_Social", "Popup_AchievementToast", "Popup_GenericSmall", "Popup_ForceUpdate", "PUSelection",
                             "BonusFervoBoard", "PaloSceneBattlesLeaderboard", "BattlesTierInfo", "Popup_NeedMoreCoins", "Popup_StoreBundleInfo", "Popup_TournamentsWebView",
                             "Popup_CoverFlowMiniMenu", "PaloSceneLanguageSelection", "CoverFlowHelpAbout", "PaloSceneOptions",
                             "CoverFlowEditProfile", "PaloSceneAchievements", "PaloSceneMessages", "Popup_NextLevel",
                             "Popup_NoPowerUps", "PopUp_PowerUpInfo", "Popup_POTW"}) {
        // This pass checks presence only. The loop that loads scenes has a list of its own, so a
        // name added here is not loaded by that act alone, and a name added there is not asked for
        // here.
        EXPECT_TRUE(scenes->HasView(name)) << name;
    }
    // Every view has a scene of its own.
    const std::set<std::string> withoutScene = {};
    // The nodes each view's class looks up in its scene.
    const std::map<std::string, std::vector<std::string>> ownNodes = {
        {"Popup_SceneGeneric",
         {"Panel_Generic_PopUp", "Panel_Header", "Text_Header", "Text_Content", "Button_CloseButton", "Button_YES", "Text_YES_Button",
          "Button_NO", "Text_No_Button"}},
        {"Popup_GenericRewards",
         {"Text_Popup_Title", "Text_Popup_Info", "Button_Close", "Text_OtherReward", "Text_UsagePU", "Image_PowerUp", "Image_slot", "Image_Lock",
          "Panel_OtherRewards", "Panel_HelperRewards", "Image_Reward"}},
        {"Popup_WhatsNew",
         {"Text_Header", "Button_Close", "Text_Title", "Image_ContentImage", "ListView_Description", "Text_Dummy", "Button_Continue",
          "Button_Prev", "Button_Next", "ListView_PageIndicator", "Image_BG"}},
        {"Popup_Social",
         {"FileNode_SocialPopUpStates", "Text_Popup_Title", "Image_Icon", "Image_BG", "Image_PuPrview", "Text_InboxMessages", "Text_Score",
          "Text_Popup_Info", "Text_Aditional_Info", "Text_Button_04", "Button_AL", "Text_Button_03", "Button_DAA", "Text_Button_02",
          "Button_CL", "Text_Button_01", "Button_RMA", "Text_FB_Button", "Button_FB", "Text_FbInfo", "Button_Close"}},
        {"Popup_AchievementToast",
         {"Panel_HolderAchievement", "Panel_HolderTier", "Text_AchievementTitle", "Text_AchievementInfo", "FileNode_TierRank", "Text_Coins_Won",
          "Image_AchievementIcon"}},
        {"Popup_GenericSmall",
         {"Text_Title", "Text_Description", "Text_OK_Button", "Text_Cancel_Button", "Button_OK", "Button_Cancel", "Button_Close"}},
        {"Popup_ForceUpdate", {"Button_Close", "Button_Update", "Text_Description"}},
        {"SplashView",
         {"Slider_Fill", "Button_Confirm", "Text_Age", "Button_PrivacyCookiePolicy", "Button_2", "Text_Error", "Text_Legal", "Text_Anti_Spam",
          "FileNode_Loading", "ProjectNode_NetworkLoader", "Panel_FBLogin", "Button_FBLogin", "Button_Guest_Login", "FileNode_FBuddy",
          "FileNode_FTUEWelcome", "Button_Start", "Button_Skip", "Button_FTUE_FBLogin", "Text_FBLogin_Info", "FileNode_WelcomePopup"}},
        {"Loading",
         {"ProjectNode_LoadingBar_Up", "LoadingBar_StateLoading", "Sprite_LoadingBarGlow", "Panel_Loading", "Panel_Battles_Loading",
          "Battles_Loading_BG", "Panel_Tournament_Loading", "Tournament_Loading_BG", "Panel_Retro_Loading", "Panel_PopUp", "Panel_Retry",
          "Panel_Continue", "Panel_Exit", "Text_LoadingTitle", "Text_LoadingDescription", "Text_WarningTitle", "Text_WarningMessage",
          "Text_Retry", "Button_Retry", "Button_Continue", "Button_Exit", "ProjectNode_DailyChallenge_Loading", "Text_DailyChallenge_Title"}},
        {"FTUE",
         {"ProjectNode_FBuddy", "ProjectNode_Popup", "ProjectNode_MenuController", "Placement_FTUE_TopLeft", "Placement_FTUE_CenterCenter",
          "ProjectNode_IngameScrim", "Panel_Scrim", "PowerUpLaser_Icon", "MenuHolderNode"}},
        {"CoverFlow",
         {"Button_GoldRush", "Text_NoOfGames", "ProjectNode_CenterConsole", "ProjectNode_Daily Challenge", "Panel_NotActive",
          "ProjectNode_FoldoutHUD", "Button_Play", "Panel_Energy", "Button_BattlesLeaderboard", "Text_EnergyValue", "Text_TrophyValue",
          "FileNode_TierSubTierChangeNotification", "FileNode_BattleButton", "FileNode_TournamentButton", "ProjectNode_Leaderboard",
          "FileNode_UpDownTweener", "Button_BonusFervo", "Button_Shop", "Button_Shop_discount", "FileNode_NewSpinsAvailableNotification",
          "Button_FreeCoins", "Image_FreeCoins", "Button_LimitedOffer", "Panel_Discount", "Button_Events", "Button_Energy",
          "FileNode_GlobalReward", "Button_BuyEnergy", "Text_EnergyCount", "Text_NewEnergyTimer"}},
        {"PUSelection", {"ProjectNode_PlayConsole", "ProjectNode_SuggestedCombo", "ProjectNode_PowerUpSelectionScrollView",
                         "ScrollView_PowerUps", "ScrollView_Finishers", "Button_PowerUps", "Button_Finishers", "Panel_FinisherTab",
                         "Image_lock_icon", "Text_NoPowerups", "ProjectNode_DummyFinisherElement", "ProjectNode_DummyPowerUpElement",
                         "ProjectNode_SelectionArrow", "Button_Play", "Button_PU_Slot", "Button_Finisher", "Text_CoinCount",
                         "Button_Purchase", "ProjectNode_PowerUpOfTheWeek", "Panel_PUOTW", "Text_POWName", "Text_SponsoredPUOW",
                         "Text_AvailableUses", "Sprite_POW", "Button_Equip", "Image_glow"}},
        {"PopUp_PowerUpInfo",
         {"FileNode_Layer_PU_Info", "Text_PowerUp_Title", "Text_PowerUp_Info", "Image_PUInfo", "Image_Finisher_Info", "Image_ItemIcon",
          "Text_LevelRequired", "Text_NoOfUses", "Text_Price", "Text_NextLevel_XP", "Text_Cost", "Button_Close", "Button_Buy",
          "Button_Use", "Button_Preview", "Text_Objective", "Text_Progress", "LoadingBar_Progress", "Panel_Progress",
          "Text_SkillDependency", "Panel_Blocks", "Text_BlockValue", "Image_Divider"}},
        {"Popup_NoPowerUps", {"Button_Play", "Button_AddPowerUps"}},
        {"Popup_POTW", {"Text_PowerUp_Name", "Text_PU_Desc", "Text_Try", "Button_Try", "Button_Preview", "Image_PU_Icon", "Button_Close"}},
        {"Popup_PUOTWUnlock", {"Button_Close", "Button_BuyItNow", "Button_FB_AskFriends"}},
        {"Popup_PowerupUnlock", {"Text_powerUp_Name", "Image_Icon", "Text_Requirement", "Button_Claim"}},
        {"BonusFervoBoard",
         {"ProjectNode_Progress_Left", "ProjectNode_Progress_Right", "Button_Info", "ProjectNode_Spins_Button", "Text_Timer", "Timer_Node",
          "ProjectNode_BonusFervoBoard", "Text_BonusFervo", "Text_PremiumFervo", "Panel_Preview", "Panel_PremiumFx", "Image_Header",
          "Image_Footer", "Image_glow", "Square_0", "Square_24", "Button_Spin", "Button_Upgrade", "ProgressBar", "Text_Ticker"}},
        {"Palo_Scene_Tournaments", {"ProjectNode_Tournaments_Lobby", "FileNode_TournamentsHUD", "FileNode_Event", "ProjectNode_NetworkLoader"}},
        {"WrapScreenDailyChallenge",
         {"Panel_WinHeader", "Panel_LossHeader", "FileNode_Challenge1", "FileNode_Challenge3", "Text_Score", "Panel_Reward", "Panel_Tip",
          "Panel_XP", "FileNode_XP", "Button_Home", "Button_Try_Again", "Button_Try_Free", "Button_Continue", "Button_Share",
          "Panel_Touch_Absorb"}},
        {"PaloSceneGame", {"Button_Pause", "ProjectNode_GameObjective", "Text_InGameFlashMessage", "FileNode_EOGF"}},
        {"BG", {"ProjectNode_UnifiedHeader", "ProjectNode_ButtonBack", "ProjectNode_CoinPurse", "ProjectNode_LevelPurse", "Button_Back",
                "FileNode_BubbleNotification", "Button_Purse", "Text_Coins", "Text_ValueLevel", "Text_LevelDesc", "Button_LevelProgression"}},
        {"Popup_CoverFlowMiniMenu",
         {"Image_Profile", "Text_Name", "Button_EditProfile", "Button_Messages", "Button_Achievements", "Button_Language", "Text_Language",
          "Button_HelpAbout", "CheckBox_OneTouch", "CheckBox_Swipe", "CheckBox_SFX", "CheckBox_Music", "Button_SFX", "Button_BGmusic",
          "Button_Cheat_menu", "Button_SchoolOfFervo", "Button_Swipe", "Button_OneTouch", "Button_Facebook", "Text_Login", "Panel_Scrim",
          "Button_cloud", "FileNode_AchievementNotification", "FileNode_MessageNotification", "FileNode_BackButton"}},
        {"PaloSceneLanguageSelection",
         {"Button_English", "Button_Italian", "Button_German", "Button_Spanish", "Button_Portuguese", "Button_Russian", "Button_French",
          "Button_Dutch", "Button_Japanese", "Button_Korean", "Button_Chinese"}},
        {"CoverFlowHelpAbout",
         {"Button_WhatsNew", "Button_Credits", "Button_Legal", "Button_Sharing", "Button_Support", "Text_UsageSharing", "Text_Version",
          "ListView_Credits", "Text_CreditsTitle", "Text_CreditsText", "Text_Title", "FileNode_Fun", "Panel_Pages"}},
        {"PaloSceneOptions", {"CheckBox_OneTouch", "CheckBox_Swipe", "Button_SFX", "Button_BGmusic"}},
        {"WrapScreenSingleplayer", {"Button_Continue", "Button_Share", "ProjectNode_LastGameXP", "Text_LastGameScore", "Panel_Touch_Absorb"}},
        {"WrapScreenGoldRush", {"Text_CoinWon", "Button_Claim", "Image_Coins"}},
        {"WrapScreenBattles", {"Button_Battle_Lobby", "Button_Rematch", "Button_FBShare", "ProjectNode_MyProfile", "ProjectNode_OppProfile",
                               "Image_BG_Win", "Text_CoinsWon", "Panel_Touch_Absorb"}},
        {"CoverFlowEditProfile", {"Panel_ProfileNameBG", "Button_OK", "Button_FBLogin", "Text_ProfileName", "Text_FBLogin",
                                  "ScrollView_ProfileImage", "DummyScrollItem", "FileNode_Scrim"}},
        {"PaloSceneAchievements", {"ScrollView_Achievements_extended", "Panel_DummyAchievementItem"}},
        {"PaloSceneMessages", {"ScrollView_Messages_extended", "Panel_DummyInboxItem", "Text_NoMessages"}},
        {"WrapScreenTournaments",
         {"Button_Tournaments", "Button_Retry", "Button_Share", "ProjectNode_LastGameXP", "Text_Rank", "Panel_Rank", "Panel_NoNetwork",
          "Panel_HighScore", "Panel_ObjectiveScore", "FileNode_2XCoins", "Panel_Touch_Absorb", "Sprite_Finsher"}},
        {"TournamentsStandings",
         {"ScrollView_TourStandings_extended", "Dummy_ProjectNode_PlayerRank", "ProjectNode_TournamentItemDetails", "ProjectNode_NetworkLoader",
          "Text_SilverRange", "Text_BronzeCoinPrize", "Text_NoStandings"}},
        {"Popup_TournamentsWebView", {"Panel_WebView", "Button_Close", "Text_WebStatus"}},
        // The store is left through the header's back button; its lobby holds the tabs.
        {"ShopView", {"FileNode_StoreLobby", "Button_Coins", "Button_Spins", "Button_Bundles", "Text_SectionHeader", "FileNode_NetworkLoader"}},
        {"Popup_NeedMoreCoins", {"Button_Buy", "Button_Watch", "Button_Close", "Text_Price", "Text_MoreCoinsNeeded", "Text_DynamicCoinOrEnergy",
                                 "Text_Value", "Text_CoinValue"}},
        {"Popup_StoreBundleInfo", {"Text_PackName", "Button_Close", "Image_Coins", "Text_CoinValue", "Panel_SpinsHolder", "Text_SpinCount",
                                   "FileNode_BundlePack", "Text_NoSpins", "Panel_PowerUps", "Panel_Finishers", "ListView_FIN",
                                   "Panel_DummyBundleElement", "Panel_PowerUpHead"}},
        {"PaloSceneBattlesLeaderboard",
         {"ProjectNode_BattlesTierHeader", "ProjectNode_LBButtons", "ProjectNode_BattlesTrendingHeader", "ProjectNode_BattlesTierLeaderboard",
          "ProjectNode_BattlesGlobalLeaderboard", "Button_TierInfo", "FileNode_TierGainNotification"}},
        {"BattlesTierInfo", {"ScrollView_TierInfo_extended", "Panel_DummyTierInfoComponent"}},
    };
    // Each name goes through the same steps: find the registry entry, build the scene from the
    // entry's file, check the root's class, check the nodes, check the entry's animations, and
    // clean the tree up. A name listed here also needs an entry in ownNodes.
    for (const char* name : {"SplashView", "Loading", "BG", "CoverFlow", "ShopView", "PaloSceneGame", "WrapScreenSingleplayer",
                             "WrapScreenTournaments", "WrapScreenBattles", "WrapScreenDailyChallenge", "WrapScreenGoldRush",
                             "Palo_Scene_Tournaments", "TournamentsStandings", "FTUE", "Popup_SceneGeneric", "Popup_GenericRewards", "Popup_WhatsNew",
                             "Popup_Social", "Popup_AchievementToast", "Popup_GenericSmall", "Popup_ForceUpdate", "PUSelection",
                             "BonusFervoBoard", "PaloSceneBattlesLeaderboard", "BattlesTierInfo", "Popup_NeedMoreCoins", "Popup_StoreBundleInfo", "Popup_TournamentsWebView",
                             "Popup_CoverFlowMiniMenu", "PaloSceneLanguageSelection", "CoverFlowHelpAbout", "PaloSceneOptions",
                             "CoverFlowEditProfile", "PaloSceneAchievements", "PaloSceneMessages", "PopUp_PowerUpInfo",
                             "Popup_POTW", "Popup_PUOTWUnlock", "Popup_PowerupUnlock"}) {
        Zazi::RivoriApp::PaloView* view = scenes->FindView(name);
        // The entry is dereferenced right below, so an unknown name has to end the test and not
        // merely be counted as a failure.
        ASSERT_NE(view, nullptr) << name;
        if (withoutScene.count(name)) {
            EXPECT_TRUE(view->mCsbFilename.empty()) << name;
            continue;
        }
        // The file name comes from the registry entry and not from a constant in the test, so a
        // registry that points at the wrong scene is caught by the class and node checks that
        // follow.
        palo2d::Node* root = palo2d::CSLoader::createNode(view->mCsbFilename);
        ASSERT_NE(root, nullptr) << name << ": " << view->mCsbFilename.c_str();
        // A screen widget of the view life cycle (the splash is one through its tutorial-script side).
        auto* screen = dynamic_cast<Zazi::RivoriApp::IPaloViewLifeCycle*>(root);
        // The cast gives null when the loader built the root as a plain node and not as one of the
        // screen classes, which is what happens to a scene whose root is not tied to a life cycle
        // widget.
        ASSERT_NE(screen, nullptr) << name;
        // Comparing two booleans checks both directions at once. For "Loading" the left side is
        // true, so the cast must succeed; for "BG" it is false, so the cast must give null, and a
        // BG scene with the loading screen's root would fail as false against true. The name is
        // wrapped in std::string because comparing a char pointer with a literal would compare
        // addresses. The lines below follow the same pattern for their own classes.
        EXPECT_EQ(std::string(name) == "Loading", dynamic_cast<Zazi::RivoriApp::PaloSceneLoading*>(root) != nullptr) << name;
        EXPECT_EQ(std::string(name) == "Popup_SceneGeneric", dynamic_cast<Zazi::RivoriApp::PaloSceneGenericPopup*>(root) != nullptr) << name;
        EXPECT_EQ(std::string(name) == "BG", dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(root) != nullptr) << name;
        EXPECT_EQ(std::string(name) == "CoverFlow", dynamic_cast<PaloSceneCoverFlow*>(root) != nullptr) << name;
        EXPECT_EQ(std::string(name) == "PUSelection", dynamic_cast<Zazi::RivoriApp::PaloScenePowerUpSelection*>(root) != nullptr) << name;
        const auto own = ownNodes.find(name);
        // A view without an entry is a failure and not a silent pass, so whoever adds a view to
        // the loop has to write down the nodes its class needs as well.
        if (own == ownNodes.end()) {
            ADD_FAILURE() << name << ": a view whose scene's nodes are not checked";
        } else {
            // The lookup starts at the scene's root but has to reach into nested files.
            // CoverFlow's list, for instance, holds Button_Play, which the other scene test finds
            // in the centre console's own file. Lists here may therefore name nodes at any depth.
            for (const std::string& node : own->second) EXPECT_NE(root->getChildByName(node.c_str()), nullptr) << name << ": " << node;
        }
        // Its animations are the ones the registry names.
        auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(view->mCsbFilename));
        // Each entry has one animation for coming in and one for going out, and either may be
        // empty. An empty name means there is nothing to look for, so a view with two empty names
        // passes even if its file gives no timeline.
        for (const kelvstl::string& animation : {view->mAnimIn, view->mAnimOut}) {
            // The timeline is tested before it is used, so a named animation in a file without an
            // ActionTimeline is reported as a failure and does not crash the run.
            if (!animation.empty()) EXPECT_TRUE(timeline && timeline->hasAnimationInfo(animation)) << name;
        }
        // Nested files run their timelines from the start: stopping them lets the tree go.
        root->cleanup();
    }
    // Both singletons would outlive this test body, so they are destroyed here to keep the
    // registry and the settings container from reaching later tests in the same process. The
    // manager goes first, because its registry was loaded while the store was in place.
    PaloSceneManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

// The shared layers that screens nest or build by name: each file makes its class, holds the nodes
// the class looks up, and the animations it plays.
// The animations every state of the shipped state file plays, read from the file.
std::vector<std::string> ShippedFtueMascotAnimations() {
    // The states are flattened into one list, state by state and step by step. An animation that
    // several steps share appears several times, which only repeats its check.
    std::vector<std::string> names;
    for (const AssetGen::FsmStateSource& state : AssetGen::MascotStates()) {
        for (const AssetGen::FsmStepSource& step : state.mSteps) names.push_back(step.mAnimation);
    }
    return names;
}

// Placement ids start at 1 and run without gaps; the first id for which PlacementName gives null
// ends the list. If ids 1 and 2 had names and 3 had none, the result would be Text_Description and
// two placement names. A gap in the ids would leave the later placements unchecked.
std::vector<std::string> ShippedFtuePopupNodes() {
    std::vector<std::string> names = {"Text_Description"};
    for (int id = 1; Zazi::RivoriApp::FTUEPopupView::PlacementName(id); ++id) names.push_back(Zazi::RivoriApp::FTUEPopupView::PlacementName(id));
    return names;
}

// Three fixed names come first, the tap-to-continue and tap-text animations, and then one name for
// each box. Because the box names are asked of the class, a box added to FTUEPopupView is checked
// against the scene file without a change here.
std::vector<std::string> ShippedFtuePopupAnimations() {
    std::vector<std::string> names = {Zazi::RivoriApp::FTUEPopupView::kTapToContinueOut, Zazi::RivoriApp::FTUEPopupView::kTapText,
                                      Zazi::RivoriApp::FTUEPopupView::kTapTextTop};
    // This loop relies on the same rule as the placements: ids count up from 1, and a null answer
    // marks the end.
    for (int id = 1; Zazi::RivoriApp::FTUEPopupView::BoxAnimationName(id); ++id) names.push_back(Zazi::RivoriApp::FTUEPopupView::BoxAnimationName(id));
    return names;
}


// The looks the selection's elements and the info popup play, asked of their classes.
std::vector<std::string> ShippedPowerUpElementLooks() {
    std::vector<std::string> names;
    // The end mark here is an empty string and not null: the star reads the first character, which
    // is the terminating zero of "" once the state is past the last one. StateAnimation must
    // therefore return a valid pointer for that state too, since a null would be dereferenced.
    for (int state = 0; *Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement::StateAnimation(state, false); ++state) {
        // Each state gives two names, the paid look and then the free one, so three states would
        // give six entries. Where both looks share a name, that name is simply checked twice.
        for (bool free : {false, true}) names.push_back(Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement::StateAnimation(state, free));
    }
    return names;
}

std::vector<std::string> ShippedFinisherElementLooks() {
    std::vector<std::string> names;
    // The look that is neither free nor discounted decides where the states end, so it needs a
    // non-empty name for every state in use. As with the power-up elements, the state after the
    // last has to answer with an empty string.
    for (int state = 0; *Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement::StateAnimation(state, false, false); ++state) {
        for (bool free : {false, true}) {
            for (bool discounted : {false, true}) {
                // Both flags are run through for each state, which makes four names a state:
                // neither, discounted, free, and free with discount. Two states would give eight
                // entries.
                names.push_back(Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement::StateAnimation(state, free, discounted));
            }
        }
    }
    return names;
}

// The popup's looks depend on the state alone, so each state adds one name. The count starts at 0
// and stops at the first empty name, by the same rule as the element looks above.
std::vector<std::string> ShippedInfoPopupLooks() {
    std::vector<std::string> names;
    for (int state = 0; *Zazi::RivoriApp::PaloScenePowerUpInfoPopUp::StateAnimation(state); ++state) {
        names.push_back(Zazi::RivoriApp::PaloScenePowerUpInfoPopUp::StateAnimation(state));
    }
    return names;
}

// This test names its scene files directly and does not go through the view registry, so it needs
// neither the settings store nor the scene manager. A table describes each layer and one loop
// checks the rows; two smaller checks for files that do not fit the table come after it.
TEST_F(ShippedScreensTest, TheSharedLayersHoldTheirNodesAndAnimations) {
    // The set-up is repeated here and not shared with the test above, so this test can also be run
    // alone under a filter. The readers have to be in place before the loop builds the first
    // layer.
    ASSERT_TRUE(PaloSceneCoverFlow::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloLayerPUSelection::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::SettingsScreenReadersRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloLayerMenuButton::IsRegistered());
    ASSERT_TRUE(Zazi::RivoriApp::PaloScenePowerUpSelection::IsRegistered());
    palostudio::timeline::TimelineCache::installInSceneLoader();
    palostudio::registerSceneReaders();
    palo2d::FileUtils::getInstance()->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/PaloScenes/").c_str(), true);
    // One row of the table: a scene file and what has to be true of it once loaded. An empty list
    // means there is nothing of that kind to look for, with one exception for the progress timer's
    // animations, which the loop fills in.
    struct Layer {
        const char* file;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one wraps a dynamic_cast to its own class, which lets one loop check many unrelated
        // types.
        bool (*isClass)(palo2d::Node*);
        std::vector<std::string> nodes;
        // Names asked of the classes where they offer constants or functions, and literals
        // elsewhere. The helper functions above are called while the table is built, so their
        // lists are ready before the first layer loads.
        std::vector<std::string> animations;
    };
    // Rows whose lambda only tests for a non-null node, such as the age gate and the welcome file,
    // make no claim about the root's class; for those only the nodes and animations matter. The
    // order of the rows carries no meaning, since each layer is built and cleaned up by itself.
    const Layer layers[] = {
        {Zazi::RivoriApp::PaloLayerNetworkLoader::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerNetworkLoader*>(n) != nullptr; }, {"Panel_Scrim"},
         {Zazi::RivoriApp::PaloLayerNetworkLoader::kAnimation}},
        {Zazi::RivoriApp::PaloNetworkLoadingText::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloNetworkLoadingText*>(n) != nullptr; }, {},
         {Zazi::RivoriApp::PaloNetworkLoadingText::kAnimation}},
        {Zazi::RivoriApp::PaloLayerGenericSizeTweener::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerGenericSizeTweener*>(n) != nullptr; },
         {"Sprite_Tween", "Text_Tween"},
         {Zazi::RivoriApp::PaloLayerGenericSizeTweener::kSpriteAnimation, Zazi::RivoriApp::PaloLayerGenericSizeTweener::kTextAnimation}},
        {Zazi::RivoriApp::PaloLayerProgressTimer::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerProgressTimer*>(n) != nullptr; },
         {"Image_BG", "Text_Title", "Sprite_ProgressRing", "ProjectNode_ProgressRing", "Image_IconCenterBig", "Image_IconSmall", "Text_IconText"},
         {}},
        // The boot screens' layers and the animations their screens play.
        {Zazi::RivoriApp::FTUEFBuddyView::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::FTUEFBuddyView*>(n) != nullptr; }, {Zazi::RivoriApp::FTUEFBuddyView::kNodeName},
         ShippedFtueMascotAnimations()},
        {Zazi::RivoriApp::FTUEPopupView::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::FTUEPopupView*>(n) != nullptr; }, ShippedFtuePopupNodes(), ShippedFtuePopupAnimations()},
        {Zazi::RivoriApp::FTUETapHereView::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::FTUETapHereView*>(n) != nullptr; }, {"Text_Title"}, {"animation_TapHere"}},
        {"Common/Layer_FTUEMenuController.csb",
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::FTUEMenuController*>(n) != nullptr; },
         {Zazi::RivoriApp::FTUEMenuController::kHolderName, Zazi::RivoriApp::FTUEMenuController::kScrimName}, {}},
        {Zazi::RivoriApp::PaloSceneSplashView::kAgeGateFile, [](palo2d::Node* n) { return n != nullptr; },
         {"Slider_Fill", "Button_Confirm", "Text_Age", "Button_PrivacyCookiePolicy", "Button_2"}, {"animation_SliderLoop"}},
        {Zazi::RivoriApp::PaloSceneSplashView::kWelcomeFile, [](palo2d::Node* n) { return n != nullptr; },
         {"FileNode_WelcomePopup", "FileNode_FBuddy", "Button_Start", "Button_Skip", "Button_FTUE_FBLogin", "Text_FBLogin_Info"},
         {"animation_FTUE_Intro"}},
        {"Scene_Splash/Scene_Splash.csb",
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloSceneSplashView*>(n) != nullptr; }, {},
         {"animation_NothingToLegal", "animation_LegalToCoppa", "animation_LegalToLogin", "animation_FTUE_Welcome"}},
        {Zazi::RivoriApp::PaloSceneLoading::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloSceneLoading*>(n) != nullptr; }, {},
         {Zazi::RivoriApp::PaloSceneLoading::kAnimationIn}},
        // The main menu and the layers nested in it, with the animations their classes play.
        {Zazi::RivoriApp::PaloSceneCoverFlow::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloSceneCoverFlow*>(n) != nullptr; },
         {"ProjectNode_CenterConsole", "ProjectNode_FoldoutHUD", "ProjectNode_Daily Challenge", "Button_GoldRush"},
         {"in", "out", PaloSceneCoverFlow::kAnimPopIn, PaloSceneCoverFlow::kAnimPopOut, PaloSceneCoverFlow::kAnimInActiveToActive,
          PaloSceneCoverFlow::kAnimActiveToInActive, PaloSceneCoverFlow::kAnimLeaderboardOut, PaloSceneCoverFlow::kAnimLeaderboardOutNotActive,
          PaloSceneCoverFlow::kAnimLeaderboardIn, PaloSceneCoverFlow::kAnimLeaderboardInNotActive}},
        {Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole*>(n) != nullptr; },
         {"Button_Play", "Button_BattlesLeaderboard", "Text_EnergyValue", "Text_TrophyValue", "FileNode_BattleButton",
          "FileNode_TournamentButton", "ProjectNode_Leaderboard", "FileNode_UpDownTweener", "Panel_Energy"},
         {PaloLayerCoverFlowCenterConsole::kExpandAnimation, PaloLayerCoverFlowCenterConsole::kCollapseAnimation,
          PaloLayerCoverFlowCenterConsole::kLeaderboardSlideOut, PaloLayerCoverFlowCenterConsole::kLeaderboardSlideIn}},
        {Zazi::RivoriApp::PaloLayerFoldoutHUDView::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerFoldoutHUDView*>(n) != nullptr; },
         {"Button_BonusFervo", "Button_Shop", "Button_Shop_discount", "FileNode_NewSpinsAvailableNotification", "Button_FreeCoins",
          "Image_FreeCoins", "Button_LimitedOffer", "Panel_Discount", "Button_Events"},
         {PaloLayerFoldoutHUDView::kFreeCoinsOn, PaloLayerFoldoutHUDView::kFreeCoinsOff}},
        {Zazi::RivoriApp::PaloLayerEnergyButton::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerEnergyButton*>(n) != nullptr; },
         {"Button_Energy", "FileNode_GlobalReward"},
         {PaloLayerEnergyButton::AnimationForState(0), PaloLayerEnergyButton::AnimationForState(1), PaloLayerEnergyButton::AnimationForState(2)}},
        {Zazi::RivoriApp::PaloLayerGlobalReward::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerGlobalReward*>(n) != nullptr; }, {},
         {PaloLayerGlobalReward::kGiftAnimation, PaloLayerGlobalReward::kRewardAnimation}},
        {Zazi::RivoriApp::PaloLayerPlayIcon::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerPlayIcon*>(n) != nullptr; }, {},
         {PaloLayerPlayIcon::kGlowAnimation}},
        // The header's widgets and the small layers of the settings screens.
        {Zazi::RivoriApp::PaloLayerMenuButton::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerMenuButton*>(n) != nullptr; },
         {"Button_Back", "FileNode_BubbleNotification", "Image_Back", "Image_Menu"},
         {Zazi::RivoriApp::PaloLayerMenuButton::kAnimBack, Zazi::RivoriApp::PaloLayerMenuButton::kAnimMenu}},
        {Zazi::RivoriApp::PaloLayerProfilePicItem::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerProfilePicItem*>(n) != nullptr; }, {"Image_ProfilePic", "Text_Rank"},
         {Zazi::RivoriApp::PaloLayerProfilePicItem::StateAnimation(0), Zazi::RivoriApp::PaloLayerProfilePicItem::StateAnimation(1),
          Zazi::RivoriApp::PaloLayerProfilePicItem::StateAnimation(2), Zazi::RivoriApp::PaloLayerProfilePicItem::StateAnimation(3)}},
        {Zazi::RivoriApp::PaloLayerLevelCard::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerLevelCard*>(n) != nullptr; }, {"Text_Title", "Text_LevelStart", "ImageCrown"},
         {"animation_CompletedState", "animation_CurrentState", "animation_LockedState"}},
        {Zazi::RivoriApp::PaloLayerLevelProgress::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloLayerLevelProgress*>(n) != nullptr; }, {"Text_Level"},
         {"animation_Completed", "animation_Current", "animation_Locked"}},
        {Zazi::RivoriApp::PaloSceneHelpAbout::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloSceneHelpAbout*>(n) != nullptr; }, {},
         {"in", "out", "animation_About", "animation_Legal", "animation_Credits"}},
        {Zazi::RivoriApp::PaloSceneHelpAbout::kDecorationFile, [](palo2d::Node* n) { return n != nullptr; }, {"Panel_Mino0"},
         {Zazi::RivoriApp::PaloSceneHelpAbout::kDecorationAnimation}},
        // The power-up selection's list, its elements and the information popup's layer.
        {Zazi::RivoriApp::PaloPowerUpSelectionScrollView::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloPowerUpSelectionScrollView*>(n) != nullptr; },
         {"ProjectNode_SelectionArrow", "ScrollView_PowerUps", "ScrollView_Finishers", "Button_PowerUps", "Button_Finishers",
          "Panel_FinisherTab", "Image_lock_icon", "Text_NoPowerups", "ProjectNode_DummyFinisherElement", "ProjectNode_DummyPowerUpElement"},
         {"animation_PU_Scroll_In", "animation_PU_Scroll_Out", "animation_Finisher_Scroll_In", "animation_Finisher_Scroll_Out",
          "animation_Finisher_Lock_Feedback"}},
        {Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement*>(n) != nullptr; },
         {"Button_PowerUp", "Button_Info", "Button_Free", "Image_PU", "Text_PUName", "Text_CoinCount", "Text_Uses", "Text_Uses_Selected",
          "Text_Locked", "Image_ButtonBG", "Panel_New", "Panel_Featured_Powerup", "Text_Objective", "Text_Progress", "LoadingBar_Progress",
          "Panel_SkillPU_Fx", "Text_SkillDependency"},
         ShippedPowerUpElementLooks()},
        {Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement*>(n) != nullptr; },
         {"Panel_FinisherBG", "Button_Finisher", "Text_CoinCost", "Text_Uses", "Text_Uses_Selected", "Button_Info", "Image_Finsher",
          "Text_FinisherName", "Text_Locked", "Text_Offer", "Text_CoinCount_Old", "Panel_New", "Text_Objective", "Text_Progress",
          "LoadingBar_Progress", "Panel_SkillPU_Fx", "Image_ButtonBG"},
         ShippedFinisherElementLooks()},
        {Zazi::RivoriApp::PaloScenePowerUpInfoPopUp::kLayerSceneFile, [](palo2d::Node* n) { return n != nullptr; },
         {"Button_Close", "Button_Buy", "Button_Use", "Button_Preview", "Panel_Progress", "Panel_Blocks"}, ShippedInfoPopupLooks()},
        {Zazi::RivoriApp::PaloScenePowerUpInfoPopUp::kSceneFile,
         [](palo2d::Node* n) { return dynamic_cast<Zazi::RivoriApp::PaloScenePowerUpInfoPopUp*>(n) != nullptr; }, {"FileNode_Layer_PU_Info"},
         {"animation_In"}},
    };
    for (const Layer& layer : layers) {
        palo2d::Node* root = palo2d::CSLoader::createNode(layer.file);
        // Everything below uses the root, so a file that does not load ends the test with its name
        // in the message.
        ASSERT_NE(root, nullptr) << layer.file;
        EXPECT_TRUE(layer.isClass(root)) << layer.file;
        for (const std::string& node : layer.nodes) EXPECT_NE(root->getChildByName(node.c_str()), nullptr) << layer.file << ": " << node;
        auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(layer.file));
        // Unlike the view test, a timeline is required of every row, even one with no animations
        // listed, such as the FTUE menu controller. A file without one belongs in the stills list
        // further down.
        ASSERT_NE(timeline, nullptr) << layer.file;
        // The rows are const, so the list is copied before the progress timer's names can be added
        // to it.
        std::vector<std::string> animations = layer.animations;
        // The progress timer's row leaves its animations empty because their names come from a
        // function of the layout number. Here the names for layouts 0 to 4 are filled in. The file
        // name is compared as well, since other rows have empty lists that have to stay empty.
        if (animations.empty() && std::string(layer.file) == Zazi::RivoriApp::PaloLayerProgressTimer::kSceneFile) {
            for (int layout = 0; layout < 5; ++layout) animations.push_back(Zazi::RivoriApp::PaloLayerProgressTimer::LayoutAnimation(layout));
        }
        for (const std::string& animation : animations) EXPECT_TRUE(timeline->hasAnimationInfo(animation.c_str())) << layer.file << ": " << animation;
        root->cleanup();
    }
    // The layers without a timeline of their own: the power-up slot and the energy bar.
    const std::pair<const char*, std::vector<std::string>> stills[] = {
        {"Common/Layer_FBLock.csb", {"Panel_Veil"}},
        {Zazi::RivoriApp::PaloLayerPUSelection::kSceneFile, {"Image_PU", "Image_Plus"}},
        {"Common/Layer_EnergyHUD.csb", {"Button_BuyEnergy", "Text_EnergyCount", "Text_NewEnergyTimer"}},
    };
    // No timeline is asked for here. The root's class is checked only as far as the life cycle
    // interface, so a file built as a different life cycle widget would still pass as long as the
    // named nodes are found.
    for (const auto& [file, nodes] : stills) {
        palo2d::Node* root = palo2d::CSLoader::createNode(file);
        ASSERT_NE(root, nullptr) << file;
        EXPECT_NE(dynamic_cast<Zazi::RivoriApp::IPaloViewLifeCycle*>(root), nullptr) << file;
        for (const std::string& node : nodes) EXPECT_NE(root->getChildByName(node.c_str()), nullptr) << file << ": " << node;
        root->cleanup();
    }
    // The popup's three button layouts.
    auto* popup = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline("Common/Scene_Generic_PopUp.csb"));
    // Only the timeline is loaded, with no node tree, so there is nothing to clean up afterwards.
    ASSERT_NE(popup, nullptr);
    // The button layouts are numbered 0, 1 and 2, and each has to have its animation in the
    // popup's file. The number is printed on failure to show which layout lacks one.
    for (int buttons = 0; buttons < 3; ++buttons) {
        EXPECT_TRUE(popup->hasAnimationInfo(Zazi::RivoriApp::PaloSceneGenericPopup::ButtonAnimationName(buttons))) << buttons;
    }
}

// The three patterns the walk below finds in the product's sources, matched by hand and left to
// right as a regular expression search finds them (a regular expression over every source file
// took most of the test's time): a lookup call at a word's start with a quoted name,
// \b(ChangeScene|...)\("([A-Za-z_]+)"; a constant whose word starts with k and holds View,
// \bk\w*View\w*\s*=\s*"([A-Za-z_]+)"; and a quoted scene file, "([A-Za-z0-9_/]+\.csb)".
class CodeNameScan {
public:
    // The scan keeps a reference and copies nothing, so the string passed in has to outlive the
    // object; a temporary would leave it dangling. It is explicit so that a string never turns
    // into a scan by accident.
    explicit CodeNameScan(const std::string& code) : mCode(code) {}

    // Take FindView("BG") at position 0: the word ends at 8, where the bracket stands, the quote
    // is at 9 and the name at 10 and 11, and QuotedName answers 13, the place after the closing
    // quote. BG goes into the set. A call with a variable, FindView(name), adds nothing, because
    // no quote follows the bracket.
    void ViewCalls(std::set<std::string>* names) const {
        static const std::set<std::string> kCalls = {"ChangeScene", "RequestScene", "ShowViewByName", "OpenView",
                                                      "CloseView", "FindView", "HasView", "IsViewOpen",
                                                      "IsViewVisible", "ShowViewOverlay", "HideViewOverlay"};
        ForEachWord([&](size_t start, size_t end) {
            // The whole word has to be in the set, so a longer name that merely ends in FindView
            // is passed over. The bracket must follow at once, with no space between.
            if (!kCalls.count(mCode.substr(start, end - start)) || !At(end, '(')) return end;
            std::string name;
            const size_t after = QuotedName(end + 1, &name);
            // Without a match the search goes on after the word itself, so the words inside the
            // brackets are still looked at, including a nested call.
            if (after == std::string::npos) return end;
            names->insert(name);
            // After a match the search goes on behind the closing quote, so the words of the name
            // are not scanned again.
            return after;
        });
    }
    // For kView = "BG" at position 0, the word ends at 5, the equals sign is at 6 and the quote at
    // 8, so BG is added and the search goes on at 12. A comparison, kView == "BG", is not taken:
    // after the first equals sign comes another one and not a quote.
    void ViewConstants(std::set<std::string>* names) const {
        ForEachWord([&](size_t start, size_t end) {
            // The search for View starts after the k and is case-sensitive. It may sit anywhere in
            // the rest of the word, so both a kView... and a k...View name count.
            if (mCode[start] != 'k' || mCode.substr(start + 1, end - start - 1).find("View") == std::string::npos) return end;
            // The skipped spaces include line breaks, so a constant whose value stands on the next
            // line is found too.
            size_t at = SkipSpaces(end);
            if (!At(at, '=')) return end;
            std::string name;
            const size_t after = QuotedName(SkipSpaces(at + 1), &name);
            if (after == std::string::npos) return end;
            names->insert(name);
            return after;
        });
    }
    // Every quote is tried as an opening one. For "Common/A.csb" starting at 0, the run of allowed
    // characters stops at 9, the tail fits there, and the 12 characters from position 1 are added,
    // which is the path without its quotes.
    void SceneFiles(std::set<std::string>* files) const {
        static const std::string kTail = ".csb\"";
        for (size_t at = mCode.find('"'); at != std::string::npos; at = mCode.find('"', at + 1)) {
            size_t end = at + 1;
            while (end < mCode.size() && (IsWordChar(mCode[end]) || mCode[end] == '/')) ++end;
            // An empty run is refused, so a bare ".csb" used as a suffix is not taken for a file.
            // The comparison is valid even when the run reaches the end of the text, since compare
            // accepts a position equal to the size and then finds no match.
            if (end == at + 1 || mCode.compare(end, kTail.size(), kTail) != 0) continue;
            files->insert(mCode.substr(at + 1, end + kTail.size() - 1 - (at + 1)));
            // This moves to the closing quote, and the loop then looks from the character after
            // it. Otherwise the closing quote would be tried as the start of another string.
            at = end + kTail.size() - 1;
        }
    }

private:
    // The cast matters because isalnum has undefined behaviour for negative values, and where char
    // is signed, bytes of non-ASCII text in a source file are negative.
    static bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    // Digits are left out on purpose of the pattern for view names, unlike the one for scene
    // files: a quoted name with a digit in it is not collected as a view.
    static bool IsNameChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    // The bounds check lives here so that callers can pass a position at or past the end of the
    // text, such as end + 1 after the last character, and simply get false.
    bool At(size_t at, char c) const { return at < mCode.size() && mCode[at] == c; }
    size_t SkipSpaces(size_t at) const {
        while (at < mCode.size() && std::isspace(static_cast<unsigned char>(mCode[at]))) ++at;
        // At the end of the text this is the size, which At and QuotedName both accept.
        return at;
    }
    // A quoted run of letters and underscores starting at the opening quote: the position after
    // the closing one, or npos.
    size_t QuotedName(size_t at, std::string* name) const {
        // The name is written only on success, so on npos the caller's string is unchanged. An
        // empty pair of quotes is refused, and so is any other character before the closing quote:
        // "Popup_2X" stops at the 2 and gives npos.
        if (!At(at, '"')) return std::string::npos;
        size_t end = at + 1;
        while (end < mCode.size() && IsNameChar(mCode[end])) ++end;
        if (end == at + 1 || !At(end, '"')) return std::string::npos;
        *name = mCode.substr(at + 1, end - at - 1);
        return end + 1;
    }
    // Hands each word (a run of word characters after a non-word one) to the step, which answers
    // where the search goes on.
    template <typename Step>
    void ForEachWord(Step step) const {
        // The step has to answer a position beyond the start of its word, or the loop would never
        // end. Both steps above keep to this: they return either the word's end or the place after
        // a closing quote further on.
        size_t at = 0;
        while (at < mCode.size()) {
            // The look back at the previous character gives the meaning of \b, so that a step
            // answering a place in the middle of a word would not have the remainder taken for a
            // word of its own.
            if (!IsWordChar(mCode[at]) || (at > 0 && IsWordChar(mCode[at - 1]))) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < mCode.size() && IsWordChar(mCode[end])) ++end;
            at = step(at, end);
        }
    }

    // Not owned; it refers to the text the caller passed to the constructor.
    const std::string& mCode;
};

// The names the product's code looks up, walked from its sources rather than listed here: every
// view it opens, finds or names is in the shipped registry with its scene file, and every scene
// file it builds by name is shipped.
TEST(ShippedScreenNamesTest, EveryViewAndSceneFileTheCodeNamesIsShipped) {
    // The test works on files alone, without the loader, the fixture or the registered readers. It
    // builds a map from view name to scene file out of the registry, collects the names the
    // sources use, and then compares the two.
    const std::string source = TestSupport::SourceDir();
    const std::string scenes = source + "/assets/Assets/PaloScenes/";
    std::ifstream registryFile(source + "/assets/Assets/Coefficients/PaloViews.json");
    std::stringstream registryText;
    registryText << registryFile.rdbuf();
    const std::string registry = registryText.str();
    ASSERT_FALSE(registry.empty());
    // The registry's entries: the view name and the scene file that follows it, if any.
    std::map<std::string, std::string> views;
    // Group 1 is the view name and group 3 the scene file; the file is only picked up when
    // csbFilename directly follows viewName in the entry. The raw string needs its own delimiter,
    // re, because the pattern contains a closing bracket followed by a quote, which would end an
    // ordinary raw string.
    const std::regex entry(R"re("viewName"\s*:\s*"([^"]+)"\s*(,\s*"csbFilename"\s*:\s*"([^"]*)")?)re");
    for (auto it = std::sregex_iterator(registry.begin(), registry.end(), entry); it != std::sregex_iterator(); ++it) {
        // When the optional part did not match, group 3 is an empty string, and the view is stored
        // as one without a scene file. For "viewName": "A", "csbFilename": "b.csb" the map gets A
        // with b.csb. A name that appears twice keeps its last file.
        views[(*it)[1].str()] = (*it)[3].str();
    }
    // This guards the pattern itself. If the registry's layout changed so that the expression no
    // longer matched, the test would stop here and not report every name in the code as missing.
    ASSERT_GT(views.size(), 20u);
    // A developer build adds the developer screens' entries, written in the registry's form.
    std::ifstream developerFile(source + "/devtools/DeveloperScreens.cpp");
    std::stringstream developerText;
    developerText << developerFile.rdbuf();
    // Unlike the registry, this text may be empty: a developer file that cannot be opened adds no
    // entries, and its views would then be reported as missing if the code names them.
    const std::string developer = developerText.str();
    for (auto it = std::sregex_iterator(developer.begin(), developer.end(), entry); it != std::sregex_iterator(); ++it) {
        views[(*it)[1].str()] = (*it)[3].str();
    }
    // Sets, so a name used in many sources is checked and reported once.
    std::set<std::string> viewNames;
    std::set<std::string> sceneFiles;
    int filesRead = 0;
    for (const char* folder : {"app", "animations", "board", "gameplay", "screens", "services", "shell", "devtools"}) {
        // The iterator throws when a folder does not exist, so each name in this list has to be a
        // real directory under the source root. A renamed folder fails the test and is not quietly
        // skipped.
        for (const auto& item : std::filesystem::recursive_directory_iterator(source + "/" + folder)) {
            const std::string extension = item.path().extension().string();
            // Only these two extensions are read, compared exactly as written; a source with
            // another extension would have to be added here for its names to be checked.
            if (!item.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream file(item.path());
            std::stringstream text;
            text << file.rdbuf();
            const std::string code = text.str();
            ++filesRead;
            // The scan refers to the code string declared above it, and both live for one file
            // only. It does not tell code from comments, so a call or a quoted scene file inside a
            // comment counts like any other.
            const CodeNameScan scan(code);
            scan.ViewCalls(&viewNames);
            // Names from calls and from constants go into the same set, so a view that is only
            // reached through a constant is checked as well.
            scan.ViewConstants(&viewNames);
            scan.SceneFiles(&sceneFiles);
        }
    }
    // The checks below pass trivially on empty sets. The lower limits here and in the next two
    // lines make sure that files were read and that names of both kinds were found.
    ASSERT_GT(filesRead, 100);
    EXPECT_GT(viewNames.size(), 15u) << "the walk finds the names the code uses";
    EXPECT_GT(sceneFiles.size(), 15u);
    for (const std::string& name : viewNames) {
        const auto found = views.find(name);
        if (found == views.end()) {
            // A missing view is recorded and the loop goes on, so a single run lists all of them.
            // The continue also keeps the end iterator from being dereferenced below.
            ADD_FAILURE() << "the code names view " << name << ", which the registry lacks";
            continue;
        }
        // An entry without a scene file is accepted, since being registered is enough for it.
        // Where there is a file, it has to exist under PaloScenes/, the folder that registry names
        // are relative to.
        if (!found->second.empty()) EXPECT_TRUE(std::filesystem::exists(scenes + found->second)) << name << ": " << found->second;
    }
    // Scene files the code names directly are looked up under the same folder, without regard to
    // whether a registered view uses them.
    for (const std::string& file : sceneFiles) EXPECT_TRUE(std::filesystem::exists(scenes + file)) << "the code builds " << file;
}

} // namespace
