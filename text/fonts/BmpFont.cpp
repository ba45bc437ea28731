/*
 * Serves glyphs drawn in advance by reading a text description into maps of glyphs, kerning pairs
 * and characters, and decoding a square image for each page. Open runs the load in a fixed order:
 * ReadDescription, RefuseGlyphsOffTheirPages, LoadTexture for each image stream, then registration
 * with the glyph cache. A character leads through mCharMap to a glyph id, and the id through
 * mGlyphs to metrics and a packed location, from which pixel addresses and texture coordinates are
 * worked out. Open holds mLock while it calls LoadTexture and Close, which take it again, so the
 * lock must let its owner re-enter.
 */
#include "text/fonts/BmpFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "data/io/IStream.h"
#include "data/io/StreamReader.h"
#include "runtime/ICoreAllocator.h"
#include "text/fonts/DescriptionText.h"
#include "text/fonts/PageImage.h"

namespace Zazi::Text {

namespace DT = DescriptionText;

namespace {

constexpr uint32_t kPageMask = 0xFFu;

// These undo the packing done for GlyphMetricsMap entries. Location 0x02800A00 gives page 0, x 10
// and y 40; y needs no mask, since the shift leaves just its 12 bits.
uint32_t PageOf(uint32_t location) { return location & kPageMask; }
uint32_t XOf(uint32_t location) { return (location >> 8) & 0xFFFu; }
uint32_t YOf(uint32_t location) { return location >> 20; }

// Reads the lines of a map that continue past the first one.
class MapLines : public DT::ListReader {
public:
    MapLines(IO::IStream* stream, char* buffer) : mStream(stream), mBuffer(buffer) {}
    // Each call overwrites the same buffer, so pointers into the previous line are dead
    // afterwards. The buffer belongs to the caller and must hold kLineCapacity bytes.
    bool NextLine(char*& line, uint32_t& length, bool& cut) override {
        const uint32_t full = IO::ReadLine(mStream, mBuffer, BmpFont::kLineCapacity);
        if (full == IO::ReadLineEndOfStream)
            return false;
        line = mBuffer;
        length = full < BmpFont::kLineCapacity ? full : BmpFont::kLineCapacity - 1;
        cut = full >= BmpFont::kLineCapacity;
        return true;
    }

private:
    IO::IStream* mStream;
    char* mBuffer;
};

}  // namespace

BmpFont::BmpFont(Allocator::ICoreAllocator* allocator) : Font(allocator) {}

// In a destructor the virtual call resolves to BmpFont::Close, so a derived class's Close is not
// run from here.
BmpFont::~BmpFont() { Close(); }

void BmpFont::SetAllocator(Allocator::ICoreAllocator* allocator) { Font::SetAllocator(allocator); }

// The emptied family name marks the font as not loaded for GetFontDescription and GetFontMetrics,
// and the emptied mGlyphs lets Open load again. Pages are released, not deleted, because others
// may hold references; list slots may be null when SetTexture left a gap.
bool BmpFont::Close() {
    Thread::AutoFutex hold(mLock);
    mDescription.mFamily[0] = 0;
    mGlyphs.clear();
    mKerning.clear();
    mCharMap.clear();
    for (BmpTextureInfo* page : mPages)
        if (page)
            page->Release();
    mPages.clear();
    return true;
}

void BmpFont::SetOption(int32_t option, int32_t value) {
    if (option == kOptionCreateTextures)
        mCreateTextures = uint8_t(value);
    else if (option == kOptionReserved7)
        mReserved7 = uint8_t(value);
}

// The first page speaks for the whole font; without one the answer is ARGB, the format LoadTexture
// decodes to.
uint32_t BmpFont::GetBitmapFormat() const {
    return (!mPages.empty() && mPages[0]) ? mPages[0]->mFormat : uint32_t(kBitmapFormatArgb);
}

int32_t BmpFont::GetFontType() const { return kFontTypeBitmap; }

// An empty family name means nothing is loaded, so a description without a usable Family line also
// answers false here and in GetFontMetrics.
bool BmpFont::GetFontDescription(FontDescription& out) const {
    if (mDescription.mFamily[0] == 0)
        return false;
    out = mDescription;
    return true;
}

bool BmpFont::GetFontMetrics(FontMetrics& out) {
    if (mDescription.mFamily[0] == 0)
        return false;
    out = mMetrics;
    return true;
}

bool BmpFont::GetGlyphMetrics(GlyphId id, GlyphMetrics& out) {
    auto it = mGlyphs.find(id);
    if (it == mGlyphs.end())
        return false;
    out = it->second.mMetrics;
    return true;
}

// Static so that FillGlyphIds can take it as a plain function pointer. The cast holds only when
// the font is a BmpFont, as it is for both GetGlyphIds overloads.
GlyphId BmpFont::LookupChar(const Font* font, char16_t c) {
    const auto* self = static_cast<const BmpFont*>(font);
    auto it = self->mCharMap.find(c);
    return it == self->mCharMap.end() ? kGlyphIdNone : it->second;
}

int BmpFont::GetGlyphIds(const char16_t* text, int count, GlyphId* out, bool useReplacement,
                         uint32_t stride, bool writeInvalid) {
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

int BmpFont::GetGlyphIds(const char* text, int count, GlyphId* out, bool useReplacement,
                         uint32_t stride, bool writeInvalid) {
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

// ASCII is answered yes without looking at the map. Scripts -1, 0, 21 and 30 are decided by the
// single character in mCharMap; other scripts are decided by their bit in mScriptSet, whatever the
// character is. The range check keeps the shift within 0 to 63.
bool BmpFont::IsCharSupported(char16_t c, int script) {
    if (c <= 0x7F)
        return true;
    if (script == -1 || script == 0 || script == 21 || script == 30) {
        if (script == -1 && c == 0xFFFF)
            return true;
        return mCharMap.count(c) != 0;
    }
    if (script < 0 || script >= 64)
        return false;
    return (mScriptSet >> script) & 1u;
}

// Bit 0 of flags swaps the pair: ids 5 and 9 with the bit set look up (9, 5). On a miss both
// outputs are still written as zero, so a caller may add them without testing the result.
bool BmpFont::GetKerning(GlyphId first, GlyphId second, float* pair, uint32_t flags) {
    const auto key = (flags & 1u) ? std::make_pair(second, first) : std::make_pair(first, second);
    auto it = mKerning.find(key);
    if (it == mKerning.end()) {
        pair[0] = pair[1] = 0.0f;
        return false;
    }
    pair[0] = it->second.first;
    pair[1] = it->second.second;
    return true;
}

float BmpFont::GetSize() const { return mDescription.mSize; }
// The glyphs exist at one size only, so scaling and transforming are refused.
bool BmpFont::SetTransform(float, float, float, float) { return false; }
bool BmpFont::SetSize(float) { return false; }

// The result points at the member mBitmap, and its data into the page's own pixels: nothing is
// copied, and the next call overwrites the bitmap. The invisible glyph skips the page lookup, so
// it succeeds even in a font without pages.
bool BmpFont::RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) {
    Thread::AutoFutex hold(mLock);
    auto it = mGlyphs.find(id);
    if (it == mGlyphs.end())
        return false;
    const GlyphEntry& e = it->second;
    mBitmap = GlyphBitmap();
    mBitmap.mWidth = uint32_t(e.mMetrics.mWidth);
    mBitmap.mHeight = uint32_t(e.mMetrics.mHeight);
    mBitmap.mMetrics = e.mMetrics;
    if (id != kGlyphIdInvisible) {
        const BmpTextureInfo* page = PageOf(e.mLocation) < mPages.size() ? mPages[PageOf(e.mLocation)] : nullptr;
        // Without decoded pixels there is nothing to point at.
        if (!page || page->mData.size() < size_t(page->mSize) * page->mSize * 4)
            return false;
        mBitmap.mStride = page->mSize * 4;
        // The pixels handed out are the decoded ARGB words, whatever format a cache gave its
        // texture.
        mBitmap.mFormat = kBitmapFormatArgb;
        // The location is the glyph's origin, and the bearings lead from it to the top left pixel.
        // With x 10, y 40, bearings 2 and 30 on a 256 pixel page, left is 12, top is 10 and the
        // data starts at byte 10 * 1024 + 12 * 4 = 10288. The bounds were settled by
        // RefuseGlyphsOffTheirPages.
        const int32_t left = int32_t(XOf(e.mLocation)) + int32_t(e.mMetrics.mBearingX);
        const int32_t top = int32_t(YOf(e.mLocation)) - int32_t(e.mMetrics.mBearingY);
        mBitmap.mData = page->mData.data() + size_t(top) * mBitmap.mStride + size_t(left) * 4;
    }
    *out = &mBitmap;
    return true;
}

// Frees nothing, as the bitmap is a member; the call just waits for a thread that holds the lock.
void BmpFont::DoneGlyphBitmap() {
    mLock.Lock();
    mLock.Unlock();
}

GlyphCache* BmpFont::GetGlyphCache() const { return mGlyphCache; }
void BmpFont::SetGlyphCache(GlyphCache* cache) { mGlyphCache = cache; }
int BmpFont::GetTextureCount() const { return int(mPages.size()); }

BmpTextureInfo* BmpFont::GetTexture(int index) const {
    return (index >= 0 && size_t(index) < mPages.size()) ? mPages[size_t(index)] : nullptr;
}

// Indexes beyond the list grow it with null slots, which the other methods must expect; the limit
// is 255, the highest page a location can name.
void BmpFont::SetTexture(int index, BmpTextureInfo* page) {
    if (index < 0 || index > int(kPageMask))
        return;
    Thread::AutoFutex hold(mLock);
    if (mPages.size() < size_t(index) + 1)
        mPages.resize(size_t(index) + 1, nullptr);
    // The new reference is taken before the old one is dropped, so setting the page already in the
    // slot cannot destroy it.
    if (page)
        page->AddRef();
    if (mPages[size_t(index)])
        mPages[size_t(index)]->Release();
    mPages[size_t(index)] = page;
    if (mGlyphCache && page)
        mGlyphCache->AddTextureInfo(page, true, false);
}

// The format given here changes what GetBitmapFormat reports for page 0, but RenderGlyphBitmap
// goes on handing out ARGB.
void BmpFont::SetTextureHandle(int index, void* handle, uint32_t format) {
    Thread::AutoFutex hold(mLock);
    BmpTextureInfo* page = GetTexture(index);
    if (!page)
        return;
    page->mTexture = handle;
    page->mFormat = format;
    if (mGlyphCache)
        mGlyphCache->AddTextureInfo(page, true, false);
}

bool BmpFont::LoadTexture(IO::IStream* stream, int index) {
    Thread::AutoFutex hold(mLock);
    BmpTextureInfo* page = GetTexture(index);
    if (!page)
        return false;
    page->mFormat = kBitmapFormatArgb;
    page->mTexture = nullptr;
    // A file may name one small image as each of its 256 pages, every one of the largest size.
    size_t decoded = 0;
    // The page's own pixels are left out of the sum because decoding replaces them.
    for (const BmpTextureInfo* other : mPages)
        if (other && other != page)
            decoded += other->mData.size();
    // The limit is 4096 * 4096 * 4 = 67108864 bytes. A 2048 pixel page takes 16777216, so four fit
    // and a fifth is refused before anything is decoded. Taking the smaller of the sum and the
    // limit keeps the unsigned subtraction from wrapping.
    if (size_t(page->mSize) * page->mSize * 4 > kMaxDecodedPageBytes - std::min(decoded, kMaxDecodedPageBytes))
        return false;
    // The pixels the glyphs are drawn from; a page that is not a readable image fails.
    if (!DecodePageImage(stream, page->mSize, page->mData))
        return false;
    if (!mCreateTextures || !mGlyphCache)
        return true;
    // The stream is the caller's, so the page points at it only while the cache creates the
    // texture.
    page->mSourceStream = stream;
    page->mTexture = mGlyphCache->CreateTexture(page);
    page->mSourceStream = nullptr;
    if (!page->mTexture || !mGlyphCache->AddTextureInfo(page, true, true))
        return false;
    // A cache creates its textures empty: the decoded image goes up in one update.
    if (mGlyphCache->BeginUpdate(page)) {
        mGlyphCache->WriteGlyph(page, 0, 0, page->mData.data(), page->mSize, page->mSize, page->mSize * 4,
                                kPixelArgb);
        mGlyphCache->EndUpdate(page);
    }
    return true;
}

// Gives the glyph's rectangle as fractions of the page size, with the bearings cut to whole pixels
// as in RenderGlyphBitmap. A left edge at pixel 12 of a 256 pixel page becomes 0.046875. A page of
// size 0 is refused first, as it would be the divisor.
bool BmpFont::GetGlyphTextureInfo(GlyphId id, GlyphTextureInfo& out) {
    Thread::AutoFutex hold(mLock);
    auto it = mGlyphs.find(id);
    if (it == mGlyphs.end())
        return false;
    const GlyphEntry& e = it->second;
    BmpTextureInfo* page = GetTexture(int(PageOf(e.mLocation)));
    if (!page || page->mSize == 0)
        return false;
    const float size = float(page->mSize);
    out.mTexture = page;
    out.mULeft = float(int32_t(XOf(e.mLocation)) + int32_t(e.mMetrics.mBearingX)) / size;
    out.mVTop = float(int32_t(YOf(e.mLocation)) - int32_t(e.mMetrics.mBearingY)) / size;
    out.mURight = out.mULeft + e.mMetrics.mWidth / size;
    out.mVBottom = out.mVTop + e.mMetrics.mHeight / size;
    return true;
}

// A font that has glyphs counts as open and is left as it is. If an image fails to load, or there
// are more images than pages, Close drops everything read so far, so no half-loaded font remains.
bool BmpFont::Open(IO::IStream** streams, int streamCount) {
    Thread::AutoFutex hold(mLock);
    if (!mGlyphs.empty())
        return true;
    if (!streams || streamCount < 1 || !streams[0]) {
        Close();
        return false;
    }
    // Page sizes come from the description, not from the images, so glyphs can be checked against
    // their pages before any image is decoded.
    ReadDescription(streams[0]);
    RefuseGlyphsOffTheirPages();
    for (int i = 1; i < streamCount; ++i) {
        if (!LoadTexture(streams[i], i - 1)) {
            Close();
            return false;
        }
    }
    // Added after the refusal pass, which would erase it in a font without pages. It also leaves
    // mGlyphs non-empty after a successful load, which the test at the top of Open relies on.
    mGlyphs[kGlyphIdInvisible] = GlyphEntry{GlyphMetrics(), 0};
    ComputeSupportedScripts();
    if (mGlyphCache) {
        for (const auto& [id, e] : mGlyphs) {
            BmpTextureInfo* page = GetTexture(int(PageOf(e.mLocation)));
            if (!page || page->mSize == 0)
                continue;
            const float size = float(page->mSize);
            const float x = float(XOf(e.mLocation));
            const float y = float(YOf(e.mLocation));
            GlyphTextureInfo info;
            info.mTexture = page;
            info.mULeft = (e.mMetrics.mBearingX + x) / size;
            info.mVTop = (y - e.mMetrics.mBearingY) / size;
            info.mURight = (e.mMetrics.mWidth + e.mMetrics.mBearingX + x) / size;
            info.mVBottom = (e.mMetrics.mHeight + y - e.mMetrics.mBearingY) / size;
            mGlyphCache->SetGlyphTextureInfo(this, GlyphId(id), info);
        }
    }
    return true;
}

void BmpFont::ReadDescription(IO::IStream* stream) {
    // The server reads one stream for the face and again for each font: each read leaves the
    // stream where it found it.
    const int32_t start = stream->GetPosition(IO::PositionBegin);
    // Continuation lines go into the second buffer, so the first line, which the key and value
    // point into, stays intact.
    char line[kLineCapacity];
    char more[kLineCapacity];
    for (;;) {
        const uint32_t full = IO::ReadLine(stream, line, kLineCapacity);
        if (full == IO::ReadLineEndOfStream)
            break;
        // A result of 600 gives length 511 and a cut line; exactly 512 counts as cut too, since
        // one byte is kept for the terminator.
        const uint32_t length = full < kLineCapacity ? full : kLineCapacity - 1;
        ReadLine(line, length, full >= kLineCapacity, stream, more);
    }
    if (start >= 0)
        stream->SetPosition(start, IO::PositionBegin);
}

// Shared keys are tried first, then the three maps, and last any key that begins with Texture.
// Lines without a colon and unknown keys are ignored.
void BmpFont::ReadLine(const char* line, uint32_t length, bool cut, IO::IStream* stream, char* buffer) {
    uint32_t keyLength = 0;
    const char* value = nullptr;
    if (!DT::SplitKeyValue(line, length, keyLength, value))
        return;
    const char* key = line;
    auto is = [&](const char* name) { return DT::KeyIs(key, keyLength, name); };
    static const DT::KeyWords kWords{"Yes", "LinethroughPosition", "LinethroughThickness"};
    if (DT::ApplySharedKey(key, keyLength, value, kWords, mDescription, mMetrics)) {
        return;
    } else if (is("GlyphMetricsMap")) {
        struct Glyphs : MapLines {
            using MapLines::MapLines;
            BmpFont* mFont = nullptr;
            void Entry(const char* text) override {
                // The text "65 0 10 40 20 30 2 30 21" is glyph 65 on page 0 at x 10, y 40, 20 wide
                // and 30 high, with location 0x02800A00. An entry with fewer than nine numbers is
                // skipped, and emplace keeps the first entry for a repeated id.
                unsigned id = 0;
                int page = 0, x = 0, y = 0;
                GlyphMetrics g;
                if (std::sscanf(text, "%u %d %d %d %f %f %f %f %f", &id, &page, &x, &y, &g.mWidth,
                                &g.mHeight, &g.mBearingX, &g.mBearingY, &g.mAdvance) != 9)
                    return;
                // Positions that the packed location cannot hold are refused here; whether the
                // glyph lies on its page is checked once the pages are known.
                if (page < 0 || page > int(kPageMask) || x < 0 || x > 0xFFF || y < 0 || y > 0xFFF)
                    return;
                const uint32_t location = (uint32_t(page) & kPageMask) | ((uint32_t(x) & 0xFFFu) << 8) |
                                          (uint32_t(y) << 20);
                mFont->mGlyphs.emplace(id, GlyphEntry{g, location});
            }
        } list(stream, buffer);
        list.mFont = this;
        DT::ReadList(list, value, line, length, cut);
    } else if (is("KerningMap")) {
        struct Pairs : MapLines {
            using MapLines::MapLines;
            BmpFont* mFont = nullptr;
            void Entry(const char* text) override {
                // A NaN fails the comparison and is dropped as well. The file gives only a
                // horizontal amount, so the second value is stored as zero.
                unsigned first = 0, second = 0;
                float x = 0;
                // Kerning moves the pen: a pair beyond any glyph's reach is not kept.
                if (std::sscanf(text, "%u %u %f", &first, &second, &x) == 3 && std::fabs(x) < DT::kMaxMetric)
                    mFont->mKerning.emplace(std::make_pair(uint16_t(first), uint16_t(second)),
                                            std::make_pair(x, 0.0f));
            }
        } list(stream, buffer);
        list.mFont = this;
        DT::ReadList(list, value, line, length, cut);
    } else if (is("CharMapSet")) {
        struct Chars : MapLines {
            using MapLines::MapLines;
            BmpFont* mFont = nullptr;
            void Entry(const char* text) override {
                // The glyph id is not looked up here, as its map may come later in the
                // description; for an id without an entry, GetGlyphMetrics returns false.
                unsigned c = 0, glyph = 0;
                if (std::sscanf(text, "%u %u", &c, &glyph) == 2)
                    mFont->mCharMap.emplace(char16_t(c), GlyphId(glyph));
            }
        } list(stream, buffer);
        list.mFont = this;
        DT::ReadList(list, value, line, length, cut);
    } else if (DT::KeyStartsWith(key, keyLength, "Texture")) {
        AddPage(value);
    }
}

void BmpFont::AddPage(const char* value) {
    if (mPages.size() > kPageMask)
        return;  // glyph entries cannot name more pages
    // The numbers start at zero and the count read is ignored, so a missing height gives a page of
    // size 0, whose glyphs are refused.
    unsigned number = 0, width = 0, height = 0;
    std::sscanf(value, "%u %u %u", &number, &width, &height);
    (void)width;  // pages are square: the height is the size
    void* mem = mAllocator->Alloc(sizeof(BmpTextureInfo), "ZaziText/BmpFont/TextureInfo", 0);
    if (!mem)
        return;
    auto* page = new (mem) BmpTextureInfo();
    page->mOwner = mAllocator;
    // This reference belongs to mPages and is the one Close or SetTexture releases.
    page->AddRef();
    page->mPageNumber = number;
    // A page too large to address is kept in its place in the list with no size, so that the
    // glyphs naming it are refused and the later pages keep their numbers.
    page->mSize = height <= kMaxPageSize ? height : 0;
    page->mInverseSize = page->mSize ? 1.0f / float(page->mSize) : 0.0f;
    // The file name follows the third number's following space, byte for byte.
    const char* p = value;
    // In "0 256 256 a.png" the three steps end at "a.png". With fewer spaces p becomes null and
    // the name stays empty.
    for (int spaces = 0; spaces < 3 && p; ++spaces) {
        p = std::strchr(p, ' ');
        if (p)
            ++p;
    }
    if (p)
        for (; *p; ++p)
            page->mFileName.push_back(char16_t(uint8_t(*p)));
    mPages.push_back(page);
}

// Must run after the whole description is read, since a Texture line may follow the glyphs that
// name its page.
void BmpFont::RefuseGlyphsOffTheirPages() {
    for (auto it = mGlyphs.begin(); it != mGlyphs.end();) {
        const GlyphEntry& e = it->second;
        const BmpTextureInfo* page = GetTexture(int(PageOf(e.mLocation)));
        // The finite and size tests come before the conversions below, because converting a float
        // that does not fit the integer type is undefined.
        const GlyphMetrics& g = e.mMetrics;
        // The advance is not drawn from the page, but layout adds it up into pen positions.
        bool inside = page && page->mSize != 0 && std::isfinite(g.mWidth) && std::isfinite(g.mHeight) &&
                      std::isfinite(g.mBearingX) && std::isfinite(g.mBearingY) && g.mWidth >= 0 &&
                      g.mHeight >= 0 && std::fabs(g.mBearingX) < 65536 && std::fabs(g.mBearingY) < 65536 &&
                      g.mWidth < 65536 && g.mHeight < 65536 && std::fabs(g.mAdvance) < DT::kMaxMetric;
        if (inside) {
            // The rectangle the glyph is drawn from, as RenderGlyphBitmap addresses it.
            const int64_t left = int64_t(XOf(e.mLocation)) + int32_t(g.mBearingX);
            const int64_t top = int64_t(YOf(e.mLocation)) - int32_t(g.mBearingY);
            // On a 256 pixel page, x 250 with bearing 2 and width 10 spans 252 to 262 and is
            // refused; width 4 ends exactly at 256 and stays.
            const int64_t right = left + int64_t(uint32_t(g.mWidth));
            const int64_t bottom = top + int64_t(uint32_t(g.mHeight));
            inside = left >= 0 && top >= 0 && right <= int64_t(page->mSize) && bottom <= int64_t(page->mSize);
        }
        it = inside ? std::next(it) : mGlyphs.erase(it);
    }
}

}  // namespace Zazi::Text
