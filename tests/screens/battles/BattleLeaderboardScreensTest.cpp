// The battle leaderboards, the tier information and the quest's claim over their shipped scene
// files: the rows a board builds (the gap row, the player's docked row), a board hidden while the
// manager replaces its entries, the codes a warning is routed by, the tier progress at and between
// the thresholds, the quest reward drawn once and claimed once, and the mystery box's looks.
#include "BattleWidgetsFixture.h"
#include "../framework/ListRowsShown.h"

#include "data/json/JsonUtil.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloLayerBattlesLB_UserRankComponent.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloSceneBattlesTierInfo.h"
#include "screens/battles/PaloSceneDBQClaimPopUp.h"
#include "screens/battles/PaloSceneMysteryBoxInfo.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace BattleWidgetTesting;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// SILVER draws two rewards besides its coins, which gives the claim tests three in all. The weight
// pairs of the tiers, 3/1, 0/50 and -1/0, are the cases of the mystery box test. WOOD is left out
// on purpose of the tests that need a tier without a definition.
constexpr const char16_t* kScreenQuestWeights = uR"({"battleTierQuestWeights":[
 {"name":"SILVER","GuaranteedCoins":250,"numRewards":2,"PowerUpWeight":3,"FinisherWeight":1,
  "FinisherTypes":[{"finisherUid":901,"count":1,"weight":5}],
  "PoweUpTypes":[{"powerUpUid":11,"count":2,"weight":5},{"powerUpUid":13,"count":1,"weight":5}]},
 {"name":"BRONZE","GuaranteedCoins":100,"numRewards":0,"PowerUpWeight":0,"FinisherWeight":50},
 {"name":"GOLD","GuaranteedCoins":400,"numRewards":1,"PowerUpWeight":-1,"FinisherWeight":0}]})";

// Tests here drive real layers in a root scene while feeding the managers with canned text.
// Replies go straight to ParseLeaderboard and ReadQuest, so no server reply has to be staged; what
// a layer shows is then read back through its getters.
class BattleLeaderboardScreensTest : public BattleWidgetsTest {
protected:
    BattleLeaderboardScreensTest() {
        AddContainer(u"DailyBattleQuestWeights", kScreenQuestWeights);
        // The helper ids are the ones the quest weights name. A reward for 11, 13 or 901 can
        // therefore be resolved to a helper when it is granted.
        AddContainer(u"helper", uR"({"helpers":[
 {"uId":11,"active":1,"type":0,"typeId":3,"frequency":1,"maxInMatrix":1},
 {"uId":13,"active":1,"type":0,"typeId":4,"frequency":1,"maxInMatrix":1},
 {"uId":901,"active":1,"type":2,"typeId":1,"frequency":1,"maxInMatrix":1}]})");
        // An instance from before may have been built without this helper container, so it is
        // dropped and the next line creates one that finds it.
        FervoHelperManager::DestroyInstance();
        (void)FervoHelperManager::GetInstance();
        // The player record finds the helpers it keeps inventories of through the catalogue.
        FervoHelperCatalog::Register(&mCatalog);
        // The containers have to be in place before these loads. A test that replaces the tier
        // table later must destroy the manager and load again, as several below do.
        BattleTierManager::GetInstance()->LoadTiers();
        BattleTierManager::GetInstance()->LoadQuestWeights();
        BattleLeaderBoardManager::GetInstance()->Init();
        DailyBattleQuestManager::GetInstance()->Init();
        // Tier and PrevTier start empty, so a test that depends on a tier sets it itself. The id
        // "42" is the one Reply uses to mark the player's row.
        AddContainer(u"PlayerData", uR"({"RivoriId":"42","AvatarName":"Ana","Tier":"","PrevTier":"","Trophies":0,"Coins":0})");
        Player()->EnsurePlayerData();
    }
    ~BattleLeaderboardScreensTest() override {
        // The layers leave the scene before the managers are destroyed, since they show data that
        // those managers hold.
        for (palo2d::Node* node : mNodes) node->removeFromParentAndCleanup(true);
        BattleLeaderBoardManager::DestroyInstance();
        DailyBattleQuestManager::DestroyInstance();
        // The catalogue is registered by address and is a member here, so it is unregistered
        // before the members are destroyed.
        FervoHelperCatalog::Register(nullptr);
        FervoHelperManager::DestroyInstance();
    }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    template <typename T>
    T* Layer(const char* sceneFile) {
        // A scene file that builds another type gives null, which the tests check before use. A
        // layer of the right type joins the root scene and is noted in mNodes, so the destructor
        // removes it even when an assertion ends the test early.
        auto* layer = dynamic_cast<T*>(BuildBattleLayer(sceneFile));
        if (!layer) return nullptr;
        mManager->GetRootScene()->addChild(layer);
        mNodes.push_back(layer);
        return layer;
    }
    // A tier board's reply of the ranks given, the player (id 42) at myRank when it is one of them.
    static void Reply(const std::vector<int>& ranks, int myRank, int topRankings = 50, int surround = 5) {
        // Ranks map to fixed values: rank 3 with myRank 3 gives id "42" and 1997 trophies, rank 4
        // gives "p4" and 1996. The ranks used start at 1, so myRank 0 means the player is not in
        // the reply.
        std::string text = R"({"leaderboardType":"TIER","topRankings":)" + std::to_string(topRankings) + R"(,"surroundRange":)" +
                           std::to_string(surround) + R"(,"leaderboardRecords":[)";
        for (size_t i = 0; i < ranks.size(); ++i) {
            const std::string id = ranks[i] == myRank ? "42" : "p" + std::to_string(ranks[i]);
            text += std::string(i ? "," : "") + R"({"rivoriId":")" + id + R"(","trophies":)" + std::to_string(2000 - ranks[i]) +
                    R"(,"tier":"SILVER-2","rank":)" + std::to_string(ranks[i]) + R"(,"userName":"Player )" + std::to_string(ranks[i]) + "\"}";
        }
        text += "]}";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        BattleLeaderBoardManager::GetInstance()->ParseLeaderboard(BattleLeaderBoardManager::kTier, JsonUtil::GetRootObject(&document), false);
    }
    // The height a row of the list is drawn at.
    static float ShownRowHeight(palo2d::ui::UIScrollViewExtended* list) {
        // The scale is included because a list may draw its rows smaller than their content size.
        // An empty list gives 0.
        const auto& rows = list->getInnerContainer()->getChildren();
        return rows.empty() ? 0.0f : rows.front()->getContentSize().height * rows.front()->getScaleY();
    }
    static std::vector<int> Ranks(int from, int to) {
        std::vector<int> ranks;
        for (int rank = from; rank <= to; ++rank) ranks.push_back(rank);
        return ranks;
    }
    static void Quest(int32_t status) {
        // Only the status varies; the quest keeps id 8 and three different opponents.
        const std::string text = R"({"questId":8,"questStartTime":1700000000,"questEndTime":4000000000,"battleQuest":{"questId":8,"status":)" +
                                 std::to_string(status) + R"(,"uniqueOppIds":["a","b","c"]}})";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        DailyBattleQuestManager::GetInstance()->ReadQuest(JsonUtil::GetRootObject(&document));
    }
    // Turns a reward list into one string of type:amount:id parts, so two draws can be compared in
    // a single check that also covers their order.
    static std::string Describe(const kelvstl::vector<DailyBattleQuestReward>& rewards) {
        std::string text;
        for (const DailyBattleQuestReward& reward : rewards) {
            text += std::to_string(reward.mType) + ":" + std::to_string(reward.mAmount) + ":" + std::to_string(reward.mId) + " ";
        }
        return text;
    }

    std::vector<palo2d::Node*> mNodes;
    FervoHelperCatalog mCatalog;
};

// With a top T of 50 and a surround S of 5, the window around rank 56 starts at 51 and joins the
// top without a hole: 50 + 11 = 61 rows and no gap row. At rank 57 it starts at 52, so rank 51 is
// missing and the gap row goes in at index 50, making 62 rows. The player then sits at 50 + 1 + 5
// = 56, while in the joined case the index is 50 + 5 = 55.
TEST_F(BattleLeaderboardScreensTest, TheRowsPutTheGapRowAfterTheTopWhenThePlayerIsFarBelowAndDockThePlayer) {
    struct Row {
        const char* mWhat;
        std::vector<int> mRanks;
        int mMyRank;
        size_t mRows;
        int mGapIndex;
        int mMyIndex;
    };
    std::vector<int> farBelow = Ranks(1, 50);
    for (int rank : Ranks(95, 105)) farBelow.push_back(rank);
    std::vector<int> touching = Ranks(1, 50);
    for (int rank : Ranks(51, 61)) touching.push_back(rank);
    std::vector<int> oneMore = Ranks(1, 50);
    for (int rank : Ranks(52, 62)) oneMore.push_back(rank);
    const std::vector<Row> rows = {
        {"rank 100 of the top 50 and ranks 95 to 105", farBelow, 100, 62, 50, 56},
        {"rank 56 (T + S + 1) touches the top", touching, 56, 61, -1, 55},
        {"rank 57, one more, has the gap row", oneMore, 57, 62, 50, 56},
        {"the player absent", Ranks(1, 20), 0, 20, -1, -1},
        {"an empty board", {}, 0, 0, -1, -1},
    };
    auto* board = Layer<PaloLayerBattlesLB_TierLeaderboard>(PaloLayerBattlesLB_TierLeaderboard::kSceneFile);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetList(), nullptr);
    for (const Row& row : rows) {
        // The docked index is cleared before the reply, so an index left by the previous case
        // can't be mistaken for one the board set.
        board->GetList()->setDockedItemIndex(-1);
        Reply(row.mRanks, row.mMyRank);
        ASSERT_EQ(board->GetRows().size(), row.mRows) << row.mWhat;
        int gap = -1;
        int mine = -1;
        for (size_t i = 0; i < board->GetRows().size(); ++i) {
            // The gap row is recognised by identity: the board keeps one empty entry and puts its
            // pointer among the rows.
            if (board->GetRows()[i] == board->GetEmptyEntry()) gap = static_cast<int>(i);
            if (board->GetRows()[i]->IsMe()) mine = static_cast<int>(i);
        }
        EXPECT_EQ(gap, row.mGapIndex) << row.mWhat;
        EXPECT_EQ(mine, row.mMyIndex) << row.mWhat;
        EXPECT_EQ(board->GetList()->getDockedItemIndex(), row.mMyIndex) << row.mWhat;
    }
}

// The entries belong to the manager and are replaced by each reply, while the board and its row
// components hold plain pointers to them. The test follows one board through being shown, hidden
// and shown again to check that no such pointer is kept across a replacement.
TEST_F(BattleLeaderboardScreensTest, RowsShowTheirEntryAndAHiddenBoardKeepsNoEntryTheManagerReplaces) {
    auto* board = Layer<PaloLayerBattlesLB_TierLeaderboard>(PaloLayerBattlesLB_TierLeaderboard::kSceneFile);
    ASSERT_NE(board, nullptr);
    board->SetShown(true);
    Reply(Ranks(1, 12), 3);
    ASSERT_EQ(board->GetRows().size(), 12u);
    int shown = 0;
    for (palo2d::Node* node : board->GetList()->getItemNodes()) {
        auto* row = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node);
        // A node may be a spare without an entry, so it is skipped, and the count below makes sure
        // the loop didn't pass by skipping everything.
        if (!row || !row->GetEntry()) continue;
        ++shown;
        const bool own = row->GetEntry()->IsMe();
        EXPECT_EQ(row->GetShownAnimation(), own ? "animationLBUserEntry" : "animationLBNormal");
        EXPECT_EQ(std::string(row->GetPositionText()->getString().c_str()), std::to_string(row->GetEntry()->GetRank()));
    }
    EXPECT_GT(shown, 3) << "the visible rows are filled";
    // Twelve rows of 90 in a list of 640: seven whole ones showed 10 points of the eighth. The rows
    // are drawn smaller until part of it shows, the docked row of the player with them.
    ScreensTesting::ExpectTheListShowsItScrolls(board->GetList(), 12, 7);
    ASSERT_NE(board->GetList()->getDockedNode(), nullptr);
    // The docked row is a separate node outside the scrolled container, so it has to be scaled
    // along with the others or it would stand out in size.
    EXPECT_FLOAT_EQ(board->GetList()->getDockedNode()->getScale(), board->GetList()->getInnerContainer()->getChildren().front()->getScale());

    // Hidden, the board lets go of the rows; the manager then replaces (frees) the entries, and
    // scrolling, a picture's arrival or showing again reads none of them (the sanitizers watch).
    board->OnViewHidden();
    EXPECT_TRUE(board->GetRows().empty());
    for (palo2d::Node* node : board->GetList()->getItemNodes()) {
        // The components are cleared as well as the board's own rows, because a pooled node would
        // otherwise still point to an entry the next reply frees.
        if (auto* row = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node)) EXPECT_EQ(row->GetEntry(), nullptr);
    }
    Reply(Ranks(1, 4), 2);
    EXPECT_TRUE(board->GetRows().empty()) << "a hidden board does not listen";
    board->GetList()->jumpToBottom();
    // The row is passed as its IHandler base, so the cast comes before the pointer is handed over:
    // the address of a base part can differ from that of the whole object.
    for (palo2d::Node* node : board->GetList()->getItemNodes()) mServer->MessageSend(980, static_cast<Zazi::Messaging::IHandler*>(
                                                                                          dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node)));
    // Being shown again doesn't bring the old rows back by itself; the reply after these two calls
    // does.
    board->SetShown(true);
    board->AttachToScene();
    Reply(Ranks(1, 4), 2);
    EXPECT_EQ(board->GetRows().size(), 4u) << "shown again, the next data rebuilds the rows";
    ScreensTesting::ExpectTheListShowsItScrolls(board->GetList(), 4, 7);
    // Four rows of 90 take 360 of the 640 points, so nothing has to scroll and the smaller scale
    // of the twelve-row page must be undone.
    EXPECT_FLOAT_EQ(ShownRowHeight(board->GetList()), 90.0f) << "rows that all fit keep their size";
    int docked = 0;
    // The docked row is a direct child of the list, while scrolled rows sit in its inner
    // container. The qualified call uses the node's own child list and so counts only the docked
    // ones. A second one would mean that the change of size left the old one behind.
    for (palo2d::Node* node : board->GetList()->palo2d::Node::getChildren()) docked += dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node) != nullptr;
    EXPECT_EQ(docked, 1) << "one docked row, whatever the rows' size";
    EXPECT_LE(board->GetList()->getInnerContainer()->getChildren().size(), 12u) << "one set of row nodes, whatever the rows' size";
}

TEST_F(BattleLeaderboardScreensTest, ARowLooksLikeItsEntryAndCutsALongName) {
    auto* row = Layer<PaloLayerBattlesLB_UserRankComponent>(PaloLayerBattlesLB_UserRankComponent::kSceneFile);
    ASSERT_NE(row, nullptr);
    BattleLeaderboardEntry both;
    // An entry can carry both marks at once, so the row needs a fixed order of precedence between
    // them.
    both.SetIsEmpty();
    both.SetMessageCode(24);
    row->SetEntry(&both);
    EXPECT_EQ(row->GetShownAnimation(), "animationLBEmptyEntry") << "empty wins over a message";
    BattleLeaderboardEntry message;
    message.SetMessageCode(24);
    row->SetEntry(&message);
    EXPECT_EQ(row->GetShownAnimation(), "animationLBErrorEntry");
    EXPECT_EQ(row->GetMessageText()->getLocalizationKey(), "STRID_CORE_LEADERBOARD_FETCHINGRANK");
    // Passing null is not the way to empty a row: the entry set before stays. When a board is
    // hidden its rows do lose their entries, as the test above checks, so that goes by another
    // route.
    row->SetEntry(nullptr);
    EXPECT_EQ(row->GetEntry(), &message) << "a null entry changes nothing";
    EXPECT_STREQ(GetLeaderboardMessageStringId(19), "STRID_CORE_LEADERBOARD_MAINTENANCE");
}

// Only 23, 24, 26 and 27 pass. Code 25 lies between them and is refused, so the rule is a list of
// codes and not a range. The -1 that a new message row starts with is refused too.
TEST_F(BattleLeaderboardScreensTest, AWarningCodeIsAMessageRowOnlyWhenTheBoardCanStillBeShown) {
    const struct {
        int32_t mCode;
        bool mTolerable;
    } rows[] = {{18, false}, {19, false}, {20, false}, {21, false}, {22, false}, {23, true},
                {24, true},  {25, false}, {26, true},  {27, true},  {28, false}, {-1, false}};
    for (const auto& row : rows) EXPECT_EQ(PaloSceneBattlesLB::IsTolerableLeaderboardCode(row.mCode), row.mTolerable) << row.mCode;
}

// The lower bound is the losing point of the tier's first sub-tier and the upper one the gaining
// point of the next tier's first: BRONZE runs from 90 to SILVER's 400. SILVER is the highest tier
// here and has no next one, so its range is "380+". Tier 7 has no record and gives an empty text.
TEST_F(BattleLeaderboardScreensTest, TheTrophyRangeNamesBothBoundsOrThePlusOfTheTopTier) {
    struct Row {
        int32_t mTier;
        std::string mRange;
    };
    // SILVER's first sub-tier has no losing point in the fixture's table; the losing points are
    // given here.
    AddContainer(u"BattleTiers", uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0,"losingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100,"losingPoint":90}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400,"losingPoint":380}]}]})");
    // The constructor has already loaded the tiers, so a new instance is needed for the replaced
    // table to take effect.
    BattleTierManager::DestroyInstance();
    BattleTierManager::GetInstance()->LoadTiers();
    const std::vector<Row> rows = {{1, "90 - 400"}, {2, "380+"}, {7, ""}};
    for (const Row& row : rows) {
        int32_t low = 0;
        int32_t high = 0;
        PaloLayerBattlesLB_TierHeader::GetTierTrophyRange(row.mTier, low, high);
        EXPECT_EQ(std::string(PaloLayerBattlesLB_TierHeader::FormatTrophyRange(low, high).c_str()), row.mRange) << row.mTier;
    }
}

// For the player's tier the bar is the share of the way from its first gaining point to that of
// the next tier: (1500 - 1000) / (2000 - 1000) is 50%. The tier just below uses the same sum,
// (2950 - 2000) / (3000 - 2000) being 95%, and is capped at 100 for 3100 trophies. The top tier
// measures to its own third sub-tier; with both thresholds at 3000 there is nothing to divide by,
// so the bar is full at 3400 and empty at 2950.
TEST_F(BattleLeaderboardScreensTest, TheTierProgressAtAndBetweenTheThresholds) {
    AddContainer(u"BattleTiers", uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":1000},{"subIndex":3,"gainingPoint":1800}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":2000,"losingPoint":1900},{"subIndex":3,"gainingPoint":2600}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1,"gainingPoint":3000,"losingPoint":2900},{"subIndex":3,"gainingPoint":3000}]}]})");
    BattleTierManager::DestroyInstance();
    BattleTierManager::GetInstance()->LoadTiers();
    struct Row {
        const char* mWhat;
        int32_t mTier;
        bool mPlayerTier;
        bool mBelowPlayer;
        int32_t mTrophies;
        int32_t mFrom;
        // A value of -1 stands for "leave the bar as it is", which the tier without a record
        // returns.
        float mPercent;
        int32_t mStars;
    };
    const std::vector<Row> rows = {
        {"the player's tier, half way to the next", 1, true, false, 1500, 1, 50.0f, 2},
        {"the player's tier at its own threshold", 1, true, false, 1000, 1, 0.0f, 2},
        {"the top tier past its third sub-tier, with equal thresholds", 3, true, false, 3400, 3, 100.0f, 2},
        {"the top tier below its equal thresholds", 3, true, false, 2950, 3, 0.0f, 2},
        {"below the player's tier, still under its gaining point", 2, false, true, 2950, 3, 95.0f, 3},
        {"below the player's tier, past the upper gaining point", 2, false, true, 3100, 3, 100.0f, 3},
        {"a tier above the player's", 3, false, false, 1500, 1, 0.0f, 0},
        {"a tier below the player's", 1, false, false, 2500, 2, 100.0f, 3},
        {"a tier without a record leaves the bar", 9, true, false, 1500, 9, -1.0f, 2},
    };
    for (const Row& row : rows) {
        // Whether a tier lies directly below the player's is read from the entry above it, so the
        // case is set up by marking that neighbour and not the entry itself.
        TierInfoEntry above;
        above.tierIndex = row.mTier + 1;
        above.isPlayerTier = row.mBelowPlayer;
        TierInfoEntry entry;
        entry.tierIndex = row.mTier;
        entry.isPlayerTier = row.mPlayerTier;
        entry.above = &above;
        // The last argument is the player's sub-tier. It comes back as the star count for the
        // player's own tier, while a tier below shows 3 stars and one above shows none.
        const auto progress = PaloLayerBattlesTierInfoComponent::ComputeProgress(entry, row.mTrophies, row.mFrom, 2);
        EXPECT_FLOAT_EQ(progress.mPercent, row.mPercent) << row.mWhat;
        EXPECT_EQ(progress.mStars, row.mStars) << row.mWhat;
    }
}

// Six tiers make the list longer than its view, which the scroll checks need. The sub-tiers named
// 1 and 3 exist from BRONZE up, so both ends of those tiers have a threshold.
constexpr const char16_t* kSixTiers = uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100},{"subIndex":2,"gainingPoint":200},{"subIndex":3,"gainingPoint":300}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400},{"subIndex":2,"gainingPoint":500},{"subIndex":3,"gainingPoint":600}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1,"gainingPoint":700},{"subIndex":2,"gainingPoint":800},{"subIndex":3,"gainingPoint":900}]},
 {"index":4,"name":"PLATINUM","subBattleTiers":[{"subIndex":1,"gainingPoint":1000},{"subIndex":3,"gainingPoint":1200}]},
 {"index":5,"name":"DIAMOND","subBattleTiers":[{"subIndex":1,"gainingPoint":1500},{"subIndex":3,"gainingPoint":2000}]}]})";

// The list runs from tier 5 down to tier 1, and takes in tier 0 only when the player is there,
// hence five entries or six. The row to scroll to is the player's shown tier minus the lowest one
// listed: tier 3 gives 3 - 1 = 2, tier 4 gives 3, and tier 0 gives 0. In a promotion the old tier
// still counts as the player's, so going from SILVER to GOLD scrolls by 2 - 1 = 1.
TEST_F(BattleLeaderboardScreensTest, TheTierListRunsFromTheTopDownToThePlayersLowestReachableTier) {
    AddContainer(u"BattleTiers", kSixTiers);
    BattleTierManager::DestroyInstance();
    BattleTierManager::GetInstance()->LoadTiers();
    struct Row {
        const char* mWhat;
        const char* mTier;
        const char* mPrevious;
        size_t mEntries;
        // A -1 in this or the next three fields means that no entry carries the flag: no listed
        // tier has that index, so the comparison below expects false throughout.
        int32_t mPlayerTier;
        int32_t mOldTier;
        int32_t mNewTier;
        int32_t mStarTier;
        int32_t mScrollRows;
    };
    const std::vector<Row> rows = {
        {"tier 3 of 6 without a change", "GOLD-2", "GOLD-2", 5, 3, -1, -1, -1, 2},
        {"tier 0 lists the lowest tier too", "WOOD-1", "WOOD-1", 6, 0, -1, -1, -1, 0},
        {"a promotion from tier 2 to 3 shows the old tier as the player's", "GOLD-1", "SILVER-3", 5, 2, 2, 3, -1, 1},
        {"a sub-tier gain animates the stars of that tier only", "PLATINUM-2", "PLATINUM-1", 5, 4, -1, -1, 4, 3},
        {"a drop shows no movement", "BRONZE-3", "SILVER-1", 5, 1, -1, -1, -1, 0},
    };
    for (const Row& row : rows) {
        // Both strings are set before the layer is built, because the screen works out its entries
        // from the change between them.
        Player()->SetPlayerDataString(u"Tier", row.mTier);
        Player()->SetPlayerDataString(u"PrevTier", row.mPrevious);
        auto* screen = Layer<PaloSceneBattlesTierInfo>(PaloSceneBattlesTierInfo::kSceneFile);
        ASSERT_NE(screen, nullptr) << row.mWhat;
        const auto& entries = screen->GetEntries();
        ASSERT_EQ(entries.size(), row.mEntries) << row.mWhat;
        EXPECT_EQ(entries.front()->tierIndex, 5) << row.mWhat;
        for (size_t i = 0; i < entries.size(); ++i) {
            const TierInfoEntry& entry = *entries[i];
            EXPECT_EQ(entry.isPlayerTier, entry.tierIndex == row.mPlayerTier) << row.mWhat << " tier " << entry.tierIndex;
            EXPECT_EQ(entry.isOldTier, entry.tierIndex == row.mOldTier) << row.mWhat << " tier " << entry.tierIndex;
            EXPECT_EQ(entry.isNewTier, entry.tierIndex == row.mNewTier) << row.mWhat << " tier " << entry.tierIndex;
            EXPECT_EQ(entry.hasStarChange, entry.tierIndex == row.mStarTier) << row.mWhat << " tier " << entry.tierIndex;
            // The link goes to the entry listed just before, one tier higher, and the topmost has
            // none. The screen owns the entries, so these links are valid only until it is hidden.
            EXPECT_EQ(entry.above, i ? entries[i - 1].get() : nullptr) << row.mWhat;
        }
        if (row.mStarTier >= 0) {
            // The list starts at tier 5 and goes down by one, so the position is 5 minus the tier:
            // PLATINUM, tier 4, is at index 1.
            const TierInfoEntry* stars = entries[static_cast<size_t>(5 - row.mStarTier)].get();
            EXPECT_EQ(stars->previousSubTier, 1) << row.mWhat;
            EXPECT_EQ(stars->currentSubTier, 2) << row.mWhat;
        }
        // More tiers than the list holds whole: its rows are drawn smaller, so that part of the
        // next one shows (three rows of 300 in 920 showed 20 points of the fourth).
        palo2d::ui::UIScrollViewExtended* list = screen->GetList();
        ScreensTesting::ExpectTheListShowsItScrolls(list, static_cast<int>(row.mEntries), 3);
        // The player's tier is brought into view: one row height per tier above the lowest listed.
        const float top = list->getContentSize().height - list->getInnerContainerSize().height;
        EXPECT_LT(ShownRowHeight(list), 300.0f) << row.mWhat;
        // One set of row nodes: the rows in view and their spares, not a second set for the new size.
        const size_t inView = static_cast<size_t>(std::ceil(list->getContentSize().height / ShownRowHeight(list)));
        EXPECT_LE(list->getInnerContainer()->getChildren().size(), inView + 2) << row.mWhat;
        // The target is limited by the top of the content, so high tiers don't scroll past the
        // end. If five rows were drawn at 250 in a view of 920, the limit would be 920 - 1250 =
        // -330, and three rows up, -750, would be held there.
        EXPECT_FLOAT_EQ(screen->GetScrollTarget().y, std::max(top, -row.mScrollRows * ShownRowHeight(list))) << row.mWhat;
        // Hidden, the screen frees its entries and no component keeps one.
        screen->OnViewHidden();
        EXPECT_TRUE(screen->GetEntries().empty());
        for (palo2d::Node* node : list->getItemNodes()) {
            if (auto* component = dynamic_cast<PaloLayerBattlesTierInfoComponent*>(node)) EXPECT_EQ(component->GetEntry(), nullptr) << row.mWhat;
        }
    }
}

// Jumping over a tier can't be shown by two components alone, so the one between has to take the
// animation over from below and pass it on. Entry 0 is the new tier 3, entry 1 the tier passed
// through, and entry 2 the old tier 1, which starts out as the player's.
TEST_F(BattleLeaderboardScreensTest, APromotionFromTierOneToThreeHandsTheChainOnTierByTier) {
    AddContainer(u"BattleTiers", kSixTiers);
    BattleTierManager::DestroyInstance();
    BattleTierManager::GetInstance()->LoadTiers();
    Player()->SetPlayerDataString(u"Tier", "GOLD-1");
    Player()->SetPlayerDataString(u"PrevTier", "BRONZE-3");
    // Single components are built here without the tier screen, so the test makes this call
    // itself, after the two tier strings are set and before the first Redraw.
    BattleTierManager::GetInstance()->UpdateDisplayedTierChange();
    TierInfoEntry entries[3];
    PaloLayerBattlesTierInfoComponent* components[3] = {};
    for (int i = 0; i < 3; ++i) {
        entries[i].tierIndex = 3 - i;
        entries[i].isNewTier = i == 0;
        entries[i].isOldTier = i == 2;
        entries[i].isPlayerTier = i == 2;
        // The link upwards is what the chain travels along, so an entry is joined to the one
        // before it, the next higher tier.
        if (i) entries[i].above = &entries[i - 1];
        components[i] = Layer<PaloLayerBattlesTierInfoComponent>(PaloLayerBattlesTierInfoComponent::kSceneFile);
        ASSERT_NE(components[i], nullptr);
        components[i]->SetEntry(&entries[i]);
        components[i]->Redraw();
    }
    EXPECT_EQ(components[2]->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimCurrent);
    EXPECT_EQ(components[0]->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimLocked);
    // Nothing moves until this message arrives; up to then the old tier looks current and the new
    // one locked.
    mServer->MessageSend(PaloLayerBattlesTierInfoComponent::kMsgScrollEnded);
    EXPECT_EQ(components[2]->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimTierUpStart);
    EXPECT_FALSE(entries[2].isPlayerTier) << "the old tier lets go at once";
    std::vector<std::string> seen;
    // The chain ends when the new tier gets the player flag. The limit of 2000 frames keeps a
    // broken chain from looping forever, and the check after the loop then fails.
    for (int frame = 0; frame < 2000 && !entries[0].isPlayerTier; ++frame) {
        Frames(1);
        const std::string now = components[1]->GetLastAnimation().c_str();
        // Only changes are recorded, so the result doesn't depend on how many frames an animation
        // takes.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    EXPECT_TRUE(entries[0].isPlayerTier) << "the new tier becomes the player's";
    EXPECT_EQ(components[0]->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimCurrent);
    EXPECT_EQ(components[2]->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimDefault);
    const std::vector<std::string> passedThrough = {PaloLayerBattlesTierInfoComponent::kAnimLocked, PaloLayerBattlesTierInfoComponent::kAnimTierUpContinue,
                                                    PaloLayerBattlesTierInfoComponent::kAnimTierUpStart, PaloLayerBattlesTierInfoComponent::kAnimDefault};
    EXPECT_EQ(seen, passedThrough) << "tier 2 plays in and out";
    // Two components play the start animation in this chain, yet the sound is asked for once and
    // not per tier.
    EXPECT_EQ(Count("698 SFX_UI_BATTLES_TierUp"), 1);
}

// The reward is drawn the first time it is shown and then kept, so closing and reopening the popup
// can't be used to draw again. SILVER gives its 250 coins plus two drawn rewards, three in all,
// and that number also picks the animation.
TEST_F(BattleLeaderboardScreensTest, TheQuestRewardIsShownAgainOnReopeningAndClaimedOnce) {
    Player()->SetPlayerDataString(u"Tier", "SILVER-1");
    Quest(DailyBattleQuestManager::kStatusComplete);
    auto* popup = Layer<PaloSceneDBQClaimPopUp>(PaloSceneDBQClaimPopUp::kSceneFile);
    ASSERT_NE(popup, nullptr);
    popup->ShowRewards();
    const std::string shown = Describe(popup->GetRewards());
    ASSERT_EQ(popup->GetRewards().size(), 3u) << shown;
    EXPECT_EQ(popup->GetShownAnimation(), "animation_3_Reward");
    EXPECT_EQ(std::string(popup->GetCoinCountText()->getString().c_str()), "250");
    popup->ShowRewards();
    EXPECT_EQ(Describe(popup->GetRewards()), shown) << "reopening shows the same reward";

    const int32_t coins = Player()->CoinCount();
    // Messages heard so far are thrown away, so the count at the end covers the claim alone.
    mHeard.Take();
    mServer->AddHandler(&mHeard, PaloSceneDBQClaimPopUp::kMsgQuestChanged);
    EXPECT_TRUE(popup->GrantRewards(popup->GetRewards()));
    EXPECT_EQ(Player()->CoinCount(), coins + 250);
    for (const DailyBattleQuestReward& reward : popup->GetRewards()) {
        // Coins have no helper inventory and were checked through the balance above; the remaining
        // rewards must each have reached the inventory of their helper.
        if (reward.mType == DailyBattleQuestReward::kCoins) continue;
        Zazi::VududaDezor::FervoHelperInventory* inventory = Player()->GetHelperInventory(reward.mId, false);
        ASSERT_NE(inventory, nullptr) << reward.mId;
        EXPECT_GE(inventory->GetQuantity(), reward.mAmount) << reward.mId;
    }
    // The claimed status is what closes the quest, and the change is announced once for the whole
    // grant, not once per reward.
    EXPECT_EQ(DailyBattleQuestManager::GetInstance()->GetStatus(), DailyBattleQuestManager::kStatusClaimed);
    EXPECT_EQ(Count("226"), 1);
    mServer->RemoveHandler(&mHeard, PaloSceneDBQClaimPopUp::kMsgQuestChanged);
}

// Refused are negative amounts and amounts that would push a balance past the 32-bit limit. One
// refused reward doesn't stop the grant: the two valid ones come last in the list and still
// arrive.
TEST_F(BattleLeaderboardScreensTest, AClaimGrantsNoRewardTheRuleRefuses) {
    Player()->SetPlayerDataString(u"Tier", "SILVER-1");
    Quest(DailyBattleQuestManager::kStatusComplete);
    auto* popup = Layer<PaloSceneDBQClaimPopUp>(PaloSceneDBQClaimPopUp::kSceneFile);
    ASSERT_NE(popup, nullptr);
    // The balances start above zero so that the refused rewards would show. From 1000 coins and at
    // least 10 uses, -500 and -4 would visibly take something away, and 2147483647 more would
    // overflow.
    Player()->AddCoins(1000, 0, "");
    Zazi::VududaDezor::FervoHelperInventory* inventory = Player()->GetHelperInventory(11, true);
    ASSERT_NE(inventory, nullptr);
    inventory->AddQuantity(10);
    const int32_t uses = inventory->GetQuantity();
    const int32_t coins = Player()->CoinCount();
    using Reward = DailyBattleQuestReward;
    const kelvstl::vector<Reward> rewards = {{Reward::kCoins, -500, -1}, {Reward::kPowerUp, -4, 11}, {Reward::kCoins, 2147483647, -1},
                                             {Reward::kPowerUp, 2147483647, 11}, {Reward::kCoins, 30, -1}, {Reward::kPowerUp, 2, 11}};
    EXPECT_TRUE(popup->GrantRewards(rewards));
    EXPECT_EQ(Player()->CoinCount(), coins + 30) << "only the 30 coins";
    EXPECT_EQ(inventory->GetQuantity(), uses + 2) << "only the two uses";
}

// WOOD has no entry in the quest weights, so there is nothing to draw. GrantRewards returns false
// for an empty list and leaves the status at complete, so an empty claim doesn't use up the quest.
TEST_F(BattleLeaderboardScreensTest, ATierWithoutARewardDefinitionClaimsNothingAndLeavesTheQuestUnclaimed) {
    Player()->SetPlayerDataString(u"Tier", "WOOD-1");
    Quest(DailyBattleQuestManager::kStatusComplete);
    auto* popup = Layer<PaloSceneDBQClaimPopUp>(PaloSceneDBQClaimPopUp::kSceneFile);
    ASSERT_NE(popup, nullptr);
    popup->ShowRewards();
    EXPECT_TRUE(popup->GetRewards().empty());
    EXPECT_EQ(popup->GetShownAnimation(), "animation_0_Reward");
    const int32_t coins = Player()->CoinCount();
    EXPECT_FALSE(popup->GrantRewards(popup->GetRewards()));
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_EQ(DailyBattleQuestManager::GetInstance()->GetStatus(), DailyBattleQuestManager::kStatusComplete);
}

// The text has three parts divided by dashes: coins with their amount, the power-up ids joined by
// a slash, and the finisher ids. Here 3 and 7 are ids; the amounts 2 and 1 don't appear. A kind
// without rewards keeps its dash, so "C500,---" has the same layout and can still be split by
// position.
TEST_F(BattleLeaderboardScreensTest, TheClaimSummaryListsTheCoinsThenTheHelpersByKind) {
    using Reward = DailyBattleQuestReward;
    const kelvstl::vector<Reward> all = {{Reward::kCoins, 500, -1}, {Reward::kPowerUp, 2, 3}, {Reward::kPowerUp, 1, 7}, {Reward::kFinisher, 1, 2}};
    EXPECT_EQ(std::string(PaloSceneDBQClaimPopUp::SummarizeRewards(all).c_str()), "C500,-3/7-2-");
    const kelvstl::vector<Reward> coins = {{Reward::kCoins, 500, -1}};
    EXPECT_EQ(std::string(PaloSceneDBQClaimPopUp::SummarizeRewards(coins).c_str()), "C500,---");
}

// A kind can come out of the box only when its weight is above zero. SILVER has both kinds; BRONZE
// has only finishers, so the power-up image is hidden; GOLD has neither and switches to the
// animation without a bonus, leaving both images flagged visible. WOOD has no settings, so no
// animation is played and the coins read 0.
TEST_F(BattleLeaderboardScreensTest, TheMysteryBoxShowsTheKindsItsWeightsAllow) {
    struct Row {
        int32_t mTier;
        const char* mAnimation;
        bool mPowerUpShown;
        bool mFinisherShown;
        const char* mCoins;
    };
    // SILVER 3/1, BRONZE 0/50, GOLD -1/0; WOOD has no reward settings.
    const std::vector<Row> rows = {{2, "animation_Default", true, true, "250"},
                                   {1, "animation_EitherPowerupOrFinisher", false, true, "100"},
                                   {3, "animation_NoBonusPrize", true, true, "400"},
                                   {0, "", true, true, "0"}};
    for (const Row& row : rows) {
        // A new popup is built for each tier, so an image hidden for BRONZE can't affect the case
        // that follows.
        auto* popup = Layer<PaloSceneMysteryBoxInfo>(PaloSceneMysteryBoxInfo::kSceneFile);
        ASSERT_NE(popup, nullptr);
        popup->Refresh(row.mTier);
        EXPECT_EQ(popup->GetShownAnimation(), row.mAnimation) << row.mTier;
        EXPECT_EQ(popup->GetPowerUpImage()->isVisible(), row.mPowerUpShown) << row.mTier;
        EXPECT_EQ(popup->GetFinisherImage()->isVisible(), row.mFinisherShown) << row.mTier;
        EXPECT_EQ(std::string(popup->GetCoinText()->getString().c_str()), row.mCoins) << row.mTier;
    }
    // Zero and negative weights count alike as "not offered", whichever of the two kinds they
    // belong to.
    EXPECT_EQ(PaloSceneMysteryBoxInfo::StateFor(-1, 10), kMysteryBoxInfoEitherPowerUpOrFinisher);
    EXPECT_EQ(PaloSceneMysteryBoxInfo::StateFor(50, 0), kMysteryBoxInfoEitherPowerUpOrFinisher);
}

} // namespace
