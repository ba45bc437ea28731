#pragma once
// Writers of the font files the text library reads, for tests and fuzz seeds: a TrueType-
// flavoured font file holding chosen tables (with small GSUB and GDEF builders), bitmap-font
// description files and polygon-font description files.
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
    BeBytes& U16(uint32_t v) {
        mBytes.push_back(uint8_t(v >> 8));
        mBytes.push_back(uint8_t(v));
        return *this;
    }
    BeBytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFFu); }
    BeBytes& Tag(const char* t) {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(uint8_t(t[i]));
        return *this;
    }
    BeBytes& Append(const std::vector<uint8_t>& b) {
        mBytes.insert(mBytes.end(), b.begin(), b.end());
        return *this;
    }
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
    out.U32(version).U16(uint32_t(tables.size())).U16(0).U16(0).U16(0);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    for (const auto& t : tables) {
        out.Tag(t.first.c_str()).U32(0).U32(offset).U32(uint32_t(t.second.size()));
        offset += uint32_t((t.second.size() + 3) & ~size_t(3));
    }
    std::vector<uint8_t> bytes = out.Bytes();
    for (const auto& t : tables) {
        bytes.insert(bytes.end(), t.second.begin(), t.second.end());
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    }
    return bytes;
}

inline std::vector<uint8_t> BuildHead(uint16_t unitsPerEm) {
    BeBytes h;
    h.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(unitsPerEm);
    h.U32(0).U32(1).U32(0).U32(2);  // created, modified
    h.U16(0).U16(0).U16(1000).U16(1000).U16(0).U16(8).U16(2).U16(0).U16(0);
    return h.Bytes();
}

// A coverage of format 1.
inline std::vector<uint8_t> Coverage1(const std::vector<uint16_t>& glyphs) {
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
    scriptList.U16(0).U16(0xFFFF).U16(n);
    for (uint32_t i = 0; i < n; ++i)
        scriptList.U16(i);
    BeBytes featureList;
    featureList.U16(n);
    for (uint32_t i = 0; i < n; ++i)
        featureList.Tag(lookups[i].mFeature).U16(uint32_t(2 + 6 * n + 6 * i));
    for (uint32_t i = 0; i < n; ++i)
        featureList.U16(0).U16(1).U16(i);
    BeBytes lookupList;
    lookupList.U16(n);
    std::vector<BeBytes> bodies(n);
    uint32_t at = 2 + 2 * n;
    for (uint32_t i = 0; i < n; ++i) {
        const auto& plan = lookups[i];
        const uint32_t count = uint32_t(plan.mSubtables.size());
        BeBytes& b = bodies[i];
        b.U16(plan.mType).U16(0).U16(count);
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
    s.U16(1).U16(6).U16(uint32_t(uint16_t(int16_t(delta))));
    s.Append(Coverage1(covered));
    return s.Bytes();
}

inline std::vector<uint8_t> SingleSubst2(const std::vector<uint16_t>& covered,
                                         const std::vector<uint16_t>& substitutes) {
    BeBytes s;
    s.U16(2).U16(uint32_t(6 + 2 * substitutes.size())).U16(uint32_t(substitutes.size()));
    for (uint16_t g : substitutes)
        s.U16(g);
    s.Append(Coverage1(covered));
    return s.Bytes();
}

// Alternate substitution: one alternate set per covered glyph.
inline std::vector<uint8_t> AlternateSubst(uint16_t covered, uint16_t alternate) {
    BeBytes s;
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
    const uint32_t coverageAt = setAt + ligAt + ligSize;
    s.U16(1).U16(coverageAt).U16(1).U16(setAt);
    s.U16(1).U16(ligAt);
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
    for (const auto& r : classRanges)
        classDef.U16(r[0]).U16(r[1]).U16(r[2]);
    BeBytes attach;
    if (attachCount) {
        const uint32_t coverageAt = 4 + 2 * attachCount + 4 * attachCount;
        attach.U16(coverageAt).U16(attachCount);
        for (uint32_t i = 0; i < attachCount; ++i)
            attach.U16(4 + 2 * attachCount + 4 * i);
        for (uint32_t i = 0; i < attachCount; ++i)
            attach.U16(1).U16(i);
        std::vector<uint16_t> glyphs;
        for (uint32_t i = 0; i < attachCount; ++i)
            glyphs.push_back(uint16_t(i + 1));
        attach.Append(Coverage1(glyphs));
    }
    BeBytes g;
    const uint32_t classAt = 12;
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
    std::snprintf(len, sizeof len, "%08u", unsigned(content.size()));
    return "\t" + std::string(len, 8) + content;
}

inline std::string PolygonGlyphRecord(const PolygonGlyphShape& s) {
    std::string content = "Glyph" + std::to_string(s.mId) + ": " +
                          std::to_string(s.mVertexWords.size() / 6) + " " +
                          std::to_string(s.mIndices.size()) + " 0 0,";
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
    for (const auto& s : shapes)
        out += PolygonGlyphRecord(s);
    return out;
}

}  // namespace TestSupport
