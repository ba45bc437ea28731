/*
 * Builds starting inputs for three fuzz targets, "layout_tables", "bmp_font" and "polygon_font",
 * and passes each one to a callback with its target and seed name. The callback decides where the
 * bytes go, so nothing here touches the disk. The two text formats share one character map and
 * come with both line endings.
 */
#pragma once
// Seeds of the font readers' fuzz targets, made with the test writers of the font files.
#include "tests/support/FontFileWriters.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FontSeeds {

using Put = std::function<void(const std::string& target, const std::string& name, const std::string& bytes)>;

inline std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline void Write(const Put& put) {
    using namespace TestSupport;
    // The number beside each tag is the OpenType lookup type and has to agree with the subtable
    // builder: 1 for single, 3 for alternate and 4 for ligature substitution.
    const std::vector<GsubLookupPlan> lookups = {
        {"fina", 1, {SingleSubst({10, 11, 12}, 5)}},
        {"salt", 3, {AlternateSubst(10, 40)}},
        {"medi", 1, {SingleSubst2({20, 21}, {30, 31})}},
        {"rlig", 4, {LigatureSubst(50, 90, {51, 52})}},
    };
    put("layout_tables", "seed-small",
        Text(BuildSfnt({{"head", BuildHead(2048)}, {"GDEF", BuildGdef({{10, 20, 1}, {50, 52, 3}}, 3)},
                        {"GSUB", BuildGsub(lookups)}})));
    // Only the ligature lookup, under "hebr" and with no head or GDEF table beside it.
    put("layout_tables", "seed-gsub-only", Text(BuildSfnt({{"GSUB", BuildGsub({lookups[3]}, "hebr")}})));

    const std::vector<BmpGlyphLine> glyphs = {
        {1, 0, 8, 20, 4, 6, 1, 10, 6}, {2, 1, 0, 8, 3, 3, 0, 8, 4}, {3, 0, 30, 40, 5, 5, 0, 5, 6}};
    // Code point to glyph id: 65 ('A') gives glyph 1, 66 ('B') glyph 2, and 0x0416, outside Latin,
    // glyph 3.
    const std::vector<std::pair<uint32_t, uint32_t>> chars = {{65, 1}, {66, 2}, {0x0416, 3}};
    put("bmp_font", "seed-lf", BmpFontDescription("Board", 12, glyphs, chars, {"0 64 64 a.png", "1 32 32 b.png"}, 2));
    // The page name holds a space, and the added lines spell out their own CRLF to match the rest
    // of the description.
    put("bmp_font", "seed-crlf",
        BmpFontDescription("Board", 12, glyphs, chars, {"0 64 64 page one.png"}, 1, "\r\n") +
            "KerningMap: 2 1 2 -1,2 1 0.5\r\nStyle: Bold Italic\r\nSmooth: Yes\r\n");

    const std::vector<std::vector<float>> metrics = {{1, 10, 12, 1, 11, 12}, {2, 8, 12, 0, 11, 9}};
    PolygonGlyphShape triangle{1, {}, {0, 1, 2}};
    // Each word repeats one byte four times: i = 2 gives 0x02020202 and the last, i = 17, gives
    // 0x11111111.
    for (uint32_t i = 0; i < 18; ++i) triangle.mVertexWords.push_back(i * 0x01010101u);
    put("polygon_font", "seed-lf", PolygonFontDescription("Poly", metrics, chars, {triangle}, 1));
    // The same shape is listed twice, so a repeated glyph is among the seeds.
    put("polygon_font", "seed-crlf", PolygonFontDescription("Poly", metrics, chars, {triangle, triangle}, 4, "\r\n"));
}

} // namespace FontSeeds
