#pragma once
// The glyph definition (GDEF) and glyph substitution (GSUB) tables of an OpenType font, read
// once per font into arrays that live in one stack allocator and go with the font.
//
// Every array comes with its element count (also stored in front of the array). Offsets are
// kept as the file gives them, relative to the structure the OpenType format names.
#include <cstdint>

#include "text/layout/StackAllocator.h"

namespace Zazi::IO {
class IStream;
}

namespace Zazi::Text {

constexpr uint32_t MakeOtTag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
           (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

struct OtTableRecord {
    uint32_t mTag = 0;
    uint32_t mChecksum = 0;
    uint32_t mOffset = 0;  // 0: the font has no such table
    uint32_t mLength = 0;
};

struct OtTableDirectory {
    uint32_t mVersion = 0;
    uint16_t mTableCount = 0;
    // head, name, GDEF, GPOS, GSUB
    OtTableRecord mRecords[5];
};

struct OtHead {
    uint32_t mVersion = 0;
    uint32_t mFontRevision = 0;
    uint32_t mChecksumAdjustment = 0;
    uint32_t mMagicNumber = 0;
    uint16_t mFlags = 0;
    uint16_t mUnitsPerEm = 0;
    uint32_t mCreated[2] = {};
    uint32_t mModified[2] = {};
    int16_t mXMin = 0, mYMin = 0, mXMax = 0, mYMax = 0;
    uint16_t mMacStyle = 0;
    uint16_t mLowestRecPpem = 0;
    int16_t mFontDirectionHint = 0;
    int16_t mIndexToLocFormat = 0;
    int16_t mGlyphDataFormat = 0;
};

struct OtClassRange {
    uint16_t mStart;
    uint16_t mEnd;
    uint16_t mClass;
};

struct OtClassDef {
    uint16_t mFormat = 0;
    uint16_t mStartGlyph = 0;
    uint16_t mGlyphCount = 0;
    uint16_t* mClassValues = nullptr;
    uint16_t mRangeCount = 0;
    OtClassRange* mRanges = nullptr;
    // Set by Prepare when the ranges are in order and apart, so that one binary search finds
    // the range the scan in table order would.
    bool mSorted = false;

    // 0 for a glyph the definition does not name.
    uint16_t GetClass(uint16_t glyph) const;
    // Notes whether the ranges are ordered, once they are read.
    void Prepare();
};

struct OtRangeRecord {
    uint16_t mStart;
    uint16_t mEnd;
    uint16_t mStartCoverageIndex;
};

struct OtCoverage {
    uint16_t mFormat = 0;
    uint16_t mGlyphCount = 0;
    uint16_t* mGlyphs = nullptr;
    uint16_t mRangeCount = 0;
    OtRangeRecord* mRanges = nullptr;
    // Set by Prepare: no glyph outside [mFirst, mLast] is covered, and with mSorted the glyphs or
    // ranges are in order and apart, so a binary search finds what the scan in table order would.
    uint16_t mFirst = 0;
    uint16_t mLast = 0xFFFF;
    bool mSorted = false;

    // The coverage index of the glyph, or -1.
    int Find(uint16_t glyph) const;
    // Notes the covered span and whether the entries are ordered, once they are read.
    void Prepare();
};

struct OtLangSys {
    uint16_t mLookupOrder = 0;
    uint16_t mRequiredFeatureIndex = 0;
    uint16_t mFeatureIndexCount = 0;
    uint16_t* mFeatureIndices = nullptr;
};

struct OtLangSysRecord {
    uint32_t mTag;
    uint16_t mOffset;
    OtLangSys mLangSys;
};

struct OtScriptRecord {
    uint32_t mTag;
    uint16_t mOffset;
    uint16_t mDefaultLangSysOffset;
    OtLangSys mDefaultLangSys;
    uint16_t mLangSysCount;
    OtLangSysRecord* mLangSysRecords;
};

struct OtScriptList {
    uint16_t mCount = 0;
    OtScriptRecord* mRecords = nullptr;

    const OtScriptRecord* Find(uint32_t tag) const;
};

struct OtFeatureRecord {
    uint32_t mTag;
    uint16_t mOffset;
    uint16_t mParamsOffset;
    uint16_t mLookupIndexCount;
    uint16_t* mLookupIndices;
};

struct OtFeatureList {
    uint16_t mCount = 0;
    OtFeatureRecord* mRecords = nullptr;
};

struct OtSequence {
    uint16_t mGlyphCount;
    uint16_t* mGlyphs;
};

struct OtLigature {
    uint16_t mLigatureGlyph;
    uint16_t mComponentCount;  // the first component included
    uint16_t* mComponents;     // the components after the first: mComponentCount - 1
};

struct OtLigatureSet {
    uint16_t mLigatureCount;
    OtLigature* mLigatures;
};

struct OtSubstLookupRecord {
    uint16_t mSequenceIndex;
    uint16_t mLookupListIndex;
};

struct OtClassRule {
    uint16_t mGlyphCount;  // the first class is the one of the rule set
    uint16_t mSubstCount;
    uint16_t* mInputClasses;  // mGlyphCount - 1
    OtSubstLookupRecord* mSubstRecords;
};

struct OtClassRuleSet {
    uint16_t mRuleCount;
    OtClassRule* mRules;
};

struct OtChainClassRule {
    uint16_t mBacktrackCount;
    uint16_t* mBacktrackClasses;
    uint16_t mInputCount;  // the first class is the one of the rule set
    uint16_t* mInputClasses;  // mInputCount - 1
    uint16_t mLookaheadCount;
    uint16_t* mLookaheadClasses;
    uint16_t mSubstCount;
    OtSubstLookupRecord* mSubstRecords;
};

struct OtChainClassRuleSet {
    uint16_t mRuleCount;
    OtChainClassRule* mRules;
};

// One GSUB subtable; which members are filled depends on the lookup type and the format.
struct OtSubtable {
    uint16_t mFormat = 0;
    uint16_t mCoverageOffset = 0;
    OtCoverage mCoverage;
    // type 1
    int16_t mDelta = 0;
    uint16_t mSubstituteCount = 0;
    uint16_t* mSubstitutes = nullptr;
    // type 2
    uint16_t mSequenceCount = 0;
    OtSequence* mSequences = nullptr;
    // type 4
    uint16_t mLigatureSetCount = 0;
    OtLigatureSet* mLigatureSets = nullptr;
    // type 5 format 2 (mClassDef) and type 6 format 2 (the three class definitions)
    OtClassDef mClassDef;
    OtClassDef mBacktrackClassDef;
    OtClassDef mLookaheadClassDef;
    uint16_t mClassSetCount = 0;
    OtClassRuleSet* mClassSets = nullptr;
    OtChainClassRuleSet* mChainClassSets = nullptr;
};

struct OtLookup {
    uint16_t mOffset;
    uint16_t mType;
    uint16_t mFlag;
    uint16_t mSubtableCount;
    uint16_t* mSubtableOffsets;
    OtSubtable* mSubtables;
    // Set once the subtables are read: no glyph outside [mCoveredFirst, mCoveredLast] is in
    // any subtable's coverage.
    uint16_t mCoveredFirst;
    uint16_t mCoveredLast;
};

struct OtLookupList {
    uint16_t mCount = 0;
    OtLookup* mLookups = nullptr;
};

struct OtAttachList {
    uint16_t mCoverageOffset = 0;
    uint16_t mGlyphCount = 0;
    uint16_t* mPointCounts = nullptr;    // per covered glyph
    uint16_t** mPointIndices = nullptr;  // per covered glyph
    OtCoverage mCoverage;
};

struct OtGdef {
    uint32_t mVersion = 0;
    uint16_t mGlyphClassDefOffset = 0;
    uint16_t mAttachListOffset = 0;
    uint16_t mLigCaretListOffset = 0;
    uint16_t mMarkAttachClassDefOffset = 0;
    OtClassDef mGlyphClassDef;
    OtAttachList mAttachList;
    void* mLigCaretList = nullptr;  // not read
    OtClassDef mMarkAttachClassDef;
};

struct OtGsub {
    uint32_t mVersion = 0;
    uint16_t mScriptListOffset = 0;
    uint16_t mFeatureListOffset = 0;
    uint16_t mLookupListOffset = 0;
    OtScriptList mScriptList;
    OtFeatureList mFeatureList;
    OtLookupList mLookupList;
};

class LayoutTables {
public:
    enum TableSlot : int { kSlotHead = 0, kSlotName, kSlotGdef, kSlotGpos, kSlotGsub, kSlotCount };

    explicit LayoutTables(Allocator::ICoreAllocator* allocator = nullptr);
    ~LayoutTables();
    LayoutTables(const LayoutTables&) = delete;
    LayoutTables& operator=(const LayoutTables&) = delete;

    // Runs once: a second call answers false without reading. Fails for anything but a
    // TrueType-flavoured file (version 0x00010000). A GDEF or GSUB table that is missing, or
    // whose offsets or counts reach outside the table or the stream, is left empty.
    bool Load(IO::IStream* stream);

    bool IsLoaded() const { return mLoaded; }
    const OtTableDirectory& GetDirectory() const { return mDirectory; }
    const OtHead& GetHead() const { return mHead; }
    const OtGdef& GetGdef() const { return mGdef; }
    const OtGsub& GetGsub() const { return mGsub; }
    bool HasGdef() const { return mHasGdef; }
    bool HasGsub() const { return mHasGsub; }
    const StackAllocator& GetStack() const { return mStack; }

private:
    struct Reader;
    bool ReadTableDirectory();
    void ReadHead();
    bool ReadGdef(Reader& r);
    bool ReadGsub(Reader& r);
    void ReadClassDef(Reader& r, uint32_t at, OtClassDef& out);
    void ReadCoverage(Reader& r, uint32_t at, OtCoverage& out);
    void ReadLangSys(Reader& r, uint32_t at, OtLangSys& out);
    void ReadScriptList(Reader& r, uint32_t at, OtScriptList& out);
    void ReadFeatureList(Reader& r, uint32_t at, OtFeatureList& out);
    void ReadLookupList(Reader& r, uint32_t at, OtLookupList& out);
    void ReadSubtable(Reader& r, uint32_t at, uint16_t lookupType, OtSubtable& out);
    // Reads a table's bytes into memory; false when the record lies outside the stream.
    bool FetchTable(const OtTableRecord& record, uint8_t*& bytes);

    OtTableDirectory mDirectory;
    OtHead mHead;
    OtGdef mGdef;
    OtGsub mGsub;
    bool mHasGdef = false;
    bool mHasGsub = false;
    bool mLoaded = false;
    IO::IStream* mStream = nullptr;
    uint32_t mStreamSize = 0;
    StackAllocator mStack;
    Allocator::ICoreAllocator* mAllocator;
};

}  // namespace Zazi::Text
