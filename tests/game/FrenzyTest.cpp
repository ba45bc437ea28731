/*
 * Drives a frenzy through engine messages and direct calls, and checks its meter, its phase and
 * the exact order in which it reports changes. Cleared rows fill the meter, a full meter starts
 * the phase, and misses drain the meter or use up the phase. Observers and a message handler write
 * into one shared trace, so a single string comparison fixes the order across both channels. The
 * message server has to exist before a frenzy is built, because the frenzy registers itself there.
 * The frenzy reads the rules through a pointer, so tests can change a coefficient after
 * construction.
 */
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/Observable.h"
#include "game/core/Rules.h"
#include "profile/player/StatsManager.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace Zazi::RivoriCore;
using Zazi::RivoriApp::StatsManager;
using Zazi::VududaDezor::FervoFrenzy;

namespace {

// One shared trace of what the frenzy tells the world: observer notifications as their kind
// digit, engine messages as "<id>" (with the byte the flag payloads point at, "<1171:1>").
class Trace {
public:
    void Add(const std::string& entry) { mText += entry; }
    const std::string& Text() const { return mText; }
    void Clear() { mText.clear(); }

private:
    std::string mText;
};

// Listens under one kind and writes the kind it is actually told. A mismatch is counted rather
// than asserted here, and the fixture's teardown checks the count.
class KindObserver : public Zazi::RivoriBaseApp::IObserver {
public:
    KindObserver(Trace& trace, int32_t kind) : mTrace(trace), mKind(kind) {}
    void OnNotify(int32_t event) override {
        if (event != mKind) ++mWrongKind;
        mTrace.Add(std::to_string(event));
    }
    int32_t mWrongKind = 0;

private:
    Trace& mTrace;
    int32_t mKind;
};

class MessageTracer : public Zazi::Messaging::IHandler {
public:
    explicit MessageTracer(Trace& trace) : mTrace(trace) {}
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = "<" + std::to_string(id);
        // The flag is read while the message is being handled, since the payload is just a pointer
        // to the sender's bool.
        if (id == kMsgFrenzyBegins && data) entry += *static_cast<const bool*>(data) ? ":1" : ":0";
        if (id == kMsgActionColourGarbageRows) entry += ":" + std::to_string(GetPayloadInt(data));
        mTrace.Add(entry + ">");
        // Runs after the entry is recorded, so whatever the action triggers appears behind the
        // message that caused it.
        if (mAction) mAction(id);
        return true;
    }
    std::function<void(uint32_t)> mAction;

private:
    Trace& mTrace;
};

// Builds a record with rows 0 to rows - 1 cleared. With 0 rows it is an empty record, and without
// the scoring flag the frenzy treats it as a miss however many rows it has.
LineClearInfo Clear(int32_t rows, bool scoring = true) {
    LineClearInfo record;
    for (int32_t row = 0; row < rows; ++row) record.AddClearedRow(row);
    record.mValid = scoring;
    return record;
}

// A frenzy on the engine server with small coefficients, its three observer lists watched and
// the messages it sends traced in the same order.
class FrenzyTest : public ::testing::Test {
protected:
    // The values are small and mostly distinct so that thresholds are reached in a few calls: the
    // meter starts at 3 and is full at 10, a phase allows 4 misses, and outside a phase 2 misses
    // cost one unit of meter.
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRules.mInitialFrenzy = 3;
        mRules.mFrenzySize = 10;
        mRules.mFrenzyInvalidMoves = 4;
        mRules.mFrenzyReset = 2;
        mRules.mFrenzyGarbageRows = 3;
        mRules.mFrenzyGapMinGaps = 2;
        mRules.mFrenzyGapMaxGaps = 4;
        mRules.mFrenzyGapIncreaseInterval = 3;
        mFrenzy = new FervoFrenzy(&mRules);
        ASSERT_NE(nullptr, mFrenzy);
        for (int32_t kind = 0; kind < FervoFrenzy::kObserverKindCount; ++kind) {
            ASSERT_TRUE(mFrenzy->AddObserver(&mObservers[kind], kind));
        }
        // The tracer hears just these two messages, so the line-clear facts that the tests send
        // themselves stay out of the trace.
        for (uint32_t id : {kMsgFrenzyBegins, kMsgActionColourGarbageRows}) {
            EngineMessaging::GetServer()->AddHandler(&mTracer, id);
        }
    }

    void TearDown() override {
        for (const KindObserver& observer : mObservers) EXPECT_EQ(0, observer.mWrongKind);
        // The frenzy goes before the server it is registered with. The statistics singleton is
        // dropped as well, or its active condition and received events would leak into the next
        // test.
        delete mFrenzy;
        EngineMessaging::DestroyServer();
        StatsManager::DestroyInstance();
    }

    void SendClear(int32_t rows, bool scoring = true) {
        LineClearInfo record = Clear(rows, scoring);
        EngineMessaging::Send(kMsgRowsClearedAfterScoring, &record);
    }
    void SendNoClear() {
        LineClearInfo record = Clear(0);
        EngineMessaging::Send(kMsgLockedWithoutClear, &record);
    }
    // Enabled meter and a running phase with the given garbage rows, trace emptied.
    void StartPhase(int32_t garbageRows) {
        // Enabling sets the meter to 3 and adding 10 overshoots the size, which starts the phase
        // and leaves the meter at 10.
        mFrenzy->EnableMeter();
        mFrenzy->AddToMeter(mRules.mFrenzySize);
        ASSERT_TRUE(mFrenzy->IsActive());
        mFrenzy->AddGarbageRowCount(garbageRows);
        mTrace.Clear();
    }

    Rules mRules;
    Trace mTrace;
    // Indexed by kind in SetUp, so it needs one entry for every kind below kObserverKindCount.
    KindObserver mObservers[3] = {{mTrace, 0}, {mTrace, 1}, {mTrace, 2}};
    MessageTracer mTracer{mTrace};
    FervoFrenzy* mFrenzy = nullptr;
};

// One cleared row is worth one unit: 3 + 4 = 7 stays below the size of 10, and 3 more reach it
// exactly, which is enough to start. The trace shows kinds 2 and 0 for the meter change, then the
// begin message, then kind 1.
TEST_F(FrenzyTest, ClearsFillTheMeterAndStartThePhase) {
    mFrenzy->EnableMeter();
    EXPECT_EQ(3, mFrenzy->GetMeter());
    EXPECT_EQ(3, mFrenzy->GetTargetGarbageRows());

    SendClear(4);
    EXPECT_EQ(7, mFrenzy->GetMeter());
    EXPECT_FALSE(mFrenzy->IsActive());
    mTrace.Clear();

    SendClear(3);
    EXPECT_TRUE(mFrenzy->IsActive());
    EXPECT_EQ(10, mFrenzy->GetMeter());
    EXPECT_EQ(4, mFrenzy->GetMissesLeft());
    EXPECT_EQ(0, mFrenzy->GetGarbageRows());
    EXPECT_EQ("20<1171:1>1", mTrace.Text());
    StatsManager* stats = StatsManager::GetInstance();
    EXPECT_TRUE(stats->IsConditionActive(StatsManager::kConditionFrenzy));
    // Asserted, not just expected, because back() on an empty list is undefined.
    ASSERT_FALSE(stats->GetReceivedEvents().empty());
    EXPECT_EQ(12, stats->GetReceivedEvents().back().mEvent);
    EXPECT_EQ(1, stats->GetReceivedEvents().back().mAmount);

    // Lines cleared during the phase do not count toward anything.
    SendClear(2);
    EXPECT_EQ(10, mFrenzy->GetMeter());
}

TEST_F(FrenzyTest, NothingCountsWhileTheMeterIsDisabled) {
    SendClear(4);
    SendNoClear();
    mFrenzy->AddToMeter(20);
    EXPECT_EQ(0, mFrenzy->GetMeter());
    EXPECT_FALSE(mFrenzy->IsActive());
    EXPECT_EQ("", mTrace.Text());
    // 20 would be twice the size, but a disabled meter never counts as about to start.
    EXPECT_FALSE(mFrenzy->WouldStart(20));
}

// Two misses in a row cost one unit, and a scoring clear in between starts the count afresh. The
// meter goes 4, 5 by the clear, then 4 once the second miss of the new pair arrives, and the count
// returns to 0. The two rows of the unflagged record add nothing.
TEST_F(FrenzyTest, MissesOutsideThePhaseDrainTheMeter) {
    mFrenzy->EnableMeter();
    mFrenzy->AddToMeter(1); // meter 4
    mTrace.Clear();

    SendNoClear();
    EXPECT_EQ(1, mFrenzy->GetMissCount());
    SendClear(1); // resets the miss count
    EXPECT_EQ(0, mFrenzy->GetMissCount());
    EXPECT_EQ(5, mFrenzy->GetMeter());

    SendNoClear();
    SendClear(2, false); // a record without its scoring flag is a miss too
    EXPECT_EQ(4, mFrenzy->GetMeter());
    EXPECT_EQ(0, mFrenzy->GetMissCount());

    // A missing record counts as one without its flag.
    EngineMessaging::Send(kMsgRowsClearedAfterScoring, nullptr);
    EXPECT_EQ(1, mFrenzy->GetMissCount());
}

TEST_F(FrenzyTest, MeterDrainedToZeroEndsWithEveryKind) {
    // With a reset of 1 each miss costs a unit at once, so the starting 3 is gone after three
    // misses.
    mRules.mFrenzyReset = 1;
    mFrenzy->EnableMeter(); // meter 3
    mFrenzy->CountMiss(1);
    mFrenzy->CountMiss(1);
    mTrace.Clear();
    mFrenzy->CountMiss(1);
    EXPECT_EQ(0, mFrenzy->GetMeter());
    // The first 0 reports the drained unit. The 012 behind it is the same sequence that ending
    // outside a phase gives.
    EXPECT_EQ("0012", mTrace.Text());
    // An empty meter has nothing more to lose.
    mFrenzy->CountMiss(1);
    EXPECT_EQ(0, mFrenzy->GetMeter());
    EXPECT_EQ(0, mFrenzy->GetMissCount());
}

// Fixes the full notification sequence of each operation, since observers may depend on it. Ending
// outside a phase sends no messages, and the colouring request goes out just when garbage rows
// remain, ahead of the message that closes the phase. The last miss gives 012 from the end and
// then a 0 of its own.
TEST_F(FrenzyTest, ObserverKindOrder) {
    struct Case {
        const char* mName;
        std::function<void(FervoFrenzy&)> mPrepare;
        std::function<void(FervoFrenzy&)> mAct;
        const char* mExpected;
    };
    const Case cases[] = {
        {"enable meter", [](FervoFrenzy&) {}, [](FervoFrenzy& f) { f.EnableMeter(); }, "200"},
        {"enable meter during phase", [](FervoFrenzy& f) { f.Start(); }, [](FervoFrenzy& f) { f.EnableMeter(); }, "0"},
        {"add below size", [](FervoFrenzy& f) { f.EnableMeter(); }, [](FervoFrenzy& f) { f.AddToMeter(1); }, "20"},
        {"add to size", [](FervoFrenzy& f) { f.EnableMeter(); }, [](FervoFrenzy& f) { f.AddToMeter(7); },
         "20<1171:1>1"},
        {"end outside phase", [](FervoFrenzy&) {}, [](FervoFrenzy& f) { f.End(); }, "012"},
        {"end phase without garbage", [](FervoFrenzy& f) { f.Start(); }, [](FervoFrenzy& f) { f.End(); },
         "<1171:0>012"},
        {"end phase with garbage", [](FervoFrenzy& f) { f.Start(); f.AddGarbageRowCount(2); },
         [](FervoFrenzy& f) { f.End(); }, "<1150:2><1171:0>012"},
        {"disable meter", [](FervoFrenzy& f) { f.EnableMeter(); }, [](FervoFrenzy& f) { f.DisableMeter(); }, "012"},
        {"miss in phase", [](FervoFrenzy& f) { f.EnableMeter(); f.Start(); }, [](FervoFrenzy& f) { f.CountMiss(1); },
         "0"},
        {"last miss in phase", [](FervoFrenzy& f) { f.EnableMeter(); f.Start(); f.CountMiss(3); },
         [](FervoFrenzy& f) { f.CountMiss(1); }, "<1171:0>0120"},
        {"copy", [](FervoFrenzy&) {}, [](FervoFrenzy& f) { f.CopyFrom(f); }, "012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // All cases share one frenzy, so a phase or meter left over from the previous case is
        // cleared first. The trace is emptied after the preparation, which keeps its notifications
        // out of the comparison.
        mFrenzy->End();
        mFrenzy->DisableMeter();
        c.mPrepare(*mFrenzy);
        mTrace.Clear();
        c.mAct(*mFrenzy);
        EXPECT_EQ(c.mExpected, mTrace.Text());
    }
}

// Four misses are allowed, so three leave one and the fourth ends the phase. Of the 2 garbage rows
// one was cleared, so the colouring request carries the remaining 1. The meter falls to 0, not to
// its initial 3, but stays enabled.
TEST_F(FrenzyTest, PhaseEndsWhenItsMissesAreUsedUp) {
    StartPhase(2);
    mFrenzy->GarbageRowCleared(1);
    for (int32_t i = 0; i < 3; ++i) SendNoClear();
    EXPECT_TRUE(mFrenzy->IsActive());
    EXPECT_EQ(1, mFrenzy->GetMissesLeft());
    mTrace.Clear();

    SendNoClear();
    EXPECT_FALSE(mFrenzy->IsActive());
    EXPECT_EQ("<1150:1><1171:0>0120", mTrace.Text());
    EXPECT_EQ(0, mFrenzy->GetMeter());
    EXPECT_EQ(0, mFrenzy->GetGarbageRows());
    EXPECT_EQ(0, mFrenzy->GetGarbageCleared());
    EXPECT_FALSE(StatsManager::GetInstance()->IsConditionActive(StatsManager::kConditionFrenzy));
    // Back to counting: the next clears fill the meter again.
    SendClear(2);
    EXPECT_EQ(2, mFrenzy->GetMeter());
}

TEST_F(FrenzyTest, RefundedMissesKeepThePhaseRunning) {
    StartPhase(0);
    // A negative count gives misses back and may pass the allowance: 4 becomes 5. Refilling sets
    // the count to the allowance, so here it lowers it to 4.
    mFrenzy->CountMiss(-1);
    EXPECT_EQ(5, mFrenzy->GetMissesLeft());
    mFrenzy->RefillMisses();
    EXPECT_EQ(4, mFrenzy->GetMissesLeft());
}

TEST_F(FrenzyTest, PhaseWithoutAllowedMissesEndsAtTheFirstMiss) {
    // Set before the phase starts, because the start takes the allowance over. Zero does not end
    // the phase by itself; it runs until a miss arrives.
    mRules.mFrenzyInvalidMoves = 0;
    StartPhase(0);
    EXPECT_EQ(0, mFrenzy->GetMissesLeft());
    SendNoClear();
    EXPECT_FALSE(mFrenzy->IsActive());
}

// The handler calls End while the outer End is still sending its request. The nested call must not
// send the request again, or the two would call each other without end. It closes the phase and
// notifies 012, then the outer call adds its own 012 without a second closing message.
TEST_F(FrenzyTest, EndingAgainFromTheColouringRequestDoesNotRecurse) {
    StartPhase(3);
    int32_t requests = 0;
    mTracer.mAction = [&](uint32_t id) {
        if (id != kMsgActionColourGarbageRows) return;
        ++requests;
        mFrenzy->End();
    };
    mFrenzy->End();
    EXPECT_EQ(1, requests);
    EXPECT_FALSE(mFrenzy->IsActive());
    // The inner end closed the phase; the outer one only resets and tells the observers.
    EXPECT_EQ("<1150:3><1171:0>012012", mTrace.Text());
    EXPECT_EQ(0, mFrenzy->GetGarbageRows());
}

// The count is cleared / interval + 1 in whole numbers, raised to the minimum and then cut to the
// maximum. For 7 cleared at interval 3 that is 2 + 1 = 3. For 30 it is 11, cut to 4, and for 0 it
// is 1, raised to 2. With minimum 9 above maximum 3 the cut comes last and gives 3.
TEST_F(FrenzyTest, GapCountGrowsWithClearedGarbageWithinItsBounds) {
    struct Case {
        int32_t mCleared;
        int32_t mInterval;
        int32_t mMin;
        int32_t mMax;
        int32_t mExpected;
    };
    const Case cases[] = {
        {7, 3, 2, 4, 3},  {0, 3, 2, 4, 2},  {30, 3, 2, 4, 4}, {2, 3, 0, 9, 1},
        {5, 0, 1, 99, 6}, {5, -4, 1, 99, 6}, // an interval below 1 reads as 1
        {5, 1, 9, 3, 3},                      // the maximum has the last word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cleared " << c.mCleared << " interval " << c.mInterval);
        mRules.mFrenzyGapIncreaseInterval = c.mInterval;
        mRules.mFrenzyGapMinGaps = c.mMin;
        mRules.mFrenzyGapMaxGaps = c.mMax;
        // Cleared rows add up across calls, so without the reset a case would include the rows of
        // those before it.
        mFrenzy->ResetGarbageCleared();
        mFrenzy->GarbageRowCleared(c.mCleared);
        EXPECT_EQ(c.mExpected, mFrenzy->GetGapCount());
    }
}

// While blocked the meter may pass its size: 3 + 8 = 11. WouldStart looks past the block and
// answers true. Lifting the block starts the waiting phase at once and trims the meter to 10, and
// during a phase WouldStart is false.
TEST_F(FrenzyTest, BlockingHoldsBackAFullMeter) {
    mFrenzy->EnableMeter();
    mFrenzy->SetBlocked(true);
    mFrenzy->AddToMeter(8);
    EXPECT_FALSE(mFrenzy->IsActive());
    EXPECT_EQ(11, mFrenzy->GetMeter());
    EXPECT_TRUE(mFrenzy->WouldStart(0));

    mFrenzy->SetBlocked(false);
    EXPECT_TRUE(mFrenzy->IsActive());
    EXPECT_EQ(10, mFrenzy->GetMeter());
    EXPECT_FALSE(mFrenzy->WouldStart(5));
}

TEST_F(FrenzyTest, UnblockingAnIdleMeterStartsNothing) {
    mFrenzy->EnableMeter();
    mFrenzy->SetBlocked(true);
    mFrenzy->SetBlocked(false);
    EXPECT_FALSE(mFrenzy->IsActive());
    // The meter holds 3, so 6 more give 9, one short of the size, and 7 reach it.
    EXPECT_FALSE(mFrenzy->WouldStart(6));
    EXPECT_TRUE(mFrenzy->WouldStart(7));
}

// The switch works inside HandleMessage, which returns false and changes nothing, so it holds for
// direct calls and for messages through the server alike.
TEST_F(FrenzyTest, DisabledHandlerIgnoresTheLineClearFacts) {
    mFrenzy->EnableMeter();
    mFrenzy->SetHandlerEnabled(false);
    LineClearInfo record = Clear(4);
    EXPECT_FALSE(mFrenzy->HandleMessage(kMsgRowsClearedAfterScoring, &record));
    EXPECT_FALSE(mFrenzy->HandleMessage(kMsgLockedWithoutClear, &record));
    SendClear(4);
    SendNoClear();
    EXPECT_EQ(3, mFrenzy->GetMeter());
    EXPECT_EQ(0, mFrenzy->GetMissCount());

    mFrenzy->SetHandlerEnabled(true);
    // The record has four scoring rows, yet the message id alone makes this a miss.
    EXPECT_TRUE(mFrenzy->HandleMessage(kMsgLockedWithoutClear, &record));
    EXPECT_EQ(1, mFrenzy->GetMissCount());
    // False although the handler is on again: this id is not one the frenzy handles.
    EXPECT_FALSE(mFrenzy->HandleMessage(kMsgRowsCleared, &record));
}

TEST_F(FrenzyTest, CopyTakesTheGameStateButNotTheSwitches) {
    StartPhase(2);
    mFrenzy->GarbageRowCleared(1);
    mFrenzy->CountMiss(1);
    mFrenzy->SetPendingDrop(3);

    // A local object, so it is destroyed and unregistered before the teardown removes the server.
    FervoFrenzy copy(&mRules);
    copy.CopyFrom(*mFrenzy);
    EXPECT_TRUE(copy.IsActive());
    EXPECT_EQ(10, copy.GetMeter());
    EXPECT_EQ(1, copy.GetGarbageRows());
    EXPECT_EQ(1, copy.GetGarbageCleared());
    EXPECT_EQ(3, copy.GetTargetGarbageRows());
    EXPECT_EQ(3, copy.GetMissesLeft());
    EXPECT_EQ(3, copy.GetPendingDrop());
    EXPECT_FALSE(copy.IsMeterEnabled());
    EXPECT_FALSE(copy.HasObserver(&mObservers[0], 0));

    // Copies listen too, but their meter never counts.
    mFrenzy->SetHandlerEnabled(false);
    // The copy is in a phase with 3 misses left, and they stay at 3: with its meter disabled,
    // misses inside a phase are not counted either.
    SendNoClear();
    EXPECT_EQ(3, copy.GetMissesLeft());
    copy.ClearPendingDrop();
    EXPECT_EQ(0, copy.GetPendingDrop());
}

TEST_F(FrenzyTest, ObserverListsRefuseDuplicatesAndUnknownKinds) {
    // SetUp already registered this observer under kind 1. Valid kinds are 0 to 2, so 3 and -1 are
    // refused.
    EXPECT_FALSE(mFrenzy->AddObserver(&mObservers[1], 1));
    EXPECT_FALSE(mFrenzy->AddObserver(&mObservers[1], 3));
    EXPECT_FALSE(mFrenzy->AddObserver(&mObservers[1], -1));
    EXPECT_FALSE(mFrenzy->AddObserver(nullptr, 0));
    EXPECT_TRUE(mFrenzy->RemoveObserver(&mObservers[1], 1));
    mFrenzy->Start();
    // Start on its own notifies just kind 1, so with that observer removed the message is all that
    // remains.
    EXPECT_EQ("<1171:1>", mTrace.Text());
}

// The marker is 999999 for the unlimited size and 0 for an ordinary one such as 20. The test
// manages the server itself, because it checks the registrations both while the frenzy lives and
// after it is deleted.
TEST(FrenzyLifetimeTest, UnlimitedMarkerAndRegistrations) {
    ASSERT_TRUE(EngineMessaging::CreateServer());
    Rules rules;
    rules.mFrenzySize = FervoFrenzy::kUnlimitedFrenzySize;
    auto* unlimited = new FervoFrenzy(&rules);
    ASSERT_NE(nullptr, unlimited);
    EXPECT_EQ(999999, unlimited->GetUnlimitedMarker());
    Zazi::Messaging::Server* server = EngineMessaging::GetServer();
    EXPECT_TRUE(server->IsHandlerRegistered(unlimited, kMsgRowsClearedAfterScoring));
    EXPECT_TRUE(server->IsHandlerRegistered(unlimited, kMsgLockedWithoutClear));
    delete unlimited;
    EXPECT_FALSE(server->IsHandlerRegistered(unlimited, Zazi::Messaging::Server::kAnyId));

    rules.mFrenzySize = 20;
    // Lives until the end of the test, so its destructor runs after the server has been destroyed
    // and has to manage without one.
    FervoFrenzy limited(&rules);
    EXPECT_EQ(0, limited.GetUnlimitedMarker());
    EngineMessaging::DestroyServer();
    StatsManager::DestroyInstance();
}

} // namespace
