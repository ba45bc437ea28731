// The edit-profile, achievements and inbox screens in the product's window, reached from the main
// menu as a player does: the header's button opens the mini menu, whose edit-profile button opens
// the profile, where the name is typed through the window's text input (a wrong letter taken back
// with Backspace, Return to end) and a picture is clicked; OK stores both and returns. A finished
// first tier's toast shows over the menu, the achievements screen claims it, and the inbox, offline,
// gives the no-internet popup and, once online, its empty state. Each is left again with Escape.
// Pictures go to test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/menus/PaloLayerAchievementItem.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneAchievements.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneInboxMessages.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "server/CommandManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneAchievements;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneEditProfile;
using Zazi::RivoriApp::PaloSceneInboxMessages;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneMiniMenu;

// The screens' board violet.

class ProfileScreensInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    bool MenuAtRest() {
        auto* menu = dynamic_cast<PaloSceneCoverFlow*>(ViewNode(PaloSceneCoverFlow::kViewName));
        // The mini menu gone too, not still sliding out over the header's button.
        return Scenes()->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !Scenes()->IsTransitionBusy() &&
               Scenes()->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating() && !Scenes()->HasOpenPopups() &&
               !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName);
    }
    // The header's button opens the mini menu, unless going back has already brought it.
    void OpenMiniMenu() {
        if (!Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName)) ClickNode(ViewChild("BG", "Button_Back"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs))
            << "the header's button opens the mini menu";
        Pump(20);
    }
    // Typed text as the window's text input gives it.
    void TypeText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Pump(2);
    }
    bool MiniMenuOpen() { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); }
    // A screen the mini menu opened: Escape goes back to the mini menu, and again to the main menu.
    // A click where the window draws the design point (640 x 1136 shown whole and centred).
    void ClickDesignPoint(float x, float y) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const float scale = std::min(static_cast<float>(width) / 640.0f, static_cast<float>(height) / 1136.0f);
        Click(static_cast<int>(std::lround((width - 640.0f * scale) / 2 + x * scale)),
              static_cast<int>(std::lround((height - 1136.0f * scale) / 2 + y * scale)));
    }
    void LeaveWithEscape() {
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, 60000)) << "Escape goes back to the mini menu";
        Pump(20);
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000)) << "and Escape again to the main menu";
        Pump(5);
    }
};

TEST_F(ProfileScreensInWindowTest, APlayerNamesThemselfPicksAPictureClaimsAnAchievementAndOpensTheInbox) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();

    // The profile, from the mini menu's edit button.
    OpenMiniMenu();
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_EditProfile"));
    ASSERT_TRUE(SettleIn(PaloSceneEditProfile::kViewName));
    Pump(10);
    auto* profile = dynamic_cast<PaloSceneEditProfile*>(ViewNode(PaloSceneEditProfile::kViewName));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(TextOf(PaloSceneEditProfile::kViewName, "Text_ProfileName"), "Tap to enter your name");
    EXPECT_GT(Shoot("profile-1-new.png", 40, 120, 600, 900, ShellTest::kBoardViolet), 20000);
    // A click on the name field starts the window's text input; a wrong letter goes with Backspace.
    ClickNode(profile->GetNamePanel());
    Pump(3);
    ASSERT_TRUE(profile->IsEditing());
    TypeText("Zo\xC3\xAB");
    Key(SDLK_BACKSPACE);
    TypeText("e Rivers");
    EXPECT_EQ(std::string(profile->GetName().c_str()), "Zoe Rivers");
    Key(SDLK_RETURN);
    Pump(3);
    EXPECT_FALSE(profile->IsEditing()) << "Return ends the entry";
    EXPECT_EQ(TextOf(PaloSceneEditProfile::kViewName, "Text_ProfileName"), "Zoe Rivers");
    // The fifth picture, clicked where it is drawn.
    std::vector<Zazi::RivoriApp::PaloLayerProfilePicItem*> items;
    for (palo2d::Node* child : profile->GetAvatarGrid()->getChildren()) {
        if (auto* item = dynamic_cast<Zazi::RivoriApp::PaloLayerProfilePicItem*>(child)) items.push_back(item);
    }
    ASSERT_EQ(items.size(), 8u) << "the shipped pictures";
    ClickNode(items[4]);
    EXPECT_EQ(profile->GetPictureId(), 5);
    EXPECT_EQ(items[4]->GetState(), Zazi::RivoriApp::PaloLayerProfilePicItem::kSelected);
    EXPECT_GT(Shoot("profile-2-named.png", 40, 120, 600, 900, ShellTest::kBoardViolet), 20000);
    ClickNode(profile->GetOkButton());
    ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, 60000)) << "OK goes back to the mini menu";
    Pump(20);
    EXPECT_EQ(std::string(player->GetPlayerDataString(u"AvatarName").c_str()), "Zoe Rivers");
    EXPECT_EQ(player->GetPlayerDataAvatarIconId(), 5);
    OpenMiniMenu();
    EXPECT_EQ(TextOf(PaloSceneMiniMenu::kViewName, "Text_Name"), "Zoe Rivers") << "the mini menu shows the new name";
    EXPECT_GT(Shoot("profile-3-mini-menu.png", 0, 0, 440, 1100, ShellTest::kBoardViolet), 20000);
    Click(580, 500);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));

    // Three games played: the first tier of "games" is complete, and its toast shows over the menu.
    Zazi::RivoriApp::StatsManager* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    Zazi::RivoriApp::GoalStatus* firstTier = stats->FindGoalStatus(1);
    ASSERT_NE(firstTier, nullptr);
    firstTier->SetProgress(3);
    ASSERT_EQ(firstTier->mState, Zazi::RivoriApp::GoalStatus::kStateClaimable);
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(Zazi::RivoriApp::PaloPopupAchievementToast::kViewName); }, kSettleGameMs));
    Pump(15);
    Picture("achievement-1-toast.png");
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(Zazi::RivoriApp::PaloPopupAchievementToast::kViewName); }, kSettleGameMs))
        << "the toast closes by itself";

    // The achievements, from the mini menu; the first row's claim pays the tier's coins.
    OpenMiniMenu();
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Achievements"));
    ASSERT_TRUE(SettleIn(PaloSceneAchievements::kViewName));
    Pump(10);
    auto* achievements = dynamic_cast<PaloSceneAchievements*>(ViewNode(PaloSceneAchievements::kViewName));
    ASSERT_TRUE(achievements && achievements->GetList());
    Zazi::RivoriApp::PaloLayerAchievementItem* first = nullptr;
    for (palo2d::Node* node : achievements->GetList()->getItemNodes()) {
        auto* row = dynamic_cast<Zazi::RivoriApp::PaloLayerAchievementItem*>(node);
        if (row && row->GetIndex() == 0) first = row;
    }
    ASSERT_NE(first, nullptr) << achievements->GetList()->getItemNodes().size() << " rows for "
                              << stats->GetAchievementGroups().size() << " achievements";
    ASSERT_TRUE(first->GetClaimButton() && first->GetClaimButton()->isVisible()) << "the complete tier offers its claim";
    EXPECT_GT(Shoot("achievements-1-claimable.png", 40, 120, 600, 900, ShellTest::kBoardViolet), 20000);
    const int64_t coins = player->CoinCount();
    ClickNode(first->GetClaimButton());
    Pump(20);
    EXPECT_GT(player->CoinCount(), coins) << "the claim pays";
    EXPECT_EQ(firstTier->mState, Zazi::RivoriApp::GoalStatus::kStateClaimed);
    EXPECT_EQ(first->GetShownAnimation(), Zazi::RivoriApp::PaloLayerAchievementItem::kAnimOneStar);
    EXPECT_FALSE(first->GetClaimButton()->isVisible());
    EXPECT_GT(Shoot("achievements-2-claimed.png", 40, 120, 600, 900, ShellTest::kBoardViolet), 20000);
    LeaveWithEscape();

    // The inbox while offline: the no-internet popup, closed again.
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = false;
    OpenMiniMenu();
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Messages"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName); }, kSettleGameMs))
        << "offline, the inbox is the no-internet popup";
    Pump(15);
    Picture("inbox-1-offline.png");
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName); }, kSettleGameMs));
    Pump(5);
    if (Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName)) Click(580, 500);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs));

    // Online with an empty inbox (no inbox server here): the empty state.
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true;
    OpenMiniMenu();
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Messages"));
    ASSERT_TRUE(SettleIn(PaloSceneInboxMessages::kViewName));
    Pump(10);
    auto* inbox = dynamic_cast<PaloSceneInboxMessages*>(ViewNode(PaloSceneInboxMessages::kViewName));
    ASSERT_TRUE(inbox && inbox->GetEmptyText());
    EXPECT_TRUE(inbox->GetEmptyText()->isVisible());
    ASSERT_NE(inbox->GetEmptyPicture(), nullptr);
    EXPECT_TRUE(inbox->GetEmptyPicture()->isVisible()) << "the empty inbox shows its envelope with its text";
    EXPECT_GT(Shoot("inbox-2-empty.png", 40, 120, 600, 900, ShellTest::kBoardViolet), 20000);
    LeaveWithEscape();
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = false;

    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

// A screen shown over the main menu holds the player's clicks: a click where the menu's play
// button lies beneath lands on the screen in front (here on nothing), never on the menu.
TEST_F(ProfileScreensInWindowTest, ClicksOnEditProfileNeverReachTheMainMenuBeneath) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);
    palo2d::Node* play = ViewChild(PaloSceneCoverFlow::kViewName, "Button_Play");
    ASSERT_NE(play, nullptr);
    // From the mini menu's edit button.
    OpenMiniMenu();
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_EditProfile"));
    ASSERT_TRUE(SettleIn(PaloSceneEditProfile::kViewName));
    Pump(20);
    ClickDesignPoint(245, 675);
    Pump(30);
    EXPECT_EQ(std::string(Scenes()->GetCurrentSceneName().c_str()), PaloSceneEditProfile::kViewName)
        << "the click went through to the main menu's play";
    LeaveWithEscape();
    // As the battles' button opens it for a player without a name.
    ASSERT_TRUE(Scenes()->ShowViewByName(PaloSceneEditProfile::kViewName, reinterpret_cast<void*>(intptr_t{3})));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneEditProfile::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    Pump(20);
    Picture("edit-profile-over-menu.png");
    // Within the play button's area, on the board's line above the pictures: on no control.
    const palo2d::Vec2 corner = play->convertToWorldSpace(palo2d::Vec2(0, 0));
    ASSERT_LT(corner.x, 245.0f);
    ASSERT_LT(corner.y, 675.0f);
    ASSERT_GT(corner.y + play->getContentSize().height, 675.0f);
    ClickDesignPoint(245, 675);
    Pump(30);
    EXPECT_TRUE(Scenes()->IsViewOpen(PaloSceneEditProfile::kViewName));
    // A play that went through would open the selection once the popup goes.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(PaloSceneEditProfile::kViewName); }, kSettleGameMs));
    Pump(60);
    EXPECT_EQ(std::string(Scenes()->GetCurrentSceneName().c_str()), PaloSceneCoverFlow::kViewName)
        << "the click went through to the main menu's play";
}

} // namespace
