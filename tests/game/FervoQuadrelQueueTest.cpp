// The game's queue attaching power-ups and gold to the pieces it generates: the order in which
// it draws from the shared random source, the pace of power-ups and gold, their limits, and its
// registrations.
#include "game/fervo/FervoQuadrelQueue.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/QuadrelBag.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriTimer.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "runtime/MessageServer.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include <memory>
#include <utility>
#include <vector>

using Zazi::RivoriCore::QuadrelBag;
using Zazi::RivoriCore::QuadrelDescription;
using Zazi::RivoriCore::RivoriRand;
using Zazi::RivoriCore::RivoriTimer;
using Zazi::VududaDezor::FervoGoldBag;
using Zazi::VududaDezor::FervoPowerUpBag;
using Zazi::VududaDezor::FervoPowerUpPaceBag;
using Zazi::VududaDezor::FervoQuadrelQueue;
using TestSupport::HelperStoreScope;
using TestSupport::PowerUpEntry;

namespace {

constexpr int32_t kGold = Zazi::RivoriCore::kGoldenMinoType;

using Entries = std::vector<std::pair<int32_t, int32_t>>;

// Built by a function: g++ 12 at -O1 takes the brace-initialised member for uninitialised.
Entries DefaultEntries() { return Entries{{4, 3}, {9, 1}}; }

struct QueueSetup {
    uint32_t mSeed = 1;
    int32_t mPace = 4;
    int32_t mPaceHits = 1;
    int32_t mGoldPace = 3;
    int32_t mBagSize = 5;
    Entries mEntries = DefaultEntries();
    int32_t mGoldBagSize = 2; // 0: no gold bag
    int32_t mGoldEntries = 1;
    bool mUnlimited = false;
    bool mPowerUpsEnabled = true;
};

// A game's queue as the engine builder puts it together, on its own random source and bag.
struct QueueUnderTest {
    RivoriRand mRandom;
    QuadrelBag mBag{mRandom};
    RivoriTimer mTimer{0, 1000, 0, 0, 0};
    std::unique_ptr<FervoQuadrelQueue> mQueue;

    explicit QueueUnderTest(const QueueSetup& setup) : mRandom(setup.mSeed) {
        auto* pace = new FervoPowerUpPaceBag(mRandom, setup.mPace);
        if (setup.mPaceHits != 1) pace->SetHits(setup.mPaceHits);
        mQueue = std::make_unique<FervoQuadrelQueue>(mRandom, &mBag, 3, &mTimer, pace,
                                                     new FervoPowerUpPaceBag(mRandom, setup.mGoldPace));
        auto* bag = new FervoPowerUpBag(mRandom, nullptr, mQueue.get(), nullptr, nullptr);
        for (const auto& [id, count] : setup.mEntries) bag->Add(id, count);
        mQueue->SetPowerUpBag(bag);
        if (setup.mGoldBagSize > 0) {
            auto* gold = new FervoGoldBag(mRandom, nullptr, mQueue.get(), nullptr, nullptr, setup.mGoldBagSize,
                                          setup.mUnlimited);
            for (int32_t i = 0; i < setup.mGoldEntries; ++i) gold->Add(kGold, 1);
            mQueue->SetGoldBag(gold);
        }
        mQueue->SetPowerUpsEnabled(setup.mPowerUpsEnabled);
    }

    // The pieces in the order they were generated.
    std::vector<QuadrelDescription> Take(int count) {
        std::vector<QuadrelDescription> taken;
        mQueue->Fill();
        for (int i = 0; i < count; ++i) {
            QuadrelDescription piece;
            mQueue->Dequeue(piece);
            taken.push_back(piece);
        }
        return taken;
    }
};

// What the queue must hand out, worked out from the same seed with plain arrays: the kind, then
// the power-up pace, the power-up bag (on a hit), the gold pace (always) and the gold bag (on a
// gold hit when nothing is attached yet), all from one random source. Limits never bind here.
class Expected {
public:
    explicit Expected(const QueueSetup& setup) : mSetup(setup), mRandom(setup.mSeed), mBag(mRandom) {
        for (int32_t i = 0; i < setup.mPace; ++i) mPace.push_back(i < setup.mPaceHits ? i + 1 : 0);
        mPaceIndex = mPace.size();
        mPowerUps.assign(static_cast<size_t>(setup.mBagSize), -1);
        size_t next = 0;
        for (const auto& [id, count] : setup.mEntries)
            for (int32_t i = 0; i < count && next < mPowerUps.size(); ++i) mPowerUps[next++] = id;
        mPowerUpIndex = mPowerUps.size();
        for (int32_t i = 0; i < setup.mGoldPace; ++i) mGoldPace.push_back(i == 0 ? 1 : 0);
        mGoldPaceIndex = mGoldPace.size();
        mGold.assign(static_cast<size_t>(setup.mGoldBagSize), -1);
        for (int32_t i = 0; i < setup.mGoldEntries && i < setup.mGoldBagSize; ++i) mGold[static_cast<size_t>(i)] = kGold;
        mGoldIndex = mGold.size();
    }

    QuadrelDescription Next() {
        QuadrelDescription piece = QuadrelDescription::Plain(mBag.Next());
        int32_t id = -1;
        const int32_t due = Draw(mPace, mPaceIndex);
        if (due != 0 && mSetup.mPowerUpsEnabled) {
            if (due == FervoQuadrelQueue::kDueGold) {
                if (!mGold.empty()) id = Draw(mGold, mGoldIndex);
            } else {
                id = Draw(mPowerUps, mPowerUpIndex);
            }
        }
        const int32_t goldDue = Draw(mGoldPace, mGoldPaceIndex);
        if (goldDue != 0 && !mGold.empty() && id == -1) id = Draw(mGold, mGoldIndex);
        if (id != -1) piece = QuadrelDescription{piece.mKind, mSerial++, 1, id, false};
        return piece;
    }

private:
    int32_t Draw(std::vector<int32_t>& slots, size_t& index) {
        if (index >= slots.size()) {
            for (size_t i = 0; i < slots.size(); ++i) std::swap(slots[i], slots[mRandom.Next() % slots.size()]);
            index = 0;
        }
        return slots[index++];
    }

    QueueSetup mSetup;
    RivoriRand mRandom;
    QuadrelBag mBag;
    std::vector<int32_t> mPace, mPowerUps, mGoldPace, mGold;
    size_t mPaceIndex, mPowerUpIndex, mGoldPaceIndex, mGoldIndex;
    int32_t mSerial = 0;
};

bool Same(const QuadrelDescription& a, const QuadrelDescription& b) {
    return a.mKind == b.mKind && a.mPowerUpSerial == b.mPowerUpSerial && a.mPowerUpCount == b.mPowerUpCount &&
           a.mPowerUpType == b.mPowerUpType && a.mSpecial == b.mSpecial;
}

class FervoQuadrelQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
        HelperStoreScope::SetHelpers(PowerUpEntry(104, 4, 3, 99) + "," + PowerUpEntry(109, 9, 1, 99) + "," +
                                     PowerUpEntry(136, kGold, 1, 99, 0));
    }
    void TearDown() override { Zazi::RivoriCore::EngineMessaging::DestroyServer(); }

    HelperStoreScope mStore;
};

} // namespace

TEST_F(FervoQuadrelQueueTest, AttachesWhatTheBagsDrawInTheirOrderForASeed) {
    struct Case {
        const char* mName;
        QueueSetup mSetup;
    };
    std::vector<Case> cases;
    cases.push_back({"power-ups and gold", QueueSetup{}});
    QueueSetup otherSeed;
    otherSeed.mSeed = 20240611;
    otherSeed.mPace = 7;
    otherSeed.mGoldPace = 5;
    otherSeed.mBagSize = 10;
    cases.push_back({"other seed, emptier bag", otherSeed});
    QueueSetup noGold;
    noGold.mGoldBagSize = 0;
    cases.push_back({"no gold bag", noGold});
    QueueSetup disabled;
    disabled.mPowerUpsEnabled = false;
    cases.push_back({"power-ups off", disabled});
    QueueSetup twoHits;
    twoHits.mPace = 5;
    twoHits.mPaceHits = 2;
    cases.push_back({"pace value 2 asks the gold bag", twoHits});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        HelperStoreScope::SetPowerUpBagSize(c.mSetup.mBagSize);
        QueueUnderTest queue(c.mSetup);
        Expected expected(c.mSetup);
        const std::vector<QuadrelDescription> taken = queue.Take(300);
        int attached = 0;
        for (size_t i = 0; i < taken.size(); ++i) {
            const QuadrelDescription want = expected.Next();
            ASSERT_TRUE(Same(taken[i], want))
                << "piece " << i << ": got {" << taken[i].mKind << ", " << taken[i].mPowerUpSerial << ", "
                << taken[i].mPowerUpCount << ", " << taken[i].mPowerUpType << "}, want {" << want.mKind << ", "
                << want.mPowerUpSerial << ", " << want.mPowerUpCount << ", " << want.mPowerUpType << "}";
            attached += taken[i].mPowerUpType != -1;
        }
        // The cases are chosen so that something is attached, and not to every piece.
        EXPECT_GT(attached, 0);
        EXPECT_LT(attached, 300);
    }
}

TEST_F(FervoQuadrelQueueTest, OnePieceInEveryPaceRunCarriesAPowerUp) {
    // Every slot of the power-up bag is filled, so every hit of the pace gives a power-up.
    QueueSetup setup;
    setup.mEntries = {{4, 3}, {9, 2}};
    setup.mGoldBagSize = 0;
    HelperStoreScope::SetPowerUpBagSize(setup.mBagSize);
    QueueUnderTest queue(setup);
    const std::vector<QuadrelDescription> taken = queue.Take(400);
    int32_t nextSerial = 0;
    for (size_t run = 0; run < taken.size(); run += 4) {
        int carriers = 0;
        for (size_t i = run; i < run + 4; ++i) {
            const QuadrelDescription& piece = taken[i];
            if (piece.mPowerUpType == -1) {
                EXPECT_EQ(piece.mPowerUpSerial, -1);
                EXPECT_EQ(piece.mPowerUpCount, -1);
                continue;
            }
            ++carriers;
            EXPECT_TRUE(piece.mPowerUpType == 4 || piece.mPowerUpType == 9) << piece.mPowerUpType;
            EXPECT_EQ(piece.mPowerUpCount, 1);
            EXPECT_EQ(piece.mPowerUpSerial, nextSerial++);
        }
        ASSERT_EQ(carriers, 1) << "run starting at " << run;
    }
    // The pieces still queued took the serials after those.
    for (int32_t p = 0; p < queue.mQueue->GetCount(); ++p) {
        if (queue.mQueue->GetAt(p)->mPowerUpType != -1) {
            EXPECT_EQ(queue.mQueue->GetAt(p)->mPowerUpSerial, nextSerial++);
        }
    }
    EXPECT_EQ(queue.mQueue->GetNextSerial(), nextSerial);
}

TEST_F(FervoQuadrelQueueTest, InTheAllGoldModeEveryPieceWithoutPowerUpGetsGold) {
    // Gold pace 1, a gold bag of one slot, unlimited; the golden-mino limit is 0 in the data.
    HelperStoreScope::SetHelpers(PowerUpEntry(104, 4, 3, 99) + "," + PowerUpEntry(136, kGold, 1, 0, 0));
    QueueSetup setup;
    setup.mEntries = {{4, 5}};
    setup.mGoldPace = 1;
    setup.mGoldBagSize = 1;
    setup.mUnlimited = true;
    HelperStoreScope::SetPowerUpBagSize(setup.mBagSize);
    QueueUnderTest queue(setup);
    int powerUps = 0;
    for (const QuadrelDescription& piece : queue.Take(200)) {
        ASSERT_NE(piece.mPowerUpType, -1);
        powerUps += piece.mPowerUpType == 4;
    }
    EXPECT_EQ(powerUps, 50);
}

TEST_F(FervoQuadrelQueueTest, APowerUpAtItsLimitInTheQueueIsNotAttachedAgain) {
    HelperStoreScope::SetHelpers(PowerUpEntry(104, 4, 3, 1));
    QueueSetup setup;
    setup.mPace = 1;
    setup.mEntries = {{4, 5}};
    setup.mGoldBagSize = 0;
    HelperStoreScope::SetPowerUpBagSize(setup.mBagSize);
    QueueUnderTest queue(setup);
    queue.mQueue->Fill();
    for (int i = 0; i < 30; ++i) {
        int inQueue = 0;
        for (int32_t p = 0; p < queue.mQueue->GetCount(); ++p) inQueue += queue.mQueue->GetAt(p)->mPowerUpType == 4;
        ASSERT_EQ(inQueue, 1) << "step " << i;
        QuadrelDescription piece;
        queue.mQueue->Dequeue(piece);
    }
}

TEST_F(FervoQuadrelQueueTest, ListensWhileItLivesAndOwnsItsBags) {
    Zazi::Messaging::Server* server = Zazi::RivoriCore::EngineMessaging::GetServer();
    QueueSetup setup;
    auto queue = std::make_unique<QueueUnderTest>(setup);
    FervoQuadrelQueue* fervo = queue->mQueue.get();
    EXPECT_TRUE(server->IsHandlerRegistered(fervo, Zazi::RivoriCore::kMsgGameQueueRequest));
    EXPECT_EQ(queue->mTimer.GetObserverCount(), 1);
    // Neither notification changes the queue.
    fervo->Fill();
    server->MessageSend(Zazi::RivoriCore::kMsgGameQueueRequest);
    queue->mTimer.Notify(RivoriTimer::kStarted);
    EXPECT_EQ(fervo->GetCount(), 3);

    // A replacement bag takes the place of the old one, which the queue deletes.
    FervoPowerUpBag* fresh = new FervoPowerUpBag(queue->mRandom, nullptr, fervo, nullptr, nullptr);
    fervo->SetPowerUpBag(fresh);
    EXPECT_EQ(fervo->GetPowerUpBag(), fresh);

    queue->mQueue.reset();
    EXPECT_FALSE(server->IsHandlerRegistered(fervo, Zazi::RivoriCore::kMsgGameQueueRequest));
    // The timer may still tick after the queue is gone without reaching it.
    queue->mTimer.Notify(RivoriTimer::kTimeUp);
}

TEST_F(FervoQuadrelQueueTest, TheTimerMayGoBeforeTheQueue) {
    // The engine deletes its timer first; the queue must not reach back into it. The timer
    // lives in storage of ours that is overwritten once it is gone: the queue's end must leave
    // that pattern alone.
    alignas(RivoriTimer) unsigned char storage[sizeof(RivoriTimer)];
    auto* timer = ::new (storage) RivoriTimer(0, 1000, 0, 0, 0);
    RivoriRand random(3);
    QuadrelBag bag(random);
    auto* queue = new FervoQuadrelQueue(random, &bag, 3, timer, new FervoPowerUpPaceBag(random, 4), nullptr);
    queue->Fill();
    EXPECT_EQ(1, timer->GetObserverCount());
    timer->~RivoriTimer();
    std::memset(storage, 0xA5, sizeof(storage));
    delete queue;
    for (size_t i = 0; i < sizeof(storage); ++i) ASSERT_EQ(0xA5, storage[i]) << "byte " << i;
}
