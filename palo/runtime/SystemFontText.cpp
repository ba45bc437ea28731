#include "palo/runtime/SystemFontText.h"

#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"
#include "runtime/Futex.h"
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_SIZES_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace palo2d {

namespace {

// Where fonts-dejavu-core puts the face the asset generator packages as the system font.
const char kInstalledSystemFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kPackagedSystemFont[] = "DejaVuSans";
// The face drawn for the characters the named one lacks (Chinese, Japanese and Korean, with the
// language names listed in their own script whatever the language): packaged by the asset
// generator, else where fonts-wqy-microhei installs it.
const char kPackagedFallbackFont[] = "wqy-microhei";
const char kInstalledFallbackFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Marks a glyph index as one of the fallback face's.
constexpr uint32_t kFallbackGlyph = 0x80000000u;

class FreeTypeLock {
public:
    FreeTypeLock() { Zazi::Text::GetFreeTypeFutex().Lock(); }
    ~FreeTypeLock() { Zazi::Text::GetFreeTypeFutex().Unlock(); }
    FreeTypeLock(const FreeTypeLock&) = delete;
    FreeTypeLock& operator=(const FreeTypeLock&) = delete;
};

bool isRegularFile(const std::string& path) {
    struct stat info = {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A font name's last path component without its extension.
std::string bareFontName(const std::string& fontName) {
    std::string bare = fontName;
    const size_t slash = bare.find_last_of("/\\");
    if (slash != std::string::npos) bare.erase(0, slash + 1);
    const size_t dot = bare.find_last_of('.');
    if (dot != std::string::npos && dot > 0) bare.erase(dot);
    return bare;
}

std::string installedSystemFont() { return isRegularFile(kInstalledSystemFont) ? kInstalledSystemFont : std::string(); }

// Malformed bytes become U+FFFD, one per byte, so a broken text still draws and ends.
std::vector<uint32_t> decodeUtf8(const char* text) {
    std::vector<uint32_t> out;
    // No more characters than bytes: one allocation where growing took one per doubling.
    out.reserve(std::strlen(text));
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p;
        int extra = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        int taken = 0;
        while (taken < extra && (p[1 + taken] & 0xC0) == 0x80) {
            value = (value << 6) | (p[1 + taken] & 0x3F);
            ++taken;
        }
        if (taken < extra) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        out.push_back(value);
        p += 1 + extra;
    }
    return out;
}

bool isBreakingSpace(uint32_t c) { return c < 0x10000 && c != 0xA0 && StringUtils::isUnicodeSpace(static_cast<char16_t>(c)); }

bool isIdeograph(uint32_t c) { return c < 0x10000 && StringUtils::isCJKUnicode(static_cast<char16_t>(c)); }

// Source-over of one covered pixel in premultiplied RGBA.
void blend(uint8_t* pixel, unsigned coverage, const SystemFontText::Colour& colour) {
    const unsigned alpha = (coverage * colour.a + 127) / 255;
    if (alpha == 0) return;
    const unsigned keep = 255 - alpha;
    const uint8_t source[4] = {static_cast<uint8_t>((colour.r * alpha + 127) / 255),
                               static_cast<uint8_t>((colour.g * alpha + 127) / 255),
                               static_cast<uint8_t>((colour.b * alpha + 127) / 255), static_cast<uint8_t>(alpha)};
    for (int i = 0; i < 4; ++i) pixel[i] = static_cast<uint8_t>(source[i] + (pixel[i] * keep + 127) / 255);
}

// A font file as it stands on disk: the same path holding another file (a newer font put in its
// place) is another face.
struct FaceKey {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;

    bool operator<(const FaceKey& other) const {
        return std::tie(path, device, inode, size, modifiedNs) <
               std::tie(other.path, other.device, other.inode, other.size, other.modifiedNs);
    }
};

bool faceKeyOf(const std::string& path, FaceKey& key) {
    struct stat info = {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    key.path = path;
    key.device = info.st_dev;
    key.inode = info.st_ino;
    key.size = info.st_size;
    key.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// Past these many faces or sizes the shared ones are let go (texts that hold one keep it), so
// that a process meeting ever new files or sizes does not keep them all.
constexpr size_t kMostSharedFaces = 16;
constexpr size_t kMostSharedSizes = 64;

} // namespace

// One pixel size of an open face, with what its glyphs measured: the advances depend on the face
// and the size alone.
struct SystemFontText::SizedFace {
    // One font file opened on the FreeType library of its generation. A face made under an
    // earlier library was ended with it and is never closed again.
    struct OpenFace {
        FT_Face face = nullptr;
        unsigned generation = 0;

        OpenFace(FT_Face opened, unsigned madeUnder) : face(opened), generation(madeUnder) {}
        OpenFace(const OpenFace&) = delete;
        OpenFace& operator=(const OpenFace&) = delete;
        // Under the FreeType lock.
        ~OpenFace() {
            if (face && Zazi::Text::GetFreeTypeLibrary() && Zazi::Text::GetFreeTypeGeneration() == generation)
                FT_Done_Face(face);
        }
    };

    std::shared_ptr<OpenFace> owner;
    FT_Size size = nullptr;
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    std::unordered_map<uint32_t, float> advances;

    SizedFace() = default;
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    // Under the FreeType lock; before its face is let go.
    ~SizedFace() {
        if (size && owner && Zazi::Text::GetFreeTypeLibrary() && Zazi::Text::GetFreeTypeGeneration() == owner->generation)
            FT_Done_Size(size);
    }
};

namespace {

using OpenFace = SystemFontText::SizedFace::OpenFace;

// The faces and sizes every text of the process shares; only touched under the FreeType lock.
// Never destroyed: at the process's end the library may be gone before it.
struct SharedFaces {
    unsigned generation = 0;
    std::map<FaceKey, std::shared_ptr<OpenFace>> faces;
    std::map<std::pair<const OpenFace*, int>, std::shared_ptr<SystemFontText::SizedFace>> sizes;

    static SharedFaces& Get() {
        static SharedFaces* const shared = new SharedFaces();
        return *shared;
    }
    void clear() {
        sizes.clear();
        faces.clear();
    }
};

} // namespace

std::string SystemFontText::findPackagedFont(const std::string& fontName) {
    const std::string bare = bareFontName(fontName);
    if (bare.empty() || bare == "." || bare == "..") return std::string();
    FileUtils* files = FileUtils::getInstance();
    if (!files) return std::string();
    for (const char* extension : {".ttf", ".ttc", ".otf"}) {
        const kelvstl::string path = files->fullPathForFilename(kelvstl::string(bare.c_str()) + extension);
        if (!path.empty() && isRegularFile(path.c_str())) return std::string(path.c_str());
    }
    return std::string();
}

std::string SystemFontText::systemFontFile() {
    const std::string path = findPackagedFont(kPackagedSystemFont);
    return path.empty() ? installedSystemFont() : path;
}

SystemFontText::SystemFontText() = default;

SystemFontText::~SystemFontText() { close(); }

void SystemFontText::close() {
    if (!mSized && !mFallback) return;
    FreeTypeLock lock;
    mFallback.reset();
    mSized.reset();
    mFace = nullptr;
}

bool SystemFontText::activate() {
    if (!mSized || !Zazi::Text::GetFreeTypeLibrary() || Zazi::Text::GetFreeTypeGeneration() != mSized->owner->generation)
        return false;
    // A fallback face of an earlier library, or one that cannot take its size, is dropped: the
    // named face still draws what it has.
    if (mFallback && (Zazi::Text::GetFreeTypeGeneration() != mFallback->owner->generation || FT_Activate_Size(mFallback->size) != 0))
        mFallback.reset();
    return FT_Activate_Size(mSized->size) == 0;
}

namespace {

// The shared size of the face in the file, opening the file when no text holds it yet; null when
// it does not open. Under the FreeType lock, with the shared faces of the running library.
std::shared_ptr<SystemFontText::SizedFace> sharedSizedFace(const FaceKey& key, int size, unsigned generation) {
    SharedFaces& shared = SharedFaces::Get();
    const std::string& path = key.path;
    std::shared_ptr<OpenFace> face;
    const auto known = shared.faces.find(key);
    if (known != shared.faces.end()) {
        face = known->second;
    } else {
        FT_Face opened = Zazi::Text::OpenFileFace(path.c_str(), 0);
        if (!opened) return nullptr;
        face = std::make_shared<OpenFace>(opened, generation);
        if (shared.faces.size() >= kMostSharedFaces) shared.clear();
        shared.faces.emplace(key, face);
    }
    const std::pair<const OpenFace*, int> sizeKey(face.get(), size);
    const auto sizedKnown = shared.sizes.find(sizeKey);
    if (sizedKnown != shared.sizes.end()) return sizedKnown->second;
    auto sized = std::make_shared<SystemFontText::SizedFace>();
    sized->owner = face;
    if (FT_New_Size(face->face, &sized->size) != 0) {
        sized->size = nullptr;
        return nullptr;
    }
    if (FT_Activate_Size(sized->size) != 0 || FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(size)) != 0) return nullptr;
    sized->lineHeight = static_cast<float>(face->face->size->metrics.height) / 64.0f;
    sized->ascender = static_cast<float>(face->face->size->metrics.ascender) / 64.0f;
    if (shared.sizes.size() >= kMostSharedSizes) shared.sizes.clear();
    shared.sizes.emplace(sizeKey, sized);
    return sized;
}

// The font files of one stretch of a file lookup memo (a scene's build, FileUtils::MissMemo):
// every text of a scene names its font, most the same one or two, and each text's opening looked
// the name up under three extensions, checked the file found, and took the identity of its file
// and of the fallback's afresh (a fifth of the screens' scene building under the sanitizers).
// Within a stretch each name is looked up and each file's identity taken once; its end, or any
// change to the search lists, forgets them, so that a font put in place later is found by the
// next build as before. Outside a memo nothing is kept. Only touched under the FreeType lock, on
// the main thread (relative lookups are its alone).
class FontFiles {
public:
    FontFiles() {
        Memo& memo = Memo::Get();
        FileUtils* files = FileUtils::getInstance();
        const unsigned serial = files ? files->missMemoSerial() : 0;
        if (serial != memo.serial) {
            memo.packaged.clear();
            memo.keys.clear();
            memo.serial = serial;
        }
        mRemember = serial != 0;
    }

    // The packaged file of the font name, or "".
    std::string packaged(const std::string& fontName) {
        if (!mRemember) return SystemFontText::findPackagedFont(fontName);
        auto& known = Memo::Get().packaged;
        auto found = known.find(fontName);
        if (found == known.end()) found = known.emplace(fontName, SystemFontText::findPackagedFont(fontName)).first;
        return found->second;
    }
    // False when the path is no regular file.
    bool keyOf(const std::string& path, FaceKey& key) {
        if (!mRemember) return faceKeyOf(path, key);
        auto& known = Memo::Get().keys;
        auto found = known.find(path);
        if (found == known.end()) {
            FaceKey made;
            const bool regular = faceKeyOf(path, made);
            found = known.emplace(path, std::make_pair(regular, made)).first;
        }
        if (found->second.first) key = found->second.second;
        return found->second.first;
    }
    // The face drawn for the characters the named one lacks, or "".
    std::string fallback() {
        const std::string packagedFallback = packaged(kPackagedFallbackFont);
        if (!packagedFallback.empty()) return packagedFallback;
        FaceKey ignored;
        return keyOf(kInstalledFallbackFont, ignored) ? kInstalledFallbackFont : std::string();
    }

private:
    struct Memo {
        unsigned serial = 0;
        std::map<std::string, std::string> packaged;
        std::map<std::string, std::pair<bool, FaceKey>> keys;

        // Never destroyed, as the shared faces.
        static Memo& Get() {
            static Memo* const memo = new Memo();
            return *memo;
        }
    };
    bool mRemember = false;
};

} // namespace

bool SystemFontText::open(const std::string& fontName, int size) {
    close();
    if (size <= 0 || !Zazi::Text::InitLibrary()) return false;
    FreeTypeLock lock;
    FT_Library library = Zazi::Text::GetFreeTypeLibrary();
    if (!library) return false;
    SharedFaces& shared = SharedFaces::Get();
    const unsigned generation = Zazi::Text::GetFreeTypeGeneration();
    if (shared.generation != generation) {
        // Those faces were ended with their library.
        shared.clear();
        shared.generation = generation;
    }
    FontFiles files;
    const std::string named = files.packaged(fontName);
    // The system font is looked up only when the named one does not open; when the name is the
    // packaged system font's and was not found, the search is not made twice.
    const bool namedSystemMissing = named.empty() && bareFontName(fontName) == kPackagedSystemFont;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string path = named;
        if (attempt == 1) {
            path = namedSystemMissing ? std::string() : files.packaged(kPackagedSystemFont);
            if (path.empty()) path = kInstalledSystemFont;
        }
        FaceKey key;
        if (!files.keyOf(path, key)) continue;
        std::shared_ptr<SizedFace> sized = sharedSizedFace(key, size, generation);
        if (!sized) continue;
        mSized = std::move(sized);
        mFace = mSized->owner->face;
        mLineHeight = mSized->lineHeight;
        mAscender = mSized->ascender;
        const std::string fallback = files.fallback();
        FaceKey fallbackKey;
        if (!fallback.empty() && fallback != path && files.keyOf(fallback, fallbackKey)) {
            // Kept apart from the shared sizes' clearing above: both are held from here on.
            mFallback = sharedSizedFace(fallbackKey, size, generation);
            if (mFallback && mFallback->owner.get() == mSized->owner.get()) mFallback.reset();
        }
        return true;
    }
    return false;
}

float SystemFontText::advanceOf(uint32_t glyph) {
    SizedFace& sized = (glyph & kFallbackGlyph) && mFallback ? *mFallback : *mSized;
    const uint32_t index = glyph & ~kFallbackGlyph;
    const auto known = sized.advances.find(index);
    if (known != sized.advances.end()) return known->second;
    FT_Face face = sized.owner->face;
    const float advance =
        FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ? 0.0f : static_cast<float>(face->glyph->advance.x) / 64.0f;
    sized.advances.emplace(index, advance);
    return advance;
}

uint32_t SystemFontText::glyphOf(uint32_t character) {
    const uint32_t index = FT_Get_Char_Index(mFace, character);
    if (index != 0 || !mFallback) return index;
    const uint32_t fallback = FT_Get_Char_Index(mFallback->owner->face, character);
    return fallback != 0 ? fallback | kFallbackGlyph : 0;
}

uint32_t SystemFontText::firstMissingCharacter(const char* text) {
    if (!mSized || !text) return 0;
    FreeTypeLock lock;
    if (!activate()) return 0;
    for (const uint32_t c : decodeUtf8(text)) {
        if (c == '\n' || isBreakingSpace(c) || c == 0xA0) continue;
        if (glyphOf(c) == 0) return c;
    }
    return 0;
}

Size SystemFontText::measure(const char* text, float maxWidth, float maxHeight) {
    mGlyphs.clear();
    mAdvances.clear();
    mLines.clear();
    if (!mSized || !text) return Size();
    FreeTypeLock lock;
    if (!activate()) return Size();
    const std::vector<uint32_t> characters = decodeUtf8(text);
    const size_t count = characters.size();
    mGlyphs.resize(count);
    mAdvances.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = characters[i];
        mGlyphs[i] = c == '\n' ? 0 : glyphOf(c);
        mAdvances[i] = c == '\n' ? 0.0f : advanceOf(mGlyphs[i]);
    }
    // A line's width leaves out the spaces it ends with: they hang past a wrapped edge.
    auto pushLine = [&](size_t begin, size_t end) {
        size_t visibleEnd = end;
        while (visibleEnd > begin && (isBreakingSpace(characters[visibleEnd - 1]) || characters[visibleEnd - 1] == '\n'))
            --visibleEnd;
        float width = 0.0f;
        for (size_t i = begin; i < visibleEnd; ++i) width += mAdvances[i];
        mLines.push_back(Line{begin, end, width});
    };
    const size_t none = static_cast<size_t>(-1);
    size_t lineStart = 0;
    size_t breakAt = none;
    float width = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = characters[i];
        if (c == '\n') {
            pushLine(lineStart, i + 1);
            lineStart = i + 1;
            breakAt = none;
            width = 0.0f;
            continue;
        }
        if (isIdeograph(c) && i > lineStart) breakAt = i;
        if (maxWidth > 0.0f && i > lineStart && !isBreakingSpace(c) && width + mAdvances[i] > maxWidth) {
            // Wrap at the last word boundary; a word wider than the box is cut where it meets
            // the edge.
            const size_t end = breakAt != none && breakAt > lineStart ? breakAt : i;
            pushLine(lineStart, end);
            lineStart = end;
            breakAt = none;
            width = 0.0f;
            for (size_t j = lineStart; j < i; ++j) width += mAdvances[j];
        }
        width += mAdvances[i];
        if (isBreakingSpace(c) || isIdeograph(c)) breakAt = i + 1;
    }
    if (lineStart < count || mLines.empty()) pushLine(lineStart, count);
    if (maxHeight > 0.0f && mLineHeight > 0.0f) {
        const size_t fitting = std::max<size_t>(1, static_cast<size_t>(std::floor(maxHeight / mLineHeight + 1e-4f)));
        if (mLines.size() > fitting) mLines.resize(fitting);
    }
    float widest = 0.0f;
    for (const Line& line : mLines) widest = std::max(widest, line.width);
    return Size(std::ceil(widest), std::ceil(mLineHeight * static_cast<float>(mLines.size())));
}

void SystemFontText::draw(uint8_t* rgba, int width, int height, float left, float top, float boxWidth, int hAlign,
                          const Colour& colour, bool outline, float strokeSize) {
    if (!mSized || !rgba || width <= 0 || height <= 0 || colour.a == 0) return;
    if (outline && !(strokeSize > 0.0f)) return;
    FreeTypeLock lock;
    if (!activate()) return;
    FT_Stroker stroker = nullptr;
    if (outline) {
        if (FT_Stroker_New(Zazi::Text::GetFreeTypeLibrary(), &stroker) != 0) return;
        // The stroke straddles the glyph's edge: half of its width lies outside.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    for (size_t row = 0; row < mLines.size(); ++row) {
        const Line& line = mLines[row];
        float pen = left;
        if (hAlign == TextAlignCode::kCenter) pen += (boxWidth - line.width) / 2.0f;
        else if (hAlign == TextAlignCode::kRight) pen += boxWidth - line.width;
        const int baseline = static_cast<int>(std::lround(top + mLineHeight * static_cast<float>(row) + mAscender));
        for (size_t i = line.begin; i < line.end; ++i) {
            const float advance = mAdvances[i];
            if (mGlyphs[i] == 0 && advance == 0.0f) continue;
            FT_Face face = (mGlyphs[i] & kFallbackGlyph) && mFallback ? mFallback->owner->face : mFace;
            if (FT_Load_Glyph(face, mGlyphs[i] & ~kFallbackGlyph, FT_LOAD_NO_BITMAP) != 0) {
                pen += advance;
                continue;
            }
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(face->glyph, &glyph) != 0) {
                pen += advance;
                continue;
            }
            if (stroker) FT_Glyph_Stroke(&glyph, stroker, 1);
            const float whole = std::floor(pen);
            FT_Vector origin = {static_cast<FT_Pos>((pen - whole) * 64.0f), 0};
            if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
                auto* image = reinterpret_cast<FT_BitmapGlyph>(glyph);
                const FT_Bitmap& bitmap = image->bitmap;
                const int x0 = static_cast<int>(whole) + image->left;
                const int y0 = baseline - image->top;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
                        const int py = y0 + y;
                        if (py < 0 || py >= height) continue;
                        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                            const int px = x0 + x;
                            if (px < 0 || px >= width || source[x] == 0) continue;
                            blend(rgba + (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4,
                                  source[x], colour);
                        }
                    }
                }
            }
            FT_Done_Glyph(glyph);
            pen += advance;
        }
    }
    if (stroker) FT_Stroker_Done(stroker);
}

} // namespace palo2d
