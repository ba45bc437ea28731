#include "game/fervo/WildCardPicks.h"
#include "game/core/RivoriRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Zazi::RivoriApp::WildCardPicks;

// Where each pick must come from: 'L' the locked list, 'U' the unlocked list, '-' none.
struct PicksCase {
    std::vector<int32_t> unlocked;
    std::vector<int32_t> locked;
    const char* sources;
};

TEST(WildCardPicksTest, EachPickComesFromItsListWithoutRepeats) {
    const std::vector<int32_t> u = {1, 3, 4, 5};
    const PicksCase cases[] = {
        {u, {10, 11, 12, 13}, "LLL"},
        {u, {10, 11, 12}, "LLU"},
        {u, {10, 11}, "UUL"},
        {u, {10}, "UUL"},
        {u, {}, "UUU"},
        // Too few candidates: a list that runs dry hands its draw to the other, then none.
        {{1}, {}, "U--"},
        {{}, {10, 11}, "LL-"},
        {{}, {}, "---"},
        {{1, 3}, {10}, "UUL"},
        {{1}, {10, 11, 12}, "LLU"},
        {{}, {10, 11, 12}, "LLL"},
    };
    for (uint32_t seed : {1u, 77u, 123456u}) {
        for (const PicksCase& c : cases) {
            Zazi::RivoriCore::RivoriRand random(seed);
            const WildCardPicks::Picks picks = WildCardPicks::Draw(c.unlocked, c.locked, random);
            std::set<int32_t> seen;
            for (int i = 0; i < WildCardPicks::kPickCount; ++i) {
                const int32_t id = picks[static_cast<size_t>(i)];
                const std::vector<int32_t>& list = c.sources[i] == 'L' ? c.locked : c.unlocked;
                if (c.sources[i] == '-') {
                    EXPECT_EQ(id, WildCardPicks::kNone) << "pick " << i << " of " << c.sources;
                    continue;
                }
                EXPECT_NE(std::find(list.begin(), list.end(), id), list.end())
                    << "pick " << i << " of " << c.sources << " seed " << seed << " gave " << id;
                EXPECT_TRUE(seen.insert(id).second) << "a repeat in " << c.sources;
            }
        }
    }
}

// The game's random source decides the picks: a game replayed from its seed gets the same
// three, and over many draws from a running source every candidate comes up in every place,
// so no candidate is favoured by its place in the list.
TEST(WildCardPicksTest, TheSeedDecidesThePicksAndEveryCandidateComesUp) {
    const std::vector<int32_t> unlocked = {1, 3, 4, 5, 6, 9}, locked = {10, 11, 12, 13, 14};
    Zazi::RivoriCore::RivoriRand first(42), second(42);
    EXPECT_EQ(WildCardPicks::Draw(unlocked, locked, first), WildCardPicks::Draw(unlocked, locked, second));

    std::set<int32_t> seen[WildCardPicks::kPickCount];
    std::set<WildCardPicks::Picks> draws;
    Zazi::RivoriCore::RivoriRand random(7);
    for (int draw = 0; draw < 300; ++draw) {
        const WildCardPicks::Picks picks = WildCardPicks::Draw(unlocked, locked, random);
        draws.insert(picks);
        for (int i = 0; i < WildCardPicks::kPickCount; ++i) seen[i].insert(picks[static_cast<size_t>(i)]);
    }
    const std::set<int32_t> all(locked.begin(), locked.end());
    for (int i = 0; i < WildCardPicks::kPickCount; ++i) EXPECT_EQ(seen[i], all) << "pick " << i;
    EXPECT_GT(draws.size(), 20u) << "the draws differ";
}

} // namespace
