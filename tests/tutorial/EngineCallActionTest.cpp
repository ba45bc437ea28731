// The tutorial's engine-call action on a built engine: each kind's effect on directed mode, the
// cells open to taps and the ghost-choice count, and the kinds that change nothing.
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"
#include "runtime/MessageServer.h"
#include "support/BuiltEngineFixture.h"
#include "tutorial/ScriptActions.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Zazi::RivoriApp::Scripting::DoCallFervoEngineFunction;
using Zazi::RivoriCore::OneInputTimeLimits;
using Zazi::RivoriCore::RivoriCore;

// Compares the engine's state after each action with a full expected picture, so an action that
// changes too much fails as surely as one that changes too little.
class EngineCallActionTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        // The choice override sits in an instance reached through GetInstance, not in the engine.
        // It is read before Build so that the value put back is the one from before this test's
        // engine existed.
        mSaved = OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride();
        Build();
    }
    void TearDown() override {
        // The last case leaves the override at 1. Without this line that value would carry over to
        // later tests in the same process.
        OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(mSaved);
        TestSupport::BuiltEngineFixture::TearDown();
    }
    // Collects the columns the engine doesn't report as blocked. Comparing whole sets catches a
    // column left open by mistake, not just one wrongly closed.
    std::set<int32_t> OpenColumns() const {
        std::set<int32_t> open;
        for (int32_t column = 0; column < RivoriCore::kBlockColumns; ++column)
            if (!mEngine->IsColumnBlocked(column)) open.insert(column);
        return open;
    }
    std::set<int32_t> OpenRows() const {
        std::set<int32_t> open;
        for (int32_t row = 0; row < RivoriCore::kBlockRows; ++row)
            if (!mEngine->IsRowBlocked(row)) open.insert(row);
        return open;
    }
    int32_t mSaved = -1;
};

TEST_F(EngineCallActionTest, EachKindSteersTheEngineAsItsNumberSays) {
    std::set<int32_t> allColumns;
    std::set<int32_t> allRows;
    for (int32_t i = 0; i < RivoriCore::kBlockColumns; ++i) allColumns.insert(i);
    for (int32_t i = 0; i < RivoriCore::kBlockRows; ++i) allRows.insert(i);
    struct Case {
        const char* name;
        int32_t kind;
        // An argument of -1 opens nothing: kind 4 with {2, 5, 7, -1} opens three columns.
        int32_t arguments[4];
        bool directed;
        std::set<int32_t> columns;
        std::set<int32_t> rows;
        // 1 offers one ghost; -1 means no override, so the designer's count applies.
        int32_t choiceOverride;
    };
    // In this order: each case starts from what the one before left.
    const Case cases[] = {
        {"directed mode starts, one ghost offered", 0, {-1, -1, -1, -1}, true, allColumns, allRows, 1},
        {"three columns open", 4, {2, 5, 7, -1}, true, {2, 5, 7}, allRows, 1},
        {"four rows open", 5, {0, 1, 18, -1}, true, {2, 5, 7}, {0, 1, 18}, 1},
        {"the designer's ghost count", 7, {-1, -1, -1, -1}, true, {2, 5, 7}, {0, 1, 18}, -1},
        {"a tutorial setting the engine does not keep", 2, {4, -1, -1, -1}, true, {2, 5, 7}, {0, 1, 18}, -1},
        {"an interval the engine does not keep", 8, {-1, -1, -1, -1}, true, {2, 5, 7}, {0, 1, 18}, -1},
        {"an unknown kind", 11, {0, 0, 0, 0}, true, {2, 5, 7}, {0, 1, 18}, -1},
        {"one ghost again", 10, {-1, -1, -1, -1}, true, {2, 5, 7}, {0, 1, 18}, 1},
        {"every cell open", 3, {-1, -1, -1, -1}, true, allColumns, allRows, 1},
        {"directed mode ends", 1, {-1, -1, -1, -1}, false, allColumns, allRows, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh action on the same engine, so what carries over is the state of
        // the engine and of the choice override. After kind 4 opens columns 2, 5 and 7, kind 5
        // narrows the rows alone, and the columns stay as they were until kind 3.
        DoCallFervoEngineFunction action(mEngine.get(), c.kind, c.arguments[0], c.arguments[1], c.arguments[2], c.arguments[3]);
        action.Run();
        EXPECT_EQ(mEngine->IsDirectedMode(), c.directed);
        EXPECT_EQ(OpenColumns(), c.columns);
        EXPECT_EQ(OpenRows(), c.rows);
        EXPECT_EQ(OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride(), c.choiceOverride);
    }
    // Without an engine nothing is called.
    DoCallFervoEngineFunction(nullptr, DoCallFervoEngineFunction::kStartDirectedMode).Run();
    // The last case ended directed mode, so the flag would show it if the action without an engine
    // had started the mode after all.
    EXPECT_FALSE(mEngine->IsDirectedMode());
}

} // namespace
