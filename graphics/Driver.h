#pragma once
// The text library's drawing driver: glyph batches, glyph-cache textures and the render state
// the text changes, which it can snapshot and put back so that the rest of the game finds GL
// as it left it.
#include <cstdint>

namespace Zazi::GraphicsDriver {

// Render-state indices; bit i of a state mask belongs to index i.
enum RenderState : int {
    kStateDepthTest = 0,
    kStateDepthWrite = 1,
    kStateDepthFunc = 2,
    kStatePolygonOffsetUnits = 3,
    kStatePolygonOffsetFactor = 4,
    kStateStencilTest = 5,
    kStateStencilFail = 6,
    kStateStencilDepthFail = 7,
    kStateStencilPass = 8,
    kStateStencilFunc = 9,
    kStateStencilRef = 10,
    kStateStencilValueMask = 11,
    kStateStencilWriteMask = 12,
    kStateBlend = 13,
    kStateBlendSource = 14,
    kStateBlendDestination = 15,
    kStateCullFace = 16,
    kStateScissorTest = 17,
    kRenderStateCount = 18,
};

// Vertex arrays by attribute: positions, colours, texture coordinates.
enum VertexArrayIndex : int { kArrayPosition = 0, kArrayColor = 1, kArrayTexCoord = 2, kVertexArrayCount = 3 };

// Buffer bits of Clear.
enum ClearBits : unsigned { kClearColor = 1u, kClearDepth = 2u, kClearStencil = 4u };

class Driver {
public:
    virtual ~Driver() = default;
    virtual void SetClearColor(float r, float g, float b, float a) = 0;
    virtual void ClearDepth() = 0;
    virtual void Clear(unsigned buffers) = 0;
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void SaveProgram() = 0;
    virtual void RestoreProgram() = 0;
    virtual uint32_t CreateTexture(int format, int width, int height, const void* pixels) = 0;
    virtual void UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height,
                               const void* pixels) = 0;
    virtual void SetTextureParameter(uint32_t texture, int parameter, int value) = 0;
    virtual void DeleteTexture(uint32_t texture) = 0;
    virtual void DrawArrays(int first, int count) = 0;
    virtual void DrawElements(int count, int indexType, const void* indices) = 0;
    // Both handle the groups with a bit set in the mask and clear each bit they handle.
    virtual void ApplyRenderState(uint64_t& mask, const int32_t* values) = 0;
    virtual void ReadRenderState(uint64_t& mask, int32_t* values) = 0;
    // Gives a texture made by CreateTexture (of any size, 0 by 0 among them) its level 0 anew.
    // Last, after the slots the other entry points keep.
    virtual void DefineTexture(uint32_t texture, int format, int width, int height, const void* pixels) = 0;
};

} // namespace Zazi::GraphicsDriver
