#pragma once
// The GL ES 1 driver's fixed-function material renderers, one small object per built-in
// material type: each sets the texture environment, blending and alpha test of its type. They
// hold no GL objects and run only when the driver's 3D set-up finds the material changed.
#include <IMaterialRenderer.h>

namespace Zazi::Engine3D {

class COGLES1Driver;

class COGLES1MaterialRenderer : public irr::video::IMaterialRenderer {
public:
    explicit COGLES1MaterialRenderer(COGLES1Driver* driver) : Driver(driver) {}

protected:
    // Units from firstFree up are turned off, the layers' textures bound (layer 1 too for the
    // two-texture types), the basic states applied; true when the type's own settings are due.
    bool setUp(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
               irr::u32 firstFree, bool parameterMatters = false);
    // Selects a texture unit; the unit-1 settings are made only with multitexturing.
    bool selectUnit(irr::u32 unit) const;
    void unsetSecondLayer(bool combineOperand) const;

    COGLES1Driver* Driver;
};

class COGLES1MaterialRenderer_SOLID : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
};

class COGLES1MaterialRenderer_SOLID_2_LAYER : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// One object serves the seven lightmap types; the type picks the combiner and scale.
class COGLES1MaterialRenderer_LIGHTMAP : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

class COGLES1MaterialRenderer_DETAIL_MAP : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// GL ES 1 has no texture-coordinate generation: drawn as a plain textured surface.
class COGLES1MaterialRenderer_SPHERE_MAP : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
};

class COGLES1MaterialRenderer_REFLECTION_2_LAYER : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

class COGLES1MaterialRenderer_TRANSPARENT_ADD_COLOR : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

class COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

class COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

class COGLES1MaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

class COGLES1MaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

// Blend factors, colour scale and alpha source come packed in the material's parameter.
class COGLES1MaterialRenderer_ONETEXTURE_BLEND : public COGLES1MaterialRenderer {
public:
    using COGLES1MaterialRenderer::COGLES1MaterialRenderer;
    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial, bool resetAll,
                       irr::video::IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

} // namespace Zazi::Engine3D
