/*
 * Parses a polygon font into lookup tables and serves glyph meshes, metrics and character mappings
 * from them. Open pulls lines through Reader, splits each into key and value, and sends it to the
 * description, the metrics map, the character map or the shape table. Shapes are heap records
 * owned by the font, and the shape table is changed under mLock by Open, SetGlyphShape and Close.
 * Rendering draws nothing: it hands out the place where the glyph's record pointer is kept.
 * Options that affect parsing have to be set before Open.
 */
#include "text/fonts/PolygonFont.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "data/io/IStream.h"
#include "data/io/MemoryStream.h"
#include "runtime/ICoreAllocator.h"
#include "text/fonts/DescriptionText.h"

namespace Zazi::Text {

namespace DT = DescriptionText;

namespace {

constexpr char kGlyphTag[] = "PolygonGlyph";
// A text line longer than this is cut; binary blocks are bounded by their 8-digit length.
constexpr size_t kMaxTextLine = 1u << 20;
constexpr uint32_t kBlockLengthDigits = 8;

// The metrics' sizes as whole pixels; negative, huge or not-a-number sizes from a file give 0.
uint32_t WholePixels(float v) { return (v >= 0.0f && v < 4294967040.0f) ? uint32_t(v) : 0u; }

// The file stores words with the high byte first, whatever the machine's order: bytes 00 00 01 02
// give 258.
uint32_t PolygonBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// Reads the lines of a polygon-font file: text lines and binary blocks.
class PolygonFont::Reader {
public:
    explicit Reader(IO::IStream* stream) : mStream(stream) {}

    // False at the end of the file.
    bool Next() {
        // Both are reset for each line, so a cut long line does not mark the one after it, and a
        // binary block reports no cut.
        mLine.clear();
        mCut = false;
        char byte;
        if (mStream->Read(&byte, 1) != 1)
            return false;
        // A tab marks a binary block only as the first byte of a line; further in, it is ordinary
        // text.
        if (byte == '\t')
            return ReadBlock();
        for (;;) {
            if (byte == '\n')
                break;
            if (byte == '\r') {
                // CR LF, or a CR alone: the byte after a lone CR starts the next line.
                char next;
                // The byte was read only to look for the LF of a CR LF pair, so any other byte is
                // handed back by stepping the stream one place.
                if (mStream->Read(&next, 1) == 1 && next != '\n')
                    mStream->SetPosition(-1, IO::PositionCurrent);
                break;
            }
            if (mLine.size() < kMaxTextLine)
                mLine.push_back(byte);
            else
                mCut = true;
            // The file may end without a line break; what was collected so far still counts as a
            // line, and the next call reports the end.
            if (mStream->Read(&byte, 1) != 1)
                break;
        }
        return true;
    }

    const std::string& Line() const { return mLine; }
    bool Cut() const { return mCut; }

    bool NextLine(char*& line, uint32_t& length, bool& cut) {
        if (!Next())
            return false;
        // The pointer goes into the reader's own buffer and is good only until the next call to
        // Next.
        line = mLine.data();
        length = uint32_t(mLine.size());
        cut = mCut;
        return true;
    }

private:
    // Reads eight decimal digits and then that many raw bytes, which may include line breaks and
    // zeros. It returns true even for a damaged block, which then comes out empty or short, so
    // that parsing goes on. Nothing after the block is consumed.
    bool ReadBlock() {
        char digits[kBlockLengthDigits + 1] = {};
        const uint32_t got = mStream->Read(digits, kBlockLengthDigits);
        if (got == IO::StreamErrorValue)
            return true;  // an empty line at the end
        digits[got] = 0;
        // A length that is not a number reads as 0: the block is empty.
        const long count = std::strtol(digits, nullptr, 10);
        const uint32_t remaining = mStream->GetRemaining();
        if (count <= 0 || remaining == IO::StreamErrorValue)
            return true;
        // The buffer is sized by what the stream still holds, not by the stated length alone:
        // "00000120" with 50 bytes left gives a 50-byte line.
        const uint32_t take = uint32_t(count) < remaining ? uint32_t(count) : remaining;
        mLine.resize(take);
        const uint32_t read = mStream->Read(mLine.data(), take);
        mLine.resize(read == IO::StreamErrorValue ? 0 : read);
        return true;
    }

    IO::IStream* mStream;
    std::string mLine;
    bool mCut = false;
};

PolygonFont::PolygonFont(Allocator::ICoreAllocator* allocator) : Font(allocator) {}

// Inside a destructor the virtual call reaches this class's own Close, which frees the shapes
// while the allocator member still exists.
PolygonFont::~PolygonFont() { Close(); }

// The arrays are not filled here; the caller writes them. With no vertices the record is empty and
// indexCount is ignored.
PolygonGlyph* PolygonFont::AllocateGlyph(uint32_t vertexCount, uint32_t indexCount) {
    void* mem = mAllocator->Alloc(sizeof(PolygonGlyph), kGlyphTag, 0);
    if (!mem)
        return nullptr;
    auto* glyph = new (mem) PolygonGlyph();
    if (vertexCount) {
        glyph->mVertices = static_cast<uint32_t*>(
            mAllocator->Alloc(vertexCount * kVertexWords * 4, kGlyphTag, 0));
        glyph->mIndices = indexCount
                              ? static_cast<uint16_t*>(mAllocator->Alloc(indexCount * 2, kGlyphTag, 0))
                              : nullptr;
        if (!glyph->mVertices || (indexCount && !glyph->mIndices)) {
            // FreeGlyph goes by the pointers, not the counts, so it can take a record with one
            // array missing.
            FreeGlyph(glyph);
            return nullptr;
        }
        glyph->mVertexCount = vertexCount;
        glyph->mIndexCount = indexCount;
    }
    return glyph;
}

void PolygonFont::FreeGlyph(PolygonGlyph* glyph) {
    if (!glyph)
        return;
    if (glyph->mVertices)
        mAllocator->Free(glyph->mVertices);
    if (glyph->mIndices)
        mAllocator->Free(glyph->mIndices);
    // The record was built with placement new, so its destructor is run by hand before the memory
    // goes back to the allocator.
    glyph->~PolygonGlyph();
    mAllocator->Free(glyph);
}

bool PolygonFont::Close() {
    // Only the shapes go; the metrics, the character map and the description stay as they are.
    Thread::AutoFutex hold(mLock);
    // Every record the table holds is the font's, whether read or set later; none may stay
    // named after it is freed.
    for (auto& entry : mShapes)
        FreeGlyph(entry.second);
    mShapes.clear();
    return true;
}

void PolygonFont::SetOption(int32_t option, int32_t value) {
    // Open reads the flag as it meets each glyph line, so a later change does not drop shapes
    // already loaded.
    if (option == kOptionSkipShapes)
        mSkipShapes = value != 0;
}

uint32_t PolygonFont::GetBitmapFormat() const { return kBitmapFormatNone; }
int32_t PolygonFont::GetFontType() const { return kFontTypePolygon; }

bool PolygonFont::GetFontDescription(FontDescription& out) const {
    out = mDescription;
    return true;
}

bool PolygonFont::GetFontMetrics(FontMetrics& out) {
    out = mMetrics;
    return true;
}

float PolygonFont::GetSize() const { return mDescription.mSize; }

bool PolygonFont::GetGlyphMetrics(GlyphId id, GlyphMetrics& out) {
    auto it = mGlyphMetrics.find(id);
    if (it == mGlyphMetrics.end())
        return false;
    out = it->second;
    return true;
}

GlyphId PolygonFont::LookupChar(const Font* font, char16_t c) {
    // FillGlyphIds takes a plain function, so the font comes in as its base type. The cast is
    // unchecked, which holds because this function is passed only from this class's GetGlyphIds.
    const auto* self = static_cast<const PolygonFont*>(font);
    auto it = self->mCharMap.find(c);
    return it == self->mCharMap.end() ? kGlyphIdNone : it->second;
}

int PolygonFont::GetGlyphIds(const char16_t* text, int count, GlyphId* out, bool useReplacement,
                             uint32_t stride, bool writeInvalid) {
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

int PolygonFont::GetGlyphIds(const char* text, int count, GlyphId* out, bool useReplacement,
                             uint32_t stride, bool writeInvalid) {
    return FillGlyphIds(&LookupChar, text, count, out, useReplacement, stride, writeInvalid);
}

bool PolygonFont::IsCharSupported(char16_t c, int script) {
    // ASCII counts as supported even when the character map lacks it.
    if (c <= 0x7F)
        return true;
    // Script -1 asks about the character alone, and 0xFFFF passes without a map entry.
    if (script == -1)
        return c == 0xFFFF || mCharMap.count(c) != 0;
    if (script == 0 || script == 21 || script == 30)
        return mCharMap.count(c) != 0;
    if (script < 0 || script > 63)
        return false;
    // The other scripts are answered from one bit each, without looking at the character: script 5
    // tests bit 5. The range check above keeps the shift within 0 to 63.
    return (mScriptSet >> script) & 1u;
}

bool PolygonFont::GetKerning(GlyphId, GlyphId, float* pair, uint32_t) {
    pair[0] = pair[1] = 0.0f;
    return false;
}

bool PolygonFont::SetTransform(float, float, float, float) { return false; }
// The meshes come ready-made from the file, so the size stays the one in the description.
bool PolygonFont::SetSize(float) { return false; }

bool PolygonFont::RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) {
    Thread::AutoFutex hold(mLock);
    auto it = mShapes.find(id);
    if (it == mShapes.end())
        return false;
    mBitmap = GlyphBitmap();
    // A shape without a metrics entry keeps the default metrics from the reset above.
    GetGlyphMetrics(id, mBitmap.mMetrics);
    // Fractions are dropped: 12.7 becomes 12, and -3 becomes 0.
    mBitmap.mWidth = WholePixels(mBitmap.mMetrics.mWidth);
    mBitmap.mHeight = WholePixels(mBitmap.mMetrics.mHeight);
    mBitmap.mFormat = kBitmapFormatNone;
    // This points at the map's slot, not at the record, so a shape set later is seen through it.
    // Rehashing does not move unordered_map elements, but Close destroys them. The next render
    // call overwrites mBitmap itself.
    mBitmap.mData = &it->second;
    *out = &mBitmap;
    return true;
}

void PolygonFont::DoneGlyphBitmap() {}

void PolygonFont::SetGlyphShape(GlyphId id, PolygonGlyph* shape) {
    Thread::AutoFutex hold(mLock);
    auto it = mShapes.find(id);
    // For a glyph without a shape nothing is taken over, and the record still belongs to the
    // caller.
    if (it == mShapes.end())
        return;
    // Setting the record already in place must not free it.
    if (it->second != shape)
        FreeGlyph(it->second);
    it->second = shape;
}

bool PolygonFont::Open(const void* data, uint32_t size) {
    // The stream lives only for this call; the shapes are copied into records of their own.
    IO::MemoryStream stream(data, size, true, false, mAllocator);
    return Open(&stream);
}

// Parses a value such as "3 3 0 0,<bytes>" into a mesh. It takes no lock because Open already
// holds mLock. A record that does not check out is skipped, and the rest of the font still loads.
void PolygonFont::ReadGlyphRecord(GlyphId id, const char* value, const char* end) {
    unsigned vertexCount = 0, indexCount = 0, unused1 = 0, unused2 = 0;
    // The numbers are text; the shape bytes follow the first comma after them.
    std::string head(value, size_t(end - value) < 64 ? size_t(end - value) : 64);
    if (std::sscanf(head.c_str(), "%u %u %u %u", &vertexCount, &indexCount, &unused1, &unused2) < 2)
        return;
    const void* comma = std::memchr(value, ',', size_t(end - value));
    if (!comma)
        return;  // no shape data
    const auto* bytes = static_cast<const uint8_t*>(comma) + 1;
    const uint64_t have = uint64_t(reinterpret_cast<const uint8_t*>(end) - bytes);
    // Three vertices and three indices need 3 x 6 x 4 + 3 x 2 = 78 bytes. The sum is done in 64
    // bits so that large counts cannot wrap round to a small need.
    const uint64_t need = vertexCount ? uint64_t(vertexCount) * kVertexWords * 4 + uint64_t(indexCount) * 2 : 0;
    // Counts that need more bytes than the line holds are refused whole.
    if (need > have)
        return;
    PolygonGlyph* glyph = AllocateGlyph(vertexCount, vertexCount ? indexCount : 0);
    if (!glyph)
        return;
    for (uint32_t i = 0; i < glyph->mVertexCount * kVertexWords; ++i)
        glyph->mVertices[i] = PolygonBe32(bytes + 4 * i);
    bytes += size_t(glyph->mVertexCount) * kVertexWords * 4;
    for (uint32_t i = 0; i < glyph->mIndexCount; ++i) {
        // Indices are stored high byte first as well: 01 02 gives 258.
        glyph->mIndices[i] = uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
        // Indices address the shape's own vertices: a shape with one beyond them is refused.
        if (glyph->mIndices[i] >= glyph->mVertexCount) {
            FreeGlyph(glyph);
            return;
        }
    }
    // When a glyph number comes twice, the later shape wins; the metrics and character maps keep
    // the first entry instead.
    auto [it, added] = mShapes.emplace(id, glyph);
    if (!added) {
        FreeGlyph(it->second);
        it->second = glyph;
    }
}

bool PolygonFont::Open(IO::IStream* stream) {
    if (!stream)
        return false;
    Thread::AutoFutex hold(mLock);
    // The position is noted so the caller gets the stream back where it was, whether or not the
    // font loads.
    const int32_t start = stream->GetPosition(IO::PositionBegin);
    Reader reader(stream);
    FontDescription& d = mDescription;
    FontMetrics& m = mMetrics;
    while (reader.Next()) {
        // The reader's buffer is replaced by continuation lines: work on a copy.
        std::string line = reader.Line();
        const bool cut = reader.Cut();
        uint32_t keyLength = 0;
        const char* value = nullptr;
        if (!DT::SplitKeyValue(line.data(), uint32_t(line.size()), keyLength, value))
            continue;
        const char* key = line.data();
        auto is = [&](const char* name) { return DT::KeyIs(key, keyLength, name); };
        static const DT::KeyWords kWords{"Enabled", "StrikethroughPosition", "StrikethroughThickness"};
        if (DT::ApplySharedKey(key, keyLength, value, kWords, d, m)) {
            continue;
        } else if (is("GlyphMetricsMap")) {
            struct Metrics : DT::ListReader {
                PolygonFont* mFont;
                Reader* mLines;
                void Entry(const char* text) override {
                    unsigned id = 0;
                    GlyphMetrics g;
                    // Sizes, bearings and advance become pixel counts and pen positions (a
                    // negative size draws nothing).
                    if (std::sscanf(text, "%u %f %f %f %f %f", &id, &g.mWidth, &g.mHeight, &g.mBearingX,
                                    &g.mBearingY, &g.mAdvance) == 6 &&
                        std::fabs(g.mWidth) < DT::kMaxMetric && std::fabs(g.mHeight) < DT::kMaxMetric &&
                        std::fabs(g.mBearingX) < DT::kMaxMetric &&
                        std::fabs(g.mBearingY) < DT::kMaxMetric && std::fabs(g.mAdvance) < DT::kMaxMetric)
                        mFont->mGlyphMetrics.emplace(GlyphId(id), g);
                }
                bool NextLine(char*& l, uint32_t& n, bool& c) override { return mLines->NextLine(l, n, c); }
            } list;
            list.mFont = this;
            list.mLines = &reader;
            // The list may run over several lines; ReadList gets them through NextLine, which
            // advances the same reader as the outer loop.
            DT::ReadList(list, value, line.data(), uint32_t(line.size()), cut);
        } else if (is("CharMapSet")) {
            struct Chars : DT::ListReader {
                PolygonFont* mFont;
                Reader* mLines;
                void Entry(const char* text) override {
                    unsigned c = 0, glyph = 0;
                    if (std::sscanf(text, "%u %u", &c, &glyph) == 2 &&
                        mFont->mCharMap.emplace(char16_t(c), GlyphId(glyph)).second)
                        ++mFont->mCharCount;
                }
                bool NextLine(char*& l, uint32_t& n, bool& c) override { return mLines->NextLine(l, n, c); }
            } list;
            list.mFont = this;
            list.mLines = &reader;
            DT::ReadList(list, value, line.data(), uint32_t(line.size()), cut);
        } else if (DT::KeyStartsWith(key, keyLength, "Glyph")) {
            // The length test comes before key[5] is read. "GlyphMetricsMap" also starts with
            // "Glyph", so its own branch has to stay ahead of this one.
            if (mSkipShapes || keyLength <= 5 || key[5] < '0' || key[5] > '9')
                continue;
            // The key is not terminated inside the line, so its digits are copied into a string
            // for strtoul.
            const GlyphId id = GlyphId(std::strtoul(std::string(key + 5, keyLength - 5).c_str(), nullptr, 10));
            ReadGlyphRecord(id, value, line.data() + line.size());
        }
    }
    if (start >= 0)
        stream->SetPosition(start, IO::PositionBegin);
    if (mCharMap.empty() || mGlyphMetrics.empty())
        return false;
    ComputeSupportedScripts();
    // Whichever entry the map yields first is the fallback; the underscore replaces it when the
    // font maps one.
    mReplacementGlyph = mGlyphMetrics.begin()->first;
    GlyphId underscore = kGlyphIdNone;
    if (GetGlyphIds(u"_", 1, &underscore, false, sizeof(GlyphId), false) == 1)
        mReplacementGlyph = underscore;
    // Added after the fallback is picked, so that this blank entry cannot become the replacement
    // glyph by being inserted.
    mGlyphMetrics[kGlyphIdInvisible] = GlyphMetrics();
    return true;
}

}  // namespace Zazi::Text
