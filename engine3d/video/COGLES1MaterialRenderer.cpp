/*
 * Puts the texture environment, blending and alpha test of each GL ES 1 material type into GL. An
 * OnSetMaterial starts with setUp, which binds the textures, applies the basic states and answers
 * whether the type's own settings must be written too. OnUnsetMaterial then takes back what would
 * disturb the next type, such as blending, the alpha test or a colour scale. All this state lives
 * in GL and belongs to the active texture unit, so the order of unit selection and environment
 * calls matters throughout.
 */
#include "engine3d/video/COGLES1MaterialRenderer.h"

#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES1Gl.h"
#include "engine3d/video/EngineFormats.h"

namespace Zazi::Engine3D {

using Gles1::Gl11;

namespace {

// Acts on the active texture unit, so the wanted unit has to be selected first.
void Env(GLenum name, GLint value) { Gl11()->glTexEnvi(GL_TEXTURE_ENV, name, value); }
// The factor multiplies the combiner's colour before it is clamped to 1; GL accepts only 1, 2 and
// 4. It stays with the unit until it is written again.
void Scale(float scale) { Gl11()->glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale); }

// Combines unit 1's texture with what unit 0 gave, by the operation.
void CombineWithPrevious(GLint operation) {
    // The combiner settings below have an effect only while the unit is in GL_COMBINE mode; going
    // back to GL_MODULATE is enough to switch them off.
    Env(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // GL_MODULATE multiplies the two colours. GL_ADD_SIGNED gives previous + texture - 0.5, so a
    // texel of 0.5 changes nothing and one of 0.7 lifts 0.4 to 0.6.
    Env(GL_COMBINE_RGB, operation);
    Env(GL_SRC0_RGB, GL_PREVIOUS);
    Env(GL_SRC1_RGB, GL_TEXTURE);
}

// The engine's factor number is the index into the table, so the order of entries is fixed: 6
// gives GL_SRC_ALPHA. A number past the end gives 0, which is also the value of GL_ZERO.
GLenum Gles1BlendFactor(uint32_t factor) {
    static constexpr GLenum kFactors[] = {GL_ZERO,
                                          GL_ONE,
                                          GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA,
                                          GL_SRC_ALPHA_SATURATE};
    return factor < sizeof(kFactors) / sizeof(kFactors[0]) ? kFactors[factor] : 0;
}

// Matches entries 6 to 10 of the table above, the ones that read source or destination alpha; it
// has to follow any change to that table.
bool UsesAlpha(uint32_t factor) { return factor >= 6 && factor <= 10; }

} // namespace

// Textures and basic states are applied on every call, whatever the answer; only the type's own
// settings can be skipped.
bool COGLES1MaterialRenderer::setUp(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                                    bool resetAll, irr::u32 firstFree, bool parameterMatters) {
    Driver->disableTextureUnitsFrom(firstFree);
    if (firstFree > 1) Driver->setActiveTexture(1, material.getTexture(1));
    Driver->setActiveTexture(0, material.getTexture(0));
    Driver->setBasicRenderStates(material, lastMaterial, resetAll);
    // With parameterMatters, two materials of one type whose parameters are 0.1 and 0.5 still
    // answer true, so the new parameter reaches GL. Types that don't read the parameter leave the
    // flag off and save the calls.
    return resetAll || material.MaterialType != lastMaterial.MaterialType ||
           (parameterMatters && material.MaterialTypeParam != lastMaterial.MaterialTypeParam);
}

// Unit 0 always succeeds. On false the active unit is unchanged, so a caller that went on
// regardless would write its unit 1 settings into another unit.
bool COGLES1MaterialRenderer::selectUnit(irr::u32 unit) const {
    if (unit > 0 && !Driver->queryFeature(irr::video::EVDF_MULTITEXTURE)) return false;
    Gl11()->glActiveTexture(GL_TEXTURE0 + unit);
    return true;
}

void COGLES1MaterialRenderer::unsetSecondLayer(bool combineOperand) const {
    if (!selectUnit(1)) return;
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (combineOperand) Env(GL_OPERAND2_RGB, GL_SRC_COLOR);
    // Unit 0 becomes active again, because the one-texture types write their environment without
    // selecting a unit.
    selectUnit(0);
}

// ---- Solid and two-layer types -----------------------------------------------------------------

void COGLES1MaterialRenderer_SOLID::OnSetMaterial(const irr::video::SMaterial& material,
                                                  const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                  irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 1)) return;
    // Multiplies the texel by the incoming vertex or lit colour.
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void COGLES1MaterialRenderer_SOLID_2_LAYER::OnSetMaterial(const irr::video::SMaterial& material,
                                                          const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                          irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 2)) return;
    // GL_DECAL lays the second texture over unit 0's result by the second texture's alpha: at 0.25
    // a quarter comes from layer 1 and three quarters from below.
    if (selectUnit(1)) Env(GL_TEXTURE_ENV_MODE, GL_DECAL);
}

void COGLES1MaterialRenderer_SOLID_2_LAYER::OnUnsetMaterial() { unsetSecondLayer(true); }

void COGLES1MaterialRenderer_LIGHTMAP::OnSetMaterial(const irr::video::SMaterial& material,
                                                     const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                     irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 2)) return;
    const irr::video::E_MATERIAL_TYPE type = material.MaterialType;
    // The lighting variants keep the lit vertex colour by modulating it with the base texture; the
    // others replace it, so only base texture and lightmap count.
    const bool lit = type == irr::video::EMT_LIGHTMAP_LIGHTING || type == irr::video::EMT_LIGHTMAP_LIGHTING_M2 ||
                     type == irr::video::EMT_LIGHTMAP_LIGHTING_M4;
    selectUnit(0);
    Env(GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_REPLACE);
    if (!selectUnit(1)) return;
    CombineWithPrevious(type == irr::video::EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE);
    // Both alpha sources are the previous unit's result, so the lightmap's own alpha plays no
    // part; an opaque 1 stays 1.
    Env(GL_COMBINE_ALPHA, GL_MODULATE);
    Env(GL_SRC0_ALPHA, GL_PREVIOUS);
    Env(GL_SRC1_ALPHA, GL_PREVIOUS);
    float scale = 1.0f;
    // M2 and M4 let a lightmap brighten as well as darken: a base of 0.6 with a lightmap texel of
    // 0.75 gives 0.45 unscaled and 0.9 with M2.
    if (type == irr::video::EMT_LIGHTMAP_M2 || type == irr::video::EMT_LIGHTMAP_LIGHTING_M2) scale = 2.0f;
    else if (type == irr::video::EMT_LIGHTMAP_M4 || type == irr::video::EMT_LIGHTMAP_LIGHTING_M4) scale = 4.0f;
    // Unit 1 is still active here, so the scale applies to the combined colour and not to the base
    // texture alone.
    Scale(scale);
}

// The scale has to return to 1 along with the mode, since a later type that uses unit 1's combiner
// doesn't write it and would come out too bright. Unit 0 is restored last and stays active.
void COGLES1MaterialRenderer_LIGHTMAP::OnUnsetMaterial() {
    if (!selectUnit(1)) return;
    Scale(1.0f);
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    selectUnit(0);
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void COGLES1MaterialRenderer_DETAIL_MAP::OnSetMaterial(const irr::video::SMaterial& material,
                                                       const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                       irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 2)) return;
    if (!selectUnit(1)) return;
    // Signed addition makes mid-grey detail neutral, while lighter and darker texels raise or
    // lower the base colour.
    CombineWithPrevious(GL_ADD_SIGNED);
    selectUnit(0);
}

void COGLES1MaterialRenderer_DETAIL_MAP::OnUnsetMaterial() {
    if (Driver->queryFeature(irr::video::EVDF_MULTITEXTURE)) Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void COGLES1MaterialRenderer_SPHERE_MAP::OnSetMaterial(const irr::video::SMaterial& material,
                                                       const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                       irr::video::IMaterialRendererServices*) {
    // The answer is ignored because this type has no settings of its own; it draws with the
    // environment mode unit 0 already has.
    setUp(material, lastMaterial, resetAll, 1);
}

void COGLES1MaterialRenderer_REFLECTION_2_LAYER::OnSetMaterial(const irr::video::SMaterial& material,
                                                               const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                               irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 2)) return;
    // The reflection texture multiplies unit 0's result; without multitexturing only the first
    // layer shows.
    if (selectUnit(1)) CombineWithPrevious(GL_MODULATE);
}

void COGLES1MaterialRenderer_REFLECTION_2_LAYER::OnUnsetMaterial() { unsetSecondLayer(false); }

// ---- Transparent types -------------------------------------------------------------------------

void COGLES1MaterialRenderer_TRANSPARENT_ADD_COLOR::OnSetMaterial(const irr::video::SMaterial& material,
                                                                  const irr::video::SMaterial& lastMaterial,
                                                                  bool resetAll, irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 1)) return;
    // The result is source + destination * (1 - source), so black adds nothing and 0.5 over 0.5
    // gives 0.75, never above 1.
    Gl11()->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Gl11()->glEnable(GL_BLEND);
}

void COGLES1MaterialRenderer_TRANSPARENT_ADD_COLOR::OnUnsetMaterial() { Gl11()->glDisable(GL_BLEND); }

void COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnSetMaterial(const irr::video::SMaterial& material,
                                                                      const irr::video::SMaterial& lastMaterial,
                                                                      bool resetAll,
                                                                      irr::video::IMaterialRendererServices*) {
    // The parameter is this type's alpha threshold, so a change of it alone must apply the
    // settings again.
    if (!setUp(material, lastMaterial, resetAll, 1, true)) return;
    // Colour is texture times vertex colour, but alpha is taken from the texture alone, so vertex
    // alpha can't fade this type.
    Env(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Env(GL_COMBINE_RGB, GL_MODULATE);
    Env(GL_SRC0_RGB, GL_TEXTURE);
    Env(GL_SRC1_RGB, GL_PREVIOUS);
    Env(GL_COMBINE_ALPHA, GL_REPLACE);
    Env(GL_SRC0_ALPHA, GL_TEXTURE);
    Gl11()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl11()->glEnable(GL_BLEND);
    Gl11()->glEnable(GL_ALPHA_TEST);
    // Fragments with alpha at or below the parameter are discarded before blending and write no
    // depth: with 0.1, a texel of alpha 0.05 leaves no trace.
    Gl11()->glAlphaFunc(GL_GREATER, material.MaterialTypeParam);
}

void COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnUnsetMaterial() {
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Gl11()->glDisable(GL_ALPHA_TEST);
    Gl11()->glDisable(GL_BLEND);
}

void COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnSetMaterial(const irr::video::SMaterial& material,
                                                                          const irr::video::SMaterial& lastMaterial,
                                                                          bool resetAll,
                                                                          irr::video::IMaterialRendererServices*) {
    // The threshold is the constant 0.5, so the material's parameter is not compared.
    if (!setUp(material, lastMaterial, resetAll, 1)) return;
    Gl11()->glEnable(GL_ALPHA_TEST);
    // Without blending a fragment is drawn whole or not at all. GL_REPLACE makes the tested alpha
    // the texture's own, whatever the vertex colour holds.
    Gl11()->glAlphaFunc(GL_GREATER, 0.5f);
    Env(GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnUnsetMaterial() {
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Gl11()->glDisable(GL_ALPHA_TEST);
}

void COGLES1MaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnSetMaterial(const irr::video::SMaterial& material,
                                                                     const irr::video::SMaterial& lastMaterial,
                                                                     bool resetAll,
                                                                     irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 1)) return;
    // Modulating multiplies texture alpha by vertex alpha, so 0.5 and 0.5 blend at 0.25; a texture
    // without alpha leaves the vertex alpha alone in charge.
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Gl11()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl11()->glEnable(GL_BLEND);
}

void COGLES1MaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnUnsetMaterial() { Gl11()->glDisable(GL_BLEND); }

void COGLES1MaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnSetMaterial(const irr::video::SMaterial& material,
                                                                           const irr::video::SMaterial& lastMaterial,
                                                                           bool resetAll,
                                                                           irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 2)) return;
    if (selectUnit(1)) CombineWithPrevious(GL_MODULATE);
    // Blending is set even when unit 1 can't be used, so the surface stays transparent with its
    // first layer only.
    Gl11()->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    Gl11()->glEnable(GL_BLEND);
}

void COGLES1MaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnUnsetMaterial() {
    unsetSecondLayer(false);
    Gl11()->glDisable(GL_BLEND);
}

void COGLES1MaterialRenderer_ONETEXTURE_BLEND::OnSetMaterial(const irr::video::SMaterial& material,
                                                             const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                             irr::video::IMaterialRendererServices*) {
    if (!setUp(material, lastMaterial, resetAll, 1, true)) return;
    // Everything below comes from the packed parameter, which is why setUp is told to compare it.
    const BlendParameter blend = UnpackBlendParameter(material.MaterialTypeParam);
    Env(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Env(GL_COMBINE_RGB, GL_MODULATE);
    Env(GL_SRC0_RGB, GL_TEXTURE);
    Env(GL_SRC1_RGB, GL_PREVIOUS);
    Scale(static_cast<float>(blend.mModulate));
    Gl11()->glBlendFunc(Gles1BlendFactor(blend.mSource), Gles1BlendFactor(blend.mDestination));
    if (blend.mAlphaTest) {
        Gl11()->glEnable(GL_ALPHA_TEST);
        // Drops only fully transparent fragments; the smallest alpha above 0 passes.
        Gl11()->glAlphaFunc(GL_GREATER, 0.0f);
    }
    Gl11()->glEnable(GL_BLEND);
    // The alpha combiner matters only to factors that read alpha.
    if (blend.mAlphaSource == 0 || !(UsesAlpha(blend.mSource) || UsesAlpha(blend.mDestination))) return;
    // Source 1 takes the vertex alpha, 2 the texture's, and a higher number their product. When
    // neither factor reads alpha the combiner was left as it stood.
    switch (blend.mAlphaSource) {
    case 1:
        Env(GL_COMBINE_ALPHA, GL_REPLACE);
        Env(GL_SRC0_ALPHA, GL_PREVIOUS);
        break;
    case 2:
        Env(GL_COMBINE_ALPHA, GL_REPLACE);
        Env(GL_SRC0_ALPHA, GL_TEXTURE);
        break;
    default:
        Env(GL_COMBINE_ALPHA, GL_MODULATE);
        Env(GL_SRC0_ALPHA, GL_TEXTURE);
        Env(GL_SRC1_ALPHA, GL_PREVIOUS);
        break;
    }
}

void COGLES1MaterialRenderer_ONETEXTURE_BLEND::OnUnsetMaterial() {
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The scale outlives the combine mode in GL, so it is reset by itself; otherwise the next type
    // to use unit 0's combiner would inherit it.
    Scale(1.0f);
    Env(GL_SRC1_RGB, GL_PREVIOUS);
    Gl11()->glDisable(GL_BLEND);
    Gl11()->glDisable(GL_ALPHA_TEST);
}

} // namespace Zazi::Engine3D
