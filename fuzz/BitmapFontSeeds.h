#pragma once
// Seeds of the bitmap-font description target, written with the tests' description writer: the
// sample font in both forms, with kerning, and damaged copies of each.
#include "tests/support/BitmapFontFiles.h"

#include <functional>
#include <string>

namespace BitmapFontSeeds {

using Put = std::function<void(const std::string& target, const std::string& name, const std::string& bytes)>;

inline void Write(const Put& put) {
    using namespace TestSupport;
    const BitmapFontDescription sample = SampleBitmapFont();
    const std::string text = BitmapFontText(sample);
    const std::string binary = BitmapFontBinary(sample);
    put("bitmap_font_description", "seed-text", text);
    put("bitmap_font_description", "seed-binary", binary);
    put("bitmap_font_description", "seed-text-cut", text.substr(0, text.size() / 2));
    put("bitmap_font_description", "seed-binary-cut", binary.substr(0, binary.size() - 7));
    BitmapFontDescription escaping = sample;
    escaping.page = "../outside/page.png";
    escaping.glyphs.resize(2);
    put("bitmap_font_description", "seed-page-outside", BitmapFontText(escaping));
    BitmapFontBlocks blocks;
    blocks.Block(4, std::string(45, '\x07'));
    blocks.Block(5, std::string(30, '\x41'));
    blocks.Block(3, "no terminator");
    blocks.Block(2, "", 0x7FFFFFFF);
    put("bitmap_font_description", "seed-binary-blocks", blocks.Bytes());
}

} // namespace BitmapFontSeeds
