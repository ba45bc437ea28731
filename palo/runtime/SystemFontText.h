#pragma once
// System-font text on this machine: our own stand-in for the platform's string drawing,
// rendered with FreeType (and its stroker for outlines) from the packaged fonts. It measures a
// text under a box with word wrapping and draws the measured lines into premultiplied RGBA
// rows, aligned as the alignment code says, in a fill colour or as an outline.
// Every label measures its text through here, often several times while a screen is built: the
// font files stay open, one face per file and one size per pixel size, each size with the
// advances of the glyphs it has measured, shared by every text of the process (a file changed
// on disk is opened anew; the faces go with the FreeType library).
#include "palo/runtime/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace palo2d {

// The alignment code of the device text: the low four bits horizontal, the next four vertical.
namespace TextAlignCode {
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kCenter = 3;
constexpr int kTop = 0x10;
constexpr int kBottom = 0x20;
constexpr int kVCenter = 0x30;
constexpr int kHorizontalMask = 0x0F;
constexpr int kVerticalMask = 0xF0;
} // namespace TextAlignCode

class SystemFontText {
public:
    // Premultiplied-free colour: red, green, blue and alpha bytes.
    struct Colour {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 255;
    };

    // The font file behind a font name: its last path component without the extension, looked
    // up among the packaged fonts (".ttf", ".ttc", ".otf" through the search paths); "" when
    // there is none.
    static std::string findPackagedFont(const std::string& fontName);
    // The system font: the packaged sans face, else the one the Debian font package installs.
    static std::string systemFontFile();

    SystemFontText();
    ~SystemFontText();
    SystemFontText(const SystemFontText&) = delete;
    SystemFontText& operator=(const SystemFontText&) = delete;

    // The named font at size pixels, else the system font; false when neither opens. Characters
    // the face lacks are drawn from the packaged Chinese, Japanese and Korean face.
    bool open(const std::string& fontName, int size);
    // Lays the UTF-8 text out in lines no wider than maxWidth (0 or less: no limit) and keeps
    // the lines that fit in maxHeight (0 or less: all; always the first); answers the size of
    // what is kept, each side raised to a whole pixel.
    Size measure(const char* text, float maxWidth, float maxHeight);
    // Draws the measured lines into rows of width x height RGBA pixels: the block of lines
    // starts at top, and each line is aligned (TextAlignCode horizontal part) in the span from
    // left to left + boxWidth. With an outline the glyphs' edges are stroked strokeSize wide
    // (centred on the edge) instead of filled. Nothing outside the rows is touched.
    void draw(uint8_t* rgba, int width, int height, float left, float top, float boxWidth, int hAlign,
              const Colour& colour, bool outline, float strokeSize);

    // The first character of the UTF-8 text that neither the face nor the fallback face draws
    // (a line end or a space draws nothing and is no miss); 0 when each one is drawn.
    uint32_t firstMissingCharacter(const char* text);

    float lineHeight() const { return mLineHeight; }
    int lineCount() const { return static_cast<int>(mLines.size()); }

    // One size of an open font file, shared by the texts that use it (kept in the .cpp).
    struct SizedFace;

private:
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0.0f;
    };

    void close();
    // Whether the face opened is still one of the running FreeType library's, made the current
    // size of its face; under the FreeType lock.
    bool activate();
    float advanceOf(uint32_t glyph);
    // The character's glyph in the named face, else in the fallback face (marked as such); 0 when
    // neither has it.
    uint32_t glyphOf(uint32_t character);

    std::shared_ptr<SizedFace> mSized;
    // The same size of the face that draws what the named one lacks; null without one.
    std::shared_ptr<SizedFace> mFallback;
    FT_FaceRec_* mFace = nullptr;
    std::vector<uint32_t> mGlyphs;
    std::vector<float> mAdvances;
    std::vector<Line> mLines;
    float mLineHeight = 0.0f;
    float mAscender = 0.0f;
};

} // namespace palo2d
