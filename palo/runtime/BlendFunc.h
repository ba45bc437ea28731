#pragma once
// A source and destination blend factor pair (GL enumeration values) and the four pairs the
// engine uses.
#include <cstdint>

namespace palo2d {

struct BlendFunc {
    // (GL_ONE, GL_ZERO): blending off.
    static const BlendFunc DISABLE;
    // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): colours already multiplied by their alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // (GL_SRC_ALPHA, GL_ONE).
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }

    uint32_t src = 0;
    uint32_t dst = 0;
};

} // namespace palo2d
