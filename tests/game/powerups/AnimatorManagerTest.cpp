/*
 * Drives the animator manager with hand-made minos and no engine, then the factory's tables, then
 * the headless driver that plays the effects' views. A triggered mino becomes a queued animator,
 * one of the four activation calls moves it on, and PurgeStopped or Clear releases it. What
 * happens on the way is read back from messages on the engine's message server, from the stats
 * manager's received events and from the live count of test effects. The server, settings store,
 * helper manager and stats manager are process-wide, so the fixture resets them around every test;
 * the server must exist before a handler is added.
 */
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/IGameActionReceiver.h"
#include "game/core/Mino.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/RecordingHandler.h"
#include "support/TestMatrixEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriCore::Mino;
using TestSupport::RecordingHandler;
using TestSupport::TestEffectFactory;
using TestSupport::TestMatrixEffect;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;

using Zazi::RivoriCore::kMsgPowerUpActivated;
using Zazi::RivoriCore::kMsgPowerUpDiscarded;
using Zazi::RivoriCore::kMsgPowerUpQueued;
// The event is received for a discard as well as for an activation: in the fixed-point test seven
// activations give 7, and discarding the leftover type 14 makes it 8.
constexpr int32_t kStatPowerUpUsed = 15;

// Helper definitions: 3 may not fire in the last hurrah, 5 may, 13 has none; the golden mino is
// inactive (second list) and may. 7 has an inactive definition that forbids it, which the
// first-list search must not see.
constexpr const char16_t* kHelpers = uR"({"helpers": [
    {"uId": 1, "active": 1, "type": 0, "typeId": 3, "triggerDuringLastHurrah": false},
    {"uId": 2, "active": 1, "type": 0, "typeId": 5, "triggerDuringLastHurrah": true},
    {"uId": 3, "active": 0, "type": 0, "typeId": 36, "triggerDuringLastHurrah": true},
    {"uId": 4, "active": 0, "type": 0, "typeId": 7, "triggerDuringLastHurrah": false}
]})";

// Power-up ids with their category (0: none), as the engine's fixed points see them.
constexpr int32_t kCategoryOfType[MatrixAnimatorFactory::kPowerUpTypeCount] = {
    3, 3, 5, 4, 3, 4, 4, 7, 7, 3, // 0-9
    6, 4, 1, 4, 0, 0, 4, 3, 3, 4, // 10-19
    4, 4, 3, 3, 4, 4, 1, 4, 4, 3, // 20-29
    4, 4, 4, 4, 4, 4, 1, 4, 4, 4, // 30-39
};

// A copy of the details as they stood when the notice was sent. The animator's own record goes on
// changing as more minos join, and the animator may be destroyed while the test still looks at the
// notice.
struct Announcement {
    uint32_t mId;
    int32_t mKind;
    int32_t mTypeId;
    int32_t mCellCount;
};

// Holds a manager with a null engine and a factory of test effects. Tests reach the manager
// through Trigger and see its work in the queued and active lists, in mAnnounced and in the stats.
class AnimatorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        ::JsonSettingsStore::GetInstance()->AddContainer(new ::JsonSettingsStore::Container(kHelpers, u"helper"));
        // Dropped once more after the store is filled, so that the instance the test uses is made
        // with kHelpers already in place.
        FervoHelperManager::DestroyInstance();
        // StatCount adds up the whole received list, so events left from an earlier test would be
        // counted in this one.
        StatsManager::GetInstance()->ClearReceivedEvents();
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            // The recorder hears every message, and the data behind other ids is of other types or
            // null, so the id has to be checked before the cast to details.
            if (id == kMsgPowerUpQueued || id == kMsgPowerUpActivated || id == kMsgPowerUpDiscarded) {
                const auto* details = static_cast<const MatrixAnimatorDetails*>(data);
                mAnnounced.push_back({id, details->mKind, details->mTypeId, details->mCellCount});
            }
        });
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        mFactory = new TestEffectFactory();
        mFactory->AllowAllPowerUps();
        // Finisher 4 is the one finisher the fixture lets the factory build; the finisher test
        // uses 10 as an id that yields nothing.
        mFactory->Allow(MatrixAnimatorDetails::kKindFinisher, 4);
        mManager = new MatrixAnimatorManager(nullptr, mFactory);
    }

    void TearDown() override {
        // The manager goes first, while the server and the singletons its effects may use are
        // still there. The recorder is a member of the fixture and so outlives the server it is
        // registered with.
        delete mManager;
        // The manager releases every animator it holds, wherever it is in its life.
        EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
        EngineMessaging::DestroyServer();
        FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        StatsManager::DestroyInstance();
    }

    // Plays one mino reaching the manager. The tag stands for the piece: calls with the same tag
    // join one animator, so separate effects need separate tags. The defaults describe a line
    // clear during play, which queues the effect. The mino is a local and is gone once the call
    // returns.
    void Trigger(int32_t tag, int32_t type, int32_t column = 0, int32_t row = 0, bool lineClear = true,
                 bool endSweep = false) {
        Mino mino;
        mino.mPowerUpSerial = tag;
        mino.mPowerUpCount = 1;
        mino.mPowerUpType = type;
        mManager->TriggerPowerUpMino(&mino, column, row, lineClear, endSweep);
    }

    // Lists the animators' own types, not what they stand for, so a waiting wild card shows as 26
    // with its target as a separate entry behind it.
    std::vector<int32_t> QueuedTypes() const {
        std::vector<int32_t> types;
        for (const MatrixAnimatorBase* animator : mManager->GetQueued()) types.push_back(animator->GetTypeId());
        return types;
    }

    // Counts in the full log of messages, including view requests and engine actions, which
    // mAnnounced leaves out.
    int Count(uint32_t id) const {
        return static_cast<int>(std::count_if(mLog.begin(), mLog.end(), [id](const auto& c) { return c.mId == id; }));
    }

    // Sums the amounts and not the entries, so one event received with amount 2 counts as 2.
    int StatCount(int32_t event) const {
        int count = 0;
        for (const auto& received : StatsManager::GetInstance()->GetReceivedEvents())
            if (received.mEvent == event) count += received.mAmount;
        return count;
    }

    // An unchecked cast, valid because the fixture's factory builds test effects; it must not be
    // used on an animator from the real factory.
    static TestMatrixEffect* AsTest(MatrixAnimatorBase* animator) { return static_cast<TestMatrixEffect*>(animator); }

    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
    std::vector<Announcement> mAnnounced;
    TestEffectFactory* mFactory = nullptr;
    MatrixAnimatorManager* mManager = nullptr;
};

TEST_F(AnimatorManagerTest, MinosOfOnePieceJoinOneAnimatorAndAFifthCellIsRefused) {
    // Four minos with tag 9 at columns 0 to 3 fill the record's four cells, so mCells[3] holds
    // column 3. Just the first mino opens an animator and sends a notice.
    for (int32_t column = 0; column < 4; ++column) Trigger(9, 4, column, 2);
    ASSERT_EQ(1u, mManager->GetQueued().size());
    const MatrixAnimatorDetails& details = mManager->GetQueued()[0]->GetDetails();
    EXPECT_EQ(4, details.mCellCount);
    EXPECT_EQ(3, details.mCells[3].mColumn);
    EXPECT_TRUE(details.mFromLineClear);
    ASSERT_EQ(1u, mAnnounced.size());
    EXPECT_EQ(kMsgPowerUpQueued, mAnnounced[0].mId);
    EXPECT_EQ(1, mAnnounced[0].mCellCount); // announced when the first mino arrived

    // A fifth mino of the same tag would run past the record.
    Trigger(9, 4, 7, 7);
    // The refused mino neither overwrites a cell nor opens a second animator for the same tag.
    EXPECT_EQ(4, mManager->GetQueued()[0]->GetDetails().mCellCount);
    EXPECT_EQ(1u, mManager->GetQueued().size());
}

TEST_F(AnimatorManagerTest, LaterPiecesOfTheSameTypeStackOnTheWaitingOnes) {
    Trigger(1, 4);
    Trigger(2, 4);
    Trigger(3, 0); // another type does not stack
    Trigger(4, 4);
    const auto& queued = mManager->GetQueued();
    ASSERT_EQ(4u, queued.size());
    // The count is shared and is raised on animators already waiting, while the index keeps the
    // order of arrival. Tags 1, 2 and 4 end as 1 of 3, 2 of 3 and 3 of 3, and the type 0 queued
    // between them neither joins nor breaks the stack.
    EXPECT_EQ(3, queued[0]->GetStackCount());
    EXPECT_EQ(1, queued[0]->GetStackIndex());
    EXPECT_EQ(3, queued[1]->GetStackCount());
    EXPECT_EQ(2, queued[1]->GetStackIndex());
    EXPECT_EQ(1, queued[2]->GetStackCount());
    EXPECT_EQ(3, queued[3]->GetStackCount());
    EXPECT_EQ(3, queued[3]->GetStackIndex());
    // Queueing already starts an animator; activation is a separate, later step.
    for (const MatrixAnimatorBase* animator : queued) EXPECT_TRUE(animator->IsStarted());
}

TEST_F(AnimatorManagerTest, CategoryTable) {
    for (int32_t type = 0; type < MatrixAnimatorFactory::kPowerUpTypeCount; ++type) {
        for (int32_t category = 1; category <= 7; ++category) {
            // Compares two truth values, so it also fails when a type turns up in a category it
            // should not be in. Types 14 and 15 have 0 in the table and must be refused by all
            // seven categories.
            EXPECT_EQ(kCategoryOfType[type] == category, MatrixAnimatorManager::IsInCategory(type, category))
                << "type " << type << " category " << category;
        }
    }
    // 40 is one past the last type and -1 one before the first; both must be answered without
    // reading outside the table.
    EXPECT_FALSE(MatrixAnimatorManager::IsInCategory(40, 4));
    EXPECT_FALSE(MatrixAnimatorManager::IsInCategory(-1, 3));
}

TEST_F(AnimatorManagerTest, EachFixedPointActivatesItsCategoriesInQueueOrder) {
    // One of each kind of waiter; 14 belongs to no category.
    const int32_t queuedTypes[] = {14, 10, 2, 3, 0, 7, 12, 17};
    // A new tag for each mino keeps the eight types in eight animators.
    int32_t tag = 0;
    for (int32_t type : queuedTypes) Trigger(tag++, type);

    enum FixedPoint { kAfterScore, kGravitation, kCompletion, kFinal };
    struct Step {
        FixedPoint mPoint;
        int32_t mExpectedType; // -1: nothing activated
    };
    // Each row is one call, and one call activates at most one effect. By kCategoryOfType, 12 is
    // in category 1, 0 and 17 in 3, 3 in 4, 2 in 5, 10 in 6 and 7 in 7. Within category 3 the
    // queue order decides, so 0 comes before 17. The completion point takes 3, 2, 10 although they
    // were queued as 10, 2, 3. The -1 row closing each point shows that it leaves the other
    // points' effects alone.
    const Step steps[] = {
        {kAfterScore, 12},  {kAfterScore, -1},
        {kGravitation, 0},  {kGravitation, 17}, {kGravitation, -1},
        // Category 4 before 5 before 6, whatever the queue order.
        {kCompletion, 3},   {kCompletion, 2},   {kCompletion, 10}, {kCompletion, -1},
        {kFinal, 7},        {kFinal, -1},
    };
    const auto callPoint = [this](FixedPoint point) {
        switch (point) {
        case kAfterScore:
            return mManager->ActivateLineClearEffects(false);
        case kGravitation:
            return mManager->ActivateGravitationEffects(false);
        case kCompletion:
            return mManager->ActivateCompletionEffects(false);
        case kFinal:
            return mManager->ActivateFinalEffects(false);
        }
        // Matches neither 0 nor 1, so a point the switch does not handle would fail the check on
        // the result.
        return -1;
    };
    int activations = 0;
    for (const Step& step : steps) {
        // Emptied before each call so that the size checks see this call's notices alone.
        mAnnounced.clear();
        const int32_t result = callPoint(step.mPoint);
        if (step.mExpectedType < 0) {
            EXPECT_EQ(0, result);
            EXPECT_TRUE(mAnnounced.empty());
            continue;
        }
        ++activations;
        EXPECT_EQ(1, result) << "type " << step.mExpectedType;
        ASSERT_EQ(1u, mAnnounced.size());
        EXPECT_EQ(kMsgPowerUpActivated, mAnnounced[0].mId);
        EXPECT_EQ(step.mExpectedType, mAnnounced[0].mTypeId);
        const MatrixAnimatorBase* active = mManager->GetActive().back();
        EXPECT_EQ(step.mExpectedType, active->GetTypeId());
        EXPECT_TRUE(active->IsActivated());
        EXPECT_EQ(1, AsTest(const_cast<MatrixAnimatorBase*>(active))->mActivateCalls);
    }
    // Nothing is purged in between, so all seven activated effects are still in the active list.
    EXPECT_EQ(activations, static_cast<int>(mManager->GetActive().size()));
    EXPECT_EQ(activations, StatCount(kStatPowerUpUsed));
    EXPECT_EQ(std::vector<int32_t>{14}, QueuedTypes());

    // The end of the game discards what never fired.
    mAnnounced.clear();
    // The return value tells whether there was something to discard, so a caller can repeat the
    // call until it gives 0.
    EXPECT_EQ(1, mManager->DiscardFirstQueued());
    EXPECT_EQ(0, mManager->DiscardFirstQueued());
    ASSERT_EQ(1u, mAnnounced.size());
    EXPECT_EQ(kMsgPowerUpDiscarded, mAnnounced[0].mId);
    EXPECT_EQ(14, mAnnounced[0].mTypeId);
    EXPECT_EQ(activations + 1, StatCount(kStatPowerUpUsed));
}

TEST_F(AnimatorManagerTest, LastHurrahActivatesOnlyWhatItsDefinitionAllows) {
    Trigger(1, 3);  // definition forbids
    Trigger(2, 13); // no definition
    Trigger(3, 5);  // definition allows
    Trigger(4, 7);  // only an inactive definition, which does not count

    // Types 3, 13 and 5 are all in category 4 and queued in that order. The forbidden 3 is passed
    // over but stays queued and does not block those behind it, so 13 fires first, then 5, and the
    // third call finds nothing it may start.
    EXPECT_EQ(1, mManager->ActivateCompletionEffects(true));
    EXPECT_EQ(13, mManager->GetActive().back()->GetTypeId());
    EXPECT_EQ(1, mManager->ActivateCompletionEffects(true));
    EXPECT_EQ(5, mManager->GetActive().back()->GetTypeId());
    EXPECT_EQ(0, mManager->ActivateCompletionEffects(true));
    // Type 7 is in category 7, so it waits for the final point. Its one definition is in the
    // inactive list, which the search skips, and a type without a definition is allowed.
    EXPECT_EQ(1, mManager->ActivateFinalEffects(true));
    EXPECT_EQ((std::vector<int32_t>{3}), QueuedTypes());

    // Outside the last hurrah the forbidden one fires like any other.
    EXPECT_EQ(1, mManager->ActivateCompletionEffects(false));
    EXPECT_TRUE(mManager->GetQueued().empty());
}

TEST_F(AnimatorManagerTest, GoldenMinoOutsideALineClearFiresAtOnceAndIsReleasedWhenItStops) {
    // With lineClear false the golden mino skips the queue, which is why the single notice is an
    // activation with no queued notice before it.
    Trigger(5, Zazi::RivoriCore::kGoldenMinoType, 2, 3, false, false);
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_TRUE(mManager->GetActive().empty()); // the engine does not wait for it
    ASSERT_EQ(1u, mAnnounced.size());
    EXPECT_EQ(kMsgPowerUpActivated, mAnnounced[0].mId);
    ASSERT_EQ(1, TestMatrixEffect::sLiveCount);
    ASSERT_EQ(1, mFactory->mCreated);

    // Purging releases effects that have stopped, and this one has not. It sits in neither list,
    // yet the manager still owns it: the live count of 0 in TearDown depends on that.
    mManager->PurgeStopped(0, 16);
    EXPECT_EQ(1, TestMatrixEffect::sLiveCount); // still playing; the manager's end releases it
}

// The rule here is the reverse of the one for queued power-ups: in the end sweep a golden mino
// without a definition does not fire, while a queued type without one may fire in the last hurrah.
TEST_F(AnimatorManagerTest, GoldenMinoInTheEndSweepNeedsADefinitionThatAllowsIt) {
    Trigger(5, Zazi::RivoriCore::kGoldenMinoType, 0, 0, false, true);
    EXPECT_EQ(1, mFactory->mCreated);

    // Both are dropped, because a helper manager that stayed alive could go on answering from the
    // old definitions. The created count then stays at 1 for tag 6, so the refusal comes before an
    // effect is built.
    FervoHelperManager::DestroyInstance();
    ::JsonSettingsStore::DestroyInstance();
    ::JsonSettingsStore::GetInstance()->AddContainer(
        new ::JsonSettingsStore::Container(uR"({"helpers": []})", u"helper"));
    Trigger(6, Zazi::RivoriCore::kGoldenMinoType, 0, 0, false, true);
    EXPECT_EQ(1, mFactory->mCreated);
    // During play no definition is needed.
    Trigger(7, Zazi::RivoriCore::kGoldenMinoType, 0, 0, false, false);
    EXPECT_EQ(2, mFactory->mCreated);
}

TEST_F(AnimatorManagerTest, GoldenMinoFromTheQueueIsNotWaitedForButStillReleased) {
    Trigger(5, Zazi::RivoriCore::kGoldenMinoType, 0, 0, true, false);
    ASSERT_EQ(1u, mManager->GetQueued().size());
    // The call reports 1 because an effect did start, though the active list stays empty. The
    // golden mino's type 36 is in category 1, so this is the point that fires it.
    EXPECT_EQ(1, mManager->ActivateLineClearEffects(false));
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_TRUE(mManager->GetActive().empty());
    ASSERT_EQ(1, TestMatrixEffect::sLiveCount);
}

TEST_F(AnimatorManagerTest, WildCardDuringPlayIsQueuedWithItsTarget) {
    WildCardBag* bag = mManager->GetWildCardBag();
    // The card takes entry 0, which is 7, and moves the bag's index on to 1; the 0 and 3 behind it
    // stay for later cards.
    bag->SetEntry(0, 7);
    bag->SetEntry(1, 0);
    bag->SetEntry(2, 3);
    Trigger(4, MatrixAnimatorManager::kWildCardTypeId, 1, 1, true, false);

    EXPECT_EQ((std::vector<int32_t>{26, 7}), QueuedTypes());
    ASSERT_EQ(1u, mAnnounced.size()); // the target is not announced a second time
    EXPECT_EQ(26, mAnnounced[0].mTypeId);
    EXPECT_EQ(7, mManager->GetQueued()[0]->GetEffectiveType());
    EXPECT_EQ(1, bag->GetIndex());

    // The wild card counts in the category of what it stands for.
    EXPECT_EQ(0, mManager->ActivateLineClearEffects(false));
    EXPECT_EQ(1, mManager->ActivateFinalEffects(false));
    EXPECT_EQ(26, mManager->GetActive().back()->GetTypeId());
}

TEST_F(AnimatorManagerTest, WildCardInTheEndSweepLeavesOnlyItsTarget) {
    mManager->GetWildCardBag()->SetEntry(0, 7);
    // In the end sweep the notice names the target, 7. During play it names the card, 26, and the
    // target is queued silently. Either way one mino gives one queued notice.
    Trigger(4, MatrixAnimatorManager::kWildCardTypeId, 1, 1, false, true);
    EXPECT_EQ((std::vector<int32_t>{7}), QueuedTypes());
    ASSERT_EQ(1u, mAnnounced.size());
    EXPECT_EQ(kMsgPowerUpQueued, mAnnounced[0].mId);
    EXPECT_EQ(7, mAnnounced[0].mTypeId);
    EXPECT_EQ(1, TestMatrixEffect::sLiveCount); // the dropped wild card is gone
}

TEST_F(AnimatorManagerTest, AWildCardTargetNeverSwallowsTheMinosOfTheFirstTaggedPiece) {
    mManager->GetWildCardBag()->SetEntry(0, 4);
    Trigger(8, MatrixAnimatorManager::kWildCardTypeId);
    // Piece tags count from 0; this piece must get an animator of its own.
    Trigger(0, 0, 5, 5);
    EXPECT_EQ((std::vector<int32_t>{26, 4, 0}), QueuedTypes());
    EXPECT_EQ(1, mManager->GetQueued()[1]->GetDetails().mCellCount);
}

TEST_F(AnimatorManagerTest, IdsWithoutAClassQueueNothing) {
    // An id with no effect behind it must send no queued notice either, as there would be no
    // animator to follow it up.
    Trigger(1, 40);
    Trigger(2, -1);
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_TRUE(mAnnounced.empty());
}

TEST_F(AnimatorManagerTest, FinisherRunsOutsideTheListsAndAnUnknownOneSendsTheEngineOn) {
    // With no effect to play, no view would ever send the engine on, so the manager sends the
    // eliminate message itself. For finisher 4 that message is not sent at the start, so its count
    // stays at 1 and a view is requested instead.
    mManager->StartFinisher(10);
    EXPECT_EQ(1, Count(kMsgEffectEngineEliminate));

    mManager->StartFinisher(4);
    EXPECT_EQ(1, Count(kMsgEffectEngineEliminate));
    EXPECT_EQ(1, Count(kMsgEffectRequestView));
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_TRUE(mManager->GetActive().empty());
    ASSERT_EQ(1, TestMatrixEffect::sLiveCount);
}

TEST_F(AnimatorManagerTest, PurgeKeepsTheRunningInOrderAndClearDropsEverything) {
    int32_t tag = 0;
    for (int32_t type : {0, 1, 4}) Trigger(tag++, type);
    // Types 0, 1 and 4 are all in category 3. Each pass starts one, and the loop ends on the 0
    // returned once none is left. Type 14, queued next, has no category and stays waiting.
    while (mManager->ActivateGravitationEffects(false)) {
    }
    Trigger(tag++, 14);
    ASSERT_EQ(3u, mManager->GetActive().size());
    mManager->GetActive()[1]->Stop();
    mManager->PurgeStopped(0, 16);
    ASSERT_EQ(2u, mManager->GetActive().size());
    EXPECT_EQ(0, mManager->GetActive()[0]->GetTypeId());
    EXPECT_EQ(4, mManager->GetActive()[1]->GetTypeId());
    // Two running effects and the queued 14 are left; the stopped type 1 is gone.
    EXPECT_EQ(3, TestMatrixEffect::sLiveCount);

    mManager->Clear();
    EXPECT_TRUE(mManager->GetActive().empty());
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
}

TEST_F(AnimatorManagerTest, ANoticeHandlerThatClearsTheManagerLeavesNothingDangling) {
    RecordingHandler restorer('x');
    // Clears the manager from inside its own notice, so the animator being announced is destroyed
    // before the sending call returns. The manager must not touch that animator or a list position
    // taken earlier until it has made sure they still exist.
    restorer.SetAction([this](RecordingHandler&, uint32_t, void*) { mManager->Clear(); });
    EngineMessaging::GetServer()->AddHandler(&restorer, kMsgPowerUpActivated);
    EngineMessaging::GetServer()->AddHandler(&restorer, kMsgPowerUpDiscarded);

    Trigger(1, 0);
    EXPECT_EQ(1, mManager->ActivateGravitationEffects(false));
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount); // destroyed by the handler, never activated after

    Trigger(2, 14);
    Trigger(3, 15);
    // One discard was asked for, but the handler's Clear takes the second effect too. The call
    // still returns 1, for the one it announced.
    EXPECT_EQ(1, mManager->DiscardFirstQueued());
    EXPECT_TRUE(mManager->GetQueued().empty());
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
    // The handler is a local while the server lives until TearDown, so it must be taken off before
    // it goes out of scope.
    EngineMessaging::GetServer()->RemoveHandlerFromAll(&restorer);
}

TEST(AnimatorManagerMessages, PowerUpMessagesAreTheEffectActionRange) {
    EXPECT_FALSE(MatrixAnimatorManager::IsPowerUpMessage(59999));
    EXPECT_TRUE(MatrixAnimatorManager::IsPowerUpMessage(60000));
    EXPECT_TRUE(MatrixAnimatorManager::IsPowerUpMessage(60013));
    EXPECT_FALSE(MatrixAnimatorManager::IsPowerUpMessage(60015));
}

// ---- Factory ------------------------------------------------------------------------------

TEST(MatrixAnimatorFactoryTest, EveryTypeIdGivesItsClassOrNone) {
    MatrixAnimatorFactory factory;
    const int32_t kinds[] = {-1, 0, 1, 2, 3};
    for (int32_t kind : kinds) {
        for (int32_t typeId = -2; typeId <= 41; ++typeId) {
            // Kind 0 has 40 entries and kind 2 has 10; kind 1 has none, and -1 and 3 are no kinds
            // at all. The type ids run past both ends of the longer table.
            const bool inTable = (kind == 0 && typeId >= 0 && typeId < 40) || (kind == 2 && typeId >= 0 && typeId < 10);
            EXPECT_EQ(inTable, MatrixAnimatorFactory::GetClassName(kind, typeId) != nullptr)
                << "kind " << kind << " type " << typeId;
            // Outside the tables there must be no create function. Inside them a name may stand
            // without one, so the check below compares Create with FindCreateFunction and not with
            // inTable.
            if (!inTable) {
                EXPECT_EQ(nullptr, MatrixAnimatorFactory::FindCreateFunction(kind, typeId));
            }

            // The creation number is static and shared by every factory in the process, so it is
            // read before each creation and compared with that, not with a fixed start.
            const int32_t nextId = MatrixAnimatorFactory::PeekNextId();
            MatrixAnimatorBase* animator = factory.Create(MatrixAnimatorDetails(kind, typeId), nullptr);
            EXPECT_EQ(MatrixAnimatorFactory::FindCreateFunction(kind, typeId) != nullptr, animator != nullptr)
                << "kind " << kind << " type " << typeId;
            if (!animator) {
                // A null result takes no creation number.
                EXPECT_EQ(nextId, MatrixAnimatorFactory::PeekNextId());
                continue;
            }
            EXPECT_EQ(nextId, animator->GetId());
            EXPECT_EQ(nextId + 1, MatrixAnimatorFactory::PeekNextId());
            EXPECT_EQ(kind, animator->GetKind());
            EXPECT_EQ(typeId, animator->GetTypeId());
            EXPECT_FALSE(animator->IsStarted());
            factory.Destroy(animator);
        }
    }
}

TEST(MatrixAnimatorFactoryTest, SharedClassesAndTableEnds) {
    struct Case {
        int32_t mKind;
        int32_t mTypeId;
        const char* mClass;
    };
    const Case cases[] = {
        {0, 0, "PowerUpQuake"},       {0, 1, "PowerUpTimeAdd"},   {0, 18, "PowerUpTimeAdd"},
        {0, 9, "PowerUpMultiplier"},  {0, 22, "PowerUpMultiplier"}, {0, 13, "PowerUpMotavo"},
        {0, 20, "PowerUpMotavo"},     {0, 21, "PowerUpMotavo"},   {0, 26, "PowerUpWildCard"},
        {0, 36, "PowerUpGoldenMino"}, {0, 39, "PowerUpBolt"},     {2, 0, "FinisherInversion"},
        {2, 3, "FinisherSponsered"},  {2, 9, "FinisherSuperNova"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.mClass, MatrixAnimatorFactory::GetClassName(c.mKind, c.mTypeId)) << c.mTypeId;
}

// ---- Headless view driver -----------------------------------------------------------------

// Takes the effects' engine actions the way the controller chain would.
class RecordingReceiver : public Zazi::RivoriCore::IGameActionReceiver {
public:
    // Refuses one action and allows all others, so a refused action that still appears in mActions
    // was handed on without asking.
    bool IsActionAllowed(uint32_t actionId) override { return actionId != kMsgEffectSuspendGame; }
    int32_t HandleAction(uint32_t actionId, void*) override {
        mActions.push_back(actionId);
        return 1;
    }
    std::vector<uint32_t> mActions;
};

// Inherits the manager, factory and server. The tests make their drivers as locals, so a driver is
// gone before TearDown deletes the manager it refers to.
class HeadlessViewDriverTest : public AnimatorManagerTest {
protected:
    // Queues one power-up of category 3 and starts it, which asks for its view.
    MatrixAnimatorBase* StartOne(int32_t tag = 1) {
        Trigger(tag, 0);
        EXPECT_EQ(1, mManager->ActivateGravitationEffects(false));
        return mManager->GetActive().back();
    }
};

TEST_F(HeadlessViewDriverTest, TheViewFinishesTheEffectAndTheManagerReleasesIt) {
    // Made before the effect starts, because the request for a view goes out as a message during
    // activation. False means the test moves time on by hand with Advance.
    HeadlessViewDriver driver(mManager, false, &HeadlessViewDriver::FindNoScript);
    RecordingReceiver receiver;
    driver.SetActionReceiver(&receiver);
    auto* effect = AsTest(StartOne());
    ASSERT_TRUE(driver.IsPlaying(effect));
    EXPECT_EQ(std::vector<uint32_t>{kMsgEffectEngineWait}, receiver.mActions);

    // Time adds up over calls: one millisecond short leaves the effect running, and the next one
    // finishes it. The receiver then has the wait that held the engine followed by the gravitate
    // that lets it go on.
    driver.Advance(HeadlessViewDriver::kDefaultViewMs - 1);
    EXPECT_EQ(0, effect->mFinishCalls);
    driver.Advance(1);
    EXPECT_EQ(1, effect->mFinishCalls);
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_EQ(0, driver.GetPlayingCount());
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectEngineGravitate}), receiver.mActions);

    mManager->PurgeStopped(0, 16);
    EXPECT_TRUE(mManager->GetActive().empty());
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
    // The effect is already freed here, so the driver must have let go of it when its view ended;
    // the receiver gets no third action.
    driver.Advance(HeadlessViewDriver::kDefaultViewMs);
    EXPECT_EQ(2u, receiver.mActions.size());
}

// A view with steps: every 100 ms it tells the effect, after the third it finishes. Type 4's view
// ends the effect itself on its first frame.
HeadlessViewDriver::ViewScript FindSteppedScript(int32_t, int32_t typeId) {
    if (typeId == 4) {
        return [](MatrixAnimatorBase&, HeadlessViewDriver::ViewPlay&) {
            return HeadlessViewDriver::ViewProgress::kEndWithoutFinish;
        };
    }
    // The loop catches up when a frame covers several steps. At 150 ms step 0 is told, at 250 ms
    // step 1, and at 300 ms step 2, which brings mStep to 3 and finishes in the same frame. One
    // frame of 1000 ms would tell all three and then finish.
    return [](MatrixAnimatorBase& animator, HeadlessViewDriver::ViewPlay& play) {
        while (play.mStep < 3 && play.mElapsedMs >= (play.mStep + 1) * 100) animator.OnViewStep(play.mStep++);
        return play.mStep == 3 ? HeadlessViewDriver::ViewProgress::kFinish : HeadlessViewDriver::ViewProgress::kPlaying;
    };
}

TEST_F(HeadlessViewDriverTest, ScriptsCallTheEffectAtTheirStepsAndMayEndItThemselves) {
    HeadlessViewDriver driver(mManager, false, &FindSteppedScript);
    auto* stepped = AsTest(StartOne());
    Trigger(2, 4);
    ASSERT_EQ(1, mManager->ActivateGravitationEffects(false));
    auto* selfEnding = AsTest(mManager->GetActive().back());
    ASSERT_EQ(2, driver.GetPlayingCount());

    driver.Advance(150);
    EXPECT_EQ(0, stepped->mLastViewStep);
    // The view is dropped on its first frame without a call to the effect's finish, so ending the
    // effect is left to the script.
    EXPECT_FALSE(driver.IsPlaying(selfEnding));
    EXPECT_EQ(0, selfEnding->mFinishCalls);
    driver.Advance(100);
    EXPECT_EQ(1, stepped->mLastViewStep);
    EXPECT_EQ(0, stepped->mFinishCalls);
    driver.Advance(50);
    EXPECT_EQ(2, stepped->mLastViewStep);
    EXPECT_EQ(1, stepped->mFinishCalls);
    driver.Advance(1000);
    EXPECT_EQ(1, stepped->mFinishCalls);
    EXPECT_EQ(0, driver.GetPlayingCount());
}

TEST_F(HeadlessViewDriverTest, FinishersAndGoldenMinosAreReleasedOnceTheirViewEnds) {
    HeadlessViewDriver driver(mManager, false, &HeadlessViewDriver::FindNoScript);
    mManager->StartFinisher(4);
    Trigger(3, Zazi::RivoriCore::kGoldenMinoType, 0, 0, false, false);
    // Neither effect is in the queued or active list, yet the driver accepts both requests, so
    // whether the manager owns an animator cannot be judged from those two lists.
    EXPECT_EQ(2, driver.GetPlayingCount());
    EXPECT_EQ(HeadlessViewDriver::kDefaultViewMs + 20, driver.RunUntilIdle(60000));
    mManager->PurgeStopped(0, 16);
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
}

TEST_F(HeadlessViewDriverTest, AnEffectDestroyedWhileItsViewPlaysIsDroppedUncalled) {
    HeadlessViewDriver driver(mManager, false, &HeadlessViewDriver::FindNoScript);
    StartOne();
    mManager->Clear(); // a snapshot restore
    // The count falls at once, before time moves on, so the driver must not count or call an
    // animator the manager has already destroyed.
    EXPECT_EQ(0, driver.GetPlayingCount());
    driver.Advance(HeadlessViewDriver::kDefaultViewMs); // would touch freed memory otherwise
    EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
}

TEST_F(HeadlessViewDriverTest, RequestsFromAnimatorsTheManagerDoesNotOwnAreIgnored) {
    HeadlessViewDriver driver(mManager, false, &HeadlessViewDriver::FindNoScript);
    // Built on the stack and never given to the manager. The manager could not tell the driver
    // when it dies, so a view for it could outlive it.
    TestMatrixEffect stray(99, nullptr, MatrixAnimatorDetails(0, 0));
    stray.RequestAnimationView();
    EXPECT_EQ(0, driver.GetPlayingCount());
}

TEST_F(HeadlessViewDriverTest, GameTimeTicksDriveTheViews) {
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    {
        // True ties the driver to the game clock, so Advance is not called here. The clock must
        // exist before the driver, and the inner block ends the driver before the clock is
        // destroyed.
        HeadlessViewDriver driver(mManager, true, &HeadlessViewDriver::FindNoScript);
        auto* effect = AsTest(StartOne());
        auto* clock = Zazi::GameFoundation::GameTimeSystem::GetInstance();
        int64_t now = 0;
        // The limit of 100 frames, 1600 ms in all, makes a driver that gets no ticks fail the
        // check below instead of looping forever.
        for (int frame = 0; frame < 100 && effect->mFinishCalls == 0; ++frame) clock->Update(now += 16, 16);
        EXPECT_EQ(1, effect->mFinishCalls);
    }
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

TEST_F(HeadlessViewDriverTest, ActionsTheReceiverRefusesAreNotHandedOn) {
    HeadlessViewDriver driver(mManager, false, &HeadlessViewDriver::FindNoScript);
    RecordingReceiver receiver;
    driver.SetActionReceiver(&receiver);
    EngineMessaging::Send(kMsgEffectSuspendGame);
    EngineMessaging::Send(kMsgEffectEngineComplete);
    // The receiver would allow this id, so it is the driver that must leave out messages which are
    // not engine actions.
    EngineMessaging::Send(kMsgEffectRequestView + 1);
    EXPECT_EQ(std::vector<uint32_t>{kMsgEffectEngineComplete}, receiver.mActions);
}

} // namespace
