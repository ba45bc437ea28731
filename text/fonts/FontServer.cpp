/*
 * Keeps registered font faces grouped by lower-cased family name and turns a text style plus a
 * character into a font that can draw it. Adding a stream or path opens short-lived probe fonts to
 * read each face's description, then stores it as a source that holds the stream and, for outline
 * faces, the face data. A request scores the sources against the style, checks character support,
 * and reuses a font from the chosen source or opens a new one. Public calls nest (GetFonts,
 * GetFont, CreateNewFont) and each takes mLock again, so the lock has to be recursive. The sources
 * own the managed fonts, while the variant cache holds bare pointers to them and must be pruned
 * whenever a font or source goes.
 */
#include "text/fonts/FontServer.h"

#include "runtime/Futex.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "data/io/IStream.h"
#include "data/io/ZaziTextFileStream.h"
#include "runtime/ICoreAllocator.h"
#include "text/cache/GlyphCache.h"
#include "data/io/Path.h"
#include "runtime/kelvstl/string.h"
#include "text/fonts/BmpFont.h"
#include "text/fonts/OutlineFont.h"
#include "text/fonts/PolygonFont.h"
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Zazi::Text {

namespace {


// Characters for which GetFont skips the support test, so one of them does not move text to
// another family. The repeated 0xFEFF is harmless because the constructor loads the table into a
// set.
constexpr char16_t kNeutralTable[36] = {
    0x0000, 0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x001B, 0x0085, 0x00A0, 0x034F, 0x200B,
    0x200C, 0x200D, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2060,
    0x206A, 0x206B, 0x206C, 0x206D, 0x206E, 0x206F, 0xFFFC, 0xFFFD, 0xFEFF, 0xFEFF, 0xFFFE, 0xFFFF,
};

// Folds ASCII letters only, like FamilyNamesEqual, and stops at 32 units or the terminator,
// whichever comes first. GetFont repeats this folding on the stack, so a change to one must be
// made to both or lookups stop finding their families.
std::u16string LowerKey(const char16_t* name) {
    std::u16string key;
    for (int i = 0; i < kFamilyNameCapacity && name[i]; ++i)
        key += (name[i] >= u'A' && name[i] <= u'Z') ? char16_t(name[i] + 32) : name[i];
    return key;
}

// Folds both sides through LowerKey, so "a.BMPFONT" ends with ".bmpFont". That also limits the
// suffix to the 32 units LowerKey reads.
bool EndsWithNoCase(const std::u16string& s, const char16_t* ext) {
    const std::u16string e = LowerKey(ext);
    if (s.size() < e.size())
        return false;
    return LowerKey(s.substr(s.size() - e.size()).c_str()) == e;
}

// Returns null when the allocation fails. A font starts with a count of 0, so the caller must call
// AddRef before anything can release it.
template <typename T, typename... Args>
T* Make(Allocator::ICoreAllocator* a, const char* name, Args&&... args) {
    void* mem = a->Alloc(sizeof(T), name, 0);
    return mem ? new (mem) T(std::forward<Args>(args)...) : nullptr;
}

// One term of the match score: its truncation toward zero, kept to a million so that terms from
// extreme descriptions (a font's own, or a file's) neither overflow nor wrap the score. Not a
// number counts as the largest difference.
int32_t ScoreTerm(double difference) {
    constexpr double kLargest = 1000000.0;
    return difference >= 0.0 && difference < kLargest ? int32_t(difference) : int32_t(kLargest);
}

// Fonts of these kinds take nothing from the request (size, smoothing, effect, style): one made
// for any request serves them all.
bool IsFixedFace(int32_t fontType) { return fontType == kFontTypeBitmap || fontType == kFontTypePolygon; }

}  // namespace

// FNV-1 with the 32-bit basis and prime, multiplying before the xor and taking whole 16-bit units
// instead of bytes. An empty key gives the basis itself, and overflow wraps as unsigned
// arithmetic. The key must already be folded for names differing in case to hash alike.
uint32_t HashFamilyKey(const char16_t* key) {
    uint32_t h = 0x811C9DC5u;
    for (; *key; ++key)
        h = (h * 16777619u) ^ uint32_t(*key);
    return h;
}

// A copy takes its own reference on the stream, the face data and each font, matching the releases
// in the destructor. AddFaceSource relies on this: it stores a copy while the caller's local
// source drops its own references at the end of its scope.
FaceSource::FaceSource(const FaceSource& o)
    : mStream(o.mStream), mFontType(o.mFontType), mDescription(o.mDescription),
      mFaceIndex(o.mFaceIndex), mFonts(o.mFonts), mFaceData(o.mFaceData) {
    if (mStream)
        mStream->AddRef();
    if (mFaceData)
        mFaceData->AddRef();
    for (Font* f : mFonts)
        f->AddRef();
}

// Fonts go first, while this source still holds the face data and stream they were opened from.
FaceSource::~FaceSource() {
    for (Font* f : mFonts)
        f->Release();
    if (mFaceData)
        mFaceData->Release();
    if (mStream)
        mStream->Release();
}

// An option of -1 means not set, and the loops that pass options on to fonts skip it. Index 8 at 0
// keeps the search through all families off, and index 9 at 0 keeps strict matching off.
FontServer::FontServer(Allocator::ICoreAllocator* allocator)
    : mOptions{0, 1, -1, -1, -1, -1, -1, -1, 0, 0, 0},
      mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()) {
    mNeutralChars.insert(std::begin(kNeutralTable), std::end(kNeutralTable));
}

FontServer::~FontServer() { Shutdown(); }

bool FontServer::Init() {
    Thread::AutoFutex hold(mLock);
    mInitialized = true;
    return true;
}

// An index out of range is ignored. Options 1 to 7 are copied into a font when it is made, so a
// change reaches only later fonts, while 8 and 9 are read on every GetFont call.
void FontServer::SetOption(int index, int32_t value) {
    Thread::AutoFutex hold(mLock);
    if (index >= 0 && index < kOptionCount)
        mOptions[index] = value;
}

int32_t FontServer::GetOption(int index) const {
    Thread::AutoFutex hold(mLock);
    return (index >= 0 && index < kOptionCount) ? mOptions[index] : 0;
}

// The variant cache is emptied before the families, since its entries point at fonts that the
// sources own and may destroy here. Fonts that callers still hold live on until their last
// release.
bool FontServer::Shutdown() {
    Thread::AutoFutex hold(mLock);
    mVariantCache.clear();
    mFamilies.clear();
    mEffectPrograms.clear();
    mInitialized = false;
    return true;
}

// The cache is stored without taking a reference, so it must stay alive until it is replaced or
// set to null. The places that drop a font's glyphs test for null first.
void FontServer::SetGlyphCache(GlyphCache* cache) {
    Thread::AutoFutex hold(mLock);
    mGlyphCache = cache;
}

GlyphCache* FontServer::GetGlyphCache() const { return mGlyphCache; }

// Null selects the default allocator. Fonts made earlier keep the one passed to their constructor,
// through which their last release destroys them.
void FontServer::SetAllocator(Allocator::ICoreAllocator* allocator) {
    Thread::AutoFutex hold(mLock);
    mAllocator = allocator ? allocator : Allocator::GetDefaultAllocator();
}

// Writes words and count only on a match. The words still belong to the server, and Shutdown
// clears the list they come from.
bool FontServer::GetEffectProgram(int32_t effect, const uint32_t*& words, int& count) const {
    Thread::AutoFutex hold(mLock);
    for (const EffectProgram& p : mEffectPrograms)
        if (p.mEffect == effect) {
            words = p.mWords;
            count = p.mCount;
            return true;
        }
    return false;
}

bool FontServer::IsNeutral(char16_t c) const { return mNeutralChars.count(c) != 0; }

FaceFamily* FontServer::FindFamily(const std::u16string& key) { return FindFamily(key.data(), key.size()); }

// The key must already be lower-cased and needs no terminator, because the length is compared
// first. Families are held by unique_ptr, so the result stays valid when mFamilies grows, until
// that family is removed. Callers hold mLock.
FaceFamily* FontServer::FindFamily(const char16_t* key, size_t length) {
    for (auto& f : mFamilies)
        if (f->mKey.size() == length && std::char_traits<char16_t>::compare(f->mKey.data(), key, length) == 0)
            return f.get();
    return nullptr;
}

// Higher is better, and the score only ranks: a negative one can still win if nothing beats it.
// For example, a scalable face of weight 400 in the second family named, asked for at weight 700
// and otherwise alike, gets 998 - 10 - 75 = 913.
int32_t FontServer::GetMatchScore(const FontDescription& d, const TextStyle& s) const {
    int32_t score = 900;
    bool familyMatched = false;
    for (int i = 0; i < kStyleFamilyCount && s.mFamilies[i][0]; ++i) {
        if (FamilyNamesEqual(s.mFamilies[i], d.mFamily)) {
            score = 1000 - 2 * i;
            familyMatched = true;
            break;
        }
    }
    // A scalable face costs a flat 10, while a fixed size costs 20 per unit of difference. A face
    // of exactly the requested size therefore beats a scalable one, but at half a unit off they
    // tie, and beyond that the scalable face wins.
    if (d.mSize == 0.0f)
        score -= 10;
    else
        score -= ScoreTerm(std::fabs(s.mSize - d.mSize) * 20.0f);
    // Oblique and italic stand in for each other at a cost of 20. Slanted against upright costs
    // 1000, more than a family match is worth.
    if (s.mStyle != d.mStyle) {
        const bool slanted = (s.mStyle == 1 || s.mStyle == 2) && (d.mStyle == 1 || d.mStyle == 2);
        score -= slanted ? 20 : 1000;
    }
    score -= ScoreTerm(std::fabs(double(s.mWeight) - double(d.mWeight)) * 0.25);
    // Any difference in stretch costs 20 at once, plus 20 per whole unit: 1.0 against 1.5 costs
    // 30.
    if (d.mStretch != s.mStretch)
        score -= ScoreTerm(std::fabs(double(d.mStretch) - double(s.mStretch)) * 20.0 + 20.0);
    // Pitch matters only when the family was not one asked for by name, where it helps pick a
    // substitute of similar kind.
    if (!familyMatched && s.mPitch != d.mPitch)
        score -= 150;
    if (s.mVariant != d.mVariant)
        score -= 50;
    if (s.mSmooth != d.mSmooth)
        score -= 5;
    return score;
}

// Returns false when the family already has a source with an equal description, but still fills
// out with it, so the caller learns the face's description either way. Otherwise the family is
// created if needed and a copy of the source is stored.
bool FontServer::AddFaceSource(const FaceSource& source, FontDescription* out) {
    Thread::AutoFutex hold(mLock);
    const std::u16string key = LowerKey(source.mDescription.mFamily);
    FaceFamily* family = FindFamily(key);
    if (!family) {
        auto created = std::make_unique<FaceFamily>();
        created->mKey = key;
        // The family's name is taken from the folded key, so its original case is not kept here.
        // Stopping at 31 units leaves room for the terminator.
        for (size_t i = 0; i < key.size() && i < kFamilyNameCapacity - 1; ++i)
            created->mName[i] = key[i];
        family = created.get();
        mFamilies.push_back(std::move(created));
    }
    for (auto& existing : family->mSources) {
        if (existing->mDescription == source.mDescription) {
            if (out)
                *out = existing->mDescription;
            return false;
        }
    }
    family->mSources.push_back(std::make_unique<FaceSource>(source));
    if (out)
        *out = source.mDescription;
    return true;
}

// Returns how many faces were new; duplicates are not counted. For an outline collection, out ends
// up with the description of the last face handled. The type is not worked out from the data here,
// so kFontTypeNone adds nothing.
int FontServer::AddFace(IO::IStream* stream, int32_t fontType, FontDescription* out) {
    if (!stream)
        return 0;
    Thread::AutoFutex hold(mLock);
    stream->AddRef();
    int added = 0;
    if (fontType == kFontTypeOutline) {
        // A provisional bound, needed because the number of faces is known only once face 0 is
        // open; line by line the loop then follows the real count. A face that fails to open ends
        // the loop, and the faces before it stay registered.
        int faceCount = 32;
        for (int i = 0; i < faceCount; ++i) {
            FaceData* data = FaceData::OpenStream(stream, i, mAllocator);
            if (!data)
                break;
            if (i == 0)
                faceCount = int(data->mFace->num_faces);
            // The probe lives on the stack, so it must not be put in mFonts: a counted release
            // reaching zero would try to destroy it through the allocator.
            OutlineFont probe(mAllocator);
            for (int o = 1; o <= 5; ++o)
                if (mOptions[o] != -1)
                    probe.SetOption(o, mOptions[o]);
            // Describing needs no layout tables; the fonts made later read them.
            probe.SetOption(OutlineFont::kOptionLoadLayoutTables, 0);
            probe.SetFaceData(data);
            if (!probe.Open(stream, i)) {
                probe.SetFaceData(nullptr);
                break;
            }
            FaceSource source;
            source.mStream = stream;
            stream->AddRef();
            source.mFontType = kFontTypeOutline;
            probe.GetFontDescription(source.mDescription);
            source.mFaceIndex = i;
            source.mFaceData = data;
            data->AddRef();
            if (AddFaceSource(source, out))
                ++added;
            probe.Close();
        }
    }
    if (fontType == kFontTypeBitmap) {
        BmpFont probe(mAllocator);
        ApplyBitmapOptions(probe);
        FontDescription description;
        IO::IStream* streams[1] = {stream};
        if (probe.Open(streams, 1) && probe.GetFontDescription(description)) {
            FaceSource source;
            source.mStream = stream;
            stream->AddRef();
            source.mFontType = kFontTypeBitmap;
            source.mDescription = description;
            if (AddFaceSource(source, out))
                added = 1;
        }
    } else if (fontType == kFontTypePolygon) {
        PolygonFont probe(mAllocator);
        // Describing needs no shapes.
        probe.SetOption(PolygonFont::kOptionSkipShapes, 1);
        if (probe.Open(stream)) {
            FaceSource source;
            source.mStream = stream;
            stream->AddRef();
            source.mFontType = kFontTypePolygon;
            probe.GetFontDescription(source.mDescription);
            if (AddFaceSource(source, out))
                added = 1;
        }
    }
    stream->Release();
    return added;
}

// Without a given type the extension decides, and anything unknown is tried as an outline font.
// The local stream reference is dropped at the end, so the stream stays open only if a source took
// its own. A file that does not open gives 0.
int FontServer::AddFace(const char16_t* path, int32_t fontType, FontDescription* out) {
    if (!path)
        return 0;
    const std::u16string p(path);
    if (fontType == kFontTypeNone) {
        if (EndsWithNoCase(p, u".bmpFont"))
            fontType = kFontTypeBitmap;
        else if (EndsWithNoCase(p, u".polygonFont"))
            fontType = kFontTypePolygon;
        else
            fontType = kFontTypeOutline;
    }
    auto* stream = Make<IO::ZaziTextFileStream>(mAllocator, "ZaziText/FontServer/Stream", path);
    if (!stream)
        return 0;
    stream->SetOwnerAllocator(mAllocator);
    stream->AddRef();
    int added = 0;
    if (stream->Open(IO::AccessRead, IO::DefaultDisposition, IO::ShareRead))
        added = AddFace(stream, fontType, out);
    stream->Release();
    return added;
}

// BmpFont's option numbers are used directly as indices into mOptions, so the two numberings must
// stay aligned. The caller holds mLock.
void FontServer::ApplyBitmapOptions(BmpFont& font) const {
    for (int o = BmpFont::kOptionCreateTextures; o <= BmpFont::kOptionReserved7; ++o)
        if (mOptions[o] != -1)
            font.SetOption(o, mOptions[o]);
}

void FontServer::LoadPages(BmpFont& font, IO::IStream* description) {
    // Page files are looked up beside the description file and nowhere else: a page name
    // from the file that is not a plain file name is refused.
    // Asset streams share the file streams' type id without being one: ask the object itself.
    auto* file = description ? dynamic_cast<IO::FileStream*>(description) : nullptr;
    if (!file || description->GetType() != IO::FileStreamTypeId)
        return;
    char16_t path[1024] = {};
    file->GetPath(path, 1024);
    std::u16string folder(path);
    const size_t slash = folder.find_last_of(u'/');
    // The slash is kept, so "fonts/a.bmpFont" gives "fonts/", while a bare "a.bmpFont" gives ".".
    folder = slash == std::u16string::npos ? std::u16string(u".") : folder.substr(0, slash + 1);
    for (int i = 0; i < font.GetTextureCount(); ++i) {
        BmpTextureInfo* page = font.GetTexture(i);
        kelvstl::string16 full;
        // A page that is missing, refused or cannot be opened is skipped, and the font stays
        // usable by the caller with the remaining pages.
        if (!page || !IO::Path::JoinChecked(full, folder.c_str(), page->mFileName.c_str()))
            continue;
        auto* stream = Make<IO::ZaziTextFileStream>(mAllocator, "ZaziText/FontServer/Stream", full.c_str());
        if (!stream)
            continue;
        stream->SetOwnerAllocator(mAllocator);
        stream->AddRef();
        if (stream->Open(IO::AccessRead, IO::DefaultDisposition, IO::ShareRead))
            font.LoadTexture(stream, i);
        stream->Release();
    }
}

// The returned font carries one reference for the caller. With addToSource the source's list gets
// a second one, which is what lets later managed requests find the font. Bitmap and polygon faces
// ignore the style. Null means an unknown type, a failed allocation or a face that did not open.
Font* FontServer::CreateNewFont(FaceSource& source, const TextStyle& style, bool addToSource) {
    Thread::AutoFutex hold(mLock);
    if (source.mFontType == kFontTypeBitmap || source.mFontType == kFontTypePolygon) {
        Font* font = nullptr;
        bool opened = false;
        if (source.mFontType == kFontTypeBitmap) {
            auto* bmp = Make<BmpFont>(mAllocator, "ZaziText/FontServer/BmpFont", mAllocator);
            if (!bmp)
                return nullptr;
            font = bmp;
            font->AddRef();
            ApplyBitmapOptions(*bmp);
            // A cache the font already has is left in place.
            if (!bmp->GetGlyphCache())
                bmp->SetGlyphCache(mGlyphCache);
            IO::IStream* streams[1] = {source.mStream};
            opened = bmp->Open(streams, 1);
            if (opened)
                LoadPages(*bmp, source.mStream);
        } else {
            auto* polygon = Make<PolygonFont>(mAllocator, "ZaziText/FontServer/PolygonFont", mAllocator);
            if (!polygon)
                return nullptr;
            font = polygon;
            font->AddRef();
            opened = polygon->Open(source.mStream);
        }
        if (!opened) {
            font->Release();
            return nullptr;
        }
        if (addToSource) {
            font->AddRef();
            source.mFonts.push_back(font);
        }
        return font;
    }
    if (source.mFontType != kFontTypeOutline)
        return nullptr;
    auto* font = Make<OutlineFont>(mAllocator, "ZaziText/FontServer/OutlineFont", mAllocator);
    if (!font)
        return nullptr;
    font->AddRef();
    // The face data registered with the source is handed over before Open, and size, smoothing and
    // effect follow only once the face is open.
    font->SetFaceData(source.mFaceData);
    for (int o = 1; o <= 5; ++o)
        if (mOptions[o] != -1)
            font->SetOption(o, mOptions[o]);
    if (!font->Open(source.mStream, source.mFaceIndex)) {
        font->Release();
        return nullptr;
    }
    font->SetSize(style.mSize);
    font->SetSmooth(style.mSmooth);
    if (style.mEffect != 0)
        font->SetEffect(style.mEffect, style.mEffectX, style.mEffectY, style.mBodyColor,
                        style.mOutlineColor, style.mSpareEffectColor);
    if (addToSource) {
        font->AddRef();
        source.mFonts.push_back(font);
    }
    return font;
}

// Adds at most one source per family, the best scoring one, with the earlier source winning a tie.
// Support starts unknown at -1 and becomes 0 or 1. Families are taken in the given order until out
// holds limit items, so an earlier family that supports the character beats a later one with a
// higher score.
void FontServer::Select(FaceFamily* const* families, size_t familyCount, const TextStyle& style, char16_t c,
                        int script, bool neutral, bool cheap, int limit, SelectedList& out) {
    for (size_t f = 0; f < familyCount; ++f) {
        FaceFamily* family = families[f];
        if (out.mSize >= limit)
            break;
        FaceSource* best = nullptr;
        int32_t bestScore = 0;
        int support = -1;  // unknown
        for (auto& source : family->mSources) {
            const int32_t score = GetMatchScore(source->mDescription, style);
            if (!best || score > bestScore) {
                best = source.get();
                bestScore = score;
            }
            // The first font found in the family answers for all its sources, which avoids opening
            // a face just to ask.
            if (support == -1 && !source->mFonts.empty())
                support = (neutral || source->mFonts.front()->IsCharSupported(c, script)) ? 1 : 0;
        }
        if (!best || support == 0)
            continue;
        if (support == -1) {
            // A cheap request takes support for granted, so plain ASCII text opens no probe font.
            if (cheap) {
                support = 1;
            } else {
                // The probe is made for this very style and kept in the source, so a managed
                // request can pick it up right after, and later calls find a font to ask. Only the
                // local reference is released.
                Font* probe = CreateNewFont(*best, style, true);
                if (!probe)
                    continue;
                support = (neutral || probe->IsCharSupported(c, script)) ? 1 : 0;
                probe->Release();
            }
        }
        if (support == 1 && out.mSize < kMaxFonts &&
            std::none_of(out.mItems, out.mItems + out.mSize, [&](const Selected& s) { return s.mSource == best; }))
            out.mItems[out.mSize++] = {best, bestScore};
    }
}

// Each pointer written to fonts carries one reference. The return value is the first font obtained
// and shares the reference of its slot, so it is released once; with capacity 0 there is no slot
// and the reference comes with the return value. Managed fonts are shared through their source,
// while unmanaged ones are always new and belong to the caller alone.
Font* FontServer::GetFont(const TextStyle* style, Font** fonts, int capacity, char16_t c, int script,
                          bool managed) {
    Thread::AutoFutex hold(mLock);
    const TextStyle& s = style ? *style : mDefaultStyle;
    capacity = std::clamp(capacity, 0, kMaxFonts);
    for (int i = 0; i < capacity; ++i)
        fonts[i] = nullptr;
    // The families' lower-cased keys, on the stack: this runs for every line a layout makes.
    char16_t keys[kStyleFamilyCount][kFamilyNameCapacity];
    size_t keyLengths[kStyleFamilyCount];
    int keyCount = 0;
    for (int i = 0; i < kStyleFamilyCount && s.mFamilies[i][0]; ++i) {
        size_t length = 0;
        for (; length < size_t(kFamilyNameCapacity) && s.mFamilies[i][length]; ++length) {
            const char16_t c16 = s.mFamilies[i][length];
            keys[keyCount][length] = (c16 >= u'A' && c16 <= u'Z') ? char16_t(c16 + 32) : c16;
        }
        keyLengths[keyCount++] = length;
    }
    // 0xFFFF stands for no character given, so no support test applies to it.
    const bool neutral = c == 0xFFFF || IsNeutral(c);
    const bool cheap = c < 0x80 || (c == 0xFFFF && script == -1);
    const bool strict = (mOptions[9] & 2) != 0;

    SelectedList selected;
    // The first named family that yields a source ends the search, so the order of names in the
    // style outranks the scores of later families.
    for (int k = 0; k < keyCount; ++k) {
        FaceFamily* family = FindFamily(keys[k], keyLengths[k]);
        if (!family)
            continue;
        Select(&family, 1, s, c, script, neutral, cheap, kMaxFonts, selected);
        if (selected.mSize != 0)
            break;
    }
    // With option 8 above 0, other families are tried in the order they were registered, and the
    // first that supports the character is taken.
    if (selected.mSize == 0 && mOptions[8] > 0 && !strict) {
        std::vector<FaceFamily*> all;
        for (auto& f : mFamilies)
            all.push_back(f.get());
        Select(all.data(), all.size(), s, c, script, neutral, cheap, 1, selected);
    }
    // Last resort: the first registered source, without asking about the character, so a request
    // fails here only when no family has a source.
    if (selected.mSize == 0 && !strict) {
        for (auto& f : mFamilies) {
            if (!f->mSources.empty()) {
                selected.mItems[selected.mSize++] = {f->mSources.front().get(), 0};
                break;
            }
        }
    }
    // Strict matching never leaves the named families, but accepts one that lacks the character.
    if (selected.mSize == 0 && strict) {
        for (int k = 0; k < keyCount; ++k) {
            FaceFamily* family = FindFamily(keys[k], keyLengths[k]);
            if (family && !family->mSources.empty()) {
                selected.mItems[selected.mSize++] = {family->mSources.front().get(), 0};
                break;
            }
        }
    }
    for (int i = 1; i < selected.mSize; ++i)
        if (selected.mItems[i].mScore > selected.mItems[0].mScore)
            std::swap(selected.mItems[0], selected.mItems[i]);

    Font* first = nullptr;
    Font* obtained[kMaxFonts];
    int obtainedCount = 0;
    for (int k = 0; k < selected.mSize; ++k) {
        FaceSource& source = *selected.mItems[k].mSource;
        Font* font = nullptr;
        if (managed) {
            // Sizes closer than 0.05 count as equal, so 16.04 reuses a font of size 16. The other
            // fields must match exactly.
            auto sameRequest = [&](float size, int32_t st, float weight, int32_t effect, int32_t smooth) {
                return std::fabs(size - s.mSize) < 0.05f && st == s.mStyle && weight == s.mWeight &&
                       effect == s.mEffect && smooth == s.mSmooth;
            };
            // Otherwise every request of another size or smoothing would make and keep a font
            // of its own, all alike.
            if (IsFixedFace(source.mFontType) && !source.mFonts.empty())
                font = source.mFonts.front();
            for (size_t i = 0; !font && i < source.mFonts.size(); ++i) {
                FontDescription d;
                if (source.mFonts[i]->GetFontDescription(d) &&
                    sameRequest(d.mSize, d.mStyle, d.mWeight, d.mEffect, d.mSmooth))
                    font = source.mFonts[i];
            }
            // A font whose description differs from its request, such as a face of weight 400
            // asked for at 700, can never be found by description. It is looked up by the request
            // that made it.
            if (!font) {
                auto it = mVariantCache.find(&source);
                if (it != mVariantCache.end())
                    for (const VariantEntry& e : it->second)
                        if (sameRequest(e.mRequest.mSize, e.mRequest.mStyle, e.mRequest.mWeight,
                                        e.mRequest.mEffect, e.mRequest.mSmooth)) {
                            font = e.mFont;
                            break;
                        }
            }
            if (font)
                font->AddRef();
        }
        if (!font && (int(k) < capacity || !first)) {
            font = CreateNewFont(source, s, managed);
            if (!font)
                continue;
            FontDescription d;
            // Without this entry every such request would open another font. The entry takes no
            // reference, because a managed font is already held by its source, so whatever drops
            // the font from there must drop the entry too.
            if (managed && font->GetFontDescription(d) &&
                (d.mStyle != s.mStyle || d.mWeight != s.mWeight))
                mVariantCache[&source].push_back({s, font});
        }
        if (!font)
            continue;
        if (int(k) < capacity)
            fonts[k] = font;
        if (!first)
            first = font;
        else if (int(k) >= capacity) {
            font->Release();
            continue;
        }
        obtained[obtainedCount++] = font;
    }
    // The font's own description must carry one of the requested names. If not, all references
    // obtained are given back and the slots cleared, leaving the caller nothing to release.
    if (first && strict && mOptions[9] > 0) {
        FontDescription d;
        first->GetFontDescription(d);
        bool named = false;
        for (int i = 0; i < kStyleFamilyCount && s.mFamilies[i][0]; ++i)
            named |= FamilyNamesEqual(s.mFamilies[i], d.mFamily);
        if (!named) {
            for (int i = 0; i < obtainedCount; ++i)
                obtained[i]->Release();
            for (int i = 0; i < capacity; ++i)
                fonts[i] = nullptr;
            return nullptr;
        }
    }
    return first;
}

// The set ends up owning one reference per distinct font, so the reference of a font it already
// contained is given back. The returned font is covered by the set's reference and needs no
// release of its own.
Font* FontServer::GetFonts(const TextStyle* style, std::set<Font*>& fontSet, int capacity, char16_t c,
                           int script, bool managed) {
    Thread::AutoFutex hold(mLock);
    Font* scratch[kMaxFonts];
    const int n = std::min(capacity, kMaxFonts);
    Font* result = GetFont(style, scratch, n, c, script, managed);
    for (int i = 0; i < n; ++i) {
        if (scratch[i] && !fontSet.insert(scratch[i]).second)
            scratch[i]->Release();
    }
    // With capacity 0 the font never passed through scratch, so it is inserted here.
    if (result && n == 0 && !fontSet.insert(result).second)
        result->Release();
    return result;
}

// Registers a font that is already open, taking its description, type and stream from it. The
// caller must hold a reference: if the description is a duplicate, the local source's release
// would otherwise be the last and destroy the font.
bool FontServer::AddFont(Font* font, FontDescription* out) {
    if (!font)
        return false;
    Thread::AutoFutex hold(mLock);
    FaceSource source;
    if (!font->GetFontDescription(source.mDescription))
        return false;
    source.mStream = font->GetStream();
    if (source.mStream)
        source.mStream->AddRef();
    source.mFontType = font->GetFontType();
    font->AddRef();
    source.mFonts.push_back(font);
    return AddFaceSource(source, out);
}

// Returns the full count even when out is null or too small: with three sources and a capacity of
// 2, two are written and 3 is returned. A first call with null therefore gives the size needed.
int FontServer::EnumerateFonts(FontDescription* out, int capacity) {
    Thread::AutoFutex hold(mLock);
    int total = 0;
    for (auto& family : mFamilies)
        for (auto& source : family->mSources) {
            if (out && total < capacity)
                out[total] = source->mDescription;
            ++total;
        }
    return total;
}

int FontServer::FreeUnusedFonts() {
    Thread::AutoFutex hold(mLock);
    int destroyed = 0;
    for (auto& family : mFamilies)
        for (auto& source : family->mSources) {
            auto& list = source->mFonts;
            for (size_t i = 0; i < list.size();) {
                Font* f = list[i];
                // A count of 2 means only the source's list and this probe reference hold the
                // font, so no caller uses it.
                if (f->AddRef() == 2) {
                    // Glyph textures and variant entries refer to the font by pointer, so both are
                    // dropped while it still exists; a leftover entry would hand a destroyed font
                    // to a later request.
                    if (mGlyphCache)
                        mGlyphCache->RemoveGlyphTextureInfo(f);
                    for (auto& entry : mVariantCache) {
                        auto& v = entry.second;
                        v.erase(std::remove_if(v.begin(), v.end(),
                                               [f](const VariantEntry& e) { return e.mFont == f; }),
                                v.end());
                    }
                    // The index stays put because the next font moves into this place. The two
                    // releases that follow give back the probe reference and the list's, and the
                    // second destroys the font.
                    list.erase(list.begin() + long(i));
                    f->Release();
                    f->Release();
                    ++destroyed;
                } else {
                    f->Release();
                    ++i;
                }
            }
        }
    return destroyed;
}

// Must run before the family is erased, while its sources and fonts can still be reached. The
// variant cache is keyed by source address, which a later source could receive again.
void FontServer::ForgetFamily(FaceFamily& family) {
    for (auto& source : family.mSources) {
        if (mGlyphCache)
            for (Font* f : source->mFonts)
                mGlyphCache->RemoveGlyphTextureInfo(f);
        // No cache entry may outlive its source.
        mVariantCache.erase(source.get());
    }
}

// Erasing the family releases its fonts, streams and face data, though fonts held by callers live
// on. AddFaceSource keeps keys unique, so the result is 0 or 1.
int FontServer::RemoveFace(const char16_t* family) {
    if (!family)
        return 0;
    Thread::AutoFutex hold(mLock);
    const std::u16string key = LowerKey(family);
    int removed = 0;
    for (size_t i = 0; i < mFamilies.size();) {
        if (mFamilies[i]->mKey == key) {
            ForgetFamily(*mFamilies[i]);
            mFamilies.erase(mFamilies.begin() + long(i));
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

}  // namespace Zazi::Text
