#pragma once
// The UI engine's only callers of the GL calls that change the current program, blending and
// texture bindings, and its way of enabling the vertex-attribute arrays. Nothing is remembered
// here: every call reaches the GL entry points every time. The one record kept is the blend
// state of the render-state defaults, so that state blocks compare against what GL really has.
// Main thread only.
#include <cstdint>

namespace palo2d {

class Texture2D;

namespace GL {

// Bit i of an attribute mask stands for the fixed attribute location i.
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_NORMAL = 1 << 6,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

void useProgram(uint32_t program);
void deleteProgram(uint32_t program);
// (GL_ONE, GL_ZERO) switches blending off instead of setting those factors; any other pair
// switches it on and sets the pair. The render-state defaults record the result.
void blendFunc(uint32_t source, uint32_t destination);
// Unit 0 is active afterwards.
void bindTexture2D(uint32_t textureId);
// The texture's name on unit 0 and, when it has an alpha texture with a name, that one on unit
// 1, which then stays the active unit. Null binds name 0.
void bindTexture2D(Texture2D* texture);
void bindTexture2DToUnit(uint32_t textureUnit, uint32_t textureId);
void bindTextureToUnit(uint32_t textureUnit, uint32_t textureId, uint32_t target);
void deleteTexture(uint32_t textureId);
// Binds only where the configuration offers shareable vertex array objects, which it never does.
void bindVAO(uint32_t vaoId);
// Enables the arrays of the set bits 0 to 15 in ascending order and disables none.
void enableVertexAttribs(uint32_t flags);
// The director's matrix stacks back to one identity each.
void resetState();
// Nothing depends on the projection here.
void markProjectionChanged();

} // namespace GL
} // namespace palo2d
