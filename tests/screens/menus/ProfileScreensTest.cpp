// The edit-profile, achievements and inbox screens and the toast queue over the shipped registry
// and scene files, on the test's clock: name entry typed on fake keyboards (the byte limit,
// backspace taking a whole character, return and escape), the picture grid's layout, rows of
// achievements after a claim, the toast queue's one toast per goal and its wait behind popups,
// and the inbox's empty state, duration texts and recycled rows.
#include "BootScreensFixture.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/menus/AchievementToastManager.h"
#include "screens/menus/PaloLayerAchievementItem.h"
#include "screens/menus/PaloLayerProfilePicItem.h"
#include "screens/menus/PaloSceneAchievements.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/menus/PaloSceneInboxMessages.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/menus/SettingsScreenReaders.h"
#include "server/BackendSettings.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "server/InboxMessageVm.h"
#include "support/FakeInboxHandler.h"
#include "support/FakeKeyboards.h"
#include "support/SourceTree.h"
#include "support/StatsDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::GoalStatus;
using Zazi::RivoriApp::PaloLayerAchievementItem;
using Zazi::RivoriApp::PaloLayerProfilePicItem;
using Zazi::RivoriApp::PaloSceneAchievements;
using Zazi::RivoriApp::PaloSceneEditProfile;
using Zazi::RivoriApp::PaloSceneInboxMessages;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager;

class ProfileScreensTest : public BootScreensTest {
protected:
    ProfileScreensTest() {
        EXPECT_TRUE(Zazi::RivoriApp::SettingsScreenReadersRegistered());
        (void)Zazi::RivoriApp::PaloSceneCoverFlow::IsRegistered();
        (void)Zazi::RivoriApp::PaloPopupAchievementToast::IsReaderRegistered();
    }
    ~ProfileScreensTest() override {
        PaloSceneEditProfile::SetKeyboards(nullptr, nullptr);
        if (AchievementToastManager::HasInstance()) AchievementToastManager::DestroyInstance();
        if (Zazi::RivoriApp::InboxManager::HasInstance()) Zazi::RivoriApp::InboxManager::DestroyInstance();
        if (StatsManager::HasInstance()) StatsManager::DestroyInstance();
        Zazi::RivoriApp::ProfilePicManager::DestroyInstance();
    }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    void ShowScene(const char* view) {
        mScenes->ChangeScene(view, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == view; })) << view;
        Tick(20);
    }
    static void Send(unsigned int id, void* data = nullptr) { Game()->MessageSend(id, data); }
    // The catalogue of so many pictures, ids 1 up, before the screen builds its grid.
    static void Pictures(int count) {
        std::string text = R"({"profilePics":[)";
        for (int i = 1; i <= count; ++i) {
            if (i > 1) text += ",";
            text += R"({"id":)" + std::to_string(i) + R"(,"order":)" + std::to_string(i) + R"(,"active":true,"icon":"ProfilePic_1.png"})";
        }
        text += "]}";
        const std::u16string wide(text.begin(), text.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ProfilePics"));
        Zazi::RivoriApp::ProfilePicManager::GetInstance()->Load();
    }
    PaloSceneEditProfile* OpenEditProfile(int pictures = 7) {
        Pictures(pictures);
        ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ShowScene(PaloSceneEditProfile::kViewName);
        return Screen<PaloSceneEditProfile>(PaloSceneEditProfile::kViewName);
    }
    std::string NameText() {
        auto* text = Child<palo2d::ui::Text>(PaloSceneEditProfile::kViewName, "Text_ProfileName");
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    static std::vector<PaloLayerProfilePicItem*> GridItems(PaloSceneEditProfile* screen) {
        std::vector<PaloLayerProfilePicItem*> items;
        for (palo2d::Node* child : screen->GetAvatarGrid()->getChildren()) {
            if (auto* item = dynamic_cast<PaloLayerProfilePicItem*>(child)) items.push_back(item);
        }
        return items;
    }

    TestSupport::FakeVirtualKeyboard mTyping;
    TestSupport::FakePhysicalKeyboard mKeys;
};

// ---- Edit profile ---------------------------------------------------------------------------

TEST_F(ProfileScreensTest, NameEntryKeepsTheByteLimitRemovesWholeCharactersAndEnablesOkPastTwoBytes) {
    PaloSceneEditProfile::SetKeyboards(&mTyping, &mKeys);
    PaloSceneEditProfile* screen = OpenEditProfile();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetOkButton(), nullptr);
    // No string tables here: the label holds the prompt's id.
    EXPECT_EQ(NameText(), "STRID_CORE_PROFILE_ENTERNAME") << "no name yet: the prompt";
    EXPECT_FALSE(screen->GetOkButton()->isEnabled());
    ASSERT_NE(screen->GetNameRule(), nullptr);
    EXPECT_TRUE(screen->GetNameRule()->isVisible()) << "no name yet: the rule is said";
    struct Row {
        const char* what;
        std::u16string typed;
        int backspaces;
        std::string name;
        bool ok;
    };
    const Row rows[] = {
        {"three letters", u"Bob", 0, "Bob", true},
        {"two letters", u"Bo", 0, "Bo", false},
        {"spaces round two letters", u"  Bo ", 0, "  Bo ", false},
        {"the 13th one-byte character is refused", u"ABCDEFGHIJKLM", 0, "ABCDEFGHIJKL", true},
        {"a character may start at byte 11", u"ABCDEFGHIJK\u65E5\u672C", 0, "ABCDEFGHIJK\xE6\x97\xA5", true},
        {"backspace takes a two-byte character whole", u"Zo\u00EB", 1, "Zo", false},
        {"backspace takes a three-byte character whole", u"Ann\u65E5\u672C", 1, "Ann\xE6\x97\xA5", true},
        {"half of a surrogate pair does not convert", u"Ann\xD83D", 0, "Ann", true},
        {"backspace on nothing", u"", 2, "", false},
    };
    for (const Row& row : rows) {
        // A tap on the name panel starts the entry (its own message), which empties the name.
        Send(PaloSceneEditProfile::kMsgStartNameEntry);
        ASSERT_TRUE(screen->IsEditing()) << row.what;
        EXPECT_TRUE(mTyping.IsVisible()) << row.what;
        EXPECT_EQ(screen->GetName(), "") << row.what;
        mTyping.Type(row.typed);
        for (int i = 0; i < row.backspaces; ++i) mTyping.Press(PaloSceneEditProfile::kKeyBackspace);
        EXPECT_EQ(std::string(screen->GetName().c_str()), row.name) << row.what;
        EXPECT_EQ(NameText(), row.name) << row.what << ": shown as typed while typing";
        EXPECT_EQ(screen->GetOkButton()->isEnabled(), row.ok) << row.what;
        // An OK that takes no tap says why in words.
        ASSERT_NE(screen->GetNameRule(), nullptr);
        EXPECT_EQ(screen->GetNameRule()->isVisible(), !row.ok) << row.what;
        EXPECT_EQ(std::string(screen->GetNameRule()->getLocalizationKey().c_str()), "STRID_CORE_PROFILE_NAMESHORT");
        mTyping.Press(PaloSceneEditProfile::kKeyReturn);
        EXPECT_FALSE(screen->IsEditing()) << row.what;
        EXPECT_FALSE(mTyping.IsVisible()) << row.what << ": return hides the keyboard";
        EXPECT_EQ(mTyping.ListenerCount() + mTyping.VisibilityListenerCount(), 0u) << row.what;
        EXPECT_EQ(std::string(screen->GetName().c_str()), row.name) << row.what << ": return keeps the name";
    }
    // Escape ends the entry too; typing after the end reaches nothing.
    Send(PaloSceneEditProfile::kMsgStartNameEntry);
    mTyping.Type(u"Eve");
    mTyping.Press(PaloSceneEditProfile::kKeyEscape);
    EXPECT_FALSE(screen->IsEditing());
    mTyping.Type(u"x");
    EXPECT_EQ(std::string(screen->GetName().c_str()), "Eve");
    EXPECT_EQ(mKeys.ListenerCount(), 0u) << "the physical keyboard is not used beside the virtual one";
}

TEST_F(ProfileScreensTest, WithoutAVirtualKeyboardTheKeysOfThePhysicalOneTypeAndWithNeitherNothingIsHeard) {
    PaloSceneEditProfile::SetKeyboards(nullptr, &mKeys);
    PaloSceneEditProfile* screen = OpenEditProfile();
    ASSERT_NE(screen, nullptr);
    Send(PaloSceneEditProfile::kMsgStartNameEntry);
    EXPECT_EQ(mKeys.ListenerCount(), 2u);
    mKeys.Type(u"Kim");
    mKeys.Press(PaloSceneEditProfile::kKeyReturn);
    EXPECT_EQ(std::string(screen->GetName().c_str()), "Kim");
    EXPECT_EQ(mKeys.ListenerCount(), 0u);
    PaloSceneEditProfile::SetKeyboards(nullptr, nullptr);
    Send(PaloSceneEditProfile::kMsgStartNameEntry);
    EXPECT_TRUE(screen->IsEditing());
    EXPECT_EQ(screen->GetName(), "") << "the entry only starts and empties the name";
}

TEST_F(ProfileScreensTest, TheGridLaysSevenPicturesInThreeRowsOfThreeAndNeverHasNoColumn) {
    struct Row {
        float width, cell;
        int columns;
    };
    // A view narrower than one cell (or a cell of no width) still gets one column.
    for (const Row& row : {Row{480, 150, 3}, Row{450, 150, 3}, Row{449, 150, 2}, Row{100, 150, 1}, Row{480, 0, 1}, Row{0, 150, 1}}) {
        EXPECT_EQ(PaloSceneEditProfile::GridColumns(row.width, row.cell), row.columns) << row.width << " / " << row.cell;
    }
    OpenEditProfile(7);
    // Opened a second time, its board rises again over a grid already built.
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneEditProfile::kViewName);
    PaloSceneEditProfile* screen = Screen<PaloSceneEditProfile>(PaloSceneEditProfile::kViewName);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetAvatarGrid(), nullptr);
    const std::vector<PaloLayerProfilePicItem*> items = GridItems(screen);
    ASSERT_EQ(items.size(), 7u);
    // The shipped screen: a 480 wide view and a 100 point template make cells of 150, 3 across.
    const float cell = 150.0f;
    EXPECT_FLOAT_EQ(screen->GetAvatarGrid()->getInnerContainerSize().height, 3 * cell) << "T = 3 rows of cells";
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / 3;
        const int column = static_cast<int>(i) % 3;
        EXPECT_FLOAT_EQ(items[i]->getPositionX(), items[0]->getPositionX() + column * cell) << "item " << i + 1;
        EXPECT_FLOAT_EQ(items[i]->getPositionY(), items[0]->getPositionY() - row * cell) << "item " << i + 1;
        // The screen's raising of its board moves the board, not a part of a picture's frame.
        palo2d::Node* well = items[i]->getChildByName("Panel_Well");
        ASSERT_NE(well, nullptr);
        EXPECT_FLOAT_EQ(well->getPositionX(), 6.0f) << "the well inside the frame of item " << i + 1;
        EXPECT_FLOAT_EQ(well->getPositionY(), 6.0f) << "the well inside the frame of item " << i + 1;
    }
    EXPECT_EQ(items[0]->GetState(), PaloLayerProfilePicItem::kSelected) << "no stored picture selects picture 1";
}

TEST_F(ProfileScreensTest, OkStoresTheNameAndPictureAndAPictureTappedWithoutOkIsNotKept) {
    PaloSceneEditProfile::SetKeyboards(&mTyping, nullptr);
    PaloSceneEditProfile* screen = OpenEditProfile(7);
    ASSERT_NE(screen, nullptr);
    std::vector<PaloLayerProfilePicItem*> items = GridItems(screen);
    ASSERT_EQ(items.size(), 7u);
    // A tap on picture 5 selects it at once, and leaving without OK stores nothing.
    items[4]->OnTouch(items[4], palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(screen->GetPictureId(), 5);
    EXPECT_EQ(items[0]->GetState(), PaloLayerProfilePicItem::kNormal);
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    EXPECT_EQ(Player()->GetPlayerDataAvatarIconId(), 0);
    ShowScene(PaloSceneEditProfile::kViewName);
    EXPECT_EQ(screen->GetPictureId(), 1) << "the next show selects the stored picture again";
    // Typed, picked and stored with OK; the screen then steps back.
    Send(PaloSceneEditProfile::kMsgStartNameEntry);
    mTyping.Type(u"Ann\u00E9e");
    mTyping.Press(PaloSceneEditProfile::kKeyReturn);
    items = GridItems(screen);
    items[2]->OnTouch(items[2], palo2d::ui::Widget::TouchEventType::ENDED);
    mSent.Take();
    screen->OnOkButton();
    EXPECT_EQ(std::string(Player()->GetPlayerDataString(u"AvatarName").c_str()), "Ann\xC3\xA9" "e");
    EXPECT_EQ(Player()->GetPlayerDataAvatarIconId(), 3);
    EXPECT_TRUE(GetBool(u"DeviceSettings.hasCreatedBattlesProfile"));
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Zazi::RivoriApp::PaloSceneCoverFlow::kViewName; }))
        << "OK goes back to the screen it came from";
    EXPECT_FALSE(mSent.Heard(913)) << "opened without a follow-up, it opens nothing";
}

TEST_F(ProfileScreensTest, TheSocialButtonAsksForALoginAndComesBackWhenItFailsOrIsCancelled) {
    PaloSceneEditProfile* screen = OpenEditProfile();
    ASSERT_NE(screen, nullptr);
    auto* button = Child<palo2d::ui::Button>(PaloSceneEditProfile::kViewName, "Button_FBLogin");
    ASSERT_NE(button, nullptr);
    for (const unsigned int ending : {Zazi::RivoriApp::SocialNetworkWrapper::kMsgLoginFailed, Zazi::RivoriApp::SocialNetworkWrapper::kMsgLoginCancelled}) {
        SCOPED_TRACE(ending);
        mSent.Take();
        screen->OnSocialButton();
        EXPECT_TRUE(mSent.Heard(453)) << "signed out, the button asks for a login";
        EXPECT_FALSE(button->isEnabled()) << "while the login runs";
        Send(ending);
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(ProfileScreensTest, ASocialLoginFinishesOnlyOnceThePlayersDataCameBack) {
    PaloSceneEditProfile* screen = OpenEditProfile();
    ASSERT_NE(screen, nullptr);
    Send(674);
    Tick(10);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneEditProfile::kViewName) << "the login alone does not leave";
    EXPECT_FALSE(GetBool(u"DeviceSettings.hasCreatedBattlesProfile"));
    Send(Zazi::RivoriApp::NetworkUserProfile::kMessageProfileReplaced);
    EXPECT_TRUE(GetBool(u"DeviceSettings.hasCreatedBattlesProfile"));
    EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Zazi::RivoriApp::PaloSceneCoverFlow::kViewName; }));
}

// ---- Achievements ---------------------------------------------------------------------------

class AchievementScreensTest : public ProfileScreensTest {
protected:
    AchievementScreensTest() {
        mStats = StatsManager::GetInstance();
        mStats->Init();
        // Two achievements of three tiers: "games" with its first tier claimed and the second
        // complete, "clears" under way in its first tier.
        const char* groups[] = {"games", "games", "games", "clears", "clears", "clears"};
        const int32_t states[] = {GoalStatus::kStateClaimed, GoalStatus::kStateClaimable, GoalStatus::kStateLocked,
                                  GoalStatus::kStateUnderWay, GoalStatus::kStateLocked, GoalStatus::kStateLocked};
        for (int i = 0; i < 6; ++i) {
            auto goal = std::make_unique<Zazi::RivoriApp::Goal>();
            goal->mId = 100 + i;
            goal->mGroup = groups[i];
            // Each tier opens once the one before it is claimed.
            goal->mLevel = i % 3 + 1;
            goal->mDependent = true;
            goal->mTitle = "STRID_GOAL_GAMES_1_NAME";
            // Tiers ask for more as they go: the third of "games" for more than the second counted.
            goal->mTaskValue = i == 3 ? 0 : i == 2 ? 50 : 10;
            Zazi::RivoriApp::PrizeInstance coins;
            coins.mAmount = 25 * (i + 1);
            goal->mPrizes.push_back(coins);
            GoalStatus status;
            status.mId = goal->mId;
            status.mGoal = goal.get();
            status.mState = states[i];
            status.mProgress = i == 1 ? 10 : 4;
            mStats->GetGoalStatuses().push_back(status);
            mGoals.push_back(std::move(goal));
        }
        mStats->RebuildGroupView();
    }
    ~AchievementScreensTest() override {
        mStats->GetGoalStatuses().clear();
        mStats->RebuildGroupView();
    }
    std::vector<PaloLayerAchievementItem*> FilledRows(PaloSceneAchievements* screen) {
        std::vector<PaloLayerAchievementItem*> rows(2, nullptr);
        for (palo2d::Node* node : screen->GetList()->getItemNodes()) {
            auto* row = dynamic_cast<PaloLayerAchievementItem*>(node);
            if (row && row->GetIndex() >= 0 && row->GetIndex() < 2) rows[static_cast<size_t>(row->GetIndex())] = row;
        }
        return rows;
    }

    StatsManager* mStats = nullptr;
    std::vector<std::unique_ptr<Zazi::RivoriApp::Goal>> mGoals;
};

TEST_F(AchievementScreensTest, AClaimLightsTheNextStarMovesTheRowOnAndAnimatesCoinsOnlyOnTheTappedRow) {
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneAchievements::kViewName);
    auto* screen = Screen<PaloSceneAchievements>(PaloSceneAchievements::kViewName);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetList(), nullptr);
    std::vector<PaloLayerAchievementItem*> rows = FilledRows(screen);
    ASSERT_TRUE(rows[0] && rows[1]);
    // Every row shows its badge, the first one built as well as the rest.
    for (palo2d::Node* node : screen->GetList()->getItemNodes()) {
        auto* badge = dynamic_cast<palo2d::ui::ImageView*>(node->getChildByName("Image_Icon"));
        ASSERT_NE(badge, nullptr);
        EXPECT_GT(badge->getVirtualRendererSize().width, 0.0f) << "the badge of row " << dynamic_cast<PaloLayerAchievementItem*>(node)->GetIndex();
    }
    EXPECT_EQ(rows[0]->GetShownAnimation(), PaloLayerAchievementItem::kAnimOneStar);
    EXPECT_TRUE(rows[0]->GetClaimButton()->isVisible()) << "a complete tier offers its claim";
    EXPECT_EQ(rows[0]->GetStar(0)->GetState(), 2);
    EXPECT_EQ(rows[0]->GetStar(1)->GetState(), 1);
    EXPECT_EQ(rows[1]->GetShownAnimation(), PaloLayerAchievementItem::kAnimDefault);
    EXPECT_FALSE(rows[1]->GetClaimButton()->isVisible());
    EXPECT_EQ(rows[1]->GetCoinsToAnimate(), 0);

    const int64_t coinsBefore = Player()->CoinCount();
    rows[0]->OnClaimButton();
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 50) << "the second tier's coin prize";
    // The groups were rebuilt; every row refreshed itself from the list.
    rows = FilledRows(screen);
    ASSERT_TRUE(rows[0] && rows[1]);
    EXPECT_EQ(rows[0]->GetShownAnimation(), PaloLayerAchievementItem::kAnimTwoStars);
    EXPECT_EQ(rows[0]->GetStar(1)->GetState(), 2);
    EXPECT_EQ(rows[0]->GetStar(2)->GetState(), 1);
    EXPECT_EQ(rows[0]->GetCoinsToAnimate(), 50) << "the tapped row flies its coins";
    EXPECT_EQ(rows[1]->GetCoinsToAnimate(), 0) << "the other row does not";
    // A second tap on a tier not complete yet sends no claim.
    const int64_t coinsAfter = Player()->CoinCount();
    rows[0]->OnClaimButton();
    rows[1]->OnClaimButton();
    EXPECT_EQ(Player()->CoinCount(), coinsAfter);
}

TEST_F(AchievementScreensTest, RowStatesAndProgressFollowTheTierAndATierOfNothingIsFull) {
    struct Row {
        int32_t state, stars;
        const char* animation;
        bool claim;
    };
    const Row rows[] = {
        {GoalStatus::kStateUnderWay, 0, PaloLayerAchievementItem::kAnimDefault, false},
        // A tier the record holds no state for yet still shows the stars already won.
        {0, 2, PaloLayerAchievementItem::kAnimTwoStars, false},
        {GoalStatus::kStateClaimable, 1, PaloLayerAchievementItem::kAnimOneStar, true},
        {GoalStatus::kStateDone, 2, PaloLayerAchievementItem::kAnimTwoStars, true},
        {GoalStatus::kStateCompletedOnce, 3, PaloLayerAchievementItem::kAnimThreeStars, false},
        {GoalStatus::kStateClaimed, 3, PaloLayerAchievementItem::kAnimCompleted, false},
        {GoalStatus::kStateLocked, 1, PaloLayerAchievementItem::kAnimDefault, false},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(PaloLayerAchievementItem::StateAnimation(row.state, row.stars), row.animation) << row.state;
        EXPECT_EQ(PaloLayerAchievementItem::ShowsClaimButton(row.state), row.claim) << row.state;
    }
    EXPECT_FLOAT_EQ(PaloLayerAchievementItem::ProgressPercent(4, 10), 40.0f);
    EXPECT_FLOAT_EQ(PaloLayerAchievementItem::ProgressPercent(4, 0), 100.0f) << "required 0 is no division by zero";
}

// ---- Toast queue ----------------------------------------------------------------------------

TEST_F(AchievementScreensTest, ToastsComeOnePerGoalWaitBehindPopupsAndOneAtATime) {
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    AchievementToastManager* toasts = AchievementToastManager::GetInstance();
    toasts->Init();
    GoalStatus* first = mStats->FindGoalStatus(101);
    GoalStatus* second = mStats->FindGoalStatus(103);
    ASSERT_TRUE(first && second);
    // A popup is open: the completions wait.
    mScenes->ShowViewByName(Zazi::RivoriApp::PaloSceneMiniMenu::kViewName, nullptr);
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewVisible(Zazi::RivoriApp::PaloSceneMiniMenu::kViewName); }));
    Send(AchievementToastManager::kMsgAchievementCompleted, first);
    Send(AchievementToastManager::kMsgAchievementCompleted, first);
    Send(AchievementToastManager::kMsgAchievementCompleted, second);
    toasts->EnqueueTierToast(1);
    toasts->EnqueueTierToast(1);
    ASSERT_EQ(toasts->GetQueue().size(), 4u) << "one toast per goal; both tier toasts";
    EXPECT_TRUE(toasts->IsRegistered());
    // The statuses are rebuilt while the toasts wait: the queue holds ids, not the records.
    mStats->RebuildGroupView();
    Tick(30);
    EXPECT_FALSE(mScenes->IsViewOpen(Zazi::RivoriApp::PaloPopupAchievementToast::kViewName)) << "never over a popup";
    EXPECT_EQ(toasts->GetQueue().size(), 4u);
    mScenes->CloseTopView();
    int opened = 0;
    bool wasOpen = false;
    for (int i = 0; i < 2000 && opened < 4; ++i) {
        Tick();
        const bool open = mScenes->IsViewOpen(Zazi::RivoriApp::PaloPopupAchievementToast::kViewName);
        if (open && !wasOpen) {
            ++opened;
            EXPECT_EQ(toasts->GetQueue().size(), static_cast<size_t>(4 - opened)) << "one toast at a time";
        }
        wasOpen = open;
    }
    EXPECT_EQ(opened, 4);
    EXPECT_FALSE(toasts->IsRegistered()) << "the empty queue leaves game time";
}

// A catalogue that words each goal's requirement as its test gives it.
class WordingGoalCatalogue : public TestSupport::FakeGoalCatalogue {
public:
    kelvstl::string GetRequirementsText(const Zazi::RivoriApp::Goal&) const override { return mRequirement; }
    kelvstl::string mRequirement;
};

TEST_F(AchievementScreensTest, AnAchievementsToastSaysWhatTheGoalAskedAndWithoutAWordingItsName) {
    struct Case {
        const char* name;
        const char* requirement;
        const char* shown;
    } const cases[] = {{"the catalogue's wording", "Play 10 games", "Play 10 games"}, {"no wording", "", "Ten games"}};
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    GoalStatus* status = mStats->FindGoalStatus(101);
    ASSERT_NE(status, nullptr);
    mGoals[1]->mName = "Ten games";
    Zazi::RivoriApp::IGoalCatalogue* const before = Zazi::RivoriApp::StatsLinks::Get().mGoals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordingGoalCatalogue catalogue;
        catalogue.mRequirement = c.requirement;
        AchievementToastManager* toasts = AchievementToastManager::GetInstance();
        toasts->Init();
        Send(AchievementToastManager::kMsgAchievementCompleted, status);
        const char* const toast = Zazi::RivoriApp::PaloPopupAchievementToast::kViewName;
        ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen(toast); }));
        auto* info = Child<palo2d::ui::Text>(toast, "Text_AchievementInfo");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::string(info->getString().c_str()), c.shown);
        ASSERT_TRUE(TickUntil([&] { return !mScenes->IsViewOpen(toast); }, 2000));
        AchievementToastManager::DestroyInstance();
    }
    Zazi::RivoriApp::StatsLinks::Get().mGoals = before;
}

// ---- Inbox ----------------------------------------------------------------------------------

// The application's duration texts, as its inbox host gives them.
class DurationTexts : public Zazi::RivoriApp::IInboxHost {
public:
    kelvstl::string GetDurationText(int64_t milliseconds) override { return Zazi::RivoriApp::FormatDuration(milliseconds); }
};

class InboxScreenTest : public ProfileScreensTest {
protected:
    InboxScreenTest() { Zazi::RivoriApp::SetInboxHost(&mDurations); }
    ~InboxScreenTest() override { Zazi::RivoriApp::SetInboxHost(nullptr); }
    DurationTexts mDurations;
    static void AddMessage(const std::string& json) {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, json.data(), json.size(), true);
        Zazi::RivoriApp::InboxManager::GetInstance()->AddOrUpdateMessage(
            reinterpret_cast<Zazi::Json::JsonDomNode*>(JsonUtil::GetRootObject(&document)));
    }
    static std::string TextIn(palo2d::Node* row, const char* name) {
        auto* text = row ? dynamic_cast<palo2d::ui::Text*>(row->getChildByName(name)) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    static bool VisibleIn(palo2d::Node* row, const char* name) {
        palo2d::Node* node = row ? row->getChildByName(name) : nullptr;
        return node && node->isVisible();
    }
    static Zazi::RivoriApp::PaloLayerInboxElement* RowAt(PaloSceneInboxMessages* screen, int index) {
        for (palo2d::Node* node : screen->GetList()->getItemNodes()) {
            auto* row = dynamic_cast<Zazi::RivoriApp::PaloLayerInboxElement*>(node);
            if (row && row->GetIndex() == index && row->isVisible()) return row;
        }
        return nullptr;
    }
};

TEST_F(InboxScreenTest, AnEmptyInboxSaysSoAndTheFirstMessageFillsTheListWithItsTimeLeft) {
    Zazi::RivoriApp::InboxManager::GetInstance();
    // The inbox's pictures, which the screen's scene file loads in the game.
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_CoverFlow/ProfileUI.plist");
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneInboxMessages::kViewName);
    auto* screen = Screen<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GetEmptyText() && screen->GetList());
    EXPECT_TRUE(screen->GetEmptyText()->isVisible());
    EXPECT_FALSE(screen->GetList()->isVisible());

    // Expiry dates on the server's clock, 90 minutes and 45 seconds ahead.
    const int64_t now = Zazi::RivoriApp::TimeManager::HasInstance() ? Zazi::RivoriApp::TimeManager::GetInstance()->GetSyncedServerTime() : 0;
    AddMessage(R"({"Id":1,"icon":"Inbox_NotAPicture.png","title":"Gift","titleIsVisible":true,"body":"Coins for you","button":"Take","expirationDate":)" +
               std::to_string(now + 5400000) + "}");
    AddMessage(R"({"Id":2,"title":"Hidden title","titleIsVisible":false,"body":"Read me","requiresReadingPane":true,"expirationDate":)" +
               std::to_string(now + 45000) + "}");
    AddMessage(R"({"Id":3,"title":"No end","titleIsVisible":true,"body":"Forever"})");
    Send(Zazi::RivoriApp::InboxManager::kMsgInboxChanged);
    EXPECT_FALSE(screen->GetEmptyText()->isVisible());
    EXPECT_TRUE(screen->GetList()->isVisible());
    struct Row {
        int index;
        const char* title;
        bool titleShown;
        const char* timeLeft;
        bool timeShown, accept, view;
    };
    const Row rows[] = {
        {0, "Gift", true, "1h 30m", true, true, false},
        {1, "", false, "45s", true, false, true},
        {2, "No end", true, "<any>", false, true, false},
    };
    for (const Row& row : rows) {
        palo2d::Node* node = RowAt(screen, row.index);
        ASSERT_NE(node, nullptr) << row.index;
        EXPECT_EQ(TextIn(node, "Text_MessageTitle"), row.title) << row.index << ": a hidden title is never another message's";
        EXPECT_EQ(VisibleIn(node, "Text_MessageTitle"), row.titleShown) << row.index;
        if (row.timeShown) EXPECT_EQ(TextIn(node, "Text_TimeLeft"), row.timeLeft) << row.index;
        EXPECT_EQ(VisibleIn(node, "Text_TimeLeft"), row.timeShown) << row.index;
        EXPECT_EQ(VisibleIn(node, "Text_Accept"), row.accept) << row.index;
        EXPECT_EQ(VisibleIn(node, "Button_Message_View"), row.view) << row.index;
    }
    // An icon among no loaded pictures shows the inbox's own envelope.
    auto* icon = dynamic_cast<palo2d::ui::ImageView*>(RowAt(screen, 0)->getChildByName("Image_Message_Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(std::string(icon->getTextureFile().c_str()), Zazi::RivoriApp::PaloLayerInboxElement::kFallbackIcon);
    // A recycled row: the first row showed "Gift"; shown a message whose title is hidden, it
    // shows no title at all.
    Zazi::RivoriApp::InboxManager::GetInstance()->ClearMessages();
    AddMessage(R"({"Id":4,"title":"Secret","titleIsVisible":false,"body":"Hello again"})");
    Send(Zazi::RivoriApp::InboxManager::kMsgInboxChanged);
    palo2d::Node* recycled = RowAt(screen, 0);
    ASSERT_NE(recycled, nullptr);
    EXPECT_EQ(TextIn(recycled, "Text_MessageTitle"), "");
    EXPECT_FALSE(VisibleIn(recycled, "Text_MessageTitle"));
    EXPECT_EQ(TextIn(recycled, "Text_Message"), "Hello again");
    // Accepting the only message leaves the empty state.
    Send(Zazi::RivoriApp::InboxManager::kMsgAcceptMessage, Zazi::RivoriApp::InboxManager::GetInstance()->GetMessages().front().get());
    EXPECT_TRUE(screen->GetEmptyText()->isVisible());
    EXPECT_FALSE(screen->GetList()->isVisible());
    // A failed inbox command leaves the screen with the no-internet popup; a success changes nothing.
    Send(828, &mTyping);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneInboxMessages::kViewName);
    Send(828, nullptr);
    EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Zazi::RivoriApp::PaloSceneCoverFlow::kViewName; }));
}

// The messages the inbox holds when it opens show their new badge as the rows' own data says: an
// unread one pulses, a read one has none, from the first showing on (the rows' badges hide
// themselves as the view starts to show, after the screen has filled its rows), and the same
// after the list changes.
// A text longer than its row holds (a server's 100 KB news, cut when read) is cut again to what
// the row's box holds at the row's own size and closed with "...", rather than shrunk past reading
// and spilled over the title; a short one stays whole, and a row shows its own message's text,
// recycled or not.
TEST_F(InboxScreenTest, EachRowShowsItsOwnTextCutToWhatTheRowHolds) {
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_CoverFlow/ProfileUI.plist");
    // The rows' font, as the game finds it, so that their texts are laid out as drawn.
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::vector<kelvstl::string> searchPaths = files->getSearchPaths();
    files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), false);
    struct RestorePaths {
        palo2d::FileUtils* files;
        const kelvstl::vector<kelvstl::string>& paths;
        ~RestorePaths() { files->setSearchPaths(paths); }
    } restore{files, searchPaths};
    std::string news;
    while (news.size() < 102400) news += "Read on and on. ";
    AddMessage(R"({"Id":1,"title":"A very long read","titleIsVisible":true,"requiresReadingPane":true,"body":")" + news + R"("})");
    AddMessage(R"({"Id":2,"title":"A short read","titleIsVisible":true,"requiresReadingPane":true,"body":"Only a few words."})");
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneInboxMessages::kViewName);
    auto* screen = Screen<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
    ASSERT_NE(screen, nullptr);
    // What the row shows, laid out at the row's own size in its box, holds in the box.
    const auto fitsItsBox = [](palo2d::Node* row) {
        auto* body = dynamic_cast<palo2d::ui::Text*>(row->getChildByName("Text_Message"));
        if (!body || !body->getLabelRenderer()) return false;
        palo2d::Label* probe = palo2d::Label::create();
        probe->setTTFConfig(body->getLabelRenderer()->getTTFConfig());
        probe->setDimensions(body->getContentSize().width, body->getContentSize().height);
        probe->setString(body->getString(), true);
        probe->getContentSize();
        return probe->getTextDesiredHeight() <= body->getContentSize().height + 1.0f;
    };
    const auto expectTheLongRow = [&](palo2d::Node* row) {
        ASSERT_NE(row, nullptr);
        const std::string shown = TextIn(row, "Text_Message");
        EXPECT_EQ(shown.rfind("Read on and on.", 0), 0u) << "its own start: " << shown.substr(0, 40);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
        EXPECT_TRUE(fitsItsBox(row)) << "shrunk past its box: " << shown;
        EXPECT_EQ(TextIn(row, "Text_MessageTitle"), "A very long read");
    };
    expectTheLongRow(RowAt(screen, 0));
    ASSERT_NE(RowAt(screen, 1), nullptr);
    EXPECT_EQ(TextIn(RowAt(screen, 1), "Text_Message"), "Only a few words.");
    EXPECT_TRUE(fitsItsBox(RowAt(screen, 1)));
    // The long one goes: the row that showed it shows the short one's text, whole.
    Zazi::RivoriApp::InboxManager::GetInstance()->DeleteMessage(1);
    Send(Zazi::RivoriApp::InboxManager::kMsgInboxChanged);
    ASSERT_NE(RowAt(screen, 0), nullptr);
    EXPECT_EQ(TextIn(RowAt(screen, 0), "Text_Message"), "Only a few words.");
    EXPECT_EQ(TextIn(RowAt(screen, 0), "Text_MessageTitle"), "A short read");
    // And a long one again, in a row that showed a short text.
    AddMessage(R"({"Id":3,"title":"A very long read","titleIsVisible":true,"requiresReadingPane":true,"body":")" + news + R"("})");
    Send(Zazi::RivoriApp::InboxManager::kMsgInboxChanged);
    EXPECT_EQ(TextIn(RowAt(screen, 0), "Text_Message"), "Only a few words.");
    expectTheLongRow(RowAt(screen, 1));
}

TEST_F(InboxScreenTest, UnreadMessagesShowTheirNewBadgeFromTheFirstShowing) {
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_CoverFlow/ProfileUI.plist");
    AddMessage(R"({"Id":1,"title":"Unread","titleIsVisible":true,"body":"New","isRead":false})");
    AddMessage(R"({"Id":2,"title":"Read","titleIsVisible":true,"body":"Old","isRead":true})");
    AddMessage(R"({"Id":3,"title":"Also unread","titleIsVisible":true,"body":"New too"})");
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneInboxMessages::kViewName);
    auto* screen = Screen<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
    ASSERT_NE(screen, nullptr);
    auto badgeShown = [&](int index) {
        palo2d::Node* row = RowAt(screen, index);
        palo2d::Node* badge = row ? row->getChildByName("FileNode_NewIndicator") : nullptr;
        palo2d::Node* sprite = badge ? badge->getChildByName("Sprite_Tween") : nullptr;
        return sprite && sprite->isVisible();
    };
    const bool unread[] = {true, false, true};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first showing" : "after a change");
        for (int index = 0; index < 3; ++index) EXPECT_EQ(badgeShown(index), unread[index]) << index;
        Send(Zazi::RivoriApp::InboxManager::kMsgInboxChanged);
    }
}

// A quick double click on a row's Claim claims that row's message alone. The claim takes its
// message out at once and the row below slides under the pointer; the answer to the claim's
// deletion may come before the second click, which then lands on the next message. Pressed within
// the double-click time of the claim, that row claims nothing, however soon the answer came; past
// that time it is claimed as any row. A press that began over one message and ended over another,
// the list having changed under it, claims neither.
TEST_F(InboxScreenTest, ADoubleClickOnClaimClaimsItsOwnMessageAloneWhenTheAnswerComesBetweenTheClicks) {
    using Zazi::RivoriApp::InboxManager;
    using Zazi::RivoriApp::PaloLayerInboxElement;
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_CoverFlow/ProfileUI.plist");
    InboxManager* inbox = InboxManager::GetInstance();
    const int amounts[] = {500, 70, 9, 4};
    for (int id = 1; id <= 4; ++id) {
        AddMessage(R"({"Id":)" + std::to_string(id) + R"(,"title":"Gift","titleIsVisible":true,"body":"Coins","button":"Claim",)" +
                   R"("buttonActions":[{"type":"coins","value":)" + std::to_string(amounts[id - 1]) + R"(,"uid":)" + std::to_string(id) + "}]}");
    }
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneInboxMessages::kViewName);
    auto* screen = Screen<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(RowAt(screen, 0), nullptr);
    auto* accept = dynamic_cast<palo2d::ui::Widget*>(RowAt(screen, 0)->getChildByName("Button_Message_Accept"));
    ASSERT_NE(accept, nullptr);
    // The pointer stays where the first row's Claim was.
    const palo2d::Vec2 at = accept->convertToWorldSpace(palo2d::Vec2(accept->getContentSize().width / 2, accept->getContentSize().height / 2));
    const auto shownFirst = [&] { return RowAt(screen, 0) && RowAt(screen, 0)->GetMessage() ? RowAt(screen, 0)->GetMessage()->mId : 0; };
    const auto click = [&] {
        Press(at.x, at.y);
        Release(at.x, at.y);
    };
    const int32_t coins = Player()->CoinCount();

    click();
    EXPECT_EQ(inbox->FindMessage(1), nullptr) << "the first click claims the first gift";
    EXPECT_EQ(Player()->CoinCount(), coins + 500);
    ASSERT_EQ(shownFirst(), 2) << "the next gift slides under the pointer";
    // The claim's deletion is answered before the second click.
    inbox->EndClaimsOf({1});
    ASSERT_FALSE(inbox->IsClaimUnderWay());
    TestSupport::ManualClock::Advance(PaloLayerInboxElement::kDoubleClickUs / 2);
    click();
    EXPECT_NE(inbox->FindMessage(2), nullptr) << "the double click's second click claimed the gift that slid in";
    EXPECT_EQ(Player()->CoinCount(), coins + 500);

    // Later, the same row takes a click as any row does.
    TestSupport::ManualClock::Advance(PaloLayerInboxElement::kDoubleClickUs);
    click();
    EXPECT_EQ(inbox->FindMessage(2), nullptr) << "a click past the double-click time claims";
    EXPECT_EQ(Player()->CoinCount(), coins + 570);
    inbox->EndClaimsOf({2});
    ASSERT_EQ(shownFirst(), 3);

    // The list changes under a press: the gift pressed goes, the next one moves up, and the
    // release claims neither.
    TestSupport::ManualClock::Advance(PaloLayerInboxElement::kDoubleClickUs * 2);
    Press(at.x, at.y);
    inbox->DeleteMessage(3);
    Send(InboxManager::kMsgInboxChanged);
    ASSERT_EQ(shownFirst(), 4);
    TestSupport::ManualClock::Advance(PaloLayerInboxElement::kDoubleClickUs * 2);
    Release(at.x, at.y);
    EXPECT_NE(inbox->FindMessage(4), nullptr) << "a press that began over another gift claimed this one";
    EXPECT_EQ(Player()->CoinCount(), coins + 570);
}

// The inbox waits for its server no longer than the sweeper's bound in game time, whatever the
// transport does: a post whose server never answers ends the screen's wait with the no-internet
// popup, the player back on the main menu.
TEST_F(InboxScreenTest, AServerThatNeverAnswersEndsTheScreensWaitWithinTheSweepersBound) {
    using Zazi::RivoriApp::NARC::InboxCommandSweeper;
    using Zazi::RivoriApp::NARC::CommandSweeperBase;
    Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("backend.test/");
    Zazi::RivoriApp::NARC::BackendSettings::SetInboxHost("mail.test/");
    TestSupport::FakeCommandHandler::Script script;
    script.mAnswers.push_back(TestSupport::FakeCommandHandler::Answer{200, "", 0, -1});
    Zazi::RivoriApp::NARC::InboxCommandFactory::GetInstance()->Init();
    Zazi::RivoriApp::InboxManager::GetInstance()->Init();
    InboxCommandSweeper::GetInstance()->Init();
    InboxCommandSweeper::GetInstance()->SetHandler(std::make_unique<TestSupport::FakeInboxHandler>(&script));
    SetOnline(true);
    // A player the game server knows: the inbox asks for nothing before.
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->SetRivoriId("r-1", 0);
    player->SetStutsRub("tok-1");
    // The command layer joins game time as the application starts it.
    Zazi::RivoriApp::NARC::CommandManager* commands = Zazi::RivoriApp::NARC::CommandManager::GetInstance();
    if (!Zazi::GameFoundation::GameTimeSystem::GetInstance()->Contains(commands)) commands->Register();
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_CoverFlow/ProfileUI.plist");
    ShowScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ShowScene(PaloSceneInboxMessages::kViewName);
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->CreateAndAddCommand(Zazi::RivoriApp::NARC::InboxCommandFactory::kGetMessages);
    InboxCommandSweeper::GetInstance()->SweepNow();
    ASSERT_TRUE(TickUntil([&] { return InboxCommandSweeper::GetInstance()->IsInFlight(); }, 10));
    ASSERT_EQ(script.mPosts.size(), 1u);
    // Half way to the bound the screen still waits for its answer.
    Tick(CommandSweeperBase::kInFlightTimeoutMs / 2 / 30);
    EXPECT_TRUE(InboxCommandSweeper::GetInstance()->IsInFlight());
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneInboxMessages::kViewName);
    EXPECT_FALSE(mScenes->HasOpenPopups());
    // By the bound the post is given up and the screen leaves its wait, the failure shown.
    EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Zazi::RivoriApp::PaloSceneCoverFlow::kViewName; },
                          CommandSweeperBase::kInFlightTimeoutMs / 2 / 30 + 30));
    EXPECT_EQ(script.mCancels, 1) << "the transport is stopped";
    EXPECT_TRUE(mScenes->HasOpenPopups()) << "the no-internet popup";
    InboxCommandSweeper::DestroyInstance();
    Zazi::RivoriApp::InboxManager::DestroyInstance();
    Zazi::RivoriApp::NARC::InboxCommandFactory::DestroyInstance();
    Zazi::RivoriApp::NARC::BackendSettings::SetInboxHost("");
    Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("");
}

} // namespace
} // namespace BootScreens
