#pragma once
// The built-in GL ES 2 material renderers, one per engine material type 0 to 23. Each is its
// own constant callback and differs from the others only in its shader files, its uniform
// table, how it binds textures and blends, and which constants it feeds per draw; those
// choices are a kind record, so the classes below only name them.
#include "engine3d/video/COGLES2SLMaterialRenderer.h"

#include <matrix4.h>

namespace Zazi::Engine3D {

class COGLES2FixedPipelineRenderer : public COGLES2SLMaterialRenderer,
                                     public irr::video::IShaderConstantSetCallBack {
public:
    enum class Binding { None, Layer0, TwoLayers };
    enum class Blend { None, AddColor, AlphaChannel, VertexAlpha, FromParameter };
    enum class Unset { Base, BlendOnly, Nothing, BaseThenBlend, BaseThenUnits };
    enum class Constants { Solid, Lit, MvpOnly, TexScale, SphereMap, AddColor, AlphaChannel, NormalMap, ParallaxMap,
                           OneTextureBlend };
    struct Kind {
        const char* Stem;
        const char* const* Uniforms;
        uint32_t UniformCount;
        irr::s32 TakeOverType;
        Binding TextureBinding;
        Blend Blending;
        bool Transparent;
        Unset Unsetting;
        Constants Feed;
        bool SecondTexture;
    };

    ~COGLES2FixedPipelineRenderer() override;

    // IMaterialRenderer
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                       bool resetAllRenderstates, irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return mKind.Transparent; }
    irr::s32 getRenderCapability() const override;
    void buildProgram() override;
    // The one-texture blend draws with the program of its material's alpha source and vertex
    // colour.
    bool OnRender(irr::video::IMaterialRendererServices* services, const SVertexLayout& layout) override;
    using COGLES2SLMaterialRenderer::OnRender;

    // IShaderConstantSetCallBack: the material hook is not used, the constants run per draw.
    void OnSetMaterial(const irr::video::SMaterial&) override {}
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

    bool ownsProgram() const { return OwnsProgram; }

protected:
    // Takes over the program of the renderer registered under the kind's type, when there is
    // one, and registers itself under the next engine material type.
    COGLES2FixedPipelineRenderer(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem, const Kind& kind);

private:
    irr::core::matrix4 mvp() const;
    irr::core::matrix4 inverseWorld() const;
    // Texture matrix 0, scaled so stored integer coordinates become 0..1 coordinates.
    irr::core::matrix4 scaledTextureMatrix() const;
    void setLights(uint32_t firstPosition, const irr::core::matrix4& inverse);
    void enableBlend(const irr::video::SMaterial& material);
    // Makes the program of the alpha source and vertex colour the material set the current one,
    // built the first time a draw asks for it, and the one GL draws with.
    void useVariantProgram();

    const Kind& mKind;
    bool OwnsProgram = true;
    float mLightingValue = 0.0f;
    bool mRenderTargetTexture = false;
    // The first layer's texture's scale of v to the rows GL stores (see COGLESTexture).
    float mStoredRowScale = 1.0f;
    float mAlphaThreshold = 0.0f;
    float mHeightScale = 0.0f;
    // The one-texture blend's alpha source (bit 0 the vertex colour's, bit 1 the texel's) and, in
    // bit 2, white vertices, which leave the vertex colour out; a program for each, with its
    // uniforms. The current one is Program and UniformInfo.
    struct VariantProgram {
        uint32_t mProgram = 0;
        std::vector<SUniformInfo> mUniforms;
    };
    static constexpr uint32_t kVariants = 8;
    // The variant the material asks for, and the one Program is.
    uint32_t mVariant = 0;
    uint32_t mProgramVariant = 0;
    VariantProgram mVariantPrograms[kVariants];
};

#define ZAZI_GLES2_BUILT_IN_RENDERER(Name)                                          \
    class Name final : public COGLES2FixedPipelineRenderer {                        \
    public:                                                                          \
        Name(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem);               \
    };

ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2SolidRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2Solid2LayerRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapAddRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapM2Renderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapM4Renderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapLightningRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapLightningM2Renderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2LightMapLightningM4Renderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2DetailMapRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2SphereMapRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2Reflection2LayerRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2TransparentAddColorRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2TransparentAlphaChannelRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2TransparentAlphaChannelRendererRef)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2TransparentAlphaVertexRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2NormalMapRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2NormalMapRendererTransparentAddColor)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2NormalMapRendererTransparentVertexAlpha)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2ParallaxMapRenderer)
ZAZI_GLES2_BUILT_IN_RENDERER(COGLES2OneTextureBlendRenderer)

#undef ZAZI_GLES2_BUILT_IN_RENDERER

} // namespace Zazi::Engine3D
