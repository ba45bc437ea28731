#include "palo/runtime/SystemFontText.h"

#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"
#include "runtime/Futex.h"
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace palo2d {

namespace {

// Where fonts-dejavu-core puts the face the asset generator packages as the system font.
const char kInstalledSystemFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kPackagedSystemFont[] = "DejaVuSans";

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

// Malformed bytes become U+FFFD, one per byte, so a broken text still draws and ends.
std::vector<uint32_t> decodeUtf8(const char* text) {
    std::vector<uint32_t> out;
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

} // namespace

std::string SystemFontText::findPackagedFont(const std::string& fontName) {
    std::string bare = fontName;
    const size_t slash = bare.find_last_of("/\\");
    if (slash != std::string::npos) bare.erase(0, slash + 1);
    const size_t dot = bare.find_last_of('.');
    if (dot != std::string::npos && dot > 0) bare.erase(dot);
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
    std::string path = findPackagedFont(kPackagedSystemFont);
    if (path.empty() && isRegularFile(kInstalledSystemFont)) path = kInstalledSystemFont;
    return path;
}

SystemFontText::SystemFontText() = default;

SystemFontText::~SystemFontText() { close(); }

void SystemFontText::close() {
    if (!mFace) return;
    Zazi::Text::CloseFace(mFace);
    mFace = nullptr;
}

bool SystemFontText::open(const std::string& fontName, int size) {
    close();
    if (size <= 0 || !Zazi::Text::InitLibrary()) return false;
    FreeTypeLock lock;
    FT_Library library = Zazi::Text::GetFreeTypeLibrary();
    if (!library) return false;
    // The system font is looked up only when the named one does not open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string path = attempt == 0 ? findPackagedFont(fontName) : systemFontFile();
        if (path.empty()) continue;
        FT_Face face = Zazi::Text::OpenFileFace(path.c_str(), 0);
        if (!face) continue;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            Zazi::Text::CloseFace(face);
            continue;
        }
        mFace = face;
        mLineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
        mAscender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
        return true;
    }
    return false;
}

float SystemFontText::advanceOf(uint32_t glyph) {
    if (FT_Load_Glyph(mFace, glyph, FT_LOAD_DEFAULT) != 0) return 0.0f;
    return static_cast<float>(mFace->glyph->advance.x) / 64.0f;
}

Size SystemFontText::measure(const char* text, float maxWidth, float maxHeight) {
    mGlyphs.clear();
    mAdvances.clear();
    mLines.clear();
    if (!mFace || !text) return Size();
    FreeTypeLock lock;
    const std::vector<uint32_t> characters = decodeUtf8(text);
    const size_t count = characters.size();
    mGlyphs.resize(count);
    mAdvances.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = characters[i];
        mGlyphs[i] = c == '\n' ? 0 : FT_Get_Char_Index(mFace, c);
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
    if (!mFace || !rgba || width <= 0 || height <= 0 || colour.a == 0) return;
    if (outline && !(strokeSize > 0.0f)) return;
    FreeTypeLock lock;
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
            if (FT_Load_Glyph(mFace, mGlyphs[i], FT_LOAD_NO_BITMAP) != 0) {
                pen += advance;
                continue;
            }
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(mFace->glyph, &glyph) != 0) {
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
