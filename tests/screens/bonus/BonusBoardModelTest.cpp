// The board as loaded: which squares are unclaimed, how each square looks in each board state,
// its prize, texts and amount text.
#include "data/json/JsonDomNode.h"
#include "screens/bonus/BonusBoardFixture.h"
#include "services/store/BonusBoardPrize.h"

#include <iterator>
#include <set>

namespace BonusBoardTesting {
namespace {

using Zazi::RivoriApp::BoardState;
using Zazi::RivoriApp::SquareKind;

// No test here sets a server time: they start the board with StartBoard or a bare Init, so what
// they check must not depend on a synchronised clock.
class BonusBoardModelTest : public BonusBoardFixture {};

TEST_F(BonusBoardModelTest, AFreshBoardHasEverySquareUnclaimedWhetherTheMaskIsAbsentOrZero) {
    // A missing key and a stored 0 must give the same 25 unclaimed squares, so 0 cannot also stand
    // for a board with nothing left.
    for (bool absent : {true, false}) {
        SCOPED_TRACE(absent ? "absent" : "zero");
        if (absent)
            JsonSettingsStore::GetInstance()->RemoveMember("BonusSquares", JsonSettingsStore::GetInstance()->GetRoot(u"PlayerData"));
        else
            Player()->SetPlayerDataInt(u"BonusSquares", 0);
        Manager* manager = StartBoard(NamedEntries());
        std::vector<int32_t> all;
        for (int32_t i = 0; i < 25; ++i) all.push_back(i);
        EXPECT_EQ(std::vector<int32_t>(manager->GetAvailableSquares().begin(), manager->GetAvailableSquares().end()), all);
        for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(manager->GetSquare(i).mKind, SquareKind::Default) << i;
        // The manager is a singleton, so without this the second pass would start from the
        // instance that had loaded the first pass's record.
        Manager::DestroyInstance();
    }
}

TEST_F(BonusBoardModelTest, TheMasksChooseEachSquaresLookAndItsClaimedLook) {
    // Square 0 unclaimed, 1 unclaimed and upgraded, 2 claimed, 3 claimed after an upgrade.
    Player()->SetPlayerDataInt(u"BonusSquares", 0x1fffff3);
    // 0xa sets bits 1 and 3. A set bit in BonusSquares means unclaimed, and 0x1fffff3 clears only
    // bits 2 and 3 of the 25. Square 1 is therefore set in both masks and shows as upgraded, while
    // square 3 is set only here and is claimed with an upgrade behind it.
    Player()->SetPlayerDataInt(u"UpgradedBonusSquares", 0xa);
    struct Row {
        BoardState mState;
        int32_t mIndex;
        SquareKind mKind;
        int32_t mClaimedKind;
        const char* mName;
    };
    // The claimed kind is 0 on unclaimed squares outside the preview and -1 in the preview. On a
    // premium board an earlier upgrade still wins the claimed kind, so square 3 keeps 1 although
    // its name comes from the premium look, "P3".
    const Row rows[] = {
        {BoardState::Normal, 0, SquareKind::Default, 0, "D0"},
        {BoardState::Normal, 1, SquareKind::Upgraded, 0, "U1"},
        {BoardState::Normal, 2, SquareKind::Claimed, 0, "D2"},
        {BoardState::Normal, 3, SquareKind::Claimed, 1, "U3"},
        {BoardState::Premium, 0, SquareKind::Premium, 0, "P0"},
        {BoardState::Premium, 1, SquareKind::Premium, 0, "P1"},
        {BoardState::Premium, 2, SquareKind::Claimed, 2, "P2"},
        {BoardState::Premium, 3, SquareKind::Claimed, 1, "P3"},
        // The preview shows the premium look on every square, the claimed ones too.
        {BoardState::PremiumPreview, 1, SquareKind::Premium, -1, "P1"},
        {BoardState::PremiumPreview, 2, SquareKind::Premium, -1, "P2"},
    };
    Manager* manager = StartBoard(NamedEntries());
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(static_cast<int>(row.mState)) + " square " + std::to_string(row.mIndex));
        // The state must be set before the squares are loaded, because the load picks each look by
        // the current state.
        manager->RefreshBoardState(row.mState);
        manager->LoadAllSquares();
        const auto& square = manager->GetSquare(row.mIndex);
        EXPECT_EQ(square.mKind, row.mKind);
        EXPECT_EQ(square.mClaimedKind, row.mClaimedKind);
        EXPECT_EQ(std::string(square.mTelemetryName.c_str()), row.mName);
    }
    // The last row leaves the board in the premium preview, where claimed squares look premium
    // too. The rebuilt list must still follow the mask and leave out 2 and 3, which gives 23
    // squares.
    manager->RebuildAvailableSquares();
    std::vector<int32_t> unclaimed{0, 1};
    for (int32_t i = 4; i < 25; ++i) unclaimed.push_back(i);
    EXPECT_EQ(std::vector<int32_t>(manager->GetAvailableSquares().begin(), manager->GetAvailableSquares().end()), unclaimed);
}

TEST_F(BonusBoardModelTest, TheAmountTextIsShownForCoinPrizesOnly) {
    struct Row {
        const char* mType;
        int64_t mQuantity;
        const char* mText;
    };
    // The type is compared whole and without regard to case, so "COINS" gets a text while "coin"
    // and "coinsx" do not. From 1000 up the amount is cut to whole thousands, not rounded: 1500
    // gives "1K" and 25999 gives "25K".
    const Row rows[] = {{"coins", 999, "999"}, {"Coins", 1000, "1K"}, {"COINS", 1500, "1K"}, {"coins", 25999, "25K"},
                        {"coins", 0, "0"},     {"spin", 5, ""},       {"coin", 500, ""},     {"coinsx", 500, ""}};
    std::vector<Entry> entries(25);
    for (size_t i = 0; i < std::size(rows); ++i) entries[i].mDefault.mPrizes = {{rows[i].mType, rows[i].mQuantity}};
    // The eight rows fill squares 0 to 7, so this empties square 8, which checks that a square
    // without prizes gets an empty text.
    entries[std::size(rows)].mDefault.mPrizes.clear();
    Manager* manager = StartBoard(entries);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(std::string(manager->GetSquare(static_cast<int32_t>(i)).mPrizeText.c_str()), rows[i].mText)
            << rows[i].mType << " " << rows[i].mQuantity;
    EXPECT_EQ(std::string(manager->GetSquare(static_cast<int32_t>(std::size(rows))).mPrizeText.c_str()), "") << "no prize";
}

// A prize whose amount the game never grants, or of a kind it never gives, is no prize: its
// square shows no amount, holds no prize and weighs nothing in the draw; an amount within the rule
// stays.
TEST_F(BonusBoardModelTest, APrizeTheAmountRuleRefusesIsNotOffered) {
    struct Row {
        const char* mType;
        int64_t mQuantity;
        bool mOffered;
    };
    // 5000000000 does not fit in 32 bits, so it has to be read at full width and refused rather
    // than wrapped into an amount that might pass. The negative rows show that the rule has a
    // lower bound as well.
    const Row rows[] = {{"coins", 2147483647, false}, {"coins", -100, false}, {"spin", 1000000, false},
                        {"energy", 5000000000, false}, {"time", -1, false},     {"coins", 250, true},
                        {"spin", 3, true},
                        // Kinds the game does not give, whatever their amount.
                        {"mystery", 120, false}, {"coin", 120, false}, {"", 120, false},
                        // Every kind it gives, in any case.
                        {"Coins", 120, true}, {"SPIN", 2, true}, {"energy", 2, true}, {"energyMax", 1, true},
                        {"energyrecharge", 1, true}, {"goldRushGame", 1, true}, {"unlock", 5, true},
                        {"powerup", 2, true}, {"finisher", 1, true}, {"time", 60000, true}};
    std::vector<Entry> entries(25);
    for (size_t i = 0; i < std::size(rows); ++i) entries[i].mDefault.mPrizes = {{rows[i].mType, rows[i].mQuantity}};
    Manager* manager = StartBoard(entries);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& square = manager->GetSquare(static_cast<int32_t>(i));
        EXPECT_EQ(!square.mPrizes.empty(), rows[i].mOffered) << rows[i].mType << " " << rows[i].mQuantity;
        // 10 is the default weight of a Look. A refused prize brings the square's weight down to 0
        // even though the data still says 10.
        EXPECT_EQ(square.mWeight, rows[i].mOffered ? 10 : 0) << rows[i].mType << " " << rows[i].mQuantity;
        if (!rows[i].mOffered) EXPECT_EQ(std::string(square.mPrizeText.c_str()), "") << rows[i].mType << " " << rows[i].mQuantity;
    }
}

TEST_F(BonusBoardModelTest, ASquareOfSeveralPrizesDrawsOneAtEachLoad) {
    std::vector<Entry> entries(25);
    entries[0].mDefault.mPrizes = {{"coins", 100}, {"coins", 200}, {"coins", 300}};
    Manager* manager = StartBoard(entries);
    std::set<int64_t> seen;
    // With three equally likely prizes, the chance of missing a given one in 40 loads is (2/3)^40,
    // about one in ten million, and the fixed seed clock makes the result repeat from run to run.
    for (int load = 0; load < 40; ++load) {
        manager->LoadSquare(0);
        const auto& square = manager->GetSquare(0);
        // The loaded square keeps just the drawn prize, not the three choices, so the flag checked
        // next is what still tells that there was a choice.
        ASSERT_EQ(square.mPrizes.size(), 1u);
        EXPECT_TRUE(square.mHasRandomPrize);
        seen.insert(square.mPrizes[0]->GetQuantity());
    }
    EXPECT_EQ(seen, (std::set<int64_t>{100, 200, 300}));
    EXPECT_FALSE(manager->GetSquare(1).mHasRandomPrize) << "one prize";
}

TEST_F(BonusBoardModelTest, MissingPartsOfTheDataLoadEmptySquaresOrKeepTheBoard) {
    // The first entry lacks a telemetry name, the second has no looks at all, and the third is a
    // number instead of an object. The array also stops after three entries, short of the 25
    // squares.
    PutBoards(R"({"boards": [{"boardEntries": [{"default": {"weight": 7, "prizes": [{"type": "coins", "quantity": 5}]}},
        {"upgradeWeight": 1}, 3]}]})");
    Manager* manager = Manager::GetInstance();
    manager->Init();
    EXPECT_EQ(manager->GetSquare(0).mWeight, 7);
    EXPECT_EQ(std::string(manager->GetSquare(0).mTelemetryName.c_str()), "Unspecified award") << "no telemetry name";
    // Squares 1 and 2 have unusable entries, while 3 and 24 lie past the end of the array. Both
    // cases must end in the same empty square.
    for (int32_t index : {1, 2, 3, 24}) {
        const auto& square = manager->GetSquare(index);
        EXPECT_EQ(square.mWeight, 0) << index;
        EXPECT_TRUE(square.mPrizes.empty()) << index;
        EXPECT_EQ(std::string(square.mTelemetryName.c_str()), "Unspecified award") << index;
        EXPECT_FALSE(square.mEnableZazi2) << index;
    }
    // Without board data a reload leaves the squares as they were.
    PutBoards(R"({"boards": []})");
    manager->LoadAllSquares();
    EXPECT_EQ(manager->GetSquare(0).mWeight, 7);
    // An index off the board cannot be told from square 0 by the result, so a caller that needs to
    // know must ask IsValidSquareIndex first.
    EXPECT_EQ(manager->GetSquare(-1).mWeight, 7) << "an index off the board reads square 0";
    EXPECT_FALSE(Manager::IsValidSquareIndex(-1));
    EXPECT_FALSE(Manager::IsValidSquareIndex(25));
    EXPECT_TRUE(Manager::IsValidSquareIndex(24));
}

TEST_F(BonusBoardModelTest, BitsPastTheMaskTestAsClear) {
    EXPECT_TRUE(Manager::IsBitSet(1 << 24, 24));
    EXPECT_TRUE(Manager::IsBitSet(INT32_MIN, 31));
    // All 32 bits of -1 are set, so a false answer can come only from the check of the index.
    // Without that check the shift by a negative count, or by 32 and more, would be undefined.
    for (int32_t index : {-1, 32, 40}) EXPECT_FALSE(Manager::IsBitSet(-1, index)) << index;
}

} // namespace
} // namespace BonusBoardTesting
