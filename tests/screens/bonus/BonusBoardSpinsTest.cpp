// Spins: the draw of each highlight step, the claim of the landing square and its prizes, the
// rewarded-video bonus, the upgrade of squares after streaks, and the spin's telemetry.
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "game/core/RivoriRand.h"
#include "screens/bonus/BonusBoardFixture.h"
#include "server/UseFreeSpinCommand.h"
#include "services/store/BonusBoardPrize.h"

#include <algorithm>

namespace BonusBoardTesting {
namespace {

using Zazi::RivoriApp::BoardState;
using Zazi::RivoriApp::PlayerCommand;
using Zazi::RivoriApp::SquareKind;

constexpr int32_t kUseSpin = Zazi::RivoriApp::NARC::UseFreeSpinCommand::kTypeId;

// A seed whose fresh draw source rolls `roll` first (the draw's seed is the seed clock modulo
// 2,000,000,000, and the clock here is the seed itself).
uint64_t SeedRolling(int32_t roll, uint64_t from) {
    // The search has no upper end; it relies on each roll turning up sooner or later. Passing the
    // last seed plus one as the start gives a different seed with the same first roll.
    for (uint64_t seed = from;; ++seed) {
        Zazi::RivoriCore::RivoriRand source(static_cast<uint32_t>(seed));
        if (source.Range(0, 99) == roll) return seed;
    }
}

// Only the squares in `weights` are unclaimed, with those weights.
std::vector<Entry> BoardOf(const std::vector<std::pair<int32_t, int32_t>>& weights, int32_t& mask) {
    // Squares that are not listed keep the default weight of 10 but have a clear bit in the mask,
    // so they count as claimed and must not be drawn.
    std::vector<Entry> entries(25);
    mask = 0;
    for (auto [index, weight] : weights) {
        entries[static_cast<size_t>(index)].mDefault.mWeight = weight;
        // Squares 3 and 8, for example, give 8 + 256 = 264.
        mask |= 1 << index;
    }
    return entries;
}

class BonusBoardSpinsTest : public BonusBoardFixture {
protected:
    // The mask must be in the player record before the board starts, since the start reads it. At
    // least one square has to be listed: an empty list gives mask 0, which loads as a fresh board
    // of 25 squares.
    Manager* StartWithSquares(const std::vector<std::pair<int32_t, int32_t>>& weights) {
        int32_t mask = 0;
        std::vector<Entry> entries = BoardOf(weights, mask);
        Player()->SetPlayerDataInt(u"BonusSquares", mask);
        return StartSyncedBoard(entries);
    }
};

// ---- The draw -------------------------------------------------------------------------------

TEST_F(BonusBoardSpinsTest, TheLastUnclaimedSquareIsEveryDrawsAnswerWithoutADraw) {
    // The weight is 0 on purpose: a sole remaining square is the answer whatever it weighs.
    Manager* manager = StartWithSquares({{17, 0}});
    // Read after the start, so that seeds used while loading the board do not count against the
    // draws.
    const uint64_t before = sSeed;
    for (int step = 0; step < 3; ++step) EXPECT_EQ(manager->DrawSquare(), 17);
    EXPECT_EQ(manager->GetCurrentSquare(), 17);
    EXPECT_EQ(sSeed, before) << "the clock is not read for a draw";
}

TEST_F(BonusBoardSpinsTest, TheRollDecidesTheCandidatesOfTwoSquares) {
    // A (square 3, weight 50) and B (square 8, weight 10), the current square neither: a roll of
    // 0..10 makes A and B candidates; 11..50 makes A one, and A is appended again; 51..99 makes
    // none, and A and B are appended.
    const int32_t a = 3;
    const int32_t b = 8;
    struct Row {
        int32_t mRoll;
        std::vector<int32_t> mCandidates;
    };
    // The rows sit on both sides of each boundary, 10 and 11, then 50 and 51, because a weight
    // equal to the roll still makes its square a candidate.
    const Row rows[] = {{0, {a, b}}, {10, {a, b}}, {11, {a, a}}, {50, {a, a}}, {51, {a, b}}, {99, {a, b}}};
    Manager* manager = StartWithSquares({{a, 50}, {b, 10}});
    uint64_t from = 0;
    for (const Row& row : rows) {
        // Eight seeds share the same first roll but can differ in the second, which picks among
        // the candidates, so both ends of a two-square list get a chance to be chosen.
        for (int variant = 0; variant < 8; ++variant) {
            // A new manager has no current square.
            Manager::DestroyInstance();
            manager = Manager::GetInstance();
            manager->Init();
            // Set after Init, so that nothing done while starting moves the clock off the chosen
            // seed.
            sSeed = SeedRolling(row.mRoll, from);
            // This has to be read before the draw, because reading the seed clock in DrawSquare
            // moves sSeed on.
            from = sSeed + 1;
            // The same fresh source picks among the candidates.
            Zazi::RivoriCore::RivoriRand replay(static_cast<uint32_t>(sSeed));
            // The first roll is thrown away here because the draw has used it to compare the
            // weights; the next one is the index into the candidates. A roll of 11 leaves {3, 3},
            // so square 3 comes out whatever that index is.
            replay.Range(0, 99);
            const int32_t pick = replay.Range(0, static_cast<int32_t>(row.mCandidates.size()) - 1);
            EXPECT_EQ(manager->DrawSquare(), row.mCandidates[static_cast<size_t>(pick)]) << "roll " << row.mRoll;
        }
    }
}

TEST_F(BonusBoardSpinsTest, OverManySeedsTheHeavierOfTwoSquaresIsPickedSeventyPerCent) {
    Manager* manager = StartWithSquares({{3, 50}, {8, 10}});
    int heavier = 0;
    constexpr int kDraws = 5000;
    for (int draw = 0; draw < kDraws; ++draw) {
        // A new manager has no current square.
        Manager::DestroyInstance();
        manager = Manager::GetInstance();
        manager->Init();
        // Seeds as far apart as the nanoseconds of a clock: neighbouring seeds roll alike.
        sSeed = (static_cast<uint64_t>(draw) * 2654435761u) % 2000000000u;
        heavier += manager->DrawSquare() == 3 ? 1 : 0;
    }
    // Of 100 rolls, 11 (0 to 10) give the heavier square half the time, 40 (11 to 50) give it for
    // certain, and 49 (51 to 99) give it half the time: 5.5 + 40 + 24.5 = 70. With 5000 draws the
    // standard error is about 0.0065, so 0.03 leaves more than four of them.
    EXPECT_NEAR(static_cast<double>(heavier) / kDraws, 0.70, 0.03);
}

TEST_F(BonusBoardSpinsTest, AStepNeverRepeatsTheSquareBeforeIt) {
    // Square 9 outweighs the others by far, which makes it the likeliest to come up twice running
    // if the current square were not left out. Only a board with a single unclaimed square may
    // repeat itself.
    Manager* manager = StartWithSquares({{0, 30}, {5, 30}, {9, 80}, {20, 5}});
    int32_t previous = manager->DrawSquare();
    for (int step = 0; step < 500; ++step) {
        const int32_t square = manager->DrawSquare();
        ASSERT_NE(square, previous) << "step " << step;
        ASSERT_TRUE(square == 0 || square == 5 || square == 9 || square == 20) << square;
        previous = square;
    }
}

TEST_F(BonusBoardSpinsTest, ABoardWithUnclaimedSquaresAlwaysDrawsOneOfThem) {
    struct Row {
        const char* mName;
        std::vector<std::pair<int32_t, int32_t>> mWeights;
    };
    // The heaviest standing on the current square with no second heaviest: the draw once
    // appended a missing square (-1) and answered it.
    const Row rows[] = {{"only one weighs", {{2, 50}, {11, 0}}},
                        {"no square weighs", {{2, 0}, {11, 0}, {14, 0}}},
                        {"negative weights", {{2, -5}, {11, -1}}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Manager* manager = StartWithSquares(row.mWeights);
        const BoardState state = manager->GetBoardState();
        for (int step = 0; step < 200; ++step) {
            const int32_t square = manager->DrawSquare();
            const bool listed = std::any_of(row.mWeights.begin(), row.mWeights.end(),
                                            [&](const auto& weight) { return weight.first == square; });
            // An answer of -1 is not in the list either, so this also catches a draw that finds no
            // square.
            ASSERT_TRUE(listed) << "step " << step << " drew " << square;
            ASSERT_EQ(manager->GetCurrentSquare(), square);
        }
        EXPECT_EQ(manager->GetBoardState(), state);
        // 495 is the message heard when a reset starts. A board that still has unclaimed squares
        // must not send it, however little they weigh.
        EXPECT_EQ(CountHeard(495), 0);
        Manager::DestroyInstance();
    }
}

TEST_F(BonusBoardSpinsTest, ADrawOnAnEmptyBoardStartsTheResetOnce) {
    Manager* manager = StartWithSquares({{4, 40}});
    SpinOn(manager, 4);
    ASSERT_TRUE(manager->GetAvailableSquares().empty());
    // Drops the commands of the claim, so that what is counted below comes from the empty draw
    // alone.
    mCommands.Clear();
    // No square is left to land on, so the answer is -1, and the current square becomes -1 with
    // it.
    EXPECT_EQ(manager->DrawSquare(), -1);
    EXPECT_EQ(manager->GetBoardState(), BoardState::ResetPending);
    EXPECT_EQ(PayloadsOf(495), std::vector<intptr_t>{0});
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 1);
    // The pointer is checked with an assertion because the next check reads through it.
    ASSERT_NE(LastField(PlayerCommand::kBoardReset, "PremiumBoardTime"), nullptr);
    EXPECT_EQ(LastField(PlayerCommand::kBoardReset, "PremiumBoardTime")->mValue, -1);
    EXPECT_EQ(manager->GetCurrentSquare(), -1);
}

// ---- Claims and prizes ----------------------------------------------------------------------

TEST_F(BonusBoardSpinsTest, AClaimUsesTheSpinOnceAndGrantsThePrizeOnceEvenWhenTheMessageRepeats) {
    std::vector<Entry> entries(25);
    entries[6].mDefault.mPrizes = {{"coins", 250}};
    Player()->SetSpins(4);
    Player()->SetPlayerDataInt(u"SpinsInStreak", 1);
    Manager* manager = StartSyncedBoard(entries);
    // Taken after the board has started, so that the difference below is the prize and nothing
    // else.
    const int32_t coins = Player()->CoinCount();
    mCommands.Clear();
    SpinOn(manager, 6);
    // Three repeats follow the real claim: the same claim again, then a new preparation of the
    // square already claimed, then a claim on that. None of them may bring the prize back or use
    // another spin.
    Send(Manager::kMessageClaimPrize, 6);
    Send(Manager::kMessagePreparePrize);
    Send(Manager::kMessageClaimPrize, 6);

    EXPECT_EQ(Player()->CoinCount(), coins + 250);
    EXPECT_EQ(Player()->GetSpins(), 3);
    // The streak goes from 1 to 2, counting the claim once despite the repeats.
    EXPECT_EQ(PlayerInt(u"SpinsInStreak"), 2);
    EXPECT_EQ(manager->GetSquare(6).mKind, SquareKind::Claimed);
    EXPECT_EQ(manager->GetSquare(6).mClaimedKind, static_cast<int32_t>(SquareKind::Default));
    EXPECT_FALSE(Manager::IsBitSet(PlayerInt(u"BonusSquares"), 6));
    EXPECT_EQ(manager->GetAvailableSquares().size(), 24u);
    // This must stop the test on a mismatch, because the search below dereferences its result
    // without checking that it found a command.
    ASSERT_EQ(mCommands.CountOfType(kUseSpin), 1);
    const PlayerCommand& useSpin = *std::find_if(mCommands.mCommands.begin(), mCommands.mCommands.end(),
                                                 [](const PlayerCommand& command) { return command.GetType() == kUseSpin; });
    ASSERT_NE(useSpin.FindField("usedSpins"), nullptr);
    // The spin goes out as a change of -1, not as the new total of 3, while the masks and the
    // streak go out as their new values.
    EXPECT_EQ(useSpin.FindField("usedSpins")->mKind, PlayerCommand::Kind::kDelta);
    EXPECT_EQ(useSpin.FindField("usedSpins")->mValue, -1);
    EXPECT_EQ(useSpin.FindField("BonusSquares")->mValue, PlayerInt(u"BonusSquares"));
    EXPECT_EQ(useSpin.FindField("SpinsInStreak")->mValue, 2);
    EXPECT_EQ(useSpin.FindField("UpgradedBonusSquares")->mValue, 0);
    EXPECT_GE(mCommands.mSweeps, 1);
}

TEST_F(BonusBoardSpinsTest, NothingIsClaimedWithoutAPreparedPrizeForTheSquareShown) {
    std::vector<Entry> entries(25);
    Player()->SetSpins(4);
    Manager* manager = StartSyncedBoard(entries);
    const int32_t coins = Player()->CoinCount();
    // No landing yet: no square to prepare.
    Send(Manager::kMessagePreparePrize);
    // With no landing, the preparation leaves the popup without a prize and with square index -1.
    EXPECT_EQ(manager->GetPrizeVm()->GetPrize(0), nullptr);
    EXPECT_EQ(manager->GetPrizeVm()->GetSquareIndex(), -1);
    // -1 equals the index the empty popup holds, so matching indexes alone must not be enough to
    // claim.
    Send(Manager::kMessageClaimPrize, -1);
    Send(Manager::kMessageClaimPrize, 0);
    // A landing, but the claim names another square.
    const int32_t square = manager->DrawSquare();
    Send(Manager::kMessagePreparePrize);
    // The claim names square 1 if the spin landed on 0 and square 0 otherwise, so it differs from
    // the prepared one in either case.
    Send(Manager::kMessageClaimPrize, square == 0 ? 1 : 0);
    // A claim that was never prepared.
    manager->DrawSquare();
    // The popup still holds the square of the earlier landing, and a step does not repeat its
    // predecessor, so the new current square cannot match it.
    Send(Manager::kMessageClaimPrize, manager->GetCurrentSquare());
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_EQ(Player()->GetSpins(), 4);
    EXPECT_EQ(mCommands.CountOfType(kUseSpin), 0);
    EXPECT_EQ(manager->GetAvailableSquares().size(), 25u);
}

TEST_F(BonusBoardSpinsTest, AWatchedVideoAddsTheMultipliedPrizeOnceAfterAClaim) {
    std::vector<Entry> entries(25);
    entries[2].mDefault.mPrizes = {{"coins", 100}};
    Player()->SetSpins(5);
    Manager* manager = StartSyncedBoard(entries);
    const int32_t coins = Player()->CoinCount();
    // The payload is the multiplier. Before a claim there is no bonus open for it to act on.
    Send(Manager::kMessageVideoWatched, 3);
    EXPECT_EQ(Player()->CoinCount(), coins) << "a video before any claim";
    SpinOn(manager, 2);
    EXPECT_EQ(Player()->CoinCount(), coins + 100);
    // The claim has already paid 100, so a multiplier of 3 adds (3 - 1) * 100 = 200 and brings the
    // total to 300, not 400.
    Send(Manager::kMessageVideoWatched, 3);
    EXPECT_EQ(Player()->CoinCount(), coins + 300) << "three times the prize in all, as shown";
    Send(Manager::kMessageVideoWatched, 3);
    EXPECT_EQ(Player()->CoinCount(), coins + 300) << "a repeated video";
    // A prize shown but not claimed yet has no video bonus.
    manager->DrawSquare();
    Send(Manager::kMessagePreparePrize);
    // Preparing the next prize must not reopen the bonus, neither for the prize already paid nor
    // for the one still unclaimed.
    Send(Manager::kMessageVideoWatched, 2);
    EXPECT_EQ(Player()->CoinCount(), coins + 300);
}

TEST_F(BonusBoardSpinsTest, NoVideoBonusFollowsAPrizeThePopupOffersNoVideoFor) {
    std::vector<Entry> entries(25);
    entries[2].mDefault.mEnableZazi2 = false;
    entries[3].mUpgraded.mEnableZazi2 = true;
    // Square 3 starts upgraded, so its video flag comes from the upgraded look, which has it on.
    Player()->SetPlayerDataInt(u"UpgradedBonusSquares", 1 << 3);
    Player()->SetSpins(5);
    Manager* manager = StartSyncedBoard(entries);
    // Makes sure the flag really is on for square 3, so that the missing bonus there comes from
    // the square being upgraded and not from the data. Square 2 covers the other case, a plain
    // square with the flag off.
    ASSERT_TRUE(manager->GetSquare(3).mEnableZazi2);
    for (int32_t square : {2, 3}) {
        SpinOn(manager, square);
        // Read after the spin, so the prize of the claim is already in and only the video could
        // change the count.
        const int32_t coins = Player()->CoinCount();
        Send(Manager::kMessageVideoWatched, 2);
        EXPECT_EQ(Player()->CoinCount(), coins) << "square " << square;
    }
}

TEST_F(BonusBoardSpinsTest, TheVideoMultiplierIsHeldToItsBounds) {
    struct Row {
        int32_t mMultiplier;
        int32_t mExtra;
    };
    // The extra is the multiplier less one, since the prize itself is paid by the claim.
    // Multipliers above 10 are held to 10, so 1000000 adds 9 * 10 = 90 coins, and anything below 2
    // adds nothing.
    const Row rows[] = {{0, 0}, {1, 0}, {2, 1}, {10, 9}, {1000000, 9}};
    PutBoards(R"({"a": {"type": "coins", "quantity": 10}})");
    auto prize = std::make_shared<Zazi::RivoriApp::BonusBoardPrize>();
    prize->Read(JsonSettingsStore::GetInstance()->FindNode(u"BonusBoards.a"));
    for (const Row& row : rows) {
        // Each row needs its own popup model, because a granted bonus closes and would refuse the
        // next row.
        Zazi::RivoriApp::BonusFervoPrizeVm vm;
        Zazi::RivoriApp::BonusPrizeList prizes{prize};
        vm.SetPrize(prizes, kelvstl::string("x"), 0, false, false);
        vm.OpenVideoBonus();
        const int32_t coins = Player()->CoinCount();
        EXPECT_EQ(vm.GrantVideoBonus(row.mMultiplier), row.mMultiplier >= 2) << row.mMultiplier;
        EXPECT_EQ(Player()->CoinCount(), coins + 10 * row.mExtra) << row.mMultiplier;
        // A multiplier that grants nothing leaves the bonus open, while a granted one closes it.
        EXPECT_EQ(vm.IsVideoBonusOpen(), row.mMultiplier < 2) << row.mMultiplier;
    }
}

TEST_F(BonusBoardSpinsTest, TheLastClaimLeavesABoardThatReadsAsSpentNotFresh) {
    Player()->SetSpins(10);
    // The backend's mask names the two squares left and nothing above them.
    Manager* manager = StartWithSquares({{0, 10}, {1, 10}});
    // The mask starts at 3. Clearing both bits would leave 0, which loads as an untouched board,
    // so the last claim has to store a different value that still has no unclaimed square in it.
    SpinOn(manager, 0);
    SpinOn(manager, 1);
    EXPECT_NE(PlayerInt(u"BonusSquares"), 0);
    EXPECT_NE(Manager::GetBonusSquares(), Manager::kFreshBoardMask);
    EXPECT_EQ(LastField(kUseSpin, "BonusSquares")->mValue, Manager::kClaimedBoardMark)
        << "the backend is told the board is spent, not untouched";
    // Rebuilds the list from the stored mask rather than trusting the one kept in memory, as a
    // later start of the game would have to.
    manager->RebuildAvailableSquares();
    EXPECT_TRUE(manager->GetAvailableSquares().empty());
    manager->LoadAllSquares();
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(manager->GetSquare(i).mKind, SquareKind::Claimed) << i;
    // The spent board must lead to a reset, not to a new round of 25 squares on the same board.
    EXPECT_EQ(manager->DrawSquare(), -1);
    EXPECT_EQ(manager->GetBoardState(), BoardState::ResetPending);
}

TEST_F(BonusBoardSpinsTest, TheSpinTelemetryNamesTheKindAndTheCounts) {
    std::vector<Entry> entries = NamedEntries();
    // Two squares already claimed, square 5 upgraded; 13 spins before this one.
    Player()->SetPlayerDataInt(u"BonusSquares", 0x1fffffc);
    Player()->SetPlayerDataInt(u"UpgradedBonusSquares", 1 << 5);
    Player()->SetSpins(13);
    Manager* manager = StartSyncedBoard(entries);
    SpinOn(manager, 5);
    auto lastSpin = [this] {
        // Searches from the newest event back. When none is found the result is an empty list,
        // which fails the comparison instead of reading a missing event.
        for (auto it = mTelemetry.mEvents.rbegin(); it != mTelemetry.mEvents.rend(); ++it) {
            if (it->first == 2017) return it->second;
        }
        return std::vector<std::string>();
    };
    // The counts have two digits each: squares claimed including this one, then spins left. Two
    // claimed plus this one is 3, and 13 spins less one is 12, giving "03,12".
    EXPECT_EQ(lastSpin(), (std::vector<std::string>{"Paid-Upgraded", "U5", "03,12"}));
    // The last spin of the player on a premium board.
    Player()->SetSpins(1);
    // The state is changed on the running board, so the squares must be reloaded before the spin
    // to take their premium names.
    manager->RefreshBoardState(BoardState::Premium);
    manager->LoadAllSquares();
    SpinOn(manager, 9);
    // Square 9 is the fourth claimed and uses the only spin, hence "04,00".
    EXPECT_EQ(lastSpin(), (std::vector<std::string>{"Free-Premium", "P9", "04,00"}));
}

// ---- Upgrades -------------------------------------------------------------------------------

TEST_F(BonusBoardSpinsTest, ReachingAThresholdFromBetweenUpgradesOneSquare) {
    // Thresholds 3 and 4: the streak reaching 3 (progress 2/3 before) upgrades; reaching 4
    // (progress 1 before) does not.
    std::vector<Entry> entries = NamedEntries();
    // With every other weight at 0, square 20 is the only one the weighted pick can choose, so the
    // test needs no particular seed.
    for (auto& entry : entries) entry.mUpgradeWeight = 0;
    entries[20].mUpgradeWeight = 5;
    Player()->SetSpins(10);
    Player()->SetPlayerDataInt(u"SpinsInStreak", 2);
    Manager* manager = StartSyncedBoard(entries, {3, 4});
    // The streak of 2 stands at 2/3 of the way to the first threshold. The upgrade depends on this
    // progress lying strictly between 0 and 1 before the spin.
    EXPECT_FLOAT_EQ(manager->RefreshUpgradeProgress(), 2.0f / 3.0f);
    SpinOn(manager, 1);
    EXPECT_EQ(PlayerInt(u"SpinsInStreak"), 3);
    EXPECT_EQ(manager->GetUpgradedSquare(), 20);
    EXPECT_EQ(PayloadsOf(488), std::vector<intptr_t>{20});
    EXPECT_TRUE(Manager::IsBitSet(PlayerInt(u"UpgradedBonusSquares"), 20));
    EXPECT_EQ(manager->GetSquare(20).mKind, SquareKind::Upgraded);
    EXPECT_EQ(std::string(manager->GetSquare(20).mTelemetryName.c_str()), "U20") << "reloaded in its upgraded look";
    // The upgrade has to happen before the claim's command is filled in, otherwise the command
    // would still carry the old mask of 0.
    EXPECT_EQ(LastField(kUseSpin, "UpgradedBonusSquares")->mValue, 1 << 20) << "the claim reports the upgrade";
    // Reaching 4 straight from the upgrade (progress 1 before) upgrades nothing.
    SpinOn(manager, 2);
    EXPECT_EQ(PlayerInt(u"SpinsInStreak"), 4);
    // The streak of 3 already stood at progress 1, so the step to 4 does not start from between
    // thresholds, and the count stays at the one earlier upgrade.
    EXPECT_EQ(CountHeard(488), 1);
    // Both progress strips ask for their display after every spin: nothing is upgraded twice.
    for (int strip = 0; strip < 2; ++strip) EXPECT_FLOAT_EQ(manager->RefreshUpgradeProgress(), 1.0f);
    EXPECT_EQ(CountHeard(488), 1);
    // Square 20 is no longer reported once a later spin has upgraded nothing, so it cannot be
    // taken for a new upgrade.
    EXPECT_EQ(manager->GetUpgradedSquare(), -1);
}

TEST_F(BonusBoardSpinsTest, ThresholdsTurnTheStreakIntoProgress) {
    struct Row {
        const char* mName;
        std::vector<int32_t> mThresholds;
        int32_t mStreak;
        float mProgress;
    };
    // Below the first threshold the progress is streak / threshold, 1 / 4 = 0.25. Between two it
    // is the share of the gap, (7 - 4) / (10 - 4) = 0.5. Past the last it stays at 1. A streak of
    // 1 on thresholds {1, 5} gives (1 - 1) / (5 - 1) = 0.
    const Row rows[] = {{"between 0 and the first", {4, 10}, 1, 0.25f},
                        {"between two thresholds", {4, 10}, 7, 0.5f},
                        {"past every threshold", {4, 10}, 12, 1.0f},
                        {"on the first from a fresh start", {1, 5}, 1, 0.0f},
                        {"no thresholds", {}, 3, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Player()->SetPlayerDataInt(u"SpinsInStreak", row.mStreak);
        Manager* manager = StartSyncedBoard(NamedEntries(), row.mThresholds);
        EXPECT_FLOAT_EQ(manager->RefreshUpgradeProgress(), row.mProgress);
        // The log is kept across the rows, so a zero here also covers the rows before.
        EXPECT_EQ(CountHeard(488), 0);
        Manager::DestroyInstance();
    }
}

TEST_F(BonusBoardSpinsTest, AFirstThresholdOfOneNeverUpgrades) {
    Player()->SetSpins(5);
    // With a first threshold of 1 the streak steps from 0 straight onto it. The progress before
    // the spin is 0, with no value in between, so the condition for an upgrade is not met.
    Manager* manager = StartSyncedBoard(NamedEntries(), {1, 3});
    EXPECT_FLOAT_EQ(manager->RefreshUpgradeProgress(), 0.0f);
    SpinOn(manager, 0);
    EXPECT_EQ(PlayerInt(u"SpinsInStreak"), 1);
    EXPECT_EQ(CountHeard(488), 0);
    EXPECT_EQ(PlayerInt(u"UpgradedBonusSquares"), 0);
}

TEST_F(BonusBoardSpinsTest, TheUpgradePickCountsOnlyPositiveWeightsOfEligibleSquares) {
    struct Row {
        const char* mName;
        std::string mEntries;
        std::vector<int32_t> mAllowed;  // empty: no square
    };
    // Two weights of 2147483647 already add up to 4294967294, so the total needs more than 32
    // bits. A missing weight or entry on an eligible square makes the whole pick answer -1, even
    // though square 0 has a usable weight of 3.
    const Row rows[] = {
        {"a negative weight is left out", R"([{"upgradeWeight": -50}, {"upgradeWeight": 3}, {"upgradeWeight": 0}])", {1}},
        {"only non-positive weights", R"([{"upgradeWeight": -1}, {"upgradeWeight": 0}])", {}},
        {"huge weights", R"([{"upgradeWeight": 2147483647}, {"upgradeWeight": 2147483647}, {"upgradeWeight": 2147483647}])", {0, 1, 2}},
        {"a missing weight on an eligible square", R"([{"upgradeWeight": 3}, {}])", {}},
        {"a missing entry", R"([{"upgradeWeight": 3}, 7])", {}},
        {"a claimed square's weight is not needed", R"([{"upgradeWeight": 3}, {"upgradeWeight": 4}, {}])", {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // Square 2 is claimed in every row, so its entry is not needed; that is why the last row
        // still picks between 0 and 1 although the third entry is empty.
        Player()->SetPlayerDataInt(u"BonusSquares", Manager::kFreshBoardMask & ~(1 << 2));
        // Written as raw text because an Entry always produces a weight and could not leave one
        // out.
        PutBoards(R"({"boards": [{"boardEntries": )" + row.mEntries + "}]}");
        Manager* manager = Manager::GetInstance();
        manager->Init();
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        Zazi::Json::JsonDomArray* entries = JsonUtil::GetArrayMember(
            JsonUtil::GetArrayObject(JsonSettingsStore::GetInstance()->GetArray(u"BonusBoards.boards"), 0), "boardEntries");
        ASSERT_NE(entries, nullptr);
        // The count is the length of the array, two or three here, and not the 25 squares of a
        // full board.
        const int32_t count = Zazi::GameFoundation::JsonUtil::GetArraySize(entries);
        // The pick is random, so one call could hit an allowed square by luck; fifty make a wrong
        // choice likely to show.
        for (int pick = 0; pick < 50; ++pick) {
            const int32_t square = manager->PickSquareToUpgrade(entries, count);
            if (row.mAllowed.empty())
                ASSERT_EQ(square, -1);
            else
                ASSERT_TRUE(std::find(row.mAllowed.begin(), row.mAllowed.end(), square) != row.mAllowed.end()) << square;
        }
        Manager::DestroyInstance();
    }
}

} // namespace
} // namespace BonusBoardTesting
