/*
 * Exercises the message server from subscription through delivery to shutdown, mostly through one
 * fixture whose handlers write their letter into a shared log. Direct sends reach subscribers at
 * once, while posted messages wait until ProcessQueue runs on the calling thread. Expected strings
 * such as "BA" therefore give both who was called and in which order. Further tests change
 * subscriptions in the middle of a delivery, count the server's allocations, follow the lifetime
 * of posted payloads and post from several threads. Handlers belong to the tests, so loops that
 * reuse the server call Shutdown before their handlers go away.
 */
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "support/CountingAllocator.h"
#include "support/RecordingHandler.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using TestSupport::CountingAllocator;
using TestSupport::RecordingHandler;
using Zazi::Messaging::IHandler;
using Zazi::Messaging::IMessageRC;
using Zazi::Messaging::MessageBasicRC;
using Zazi::Messaging::Server;

namespace {

constexpr uint32_t kAll = Server::kAllMessagesId;
constexpr uint32_t kId = 7;

// A payload that counts its destructions, so a test sees exactly when the server lets go.
class TrackedMessage : public MessageBasicRC<1> {
public:
    // The counter lives outside the message, because the tests read it after the message is gone.
    TrackedMessage(intptr_t value, std::atomic<int>* destroyed) : MessageBasicRC<1>(value), mDestroyed(destroyed) {}
    ~TrackedMessage() override { mDestroyed->fetch_add(1); }

private:
    std::atomic<int>* mDestroyed;
};

// Unsubscribes itself everywhere when destroyed, as long-lived subscribers do.
class SelfRemovingHandler : public RecordingHandler {
public:
    SelfRemovingHandler(char name, Log* log, Server* server) : RecordingHandler(name, log), mServer(server) {}
    // One call takes out one registration per id, so this is enough only while the handler is
    // registered at most once under each id.
    ~SelfRemovingHandler() override { mServer->RemoveHandlerFromAll(this); }

private:
    Server* mServer;
};

class MessageServerTest : public ::testing::Test {
protected:
    // Sends without payload or target and returns one letter per call in call order; an empty
    // string means nobody was called.
    std::string Send(uint32_t id) {
        mLog.clear();
        mServer.MessageSend(id, nullptr, nullptr);
        return RecordingHandler::Names(mLog);
    }
    // Like Send, but for what is already in the queue. The log is cleared first, so earlier calls
    // do not show up in the result.
    std::string Process() {
        mLog.clear();
        mServer.ProcessQueue();
        return RecordingHandler::Names(mLog);
    }

    // Declared before the server, so it is destroyed after it and can still take back the memory
    // the server's destructor returns.
    CountingAllocator mAlloc;
    Server mServer{&mAlloc};
    RecordingHandler::Log mLog;
};

// ---------------------------------------------------------------------------------------
// Order of delivery

struct Subscription {
    // Rows with the same letter share one handler object within a case.
    char mHandler;
    uint32_t mId;
    int32_t mPriority;
};

struct OrderCase {
    const char* mWhat;
    std::vector<Subscription> mSubscriptions; // in registration order
    uint32_t mSentId;
    const char* mExpected;
};

// In the mixed case D and B share priority 1000 and D is newer, so they give "DB"; C and A at 0
// give "CA"; E at -3 comes last, which makes "DBCAE".
TEST_F(MessageServerTest, DeliversByPriorityThenNewestFirst) {
    const OrderCase cases[] = {
        {"higher priority first", {{'A', kId, 0}, {'B', kId, 1000}}, kId, "BA"},
        {"registration order does not beat priority", {{'A', kId, 1000}, {'B', kId, 0}}, kId, "AB"},
        {"newest first among equals", {{'A', kId, 0}, {'B', kId, 0}, {'C', kId, 0}}, kId, "CBA"},
        {"mixed priorities", {{'A', kId, 0}, {'B', kId, 1000}, {'C', kId, 0}, {'D', kId, 1000}, {'E', kId, -3}}, kId, "DBCAE"},
        {"all-messages subscribers first, whatever their priority",
         {{'A', kId, 1000}, {'W', kAll, -5}, {'X', kAll, 0}}, kId, "XWA"},
        {"all-messages subscribers see ids without subscribers", {{'A', kId, 0}, {'W', kAll, 0}}, 8, "W"},
        {"the all-messages id itself reaches its list once", {{'A', kId, 0}, {'W', kAll, 0}}, kAll, "W"},
        {"other ids are not reached", {{'A', kId, 0}, {'B', 8, 0}}, 8, "B"},
        {"nobody subscribed", {{'A', kId, 0}}, 9, ""},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::map<char, std::unique_ptr<RecordingHandler>> handlers;
        for (const Subscription& s : c.mSubscriptions) {
            // The lookup creates an empty pointer the first time a letter appears, and the next
            // line fills it.
            auto& handler = handlers[s.mHandler];
            if (!handler) handler = std::make_unique<RecordingHandler>(s.mHandler, &mLog);
            ASSERT_TRUE(mServer.AddHandler(handler.get(), s.mId, false, s.mPriority));
        }
        EXPECT_EQ(Send(c.mSentId), c.mExpected);
        // Drops the registrations while the handlers still exist, and lets the next case start
        // with no subscribers.
        mServer.Shutdown();
    }
}

TEST_F(MessageServerTest, DuplicateRegistrationsAndPriorityMatchedRemoval) {
    RecordingHandler h('H', &mLog), b('B', &mLog);
    mServer.AddHandler(&h, kId, false, 0);
    mServer.AddHandler(&h, kId, false, 0);
    // The same handler, id and priority given twice make two registrations, and each brings its
    // own call.
    EXPECT_EQ(Send(kId), "HH");
    mServer.Shutdown();

    mServer.AddHandler(&h, kId, false, 1000);
    mServer.AddHandler(&h, kId, false, 0);
    // Placed between the two registrations of H, so the log shows which of them a later removal
    // took: "HB" means the one at 0 went, "BH" the one at 1000.
    mServer.AddHandler(&b, kId, false, 500);
    EXPECT_EQ(Send(kId), "HBH");

    EXPECT_FALSE(mServer.RemoveHandler(&h, kId, 5)); // no registration at that priority
    EXPECT_TRUE(mServer.RemoveHandler(&h, kId, 0));
    EXPECT_EQ(Send(kId), "HB");

    mServer.AddHandler(&h, kId, false, 0);
    // The wildcard priority takes the first registration in list order: the 1000 one.
    EXPECT_TRUE(mServer.RemoveHandler(&h, kId, Server::kAnyPriority));
    EXPECT_EQ(Send(kId), "BH");
}

TEST_F(MessageServerTest, LastRemovalFreesTheListAndFurtherRemovalsFail) {
    RecordingHandler h('H', &mLog);
    mServer.AddHandler(&h, kId);
    // This first round makes the map allocate its buckets. Without it they would look like memory
    // left over when the live count is compared below.
    mServer.RemoveHandler(&h, kId);
    const int64_t idle = mAlloc.GetLiveCount(); // what an empty map keeps (its buckets)

    mServer.AddHandler(&h, kId);
    mServer.AddHandler(&h, kId);
    EXPECT_TRUE(mServer.RemoveHandler(&h, kId, Server::kAnyPriority));
    // One of two registrations is still there, so the list must survive the first removal; only
    // the second one empties and frees it.
    EXPECT_TRUE(mServer.IsHandlerRegistered(&h, kId));
    EXPECT_TRUE(mServer.RemoveHandler(&h, kId, Server::kAnyPriority));
    EXPECT_FALSE(mServer.IsHandlerRegistered(&h, kId));
    EXPECT_EQ(mAlloc.GetLiveCount(), idle);
    EXPECT_FALSE(mServer.RemoveHandler(&h, kId, Server::kAnyPriority));
    EXPECT_EQ(Send(kId), "");
}

TEST_F(MessageServerTest, RequestsThatMatchNothingChangeNothing) {
    RecordingHandler h('H', &mLog), other('O', &mLog);
    mServer.AddHandler(&h, kId, false, 0);
    EXPECT_FALSE(mServer.AddHandler(nullptr, kId));
    // Three ways to miss: an id with no list, a list without this handler, and the right handler
    // at a priority it does not have.
    EXPECT_FALSE(mServer.RemoveHandler(&h, 99));
    EXPECT_FALSE(mServer.RemoveHandler(&other, kId));
    EXPECT_FALSE(mServer.RemoveHandler(&h, kId, 1000));
    EXPECT_FALSE(mServer.RemoveHandlerFromAll(&other));
    EXPECT_EQ(Send(kId), "H");
}

TEST_F(MessageServerTest, RemoveHandlerFromAllTakesOneRegistrationPerId) {
    RecordingHandler h('H', &mLog);
    mServer.AddHandler(&h, 1);
    mServer.AddHandler(&h, 2);
    mServer.AddHandler(&h, 2);
    // Takes the one registration under id 1 and one of the two under id 2. The second call finds
    // the other, and the third finds nothing and returns false.
    EXPECT_TRUE(mServer.RemoveHandlerFromAll(&h));
    EXPECT_FALSE(mServer.IsHandlerRegistered(&h, 1));
    EXPECT_EQ(Send(2), "H");
    EXPECT_TRUE(mServer.RemoveHandlerFromAll(&h));
    EXPECT_FALSE(mServer.RemoveHandlerFromAll(&h));
    EXPECT_EQ(Send(2), "");
}

TEST_F(MessageServerTest, IsHandlerRegisteredWithIdZeroSearchesEveryOtherId) {
    RecordingHandler h('H', &mLog);
    mServer.AddHandler(&h, 0);
    // In this query 0 means any other id, so a registration under 0 itself does not count. Once
    // the handler is also under 1234, the same query succeeds.
    EXPECT_FALSE(mServer.IsHandlerRegistered(&h, 0));
    mServer.AddHandler(&h, 1234);
    EXPECT_TRUE(mServer.IsHandlerRegistered(&h, 0));
    EXPECT_FALSE(mServer.IsHandlerRegistered(&h, 99));
}

// ---------------------------------------------------------------------------------------
// Changing the subscriptions from inside a delivery. A (priority 1000) runs first and acts,
// then B and C (priority 0, B newer); D is not subscribed at the start.

struct DeliveryChangeCase {
    const char* mWhat;
    std::function<void(Server&, RecordingHandler& a, RecordingHandler& b, RecordingHandler& c, RecordingHandler& d)> mAction;
    // The letters called by the send during which A acts; mSecondSend then shows the subscriptions
    // that the action left behind.
    const char* mFirstSend;
    const char* mSecondSend;
};

TEST_F(MessageServerTest, HandlersChangeSubscriptionsDuringDelivery) {
    const DeliveryChangeCase cases[] = {
        {"A removes itself", [](Server& s, auto& a, auto&, auto&, auto&) { s.RemoveHandler(&a, kId); }, "ABC", "BC"},
        {"A removes B, which is not called any more",
         [](Server& s, auto&, auto& b, auto&, auto&) { s.RemoveHandler(&b, kId); }, "AC", "AC"},
        {"A removes the last handler", [](Server& s, auto&, auto&, auto& c, auto&) { s.RemoveHandler(&c, kId); }, "AB", "AB"},
        {"A removes B from every id", [](Server& s, auto&, auto& b, auto&, auto&) { s.RemoveHandlerFromAll(&b); }, "AC", "AC"},
        {"A removes B and subscribes it again: the new registration waits for the next message",
         [](Server& s, auto&, auto& b, auto&, auto&) {
             // The new registration has the same handler, id and priority as the old one. A check
             // that merely asked whether B is subscribed would call it in this delivery; the
             // expected "AC" requires telling the two registrations apart.
             s.RemoveHandler(&b, kId);
             s.AddHandler(&b, kId, false, 0);
         },
         "AC", "ABC"},
        {"A adds D ahead of everyone: D waits for the next message",
         [](Server& s, auto&, auto&, auto&, auto& d) { s.AddHandler(&d, kId, false, 2000); }, "ABC", "DABC"},
        {"A shuts the server down", [](Server& s, auto&, auto&, auto&, auto&) { s.Shutdown(); }, "A", ""},
    };
    for (const DeliveryChangeCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        RecordingHandler a('A', &mLog), b('B', &mLog), cc('C', &mLog), d('D', &mLog);
        a.SetAction([&](RecordingHandler& self, uint32_t, void*) {
            // Acts on A's first call only, so the second send shows the result of the change and
            // does not repeat it.
            if (self.GetCallCount() == 1) c.mAction(mServer, a, b, cc, d);
        });
        // C goes in before B, so B is the newer of the two and the undisturbed order is "ABC".
        mServer.AddHandler(&cc, kId, false, 0);
        mServer.AddHandler(&b, kId, false, 0);
        mServer.AddHandler(&a, kId, false, 1000);
        EXPECT_EQ(Send(kId), c.mFirstSend);
        EXPECT_EQ(Send(kId), c.mSecondSend);
        // The four handlers end with this pass of the loop, so their registrations must go first.
        mServer.Shutdown();
    }
}

TEST_F(MessageServerTest, RemovingOneOfTwoDuplicateRegistrationsLeavesOneCall) {
    RecordingHandler a('A', &mLog), b('B', &mLog);
    // A runs first and takes out one of the two equal registrations. The delivery must skip
    // exactly one call to B: "ABB" would ignore the removal, and "A" would apply it to both.
    a.SetAction([&](RecordingHandler&, uint32_t, void*) { mServer.RemoveHandler(&b, kId); });
    mServer.AddHandler(&b, kId);
    mServer.AddHandler(&b, kId);
    mServer.AddHandler(&a, kId, false, 1000);
    EXPECT_EQ(Send(kId), "AB");
}

TEST_F(MessageServerTest, HandlerDestroyedByAnEarlierHandlerIsNotCalled) {
    RecordingHandler a('A', &mLog), c('C', &mLog);
    auto* b = new SelfRemovingHandler('B', &mLog, &mServer);
    a.SetAction([&](RecordingHandler&, uint32_t, void*) {
        // The destructor unsubscribes B under both ids while the server is still in the middle of
        // delivering to A.
        delete b;
        b = nullptr;
    });
    mServer.AddHandler(&c, kId);
    mServer.AddHandler(b, kId);
    mServer.AddHandler(b, kAll, false, -1); // reached first of all, through the all-messages list
    mServer.AddHandler(&a, kAll, false, 1000);
    // The delivery order was A, B from the all-messages list, B from its own list, then C. Both
    // places of B have to be skipped without touching the object, which is already freed.
    EXPECT_EQ(Send(kId), "AC");
    EXPECT_EQ(b, nullptr);
}

// ---------------------------------------------------------------------------------------
// The delivery snapshot: inline room for 32 subscribers, grown from the server's allocator.

TEST_F(MessageServerTest, SnapshotHoldsThirtyTwoWithoutAllocatingAndGrowsBeyond) {
    struct SizeCase {
        uint32_t mAllMessages;
        uint32_t mOwn;
        uint64_t mExpectedAllocations;
    };
    // The counts fit a room that doubles from 32: 33 and 64 subscribers need one growth, 65 needs
    // two (64, 128) and 200 needs three (64, 128, 256). The two groups share the room, so 16 + 16
    // still fits and 16 + 17 does not.
    const SizeCase cases[] = {{0, 1, 0}, {0, 32, 0}, {16, 16, 0}, {0, 33, 1}, {16, 17, 1}, {0, 64, 1}, {0, 65, 2}, {0, 200, 3}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mAllMessages << " + " << c.mOwn << " subscribers");
        std::vector<std::unique_ptr<RecordingHandler>> handlers;
        for (uint32_t i = 0; i < c.mAllMessages + c.mOwn; ++i) {
            handlers.push_back(std::make_unique<RecordingHandler>('h', &mLog));
            // The lower indexes go to the all-messages list and the rest to kId, so an index alone
            // tells a handler's group.
            mServer.AddHandler(handlers.back().get(), i < c.mAllMessages ? kAll : kId);
        }
        // The first handler called takes the last one out: the grown part of the snapshot is
        // checked like the inline part.
        RecordingHandler* first = handlers[c.mAllMessages == 0 ? handlers.size() - 1 : c.mAllMessages - 1].get();
        // Within a group the newest is called first, so the oldest kId subscriber comes last. With
        // 16 + 17, the first call goes to index 15 and the last would go to index 16. With a
        // single subscriber both are the same handler, and nothing is removed.
        RecordingHandler* last = handlers[c.mAllMessages].get();
        if (first != last)
            first->SetAction([&](RecordingHandler&, uint32_t, void*) { mServer.RemoveHandler(last, kId); });

        // Read after the registrations, which allocate too, so the difference covers the delivery
        // alone.
        const uint64_t allocsBefore = mAlloc.GetAllocCount();
        const int64_t liveBefore = mAlloc.GetLiveCount();
        mLog.clear();
        mServer.MessageSend(kId, nullptr, nullptr);
        EXPECT_EQ(mAlloc.GetAllocCount() - allocsBefore, c.mExpectedAllocations);
        // Everything the delivery took is returned; only the removed registration is gone.
        EXPECT_EQ(mAlloc.GetLiveCount(), liveBefore - (first != last ? 1 : 0));

        // All-messages group first, each group newest first; the removed one last of all.
        std::vector<size_t> expected;
        // The test reads i before lowering it, so the body sees the count minus one down to 0 and
        // the unsigned index never wraps inside it.
        for (size_t i = c.mAllMessages; i-- > 0;) expected.push_back(i);
        for (size_t i = handlers.size(); i-- > c.mAllMessages;) expected.push_back(i);
        if (first != last) expected.pop_back();
        // Stops the test on a mismatch, because the loop below indexes the log by the expected
        // length.
        ASSERT_EQ(mLog.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(mLog[i].mHandler, handlers[expected[i]].get()) << "call " << i;
        mServer.Shutdown();
    }
}

TEST_F(MessageServerTest, SnapshotThatCannotGrowStillDeliversWhatFits) {
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
    for (int i = 0; i < 40; ++i) {
        handlers.push_back(std::make_unique<RecordingHandler>('h', &mLog));
        mServer.AddHandler(handlers.back().get(), kId);
    }
    // Set after the 40 registrations, which need memory themselves. The snapshot then cannot grow
    // past its inline 32 entries, so 8 of the 40 handlers are not called.
    mAlloc.FailAfter(0);
    mServer.MessageSend(kId, nullptr, nullptr);
    mAlloc.FailAfter(-1);
    EXPECT_EQ(mLog.size(), Server::kInlineSnapshotCount);
}

// ---------------------------------------------------------------------------------------
// Posting

TEST_F(MessageServerTest, PostedMessagesComeOutByPriorityThenFirstInFirstOut) {
    struct Post {
        uint32_t mId;
        int32_t mPriority;
    };
    struct PostCase {
        std::vector<Post> mPosts;
        std::vector<uint32_t> mExpected;
    };
    // Equal priorities come out oldest first, the reverse of the rule for subscribers. In the last
    // case 2 and 4 share priority 9, then comes 5 at 7, then 1 and 3 at 5.
    const PostCase cases[] = {
        {{{1, 0}, {2, 0}, {3, 0}, {4, 5}}, {4, 1, 2, 3}},
        {{{1, -1}, {2, 0}, {3, -1}, {4, 0}}, {2, 4, 1, 3}},
        {{{1, 5}, {2, 9}, {3, 5}, {4, 9}, {5, 7}}, {2, 4, 5, 1, 3}},
    };
    RecordingHandler w('W', &mLog);
    // One subscriber to all messages sees each id, so its log is the order in which the queue was
    // emptied.
    mServer.AddHandler(&w, kAll);
    for (const PostCase& c : cases) {
        mLog.clear();
        for (const Post& p : c.mPosts) mServer.MessagePost(p.mId, nullptr, p.mPriority, nullptr);
        EXPECT_EQ(mServer.ProcessQueue(), c.mExpected.size());
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        EXPECT_EQ(ids, c.mExpected);
    }
    // The dispatch count runs on across ProcessQueue calls, here over the 4, 4 and 5 posts of the
    // cases.
    EXPECT_EQ(mServer.GetDispatchedCount(), 4u + 4u + 5u);
    EXPECT_EQ(mServer.ProcessQueue(), 0u);
}

TEST_F(MessageServerTest, TargetedMessagesReachOnlyTheirTarget) {
    RecordingHandler subscriber('S', &mLog), target('T', &mLog);
    // S is subscribed both ways and still must stay silent, while T is called without any
    // subscription.
    mServer.AddHandler(&subscriber, kId);
    mServer.AddHandler(&subscriber, kAll);
    mLog.clear();
    mServer.MessageSend(kId, nullptr, &target);
    EXPECT_EQ(RecordingHandler::Names(mLog), "T");
    mServer.MessagePost(kId, nullptr, 0, &target);
    EXPECT_EQ(Process(), "T");
}

TEST_F(MessageServerTest, ProcessQueueDeliversWhatHandlersPostMeanwhile) {
    RecordingHandler h('H', &mLog);
    // 1 posts 2, 2 posts 3, 3 posts nothing.
    h.SetAction([&](RecordingHandler&, uint32_t id, void*) {
        // Each post happens while ProcessQueue is running, and that same call delivers it. The
        // limit on the id ends the chain after three messages.
        if (id < 3) mServer.MessagePost(id + 1, nullptr, 0, nullptr);
    });
    mServer.AddHandler(&h, kAll);
    mServer.MessagePost(1, nullptr, 0, nullptr);
    mLog.clear();
    EXPECT_EQ(mServer.ProcessQueue(), 3u);
    ASSERT_EQ(mLog.size(), 3u);
    EXPECT_EQ(mLog[2].mId, 3u);
    EXPECT_EQ(mServer.ProcessQueue(), 0u);
}

// ---------------------------------------------------------------------------------------
// Reference counting of posted payloads

TEST_F(MessageServerTest, PostedPayloadLivesUntilDeliveryIsOver) {
    std::atomic<int> destroyed{0};
    RecordingHandler h('H', &mLog);
    intptr_t seenValue = 0;
    int32_t seenCount = 0;
    h.SetAction([&](RecordingHandler&, uint32_t, void* data) {
        // The void pointer holds the address of the IMessageRC base, so it must first become that
        // type again. Casting straight to TrackedMessage would skip any adjustment between the
        // base and the whole object.
        auto* message = static_cast<TrackedMessage*>(static_cast<IMessageRC*>(data));
        seenValue = message->GetInt();
        // A count of 1 during the call means the server's reference is the only one; the poster
        // kept none.
        seenCount = message->GetRefCount();
    });
    mServer.AddHandler(&h, kId);
    // Posting hands over the reference the message was created with, so the test does not release
    // it.
    mServer.MessagePost(kId, new TrackedMessage(0x4326CC59, &destroyed), 0, nullptr);
    mServer.MessagePost(99, new TrackedMessage(1, &destroyed), 0, nullptr); // nobody listens
    EXPECT_EQ(destroyed.load(), 0);
    // Counts messages taken from the queue, not handlers called, so the one without a listener is
    // included. Its payload is released all the same.
    EXPECT_EQ(mServer.ProcessQueue(), 2u);
    EXPECT_EQ(seenValue, 0x4326CC59);
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(destroyed.load(), 2);
}

TEST_F(MessageServerTest, HandlerThatKeepsAReferenceKeepsThePayload) {
    std::atomic<int> destroyed{0};
    RecordingHandler h('H', &mLog);
    IMessageRC* kept = nullptr;
    h.SetAction([&](RecordingHandler&, uint32_t, void* data) {
        kept = static_cast<IMessageRC*>(data);
        // The server drops its own reference after the delivery, so a handler that wants the
        // payload longer must take one before it returns.
        kept->AddRef();
    });
    mServer.AddHandler(&h, kId);
    mServer.MessagePost(kId, new TrackedMessage(5, &destroyed), 0, nullptr);
    mServer.ProcessQueue();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(kept->Release(), 0);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(MessageServerTest, ShutdownAndDestructionReleaseUndeliveredPayloads) {
    std::atomic<int> destroyed{0};
    RecordingHandler h('H', &mLog);
    mServer.AddHandler(&h, kId);
    mServer.MessagePost(kId, new TrackedMessage(1, &destroyed), 0, nullptr);
    // An entry without payload sits between the two others, so the release at shutdown must cope
    // with null.
    mServer.MessagePost(kId, nullptr, 0, nullptr);
    mServer.MessagePost(kId, new TrackedMessage(2, &destroyed), 3, nullptr);
    EXPECT_TRUE(mServer.Shutdown());
    EXPECT_EQ(destroyed.load(), 2);
    EXPECT_EQ(mServer.ProcessQueue(), 0u);
    EXPECT_EQ(h.GetCallCount(), 0);
    EXPECT_FALSE(mServer.RemoveHandler(&h, kId));

    // Still usable after Shutdown; its destructor releases what is left and returns all
    // its memory.
    CountingAllocator alloc;
    {
        // The inner block destroys the server before the checks. One message is still queued then,
        // which raises the count from 2 to 3 without calling the handler.
        Server server(&alloc);
        for (uint32_t id = 1; id <= 50; ++id) server.AddHandler(&h, id); // several rehashes
        server.MessagePost(3, new TrackedMessage(3, &destroyed), 0, nullptr);
    }
    EXPECT_EQ(destroyed.load(), 3);
    EXPECT_EQ(alloc.GetLiveCount(), 0);
    EXPECT_EQ(h.GetCallCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Threads

TEST_F(MessageServerTest, PostsFromOtherThreadsArriveOnTheOwnerInOrderPerThread) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::atomic<int> destroyed{0};
    std::vector<int> nextExpected(kThreads, 0);
    int received = 0;
    int outOfOrder = 0;
    int wrongThread = 0;
    const std::thread::id owner = std::this_thread::get_id();

    RecordingHandler h('H');
    // The counters are plain ints because the handler should run only inside ProcessQueue on this
    // thread; wrongThread checks just that.
    h.SetAction([&](RecordingHandler&, uint32_t id, void* data) {
        const intptr_t value = static_cast<TrackedMessage*>(static_cast<IMessageRC*>(data))->GetInt();
        // Each poster uses its own id, 100 plus its index, so the id tells which sequence a value
        // belongs to.
        const int thread = static_cast<int>(id - 100);
        if (std::this_thread::get_id() != owner) ++wrongThread;
        if (value != nextExpected[thread]) ++outOfOrder;
        // Continues from the value received, so one gap is counted once and not again for each
        // later message.
        nextExpected[thread] = static_cast<int>(value) + 1;
        ++received;
    });
    for (int t = 0; t < kThreads; ++t) mServer.AddHandler(&h, 100 + t);

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, since the loop variable changes while the threads run.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                mServer.MessagePost(100 + t, new TrackedMessage(i, &destroyed), 0, nullptr);
            // Raised after the thread's last post, so once all four have done it nothing more can
            // arrive.
            finished.fetch_add(1);
        });
    }
    // The owner keeps processing while the others post.
    uint32_t taken = 0;
    while (finished.load() < kThreads) {
        taken += mServer.ProcessQueue();
        std::this_thread::yield();
    }
    for (auto& poster : posters) poster.join();
    // Posts may have come in between the last ProcessQueue call and the end of the loop, and this
    // call collects them.
    taken += mServer.ProcessQueue();

    EXPECT_EQ(taken, static_cast<uint32_t>(kThreads * kPerThread));
    EXPECT_EQ(received, kThreads * kPerThread);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(wrongThread, 0);
    EXPECT_EQ(destroyed.load(), kThreads * kPerThread);
}

// The state letter of a thread of this process ('R' running, 'S' asleep, ...); 0 once it is gone.
char ThreadState(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(in, line);
    // The line reads "id (name) state ...", and the name may itself contain spaces or brackets, so
    // the last bracket is the one to look for. The state stands two places after it. A file that
    // cannot be opened leaves the line empty, which gives 0.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

TEST_F(MessageServerTest, LockNestsAndIgnoresUnbalancedRelease) {
    EXPECT_EQ(mServer.Lock(true), 1u);
    EXPECT_EQ(mServer.Lock(true), 2u);
    // While held, another thread cannot post: it goes to sleep in the post, and posts once the
    // locks are released.
    std::atomic<pid_t> poster{0};
    std::atomic<bool> posted{false};
    std::thread other([&] {
        // The directories under /proc/self/task are named by the kernel's thread id, which
        // std::thread does not give.
        poster = static_cast<pid_t>(::syscall(SYS_gettid));
        mServer.MessagePost(kId, nullptr, 0, nullptr);
        posted = true;
    });
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return poster.load() != 0; }));
    // Leaves the loop also when the post got through or the thread ended, so a lock that does not
    // hold fails the check below and does not hang the test.
    while (!posted.load() && ThreadState(poster.load()) != 'S' && ThreadState(poster.load()) != 0)
        std::this_thread::yield();
    EXPECT_FALSE(posted.load());
    EXPECT_EQ(mServer.Lock(false), 1u);
    EXPECT_FALSE(posted.load());  // still held once
    EXPECT_EQ(mServer.Lock(false), 0u);
    EXPECT_EQ(mServer.Lock(false), 0u); // not held: nothing to release
    // Only after the join is the post certain to be finished, so the flag and the queue are
    // checked after it.
    other.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(mServer.ProcessQueue(), 1u);
}

} // namespace
