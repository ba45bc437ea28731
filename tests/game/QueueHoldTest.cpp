/*
 * Tests the piece queue and the hold slot, with a real bag and random generator behind the queue.
 * The queue fixture creates the message server before any queue exists and records the message
 * ids, so contents and announcements can be checked together. The fixed starting seed makes the
 * drawn kinds predictable, and a test that needs a second, equal sequence copies the current seed
 * into another generator. The hold fixture creates no server, but drops the shared settings store
 * after each test. The save tests carry state from one object to another through field groups
 * built by hand.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/ByteStream.h"
#include "game/core/EngineMessages.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriRand.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zazi::RivoriCore::ByteInputStream;
using Zazi::RivoriCore::ByteOutputStream;
using Zazi::RivoriCore::QuadrelBag;
using Zazi::RivoriCore::QuadrelDescription;
using Zazi::RivoriCore::QuadrelHold;
using Zazi::RivoriCore::QuadrelQueue;
using Zazi::RivoriCore::QuadrelQueueIterator;
using Zazi::RivoriCore::RivoriRand;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;
using TestSupport::RecordingHandler;

namespace {

// Seed 1 makes the bag hand out 1, 2, 4, 6, 5, 3, 0, 4, 5, 2, ...
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends the set-up and skips the test body, so GetServer() is not
        // dereferenced when the server could not be created.
        ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
        for (uint32_t id : {Zazi::RivoriCore::kMsgQueueTaken, Zazi::RivoriCore::kMsgQueueAdded})
            Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
    }
    void TearDown() override { Zazi::RivoriCore::EngineMessaging::DestroyServer(); }

    static std::vector<int32_t> Kinds(const QuadrelQueue& queue) {
        std::vector<int32_t> kinds;
        // The iterator starts in front of the first piece, so Next() has to succeed before Get()
        // is used. An empty queue gives an empty vector.
        QuadrelQueueIterator it{&queue};
        while (it.Next()) kinds.push_back(it.Get()->mKind);
        return kinds;
    }

    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        return ids;
    }

    // Declaration order matters: mBag is built from mRandom and mRecorder from the address of
    // mLog, so each has to come after the member it uses.
    RivoriRand mRandom{1};
    QuadrelBag mBag{mRandom};
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'q', &mLog};
};

// Declares the fields a saved queue uses, with the bag's state in a nested group. Until Serialize
// runs, the group has a layout but counts as unwritten.
struct QueueGroup {
    SGFieldGroup mGroup{u"Queue", nullptr};
    QueueGroup() {
        mGroup.AddField(u"QueueCapacity", SGEntryType::Int);
        mGroup.AddField(u"QueueData", SGEntryType::Bytes);
        SGFieldGroup* bag = mGroup.AddGroup(u"QuadrelGen");
        for (const char16_t* key : {u"Index", u"Quadrel1", u"Quadrel2", u"Quadrel3", u"Quadrel4", u"Quadrel5",
                                    u"Quadrel6", u"Quadrel7", u"QuadrelCount"})
            bag->AddField(key, SGEntryType::Int);
    }
};

ByteInputStream KindStream(const std::vector<int32_t>& kinds) {
    ByteOutputStream out(0);
    for (int32_t kind : kinds) out.WriteInt32(kind);
    return ByteInputStream(out.GetData(), out.GetSize());
}

} // namespace

TEST_F(QueueTest, FillAndDequeueKeepTheQueueFull) {
    QuadrelQueue queue(&mBag, 3);
    queue.Fill();
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), Kinds(queue));
    EXPECT_EQ((std::vector<uint32_t>(3, 1061)), Ids());

    mLog.clear();
    QuadrelDescription front;
    queue.PeekFront(front);
    EXPECT_EQ(1, front.mKind);
    QuadrelDescription taken;
    // Dequeue takes the front piece and then draws a replacement, hence 1060 before 1061. Taking 1
    // from {1, 2, 4} brings in 6, the fourth draw.
    queue.Dequeue(taken);
    EXPECT_EQ(1, taken.mKind);
    EXPECT_EQ(-1, taken.mPowerUpSerial);
    EXPECT_EQ((std::vector<uint32_t>{1060, 1061}), Ids());
    EXPECT_EQ((std::vector<int32_t>{2, 4, 6}), Kinds(queue));

    // Around the ring a few times: the order never breaks.
    std::vector<int32_t> dequeued;
    for (int i = 0; i < 7; ++i) {
        queue.Dequeue(taken);
        dequeued.push_back(taken.mKind);
    }
    EXPECT_EQ((std::vector<int32_t>{2, 4, 6, 5, 3, 0, 4}), dequeued);
    // Eleven draws have been made by now: eight pieces were taken and the last three drawn, 5, 2
    // and 1, are still queued.
    EXPECT_EQ((std::vector<int32_t>{5, 2, 1}), Kinds(queue));
}

TEST_F(QueueTest, EmptyQueueGivesTheEmptyDescription) {
    QuadrelQueue queue(&mBag, 3);
    // The arguments are kind, power-up serial, count and type, then the special flag. Push does
    // not draw from the bag, which is why the first generated piece further down is still 1.
    queue.Push(3, 7, 1, 12, true);
    QuadrelDescription piece;
    queue.Pop(piece);
    EXPECT_EQ(3, piece.mKind);
    EXPECT_EQ(12, piece.mPowerUpType);

    // The old slot still holds that piece; an empty queue must not hand it out again.
    QuadrelDescription peeked{0, 0, 0, 0, true};
    // The record starts with zeros and true, none of which is an empty value, so the checks show
    // that PeekFront overwrites it instead of leaving it alone.
    queue.PeekFront(peeked);
    EXPECT_EQ(-1, peeked.mKind);
    EXPECT_EQ(-1, peeked.mPowerUpType);
    EXPECT_FALSE(peeked.mSpecial);
    queue.Pop(piece);
    EXPECT_EQ(-1, piece.mKind);
    EXPECT_EQ(-1, piece.mPowerUpSerial);

    // Dequeue on an empty queue still refills it by one.
    queue.Dequeue(piece);
    // The piece is taken before the refill, so the caller gets the empty description and the new
    // piece stays in the queue.
    EXPECT_EQ(-1, piece.mKind);
    EXPECT_EQ((std::vector<int32_t>{1}), Kinds(queue));
}

TEST_F(QueueTest, PushRefusesAFullQueue) {
    QuadrelQueue queue(&mBag, 3);
    queue.Fill();
    mLog.clear();
    EXPECT_FALSE(queue.Push(0, -1, -1, -1, false));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), Kinds(queue));
    // Neither call changes the full queue, and the log ends up with a single 1061 for the two of
    // them.
    queue.EnqueueGenerated();
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), Kinds(queue));
    EXPECT_EQ((std::vector<uint32_t>{1061}), Ids()) << "announced even when there was no room";
}

TEST_F(QueueTest, ReadKindsTakesWhatFitsAndWhatIsThere) {
    struct Case {
        std::vector<int32_t> mStream;
        std::vector<int32_t> mQueued;
    };
    // Each row pairs the stream's kinds with what a queue of capacity 3 should hold. In the third
    // row 6, 9 and -1 use up the three reads, so the 4 is never reached even though two places
    // stay free.
    const Case cases[] = {
        {{6, 5, 4, 3, 2}, {6, 5, 4}},
        {{6, 5}, {6, 5}},
        {{6, 9, -1, 4}, {6}}, // capacity values are read; those that are no kind are dropped
        {{}, {}},
    };
    for (const Case& c : cases) {
        QuadrelQueue queue(&mBag, 3);
        // This piece has to be gone after the read, even when the stream is empty. Its power-up
        // type 20 would also show up if old slot data leaked into a piece that was read.
        queue.Push(0, 4, 1, 20, false);
        ByteInputStream stream = KindStream(c.mStream);
        queue.ReadKinds(&stream);
        EXPECT_EQ(c.mQueued, Kinds(queue));
        for (int32_t i = 0; i < queue.GetCount(); ++i) EXPECT_EQ(-1, queue.GetAt(i)->mPowerUpType);
    }

    QuadrelQueue queue(&mBag, 3);
    queue.Push(2, -1, -1, -1, false);
    // A null stream differs from an empty one: it leaves the queued 2 in place, while the empty
    // stream above clears the queue.
    queue.ReadKinds(nullptr);
    EXPECT_EQ((std::vector<int32_t>{2}), Kinds(queue));
}

TEST_F(QueueTest, SaveAndLoadRestoreKindsAndTheBag) {
    QuadrelQueue queue(&mBag, 3);
    queue.Fill();
    QuadrelDescription taken;
    queue.Dequeue(taken);
    queue.Pop(taken);
    // The contents go from {1, 2, 4} to {2, 4, 6} after Dequeue, to {4, 6} after Pop, which does
    // not refill, and to {4, 6, 5} here.
    queue.Push(5, 3, 1, 22, true); // a piece carrying a power-up
    QueueGroup saved;
    queue.Serialize(&saved.mGroup);
    EXPECT_TRUE(saved.mGroup.IsValid());
    EXPECT_EQ(3, saved.mGroup.FindField(u"QueueCapacity")->GetInt());
    // Three kinds at four bytes each; the capacity has its own field.
    EXPECT_EQ(12u, saved.mGroup.FindField(u"QueueData")->GetSize());

    RivoriRand restoredRandom(0);
    // The queue's group holds the bag but no random seed, so the seed is carried over separately.
    // Without it the two queues would part at the next shuffle.
    restoredRandom.SetSeed(mRandom.GetSeed());
    QuadrelBag restoredBag(restoredRandom);
    QuadrelQueue restored(&restoredBag, 3);
    restored.Unserialize(&saved.mGroup);
    EXPECT_EQ((std::vector<int32_t>{4, 6, 5}), Kinds(restored));
    EXPECT_EQ(-1, restored.GetAt(2)->mPowerUpType) << "power-ups are not saved with the queue";
    EXPECT_FALSE(restored.GetAt(2)->mSpecial);

    // Ten rounds go past the three queued pieces and the 5, 3, 0 left in the first bag of seven,
    // so the later rounds compare a newly shuffled bag as well.
    for (int i = 0; i < 10; ++i) {
        QuadrelDescription a, b;
        queue.Dequeue(a);
        restored.Dequeue(b);
        EXPECT_EQ(a.mKind, b.mKind) << "draw " << i;
    }
}

TEST_F(QueueTest, UnwrittenGroupLeavesTheQueue) {
    QuadrelQueue queue(&mBag, 3);
    queue.Push(2, -1, -1, -1, false);
    QueueGroup empty;
    queue.Unserialize(&empty.mGroup);
    EXPECT_EQ((std::vector<int32_t>{2}), Kinds(queue));
}

TEST_F(QueueTest, ResetEmptiesAndRestartsTheBag) {
    QuadrelQueue queue(&mBag, 3);
    queue.Fill();
    queue.Reset();
    EXPECT_EQ(0, queue.GetCount());
    EXPECT_EQ(0, mBag.GetCount());

    RivoriRand reference(0);
    // The seed has to be copied after Reset and before the next Fill, because Fill draws from
    // mRandom and would move it on.
    reference.SetSeed(mRandom.GetSeed());
    QuadrelBag referenceBag(reference);
    queue.Fill();
    // A braced list is evaluated from left to right, so the three draws land in bag order.
    const std::vector<int32_t> expected = {referenceBag.Next(), referenceBag.Next(), referenceBag.Next()};
    EXPECT_EQ(expected, Kinds(queue));

    ByteOutputStream out(0);
    // WriteKinds returns the number of kinds written. The stream has no leading count: the first
    // integer read back is already the front piece.
    EXPECT_EQ(3, queue.WriteKinds(&out));
    ByteInputStream in(out.GetData(), out.GetSize());
    for (int32_t kind : expected) EXPECT_EQ(kind, in.ReadInt32());
}

// ---- Hold ------------------------------------------------------------------------------------

namespace {

class HoldTest : public ::testing::Test {
protected:
    // The store is a singleton, so a coefficient set by one test would otherwise still apply in
    // the next.
    void TearDown() override { JsonSettingsStore::DestroyInstance(); }

    static void DesignerCoefficients(const char16_t* json) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(json, u"GameDesignerCoefficients"));
    }
};

struct HoldGroup {
    SGFieldGroup mGroup{u"Hold", nullptr};
    HoldGroup() {
        mGroup.AddField(u"HoldType", SGEntryType::Int);
        mGroup.AddField(u"CanHold", SGEntryType::Bool);
    }
};

} // namespace

TEST_F(HoldTest, SwapKeepsThePowerUpAndClosesTheSlot) {
    QuadrelHold hold;
    EXPECT_FALSE(hold.HasHeld());
    EXPECT_TRUE(hold.CanHold());

    QuadrelDescription out{9, 9, 9, 9, true};
    hold.Swap(out, QuadrelDescription{2, 14, 1, 36, false});
    EXPECT_EQ(-1, out.mKind) << "an empty slot gives nothing back";
    EXPECT_EQ(-1, out.mPowerUpType);
    EXPECT_TRUE(hold.HasHeld());
    EXPECT_FALSE(hold.CanHold()) << "no infinite holds without the coefficient";

    hold.EnableHold();
    hold.Swap(out, QuadrelDescription{5, -1, -1, -1, false});
    EXPECT_EQ(2, out.mKind);
    EXPECT_EQ(14, out.mPowerUpSerial);
    EXPECT_EQ(1, out.mPowerUpCount);
    EXPECT_EQ(36, out.mPowerUpType);
    EXPECT_EQ(5, hold.GetHeldKind());

    // The same record in and out.
    QuadrelDescription same{3, 1, 1, 4, false};
    // Input and output are one object, so Swap must keep the incoming piece before it writes the
    // outgoing one. Otherwise the 3 would be overwritten by the 5 and lost.
    hold.Swap(same, same);
    EXPECT_EQ(5, same.mKind);
    EXPECT_EQ(3, hold.GetHeldKind());
}

TEST_F(HoldTest, InfiniteHoldsKeepTheSlotOpen) {
    DesignerCoefficients(u"{\"AllowInfiniteHolds\": true}");
    QuadrelHold hold;
    QuadrelDescription out;
    hold.Swap(out, QuadrelDescription::Plain(1));
    EXPECT_TRUE(hold.CanHold());
}

TEST_F(HoldTest, CopyToOnlyOpensTheTarget) {
    QuadrelHold open;
    QuadrelDescription out;
    QuadrelHold closed;
    closed.Swap(out, QuadrelDescription{4, 2, 1, 8, false});

    QuadrelHold target;
    target.Swap(out, QuadrelDescription::Plain(0));
    // An open source hands over its empty slot too, so the target loses the kind 0 it was holding.
    open.CopyTo(target);
    EXPECT_TRUE(target.CanHold());
    EXPECT_EQ(-1, target.GetHeldKind());

    QuadrelHold second;
    // The held piece is copied even from a closed source, as type 8 shows; just the closed state
    // is not passed on.
    closed.CopyTo(second);
    EXPECT_TRUE(second.CanHold()) << "a closed source leaves the target as it was";
    EXPECT_EQ(8, second.GetHeld().mPowerUpType);
}

TEST_F(HoldTest, SaveAndLoad) {
    QuadrelHold hold;
    QuadrelDescription out;
    hold.Swap(out, QuadrelDescription{6, 3, 1, 11, false});
    HoldGroup saved;
    hold.Serialize(&saved.mGroup);
    EXPECT_TRUE(saved.mGroup.IsValid());

    QuadrelHold restored;
    restored.Unserialize(&saved.mGroup);
    EXPECT_EQ(6, restored.GetHeldKind());
    EXPECT_FALSE(restored.CanHold());
    // The group has fields for the kind and the open state alone, so the power-up type 11 does not
    // survive a save.
    EXPECT_EQ(-1, restored.GetHeld().mPowerUpType);

    saved.mGroup.FindField(u"HoldType")->SetInt(12);
    restored.Unserialize(&saved.mGroup);
    EXPECT_FALSE(restored.HasHeld()) << "a saved kind outside 0..6 holds nothing";

    HoldGroup unwritten;
    QuadrelHold untouched;
    untouched.Unserialize(&unwritten.mGroup);
    EXPECT_TRUE(untouched.CanHold());
}
