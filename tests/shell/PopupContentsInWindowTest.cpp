// Popups over the main menu in the product's window, at a small and a large window size, each
// showing what the player came for: the level-up popup the level reached and its rewards, the
// power-up information its uses and coin price, and the mini menu's Log in, on a system without a
// social network, the login error, About's What's new this version's notes, and the day's
// challenge its title, objective, game time and prize, then its objective popup and its HUD. The texts checked are those drawn (every shown label inside
// its window); pictures go to test-screenshots/ in the build folder.
#include "CoveredTexts.h"
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "platform/DeviceServices.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloView.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"
#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "server/CommandManager.h"
#include "gameplay/views/CoScoreView.h"
#include "shell/GstGamePlayState.h"
#include "tutorial/GamePlayScript.h"
#include "services/social/SocialNetworkWrapper.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::Profile::LevelingManager;

// A helper of the shipped definitions, the power-up "Bomb".
constexpr intptr_t kBomb = 104;

class PopupContentsInWindowTest : public ShellTest::ScreensWindowFixture, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    void Shot(const std::string& what) { Picture("popups-" + std::string(GetParam().name) + "-" + what + ".png"); }
    NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }

    void SetUp() override {
        ShellTest::ScreensWindowFixture::SetUp();
        Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &mMisses);
        // The menus and the daily challenges open to the player, their tutorials seen.
        for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                               Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockDailyChallenges,
                               Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockTutorialSeen}) {
            Player()->AddUnlock(unlock);
        }
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000)) << "the main menu";
        CloseEveryPopup();
    }
    void TearDown() override {
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        EXPECT_TRUE(mMisses.empty()) << mMisses.front();
        ShellTest::ScreensWindowFixture::TearDown();
    }
    // The menu's own arrival popups, out of the way of the one under test.
    void CloseEveryPopup() {
        for (int i = 0; i < 8 && Scenes()->HasOpenPopups(); ++i) {
            Scenes()->CloseTopView();
            Pump(30);
        }
    }
    // The text a label of the view draws: empty when it, or any node above it, is hidden.
    static std::string Shown(const char* view, const char* name) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(ViewChild(view, name));
        for (palo2d::Node* node = text; node; node = node->getParent()) {
            if (!node->isVisible()) return std::string();
        }
        return text ? std::string(text->getString().c_str()) : std::string();
    }
    // The level-up card closes around the rows it shows: Claim comes under the last of them, clear
    // of it and with no more than a sliver of room between (in the card's own units).
    void ExpectClaimUnderTheLastRow(const char* view, const char* level) {
        palo2d::Node* card = ViewChild(view, "Panel_Card");
        palo2d::Node* claim = ViewChild(view, "Button_Claim");
        ASSERT_TRUE(card && claim);
        auto bottomOf = [card](palo2d::Node* node) {
            return card->convertToNodeSpace(node->convertToWorldSpace(palo2d::Vec2(0, 0))).y;
        };
        float lowest = bottomOf(ViewChild(view, "ProjectNode_Coins_Energy"));
        std::string last = "the coins";
        for (const char* row : {"Panel_Rewards", "Panel_Unlock1", "Panel_Unlock2"}) {
            palo2d::Node* node = ViewChild(view, row);
            if (ShownNode(node) && bottomOf(node) < lowest) {
                lowest = bottomOf(node);
                last = row;
            }
        }
        const float claimTop = card->convertToNodeSpace(claim->convertToWorldSpace(palo2d::Vec2(0, claim->getContentSize().height))).y;
        EXPECT_LE(lowest - claimTop, 30.0f) << level << ": the room between " << last << " and Claim";
        EXPECT_GE(lowest - claimTop, 0.0f) << level << ": " << last << " reaches into Claim";
        EXPECT_GE(bottomOf(claim), 0.0f) << level << ": Claim lies on the card";
    }
    // Whether the node and every node above it are shown.
    static bool ShownNode(palo2d::Node* node) {
        if (!node) return false;
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return true;
    }
    // Every label the view shows lies whole inside the window: the visible part of the design,
    // in the scene's units.
    void ExpectShownTextsInWindow(const char* view) {
        const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
        const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
        constexpr float kSlack = 3.0f;
        std::vector<palo2d::Node*> nodes{ViewNode(view)};
        int shown = 0;
        while (!nodes.empty()) {
            palo2d::Node* node = nodes.back();
            nodes.pop_back();
            if (!node || !node->isVisible()) continue;
            for (palo2d::Node* child : node->getChildren()) nodes.push_back(child);
            auto* text = dynamic_cast<palo2d::ui::Text*>(node);
            if (!text || text->getString().empty()) continue;
            ++shown;
            const palo2d::Size box = text->getContentSize();
            const palo2d::Vec2 low = text->convertToWorldSpace(palo2d::Vec2(0, 0));
            const palo2d::Vec2 high = text->convertToWorldSpace(palo2d::Vec2(box.width, box.height));
            EXPECT_TRUE(low.x >= origin.x - kSlack && low.y >= origin.y - kSlack && high.x <= origin.x + visible.width + kSlack &&
                        high.y <= origin.y + visible.height + kSlack)
                << view << "/" << node->getName().c_str() << " \"" << text->getString().c_str() << "\" at " << low.x << "," << low.y << " - "
                << high.x << "," << high.y << " outside " << origin.x << "," << origin.y << " + " << visible.width << "x" << visible.height;
        }
        EXPECT_GT(shown, 0) << view;
    }
    // The skill stage's title ("Beginner") stands under the level's ring: its line does not
    // reach the ring's rim.
    void ExpectStageClearOfTheRing(const char* view) {
        auto* stage = dynamic_cast<palo2d::ui::Text*>(ViewChild(view, "Text_levelDesc"));
        palo2d::Node* level = ViewChild(view, "ProjectNode_LevelInfo");
        palo2d::Node* ring = level ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(level, "Image_BG") : nullptr;
        ASSERT_TRUE(stage && ring);
        const palo2d::Rect letters = ShellTest::DrawnTextBox(stage);
        const palo2d::Rect rim = ShellTest::WorldBox(ring);
        EXPECT_LE(letters.getMaxY(), rim.getMinY() + 0.5f) << "\"" << stage->getString().c_str() << "\" reaches the ring: its letters' top at "
                                                              << letters.getMaxY() << ", the ring's foot at " << rim.getMinY();
    }
    // A line that ends inside the address ends after one of its slashes, never inside a word.
    static void ExpectAddressBreaksOnlyAfterASlash(const char* view, const std::string& address) {
        auto* content = dynamic_cast<palo2d::ui::Text*>(ViewChild(view, "Text_Content"));
        ASSERT_TRUE(content && content->getLabelRenderer());
        palo2d::Label* label = content->getLabelRenderer();
        const std::string shown = content->getString().c_str();
        const size_t start = shown.find(address);
        ASSERT_NE(start, std::string::npos);
        const auto& letters = label->getLettersInfo();
        ASSERT_GE(letters.size(), shown.size()) << "one record per unit of an ASCII text";
        int breaks = 0;
        for (size_t i = start + 1; i < start + address.size(); ++i) {
            if (letters[i].lineIndex == letters[i - 1].lineIndex) continue;
            ++breaks;
            EXPECT_EQ(shown[i - 1], '/') << "the address breaks between \"" << shown.substr(start, i - start) << "\" and \""
                                         << shown.substr(i, start + address.size() - i) << "\"";
        }
        (void)breaks;
    }
    std::vector<std::string> mMisses;
};

TEST_P(PopupContentsInWindowTest, TheLevelUpShowsTheLevelReachedAndEachOfItsRewards) {
    // Level 2 gives coins, two Bombs, three spins and the unlock of the Lucky 7; a hidden reward
    // is never shown.
    const std::string levels =
        "{\"xpPerSinglePlayerGame\": 40, \"levels\": ["
        "{\"level\": 1, \"xpToNext\": 100, \"rewards\": []},"
        "{\"level\": 2, \"xpToNext\": 150, \"rewards\": [{\"type\": \"coins\", \"quantity\": 1250}, {\"type\": \"powerup\", \"uId\": 104, \"quantity\": 2},"
        " {\"type\": \"spin\", \"quantity\": 3}, {\"type\": \"powerup\", \"uId\": 107, \"quantity\": 1, \"unlock\": true},"
        " {\"type\": \"coins\", \"quantity\": 99, \"visible\": false}]},"
        "{\"level\": 3, \"xpToNext\": 200, \"rewards\": [{\"type\": \"coins\", \"quantity\": 500}, {\"type\": \"powerup\", \"uId\": 100, \"quantity\": 1}]},"
        "{\"level\": 4, \"xpToNext\": 250, \"rewards\": []}],"
        "\"userSkillAcquisition\": [{\"minLevel\": 1, \"maxLevel\": 10, \"stage\": \"STRID_CORE_LEVEL_CLASSIFICATION_TAG1\"}]}";
    const std::u16string wide(levels.begin(), levels.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"LevelingAwards"));
    LevelingManager* leveling = LevelingManager::GetInstance();
    leveling->HandleMessage(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>("LevelingAwards"));
    Player()->SetLevelIndex(1);
    leveling->HandleMessage(LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    ASSERT_TRUE(leveling->IsLevelUpDue());

    const char* view = Zazi::RivoriApp::PaloSceneLevelUp::kViewName;
    Scenes()->ShowViewByName(view, nullptr);
    ASSERT_TRUE(FramesUntil([&] {
        auto* popup = ViewNode<Zazi::RivoriApp::PaloSceneLevelUp>(view);
        return popup && popup->GetClaimButton() && popup->GetClaimButton()->isVisible();
    }, 20000)) << "the rewards play to the claim button";
    Pump(20);
    Shot("level-up");
    // Column: the label, what the player reads there.
    const struct {
        const char* label;
        std::string text;
    } kShown[] = {
        {"Text_levelDesc", "Beginner"},
        {"Text_CoinsWon", "1,250"},
        {"Text_UsagePU1", "x2"},
        {"Text_Spin_Count", "x3"},
        {"Text_UnlockName1", "Lucky 7"},
        {"Text_UsagePU2", ""},
        {"Text_UsageFinisher", ""},
        {"Text_UnlockName2", ""},
    };
    for (const auto& row : kShown) EXPECT_EQ(Shown(view, row.label), row.text) << row.label;
    auto* level = ViewChild(view, "ProjectNode_LevelInfo");
    ASSERT_NE(level, nullptr);
    auto* title = dynamic_cast<palo2d::ui::Text*>(level->getChildByName("Text_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->getString().c_str()), "2") << "the level reached";
    ExpectShownTextsInWindow(view);
    for (const std::string& covered : ShellTest::CoveredTexts(ViewNode(view))) ADD_FAILURE() << covered;
    ExpectStageClearOfTheRing(view);
    ExpectClaimUnderTheLastRow(view, "rewards and an unlock");

    // Claimed; level 3 gives coins and a power-up alone: no spin count or unlock is left over.
    ClickDrawn(ViewNode<Zazi::RivoriApp::PaloSceneLevelUp>(view)->GetClaimButton());
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(view); }, 20000)) << "the claim closes the popup";
    Player()->SetLevelIndex(2);
    leveling->HandleMessage(LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(2)));
    Scenes()->ShowViewByName(view, nullptr);
    ASSERT_TRUE(FramesUntil([&] {
        auto* popup = ViewNode<Zazi::RivoriApp::PaloSceneLevelUp>(view);
        return popup && popup->GetClaimButton() && popup->GetClaimButton()->isVisible();
    }, 20000));
    Pump(20);
    Shot("level-up-without-spins");
    // The popup may be a fresh one: its title is looked up again.
    auto* again = dynamic_cast<palo2d::ui::Text*>(ViewChild(view, "ProjectNode_LevelInfo")->getChildByName("Text_Title"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again->getString().c_str()), "3");
    for (const auto& row : {std::pair<const char*, std::string>{"Text_CoinsWon", "500"}, {"Text_UsagePU1", "x1"}, {"Text_Spin_Count", ""},
                            {"Text_UnlockName1", ""}}) {
        EXPECT_EQ(Shown(view, row.first), row.second) << row.first;
    }
    ExpectClaimUnderTheLastRow(view, "coins and a power-up");
    ExpectShownTextsInWindow(view);
    ExpectStageClearOfTheRing(view);
}

TEST_P(PopupContentsInWindowTest, ThePowerUpInformationShowsItsUsesAndPrice) {
    // The Bomb, unlocked and not owned: it is bought with coins at the game's start, its price
    // for the three uses a purchase gives.
    Player()->AddUnlock(static_cast<int32_t>(kBomb));
    const char* view = Zazi::RivoriApp::PaloScenePowerUpInfoPopUp::kViewName;
    Scenes()->ShowViewByName(view, reinterpret_cast<void*>(kBomb));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(view) && !Scenes()->IsTransitionBusy(); }, 10000));
    Pump(40);
    Shot("power-up-info");
    const struct {
        const char* label;
        std::string text;
    } kShown[] = {
        {"Text_PowerUp_Title", "Bomb"},
        {"Text_NoOfUses", "Uses: 3"},
        {"Text_Price", "250"},
        {"Text_Use", "Equip"},
        // The shipped definitions give no experience: none is promised.
        {"Text_NextLevel_XP", ""},
        {"Text_Buy", ""},
    };
    for (const auto& row : kShown) EXPECT_EQ(Shown(view, row.label), row.text) << row.label;
    ExpectShownTextsInWindow(view);
    // The Bomb's preview fills the picture area: shown, with the picture its definition names.
    auto* preview = dynamic_cast<palo2d::ui::ImageView*>(ViewChild(view, "Image_PUInfo"));
    ASSERT_NE(preview, nullptr);
    bool previewShown = true;
    for (palo2d::Node* node = preview; node; node = node->getParent()) previewShown = previewShown && node->isVisible();
    EXPECT_TRUE(previewShown) << "the preview or a node above it is hidden";
    EXPECT_EQ(std::string(preview->getTextureFile().c_str()), "HelperPreviews/helper_bomb.png");
    const palo2d::Size picture = preview->getVirtualRendererSize();
    EXPECT_EQ(picture.width, 200.0f);
    EXPECT_EQ(picture.height, 120.0f);
    EXPECT_GT(preview->getDisplayedOpacity(), 0);
    ClickDrawn(ViewChild(view, "Button_Close"));
    EXPECT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(view); }, 10000)) << "its close button closes it";
}

TEST_P(PopupContentsInWindowTest, TheMiniMenusLogInAnswersThatNoSocialNetworkIsHere) {
    // Online, so that the login reaches the social network, which this system does not have.
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true;
    ClickDrawn(ViewChild("BG", "Button_Back"));
    const char* menu = Zazi::RivoriApp::PaloSceneMiniMenu::kViewName;
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(menu) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs)) << "the mini menu";
    Pump(20);
    EXPECT_EQ(Shown(menu, "Text_Login"), "Log in");
    Shot("mini-menu");
    ClickDrawn(ViewChild(menu, "Button_Facebook"));
    const char* popup = Zazi::RivoriApp::PaloSceneGenericPopup::kViewName;
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(popup) && !Scenes()->IsTransitionBusy(); }, 10000)) << "the login's answer";
    Pump(30);
    Shot("mini-menu-login-failed");
    EXPECT_EQ(Shown(popup, "Text_Content"), "No social network is available here. You can play on as a guest; your progress stays on this computer.");
    ExpectShownTextsInWindow(popup);
    Scenes()->CloseTopView();
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(popup); }, 10000));
    auto* button = dynamic_cast<palo2d::ui::Button*>(ViewChild(menu, "Button_Facebook"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "the button answers again";
    EXPECT_FALSE(Zazi::RivoriApp::SocialNetworkWrapper::GetInstance()->IsLoggedIn());
}

TEST_P(PopupContentsInWindowTest, AboutsWhatsNewPagesThroughThisVersionsNotes) {
    const char* about = Zazi::RivoriApp::PaloSceneHelpAbout::kViewName;
    PostView(PaloSceneManager::kMsgChangeScene, about);
    ASSERT_TRUE(SettleIn(about));
    Pump(10);
    EXPECT_EQ(Shown(about, "Button_WhatsNew_Text"), "What's new") << "the notes ship, so the button shows";
    Shot("about");
    ClickDrawn(ViewChild(about, "Button_WhatsNew"));
    const char* pages = Zazi::RivoriApp::PaloScenePagedInfoPopup::kViewName;
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(pages) && !Scenes()->IsTransitionBusy(); }, 10000)) << "the notes open";
    Pump(30);
    Shot("whats-new");
    EXPECT_EQ(Shown(pages, "Text_Header"), "What's new");
    // Each page's title and text, paged with Next as a player does.
    const struct {
        const char* title;
        const char* text;
    } kNotes[] = {
        {"Daily challenges", "Three new challenges every day: meet each objective to win its prize and light its star."},
        {"Power-ups and finishers", "Choose up to three power-ups and a finisher before a game; tap the i on one to read what it does."},
        {"Eleven languages", "Pick your language in the side menu: every screen changes at once."},
    };
    for (size_t page = 0; page < std::size(kNotes); ++page) {
        if (page > 0) {
            ClickDrawn(ViewChild(pages, "Button_Next"));
            Pump(20);
        }
        EXPECT_EQ(Shown(pages, "Text_Title"), kNotes[page].title) << page;
        palo2d::Node* list = ViewChild(pages, "ListView_Description");
        ASSERT_NE(list, nullptr);
        std::string text;
        std::vector<palo2d::Node*> below(list->getChildren().begin(), list->getChildren().end());
        while (!below.empty()) {
            palo2d::Node* node = below.back();
            below.pop_back();
            if (!node->isVisible()) continue;
            if (auto* label = dynamic_cast<palo2d::ui::Text*>(node)) text += label->getString().c_str();
            for (palo2d::Node* child : node->getChildren()) below.push_back(child);
        }
        EXPECT_EQ(text, kNotes[page].text) << page;
        ExpectShownTextsInWindow(pages);
    }
    EXPECT_FALSE(ViewChild(pages, "Button_Next")->isVisible()) << "the last note ends the pages";
    Shot("whats-new-last");
    ClickDrawn(ViewChild(pages, "Button_Close"));
    EXPECT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(pages); }, 10000)) << "its close button closes the notes";
}

// The tutorial's text box placed beside something low on the screen and beside something high
// (as its prompts place it beside the mascot), with the remaining time's text and its tap text at
// the top: the box and its tap text stay inside the window.
TEST_P(PopupContentsInWindowTest, ATutorialBoxPlacedNearAnEdgeStaysInsideTheWindow) {
    using Zazi::RivoriApp::PaloSceneFTUE;
    Scenes()->ShowViewByName(PaloSceneFTUE::kViewName, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneFTUE::kViewName) && !Scenes()->IsTransitionBusy(); }, 10000));
    Pump(10);
    auto* overlay = ViewNode<PaloSceneFTUE>(PaloSceneFTUE::kViewName);
    ASSERT_TRUE(overlay && overlay->mPopup);
    Zazi::RivoriApp::FTUEPopupView* popup = overlay->mPopup;
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
    // Bottom centre, the box the remaining time's prompt uses.
    constexpr int kBoxBottomCentre = 7;
    for (float offset : {-500.0f, 700.0f}) {
        SCOPED_TRACE(offset);
        popup->setPosition(palo2d::Vec2(popup->GetHomePosition().x, popup->GetHomePosition().y + offset));
        popup->Show("STRID_CORE_FTUE_TIMEREMAINING", -1.0f, {}, kBoxBottomCentre, Zazi::RivoriApp::PopupTapMode::TapTextTop);
        Pump(30);
        Shot(std::string("tutorial-box-") + (offset < 0 ? "low" : "high"));
        for (const char* name : {"Panel_Box", "Text_TapToContinue"}) {
            palo2d::Node* node = popup->getChildByName(name);
            ASSERT_NE(node, nullptr) << name;
            const palo2d::Size size = node->getContentSize();
            const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
            const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
            EXPECT_GE(low.y, origin.y - 1.0f) << name << " runs off the bottom";
            EXPECT_LE(high.y, origin.y + visible.height + 1.0f) << name << " runs off the top";
        }
        EXPECT_EQ(Shown(PaloSceneFTUE::kViewName, "Text_Description"), "Watch the clock: score all you can before time runs out!");
        popup->Dismiss();
        Pump(30);
    }
    Scenes()->CloseView(PaloSceneFTUE::kViewName);
}

// A desktop whose opener fails: every link the player taps stays unopened.
std::vector<std::string> gOpened;
int FailingOpener(const char* const* argv) {
    if (argv[0] && argv[1]) gOpened.push_back(argv[1]);
    return 1;
}

// About's links where no web browser opens them: the support link on its about page and the
// licence, the privacy policy and the terms on its legal page each say that the link did not
// open and give its address, and name no setting (the game has none for it).
TEST_P(PopupContentsInWindowTest, AboutsLinksThatNoBrowserOpensSayWhereTheyLead) {
    using Zazi::RivoriApp::PaloSceneHelpAbout;
    const char* about = PaloSceneHelpAbout::kViewName;
    const char* popup = Zazi::RivoriApp::PaloSceneGenericPopup::kViewName;
    Zazi::Brasq::UrlOpener::SetSpawner(&FailingOpener);
    gOpened.clear();
    PostView(PaloSceneManager::kMsgChangeScene, about);
    ASSERT_TRUE(SettleIn(about));
    Pump(10);
    const struct {
        const char* page;
        const char* button;
        std::string address;
    } kLinks[] = {
        {"about", "Button_Support", "https://www.vududa.example/support"},
        {"legal", "Button_Credits", "https://www.vududa.example/legalapp/WEBTERMS/US/en/PC/"},
        {"legal", "Button_Legal", "https://www.vududa.example/privacy"},
        {"legal", "Button_Support", "https://www.vududa.example/terms"},
    };
    for (const auto& link : kLinks) {
        SCOPED_TRACE(std::string(link.page) + " " + link.button);
        if (std::string(link.page) == "legal" && Shown(about, "Text_Title") != "Legal") {
            ClickDrawn(ViewChild(about, "Button_Legal"));
            Pump(20);
            ASSERT_EQ(Shown(about, "Text_Title"), "Legal");
        }
        ClickDrawn(ViewChild(about, link.button));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(popup) && !Scenes()->IsTransitionBusy(); }, 10000)) << "the link's answer";
        Pump(30);
        ASSERT_FALSE(gOpened.empty());
        EXPECT_EQ(gOpened.back(), link.address) << "the link given to the desktop's opener";
        EXPECT_EQ(Shown(popup, "Text_Header"), "Link not opened");
        EXPECT_EQ(Shown(popup, "Text_Content"), "No web browser opened this link on this computer. You can open it yourself: " + link.address);
        ExpectAddressBreaksOnlyAfterASlash(popup, link.address);
        ExpectShownTextsInWindow(popup);
        Shot(std::string("link-not-opened-") + link.page + "-" + link.button);
        Scenes()->CloseTopView();
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(popup) && !Scenes()->IsTransitionBusy(); }, 10000));
        Pump(10);
    }
    Zazi::Brasq::UrlOpener::SetSpawner(nullptr);
}

// Offline with no server set up for this copy, the buttons that need one say what is missing:
// nothing tried the network, and checking the connection cannot help. The store's say that the
// store is unavailable; the tournaments tile's own label says the same as its popup.
TEST_P(PopupContentsInWindowTest, ButtonsThatNeedAServerSayThatNoneIsSetUpHere) {
    using Zazi::RivoriApp::PaloSceneCoverFlow;
    using Zazi::RivoriApp::PaloSceneMiniMenu;
    namespace FTUESteps = Zazi::RivoriApp::Scripting::FTUESteps;
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = false;
    const char* popup = Zazi::RivoriApp::PaloSceneGenericPopup::kViewName;
    const char* coverFlow = PaloSceneCoverFlow::kViewName;
    auto battles = [] {
        auto* entry = dynamic_cast<Zazi::RivoriApp::PaloLayerBattleButton*>(ViewChild(PaloSceneCoverFlow::kViewName, "FileNode_BattleButton"));
        return entry ? static_cast<palo2d::Node*>(entry->GetBattleButton()) : nullptr;
    };
    auto energy = [] {
        palo2d::Node* console = ViewChild(PaloSceneCoverFlow::kViewName, "ProjectNode_EnergyButton");
        return console ? FTUESteps::FindDescendant(console, "Button_Energy") : nullptr;
    };
    const struct {
        const char* what;
        bool fromMiniMenu;
        std::function<palo2d::Node*()> button;
        const char* header;
        const char* content;
    } kButtons[] = {
        {"inbox", true, [] { return ViewChild(PaloSceneMiniMenu::kViewName, "Button_Messages"); }, "No game server",
         "No game server is set up for this copy of the game, so this cannot be used here. Your connection is not the cause."},
        {"coins", false, [] { return ViewChild("BG", "Button_Purse"); }, "Store unavailable",
         "The store cannot be reached on this system. Nothing was bought."},
        {"shop", false, [] { return ViewChild(PaloSceneCoverFlow::kViewName, "Button_Shop"); }, "Store unavailable",
         "The store cannot be reached on this system. Nothing was bought."},
        {"offer", false, [] { return ViewChild(PaloSceneCoverFlow::kViewName, "Button_LimitedOffer"); }, "No game server",
         "No game server is set up for this copy of the game, so this cannot be used here. Your connection is not the cause."},
        {"energy", false, energy, "No game server",
         "No game server is set up for this copy of the game, so this cannot be used here. Your connection is not the cause."},
        {"battles", false, battles, "No game server",
         "No game server is set up for this copy of the game, so this cannot be used here. Your connection is not the cause."},
    };
    bool unlocked = false;
    for (const auto& row : kButtons) {
        SCOPED_TRACE(row.what);
        if (!row.fromMiniMenu && !unlocked) {
            // Battles and tournaments open to the player, and the menu again, its entries reading
            // the unlocks (by way of another screen, whose header's back arrow is not used here).
            unlocked = true;
            for (int32_t unlock : {Zazi::RivoriApp::PaloLayerBattleButton::kUnlockBattles,
                                   Zazi::RivoriApp::PaloLayerTournamentButton::kUnlockTournaments}) {
                Player()->AddUnlock(unlock);
            }
            PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneHelpAbout::kViewName);
            ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName));
            PostView(PaloSceneManager::kMsgChangeScene, coverFlow);
            ASSERT_TRUE(SettleIn(coverFlow));
            ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000)) << "the main menu";
            CloseEveryPopup();
        }
        if (row.fromMiniMenu) {
            ClickDrawn(ViewChild("BG", "Button_Back"));
            ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); },
                                    kSettleGameMs));
            Pump(20);
        }
        palo2d::Node* button = row.button();
        ASSERT_NE(button, nullptr);
        ClickDrawn(button);
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(popup) && !Scenes()->IsTransitionBusy(); }, 10000))
            << "the answer, over " << Scenes()->GetCurrentSceneName().c_str() << " with " << Scenes()->GetPopups().size() << " popups";
        Pump(30);
        Shot(std::string("no-server-") + row.what);
        EXPECT_EQ(Shown(popup, "Text_Header"), row.header);
        EXPECT_EQ(Shown(popup, "Text_Content"), row.content);
        ExpectShownTextsInWindow(popup);
        CloseEveryPopup();
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(popup) && !Scenes()->IsTransitionBusy(); }, 10000));
        if (Scenes()->IsViewOpen(PaloSceneMiniMenu::kViewName)) Scenes()->CloseTopView();
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, kSettleGameMs));
    }
    auto* tile = dynamic_cast<Zazi::RivoriApp::PaloLayerTournamentButton*>(ViewChild(coverFlow, "FileNode_TournamentButton"));
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->GetButtonState(), Zazi::RivoriApp::PaloLayerTournamentButton::kStateNoConnection);
    palo2d::Node* label = FTUESteps::FindDescendant(tile, "Text_NoConnection");
    auto* text = dynamic_cast<palo2d::ui::Text*>(label);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(ShownNode(text)) << "the tile's label shows";
    EXPECT_EQ(std::string(text->getString().c_str()), "No game server");
}

// The mini menu's saved player while offline: the player is kept on this computer (no remote
// store is set up), which needs no connection, so the button offers to keep them rather than
// answering that there is no connection.
TEST_P(PopupContentsInWindowTest, TheMiniMenusSavedPlayerNeedsNoConnection) {
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = false;
    ClickDrawn(ViewChild("BG", "Button_Back"));
    const char* menu = Zazi::RivoriApp::PaloSceneMiniMenu::kViewName;
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(menu) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs)) << "the mini menu";
    Pump(20);
    ClickDrawn(ViewChild(menu, "Button_cloud"));
    const char* popup = Zazi::RivoriApp::PaloSceneGenericPopup::kViewName;
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(popup) && !Scenes()->IsTransitionBusy(); }, 10000)) << "the button's answer";
    Pump(30);
    Shot("mini-menu-saved-player-offline");
    EXPECT_EQ(Shown(popup, "Text_Header"), "Saved player") << "not the no-connection popup";
    EXPECT_EQ(Shown(popup, "Text_Content"),
              "Keep a copy of your player on this computer? No cloud save is set up: nothing leaves this computer.");
    ExpectShownTextsInWindow(popup);
    Scenes()->CloseTopView();
}

// The energy bar and the popup its "+" opens, with the energy full and then two short: the bar
// names the time to wait only when there is one, and the popup shows Buy only when it sells
// something, in the middle of its row.
TEST_P(PopupContentsInWindowTest, TheEnergyBarAndItsPopupSayWhenTheEnergyIsFull) {
    using Zazi::RivoriApp::PaloSceneNeedMoreCoinsAndEnergyPopUp;
    using Zazi::RivoriApp::PlayerWalletCounters;
    const char* menu = Zazi::RivoriApp::PaloSceneCoverFlow::kViewName;
    const char* popup = PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName;
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    // The middle of the popup's body across, and the middle of a node, in the scene's units.
    auto middleOf = [](palo2d::Node* node) {
        const palo2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2)).x;
    };
    const struct {
        const char* what;
        int32_t short_;
        const char* label;
        bool timer;
        const char* title;
        bool buy;
    } kCases[] = {
        {"full", 0, "Energy full", false, "Energy full", false},
        {"two-short", 2, "Next energy", true, "Need more energy?", true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.what);
        if (row.short_ > 0) Player()->AddEnergy(-row.short_);
        wallet->RefreshEnergy();
        Pump(40);
        EXPECT_EQ(Shown(menu, "Text_NextEnergy"), row.label);
        EXPECT_EQ(!Shown(menu, "Text_NewEnergyTimer").empty(), row.timer) << "\"" << Shown(menu, "Text_NewEnergyTimer") << "\"";
        Shot(std::string("energy-bar-") + row.what);
        ClickDrawn(ViewChild(menu, "Button_BuyEnergy"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(popup) && !Scenes()->IsTransitionBusy(); }, 10000)) << "the + opens the popup";
        Pump(30);
        Shot(std::string("energy-popup-") + row.what);
        EXPECT_EQ(Shown(popup, "Text_MoreCoinsNeeded"), row.title);
        palo2d::Node* buy = ViewChild(popup, "Button_Buy");
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(ShownNode(buy), row.buy) << "Buy is shown only with something to sell";
        // No store is reached here: the pack has no price to name, and no "For" stands alone.
        EXPECT_EQ(Shown(popup, "Text_Price"), "") << "an unpriced pack's price";
        if (row.buy) EXPECT_NEAR(middleOf(buy), middleOf(ViewChild(popup, "Panel_Body")), 2.0f) << "Buy alone stands in the middle";
        ExpectShownTextsInWindow(popup);
        ClickDrawn(ViewChild(popup, "Button_Close"));
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(popup) && MainMenuAtRest(); }, 10000)) << "Close closes it";
    }
}

// Last of the suite: it plays a game.
TEST_P(PopupContentsInWindowTest, TheDailyChallengeShowsItsObjectiveTimeAndPrizeAndTheGameItsObjective) {
    using Zazi::RivoriApp::PaloLayerDailyChallengeView;
    // The shipped game time, which the challenge's rules keep.
    ASSERT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"CoreMechanicsCoefficients.GameTimeInMs"), 120000);
    auto* menu = ViewNode(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ASSERT_NE(menu, nullptr);
    auto* panel = dynamic_cast<PaloLayerDailyChallengeView*>(menu->getChildByName(PaloLayerDailyChallengeView::kNodeName));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && panel->GetState() == PaloLayerDailyChallengeView::kStateActive; }, 60000))
        << "the panel has the day's challenges";
    CloseEveryPopup();
    ClickDrawn(panel->getChildByName("Button_Expand"));
    ASSERT_TRUE(FramesUntil([&] { return panel->IsExpanded() && MainMenuAtRest(); }, kSettleGameMs)) << "the panel pops out";
    Pump(10);
    Shot("daily-challenge-panel");
    const char* view = Zazi::RivoriApp::PaloSceneCoverFlow::kViewName;
    const struct {
        const char* label;
        std::string text;
    } kShown[] = {
        {"Text_Challenge123", "Warm Up 1"},
        {"Text_ObjectiveTitle", "Objective"},
        {"Text_Objective", "Rows to clear: 10"},
        {"Text_Time", "2 min"},
        {"Text_Coins", "50"},
    };
    for (const auto& row : kShown) EXPECT_EQ(Shown(view, row.label), row.text) << row.label;
    ExpectShownTextsInWindow(view);
    // The challenge asks for no power-up: no box for them stands empty under the time.
    EXPECT_FALSE(ShownNode(panel->getChildByName("Panel_PU"))) << "the power-ups' box of a challenge that asks for none";

    // The panel's i: the objective's page, as the game opens it.
    ClickDrawn(panel->getChildByName("Button_Info"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible("Popup_WhatsNew") && !Scenes()->IsTransitionBusy(); }, 10000))
        << "the panel's i opens the objective's page";
    Pump(30);
    Shot("daily-challenge-panel-info");
    EXPECT_EQ(Shown("Popup_WhatsNew", "Text_Header"), "Objective");
    EXPECT_EQ(Shown("Popup_WhatsNew", "Text_Title"), "Rows cleared") << "the page of the challenge's objective";
    ExpectShownTextsInWindow("Popup_WhatsNew");
    Scenes()->CloseTopView();
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen("Popup_WhatsNew") && MainMenuAtRest(); }, 10000));
    Pump(10);

    // Play: the game opens on the objective's page, then runs with the objective in its HUD.
    ClickDrawn(panel->getChildByName("Button_PLAY"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && Scenes()->IsViewVisible("Popup_WhatsNew"); }, 60000))
        << "the objective's page";
    Pump(30);
    Shot("daily-challenge-objective");
    EXPECT_EQ(Shown("Popup_WhatsNew", "Text_Header"), "Objective");
    EXPECT_EQ(Shown("Popup_WhatsNew", "Text_Title"), "Rows cleared");
    ExpectShownTextsInWindow("Popup_WhatsNew");
    int waited = 0;
    ASSERT_TRUE(FramesUntil([&] {
        if (Play() && Play()->IsEngineRunning()) return true;
        if (++waited % 30 != 0) return false;
        // The page's continue, then the objective's banner over the board, each wait for a tap.
        if (Scenes()->IsViewVisible("Popup_WhatsNew")) {
            palo2d::Node* onward = ViewChild("Popup_WhatsNew", "Button_Continue");
            if (!onward || !onward->isVisible()) onward = ViewChild("Popup_WhatsNew", "Button_Close");
            if (onward && onward->isVisible()) ClickDrawn(onward);
            return false;
        }
        palo2d::Node* touch = ViewChild("PaloSceneGame", "Panel_Touch");
        if (touch && touch->isVisible()) ClickDrawn(touch);
        return false;
    }, 60000)) << "the challenge is played";
    Pump(20);
    Shot("daily-challenge-hud");
    auto* score = dynamic_cast<Zazi::RivoriApp::CoScoreView*>(Play()->GetScript()->GetScoreView());
    ASSERT_NE(score, nullptr);
    const kelvstl::string16& label = score->GetLabelText().GetText();
    const kelvstl::string16& progress = score->GetInfoText().GetText();
    EXPECT_EQ(std::string(label.begin(), label.end()), "Rows cleared");
    EXPECT_EQ(std::string(progress.begin(), progress.end()), "0 / 10");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopupContentsInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"small", 480, 800}, ShellTest::WalkSize{"large", 1080, 1920}), ShellTest::WalkSizeName);

} // namespace
