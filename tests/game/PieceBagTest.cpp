/*
 * Pins down the order in which pieces come out of a bag and what the power-up bags tell the rest
 * of the game. The QuadrelBag tests seed a RivoriRand, pull kinds through Draw and compare them
 * with known sequences, a second bag or the generator's state, so even the number of values a
 * shuffle consumes is fixed. The tests on EngineServerTest set up both message servers first and
 * collect what arrives on either in one log. OneInputTimeLimits is a shared instance that outlives
 * a test, so its override has to be back at -1 at the end.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "game/core/EngineMessages.h"
#include "game/core/Observable.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelCountManager.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/WildCardBag.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <vector>

using Zazi::RivoriCore::QuadrelBag;
using Zazi::RivoriCore::QuadrelDescription;
using Zazi::RivoriCore::RivoriRand;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;
using TestSupport::RecordingHandler;

namespace {

// A save group with the fields of a bag: the position in the run, the seven entries and the draw
// count. The generator's state is not among them, so a test that wants the same later runs has to
// carry the seed over itself.
struct BagGroup {
    SGFieldGroup mGroup{u"QuadrelGen", nullptr};
    BagGroup() {
        for (const char16_t* key : {u"Index", u"Quadrel1", u"Quadrel2", u"Quadrel3", u"Quadrel4", u"Quadrel5",
                                    u"Quadrel6", u"Quadrel7", u"QuadrelCount"})
            mGroup.AddField(key, SGEntryType::Int);
    }
    void Set(const char16_t* key, int32_t value) { mGroup.FindField(key)->SetInt(value); }
};

// Each call moves the bag on. Once the run of seven is used up, the next draw shuffles with values
// from the generator, so two bags can be compared past that point only if their generators are in
// the same state.
std::vector<int32_t> Draw(QuadrelBag& bag, int count) {
    std::vector<int32_t> kinds;
    for (int i = 0; i < count; ++i) kinds.push_back(bag.Next());
    return kinds;
}

class BagCountingObserver : public Zazi::RivoriBaseApp::IObserver {
public:
    void OnNotify(int32_t event) override { mEvents.push_back(event); }
    std::vector<int32_t> mEvents;
};

} // namespace

TEST(QuadrelBag, GoldenSequences) {
    // Worked out from the generator and the one-draw-per-position shuffle, independently of
    // this code; a change to either breaks every recorded game.
    struct Case {
        uint32_t mSeed;
        std::vector<int32_t> mKinds;
    };
    // 21 draws are three whole runs, so each row covers the first shuffle and the two after it.
    // For seed 1 the first run is 1 2 4 6 5 3 0 and the second 4 5 2 1 3 6 0.
    const Case cases[] = {
        {1, {1, 2, 4, 6, 5, 3, 0, 4, 5, 2, 1, 3, 6, 0, 3, 6, 5, 4, 0, 1, 2}},
        {12345, {0, 5, 3, 2, 6, 4, 1, 0, 3, 4, 2, 5, 6, 1, 2, 3, 1, 0, 6, 4, 5}},
        {0xDEADBEEF, {4, 6, 0, 2, 5, 1, 3, 5, 4, 3, 2, 6, 1, 0, 5, 3, 6, 0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        RivoriRand random(c.mSeed);
        QuadrelBag bag(random);
        EXPECT_EQ(c.mKinds, Draw(bag, 21)) << "seed " << c.mSeed;
        EXPECT_EQ(21, bag.GetCount());
    }
}

TEST(QuadrelBag, EachRunOfSevenHoldsEveryKindOnce) {
    for (uint32_t seed : {2u, 77u, 4000000000u}) {
        RivoriRand random(seed);
        QuadrelBag bag(random);
        for (int run = 0; run < 20; ++run) {
            std::vector<int32_t> kinds = Draw(bag, 7);
            std::vector<int32_t> seen(7, 0);
            for (int32_t kind : kinds) {
                ASSERT_GE(kind, 0);
                ASSERT_LT(kind, 7);
                ++seen[kind];
            }
            EXPECT_EQ(std::vector<int32_t>(7, 1), seen) << "seed " << seed << " run " << run;
        }
    }
}

// The reference generator is stepped by hand and its state compared with the bag's. The first Next
// shuffles and costs seven values; the other six draws only read entries. One value more or less
// would change each later run.
TEST(QuadrelBag, TheShuffleTakesExactlySevenValues) {
    RivoriRand random(4242);
    RivoriRand reference(4242);
    QuadrelBag bag(random);
    bag.Next();
    for (int i = 0; i < 7; ++i) reference.Next();
    EXPECT_EQ(reference.GetSeed(), random.GetSeed());
    Draw(bag, 6);
    EXPECT_EQ(reference.GetSeed(), random.GetSeed()) << "the rest of the run draws nothing";
}

TEST(QuadrelBag, ResetStartsAFreshRun) {
    RivoriRand random(1);
    QuadrelBag bag(random);
    Draw(bag, 3);
    bag.Reset();
    EXPECT_EQ(0, bag.GetCount());
    // Index 7 stands for a used-up run: the four kinds left after three draws are dropped, and the
    // next draw shuffles.
    EXPECT_EQ(7, bag.GetIndex());
    // A fresh bag on the same generator state shuffles the same way.
    RivoriRand copy(0);
    copy.SetSeed(random.GetSeed());
    QuadrelBag fresh(copy);
    EXPECT_EQ(Draw(fresh, 7), Draw(bag, 7));
}

TEST(QuadrelBag, SetEntriesAndCopy) {
    RivoriRand random(1);
    QuadrelBag bag(random);
    bag.Next();
    // Kind 6 is in twice and 0 is missing, so no shuffle could give this order. SetEntries takes
    // it as it is, moves the index back to 0 and leaves the count alone: one draw before and three
    // after give 4.
    const int32_t order[7] = {6, 6, 5, 4, 3, 2, 1};
    bag.SetEntries(order);
    EXPECT_EQ(0, bag.GetIndex());
    EXPECT_EQ(std::vector<int32_t>({6, 6, 5}), Draw(bag, 3));
    EXPECT_EQ(4, bag.GetCount()) << "the count carries on";

    RivoriRand other(9);
    QuadrelBag copy(other);
    copy.CopyFrom(bag);
    EXPECT_EQ(bag.GetCount(), copy.GetCount());
    EXPECT_EQ(Draw(bag, 4), Draw(copy, 4));
}

TEST(QuadrelBag, SaveAndLoadContinueWhereTheBagStood) {
    // 3 stops inside a run and 7 exactly at its end, where no entry is left. The ten draws at the
    // bottom need a new shuffle in both cases: 4 old kinds and 6 new ones, or 7 new ones and 3
    // from yet another shuffle.
    for (int drawn : {3, 7}) {
        RivoriRand random(31);
        QuadrelBag bag(random);
        Draw(bag, drawn);
        BagGroup saved;
        bag.Serialize(&saved.mGroup);
        EXPECT_TRUE(saved.mGroup.IsValid());

        RivoriRand restoredRandom(0);
        restoredRandom.SetSeed(random.GetSeed());
        QuadrelBag restored(restoredRandom);
        restored.Unserialize(&saved.mGroup);
        EXPECT_EQ(drawn, restored.GetIndex());
        EXPECT_EQ(drawn, restored.GetCount());
        EXPECT_EQ(Draw(bag, 10), Draw(restored, 10)) << "drawn " << drawn;
    }
}

TEST(QuadrelBag, LoadingRefusesWhatIsNoBag) {
    RivoriRand random(31);
    QuadrelBag bag(random);
    BagGroup unwritten;
    unwritten.Set(u"Index", 2);
    bag.Unserialize(&unwritten.mGroup);
    EXPECT_EQ(7, bag.GetIndex()) << "no written mark, nothing read";

    struct Case {
        const char16_t* mKey;
        int32_t mValue;
    };
    // Each row spoils one field of a good save. An index may be 0 to 7 and an entry 0 to 6; one
    // value outside refuses the whole bag, not just that field. The loaded bag then has its
    // entries in plain order and index 7, so its first draw shuffles.
    const Case bad[] = {{u"Quadrel4", 9}, {u"Quadrel1", -1}, {u"Index", 8}, {u"Index", -2}};
    for (const Case& c : bad) {
        RivoriRand source(5);
        QuadrelBag original(source);
        Draw(original, 2);
        BagGroup saved;
        original.Serialize(&saved.mGroup);
        saved.Set(c.mKey, c.mValue);

        QuadrelBag loaded(random);
        loaded.Unserialize(&saved.mGroup);
        EXPECT_EQ(7, loaded.GetIndex());
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(i, loaded.GetEntry(i));
        for (int32_t kind : Draw(loaded, 14)) {
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, 7);
        }
    }
}

// ---- Components that talk over the engine and game servers ---------------------------------

namespace {

class EngineServerTest : public ::testing::Test {
protected:
    // A game server that is already there is used and left alone; only one made here is taken down
    // again. The flag is set after the assertion, so a failed creation leaves nothing for TearDown
    // to destroy.
    void SetUp() override {
        ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
        if (!Zazi::GameFoundation::GameMessaging::HasServer()) {
            ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr));
            mOwnsGameServer = true;
        }
    }
    void TearDown() override {
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        if (mOwnsGameServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // Records the ids on the engine server and, as id + 100000, those on the game server.
    void Listen(std::initializer_list<uint32_t> engineIds, std::initializer_list<uint32_t> gameIds = {}) {
        for (uint32_t id : engineIds) Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngine, id);
        for (uint32_t id : gameIds) Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mGame, id);
    }

    struct Message {
        uint32_t mId;
        intptr_t mWord;
        bool operator==(const Message& other) const { return mId == other.mId && mWord == other.mWord; }
        friend void PrintTo(const Message& m, std::ostream* out) { *out << m.mId << ":" << m.mWord; }
    };

    std::vector<Message> Messages() const {
        std::vector<Message> messages;
        for (const auto& call : mLog)
            messages.push_back({call.mHandler == &mGame ? call.mId + 100000 : call.mId,
                                reinterpret_cast<intptr_t>(call.mData)});
        return messages;
    }

    // Both handlers write into this one log, which keeps the order of messages across the two
    // servers. It is declared before them because they take its address, and so it is also
    // destroyed after them.
    RecordingHandler::Log mLog;
    RecordingHandler mEngine{'e', &mLog};
    RecordingHandler mGame{'g', &mLog};
    bool mOwnsGameServer = false;
};

} // namespace

using CountManagerTest = EngineServerTest;

// The dequeued count may reach the locked count plus one and no more. Five takes with nothing
// locked give 1; after one lock the first take gives 2 and the second changes nothing. Observers
// also hear about takes that change nothing: 5 takes, 1 lock and 2 takes make 8 events, while the
// added message makes none.
TEST_F(CountManagerTest, DequeuesRunAtMostOneAhead) {
    using Zazi::RivoriCore::EngineMessaging::Send;
    Zazi::RivoriCore::QuadrelCountManager counts;
    BagCountingObserver observer;
    counts.AddObserver(&observer);

    for (int i = 0; i < 5; ++i) Send(Zazi::RivoriCore::kMsgQueueTaken);
    EXPECT_EQ(1, counts.GetDequeuedCount());
    int32_t cause = 0;
    Send(Zazi::RivoriCore::kMsgQuadrelLocking, &cause);
    Send(Zazi::RivoriCore::kMsgQueueTaken);
    Send(Zazi::RivoriCore::kMsgQueueTaken);
    EXPECT_EQ(1, counts.GetLockedDownCount());
    EXPECT_EQ(2, counts.GetDequeuedCount());
    Send(Zazi::RivoriCore::kMsgQueueAdded);
    EXPECT_EQ(std::vector<int32_t>(8, 0), observer.mEvents) << "told once per counted message";

    counts.Reset();
    EXPECT_EQ(0, counts.GetLockedDownCount());
    EXPECT_EQ(0, counts.GetDequeuedCount());
}

// The inner block ends the first manager's life before the next message goes out; a handler left
// on the server would then be called on a dead object.
TEST_F(CountManagerTest, UnregistersAndSaves) {
    SGFieldGroup group(u"QuadrelCountMan", nullptr);
    group.AddField(u"QuadrelLockedDownCount", SGEntryType::Int);
    group.AddField(u"QuadrelDequeuedCount", SGEntryType::Int);
    {
        Zazi::RivoriCore::QuadrelCountManager counts;
        int32_t cause = 0;
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgQuadrelLocking, &cause);
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgQueueTaken);
        counts.Serialize(&group);
    }
    // The destroyed manager must no longer be called.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgQueueTaken);

    Zazi::RivoriCore::QuadrelCountManager restored;
    restored.Unserialize(&group);
    EXPECT_EQ(1, restored.GetLockedDownCount());
    EXPECT_EQ(1, restored.GetDequeuedCount());
}

using CustomBagTest = EngineServerTest;

TEST_F(CustomBagTest, TripleIRun) {
    Listen({60019, 60020, 1183}, {1122});
    Zazi::VududaDezor::TripleIQuadrelBag bag(nullptr);
    bag.OnBegin();
    EXPECT_EQ((std::vector<Message>{{60019, 0}, {101122, 2}, {1183, 14}}), Messages());

    QuadrelDescription piece;
    bag.Draw(piece, 0);
    EXPECT_EQ(1, piece.mKind);
    EXPECT_EQ(-1, piece.mPowerUpType);
    EXPECT_FALSE(piece.mSpecial);

    struct Case {
        int32_t mRemaining, mIndex, mKind;
    };
    // An index is good from 0 up to one below the remaining count: with 3 left, index 2 gives kind
    // 1 and index 3 gives -1. The description starts out full of fives so that a checked field
    // Peek does not write would show.
    const Case cases[] = {{3, 0, 1}, {3, 2, 1}, {3, 3, -1}, {3, -1, -1}, {1, 0, 1}, {1, 1, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        Zazi::VududaDezor::TripleIQuadrelBag run(nullptr);
        while (run.GetRemaining() > c.mRemaining) run.DecrementRemaining();
        QuadrelDescription peeked{5, 5, 5, 5, true};
        run.Peek(peeked, c.mIndex);
        EXPECT_EQ(c.mKind, peeked.mKind) << c.mRemaining << "/" << c.mIndex;
        EXPECT_EQ(-1, peeked.mPowerUpSerial);
        EXPECT_FALSE(peeked.mSpecial);
    }

    mLog.clear();
    bag.OnEnd();
    EXPECT_EQ((std::vector<Message>{{60020, 0}, {101122, 0}, {1183, 9}}), Messages());
}

TEST_F(CustomBagTest, LuckySevenRun) {
    Listen({60010, 60011, 1183, 1046}, {1122});
    Zazi::VududaDezor::Lucky7QuadrelBag bag(nullptr);
    EXPECT_EQ(-1, bag.GetLastKind());
    bag.OnBegin();
    EXPECT_EQ((std::vector<Message>{{60010, 0}, {101122, 1}, {1183, 12}}), Messages());

    // Line clears go off with the first piece of the run and back on with the last.
    std::vector<intptr_t> switches;
    // DecrementRemaining has to follow Draw, since HasPieces ends the loop. The log is read
    // between the two, so the closing 1046 with 1 must come from the last Draw itself, while its
    // piece still counts as remaining.
    for (int32_t index = 0; bag.HasPieces(); ++index) {
        mLog.clear();
        QuadrelDescription piece;
        bag.Draw(piece, index);
        EXPECT_TRUE(piece.mSpecial);
        EXPECT_EQ(bag.GetLastKind(), piece.mKind);
        EXPECT_EQ(-1, piece.mPowerUpCount);
        for (const Message& m : Messages()) {
            EXPECT_EQ(1046u, m.mId);
            switches.push_back(m.mWord);
        }
        bag.DecrementRemaining();
    }
    EXPECT_EQ((std::vector<intptr_t>{0, 1}), switches);

    QuadrelDescription peeked;
    bag.Peek(peeked, 0);
    EXPECT_EQ(-1, peeked.mKind);
    EXPECT_TRUE(peeked.mSpecial);

    mLog.clear();
    bag.OnEnd();
    EXPECT_EQ((std::vector<Message>{{60011, 0}, {101122, 0}, {1183, 9}}), Messages());
}

TEST(WildCardBag, CyclesAndReshufflesFromTheBoard) {
    Zazi::VududaDezor::WildCardBag bag(nullptr);
    EXPECT_EQ(-1, bag.GetCurrent());
    for (int32_t i = 0; i < 3; ++i) bag.SetEntry(i, (i + 1) * 10);
    bag.SetEntry(3, 99);
    bag.SetEntry(-1, 99);
    EXPECT_EQ(10, bag.GetCurrent());
    bag.Advance();
    EXPECT_EQ(20, bag.GetCurrent());
    bag.Advance();
    EXPECT_EQ(30, bag.GetCurrent());

    // Reshuffles worked out from the generator: swap 2 with Range(0, 2), then 1 with Range(0, 1).
    struct Case {
        int32_t mSignature;
        int32_t mOrder[3];
    };
    // Traced on 10 20 30: signature 0 swaps place 2 with 0, giving 30 20 10, then 1 with 0, giving
    // 20 30 10. For 110113 place 2 is swapped with itself, so Range can return its upper bound,
    // and then 1 with 0 gives 20 10 30.
    const Case cases[] = {{0, {20, 30, 10}}, {110113, {20, 10, 30}}};
    for (const Case& c : cases) {
        Zazi::VududaDezor::WildCardBag shuffled(nullptr);
        shuffled.CopyEntries(bag);
        shuffled.Reshuffle(c.mSignature);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(c.mOrder[i], shuffled.GetEntry(i)) << c.mSignature;
    }

    bag.SetIndex(7);
    EXPECT_EQ(0, bag.GetIndex());
}

namespace {

// A game that ends during a lucky run deletes the bag without ending the run: the single
// placement the run offers must not outlive it into the next game (whose replay would then be
// offered other placements than the game that was recorded).
TEST_F(CustomBagTest, ALuckyRunCutShortGivesTheChoicesBack) {
    Zazi::RivoriCore::OneInputTimeLimits* limits = Zazi::RivoriCore::OneInputTimeLimits::GetInstance();
    ASSERT_EQ(-1, limits->GetChoiceQuantityOverride());
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "cut short");
        auto* bag = new Zazi::VududaDezor::Lucky7QuadrelBag(nullptr);
        bag->OnBegin();
        EXPECT_EQ(1, limits->GetChoiceQuantityOverride());
        if (ended) bag->OnEnd();
        delete bag;
        EXPECT_EQ(-1, limits->GetChoiceQuantityOverride());
    }
    // A bag that never began leaves another run's narrowing alone.
    limits->SetChoiceQuantityOverride(1);
    // Only a bag that set the override may take it back; the 1 here stands for the run of another
    // bag.
    delete new Zazi::VududaDezor::Lucky7QuadrelBag(nullptr);
    EXPECT_EQ(1, limits->GetChoiceQuantityOverride());
    // Put back by hand, or the 1 would carry over into later tests in the same process.
    limits->SetChoiceQuantityOverride(-1);
}

} // namespace
