// The lobby's main and history lists over their shipped scene files: sections and order of the
// running battles, the oldest unread taunt and the scroll to it, the history's rows, and a list
// replaced while one of its rows is being tapped.
#include "BattleWidgetsFixture.h"

#include "palo/widgets/Button.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace BattleWidgetTesting;

class BattleLobbyListsTest : public BattleWidgetsTest {
protected:
    // The lists leave the scene before the battles are freed, because their rows were built from
    // the pointers in mBattles. In the other order a list would still stand over deleted battles
    // during teardown.
    ~BattleLobbyListsTest() override {
        for (palo2d::Node* node : mNodes) node->removeFromParentAndCleanup(true);
        ClearBattleList(&mBattles);
    }
    // Builds the list from its own scene file, puts it on the root scene and then binds its
    // members before attaching it. Returns null when the file does not load or its root is of
    // another class, so the tests assert on the result first.
    template <typename T>
    T* List() {
        auto* list = dynamic_cast<T*>(palo2d::CSLoader::createNode(T::kSceneFile));
        if (!list) return nullptr;
        mManager->GetRootScene()->addChild(list);
        mNodes.push_back(list);
        list->LoadMembers();
        list->AttachToScene();
        return list;
    }
    // A battle of the list: opponent, player's action, trophies at stake, time to play.
    Battle* Add(const std::string& opponent, int32_t action, int32_t trophies, int64_t playTimeout, int32_t source = kBattleSourceCurrent) {
        // MakeBattle hands back a shared battle, while the list under test holds raw pointers that
        // ClearBattleList frees. The copy on the heap gives mBattles a battle of its own.
        std::shared_ptr<Battle> made = MakeBattle(opponent, action, trophies, playTimeout);
        auto* battle = new Battle(*made);
        battle->mSource = source;
        mBattles.push_back(battle);
        return battle;
    }
    // The rows as "Y(n)", "O(n)", "-" (empty) or the opponent's id.
    template <typename T>
    static std::vector<std::string> Shape(const T& list) {
        std::vector<std::string> shape;
        for (const BattlesLobbyItemPtr& row : list.GetRows()) {
            if (row->mIsHeader) {
                shape.push_back(std::string(row->mHeaderType == kLobbyHeaderYourTurn ? "Y(" : "O(") + std::to_string(row->mCount) + ")");
            } else if (row->mIsEmpty) {
                shape.push_back("-");
            } else {
                // "?" stands for a row that is neither header nor empty and yet has no battle, so
                // that such a row fails the comparison and does not crash the test.
                shape.push_back(row->GetBattle() ? row->GetBattle()->mOppBattleRecord.mRivoriId.c_str() : "?");
            }
        }
        return shape;
    }
    using Shape_t = std::vector<std::string>;

    BattleList mBattles;
    std::vector<palo2d::Node*> mNodes;
};

TEST_F(BattleLobbyListsTest, TheMainListSectionsAndOrdersTheRunningBattles) {
    auto* main = List<PaloLayerBattlesLobbyMain>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetScrollView(), nullptr);
    main->SetBattles(&mBattles);
    EXPECT_EQ(Shape(*main), (Shape_t{"Y(0)", "-", "O(0)"})) << "an empty list";

    // Only the opponent's turn: the player's section is empty.
    Add("t1", kBattleActionTaunt, 0, 100);
    // t1 stakes no trophies and t2 stakes 9, so t2 comes first although it was added second.
    Add("t2", kBattleActionTaunt, 9, 50);
    // A history battle must not reach the main list: it has the shortest time of the three, yet
    // the opponent's header counts 2 and h1 has no row.
    Add("h1", kBattleActionRematch, 9, 10, kBattleSourceHistory);
    main->SetBattles(&mBattles);
    EXPECT_EQ(Shape(*main), (Shape_t{"Y(0)", "-", "O(2)", "t2", "t1"})) << "no-trophy rows of the opponent's turn go last";
    EXPECT_EQ(main->GetOpponentTurnCount(), 2);

    // The player's turn: trophies at stake first, each group by its time to play.
    ClearBattleList(&mBattles);
    // Play, result and rematch all count as the player's turn. With trophies the times run 50,
    // 200, 400 (p5, p3, p2); without them 100, 300 (p4, p1). So p4 stands behind p2 although its
    // time is shorter.
    Add("p1", kBattleActionPlay, 0, 300);
    Add("p2", kBattleActionPlay, 5, 400);
    Add("p3", kBattleActionResult, 5, 200);
    Add("p4", kBattleActionPlay, 0, 100);
    Add("p5", kBattleActionRematch, 8, 50);
    main->SetBattles(&mBattles);
    EXPECT_EQ(Shape(*main), (Shape_t{"Y(5)", "p5", "p3", "p2", "p4", "p1"})) << "no opponent header without such battles";
    EXPECT_EQ(main->GetYourTurnCount(), 5);
    main->SetBattles(nullptr);
    // Six rows are the header and the five battles of the call before.
    EXPECT_EQ(main->GetRowCount(), 6) << "a null list changes nothing";
    main->OnViewHidden();
    EXPECT_EQ(main->GetRowCount(), 0);
}

TEST_F(BattleLobbyListsTest, TheOldestUnreadTauntIsMarkedAndScrolledTo) {
    auto* main = List<PaloLayerBattlesLobbyMain>();
    ASSERT_NE(main, nullptr);
    Battle* first = Add("a", kBattleActionPlay, 5, 100);
    Battle* second = Add("b", kBattleActionPlay, 5, 200);
    Battle* third = Add("c", kBattleActionPlay, 5, 300);
    // A taunt id of -1 means no taunt to read, so this battle is no candidate for the mark.
    first->mMyBattleRecord.mTauntId = -1;
    second->mMyBattleRecord.mTauntId = 1;
    second->mMyBattleRecord.mLastTauntSentTime = kServerNowMs - 5000;
    third->mMyBattleRecord.mTauntId = 2;
    // Sent 9 seconds ago against 5 for "b", so this one is the oldest. It is also placed after
    // "b", which shows that the sent time decides and not the row order.
    third->mMyBattleRecord.mLastTauntSentTime = kServerNowMs - 9000;
    // More rows than the view holds, so that there is room to scroll.
    for (int i = 0; i < 6; ++i) Add("z" + std::to_string(i), kBattleActionPlay, 5, 1000 + i);
    // Nine battles make ten rows with the header: row 0 is the header, then "a", "b" and "c" in
    // rows 1 to 3, then the six fillers with their longer times.
    main->SetBattles(&mBattles);
    ASSERT_NE(main->GetTauntRow(), nullptr);
    EXPECT_EQ(main->GetTauntRow()->GetBattle()->mOppBattleRecord.mRivoriId, "c") << "the older of two taunts";
    EXPECT_TRUE(main->GetTauntRow()->mHasTaunt);
    // Row 2 is "b". It has an unread taunt too, but the mark goes to a single row.
    EXPECT_FALSE(main->GetRows()[2]->mHasTaunt);
    // Row 3: two row heights down, over a second.
    for (int i = 0; i < 90; ++i) main->GetScrollView()->update(1.0f / 60.0f);
    // At the top of the list the inner container's y is the view's height less the inner height.
    // Taking that away leaves the distance scrolled: 300 for two rows, so 150 a row.
    EXPECT_FLOAT_EQ(main->GetScrollView()->getInnerContainer()->getPosition().y - (main->GetScrollView()->getContentSize().height - main->GetScrollView()->getInnerContainerSize().height), 300.0f);

    // A taunt sent at or after the server's now is never marked.
    ClearBattleList(&mBattles);
    Battle* late = Add("d", kBattleActionPlay, 5, 100);
    late->mMyBattleRecord.mTauntId = 1;
    // Exactly now is the edge of the rule: the sent time must lie before the server's time to
    // count.
    late->mMyBattleRecord.mLastTauntSentTime = kServerNowMs;
    main->SetBattles(&mBattles);
    EXPECT_EQ(main->GetTauntRow(), nullptr);
}

TEST_F(BattleLobbyListsTest, TheHistoryShowsItsBattlesInReplyOrderAndSkipsOthers) {
    auto* history = List<PaloLayerBattlesLobbyHistory>();
    ASSERT_NE(history, nullptr);
    history->SetBattles(&mBattles);
    EXPECT_EQ(history->GetRowCount(), 0) << "no header, no empty row";
    // The running battle c1 sits between the two history battles, so the result shows both that it
    // is skipped and that the others keep the order in which they came.
    Add("h2", kBattleActionRematch, 5, 0, kBattleSourceHistory);
    Add("c1", kBattleActionPlay, 5, 0);
    Add("h1", kBattleActionRematch, 5, 0, kBattleSourceHistory);
    history->SetBattles(&mBattles);
    EXPECT_EQ(Shape(*history), (Shape_t{"h2", "h1"}));
    // The scroll view filled its row widgets from the rows, as history rows.
    int filled = 0;
    for (palo2d::Node* node : history->GetScrollView()->getItemNodes()) {
        auto* row = dynamic_cast<PaloLayerBattlesElement*>(node);
        // The scroll view may hold row widgets without a battle. They are passed over, and the
        // count below makes sure that two were really checked.
        if (row && row->GetBattle()) {
            ++filled;
            EXPECT_EQ(row->GetListKind(), kBattleListHistory);
            EXPECT_EQ(row->GetLastAnimation(), "animation_Historyrematch");
        }
    }
    EXPECT_EQ(filled, 2);
}

TEST_F(BattleLobbyListsTest, AListReplacedWhileARowIsTappedLeavesNoRowOnAFreedBattle) {
    auto* main = List<PaloLayerBattlesLobbyMain>();
    ASSERT_NE(main, nullptr);
    // FindFtueBotRow has to pick this row by its opponent's id. The second battle gives it another
    // row to tell apart.
    Add("bot-1", kBattleActionPlay, 5, kServerNowMs + 60000);
    Add("x", kBattleActionPlay, 5, kServerNowMs + 90000);
    main->SetBattles(&mBattles);
    PaloLayerBattlesElement* botRow = main->FindFtueBotRow();
    ASSERT_NE(botRow, nullptr);
    EXPECT_EQ(botRow->GetBattle()->mOppBattleRecord.mRivoriId, "bot-1");
    // The lobby answers the tap by freeing its list and rebuilding the rows from a new reply.
    class Replace : public Zazi::Messaging::IHandler {
    public:
        std::function<void()> mAction;
        bool HandleMessage(unsigned int, void*) override {
            mAction();
            return true;
        }
    } replace;
    int acted = 0;
    // This runs inside the tapped row's OnTouch. The battle the row was showing is freed and its
    // rows are rebuilt before OnTouch gets control back, so OnTouch must not read that battle
    // after it has sent the message.
    replace.mAction = [&] {
        ++acted;
        ClearBattleList(&mBattles);
        Add("y", kBattleActionPlay, 5, kServerNowMs + 60000);
        main->SetBattles(&mBattles);
    };
    mServer->AddHandler(&replace, PaloLayerBattlesElement::kMsgActOnBattle);
    auto* play = dynamic_cast<palo2d::ui::Button*>(botRow->getChildByName("Button_Play"));
    botRow->OnTouch(play, palo2d::ui::Widget::TouchEventType::ENDED);
    // The handler is a local of this test and has to be off the server before it goes out of
    // scope.
    mServer->RemoveHandler(&replace, PaloLayerBattlesElement::kMsgActOnBattle, -9999);
    EXPECT_EQ(acted, 1);
    // The new list holds "y" alone, so a bot row found here would be a leftover of the freed list.
    EXPECT_EQ(main->FindFtueBotRow(), nullptr);
    // Rows emptied without a reload (the view shown again) leave the widgets unable to act.
    main->AttachToScene();
    // Drops what the first tap sent, so that the loop at the end judges the touches below alone.
    mHeard.Take();
    for (palo2d::Node* node : main->GetScrollView()->getItemNodes()) {
        if (auto* row = dynamic_cast<PaloLayerBattlesElement*>(node)) {
            row->OnTouch(row->getChildByName("Button_Play"), palo2d::ui::Widget::TouchEventType::ENDED);
            row->Update(0, 30);
        }
    }
    for (const std::string& heard : mHeard.heard) EXPECT_NE(heard, "323");
}

} // namespace

namespace {

// One item goes through all the types in turn, which makes the order of the rows part of the test:
// types 5 and 0 have no title and come after the history, so they still show "BATTLE HISTORY".
TEST(BattlesLobbyItemRows, AHeaderTakesItsTypesTitleAndATypeWithoutOneKeepsTheTitleItHad) {
    using namespace Zazi::RivoriApp;
    struct Row {
        int32_t type;
        const char* title;
    };
    const Row rows[] = {{kLobbyHeaderOpponentTurn, "OPPONENT TURN"}, {kLobbyHeaderYourTurn, "YOUR TURN"},
                        {kLobbyHeaderFriends, "BATTLE FRIENDS"}, {kLobbyHeaderHistory, "BATTLE HISTORY"}, {5, "BATTLE HISTORY"},
                        {0, "BATTLE HISTORY"}};
    BattlesLobbyItem item;
    EXPECT_FALSE(item.mIsHeader);
    EXPECT_FALSE(item.mIsEmpty);
    EXPECT_EQ(item.mCount, 0);
    EXPECT_EQ(item.GetBattle(), nullptr);
    for (const Row& row : rows) {
        item.SetSection(row.type);
        EXPECT_TRUE(item.mIsHeader) << row.type;
        EXPECT_EQ(item.mHeaderType, row.type);
        EXPECT_EQ(std::string(item.mTitle.c_str()), row.title) << row.type;
    }
    item.SetEmpty(kLobbyHeaderYourTurn);
    EXPECT_TRUE(item.mIsEmpty);
    EXPECT_EQ(item.mEmptyKind, kLobbyHeaderYourTurn);
}

} // namespace
