#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/layout/BidiAnalysis.h"
#include "text/layout/CharAnalysis.h"
#include "text/layout/UnicodeProperties.h"

using namespace Zazi::Text;

namespace {

std::vector<int> Levels(int base, const std::u16string& text) {
    std::vector<CharAnalysis> rec(text.size());
    BidiResolveLevels(base, text.data(), rec.data(), int(text.size()));
    std::vector<int> levels;
    for (const CharAnalysis& r : rec)
        levels.push_back(r.GetLevel());
    return levels;
}

// Built unit by unit: g++ 12 at -O2 reports false array bounds for short literal copies.
std::u16string U(const char16_t* s) {
    std::u16string out;
    while (*s)
        out.push_back(*s++);
    return out;
}

const char16_t kHebrewAlef = 0x05D0, kBet = 0x05D1, kGimel = 0x05D2;
const char16_t kRLE = 0x202B, kPDF = 0x202C, kRLO = 0x202E;

}  // namespace

TEST(CharAnalysis, FieldsKeepTheirBits) {
    CharAnalysis r;
    r.SetScript(-1);
    r.SetBidiClass(18);
    r.SetLevel(15);
    r.SetJoinerAfter(true);
    EXPECT_EQ(r.GetScript(), -1);
    EXPECT_EQ(r.GetBidiClass(), 18);
    EXPECT_EQ(r.GetLevel(), 15);
    EXPECT_FALSE(r.GetJoinerBefore());
    EXPECT_TRUE(r.GetJoinerAfter());
    EXPECT_EQ(r.mBits, 0x7Fu | (18u << 7) | (15u << 13) | (1u << 19));
}

TEST(BidiResolveLevels, LeftToRightTextWithoutStrongRightToLeftStaysAtZero) {
    const std::u16string text = U(u"ab 12 \u202Ecd");
    EXPECT_EQ(Levels(0, text), std::vector<int>(text.size(), 0));
}

TEST(BidiResolveLevels, StoresClassesWithSeparatorsAsNeutral) {
    const std::u16string text = U(u"a 1\t");
    std::vector<CharAnalysis> rec(text.size());
    BidiResolveLevels(0, text.data(), rec.data(), int(text.size()));
    EXPECT_EQ(rec[0].GetBidiClass(), kBidiL);
    EXPECT_EQ(rec[1].GetBidiClass(), kBidiON);  // WS
    EXPECT_EQ(rec[2].GetBidiClass(), kBidiEN);
    EXPECT_EQ(rec[3].GetBidiClass(), kBidiON);  // S
}

TEST(BidiResolveLevels, Table) {
    struct Case {
        const char* name;
        int base;
        std::u16string text;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"hebrew word in latin", 0, U(u"ab ") + kHebrewAlef + kBet, {0, 0, 0, 1, 1}},
        {"digits in right-to-left paragraph", 1, std::u16string() + kHebrewAlef + kBet + u" 12",
         {1, 1, 1, 2, 2}},
        {"arabic letter makes following digits arabic numbers", 0, U(u"\u0627 12"),
         {1, 1, 2, 2}},
        {"latin in right-to-left paragraph", 1, std::u16string() + kHebrewAlef + u" ab", {1, 1, 2, 2}},
        // Only R lies inside the brackets and L precedes the opener: the brackets take the
        // embedding direction and stay at level 0.
        {"brackets around hebrew in latin", 0,
         U(u"abc (") + kHebrewAlef + kBet + kGimel + u") def",
         {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
        // R before the opener and R inside: the brackets follow the opposite direction.
        {"brackets after hebrew", 0,
         std::u16string() + kHebrewAlef + u"(" + kBet + u")", {1, 1, 1, 1}},
        // The space ends a level-0 run, whose end takes the direction of level 0 (L): it
        // stays between R and L at the paragraph level.
        {"override turns latin right-to-left", 0,
         std::u16string() + kHebrewAlef + u" " + kRLO + u"ab" + kPDF, {1, 0, 1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Levels(k.base, k.text), k.levels);
    }
}

TEST(BidiResolveLevels, EmbeddingsStopAtLevelFifteenAndDropTheirExcessPdfs) {
    std::u16string text(17, kRLE);
    text += kHebrewAlef;              // 17
    text += std::u16string(9, kPDF);
    text += kBet;               // 27: the nine PDFs closed only the nine ignored RLEs
    text += kPDF;
    text += kGimel;             // 29
    const std::vector<int> levels = Levels(0, text);
    EXPECT_EQ(levels[17], 15);
    EXPECT_EQ(levels[27], 15);
    EXPECT_EQ(levels[29], 13);
}

TEST(BidiResolveLevels, ManyBracketsGrowPastTheInlineRoom) {
    std::u16string text;
    text += kHebrewAlef;
    for (int i = 0; i < 40; ++i)
        text += u'(';
    text += kBet;
    for (int i = 0; i < 40; ++i)
        text += u')';
    const std::vector<int> levels = Levels(0, text);
    // Every pair holds R and follows R: all take the right-to-left direction.
    EXPECT_EQ(levels, std::vector<int>(text.size(), 1));
}

TEST(BidiOrderRuns, Table) {
    struct Case {
        std::vector<int> levels;
        std::vector<int> order;  // 1-based input positions in display order
    };
    const Case cases[] = {
        {{0, 1, 2, 1, 0}, {1, 4, 3, 2, 5}},
        {{0}, {1}},
        {{1}, {1}},
        {{1, 2, 1}, {3, 2, 1}},
        {{0, 1, 0, 1}, {1, 2, 3, 4}},
        {{2, 1, 2}, {3, 2, 1}},
    };
    for (const Case& k : cases) {
        std::vector<RunRecord> runs, out(k.levels.size());
        for (size_t i = 0; i < k.levels.size(); ++i)
            runs.push_back({30, k.levels[i], int(i) + 1, int(i) + 2});
        BidiOrderRuns(runs.data(), int(runs.size()), out.data());
        std::vector<int> order;
        for (const RunRecord& r : out)
            order.push_back(r.mFirst);
        EXPECT_EQ(order, k.order);
    }
}

TEST(BidiOrderRuns, LongRunListsGrowPastTheInlineRoom) {
    std::vector<RunRecord> runs, out(40);
    for (int i = 0; i < 40; ++i)
        runs.push_back({24, 1, i, i + 1});
    BidiOrderRuns(runs.data(), 40, out.data());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(out[i].mFirst, 39 - i);
}
