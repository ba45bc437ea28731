// The screen helpers: number texts and ordinals, loading tips by the clock, the angle between
// two points, the under-age lock of social buttons, the session's power-up slots, the device
// settings they write and the coins they fly, and the progress ring's display record.
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "runtime/IHandler.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/widgets/Button.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "support/PlayerRecordDoubles.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

namespace {

namespace Helpers = Zazi::RivoriApp::PaloSceneHelpers;
using palo2d::Vec2;

// Without string tables an id shows itself, so the separator is the id's own long text.
constexpr const char* kSeparator = "STRID_CORE_GENERIC_SEPARATOR";

// Numbers are grouped from the right in threes, and a useSeparator of 1 turns grouping on, while 0
// and 2 both leave plain digits.
TEST(SceneHelpersTextTest, NumbersAreGroupedByTheSeparator) {
    const std::string s = kSeparator;
    struct Row {
        int32_t value;
        int useSeparator;
        std::string text;
    };
    // The minus sign does not count as a digit: -999 has four characters but stays ungrouped,
    // while -1234 splits after the 1. 1234567 gets two separators.
    for (const Row& row : {Row{1000, 1, "1" + s + "000"}, Row{1000, 0, "1000"}, Row{1000, 2, "1000"}, Row{999, 1, "999"},
                           Row{1234567, 1, "1" + s + "234" + s + "567"}, Row{-1234, 1, "-1" + s + "234"}, Row{-999, 1, "-999"},
                           Row{0, 1, "0"}}) {
        EXPECT_EQ(Helpers::FormatNumberWithSeparator(row.value, row.useSeparator).c_str(), row.text) << row.value << " " << row.useSeparator;
    }
    EXPECT_EQ(Helpers::FormatSignedAmount(5), "+5");
    EXPECT_EQ(Helpers::FormatSignedAmount(-5), "+-5");
    EXPECT_EQ(Helpers::FormatMultiplier(3), "X3");
}

TEST(SceneHelpersTextTest, HashesOfShortNames) {
    EXPECT_EQ(Helpers::HashString(""), 0u);
    EXPECT_EQ(Helpers::HashString("A"), 65u);
    // The first letter moves up by 13 bits, a factor of 8192, before the next one is added: 65 *
    // 8192 + 66 = 532546. The longer name below pins down the result once the moved bits no longer
    // fit in 32.
    EXPECT_EQ(Helpers::HashString("AB"), 65u * 8192u + 66u);
    EXPECT_EQ(Helpers::HashString("ShopView"), 0x4326CC59u);
}

// Puts a clock the test can set behind the time manager. The destructor takes it away before the
// member itself is destroyed, so the time manager is not left pointing at a dead clock.
class SceneHelpersClockTest : public ::testing::Test {
protected:
    SceneHelpersClockTest() { Zazi::RivoriApp::TimeManager::SetClock(&mClock); }
    ~SceneHelpersClockTest() override { Zazi::RivoriApp::TimeManager::SetClock(nullptr); }
    TestSupport::MovableClock mClock;
};

TEST_F(SceneHelpersClockTest, TipsFollowTheDeviceSecond) {
    struct Row {
        int64_t seconds;
        const char* tip;
        const char* battleTip;
        const char* funMessage;
    };
    // 858000000 divides by 13, 11 and 6, so at this second all three lists stand at their first
    // entry, and the offset added in a row is the index to take in each list.
    const int64_t base = 13 * 11 * 6 * 1000000;
    // The battle tips repeat after 11 seconds and the fun messages after 6, with numbers starting
    // at 1. For base + 12 that gives 12 % 11 = 1, so battle tip 02, and 12 % 6 = 0, so message 1,
    // while the loading tips have reached the last of their 13.
    for (const Row& row : {Row{base, "STRID_CORE_LOADINGTIP_BACKGROUNDCYCLE", "STRID_CORE_BATTLE_LOADINGTIP01", "STRID_CORE_DLC_FUNMESSAGE1"},
                           Row{base + 5, "STRID_CORE_LOADINGTIP_FINISHERSCORE", "STRID_CORE_BATTLE_LOADINGTIP06", "STRID_CORE_DLC_FUNMESSAGE6"},
                           Row{base + 12, "STRID_CORE_LOADINGTIP_RIVORICLEAR", "STRID_CORE_BATTLE_LOADINGTIP02", "STRID_CORE_DLC_FUNMESSAGE1"},
                           Row{base + 4, "STRID_CORE_LOADINGTIP_ENTERFRENZY", "STRID_CORE_BATTLE_LOADINGTIP05", "STRID_CORE_DLC_FUNMESSAGE5"},
                           Row{base + 10, "STRID_CORE_LOADINGTIP_SCORECOINS", "STRID_CORE_BATTLE_LOADINGTIP11", "STRID_CORE_DLC_FUNMESSAGE5"}}) {
        mClock.mUnixSeconds = row.seconds;
        EXPECT_EQ(Helpers::GetLoadingTip(), row.tip) << row.seconds;
        EXPECT_EQ(Helpers::GetBattleLoadingTip(), row.battleTip) << row.seconds;
        EXPECT_EQ(Helpers::GetDownloadFunMessage(), row.funMessage) << row.seconds;
    }
    // Seconds whose low 32 bits read negative give no tip.
    mClock.mUnixSeconds = 0x80000001LL;
    EXPECT_EQ(Helpers::GetLoadingTip(), "");
    EXPECT_EQ(Helpers::GetBattleLoadingTip(), "");
    EXPECT_EQ(Helpers::GetDownloadFunMessage(), "");
    // Asked at the same negative second, this tip still comes back with a number. Its digit is not
    // fixed here, just held to the range 1 to 5 after the id.
    const std::string wrap = Helpers::GetDailyChallengeWrapTip().c_str();
    ASSERT_EQ(wrap.size(), std::string("STRID_CORE_DAILYCHALLENGE_WRAPSCREEN_TIP").size() + 1);
    EXPECT_GE(wrap.back(), '1');
    EXPECT_LE(wrap.back(), '5');
}

// Angles are in degrees with the sign of a node's rotation, so a target up and to the right is at
// -45 and one straight below is at 90. A target straight to the left comes out as -180 and not
// 180.
TEST(SceneHelpersGeometryTest, AnglesTurnClockwise) {
    struct Row {
        Vec2 from, to;
        float degrees;
    };
    for (const Row& row : {Row{{0, 0}, {1, 1}, -45}, Row{{0, 0}, {1, 0}, 0}, Row{{0, 0}, {0, 1}, -90}, Row{{0, 0}, {0, -1}, 90},
                           Row{{2, 2}, {1, 2}, -180}, Row{{1, 1}, {2, 0}, 45}}) {
        EXPECT_NEAR(Helpers::AngleBetween(row.from, row.to), row.degrees, 1e-3) << row.to.x << "," << row.to.y;
    }
    palo2d::Node* node = palo2d::Node::create();
    // The node has no parent to hold it, so the test retains it for as long as it is used and
    // releases it at the end.
    node->retain();
    Helpers::RotateTowards(node, Vec2(0, 0), Vec2(1, 1));
    EXPECT_NEAR(node->getRotation(), -45.0f, 1e-3);
    node->release();
}

// A widget-test director, a fresh data store, and the game server for the coins' message.
class SceneHelpersStoreTest : public PaloWidgetTests::WidgetTest, public Zazi::Messaging::IHandler {
protected:
    // The server has to exist before a handler can be added to it. The fixture itself is the
    // handler and listens to the coins message alone, which is what lets HandleMessage cast its
    // data without looking at the id.
    SceneHelpersStoreTest() {
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(this, Zazi::RivoriApp::PlayerWalletCounters::kMessageCoinsChanged);
    }
    // The profile may still point at mSession, which dies with this fixture, so the pointer is
    // cleared, but only when it is this session. HasInstance is asked first so that no profile is
    // created just to be cleaned. The server goes last, after the objects that could use it.
    ~SceneHelpersStoreTest() override {
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        if (Zazi::RivoriApp::UserProfile::HasInstance() && Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession() == &mSession) {
            Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
        }
        JsonSettingsStore::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    // Writes a coin change down as text, for example "3 at 110,20". The coordinates are cut to
    // whole numbers, which keeps the expected strings simple.
    bool HandleMessage(unsigned int, void* data) override {
        const auto* change = static_cast<const Zazi::RivoriApp::PlayerWalletCounters::WalletChange*>(data);
        mCoins.push_back(std::to_string(change->mAmount) + " at " + std::to_string(static_cast<int>(change->mX)) + "," +
                         std::to_string(static_cast<int>(change->mY)));
        return true;
    }
    // Hands a new container to the store. The lock test adds the same two names once per row and
    // relies on the newest container being the one that is read.
    void AddContainer(const char16_t* name, const std::u16string& json) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(json.c_str(), name));
    }
    // A button whose scene data gave it the custom property.
    static palo2d::ui::Button* SocialButton(const char* property) {
        // The button comes back retained, so the caller releases it. With a null property it gets
        // no extension component at all, which differs from a component holding some other text.
        palo2d::ui::Button* button = palo2d::ui::Button::create();
        button->retain();
        if (property) {
            palostudio::ComExtensionData* extension = palostudio::ComExtensionData::create();
            extension->setCustomProperty(property);
            button->addComponent(extension);
        }
        return button;
    }

    std::vector<std::string> mCoins;
    Zazi::VududaDezor::FervoGameSession mSession;
};

TEST_F(SceneHelpersStoreTest, TheUnderAgeLockFollowsTheKillSwitchTheSettingAndTheButtonsProperty) {
    struct Row {
        const char* killSwitch;  // null: absent
        bool underAge;
        const char* property;    // null: no component
        bool locked, hidden;
    };
    // An absent kill switch counts as on, so "false" is the value that switches the lock off. The
    // property then decides: "social" locks the button and leaves it visible, "socialNotVisible"
    // hides it without locking, and other values or no component change nothing.
    const Row rows[] = {
        {nullptr, true, "social", true, false},        {"true", true, "social", true, false},
        {"false", true, "social", false, false},       {nullptr, false, "social", false, false},
        {nullptr, true, "socialNotVisible", false, true}, {nullptr, true, "share", false, false},
        {nullptr, true, nullptr, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.killSwitch ? row.killSwitch : "absent") + " " + (row.underAge ? "under age " : "") +
                     (row.property ? row.property : "none"));
        // The two keys differ in one letter: "Underage" in the device settings and "UnderAge" in
        // the kill switches. Swapping them would make the setting read as absent.
        const std::string settings = std::string("{\"LockFbForUnderageUsers\":") + (row.underAge ? "true" : "false") + "}";
        AddContainer(u"DeviceSettings", std::u16string(settings.begin(), settings.end()));
        const std::string kill = row.killSwitch ? std::string("{\"LockFbForUnderAgeUsers\":") + row.killSwitch + "}" : "{}";
        AddContainer(u"Killswitches", std::u16string(kill.begin(), kill.end()));

        palo2d::ui::Button* button = SocialButton(row.property);
        Helpers::ApplyUnderAgeSocialLock(button);
        // What a screen does later does not undo the lock.
        button->setEnabled(true);
        button->setVisible(true);
        EXPECT_EQ(!button->isEnabled(), row.locked);
        EXPECT_EQ(!button->isTouchEnabled(), row.locked);
        EXPECT_EQ(!button->isVisible(), row.hidden);
        button->release();
    }
    // Neither a null pointer nor a plain node without a property may upset the call.
    Helpers::ApplyUnderAgeSocialLock(nullptr);
    Helpers::ApplyUnderAgeSocialLock(palo2d::Node::create());
}

TEST_F(SceneHelpersStoreTest, PowerUpSlotsAreCountedInSlotOrderAndSelectionsResetAfterAGame) {
    // The helpers take no session argument and work on the profile's current one, so the session
    // has to be set first.
    Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&mSession);
    Zazi::VududaDezor::FervoHelper first(101, nullptr);
    Zazi::VududaDezor::FervoHelper third(103, nullptr);
    ASSERT_TRUE(mSession.SetChosenPowerUp(&first, 0));
    // Slot 1 stays empty on purpose. The index counts filled slots, so index 1 gives the helper in
    // slot 2, and index 2 gives null although slot 2 is filled.
    ASSERT_TRUE(mSession.SetChosenPowerUp(&third, 2));
    EXPECT_EQ(Helpers::CountEquippedPowerUps(), 2);
    EXPECT_EQ(Helpers::GetEquippedPowerUpByIndex(0), &first);
    EXPECT_EQ(Helpers::GetEquippedPowerUpByIndex(1), &third);
    EXPECT_EQ(Helpers::GetEquippedPowerUpByIndex(2), nullptr);
    EXPECT_EQ(Helpers::GetEquippedPowerUpByIndex(-1), nullptr);
    EXPECT_FALSE(Helpers::AreAllPowerUpSlotsFilled());
    EXPECT_TRUE(Helpers::HasAnyPowerUpSelected());

    mSession.SetSelectedFinisher(&first);
    // Clears the slots and the selected finisher. The session holds plain pointers to the two
    // local helpers, so this also drops them before the helpers go out of scope.
    Helpers::ResetSessionSelections();
    EXPECT_EQ(Helpers::CountEquippedPowerUps(), 0);
    EXPECT_FALSE(Helpers::HasAnyPowerUpSelected());
    EXPECT_EQ(mSession.GetSelectedFinisher(), nullptr);
}

TEST_F(SceneHelpersStoreTest, SettingsWritersKeepTheirListsAndCoinsFlyFromTheNodesPoint) {
    AddContainer(u"DeviceSettings", u"{}");
    AddContainer(u"ProfilePics", u"{\"viewCols\":4}");
    Helpers::AddNewHelpersSeen({7, 7});
    Helpers::AddNewHelpersSeen({9});
    // Filled beforehand to show that reading replaces the caller's list: 1 and 2 are gone
    // afterwards, and the stored 7, 7, 9 come back in the order they were added.
    kelvstl::vector<int32_t> seen{1, 2};
    Helpers::GetNewHelpersSeen(seen);
    EXPECT_EQ(seen, (kelvstl::vector<int32_t>{7, 7, 9})) << "no duplicate check, the list cleared first";
    Helpers::SetDLCAssetsFetchDone(true);
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.DLCAssetsFetchDone"));
    EXPECT_EQ(Helpers::GetDataStoreInt(u"ProfilePics", u"viewCols", 0), 4);
    // The key is not in the container, so the given default of 3 comes back.
    EXPECT_EQ(Helpers::GetDataStoreInt(u"ProfilePics", u"viewRows", 3), 3);

    palo2d::Node* parent = palo2d::Node::create();
    parent->retain();
    parent->setPosition(Vec2(100, 0));
    palo2d::Node* child = Helpers::CreateEmptyChild(parent);
    child->setPosition(Vec2(10, 20));
    // An amount of zero sends no message, so the first record belongs to the next call, whose null
    // node gives the point 0,0. For the last call the child's 10,20 is added to its parent's
    // 100,0, which makes 110,20.
    Helpers::AnimateCoinsFromNode(0, child);
    Helpers::AnimateCoinsFromNode(5, nullptr);
    Helpers::AnimateCoinsFromNode(3, child);
    EXPECT_EQ(mCoins, (std::vector<std::string>{"5 at 0,0", "3 at 110,20"}));
    parent->release();
}

// The defaults matter to callers that fill in just some of the fields: texts are shown as given
// unless a raw flag is cleared, the ring starts at 0 percent, and white is its colour.
TEST(DisplayTextParamsTest, ADefaultRecordShowsItsTextsRawOnAWhiteRing) {
    Zazi::RivoriApp::DisplayTextParams params;
    EXPECT_EQ(params.titleIsRaw, 1);
    EXPECT_EQ(params.iconTextIsRaw, 1);
    EXPECT_TRUE(params.title.empty());
    EXPECT_EQ(params.percentage, 0.0f);
    EXPECT_EQ(params.ringColour, palo2d::Color3B(255, 255, 255));
    params.title = "STRID_X";
    const Zazi::RivoriApp::DisplayTextParams copy = params;
    EXPECT_EQ(copy.title, "STRID_X");
}

} // namespace
