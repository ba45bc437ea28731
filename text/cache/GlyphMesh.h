#pragma once
// Textured triangles for one laid-out text, grouped into one draw per run of glyphs that
// share a glyph page, drawn through the graphics driver.
#include <cstdint>

#include "text/layout/LayoutArray.h"

namespace Zazi::Text {

class Font;
class GlyphCache;
class LineLayout;
class TextureInfo;

class GlyphMesh {
public:
    struct Batch {
        uint32_t mTexture;
        uint32_t mFirstVertex;
        uint8_t mUniformColor;
    };
    static constexpr int kVerticesPerGlyph = 6;

    GlyphMesh();
    ~GlyphMesh();
    GlyphMesh(const GlyphMesh&) = delete;
    GlyphMesh& operator=(const GlyphMesh&) = delete;

    int Init(Allocator::ICoreAllocator* allocator, GlyphCache* glyphCache);
    void SetProjection(float left, float right, float top, float bottom);
    void Reserve(int32_t glyphCount);
    void SetLayout(const LineLayout* layout) { mLayout = layout; }
    void SetUseStyleColors(bool on) { mUseStyleColors = on; }
    // The colour in R, G, B, A byte order.
    void SetColor(uint32_t color) { mColor = color; }
    void SetClip(bool on, float left, float top, float right, float bottom);
    void Build(float yDirection);
    // Glyphs [firstGlyph, endGlyph) of the layout, -1 meaning all; true when every glyph had a texture.
    bool AppendGlyphs(float yDirection, int32_t firstGlyph, int32_t endGlyph);
    void Draw();

    int32_t GetVertexCount() const { return mColors.Size(); }
    int32_t GetBatchCount() const { return mBatches.Size(); }
    const Batch& GetBatch(int32_t i) const { return mBatches[i]; }
    const float* GetPositions() const { return mPositions.Data(); }
    const float* GetTexCoords() const { return mTexCoords.Data(); }
    const uint32_t* GetColors() const { return mColors.Data(); }
    const float* GetProjection() const { return mProjection; }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    GlyphCache* mGlyphCache = nullptr;
    const LineLayout* mLayout = nullptr;
    uint32_t mColor = 0xFF000000u;
    uint8_t mUseStyleColors = 0;
    uint8_t mClip = 0;
    float mClipLeft = -100000.0f;
    float mClipTop = -100000.0f;
    float mClipRight = 100000.0f;
    float mClipBottom = 100000.0f;
    LayoutArray<float> mPositions{"ZaziText/GlyphMesh/Positions"};
    LayoutArray<float> mTexCoords{"ZaziText/GlyphMesh/TexCoords"};
    LayoutArray<uint32_t> mColors{"ZaziText/GlyphMesh/Colors"};
    LayoutArray<Batch> mBatches{"ZaziText/GlyphMesh/Batches"};
    float mProjection[16] = {};

    // Texture places found during one pass, so that a repeated glyph costs no cache lookup.
    // Forgotten whenever the pass adds a glyph, since adding may clear a full page.
    static constexpr int kMemoSize = 128;
    struct TextureMemo {
        const Font* mFont = nullptr;
        uint32_t mGeneration = 0;
        uint16_t mGlyphId = 0;
        TextureInfo* mPage = nullptr;
        float mCoords[4] = {};  // u left, v top, u right, v bottom
    };
    uint32_t mMemoGeneration = 0;
    TextureMemo mTextureMemo[kMemoSize];
};

}  // namespace Zazi::Text
