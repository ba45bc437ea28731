// The mini menu, the options, the language selection, help and about, and the header's small
// widgets over the shipped registry and scene files, on the test's clock: the control mode always
// leaves exactly one mode chosen and writes the setting the next start reads, the audio switches
// act at once, the language buttons and labels follow the language ids, help and about's links,
// the credits markup, the experience ring's arithmetic, the level ladder, and a menu opened and
// closed again and again keeps no handler.
#include "BootScreensFixture.h"

#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "palo/scene/ProgressTimer.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "server/BackendSettings.h"
#include "services/social/SocialNetworkWrapper.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/menus/PaloLayerLevelPurse.h"
#include "screens/menus/PaloLayerMenuButton.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneLanguageSelection.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/menus/PaloSceneOptions.h"
#include "screens/menus/SettingsScreenReaders.h"
#include "app/LanguageConfig.h"
#include "data/resources/PackTool.h"
#include "data/strings/StringManager.h"
#include "game/play/HeadlessTexts.h"
#include "support/StatsDoubles.h"
#include "support/PackedResourceScope.h"
#include "support/ScriptedSocialProvider.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloLayerLevelCard;
using Zazi::RivoriApp::PaloLayerLevelProgress;
using Zazi::RivoriApp::PaloLayerLevelPurse;
using Zazi::RivoriApp::PaloLayerMenuButton;
using Zazi::RivoriApp::PaloLayerProfilePicItem;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneHelpAbout;
using Zazi::RivoriApp::PaloSceneLanguageSelection;
using Zazi::RivoriApp::PaloSceneMiniMenu;
using Zazi::RivoriApp::PaloSceneOptions;
using Zazi::RivoriApp::LevelLadderState;

// The audio, language and back messages the settings send, in order.
class SettingsTrace : public Zazi::Messaging::IHandler {
public:
    static constexpr unsigned kIds[] = {692, 693, 694, 695, 911, 271, 453, 455, 356, 878};
    bool HandleMessage(unsigned int id, void*) override {
        trace.push_back(id);
        return false;
    }
    std::vector<unsigned> Take() { return std::exchange(trace, {}); }
    std::vector<unsigned> trace;
};

class SettingsScreensTest : public BootScreensTest {
protected:
    SettingsScreensTest() {
        EXPECT_TRUE(Zazi::RivoriApp::SettingsScreenReadersRegistered());
        (void)PaloSceneCoverFlow::IsRegistered();
        (void)PaloLayerMenuButton::IsRegistered();
        for (unsigned id : SettingsTrace::kIds) Game()->AddHandler(&mTrace, id, false, 1000);
        // The session the next game reads its control from, set from the stored control as the
        // first screen sets it.
        Session()->SetUsingOneInput(!Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled());
    }
    ~SettingsScreensTest() override {
        for (unsigned id : SettingsTrace::kIds) Game()->RemoveHandler(&mTrace, id);
    }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    void ShowScene(const char* view) {
        mScenes->ChangeScene(view, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == view; })) << view;
        Tick(20);
    }
    PaloSceneMiniMenu* MiniMenu() const { return Screen<PaloSceneMiniMenu>(PaloSceneMiniMenu::kViewName); }
    void OpenMiniMenu() {
        mScenes->ShowViewByName(PaloSceneMiniMenu::kViewName, nullptr);
        ASSERT_TRUE(TickUntil([&] { return MiniMenu() && mScenes->IsViewVisible(PaloSceneMiniMenu::kViewName); }));
        Tick(20);
    }
    void CloseMiniMenu() {
        mScenes->CloseTopView();
        ASSERT_TRUE(TickUntil([&] { return !mScenes->IsViewVisible(PaloSceneMiniMenu::kViewName); }));
    }
    template <typename T>
    T* MenuChild(const char* name) const {
        return Child<T>(PaloSceneMiniMenu::kViewName, name);
    }
    // The mini menu's two control boxes (one-touch, swipe), the menu opened over the cover flow.
    std::pair<palo2d::ui::CheckBox*, palo2d::ui::CheckBox*> OpenControlBoxes() {
        ShowScene(PaloSceneCoverFlow::kViewName);
        OpenMiniMenu();
        return {MenuChild<palo2d::ui::CheckBox>("CheckBox_OneTouch"), MenuChild<palo2d::ui::CheckBox>("CheckBox_Swipe")};
    }
    bool SwipeStored() { return GetBool(u"DeviceSettings.SwipeControlsEnabled"); }
    static Zazi::RivoriCore::GameSession* Session() { return Zazi::RivoriApp::ProfileGameSession::Attach(); }

    SettingsTrace mTrace;
};

TEST_F(SettingsScreensTest, TheMiniMenusControlModeAlwaysLeavesOneModeAndWritesWhatTheNextStartReads) {
    const auto [oneTouch, swipe] = OpenControlBoxes();
    ASSERT_NE(oneTouch, nullptr);
    ASSERT_NE(swipe, nullptr);
    // A player who never chose plays at one-touch, and the menu shows that.
    EXPECT_FALSE(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled());
    EXPECT_TRUE(oneTouch->isSelected());
    EXPECT_FALSE(swipe->isSelected());
    // Both buttons run the toggle, which turns the mode over whichever is active (the window test
    // clicks them).
    for (bool swipeAfter : {true, false, true, false}) {
        MiniMenu()->ToggleControlMode();
        EXPECT_EQ(swipe->isSelected(), swipeAfter);
        EXPECT_NE(swipe->isSelected(), oneTouch->isSelected()) << "exactly one mode";
        EXPECT_EQ(SwipeStored(), swipeAfter);
        EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled(), swipeAfter);
        EXPECT_EQ(Session()->IsUsingOneInput(), !swipeAfter) << "the next game's control";
    }
    // A spoilt pair (both shown selected) still comes out with one mode.
    oneTouch->setSelected(true);
    swipe->setSelected(true);
    MiniMenu()->ToggleControlMode();
    EXPECT_NE(swipe->isSelected(), oneTouch->isSelected());
    EXPECT_EQ(SwipeStored(), swipe->isSelected());
    // Each change is written to the device settings' file at once, which the next start reads.
    auto savedSettings = [&] {
        std::stringstream text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mHome)) {
            if (entry.path().filename() == "DeviceSettings.json") text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        }
        return text.str();
    };
    const std::string before = savedSettings();
    ASSERT_FALSE(before.empty());
    MiniMenu()->ToggleControlMode();
    EXPECT_NE(savedSettings(), before);
}

TEST_F(SettingsScreensTest, TheControlBoxesShowTheControlInPlayWhenTheCommandLineChoseIt) {
    // Started with --swipe and the setting never written: the game plays swipe, and so the boxes
    // say; one toggle then takes the player to one-touch, in the session and in the setting.
    Session()->SetUsingOneInput(false);
    ASSERT_FALSE(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled());
    const auto [oneTouch, swipe] = OpenControlBoxes();
    ASSERT_NE(oneTouch, nullptr);
    ASSERT_NE(swipe, nullptr);
    EXPECT_TRUE(swipe->isSelected());
    EXPECT_FALSE(oneTouch->isSelected());
    MiniMenu()->ToggleControlMode();
    EXPECT_TRUE(oneTouch->isSelected());
    EXPECT_TRUE(Session()->IsUsingOneInput());
    EXPECT_FALSE(SwipeStored());
    // The other way round: --one-touch over a stored swipe.
    CloseMiniMenu();
    SetDevice(u"DeviceSettings.SwipeControlsEnabled", true);
    Session()->SetUsingOneInput(true);
    OpenMiniMenu();
    EXPECT_TRUE(MenuChild<palo2d::ui::CheckBox>("CheckBox_OneTouch")->isSelected());
    EXPECT_FALSE(MenuChild<palo2d::ui::CheckBox>("CheckBox_Swipe")->isSelected());
}

TEST_F(SettingsScreensTest, AnUnderAgePlayersLockStandsBesideTheLogInCaptionNotOverIt) {
    SetDevice(u"DeviceSettings.LockFbForUnderageUsers", true);
    ShowScene(PaloSceneCoverFlow::kViewName);
    OpenMiniMenu();
    auto* button = MenuChild<palo2d::ui::Button>("Button_Facebook");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "locked";
    palo2d::Node* lock = nullptr;
    palo2d::ui::Text* caption = nullptr;
    for (palo2d::Node* child : button->getChildren()) {
        if (auto* text = dynamic_cast<palo2d::ui::Text*>(child)) caption = text;
        else lock = child;
    }
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(caption, nullptr);
    const palo2d::Rect text = caption->getBoundingBox();
    const palo2d::Rect padlock = lock->getBoundingBox();
    EXPECT_GT(text.size.width, 0.0f);
    EXPECT_LE(text.getMaxX(), padlock.getMinX()) << "the caption ends left of the lock";
    EXPECT_GE(text.getMinX(), 0.0f) << "and starts inside the button";
    EXPECT_LE(padlock.getMaxX(), button->getContentSize().width + 0.5f) << "the lock stays on its button";
}

TEST_F(SettingsScreensTest, TheMiniMenusAudioSwitchesActAtOnceAndEveryOpeningAppliesTheStoredSettings) {
    ShowScene(PaloSceneCoverFlow::kViewName);
    SetDevice(u"DeviceSettings.SFXEnabled", true);
    SetDevice(u"DeviceSettings.BGMEnabled", false);
    mTrace.Take();
    OpenMiniMenu();
    EXPECT_EQ(mTrace.Take(), (std::vector<unsigned>{694, 693})) << "music first, then the effects, as stored";
    EXPECT_TRUE(MenuChild<palo2d::ui::CheckBox>("CheckBox_SFX")->isSelected());
    EXPECT_FALSE(MenuChild<palo2d::ui::CheckBox>("CheckBox_Music")->isSelected());
    MiniMenu()->ToggleSoundEffects();
    MiniMenu()->ToggleMusic();
    EXPECT_EQ(mTrace.Take(), (std::vector<unsigned>{692, 695}));
    EXPECT_FALSE(MenuChild<palo2d::ui::CheckBox>("CheckBox_SFX")->isSelected());
    EXPECT_TRUE(MenuChild<palo2d::ui::CheckBox>("CheckBox_Music")->isSelected());
    // A setting changed elsewhere shows and acts on the next opening.
    CloseMiniMenu();
    SetDevice(u"DeviceSettings.BGMEnabled", true);
    SetDevice(u"DeviceSettings.SFXEnabled", false);
    mTrace.Take();
    OpenMiniMenu();
    EXPECT_EQ(mTrace.Take(), (std::vector<unsigned>{695, 692}));
    EXPECT_TRUE(MenuChild<palo2d::ui::CheckBox>("CheckBox_Music")->isSelected());
}

TEST_F(SettingsScreensTest, OpeningAndClosingTheMiniMenuAgainAndAgainLeavesNoHandler) {
    ShowScene(PaloSceneCoverFlow::kViewName);
    for (int round = 0; round < 4; ++round) {
        OpenMiniMenu();
        PaloSceneMiniMenu* menu = MiniMenu();
        EXPECT_TRUE(Game()->IsHandlerRegistered(menu, Zazi::RivoriApp::PaloLayerUnifiedHeader::kMsgProfileRefreshed)) << round;
        // A login attempt listens to three more answers until the next hide.
        if (round % 2 == 1) {
            menu->OnSocialButton();
            EXPECT_TRUE(Game()->IsHandlerRegistered(menu, Zazi::RivoriApp::SocialNetworkWrapper::kMsgLoginFailed)) << round;
            EXPECT_FALSE(MenuChild<palo2d::ui::Button>("Button_Facebook")->isEnabled()) << round << ": disabled while it runs";
        }
        CloseMiniMenu();
        EXPECT_FALSE(Game()->IsHandlerRegistered(menu, 0)) << round << ": no id at all";
    }
    // A failed login enables the button again.
    OpenMiniMenu();
    MiniMenu()->OnSocialButton();
    Game()->MessageSend(Zazi::RivoriApp::SocialNetworkWrapper::kMsgLoginFailed);
    EXPECT_TRUE(MenuChild<palo2d::ui::Button>("Button_Facebook")->isEnabled());
}

TEST_F(SettingsScreensTest, SignedInTheMiniMenuShowsTheSocialNameAndNoProfileEditing) {
    TestSupport::ScriptedSocialProvider network;
    network.mLoginOutcome = Zazi::RivoriApp::ISocialNetworkProvider::LoginOutcome::kGranted;
    network.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&network);
    Zazi::RivoriApp::SocialNetworkWrapper::DestroyInstance();
    Zazi::RivoriApp::SocialNetworkWrapper::GetInstance()->Init();
    Zazi::RivoriApp::SocialNetworkWrapper::GetInstance()->Login();
    ASSERT_TRUE(Zazi::RivoriApp::SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    ShowScene(PaloSceneCoverFlow::kViewName);
    OpenMiniMenu();
    EXPECT_EQ(std::string(MenuChild<palo2d::ui::Text>("Text_Name")->getString().c_str()), network.mLoginUserName);
    EXPECT_FALSE(MenuChild<palo2d::ui::Button>("Button_EditProfile")->isVisible()) << "the social network's profile is not edited here";
    CloseMiniMenu();
    Zazi::RivoriApp::SocialNetworkWrapper::DestroyInstance();
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

TEST_F(SettingsScreensTest, TheMiniMenusOwnRulesTheCheatButtonTheHowToPlayButtonAndTheOfflineInbox) {
    ShowScene(PaloSceneCoverFlow::kViewName);
    OpenMiniMenu();
    EXPECT_EQ(MenuChild<palo2d::Node>("Button_Cheat_menu"), nullptr) << "never reachable";
    EXPECT_FALSE(MenuChild<palo2d::Node>("Button_SchoolOfFervo")->isVisible()) << "its kill switch is absent";
    // Offline, the inbox shows the no-internet popup and the scene stays.
    SetOnline(false);
    mSent.Take();
    MiniMenu()->OnInboxButton();
    Tick(5);
    EXPECT_FALSE(mSent.Heard(913));
    EXPECT_TRUE(mScenes->IsViewOpen(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName));
    // The menu's own header button is in its back state.
    auto* back = MenuChild<PaloLayerMenuButton>("FileNode_BackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsBackState());
}

// The side menu's bubbles (an unread message, an achievement to claim) sit on the corner of the
// button they speak for, their picture wholly inside it: not over the panel's edge beside the
// player's name.
TEST_F(SettingsScreensTest, TheMiniMenusBubblesSitInsideTheirButtons) {
    ShowScene(PaloSceneCoverFlow::kViewName);
    OpenMiniMenu();
    auto worldBox = [](const palo2d::Node* node) {
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 low = node->convertToWorldSpace({0.0f, 0.0f});
        const palo2d::Vec2 high = node->convertToWorldSpace({size.width, size.height});
        return palo2d::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
    };
    for (const auto& [button, bubble] : {std::pair{"Button_Messages", "FileNode_MessageNotification"},
                                         std::pair{"Button_Achievements", "FileNode_AchievementNotification"}}) {
        SCOPED_TRACE(bubble);
        palo2d::Node* owner = MenuChild<palo2d::Node>(button);
        ASSERT_NE(owner, nullptr);
        palo2d::Node* badge = owner->getChildByName(bubble);
        palo2d::Node* picture = badge ? badge->getChildByName("Sprite_Tween") : nullptr;
        ASSERT_NE(picture, nullptr);
        const palo2d::Rect outer = worldBox(owner);
        const palo2d::Rect inner = worldBox(picture);
        EXPECT_GT(inner.size.width, 20.0f) << "a picture a player sees";
        EXPECT_GE(inner.getMinX(), outer.getMinX());
        EXPECT_LE(inner.getMaxX(), outer.getMaxX());
        EXPECT_GE(inner.getMinY(), outer.getMinY());
        EXPECT_LE(inner.getMaxY(), outer.getMaxY());
    }
}

TEST_F(SettingsScreensTest, LanguageLabelsAndButtonsFollowTheLanguageIds) {
    // Every id from 0 to 31: the ten labelled languages, English for every other.
    const std::map<uint32_t, std::string> labelled = {
        {0, "STRID_CORE_LANGUAGE_SPANISHBTN"},  {2, "STRID_CORE_LANGUAGE_GERMANBTN"},    {3, "STRID_CORE_LANGUAGE_FRENCHBTN"},
        {4, "STRID_CORE_LANGUAGE_ITALIANBTN"},  {5, "STRID_CORE_LANGUAGE_DUTCHBTN"},     {9, "STRID_CORE_LANGUAGE_PORTUGESEBTN"},
        {12, "STRID_CORE_LANGUAGE_KOREANBTN"},  {16, "STRID_CORE_LANGUAGE_RUSSIANBTN"},  {20, "STRID_CORE_LANGUAGE_CHINESEBTN"},
        {23, "STRID_CORE_LANGUAGE_JAPANESEBTN"},
    };
    for (uint32_t id = 0; id <= 31; ++id) {
        const auto found = labelled.find(id);
        EXPECT_STREQ(PaloSceneMiniMenu::LanguageLabel(id), found == labelled.end() ? "STRID_CORE_LANGUAGE_ENGLISHBTN" : found->second.c_str()) << id;
    }
    // Each button of a language whose texts ship stores its own language and tells the loaded
    // screens; the offered ones fill the first places of the grid. The others are hidden and
    // their touch changes nothing.
    const std::pair<const char*, int32_t> buttons[] = {{"Button_English", 1},   {"Button_Italian", 4}, {"Button_German", 2},
                                                       {"Button_Spanish", 0},   {"Button_Portuguese", 9}, {"Button_Russian", 16},
                                                       {"Button_French", 3},    {"Button_Dutch", 5},   {"Button_Japanese", 23},
                                                       {"Button_Korean", 12},   {"Button_Chinese", 20}};
    // The grid's first two places as the scene lays them out: two to a row.
    const palo2d::Vec2 places[] = {palo2d::Vec2(180, 690), palo2d::Vec2(460, 690)};
    // The shipped texts, which decide the languages offered.
    TestSupport::PackedResourceScope resources;
    ASSERT_TRUE(resources.AddPackage(TestSupport::SourceDir() + "/assets/Assets/strings.db"));
    ShowScene(PaloSceneLanguageSelection::kViewName);
    auto* screen = Screen<PaloSceneLanguageSelection>(PaloSceneLanguageSelection::kViewName);
    ASSERT_NE(screen, nullptr);
    int offered = 0;
    for (const auto& [name, id] : buttons) {
        auto* button = Child<palo2d::ui::Button>(PaloSceneLanguageSelection::kViewName, name);
        ASSERT_NE(button, nullptr) << name;
        const bool ships = Zazi::RivoriApp::IsLanguageOffered(id);
        EXPECT_EQ(button->isVisible(), ships) << name;
        SetInt(u"DeviceSettings.Language", 99);
        mTrace.Take();
        screen->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
        if (!ships) {
            EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.Language"), 99) << name;
            continue;
        }
        EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.Language"), id) << name;
        EXPECT_EQ(mTrace.Take(), std::vector<unsigned>{911}) << name;
        if (offered < 2) {
            EXPECT_FLOAT_EQ(button->getPosition().x, places[offered].x) << name;
            EXPECT_FLOAT_EQ(button->getPosition().y, places[offered].y) << name;
        }
        ++offered;
    }
    // English and French ship at the least.
    EXPECT_GE(offered, 2);
    // A touch of another kind, or outside every button, changes nothing.
    SetInt(u"DeviceSettings.Language", 99);
    screen->OnTouch(Child<palo2d::ui::Button>(PaloSceneLanguageSelection::kViewName, "Button_French"), palo2d::ui::Widget::TouchEventType::BEGAN);
    screen->OnTouch(screen, palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.Language"), 99);
    EXPECT_TRUE(mTrace.Take().empty());
}

// Packs the string tables of the languages into a package of their own, as the game's packages
// hold them; the path of the package, empty when it could not be made.
std::string PackLanguages(const std::filesystem::path& folder, const std::vector<int32_t>& languages) {
    const std::filesystem::path source = folder / "strings";
    std::filesystem::create_directories(source);
    for (int32_t language : languages) {
        const kelvstl::string16 name = Zazi::RivoriApp::GetStringTableFileName(language);
        std::ofstream(source / std::string(name.begin(), name.end()), std::ios::binary) << "Text\n";
    }
    Zazi::ResourceMan::PackTool::BuildOptions options;
    options.mDefaultGroup = Zazi::StringPackager::kStringGroup;
    options.mTypeNames.push_back({Zazi::StringPackager::kStringTableType, kelvstl::string16(u"str")});
    const std::string package = (folder / "strings.db").string();
    kelvstl::string messages;
    if (!Zazi::ResourceMan::PackTool::BuildPackage(source.string().c_str(), package.c_str(), options, &messages)) return "";
    std::filesystem::remove_all(source);
    return package;
}

TEST_F(SettingsScreensTest, TheOfferedLanguagesFillTheGridsFirstPlacesWithTheirPlatesAndNoGap) {
    // The grid as the scene lays it out: two to a row, rows 96 apart, from the top left.
    std::vector<palo2d::Vec2> places;
    for (size_t i = 0; i < PaloSceneLanguageSelection::kButtons.size(); ++i)
        places.push_back(palo2d::Vec2(i % 2 == 0 ? 180.0f : 460.0f, 690.0f - 96.0f * static_cast<float>(i / 2)));
    struct Row {
        const char* mName;
        // The languages whose texts are packed.
        std::vector<int32_t> mPacked;
    };
    const Row rows[] = {
        {"every other language missing", {1, 2, 9, 3, 23, 20}},
        {"the last two only", {12, 20}},
        {"English alone", {1}},
    };
    ShowScene(PaloSceneCoverFlow::kViewName);
    Zazi::RivoriApp::PaloView* view = mScenes->FindView(PaloSceneLanguageSelection::kViewName);
    ASSERT_NE(view, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        TestSupport::PackedResourceScope resources;
        const std::filesystem::path folder = mHome / "packed-languages";
        std::filesystem::remove_all(folder);
        const std::string package = PackLanguages(folder, row.mPacked);
        ASSERT_TRUE(resources.AddPackage(package));
        // The screen lays its buttons out as it is built.
        view->Unload();
        view->Load(false);
        ASSERT_NE(Screen<PaloSceneLanguageSelection>(PaloSceneLanguageSelection::kViewName), nullptr);
        size_t next = 0;
        for (const auto& [name, language] : PaloSceneLanguageSelection::kButtons) {
            auto* button = Child<palo2d::ui::Button>(PaloSceneLanguageSelection::kViewName, name);
            auto* plate = Child<palo2d::Node>(PaloSceneLanguageSelection::kViewName, (std::string(name) + "_Plate").c_str());
            ASSERT_TRUE(button && plate) << name;
            const bool offered = Zazi::RivoriApp::IsLanguageOffered(static_cast<int32_t>(language));
            const bool packed = language == 1 ||
                                std::find(row.mPacked.begin(), row.mPacked.end(), static_cast<int32_t>(language)) != row.mPacked.end();
            EXPECT_EQ(offered, packed) << name << ": offered exactly when its texts are packed (English always)";
            EXPECT_EQ(button->isVisible(), offered) << name;
            EXPECT_EQ(plate->isVisible(), offered) << name << "'s plate";
            if (!offered) continue;
            ASSERT_LT(next, places.size());
            for (const auto& [what, node] : {std::pair<const char*, palo2d::Node*>{"", button}, {"'s plate", plate}}) {
                EXPECT_FLOAT_EQ(node->getPosition().x, places[next].x) << name << what << " takes place " << next;
                EXPECT_FLOAT_EQ(node->getPosition().y, places[next].y) << name << what << " takes place " << next;
            }
            ++next;
        }
        EXPECT_GE(next, 1u) << "English is always offered";
    }
    view->Unload();
}

TEST_F(SettingsScreensTest, TheOptionsCheckBoxesKeepOneModeAndTheButtonsCarryTheirState) {
    SetDevice(u"DeviceSettings.BGMEnabled", false);
    SetDevice(u"DeviceSettings.SFXEnabled", false);
    mTrace.Take();
    ShowScene(PaloSceneOptions::kViewName);
    auto* screen = Screen<PaloSceneOptions>(PaloSceneOptions::kViewName);
    ASSERT_NE(screen, nullptr);
    auto child = [&](const char* name) { return Child<palo2d::ui::Widget>(PaloSceneOptions::kViewName, name); };
    auto* oneTouch = dynamic_cast<palo2d::ui::CheckBox*>(child("CheckBox_OneTouch"));
    auto* swipe = dynamic_cast<palo2d::ui::CheckBox*>(child("CheckBox_Swipe"));
    auto* music = dynamic_cast<palo2d::ui::Button*>(child("Button_BGmusic"));
    ASSERT_TRUE(oneTouch && swipe && music);
    EXPECT_EQ(mTrace.Take(), (std::vector<unsigned>{694, 692}));
    EXPECT_EQ(music->getTitleText(), "OFF");
    // The touched box has flipped itself: the other takes the opposite.
    for (palo2d::ui::CheckBox* touched : {oneTouch, oneTouch, swipe, swipe}) {
        touched->setSelected(!touched->isSelected());
        screen->OnTouch(touched, palo2d::ui::Widget::TouchEventType::ENDED);
        EXPECT_NE(oneTouch->isSelected(), swipe->isSelected());
        EXPECT_EQ(SwipeStored(), swipe->isSelected());
        EXPECT_EQ(Session()->IsUsingOneInput(), !swipe->isSelected());
    }
    screen->OnTouch(music, palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(mTrace.Take(), std::vector<unsigned>{695});
    EXPECT_EQ(music->getTitleText(), "ON");
    // Another touch type changes nothing and plays nothing.
    screen->OnTouch(music, palo2d::ui::Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(mTrace.Take().empty());
}

TEST(CreditsMarkupTest, SectionsComeFromPairedTitleMarkersAndUnbalancedMarkupGivesNone) {
    using Section = PaloSceneHelpAbout::CreditsSection;
    struct Row {
        const char* what;
        const char* text;
        std::vector<std::pair<std::string, std::string>> sections;  // title, text; "-" for unset
    };
    const Row rows[] = {
        {"two titled sections", "[Title]Made by[/Title]the team[Title]Thanks[/Title]to you", {{"MADE BY", "THE TEAM"}, {"THANKS", "TO YOU"}}},
        {"one marked title and a body in lower case", "[Title]Art[/Title]drawn by code", {{"ART", "DRAWN BY CODE"}}},
        {"a title without its body", "[Title]Alone[/Title]", {{"ALONE", "-"}}},
        // The body stands where the title belongs and the title where the body does: neither is set.
        {"a body before the first title", "intro[Title]T[/Title]body", {{"-", "-"}}},
        {"an opening marker without its close", "[Title]Open only", {}},
        {"a close without an opening", "Text[/Title]", {}},
        {"no markers at all", "Just some thanks", {}},
        {"shorter than a marker", "[Tit", {}},
        {"empty", "", {}},
        {"letters beyond ASCII stay as they are", "[Title]Équipe[/Title]été", {{"ÉQUIPE", "éTé"}}},
    };
    for (const Row& row : rows) {
        const kelvstl::vector<Section> sections = PaloSceneHelpAbout::ParseCredits(row.text);
        ASSERT_EQ(sections.size(), row.sections.size()) << row.what;
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].mHasTitle ? std::string(sections[i].mTitle.c_str()) : "-", row.sections[i].first) << row.what << " " << i;
            EXPECT_EQ(sections[i].mHasText ? std::string(sections[i].mText.c_str()) : "-", row.sections[i].second) << row.what << " " << i;
        }
    }
}

TEST(LevelRingTest, TheRingIsClampedAndAGoalOfZeroShowsItFull) {
    struct Row {
        int32_t xp;
        float goal;
        float fraction;
        int32_t percent;
    };
    const Row rows[] = {
        {250, 1000, 0.25f, 25}, {0, 1000, 0.0f, 0}, {999, 1000, 0.999f, 99}, {1000, 1000, 1.0f, 100},
        // More than the goal, as a level boundary is crossed before the record moves on.
        {1500, 1000, 1.0f, 100}, {-40, 1000, 0.0f, 0},
        // The top level counts against a goal of 1: any experience fills it, never past full.
        {37, 1, 1.0f, 100}, {0, 1, 0.0f, 0},
        // No goal: a full ring, never a division by zero.
        {0, 0, 1.0f, 100}, {120, 0, 1.0f, 100}, {120, -5, 1.0f, 100},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(PaloLayerLevelPurse::RingFraction(row.xp, row.goal), row.fraction) << row.xp << "/" << row.goal;
        EXPECT_EQ(PaloLayerLevelPurse::RingPercent(row.xp, static_cast<int32_t>(row.goal)), row.percent) << row.xp << "/" << row.goal;
    }
    EXPECT_FLOAT_EQ(PaloLayerLevelPurse::XpGoalForLevel(PaloLayerLevelPurse::kLastLevelIndex), 1.0f);
}

TEST(LevelLadderTest, CardsHoldTenLevelsAndStepsFollowThePlayersLevel) {
    // The level index (level - 1) and the card it falls in.
    const std::pair<int32_t, int32_t> cards[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {199, 19}};
    for (const auto& [index, card] : cards) EXPECT_EQ(PaloLayerLevelCard::CurrentCard(index), card) << index;
    // A player at level 11 (index 10): card 0 completed with trophy 1, card 1 current with the locked trophy 2.
    EXPECT_EQ(PaloLayerLevelCard::StateOf(0, 1), LevelLadderState::kCompleted);
    EXPECT_EQ(PaloLayerLevelCard::StateOf(1, 1), LevelLadderState::kCurrent);
    EXPECT_EQ(PaloLayerLevelCard::StateOf(2, 1), LevelLadderState::kLocked);
    EXPECT_EQ(PaloLayerLevelCard::CrownFrame(0, LevelLadderState::kCompleted), "Common/LevelProgressionTrophy1_Complete.png");
    EXPECT_EQ(PaloLayerLevelCard::CrownFrame(1, LevelLadderState::kCurrent), "Common/LevelProgressionTrophy2_Locked.png");
    EXPECT_EQ(PaloLayerLevelCard::CrownFrame(2, LevelLadderState::kCompleted), "Common/LevelProgressionTrophy3_Complete.png");
    for (int32_t level = 1; level <= 10; ++level) EXPECT_EQ(PaloLayerLevelProgress::StateOf(level, 10), LevelLadderState::kCompleted) << level;
    EXPECT_EQ(PaloLayerLevelProgress::StateOf(11, 10), LevelLadderState::kCurrent);
    EXPECT_EQ(PaloLayerLevelProgress::StateOf(12, 10), LevelLadderState::kLocked);
    // Any state outside the four plays the normal look.
    EXPECT_STREQ(PaloLayerProfilePicItem::StateAnimation(7), "animationNormalState");
    EXPECT_STREQ(PaloLayerProfilePicItem::StateAnimation(3), "animationRankedState");
}

TEST_F(SettingsScreensTest, HelpPagesGoBackToAboutAndTheSharingChoiceKeepsItsSetting) {
    ShowScene(PaloSceneHelpAbout::kViewName);
    auto* help = Screen<PaloSceneHelpAbout>(PaloSceneHelpAbout::kViewName);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageAbout);
    EXPECT_FALSE(help->GetWhatsNewButton()->isEnabled()) << "no pages and no kill switch";
    // Without string tables each id stands for its text: no markup, so no sections (the window
    // test shows the shipped credits).
    ASSERT_NE(help->GetCreditsList(), nullptr);
    EXPECT_TRUE(help->GetCreditsList()->getChildren().empty());
    auto* version = Child<palo2d::ui::Text>(PaloSceneHelpAbout::kViewName, "Text_Version");
    // One clean line: the version the program prints, and no player ids where there are none.
    EXPECT_EQ(std::string(version->getString().c_str()), "Version 3.6.1.224560");
    // Legal and back, credits and back; the back key on the about page leaves the scene.
    help->OnLegalButton();
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageLegal);
    EXPECT_TRUE(help->OnBackPressed());
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageAbout);
    help->OnCreditsButton();
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageCredits);
    help->OnLegalButton();
    help->OnSupportButton();
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageCredits) << "the page buttons do nothing on the credits";
    EXPECT_TRUE(help->OnBackPressed());
    EXPECT_FALSE(help->OnBackPressed());
    // Sharing counts as on when absent: the label offers to stop it; the no button changes nothing.
    auto* sharing = Child<palo2d::ui::Text>(PaloSceneHelpAbout::kViewName, "Text_UsageSharing");
    EXPECT_EQ(sharing->getLocalizationKey(), "STRID_CORE_HELPLEGAL_DISABLESHARE");
    PaloSceneHelpAbout::OnSharingAnswer("");
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->GetShareUsageData());
    PaloSceneHelpAbout::OnSharingAnswer(PaloSceneHelpAbout::kDisableSharingIntention);
    EXPECT_FALSE(Zazi::RivoriApp::UserProfile::GetInstance()->GetShareUsageData());
    EXPECT_EQ(sharing->getLocalizationKey(), "STRID_CORE_HELPLEGAL_ENABLESHARE");
    PaloSceneHelpAbout::OnSharingAnswer(PaloSceneHelpAbout::kEnableSharingIntention);
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->GetShareUsageData());
}

// The sharing popup's words are true of this copy: with an analytics server set it tells that
// the game will start or stop sending; with none set nothing is sent either way, and it says so.
TEST_F(SettingsScreensTest, TheSharingPopupSaysWhatThisCopySends) {
    using Zazi::RivoriApp::NARC::BackendSettings;
    using Zazi::RivoriApp::PaloGenericPopUpInfo;
    ShowScene(PaloSceneHelpAbout::kViewName);
    auto* help = Screen<PaloSceneHelpAbout>(PaloSceneHelpAbout::kViewName);
    ASSERT_NE(help, nullptr);
    const struct {
        const char* server;
        bool sharing;
        const char* header;
        const char* content;
    } rows[] = {
        {"stats.example.org/", true, "STRID_CORE_HELPLEGAL_DISABLESHARE", "STRID_CORE_HELPSHARED_TEXTOFF"},
        {"stats.example.org/", false, "STRID_CORE_HELPLEGAL_ENABLESHARE", "STRID_CORE_HELPSHARED_TEXTON"},
        {"", true, "STRID_CORE_HELPLEGAL_DISABLESHARE", PaloSceneHelpAbout::kSharingTextNoServer},
        {"", false, "STRID_CORE_HELPLEGAL_ENABLESHARE", PaloSceneHelpAbout::kSharingTextNoServer},
    };
    for (const auto& row : rows) {
        const std::string what = std::string(*row.server ? "a server" : "no server") + (row.sharing ? ", sharing" : ", not sharing");
        ASSERT_TRUE(BackendSettings::SetAnalyticsHost(row.server)) << what;
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(row.sharing);
        help->OnSharingButton();
        ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName); })) << what;
        ASSERT_FALSE(mScenes->GetPopups().empty()) << what;
        const auto* info = static_cast<const PaloGenericPopUpInfo*>(mScenes->GetPopups().back().userData);
        ASSERT_NE(info, nullptr) << what;
        EXPECT_EQ(info->mHeader, row.header) << what;
        EXPECT_EQ(info->mContent, row.content) << what;
        mScenes->CloseTopView();
        ASSERT_TRUE(TickUntil([&] { return !mScenes->IsViewOpen(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName); })) << what;
    }
    BackendSettings::SetAnalyticsHost("");
    Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
}

// The what's-new button is shown only where it opens notes: on the about page, with notes and
// the kill switch on; the credits and legal pages never show it.
TEST_F(SettingsScreensTest, TheWhatsNewButtonIsShownOnlyOnTheAboutPageWithNotes) {
    ShowScene(PaloSceneHelpAbout::kViewName);
    auto* help = Screen<PaloSceneHelpAbout>(PaloSceneHelpAbout::kViewName);
    ASSERT_NE(help, nullptr);
    auto* plate = Child<palo2d::Node>(PaloSceneHelpAbout::kViewName, "Button_WhatsNew_Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(help->GetWhatsNewButton()->isVisible()) << "no notes: nothing to show";
    EXPECT_FALSE(plate->isVisible());
    Store()->AddContainer(new JsonSettingsStore::Container(u"{\"Pages\":[{\"image\":\"a\"}]}", u"WhatsNew"));
    SetDevice(u"Killswitches.EnableWhatsNew", true);
    const struct {
        void (PaloSceneHelpAbout::*open)();
        int32_t page;
        bool shown;
    } rows[] = {{&PaloSceneHelpAbout::OnCreditsButton, PaloSceneHelpAbout::kPageCredits, false},
                {nullptr, PaloSceneHelpAbout::kPageAbout, true},
                {&PaloSceneHelpAbout::OnLegalButton, PaloSceneHelpAbout::kPageLegal, false},
                {nullptr, PaloSceneHelpAbout::kPageAbout, true}};
    help->ShowPage(PaloSceneHelpAbout::kPageAbout);
    for (const auto& row : rows) {
        if (row.open) (help->*row.open)();
        else help->OnBackPressed();
        ASSERT_EQ(help->GetPage(), row.page);
        EXPECT_EQ(help->GetWhatsNewButton()->isVisible(), row.shown) << row.page;
        EXPECT_EQ(help->GetWhatsNewButton()->isEnabled(), true) << row.page;
        EXPECT_EQ(plate->isVisible(), row.shown) << row.page;
    }
}

// A tap's release, as the button hears it from the touch dispatcher: its click listener runs.
struct HelpTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&HelpTapRelay::releaseUpEvent))(); }
};

// Each link button of help and about opens the address its page gives it, read from the string
// tables: the support page on the about page; the licence (its terms page in a language that has
// one, the localized link in another), the privacy policy and the terms on the legal page. The
// about page's credits and legal buttons and every button of the credits page open nothing.
TEST_F(SettingsScreensTest, HelpAndAboutsLinkButtonsOpenTheirPagesAddresses) {
    Zazi::RivoriApp::HeadlessTexts english;
    ASSERT_TRUE(english.Load(TestSupport::SourceDir() + "/assets/Assets/")) << "the package's English texts";
    TestSupport::RecordingUrlOpener opener;
    ShowScene(PaloSceneHelpAbout::kViewName);
    auto* help = Screen<PaloSceneHelpAbout>(PaloSceneHelpAbout::kViewName);
    ASSERT_NE(help, nullptr);
    // Language ids: 1 English ("en", which has terms pages), 9 Brazilian Portuguese ("br", which
    // has none).
    const struct {
        int32_t page;
        const char* button;
        int32_t language;
        const char* opened;  // nullptr: nothing opens
    } rows[] = {
        {PaloSceneHelpAbout::kPageAbout, "Button_Support", 1, "https://www.vududa.example/support"},
        {PaloSceneHelpAbout::kPageLegal, "Button_Credits", 1, "https://www.vududa.example/legalapp/WEBTERMS/US/en/PC/"},
        {PaloSceneHelpAbout::kPageLegal, "Button_Credits", 9, "https://www.vududa.example/licence"},
        {PaloSceneHelpAbout::kPageLegal, "Button_Legal", 1, "https://www.vududa.example/privacy"},
        {PaloSceneHelpAbout::kPageLegal, "Button_Support", 1, "https://www.vududa.example/terms"},
        {PaloSceneHelpAbout::kPageAbout, "Button_Credits", 1, nullptr},
        {PaloSceneHelpAbout::kPageAbout, "Button_Legal", 1, nullptr},
        {PaloSceneHelpAbout::kPageCredits, "Button_Support", 1, nullptr},
        {PaloSceneHelpAbout::kPageCredits, "Button_Legal", 1, nullptr},
        {PaloSceneHelpAbout::kPageCredits, "Button_Credits", 9, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.page) + " " + row.button + " in language " + std::to_string(row.language));
        SetInt(u"DeviceSettings.Language", row.language);
        help->ShowPage(row.page);
        auto* button = Child<palo2d::ui::Widget>(PaloSceneHelpAbout::kViewName, row.button);
        ASSERT_NE(button, nullptr);
        opener.mOpened.clear();
        HelpTapRelay::Release(button);
        if (row.opened) EXPECT_EQ(opener.mOpened, std::vector<std::string>{row.opened});
        else EXPECT_TRUE(opener.mOpened.empty()) << opener.mOpened.front();
    }
}

TEST(LicenceAddressTest, LanguagesWithPagesGetTheTermsPathAndOthersTheLocalizedLink) {
    const std::pair<const char*, const char*> rows[] = {
        {"en", "https://www.vududa.example/legalapp/WEBTERMS/US/en/PC/"},
        {"zh-Hans", "https://www.vududa.example/legalapp/WEBTERMS/US/sc/PC/"},
        {"ko", "https://www.vududa.example/legalapp/WEBTERMS/US/ko/PC/"},
        {"br", ""},
        {"", ""},
    };
    for (const auto& [code, address] : rows) EXPECT_EQ(PaloSceneHelpAbout::LicenceAddress(code), address) << code;
}

TEST_F(SettingsScreensTest, TheHeadersButtonOpensAndClosesTheMiniMenuOnTheFirstSceneAndGoesBackOnLater) {
    ShowScene(PaloSceneCoverFlow::kViewName);
    ASSERT_EQ(mScenes->GetSceneHistory().size(), 1u);
    PaloLayerMenuButton* header = Child<PaloLayerMenuButton>("BG", "ProjectNode_ButtonBack");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible()) << "the main menu shows the menu button";
    EXPECT_FALSE(header->IsBackState());
    header->OnButtonClicked();
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewVisible(PaloSceneMiniMenu::kViewName); }));
    Tick(20);
    header->OnButtonClicked();
    ASSERT_TRUE(TickUntil([&] { return !mScenes->IsViewVisible(PaloSceneMiniMenu::kViewName); }));
    // A scene pushed after the menu: the button goes back, whatever its look, and the menu's
    // bubble (shown for something to claim) does not stay on the back arrow.
    ASSERT_NE(header->GetBubble(), nullptr);
    ASSERT_NE(header->GetBubble()->GetSprite(), nullptr);
    header->GetBubble()->Play(0);
    ASSERT_TRUE(header->GetBubble()->GetSprite()->isVisible());
    ShowScene(PaloSceneHelpAbout::kViewName);
    ASSERT_EQ(mScenes->GetSceneHistory().size(), 2u);
    EXPECT_TRUE(header->IsBackState());
    EXPECT_FALSE(header->GetBubble()->GetSprite()->isVisible()) << "the back arrow carries the menu's bubble";
    mTrace.Take();
    header->OnButtonClicked();
    Tick();
    EXPECT_EQ(mTrace.Take(), std::vector<unsigned>{271});
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName; }));
    // During a scene change the button does nothing.
    mScenes->ChangeScene(PaloSceneOptions::kViewName, false);
    ASSERT_TRUE(mScenes->IsTransitionBusy());
    header->OnButtonClicked();
    Tick();
    EXPECT_TRUE(mTrace.Take().empty());
    EXPECT_FALSE(mScenes->IsViewOpen(PaloSceneMiniMenu::kViewName));
}

TEST_F(SettingsScreensTest, EarnedExperienceFliesIntoTheHeadersRingWhichAGoalOfZeroShowsFull) {
    // A player whose level has no goal.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->SetXpToNextLevel(0);
    ShowScene(PaloSceneCoverFlow::kViewName);
    auto* purse = Child<PaloLayerLevelPurse>("BG", "ProjectNode_LevelPurse");
    ASSERT_NE(purse, nullptr);
    ASSERT_NE(purse->GetProgress(), nullptr);
    ASSERT_NE(purse->GetProgress()->GetRing(), nullptr);
    purse->GetProgress()->SetPercentage(30);
    mTrace.Take();
    // The goal is 0, and the ring shows full once the experience has landed.
    Zazi::RivoriApp::PlayerWalletCounters::WalletChange earned{50, 320, 400};
    Game()->MessageSend(Zazi::RivoriApp::PlayerWalletCounters::kMessageXpChanged, &earned);
    ASSERT_TRUE(TickUntil([&] { return !mTrace.trace.empty(); }, 400)) << "the flight's last sprite arrives";
    EXPECT_EQ(mTrace.Take(), std::vector<unsigned>{878});
    Tick(100);
    EXPECT_FLOAT_EQ(purse->GetProgress()->GetRing()->getPercentage(), 100.0f);
    // Hidden, the purse no longer listens.
    mScenes->ChangeScene("PaloSceneGame", false);
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
    Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
    ASSERT_TRUE(TickUntil([&] { return Idle() && !mScenes->IsViewVisible("BG"); }));
    EXPECT_FALSE(Game()->IsHandlerRegistered(purse, Zazi::RivoriApp::PlayerWalletCounters::kMessageXpChanged));
}

TEST_F(SettingsScreensTest, BareWidgetsWithoutTheirNodesShowAndLeaveWithoutHarm) {
    // Built without their scene files: every lookup misses, and each hook still finishes.
    auto* menu = PaloSceneMiniMenu::create();
    auto* options = PaloSceneOptions::create();
    auto* help = PaloSceneHelpAbout::create();
    auto* purse = PaloLayerLevelPurse::create();
    auto* button = PaloLayerMenuButton::create();
    auto* card = PaloLayerLevelCard::create();
    auto* step = PaloLayerLevelProgress::create();
    auto* picture = PaloLayerProfilePicItem::create();
    ASSERT_TRUE(menu && options && help && purse && button && card && step && picture);
    for (Zazi::RivoriApp::IPaloViewLifeCycle* widget : std::initializer_list<Zazi::RivoriApp::IPaloViewLifeCycle*>{menu, options, help, purse, button, card, step, picture}) {
        widget->LoadMembers();
        widget->AttachToScene();
    }
    menu->ToggleControlMode();
    EXPECT_TRUE(SwipeStored()) << "the stored mode turns over without the boxes (from one-touch, never set)";
    menu->ToggleSoundEffects();
    menu->OnSocialButton();
    help->ShowPage(PaloSceneHelpAbout::kPageCredits);
    EXPECT_EQ(help->GetPage(), PaloSceneHelpAbout::kPageCredits) << "the page changes without its animation";
    purse->Refresh();
    Zazi::RivoriApp::PlayerWalletCounters::WalletChange none{0, 0, 0};
    purse->HandleMessage(Zazi::RivoriApp::PlayerWalletCounters::kMessageXpChanged, &none);
    purse->HandleMessage(Zazi::RivoriApp::PlayerWalletCounters::kMessageXpChanged, nullptr);
    purse->HandleMessage(PaloLayerLevelPurse::kMsgXpArrived, nullptr);
    button->SetBackState(true);
    EXPECT_TRUE(button->IsBackState());
    card->Setup(3);
    step->SetLevel(4);
    picture->SetState(7);
    EXPECT_EQ(picture->GetState(), 7);
    for (Zazi::RivoriApp::IPaloViewLifeCycle* widget : std::initializer_list<Zazi::RivoriApp::IPaloViewLifeCycle*>{menu, options, help, purse, button, card, step, picture}) {
        widget->OnViewHidden();
        widget->OnViewUnload();
        EXPECT_FALSE(Game()->IsHandlerRegistered(dynamic_cast<Zazi::Messaging::IHandler*>(widget), 0));
        // Never placed in a scene, so nothing else stops what they started.
        dynamic_cast<palo2d::Node*>(widget)->cleanup();
    }
}

} // namespace
} // namespace BootScreens
