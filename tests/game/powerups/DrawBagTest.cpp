// The three power-up draw bags: what a run of draws hands out, the limit of pieces in play,
// exact copies for replay snapshots, and sizes from data that do not fit the bags' arrays.
#include "game/powerups/FervoGoldBag.h"
#include "game/core/GameTypes.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"

#include "game/core/RivoriCore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriRand.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

using Zazi::RivoriCore::GroupMatrix;
using Zazi::RivoriCore::Mino;
using Zazi::RivoriCore::QuadrelDescription;
using Zazi::RivoriCore::QuadrelHold;
using Zazi::RivoriCore::QuadrelManager;
using Zazi::RivoriCore::QuadrelQueue;
using Zazi::RivoriCore::RivoriCore;
using Zazi::RivoriCore::RivoriRand;
using Zazi::VududaDezor::FervoGoldBag;
using Zazi::VududaDezor::FervoPowerUpBag;
using Zazi::VududaDezor::FervoPowerUpPaceBag;
using TestSupport::HelperStoreScope;
using TestSupport::PowerUpEntry;

namespace {

constexpr int32_t kGold = Zazi::RivoriCore::kGoldenMinoType;

// Power-ups 4 and 9 active, the golden mino in the second list; generous limits unless a test
// sets its own.
class DrawBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpers(99, 99, 99);
        HelperStoreScope::SetPowerUpBagSize(10);
    }

    static void SetHelpers(int maxFour, int maxNine, int maxGold) {
        HelperStoreScope::SetHelpers(PowerUpEntry(104, 4, 3, maxFour) + "," + PowerUpEntry(109, 9, 2, maxNine) + "," +
                                     PowerUpEntry(136, kGold, 1, maxGold, 0));
    }

    template <typename Bag>
    static std::vector<int32_t> DrawMany(Bag& bag, int count) {
        std::vector<int32_t> drawn;
        for (int i = 0; i < count; ++i) drawn.push_back(bag.Draw());
        return drawn;
    }

    static std::map<int32_t, int> Tally(const std::vector<int32_t>& values) {
        std::map<int32_t, int> tally;
        for (int32_t value : values) ++tally[value];
        return tally;
    }

    HelperStoreScope mStore;
    RivoriRand mRandom{7};
};

// A base engine with both hold slots, a piece manager, a queue and a matrix, for counting what
// is in play.
struct PlayPlaces {
    RivoriCore mEngine;
    GroupMatrix* mMatrix = new GroupMatrix(10, 40, 10);
    QuadrelManager* mManager = new QuadrelManager(mMatrix, 0);
    QuadrelQueue* mQueue = new QuadrelQueue(nullptr, 3);

    PlayPlaces() {
        mEngine.AdoptMatrix(mMatrix);
        mEngine.AdoptQuadrelManager(mManager);
        mEngine.AdoptQueue(mQueue);
        mEngine.AdoptHold(0, new QuadrelHold());
        mEngine.AdoptHold(1, new QuadrelHold());
    }

    void Hold(int32_t slot, const QuadrelDescription& piece) {
        QuadrelDescription out;
        mEngine.GetHold(slot)->Swap(out, piece);
    }

    // A piece's four minos in one group on row `row`; only the mino at `carrier` has the type.
    void PlaceGroup(int32_t row, int32_t type, int32_t carrier) {
        const int32_t group = mMatrix->FindFreeGroup();
        for (int32_t column = 0; column < 4; ++column) {
            Mino* mino = mMatrix->CreateInGroup(Mino::kKindNormal, column, row, group);
            ASSERT_NE(mino, nullptr);
            if (column == carrier) mino->mPowerUpType = type;
        }
    }
};

QuadrelDescription Carrying(int32_t kind, int32_t type) { return QuadrelDescription{kind, 0, 1, type, false}; }

} // namespace

TEST_F(DrawBagTest, PaceBagChoosesOnePieceInEveryRun) {
    FervoPowerUpPaceBag bag(mRandom, 5);
    std::set<int> places;
    for (int run = 0; run < 200; ++run) {
        const std::vector<int32_t> drawn = DrawMany(bag, 5);
        ASSERT_EQ(std::count(drawn.begin(), drawn.end(), 1), 1) << "run " << run;
        ASSERT_EQ(std::count(drawn.begin(), drawn.end(), 0), 4) << "run " << run;
        places.insert(static_cast<int>(std::find(drawn.begin(), drawn.end(), 1) - drawn.begin()));
    }
    // The hit wanders over the whole run.
    EXPECT_EQ(places.size(), 5u);
}

TEST_F(DrawBagTest, PaceBagWithSeveralHitsNumbersThem) {
    FervoPowerUpPaceBag bag(mRandom, 6);
    bag.SetHits(3);
    for (int run = 0; run < 50; ++run) {
        std::vector<int32_t> drawn = DrawMany(bag, 6);
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(drawn, (std::vector<int32_t>{0, 0, 0, 1, 2, 3})) << "run " << run;
    }
}

TEST_F(DrawBagTest, PowerUpBagHandsOutEachPowerUpByItsFrequency) {
    FervoPowerUpBag bag(mRandom, nullptr, nullptr, nullptr, nullptr);
    bag.Add(4, 3);
    bag.Add(9, 2);
    std::set<std::vector<int32_t>> orders;
    for (int cycle = 0; cycle < 100; ++cycle) {
        const std::vector<int32_t> drawn = DrawMany(bag, 10);
        ASSERT_EQ(Tally(drawn), (std::map<int32_t, int>{{-1, 5}, {4, 3}, {9, 2}})) << "cycle " << cycle;
        orders.insert(drawn);
    }
    EXPECT_GT(orders.size(), 50u);
}

TEST_F(DrawBagTest, APowerUpAtItsLimitIsHeldBackAndUsesUpItsSlot) {
    SetHelpers(1, 99, 99);
    PlayPlaces places;
    places.mQueue->Push(2, 0, 1, 4, false);
    FervoPowerUpBag bag(mRandom, &places.mEngine, places.mQueue, places.mManager, places.mMatrix);
    bag.Add(4, 3);
    bag.Add(9, 2);
    EXPECT_EQ(Tally(DrawMany(bag, 10)), (std::map<int32_t, int>{{-1, 8}, {9, 2}}));
    EXPECT_EQ(bag.GetIndex(), 10);

    // Once the piece has left play the power-up comes back.
    QuadrelDescription taken;
    places.mQueue->Pop(taken);
    EXPECT_EQ(Tally(DrawMany(bag, 10)), (std::map<int32_t, int>{{-1, 5}, {4, 3}, {9, 2}}));
}

TEST_F(DrawBagTest, APowerUpWithoutActiveDefinitionIsNeverHandedOut) {
    FervoPowerUpBag bag(mRandom, nullptr, nullptr, nullptr, nullptr);
    bag.Add(kGold, 10);
    EXPECT_EQ(Tally(DrawMany(bag, 20)), (std::map<int32_t, int>{{-1, 20}}));
}

TEST_F(DrawBagTest, CountInPlayLooksAtHoldsCurrentPieceQueueAndBoardGroups) {
    PlayPlaces places;
    FervoPowerUpBag bag(mRandom, &places.mEngine, places.mQueue, places.mManager, places.mMatrix);
    EXPECT_EQ(bag.CountInPlay(4), 0);

    places.Hold(0, Carrying(1, 4));
    places.Hold(1, Carrying(2, 9));
    places.mManager->SetCurrent(Carrying(3, 4));
    places.mQueue->Push(5, 1, 1, 4, false);
    places.mQueue->Push(6, -1, -1, -1, false);
    places.PlaceGroup(0, 4, 0);
    // A group is judged by its first mino only.
    places.PlaceGroup(1, 4, 2);
    EXPECT_EQ(bag.CountInPlay(4), 4);
    EXPECT_EQ(bag.CountInPlay(9), 1);

    // An emptied hold slot and a cleared current piece keep their old values but hold nothing.
    places.mEngine.GetHold(0)->SetHeldKind(-1);
    places.mManager->ClearCurrent();
    EXPECT_EQ(bag.CountInPlay(4), 2);

    FervoGoldBag gold(mRandom, &places.mEngine, places.mQueue, places.mManager, places.mMatrix, 4, false);
    EXPECT_EQ(gold.CountInPlay(4), 2);
}

TEST_F(DrawBagTest, GoldBagTakesItsLimitFromTheGoldenMinoDefinitionUnlessUnlimited) {
    SetHelpers(99, 99, 1);
    PlayPlaces places;
    FervoGoldBag limited(mRandom, &places.mEngine, places.mQueue, places.mManager, places.mMatrix, 4, false);
    FervoGoldBag unlimited(mRandom, &places.mEngine, places.mQueue, places.mManager, places.mMatrix, 4, true);
    for (FervoGoldBag* bag : {&limited, &unlimited}) {
        bag->Add(kGold, 1);
        bag->Add(kGold, 1);
    }
    EXPECT_EQ(Tally(DrawMany(limited, 40)), (std::map<int32_t, int>{{-1, 20}, {kGold, 20}}));

    places.mQueue->Push(0, 3, 1, kGold, false);
    EXPECT_EQ(Tally(DrawMany(limited, 40)), (std::map<int32_t, int>{{-1, 40}}));
    EXPECT_EQ(Tally(DrawMany(unlimited, 40)), (std::map<int32_t, int>{{-1, 20}, {kGold, 20}}));

    // Without a golden-mino definition only an unlimited bag hands out gold.
    HelperStoreScope::SetHelpers(PowerUpEntry(104, 4, 3, 99));
    QuadrelDescription taken;
    places.mQueue->Pop(taken);
    EXPECT_EQ(Tally(DrawMany(limited, 40)), (std::map<int32_t, int>{{-1, 40}}));
    EXPECT_EQ(Tally(DrawMany(unlimited, 40)), (std::map<int32_t, int>{{-1, 20}, {kGold, 20}}));
}

TEST_F(DrawBagTest, AnExactCopyDrawsTheSameSequence) {
    // Each case draws a little from its source, copies it into a target that was set up
    // differently, and then both must agree for many draws. The random sources are copied too,
    // as a snapshot restores the engine's seed along with the bags.
    struct Case {
        const char* mName;
        std::function<std::vector<int32_t>(RivoriRand&, RivoriRand&)> mRun;
    };
    const Case cases[] = {
        {"pace",
         [](RivoriRand& a, RivoriRand& b) {
             FervoPowerUpPaceBag source(a, 7);
             source.SetHits(2);
             DrawMany(source, 3);
             FervoPowerUpPaceBag target(b, 3);
             b = a;
             source.CopyTo(target);
             std::vector<int32_t> both = DrawMany(source, 60);
             const std::vector<int32_t> copied = DrawMany(target, 60);
             both.insert(both.end(), copied.begin(), copied.end());
             return both;
         }},
        {"power-up",
         [](RivoriRand& a, RivoriRand& b) {
             FervoPowerUpBag source(a, nullptr, nullptr, nullptr, nullptr);
             source.Add(4, 3);
             source.Add(9, 2);
             DrawMany(source, 4);
             FervoPowerUpBag target(b, nullptr, nullptr, nullptr, nullptr);
             target.Add(9, 7);
             b = a;
             source.CopyTo(target);
             EXPECT_EQ(target.GetEntryCount(), 2);
             std::vector<int32_t> both = DrawMany(source, 60);
             const std::vector<int32_t> copied = DrawMany(target, 60);
             both.insert(both.end(), copied.begin(), copied.end());
             return both;
         }},
        {"gold",
         [](RivoriRand& a, RivoriRand& b) {
             FervoGoldBag source(a, nullptr, nullptr, nullptr, nullptr, 5, true);
             source.Add(kGold, 2);
             DrawMany(source, 2);
             FervoGoldBag target(b, nullptr, nullptr, nullptr, nullptr, 9, true);
             b = a;
             source.CopyTo(target);
             std::vector<int32_t> both = DrawMany(source, 60);
             const std::vector<int32_t> copied = DrawMany(target, 60);
             both.insert(both.end(), copied.begin(), copied.end());
             return both;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        RivoriRand a(11);
        RivoriRand b(999);
        const std::vector<int32_t> both = c.mRun(a, b);
        const std::vector<int32_t> source(both.begin(), both.begin() + 60);
        const std::vector<int32_t> copied(both.begin() + 60, both.end());
        EXPECT_EQ(source, copied);
        // Not a trivial sequence: the bag really shuffles.
        EXPECT_GT(std::set<int32_t>(source.begin(), source.end()).size(), 1u);
    }
}

TEST_F(DrawBagTest, SizesFromDataAreKeptToTheBagsArrays) {
    // Pace sizes from the rules: outside 1..15 they are brought inside.
    const struct {
        int32_t mGiven;
        int32_t mUsed;
    } paces[] = {{16, 15}, {1000, 15}, {0, 1}, {-3, 1}, {15, 15}, {1, 1}};
    for (const auto& c : paces) {
        SCOPED_TRACE(c.mGiven);
        FervoPowerUpPaceBag bag(mRandom, c.mGiven);
        EXPECT_EQ(bag.GetSize(), c.mUsed);
        bag.SetHits(100);
        EXPECT_EQ(bag.GetHits(), c.mUsed);
        // Every slot is a hit now: each draw returns one of 1..size.
        for (int32_t value : DrawMany(bag, 3 * c.mUsed)) EXPECT_TRUE(value >= 1 && value <= c.mUsed);
    }

    // The power-up bag size coefficient: outside 0..30 it is brought inside.
    const struct {
        int mGiven;
        int mUsed;
    } bagSizes[] = {{31, 30}, {1000, 30}, {-5, 0}, {0, 0}};
    for (const auto& c : bagSizes) {
        SCOPED_TRACE(c.mGiven);
        HelperStoreScope::SetPowerUpBagSize(c.mGiven);
        EXPECT_EQ(FervoPowerUpBag::GetBagSize(), c.mUsed);
        FervoPowerUpBag bag(mRandom, nullptr, nullptr, nullptr, nullptr);
        // Entries asking for 60 slots, and a fourth entry the bag has no room for.
        bag.Add(4, 20);
        bag.Add(9, 20);
        bag.Add(5, 20);
        bag.Add(6, 20);
        EXPECT_EQ(bag.GetEntryCount(), 3);
        if (c.mUsed == 0) {
            EXPECT_EQ(Tally(DrawMany(bag, 10)), (std::map<int32_t, int>{{-1, 10}}));
        } else {
            // Later entries lose the slots that do not fit; id 5 has no definition.
            EXPECT_EQ(Tally(DrawMany(bag, 30)), (std::map<int32_t, int>{{4, 20}, {9, 10}}));
        }
    }

    // Gold bag sizes come from the session; 28 entries at most.
    const struct {
        int32_t mGiven;
        int32_t mUsed;
    } goldSizes[] = {{29, 28}, {1000, 28}, {-1, 0}, {28, 28}};
    for (const auto& c : goldSizes) {
        SCOPED_TRACE(c.mGiven);
        FervoGoldBag bag(mRandom, nullptr, nullptr, nullptr, nullptr, c.mGiven, true);
        EXPECT_EQ(bag.GetSize(), c.mUsed);
        for (int i = 0; i < 40; ++i) bag.Add(kGold, 2);
        EXPECT_EQ(bag.GetEntryCount(), FervoGoldBag::kEntryCount);
        const std::vector<int32_t> drawn = DrawMany(bag, std::max(c.mUsed, 1) * 2);
        const std::map<int32_t, int> want =
            c.mUsed == 0 ? std::map<int32_t, int>{{-1, 2}} : std::map<int32_t, int>{{kGold, 2 * c.mUsed}};
        EXPECT_EQ(Tally(drawn), want);
    }
}
