#pragma once
// How a label asks for an outline font: the file, the size, the glyph set rendered at once
// (0 dynamic, 1 basic, 2 extended, 3 custom), the distance field and the outline.
#include "runtime/kelvstl/string.h"

namespace palo2d {

struct TTFConfig {
    kelvstl::string fontFilePath;
    float fontSize = 12.0f;
    int glyphs = 0;
    const char* customGlyphs = nullptr;  // not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;
};

} // namespace palo2d
