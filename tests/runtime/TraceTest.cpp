/*
 * Exercises trace points, the table that switches them and the formatter that lays out their text.
 * A traced message runs from a TraceHelper through the global tracer to standard output, and for
 * alerting kinds also to the alert hook, whose answer comes back as the result of Trace. Tracer,
 * helper table and hook sit in global slots shared by the tests, so a test that switches the
 * shared table off switches it on again, and the fixture puts the saved hook back. Shutdown cannot
 * be undone within a process, which is why its test runs in a child.
 */
#include "runtime/LogFormatterSimple.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"
#include "runtime/TraceHelperTable.h"
#include "runtime/Tracer.h"

#include "support/CountingAllocator.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Zazi::Trace;

namespace {

using TestSupport::StdoutCapture;

const SourceLocation kLocation{"Board.cpp", 42, "DropPiece"};

std::string Location() { return "Board.cpp(42): DropPiece\n"; }


// Reached by the hook through userData. It is a member of the fixture, which GoogleTest builds
// anew for each test, so the count starts at 0 every time.
struct HookCall {
    int mCount = 0;
    std::string mTitle;
    std::string mMessage;
    // Handed back by Trace as its result: 1 leaves the trace point on, 2 turns it off.
    int32_t mAnswer = 1;
    TraceHelper* mNested = nullptr; // traced from inside the hook
    // Starts at -1 so that a nested trace that was dropped, which answers 0, can be told from one
    // that was not attempted.
    int32_t mNestedResult = -1;
};

// Title and message are copied into strings, so the tests can read them after the hook has
// returned. The nested trace runs before the answer is given, while the outer Trace call is still
// in progress.
int32_t RecordingAlert(const char* title, const char* message, void* userData) {
    auto* call = static_cast<HookCall*>(userData);
    ++call->mCount;
    call->mTitle = title;
    call->mMessage = message;
    if (call->mNested) call->mNestedResult = call->mNested->Trace("nested");
    return call->mAnswer;
}

// Every test runs with the tracer in place (as after the platform's set-up) and with a
// recording alert hook, restored afterwards.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_EQ(GetTraceServer(), nullptr); // nothing offers the trace-server interface
        AlertHook* hook = GetAlertHook();
        ASSERT_NE(hook, nullptr);
        mSavedHook = *hook;
        *hook = AlertHook{RecordingAlert, &mHook};
    }
    // Without this the global slot would still point at mHook after the fixture is destroyed.
    void TearDown() override { *GetAlertHook() = mSavedHook; }

    HookCall mHook;
    AlertHook mSavedHook{};
};

} // namespace

TEST_F(TraceTest, DefaultsByKind) {
    struct Case {
        int32_t kind;
        const char* name;
        int32_t level;
        const char* expectedName;
        int32_t expectedFlags;
        int32_t expectedLevel;
    };
    // A level of 0 asks for the default of the kind: 150 for kinds 0, 1 and 3, 25 for kind 2, and
    // 0 for the unknown kinds. Any other level is kept as given, even 300. A null name falls back
    // in the same way.
    const Case cases[] = {
        {0, nullptr, 0, "Assert", 3, 150},   {0, "Mine", 60, "Mine", 3, 60},
        {1, nullptr, 0, "Verify", 3, 150},   {1, nullptr, 5, "Verify", 3, 5},
        {2, nullptr, 0, "<Unknown>", 1, 25}, {2, "Net", 80, "Net", 1, 80},
        {3, nullptr, 10, "Fail", 3, 150},    {3, "Load", 0, "Load", 3, 150},
        {7, nullptr, 0, "<Unknown>", 1, 0},  {-1, nullptr, 300, "<Unknown>", 1, 300},
    };
    for (const Case& c : cases) {
        TraceHelper helper(c.kind, c.name, c.level, kLocation);
        EXPECT_EQ(helper.GetKind(), c.kind);
        EXPECT_STREQ(helper.GetName(), c.expectedName) << c.kind;
        EXPECT_EQ(helper.GetOutputFlags(), c.expectedFlags) << c.kind;
        EXPECT_EQ(helper.GetLevel(), c.expectedLevel) << c.kind << " " << c.level;
        EXPECT_EQ(helper.GetLocation()->mLine, 42);
        EXPECT_TRUE(helper.IsTracing());
    }
}

TEST_F(TraceTest, OutputLines) {
    struct Case {
        int32_t level;
        const char* text;
        std::string expected;
    };
    // The location line starts at level 100: 99 gives the message alone, 100 adds the location. A
    // line end is added to text that lacks one, so "line\n" does not gain a second.
    const Case cases[] = {
        {25, "abc", "abc\n"},
        {150, "abc", "abc\n" + Location()},
        {25, "line\n", "line\n"},   // already ended
        {25, "", ""},               // nothing at all
        {150, "", Location()},      // the location line still comes
        {99, "x", "x\n"},
        {100, "x", "x\n" + Location()},
    };
    for (const Case& c : cases) {
        TraceHelper helper(2, "Test", c.level, kLocation);
        ASSERT_TRUE(helper.IsTracing());
        // A new capture for each row, so that Take returns the output of a single call.
        StdoutCapture capture;
        EXPECT_EQ(helper.Trace("%s", c.text), 0);
        EXPECT_EQ(capture.Take(), c.expected) << c.level << " '" << c.text << "'";
    }
    // An empty location still gives a well-formed line.
    TraceHelper bare(2, "Test", 100, SourceLocation{"", 0, ""});
    StdoutCapture capture;
    bare.Trace("done %d", 3);
    // With an empty file name and function, what remains is the line number in brackets, the colon
    // and the space after it.
    EXPECT_EQ(capture.Take(), "done 3\n(0): \n");
    EXPECT_EQ(mHook.mCount, 0); // plain traces never alert
}

TEST_F(TraceTest, LongMessagesAreDroppedWhole) {
    // The explicit level of 25 replaces the default of 150, so no location line follows and the
    // output is exactly the message and its line end.
    TraceHelper helper(0, nullptr, 25, kLocation); // alerting, so the answer shows delivery
    // 2047 characters and the terminating null make 2048 bytes. One character more is the first
    // length that is dropped, and it is dropped rather than cut short.
    const std::string fits(2047, 'x');
    const std::string tooLong(2048, 'y');
    {
        StdoutCapture capture;
        EXPECT_EQ(helper.Trace("%s", fits.c_str()), 1);
        EXPECT_EQ(capture.Take(), fits + "\n");
        EXPECT_EQ(mHook.mMessage, fits);
    }
    {
        StdoutCapture capture;
        EXPECT_EQ(helper.Trace("%s", tooLong.c_str()), 0);
        EXPECT_EQ(capture.Take(), "");
        // Still 1 from the message that fitted: a dropped message does not reach the hook either.
        EXPECT_EQ(mHook.mCount, 1);
    }
    EXPECT_TRUE(helper.IsTracing());
}

TEST_F(TraceTest, AlertHookAnswers) {
    // Level 0 gives kind 1 its default of 150, so the printed text carries the location line,
    // while the hook receives the bare message without location or line end.
    TraceHelper helper(1, nullptr, 0, kLocation);
    TraceHelper inner(2, nullptr, 0, kLocation);
    mHook.mNested = &inner;
    {
        StdoutCapture capture;
        EXPECT_EQ(helper.Trace("bad value %d", 5), 1);
        // The nested trace from inside the hook is dropped, not interleaved.
        EXPECT_EQ(capture.Take(), "bad value 5\n" + Location());
    }
    EXPECT_EQ(mHook.mCount, 1);
    EXPECT_EQ(mHook.mTitle, "Alert");
    EXPECT_EQ(mHook.mMessage, "bad value 5");
    EXPECT_EQ(mHook.mNestedResult, 0);
    EXPECT_TRUE(helper.IsTracing());

    // Bit 1 in the answer turns the trace point off for good.
    mHook.mNested = nullptr;
    // The call that receives this answer still returns it; the trace point is off from then on.
    mHook.mAnswer = 2;
    {
        StdoutCapture capture;
        EXPECT_EQ(helper.Trace("again"), 2);
        capture.Take();
    }
    EXPECT_FALSE(helper.IsTracing());
    // Other trace points stay live.
    EXPECT_TRUE(inner.IsTracing());
}

TEST_F(TraceTest, TableKeepsTracePointsInOrder) {
    // A second table beside the global one, so switching it does not touch other trace points. It
    // starts uncounted, so the AddRef must come first for the Release below to reach 0 and destroy
    // it.
    auto* table = new (nullptr, "ZaziTrace/TraceHelperTable") TraceHelperTable();
    ASSERT_NE(table, nullptr);
    table->AddRef();
    {
        // The trace points are declared outside the table's lifetime on purpose: the last Release
        // detaches b, which must still exist then and is checked afterwards.
        TraceHelper a(2, "A", 0, kLocation), b(2, "B", 0, kLocation), c(2, "C", 0, kLocation);
        auto* tracer = static_cast<ITracer*>(GetTracerSlot()->mTracer);
        table->AddHelper(&a);
        table->AddHelper(&b);
        EXPECT_EQ(table->GetHelperCount(), 2u);

        table->RemoveHelper(&c); // not registered here: nothing changes
        EXPECT_EQ(table->GetHelperCount(), 2u);

        // A table without a tracer silences what it holds; handing one over revives them.
        EXPECT_FALSE(a.IsTracing());
        table->SetTracer(tracer);
        EXPECT_TRUE(a.IsTracing());
        EXPECT_TRUE(b.IsTracing());

        table->SetAllEnabled(false);
        EXPECT_FALSE(a.IsTracing());
        EXPECT_FALSE(b.IsTracing());
        // c was not added to this table, so switching the table off leaves it live.
        EXPECT_TRUE(c.IsTracing());
        table->SetAllEnabled(true);

        table->RemoveHelper(&a);
        EXPECT_EQ(table->GetHelperCount(), 1u);
        EXPECT_FALSE(a.IsTracing());
        // A refresh reaches what the table still holds: b stays live, and the removed a is not
        // revived.
        table->RefreshHelpers();
        EXPECT_TRUE(b.IsTracing());
        EXPECT_FALSE(a.IsTracing());

        // Going away, the table detaches what it still holds.
        EXPECT_EQ(table->Release(), 0);
        EXPECT_FALSE(b.IsTracing());
    }
}

TEST_F(TraceTest, CreateHelperRegistersWithTheTable) {
    ITraceHelperTable* table = GetTraceHelperTableSlot()->mTable;
    ASSERT_NE(table, nullptr);
    TraceHelper* helper = table->CreateHelper(2, "Made", 0, kLocation);
    ASSERT_NE(helper, nullptr);
    // The level of 0 passed above became the default for kind 2, as with a helper built directly.
    EXPECT_EQ(helper->GetLevel(), 25);
    EXPECT_TRUE(helper->IsTracing()); // registration handed it the tracer
    table->SetAllEnabled(false);
    EXPECT_FALSE(helper->IsTracing());
    // The table is the global one, so it has to be switched on again before other tests use it.
    // The caller owns the helper and deletes it.
    table->SetAllEnabled(true);
    delete helper; // unregisters
    table->SetAllEnabled(false); // would touch freed memory if it had not
    table->SetAllEnabled(true);
}

namespace {

int gArgumentEvaluations = 0;

// Has a side effect and returns the running count, so both the printed text and the counter show
// whether the macro evaluated its argument.
int CountEvaluation() { return ++gArgumentEvaluations; }

void TracedFunction() { ZAZI_TRACE(kTraceKindTrace, "Macro", 0, "evaluated %d", CountEvaluation()); }

} // namespace

TEST_F(TraceTest, CallSiteMacroEvaluatesOnlyLiveTracePoints) {
    // Reset here so that the expected numbers also hold when the test is repeated in one process.
    gArgumentEvaluations = 0;
    {
        StdoutCapture capture;
        TracedFunction();
        TracedFunction();
        EXPECT_EQ(capture.Take(), "evaluated 1\nevaluated 2\n");
    }
    ITraceHelperTable* table = GetTraceHelperTableSlot()->mTable;
    table->SetAllEnabled(false);
    // With the table off the argument is not evaluated, so the counter stays at 2 after three
    // calls.
    TracedFunction();
    table->SetAllEnabled(true);
    EXPECT_EQ(gArgumentEvaluations, 2);
}

TEST_F(TraceTest, InterfaceIds) {
    Tracer* tracer = static_cast<Tracer*>(GetTracerSlot()->mTracer);
    ITraceHelperTable* table = GetTraceHelperTableSlot()->mTable;
    auto* formatter = new (nullptr, "ZaziTrace/LogFormatterSimple") LogFormatterSimple();
    formatter->AddRef();
    struct Case {
        IUnknown32* object;
        uint32_t id;
        bool answered;
    };
    // All three objects answer 0xEE3F516E. Beyond that each refuses an id that another one
    // answers: the formatter refuses the tracer's, the tracer the table's, and the table the
    // formatter's.
    const Case cases[] = {
        {formatter, 0x6E9F4237u, true}, {formatter, 0x0E9F1FF0u, true}, {formatter, 0xEE3F516Eu, true},
        {formatter, 0x6C7CA8E4u, false}, {tracer, 0x6C7CA8E4u, true},   {tracer, 0xEE3F516Eu, true},
        {tracer, 0x23AB34A1u, false},   {tracer, 0x6E8D0051u, false},  {table, 0x6E8D0051u, true},
        {table, 0xEE3F516Eu, true},     {table, 0x6E9F4237u, false},   {table, 0u, false},
    };
    for (const Case& c : cases) {
        void* answer = c.object->AsInterface(c.id);
        EXPECT_EQ(answer != nullptr, c.answered) << std::hex << c.id;
        if (answer) {
            // The answer must be the very address of the object, not that of a base at some
            // offset.
            EXPECT_EQ(answer, static_cast<void*>(c.object));
        }
    }
    // One AddRef and one Release end at 0 although the formatter answered three queries, so
    // AsInterface adds no reference that the caller would have to release.
    EXPECT_EQ(formatter->Release(), 0);
}

TEST(LogFormatterSimple, FormatsRecords) {
    TestSupport::CountingAllocator allocator;
    // The allocator is given twice: to operator new for the block of the object itself, and to the
    // constructor for the text the formatter allocates later.
    auto* formatter = new (&allocator, "ZaziTrace/LogFormatterSimple") LogFormatterSimple(&allocator);
    ASSERT_NE(formatter, nullptr);
    formatter->AddRef();
    TraceHelper low(2, nullptr, 25, kLocation);
    TraceHelper high(2, nullptr, 150, kLocation);

    EXPECT_STREQ(formatter->FormatRecord({"abc", &low}), "abc\n");
    EXPECT_STREQ(formatter->FormatRecord({"", &low}), "\n"); // an empty message is a lone line end
    EXPECT_STREQ(formatter->FormatRecord({"done\n", &high}), ("done\n" + Location()).c_str());
    // A null message counts as an empty one, and a null helper means no location line.
    EXPECT_STREQ(formatter->FormatRecord({nullptr, nullptr}), "\n");

    // Beyond the in-place storage the text grows from the formatter's allocator.
    const std::string big(5000, 'z');
    const uint64_t before = allocator.GetAllocCount();
    EXPECT_EQ(formatter->FormatRecord({big.c_str(), &high}), big + "\n" + Location());
    EXPECT_GT(allocator.GetAllocCount(), before);
    // The earlier 5000 characters leave nothing behind in the next, shorter record.
    EXPECT_STREQ(formatter->FormatRecord({"short", &low}), "short\n");

    formatter->SetName("Console");
    // GetName points into the formatter's own text, so a SetName that released the old name before
    // copying would read freed memory here.
    formatter->SetName(formatter->GetName()); // its own text: unchanged
    EXPECT_STREQ(formatter->GetName(), "Console");
    ILogFormatter* clone = formatter->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Console");
    EXPECT_EQ(static_cast<LogFormatterSimple*>(clone)->GetAllocator(), &allocator);
    EXPECT_EQ(clone->AddRef(), 1); // a clone starts uncounted
    EXPECT_EQ(clone->Release(), 0);
    EXPECT_EQ(formatter->AddRef(), 2);
    EXPECT_EQ(formatter->Release(), 1);
    EXPECT_EQ(formatter->Release(), 0);

    // Every block came with the header and went back to the allocator it came from.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
    const auto requests = allocator.GetRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].mName, "ZaziTrace/LogFormatterSimple");
    // The first request is the block of the formatter itself: the object plus a header of 16
    // bytes.
    EXPECT_EQ(requests[0].mSize, sizeof(LogFormatterSimple) + 16);
    EXPECT_EQ(requests[0].mFlags, 0u);
}

TEST(LogFormatterSimple, OutOfMemoryKeepsWorking) {
    TestSupport::CountingAllocator allocator;
    LogFormatterSimple* formatter = new (&allocator, "ZaziTrace/LogFormatterSimple") LogFormatterSimple(&allocator);
    ASSERT_NE(formatter, nullptr);
    formatter->AddRef();
    // Failure starts after the formatter has been built, so it hits the growth of the text and the
    // clone, not the construction.
    allocator.FailAfter(0);
    TraceHelper low(2, nullptr, 25, kLocation);
    const std::string big(5000, 'z');
    const std::string output = formatter->FormatRecord({big.c_str(), &low});
    EXPECT_LT(output.size(), 2048u); // could not grow: no overrun of the in-place text
    EXPECT_STREQ(formatter->FormatRecord({"ok", &low}), "ok\n");
    EXPECT_EQ(formatter->Clone(), nullptr);
    allocator.FailAfter(-1);
    EXPECT_EQ(formatter->Release(), 0);
    // The failed growth and the failed clone leave no block behind.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

// Shutdown is for good, so it runs in a child process of its own.
TEST(TraceShutdownDeathTest, SilencesEveryTracePoint) {
    // In this style the child runs the test program afresh instead of continuing from a bare fork,
    // and the shutdown stays inside it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations that fail in the child would not be reported by the parent, so the checks are
    // gathered in one flag, and the exit code and the text on stderr carry the result back.
    EXPECT_EXIT(
        {
            GetTraceServer();
            TraceHelper before(2, nullptr, 0, kLocation);
            auto* made = GetTraceHelperTableSlot()->mTable->CreateHelper(2, nullptr, 0, kLocation);
            bool ok = before.IsTracing() && !IsShutDown();
            Shutdown();
            ok = ok && IsShutDown() && GetTraceServer() == nullptr;
            ok = ok && GetTraceHelperTableSlot()->mTable == nullptr && GetTracerSlot()->mTracer == nullptr;
            // Made afterwards: silent even once a tracer is created by hand.
            TraceHelper after(0, nullptr, 0, kLocation);
            CreateTracer(GetTracerSlot());
            ok = ok && !after.IsTracing() && after.Trace("x") == 0;
            // Made before: detached, so silent rather than writing through a freed tracer.
            ok = ok && !before.IsTracing() && before.Trace("y") == 0 && made->Trace("z") == 0;
            delete made; // skips unregistering
            std::fprintf(stderr, ok ? "silent\n" : "still tracing\n");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "silent");
}
