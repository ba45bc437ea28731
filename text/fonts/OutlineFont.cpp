/*
 * Wraps one FreeType face as a Font: it opens the face from a stream or from memory, describes it,
 * scales it, and delivers glyph ids, kerning, metrics and bitmaps. Open fills the description and
 * character set, and SetSize must follow before glyphs can be loaded, since loading needs the
 * font's own FT_Size. Several fonts may share one reference-counted FaceData, so the code
 * activates its own size before it loads or kerns. FreeType work runs under one global futex, and
 * glyph work with an effect takes the shared effect-layer lock after it. Kerning has a lock-free
 * cache in front, and glyph metrics are cached until the size changes or the font closes.
 */
#include "text/fonts/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <new>

#include "data/io/IStream.h"
#include "runtime/Futex.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"
#include "text/fonts/EffectBuffers.h"
#include "text/layout/LayoutTables.h"
#include "text/service/FreeTypeLibrary.h"

namespace Zazi::Text {

namespace {

// Holds the global FreeType futex for a scope. Holds nest: Open keeps one while it may call Close,
// which takes another, so the code relies on the futex letting its owning thread lock again.
class FreeTypeHold {
public:
    FreeTypeHold() { GetFreeTypeFutex().Lock(); }
    ~FreeTypeHold() { GetFreeTypeFutex().Unlock(); }
    FreeTypeHold(const FreeTypeHold&) = delete;
    FreeTypeHold& operator=(const FreeTypeHold&) = delete;
};

// Whether the glyph just loaded into the slot lies within MaxGlyphSide pixels either way at the
// font's size. An outline is measured before it is rendered: FreeType allocates and clears its
// whole bitmap first, which for a hostile font's glyph thousands of pixels a side cost seconds.
bool LoadedGlyphWithinLimit(FT_GlyphSlot slot, GlyphId glyph, float size) {
    const int64_t limit = MaxGlyphSide(size);
    int64_t width = slot->bitmap.width;
    int64_t rows = slot->bitmap.rows;
    // A glyph that came as an embedded bitmap already has its size in the slot; an outline has
    // none until it is rendered, so its control box is measured. That box includes off-curve
    // points and can be larger than the drawn shape, never smaller.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The pixels the rendered bitmap covers: the box widened to whole pixels.
        width = ((int64_t(box.xMax) + 63) >> 6) - (int64_t(box.xMin) >> 6);
        // Coordinates are 26.6 fixed point, so the top is rounded up and the bottom down. With
        // yMin -10 and yMax 100 this gives 2 - (-1) = 3 rows.
        rows = ((int64_t(box.yMax) + 63) >> 6) - (int64_t(box.yMin) >> 6);
    }
    if (width <= limit && rows <= limit)
        return true;
    ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziText", 0, "OutlineFont: glyph %u of %lld x %lld pixels refused",
               unsigned(glyph), static_cast<long long>(width), static_cast<long long>(rows));
    return false;
}

// FreeType's read callback over an IStream. A count of zero is FreeType's way to ask for a seek
// alone, where 0 means success. For a real read 0 means failure, so a short read is reported as 0
// and not as a partial count.
unsigned long StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
    auto* s = static_cast<IO::IStream*>(stream->descriptor.pointer);
    if (!s->SetPosition(int32_t(offset), IO::PositionBegin) || count == 0)
        return 0;
    const uint32_t read = s->Read(buffer, uint32_t(count));
    return read == count ? count : 0;
}

// Does nothing because the FreeType record only borrows the IStream; the font drops its own
// reference in Close.
void StreamClose(FT_Stream) {}

// Folds ASCII letters only, so other scripts compare exactly.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// ASCII-case-insensitive substring test over 8-bit text.
bool ContainsNoCase(const char* text, const char* word) { return text && StdC::Stristr(text, word); }

// Tries the word at each position of the text. The p[i] test ends a comparison at the terminator,
// so a word longer than the remaining text fails without reading past it.
bool ContainsNoCase16(const char16_t* text, const char* word) {
    const size_t n = std::strlen(word);
    for (const char16_t* p = text; *p; ++p) {
        size_t i = 0;
        while (i < n && p[i] && Lower(p[i]) == Lower(char16_t(uint8_t(word[i]))))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// Decodes UTF-8 into at most 31 units; stops at the first malformed byte.
void Utf8ToFamily(const uint8_t* s, size_t len, char16_t* out) {
    int n = 0;
    for (size_t i = 0; i < len && n < kFamilyNameCapacity - 1;) {
        uint32_t c = s[i];
        // The lead byte's high bits give the number of continuation bytes: 0 to 3, or -1 for a
        // byte that cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A multi-byte sequence cut off by the end of the input ends the decoding. For a single
        // byte the bound is raised by one, so the last character of the text still passes.
        if (extra < 0 || i + size_t(extra) >= len + (extra == 0 ? 1 : 0))
            break;
        // Strips the length marker from the lead byte, leaving 5, 4 or 3 payload bits. For C3 A9
        // the lead gives 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
        if (extra > 0)
            c &= (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (s[i + size_t(k)] & 0x3Fu);
        i += size_t(extra) + 1;
        out[n++] = char16_t(c);
    }
    out[n] = 0;
}

// The scale is 16.16 and the product 26.6, hence the division by 64. At 16 pixels per em and 2048
// units per em the scale is 0.5, so 1000 units become 500/64 = 7.8125 pixels.
inline float FromFontUnits(FT_Long v, FT_Fixed scale) { return float(FT_MulFix(v, scale)) / 64.0f; }

}  // namespace

// --- FaceData ---

FaceData* FaceData::OpenStream(IO::IStream* stream, int faceIndex, Allocator::ICoreAllocator* a) {
    // The caller must hold the FreeType futex, as Open does. Null means that the library, the
    // stream, its size or the face could not be had, and nothing stays allocated then.
    FT_Library library = GetFreeTypeLibrary();
    if (!library || !stream)
        return nullptr;
    const uint32_t size = stream->GetSize();
    if (size == IO::StreamErrorValue)
        return nullptr;
    auto* record = static_cast<FT_Stream>(a->Alloc(sizeof(FT_StreamRec), "ZaziText/FT_Stream", 0));
    if (!record)
        return nullptr;
    // FreeType reads through this record for as long as the face lives, so it is a heap block
    // owned by FaceData and not a local.
    std::memset(record, 0, sizeof(FT_StreamRec));
    record->size = size;
    record->descriptor.pointer = stream;
    record->read = StreamRead;
    record->close = StreamClose;
    // These tags tell FreeType to ignore the typographic family and subfamily names, so
    // family_name and style_name come from the legacy records. That agrees with Describe, which
    // reads name id 1.
    FT_Parameter params[2] = {{FT_MAKE_TAG('i', 'g', 'p', 'f'), nullptr},
                              {FT_MAKE_TAG('i', 'g', 'p', 's'), nullptr}};
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM | FT_OPEN_PARAMS;
    args.stream = record;
    args.num_params = 2;
    args.params = params;
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &args, faceIndex, &face) != 0) {
        // FreeType does not free a stream record supplied by its caller, so a failed open must
        // give it back here.
        a->Free(record);
        return nullptr;
    }
    void* mem = a->Alloc(sizeof(FaceData), "ZaziText/FaceData", 0);
    auto* data = new (mem) FaceData();
    data->mFace = face;
    data->mStream = record;
    data->mAllocator = a;
    return data;
}

// Makes a FaceData with no stream record, which is why Release tests mStream before freeing it.
FaceData* FaceData::OpenMemory(const void* bytes, uint32_t size, int faceIndex,
                               Allocator::ICoreAllocator* a) {
    if (!GetFreeTypeLibrary() || !bytes)
        return nullptr;
    FT_Face face = OpenMemoryFace(bytes, size, faceIndex);
    if (!face)
        return nullptr;
    void* mem = a->Alloc(sizeof(FaceData), "ZaziText/FaceData", 0);
    auto* data = new (mem) FaceData();
    data->mFace = face;
    data->mAllocator = a;
    return data;
}

void FaceData::Release() {
    // fetch_sub returns the count before the subtraction, so only the caller that takes it from 1
    // to 0 goes on to destroy the object.
    if (mRefCount.fetch_sub(1) - 1 != 0)
        return;
    // The face goes first because it still refers to the stream record freed below.
    CloseFace(mFace);
    // The allocator is copied out because the member is gone once the destructor has run, and the
    // block is still to be freed.
    Allocator::ICoreAllocator* a = mAllocator;
    if (mStream)
        a->Free(mStream);
    this->~FaceData();
    a->Free(this);
}

// --- OutlineFont ---

OutlineFont::OutlineFont(Allocator::ICoreAllocator* allocator) : Font(allocator) {}

// Close keeps the layout tables and the kerning block so that a reopened font can use them again;
// they are given back only here.
OutlineFont::~OutlineFont() {
    Close();
    if (mLayoutTables) {
        // Also gives back the tables' reference to the stream and their blocks.
        Allocator::ICoreAllocator* a = mAllocator;
        mLayoutTables->~LayoutTables();
        a->Free(mLayoutTables);
        mLayoutTables = nullptr;
    }
    // The entries hold only atomics of plain values: nothing to destroy one by one.
    if (KerningEntry* table = mKerning.load(std::memory_order_relaxed))
        mAllocator->Free(table);
}

LayoutTables* OutlineFont::GetLayoutTables() { return mLayoutTables; }

// Returns the font to its unopened state and can be called repeatedly, as each resource is tested
// and then nulled. Options and the description stay.
bool OutlineFont::Close() {
    FreeEffects();
    FreeTypeHold hold;
    // The size belongs to the face and must go before the face can. Other fonts may keep the
    // shared face alive, so waiting for the face to free it would let unused sizes pile up.
    if (mSize) {
        FT_Done_Size(mSize);
        mSize = nullptr;
    }
    if (mFaceData) {
        mFaceData->Release();
        mFaceData = nullptr;
    }
    // Released after the face data, because the face reads through this stream until it is closed.
    if (mStream) {
        mStream->Release();
        mStream = nullptr;
    }
    mCharSet.clear();
    mGlyphMetricsCache.clear();
    ForgetKerning();
    mLoaded = false;
    return true;
}

// Only stores the value. The DPI takes effect at the next SetSize and the layout-table switch at
// the next stream Open, while the hinting and subpixel choices are read at each glyph load. Glyph
// metrics already cached are not dropped here, so set options before sizing the font.
void OutlineFont::SetOption(int32_t option, int32_t value) {
    switch (option) {
        case kOptionLoadLayoutTables: mLoadLayoutTables = value != 0; break;
        case kOptionDpi: mDpi = int16_t(value); break;
        case kOptionHinting: mHinting = value != 0; break;
        case kOptionForceAutoHint: mForceAutoHint = value != 0; break;
        case kOptionSubpixelMode: mSubpixelMode = value; break;
        default: break;
    }
}

// An effect decides the format before smoothing is looked at, because effect images are composed
// in colour.
uint32_t OutlineFont::GetBitmapFormat() const {
    if (mDescription.mEffect != 0)
        return kBitmapFormatArgb;
    return mDescription.mSmooth == 1 ? kBitmapFormatGray : kBitmapFormatMono;
}

int32_t OutlineFont::GetFontType() const { return mLoaded ? kFontTypeOutline : kFontTypeNone; }

bool OutlineFont::GetFontDescription(FontDescription& out) const {
    if (!mLoaded)
        return false;
    out = mDescription;
    return true;
}

bool OutlineFont::GetFontMetrics(FontMetrics& out) {
    if (!mLoaded)
        return false;
    // The effect's adjustment is made on the first request after SetSize, which writes fresh
    // metrics and clears the flag. Without the flag each call would adjust the already adjusted
    // values again.
    if (mEffects && !mMetricsAdjusted) {
        Thread::AutoFutex effects(EffectBuffers::Get().GetLock());
        PrepareEffects();
        mEffects->AdjustMetrics(mMetrics);
        mMetricsAdjusted = true;
    }
    out = mMetrics;
    return true;
}

void OutlineFont::SetFaceData(FaceData* faceData) {
    // The new reference is taken before the old one is dropped, so passing the face data already
    // held cannot destroy it in between.
    if (faceData)
        faceData->AddRef();
    if (mFaceData)
        mFaceData->Release();
    mFaceData = faceData;
    // Cached pairs hold glyph ids of the previous face, which mean other glyphs in the new one.
    ForgetKerning();
}

// Opens the font once; a loaded font returns true without looking at the stream. Face data set
// beforehand through SetFaceData is used as it is, which lets several fonts share one parsed face.
bool OutlineFont::Open(IO::IStream* stream, int faceIndex) {
    if (mLoaded)
        return true;
    if (!stream || stream->GetAccess() == 0)
        return false;
    FreeTypeHold hold;
    if (!mFaceData) {
        FaceData* data = FaceData::OpenStream(stream, faceIndex, mAllocator);
        if (!data)
            return false;
        SetFaceData(data);
    }
    if (!Describe()) {
        Close();
        return false;
    }
    // The stream record holds a bare pointer, so this reference keeps the stream alive until
    // Close.
    stream->AddRef();
    mStream = stream;
    // Tables left from an earlier opening are kept. If their block cannot be allocated the font
    // still opens, and GetLayoutTables returns null.
    if (mLoadLayoutTables && !mLayoutTables) {
        void* mem = mAllocator->Alloc(sizeof(LayoutTables), "ZaziText/LayoutTables", 0);
        if (mem) {
            mLayoutTables = new (mem) LayoutTables(mAllocator);
            mLayoutTables->Load(stream);
        }
    }
    mLoaded = true;
    return true;
}

// Works as the stream version does, but keeps no stream and loads no layout tables.
bool OutlineFont::Open(const void* data, uint32_t size, int faceIndex) {
    if (mLoaded)
        return true;
    FreeTypeHold hold;
    if (!mFaceData) {
        FaceData* face = FaceData::OpenMemory(data, size, faceIndex, mAllocator);
        if (!face)
            return false;
        SetFaceData(face);
    }
    if (!Describe()) {
        Close();
        return false;
    }
    mLoaded = true;
    return true;
}

// Fills the description, character set, supported scripts and replacement glyph from the face. It
// needs mFaceData set and the FreeType futex held, both of which the Open methods see to.
bool OutlineFont::Describe() {
    FT_Face face = mFaceData->mFace;
    // What the owner set before opening (smoothing, effect) stays; the identity is the face's.
    FontDescription kept = mDescription;
    mDescription = FontDescription();
    mDescription.mSmooth = kept.mSmooth;
    mDescription.mEffect = kept.mEffect;
    mDescription.mEffectX = kept.mEffectX;
    mDescription.mEffectY = kept.mEffectY;
    mDescription.mBodyColor = kept.mBodyColor;
    mDescription.mOutlineColor = kept.mOutlineColor;
    mDescription.mSpareEffectColor = kept.mSpareEffectColor;
    // Family: the name table's family (id 1), preferring the longest, and Microsoft's records.
    char16_t best[kFamilyNameCapacity] = {};
    int bestLength = -1;
    bool bestIsMicrosoft = false;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY)
            continue;
        int unit = 0;  // 1 UTF-8, 2 UTF-16BE, 4 UTF-32BE
        if (name.platform_id == TT_PLATFORM_MICROSOFT)
            unit = name.encoding_id == 1 ? 2 : name.encoding_id == 10 ? 4 : 0;
        else if (name.platform_id == TT_PLATFORM_MACINTOSH)
            unit = 1;
        else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
            unit = name.encoding_id < 4 ? 2 : name.encoding_id == 4 ? 4 : 0;
        // Skips encodings it cannot decode and overlong records. With two-byte units a record may
        // have at most 126 bytes, or 63 units, of which the buffer keeps kFamilyNameCapacity - 1.
        if (unit == 0 || name.string_len + unsigned(unit) > 128)
            continue;
        char16_t text[kFamilyNameCapacity] = {};
        int length = 0;
        if (unit == 1) {
            Utf8ToFamily(name.string, name.string_len, text);
            while (text[length])
                ++length;
        } else {
            for (FT_UInt b = 0; b + unsigned(unit) <= name.string_len && length < kFamilyNameCapacity - 1;
                 b += unsigned(unit)) {
                uint32_t c = 0;
                // Name records are big-endian: bytes 00 41 become 0x0041, the letter A.
                for (int k = 0; k < unit; ++k)
                    c = (c << 8) | name.string[b + unsigned(k)];
                text[length++] = char16_t(c);
            }
        }
        const bool microsoft = name.platform_id == TT_PLATFORM_MICROSOFT;
        // Among other platforms a longer name replaces a shorter one. The first readable Microsoft
        // record wins whatever its length and ends the search: after a Macintosh name of 12
        // letters, a Microsoft one of 8 is still taken.
        if (length > bestLength || (microsoft && !bestIsMicrosoft)) {
            std::memcpy(best, text, sizeof best);
            bestLength = length;
            bestIsMicrosoft = microsoft;
            if (microsoft)
                break;
        }
    }
    if (bestLength >= 0) {
        mDescription.SetFamily(best);
    } else {
        // Without a usable name record, as in formats that have no name table, FreeType's own
        // family name is used.
        const char* family = face->family_name ? face->family_name : "UnknownFamily";
        Utf8ToFamily(reinterpret_cast<const uint8_t*>(family), std::strlen(family), best);
        mDescription.SetFamily(best);
    }
    // The size stays 0 until SetSize gives the face one.
    mDescription.mSize = 0;
    const char* styleName = face->style_name;
    // Italic (2) is tested before oblique (1), so a face that matches both is italic. The family
    // is searched with a leading space so that only a separate word counts, while the style name
    // may contain the word anywhere.
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) || ContainsNoCase16(mDescription.mFamily, " italic") ||
        ContainsNoCase(styleName, "italic"))
        mDescription.mStyle = 2;
    else if (ContainsNoCase(styleName, "oblique"))
        mDescription.mStyle = 1;
    else
        mDescription.mStyle = 0;
    // Only two weights are told apart: a light or medium face without a bold mark also reports
    // 400.
    mDescription.mWeight = ((face->style_flags & FT_STYLE_FLAG_BOLD) ||
                            ContainsNoCase16(mDescription.mFamily, " bold") ||
                            ContainsNoCase(styleName, "bold"))
                               ? 700.0f
                               : 400.0f;
    mDescription.mStretch = 1.0f;
    mDescription.mPitch = FT_IS_FIXED_WIDTH(face) ? 1 : 0;
    mDescription.mVariant = 0;

    FT_UInt index = 0;
    // Codes beyond the plane never reach a UTF-16 lookup; the bound also caps a bad cmap. The
    // bits are set in the whole plane's words and the set keeps them up to the last one used:
    // a face is described at every start of the text service, and the fallback face's tens of
    // thousands of characters cost a bounds test and a growth check each.
    constexpr size_t kPlaneWords = 0x10000 / 32;
    mCharSet.assign(kPlaneWords, 0);
    uint32_t* words = mCharSet.data();
    size_t used = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && c <= 0xFFFF;
         c = FT_Get_Next_Char(face, c, &index)) {
        // Character 0x41 is 65, so it sets bit 1 of word 2 and makes used 3. FreeType yields codes
        // in rising order, so the last assignment to used is the largest.
        words[c / 32] |= 1u << (c % 32);
        used = c / 32 + 1;
    }
    mCharSet.resize(used);
    mCharSet.shrink_to_fit();
    ComputeSupportedScripts();
    // The underscore stands in for missing characters. The id is 0, the face's missing-glyph
    // shape, when the face has no underscore.
    mReplacementGlyph = GlyphId(FT_Get_Char_Index(face, u'_') & 0xFFFF);
    // Seeds the invisible glyph with empty metrics, so GetGlyphMetrics answers for it from the
    // cache and never asks FreeType to load that id.
    mGlyphMetricsCache[kGlyphIdInvisible] = GlyphMetrics();
    return true;
}

// Answers from the bit set built by Describe. The set is trimmed after its last used word, so a
// higher character falls outside it and is unsupported; after Close it is empty and nothing is
// supported.
bool OutlineFont::IsCharSupported(char16_t c, int) {
    const size_t word = c / 32u;
    return word < mCharSet.size() && (mCharSet[word] >> (c % 32u)) & 1u;
}

// Callback for FillGlyphIds. It does not lock: GetGlyphIds holds the FreeType futex around the
// whole run, so the lock is taken once per text and not once per character.
GlyphId OutlineFont::LookupChar(const Font* font, char16_t c) {
    const auto* self = static_cast<const OutlineFont*>(font);
    if (!self->mFaceData)
        return kGlyphIdNone;
    const GlyphId id = GlyphId(FT_Get_Char_Index(self->mFaceData->mFace, c) & 0xFFFF);
    // FreeType returns 0 for an unmapped character, which becomes the id that means no glyph.
    return id == 0 ? kGlyphIdNone : id;
}

int OutlineFont::GetGlyphIds(const char16_t* text, int count, GlyphId* out, bool useReplacement,
                             uint32_t stride, bool writeInvalid) {
    FreeTypeHold hold;
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

int OutlineFont::GetGlyphIds(const char* text, int count, GlyphId* out, bool useReplacement,
                             uint32_t stride, bool writeInvalid) {
    FreeTypeHold hold;
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

// Looks in a direct-mapped cache without locking, and on a miss asks FreeType and stores the
// answer. Two pairs that share a slot simply replace each other. Pairs without kerning are stored
// too, so they do not need the FreeType futex each time.
bool OutlineFont::GetKerning(GlyphId first, GlyphId second, float* pair, uint32_t flags) {
    pair[0] = pair[1] = 0.0f;
    const bool swap = flags & 1u;
    const GlyphId left = swap ? second : first;
    const GlyphId right = swap ? first : second;
    // Key 0 marks an empty or changing slot, hence the added 1: the pair (0, 0) gets key 1, and
    // left 3 with right 5 gets 0x30006.
    const uint32_t key = ((uint32_t(left) << 16) | right) + 1u;
    // Fibonacci hashing spreads the neighbouring glyph ids of one script over the slots.
    const uint32_t slot = (key * 2654435769u) >> (32 - kKerningSlotBits);
    if (KerningEntry* table = mKerning.load(std::memory_order_acquire)) {
        KerningEntry& entry = table[slot];
        if (entry.mKey.load(std::memory_order_acquire) == key) {
            const float x = entry.mX.load(std::memory_order_relaxed);
            const float y = entry.mY.load(std::memory_order_relaxed);
            const bool kerns = entry.mKerns.load(std::memory_order_relaxed) != 0;
            std::atomic_thread_fence(std::memory_order_acquire);
            // The key is read again after the values. If a writer changed the slot in between, the
            // values may mix two pairs, so they are dropped and the slow path is taken.
            if (entry.mKey.load(std::memory_order_relaxed) == key) {
                pair[0] = x;
                pair[1] = y;
                return kerns;
            }
        }
    }
    // Must run before mKerningLock is taken. SetSize holds the FreeType futex when ForgetKerning
    // asks for mKerningLock, so taking the two in the opposite order here could deadlock.
    const bool kerns = LookUpKerning(left, right, pair);
    Thread::AutoFutex lock(mKerningLock);
    // Read again under the lock, as another thread may have made the table since the first look.
    KerningEntry* table = mKerning.load(std::memory_order_relaxed);
    if (!table) {
        constexpr size_t kSlots = size_t{1} << kKerningSlotBits;
        void* block = mAllocator->Alloc(uint32_t(kSlots * sizeof(KerningEntry)), "OutlineFont/Kerning", 0);
        // Without memory for the table the answer is still right, just not cached.
        if (!block)
            return kerns;
        table = static_cast<KerningEntry*>(block);
        for (size_t i = 0; i < kSlots; ++i)
            new (&table[i]) KerningEntry();
        // The release store pairs with the acquire load above, so a reader that sees the pointer
        // also sees constructed entries.
        mKerning.store(table, std::memory_order_release);
    }
    KerningEntry& entry = table[slot];
    // The slot is emptied before its values change and gets its key last. The fence keeps the
    // value stores from becoming visible ahead of the cleared key, on which the reader's second
    // check depends.
    entry.mKey.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    entry.mX.store(pair[0], std::memory_order_relaxed);
    entry.mY.store(pair[1], std::memory_order_relaxed);
    entry.mKerns.store(kerns ? 1u : 0u, std::memory_order_relaxed);
    entry.mKey.store(key, std::memory_order_release);
    return kerns;
}

// Asks FreeType for the pair and leaves the offsets untouched on failure. Fixed-pitch fonts never
// kern, and a font without a size has no scale for the values. True means the lookup worked, even
// if the offset is zero.
bool OutlineFont::LookUpKerning(GlyphId left, GlyphId right, float* pair) {
    FreeTypeHold hold;
    if (!mFaceData || !FT_HAS_KERNING(mFaceData->mFace) || mMetrics.mPitch == 1 || !mSize)
        return false;
    // The face may last have been used by another font at another size, and kerning is scaled by
    // the active one.
    FT_Activate_Size(mSize);
    FT_Vector k = {};
    if (FT_Get_Kerning(mFaceData->mFace, left, right, FT_KERNING_DEFAULT, &k) != 0)
        return false;
    // Offsets are 26.6 fixed point: -96 becomes -1.5 pixels.
    pair[0] = float(k.x) / 64.0f;
    pair[1] = float(k.y) / 64.0f;
    return true;
}

// Clears the keys but keeps the block, because a lock-free reader may still hold the table
// pointer. Values left behind do no harm, since they count only under a matching key.
void OutlineFont::ForgetKerning() {
    Thread::AutoFutex lock(mKerningLock);
    if (KerningEntry* table = mKerning.load(std::memory_order_relaxed)) {
        for (size_t i = 0; i < size_t{1} << kKerningSlotBits; ++i)
            table[i].mKey.store(0, std::memory_order_release);
    }
}

float OutlineFont::GetSize() const { return mDescription.mSize; }

bool OutlineFont::SetTransform(float xx, float xy, float yx, float yy) {
    FreeTypeHold hold;
    if (!mFaceData)
        return false;
    if (mSize)
        FT_Activate_Size(mSize);
    // FreeType takes 16.16 factors, so 1.0 becomes 65536. The matrix is set on the face and
    // therefore applies to the other fonts that share it.
    FT_Matrix m = {FT_Fixed(xx * 65536.0f), FT_Fixed(xy * 65536.0f), FT_Fixed(yx * 65536.0f),
                   FT_Fixed(yy * 65536.0f)};
    FT_Set_Transform(mFaceData->mFace, &m, nullptr);
    return true;
}

// Scales the face and derives all line metrics anew. It needs face data but not mLoaded, and when
// it fails the previous metrics stay.
bool OutlineFont::SetSize(float size) {
    FreeTypeHold hold;
    if (!mFaceData)
        return false;
    FT_Face face = mFaceData->mFace;
    if (!mSize && FT_New_Size(face, &mSize) != 0) {
        mSize = nullptr;
        return false;
    }
    FT_Activate_Size(mSize);
    // The size is in points as 26.6, and the zero width means the same as the height. A size of 12
    // is passed as 768 and gives 16 pixels per em at 96 DPI.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), FT_UInt(mDpi), FT_UInt(mDpi)) != 0)
        return false;
    const FT_Fixed s = mSize->metrics.x_scale;
    FontMetrics m;
    m.mSize = size;
    mDescription.mSize = size;
    m.mPitch = mDescription.mPitch;
    m.mHAdvanceXMax = FromFontUnits(face->max_advance_width, s);
    m.mAscent = FromFontUnits(face->ascender, s);
    m.mDescent = FromFontUnits(face->descender, s);
    m.mLineHeight = FromFontUnits(face->height, s);
    // The descender is negative, so this is the height left over after ascent and descent. With
    // 1500, -500 and a height of 2400 it is 400 units.
    m.mLeading = FromFontUnits(face->height + face->descender - face->ascender, s);
    // A gap over a tenth of the line is not kept as leading: 400 of 2400 is about 0.17 and is
    // replaced, while 200 of 2200 is about 0.09 and stays. The Windows ascent and descent take
    // over, or the ascent absorbs the gap if there is no OS/2 table, which FreeType marks with
    // version 0xFFFF.
    if (m.mLineHeight != 0 && m.mLeading / m.mLineHeight > 0.1f) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (!os2 || os2->version == 0xFFFF) {
            m.mAscent += m.mLeading;
        } else {
            m.mAscent = FromFontUnits(os2->usWinAscent, s);
            // usWinDescent counts downwards as a positive number, so it is negated to match the
            // descender's sign.
            m.mDescent = -FromFontUnits(os2->usWinDescent, s);
        }
        m.mLeading = 0;
    }
    m.mBaseline = m.mLeading + m.mAscent;
    // A baseline or descent that falls between pixels gets one extra pixel of line height.
    if (m.mBaseline != std::floor(m.mBaseline) || m.mDescent != std::floor(m.mDescent))
        m.mLineHeight += 1.0f;
    // The x-height and cap height are estimates from the ascent, not values read from the face.
    m.mXHeight = m.mAscent * 0.5f;
    m.mCapsHeight = m.mAscent;
    m.mUnderlinePosition = FromFontUnits(face->underline_position, s);
    m.mUnderlineThickness = FromFontUnits(face->underline_thickness, s);
    m.mStrikethroughPosition = m.mXHeight;
    m.mStrikethroughThickness = m.mUnderlineThickness;
    m.mOverlinePosition = m.mUnderlineThickness * 0.5f + m.mCapsHeight + 1.0f;
    m.mOverlineThickness = m.mUnderlineThickness;
    const float maxHeight = FromFontUnits(face->max_advance_height, s);
    // Faces without a usable vertical advance fall back to the line height.
    m.mVAdvanceYMax = maxHeight >= 1.0f ? maxHeight : m.mLineHeight;
    // A sixteenth of the size rounded up: 16 gives 1 and 17 gives 2. Each thickness is tested by
    // itself below, because the other two copied the underline's value before this default was
    // applied.
    const float thin = std::ceil(size * 0.0625f);
    if (m.mUnderlineThickness == 0)
        m.mUnderlineThickness = thin;
    if (m.mStrikethroughThickness == 0)
        m.mStrikethroughThickness = thin;
    if (m.mOverlineThickness == 0)
        m.mOverlineThickness = thin;
    mMetrics = m;
    // With no effect there is nothing to adjust, so GetFontMetrics can return these values
    // directly.
    mMetricsAdjusted = mDescription.mEffect == 0;
    // Glyph sizes and kerning belong to the old size.
    mGlyphMetricsCache.clear();
    ForgetKerning();
    // Clearing the cache also removed the invisible glyph's entry, so it is put back.
    mGlyphMetricsCache[kGlyphIdInvisible] = GlyphMetrics();
    return true;
}

// Subpixel modes come first, then forced auto-hinting, then the plain hinting switch. Modes 1 and
// 2 target horizontal stripes, 3 and 4 vertical ones, and RenderMode must pair them the same way.
int32_t OutlineFont::LoadFlags() const {
    if (mSubpixelMode == 1 || mSubpixelMode == 2)
        return FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LCD;
    if (mSubpixelMode == 3 || mSubpixelMode == 4)
        return FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LCD_V;
    if (mForceAutoHint)
        return FT_LOAD_FORCE_AUTOHINT;
    return mHinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
}

int OutlineFont::RenderMode() const {
    if (mSubpixelMode == 1 || mSubpixelMode == 2)
        return FT_RENDER_MODE_LCD;
    if (mSubpixelMode == 3 || mSubpixelMode == 4)
        return FT_RENDER_MODE_LCD_V;
    if (mDescription.mSmooth == 1)
        return FT_RENDER_MODE_NORMAL;
    // An unsmoothed font is drawn with one bit per pixel, except with an effect, which gets grey
    // coverage.
    return mDescription.mEffect == 0 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
}

// Leaves the rendered glyph in the face's slot, where it lasts only until the next load on that
// face. The caller must hold the FreeType futex until it has finished with the slot.
bool OutlineFont::LoadAndRender(GlyphId id) {
    if (!mFaceData || !mSize)
        return false;
    FT_Face face = mFaceData->mFace;
    FT_Activate_Size(mSize);
    if (FT_Load_Glyph(face, id, LoadFlags()) != 0 || !LoadedGlyphWithinLimit(face->glyph, id, mDescription.mSize))
        return false;
    if (FT_Render_Glyph(face->glyph, FT_Render_Mode(RenderMode())) != 0)
        return false;
    // LCD bitmaps count each subpixel, so a width of 30 is 10 pixels. The count is corrected in
    // the slot itself, where the callers read it, while the pitch still gives the bytes per row.
    FT_Bitmap& b = face->glyph->bitmap;
    if (b.pixel_mode == FT_PIXEL_MODE_LCD)
        b.width /= 3;
    else if (b.pixel_mode == FT_PIXEL_MODE_LCD_V)
        b.rows /= 3;
    return true;
}

// Measures by rendering, so the numbers match the bitmap that RenderGlyphBitmap delivers. Failures
// are not cached and are tried again on the next call.
bool OutlineFont::GetGlyphMetrics(GlyphId id, GlyphMetrics& out) {
    FreeTypeHold hold;
    auto it = mGlyphMetricsCache.find(id);
    if (it != mGlyphMetricsCache.end()) {
        out = it->second;
        return true;
    }
    if (mEffects) {
        // Taken after the FreeType futex, in the same order as in RenderGlyphBitmap; the reverse
        // order could deadlock.
        Thread::AutoFutex effects(EffectBuffers::Get().GetLock());
        PrepareEffects();
        if (!mEffects->Run(id))
            return false;
        out = mEffects->GetMetrics();
        mGlyphMetricsCache[id] = out;
        return true;
    }
    if (!LoadAndRender(id))
        return false;
    FT_GlyphSlot g = mFaceData->mFace->glyph;
    GlyphMetrics m;
    m.mWidth = float(g->bitmap.width);
    m.mHeight = float(g->bitmap.rows);
    m.mBearingX = float(g->bitmap_left);
    m.mBearingY = float(g->bitmap_top);
    m.mAdvance = float(g->advance.x) / 64.0f;
    mGlyphMetricsCache[id] = m;
    out = m;
    return true;
}

bool OutlineFont::RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) {
    // Locked by hand because a successful call returns with the futex still held: the bitmap
    // points into memory that the next glyph load would overwrite. The caller must then call
    // DoneGlyphBitmap, but not after a false result, where the lock has already been given back.
    GetFreeTypeFutex().Lock();
    if (!mFaceData) {
        GetFreeTypeFutex().Unlock();
        return false;
    }
    // There are no pixels to protect, yet the futex stays held so that the caller ends each
    // successful call in the same way.
    if (id == kGlyphIdInvisible) {
        mBitmap = GlyphBitmap();
        mBitmap.mFormat = mDescription.mSmooth == 1 ? kBitmapFormatGray : kBitmapFormatMono;
        mBitmap.mMetrics = mGlyphMetricsCache[kGlyphIdInvisible];
        *out = &mBitmap;
        return true;
    }
    if (mEffects) {
        // The image lives in the shared layers: their lock is kept until DoneGlyphBitmap.
        Thread::Futex& effects = EffectBuffers::Get().GetLock();
        effects.Lock();
        PrepareEffects();
        if (!mEffects->Run(id)) {
            effects.Unlock();
            GetFreeTypeFutex().Unlock();
            return false;
        }
        mBitmap = GlyphBitmap();
        mBitmap.mData = mEffects->GetImage(mBitmap.mStride, mBitmap.mWidth, mBitmap.mHeight);
        mBitmap.mFormat = kBitmapFormatArgb;
        mBitmap.mMetrics = mEffects->GetMetrics();
        // emplace keeps an entry that is already there, so rendering does not replace metrics
        // handed out earlier.
        mGlyphMetricsCache.emplace(id, mBitmap.mMetrics);
        // Tells DoneGlyphBitmap that there is a second lock to release.
        mHoldsEffectsLock = true;
        *out = &mBitmap;
        return true;
    }
    if (!LoadAndRender(id)) {
        GetFreeTypeFutex().Unlock();
        return false;
    }
    FT_GlyphSlot g = mFaceData->mFace->glyph;
    const FT_Bitmap& b = g->bitmap;
    mBitmap = GlyphBitmap();
    mBitmap.mWidth = b.width;
    mBitmap.mHeight = b.rows;
    mBitmap.mData = b.buffer;
    mBitmap.mStride = uint32_t(b.pitch);
    // The format follows what FreeType actually rendered, not what was asked for.
    mBitmap.mFormat = b.pixel_mode == FT_PIXEL_MODE_LCD     ? kBitmapFormatLcdH
                      : b.pixel_mode == FT_PIXEL_MODE_LCD_V ? kBitmapFormatLcdV
                      : b.pixel_mode == FT_PIXEL_MODE_MONO  ? kBitmapFormatMono
                                                            : kBitmapFormatGray;
    GlyphMetrics m;
    m.mWidth = float(b.width);
    m.mHeight = float(b.rows);
    m.mBearingX = float(g->bitmap_left);
    m.mBearingY = float(g->bitmap_top);
    m.mAdvance = float(g->advance.x) / 64.0f;
    mBitmap.mMetrics = m;
    mGlyphMetricsCache.emplace(id, m);
    *out = &mBitmap;
    return true;
}

// Ends a successful RenderGlyphBitmap, after which the bitmap's data must not be read. The flag is
// reset and the effect lock released while the FreeType futex is still held, since another thread
// may start rendering with this font as soon as that is free.
void OutlineFont::DoneGlyphBitmap() {
    if (mHoldsEffectsLock) {
        mHoldsEffectsLock = false;
        EffectBuffers::Get().GetLock().Unlock();
    }
    GetFreeTypeFutex().Unlock();
}

// Builds the effect program on first use, from the description as it stands then. Its callers hold
// the effect-layer lock.
void OutlineFont::PrepareEffects() {
    if (mEffects && !mEffectProgramBuilt) {
        mEffects->BuildEffectProgram(mDescription);
        mEffectProgramBuilt = true;
    }
}

void OutlineFont::FreeEffects() {
    if (!mEffects)
        return;
    Allocator::ICoreAllocator* a = mAllocator;
    // The last processor of the process also frees the shared layers.
    mEffects->~EffectsProcessor();
    a->Free(mEffects);
    mEffects = nullptr;
    // A processor created later must build its own program.
    mEffectProgramBuilt = false;
}

// Supplies the effects processor with plain glyph images. It takes no lock, so it must run inside
// a call that already holds the FreeType futex. The buffer belongs to the face's slot and is valid
// only until the next load.
bool OutlineFontGlyphSource::LoadEffectGlyph(GlyphId glyph, int kind, EffectGlyphImage& out) {
    OutlineFont& f = *mFont;
    if (!f.mFaceData || !f.mSize)
        return false;
    FT_Face face = f.mFaceData->mFace;
    FT_Activate_Size(f.mSize);
    // LoadFlags is not used here because it may choose LCD targets, and effects work from mono or
    // grey images only.
    const int32_t flags = f.mForceAutoHint ? FT_LOAD_FORCE_AUTOHINT : f.mHinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(face, glyph, flags) != 0 || !LoadedGlyphWithinLimit(face->glyph, glyph, f.mDescription.mSize))
        return false;
    const FT_Render_Mode mode = kind == EffectGlyphSource::kKindMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (FT_Render_Glyph(face->glyph, mode) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    out.mWidth = g->bitmap.width;
    out.mRows = g->bitmap.rows;
    out.mPitch = g->bitmap.pitch;
    out.mBuffer = g->bitmap.buffer;
    out.mMono = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    out.mLeft = g->bitmap_left;
    out.mTop = g->bitmap_top;
    // Left in 26.6 fixed point, unlike the advance in GlyphMetrics, which is in pixels.
    out.mAdvance = int32_t(g->advance.x);
    return true;
}

int32_t OutlineFontGlyphSource::GetEffectPitch() const { return mFont->mDescription.mPitch; }

void OutlineFont::SetSmooth(int32_t smooth) { mDescription.mSmooth = smooth; }

// May be called before Open, because Describe carries these fields over. The processor is created
// once and kept for later effects; its program is built only when metrics or a glyph are first
// asked for.
void OutlineFont::SetEffect(int32_t effect, float effectX, float effectY, uint32_t bodyColor,
                            uint32_t outlineColor, uint32_t spareColor) {
    mDescription.mEffect = effect;
    mDescription.mEffectX = effectX;
    mDescription.mEffectY = effectY;
    mDescription.mBodyColor = bodyColor;
    mDescription.mOutlineColor = outlineColor;
    mDescription.mSpareEffectColor = spareColor;
    if (effect != 0) {
        mMetricsAdjusted = false;
        if (!mEffects) {
            void* mem = mAllocator->Alloc(sizeof(EffectsProcessor), "ZaziText/EffectsProcessor", 0);
            if (mem)
                mEffects = new (mem) EffectsProcessor(&mGlyphSource, this, mAllocator, EffectBuffers::Get());
        }
    }
}

}  // namespace Zazi::Text
