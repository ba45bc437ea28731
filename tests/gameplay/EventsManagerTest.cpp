/*
 * Checks how rules, conditions and actions combine when a trigger fires, using two small fakes in
 * place of game logic. Each fake reports through a pointer into the test's own locals, so results
 * stay readable after the object has been handed over. Firing a trigger on the manager walks its
 * rules, a rule asks its conditions, and an action that runs appends to the log. Rules remember
 * which actions they have spent, so the order of firings within a test matters.
 */
#include "gameplay/EventsManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zazi::RivoriApp::EventsManager;
using Zazi::RivoriApp::GameEventRule;

// A condition with a fixed answer that counts how often it is asked, and which trigger flags it
// saw last.
struct FixedCondition : Zazi::RivoriApp::IGameEventCondition {
    FixedCondition(bool answer, int* asked) : mAnswer(answer), mAsked(asked) {}
    // Ignores the engine and all three flags, which is why a test can pass nullptr and false for
    // them.
    bool Evaluate(Zazi::VududaDezor::FervoEngine*, bool, bool, bool) override {
        ++*mAsked;
        return mAnswer;
    }
    bool mAnswer;
    int* mAsked;
};

// An action that writes its number and the trigger id into a shared log.
struct LoggedAction : Zazi::RivoriApp::IGameEventAction {
    LoggedAction(int number, std::vector<std::pair<int, uint32_t>>* log) : mNumber(number), mLog(log) {}
    void Run(uint32_t trigger) override { mLog->push_back({mNumber, trigger}); }
    int mNumber;
    std::vector<std::pair<int, uint32_t>>* mLog;
};

TEST(EventsManagerTest, WithoutRulesNoTriggerFires) {
    EventsManager events;
    EXPECT_FALSE(events.FireTrigger415());
    EXPECT_FALSE(events.FireTrigger416());
    EXPECT_FALSE(events.FireTrigger417());
    EXPECT_FALSE(events.FireTrigger418());
}

TEST(EventsManagerTest, ARuleRunsOneActionPerFiringThenLetsTheNextRuleTry) {
    EventsManager events;
    std::vector<std::pair<int, uint32_t>> log;
    int askedFirst = 0, askedSecond = 0;
    auto* first = new GameEventRule(true);
    first->AddCondition(new FixedCondition(true, &askedFirst));
    first->AddAction(new LoggedAction(1, &log));
    first->AddAction(new LoggedAction(2, &log));
    auto* second = new GameEventRule(true);
    second->AddCondition(new FixedCondition(true, &askedSecond));
    second->AddAction(new LoggedAction(3, &log));
    events.AddRule(first);
    events.AddRule(second);

    EXPECT_TRUE(events.FireTrigger416());
    EXPECT_TRUE(events.FireTrigger417());
    // Must be checked before 418 fires, because that firing moves on to the second rule and asks
    // its condition.
    EXPECT_EQ(askedSecond, 0) << "the walk stops at the first rule that ran";
    EXPECT_TRUE(events.FireTrigger418()) << "the spent rule passes on to the next";
    EXPECT_TRUE(first->IsDone());
    // Trigger 416 spends action 1 and 417 action 2, so 418 falls through to action 3 of the second
    // rule.
    const std::vector<std::pair<int, uint32_t>> expected = {{1, 416u}, {2, 417u}, {3, 418u}};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(events.FireTrigger415()) << "every rule is spent";

    events.ResetRules();
    EXPECT_TRUE(events.FireTrigger415()) << "a restart makes the rules fresh";
    EXPECT_EQ(log.back(), (std::pair<int, uint32_t>{1, 415u}));
}

TEST(EventsManagerTest, ConditionsCombineByAndOrOrAndAreAllAsked) {
    struct Case {
        bool all;
        bool a, b;
        bool fires;
    };
    // Columns are all, a, b, fires. The mixed rows separate the modes: true with false fires under
    // OR but not under AND.
    const Case cases[] = {
        {true, true, true, true},   {true, true, false, false},  {true, false, true, false},
        {false, false, true, true}, {false, true, false, true},  {false, false, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, uint32_t>> log;
        int askedA = 0, askedB = 0;
        // Built anew for each case, since a rule whose single action has run would be spent.
        GameEventRule rule(c.all);
        rule.AddCondition(new FixedCondition(c.a, &askedA));
        rule.AddCondition(new FixedCondition(c.b, &askedB));
        rule.AddAction(new LoggedAction(1, &log));
        EXPECT_EQ(rule.Evaluate(nullptr, false, false, false, 415), c.fires)
            << (c.all ? "AND " : "OR ") << c.a << " " << c.b;
        EXPECT_EQ(askedA + askedB, 2) << "no condition is skipped";
    }
    // AND over an empty list could count as true; this pins the opposite result.
    GameEventRule noConditions(true);
    std::vector<std::pair<int, uint32_t>> log;
    noConditions.AddAction(new LoggedAction(1, &log));
    EXPECT_FALSE(noConditions.Evaluate(nullptr, false, false, false, 415)) << "a rule without conditions never runs";
}

} // namespace
