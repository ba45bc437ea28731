#pragma once
// Everything it takes to draw one mino on the board's merged meshes, worked out once: a quad
// for every look (display kind) and link shape, a glow ring for every corner shape, the index
// patterns and the two atlas textures they sample. The board views then only copy table rows
// into their fragments, adding the cell's position, whenever a cell changes.
#include <S3DVertex.h>
#include <irrString.h>

#include <cstdint>
#include <string>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::RivoriApp {

struct MergedVertex;

class MinoRenderResources {
public:
    static constexpr int32_t kDisplayKinds = 76;
    static constexpr int32_t kLinkShapes = 5;
    static constexpr int32_t kMinoVertices = 6;
    static constexpr int32_t kCorners = 4;
    static constexpr int32_t kCornerShapes = 5;
    static constexpr int32_t kGlowEntryVertices = 4;
    // The draw layers that sample the mino images (the matrix, the hold and queue, the ghost
    // views) and those that sample the glow images. Each takes its atlas from the game's atlas
    // table; Init looks the images up on the first of each.
    static constexpr int32_t kMinoImageLayers[3] = {23, 58, 21};
    static constexpr int32_t kGlowImageLayers[2] = {24, 59};

    // Made through the default allocator on first use.
    static MinoRenderResources* GetInstance();
    static bool HasInstance();
    // Destroy, storage back to the default allocator, pointer cleared.
    static void DestroyInstance();

    MinoRenderResources();
    void Destroy();

    void Init();
    void Activate() {}
    void Invalidate() { mBuilt = false; }
    void Release() {}
    bool IsBuilt() const { return mBuilt; }

    static int32_t GetMinoVertexCount() { return 6; }
    static int32_t GetMinoIndexCount() { return 6; }
    static int32_t GetGhostVertexCount() { return 7; }
    static int32_t GetGhostIndexCount() { return 9; }
    static int32_t GetGlowVertexCount() { return 8; }
    static int32_t GetGlowIndexCount() { return 24; }
    const irr::core::stringc& GetMinoTextureName() const { return mMinoTextureName; }
    const irr::core::stringc& GetGlowTextureName() const { return mGlowTextureName; }

    // Display kinds outside 0..75 are drawn as the nearest valid kind.
    void WriteMinoIndices(uint16_t* out, int32_t base) const;
    static void WriteGhostIndices(uint16_t* out, int32_t base);
    // The glow's triangles along the mino's free sides; none for a kind whose glow is the
    // invisible one (clear texels added to what lies below change no pixel).
    void WriteGlowIndices(uint16_t* out, int32_t base, const RivoriCore::Mino& mino, int32_t kind) const;
    // The matrix's minos: only the lit part of the quad (kMinoLitShare of it, from its top left),
    // mapped to the texels the whole quad maps there.
    void WriteMinoVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor, int32_t kind) const;
    void WriteScaledMinoVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor, int32_t kind,
                                 float scale) const;
    void WriteGhostVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor, float offset,
                            float uOffset, float vOffset, int32_t kind, float xScale, float yScale) const;
    void WriteGlowVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor, int32_t kind) const;
    void WriteScaledGlowVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor, int32_t kind,
                                 float xScale, float yScale) const;
    static void HideMino(MergedVertex* out);
    // Cuts a written mino quad to its lit part, where it is square and the cut's texture
    // coordinates fall exactly on whole fixed-point steps; any other quad is left whole.
    static void CutToLitPart(MergedVertex* out);
    static void HideGhost(MergedVertex* out);
    static void HideGlow(uint16_t* out);

    // The five images of a display kind (Single, Full, Hole, wide glow, narrow glow), for the
    // asset generator that draws them.
    static void GetImageNames(int32_t kind, std::string (&names)[5]);

    // Link shape 0..4 from the top, left and top-left links.
    static int32_t LinkShape(const RivoriCore::Mino& mino);
    const irr::video::S3DVertex* MinoEntry(int32_t kind, int32_t linkShape) const;
    // Null for corner shapes the table has no entry for (6).
    const irr::video::S3DVertex* GlowEntry(int32_t kind, int32_t corner, int32_t cornerShape) const;

private:
    bool mBuilt = false;
    // Kinds whose wide and narrow glows are both the invisible one.
    bool mGlowInvisible[kDisplayKinds] = {};
    irr::video::S3DVertex mMinoVertices[kDisplayKinds * kLinkShapes * kMinoVertices];
    uint16_t mMinoIndices[6] = {};
    irr::core::stringc mMinoTextureName;
    irr::video::S3DVertex mGlowVertices[kDisplayKinds * kCorners * kCornerShapes * kGlowEntryVertices];
    uint16_t mGlowIndices[24] = {};
    irr::core::stringc mGlowTextureName;
};

} // namespace Zazi::RivoriApp
