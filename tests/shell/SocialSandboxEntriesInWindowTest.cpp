// The social network's local sandbox asked from the sign-in entries of the menus, in the
// product's window without a game server (the game held online, as the sign-in asks): the mini
// menu's and the profile editor's sign-in
// buttons each open the sandbox's question (marked as a sandbox, naming the sandbox's player and
// saying no coins, as none are paid here); a cancel leaves the player signed out and the entry
// ready again, a yes signs in. The pictures go to test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "palo/widgets/Button.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "server/CommandManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "support/SourceTree.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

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
        Shoot(std::string("social-entry-") + (row.mView == PaloSceneMiniMenu::kViewName ? "minimenu" : "editprofile") + ".png", 0, 0, 0, 0,
              ShellTest::kMenuConsoleRim);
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
}

} // namespace
