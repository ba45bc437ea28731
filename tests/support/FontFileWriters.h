/*
 * Builds font files in memory, as bytes or as text, and returns them; nothing is written to disk.
 * The binary builders put tables together in a BeBytes and work out offsets from the sizes of the
 * parts, and BuildTrueType hands its finished tables to BuildSfnt for the directory and padding.
 * The substitution builders return subtables that BuildGsub can wrap in lookups. The two text
 * formats share one layout of counted maps split over lines. Input is not checked, so the caller
 * keeps counts and offsets within their fields.
 */
#pragma once
// Writers of the font files the text library reads, for tests and fuzz seeds: a TrueType-
// flavoured font file holding chosen tables (with small GSUB and GDEF builders), bitmap-font
// description files and polygon-font description files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Big-endian bytes with offsets patched in afterwards.
class BeBytes {
public:
    size_t Size() const { return mBytes.size(); }
    // Keeps the low 16 bits: 0x12345 is written as 23 45. Signed values are cast to uint16_t by
    // the callers and so come out in two's complement.
    BeBytes& U16(uint32_t v) {
        mBytes.push_back(uint8_t(v >> 8));
        mBytes.push_back(uint8_t(v));
        return *this;
    }
    BeBytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFFu); }
    // Reads exactly four characters without looking for an end, so a shorter tag must be filled up
    // with spaces.
    BeBytes& Tag(const char* t) {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(uint8_t(t[i]));
        return *this;
    }
    BeBytes& Append(const std::vector<uint8_t>& b) {
        mBytes.insert(mBytes.end(), b.begin(), b.end());
        return *this;
    }
    // Overwrites two bytes already written; at + 1 must be below Size(), since nothing is grown
    // here.
    void Patch16(size_t at, uint32_t v) {
        mBytes[at] = uint8_t(v >> 8);
        mBytes[at + 1] = uint8_t(v);
    }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// A font file of version 0x00010000 with the given tables, in the order given.
inline std::vector<uint8_t> BuildSfnt(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tables,
                                      uint32_t version = 0x00010000u) {
    BeBytes out;
    // The three fields after the table count, meant for a binary search of the directory, are left
    // 0, as are the checksums in the records below.
    out.U32(version).U16(uint32_t(tables.size())).U16(0).U16(0).U16(0);
    // Table data starts after the 12-byte header and one 16-byte record per table. With two
    // tables, the first of 5 bytes, the offsets are 44 and 52: the record keeps the true length 5,
    // while the next offset counts the padded 8.
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    for (const auto& t : tables) {
        out.Tag(t.first.c_str()).U32(0).U32(offset).U32(uint32_t(t.second.size()));
        offset += uint32_t((t.second.size() + 3) & ~size_t(3));
    }
    std::vector<uint8_t> bytes = out.Bytes();
    for (const auto& t : tables) {
        bytes.insert(bytes.end(), t.second.begin(), t.second.end());
        // Must round up just as the offsets above did. Rounding the whole size works because the
        // header and directory are already a multiple of four bytes.
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    }
    return bytes;
}

inline std::vector<uint8_t> BuildHead(uint16_t unitsPerEm) {
    BeBytes h;
    h.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(unitsPerEm);
    h.U32(0).U32(1).U32(0).U32(2);  // created, modified
    // Bytes 36 to 43 are the font's bounding box, which BuildTrueType overwrites. The next to last
    // 0 selects short loca offsets, the form BuildTrueType writes.
    h.U16(0).U16(0).U16(1000).U16(1000).U16(0).U16(8).U16(2).U16(0).U16(0);
    return h.Bytes();
}

// ---- A small TrueType font of straight-edged glyphs ----

struct TrueTypeGlyph {
    uint16_t mChar = 0;  // the character mapped to the glyph; 0 maps none
    uint16_t mAdvance = 600;
    // Closed outlines of on-curve points, in font units.
    std::vector<std::vector<std::pair<int16_t, int16_t>>> mContours;
};

// A rectangle as one outline, clockwise as TrueType fills it.
inline std::vector<std::pair<int16_t, int16_t>> TrueTypeBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// A font FreeType opens as TrueType: head, hhea, maxp, OS/2-less, with name (family and
// "Regular"), cmap (format 4), loca (short), glyf and hmtx. Glyph 0 is an empty .notdef; the
// given glyphs follow as 1, 2, ...
inline std::vector<uint8_t> BuildTrueType(const std::string& family, const std::vector<TrueTypeGlyph>& glyphs,
                                          uint16_t unitsPerEm = 1000) {
    // One more than the glyphs given, for .notdef; hmtx gets this many entries and loca one more.
    const uint32_t count = uint32_t(glyphs.size() + 1);
    BeBytes glyf, loca, hmtx;
    // Start and end of glyph 0, both 0, which makes it empty. The second value is also the start
    // of glyph 1, so each glyph below adds only its end.
    loca.U16(0).U16(0);  // the empty .notdef
    hmtx.U16(unitsPerEm / 2).U16(0);  // .notdef
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, points = 0, contours = 0;
    uint32_t widest = unitsPerEm / 2;
    for (const TrueTypeGlyph& g : glyphs) {
        // The limits start at the far ends of int16_t so that the first point replaces them all. n
        // stays 0 for a glyph without outlines, such as a space, which then gets no glyf data.
        int32_t gx0 = 32767, gy0 = 32767, gx1 = -32768, gy1 = -32768, n = 0;
        for (const auto& c : g.mContours)
            for (const auto& p : c) {
                gx0 = std::min<int32_t>(gx0, p.first), gx1 = std::max<int32_t>(gx1, p.first);
                gy0 = std::min<int32_t>(gy0, p.second), gy1 = std::max<int32_t>(gy1, p.second);
                ++n;
            }
        if (n > 0) {
            glyf.U16(uint16_t(g.mContours.size())).U16(uint16_t(gx0)).U16(uint16_t(gy0)).U16(uint16_t(gx1)).U16(uint16_t(gy1));
            // Each contour is given by the index of its last point, counted through the glyph: two
            // contours of four points give 3 and 7.
            int32_t end = -1;
            for (const auto& c : g.mContours)
                glyf.U16(uint16_t(end += int32_t(c.size())));
            glyf.U16(0);  // no instructions
            // Flag 0x01 marks a point on the curve and sets none of the short or repeat bits, so
            // each coordinate below takes a full 16-bit delta.
            std::vector<uint8_t> flags(size_t(n), 0x01);
            glyf.Append(flags);
            // All x deltas come first, then all y deltas. The last value carries over from one
            // contour to the next and goes back to 0 only between the axes.
            int32_t last = 0;
            for (const auto& c : g.mContours)
                for (const auto& p : c)
                    glyf.U16(uint16_t(int16_t(p.first - last))), last = p.first;
            last = 0;
            for (const auto& c : g.mContours)
                for (const auto& p : c)
                    glyf.U16(uint16_t(int16_t(p.second - last))), last = p.second;
            // Short loca stores half the offset, so every glyph has to end on an even byte. A
            // triangle takes 10 + 2 + 2 + 3 + 12 = 29 bytes and is padded to 30.
            if (glyf.Size() % 2)
                glyf.Append({0});
            xMin = std::min(xMin, gx0), yMin = std::min(yMin, gy0), xMax = std::max(xMax, gx1), yMax = std::max(yMax, gy1);
            points = std::max(points, n), contours = std::max(contours, int32_t(g.mContours.size()));
        }
        // An empty glyph repeats the previous offset, which gives it length 0.
        loca.U16(uint32_t(glyf.Size() / 2));
        // The left side bearing equals the glyph's own xMin, so the outline is placed at the
        // coordinates given.
        hmtx.U16(g.mAdvance).U16(uint16_t(n > 0 ? gx0 : 0));
        widest = std::max<uint32_t>(widest, g.mAdvance);
    }

    BeBytes head;
    head.Append(BuildHead(unitsPerEm));
    std::vector<uint8_t> headBytes = head.Bytes();
    auto put16 = [&](size_t at, int32_t v) { headBytes[at] = uint8_t(uint16_t(v) >> 8), headBytes[at + 1] = uint8_t(v); };
    // These limits began at 0, so the font's box takes in the origin even if no glyph touches it.
    put16(36, xMin), put16(38, yMin), put16(40, xMax), put16(42, yMax);

    BeBytes hhea;
    // Ascent and descent are four fifths and one fifth of the em: 800 and -200 for 1000 units.
    hhea.U32(0x00010000).U16(unitsPerEm * 4 / 5).U16(uint16_t(-int32_t(unitsPerEm / 5))).U16(0).U16(widest);
    hhea.U16(0).U16(0).U16(uint16_t(xMax)).U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(count);

    BeBytes maxp;
    maxp.U32(0x00010000).U16(count).U16(uint32_t(points)).U16(uint32_t(contours)).U16(0).U16(0).U16(2);
    for (int i = 0; i < 8; ++i)
        maxp.U16(0);

    // One segment per mapped character, then the closing one.
    std::vector<std::pair<uint16_t, uint16_t>> mapped;  // character, glyph
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].mChar)
            mapped.emplace_back(glyphs[i].mChar, uint16_t(i + 1));
    // Format 4 needs its segments in ascending character order, whatever order the glyphs came in.
    std::sort(mapped.begin(), mapped.end());
    const uint32_t segments = uint32_t(mapped.size() + 1);
    // Finds the largest power of two not above the segment count. Three segments give range 2 and
    // selector 1, so the header below holds 6, 4, 1 and 2.
    uint32_t range = 1, selector = 0;
    while (range * 2 <= segments)
        range *= 2, ++selector;
    BeBytes format4;
    // The length is 14 header bytes, 2 padding bytes between the end and start codes, and four
    // 16-bit values per segment.
    format4.U16(4).U16(16 + 8 * segments).U16(0).U16(segments * 2).U16(range * 2).U16(selector).U16(2 * segments - range * 2);
    for (const auto& m : mapped)
        format4.U16(m.first);
    format4.U16(0xFFFF).U16(0);
    for (const auto& m : mapped)
        format4.U16(m.first);
    format4.U16(0xFFFF);
    // The delta is added to the character modulo 65536: 'A' (0x41) mapped to glyph 1 gives 0xFFC0,
    // and 0x41 + 0xFFC0 wraps to 1.
    for (const auto& m : mapped)
        format4.U16(uint16_t(m.second - m.first));
    // Delta 1 wraps the closing character 0xFFFF to glyph 0, the .notdef.
    format4.U16(1);
    // A range offset of 0 means the glyph comes from the delta alone, with no glyph id array.
    for (uint32_t i = 0; i < segments; ++i)
        format4.U16(0);
    BeBytes cmap;
    // One encoding record, Windows Unicode BMP, with the subtable at 12, right after the 4-byte
    // header and the 8-byte record.
    cmap.U16(0).U16(1).U16(3).U16(1).U32(12).Append(format4.Bytes());

    BeBytes name;
    const std::string style = "Regular";
    // The strings start at 30, after the 6-byte header and two 12-byte records. Lengths and
    // offsets in the records are in bytes, twice the character count.
    name.U16(0).U16(2).U16(6 + 12 * 2);
    name.U16(3).U16(1).U16(0x409).U16(1).U16(uint32_t(family.size() * 2)).U16(0);
    name.U16(3).U16(1).U16(0x409).U16(2).U16(uint32_t(style.size() * 2)).U16(uint32_t(family.size() * 2));
    // Each char becomes one UTF-16 unit, so the family name should be plain ASCII.
    for (char c : family + style)
        name.U16(uint8_t(c));

    // Listed in ascending tag order, as a font directory requires; BuildSfnt does not sort.
    return BuildSfnt({{"cmap", cmap.Bytes()}, {"glyf", glyf.Bytes()}, {"head", headBytes}, {"hhea", hhea.Bytes()},
                      {"hmtx", hmtx.Bytes()}, {"loca", loca.Bytes()}, {"maxp", maxp.Bytes()}, {"name", name.Bytes()}});
}

// A coverage of format 1.
inline std::vector<uint8_t> Coverage1(const std::vector<uint16_t>& glyphs) {
    // The glyphs are written as given and must be in ascending order. A glyph's position here is
    // its coverage index, which picks its entry in the subtable.
    BeBytes c;
    c.U16(1).U16(uint32_t(glyphs.size()));
    for (uint16_t g : glyphs)
        c.U16(g);
    return c.Bytes();
}

// A GSUB table of one script 'arab' (default language system naming every feature), features
// with one lookup each, and the lookups' subtables given as bytes.
struct GsubLookupPlan {
    const char* mFeature;
    uint16_t mType;
    std::vector<std::vector<uint8_t>> mSubtables;
};

inline std::vector<uint8_t> BuildGsub(const std::vector<GsubLookupPlan>& lookups, const char* script = "arab") {
    const uint32_t n = uint32_t(lookups.size());
    BeBytes scriptList;
    scriptList.U16(1).Tag(script).U16(8);  // script table at 8
    scriptList.U16(4).U16(0);              // default language system at 4, no others
    // 0xFFFF means no required feature; the indices that follow turn on all n features.
    scriptList.U16(0).U16(0xFFFF).U16(n);
    for (uint32_t i = 0; i < n; ++i)
        scriptList.U16(i);
    BeBytes featureList;
    featureList.U16(n);
    // Offsets count from the start of the feature list: past the count, n records of 6 bytes and
    // the earlier 6-byte feature tables. Two features lie at 14 and 20.
    for (uint32_t i = 0; i < n; ++i)
        featureList.Tag(lookups[i].mFeature).U16(uint32_t(2 + 6 * n + 6 * i));
    for (uint32_t i = 0; i < n; ++i)
        featureList.U16(0).U16(1).U16(i);
    BeBytes lookupList;
    lookupList.U16(n);
    std::vector<BeBytes> bodies(n);
    // The first lookup follows the count and n offsets. The bodies are built apart because each
    // one's size sets the next offset.
    uint32_t at = 2 + 2 * n;
    for (uint32_t i = 0; i < n; ++i) {
        const auto& plan = lookups[i];
        const uint32_t count = uint32_t(plan.mSubtables.size());
        BeBytes& b = bodies[i];
        b.U16(plan.mType).U16(0).U16(count);
        // Subtable offsets count from the start of their own lookup, past its 6-byte header and
        // the offset array.
        uint32_t sub = 6 + 2 * count;
        for (const auto& s : plan.mSubtables) {
            b.U16(sub);
            sub += uint32_t(s.size());
        }
        for (const auto& s : plan.mSubtables)
            b.Append(s);
        lookupList.U16(at);
        at += uint32_t(b.Size());
    }
    for (auto& b : bodies)
        lookupList.Append(b.Bytes());
    BeBytes gsub;
    // The GSUB header takes 10 bytes, and the three lists follow it without gaps.
    const uint32_t scriptAt = 10;
    const uint32_t featureAt = scriptAt + uint32_t(scriptList.Size());
    const uint32_t lookupAt = featureAt + uint32_t(featureList.Size());
    gsub.U32(0x00010000).U16(scriptAt).U16(featureAt).U16(lookupAt);
    gsub.Append(scriptList.Bytes()).Append(featureList.Bytes()).Append(lookupList.Bytes());
    return gsub.Bytes();
}

// Single substitution of format 1 (delta) or 2 (substitutes), coverage after the body.
inline std::vector<uint8_t> SingleSubst(const std::vector<uint16_t>& covered, int delta) {
    BeBytes s;
    // The coverage starts at 6, right after these three values. The delta is added modulo 65536,
    // so -3 is stored as 0xFFFD and turns glyph 10 into 7.
    s.U16(1).U16(6).U16(uint32_t(uint16_t(int16_t(delta))));
    s.Append(Coverage1(covered));
    return s.Bytes();
}

inline std::vector<uint8_t> SingleSubst2(const std::vector<uint16_t>& covered,
                                         const std::vector<uint16_t>& substitutes) {
    BeBytes s;
    // Substitute i replaces covered glyph i, so both lists need the same length and order.
    s.U16(2).U16(uint32_t(6 + 2 * substitutes.size())).U16(uint32_t(substitutes.size()));
    for (uint16_t g : substitutes)
        s.U16(g);
    s.Append(Coverage1(covered));
    return s.Bytes();
}

// Alternate substitution: one alternate set per covered glyph.
inline std::vector<uint8_t> AlternateSubst(uint16_t covered, uint16_t alternate) {
    BeBytes s;
    // The set at 8 holds one alternate, and the last 0 is filler that brings the coverage to 14.
    s.U16(1).U16(14).U16(1).U16(8).U16(1).U16(alternate).U16(0);
    // coverage at 14
    s.Append(Coverage1({covered}));
    return s.Bytes();
}

// One ligature set for the first glyph: ligature glyph made of first + rest.
inline std::vector<uint8_t> LigatureSubst(uint16_t first, uint16_t ligature, const std::vector<uint16_t>& rest) {
    BeBytes s;
    const uint32_t setAt = 8;
    const uint32_t ligAt = 4;  // inside the set
    const uint32_t ligSize = uint32_t(4 + 2 * rest.size());
    // With two further components the ligature table takes 8 bytes and the coverage starts at 20.
    const uint32_t coverageAt = setAt + ligAt + ligSize;
    s.U16(1).U16(coverageAt).U16(1).U16(setAt);
    s.U16(1).U16(ligAt);
    // The component count includes the first glyph, but only the rest are listed, as the coverage
    // already names the first.
    s.U16(ligature).U16(uint32_t(rest.size() + 1));
    for (uint16_t g : rest)
        s.U16(g);
    s.Append(Coverage1({first}));
    return s.Bytes();
}

// A GDEF with a glyph class definition (format 2 ranges) and an attachment list of count
// glyphs (glyph ids 1..count), each with one attachment point (its own index).
inline std::vector<uint8_t> BuildGdef(const std::vector<std::vector<uint16_t>>& classRanges,
                                      uint32_t attachCount) {
    BeBytes classDef;
    classDef.U16(2).U16(uint32_t(classRanges.size()));
    // Each range needs three values: first glyph, last glyph and class.
    for (const auto& r : classRanges)
        classDef.U16(r[0]).U16(r[1]).U16(r[2]);
    BeBytes attach;
    if (attachCount) {
        // The coverage comes after the offset array and the 4-byte attachment tables: for two
        // glyphs the tables lie at 8 and 12 and the coverage at 16.
        const uint32_t coverageAt = 4 + 2 * attachCount + 4 * attachCount;
        attach.U16(coverageAt).U16(attachCount);
        for (uint32_t i = 0; i < attachCount; ++i)
            attach.U16(4 + 2 * attachCount + 4 * i);
        // Point indices start at 0 while glyph ids start at 1, so glyph 1 gets point 0.
        for (uint32_t i = 0; i < attachCount; ++i)
            attach.U16(1).U16(i);
        std::vector<uint16_t> glyphs;
        for (uint32_t i = 0; i < attachCount; ++i)
            glyphs.push_back(uint16_t(i + 1));
        attach.Append(Coverage1(glyphs));
    }
    BeBytes g;
    const uint32_t classAt = 12;
    // Without attachments the offset is 0, which means no such table, and the empty attach adds no
    // bytes.
    const uint32_t attachAt = attachCount ? classAt + uint32_t(classDef.Size()) : 0;
    g.U32(0x00010000).U16(classAt).U16(attachAt).U16(0).U16(0);
    g.Append(classDef.Bytes()).Append(attach.Bytes());
    return g.Bytes();
}

// ---- Bitmap-font description files (".bmpFont") ----

struct BmpGlyphLine {
    uint32_t mId;
    int mPage, mX, mY;
    float mWidth, mHeight, mBearingX, mBearingY, mAdvance;
};

// Lines end in LF unless another line end is given; maps are split over lines of perLine
// entries, each but the last ending with a comma.
inline std::string BmpFontDescription(const std::string& family, float size,
                                      const std::vector<BmpGlyphLine>& glyphs,
                                      const std::vector<std::pair<uint32_t, uint32_t>>& chars,
                                      const std::vector<std::string>& pages, size_t perLine = 4,
                                      const std::string& eol = "\n") {
    char buf[256];
    std::string out = "Family: " + family + eol;
    std::snprintf(buf, sizeof buf, "Size: %g", double(size));
    out += buf + eol;
    out += "Style: Regular" + eol + "Weight: 400" + eol + "FixedPitch: No" + eol;
    out += "Ascent: 12" + eol + "Descent: -4" + eol + "LineHeight: 16" + eol + "Baseline: 12" + eol;
    out += "GlyphMetricsMap: " + std::to_string(glyphs.size()) + " ";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const BmpGlyphLine& g = glyphs[i];
        std::snprintf(buf, sizeof buf, "%u %d %d %d %g %g %g %g %g", g.mId, g.mPage, g.mX, g.mY,
                      double(g.mWidth), double(g.mHeight), double(g.mBearingX), double(g.mBearingY),
                      double(g.mAdvance));
        out += buf;
        // A comma stands between entries and none after the last. Six entries at four per line
        // break after the fourth. perLine must not be 0, as it is a divisor.
        if (i + 1 < glyphs.size())
            out += ((i + 1) % perLine == 0) ? "," + eol : ",";
    }
    out += eol + "CharMapSet: " + std::to_string(chars.size()) + " ";
    for (size_t i = 0; i < chars.size(); ++i) {
        out += std::to_string(chars[i].first) + " " + std::to_string(chars[i].second);
        if (i + 1 < chars.size())
            out += ((i + 1) % perLine == 0) ? "," + eol : ",";
    }
    out += eol;
    // Texture keys are numbered from 0 in the order of the pages.
    for (size_t i = 0; i < pages.size(); ++i)
        out += "Texture" + std::to_string(i) + ": " + pages[i] + eol;
    return out;
}

// ---- Polygon-font description files (".polygonFont") ----

struct PolygonGlyphShape {
    uint32_t mId;
    std::vector<uint32_t> mVertexWords;  // six per vertex
    std::vector<uint16_t> mIndices;
};

inline std::string PolygonBinaryLine(const std::string& content) {
    char len[16];
    // The length is in decimal, so 94 bytes give 00000094. Content can hold any byte, line ends
    // included, so only this count tells where it stops; it has to fit in eight digits.
    std::snprintf(len, sizeof len, "%08u", unsigned(content.size()));
    return "\t" + std::string(len, 8) + content;
}

inline std::string PolygonGlyphRecord(const PolygonGlyphShape& s) {
    // A triangle with id 7 starts "Glyph7: 3 3 0 0,", 16 bytes, followed by 72 of vertices and 6
    // of indices, 94 in all. The words must come in sixes, or the count in the text falls short of
    // the data.
    std::string content = "Glyph" + std::to_string(s.mId) + ": " +
                          std::to_string(s.mVertexWords.size() / 6) + " " +
                          std::to_string(s.mIndices.size()) + " 0 0,";
    // Each word goes out as four raw bytes, highest first.
    for (uint32_t w : s.mVertexWords)
        for (int shift = 24; shift >= 0; shift -= 8)
            content += char(uint8_t(w >> shift));
    for (uint16_t i : s.mIndices) {
        content += char(uint8_t(i >> 8));
        content += char(uint8_t(i));
    }
    return PolygonBinaryLine(content);
}

// metrics: id, width, height, bearingX, bearingY, advance.
inline std::string PolygonFontDescription(const std::string& family,
                                          const std::vector<std::vector<float>>& metrics,
                                          const std::vector<std::pair<uint32_t, uint32_t>>& chars,
                                          const std::vector<PolygonGlyphShape>& shapes,
                                          size_t perLine = 4, const std::string& eol = "\n") {
    char buf[256];
    std::string out = "Family: " + family + eol + "Size: 32" + eol + "Style: Italic" + eol +
                      "FixedPitch: Enabled" + eol + "Ascent: 24" + eol + "StrikethroughPosition: 9" + eol;
    out += "GlyphMetricsMap: " + std::to_string(metrics.size()) + " ";
    for (size_t i = 0; i < metrics.size(); ++i) {
        const auto& m = metrics[i];
        // Every entry needs six values. The id travels as a float, which is exact up to 16777216.
        std::snprintf(buf, sizeof buf, "%u %g %g %g %g %g", unsigned(m[0]), double(m[1]), double(m[2]),
                      double(m[3]), double(m[4]), double(m[5]));
        out += buf;
        if (i + 1 < metrics.size())
            out += ((i + 1) % perLine == 0) ? "," + eol : ",";
    }
    out += eol + "CharMapSet: " + std::to_string(chars.size()) + " ";
    for (size_t i = 0; i < chars.size(); ++i) {
        out += std::to_string(chars[i].first) + " " + std::to_string(chars[i].second);
        if (i + 1 < chars.size())
            out += ((i + 1) % perLine == 0) ? "," + eol : ",";
    }
    out += eol;
    // The records follow one another with no line end between them; each brings its own tab and
    // length.
    for (const auto& s : shapes)
        out += PolygonGlyphRecord(s);
    return out;
}

}  // namespace TestSupport
