/*
 * Reads the table directory, head, GDEF and GSUB of a TrueType-flavoured font from a stream into
 * plain structs. Load drives it in order: directory first, since it gives the offsets, then head
 * straight from the stream, then GDEF and GSUB, each copied whole into a temporary buffer and
 * parsed through a bounds-checked Reader. Parsed arrays are copies taken from mStack, so the
 * buffers are freed before Load returns while the arrays last as long as the object. One bad read
 * anywhere in GDEF or GSUB drops that table but not the other. Once class definitions and
 * coverages are read, Prepare notes whether they are ordered, and the glyph lookups then choose
 * between a binary search and a scan.
 */
#include "text/layout/LayoutTables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/io/IStream.h"
#include "runtime/ICoreAllocator.h"

namespace Zazi::Text {

namespace {

constexpr uint32_t kTrueTypeVersion = 0x00010000u;
// Indexed by TableSlot, so the order here has to match that enum: ReadTableDirectory writes the
// record for tag s into mRecords[s].
constexpr uint32_t kSlotTags[LayoutTables::kSlotCount] = {
    MakeOtTag('h', 'e', 'a', 'd'), MakeOtTag('n', 'a', 'm', 'e'), MakeOtTag('G', 'D', 'E', 'F'),
    MakeOtTag('G', 'P', 'O', 'S'), MakeOtTag('G', 'S', 'U', 'B')};
// The bytes ReadHead decodes: its last field starts at byte 52 and takes two.
constexpr uint32_t kHeadSize = 54;
// Attachment point offsets fit a local buffer up to this many glyphs.
constexpr uint32_t kLocalAttachEntries = 1024;
// No real layout table comes near this; a record claiming more is taken as broken.
constexpr uint32_t kMaxTableLength = 64u << 20;
// Parsed arrays may take this many times the table's bytes (plus a floor) before the table is
// taken as one that points many records at the same data.
constexpr uint64_t kBudgetFactor = 256;
// Gives small tables room, since a parsed struct is larger than its file form. A 1000-byte table
// gets 256 * 1000 + 1048576 = 1304576 bytes.
constexpr uint64_t kBudgetFloor = 1u << 20;

// Font files are big-endian; building the value from bytes works on any host and at any alignment.
// Bytes 01 02 give 258.
uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// In ranges ordered by their start without overlap, the last range starting at or before the
// glyph is the only one that can hold it: answers one past its index, 0 when none starts there.
template <typename Range>
uint32_t RangesUpTo(const Range* ranges, uint32_t count, uint16_t glyph) {
    // Ranges below low start at or before the glyph, and ranges from high on start after it; the
    // loop narrows until the two meet. With starts 10 and 20 and glyph 22, mid is 1, low becomes
    // 2, and the answer 2 points at the range with index 1.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (ranges[mid].mStart <= glyph)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
uint32_t Be32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// Reads one table held in memory. Every position is checked against the table's length; a
// read outside it marks the whole table bad, and so does parsed data growing past a budget
// (offsets can point many records at one large structure, which would otherwise multiply it).
struct LayoutTables::Reader {
    const uint8_t* mData;
    uint32_t mSize;
    StackAllocator& mStack;
    // Bytes that arrays may still take; Array lowers it, and it is not given back while the table
    // is being read.
    uint64_t mBudget;
    bool mBad = false;

    // The bad mark sticks: after one failure every later call answers false, even for a position
    // inside the table. Callers can therefore read several fields in a row and check mBad once.
    // The sum is made in 64 bits so that it cannot wrap.
    bool Has(uint64_t at, uint64_t bytes) {
        if (at + bytes > mSize)
            mBad = true;
        return !mBad;
    }
    // A failed read yields 0, which also ends count-driven loops early; only mBad tells it from a
    // real 0.
    uint16_t U16(uint64_t at) { return Has(at, 2) ? Be16(mData + at) : 0; }
    uint32_t U32(uint64_t at) { return Has(at, 4) ? Be32(mData + at) : 0; }

    // An array of count elements, the count stored in front of it; null for a count of 0 or
    // when the table is already bad.
    template <typename T>
    T* Array(uint32_t count) {
        if (count == 0 || mBad)
            return nullptr;
        // Eight bytes go in front although the count needs four, so the elements keep the 8-byte
        // alignment of the block. Counts come from 16-bit fields, so the total fits the 32-bit
        // size passed to Alloc.
        const uint64_t bytes = 8 + uint64_t(count) * sizeof(T);
        if (bytes > mBudget) {
            mBad = true;
            return nullptr;
        }
        mBudget -= bytes;
        auto* block = static_cast<uint8_t*>(mStack.Alloc(uint32_t(bytes)));
        if (!block) {
            mBad = true;
            return nullptr;
        }
        std::memcpy(block, &count, sizeof count);
        T* array = reinterpret_cast<T*>(block + 8);
        // Zeroed memory stands in for constructors here. That suits structs whose defaults are all
        // zero; OtSubtable has others and is constructed in place by ReadLookupList.
        std::memset(static_cast<void*>(array), 0, size_t(count) * sizeof(T));
        return array;
    }
    // count 16-bit values from the table; null when they are not all inside it.
    uint16_t* U16Array(uint64_t at, uint32_t count) {
        // A count of 0 gives null without marking the table bad, so null alone is not a sign of
        // failure.
        if (count == 0 || !Has(at, uint64_t(count) * 2))
            return nullptr;
        uint16_t* out = Array<uint16_t>(count);
        if (out)
            for (uint32_t i = 0; i < count; ++i)
                out[i] = Be16(mData + at + 2 * i);
        return out;
    }
};

// Format 1 holds one class per glyph for a consecutive run: with mStartGlyph 50, glyph 52 takes
// entry 2. An unknown format or an empty definition falls through to class 0.
uint16_t OtClassDef::GetClass(uint16_t glyph) const {
    if (mFormat == 1) {
        if (glyph >= mStartGlyph && uint32_t(glyph - mStartGlyph) < mGlyphCount && mClassValues)
            return mClassValues[glyph - mStartGlyph];
    } else if (mFormat == 2 && mRanges) {
        if (mSorted) {
            const uint32_t low = RangesUpTo(mRanges, mRangeCount, glyph);
            return low > 0 && glyph <= mRanges[low - 1].mEnd ? mRanges[low - 1].mClass : 0;
        }
        // Unordered or overlapping ranges are scanned in table order and the first match wins.
        // With 10-20 as class 1 and 15-30 as class 2, glyph 16 is class 1, where the binary search
        // would land on the second range.
        for (uint32_t i = 0; i < mRangeCount; ++i)
            if (glyph >= mRanges[i].mStart && glyph <= mRanges[i].mEnd)
                return mRanges[i].mClass;
    }
    return 0;
}

void OtClassDef::Prepare() {
    // Each range must run forwards and start strictly after the previous end, so two ranges
    // sharing one glyph already count as unordered. Without ranges the flag stays false.
    mSorted = mFormat == 2 && mRanges != nullptr;
    for (uint32_t i = 0; mSorted && i < mRangeCount; ++i) {
        mSorted = mRanges[i].mStart <= mRanges[i].mEnd && (i == 0 || mRanges[i - 1].mEnd < mRanges[i].mStart);
    }
}

int OtCoverage::Find(uint16_t glyph) const {
    // Cheap rejection before any search. Before Prepare has run, the default span 0 to 0xFFFF lets
    // every glyph through to the checks below.
    if (glyph < mFirst || glyph > mLast)
        return -1;
    if (mFormat == 1 && mGlyphs) {
        if (mSorted) {
            // Lower-bound search: low ends at the first glyph not less than the one sought, which
            // may be one past the end, hence the bounds test before the comparison.
            uint32_t low = 0;
            uint32_t high = mGlyphCount;
            while (low < high) {
                const uint32_t mid = (low + high) / 2;
                if (mGlyphs[mid] < glyph)
                    low = mid + 1;
                else
                    high = mid;
            }
            return low < mGlyphCount && mGlyphs[low] == glyph ? int(low) : -1;
        }
        for (uint32_t i = 0; i < mGlyphCount; ++i)
            if (mGlyphs[i] == glyph)
                return int(i);
    } else if (mFormat == 2 && mRanges) {
        if (mSorted) {
            const uint32_t low = RangesUpTo(mRanges, mRangeCount, glyph);
            if (low == 0 || glyph > mRanges[low - 1].mEnd)
                return -1;
            // The index continues from the range's own start index. With ranges 10-12 from index 0
            // and 20-25 from index 3, glyph 22 gives 3 + (22 - 20) = 5.
            return int(mRanges[low - 1].mStartCoverageIndex) + (glyph - mRanges[low - 1].mStart);
        }
        for (uint32_t i = 0; i < mRangeCount; ++i)
            if (glyph >= mRanges[i].mStart && glyph <= mRanges[i].mEnd)
                return int(mRanges[i].mStartCoverageIndex) + (glyph - mRanges[i].mStart);
    }
    return -1;
}

// Gathers span and order in one pass, so the span is right for unordered entries too: glyphs 7, 3,
// 9 give 3 to 9 with mSorted false. It has to run after the arrays are filled.
void OtCoverage::Prepare() {
    // An empty span (first past last) until an entry is seen.
    uint32_t first = 0xFFFF;
    uint32_t last = 0;
    bool any = false;
    bool sorted = true;
    if (mFormat == 1 && mGlyphs) {
        for (uint32_t i = 0; i < mGlyphCount; ++i) {
            any = true;
            first = mGlyphs[i] < first ? mGlyphs[i] : first;
            last = mGlyphs[i] > last ? mGlyphs[i] : last;
            sorted = sorted && (i == 0 || mGlyphs[i - 1] < mGlyphs[i]);
        }
    } else if (mFormat == 2 && mRanges) {
        for (uint32_t i = 0; i < mRangeCount; ++i) {
            const OtRangeRecord& range = mRanges[i];
            sorted = sorted && range.mStart <= range.mEnd && (i == 0 || mRanges[i - 1].mEnd < range.mStart);
            // A reversed range has already cleared mSorted; leaving it out of the span matches
            // Find, whose scan cannot match it either.
            if (range.mStart > range.mEnd)
                continue;  // covers nothing
            any = true;
            first = range.mStart < first ? range.mStart : first;
            last = range.mEnd > last ? range.mEnd : last;
        }
    } else {
        sorted = false;
    }
    mSorted = sorted;
    if (any) {
        mFirst = uint16_t(first);
        mLast = uint16_t(last);
    } else {
        // A span of 1 to 0 turns every glyph away in Find: glyph 0 is below the first, and all
        // others are above the last.
        mFirst = 1;
        mLast = 0;
    }
}

// Scans in file order, so the first of two records with the same tag wins. Answers null when no
// script has the tag; the pointer is into mStack's memory and ends with the LayoutTables object.
const OtScriptRecord* OtScriptList::Find(uint32_t tag) const {
    for (uint32_t i = 0; i < mCount; ++i)
        if (mRecords[i].mTag == tag)
            return &mRecords[i];
    return nullptr;
}

LayoutTables::LayoutTables(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()) {}

// Releasing the stack drops all parsed arrays together, so none is freed by itself. Pointers
// obtained through GetGdef or GetGsub are dead from here on.
LayoutTables::~LayoutTables() {
    if (mStream)
        mStream->Release();
    mStack.Release();
}

// True means the directory was read, not that any layout table was; HasGdef and HasGsub tell that.
// IsLoaded only says that a load was tried, and is true after a failed one as well.
bool LayoutTables::Load(IO::IStream* stream) {
    if (mLoaded)
        return false;
    // Set first: a font whose tables fail to read does not try again.
    mLoaded = true;
    if (!stream)
        return false;
    // Has to come before the first Reader, which takes its arrays from this stack.
    mStack.Init(mAllocator);
    // This reference is given back in the destructor, also when a later step makes Load fail.
    stream->AddRef();
    mStream = stream;
    mStreamSize = stream->GetSize();
    if (mStreamSize == IO::StreamErrorValue)
        return false;
    if (!ReadTableDirectory())
        return false;
    // Its outcome is not reported: without a usable head table Load goes on, and mHead keeps its
    // zeros, mUnitsPerEm included.
    ReadHead();

    uint8_t* bytes = nullptr;
    const OtTableRecord& gdef = mDirectory.mRecords[kSlotGdef];
    if (gdef.mOffset != 0 && FetchTable(gdef, bytes)) {
        Reader r{bytes, gdef.mLength, mStack, kBudgetFactor * gdef.mLength + kBudgetFloor};
        mHasGdef = ReadGdef(r) && !r.mBad;
        // Drops the half-filled struct so no one sees counts without their arrays. Arrays already
        // taken stay in mStack until the destructor.
        if (!mHasGdef)
            mGdef = OtGdef();
    }
    // Nothing parsed points into these bytes, as the Reader copies values out, so they can go
    // before GSUB is fetched and the two tables are not held in memory together.
    mAllocator->Free(bytes);
    bytes = nullptr;
    const OtTableRecord& gsub = mDirectory.mRecords[kSlotGsub];
    if (gsub.mOffset != 0 && FetchTable(gsub, bytes)) {
        Reader r{bytes, gsub.mLength, mStack, kBudgetFactor * gsub.mLength + kBudgetFloor};
        mHasGsub = ReadGsub(r) && !r.mBad;
        if (!mHasGsub)
            mGsub = OtGsub();
    }
    mAllocator->Free(bytes);
    return true;
}

bool LayoutTables::FetchTable(const OtTableRecord& record, uint8_t*& bytes) {
    bytes = nullptr;
    // The sum is made in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits
    // and pass the check.
    if (record.mLength == 0 || record.mLength > kMaxTableLength || uint64_t(record.mOffset) + record.mLength > mStreamSize)
        return false;
    // On success the caller owns this buffer and frees it through mAllocator; on failure it is
    // freed here and bytes is left null.
    bytes = static_cast<uint8_t*>(mAllocator->Alloc(record.mLength, "ZaziText/LayoutTable", 0));
    if (!bytes)
        return false;
    if (!mStream->SetPosition(int32_t(record.mOffset), IO::PositionBegin) ||
        mStream->Read(bytes, record.mLength) != record.mLength) {
        mAllocator->Free(bytes);
        bytes = nullptr;
        return false;
    }
    return true;
}

bool LayoutTables::ReadTableDirectory() {
    // Only the version and the table count are used; the remaining six bytes are read so that the
    // stream stands at the first record.
    uint8_t head[12];
    if (!mStream->SetPosition(0, IO::PositionBegin) || mStream->Read(head, 12) != 12)
        return false;
    mDirectory.mVersion = Be32(head);
    if (mDirectory.mVersion != kTrueTypeVersion)
        return false;
    mDirectory.mTableCount = Be16(head + 4);
    for (OtTableRecord& slot : mDirectory.mRecords)
        slot = OtTableRecord();
    for (uint32_t i = 0; i < mDirectory.mTableCount; ++i) {
        uint8_t rec[16];
        // Records are read one after another from the current position, so nothing in this loop
        // may move the stream. A directory that ends early fails the whole load.
        if (mStream->Read(rec, 16) != 16)
            return false;
        const uint32_t tag = Be32(rec);
        for (int s = 0; s < kSlotCount; ++s) {
            if (tag != kSlotTags[s])
                continue;
            // The loop goes on after a match, so if a tag occurs twice the later record replaces
            // the earlier one.
            OtTableRecord& slot = mDirectory.mRecords[s];
            slot.mTag = tag;
            slot.mChecksum = Be32(rec + 4);
            slot.mOffset = Be32(rec + 8);
            slot.mLength = Be32(rec + 12);
            // A table reaching past the end of the file is not there at all.
            if (uint64_t(slot.mOffset) + slot.mLength > mStreamSize)
                slot = OtTableRecord();
        }
    }
    return true;
}

void LayoutTables::ReadHead() {
    const OtTableRecord& rec = mDirectory.mRecords[kSlotHead];
    uint8_t b[kHeadSize];
    // All 54 bytes reach the local buffer before mHead is touched, so mHead is either filled
    // completely or left at its defaults.
    if (rec.mOffset == 0 || rec.mLength < kHeadSize ||
        !mStream->SetPosition(int32_t(rec.mOffset), IO::PositionBegin) ||
        mStream->Read(b, kHeadSize) != kHeadSize)
        return;
    OtHead& h = mHead;
    h.mVersion = Be32(b);
    h.mFontRevision = Be32(b + 4);
    h.mChecksumAdjustment = Be32(b + 8);
    h.mMagicNumber = Be32(b + 12);
    h.mFlags = Be16(b + 16);
    h.mUnitsPerEm = Be16(b + 18);
    // OpenType dates are 64 bits wide; the high half goes into element 0 and the low half into
    // element 1.
    h.mCreated[0] = Be32(b + 20);
    h.mCreated[1] = Be32(b + 24);
    h.mModified[0] = Be32(b + 28);
    h.mModified[1] = Be32(b + 32);
    // The bounds are signed: 0xFF38 becomes -200 through the cast.
    h.mXMin = int16_t(Be16(b + 36));
    h.mYMin = int16_t(Be16(b + 38));
    h.mXMax = int16_t(Be16(b + 40));
    h.mYMax = int16_t(Be16(b + 42));
    h.mMacStyle = Be16(b + 44);
    h.mLowestRecPpem = Be16(b + 46);
    h.mFontDirectionHint = int16_t(Be16(b + 48));
    h.mIndexToLocFormat = int16_t(Be16(b + 50));
    h.mGlyphDataFormat = int16_t(Be16(b + 52));
}

// The position is counted from the start of the table, so callers add the base of the enclosing
// structure themselves. An unknown format keeps its number but gets no arrays, and GetClass then
// answers 0.
void LayoutTables::ReadClassDef(Reader& r, uint32_t at, OtClassDef& out) {
    out.mFormat = r.U16(at);
    if (out.mFormat == 1) {
        out.mStartGlyph = r.U16(at + 2);
        out.mGlyphCount = r.U16(at + 4);
        out.mClassValues = r.U16Array(at + 6, out.mGlyphCount);
    } else if (out.mFormat == 2) {
        out.mRangeCount = r.U16(at + 2);
        // Checks all the ranges, six bytes each, before memory is taken for them. Returning
        // without Prepare does no harm, since the table is now marked bad and Load discards it.
        if (!r.Has(at + 4, uint64_t(out.mRangeCount) * 6))
            return;
        out.mRanges = r.Array<OtClassRange>(out.mRangeCount);
        for (uint32_t i = 0; out.mRanges && i < out.mRangeCount; ++i) {
            const uint32_t p = at + 4 + 6 * i;
            out.mRanges[i] = {r.U16(p), r.U16(p + 2), r.U16(p + 4)};
        }
    }
    // A failure can leave a count without its array; the reset keeps the two in step.
    if (r.mBad)
        out = OtClassDef();
    out.Prepare();
}

void LayoutTables::ReadCoverage(Reader& r, uint32_t at, OtCoverage& out) {
    out.mFormat = r.U16(at);
    if (out.mFormat == 1) {
        out.mGlyphCount = r.U16(at + 2);
        out.mGlyphs = r.U16Array(at + 4, out.mGlyphCount);
    } else if (out.mFormat == 2) {
        out.mRangeCount = r.U16(at + 2);
        if (!r.Has(at + 4, uint64_t(out.mRangeCount) * 6))
            return;
        out.mRanges = r.Array<OtRangeRecord>(out.mRangeCount);
        for (uint32_t i = 0; out.mRanges && i < out.mRangeCount; ++i) {
            const uint32_t p = at + 4 + 6 * i;
            out.mRanges[i] = {r.U16(p), r.U16(p + 2), r.U16(p + 4)};
        }
    }
    if (r.mBad)
        out = OtCoverage();
    // Runs also after a reset and for an unknown format, where it sets the empty span.
    out.Prepare();
}

bool LayoutTables::ReadGdef(Reader& r) {
    OtGdef& g = mGdef;
    g.mVersion = r.U32(0);
    g.mGlyphClassDefOffset = r.U16(4);
    g.mAttachListOffset = r.U16(6);
    g.mLigCaretListOffset = r.U16(8);
    g.mMarkAttachClassDefOffset = r.U16(10);
    // One check covers the whole header, because a failure in any of the reads above sticks.
    if (r.mBad)
        return false;
    if (g.mGlyphClassDefOffset != 0)
        ReadClassDef(r, g.mGlyphClassDefOffset, g.mGlyphClassDef);
    if (g.mAttachListOffset != 0) {
        const uint32_t at = g.mAttachListOffset;
        OtAttachList& a = g.mAttachList;
        a.mCoverageOffset = r.U16(at);
        a.mGlyphCount = r.U16(at + 2);
        // The point offsets go to a local buffer; a longer list gets one of its own.
        uint16_t local[kLocalAttachEntries];
        // Scratch space only: the offsets are needed until the points are read and are not kept. A
        // list of 1500 glyphs takes 3000 bytes from the allocator instead, and each way out below
        // has to free them.
        uint16_t* offsets = local;
        if (a.mGlyphCount > kLocalAttachEntries)
            offsets = static_cast<uint16_t*>(
                mAllocator->Alloc(uint32_t(a.mGlyphCount) * 2, "ZaziText/AttachOffsets", 0));
        if (!offsets || !r.Has(at + 4, uint64_t(a.mGlyphCount) * 2)) {
            if (offsets && offsets != local)
                mAllocator->Free(offsets);
            return false;
        }
        for (uint32_t i = 0; i < a.mGlyphCount; ++i)
            offsets[i] = r.U16(at + 4 + 2 * i);
        a.mPointCounts = r.Array<uint16_t>(a.mGlyphCount);
        a.mPointIndices = r.Array<uint16_t*>(a.mGlyphCount);
        for (uint32_t i = 0; a.mPointCounts && a.mPointIndices && i < a.mGlyphCount && !r.mBad; ++i) {
            // Offsets count from the start of the attachment list. With the list at 100 and an
            // offset of 20, the count is at 120 and the point indices start at 122.
            const uint32_t point = at + offsets[i];
            a.mPointCounts[i] = r.U16(point);
            a.mPointIndices[i] = r.U16Array(point + 2, a.mPointCounts[i]);
        }
        if (offsets != local)
            mAllocator->Free(offsets);
        // The index this coverage gives for a glyph selects the entry in mPointCounts and
        // mPointIndices.
        ReadCoverage(r, at + a.mCoverageOffset, a.mCoverage);
    }
    if (g.mLigCaretListOffset != 0)
        g.mLigCaretList = nullptr;
    if (g.mMarkAttachClassDefOffset != 0)
        ReadClassDef(r, g.mMarkAttachClassDefOffset, g.mMarkAttachClassDef);
    return !r.mBad;
}

// The three lists are tied by index, not by pointer: language systems hold indices into the
// feature list, and features hold indices into the lookup list. The indices are stored as read,
// without comparing them with the counts of those lists.
bool LayoutTables::ReadGsub(Reader& r) {
    OtGsub& g = mGsub;
    g.mVersion = r.U32(0);
    g.mScriptListOffset = r.U16(4);
    g.mFeatureListOffset = r.U16(6);
    g.mLookupListOffset = r.U16(8);
    if (r.mBad)
        return false;
    if (g.mScriptListOffset != 0)
        ReadScriptList(r, g.mScriptListOffset, g.mScriptList);
    if (g.mFeatureListOffset != 0)
        ReadFeatureList(r, g.mFeatureListOffset, g.mFeatureList);
    if (g.mLookupListOffset != 0)
        ReadLookupList(r, g.mLookupListOffset, g.mLookupList);
    return !r.mBad;
}

void LayoutTables::ReadLangSys(Reader& r, uint32_t at, OtLangSys& out) {
    out.mLookupOrder = r.U16(at);
    // OpenType uses 0xFFFF here for no required feature.
    out.mRequiredFeatureIndex = r.U16(at + 2);
    out.mFeatureIndexCount = r.U16(at + 4);
    out.mFeatureIndices = r.U16Array(at + 6, out.mFeatureIndexCount);
}

void LayoutTables::ReadScriptList(Reader& r, uint32_t at, OtScriptList& out) {
    out.mCount = r.U16(at);
    if (!r.Has(at + 2, uint64_t(out.mCount) * 6))
        return;
    out.mRecords = r.Array<OtScriptRecord>(out.mCount);
    for (uint32_t i = 0; out.mRecords && i < out.mCount && !r.mBad; ++i) {
        OtScriptRecord& s = out.mRecords[i];
        s.mTag = r.U32(at + 2 + 6 * i);
        s.mOffset = r.U16(at + 6 + 6 * i);
        // Script offsets count from the start of the list. With the list at 10, record 1 has its
        // tag at 18 and its offset at 22; an offset of 30 puts the script at 40.
        const uint32_t script = at + s.mOffset;
        s.mDefaultLangSysOffset = r.U16(script);
        // An offset of 0 means the script has no default; the zeroed struct then shows no
        // features.
        if (s.mDefaultLangSysOffset != 0)
            ReadLangSys(r, script + s.mDefaultLangSysOffset, s.mDefaultLangSys);
        s.mLangSysCount = r.U16(script + 2);
        if (!r.Has(script + 4, uint64_t(s.mLangSysCount) * 6))
            return;
        s.mLangSysRecords = r.Array<OtLangSysRecord>(s.mLangSysCount);
        for (uint32_t k = 0; s.mLangSysRecords && k < s.mLangSysCount && !r.mBad; ++k) {
            OtLangSysRecord& l = s.mLangSysRecords[k];
            l.mTag = r.U32(script + 4 + 6 * k);
            l.mOffset = r.U16(script + 8 + 6 * k);
            // Language system offsets count from the script, not from the list.
            ReadLangSys(r, script + l.mOffset, l.mLangSys);
        }
    }
}

void LayoutTables::ReadFeatureList(Reader& r, uint32_t at, OtFeatureList& out) {
    out.mCount = r.U16(at);
    if (!r.Has(at + 2, uint64_t(out.mCount) * 6))
        return;
    out.mRecords = r.Array<OtFeatureRecord>(out.mCount);
    for (uint32_t i = 0; out.mRecords && i < out.mCount && !r.mBad; ++i) {
        OtFeatureRecord& f = out.mRecords[i];
        f.mTag = r.U32(at + 2 + 6 * i);
        f.mOffset = r.U16(at + 6 + 6 * i);
        const uint32_t feature = at + f.mOffset;
        // Kept as read; the parameters it leads to are not parsed.
        f.mParamsOffset = r.U16(feature);
        f.mLookupIndexCount = r.U16(feature + 2);
        f.mLookupIndices = r.U16Array(feature + 4, f.mLookupIndexCount);
    }
}

void LayoutTables::ReadLookupList(Reader& r, uint32_t at, OtLookupList& out) {
    out.mCount = r.U16(at);
    if (!r.Has(at + 2, uint64_t(out.mCount) * 2))
        return;
    out.mLookups = r.Array<OtLookup>(out.mCount);
    for (uint32_t i = 0; out.mLookups && i < out.mCount && !r.mBad; ++i) {
        OtLookup& l = out.mLookups[i];
        l.mOffset = r.U16(at + 2 + 2 * i);
        // Two bases follow one another: the lookup is found from the list, and its subtables are
        // found from the lookup.
        const uint32_t lookup = at + l.mOffset;
        l.mType = r.U16(lookup);
        l.mFlag = r.U16(lookup + 2);
        l.mSubtableCount = r.U16(lookup + 4);
        l.mSubtableOffsets = r.U16Array(lookup + 6, l.mSubtableCount);
        l.mSubtables = r.Array<OtSubtable>(l.mSubtableCount);
        for (uint32_t k = 0; l.mSubtables && l.mSubtableOffsets && k < l.mSubtableCount && !r.mBad; ++k) {
            // The zeroed memory is not enough here, as the default coverage span ends at 0xFFFF
            // and not at 0.
            new (&l.mSubtables[k]) OtSubtable();
            ReadSubtable(r, lookup + l.mSubtableOffsets[k], l.mType, l.mSubtables[k]);
        }
        // Starts as an empty span, so a lookup without subtables covers no glyph. A subtable with
        // an empty coverage brings 1 and 0 into the union: next to one covering 40 to 60 the
        // result is 1 to 60, wider than needed but still leaving out no covered glyph.
        l.mCoveredFirst = 0xFFFF;
        l.mCoveredLast = 0;
        for (uint32_t k = 0; l.mSubtables && k < l.mSubtableCount; ++k) {
            l.mCoveredFirst = std::min(l.mCoveredFirst, l.mSubtables[k].mCoverage.mFirst);
            l.mCoveredLast = std::max(l.mCoveredLast, l.mSubtables[k].mCoverage.mLast);
        }
    }
}

// Fills only the members that belong to the type and format; the others keep their defaults.
// Substitutes, sequences and ligature sets are stored in coverage index order, while the rule sets
// of types 5 and 6 are stored by class number.
void LayoutTables::ReadSubtable(Reader& r, uint32_t at, uint16_t type, OtSubtable& s) {
    s.mFormat = r.U16(at);
    s.mCoverageOffset = r.U16(at + 2);
    switch (type) {
        case 1:
            if (s.mFormat == 1) {
                // A signed step added to the glyph number: 0xFFFE is read as -2.
                s.mDelta = int16_t(r.U16(at + 4));
            } else if (s.mFormat == 2) {
                s.mSubstituteCount = r.U16(at + 4);
                s.mSubstitutes = r.U16Array(at + 6, s.mSubstituteCount);
            }
            break;
        case 2: {
            s.mSequenceCount = r.U16(at + 4);
            if (!r.Has(at + 6, uint64_t(s.mSequenceCount) * 2))
                return;
            s.mSequences = r.Array<OtSequence>(s.mSequenceCount);
            for (uint32_t i = 0; s.mSequences && i < s.mSequenceCount && !r.mBad; ++i) {
                // Sequence offsets count from the subtable. With the subtable at 200, the offset
                // of sequence 1 is read at 208.
                const uint32_t seq = at + r.U16(at + 6 + 2 * i);
                s.mSequences[i].mGlyphCount = r.U16(seq);
                s.mSequences[i].mGlyphs = r.U16Array(seq + 2, s.mSequences[i].mGlyphCount);
            }
            break;
        }
        case 4: {
            s.mLigatureSetCount = r.U16(at + 4);
            if (!r.Has(at + 6, uint64_t(s.mLigatureSetCount) * 2))
                return;
            s.mLigatureSets = r.Array<OtLigatureSet>(s.mLigatureSetCount);
            for (uint32_t i = 0; s.mLigatureSets && i < s.mLigatureSetCount && !r.mBad; ++i) {
                const uint32_t set = at + r.U16(at + 6 + 2 * i);
                OtLigatureSet& ls = s.mLigatureSets[i];
                ls.mLigatureCount = r.U16(set);
                if (!r.Has(set + 2, uint64_t(ls.mLigatureCount) * 2))
                    return;
                ls.mLigatures = r.Array<OtLigature>(ls.mLigatureCount);
                for (uint32_t k = 0; ls.mLigatures && k < ls.mLigatureCount && !r.mBad; ++k) {
                    // Ligature offsets count from their set, not from the subtable.
                    const uint32_t lig = set + r.U16(set + 2 + 2 * k);
                    OtLigature& l = ls.mLigatures[k];
                    l.mLigatureGlyph = r.U16(lig);
                    l.mComponentCount = r.U16(lig + 2);
                    // The first component is the covered glyph and is not in the file's list, so a
                    // count of 3 stores two components. The test also keeps a count of 0 from
                    // wrapping to a huge number in the subtraction.
                    if (l.mComponentCount > 1)
                        l.mComponents = r.U16Array(lig + 4, l.mComponentCount - 1u);
                }
            }
            break;
        }
        case 5:
            if (s.mFormat == 2) {
                ReadClassDef(r, at + r.U16(at + 4), s.mClassDef);
                s.mClassSetCount = r.U16(at + 6);
                if (!r.Has(at + 8, uint64_t(s.mClassSetCount) * 2))
                    return;
                s.mClassSets = r.Array<OtClassRuleSet>(s.mClassSetCount);
                for (uint32_t i = 0; s.mClassSets && i < s.mClassSetCount && !r.mBad; ++i) {
                    const uint16_t setOffset = r.U16(at + 8 + 2 * i);
                    // The slot stays zeroed instead of being closed up, so that position i still
                    // means class i.
                    if (setOffset == 0)
                        continue;  // a class that starts no rule
                    const uint32_t set = at + setOffset;
                    OtClassRuleSet& cs = s.mClassSets[i];
                    cs.mRuleCount = r.U16(set);
                    if (!r.Has(set + 2, uint64_t(cs.mRuleCount) * 2))
                        return;
                    cs.mRules = r.Array<OtClassRule>(cs.mRuleCount);
                    for (uint32_t k = 0; cs.mRules && k < cs.mRuleCount && !r.mBad; ++k) {
                        const uint32_t rule = set + r.U16(set + 2 + 2 * k);
                        OtClassRule& cr = cs.mRules[k];
                        cr.mGlyphCount = r.U16(rule);
                        cr.mSubstCount = r.U16(rule + 2);
                        // The first class is implied by the rule set; a count of 0 is held at 0
                        // rather than wrapping.
                        const uint32_t inputs = cr.mGlyphCount > 0 ? cr.mGlyphCount - 1u : 0;
                        cr.mInputClasses = r.U16Array(rule + 4, inputs);
                        // The records follow the input classes directly. With the rule at 300 and
                        // mGlyphCount 3, the two classes are at 304 and 306 and the records start
                        // at 308, four bytes each.
                        const uint32_t records = rule + 4 + 2 * inputs;
                        if (!r.Has(records, uint64_t(cr.mSubstCount) * 4))
                            return;
                        cr.mSubstRecords = r.Array<OtSubstLookupRecord>(cr.mSubstCount);
                        for (uint32_t n = 0; cr.mSubstRecords && n < cr.mSubstCount; ++n)
                            cr.mSubstRecords[n] = {r.U16(records + 4 * n), r.U16(records + 4 * n + 2)};
                    }
                }
            }
            break;
        case 6:
            if (s.mFormat == 2) {
                ReadClassDef(r, at + r.U16(at + 4), s.mBacktrackClassDef);
                ReadClassDef(r, at + r.U16(at + 6), s.mClassDef);
                ReadClassDef(r, at + r.U16(at + 8), s.mLookaheadClassDef);
                s.mClassSetCount = r.U16(at + 10);
                if (!r.Has(at + 12, uint64_t(s.mClassSetCount) * 2))
                    return;
                s.mChainClassSets = r.Array<OtChainClassRuleSet>(s.mClassSetCount);
                for (uint32_t i = 0; s.mChainClassSets && i < s.mClassSetCount && !r.mBad; ++i) {
                    const uint16_t setOffset = r.U16(at + 12 + 2 * i);
                    if (setOffset == 0)
                        continue;
                    const uint32_t set = at + setOffset;
                    OtChainClassRuleSet& cs = s.mChainClassSets[i];
                    cs.mRuleCount = r.U16(set);
                    if (!r.Has(set + 2, uint64_t(cs.mRuleCount) * 2))
                        return;
                    cs.mRules = r.Array<OtChainClassRule>(cs.mRuleCount);
                    for (uint32_t k = 0; cs.mRules && k < cs.mRuleCount && !r.mBad; ++k) {
                        // A chained rule has no inner offsets: p steps over each list to find the
                        // next count, so the reads must keep this order. With p at 400, one
                        // backtrack class moves it to 404, three input glyphs (two stored) to 410,
                        // and no lookahead to 412, where the record count is.
                        uint32_t p = set + r.U16(set + 2 + 2 * k);
                        OtChainClassRule& cr = cs.mRules[k];
                        cr.mBacktrackCount = r.U16(p);
                        // Kept in file order, which in OpenType starts with the glyph nearest the
                        // input and goes backwards.
                        cr.mBacktrackClasses = r.U16Array(p + 2, cr.mBacktrackCount);
                        p += 2 + 2u * cr.mBacktrackCount;
                        cr.mInputCount = r.U16(p);
                        // Only the input list leaves out its first class; the backtrack and
                        // lookahead lists are complete.
                        const uint32_t inputs = cr.mInputCount > 0 ? cr.mInputCount - 1u : 0;
                        cr.mInputClasses = r.U16Array(p + 2, inputs);
                        p += 2 + 2 * inputs;
                        cr.mLookaheadCount = r.U16(p);
                        cr.mLookaheadClasses = r.U16Array(p + 2, cr.mLookaheadCount);
                        p += 2 + 2u * cr.mLookaheadCount;
                        cr.mSubstCount = r.U16(p);
                        if (!r.Has(p + 2, uint64_t(cr.mSubstCount) * 4))
                            return;
                        cr.mSubstRecords = r.Array<OtSubstLookupRecord>(cr.mSubstCount);
                        for (uint32_t n = 0; cr.mSubstRecords && n < cr.mSubstCount; ++n)
                            cr.mSubstRecords[n] = {r.U16(p + 2 + 4 * n), r.U16(p + 4 + 4 * n)};
                    }
                }
            }
            break;
        default:  // 3 alternate, 7 extension, 8 reverse chaining: not read
            break;
    }
    // The early returns above skip this only after a failed bounds check, when the whole table is
    // going to be dropped anyway.
    ReadCoverage(r, at + s.mCoverageOffset, s.mCoverage);
}

}  // namespace Zazi::Text
