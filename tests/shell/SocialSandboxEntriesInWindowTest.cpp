// The social network's local sandbox asked from the sign-in entries of the menus, in the
// product's window without a game server (the game held online, as the sign-in asks): the mini
// menu's and the profile editor's sign-in
// buttons each open the sandbox's question (marked as a sandbox, naming the sandbox's player and
// saying no coins, as none are paid here); a cancel leaves the player signed out and the entry
// ready again, a yes signs in. With the loopback test backend as the game server, the main
// menu's leaderboard, opened on the backend's standings, asks the same question from its sign-in
// row, and says the coins the sign-in pays there; so does the battles lobby's friends tab, its
// invite button asking the sign-in while the player is signed out. The pictures go to test-screenshots/ in the
// build folder. Before any window, the coins the question promises are held to the amount rule as
// the reward that pays them is, and the application's answer on the session lets the sign-in pay
// them when it comes.
#include "GameServerWindowFixture.h"

#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/BackendAccess.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "server/CommandManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "shell/ApplicationPlayerServices.h"
#include "shell/SocialSandboxSignIn.h"
#include "support/PlayerDataScope.h"
#include "support/SourceTree.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

TEST(SocialSignInCoins, TheQuestionPromisesOnlyWhatTheAmountRulePasses) {
    TestSupport::PlayerDataScope scope("vududa-signin-coins", 1700000000, {u"DeviceSettings", u"GameplayCoefficients"});
    ASSERT_TRUE(scope.IsReady());
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("game.test/"));
    struct Row {
        int64_t mCoefficient;
        int32_t mPromised;
    };
    // 99999999999 and 4294967546 would promise their low 32 bits, 1215752191 and 250.
    const Row rows[] = {{250, 250},       {0, 0},         {-5000, 0},     {2147483647, 0},      {99999999999, 0},
                        {INT64_MIN, 0},   {100000000, 0}, {4294967546, 0}, {99999999, 99999999}};
    for (const Row& row : rows) {
        scope.SetContainer(u"GameplayCoefficients", "{\"NumberOfCoinsForFacebookLogin\": " + std::to_string(row.mCoefficient) + "}");
        EXPECT_EQ(SocialSignInCoins(), row.mPromised) << row.mCoefficient;
    }
    // Paid once: the reward's unlock ends the promise.
    scope.Player()->AddUnlock(NetworkUserProfile::kUnlockSocialLoginReward);
    scope.SetContainer(u"GameplayCoefficients", R"({"NumberOfCoinsForFacebookLogin": 250})");
    EXPECT_EQ(SocialSignInCoins(), 0);
    NARC::BackendSettings::Reset();
}

// The record asks the application whether somebody is signed in before it pays the sign-in's
// coins: the application answers with the social session, so a validated player is paid when the
// sign-in comes, once, and nobody signed in is paid nothing.
TEST(SocialSignInCoins, TheApplicationAnswersWithTheSessionAndTheSignInPaysOnce) {
    TestSupport::PlayerDataScope scope("vududa-signin-paid", 1700000000, {u"DeviceSettings", u"GameplayCoefficients"});
    ASSERT_TRUE(scope.IsReady());
    scope.SetContainer(u"GameplayCoefficients", R"({"NumberOfCoinsForFacebookLogin": 250})");
    ApplicationPlayerServices services;
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    ASSERT_EQ(platform, &services);
    NetworkUserProfile* player = scope.Player();
    player->SetIdValidated(true);
    const int32_t coins = player->CoinCount();
    EXPECT_FALSE(platform->IsSocialLoggedIn()) << "no social network yet";
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    EXPECT_FALSE(platform->IsSocialLoggedIn()) << "nobody signed in";
    EXPECT_FALSE(player->GrantSocialLoginReward());
    EXPECT_EQ(player->CoinCount(), coins) << "nobody signed in is paid nothing";
    wrapper->OnLoggedIn();
    EXPECT_TRUE(platform->IsSocialLoggedIn()) << "the wrapper's session is signed in";
    EXPECT_TRUE(player->GrantSocialLoginReward());
    EXPECT_EQ(player->CoinCount(), coins + 250) << "the sign-in pays when it comes";
    EXPECT_TRUE(player->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward));
    EXPECT_FALSE(player->GrantSocialLoginReward());
    EXPECT_EQ(player->CoinCount(), coins + 250) << "and only once";
    SocialNetworkWrapper::DestroyInstance();
    EXPECT_FALSE(platform->IsSocialLoggedIn()) << "no session without the social network";
}

class SocialSandboxEntriesInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    ~SocialSandboxEntriesInWindowTest() override {
        unsetenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable);
        SetSocialNetworkProvider(nullptr);
    }
    void PrepareHome(const std::filesystem::path&) override {
        setenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json").c_str(), 1);
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    // The sandbox's question while it shows, in front of the entry (a popup itself or a screen).
    static const PaloGenericPopUpInfo* SandboxQuestion() {
        if (!Scenes()->IsViewVisible(PaloSceneGenericPopup::kViewName)) return nullptr;
        for (const auto& popup : Scenes()->GetPopups()) {
            if (popup.name != PaloSceneGenericPopup::kViewName) continue;
            const auto* info = static_cast<const PaloGenericPopUpInfo*>(popup.userData);
            if (info && info->mHeader == "STRID_CORE_SOCIAL_SANDBOX_TITLE") return info;
        }
        return nullptr;
    }
    static palo2d::Node* FindBelow(palo2d::Node* root, const char* name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (palo2d::Node* child : root->getChildren()) {
            if (palo2d::Node* found = FindBelow(child, name)) return found;
        }
        return nullptr;
    }
    // The command layer's periodic check finds no network here: the game is held online.
    static void HoldOnline() { NARC::CommandManager::GetInstance()->mOnline = true; }
    template <typename Condition>
    bool OnlineUntil(Condition done, uint64_t gameMs = kSettleGameMs) {
        return FramesUntil([&] {
            HoldOnline();
            return done();
        }, gameMs);
    }
    void OpenMiniMenu() {
        HoldOnline();
        ClickNode(ViewChild("BG", "Button_Back"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
        Pump(20);
    }
    void OpenEditProfile() {
        OpenMiniMenu();
        ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_EditProfile"));
        ASSERT_TRUE(SettleIn(PaloSceneEditProfile::kViewName));
        Pump(20);
    }
};

TEST_F(SocialSandboxEntriesInWindowTest, EverySignInEntryAsksTheMarkedSandboxAndACancelLeavesItReady) {
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsSandbox()) << "the setting chose the sandbox";
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000));
    Pump(10);
    struct Row {
        const char* mEntry;
        std::function<void()> mOpen;
        const char* mView;
        const char* mButton;
        const char* mAnswer;
    };
    const Row rows[] = {
        {"mini menu", [&] { OpenMiniMenu(); }, PaloSceneMiniMenu::kViewName, "Button_Facebook", "Button_NO"},
        {"profile editor", [&] { OpenEditProfile(); }, PaloSceneEditProfile::kViewName, "Button_FBLogin", "Button_NO"},
        {"profile editor, confirmed", [] {}, PaloSceneEditProfile::kViewName, "Button_FBLogin", "Button_YES"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mEntry);
        row.mOpen();
        if (HasFatalFailure()) return;
        auto* button = dynamic_cast<palo2d::ui::Button*>(FindBelow(ViewNode(row.mView), row.mButton));
        ASSERT_NE(button, nullptr);
        HoldOnline();
        ClickNode(button);
        ASSERT_TRUE(OnlineUntil([&] { return SandboxQuestion() && !Scenes()->IsTransitionBusy(); })) << "the sandbox asks; popups: " << [] {
            std::string names;
            for (const auto& popup : Scenes()->GetPopups()) names += std::string(popup.name.c_str()) + " ";
            return names;
        }();
        const std::string question = SandboxQuestion()->mContent.c_str();
        EXPECT_NE(question.find("Sam Sandbox"), std::string::npos) << question;
        EXPECT_NE(question.find("Sandbox:"), std::string::npos) << "marked as the sandbox: " << question;
        EXPECT_EQ(question.find("coins"), std::string::npos) << "no game server: the sign-in pays nothing, and says none: " << question;
        EXPECT_FALSE(SocialNetworkWrapper::GetInstance()->IsLoggedIn());
        Pump(20);
        Picture(std::string("social-entry-") + (row.mView == PaloSceneMiniMenu::kViewName ? "minimenu" : "editprofile") + ".png");
        palo2d::Node* answer = FindBelow(ViewNode(PaloSceneGenericPopup::kViewName), row.mAnswer);
        ASSERT_NE(answer, nullptr);
        ClickNode(answer);
        const bool yes = std::string(row.mAnswer) == "Button_YES";
        ASSERT_TRUE(OnlineUntil([&] { return !SandboxQuestion() && SocialNetworkWrapper::GetInstance()->IsLoggedIn() == yes; }));
        Pump(30);
        EXPECT_EQ(SocialNetworkWrapper::GetInstance()->IsLoggedIn(), yes);
        if (!yes) {
            button = dynamic_cast<palo2d::ui::Button*>(FindBelow(ViewNode(row.mView), row.mButton));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled()) << "the entry no longer waits";
        }
        if (row.mView == PaloSceneMiniMenu::kViewName) {
            Key(SDLK_ESCAPE);
            ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName); }, 60000));
        }
    }

    // Signed in, the mini menu hides its profile editor: no button's plate is left standing
    // without the button and label drawn on it.
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    // Back from the profile editor, as the player leaves it.
    // Back from a screen the mini menu opened comes back to the mini menu: it is closed too.
    for (int i = 0; i < 3 && (!MainMenuAtRest() || Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName)); ++i) {
        Key(SDLK_ESCAPE);
        FramesUntil([&] { return MainMenuAtRest() && !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName); }, kSettleGameMs);
    }
    ASSERT_TRUE(MainMenuAtRest()) << "back on the main menu: " << Scenes()->GetCurrentSceneName().c_str();
    Pump(10);
    OpenMiniMenu();
    if (HasFatalFailure()) return;
    Picture("social-entry-minimenu-signed-in.png");
    palo2d::Node* menu = ViewNode(PaloSceneMiniMenu::kViewName);
    ASSERT_NE(menu, nullptr);
    palo2d::Node* edit = FindBelow(menu, "Button_EditProfile");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isVisible()) << "signed in, the name and picture are the social network's";
    int plates = 0;
    std::function<void(palo2d::Node*)> eachPlate = [&](palo2d::Node* node) {
        const std::string name = node->getName().c_str();
        const std::string suffix = "_Plate";
        if (node->isVisible() && name.rfind("Button_", 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            ++plates;
            palo2d::Node* button = FindBelow(menu, name.substr(0, name.size() - suffix.size()).c_str());
            EXPECT_TRUE(button && button->isVisible()) << name << " is drawn without its button";
        }
        if (node->isVisible()) {
            for (palo2d::Node* child : node->getChildren()) eachPlate(child);
        }
    };
    eachPlate(menu);
    EXPECT_GT(plates, 3) << "the menu's other buttons stand on their plates";
}

// The sign-in entries whose screens need the game server's data, against the loopback backend.
class SocialSandboxServerEntriesInWindowTest : public ShellTest::GameServerWindowFixture {
protected:
    ~SocialSandboxServerEntriesInWindowTest() override {
        unsetenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable);
        SetSocialNetworkProvider(nullptr);
    }
    void PrepareHome(const std::filesystem::path& home) override {
        GameServerWindowFixture::PrepareHome(home);
        setenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json").c_str(), 1);
    }
    // This week's standings, the player 5th.
    std::string CommandAnswers() const override {
        const int64_t reset = (static_cast<int64_t>(std::time(nullptr)) + 3 * 86400) * 1000;
        return R"({"getSinglePlayerLeaderboard":{"currentLeaderboardType":"WEEKDAY","currentSPLBScore":{"Score":17000,"Seed":12,"AvgPastScore":900,"MaxRankClaimed":9},"nextLeaderboardReset":)" +
               std::to_string(reset) + "}}";
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static PaloLayerSinglePlayerLeaderboard* Panel() {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return menu ? dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(menu->getChildByName("ProjectNode_Leaderboard")) : nullptr;
    }
    static SPLeaderboard* Board() { return SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(kCurrentLeaderboard); }
    static bool MenuAtRest() {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return Scenes()->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !Scenes()->IsTransitionBusy() &&
               Scenes()->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating();
    }
    static const PaloGenericPopUpInfo* SandboxQuestion() {
        if (!Scenes()->IsViewVisible(PaloSceneGenericPopup::kViewName)) return nullptr;
        for (const auto& popup : Scenes()->GetPopups()) {
            if (popup.name != PaloSceneGenericPopup::kViewName) continue;
            const auto* info = static_cast<const PaloGenericPopUpInfo*>(popup.userData);
            if (info && info->mHeader == "STRID_CORE_SOCIAL_SANDBOX_TITLE") return info;
        }
        return nullptr;
    }
    static palo2d::Node* FindBelow(palo2d::Node* root, const char* name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (palo2d::Node* child : root->getChildren()) {
            if (palo2d::Node* found = FindBelow(child, name)) return found;
        }
        return nullptr;
    }
};

TEST_F(SocialSandboxServerEntriesInWindowTest, TheLeaderboardsSignInRowAsksTheMarkedSandboxAndSaysItsCoins) {
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsSandbox());
    Player()->SetStutsRub("tok-1");
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard})
        Player()->AddUnlock(unlock);
    ASSERT_FALSE(Player()->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward)) << "the sign-in's coins are still to be paid";
    // The coins a sign-in pays, as the game server's coefficients give them.
    JsonSettingsStore* settings = JsonSettingsStore::GetInstance();
    if (!settings->SetInt(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", 500))
        settings->CreateInt(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", 500);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); })) << "the end point answered";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        auto player = Board()->GetPlayerEntry();
        return MenuAtRest() && Panel() && Panel()->isVisible() && player && player->mPrimaryValue == 17000;
    })) << "the backend's standings arrive on the main menu's panel";
    for (int i = 0; i < 3 && Scenes()->HasOpenPopups(); ++i) {
        Key(SDLK_ESCAPE);
        FramesWithNetworkUntil([&] { return !Scenes()->IsTransitionBusy(); });
    }
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (!Panel()->IsExpanded() && MenuAtRest() && !Scenes()->HasOpenPopups()) ClickNode(Panel()->GetHeaderButton(), 0.12f);
        return Panel()->IsExpanded();
    })) << "the header opens the list";
    Pump(40);
    // The list's first row is the sign-in's, with its reward.
    ASSERT_FALSE(Board()->GetEntries().empty());
    EXPECT_EQ(Board()->GetEntries()[0]->mRowType, FacebookLoginReward);
    // The list opens on the player's row; the sign-in row is at its top.
    ASSERT_NE(Panel()->GetList(), nullptr);
    Panel()->GetList()->scrollToTop(0.2f, false);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Panel()->FindRowShowing(0) != nullptr; })) << "the sign-in row comes into view";
    Pump(30);
    PaloLayerSinglePlayerLeaderboardItem* row = Panel()->FindRowShowing(0);
    ASSERT_NE(row, nullptr);
    auto* button = dynamic_cast<palo2d::ui::Button*>(FindBelow(row, "Button_FBLogin"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    NARC::CommandManager::GetInstance()->mOnline = true;
    ClickNode(button);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return SandboxQuestion() && !Scenes()->IsTransitionBusy(); })) << "the sandbox asks";
    const std::string question = SandboxQuestion()->mContent.c_str();
    EXPECT_NE(question.find("Sam Sandbox"), std::string::npos) << question;
    EXPECT_NE(question.find("Sandbox:"), std::string::npos) << "marked as the sandbox: " << question;
    EXPECT_NE(question.find("Coins for this sign-in: 500"), std::string::npos) << "with a game server the sign-in pays its coins, and says so: " << question;
    Pump(20);
    Picture("social-entry-leaderboard.png");
    palo2d::Node* no = FindBelow(ViewNode(PaloSceneGenericPopup::kViewName), "Button_NO");
    ASSERT_NE(no, nullptr);
    ClickNode(no);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !SandboxQuestion(); }));
    Pump(30);
    EXPECT_FALSE(SocialNetworkWrapper::GetInstance()->IsLoggedIn()) << "a cancel leaves the player signed out";
}

// The battles lobby needs the game server's battle lists: the backend answers each batch from a
// table of none.
class SocialSandboxBattlesEntryInWindowTest : public SocialSandboxServerEntriesInWindowTest {
protected:
    void PrepareHome(const std::filesystem::path&) override {
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        std::string answers = "[" + EndPointAnswer();
        for (int i = 0; i < 400; ++i) answers += R"(,{"status":200,"battles":{"currentBattles":[],"historyBattles":[]}})";
        answers += "]";
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers);
        ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
        setenv(NARC::BackendSettings::kGameServerHostVariable, ("127.0.0.1:" + std::to_string(mBackend->Port()) + "/").c_str(), 1);
        setenv(NARC::BackendSettings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
        setenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json").c_str(), 1);
    }
};

TEST_F(SocialSandboxBattlesEntryInWindowTest, TheBattlesFriendsTabAsksTheMarkedSandbox) {
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsSandbox());
    Player()->SetStutsRub("tok-1");
    Player()->SetPlayerDataString(u"RivoriId", "42");
    Player()->SetPlayerDataInt(u"Energy", 10);
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           PaloLayerBattleButton::kUnlockBattles})
        Player()->AddUnlock(unlock);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived() && NARC::CommandManager::GetInstance()->IsOnline(); }))
        << "the game server answered";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneBattlesLobby::kViewName);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Scenes()->GetCurrentSceneName() == PaloSceneBattlesLobby::kViewName && !Scenes()->IsTransitionBusy(); }))
        << "the lobby opens, not " << Scenes()->GetCurrentSceneName().c_str();
    PaloSceneBattlesLobby* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
    ASSERT_NE(lobby, nullptr);
    // The lobby's loader stands over its tabs, taking their taps, until the current battles are
    // answered: on a loaded machine that outlasts any fixed count of frames, and a click then was
    // lost and the test waited out its bound.
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        palo2d::Node* loader = FindBelow(lobby, "ProjectNode_NetworkLoader");
        return loader && !loader->isVisible();
    })) << "the current battles were answered";
    Pump(30);
    ClickNode(lobby->GetTabButton(kLobbyTabFriends));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return lobby->GetCurrentTab() == kLobbyTabFriends && !Scenes()->IsTransitionBusy(); }));
    Pump(30);
    auto* invite = dynamic_cast<palo2d::ui::Button*>(FindBelow(lobby, "Button_InviteFriends"));
    ASSERT_NE(invite, nullptr);
    NARC::CommandManager::GetInstance()->mOnline = true;
    ClickNode(invite);
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        NARC::CommandManager::GetInstance()->mOnline = true;
        return SandboxQuestion() && !Scenes()->IsTransitionBusy();
    })) << "the sandbox asks";
    const std::string question = SandboxQuestion()->mContent.c_str();
    EXPECT_NE(question.find("Sam Sandbox"), std::string::npos) << question;
    EXPECT_NE(question.find("Sandbox:"), std::string::npos) << "marked as the sandbox: " << question;
    Pump(20);
    Picture("social-entry-battles-friends.png");
    palo2d::Node* yes = FindBelow(ViewNode(PaloSceneGenericPopup::kViewName), "Button_YES");
    ASSERT_NE(yes, nullptr);
    ClickNode(yes);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !SandboxQuestion() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); })) << "a yes signs in";
}

} // namespace
