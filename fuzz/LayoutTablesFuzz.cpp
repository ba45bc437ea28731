// A font file's layout tables (GDEF and GSUB) read from the input, then every array walked as
// the shaper would, through the counts the reader keeps.
#include "data/io/MemoryStream.h"
#include "text/layout/LayoutTables.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::Text;

namespace {

// Reads a font's substitution and definition tables from the input and adds up their entries, so
// that each stored array is read over its full count. The entry point loads the tables, then goes
// through scripts, features, lookups and the glyph definitions; the Walk overloads sum one
// structure each, and the one for a subtable calls those for coverage and classes. The loops trust
// the counts alone, so a count larger than its array turns into a read out of bounds. The totals
// mean nothing and may wrap, which is defined for unsigned values.
uint32_t Walk(const OtCoverage& c) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < c.mGlyphCount; ++i) sum += c.mGlyphs[i];
    for (uint32_t i = 0; i < c.mRangeCount; ++i) sum += c.mRanges[i].mEnd;
    return sum + uint32_t(c.Find(7) + 1);
}

uint32_t Walk(const OtClassDef& d) {
    uint32_t sum = d.GetClass(3);
    for (uint32_t i = 0; i < d.mGlyphCount; ++i) sum += d.mClassValues[i];
    for (uint32_t i = 0; i < d.mRangeCount; ++i) sum += d.mRanges[i].mClass;
    return sum;
}

uint32_t Walk(const OtLangSys& l) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < l.mFeatureIndexCount; ++i) sum += l.mFeatureIndices[i];
    return sum;
}

// The type comes from the owning lookup, because the subtable alone does not tell which kind of
// class sets its shared count belongs to.
uint32_t Walk(const OtSubtable& s, uint16_t type) {
    uint32_t sum = Walk(s.mCoverage) + uint32_t(s.mDelta);
    for (uint32_t i = 0; i < s.mSubstituteCount; ++i) sum += s.mSubstitutes[i];
    for (uint32_t i = 0; i < s.mSequenceCount; ++i)
        for (uint32_t k = 0; k < s.mSequences[i].mGlyphCount; ++k) sum += s.mSequences[i].mGlyphs[k];
    for (uint32_t i = 0; i < s.mLigatureSetCount; ++i)
        for (uint32_t k = 0; k < s.mLigatureSets[i].mLigatureCount; ++k) {
            const OtLigature& l = s.mLigatureSets[i].mLigatures[k];
            // The count includes the first glyph, which is not in the array: a count of 3 reads
            // components 0 and 1. Writing n + 1 < count keeps a count of 0 from wrapping to a huge
            // bound, as count - 1 would.
            for (uint32_t n = 0; n + 1 < l.mComponentCount; ++n) sum += l.mComponents[n];
        }
    sum += Walk(s.mClassDef) + Walk(s.mBacktrackClassDef) + Walk(s.mLookaheadClassDef);
    // Types 5 and 6 share mClassSetCount, so the type picks the array, and a null array is passed
    // over whatever the count says.
    for (uint32_t i = 0; type == 5 && s.mClassSets && i < s.mClassSetCount; ++i)
        for (uint32_t k = 0; k < s.mClassSets[i].mRuleCount; ++k) {
            const OtClassRule& r = s.mClassSets[i].mRules[k];
            for (uint32_t n = 0; n + 1 < r.mGlyphCount; ++n) sum += r.mInputClasses[n];
            for (uint32_t n = 0; n < r.mSubstCount; ++n) sum += r.mSubstRecords[n].mLookupListIndex;
        }
    for (uint32_t i = 0; type == 6 && s.mChainClassSets && i < s.mClassSetCount; ++i)
        for (uint32_t k = 0; k < s.mChainClassSets[i].mRuleCount; ++k) {
            const OtChainClassRule& r = s.mChainClassSets[i].mRules[k];
            for (uint32_t n = 0; n < r.mBacktrackCount; ++n) sum += r.mBacktrackClasses[n];
            // Only the input run leaves out its first glyph; the backtrack and lookahead runs are
            // stored whole.
            for (uint32_t n = 0; n + 1 < r.mInputCount; ++n) sum += r.mInputClasses[n];
            for (uint32_t n = 0; n < r.mLookaheadCount; ++n) sum += r.mLookaheadClasses[n];
            for (uint32_t n = 0; n < r.mSubstCount; ++n) sum += r.mSubstRecords[n].mSequenceIndex;
        }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Zazi::IO::MemoryStream stream(data, static_cast<uint32_t>(size));
    // The stream lives on this frame: the reference taken here is never given back, so the
    // readers' own references cannot end it.
    stream.AddRef();
    // Volatile, so the compiler has to keep the sums and the reads behind them.
    volatile uint32_t sink = 0;
    {
        LayoutTables tables;
        // The result is not looked at: after a failed load too, the counts must still fit the
        // arrays.
        tables.Load(&stream);
        const OtGsub& gsub = tables.GetGsub();
        for (uint32_t i = 0; i < gsub.mScriptList.mCount; ++i) {
            const OtScriptRecord& s = gsub.mScriptList.mRecords[i];
            sink = sink + Walk(s.mDefaultLangSys);
            for (uint32_t k = 0; k < s.mLangSysCount; ++k) sink = sink + Walk(s.mLangSysRecords[k].mLangSys);
        }
        for (uint32_t i = 0; i < gsub.mFeatureList.mCount; ++i)
            for (uint32_t k = 0; k < gsub.mFeatureList.mRecords[i].mLookupIndexCount; ++k)
                sink = sink + gsub.mFeatureList.mRecords[i].mLookupIndices[k];
        for (uint32_t i = 0; i < gsub.mLookupList.mCount; ++i) {
            const OtLookup& l = gsub.mLookupList.mLookups[i];
            for (uint32_t k = 0; l.mSubtables && k < l.mSubtableCount; ++k) sink = sink + Walk(l.mSubtables[k], l.mType);
        }
        const OtGdef& gdef = tables.GetGdef();
        sink = sink + Walk(gdef.mGlyphClassDef) + Walk(gdef.mMarkAttachClassDef) + Walk(gdef.mAttachList.mCoverage);
        // Counts and index rows run in parallel: counts of 2 and 0 read two points of row 0 and
        // never touch row 1.
        for (uint32_t i = 0; gdef.mAttachList.mPointCounts && i < gdef.mAttachList.mGlyphCount; ++i)
            for (uint32_t k = 0; k < gdef.mAttachList.mPointCounts[i]; ++k)
                sink = sink + gdef.mAttachList.mPointIndices[i][k];
    }
    return 0;
}
