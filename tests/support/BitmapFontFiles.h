/*
 * Turns one font description into two equivalent encodings, so that a reader of either form can be
 * checked against the same glyphs and pairs. The text path appends lines to a single string. The
 * binary path fills a separate string for each block and hands it to the block writer, which puts
 * the type and size in front. Both paths write glyphs and pairs in list order, without sorting or
 * checking them, and both derive the base line from the line height.
 */
#pragma once
// Writes the UI engine's bitmap-font descriptions (".fnt"), in the text form and in the binary
// form that starts with "BMF", from a list of glyphs and kerning pairs: for the tests and the
// fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct BitmapFontGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // Offsets and advance may be negative: the text form prints the sign, the binary form stores
    // 16-bit two's complement.
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

struct BitmapFontPair {
    uint32_t first = 0, second = 0;
    int amount = 0;
};

struct BitmapFontDescription {
    std::string face = "Sans";
    int size = 32;
    int padding[4] = {0, 0, 0, 0};  // top, right, bottom, left
    int lineHeight = 36;
    std::string page = "page.png";
    std::vector<BitmapFontGlyph> glyphs;
    std::vector<BitmapFontPair> kernings;
};

inline std::string BitmapFontText(const BitmapFontDescription& font) {
    std::string out = "info face=\"" + font.face + "\" size=" + std::to_string(font.size) +
                      " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" +
                      std::to_string(font.padding[0]) + "," + std::to_string(font.padding[1]) + "," +
                      std::to_string(font.padding[2]) + "," + std::to_string(font.padding[3]) + " spacing=1,1\n";
    // Integer division rounds the base down: a line height of 36 gives 144 / 5 = 28. The binary
    // form repeats this formula, so change both together.
    out += "common lineHeight=" + std::to_string(font.lineHeight) + " base=" + std::to_string(font.lineHeight * 4 / 5) +
           " scaleW=256 scaleH=256 pages=1 packed=0\n";
    out += "page id=0 file=\"" + font.page + "\"\n";
    out += "chars count=" + std::to_string(font.glyphs.size()) + "\n";
    for (const BitmapFontGlyph& g : font.glyphs) {
        out += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
               " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height) +
               " xoffset=" + std::to_string(g.xoffset) + " yoffset=" + std::to_string(g.yoffset) +
               " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=15\n";
    }
    // Without pairs the count line is left out altogether, whereas the chars line is written even
    // for 0 glyphs.
    if (!font.kernings.empty()) out += "kernings count=" + std::to_string(font.kernings.size()) + "\n";
    for (const BitmapFontPair& k : font.kernings) {
        out += "kerning first=" + std::to_string(k.first) + " second=" + std::to_string(k.second) +
               " amount=" + std::to_string(k.amount) + "\n";
    }
    return out;
}

// Little-endian block writer of the binary form.
class BitmapFontBlocks {
public:
    BitmapFontBlocks() { mBytes = std::string("BMF") + char(3); }
    // Appends to the caller's string, not to mBytes, so a block's data can be finished before its
    // size is written. Only the low byte is kept, which lets U16 pass its value unmasked.
    void U8(std::string& to, uint32_t v) { to.push_back(static_cast<char>(v & 0xFF)); }
    void U16(std::string& to, uint32_t v) {
        U8(to, v);
        U8(to, v >> 8);
    }
    void U32(std::string& to, uint32_t v) {
        U16(to, v & 0xFFFF);
        U16(to, v >> 16);
    }
    // A block of that type; the size written may differ from the data (for damaged files).
    void Block(uint8_t type, const std::string& data, int64_t declaredSize = -1) {
        U8(mBytes, type);
        // Any negative declaredSize means the real size, so 0 can be declared for a block that has
        // data.
        U32(mBytes, static_cast<uint32_t>(declaredSize < 0 ? static_cast<int64_t>(data.size()) : declaredSize));
        mBytes += data;
    }
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

inline std::string BitmapFontBinary(const BitmapFontDescription& font) {
    BitmapFontBlocks blocks;
    std::string info;
    blocks.U16(info, static_cast<uint32_t>(font.size));
    blocks.U8(info, 0);  // flags
    blocks.U8(info, 0);  // charset
    blocks.U16(info, 100);
    blocks.U8(info, 1);  // anti-aliasing
    for (int i = 0; i < 4; ++i) blocks.U8(info, static_cast<uint32_t>(font.padding[i]));
    blocks.U8(info, 1);
    blocks.U8(info, 1);
    blocks.U8(info, 0);
    // The name follows 14 fixed bytes and its terminator counts towards the size: "Sans" makes a
    // block of 19 bytes.
    info += font.face;
    info.push_back('\0');
    blocks.Block(1, info);
    std::string common;
    blocks.U16(common, static_cast<uint32_t>(font.lineHeight));
    blocks.U16(common, static_cast<uint32_t>(font.lineHeight * 4 / 5));
    blocks.U16(common, 256);
    blocks.U16(common, 256);
    blocks.U16(common, 1);
    blocks.U8(common, 0);
    blocks.U8(common, 0);
    blocks.U8(common, 0);
    blocks.U8(common, 0);
    blocks.U8(common, 0);
    blocks.Block(2, common);
    // The terminator is added as a one-character string because appending the literal "\0" would
    // add nothing.
    blocks.Block(3, font.page + std::string(1, '\0'));
    std::string chars;
    for (const BitmapFontGlyph& g : font.glyphs) {
        // Each glyph takes 20 bytes and the block holds no count, so 12 glyphs show only as a size
        // of 240.
        blocks.U32(chars, g.id);
        blocks.U16(chars, static_cast<uint32_t>(g.x));
        blocks.U16(chars, static_cast<uint32_t>(g.y));
        blocks.U16(chars, static_cast<uint32_t>(g.width));
        blocks.U16(chars, static_cast<uint32_t>(g.height));
        // An offset of -2 becomes 0xFFFE, written as FE FF.
        blocks.U16(chars, static_cast<uint32_t>(static_cast<uint16_t>(g.xoffset)));
        blocks.U16(chars, static_cast<uint32_t>(static_cast<uint16_t>(g.yoffset)));
        blocks.U16(chars, static_cast<uint32_t>(static_cast<uint16_t>(g.xadvance)));
        blocks.U8(chars, 0);
        blocks.U8(chars, 15);
    }
    blocks.Block(4, chars);
    if (!font.kernings.empty()) {
        std::string pairs;
        for (const BitmapFontPair& k : font.kernings) {
            blocks.U32(pairs, k.first);
            blocks.U32(pairs, k.second);
            blocks.U16(pairs, static_cast<uint32_t>(static_cast<uint16_t>(k.amount)));
        }
        blocks.Block(5, pairs);
    }
    // Returns a copy, since the writer dies with this function.
    return blocks.Bytes();
}

// A small font of the digits 0 to 9 and A, V in a 16-pixel grid, with the pair A V kerned by -2.
inline BitmapFontDescription SampleBitmapFont() {
    BitmapFontDescription font;
    font.padding[0] = 1;
    font.padding[1] = 2;
    font.padding[2] = 3;
    font.padding[3] = 4;
    uint32_t ids[12] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'V'};
    for (int i = 0; i < 12; ++i) {
        BitmapFontGlyph g;
        g.id = ids[i];
        g.x = (i % 8) * 16;
        // Eight glyphs fill a row, so 'A' (i = 10) lands at x 32, y 20.
        g.y = (i / 8) * 20;
        g.width = 14;
        g.height = 18;
        g.xoffset = 1;
        // Cycles through -2, -1 and 0, so both signed and zero offsets occur.
        g.yoffset = -2 + i % 3;
        g.xadvance = 15;
        font.glyphs.push_back(g);
    }
    font.kernings.push_back({'A', 'V', -2});
    return font;
}

} // namespace TestSupport
