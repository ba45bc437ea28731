#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "support/FixedFont.h"
#include "support/FontFileWriters.h"
#include "text/fonts/OutlineFont.h"
#include "text/layout/LayoutTables.h"
#include "text/layout/LineLayout.h"
#include "text/layout/Typesetter.h"
#include "text/service/FreeTypeLibrary.h"

using namespace Zazi::Text;
using namespace TestSupport;

namespace {

std::vector<GlyphId> Ids(const LineLayout& line) {
    return std::vector<GlyphId>(line.mGlyphIds.begin(), line.mGlyphIds.end());
}

// The fixed font (every glyph id is its character code) with layout tables read from a font
// file made here. The lookups map the letters to their presentation-form code points, so an
// expected glyph reads as the form it stands for.
class TableFont : public FixedFont {
public:
    // Loads the tables from a file holding the given GSUB and GDEF (either may be empty).
    void LoadTables(const std::vector<uint8_t>& gsub, const std::vector<uint8_t>& gdef) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> tables = {{"head", BuildHead(2048)}};
        if (!gdef.empty())
            tables.push_back({"GDEF", gdef});
        if (!gsub.empty())
            tables.push_back({"GSUB", gsub});
        const std::vector<uint8_t> bytes = BuildSfnt(tables);
        auto* stream = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
        stream->AddRef();
        mTables.Load(stream);
        stream->Release();
    }
    LayoutTables* GetLayoutTables() override { return mTables.IsLoaded() ? &mTables : nullptr; }

    LayoutTables mTables;
};

// Sets the lookup flag of lookup i of a GSUB made by BuildGsub.
void SetLookupFlag(std::vector<uint8_t>& gsub, int i, uint16_t flag) {
    auto be16 = [&](size_t at) { return size_t(gsub[at] << 8 | gsub[at + 1]); };
    const size_t list = be16(8);
    const size_t lookup = list + be16(list + 2 + 2 * size_t(i));
    gsub[lookup + 2] = uint8_t(flag >> 8);
    gsub[lookup + 3] = uint8_t(flag);
}

// Multiple substitution: the covered glyph becomes the sequence.
std::vector<uint8_t> MultipleSubst(uint16_t covered, const std::vector<uint16_t>& sequence) {
    BeBytes s;
    const uint32_t sequenceAt = 8;
    const uint32_t coverageAt = sequenceAt + 2 + 2 * uint32_t(sequence.size());
    s.U16(1).U16(coverageAt).U16(1).U16(sequenceAt);
    s.U16(uint32_t(sequence.size()));
    for (uint16_t g : sequence)
        s.U16(g);
    s.Append(Coverage1({covered}));
    return s.Bytes();
}

constexpr char16_t kAlef = 0x0627, kBeh = 0x0628, kDal = 0x062F, kReh = 0x0631, kSeen = 0x0633, kLam = 0x0644,
                   kMeem = 0x0645, kFatha = 0x064E, kShadda = 0x0651;

// The positional lookups: isolated, final, medial and initial presentation forms.
std::vector<GsubLookupPlan> FormLookups() {
    return {
        {"isol", 1, {SingleSubst2({kAlef, kBeh, kDal, kReh, kMeem}, {0xFE8D, 0xFE8F, 0xFEA9, 0xFEAD, 0xFEE1})}},
        {"fina", 1,
         {SingleSubst2({kAlef, kBeh, kDal, kReh, kSeen, kLam, kMeem},
                       {0xFE8E, 0xFE90, 0xFEAA, 0xFEAE, 0xFEB2, 0xFEDE, 0xFEE2})}},
        {"medi", 1, {SingleSubst2({kBeh, kSeen, kLam, kMeem}, {0xFE92, 0xFEB4, 0xFEE0, 0xFEE4})}},
        {"init", 1, {SingleSubst2({kBeh, kSeen, kLam, kMeem}, {0xFE91, 0xFEB3, 0xFEDF, 0xFEE3})}},
    };
}

// LAM (initial or medial) with a final ALEF: the isolated and the final LAM-ALEF ligature.
GsubLookupPlan LamAlef(const char* feature) {
    return {feature, 4, {LigatureSubst(0xFEDF, 0xFEFB, {0xFE8E}), LigatureSubst(0xFEE0, 0xFEFC, {0xFE8E})}};
}

// Letters are base glyphs, the harakat marks.
std::vector<uint8_t> ArabicGdef() { return BuildGdef({{0x0620, 0x064A, 1}, {0x064B, 0x0652, 3}}, 0); }

class ArabicShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTypesetter.GetSettings().mUseFontServer = false;
        mTypesetter.GetSettings().mFontSet.Insert(&mFont);
    }
    void TearDown() override {
        mOut.Clear();
        mTypesetter.GetSettings().mFontSet.Clear();
    }
    void Layout(const std::u16string& text) {
        mOut.Clear();
        mTypesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, 1000, 1000, mStyle, mOut,
                               LineLayout::kAppendAll);
    }

    TableFont mFont;
    TextStyle mStyle;
    Typesetter mTypesetter;
    LineLayout mOut;
};

}  // namespace

TEST_F(ArabicShapingTest, JoiningForms) {
    mFont.LoadTables(BuildGsub(FormLookups()), ArabicGdef());
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<GlyphId> ids;
    };
    const Case cases[] = {
        {"SEEN LAM ALEF MEEM: ALEF joins only backwards, so MEEM stands alone", u"\u0633\u0644\u0627\u0645",
         {0xFEB3, 0xFEE0, 0xFE8E, 0xFEE1}},
        {"a lone letter", u"\u0628", {0xFE8F}},
        {"two letters", u"\u0628\u0628", {0xFE91, 0xFE90}},
        {"three letters", u"\u0628\u0628\u0628", {0xFE91, 0xFE92, 0xFE90}},
        {"ALEF first: the next letter starts anew", u"\u0627\u0628\u0628", {0xFE8D, 0xFE91, 0xFE90}},
        {"DAL between: final itself, the next letter starts anew", u"\u0628\u062F\u0628\u0628",
         {0xFE91, 0xFEAA, 0xFE91, 0xFE90}},
        {"REH between", u"\u0628\u0631\u0628\u0628", {0xFE91, 0xFEAE, 0xFE91, 0xFE90}},
        {"two right-joining letters", u"\u062F\u0631", {0xFEA9, 0xFEAD}},
        {"a mark between two letters does not part them", u"\u0628\u064E\u0628", {0xFE91, kFatha, 0xFE90}},
        {"two marks between two letters", u"\u0628\u064E\u0651\u0628", {0xFE91, kFatha, kShadda, 0xFE90}},
        {"a mark before ALEF", u"\u0628\u064E\u0627", {0xFE91, kFatha, 0xFE8E}},
        {"a mark at the end", u"\u0628\u0628\u064E", {0xFE91, 0xFE90, kFatha}},
        {"a zero width joiner after a letter joins it", u"\u0628\u200D", {0xFE91, kGlyphIdInvisible}},
        {"a zero width non-joiner parts two letters", u"\u0628\u200C\u0628", {0xFE8F, kGlyphIdInvisible, 0xFE8F}},
        {"TATWEEL after a letter joins it", u"\u0628\u0640", {0xFE91, 0x0640}},
        {"a space parts two words", u"\u0628\u0628 \u0628\u0628", {0xFE91, 0xFE90, u' ', 0xFE91, 0xFE90}},
    };
    for (const Case& c : cases) {
        Layout(c.text);
        EXPECT_EQ(Ids(mOut), c.ids) << c.what;
    }
    // In a right-to-left paragraph a joiner before the first letter shares its level and
    // segment, and joins it.
    mTypesetter.GetSettings().mParagraphDirection = 1;
    Layout(u"\u200D\u0628");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{kGlyphIdInvisible, 0xFE90}));
}

TEST_F(ArabicShapingTest, AFeatureTheFontLacksLeavesItsFormAlone) {
    std::vector<GsubLookupPlan> lookups = FormLookups();
    lookups.erase(lookups.begin() + 3);  // no init
    mFont.LoadTables(BuildGsub(lookups), ArabicGdef());
    Layout(u"\u0628\u0628\u0628");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{kBeh, 0xFE92, 0xFE90}));
}

TEST_F(ArabicShapingTest, LamAlefLigature) {
    std::vector<GsubLookupPlan> lookups = FormLookups();
    lookups.push_back(LamAlef("rlig"));
    std::vector<uint8_t> gsub = BuildGsub(lookups);
    SetLookupFlag(gsub, 4, 8);  // the ligature steps over marks
    mFont.LoadTables(gsub, ArabicGdef());

    struct Case {
        const char* what;
        std::u16string text;
        std::vector<GlyphId> ids;
    };
    const Case cases[] = {
        {"LAM ALEF alone", u"\u0644\u0627", {0xFEFB}},
        {"after a joining letter the final ligature", u"\u0628\u0644\u0627", {0xFE91, 0xFEFC}},
        {"SEEN LAM ALEF MEEM", u"\u0633\u0644\u0627\u0645", {0xFEB3, 0xFEFC, 0xFEE1}},
        {"after ALEF the isolated ligature", u"\u0627\u0644\u0627", {0xFE8D, 0xFEFB}},
        {"LAM without ALEF", u"\u0644\u0628", {0xFEDF, 0xFE90}},
    };
    for (const Case& c : cases) {
        Layout(c.text);
        EXPECT_EQ(Ids(mOut), c.ids) << c.what;
    }

    // Two glyphs became one whose cluster covers both characters.
    Layout(u"\u0628\u0644\u0627\u0628");
    ASSERT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFE91, 0xFEFC, 0xFE8F}));
    const GlyphInfo& lig = mOut.mGlyphInfo[1];
    EXPECT_TRUE(lig.IsLigature());
    EXPECT_EQ(lig.GetCharsInCluster(), 2);
    EXPECT_EQ(lig.GetGlyphsInCluster(), 1);
    EXPECT_EQ(lig.GetIndexInCluster(), 0);
    EXPECT_FALSE(mOut.mGlyphInfo[0].IsLigature());
    EXPECT_EQ(mOut.GetGlyphIndexForChar(1), 1);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(2), 1);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(3), 2);
    EXPECT_EQ(mOut.GetCharIndexForGlyph(1), 1);
    EXPECT_EQ(mOut.GetCharIndexForGlyph(2), 3);
    // The glyph after the ligature is placed after it, not over it.
    EXPECT_EQ(mOut.mGlyphLayout[2].mAdvance, -FixedFont::kAdvance);
    EXPECT_FLOAT_EQ(mOut.mGlyphLayout[0].mPenX - mOut.mGlyphLayout[1].mPenX, FixedFont::kAdvance);
    EXPECT_FLOAT_EQ(mOut.mGlyphLayout[1].mPenX - mOut.mGlyphLayout[2].mPenX, FixedFont::kAdvance);

    // A vowel sign between LAM and ALEF: the ligature forms over it and the sign stays, in the
    // ligature's cluster.
    Layout(u"\u0644\u064E\u0627");
    ASSERT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEFB, kFatha}));
    EXPECT_EQ(mOut.mGlyphInfo[0].GetCharsInCluster(), 3);
    EXPECT_EQ(mOut.mGlyphInfo[0].GetGlyphsInCluster(), 2);
    EXPECT_EQ(mOut.mGlyphInfo[1].GetIndexInCluster(), 1);
    EXPECT_FALSE(mOut.mGlyphInfo[1].IsLigature());
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(mOut.GetGlyphIndexForChar(c), 0) << c;
    EXPECT_EQ(mOut.GetCharIndexForGlyph(1), 0);
}

TEST_F(ArabicShapingTest, EachCharacterReadsItsOwnGlyphClass) {
    // The typesetter keeps what it has looked up by character; a character laid out before
    // whose record another one takes over (BEH WITH THREE DOTS, no class, and KASRA, a mark,
    // share the low byte that picks the record) must not hand it its class.
    std::vector<GsubLookupPlan> lookups = FormLookups();
    lookups.push_back(LamAlef("rlig"));
    std::vector<uint8_t> gsub = BuildGsub(lookups);
    SetLookupFlag(gsub, 4, 8);  // the ligature steps over marks
    mFont.LoadTables(gsub, ArabicGdef());
    constexpr char16_t kKasra = 0x0650;
    for (const char16_t before : {char16_t(0x0750), char16_t(0x0650)}) {
        SCOPED_TRACE(int(before));
        Layout(std::u16string(1, before));
        Layout(std::u16string{kLam, kKasra, kAlef});
        EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEFB, kKasra}));
        Layout(std::u16string{kLam, char16_t(0x0750), kKasra, kAlef});
        EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEDF, 0x0750, kKasra, 0xFE8E}));
    }
}

TEST_F(ArabicShapingTest, LigatureThatDoesNotStepOverMarks) {
    std::vector<GsubLookupPlan> lookups = FormLookups();
    lookups.push_back(LamAlef("liga"));
    mFont.LoadTables(BuildGsub(lookups), ArabicGdef());
    Layout(u"\u0644\u0627");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEFB}));
    Layout(u"\u0644\u064E\u0627");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEDF, kFatha, 0xFE8E}));
}

TEST_F(ArabicShapingTest, MultipleSubstitutionSplitsAGlyph) {
    // BEH alone becomes two glyphs standing for one character.
    mFont.LoadTables(BuildGsub({{"isol", 2, {MultipleSubst(kBeh, {0x0660, 0x0661, 0x0662})}}}), {});
    Layout(u"\u0628\u0627\u0628");
    ASSERT_EQ(Ids(mOut), (std::vector<GlyphId>{kBeh, kAlef, 0x0660, 0x0661, 0x0662}));
    for (int32_t g = 2; g < 5; ++g) {
        EXPECT_EQ(mOut.mGlyphInfo[g].GetGlyphsInCluster(), 3) << g;
        EXPECT_EQ(mOut.mGlyphInfo[g].GetIndexInCluster(), g - 2) << g;
        EXPECT_EQ(mOut.mGlyphInfo[g].GetCharsInCluster(), 1) << g;
        EXPECT_EQ(mOut.GetCharIndexForGlyph(g), 2) << g;
    }
    EXPECT_EQ(mOut.GetGlyphIndexForChar(2), 2);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(1), 1);
}

TEST_F(ArabicShapingTest, LookupsTheGlyphClassExcludes) {
    // A lookup that ignores base glyphs does not change a letter; one that ignores marks does.
    std::vector<uint8_t> gsub = BuildGsub({{"isol", 1, {SingleSubst({kBeh}, 1)}}, {"rlig", 1, {SingleSubst({kDal}, 1)}}});
    SetLookupFlag(gsub, 0, 2);
    SetLookupFlag(gsub, 1, 8);
    mFont.LoadTables(gsub, ArabicGdef());
    Layout(u"\u0628");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{kBeh}));
    Layout(u"\u062F");
    EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{kDal + 1}));
}

TEST_F(ArabicShapingTest, FontsWithoutUsableTablesShowTheLettersUnshaped) {
    const std::u16string word = u"\u0633\u0644\u0627\u0645";
    const std::vector<GlyphId> plain(word.begin(), word.end());
    struct Case {
        const char* what;
        std::vector<uint8_t> gsub;
        std::vector<uint8_t> gdef;
    };
    std::vector<uint8_t> broken = BuildGsub(FormLookups());
    broken[8] = 0x7F;  // the lookup list lies outside the table
    std::vector<uint8_t> farIndex = BuildGsub(FormLookups());
    // The script's feature index names a feature the list does not have.
    farIndex[28] = 0x00, farIndex[29] = 0x40;
    const Case cases[] = {
        {"no substitution table", {}, ArabicGdef()},
        {"no tables at all", {}, {}},
        {"no 'arab' script", BuildGsub(FormLookups(), "latn"), ArabicGdef()},
        {"a substitution table that breaks its bounds", broken, ArabicGdef()},
    };
    for (const Case& c : cases) {
        TableFont font;
        font.LoadTables(c.gsub, c.gdef);
        mTypesetter.GetSettings().mFontSet.Clear();
        mTypesetter.GetSettings().mFontSet.Insert(&font);
        Layout(word);
        EXPECT_EQ(Ids(mOut), plain) << c.what;
        ASSERT_EQ(mOut.GetGlyphCount(), 4) << c.what;
        EXPECT_EQ(mOut.mGlyphInfo[3].GetCharsInCluster(), 1) << c.what;
        mOut.Clear();
        mTypesetter.GetSettings().mFontSet.Clear();
    }
    // A feature index outside the feature list names no lookups; the others still apply.
    {
        TableFont font;
        font.LoadTables(farIndex, ArabicGdef());
        mTypesetter.GetSettings().mFontSet.Insert(&font);
        Layout(word);
        EXPECT_EQ(Ids(mOut), (std::vector<GlyphId>{0xFEB3, 0xFEE0, 0xFE8E, kMeem}));
        mOut.Clear();
        mTypesetter.GetSettings().mFontSet.Clear();
    }
    // A font that is no font file.
    {
        TableFont font;
        const std::vector<uint8_t> junk(64, 0x5A);
        auto* stream = new Zazi::IO::MemoryStream(junk.data(), uint32_t(junk.size()));
        stream->AddRef();
        font.mTables.Load(stream);
        stream->Release();
        mTypesetter.GetSettings().mFontSet.Insert(&font);
        Layout(word);
        EXPECT_EQ(Ids(mOut), plain);
        mOut.Clear();
        mTypesetter.GetSettings().mFontSet.Clear();
    }
}

TEST_F(ArabicShapingTest, TablesThatSayMoreThanTheyHold) {
    // Coverages naming more glyphs than the lists behind them hold, and substitutions larger than
    // a cluster can record: the glyphs they would need stay as they are.
    BeBytes shortSubstitutes;
    shortSubstitutes.U16(2).U16(8).U16(1).U16(0xFE8F).Append(Coverage1({kBeh, kDal}));
    BeBytes shortSequences;
    shortSequences.U16(1).U16(12).U16(1).U16(8).U16(1).U16(0x0660).Append(Coverage1({kBeh, kDal}));
    BeBytes shortLigatureSets;
    shortLigatureSets.U16(1).U16(18).U16(1).U16(8).U16(1).U16(4).U16(0xFEFB).U16(2).U16(kAlef);
    shortLigatureSets.Append(Coverage1({kLam, kBeh}));
    const std::vector<uint16_t> seven = {0x0660, 0x0661, 0x0662, 0x0663, 0x0664, 0x0665, 0x0666};
    std::vector<uint16_t> eight = seven;
    eight.push_back(0x0667);
    std::vector<uint8_t> marksInLigature = BuildGsub({{"rlig", 4, {LigatureSubst(kLam, 0xFEFB, {kAlef})}}});
    SetLookupFlag(marksInLigature, 0, 8);
    const std::u16string fiveMarks = u"\u0644\u064E\u064E\u064E\u064E\u064E\u0627";
    const std::u16string sixMarks = u"\u0644\u064E\u064E\u064E\u064E\u064E\u064E\u0627";

    struct Case {
        const char* what;
        std::vector<uint8_t> gsub;
        std::u16string text;
        std::vector<GlyphId> ids;
    };
    const Case cases[] = {
        {"a substitute in the list", BuildGsub({{"isol", 1, {shortSubstitutes.Bytes()}}}), u"\u0628", {0xFE8F}},
        {"a substitute past the list", BuildGsub({{"isol", 1, {shortSubstitutes.Bytes()}}}), u"\u062F", {kDal}},
        {"a sequence in the list", BuildGsub({{"isol", 2, {shortSequences.Bytes()}}}), u"\u0628", {0x0660}},
        {"a sequence past the list", BuildGsub({{"isol", 2, {shortSequences.Bytes()}}}), u"\u062F", {kDal}},
        {"a ligature set in the list", BuildGsub({{"rlig", 4, {shortLigatureSets.Bytes()}}}), u"\u0644\u0627",
         {0xFEFB}},
        {"a ligature set past the list", BuildGsub({{"rlig", 4, {shortLigatureSets.Bytes()}}}), u"\u0628\u0627",
         {kBeh, kAlef}},
        {"seven glyphs for one", BuildGsub({{"isol", 2, {MultipleSubst(kBeh, seven)}}}), u"\u0628", seven},
        {"eight glyphs for one", BuildGsub({{"isol", 2, {MultipleSubst(kBeh, eight)}}}), u"\u0628", {kBeh}},
        {"a ligature of seven characters", marksInLigature, fiveMarks,
         {0xFEFB, kFatha, kFatha, kFatha, kFatha, kFatha}},
        {"a ligature of eight characters", marksInLigature, sixMarks,
         std::vector<GlyphId>(sixMarks.begin(), sixMarks.end())},
    };
    for (const Case& c : cases) {
        TableFont font;
        font.LoadTables(c.gsub, ArabicGdef());
        ASSERT_TRUE(font.mTables.HasGsub()) << c.what;
        mTypesetter.GetSettings().mFontSet.Clear();
        mTypesetter.GetSettings().mFontSet.Insert(&font);
        Layout(c.text);
        EXPECT_EQ(Ids(mOut), c.ids) << c.what;
        // Every character still has its glyph and every glyph its character.
        for (int32_t k = 0; k < int32_t(c.text.size()); ++k)
            EXPECT_LT(mOut.GetGlyphIndexForChar(k), mOut.GetGlyphCount()) << c.what;
        for (int32_t g = 0; g < mOut.GetGlyphCount(); ++g)
            EXPECT_LT(mOut.GetCharIndexForGlyph(g), int32_t(c.text.size())) << c.what;
        mOut.Clear();
        mTypesetter.GetSettings().mFontSet.Clear();
    }
}

TEST_F(ArabicShapingTest, ArabicAmongLatinReadsRightToLeft) {
    mFont.LoadTables(BuildGsub(FormLookups()), ArabicGdef());
    Layout(u"ab \u0628\u0628\u0628 cd");
    ASSERT_EQ(Ids(mOut), (std::vector<GlyphId>{u'a', u'b', u' ', 0xFE91, 0xFE92, 0xFE90, u' ', u'c', u'd'}));
    for (int32_t g = 0; g < mOut.GetGlyphCount(); ++g)
        EXPECT_EQ(mOut.mGlyphInfo[g].IsRightToLeft(), g >= 3 && g <= 5) << g;
    // Visual order: "ab " from the left, then the Arabic word with its first letter at its
    // right end, then " cd".
    const float a = FixedFont::kAdvance;
    const std::vector<float> pens = {0, a, 2 * a, 6 * a, 5 * a, 4 * a, 6 * a, 7 * a, 8 * a};
    for (int32_t g = 0; g < mOut.GetGlyphCount(); ++g)
        EXPECT_FLOAT_EQ(mOut.mGlyphLayout[g].mPenX, pens[size_t(g)]) << g;
}

TEST(ArabicShapingFonts, EachFontRunUsesItsOwnTables) {
    // The Latin font comes first in the set (and first in the line) and has substitution tables
    // of its own that would turn BEH into something else; the Arabic letters are in the second
    // font, whose tables must be the ones used.
    TableFont fonts[3];
    fonts[0].mMissing = {kBeh, kSeen, kLam, kAlef, kMeem, kDal};
    fonts[0].LoadTables(BuildGsub({{"init", 1, {SingleSubst({kBeh}, 7)}}, {"fina", 1, {SingleSubst({kBeh}, 9)}}}),
                        {});
    fonts[1].mMissing = {kDal};
    fonts[1].LoadTables(BuildGsub(FormLookups()), ArabicGdef());
    fonts[2].LoadTables(BuildGsub({{"fina", 1, {SingleSubst({kDal}, 0x100)}}}), {});
    TextStyle style;
    LineLayout out;
    {
        Typesetter typesetter;
        typesetter.GetSettings().mUseFontServer = false;
        typesetter.GetSettings().mFontSet.Insert(&fonts[0]);
        typesetter.GetSettings().mFontSet.Insert(&fonts[1]);
        ASSERT_EQ(typesetter.GetSettings().mFontSet[0], &fonts[0]);
        const std::u16string text = u"x\u0628\u0628";
        typesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, 1000, 1000, style, out,
                              LineLayout::kAppendAll);
        EXPECT_EQ(Ids(out), (std::vector<GlyphId>{u'x', 0xFE91, 0xFE90}));
        ASSERT_EQ(out.GetGlyphCount(), 3);
        EXPECT_EQ(out.mGlyphLayout[0].mFont, &fonts[0]);
        EXPECT_EQ(out.mGlyphLayout[1].mFont, &fonts[1]);
        out.Clear();
        typesetter.GetSettings().mFontSet.Clear();
    }
    {
        // A word whose second letter only another font has: the joining looks across the two
        // fonts, each font's letter taking its form from its own font's tables.
        Typesetter typesetter;
        typesetter.GetSettings().mUseFontServer = false;
        typesetter.GetSettings().mFontSet.Insert(&fonts[1]);
        typesetter.GetSettings().mFontSet.Insert(&fonts[2]);
        const std::u16string word = u"\u0628\u062F";
        typesetter.LayoutText(word.data(), int32_t(word.size()), 0, 0, 1000, 1000, style, out,
                              LineLayout::kAppendAll);
        EXPECT_EQ(Ids(out), (std::vector<GlyphId>{0xFE91, kDal + 0x100}));
        ASSERT_EQ(out.GetGlyphCount(), 2);
        EXPECT_EQ(out.mGlyphLayout[1].mFont, &fonts[2]);
        EXPECT_EQ(out.GetCharIndexForGlyph(1), 1);
        out.Clear();
        typesetter.GetSettings().mFontSet.Clear();
    }
}

// --- DejaVu Sans, with the shaping library as the reference ---

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An outline font of a real font file laid out by the typesetter, and the same file opened by
// the shaping library.
class RealFontShapingTest : public ::testing::Test {
protected:
    virtual const char* FontFile() const { return kDejaVuSans; }
    void SetUp() override {
        ASSERT_TRUE(InitLibrary());
        mFont = std::make_unique<OutlineFont>();
        mFont->AddRef();  // on the test's side, never freed by a release
        mFont->SetOption(OutlineFont::kOptionLoadLayoutTables, 1);
        auto* stream = new Zazi::IO::FileStream(FontFile());
        stream->AddRef();
        ASSERT_TRUE(stream->Open(Zazi::IO::AccessRead));
        ASSERT_TRUE(mFont->Open(stream, 0));
        stream->Release();
        ASSERT_TRUE(mFont->SetSize(16));
        ASSERT_NE(mFont->GetLayoutTables(), nullptr);
        mTypesetter = std::make_unique<Typesetter>();
        mTypesetter->GetSettings().mUseFontServer = false;
        mTypesetter->GetSettings().mFontSet.Insert(mFont.get());

        hb_blob_t* blob = hb_blob_create_from_file(FontFile());
        hb_face_t* face = hb_face_create(blob, 0);
        mHbFont = hb_font_create(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    void TearDown() override {
        hb_font_destroy(mHbFont);
        mOut.Clear();
        mTypesetter.reset();
        mFont.reset();
        ShutdownLibrary();
    }
    void Layout(const std::u16string& text) {
        mOut.Clear();
        mTypesetter->LayoutText(text.data(), int32_t(text.size()), 0, 0, 10000, 1000, mStyle, mOut,
                                LineLayout::kAppendAll);
    }
    // The shaping library's glyphs in logical order, with the same substitution features: it
    // shapes right to left and gives the glyphs in visual order. Its glyph composition (ccmp)
    // is something this shaper does not do, so it is left out.
    struct Shaped {
        std::vector<GlyphId> mIds;
        std::vector<uint32_t> mClusters;
    };
    Shaped Reference(const std::u16string& text, hb_script_t script = HB_SCRIPT_ARABIC) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
        hb_buffer_set_script(buffer, script);
        hb_feature_t noComposition;
        hb_feature_from_string("-ccmp", -1, &noComposition);
        hb_shape(mHbFont, buffer, &noComposition, 1);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        Shaped out;
        for (unsigned i = count; i-- > 0;) {
            out.mIds.push_back(GlyphId(info[i].codepoint));
            out.mClusters.push_back(info[i].cluster);
        }
        hb_buffer_destroy(buffer);
        return out;
    }
    GlyphId Nominal(char16_t c) const {
        hb_codepoint_t g = 0;
        return hb_font_get_nominal_glyph(mHbFont, c, &g) ? GlyphId(g) : kGlyphIdNone;
    }

    std::unique_ptr<OutlineFont> mFont;
    std::unique_ptr<Typesetter> mTypesetter;
    TextStyle mStyle;
    LineLayout mOut;
    hb_font_t* mHbFont = nullptr;
};

using DejaVuShapingTest = RealFontShapingTest;

}  // namespace

TEST_F(DejaVuShapingTest, WordsMatchTheShapingLibrary) {
    const std::u16string words[] = {
        u"\u0633\u0644\u0627\u0645",                      // salam
        u"\u0643\u062A\u0627\u0628",                      // kitab
        u"\u0645\u062D\u0645\u062F",                      // muhammad
        u"\u0630\u0647\u0628",                            // dhahaba
        u"\u0648\u0631\u062F",                            // ward
        u"\u0639\u0631\u0628",                            // arab
        u"\u0628\u064A\u062A",                            // bayt
        u"\u0645\u062F\u0631\u0633\u0629",                // madrasa
        u"\u0634\u0645\u0633",                            // shams
        u"\u0642\u0644\u0628",                            // qalb
        u"\u0641\u064A",                                  // fi
        u"\u0644\u0627",                                  // la
        u"\u0627\u0644\u0644\u063A\u0629",                // al-lugha
        u"\u0643\u0644\u0627\u0645",                      // kalam
        u"\u0633\u064E\u0644\u064E\u0627\u0645",          // salam with fathas
        u"\u0643\u064E\u062A\u064E\u0628\u064E",          // kataba
        u"\u0628\u0650\u0633\u0652\u0645\u0650",          // bismi
        u"\u0641\u064F\u0646\u0652\u062F\u064F\u0642",    // funduq
        u"\u0645\u064F\u062F\u064E\u0631\u0651\u0650\u0633",  // mudarris
        u"\u0647\u0647\u0647",                            // heh three times
        u"\u0639\u064A\u0646",                            // ayn
        u"\u063A\u064A\u0645",                            // ghaym
        u"\u0637\u0638\u0635\u0636",                      // four emphatic letters
        u"\u062B\u062C\u062D\u062E",                      // THEH JEEM HAH KHAH
        u"\u0626\u0624\u0621\u0649",                      // hamza seats
        u"\u0622\u0644\u0623\u0644\u0625\u0644",          // alef with madda and hamza after LAM
        u"\u067E\u0686\u06AF\u06A9\u06CC",                // PEH TCHEH GAF KEHEH FARSI YEH
    };
    for (const std::u16string& word : words) {
        Layout(word);
        const Shaped expected = Reference(word);
        EXPECT_EQ(Ids(mOut), expected.mIds) << "word of " << word.size() << " characters starting U+" << std::hex
                                           << int(word[0]) << " U+" << int(word[1]);
    }
}

TEST_F(DejaVuShapingTest, FormsAreThePresentationFormGlyphs) {
    // Taken from the font's character map of the presentation forms.
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string forms;
    };
    const Case cases[] = {
        {"SEEN LAM ALEF MEEM", u"\u0633\u0644\u0627\u0645", u"\uFEB3\uFEFC\u0645"},
        {"BEH BEH BEH", u"\u0628\u0628\u0628", u"\uFE91\uFE92\uFE90"},
        {"ALEF BEH BEH", u"\u0627\u0628\u0628", u"\u0627\uFE91\uFE90"},
        {"DAL BEH BEH", u"\u062F\u0628\u0628", u"\u062F\uFE91\uFE90"},
        {"REH BEH BEH", u"\u0631\u0628\u0628", u"\u0631\uFE91\uFE90"},
        {"BEH REH BEH", u"\u0628\u0631\u0628", u"\uFE91\uFEAE\u0628"},
        {"LAM ALEF", u"\u0644\u0627", u"\uFEFB"},
        {"BEH LAM ALEF", u"\u0628\u0644\u0627", u"\uFE91\uFEFC"},
        {"BEH FATHA BEH", u"\u0628\u064E\u0628", u"\uFE91\u064E\uFE90"},
        {"HEH HEH HEH", u"\u0647\u0647\u0647", u"\uFEEB\uFEEC\uFEEA"},
    };
    for (const Case& c : cases) {
        Layout(c.text);
        std::vector<GlyphId> expected;
        for (char16_t f : c.forms)
            expected.push_back(Nominal(f));
        EXPECT_EQ(Ids(mOut), expected) << c.what;
    }
}

TEST_F(DejaVuShapingTest, LigatureClustersMatchTheShapingLibrary) {
    // In "SEEN LAM ALEF MEEM" the shaping library puts LAM and ALEF in one cluster starting at
    // the LAM; so does the layout, with the glyph after it starting at the MEEM.
    const std::u16string word = u"\u0633\u0644\u0627\u0645";
    Layout(word);
    const Shaped expected = Reference(word);
    ASSERT_EQ(Ids(mOut), expected.mIds);
    ASSERT_EQ(mOut.GetGlyphCount(), 3);
    for (int32_t g = 0; g < 3; ++g)
        EXPECT_EQ(uint32_t(mOut.GetCharIndexForGlyph(g)), expected.mClusters[size_t(g)]) << g;
    EXPECT_TRUE(mOut.mGlyphInfo[1].IsLigature());
    EXPECT_EQ(mOut.mGlyphInfo[1].GetCharsInCluster(), 2);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(2), 1);

    // A vowel sign inside LAM ALEF stays shown, as the shaping library keeps it.
    const std::u16string marked = u"\u0644\u064E\u0627";
    Layout(marked);
    EXPECT_EQ(Ids(mOut), Reference(marked).mIds);
    EXPECT_EQ(mOut.GetGlyphCount(), 2);
}

TEST_F(DejaVuShapingTest, MixedWithLatin) {
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";
    Layout(u"Hi " + arabic + u" ok");
    const Shaped expected = Reference(arabic);
    ASSERT_EQ(mOut.GetGlyphCount(), 3 + int32_t(expected.mIds.size()) + 3);
    const std::vector<GlyphId> ids = Ids(mOut);
    EXPECT_EQ(std::vector<GlyphId>(ids.begin() + 3, ids.begin() + 3 + int32_t(expected.mIds.size())), expected.mIds);
    EXPECT_EQ(ids[0], Nominal(u'H'));
    EXPECT_EQ(ids[1], Nominal(u'i'));
    EXPECT_EQ(ids.back(), Nominal(u'k'));
    // The Arabic word reads right to left between the Latin words: its first glyph lies right
    // of its last, and both lie between "Hi " and " ok".
    const GlyphLayout& first = mOut.mGlyphLayout[3];
    const GlyphLayout& last = mOut.mGlyphLayout[5];
    EXPECT_TRUE(mOut.mGlyphInfo[3].IsRightToLeft());
    EXPECT_GT(first.mPenX, last.mPenX);
    EXPECT_GT(last.mPenX + last.mAdvance, mOut.mGlyphLayout[2].mPenX);
    EXPECT_LT(first.mPenX, mOut.mGlyphLayout[7].mPenX);
}

TEST_F(DejaVuShapingTest, FontWithoutSubstitutionTableFallsBack) {
    // DejaVu Sans with its GSUB renamed in the table directory: the same letters, no Arabic
    // substitutions, so one glyph per letter as the character map gives it.
    std::ifstream in(kDejaVuSans, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 12u);
    const size_t tableCount = size_t(bytes[4] << 8 | bytes[5]);
    bool renamed = false;
    for (size_t t = 0; t < tableCount && 12 + 16 * t + 4 <= bytes.size(); ++t) {
        uint8_t* tag = &bytes[12 + 16 * t];
        if (tag[0] == 'G' && tag[1] == 'S' && tag[2] == 'U' && tag[3] == 'B') {
            tag[0] = 'X';
            renamed = true;
        }
    }
    ASSERT_TRUE(renamed);
    OutlineFont plain;
    plain.AddRef();
    plain.SetOption(OutlineFont::kOptionLoadLayoutTables, 1);
    auto* stream = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
    stream->AddRef();
    ASSERT_TRUE(plain.Open(stream, 0));
    stream->Release();
    ASSERT_TRUE(plain.SetSize(16));
    ASSERT_NE(plain.GetLayoutTables(), nullptr);
    EXPECT_FALSE(plain.GetLayoutTables()->HasGsub());
    EXPECT_TRUE(plain.GetLayoutTables()->HasGdef());

    // And DejaVu Sans itself, opened without its layout tables.
    OutlineFont untabled;
    untabled.AddRef();
    auto* file = new Zazi::IO::FileStream(kDejaVuSans);
    file->AddRef();
    ASSERT_TRUE(file->Open(Zazi::IO::AccessRead));
    ASSERT_TRUE(untabled.Open(file, 0));
    file->Release();
    ASSERT_TRUE(untabled.SetSize(16));
    ASSERT_EQ(untabled.GetLayoutTables(), nullptr);

    const std::u16string word = u"\u0633\u0644\u0627\u0645";
    std::vector<GlyphId> nominal;
    for (char16_t c : word)
        nominal.push_back(Nominal(c));
    for (OutlineFont* font : {&plain, &untabled}) {
        mTypesetter->GetSettings().mFontSet.Clear();
        mTypesetter->GetSettings().mFontSet.Insert(font);
        Layout(word);
        EXPECT_EQ(Ids(mOut), nominal);
        mOut.Clear();
    }
    mTypesetter->GetSettings().mFontSet.Clear();
}


TEST_F(DejaVuShapingTest, HebrewWordsMatchTheShapingLibrary) {
    // Points are written in the order the shaping library puts them (dagesh and the shin dot
    // before the vowel), as the layout keeps the order of the text; words whose letter and point
    // it would compose into one presentation form are left out.
    const std::u16string words[] = {
        u"\u05E9\u05DC\u05D5\u05DD",                                  // shalom
        u"\u05E1\u05E4\u05E8",                                          // sefer
        u"\u05D9\u05E9\u05E8\u05D0\u05DC",                            // yisrael
        u"\u05E2\u05D1\u05E8\u05D9\u05EA",                            // ivrit
        u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD",              // shalom, pointed
        u"\u05EA\u05BC\u05D5\u05B9\u05E8\u05B8\u05D4",              // torah, pointed
        u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA",  // bereshit
        u"\u05DB\u05BC\u05B8\u05EA\u05B7\u05D1",                      // katav
    };
    for (const std::u16string& word : words) {
        Layout(word);
        const Shaped expected = Reference(word, HB_SCRIPT_HEBREW);
        ASSERT_EQ(Ids(mOut), expected.mIds) << "word of " << word.size() << " characters";
        // A letter and its points are one cluster in both.
        for (int32_t g = 0; g < mOut.GetGlyphCount(); ++g)
            EXPECT_EQ(uint32_t(mOut.GetCharIndexForGlyph(g)), expected.mClusters[size_t(g)])
                << "glyph " << g << " of a word of " << word.size() << " characters";
    }
}

namespace {

// Garuda carries the Thai presentation variants in the private-use range.
class GarudaShapingTest : public RealFontShapingTest {
protected:
    const char* FontFile() const override { return "/usr/share/fonts/truetype/tlwg/Garuda.ttf"; }
};

}  // namespace

TEST_F(GarudaShapingTest, ThaiClustersTakeTheFontsPresentationVariants) {
    // The variants the clusters need are in the font and are not the plain marks' glyphs.
    for (char16_t variant : {char16_t(0xF70A), char16_t(0xF701), char16_t(0xF70F)}) {
        ASSERT_NE(Nominal(variant), kGlyphIdNone) << std::hex << int(variant);
        ASSERT_NE(Nominal(variant), Nominal(0x0E48));
    }
    GlyphId circle = kGlyphIdNone;
    for (char16_t c : {char16_t(0x25CC), char16_t(0x25CB), char16_t(0x0020), char16_t(u'_'), char16_t(u'o')})
        if (circle == kGlyphIdNone && Nominal(c) != kGlyphIdNone && Nominal(c) != 0)
            circle = Nominal(c);
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<GlyphId> ids;
    };
    const Case cases[] = {
        {"KO KAI and MAI EK: the lowered tone", u"\u0E01\u0E48", {Nominal(0x0E01), Nominal(0xF70A)}},
        {"PO PLA and SARA I: the vowel moved left", u"\u0E1B\u0E34", {Nominal(0x0E1B), Nominal(0xF701)}},
        {"YO YING and SARA U: the tail cut", u"\u0E0D\u0E38", {Nominal(0xF70F), Nominal(0x0E38)}},
        {"KO KAI and SARA AM: NIKHAHIT and SARA AA", u"\u0E01\u0E33",
         {Nominal(0x0E01), Nominal(0x0E4D), Nominal(0x0E32)}},
        {"a lone tone mark on a dotted circle", u"\u0E48", {circle, Nominal(0x0E48)}},
    };
    for (const Case& c : cases) {
        Layout(c.text);
        EXPECT_EQ(Ids(mOut), c.ids) << c.what;
        // One cluster for the whole text.
        for (int32_t g = 0; g < mOut.GetGlyphCount(); ++g)
            EXPECT_EQ(mOut.GetCharIndexForGlyph(g), 0) << c.what;
    }
}
