/*
 * Loads fonts through LayoutTables and checks the GSUB and GDEF data that results, the refusal of
 * broken input and the search for glyphs. Small fonts are put together byte by byte, wrapped in a
 * stream and loaded by LoadedTables; failure cases overwrite a few bytes first. A real font from
 * disk is compared with HarfBuzz, which parses the same bytes independently. The last test fills
 * coverages and class tables by hand, calls Prepare and checks each glyph against a plain scan.
 */
#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "support/CountingAllocator.h"
#include "support/FontFileWriters.h"
#include "text/fonts/OutlineFont.h"
#include "text/layout/LayoutTables.h"
#include "text/service/FreeTypeLibrary.h"

using namespace Zazi::Text;
using namespace TestSupport;

namespace {

// An absolute path: tests that use this font fail where it is not installed at this place.
const char kDejaVuSansFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Takes the bytes from the highest down, as a tag is written: 0x66696E61 gives "fina". The cast to
// char keeps just the low 8 bits of each shift.
std::string TagText(uint32_t tag) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char(tag >> shift);
    return s;
}

// A stream over a copy of the bytes, released by the caller.
Zazi::IO::MemoryStream* StreamOver(const std::vector<uint8_t>& bytes) {
    auto* stream = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
    // Takes the reference that the caller gives back with Release.
    stream->AddRef();
    return stream;
}

// Loads in its constructor and keeps the result in loaded, so a test can look at the tables after
// a failed load too. The stream is released straight afterwards, so the tables must not need it
// later. The allocator is declared before the tables because they take its address and are
// destroyed first.
struct LoadedTables {
    CountingAllocator allocator;
    LayoutTables tables{&allocator};
    bool loaded = false;
    explicit LoadedTables(const std::vector<uint8_t>& bytes) {
        auto* stream = StreamOver(bytes);
        loaded = tables.Load(stream);
        stream->Release();
    }
};

// A file that cannot be opened gives an empty vector instead of an error, so callers have to check
// for that. The stream buffer iterator takes the bytes raw, without skipping white space.
std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The small font every synthetic case starts from: a single substitution (delta 5), an
// alternate substitution, a single substitution by list and a ligature, and a GDEF.
std::vector<GsubLookupPlan> SmallLookups() {
    // Each entry is a feature tag, a lookup type and its subtables, and feature i uses lookup i,
    // which the tests index from 0 to 3. The delta turns 10, 11, 12 into 15, 16, 17; the ligature
    // turns 50, 51, 52 into 90.
    return {
        {"fina", 1, {SingleSubst({10, 11, 12}, 5)}},
        {"salt", 3, {AlternateSubst(10, 40)}},
        {"medi", 1, {SingleSubst2({20, 21}, {30, 31})}},
        {"rlig", 4, {LigatureSubst(50, 90, {51, 52})}},
    };
}

// An empty vector leaves that table out of the font altogether. The order head, GDEF, GSUB
// matters: one test overwrites the third directory record and expects to hit GSUB.
std::vector<uint8_t> SmallFont(const std::vector<uint8_t>& gsub, const std::vector<uint8_t>& gdef) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables = {{"head", BuildHead(2048)}};
    if (!gdef.empty())
        tables.push_back({"GDEF", gdef});
    if (!gsub.empty())
        tables.push_back({"GSUB", gsub});
    return BuildSfnt(tables);
}

}  // namespace

TEST(LayoutTablesTest, ReadsTheSmallFontsTables) {
    LoadedTables t(SmallFont(BuildGsub(SmallLookups()), BuildGdef({{10, 20, 1}, {50, 52, 3}}, 3)));
    ASSERT_TRUE(t.loaded);
    EXPECT_EQ(t.tables.GetHead().mUnitsPerEm, 2048);
    EXPECT_EQ(t.tables.GetHead().mMagicNumber, 0x5F0F3CF5u);
    ASSERT_TRUE(t.tables.HasGsub());
    const OtGsub& gsub = t.tables.GetGsub();
    ASSERT_EQ(gsub.mScriptList.mCount, 1);
    const OtScriptRecord* arab = gsub.mScriptList.Find(MakeOtTag('a', 'r', 'a', 'b'));
    ASSERT_NE(arab, nullptr);
    // 0xFFFF is the OpenType value for a language system without a required feature.
    EXPECT_EQ(arab->mDefaultLangSys.mRequiredFeatureIndex, 0xFFFF);
    ASSERT_EQ(arab->mDefaultLangSys.mFeatureIndexCount, 4);
    EXPECT_EQ(arab->mDefaultLangSys.mFeatureIndices[3], 3);
    ASSERT_EQ(gsub.mFeatureList.mCount, 4);
    EXPECT_EQ(TagText(gsub.mFeatureList.mRecords[0].mTag), "fina");
    EXPECT_EQ(TagText(gsub.mFeatureList.mRecords[3].mTag), "rlig");
    ASSERT_EQ(gsub.mLookupList.mCount, 4);

    const OtLookup& single = gsub.mLookupList.mLookups[0];
    EXPECT_EQ(single.mType, 1);
    ASSERT_EQ(single.mSubtableCount, 1);
    EXPECT_EQ(single.mSubtables[0].mDelta, 5);
    // Find returns the position within the coverage, not a yes or no: in 10, 11, 12 glyph 11 is at
    // 1, and glyph 13 is not covered.
    EXPECT_EQ(single.mSubtables[0].mCoverage.Find(11), 1);
    EXPECT_EQ(single.mSubtables[0].mCoverage.Find(13), -1);

    // An alternate substitution is not read: only its format and coverage.
    const OtSubtable& alternate = gsub.mLookupList.mLookups[1].mSubtables[0];
    EXPECT_EQ(alternate.mSubstituteCount, 0);
    EXPECT_EQ(alternate.mSequenceCount, 0);
    EXPECT_EQ(alternate.mLigatureSetCount, 0);
    EXPECT_EQ(alternate.mCoverage.Find(10), 0);

    const OtSubtable& list = gsub.mLookupList.mLookups[2].mSubtables[0];
    EXPECT_EQ(list.mFormat, 2);
    ASSERT_EQ(list.mSubstituteCount, 2);
    EXPECT_EQ(list.mSubstitutes[1], 31);

    const OtSubtable& lig = gsub.mLookupList.mLookups[3].mSubtables[0];
    ASSERT_EQ(lig.mLigatureSetCount, 1);
    ASSERT_EQ(lig.mLigatureSets[0].mLigatureCount, 1);
    const OtLigature& l = lig.mLigatureSets[0].mLigatures[0];
    EXPECT_EQ(l.mLigatureGlyph, 90);
    // The count includes the first glyph, 50, which is found through the coverage and not stored
    // here, so the array has one element fewer than the count says.
    ASSERT_EQ(l.mComponentCount, 3);
    EXPECT_EQ(l.mComponents[0], 51);
    EXPECT_EQ(l.mComponents[1], 52);
    // Every array carries its element count in front of it.
    uint32_t stored = 0;
    // The element count lies 8 bytes ahead of the first element. It is copied out with memcpy, as
    // the pointer has the element's type and not the count's, and must be 3 - 1 = 2.
    std::memcpy(&stored, reinterpret_cast<const char*>(l.mComponents) - 8, 4);
    EXPECT_EQ(stored, 2u);

    ASSERT_TRUE(t.tables.HasGdef());
    const OtGdef& gdef = t.tables.GetGdef();
    EXPECT_EQ(gdef.mGlyphClassDef.GetClass(15), 1);
    EXPECT_EQ(gdef.mGlyphClassDef.GetClass(51), 3);
    // Glyph 30 lies between the ranges 10 to 20 and 50 to 52, and a glyph in no range has class 0.
    EXPECT_EQ(gdef.mGlyphClassDef.GetClass(30), 0);
    ASSERT_EQ(gdef.mAttachList.mGlyphCount, 3);
    EXPECT_EQ(gdef.mAttachList.mPointCounts[2], 1);
    // The attachment glyphs start at 1, so glyph 3 has coverage index 2, and entry i holds the
    // single point i.
    EXPECT_EQ(gdef.mAttachList.mPointIndices[2][0], 2);
    EXPECT_EQ(gdef.mAttachList.mCoverage.Find(3), 2);
}

TEST(LayoutTablesTest, FontWithoutGsubLoadsWithAnEmptyScriptList) {
    LoadedTables t(SmallFont({}, BuildGdef({{1, 2, 1}}, 0)));
    EXPECT_TRUE(t.loaded);
    EXPECT_FALSE(t.tables.HasGsub());
    // GetGsub may be called without asking HasGsub first: the table is then empty, and loops over
    // its counts do not run.
    EXPECT_EQ(t.tables.GetGsub().mScriptList.mCount, 0);
    EXPECT_TRUE(t.tables.HasGdef());
}

TEST(LayoutTablesTest, ManyAttachmentEntriesStillLoad) {
    LoadedTables t(SmallFont({}, BuildGdef({{1, 2, 1}}, 1500)));
    ASSERT_TRUE(t.tables.HasGdef());
    const OtAttachList& a = t.tables.GetGdef().mAttachList;
    ASSERT_EQ(a.mGlyphCount, 1500);
    // Entries are numbered from 0 and glyphs from 1, so the last entry, 1499, belongs to glyph
    // 1500 and holds point 1499.
    EXPECT_EQ(a.mPointIndices[1499][0], 1499);
    EXPECT_EQ(a.mCoverage.Find(1500), 1499);
}

TEST(LayoutTablesTest, OnlyTrueTypeFlavouredFilesLoadAndOnlyOnce) {
    const std::vector<uint8_t> gsub = BuildGsub(SmallLookups());
    {
        // The GSUB bytes are well formed here, so the file's version tag alone is what makes the
        // load fail.
        LoadedTables cff(BuildSfnt({{"GSUB", gsub}}, 0x4F54544Fu));  // 'OTTO'
        EXPECT_FALSE(cff.loaded);
        EXPECT_FALSE(cff.tables.HasGsub());
    }
    LoadedTables t(SmallFont(gsub, {}));
    EXPECT_TRUE(t.loaded);
    // The font bytes are a temporary that is gone after this statement; Load reads from the
    // stream's own copy.
    auto* again = StreamOver(SmallFont(gsub, {}));
    EXPECT_FALSE(t.tables.Load(again));
    again->Release();
    // The refused second load leaves the tables of the first in place.
    EXPECT_TRUE(t.tables.HasGsub());
}

// Offsets and counts are checked against the table and the file: a table that reaches outside
// is dropped whole and the other table is still read.
TEST(LayoutTablesTest, TablesBreakingTheirBoundsAreDropped) {
    const std::vector<uint8_t> gsub = BuildGsub(SmallLookups());
    const std::vector<uint8_t> gdef = BuildGdef({{10, 20, 1}}, 2);
    struct Case {
        const char* name;
        size_t at;      // byte of the GSUB table to overwrite
        uint16_t value;
    };
    // Offsets sit at bytes 4, 6 and 8 of the GSUB header, and the script list starts at 10 with
    // its count. An offset of size() starts just past the end; size() - 1 starts inside, but the
    // two-byte count there no longer fits.
    const Case cases[] = {
        {"script list offset past the end", 4, 0xFFF0},
        {"feature list offset past the end", 6, uint16_t(gsub.size())},
        {"lookup list offset past the end", 8, uint16_t(gsub.size() - 1)},
        {"script count larger than the table", 10, 0x4000},
        // the lookup list follows the 26-byte script list and the 50-byte feature list
        {"lookup count larger than the table", 10 + 26 + 50, 0x7FFF},
        {"lookup offset past the end", 10 + 26 + 50 + 2, 0xFFFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so exactly one value is wrong at a time.
        std::vector<uint8_t> broken = gsub;
        // Font files are big-endian, so the high byte goes first: 0xFFF0 is written as FF, F0.
        broken[c.at] = uint8_t(c.value >> 8);
        broken[c.at + 1] = uint8_t(c.value);
        LoadedTables t(SmallFont(broken, gdef));
        EXPECT_TRUE(t.loaded);
        EXPECT_FALSE(t.tables.HasGsub());
        // Even where the fault lies in the lookup list and the script list is intact, no scripts
        // remain: a dropped table leaves nothing half filled.
        EXPECT_EQ(t.tables.GetGsub().mScriptList.mCount, 0);
        EXPECT_EQ(t.tables.GetGsub().mLookupList.mCount, 0);
        EXPECT_TRUE(t.tables.HasGdef());
        EXPECT_EQ(t.tables.GetGdef().mGlyphClassDef.GetClass(12), 1);
    }
    {
        SCOPED_TRACE("coverage count past the end of the GDEF");
        std::vector<uint8_t> broken = gdef;
        // This is the high byte. The one range makes the low byte 1, so the count becomes 0x7F01,
        // or 32513 ranges, far more than the table holds.
        broken[14] = 0x7F;  // class range count
        LoadedTables t(SmallFont(gsub, broken));
        EXPECT_FALSE(t.tables.HasGdef());
        EXPECT_EQ(t.tables.GetGdef().mGlyphClassDef.mFormat, 0);
        EXPECT_TRUE(t.tables.HasGsub());
    }
    {
        SCOPED_TRACE("table record past the end of the file");
        // The GSUB length starts at byte 56, after the 12-byte header, two 16-byte records and 12
        // bytes of the third. Setting its top byte to 1 adds 16777216 to the length, well past the
        // end of the file.
        std::vector<uint8_t> font = SmallFont(gsub, gdef);
        // third record (GSUB): length field at 12 + 2 * 16 + 12
        font[12 + 32 + 12] = 0x01;
        LoadedTables t(font);
        EXPECT_TRUE(t.loaded);
        EXPECT_FALSE(t.tables.HasGsub());
        // The record of a dropped table is cleared in the directory as well.
        EXPECT_EQ(t.tables.GetDirectory().mRecords[LayoutTables::kSlotGsub].mOffset, 0u);
        EXPECT_TRUE(t.tables.HasGdef());
    }
    {
        SCOPED_TRACE("a file shorter than its table directory");
        std::vector<uint8_t> font = SmallFont(gsub, gdef);
        // Three records need 12 + 3 * 16 = 60 bytes, so 30 ends in the middle of the second one.
        // Without a whole directory the load itself fails, unlike the cases above.
        font.resize(30);
        LoadedTables t(font);
        EXPECT_FALSE(t.loaded);
    }
}

// Many lookups pointing at one large subtable would multiply it in memory; such a table is
// taken as broken instead.
TEST(LayoutTablesTest, SharedOffsetsCannotMultiplyTheTable) {
    std::vector<uint16_t> glyphs;
    for (uint16_t g = 0; g < 8000; ++g)
        glyphs.push_back(g);
    std::vector<uint8_t> gsub = BuildGsub({{"fina", 1, {SingleSubst(glyphs, 1)}}});
    // Point the one lookup at its subtable 2000 times over. The lookup list follows the
    // 10-byte header, the 20-byte script list and the 14-byte feature list.
    const size_t lookupList = 10 + 20 + 14;
    // With one feature instead of four, the script list loses three 2-byte indices, 26 - 6 = 20,
    // and the feature list loses three records and three tables of 6 bytes each, 50 - 36 = 14. The
    // check catches a change in that layout before the bytes are cut.
    ASSERT_EQ(gsub[lookupList + 1], 1);  // the lookup count
    // The list holds a 2-byte count and a single 2-byte offset, so the lookup itself comes 4 bytes
    // in.
    const size_t lookup = lookupList + 4;
    // Keeps everything up to the lookup's type and flag; its subtable count and offsets are
    // written anew below.
    std::vector<uint8_t> grown(gsub.begin(), gsub.begin() + long(lookup + 4));
    grown.push_back(0x07);
    grown.push_back(0xD0);  // 2000 subtables
    // Counted from the start of the lookup: 6 bytes of type, flag and count, then 2000 offsets of
    // 2 bytes, so the subtable lies at 4006. All 2000 entries get this same offset.
    const uint16_t first = uint16_t(6 + 2 * 2000);
    for (int i = 0; i < 2000; ++i) {
        grown.push_back(uint8_t(first >> 8));
        grown.push_back(uint8_t(first));
    }
    // Goes on at 8, past the old count and the old offset, which have been replaced.
    grown.insert(grown.end(), gsub.begin() + long(lookup + 8), gsub.end());
    {
        // One subtable of the same shape reads well: the limit is not what drops it.
        std::vector<uint8_t> once = grown;
        // Sets the count back to 1 and leaves the rest alone: the first offset still leads to
        // 4006, and the other 1999 become unused bytes in between.
        once[lookup + 4] = 0;
        once[lookup + 5] = 1;
        LoadedTables t(SmallFont(once, {}));
        ASSERT_TRUE(t.tables.HasGsub());
        EXPECT_EQ(t.tables.GetGsub().mLookupList.mLookups[0].mSubtables[0].mCoverage.mGlyphCount, 8000);
    }
    // Read in full, 2000 copies of 8000 glyphs at 2 bytes each would take 32 million bytes, from a
    // file of roughly 20 thousand.
    LoadedTables t(SmallFont(grown, {}));
    EXPECT_TRUE(t.loaded);
    EXPECT_FALSE(t.tables.HasGsub());
}

TEST(LayoutTablesTest, StackAllocatorChainsBlocksAndFreesThemAtOnce) {
    CountingAllocator allocator;
    {
        StackAllocator stack;
        stack.Init(&allocator);
        // Init requests the first block at once, before anything has been allocated from it.
        EXPECT_EQ(stack.GetBlockCount(), 1u);
        const auto requests = allocator.GetRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].mName, "ZaziText/Stack");
        char* a = static_cast<char*>(stack.Alloc(3));
        char* b = static_cast<char*>(stack.Alloc(5));
        EXPECT_EQ(b - a, 8);  // rounded up to 8 bytes
        EXPECT_EQ(stack.GetBlockCount(), 1u);
        // The rest of the first block is not enough, so a second is chained on and the pointers
        // already handed out stay where they are.
        stack.Alloc(600);  // does not fit the first 512-byte block
        EXPECT_EQ(stack.GetBlockCount(), 2u);
        EXPECT_GE(allocator.GetRequests()[1].mSize, StackAllocator::kMinBlockSize);
        // Makes the next request fail. 20000 bytes fit no block at hand, so the stack has to ask
        // for one and must pass the failure on as null; -1 turns failing off again.
        allocator.FailAfter(0);
        EXPECT_EQ(stack.Alloc(20000), nullptr);
        allocator.FailAfter(-1);
    }
    // Checked outside the inner scope, once the destructor has run: there is no free for single
    // allocations, so the blocks have to go together there.
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

class DejaVuLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        mBytes = ReadFile(kDejaVuSansFile);
        ASSERT_FALSE(mBytes.empty());
        mStream = StreamOver(mBytes);
        ASSERT_TRUE(mTables.Load(mStream));
        // The blob refers to mBytes without copying and has no destroy callback, so the vector
        // must stay unchanged for as long as the face is used.
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(mBytes.data()),
                                         unsigned(mBytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        mFace = hb_face_create(blob, 0);
        // The face holds its own reference to the blob, so this one can be given up at once.
        hb_blob_destroy(blob);
    }
    void TearDown() override {
        hb_face_destroy(mFace);
        mStream->Release();
    }
    std::vector<uint8_t> mBytes;
    Zazi::IO::MemoryStream* mStream = nullptr;
    LayoutTables mTables;
    hb_face_t* mFace = nullptr;
};

TEST_F(DejaVuLayoutTest, ScriptsFeaturesAndLookupsMatchTheShapingLibrary) {
    ASSERT_TRUE(mTables.HasGsub());
    const OtGsub& gsub = mTables.GetGsub();
    hb_tag_t tags[256];
    // Goes in as the room in tags and comes back as the number written, while the return value is
    // the total. That is why it is set to 256 again before the features are read.
    unsigned count = 256;
    const unsigned scripts = hb_ot_layout_table_get_script_tags(mFace, HB_OT_TAG_GSUB, 0, &count, tags);
    ASSERT_EQ(gsub.mScriptList.mCount, scripts);
    for (unsigned i = 0; i < scripts; ++i)
        EXPECT_EQ(gsub.mScriptList.mRecords[i].mTag, tags[i]) << i;
    EXPECT_NE(gsub.mScriptList.Find(MakeOtTag('a', 'r', 'a', 'b')), nullptr);

    count = 256;
    const unsigned features = hb_ot_layout_table_get_feature_tags(mFace, HB_OT_TAG_GSUB, 0, &count, tags);
    ASSERT_EQ(gsub.mFeatureList.mCount, features);
    // A font may have more features than the array has room for; the total is compared above, the
    // tags just as far as they were written.
    for (unsigned i = 0; i < features && i < count; ++i)
        EXPECT_EQ(gsub.mFeatureList.mRecords[i].mTag, tags[i]) << i;
    ASSERT_EQ(gsub.mLookupList.mCount, hb_ot_layout_table_get_lookup_count(mFace, HB_OT_TAG_GSUB));

    // The glyphs each lookup can start on are its subtables' coverages.
    int compared = 0;
    for (unsigned i = 0; i < gsub.mLookupList.mCount; ++i) {
        const OtLookup& lookup = gsub.mLookupList.mLookups[i];
        // Compares single, multiple and ligature substitutions and passes over the other types.
        // The counter checked at the end makes sure that the filter has left something to compare.
        if (lookup.mType != 1 && lookup.mType != 2 && lookup.mType != 4)
            continue;
        hb_set_t* input = hb_set_create();
        // The four sets are glyphs before, input, after and output; a null set is not collected.
        hb_ot_layout_lookup_collect_glyphs(mFace, HB_OT_TAG_GSUB, i, nullptr, input, nullptr, nullptr);
        std::set<unsigned> theirs;
        // Starting from the invalid value makes hb_set_next return the first member.
        for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(input, &g);)
            theirs.insert(g);
        hb_set_destroy(input);
        std::set<unsigned> ours;
        for (unsigned s = 0; s < lookup.mSubtableCount; ++s) {
            const OtCoverage& c = lookup.mSubtables[s].mCoverage;
            // A coverage lists either single glyphs or ranges. Both loops run, relying on a count
            // of zero for the form not in use.
            for (unsigned k = 0; k < c.mGlyphCount; ++k)
                ours.insert(c.mGlyphs[k]);
            for (unsigned k = 0; k < c.mRangeCount; ++k)
                for (unsigned g = c.mRanges[k].mStart; g <= c.mRanges[k].mEnd; ++g)
                    ours.insert(g);
            // Ligature inputs include their later components.
            if (lookup.mType == 4)
                for (unsigned k = 0; k < lookup.mSubtables[s].mLigatureSetCount; ++k) {
                    // The component count includes the first glyph, which came in through the
                    // coverage, so the loop stops one short. Writing it as m + 1 < count also does
                    // the right thing for a count of 0, where count - 1 would wrap around.
                    const OtLigatureSet& set = lookup.mSubtables[s].mLigatureSets[k];
                    for (unsigned n = 0; n < set.mLigatureCount; ++n)
                        for (unsigned m = 0; m + 1 < set.mLigatures[n].mComponentCount; ++m)
                            ours.insert(set.mLigatures[n].mComponents[m]);
                }
        }
        // Sets drop duplicates and order, so a glyph covered by several subtables counts once on
        // both sides.
        EXPECT_EQ(ours, theirs) << "lookup " << i << " type " << lookup.mType;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(DejaVuLayoutTest, SingleSubstitutionsMatchTheShapingLibrary) {
    const OtGsub& gsub = mTables.GetGsub();
    int compared = 0;
    for (unsigned i = 0; i < gsub.mLookupList.mCount; ++i) {
        const OtLookup& lookup = gsub.mLookupList.mLookups[i];
        if (lookup.mType != 1)
            continue;
        hb_set_t* output = hb_set_create();
        hb_ot_layout_lookup_collect_glyphs(mFace, HB_OT_TAG_GSUB, i, nullptr, nullptr, nullptr, output);
        std::set<unsigned> theirs;
        for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(output, &g);)
            theirs.insert(g);
        hb_set_destroy(output);
        std::set<unsigned> ours;
        for (unsigned s = 0; s < lookup.mSubtableCount; ++s) {
            const OtSubtable& t = lookup.mSubtables[s];
            // Format 2 names each result outright; in the other form the result is the covered
            // glyph plus the delta.
            if (t.mFormat == 2) {
                for (unsigned k = 0; k < t.mSubstituteCount; ++k)
                    ours.insert(t.mSubstitutes[k]);
                continue;
            }
            const OtCoverage& c = t.mCoverage;
            // The sum wraps at 16 bits, as glyph ids do: glyph 5 with a delta of -10 gives 65531.
            // Without the cast the set would hold a value that is no glyph id.
            for (unsigned k = 0; k < c.mGlyphCount; ++k)
                ours.insert(uint16_t(c.mGlyphs[k] + t.mDelta));
            // The counter is wider than a glyph id, so a range that ends at 65535 still comes to
            // an end.
            for (unsigned k = 0; k < c.mRangeCount; ++k)
                for (unsigned g = c.mRanges[k].mStart; g <= c.mRanges[k].mEnd; ++g)
                    ours.insert(uint16_t(g + t.mDelta));
        }
        EXPECT_EQ(ours, theirs) << "lookup " << i;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(DejaVuLayoutTest, GlyphClassesMatchTheShapingLibrary) {
    if (!hb_ot_layout_has_glyph_classes(mFace)) {
        // Without classes in the font, either the whole GDEF is absent or its class table was left
        // at format 0.
        EXPECT_FALSE(mTables.HasGdef() && mTables.GetGdef().mGlyphClassDef.mFormat != 0);
        return;
    }
    ASSERT_TRUE(mTables.HasGdef());
    const unsigned glyphs = hb_face_get_glyph_count(mFace);
    int marks = 0;
    for (unsigned g = 0; g < glyphs; ++g) {
        const unsigned theirs = hb_ot_layout_get_glyph_class(mFace, g);
        const unsigned ours = mTables.GetGdef().mGlyphClassDef.GetClass(uint16_t(g));
        ASSERT_EQ(ours, theirs) << "glyph " << g;
        // Class 3 is the class of marks. Needing at least one shows that the two sides do not
        // agree merely by answering 0 throughout.
        marks += ours == 3;
    }
    EXPECT_GT(marks, 0);
}

TEST(OutlineFontLayoutTest, FontReadsItsTablesWhenAsked) {
    // Has to come before the fonts are opened. Each font is destroyed at the end of its loop
    // round, so none is left when the library is shut down.
    ASSERT_TRUE(InitLibrary());
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        OutlineFont font;
        font.SetOption(OutlineFont::kOptionLoadLayoutTables, option);
        auto* stream = new Zazi::IO::FileStream(kDejaVuSansFile);
        stream->AddRef();
        ASSERT_TRUE(stream->Open(Zazi::IO::AccessRead));
        ASSERT_TRUE(font.Open(stream, 0));
        // The font stays open after this, so it must hold its own reference or have read what it
        // needs.
        stream->Release();
        LayoutTables* tables = font.GetLayoutTables();
        if (option == 0) {
            EXPECT_EQ(tables, nullptr);
        } else {
            ASSERT_NE(tables, nullptr);
            EXPECT_TRUE(tables->HasGsub());
            EXPECT_NE(tables->GetGsub().mScriptList.Find(MakeOtTag('a', 'r', 'a', 'b')), nullptr);
        }
    }
    ShutdownLibrary();
}

namespace {

// The answers of the lookups as the tables order them: the first matching entry wins.
int ScanCoverage(const OtCoverage& c, uint16_t glyph) {
    // The position is the index, so of a repeated glyph the first one counts: in 3, 7, 7, 9 glyph
    // 7 gives 1 and glyph 9 gives 3.
    if (c.mFormat == 1)
        for (uint32_t i = 0; i < c.mGlyphCount; ++i)
            if (c.mGlyphs[i] == glyph)
                return int(i);
    // With ranges 2 to 8 from index 0 and 5 to 9 from index 7, glyph 6 gets 0 + 4 = 4 from the
    // first and not 8 from the second. A range whose end is below its start matches nothing.
    if (c.mFormat == 2)
        for (uint32_t i = 0; i < c.mRangeCount; ++i)
            if (glyph >= c.mRanges[i].mStart && glyph <= c.mRanges[i].mEnd)
                return int(c.mRanges[i].mStartCoverageIndex) + (glyph - c.mRanges[i].mStart);
    return -1;
}

// The first range that holds the glyph decides, even if a later one overlaps it; a glyph in no
// range is class 0.
uint16_t ScanClass(const OtClassDef& d, uint16_t glyph) {
    for (uint32_t i = 0; i < d.mRangeCount; ++i)
        if (glyph >= d.mRanges[i].mStart && glyph <= d.mRanges[i].mEnd)
            return d.mRanges[i].mClass;
    return 0;
}

}  // namespace

// Ordered tables are searched by halves; tables out of order, overlapping or with a backwards
// range are scanned. Either way every glyph gets the answer of the scan in table order.
TEST(OtLookupSearch, CoverageAndClassesAnswerAsTheTableOrderDoes) {
    struct GlyphCase {
        const char* mName;
        std::vector<uint16_t> mGlyphs;
        bool mSorted;
    };
    // The flag is what Prepare has to find out. A repeated glyph counts as unsorted, because a
    // search by halves could land on the second copy and return the wrong index.
    const GlyphCase glyphCases[] = {
        {"ordered", {3, 7, 8, 20, 21, 40, 65535}, true},
        {"one glyph", {9}, true},
        {"out of order", {20, 3, 8, 7}, false},
        {"repeated", {3, 7, 7, 9}, false},
    };
    for (const GlyphCase& t : glyphCases) {
        SCOPED_TRACE(t.mName);
        std::vector<uint16_t> glyphs = t.mGlyphs;
        OtCoverage c;
        c.mFormat = 1;
        c.mGlyphCount = uint16_t(glyphs.size());
        c.mGlyphs = glyphs.data();
        // Called after format, count and pointer are set, since it judges the order of the entries
        // from them.
        c.Prepare();
        EXPECT_EQ(t.mSorted, c.mSorted);
        // A 16-bit counter would wrap at 65535 and never leave the loop, hence the wider type and
        // the casts.
        for (uint32_t g = 0; g <= 65535; ++g)
            ASSERT_EQ(ScanCoverage(c, uint16_t(g)), c.Find(uint16_t(g))) << g;
    }

    struct RangeCase {
        const char* mName;
        std::vector<OtRangeRecord> mRanges;
        bool mSorted;
    };
    // Start, end and index of the first glyph. In the ordered case 2 to 4 take 0 to 2, 10 takes 3,
    // 12 to 30 take 4 to 22, and 65000 goes on at 23. Ranges that merely touch, 4 then 5, still
    // count as ordered.
    const RangeCase rangeCases[] = {
        {"ordered", {{2, 4, 0}, {10, 10, 3}, {12, 30, 4}, {65000, 65535, 23}}, true},
        {"touching", {{2, 4, 0}, {5, 9, 3}}, true},
        {"overlapping", {{2, 8, 0}, {5, 9, 7}}, false},
        {"out of order", {{12, 30, 0}, {2, 4, 19}}, false},
        {"backwards range", {{2, 4, 0}, {9, 6, 3}, {12, 14, 3}}, false},
    };
    for (const RangeCase& t : rangeCases) {
        SCOPED_TRACE(t.mName);
        std::vector<OtRangeRecord> ranges = t.mRanges;
        OtCoverage c;
        c.mFormat = 2;
        c.mRangeCount = uint16_t(ranges.size());
        c.mRanges = ranges.data();
        c.Prepare();
        EXPECT_EQ(t.mSorted, c.mSorted);
        // The class is the start index plus one, so it is not 0 and a hit can be told from a glyph
        // outside all ranges. With the overlapping ranges glyph 6 must be class 1, not 8.
        std::vector<OtClassRange> classRanges;
        for (const OtRangeRecord& r : ranges)
            classRanges.push_back({r.mStart, r.mEnd, uint16_t(r.mStartCoverageIndex + 1)});
        OtClassDef d;
        d.mFormat = 2;
        d.mRangeCount = uint16_t(classRanges.size());
        d.mRanges = classRanges.data();
        d.Prepare();
        EXPECT_EQ(t.mSorted, d.mSorted);
        for (uint32_t g = 0; g <= 65535; ++g) {
            ASSERT_EQ(ScanCoverage(c, uint16_t(g)), c.Find(uint16_t(g))) << g;
            ASSERT_EQ(ScanClass(d, uint16_t(g)), d.GetClass(uint16_t(g))) << g;
        }
    }

    // Nothing read: nothing covered.
    OtCoverage empty;
    // Prepare has to cope with a coverage that has no arrays and no entries, and Find must then
    // answer -1 instead of index 0.
    empty.Prepare();
    EXPECT_EQ(-1, empty.Find(0));
    EXPECT_EQ(-1, empty.Find(1));
}
