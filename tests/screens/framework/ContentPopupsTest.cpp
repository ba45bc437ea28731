// The framework's content popups over their shipped scene files: the rewards popup's rows, the
// paged info popup's page sets, the social popup's answers, the achievement toast's hold, the
// small and update popups, and the burst and falling-shape layers.
#include "palo/scene/ActionManager.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "palo/loader/CSLoader.h"
#include "game/core/NameTables.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameTimeSystem.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloGenericSmallPopup.h"
#include "screens/framework/PaloLayerBurstAnim.h"
#include "screens/framework/PaloLayerFallingShape.h"
#include "screens/framework/PaloLayerStoreBundleElement.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloPopupForceUpdate.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "server/InboxMessageVm.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/HelperStore.h"
#include "support/ScriptedSocialProvider.h"
#include "support/StatsDoubles.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using TouchType = palo2d::ui::Widget::TouchEventType;

// Ties the view names the tests open to their scene files. Popup_WhatsNew is the one popup without
// unloadOnClose: its widget survives a close and is shown again, and the paged info tests rely on
// that when they keep a pointer over several openings. The other popups are unloaded when they
// close.
inline const char* const kPopupRegistry = R"({"Views":[
 {"viewName":"Menu","csbFilename":"Menu.csb","stateID":"SplashState"},
 {"viewName":"Popup_SceneGeneric","csbFilename":"Common/Scene_Generic_PopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true},
 {"viewName":"Popup_GenericRewards","csbFilename":"Common/Scene_Generic_RewardsPopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true},
 {"viewName":"Popup_WhatsNew","csbFilename":"Common/Scene_PagedInfo.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true},
 {"viewName":"Popup_Social","csbFilename":"Common/Scene_Generic_Social_PopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true},
 {"viewName":"Popup_AchievementToast","csbFilename":"Common/Layer_AchievementToast.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true},
 {"viewName":"Popup_GenericSmall","csbFilename":"Common/Scene_Generic_SmallPopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true},
 {"viewName":"Popup_ForceUpdate","csbFilename":"Common/Scene_Popup_ForceUpdate.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true}
]})";

// The coins the wallet's counters were told of: their amount and the point they fly from.
class HeardCoinFlights : public Zazi::Messaging::IHandler {
public:
    // Copies the change while the message is being handled, so the amount and the point can still
    // be checked afterwards. The cast holds only for messages that carry a WalletChange, so this
    // handler is to be added for the coins message alone.
    bool HandleMessage(unsigned int, void* data) override {
        flights.push_back(*static_cast<const PlayerWalletCounters::WalletChange*>(data));
        return false;
    }
    std::vector<PlayerWalletCounters::WalletChange> flights;
};

// Every telemetry event sent, as "<id> <text of pair 1>/<text of pair 2>/<text of pair 3>".
class HeardTelemetry : public ITelemetryEventSink {
public:
    // Writes a slash after the first and second text and none after the third. The texts RateMyApp
    // and Accept with an empty third one under id 60006 give "60006 RateMyApp/Accept/". Two pairs
    // and three pairs with an empty last text therefore read the same.
    void LogTelemetryEvent(int32_t id, const TelemetryPairList& pairs) override {
        std::string line = std::to_string(id) + " ";
        for (size_t i = 0; i < 3 && i < pairs.size(); ++i) line += std::string(pairs[i].mText.c_str()) + (i < 2 ? "/" : "");
        events.push_back(line);
    }
    std::vector<std::string> events;
};

class ContentPopupsTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    // The sink and the online flag are members of this fixture, and what is handed out is their
    // address. A test goes offline by setting mOnline, with no further call, and reads what was
    // sent from mTelemetry.
    ContentPopupsTest()
        : FrameworkScreensTest({698, 170, 171, 172, 198, 212, 279, 280, 281, 283, 284, 286, 287, 340, 453, 454, 945, 11, 12, 13, 964}, kPopupRegistry) {
        RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
        StatsLinks::Get().mCommandManagerOnline = &mOnline;
    }
    // This body runs before the members are destroyed and before the base class is torn down.
    // Clearing both links here means nothing that happens later in the teardown can reach mOnline
    // or mTelemetry through them.
    ~ContentPopupsTest() override {
        StatsLinks::Get().mCommandManagerOnline = nullptr;
        RivoriTelemetryCoordinator::SetEventSink(nullptr);
        RivoriTelemetryCoordinator::DestroyInstance();
    }
    // A missing label gives "(none)" and not an empty string, so a check for "" passes only when
    // the label is there and has no text.
    std::string TextOf(const char* view, const char* name) const {
        auto* text = Find<palo2d::ui::Text>(view, name);
        return text ? text->getString().c_str() : "(none)";
    }
    // Visible with every parent up to the view's root.
    bool Shown(const char* view, const char* name) const {
        // A name that is not found leaves `node` null, the loop never runs and the answer is
        // false. So a check that something is not shown also passes when it does not exist. The
        // same answer comes back when the climb ends without meeting the view's root.
        palo2d::Node* node = Find<palo2d::Node>(view, name);
        PaloView* record = mManager->FindView(view);
        for (palo2d::Node* at = node; at; at = at->getParent()) {
            if (!at->isVisible()) return false;
            // Asked after the visibility test, so the root's own visibility counts as well: a
            // popup hidden as a whole shows none of its parts.
            if (record && at == record->GetNode()) return true;
        }
        return false;
    }
    // Calls the popup's touch handler directly with a finished touch, without going through the
    // engine's hit test. A hidden button can therefore be tapped too, as the small popup's case
    // with no buttons does. The ASSERTs leave this helper but not the test that called it.
    template <typename Popup>
    void Tap(const char* view, const char* button) {
        PaloView* record = mManager->FindView(view);
        auto* popup = record ? dynamic_cast<Popup*>(record->GetNode()) : nullptr;
        ASSERT_NE(popup, nullptr) << view;
        auto* sender = Find<palo2d::ui::Button>(view, button);
        ASSERT_NE(sender, nullptr) << button;
        popup->OnTouch(sender, TouchType::ENDED);
    }
    // The game messages heard, taps' sounds left out.
    std::vector<std::string> Messages() {
        // Taking the messages empties the recorder, so a second call returns just what came in
        // between. That is why the tests call mHeard.Take() right before the step they want to
        // look at.
        std::vector<std::string> kept;
        for (const std::string& message : mHeard.Take()) {
            // rfind with position 0 is a test for a prefix. "698 SFX_UI_ButtonTap" is dropped with
            // whatever follows it, while another sound, such as "698 SFX_UI_BATTLES_Down", is kept
            // and has to be expected by the test.
            if (message.rfind("698 SFX_UI_ButtonTap", 0) != 0) kept.push_back(message);
        }
        return kept;
    }
    void AddData(const char16_t* name, const std::string& json) {
        // Each byte becomes one UTF-16 unit, so the JSON handed in must be plain ASCII. A letter
        // that takes two bytes in UTF-8 would turn into two wrong characters.
        const std::u16string text(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), name));
    }

    HeardTelemetry mTelemetry;
    bool mOnline = true;
};

// ---- Rewards ------------------------------------------------------------------------------------

PaloGenericRewardInfo* Reward(int32_t kind, int32_t quantity, const char* title = "You won", const char* info = "Well played", int32_t definition = 0) {
    // The record lives on the heap and the test does not delete it: the popup frees it and empties
    // the list. In the tests below kind 1 is coins, 2 spins, 3 energy, 4 an item, 5 gold rush and
    // 6 a locked item. The definition names the helper for kinds 4 and 6, and stays 0 for the
    // others.
    auto* reward = new PaloGenericRewardInfo();
    reward->mKind = kind;
    reward->mQuantity = quantity;
    reward->mDefinition = definition;
    reward->mTitle = title;
    reward->mInfo = info;
    return reward;
}

TEST_F(ContentPopupsTest, TheRewardsPopupLaysOutItsRowsByKindAndHandsTheCoinsOnAtClose) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> rewards;
        std::vector<std::string> firstRow;
        int32_t coinsOnClose;
    };
    // The separator comes out as its table key in these tests, as
    // "1STRID_CORE_GENERIC_SEPARATOR000" below shows. The expected text for a lone reward is
    // therefore asked of the same formatter instead of being written out.
    const std::string lone1500 = PaloSceneHelpers::FormatNumberWithSeparator(1500, 1).c_str();
    const std::string lone1234567 = PaloSceneHelpers::FormatNumberWithSeparator(1234567, 1).c_str();
    // A window of another shape than the design area, which it shows whole.
    mView->setFrameSize(3 * kWidth, 2 * kHeight);
    mView->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::SHOW_ALL);
    const Case cases[] = {
        {"a lone coin reward is written out in full", {{1, 1500}}, {lone1500}, 1500},
        {"a lone million is written out whole, every digit", {{1, 1234567}}, {lone1234567}, 1234567},
        {"a lone spin count keeps its form, grouped", {{2, 1500}}, {"x" + lone1500}, 0},
        {"a row of several writes a thousand whole", {{1, 1000}, {2, 3}, {3, 5}}, {"1STRID_CORE_GENERIC_SEPARATOR000", "x3", "x5"}, 1000},
        {"and ten thousand short", {{1, 12500}, {2, 3}}, {"12STRID_CORE_GENERIC_DECIMAL5K", "x3"}, 12500},
        {"below a thousand", {{1, 999}, {3, 2}}, {"999", "x2"}, 999},
        {"the last coin record wins", {{1, 200}, {1, 700}}, {"200", "700"}, 700},
        {"spins and energy hand nothing on", {{2, 4}, {3, 1}}, {"x4", "x1"}, 0},
        {"a lone gold-rush entry keeps its count", {{5, 3}}, {}, 0},
        {"an item the helper manager does not know is skipped", {{4, 2}, {9, 1}}, {}, 0},
    };
    for (const Case& c : cases) {
        PaloGenericRewardList list;
        for (auto [kind, quantity] : c.rewards) list.push_back(Reward(kind, quantity));
        // Every list ends in a null record. The popup has to pass over it: it may not take a place
        // in the row, which would shift the even spacing checked below, and it must be gone from
        // the list after the close.
        list.push_back(nullptr);
        // The popup is given the address of the list, not a copy, and empties it when it closes.
        // The list must therefore live until the close has gone through, which it does inside this
        // loop body.
        mManager->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &list);
        auto* popup = Find<PaloSceneGenericRewardsPopup>(PaloSceneGenericRewardsPopup::kViewName, "Scene_Generic_RewardsPopUp");
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(TextOf("Popup_GenericRewards", "Text_Popup_Title"), "You won") << c.what;
        auto* row = Find<palo2d::ui::Layout>("Popup_GenericRewards", "Panel_OtherRewards");
        ASSERT_NE(row, nullptr);
        std::vector<std::string> texts;
        // Entries are named from 1, not 0. With two entries in a row of width W they stand at W/3
        // and 2W/3, and a lone one stands in the middle at W/2. A skipped record that still took a
        // place would move them all.
        for (size_t i = 1; i <= c.firstRow.size(); ++i) {
            auto* entry = dynamic_cast<palo2d::ui::Text*>(row->getChildByName(("otherReward" + std::to_string(i)).c_str()));
            ASSERT_NE(entry, nullptr) << c.what << " entry " << i;
            EXPECT_TRUE(entry->isVisible());
            texts.push_back(entry->getString().c_str());
            // Spread evenly over the row.
            EXPECT_FLOAT_EQ(entry->getPosition().x, row->getContentSize().width / (c.firstRow.size() + 1) * i) << c.what;
        }
        EXPECT_EQ(texts, c.firstRow) << c.what;
        EXPECT_EQ(popup->GetHelperRewardCount(), 0) << c.what;
        mHeard.Take();
        HeardCoinFlights coins;
        // The handler is on the server just around the tap, so it hears the coins of this close
        // and no others. It is a local of the loop body and must be off the server before the body
        // ends.
        mServer->AddHandler(&coins, PlayerWalletCounters::kMessageCoinsChanged);
        Tap<PaloSceneGenericRewardsPopup>("Popup_GenericRewards", "Button_Close");
        mServer->RemoveHandler(&coins, PlayerWalletCounters::kMessageCoinsChanged);
        mDirector->mainLoop();
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.what;
        EXPECT_TRUE(list.empty()) << c.what << ": the records are freed and the caller's vector left empty";
        // The coins fly from the middle of the design area, not of the window's pixels.
        ASSERT_EQ(coins.flights.size(), c.coinsOnClose > 0 ? 1u : 0u) << c.what;
        if (c.coinsOnClose > 0) {
            EXPECT_EQ(coins.flights[0].mAmount, c.coinsOnClose) << c.what;
            // The window was made 3 by 2 times the design area, so its middle in pixels is another
            // point than the middle of the design area. A position computed from the window's size
            // would fail here.
            EXPECT_FLOAT_EQ(coins.flights[0].mX, kWidth / 2) << c.what;
            EXPECT_FLOAT_EQ(coins.flights[0].mY, kHeight / 2) << c.what;
        }
    }
    // The gold-rush entry sits in the first row as a picture with its count.
    PaloGenericRewardList list{Reward(5, 3)};
    mManager->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &list);
    // Carries the same name as a text entry would, but it is a picture with the count in a child
    // label. That is why the gold-rush case in the table above lists no text for its first row.
    auto* goldRush = Find<palo2d::ui::ImageView>("Popup_GenericRewards", "otherReward1");
    ASSERT_NE(goldRush, nullptr);
    EXPECT_EQ(dynamic_cast<palo2d::ui::Text*>(goldRush->getChildByName("Text_UsagePU"))->getString(), "x3");
    // The back key closes it without the coins.
    mManager->OnKeyPressed(PaloSceneManager::kBackKeyCode);
    // Delivers whatever the key press queued before the main loop runs, so the close is complete
    // when the popup list is looked at.
    mServer->ProcessQueue();
    mDirector->mainLoop();
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_TRUE(list.empty());
}

TEST_F(ContentPopupsTest, ALongLineIsWrappedInsideThePopupBelowItsHeader) {
    // The refund's line in two languages: at its font size either is wider than the popup.
    for (const char* info : {"Your last game did not finish, so here is what it cost you.",
                             "Dein letztes Spiel wurde nicht beendet, also bekommst du zurück, was es dich gekostet hat."}) {
        PaloGenericRewardList list{Reward(3, 2, "Refund", info)};
        mManager->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &list);
        auto* text = Find<palo2d::ui::Text>("Popup_GenericRewards", "Text_Popup_Info");
        auto* body = Find<palo2d::Node>("Popup_GenericRewards", "Panel_Body");
        auto* header = Find<palo2d::Node>("Popup_GenericRewards", "Panel_Header");
        ASSERT_TRUE(text && body && header);
        // Turns two opposite corners of a node into world coordinates, so boxes of nodes with
        // different parents can be compared. The width and height come from the converted corners,
        // which takes any scaling of the parents into account. It holds for nodes that are not
        // rotated.
        const auto worldBox = [](const palo2d::Node* node) {
            const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
            const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width, node->getContentSize().height));
            return palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
        };
        const palo2d::Rect inside = worldBox(body);
        // The header's lower edge is the upper limit for the text. The check against it allows
        // half a unit, while the left, right and bottom edges of the body are compared exactly.
        const float below = worldBox(header).getMinY();
        // The text's box, which grows with what its renderer draws, inside the popup's body and
        // below its header.
        {
            const palo2d::Rect box = worldBox(text);
            EXPECT_GT(box.size.width, 0.0f) << info;
            EXPECT_GE(box.getMinX(), inside.getMinX()) << info << ": past the popup's left edge";
            EXPECT_LE(box.getMaxX(), inside.getMaxX()) << info << ": past the popup's right edge";
            EXPECT_LE(box.getMaxY(), below + 0.5f) << info << ": over the header";
            EXPECT_GE(box.getMinY(), inside.getMinY()) << info << ": past the popup's bottom";
        }
        Tap<PaloSceneGenericRewardsPopup>("Popup_GenericRewards", "Button_Close");
        mDirector->mainLoop();
    }
}

TEST_F(ContentPopupsTest, ItemsFillTheSecondRowAndALockedItemShowsTheLock) {
    // Helpers 501 and 502 are known from here on, and 999 in the last case is not. The ASSERT
    // matters because without a helper table the items would be skipped and every count below
    // would be wrong for another reason.
    ASSERT_NE(TestSupport::HelperStoreScope::SetHelpers(TestSupport::PowerUpEntry(501, 3, 1, 1) + "," + TestSupport::PowerUpEntry(502, 4, 1, 1)), nullptr);
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> rewards;  // kind, definition
        int32_t items;
        bool lock;
        bool infoReplaced;
    };
    // The third case puts the unknown item first. It takes no place, so the known one behind it
    // becomes helperReward1 and the count is 1, not 2.
    for (const Case& c : {Case{"two items", {{4, 501}, {4, 502}}, 2, false, false}, Case{"a locked item", {{6, 502}}, 1, true, true},
                          Case{"an unknown item beside a known one", {{4, 999}, {4, 501}}, 1, false, false}}) {
        PaloGenericRewardList list;
        for (auto [kind, definition] : c.rewards) list.push_back(Reward(kind, 2, "You won", "Well played", definition));
        mManager->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &list);
        auto* popup = Find<PaloSceneGenericRewardsPopup>(PaloSceneGenericRewardsPopup::kViewName, "Scene_Generic_RewardsPopUp");
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->GetHelperRewardCount(), c.items) << c.what;
        EXPECT_EQ(popup->GetOtherRewardCount(), 0) << c.what;
        auto* row = Find<palo2d::ui::Layout>("Popup_GenericRewards", "Panel_HelperRewards");
        for (int32_t i = 1; i <= c.items; ++i) {
            palo2d::Node* entry = row->getChildByName(("helperReward" + std::to_string(i)).c_str());
            ASSERT_NE(entry, nullptr) << c.what;
            EXPECT_TRUE(entry->isVisible()) << c.what;
            // A locked item hides the slot picture and shows the popup's lock instead, and its
            // info line is replaced by another text. The use count is compared just for items that
            // are not locked; with quantity 2 it reads "x2".
            EXPECT_EQ(entry->getChildByName("Image_slot")->isVisible(), !c.lock) << c.what;
            if (!c.lock) EXPECT_EQ(dynamic_cast<palo2d::ui::Text*>(entry->getChildByName("Text_UsagePU"))->getString(), "x2") << c.what;
        }
        EXPECT_EQ(Shown("Popup_GenericRewards", "Image_Lock"), c.lock) << c.what;
        EXPECT_EQ(TextOf("Popup_GenericRewards", "Text_Popup_Info") != "Well played", c.infoReplaced) << c.what;
        Tap<PaloSceneGenericRewardsPopup>("Popup_GenericRewards", "Button_Close");
        mDirector->mainLoop();
        EXPECT_TRUE(list.empty()) << c.what;
    }
    // The helpers set above live in a manager that outlasts the test body. Destroying it keeps a
    // later test from finding 501 and 502 known.
    FervoHelperManager::DestroyInstance();
}

// ---- Paged info ---------------------------------------------------------------------------------

class PagedInfoTest : public ContentPopupsTest {
protected:
    // Provides the data behind the page-set numbers the tests open: 0 is the FTUE list of
    // Tutorial, 1 its HowToPlay list, 2 the pages of WhatsNew and 3 the daily challenge pages.
    // Some entries are malformed on purpose, so that the tests can show they are left out.
    PagedInfoTest() {
        // The second FTUE page has five picture entries, of which one has an empty name and one no
        // name at all, so three frames remain. HowToPlay has five elements, of which two are
        // objects, so it has two pages.
        AddData(u"Tutorial", R"({"FTUE":[{"Title":"T1","Description":"D1","ImageName":"Scene_PagedInfo/Page_Board.png"},
                                         {"Title":"T2","Gif":[{"ImageName":"Scene_PagedInfo/Page_Drop_1.png"},{"ImageName":""},{"Other":1},
                                                              {"ImageName":"Scene_PagedInfo/Page_Drop_2.png"},{"ImageName":"Scene_PagedInfo/Page_Drop_3.png"}]},
                                         {"Title":"T3"}],
                                 "HowToPlay":[7,{"Title":"H1"},"text",{"Title":"H2"},null]})");
        AddData(u"WhatsNew", R"({"TitleString":"STRID_NEWS","Pages":[{"Title":"W1","Description":"Move and turn the falling piece so that it fills a row."},{"Title":"W2"},{"Title":"W3"},{"Title":"W4"}]})");
        // The objective linesCleared appears twice, with another one between. Its pages are put
        // together from both entries: one from the first and two from the last make three, in the
        // order L1, L2, L3.
        AddData(u"DailyChallengeFTUE", R"({"info":[{"objective":"linesCleared","pages":[{"Title":"L1"}]},{"objective":"other","pages":[{"Title":"X"}]},
                                                  {"objective":"linesCleared","pages":[{"Title":"L2"},{"Title":"L3"}]}]})");
    }
    ~PagedInfoTest() override { StatsManager::DestroyInstance(); }
    PaloScenePagedInfoPopup* Popup() const { return Find<PaloScenePagedInfoPopup>("Popup_WhatsNew", "Scene_PagedInfo"); }
    // The set's number travels as the pointer value itself and is not an address, so it may never
    // be followed. Set 0 arrives as a null pointer, which for this popup means the tutorial and
    // not a missing argument.
    void Open(intptr_t set) { mManager->ShowViewByName(PaloScenePagedInfoPopup::kViewName, reinterpret_cast<void*>(set)); }
    void CloseIt() {
        mManager->CloseView(PaloScenePagedInfoPopup::kViewName);
        mDirector->mainLoop();
    }
    std::string Title() const { return TextOf("Popup_WhatsNew", "Text_Title"); }
    // Gives the index of the one visible dot, -1 when none is visible and -2 when more than one
    // is. Neither of the two can equal a valid page number, so comparing with the current page
    // checks that exactly one dot is lit and that it is the right one.
    int LitDot() const {
        const auto& dots = Popup()->GetPageDots();
        int lit = -1;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (dots[i] && dots[i]->isVisible()) lit = lit == -1 ? static_cast<int>(i) : -2;
        }
        return lit;
    }
};

TEST_F(PagedInfoTest, EachPageSetLoadsItsPagesAndPagingWrapsBothWays) {
    struct Case {
        intptr_t set;
        const char* header;
        std::vector<std::string> titles;
    };
    for (const Case& c : {Case{1, "STRID_CORE_HOWTOPLAY_TITLE", {"H1", "H2"}}, Case{2, "STRID_NEWS", {"W1", "W2", "W3", "W4"}}}) {
        Open(c.set);
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(TextOf("Popup_WhatsNew", "Text_Header"), c.header) << c.set;
        EXPECT_EQ(Popup()->GetPageCount(), c.titles.size()) << c.set << ": only objects are pages";
        EXPECT_EQ(Popup()->GetPageDots().size(), c.titles.size()) << c.set;
        std::vector<std::string> seen;
        // Looks at one page more than there are, but moves on just as many times as there are
        // pages. For two pages the titles seen are H1, H2, H1, so the last reading is the one
        // after the wrap.
        for (size_t i = 0; i <= c.titles.size(); ++i) {
            seen.push_back(Title());
            EXPECT_EQ(LitDot(), Popup()->GetCurrentPage()) << c.set;
            // Previous is hidden on the first page of these sets. The handler still wraps when it
            // is called directly, which is what the OnPrev call after this loop checks.
            EXPECT_EQ(Shown("Popup_WhatsNew", "Button_Prev"), Popup()->GetCurrentPage() != 0) << c.set;
            EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Close")) << c.set;
            if (i < c.titles.size()) Popup()->OnNext();
        }
        std::vector<std::string> expected = c.titles;
        expected.push_back(c.titles.front());
        EXPECT_EQ(seen, expected) << c.set << ": Next on the last page goes to the first";
        Popup()->OnPrev();
        EXPECT_EQ(Title(), c.titles.back()) << c.set << ": Prev on the first page goes to the last";
        CloseIt();
    }
}

TEST_F(PagedInfoTest, TheTutorialClosesOnlyOnceItsLastPageWasReachedAndItsPicturesLoop) {
    Open(0);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(Shown("Popup_WhatsNew", "Button_Close"));
    EXPECT_FALSE(Shown("Popup_WhatsNew", "Button_Prev"));
    // The opening is reported as soon as the popup is shown, before any paging. Its counterpart
    // with Closed is checked at the end of this test.
    EXPECT_EQ(mTelemetry.events, (std::vector<std::string>{"60010 03 - School Of Fervo Shown/Opened/"}));
    Popup()->OnNext();
    // A step of zero length lets the newly started loop take its first tick, so that the timed
    // steps below are measured from its beginning.
    mDirector->getActionManager()->update(0.0f);
    // The second page's picture loops over its three named frames, half a second each.
    std::vector<uint32_t> frames;
    // Reads first and steps afterwards. Each step of 0.51 seconds goes just past the half second a
    // frame lasts, so rounding cannot leave it short of a change. After three steps 1.53 seconds
    // have passed, three frames are over, and the fourth reading is frame 0 again.
    for (int step = 0; step < 4; ++step) {
        frames.push_back(Popup()->GetGifFrameIndex());
        mDirector->getActionManager()->update(0.51f);
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 0}));
    Popup()->OnNext();
    EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Close"));
    EXPECT_EQ(mDirector->getActionManager()->getNumberOfRunningActionsInTarget(Popup()), 0) << "paging away stops the loop";
    Popup()->OnPrev();
    EXPECT_EQ(Popup()->GetGifFrameIndex(), 0u) << "the looping page starts again at its first frame";
    // From the second page, two steps forward go to the third and then wrap to the first. Close
    // and Previous are both shown there now, although both were hidden on this same page at the
    // opening: what counts is that the last page has been reached once.
    Popup()->OnNext();
    Popup()->OnNext();
    EXPECT_EQ(Title(), "T1");
    EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Close")) << "stays once the last page was reached";
    EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Prev"));
    mHeard.Take();
    CloseIt();
    // Closing the tutorial sends message 945 and nothing else. The messages of the opening and the
    // paging were taken away just before, so they cannot be mixed in.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"945"}));
    EXPECT_EQ(mTelemetry.events.back(), "60010 03 - School Of Fervo Shown/Closed/");
}

TEST_F(PagedInfoTest, ReopeningStartsAfreshAndNothingIsReadPastThePages) {
    // Three steps lead to index 3, the last of four pages. The set opened next has two pages, so
    // an index kept over the close would point past its end.
    Open(2);
    Popup()->OnNext();
    Popup()->OnNext();
    Popup()->OnNext();
    EXPECT_EQ(Popup()->GetCurrentPage(), 3);
    CloseIt();
    // The pointer stays good over the closes that follow because this view is not unloaded when it
    // closes. It lets the test compare one and the same list between openings.
    auto* indicator = Find<palo2d::ui::ListView>("Popup_WhatsNew", "ListView_PageIndicator");
    ASSERT_NE(indicator, nullptr);
    // The same loaded widget, shown again with a shorter set: page 0, its own dots, centred anew.
    Open(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetCurrentPage(), 0);
    EXPECT_EQ(Title(), "H1");
    EXPECT_EQ(indicator->getChildren().size(), 2u);
    EXPECT_EQ(LitDot(), 0);
    // Remembers where the list of two dots stands after it was centred. If the offset were added
    // to wherever the list stood last, opening the same set again would move it further, and the
    // comparison below would fail.
    const float twoDotsX = indicator->getPosition().x;
    CloseIt();
    Open(1);
    EXPECT_FLOAT_EQ(indicator->getPosition().x, twoDotsX) << "the centring offset does not pile up";
    CloseIt();

    // Sets without pages: out of range, a missing key, no current challenge. Paging reads nothing.
    for (intptr_t set : {intptr_t{7}, intptr_t{-1}, intptr_t{3}}) {
        Open(set);
        ASSERT_NE(Popup(), nullptr) << set;
        EXPECT_EQ(Popup()->GetPageCount(), 0u) << set;
        EXPECT_TRUE(indicator->getChildren().empty()) << set;
        // With no pages there is neither a first nor a last page to wrap to. Both calls must leave
        // the popup as it is, and the empty title shows that nothing of an earlier set was left on
        // it.
        Popup()->OnNext();
        Popup()->OnPrev();
        EXPECT_EQ(Title(), "") << set;
        CloseIt();
    }
}

TEST_F(PagedInfoTest, EveryOpeningOfTheTutorialHidesPreviousAndCloseUntilItReachesItsLastPage) {
    PaloScenePagedInfoPopup* first = nullptr;
    for (int opening = 0; opening < 3; ++opening) {
        Open(0);
        ASSERT_NE(Popup(), nullptr) << opening;
        // Kept to compare with the later openings. The rule about the hidden buttons is worth
        // testing just because the same object is shown again and could still remember that its
        // last page was reached.
        if (opening == 0) first = Popup();
        EXPECT_EQ(Popup(), first) << opening << ": the loaded popup, shown again without an unload";
        // Written as page + 1 < count because the numbers are unsigned: count - 1 would wrap round
        // to a huge value for a set with no pages. With three pages the body checks pages 0 and 1,
        // and its last step arrives at page 2.
        for (uint32_t page = 0; page + 1 < Popup()->GetPageCount(); ++page) {
            EXPECT_FALSE(Shown("Popup_WhatsNew", "Button_Prev")) << "opening " << opening << ", page " << page;
            EXPECT_FALSE(Shown("Popup_WhatsNew", "Button_Close")) << "opening " << opening << ", page " << page;
            Popup()->OnNext();
        }
        EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Prev")) << "opening " << opening << ": its last page";
        EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Close")) << "opening " << opening << ": its last page";
        CloseIt();
    }
}

TEST_F(PagedInfoTest, TheDailyChallengePagesFollowTheCurrentObjectiveAndMarkItSeenInAGame) {
    DailyChallenge challenge;
    DailyChallengeGoal goal;
    // The id is looked up from the same name that the page data uses as its objective. That is how
    // the popup can match the goal of the challenge with the entries for linesCleared.
    goal.mStatId = Zazi::RivoriCore::GetStatisticId("linesCleared");
    challenge.mObjectives.push_back(goal);
    DailyChallengeStatus status;
    status.mState = DailyChallengeStatus::kStateUnderWay;
    status.mChallenge = &challenge;
    // The day's set: the first challenge passed, the second the one to play, with no game running
    // (the menu's panel opens the pages too).
    DailyChallenge passedChallenge;
    DailyChallengeGoal passedGoal;
    passedGoal.mStatId = Zazi::RivoriCore::GetStatisticId("pointsScored");
    passedChallenge.mObjectives.push_back(passedGoal);
    DailyChallengeStatus passed;
    passed.mState = DailyChallengeStatus::kStateComplete;
    passed.mChallenge = &passedChallenge;
    // Read before the fake catalogue is made, and put back after it has been destroyed at the end.
    // The link therefore does not keep pointing at an object that is gone.
    Zazi::RivoriApp::IGoalCatalogue* const before = Zazi::RivoriApp::StatsLinks::Get().mGoals;
    auto catalogue = std::make_unique<TestSupport::FakeGoalCatalogue>();
    // The completed challenge stands first on purpose. Its goal is pointsScored, which no entry of
    // the page data names, so a popup that simply took the first status would have no pages
    // instead of three. The statuses are locals, listed here by address.
    catalogue->mDailyChallengeStatuses = {&passed, &status};
    Open(3);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextOf("Popup_WhatsNew", "Text_Header"), "STRID_CORE_OBJECTIVE");
    EXPECT_EQ(Popup()->GetPageCount(), 3u) << "both matching entries, in order";
    EXPECT_EQ(Title(), "L1");
    EXPECT_TRUE(Shown("Popup_WhatsNew", "Button_Close")) << "in a menu";
    EXPECT_FALSE(Shown("Popup_WhatsNew", "Button_Continue"));
    // The caption a game shows on it is the player's language, not a fixed English word.
    auto* caption = Find<palo2d::ui::Text>("Popup_WhatsNew", "Text_Continue");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(caption->getLocalizationKey().c_str()), "STRID_CORE_POPUP_CONTINUEBTN");
    EXPECT_EQ(std::string(caption->getString().c_str()), "STRID_CORE_POPUP_CONTINUEBTN") << "shown as the tables give it";
    mHeard.Take();
    CloseIt();
    EXPECT_TRUE(Messages().empty()) << "closing in a menu sends nothing";
    // Now both statuses are complete and there is no challenge left to play. The popup must not
    // fall back on the last one it explained, so the same set opens without any page.
    status.mState = DailyChallengeStatus::kStateComplete;
    Open(3);
    EXPECT_EQ(Popup()->GetPageCount(), 0u) << "a completed challenge has no objective to explain";
    CloseIt();
    catalogue.reset();
    Zazi::RivoriApp::StatsLinks::Get().mGoals = before;
}

// ---- Social -------------------------------------------------------------------------------------

PaloSocialPopUpInfo* SocialRecord(SocialPopupType type) {
    // Fills in every text whatever the type, so it is the variant that decides what appears and
    // what is reported. The text "claimed", for example, turns up in the telemetry of the
    // SocialRewards case alone. The popup takes over the record and frees it.
    auto* record = new PaloSocialPopUpInfo();
    record->type = type;
    record->title = "STRID_TITLE";
    record->infoText = "STRID_INFO";
    record->primaryButtonText = "STRID_YES";
    record->secondaryButtonText = "STRID_NO";
    record->extraText = "12345";
    record->telemetryText = "claimed";
    return record;
}

TEST_F(ContentPopupsTest, EachSocialVariantAnswersItsButtonsWithItsMessagesAndTelemetry) {
    struct Case {
        SocialPopupType type;
        const char* button;
        std::vector<std::string> messages;
        std::vector<std::string> telemetry;
    };
    // The same button means different things in different variants. Button_AL is "later" for the
    // rating, with message 281, but "accept" for the notifications, with message 286. An empty
    // list means the tap must send or report nothing, though it still closes the popup.
    const Case cases[] = {
        {SocialPopupType::RateApp, "Button_RMA", {"279"}, {"60006 RateMyApp/Accept/"}},
        {SocialPopupType::RateApp, "Button_DAA", {"280"}, {"60006 RateMyApp/Decline/"}},
        {SocialPopupType::RateApp, "Button_AL", {"281"}, {"60006 RateMyApp/Later/"}},
        {SocialPopupType::RateApp, "Button_Close", {}, {}},
        {SocialPopupType::Notifications, "Button_AL", {"286"}, {"60006 PushNotes/Accept/"}},
        {SocialPopupType::Notifications, "Button_DAA", {"287"}, {"60006 PushNotes/Decline/"}},
        {SocialPopupType::Login, "Button_FB", {"453"}, {"60006 FBLogin/Accept/"}},
        {SocialPopupType::Login, "Button_DAA", {"454"}, {"60006 FBLogin/Decline/"}},
        {SocialPopupType::Like, "Button_FB", {"283"}, {"60006 FBLike/Accept/"}},
        {SocialPopupType::Like, "Button_DAA", {"284"}, {"60006 FBLike/Decline/"}},
        {SocialPopupType::SocialRewards, "Button_CL", {}, {"60006 ClaimFinisher/Accept/claimed"}},
        {SocialPopupType::HighScore, "Button_DAA", {}, {}},
        {SocialPopupType::ShareLocked, "Button_CL", {}, {}},
    };
    for (const Case& c : cases) {
        mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, SocialRecord(c.type));
        // What the opening itself sent is thrown away here, and the telemetry on the next line, so
        // the comparison sees the effect of the tap alone.
        mHeard.Take();
        mTelemetry.events.clear();
        Tap<PaloSceneSocialPopup>("Popup_Social", c.button);
        mServer->ProcessQueue();
        mDirector->mainLoop();
        const std::string what = std::to_string(static_cast<int>(c.type)) + " " + c.button;
        EXPECT_EQ(Messages(), c.messages) << what;
        EXPECT_EQ(mTelemetry.events, c.telemetry) << what;
        EXPECT_FALSE(mManager->HasOpenPopups()) << what << ": every answer closes the popup";
    }
}

TEST_F(ContentPopupsTest, TheSocialVariantsShowTheirOwnTextsAndTheShareStaysOpenUntilItCanGo) {
    // The rate variant: its three labels, the "don't ask" label from the tables.
    mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, SocialRecord(SocialPopupType::RateApp));
    Frames(30);
    EXPECT_EQ(TextOf("Popup_Social", "Text_Popup_Title"), "STRID_TITLE");
    EXPECT_EQ(TextOf("Popup_Social", "Text_Button_01"), "STRID_YES");
    EXPECT_EQ(TextOf("Popup_Social", "Text_Button_03"), "STRID_CORE_GENERIC_DONTASK");
    // The rating shows its three answers and hides the buttons of the other variants. All variants
    // share one scene file, so each has to hide what is not its own.
    for (const char* shown : {"Button_RMA", "Button_AL", "Button_DAA"}) EXPECT_TRUE(Shown("Popup_Social", shown)) << shown;
    for (const char* hidden : {"Button_FB", "Button_CL", "Text_Score"}) EXPECT_FALSE(Shown("Popup_Social", hidden)) << hidden;
    mManager->CloseTopView();
    mDirector->mainLoop();

    // The login variant: no coin coefficient empties the coin texts.
    mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, SocialRecord(SocialPopupType::Login));
    EXPECT_EQ(TextOf("Popup_Social", "Text_Popup_Info"), "");
    EXPECT_EQ(TextOf("Popup_Social", "Text_Score"), "");
    EXPECT_EQ(TextOf("Popup_Social", "Text_FbInfo"), "STRID_CORE_FACEBOOK_DISCLAIMER");
    mManager->CloseTopView();
    mDirector->mainLoop();

    // The finisher share with no social network: online or not, the popup says there is none,
    // with only its close button, and nothing is asked of the network.
    mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, SocialRecord(SocialPopupType::Share));
    for (bool online : {false, true}) {
        mOnline = online;
        mHeard.Take();
        Tap<PaloSceneSocialPopup>("Popup_Social", "Button_CL");
        mServer->ProcessQueue();
        EXPECT_TRUE(Messages().empty()) << online;
        // The newest popup stands at the front of the list, so the message is in front and the
        // social popup behind it. The user data is read as a generic popup's record, which fits
        // the view name checked on the next line.
        ASSERT_EQ(mManager->GetPopups().size(), 2u) << online;
        EXPECT_EQ(mManager->GetPopups().front().name, "Popup_SceneGeneric") << online;
        const auto* info = static_cast<const PaloGenericPopUpInfo*>(mManager->GetPopups().front().userData);
        ASSERT_NE(info, nullptr) << online;
        EXPECT_EQ(info->mContent, "STRID_CORE_SHARE_NOSOCIALNETWORK") << online;
        EXPECT_EQ(info->mButtonInfo, nullptr) << online << ": one button, the close";
        // Closes the message in front and nothing more. The share popup behind it must still be
        // open, so that the next round can tap the same button again.
        mManager->CloseTopView();
        mDirector->mainLoop();
        EXPECT_TRUE(mManager->IsViewOpen(PaloSceneSocialPopup::kViewName)) << online;
    }
    // With one: offline the retry popup comes first and the social popup stays; online but
    // logged out the login starts and it stays. The session the login makes keeps the network
    // until the fixture ends, so the network outlives the test.
    static TestSupport::ScriptedSocialProvider network;
    Zazi::RivoriApp::SetSocialNetworkProvider(&network);
    mOnline = false;
    mHeard.Take();
    Tap<PaloSceneSocialPopup>("Popup_Social", "Button_CL");
    // Offline, the share is not attempted: a generic popup is put in front and the social one
    // waits behind it, which makes two. After that popup is closed and the flag set, the same
    // button goes on to the login.
    ASSERT_EQ(mManager->GetPopups().size(), 2u);
    EXPECT_EQ(mManager->GetPopups().front().name, "Popup_SceneGeneric");
    mManager->CloseTopView();
    mDirector->mainLoop();
    mOnline = true;
    mHeard.Take();
    Tap<PaloSceneSocialPopup>("Popup_Social", "Button_CL");
    mServer->ProcessQueue();
    // Message 340 is what the start of the login sends. The popup stays open behind it, because
    // the share has not gone out yet and the player can tap again.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"340"}));
    EXPECT_TRUE(mManager->IsViewOpen(PaloSceneSocialPopup::kViewName));
    mManager->CloseTopView();
    mDirector->mainLoop();
    EXPECT_FALSE(mManager->HasOpenPopups());
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

// The payloads of the inbox's answers.
class InboxPayloads : public Zazi::Messaging::IHandler {
public:
    // Keeps the address and does not read what it points to. The test compares it with the address
    // of its own message, so the message heard must carry that very object and not a copy.
    bool HandleMessage(unsigned int, void* data) override {
        payloads.push_back(data);
        return false;
    }
    std::vector<void*> payloads;
};

class InboxPopupTest : public ContentPopupsTest {
protected:
    // The fixture's recorder keeps the messages as text, which says nothing about the object sent
    // along. This second handler listens to the three inbox answers to catch that pointer.
    InboxPopupTest() {
        for (unsigned id : {170u, 171u, 172u}) mServer->AddHandler(&mPayloads, id);
    }
    InboxPayloads mPayloads;
};

TEST_F(InboxPopupTest, TheInboxVariantAnswersByItsMessage) {
    struct Case {
        bool readingPane;
        const char* button;
        const char* message;
        std::vector<std::string> telemetry;
    };
    // Button_AL answers in two ways. When the message needs the reading pane it sends 170 and
    // reports nothing; otherwise it sends 171 and reports a close. Button_DAA sends 172 and
    // reports an opening.
    for (const Case& c : {Case{true, "Button_AL", "170", {}}, Case{false, "Button_AL", "171", {"60006 InboxMessage/Close/"}},
                          Case{false, "Button_DAA", "172", {"60006 InboxMessage/Open/"}}}) {
        // The message is a local and the record carries its address. It must outlive the popup, so
        // the tap and the main loop that finish the popup both come before the end of this loop
        // body.
        InboxMessageVm message(nullptr);
        message.mTitle = "Gift";
        message.mBody = "A present for you";
        message.mButton = "Open";
        message.mRequiresReadingPane = c.readingPane;
        PaloSocialPopUpInfo* record = SocialRecord(SocialPopupType::InboxMsg);
        record->inboxMessage = &message;
        mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, record);
        EXPECT_EQ(TextOf("Popup_Social", "Text_Popup_Title"), "Gift");
        EXPECT_EQ(TextOf("Popup_Social", "Text_InboxMessages"), "A present for you");
        EXPECT_EQ(TextOf("Popup_Social", "Text_Button_04"), "Open");
        mHeard.Take();
        mTelemetry.events.clear();
        mPayloads.payloads.clear();
        Tap<PaloSceneSocialPopup>("Popup_Social", c.button);
        EXPECT_EQ(mPayloads.payloads, (std::vector<void*>{&message})) << c.message;
        mPayloads.payloads.clear();
        mDirector->mainLoop();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(mTelemetry.events, c.telemetry) << c.message;
    }
}

// A view that is shown again before it unloads hands the popup a second record while the first
// is still held: the popup frees the first (the sanitizer build's leak check sees one that is not).
TEST_F(ContentPopupsTest, ASecondRecordWhileOneIsHeldFreesTheFirst) {
    mManager->ShowViewByName(PaloSceneSocialPopup::kViewName, SocialRecord(SocialPopupType::RateApp));
    PaloView* view = mManager->FindView(PaloSceneSocialPopup::kViewName);
    auto* popup = dynamic_cast<PaloSceneSocialPopup*>(view->GetNode());
    ASSERT_NE(popup, nullptr);
    PaloSocialPopUpInfo* second = SocialRecord(SocialPopupType::Like);
    second->title = "STRID_SECOND";
    // Puts the new record on the view and attaches the popup again by hand. This gives the popup a
    // second record without a close in between, which is the situation the test is about.
    view->mUserData = second;
    popup->AttachToScene();
    EXPECT_EQ(TextOf("Popup_Social", "Text_Popup_Title"), "STRID_SECOND");
    mManager->CloseTopView();
    mDirector->mainLoop();
    EXPECT_EQ(view->GetNode(), nullptr);

    PaloGenericRewardList first{Reward(1, 10)};
    PaloGenericRewardList next{Reward(2, 4)};
    mManager->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &first);
    PaloView* rewardsView = mManager->FindView(PaloSceneGenericRewardsPopup::kViewName);
    rewardsView->mUserData = &next;
    dynamic_cast<PaloSceneGenericRewardsPopup*>(rewardsView->GetNode())->AttachToScene();
    // A rewards list belongs to the caller, so freeing its records can be seen directly: the
    // vector is empty as soon as the second list is attached, before anything is closed. For the
    // social record above there is no such sign.
    EXPECT_TRUE(first.empty()) << "the earlier list's records are freed";
    mManager->CloseTopView();
    mDirector->mainLoop();
    EXPECT_TRUE(next.empty());
}

TEST(SocialPopupNames, KindsAndAnswersHaveTheirTelemetryNames) {
    // Covers the ends of both ranges and a gap. Kind 4 lies between named kinds and still gives an
    // empty name, as do the numbers just outside, 11 and -1. The answers end at 4, so 5 is empty
    // too.
    const std::pair<int32_t, const char*> kinds[] = {{0, "None"}, {1, "HighestScore"}, {4, ""}, {9, "InboxMessage"}, {10, "PoTW"}, {11, ""}, {-1, ""}};
    for (auto [kind, name] : kinds) EXPECT_EQ(GetViralPopupTypeName(kind), name) << kind;
    const std::pair<int32_t, const char*> actions[] = {{0, "Open"}, {4, "Later"}, {5, ""}, {-1, ""}};
    for (auto [action, name] : actions) EXPECT_EQ(GetViralPopupActionName(action), name) << action;
}

// ---- Achievement toast --------------------------------------------------------------------------

class ToastTest : public ContentPopupsTest {
protected:
    // The toast measures its hold in game time, so the time system has to exist before one is
    // shown. It is made after the base fixture and destroyed before it.
    ToastTest() { Zazi::GameFoundation::GameTimeSystem::CreateInstance(); }
    ~ToastTest() override { Zazi::GameFoundation::GameTimeSystem::DestroyInstance(); }
    PaloPopupAchievementToast* Toast() const { return Find<PaloPopupAchievementToast>("Popup_AchievementToast", "Layer_AchievementToast"); }
};

TEST_F(ToastTest, TheToastHoldsForMoreThanThreeSecondsOfGameTimeAndClosesItself) {
    Goal goal;
    goal.mName = "Clear 100 lines";
    goal.mIcon = "Achievement_lines.png";
    PrizeInstance prize;
    prize.mAmount = 250;
    goal.mPrizes.push_back(prize);
    GoalStatus progress;
    progress.mGoal = &goal;
    struct Case {
        bool inGame;
        int32_t kind;
        const char* title;
        const char* panel;
        bool coins;
        const char* closing;
    };
    // Kind 0 is an achievement and needs the goal's status; kinds 1 and 2 are the lost tier and
    // the lost star, which come without one and leave the info line empty. The coins are shown
    // outside a game only: the second case has the same prize of 250 but hides it, and closes with
    // the in-game animation.
    for (const Case& c : {Case{false, 0, "STRID_CORE_ACHIEVEMENT_COMPLETE", "Panel_HolderAchievement", true, "animation_Out"},
                          Case{true, 0, "STRID_CORE_ACHIEVEMENT_COMPLETE", "Panel_HolderAchievement", false, "animation_Out_Ingame"},
                          Case{false, 1, "STRID_CORE_BATTLE_TIERPOP_LOST", "Panel_HolderTier", false, "animation_Out"},
                          Case{false, 2, "STRID_CORE_BATTLE_STARPOP_LOST", "Panel_HolderTier", false, "animation_Out"}}) {
        // The request is on the heap and the popup frees it when it is hidden. The goal status it
        // points to is a local of the test and is shared by the first two cases, so the popup must
        // not free that as well.
        auto* request = new AchievementToastInfo{c.inGame, c.kind, c.kind == 0 ? &progress : nullptr};
        mHeard.Take();
        mManager->ShowViewByName(PaloPopupAchievementToast::kViewName, request);
        ASSERT_NE(Toast(), nullptr);
        EXPECT_EQ(TextOf("Popup_AchievementToast", "Text_AchievementTitle"), c.title) << c.kind;
        EXPECT_EQ(TextOf("Popup_AchievementToast", "Text_AchievementInfo"), c.kind == 0 ? "Clear 100 lines" : "") << c.kind;
        EXPECT_TRUE(Shown("Popup_AchievementToast", c.panel)) << c.kind;
        EXPECT_EQ(Shown("Popup_AchievementToast", "Text_Coins_Won"), c.coins) << c.kind;
        if (c.coins) EXPECT_EQ(TextOf("Popup_AchievementToast", "Text_Coins_Won"), "250");
        if (c.kind == 0) {
            auto* icon = Find<palo2d::ui::ImageView>("Popup_AchievementToast", "Image_AchievementIcon");
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getTextureFile(), "Achievement_lines.png") << "the goal's own icon, as a file";
        }
        // The lost tier and the lost star play a sound as they open, while the achievement sends
        // no message at all. This must be read before the frames below are run.
        EXPECT_EQ(Messages(), c.kind == 0 ? std::vector<std::string>{} : std::vector<std::string>{"698 SFX_UI_BATTLES_Down"}) << c.kind;
        // Lets the opening animation end, since the hold begins only after it. These frames do not
        // count towards the three seconds, which the direct updates below add up on their own.
        Frames(30);
        ASSERT_TRUE(Toast()->IsHolding()) << c.kind << ": the opening animation has ended";
        EXPECT_EQ(Toast()->GetPendingAnimation(), c.closing);
        // Game time, not frames: exactly three seconds is not enough; the next tick is.
        for (int32_t tick : {1000, 1000, 1000}) Toast()->Update(0, tick);
        EXPECT_TRUE(Toast()->IsHolding());
        // The three ticks before add up to 3000 milliseconds and the toast still holds. One more
        // makes 3001, which is the first value above the limit.
        Toast()->Update(0, 1);
        EXPECT_FALSE(Toast()->IsHolding());
        EXPECT_TRUE(mManager->IsViewOpen(PaloPopupAchievementToast::kViewName)) << "the closing animation runs first";
        Frames(30);
        mDirector->mainLoop();
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.kind;
        EXPECT_EQ(mManager->FindView(PaloPopupAchievementToast::kViewName)->mUserData, nullptr) << "the request is freed once, on hiding";
    }
}

TEST_F(ToastTest, AToastWithoutItsOpeningAnimationStillClosesAfterItsHold) {
    // A scene file whose timeline names no animation at all, in place of the shipped one.
    WriteScene(PaloPopupAchievementToast::kSceneFile,
               "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PaloPopupAchievementToast\" Name=\"Layer_AchievementToast\"/>");
    // The timeline of the shipped scene may still be cached under the same path, and so may the
    // file lookup. Both have to go before the view is opened, or the toast would play the old
    // animations. The timeline is removed again at the end, so that this replacement does not stay
    // cached.
    palostudio::timeline::TimelineCache::getInstance()->removeAction(PaloPopupAchievementToast::kSceneFile);
    palo2d::FileUtils::getInstance()->purgeCachedEntries();
    mManager->ShowViewByName(PaloPopupAchievementToast::kViewName, new AchievementToastInfo{false, 1, nullptr});
    ASSERT_NE(Toast(), nullptr);
    EXPECT_TRUE(Toast()->IsHolding());
    // The first 99 ticks of 30 milliseconds make 2970, which is under three seconds. The next 11
    // bring it to 3300, which is past it. The time system is updated here and not the toast, so
    // this also shows that the toast receives its ticks from there.
    for (int i = 0; i < 99; ++i) Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(i * 30, 30);
    EXPECT_TRUE(Toast()->IsHolding()) << "under three seconds of game time";
    for (int i = 99; i < 110; ++i) Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(i * 30, 30);
    mDirector->mainLoop();
    EXPECT_FALSE(mManager->HasOpenPopups()) << "the popup list is free for the next popup";
    palostudio::timeline::TimelineCache::getInstance()->removeAction(PaloPopupAchievementToast::kSceneFile);
}

// ---- Small and update popups --------------------------------------------------------------------

PaloGenericSmallPopupInfo* SmallRecord(int32_t buttons, int32_t closeMessage) {
    // The title and both button texts are marked raw and appear as written. The description is
    // not, so it goes through the text tables and comes out as its key here. The messages are 11
    // for OK and 12 for Cancel; -1 for the close message means there is no close button.
    auto* info = new PaloGenericSmallPopupInfo();
    info->mTitle = "Title";
    info->mTitleIsRaw = true;
    info->mDescription = "STRID_DESCRIPTION";
    info->mOkText = "Yes";
    info->mOkIsRaw = true;
    info->mCancelText = "No";
    info->mCancelIsRaw = true;
    info->mOkMessageId = 11;
    info->mCancelMessageId = 12;
    info->mButtonCount = buttons;
    info->mCloseMessageId = closeMessage;
    return info;
}

TEST_F(ContentPopupsTest, TheSmallPopupAnswersWithItsOpenersMessages) {
    struct Case {
        int32_t buttons;
        int32_t closeMessage;
        const char* tap;
        bool okShown, cancelShown;
        std::vector<std::string> sent;
    };
    // Two buttons show both, one shows OK alone, and none hides both. A button that is not used
    // keeps the label "OK" or "Cancel" instead of taking the record's text. The last case taps the
    // hidden OK and still gets 11, since the tap goes straight to the handler.
    for (const Case& c : {Case{2, 13, "Button_OK", true, true, {"11"}}, Case{2, 13, "Button_Cancel", true, true, {"12"}},
                          Case{1, 13, "Button_Close", true, false, {"13"}}, Case{0, -1, "Button_OK", false, false, {"11"}}}) {
        mManager->ShowViewByName(PaloGenericSmallPopup::kViewName, SmallRecord(c.buttons, c.closeMessage));
        EXPECT_EQ(TextOf("Popup_GenericSmall", "Text_Title"), "Title");
        EXPECT_EQ(TextOf("Popup_GenericSmall", "Text_Description"), "STRID_DESCRIPTION");
        EXPECT_EQ(TextOf("Popup_GenericSmall", "Text_OK_Button"), c.buttons >= 1 ? "Yes" : "OK") << c.buttons;
        EXPECT_EQ(TextOf("Popup_GenericSmall", "Text_Cancel_Button"), c.buttons == 2 ? "No" : "Cancel") << c.buttons;
        EXPECT_FALSE(Shown("Popup_GenericSmall", "Button_Close")) << "hidden while the panel comes in";
        // Runs past the panel's entrance. The close button was still hidden in the check before
        // and must now be there, unless the record gave -1 for its message.
        Frames(30);
        EXPECT_EQ(Shown("Popup_GenericSmall", "Button_Close"), c.closeMessage != -1) << c.buttons;
        EXPECT_EQ(Shown("Popup_GenericSmall", "Button_OK"), c.okShown) << c.buttons;
        EXPECT_EQ(Shown("Popup_GenericSmall", "Button_Cancel"), c.cancelShown) << c.buttons;
        mHeard.Take();
        Tap<PaloGenericSmallPopup>("Popup_GenericSmall", c.tap);
        mDirector->mainLoop();
        EXPECT_EQ(Messages(), c.sent) << c.tap;
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.tap;
    }
    // The back key closes it and sends nothing.
    mManager->ShowViewByName(PaloGenericSmallPopup::kViewName, SmallRecord(2, 13));
    mHeard.Take();
    mManager->OnKeyPressed(PaloSceneManager::kBackKeyCode);
    mServer->ProcessQueue();
    mDirector->mainLoop();
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ContentPopupsTest, TheUpdatePopupIgnoresTheBackKeyAndOnlyTheOptionalFormCloses) {
    for (bool forced : {true, false}) {
        // The form is chosen by the pointer value itself: 1 asks for the forced update and null
        // for the optional one. There is no record behind it, so nothing has to be freed.
        mManager->ShowViewByName(PaloPopupForceUpdate::kViewName, forced ? reinterpret_cast<void*>(1) : nullptr);
        EXPECT_EQ(TextOf("Popup_ForceUpdate", "Text_Description"), forced ? "STRID_CORE_UPDATE_FORCEDUPDATE" : "STRID_CORE_UPDATE_OPTIONALUPDATE");
        EXPECT_EQ(Shown("Popup_ForceUpdate", "Button_Close"), !forced);
        mManager->OnKeyPressed(PaloSceneManager::kBackKeyCode);
        mServer->ProcessQueue();
        mDirector->mainLoop();
        EXPECT_TRUE(mManager->IsViewOpen(PaloPopupForceUpdate::kViewName)) << forced;
        mHeard.Take();
        Tap<PaloPopupForceUpdate>("Popup_ForceUpdate", "Button_Update");
        EXPECT_EQ(Messages(), (std::vector<std::string>{"212"})) << "the version manager opens the store's link";
        EXPECT_TRUE(mManager->IsViewOpen(PaloPopupForceUpdate::kViewName)) << forced;
        // A second request is not queued twice.
        mManager->ShowViewByName(PaloPopupForceUpdate::kViewName, nullptr);
        // The request came while the popup was open and must not be put behind it. Otherwise the
        // popup would come back as soon as the first one was closed.
        EXPECT_EQ(mManager->GetPopups().size(), 1u);
        // The forced form shows no close button, so the manager has to close it here. The optional
        // form is closed the way a player would do it.
        if (forced) mManager->CloseTopView();
        else Tap<PaloPopupForceUpdate>("Popup_ForceUpdate", "Button_Close");
        mDirector->mainLoop();
        EXPECT_FALSE(mManager->HasOpenPopups());
    }
}

// ---- Bundle element ----------------------------------------------------------------------------

// The picture a reward element shows once its animation has played, or "(none)".
std::string ShownRewardPicture(palo2d::Node* element) {
    // Joins the names with a plus when more than one picture is visible. A tile that shows spins
    // but has kept the power-up of the reward before it gives "Image_PUIcon+Image_SpinIcon", which
    // matches no expected name.
    std::string shown = "(none)";
    for (const char* name : {"Image_PUIcon", "Image_FinisherIcon", "Image_UnlockIcon", "Image_SpinIcon", "Image_GoldRushIcon", "Image_CoinsIcon"}) {
        palo2d::Node* image = element->getChildByName(name);
        if (image && image->isVisible()) shown = shown == "(none)" ? name : shown + "+" + name;
    }
    return shown;
}

TEST_F(ContentPopupsTest, ARewardElementPicturesEachKindOfRewardAndItsCountUnlessAnUnlockBringsNone) {
    // Makes the second helper a finisher by changing its type from 0 to 2 in the JSON text. The 9
    // is the length of the piece replaced. If the entry were written differently, find would give
    // npos and replace would throw, so the test cannot go on with a wrong helper.
    std::string finisher = TestSupport::PowerUpEntry(602, 1, 1, 1);
    finisher.replace(finisher.find("\"type\": 0"), 9, "\"type\": 2");
    ASSERT_NE(TestSupport::HelperStoreScope::SetHelpers(TestSupport::PowerUpEntry(601, 3, 1, 1) + "," + finisher), nullptr);
    struct Case {
        const char* type;
        int32_t uid;
        bool unlock;
        int64_t quantity;
        const char* picture;
        const char* count;
        // Drawn: an unlock that brings no uses shows no "x0" under its picture.
        bool countShown = true;
    };
    // The large quantities are chosen so that cutting them to 32 bits would look plausible.
    // 4294967301 is 2 to the power of 32 plus 5 and would read "x5", and 4294967303 would read
    // "x7". Both must read "x0", like the negative ones.
    const Case cases[] = {
        {"powerup", 601, false, 3, "Image_PUIcon", "x3"},
        {"powerup", 601, true, 1, "Image_UnlockIcon", "x1"},
        {"powerup", 601, true, 0, "Image_UnlockIcon", "x0", false},
        {"finisher", 602, false, 2, "Image_FinisherIcon", "x2"},
        {"finisher", 602, true, 1, "Image_UnlockIcon", "x1"},
        {"finisher", 602, true, 0, "Image_UnlockIcon", "x0", false},
        // An unlock whose count the amount rule refuses brings none either.
        {"powerup", 601, true, -3, "Image_UnlockIcon", "x0", false},
        {"spin", 0, false, 5, "Image_SpinIcon", "x5"},
        {"goldRushGame", 0, false, 1, "Image_GoldRushIcon", "x1"},
        // Coins are owed as much as any other reward: they are pictured too.
        {"coins", 0, false, 250, "Image_CoinsIcon", "x250"},
        // The type is matched as the grant matches it: what is given is shown.
        {"Spin", 0, false, 4, "Image_SpinIcon", "x4"},
        // A power-up reward naming a finisher, or a helper the game does not have, pictures
        // nothing; the count stays.
        {"powerup", 602, false, 2, "(none)", "x2"},
        {"finisher", 999, false, 6, "(none)", "x6"},
        {"mystery", 0, false, 7, "(none)", "x7"},
        // What a hostile table gives shows: nothing, never the low 32 bits.
        {"coins", 0, false, -5000, "Image_CoinsIcon", "x0"},
        {"coins", 0, false, 99999999999, "Image_CoinsIcon", "x0"},
        {"spin", 0, false, 4294967301, "Image_SpinIcon", "x0"},
        {"powerup", 601, false, INT64_MIN, "Image_PUIcon", "x0"},
        {"mystery", 0, false, 4294967303, "(none)", "x0"},
    };
    // One element reused for every reward, as a list reuses its tiles: each fill shows its own
    // kind alone, whatever the one before showed.
    auto* element = dynamic_cast<PaloLayerStoreBundleElement*>(palo2d::CSLoader::createNode(PaloLayerStoreBundleElement::kSceneFile));
    ASSERT_NE(element, nullptr);
    mManager->AddToRootScene(element, "Near");
    EXPECT_EQ(ShownRewardPicture(element), "(none)") << "nothing shows before the element is filled";
    for (const Case& c : cases) {
        Zazi::RivoriApp::Profile::LevelReward reward;
        reward.mType = c.type;
        reward.mUId = c.uid;
        reward.mUnlock = c.unlock;
        reward.mQuantity = c.quantity;
        // Setting the reward and refreshing belong together: the first stores what to show and the
        // second puts it on the tile. The frames after them let the animation play before the
        // pictures are looked at.
        element->SetReward(reward);
        element->Refresh();
        Frames(30);
        const std::string what = std::string(c.type) + " " + std::to_string(c.uid) + (c.unlock ? " unlocked" : "");
        // The visible picture is compared just where one is expected. For a reward that has none,
        // the test asks for the kind the element says it shows, which must be empty.
        if (std::string(c.picture) != "(none)") EXPECT_EQ(ShownRewardPicture(element), c.picture) << what;
        EXPECT_EQ(element->GetShownKind().empty(), std::string(c.picture) == "(none)") << what;
        EXPECT_EQ(dynamic_cast<palo2d::ui::Text*>(element->getChildByName("Text_NoOfItems"))->getString(), c.count) << what;
        EXPECT_EQ(element->getChildByName("Text_NoOfItems")->isVisible(), c.countShown) << what;
    }
    // A bundle's prize: the helper's picture and the reward with its bonus, its count shown even
    // where the tile last showed an unlock without uses.
    Zazi::RivoriApp::Profile::LevelReward unlock;
    unlock.mType = "powerup";
    unlock.mUId = 601;
    unlock.mUnlock = true;
    element->SetReward(unlock);
    element->Refresh();
    ASSERT_FALSE(element->getChildByName("Text_NoOfItems")->isVisible());
    ShopItemData::PrizeSlot prize;
    prize.mRewardId = 602;
    // The count shown is the reward plus its bonus, 2 + 1, which gives "x3". Helper 602 is the
    // finisher made above, so the finisher's picture is expected.
    prize.mReward = 2;
    prize.mRewardBonus = 1;
    element->SetShopPrize(&prize);
    element->ShowShopPrize();
    Frames(30);
    EXPECT_EQ(ShownRewardPicture(element), "Image_FinisherIcon");
    EXPECT_EQ(dynamic_cast<palo2d::ui::Text*>(element->getChildByName("Text_NoOfItems"))->getString(), "x3");
    EXPECT_TRUE(element->getChildByName("Text_NoOfItems")->isVisible()) << "after an unlock without uses";
    // The unload call comes while the element still exists. Removing it from its parent may
    // destroy it, so the pointer is not used after that.
    element->OnViewUnload();
    element->removeFromParentAndCleanup(true);
    FervoHelperManager::DestroyInstance();
}

// ---- Burst and falling shapes -------------------------------------------------------------------

TEST_F(ContentPopupsTest, TheBurstPlaysByModeAndTheFallingShapesLoopWhileShown) {
    auto* burst = dynamic_cast<PaloLayerBurstAnim*>(palo2d::CSLoader::createNode(PaloLayerBurstAnim::kSceneFile));
    ASSERT_NE(burst, nullptr);
    mManager->AddToRootScene(burst, "Near");
    burst->LoadMembers();
    palostudio::timeline::ActionTimeline* timeline = burst->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    // Mode 1 plays the burst once and mode 0 plays it twice; 2 stands for a mode that does not
    // exist. It is tried on a timeline at rest here and on a running one further down, and must
    // change neither.
    burst->Play(2);
    EXPECT_FALSE(timeline->isPlaying()) << "an unknown mode plays nothing";
    burst->Play(1);
    Frames(12);
    // Remembers a frame in the middle of the burst. The unknown mode must leave the timeline
    // exactly there, and a new burst must bring it back to an earlier frame.
    const int32_t midway = timeline->getCurrentFrame();
    burst->Play(2);
    EXPECT_EQ(timeline->getCurrentFrame(), midway) << "an unknown mode leaves a running burst alone";
    burst->Play(1);
    EXPECT_LT(timeline->getCurrentFrame(), midway) << "a new burst starts from the first frame";
    Frames(30);
    EXPECT_FALSE(timeline->isPlaying()) << "one pass";
    // One pass stops at frame 24. Thirty frames are therefore enough for a single pass, while two
    // passes are still running after 30 and have ended after 60, which is how the checks below
    // tell the modes apart.
    EXPECT_EQ(timeline->getCurrentFrame(), 24);
    burst->Play(0);
    Frames(30);
    EXPECT_TRUE(timeline->isPlaying()) << "two passes";
    Frames(30);
    EXPECT_FALSE(timeline->isPlaying());
    burst->OnViewUnload();
    burst->removeFromParentAndCleanup(true);

    auto* shapes = dynamic_cast<PaloLayerFallingShape*>(palo2d::CSLoader::createNode(PaloLayerFallingShape::kSceneFile));
    ASSERT_NE(shapes, nullptr);
    mManager->AddToRootScene(shapes, "Far");
    shapes->LoadMembers();
    // Two rounds are needed to see the restart. The first leaves the timeline somewhere in its
    // loop after 200 frames, and the second must begin at frame 0 again.
    for (int showing = 0; showing < 2; ++showing) {
        shapes->AttachToScene();
        EXPECT_EQ(shapes->GetTimeline()->getCurrentFrame(), 0) << "each showing starts from the first frame";
        Frames(200);
        EXPECT_TRUE(shapes->GetTimeline()->isPlaying()) << "the loop has no end";
        shapes->OnViewHidden();
        // A loop without an end would go on running behind a hidden view, so hiding has to take
        // the action away and not just make the shapes invisible.
        EXPECT_EQ(mDirector->getActionManager()->getNumberOfRunningActionsInTarget(shapes), 0) << "hiding stops it";
    }
    shapes->OnViewUnload();
    shapes->removeFromParentAndCleanup(true);
}

} // namespace
