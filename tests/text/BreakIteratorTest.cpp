/*
 * Checks character-cluster and line-break searching over UTF-16 text, with expected positions
 * written as code-unit indices. Small helpers wrap a string in one text segment, run an iterator
 * to the end and collect its answers, so most tests compare a table of expected lists with what
 * came back. Other tests drive the iterators by hand to cover several segments, sub-ranges, empty
 * ranges and backward steps. The last test reduces the line breaks to a set of inner positions and
 * compares it with the set ICU gives for the same text, after settling the differences listed for
 * that text.
 */
#include <gtest/gtest.h>

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <set>
#include <string>
#include <vector>

#include "text/layout/BreakIterator.h"

using namespace Zazi::Text;

namespace {

// Returns the end index of each cluster, the last being the text length; an empty text never
// enters the loop and gives an empty list.
std::vector<int32_t> CharBreaks(const std::u16string& text) {
    const TextSegment segment = {text.data(), int32_t(text.size())};
    CharacterBreakIterator it(&segment, &segment + 1, 0, int32_t(text.size()));
    std::vector<int32_t> out;
    // The guard ends the loop if the iterator stops advancing, so such a failure shows as a wrong
    // list and not as a hang. It also caps the list at 100 clusters, which longer test texts would
    // exceed.
    for (int guard = 0; guard < 100 && it.GetPosition() < int32_t(text.size()); ++guard)
        out.push_back(it.GetNextCharBreak());
    return out;
}

// One line-break answer. The equality operator lets whole lists be compared with EXPECT_EQ.
struct Found {
    int32_t mPosition;
    int32_t mKind;
    bool operator==(const Found& o) const { return mPosition == o.mPosition && mKind == o.mKind; }
};

// Collects each break with its kind up to the end of the text, so the end itself is the last
// entry: "a b" gives 2/4 and then 3/8.
std::vector<Found> LineBreaks(const std::u16string& text, bool hangulAsLetters = true) {
    const TextSegment segment = {text.data(), int32_t(text.size())};
    LineBreakIterator it(&segment, &segment + 1, 0, int32_t(text.size()), 12, hangulAsLetters);
    std::vector<Found> out;
    for (int guard = 0; guard < 200 && it.GetPosition() < int32_t(text.size()); ++guard) {
        // The search has to come before the kind is read, because GetLineBreakType reports on the
        // latest search.
        const int32_t pos = it.GetNextLineBreak(14);
        out.push_back({pos, it.GetLineBreakType()});
    }
    return out;
}

// Writes breaks as position/kind pairs, such as "2/4 3/8 ", for failure messages, since Found has
// no stream output of its own.
std::string Show(const std::vector<Found>& v) {
    std::string s;
    for (const Found& f : v)
        s += std::to_string(f.mPosition) + "/" + std::to_string(f.mKind) + " ";
    return s;
}

}  // namespace

TEST(CharacterBreakIterator, ClusterBoundaries) {
    struct Case {
        const char* what;
        std::u16string text;
        // Cluster ends, not starts: e with two marks and then x gives 3 and 4, with no entry for
        // index 0.
        std::vector<int32_t> breaks;
    };
    const Case cases[] = {
        {"CR LF is one cluster", u"\r\n", {2}},
        {"CR then a letter is two", u"\rA", {1, 2}},
        {"a letter takes its combining acute", u"A\u0301", {2}},
        {"the virama goes on its own", u"A\u094D", {1, 2}},
        {"L V T jamo make one syllable", u"\u1100\u1161\u11A8", {3}},
        {"LV syllable takes a trailing T", u"\uAC00\u11A8", {2}},
        {"LVT syllable does not take a V", u"\uAC01\u1161", {1, 2}},
        {"a control stands alone", u"a\u0001b", {1, 2, 3}},
        {"a joiner is no control: a mark after it joins", u"\u200D\u0301", {2}},
        {"plain letters", u"abc", {1, 2, 3}},
        {"two marks stay with their base", u"e\u0301\u0302x", {3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharBreaks(c.text), c.breaks) << c.what;
}

TEST(CharacterBreakIterator, SegmentsReadAsOneSequenceAndBackwardsRestarts) {
    const std::u16string a = u"xe";
    const std::u16string b = u"\u0301y";
    // The empty segment with a null pointer adds no indices: x and e are 0 and 1, the mark is 2
    // and y is 3, which makes the range end 4.
    const TextSegment segments[] = {{a.data(), 2}, {nullptr, 0}, {b.data(), 2}};
    CharacterBreakIterator it(segments, segments + 3, 0, 4);
    EXPECT_EQ(it.GetNextCharBreak(), 1);
    EXPECT_EQ(it.GetNextCharBreak(), 3) << "the mark in the next segment joins the e";
    EXPECT_EQ(it.GetNextCharBreak(), 4);
    EXPECT_EQ(it.GetNextCharBreak(), 4) << "exhausted: the end index";
    // Going back from the end at 4 passes the same boundaries in reverse, and the mark at 2 is
    // still not split from its e.
    EXPECT_EQ(it.GetPrevCharBreak(), 3);
    EXPECT_EQ(it.GetPrevCharBreak(), 1);
    EXPECT_EQ(it.GetPrevCharBreak(), 0);

    // A range inside the sequence answers sequence indices.
    CharacterBreakIterator inner(segments, segments + 3, 1, 3);
    // The range holds just the e and its mark, so the first call already reaches the end and the
    // second repeats it.
    EXPECT_EQ(inner.GetNextCharBreak(), 3);
    EXPECT_EQ(inner.GetNextCharBreak(), 3);
}

TEST(CharacterBreakIterator, EmptyRangeAnswersTheEnd) {
    const std::u16string t = u"abc";
    const TextSegment s = {t.data(), 3};
    CharacterBreakIterator it(&s, &s + 1, 2, 2);
    EXPECT_EQ(it.GetNextCharBreak(), 2);
    // The position is 0 although the break answered is 2, so the two are not on the same scale
    // when a range starts past 0. The collecting helpers can compare the position with the text
    // size because their ranges start at 0.
    EXPECT_EQ(it.GetPosition(), 0);
    LineBreakIterator lines(&s, &s + 1, 3, 3, 12, true);
    EXPECT_EQ(lines.GetNextLineBreak(14), 3);
    // The expected 12 is the value handed to the constructor, which an empty range leaves in
    // place.
    EXPECT_EQ(lines.GetLineBreakType(), 12) << "nothing searched, nothing stored";
}

TEST(LineBreakIterator, PairTableCases) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<Found> breaks;
        // Comes last in each entry; the same two Hangul syllables give only the end when it is
        // true, and an extra break at 1 when it is false.
        bool hangulAsLetters;
    };
    const Case cases[] = {
        {"letter, space, letter: after the space", u"a b", {{2, 4}, {3, 8}}, true},
        {"a letter before an opening parenthesis", u"a(", {{1, 4}, {2, 8}}, true},
        {"an opening parenthesis before a letter", u"(a", {{2, 8}}, true},
        {"a hyphen before a digit holds", u"-1", {{2, 8}}, true},
        {"a hyphen before a letter breaks", u"-a", {{1, 4}, {2, 8}}, true},
        {"text without a break ends with kind 8", u"abc", {{3, 8}}, true},
        {"Hangul syllables as letters hold", u"\uAC00\uAC01", {{2, 8}}, true},
        {"Hangul syllables as syllables break", u"\uAC00\uAC01", {{1, 4}, {2, 8}}, false},
        {"LF is a mandatory break", u"a\nb", {{2, 8}, {3, 8}}, true},
        {"CR LF is one mandatory break", u"a\r\nb", {{3, 8}, {4, 8}}, true},
        {"a lone CR is mandatory", u"a\rb", {{2, 8}, {3, 8}}, true},
        {"spaces stay on the line before the break", u"ab   cd", {{5, 4}, {7, 8}}, true},
        {"a mark after a space breaks before it", u"a \u0301b", {{2, 4}, {4, 8}}, true},
        {"a closing bracket after spaces holds", u"(a )", {{4, 8}}, true},
        {"an opening bracket and spaces hold to the word", u"( a", {{3, 8}}, true},
        {"a leading space counts as a letter", u" a", {{1, 4}, {2, 8}}, true},
        {"no break before an exclamation mark", u"a !", {{3, 8}}, true},
        {"Thai letters break between each other", u"\u0E01\u0E02", {{1, 4}, {2, 8}}, true},
        {"ideographs break between each other", u"\u4E00\u4E01", {{1, 4}, {2, 8}}, true},
        {"a paragraph separator is mandatory", u"a\u2029b", {{2, 8}, {3, 8}}, true},
        // The long vowel mark and the small kana never start a line in Japanese.
        {"no break before the long vowel mark", u"\u30B2\u30FC\u30E0", {{2, 4}, {3, 8}}, true},
        {"no break before a small kana", u"\u30C1\u30A7\u30C3\u30AF", {{3, 4}, {4, 8}}, true},
        {"no break before an ideographic full stop", u"\u4E00\u3002", {{2, 8}}, true},
    };
    for (const Case& c : cases) {
        // Kept in a variable so that the failure message can show the list that was compared.
        const std::vector<Found> got = LineBreaks(c.text, c.hangulAsLetters);
        EXPECT_EQ(got, c.breaks) << c.what << ": got " << Show(got);
    }
}

// The breaks are at 3, 6 and the end, 8. From 6 a backward search must answer 3, not 6 again, and
// with no earlier break left it answers the range start, 0.
TEST(LineBreakIterator, BackwardsFindsTheLastBreakBeforeThePosition) {
    const std::u16string t = u"ab cd ef";
    const TextSegment s = {t.data(), int32_t(t.size())};
    LineBreakIterator it(&s, &s + 1, 0, int32_t(t.size()), 12, true);
    EXPECT_EQ(it.GetNextLineBreak(14), 3);
    EXPECT_EQ(it.GetNextLineBreak(14), 6);
    EXPECT_EQ(it.GetPrevLineBreak(14), 3);
    EXPECT_EQ(it.GetPosition(), 3);
    EXPECT_EQ(it.GetPrevLineBreak(14), 0);
}

namespace {

// Break opportunities strictly inside the text (the end is not counted).
std::set<int32_t> OurOpportunities(const std::u16string& text, bool hangulAsLetters) {
    // The kind is dropped here, so mandatory and optional breaks count alike in the comparison
    // with ICU.
    std::set<int32_t> out;
    for (const Found& f : LineBreaks(text, hangulAsLetters))
        if (f.mPosition < int32_t(text.size()))
            out.insert(f.mPosition);
    return out;
}

std::set<int32_t> IcuOpportunities(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_LINE, "en", reinterpret_cast<const UChar*>(text.data()),
                                   int32_t(text.size()), &status);
    std::set<int32_t> out;
    // A failed open yields an empty set, which then disagrees with texts that have breaks, such as
    // the first case.
    if (U_FAILURE(status))
        return out;
    // ubrk_next moves on from the start of the text, so 0 is not reported, and the end is filtered
    // out as in the set it is compared with.
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it))
        if (p < int32_t(text.size()))
            out.insert(p);
    ubrk_close(it);
    return out;
}

}  // namespace

// The iterator follows the older pair-table form of the line-breaking rules and the class
// table of the character properties; ICU follows the current rules. Wherever the two part,
// the case is listed here with the reason, and every other position must agree.
TEST(LineBreakIterator, AgreesWithIcuApartFromListedDifferences) {
    struct Difference {
        int32_t mPosition;
        bool mOurs;  // whether we break there (ICU does the opposite)
        const char* mReason;
    };
    struct Case {
        std::u16string text;
        bool hangulAsLetters;
        // Empty when both sides must agree at every position.
        std::vector<Difference> differences;
    };
    const Case cases[] = {
        {u"Hello world, this is a test.", true, {}},
        {u"well-known co-operate", true, {}},
        {u"(parenthesis) [brackets] {braces}", true, {}},
        {u"price: $12.50, 50% off!", true, {}},
        {u"a/b c\u00A0d", true, {}},
        {u"first line\nsecond\r\nthird", true, {}},
        {u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3002", true, {}},
        {u"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8", false, {}},
        {u"e\u0301t\u00E9 na\u00EFve", true, {}},
        {u"1,000.5 + 2 = 1,002.5", true, {}},
        {u"x \u2014 y\u2014z", true, {}},
        {u"quote \"inner\" text", true, {}},
        {u"\u201Cquoted\u201D words", true, {}},
        {u"3-4 pages", true, {}},
        {u"tab\tseparated", true, {}},
        // Supplementary characters arrive as surrogates, which read as letters here; ICU
        // gives pictographs ideograph-like breaks.
        {u"\U0001F600\U0001F601 smile", true, {{2, false, "surrogates read as letters"}}},
        // Korean words stay whole unless the text is justified.
        {u"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8",
         true,
         {{1, false, "Hangul as letters"},
          {2, false, "Hangul as letters"},
          {5, false, "Hangul as letters"},
          {6, false, "Hangul as letters"}}},
        // Thai has no word dictionary here: every letter is an opportunity.
        {u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
         true,
         {{1, true, "no Thai dictionary"},
          {2, true, "no Thai dictionary"},
          {3, true, "no Thai dictionary"},
          {5, true, "no Thai dictionary"},
          {6, true, "no Thai dictionary"}}},
        // The older pair table breaks between a postfix or prefix sign and a letter.
        {u"5\u00B0C", true, {{2, true, "postfix before a letter"}}},
        {u"A+B", true, {{1, true, "letter before a prefix sign"}}},
    };
    for (const Case& c : cases) {
        std::set<int32_t> ours = OurOpportunities(c.text, c.hangulAsLetters);
        const std::set<int32_t> icu = IcuOpportunities(c.text);
        // Each listed difference is first confirmed on both sides, so an entry that no longer
        // holds fails by itself. Our set is then changed to match ICU at that position. For the
        // degree sign case ours is {2} and ICU's is empty, so 2 is erased; for the two pictographs
        // ICU alone has 2, so 2 is inserted.
        for (const Difference& d : c.differences) {
            EXPECT_EQ(ours.count(d.mPosition) == 1, d.mOurs) << "listed difference at " << d.mPosition;
            EXPECT_EQ(icu.count(d.mPosition) == 1, !d.mOurs) << "listed difference at " << d.mPosition;
            if (d.mOurs)
                ours.erase(d.mPosition);
            else
                ours.insert(d.mPosition);
        }
        // One character per UTF-16 unit, with '?' for non-ASCII, so positions in the printed text
        // line up with the break indices.
        std::string text8;
        for (char16_t ch : c.text)
            text8 += ch < 0x80 ? char(ch) : '?';
        // With the listed positions settled, whatever still differs is an unlisted disagreement.
        EXPECT_EQ(ours, icu) << "\"" << text8 << "\"";
    }
}
