/*
 * Loads a font file into a FreeType face and turns characters into the bitmaps, metrics and
 * kerning that a font atlas draws with. The file bytes live in a cache shared by name and must
 * outlive the face that reads them. A glyph is rendered from the main face, or from a fallback
 * face when the main one lacks the character, then written to the atlas page by renderCharAt as
 * plain coverage, as an outline and fill pair, or as a distance map. Outline and distance field
 * exclude each other. FreeType work runs under one process-wide lock.
 */
#include "palo/renderer/FontFreeType.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"
#include "palo/runtime/SystemFontText.h"
#include "runtime/Futex.h"
#include "runtime/MappedFile.h"
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace palo2d {

namespace {

// Every FreeType call of the UI engine's fonts holds the process's FreeType lock.
class FreeTypeFontLock {
public:
    FreeTypeFontLock() { Zazi::Text::GetFreeTypeFutex().Lock(); }
    ~FreeTypeFontLock() { Zazi::Text::GetFreeTypeFutex().Unlock(); }
    FreeTypeFontLock(const FreeTypeFontLock&) = delete;
    FreeTypeFontLock& operator=(const FreeTypeFontLock&) = delete;
};

// The cache keeps one entry per font name. The count is the number of fonts that loaded the name
// through createFontObject, kept apart from the shared_ptr's own count, so an entry can leave the
// cache while a face still holds its bytes.
struct FontDataEntry {
    std::shared_ptr<Data> bytes;
    int count = 0;
};

kelvstl::hash_map<kelvstl::string, FontDataEntry>& fontDataCache() {
    static kelvstl::hash_map<kelvstl::string, FontDataEntry> cache;
    return cache;
}

// A font file on disk is mapped rather than copied: a face reads only its tables and the glyphs
// asked for, so only those pages are resident, and they are the system's file cache, where a
// copy held all of the file in the heap for as long as a font used it (the packaged CJK face is
// five megabytes for the few characters a name or a line needs). A file the mapping cannot
// reach (one in the archive, a read that fails) is read as before.
std::shared_ptr<Data> fontFileBytes(const kelvstl::string& fontName) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return nullptr;
    if (!FileUtils::isFileInArchive(fontName)) {
        const Zazi::MappedFile mapping = Zazi::MapWholeFile(files->fullPathForFilename(fontName).c_str());
        if (mapping.mData) {
            // The Data only borrows the mapped memory. The deleter therefore takes the pointer
            // back out before deleting the Data, so the mapping is released by UnmapFile and not
            // by the buffer's own free. The mapping is captured by value because the deleter runs
            // long after this function has returned.
            auto* bytes = new Data;
            bytes->fastSet(static_cast<unsigned char*>(mapping.mData), static_cast<ssize_t>(mapping.mSize));
            return std::shared_ptr<Data>(bytes, [mapping](Data* mapped) {
                ssize_t size = 0;
                mapped->takeBuffer(&size);
                Zazi::UnmapFile(mapping);
                delete mapped;
            });
        }
    }
    auto bytes = std::make_shared<Data>(files->getDataFromFile(fontName));
    return bytes->isNull() ? nullptr : bytes;
}

// Set once a font has obtained the library, and read only by shutdownFreeType, which does nothing
// while it is false.
bool gFreeTypeInitialized = false;

// Builds the character list as UTF-8. The basic set is 0x21 to 0x7E plus the space. The extended
// set adds 0xA1 to 0xFE, starts with 0x22 before 0x21, and also ends with the space.
std::string makeGlyphSet(bool extended) {
    std::string text;
    auto append = [&text](unsigned c) {
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else {
            // Two bytes are enough for these sets, as the form reaches 0x7FF. For 0xE9 the lead
            // byte is 0xC0 | 3 = 0xC3 and the next is 0x80 | 0x29 = 0xA9.
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    };
    if (extended) {
        append(0x22);
        append(0x21);
        for (unsigned c = 0x23; c <= 0x7E; ++c) append(c);
        for (unsigned c = 0xA1; c <= 0xFE; ++c) append(c);
    } else {
        for (unsigned c = 0x21; c <= 0x7E; ++c) append(c);
    }
    append(0x20);
    return text;
}

// --- The anti-aliased Euclidean distance transform ---------------------------------------------
// Coverage values between 0 and 1 put the edge inside a pixel; the gradient of the coverage says
// which way it runs. Each pixel keeps the offset to its nearest edge pixel, and sweeps forwards
// and backwards hand offsets on to neighbours until no distance improves.

constexpr double kDistanceSqrt2 = 1.4142136;
// Stands for "no edge known". It must stay far above any real distance in an image; a pixel that
// keeps it ends at 0 in the finished map, since 128 - 16 * 1000000 is clamped.
constexpr double kDistanceFar = 1000000.0;

// Writes a unit vector pointing towards higher coverage, and only for partly covered pixels off
// the image border. Other entries are left as they were, so gx and gy must arrive zeroed;
// edgeDistance then treats a zero gradient as an edge square to the axes.
void coverageGradient(const double* image, int w, int h, double* gx, double* gy) {
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int k = y * w + x;
            if (image[k] <= 0.0 || image[k] >= 1.0) continue;
            gx[k] = -image[k - w - 1] - kDistanceSqrt2 * image[k - 1] - image[k + w - 1] + image[k - w + 1] +
                    kDistanceSqrt2 * image[k + 1] + image[k + w + 1];
            gy[k] = -image[k - w - 1] - kDistanceSqrt2 * image[k - w] - image[k - w + 1] + image[k + w - 1] +
                    kDistanceSqrt2 * image[k + w] + image[k + w + 1];
            const double length = gx[k] * gx[k] + gy[k] * gy[k];
            if (length > 0.0) {
                const double root = std::sqrt(length);
                gx[k] /= root;
                gy[k] /= root;
            }
        }
    }
}

// How far the edge lies from a pixel's centre, from its coverage and the edge's direction.
double edgeDistance(double gx, double gy, double a) {
    // With the edge parallel to a pixel side, the distance is linear in the coverage: 0.75 gives
    // -0.25, meaning the centre already lies inside the shape.
    if (gx == 0.0 || gy == 0.0) return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0) {
        gx /= length;
        gy /= length;
    }
    // The result is the same under mirroring and swapping of the axes, so the direction is folded
    // into the case gx >= gy > 0. That also keeps the division below from dividing by zero.
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy) std::swap(gx, gy);
    // a1 is the coverage at which the edge passes the first corner of the pixel; below it the
    // covered part is a triangle, above it a strip. For the direction (0.8, 0.6) a1 is 0.375, and
    // both formulas give 0.1 there, so the distance has no jump between the cases.
    const double a1 = 0.5 * gy / gx;
    if (a < a1) return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1) return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

struct DistanceImage {
    const double* image;
    const double* gx;
    const double* gy;
    int w;
    int size;

    // The distance from a pixel to the edge pixel that neighbour c found nearest, the pixel
    // lying (dx, dy) away from that edge pixel.
    double through(int c, int cx, int cy, int dx, int dy) const {
        // Steps back from the neighbour to its edge pixel. In an image 10 wide, neighbour 34 with
        // the offset (2, 1) leads to 34 - 2 - 10 = 22.
        const int closest = c - cx - cy * w;
        if (closest < 0 || closest >= size) return kDistanceFar;
        const double a = std::clamp(image[closest], 0.0, 1.0);
        // An uncovered pixel is no edge. This is what stops blank pixels, whose offset starts at
        // (0, 0), from offering themselves as the nearest edge before a sweep has reached them.
        if (a == 0.0) return kDistanceFar;
        // The distance between centres is corrected by where the edge cuts the edge pixel. Three
        // pixels to the right of a fully covered one gives 3 + (0.5 - 1) = 2.5. At zero offset
        // there is no direction to use, so the stored gradient takes its place.
        const double di = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a) : edgeDistance(dx, dy, a);
        return di + df;
    }
};

// Fills dist with the distance from each pixel to the shape: 0 where fully covered, growing
// outwards, and slightly negative where a partly covered pixel is more than half inside.
// makeDistanceMap clamps those negatives. The offsets start at zero, so at first each pixel refers
// to itself.
void distanceTransform(const double* image, const double* gx, const double* gy, int w, int h, double* dist) {
    const int size = w * h;
    std::unique_ptr<int[]> distX(new int[static_cast<size_t>(size)]());
    std::unique_ptr<int[]> distY(new int[static_cast<size_t>(size)]());
    for (int i = 0; i < size; ++i) {
        if (image[i] <= 0.0) {
            dist[i] = kDistanceFar;
        } else if (image[i] < 1.0) {
            dist[i] = edgeDistance(gx[i], gy[i], image[i]);
        } else {
            dist[i] = 0.0;
        }
    }
    const DistanceImage source{image, gx, gy, w, size};
    constexpr double kEpsilon = 1e-3;
    bool changed = false;
    // Tries the neighbour at offset; (ox, oy) is the step from the neighbour to the pixel.
    auto relax = [&](int i, int offset, int ox, int oy, double& old) {
        const int c = i + offset;
        const int cx = distX[c];
        const int cy = distY[c];
        const int nx = cx + ox;
        const int ny = cy + oy;
        const double candidate = source.through(c, cx, cy, nx, ny);
        // The margin keeps rounding noise from counting as an improvement, which could keep the
        // passes going. old is the caller's copy of dist[i] and has to be lowered with it, because
        // the next neighbour tried for the same pixel is compared against it.
        if (candidate < old - kEpsilon) {
            distX[i] = nx;
            distY[i] = ny;
            dist[i] = candidate;
            old = candidate;
            changed = true;
        }
    };
    const int left = -1, right = 1, up = -w, down = w;
    // Bounded: every pass that changes something lowers a distance by more than the epsilon.
    for (int pass = 0; pass < 4 * (w + h) + 8; ++pass) {
        changed = false;
        // The forward sweep takes distances from the row above, so it starts at row 1; row 0 gets
        // its values from the backward sweep. The first and last columns are handled outside the
        // inner loop because relax does not check that a neighbour is in the image.
        for (int y = 1; y < h; ++y) {
            int i = y * w;
            double old = dist[i];
            if (old > 0.0) {
                relax(i, up, 0, 1, old);
                if (w > 1) relax(i, up + right, -1, 1, old);
            }
            ++i;
            for (int x = 1; x < w - 1; ++x, ++i) {
                old = dist[i];
                if (old <= 0.0) continue;
                relax(i, left, 1, 0, old);
                relax(i, up + left, 1, 1, old);
                relax(i, up, 0, 1, old);
                relax(i, up + right, -1, 1, old);
            }
            if (w > 1) {
                old = dist[i];
                if (old > 0.0) {
                    relax(i, left, 1, 0, old);
                    relax(i, up + left, 1, 1, old);
                    relax(i, up, 0, 1, old);
                }
            }
            // The row is walked again from right to left, since the walk above can carry an offset
            // only rightwards along it. The backward sweep below mirrors both walks.
            for (int x = w - 2; x >= 0; --x) {
                i = y * w + x;
                old = dist[i];
                if (old <= 0.0) continue;
                relax(i, right, -1, 0, old);
            }
        }
        for (int y = h - 2; y >= 0; --y) {
            int i = y * w + w - 1;
            double old = dist[i];
            if (old > 0.0) {
                relax(i, down, 0, -1, old);
                if (w > 1) relax(i, down + left, 1, -1, old);
            }
            --i;
            for (int x = w - 2; x >= 1; --x, --i) {
                old = dist[i];
                if (old <= 0.0) continue;
                relax(i, right, -1, 0, old);
                relax(i, down + right, -1, -1, old);
                relax(i, down, 0, -1, old);
                relax(i, down + left, 1, -1, old);
            }
            if (w > 1) {
                old = dist[i];
                if (old > 0.0) {
                    relax(i, right, -1, 0, old);
                    relax(i, down + right, -1, -1, old);
                    relax(i, down, 0, -1, old);
                }
            }
            for (int x = 1; x < w; ++x) {
                i = y * w + x;
                old = dist[i];
                if (old <= 0.0) continue;
                relax(i, left, 1, 0, old);
            }
        }
        if (!changed) break;
    }
}

} // namespace

// The two built-in sets are static, so their pointers stay valid for the whole run. For CUSTOM the
// caller's own pointer comes back and lives only as long as the caller keeps it. DYNAMIC and
// unknown values give an empty text.
const char* FontFreeType::glyphCollectionText(int glyphs, const char* customGlyphs) {
    static const std::string basic = makeGlyphSet(false);
    static const std::string extended = makeGlyphSet(true);
    switch (glyphs) {
    case NEHE: return basic.c_str();
    case ASCII: return extended.c_str();
    case CUSTOM: return customGlyphs ? customGlyphs : "";
    default: return "";
    }
}

// Returns null when the stroker, the file or the face cannot be set up. A glyph set outside
// DYNAMIC to CUSTOM falls back to DYNAMIC, which prepares no letters ahead. The object is deleted
// on each failure, and the destructor copes with a half-built font.
FontFreeType* FontFreeType::create(const kelvstl::string& fontName, float fontSize, int glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    auto* font = new (std::nothrow) FontFreeType(distanceFieldEnabled, outline);
    if (!font) return nullptr;
    if (outline > 0 && !font->mStroker) {
        delete font;
        return nullptr;
    }
    font->mUsedGlyphs = glyphs >= DYNAMIC && glyphs <= CUSTOM ? glyphs : DYNAMIC;
    if (font->mUsedGlyphs == CUSTOM && customGlyphs) font->mCustomGlyphs = customGlyphs;
    if (!font->createFontObject(fontName, fontSize)) {
        delete font;
        return nullptr;
    }
    return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : mEncoding(FT_ENCODING_UNICODE), mDistanceFieldEnabled(distanceFieldEnabled && outline <= 0) {
    // The early returns leave mStroker null, which is how create learns that an outline was asked
    // for but could not be prepared.
    if (outline <= 0) return;
    mOutlineSize = static_cast<float>(outline) * Font::contentScaleFactor();
    if (!Zazi::Text::InitLibrary()) return;
    gFreeTypeInitialized = true;
    FreeTypeFontLock lock;
    FT_Library library = Zazi::Text::GetFreeTypeLibrary();
    FT_Stroker stroker = nullptr;
    if (!library || FT_Stroker_New(library, &stroker) != 0) return;
    mGeneration = Zazi::Text::GetFreeTypeGeneration();
    // The stroker takes its radius in 1/64 pixel: an outline of 2 at a content scale of 1 becomes
    // 128.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(mOutlineSize * 64.0f), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    mStroker = stroker;
}

FontFreeType::~FontFreeType() {
    {
        FreeTypeFontLock lock;
        // A face or stroker of a library that has since ended went with it.
        const bool alive = Zazi::Text::GetFreeTypeLibrary() && Zazi::Text::GetFreeTypeGeneration() == mGeneration;
        if (alive && mStroker) FT_Stroker_Done(mStroker);
        if (alive && mFontRef) Zazi::Text::CloseFace(mFontRef);
        if (alive && mFallbackRef) Zazi::Text::CloseFace(mFallbackRef);
    }
    mStroker = nullptr;
    mFontRef = nullptr;
    mFallbackRef = nullptr;
    mFallbackData.reset();
    // Only a font that was counted gives a count back. The comparison of the bytes matters after
    // shutdownFreeType: the cache may since hold a new entry under the same name, whose count
    // belongs to other fonts.
    if (mCounted) {
        auto& cache = fontDataCache();
        const auto found = cache.find(mFontName);
        if (found != cache.end() && found->second.bytes == mFontData && --found->second.count <= 0) {
            cache.erase(found);
        }
    }
    // The bytes are let go only after the face is closed above, because a memory face reads from
    // them for as long as it is open.
    mFontData.reset();
}

bool FontFreeType::createFontObject(const kelvstl::string& fontName, float fontSize) {
    mFontName = fontName;
    auto& cache = fontDataCache();
    auto found = cache.find(fontName);
    if (found == cache.end()) {
        auto bytes = fontFileBytes(fontName);
        if (!bytes) return false;
        found = cache.emplace(fontName, FontDataEntry{std::move(bytes), 0}).first;
    }
    // Counted before the steps that can still fail. On a failure create deletes the font, and
    // mCounted makes the destructor take this count back.
    found->second.count += 1;
    mCounted = true;
    mFontData = found->second.bytes;

    const float scale = Font::contentScaleFactor();
    const double charSize = static_cast<double>(fontSize) * 64.0 * scale;
    // Written as a negated comparison so that a NaN size is refused too. The upper limit keeps the
    // conversion to FreeType's fixed-point size in range.
    if (!(charSize >= 1.0) || charSize > static_cast<double>(INT_MAX)) return false;

    if (!Zazi::Text::InitLibrary()) return false;
    gFreeTypeInitialized = true;
    FT_Face face = Zazi::Text::OpenMemoryFace(mFontData->getBytes(), static_cast<size_t>(mFontData->getSize()), 0);
    if (!face) return false;
    FreeTypeFontLock lock;
    mGeneration = Zazi::Text::GetFreeTypeGeneration();
    mFontRef = face;
    // A font without a Unicode map, such as a symbol font, is used through its first map that
    // names an encoding. The font is refused if there is none.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Encoding found = FT_ENCODING_NONE;
        for (FT_Int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
                found = face->charmaps[i]->encoding;
                break;
            }
        }
        if (found == FT_ENCODING_NONE || FT_Select_Charmap(face, found) != 0) return false;
        mEncoding = static_cast<uint32_t>(found);
    }
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: font size 24 at scale 1 gives
    // 1536, or 24 pixels.
    const auto size = static_cast<FT_F26Dot6>(charSize);
    if (FT_Set_Char_Size(face, size, size, 72, 72) != 0) return false;
    mLineHeight = static_cast<int>(face->size->metrics.height >> 6);
    mFallbackCharSize = charSize;
    return true;
}

// Leaves mFallbackRef null on any failure, and faceFor then stays with the main face. Nothing is
// opened when the main font is the fallback file itself.
void FontFreeType::openFallbackFace(double charSize) const {
    // Looked for as the system-font labels look for it: packaged with the game, else installed.
    std::string path = SystemFontText::findPackagedFont("wqy-microhei");
    if (path.empty()) path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (path == mFontName.c_str()) return;
    auto& cache = fontDataCache();
    const kelvstl::string key(path.c_str());
    auto found = cache.find(key);
    if (found == cache.end()) {
        FileUtils* files = FileUtils::getInstance();
        if (!files || !files->isFileExist(key)) return;
        auto bytes = fontFileBytes(key);
        if (!bytes) return;
        // Not counted: the faces that read it hold it themselves.
        found = cache.emplace(key, FontDataEntry{std::move(bytes), 1}).first;
    }
    mFallbackData = found->second.bytes;
    FT_Face face = Zazi::Text::OpenMemoryFace(mFallbackData->getBytes(), static_cast<size_t>(mFallbackData->getSize()), 0);
    if (!face) {
        mFallbackData.reset();
        return;
    }
    // getGlyphBitmap already holds this lock when it gets here through faceFor, so the code relies
    // on the futex letting one thread lock it again.
    FreeTypeFontLock lock;
    const auto size = static_cast<FT_F26Dot6>(charSize);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Char_Size(face, size, size, 72, 72) != 0) {
        Zazi::Text::CloseFace(face);
        mFallbackData.reset();
        return;
    }
    mFallbackRef = face;
}

// The caller must hold the FreeType lock. When neither face has the character the main face is
// returned, so its missing-glyph shape is what gets loaded.
FT_FaceRec_* FontFreeType::faceFor(uint32_t code) const {
    if (FT_Get_Char_Index(mFontRef, code) != 0) return mFontRef;
    if (!mFallbackTried) {
        // Set before the attempt, so a fallback that cannot be opened is not searched for again at
        // every missing character.
        mFallbackTried = true;
        openFallbackFace(mFallbackCharSize);
    }
    if (!mFallbackRef) return mFontRef;
    return FT_Get_Char_Index(mFallbackRef, code) != 0 ? mFallbackRef : mFontRef;
}

void FontFreeType::shutdownFreeType() {
    if (!gFreeTypeInitialized) return;
    // Drops only the cache's hold on the bytes. Fonts still alive keep theirs through mFontData
    // and mFallbackData. No FreeType call is made here.
    fontDataCache().clear();
    gFreeTypeInitialized = false;
}

int FontFreeType::getFontDataReferenceCount(const kelvstl::string& fontName) {
    const auto& cache = fontDataCache();
    const auto found = cache.find(fontName);
    return found == cache.end() ? 0 : found->second.count;
}

int FontFreeType::getFontAscender() const {
    if (!mFontRef) return 0;
    return static_cast<int>(mFontRef->size->metrics.ascender >> 6);
}

void FontFreeType::forgetFontAtlas(FontAtlas* atlas) {
    // The comparison keeps an atlas that is no longer the current one from clearing the pointer to
    // another.
    if (mFontAtlas == atlas) mFontAtlas = nullptr;
}

// A second call returns the same atlas. Each path that tries to make one gives up one reference to
// this font, and does so after its last use of a member, since that release may destroy the font.
FontAtlas* FontFreeType::createFontAtlas() {
    if (mFontAtlas) return mFontAtlas;
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) {
        release();
        return nullptr;
    }
    if (!atlas->isReady()) {
        // The atlas is released before the font because it was built on the font.
        atlas->release();
        release();
        return nullptr;
    }
    mFontAtlas = atlas;
    if (mUsedGlyphs != DYNAMIC) {
        kelvstl::string16 letters;
        if (StringUtils::UTF8ToUTF16(glyphCollectionText(mUsedGlyphs, mCustomGlyphs.c_str()), letters)) {
            atlas->prepareLetterDefinitions(letters);
        }
    }
    release();
    return atlas;
}

// Entry c is the adjustment in whole pixels between letters c - 1 and c, so entry 0 stays 0. A
// face without kerning gives all zeros. An empty text gives null with a count of 0, and without a
// face the count is left untouched.
std::unique_ptr<int[]> FontFreeType::getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                                      int& outNumLetters) const {
    if (!mFontRef) return nullptr;
    outNumLetters = static_cast<int>(text.size());
    if (text.empty()) return nullptr;
    std::unique_ptr<int[]> sizes(new (std::nothrow) int[text.size()]());
    if (!sizes) return nullptr;
    if (!FT_HAS_KERNING(mFontRef)) return sizes;
    FreeTypeFontLock lock;
    for (size_t c = 1; c < text.size(); ++c) {
        const FT_UInt first = FT_Get_Char_Index(mFontRef, text[c - 1]);
        const FT_UInt second = FT_Get_Char_Index(mFontRef, text[c]);
        if (first == 0 || second == 0) continue;
        FT_Vector kerning;
        if (FT_Get_Kerning(mFontRef, first, second, FT_KERNING_DEFAULT, &kerning) != 0) continue;
        sizes[c] = static_cast<int>(kerning.x >> 6);
    }
    return sizes;
}

// Without an outline the returned pointer is the face's own glyph buffer, which the next load into
// that face overwrites, so it must be used before then and not freed. With an outline a drawn
// glyph comes back as a new two-byte-per-pixel buffer that the caller hands to either renderCharAt
// or releaseGlyphBitmap, not both.
unsigned char* FontFreeType::getGlyphBitmap(uint32_t code, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance) {
    outWidth = 0;
    outHeight = 0;
    outRect = Rect();
    xAdvance = 0;
    if (!mFontRef) return nullptr;
    FreeTypeFontLock lock;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    if (mDistanceFieldEnabled) flags |= FT_LOAD_NO_HINTING;
    FT_Face face = faceFor(code);
    if (FT_Load_Char(face, code, flags) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    // Metrics are in 1/64 pixel and the shift rounds down. FreeType measures the bearing upwards
    // from the baseline, while the rect counts downwards, hence the minus sign.
    const Rect rect(static_cast<float>(metrics.horiBearingX >> 6), static_cast<float>(-(metrics.horiBearingY >> 6)),
                    static_cast<float>(metrics.width >> 6), static_cast<float>(metrics.height >> 6));
    const int advance = static_cast<int>(metrics.horiAdvance >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit coverage rows without padding are copied as they are; a font whose glyph comes
    // in another form keeps its advance and draws nothing.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch != static_cast<int>(bitmap.width)) {
        outRect = Rect(0, 0, 0, 0);
        xAdvance = advance;
        return nullptr;
    }
    outRect = rect;
    xAdvance = advance;
    outWidth = static_cast<long>(bitmap.width);
    outHeight = static_cast<long>(bitmap.rows);
    unsigned char* glyph = bitmap.buffer;
    if (mOutlineSize <= 0.0f || !glyph || outWidth <= 0 || outHeight <= 0) return glyph;

    const long glyphWidth = outWidth;
    const long glyphHeight = outHeight;
    const size_t glyphBytes = static_cast<size_t>(glyphWidth) * static_cast<size_t>(glyphHeight);
    // The fill has to be copied first: getGlyphBitmapWithOutline loads the same character again,
    // which replaces the contents of the slot that glyph points into.
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[glyphBytes]);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), glyph, glyphBytes);

    long outlineWidth = 0;
    long outlineHeight = 0;
    long box[4] = {0, 0, 0, 0};
    std::unique_ptr<unsigned char[]> outline(getGlyphBitmapWithOutline(code, outlineWidth, outlineHeight, box));
    if (!outline) {
        outWidth = outHeight = 0;
        outRect = Rect();
        xAdvance = 0;
        return nullptr;
    }
    // Both boxes are put in baseline coordinates with y upwards, and the blend covers their union.
    // With a glyph spanning x 1 to 11 and y 0 to 12, and an outline spanning -1 to 13 and -2 to
    // 14, the blend is 14 by 16 and the fill lands at (2, 2).
    const long glyphMinX = static_cast<long>(rect.origin.x);
    const long glyphMaxX = glyphMinX + glyphWidth;
    const long glyphMaxY = static_cast<long>(-rect.origin.y);
    const long glyphMinY = glyphMaxY - glyphHeight;
    const long outlineMinX = box[0] >> 6;
    const long outlineMaxX = box[2] >> 6;
    const long outlineMinY = box[1] >> 6;
    const long outlineMaxY = box[3] >> 6;
    const long blendMinX = std::min(outlineMinX, glyphMinX);
    const long blendMaxY = std::max(outlineMaxY, glyphMaxY);
    const long blendWidth = std::max(outlineMaxX, glyphMaxX) - blendMinX;
    const long blendHeight = blendMaxY - std::min(outlineMinY, glyphMinY);
    if (blendWidth <= 0 || blendHeight <= 0) return nullptr;
    const size_t blendPixels = static_cast<size_t>(blendWidth) * static_cast<size_t>(blendHeight);
    auto* blend = new (std::nothrow) unsigned char[blendPixels * 2]();
    if (!blend) return nullptr;
    // Copies a w x h bitmap into channel 0 or 1 of the blend at (px, py), clipped to the blend.
    auto place = [&](const unsigned char* source, long w, long h, long px, long py, int channel) {
        for (long y = 0; y < h; ++y) {
            const long by = py + y;
            if (by < 0 || by >= blendHeight) continue;
            for (long x = 0; x < w; ++x) {
                const long bx = px + x;
                if (bx < 0 || bx >= blendWidth) continue;
                blend[(static_cast<size_t>(by) * static_cast<size_t>(blendWidth) + static_cast<size_t>(bx)) * 2 + channel] =
                    source[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            }
        }
    };
    // Channel 0 holds the outline and channel 1 the fill. Rows run downwards, so each vertical
    // offset is the distance from the top of the blend to the top of that bitmap.
    place(outline.get(), outlineWidth, outlineHeight, outlineMinX - blendMinX, blendMaxY - outlineMaxY, 0);
    place(copy.get(), glyphWidth, glyphHeight, glyphMinX - blendMinX, blendMaxY - glyphMaxY, 1);
    outRect = Rect(static_cast<float>(blendMinX), static_cast<float>(-blendMaxY) + mOutlineSize,
                   static_cast<float>(blendWidth), static_cast<float>(blendHeight));
    outWidth = blendWidth;
    outHeight = blendHeight;
    return blend;
}

// Renders only the stroked shape, as 8-bit coverage that the caller must free with delete[]. box
// receives its bounds in 1/64 pixel. The caller must hold the FreeType lock. Null means there is
// no stroker, no vector outline, or an empty or oversized result.
unsigned char* FontFreeType::getGlyphBitmapWithOutline(uint32_t code, long& outWidth, long& outHeight, long box[4]) {
    FT_Face face = faceFor(code);
    if (!mStroker || FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return nullptr;
    // Strokes towards the outside only and replaces glyph with the result, freeing the original,
    // so the single FT_Done_Glyph at the end is enough.
    FT_Glyph_StrokeBorder(&glyph, mStroker, 0, 1);
    unsigned char* result = nullptr;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox bounds;
        // The box is widened to whole pixels, so the shifts below lose nothing.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bounds);
        const long width = (bounds.xMax - bounds.xMin) >> 6;
        const long rows = (bounds.yMax - bounds.yMin) >> 6;
        if (width > 0 && rows > 0 && width <= 8192 && rows <= 8192) {
            result = new (std::nothrow) unsigned char[static_cast<size_t>(width * rows)]();
        }
        if (result) {
            FT_Bitmap bitmap;
            std::memset(&bitmap, 0, sizeof(bitmap));
            bitmap.buffer = result;
            bitmap.width = static_cast<unsigned>(width);
            bitmap.rows = static_cast<unsigned>(rows);
            bitmap.pitch = static_cast<int>(width);
            bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
            bitmap.num_grays = 256;
            FT_Raster_Params params;
            std::memset(&params, 0, sizeof(params));
            params.source = outline;
            params.target = &bitmap;
            params.flags = FT_RASTER_FLAG_AA;
            // The bitmap starts at the origin, so the shape is moved there first; box keeps the
            // old position for the caller to place it by.
            FT_Outline_Translate(outline, -bounds.xMin, -bounds.yMin);
            FT_Outline_Render(Zazi::Text::GetFreeTypeLibrary(), outline, &params);
            outWidth = width;
            outHeight = rows;
            box[0] = bounds.xMin;
            box[1] = bounds.yMin;
            box[2] = bounds.xMax;
            box[3] = bounds.yMax;
        }
    }
    FT_Done_Glyph(glyph);
    return result;
}

void FontFreeType::releaseGlyphBitmap(unsigned char* bitmap) {
    // Only outlined glyphs are allocated here; otherwise the pointer belongs to FreeType.
    if (mOutlineSize > 0.0f) delete[] bitmap;
}

// Nothing is clipped, so the caller must choose a position where the whole block fits the page.
// For a distance field the block is larger than the bitmap by DistanceMapSpread on each side. With
// an outline both page and bitmap hold two bytes per pixel, and the bitmap is freed here.
void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                                long bitmapHeight) {
    const int pageWidth = FontAtlas::CacheTextureWidth;
    if (mDistanceFieldEnabled) {
        std::unique_ptr<unsigned char[]> map = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        if (!map) return;
        const long width = bitmapWidth + 2 * DistanceMapSpread;
        const long height = bitmapHeight + 2 * DistanceMapSpread;
        for (long y = 0; y < height; ++y) {
            std::memcpy(dest + (static_cast<long>(posY) + y) * pageWidth + posX, map.get() + y * width,
                        static_cast<size_t>(width));
        }
    } else if (mOutlineSize > 0.0f) {
        for (long y = 0; y < bitmapHeight; ++y) {
            std::memcpy(dest + ((static_cast<long>(posY) + y) * pageWidth + posX) * 2, bitmap + y * bitmapWidth * 2,
                        static_cast<size_t>(bitmapWidth) * 2);
        }
        delete[] bitmap;
    } else {
        for (long y = 0; y < bitmapHeight; ++y) {
            std::memcpy(dest + (static_cast<long>(posY) + y) * pageWidth + posX, bitmap + y * bitmapWidth,
                        static_cast<size_t>(bitmapWidth));
        }
    }
}

// Runs the transform twice, on the coverage and on its inverse, to get the distance to the shape
// from outside and from inside. Null comes back for an empty or oversized bitmap or when memory
// runs out, and renderCharAt then draws nothing.
std::unique_ptr<unsigned char[]> FontFreeType::makeDistanceMap(const unsigned char* image, long width, long height) {
    if (!image || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    const int w = static_cast<int>(width) + 2 * DistanceMapSpread;
    const int h = static_cast<int>(height) + 2 * DistanceMapSpread;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::unique_ptr<double[]> data(new (std::nothrow) double[pixels]());
    std::unique_ptr<double[]> gx(new (std::nothrow) double[pixels]());
    std::unique_ptr<double[]> gy(new (std::nothrow) double[pixels]());
    std::unique_ptr<double[]> outside(new (std::nothrow) double[pixels]());
    std::unique_ptr<double[]> inside(new (std::nothrow) double[pixels]());
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[pixels]);
    if (!data || !gx || !gy || !outside || !inside || !out) return nullptr;
    for (long j = 0; j < height; ++j) {
        for (long i = 0; i < width; ++i) {
            data[static_cast<size_t>(j * w + i + DistanceMapSpread)] = image[j * width + i] / 255.0;
        }
    }
    coverageGradient(data.get(), w, h, gx.get(), gy.get());
    distanceTransform(data.get(), gx.get(), gy.get(), w, h, outside.get());
    for (size_t i = 0; i < pixels; ++i) {
        if (outside[i] < 0.0) outside[i] = 0.0;
        // Inverts the coverage in place for the second run. The first run must be finished by now,
        // because it reads the same array.
        data[i] = 1.0 - data[i];
        gx[i] = 0.0;
        gy[i] = 0.0;
    }
    coverageGradient(data.get(), w, h, gx.get(), gy.get());
    distanceTransform(data.get(), gx.get(), gy.get(), w, h, inside.get());
    for (size_t i = 0; i < pixels; ++i) {
        if (inside[i] < 0.0) inside[i] = 0.0;
        // The edge sits at 128 and each pixel of distance is worth 16 steps: 2.5 pixels outside
        // gives 88, and 2.5 inside gives 168. The range is used up about 8 pixels to either side,
        // and the clamp holds it there.
        const double value = 128.0 - 16.0 * (outside[i] - inside[i]);
        out[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return out;
}

} // namespace palo2d
