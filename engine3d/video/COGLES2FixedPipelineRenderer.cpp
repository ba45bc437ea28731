/*
 * Runs the built-in GL ES 2 materials from one class fed by constant descriptions, which name the
 * shader stem, uniform order, texture binding, blending, undo step and per-draw constants. Setting
 * a material binds textures, sets blending and stores values that OnSetConstants needs later,
 * because that callback is given no material. OnRender can swap in another program variant before
 * the base renders, and unsetting undoes what the description asks for. Uniforms are addressed by
 * table index, so the tables and the numbers in OnSetConstants must change together.
 */
#include "engine3d/video/COGLES2FixedPipelineRenderer.h"

#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Texture.h"
#include "engine3d/video/EngineFormats.h"
#include "graphics/IOpenGLES20.h"

#include <ITexture.h>
#include <SLight.h>
#include <SMaterial.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <string>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

using R = COGLES2FixedPipelineRenderer;

// Uniform tables, in index order.
const char* const kSolidUniforms[] = {"uMvpMatrix",   "uLightPos0",    "uLightPos1", "uLightColor0",
                                      "uLightColor1", "uLightAmbient", "texture0",   "uTexMatrix0"};
// The first seven entries match the solid table, which lets both share the light and ambient code.
// Index 7 differs: a sampler here, a texture matrix there.
const char* const kLitUniforms[] = {"uMvpMatrix",   "uLightPos0",    "uLightPos1", "uLightColor0",
                                    "uLightColor1", "uLightAmbient", "texture0",   "texture1"};
const char* const kTwoTextureUniforms[] = {"uMvpMatrix", "texture0", "texture1"};
// The scale at index 1 pushes the samplers to 2 and 3. This is why buildProgram looks samplers up
// by name.
const char* const kTexScaleUniforms[] = {"uMvpMatrix", "uTexScale", "texture0", "texture1"};
const char* const kSphereMapUniforms[] = {"uMvpMatrix", "uNormalMatrix", "texture0"};
const char* const kAddColorUniforms[] = {"uMvpMatrix", "texture0", "uTexMatrix0"};
const char* const kAlphaChannelUniforms[] = {"uMvpMatrix", "texture0", "uAlphaThreshold"};
const char* const kOneTextureUniforms[] = {"uMvpMatrix", "texture0"};
// Lights sit at 1 to 4 as in the lit table, but index 5 is a sampler here, so the ambient colour
// must not be sent with this table.
const char* const kNormalMapUniforms[] = {"uMvpMatrix",   "uLightPos0", "uLightPos1", "uLightColor0",
                                          "uLightColor1", "texture0",   "texture1"};
// The eye position takes index 5 and the height scale index 8, both written as plain numbers in
// OnSetConstants.
const char* const kParallaxMapUniforms[] = {"uMvpMatrix", "uLightPos0", "uLightPos1", "uLightColor0", "uLightColor1",
                                            "uEyePos",    "texture0",   "texture1",   "uHeightScale"};
const char* const kOneTextureBlendUniforms[] = {"uMvpMatrix", "texture0", "uTexMatrix0"};

// Expands to two initialisers, the table and its length. It needs the array itself; with a pointer
// the sizeof division would give a wrong length.
#define ZAZI_UNIFORMS(table) table, static_cast<uint32_t>(sizeof(table) / sizeof(table[0]))

// Uniform indices the per-draw feeds use.
constexpr uint32_t kMvp = 0;
// Two positions at 1 and 2, then two colours at 3 and 4, which makes 5 the next free index in the
// lit tables.
constexpr uint32_t kFirstLight = 1;
constexpr uint32_t kLitAmbient = 5;

// Engine blend factor order -> GL ES factors.
GLenum BlendFactor(uint32_t factor) {
    static constexpr GLenum kFactors[] = {GL_ZERO,          GL_ONE,       GL_DST_COLOR,           GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_COLOR,     GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    // Factor 6 gives GL_SRC_ALPHA and 10 the last entry; 11 and above fall back to GL_ZERO instead
    // of reading past the table.
    return factor < sizeof(kFactors) / sizeof(kFactors[0]) ? kFactors[factor] : GL_ZERO;
}

// The material parameter can carry packed blend bits, and such a pattern may be a NaN, which never
// equals itself. Comparing bytes sees equal patterns as equal and tells 0.0 from -0.0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Returns -1 for a name the table lacks, so callers test the sign before they cast to an unsigned
// index.
int FindUniform(const char* const* names, uint32_t count, const char* name) {
    for (uint32_t i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace

// Registers the new renderer with the driver and, where the description allows it, shares the
// program of one registered earlier instead of having its own.
COGLES2FixedPipelineRenderer::COGLES2FixedPipelineRenderer(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem,
                                                           const Kind& kind)
    : COGLES2SLMaterialRenderer(driver, fileSystem, nullptr, nullptr, kind.Uniforms, kind.UniformCount, 0),
      mKind(kind) {
    // Its own callback, so not grabbed: a renderer holding itself would never be freed.
    CallBack = this;
    // The take-over type is a slot in the driver's list, and only a slot already filled can be
    // used. With an empty list type 0 fails the test 0 < 0 and nothing is taken; with 24 renderers
    // registered the same description shares the program of slot 0.
    if (kind.TakeOverType >= 0 && static_cast<irr::u32>(kind.TakeOverType) < Driver->getMaterialRendererCount()) {
        // The slot may hold a renderer of another class, and the cast then yields null and leaves
        // this one without a borrowed program.
        if (auto* other = dynamic_cast<COGLES2SLMaterialRenderer*>(
                Driver->getMaterialRenderer(static_cast<irr::u32>(kind.TakeOverType)))) {
            Program = other->getProgram();
            UniformInfo = other->getUniformInfo();
            // Marks the program as borrowed, so that the destructor leaves its deletion to the
            // renderer that built it.
            OwnsProgram = false;
        }
    }
    // Read before the registration, while the count still equals the slot this renderer is about
    // to fill. Slots beyond the last built-in type get no name, since the name table ends there.
    const irr::u32 type = Driver->getMaterialRendererCount();
    Driver->addMaterialRenderer(this, type <= irr::video::EMT_ONETEXTURE_BLEND ? irr::video::sBuiltInMaterialTypeNames[type]
                                                                              : nullptr);
}

COGLES2FixedPipelineRenderer::~COGLES2FixedPipelineRenderer() {
    // Cleared before the base destructor runs, so that the base does not treat this half-destroyed
    // object as a callback. A callback set from elsewhere stays.
    if (CallBack == static_cast<irr::video::IShaderConstantSetCallBack*>(this)) CallBack = nullptr;
    // Only the renderer that built a program deletes it; the base deletes the current one.
    if (!OwnsProgram) Program = 0;
    for (VariantProgram& other : mVariantPrograms) {
        // The current program can also be parked in the table. It is skipped because the base
        // deletes it, and a second deletion could hit a reused name. Without a GL interface no
        // call is made.
        if (other.mProgram != 0 && other.mProgram != Program && Gl()) Gl()->glDeleteProgram(other.mProgram);
        other.mProgram = 0;
    }
}

// Compiles the program for mProgramVariant, leaves it in use and sets the uniforms that do not
// change per draw. useVariantProgram relies on both effects.
void COGLES2FixedPipelineRenderer::buildProgram() {
    const std::string stem = std::string("/Shaders/COGLES2") + mKind.Stem;
    std::string definitions;
    // Only this material has variants, and they differ in the text put before the shader. Variant
    // 6 is binary 110, which gives ALPHA_FROM_VERTEX 0, ALPHA_FROM_TEXTURE 1 and WHITE_VERTICES 1.
    if (mKind.Feed == Constants::OneTextureBlend) {
        definitions = std::string("#define ALPHA_FROM_VERTEX ") + ((mProgramVariant & 1u) ? "1" : "0") +
                      "\n#define ALPHA_FROM_TEXTURE " + ((mProgramVariant & 2u) ? "1" : "0") +
                      "\n#define WHITE_VERTICES " + ((mProgramVariant & 4u) ? "1" : "0") + "\n";
    }
    initProgram((stem + ".vsh").c_str(), (stem + ".fsh").c_str(), definitions.c_str());
    // A program built here is this renderer's own, whatever it took over before.
    OwnsProgram = true;
    // Uniform calls write to the program in use, so it must be selected before the values below
    // are sent.
    Gl()->glUseProgram(Program);
    // A sampler uniform holds a texture unit number, not a texture. The values stay with the
    // program, so once per build is enough.
    const GLint units[2] = {0, 1};
    const int texture0 = FindUniform(mKind.Uniforms, mKind.UniformCount, "texture0");
    const int texture1 = FindUniform(mKind.Uniforms, mKind.UniformCount, "texture1");
    const int texScale = FindUniform(mKind.Uniforms, mKind.UniformCount, "uTexScale");
    if (texture0 >= 0) setUniform(static_cast<uint32_t>(texture0), &units[0]);
    if (texture1 >= 0) setUniform(static_cast<uint32_t>(texture1), &units[1]);
    // Gives the scale a neutral value until the first per-draw feed replaces it.
    if (texScale >= 0) {
        const float one = 1.0f;
        setUniform(static_cast<uint32_t>(texScale), &one);
    }
}

// Zero reports full support. The parallax material reports it without asking; the others need both
// program features and report 1 when either is absent.
irr::s32 COGLES2FixedPipelineRenderer::getRenderCapability() const {
    if (mKind.Feed == Constants::ParallaxMap) return 0;
    return Driver->queryFeature(irr::video::EVDF_ARB_FRAGMENT_PROGRAM_1) &&
                   Driver->queryFeature(irr::video::EVDF_ARB_VERTEX_PROGRAM_1)
               ? 0
               : 1;
}

// Prepares GL and the cached members for the draws that follow. The base runs first, so the
// bindings and blending below are laid over its state.
void COGLES2FixedPipelineRenderer::OnSetMaterial(const irr::video::SMaterial& material,
                                                 const irr::video::SMaterial& lastMaterial, bool resetAll,
                                                 irr::video::IMaterialRendererServices* services) {
    COGLES2SLMaterialRenderer::OnSetMaterial(material, lastMaterial, resetAll, services);
    // A reset counts as a type change, because GL state set for the previous material can then no
    // longer be relied on.
    const bool typeChanged = material.MaterialType != lastMaterial.MaterialType || resetAll;
    switch (mKind.TextureBinding) {
    case Binding::None:
        break;
    // Units from 1 up are emptied, so a texture of the previous two-layer material does not linger
    // there.
    case Binding::Layer0:
        Driver->forgetTextureUnitsFrom(1);
        Driver->bindTextureOrBlank(0, material.getTexture(0));
        break;
    case Binding::TwoLayers:
        Driver->forgetTextureUnitsFrom(2);
        Driver->bindTextureOrBlank(1, material.getTexture(1));
        Driver->bindTextureOrBlank(0, material.getTexture(0));
        Driver->setBasicRenderStates(material, lastMaterial, resetAll);
        // Leaves unit 1 selected after a type change, so later texture calls must choose their
        // unit themselves. The BaseThenUnits undo step returns to unit 0.
        if (typeChanged && Driver->queryFeature(irr::video::EVDF_MULTITEXTURE)) Gl()->glActiveTexture(GL_TEXTURE1);
        break;
    }
    // Added to each ambient channel later. An unlit material with ambient 0.2 thus sends 1.2,
    // while a lit one sends 0.2 unchanged.
    mLightingValue = material.Lighting ? 0.0f : 1.0f;
    const irr::video::ITexture* layer0 = material.getTexture(0);
    mRenderTargetTexture = layer0 && layer0->isRenderTarget();
    // A null layer or a texture of another class gives null here, and the row scale stays at 1.0,
    // which means no correction.
    const auto* stored = dynamic_cast<const COGLES2Texture*>(layer0);
    mStoredRowScale = stored ? stored->getStoredRowScale() : 1.0f;
    if (mKind.Feed == Constants::ParallaxMap) mHeightScale = material.MaterialTypeParam;
    // While type and parameter stay the same, the blend state, alpha threshold and variant from
    // the earlier call still apply and are not set again.
    if (mKind.Blending != Blend::None &&
        (typeChanged || !SameBits(material.MaterialTypeParam, lastMaterial.MaterialTypeParam))) {
        enableBlend(material);
    }
}

// Applies the blending of the description. For two of the modes it also stores a value from the
// material parameter: the alpha threshold or the program variant.
void COGLES2FixedPipelineRenderer::enableBlend(const irr::video::SMaterial& material) {
    Gl()->glEnable(GL_BLEND);
    switch (mKind.Blending) {
    case Blend::AddColor: Gl()->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case Blend::AlphaChannel:
        // The source factor is one, so the fragment's colour is added without being multiplied by
        // its alpha; only the target is weakened by it.
        Gl()->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        mAlphaThreshold = material.MaterialTypeParam;
        break;
    case Blend::VertexAlpha: Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    // The float parameter is a container for packed bits here, not a quantity. Alpha source 3
    // selects variant 3, and with white vertices (3 & 2) | 4 = 6. The possible results are 0 to 4
    // and 6.
    case Blend::FromParameter: {
        const BlendParameter blend = UnpackBlendParameter(material.MaterialTypeParam);
        const GLenum source = BlendFactor(blend.mSource);
        const GLenum destination = BlendFactor(blend.mDestination);
        Gl()->glBlendFunc(source, destination);
        // One and zero write the source as it is: the same pixels without reading the target,
        // which a software rasteriser pays for every fragment.
        if (source == GL_ONE && destination == GL_ZERO) Gl()->glDisable(GL_BLEND);
        // White vertices leave the vertex alpha out of the shader's text, so a material of white
        // vertices that names the vertex alpha among its sources draws with the program of one
        // that does not: one program fewer for the driver to link and compile, the same pixels.
        mVariant = blend.mWhiteVertices ? (blend.mAlphaSource & 2u) | 4u : blend.mAlphaSource & 3u;
        break;
    }
    case Blend::None: break;
    }
}

bool COGLES2FixedPipelineRenderer::OnRender(irr::video::IMaterialRendererServices* services, const SVertexLayout& layout) {
    // The variant was only chosen when the material was set; the swap happens here, before the
    // base uses Program and UniformInfo. After a failed initialisation no swap is tried.
    if (mKind.Feed == Constants::OneTextureBlend && !InitFailed) useVariantProgram();
    return COGLES2SLMaterialRenderer::OnRender(services, layout);
}

// Parks the current program under its variant, then takes the wanted one from the table or builds
// it on first use. Each variant is thus normally compiled once and afterwards only selected.
void COGLES2FixedPipelineRenderer::useVariantProgram() {
    // A matching variant without a program does not return here, but goes on to the build below.
    if (mVariant == mProgramVariant && Program != 0) return;
    // Must come before mProgramVariant changes, or the program would be filed under the wrong
    // variant.
    mVariantPrograms[mProgramVariant] = VariantProgram{Program, UniformInfo};
    mProgramVariant = mVariant;
    VariantProgram& wanted = mVariantPrograms[mVariant];
    Program = wanted.mProgram;
    // Uniform locations belong to one linked program, so the table of uniforms has to travel with
    // it.
    UniformInfo = wanted.mUniforms;
    if (Program != 0) {
        Gl()->glUseProgram(Program);
        return;
    }
    // Built and put in use; a failed build leaves no program, which the draw reports.
    buildProgram();
    // buildProgram fills only the current members, so the result is copied to the table for the
    // next switch back.
    wanted = VariantProgram{Program, UniformInfo};
}

// Undoes the state of this material before another takes over; the description decides how much,
// and some kinds leave the base step out.
void COGLES2FixedPipelineRenderer::OnUnsetMaterial() {
    switch (mKind.Unsetting) {
    case Unset::Base: COGLES2SLMaterialRenderer::OnUnsetMaterial(); break;
    case Unset::BlendOnly: Gl()->glDisable(GL_BLEND); break;
    // Meant for a kind that enables no blending in OnSetMaterial, so there is nothing to switch
    // off.
    case Unset::Nothing: break;
    case Unset::BaseThenBlend:
        COGLES2SLMaterialRenderer::OnUnsetMaterial();
        Gl()->glDisable(GL_BLEND);
        break;
    case Unset::BaseThenUnits:
        COGLES2SLMaterialRenderer::OnUnsetMaterial();
        if (Driver->queryFeature(irr::video::EVDF_MULTITEXTURE)) {
            Gl()->glActiveTexture(GL_TEXTURE1);
            // The last selection counts: unit 0 is active again for code that expects the default.
            Gl()->glActiveTexture(GL_TEXTURE0);
        }
        break;
    }
}

// The rightmost matrix applies first, so a vertex goes from object to world, then view, then clip
// space. Another order would give a different result.
irr::core::matrix4 COGLES2FixedPipelineRenderer::mvp() const {
    return Driver->getTransform(irr::video::ETS_PROJECTION) * Driver->getTransform(irr::video::ETS_VIEW) *
           Driver->getTransform(irr::video::ETS_WORLD);
}

irr::core::matrix4 COGLES2FixedPipelineRenderer::inverseWorld() const {
    irr::core::matrix4 inverse;
    // A world matrix scaled to zero on an axis has no inverse. Identity then keeps the constants
    // finite, and lights stay in world coordinates.
    if (!Driver->getTransform(irr::video::ETS_WORLD).getInverse(inverse)) inverse.makeIdentity();
    return inverse;
}

// Combines the layout's coordinate scale, the texture matrix and the row correction. A scale of 0
// is treated as 1 to avoid the division; a scale of 2048 turns a stored 1024 into 0.5.
irr::core::matrix4 COGLES2FixedPipelineRenderer::scaledTextureMatrix() const {
    const float scale = 1.0f / static_cast<float>(CurrentLayout.TCoordsScale ? CurrentLayout.TCoordsScale : 1);
    irr::core::matrix4 scaling;
    scaling.setScale(irr::core::vector3df(scale, scale, scale));
    // The scaling stands on the right and so applies first, which keeps offsets in the texture
    // matrix in units of the whole texture.
    irr::core::matrix4 texture = Driver->getTransform(irr::video::ETS_TEXTURE_0) * scaling;
    // A texture that stores fewer rows than its coordinates count: v scaled to the stored rows,
    // after every other transform of the coordinates.
    if (mStoredRowScale != 1.0f) {
        // Elements 1, 5, 9 and 13 produce v, and 13 is its offset. With a row scale of 0.75 a
        // final v of 1.0 becomes 0.75, so the offset shrinks along with the coordinate.
        for (int column = 0; column < 4; ++column) texture[4 * column + 1] *= mStoredRowScale;
    }
    return texture;
}

// Sends exactly two lights, with positions at firstPosition and the next index and colours at the
// two after that. The matrix is the inverse world, which takes positions into object space.
void COGLES2FixedPipelineRenderer::setLights(uint32_t firstPosition, const irr::core::matrix4& inverse) {
    const irr::u32 lightCount = Driver->getDynamicLightCount();
    for (irr::u32 k = 0; k < 2; ++k) {
        float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // An absent light keeps this black, so it adds no colour, yet it is still sent to
        // overwrite what an earlier draw left in the program.
        float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        irr::core::vector3df point(0.0f, 0.0f, 0.0f);
        if (lightCount > k) {
            const irr::video::SLight& light = Driver->getDynamicLight(k);
            point = light.Position;
            // The fourth component is not the usual 1: it carries the X of the light's direction
            // to the shader.
            position[3] = light.Direction.X;
            color[0] = light.DiffuseColor.r;
            color[1] = light.DiffuseColor.g;
            color[2] = light.DiffuseColor.b;
            // The alpha slot carries the inverse square of the radius: radius 10 gives 0.01. A
            // radius of 0 sends 0 instead of dividing by zero.
            color[3] = light.Radius != 0.0f ? 1.0f / (light.Radius * light.Radius) : 0.0f;
        }
        // Vertices are then lit in object space and need no world transform of their own for it.
        inverse.transformVect(point);
        position[0] = point.X;
        position[1] = point.Y;
        position[2] = point.Z;
        setUniform(firstPosition + k, position);
        // With firstPosition 1, the second light (k = 1) puts its position at index 2 and its
        // colour at index 4.
        setUniform(firstPosition + 2 + k, color);
    }
}

// Sends the per-draw uniforms, mixing driver state with what OnSetMaterial and enableBlend stored.
// It must therefore run after both, with the right program in use.
void COGLES2FixedPipelineRenderer::OnSetConstants(irr::video::IMaterialRendererServices*, irr::s32) {
    const irr::core::matrix4 modelViewProjection = mvp();
    // Every table in this file starts with the combined matrix, so this needs no case distinction.
    setUniform(kMvp, modelViewProjection.pointer());
    switch (mKind.Feed) {
    case Constants::Solid:
    case Constants::Lit: {
        setLights(kFirstLight, inverseWorld());
        const irr::video::SColorf& ambient = Driver->getAmbientLight();
        const float lightAmbient[4] = {ambient.r + mLightingValue, ambient.g + mLightingValue, ambient.b + mLightingValue,
                                       ambient.a + mLightingValue};
        setUniform(kLitAmbient, lightAmbient);
        // Index 7 is a matrix only in the solid table. In the lit table it is the second sampler,
        // which must keep its unit number.
        if (mKind.Feed == Constants::Solid) {
            irr::core::matrix4 texture = scaledTextureMatrix();
            if (mRenderTargetTexture) {
                // Render targets hold the frame bottom row first: v runs the other way.
                irr::core::matrix4 flip;
                // Negating v and adding 1 gives 1 - v, so 0.25 becomes 0.75. Standing on the right
                // of the product, the flip applies to the incoming coordinate first.
                flip[5] = -1.0f;
                flip[13] = 1.0f;
                texture = texture * flip;
            }
            setUniform(7, texture.pointer());
        }
        break;
    }
    case Constants::MvpOnly:
        break;
    case Constants::TexScale: {
        // The same scale as in scaledTextureMatrix, sent as a single number because this table has
        // no texture matrix.
        const float scale = 1.0f / static_cast<float>(CurrentLayout.TCoordsScale ? CurrentLayout.TCoordsScale : 1);
        setUniform(1, &scale);
        break;
    }
    case Constants::SphereMap:
        // The matrix is a temporary that lives until the end of this statement, so setUniform has
        // to finish with the pointer before it returns.
        setUniform(1, inverseWorld().pointer());
        break;
    case Constants::AddColor:
        setUniform(2, Driver->getTransform(irr::video::ETS_TEXTURE_0).pointer());
        break;
    case Constants::AlphaChannel:
        // Set by enableBlend, which runs only on a change; the member holds the threshold for the
        // draws in between.
        setUniform(2, &mAlphaThreshold);
        break;
    case Constants::NormalMap:
        setLights(kFirstLight, inverseWorld());
        break;
    case Constants::ParallaxMap: {
        // Computed once and used for both the lights and the eye, so both end up in the same
        // object space.
        const irr::core::matrix4 inverse = inverseWorld();
        setLights(kFirstLight, inverse);
        irr::core::matrix4 inverseView;
        if (!Driver->getTransform(irr::video::ETS_VIEW).getInverse(inverseView)) inverseView.makeIdentity();
        // The camera sits at the origin of view space. The inverse view takes that point to the
        // world, and the inverse world then takes it to object space.
        irr::core::vector3df eye(0.0f, 0.0f, 0.0f);
        inverseView.transformVect(eye);
        inverse.transformVect(eye);
        const float eyePosition[3] = {eye.X, eye.Y, eye.Z};
        setUniform(5, eyePosition);
        // A material parameter of 0 means not given and selects 0.02, so a height of exactly zero
        // cannot be requested.
        const float heightScale = mHeightScale != 0.0f ? mHeightScale : 0.02f;
        setUniform(8, &heightScale);
        break;
    }
    case Constants::OneTextureBlend:
        setUniform(2, scaledTextureMatrix().pointer());
        break;
    }
}

namespace {

// Stem, uniforms, take-over type, binding, blending, transparent, unsetting, feed, second texture.
const R::Kind kSolid{"Solid", ZAZI_UNIFORMS(kSolidUniforms), 0, R::Binding::Layer0, R::Blend::None, false,
                     R::Unset::Base, R::Constants::Solid, false};
// The one kind that ends by selecting unit 0 again, which pairs with unit 1 being left active by
// the two-layer binding.
const R::Kind kSolid2Layer{"Solid2Layer", ZAZI_UNIFORMS(kLitUniforms), 1, R::Binding::TwoLayers, R::Blend::None, false,
                           R::Unset::BaseThenUnits, R::Constants::Lit, true};
// Binding None leaves the textures to the base step, here and in the other kinds that use it.
const R::Kind kLightMap{"LightMap", ZAZI_UNIFORMS(kTwoTextureUniforms), 2, R::Binding::None, R::Blend::None, false,
                        R::Unset::Base, R::Constants::MvpOnly, true};
const R::Kind kLightMapAdd{"LightMapAdd", ZAZI_UNIFORMS(kTwoTextureUniforms), 3, R::Binding::None, R::Blend::None,
                           false, R::Unset::Base, R::Constants::MvpOnly, true};
const R::Kind kLightMapM2{"LightMapM2", ZAZI_UNIFORMS(kTwoTextureUniforms), 4, R::Binding::None, R::Blend::None, false,
                          R::Unset::Base, R::Constants::MvpOnly, true};
// Unlike its light map siblings, this kind uses the table with the coordinate scale, so feed and
// table have to be changed as a pair.
const R::Kind kLightMapM4{"LightMapM4", ZAZI_UNIFORMS(kTexScaleUniforms), 5, R::Binding::None, R::Blend::None, false,
                          R::Unset::Base, R::Constants::TexScale, true};
const R::Kind kLightMapLightning{"LightMapLightning", ZAZI_UNIFORMS(kLitUniforms), 6, R::Binding::TwoLayers,
                                 R::Blend::None, false, R::Unset::Base, R::Constants::Lit, true};
const R::Kind kLightMapLightningM2{"LightMapLightningM2", ZAZI_UNIFORMS(kLitUniforms), 7, R::Binding::TwoLayers,
                                   R::Blend::None, false, R::Unset::Base, R::Constants::Lit, true};
const R::Kind kLightMapLightningM4{"LightMapLightningM4", ZAZI_UNIFORMS(kLitUniforms), 8, R::Binding::TwoLayers,
                                   R::Blend::None, false, R::Unset::Base, R::Constants::Lit, true};
const R::Kind kDetailMap{"DetailMap", ZAZI_UNIFORMS(kTwoTextureUniforms), 9, R::Binding::None, R::Blend::None, false,
                         R::Unset::Base, R::Constants::MvpOnly, true};
const R::Kind kSphereMap{"SphereMap", ZAZI_UNIFORMS(kSphereMapUniforms), 10, R::Binding::None, R::Blend::None, false,
                         R::Unset::Base, R::Constants::SphereMap, false};
const R::Kind kReflection2Layer{"Reflection2Layer", ZAZI_UNIFORMS(kTwoTextureUniforms), 11, R::Binding::None,
                                R::Blend::None, false, R::Unset::Base, R::Constants::MvpOnly, true};
const R::Kind kTransparentAddColor{"TransparentAddColor", ZAZI_UNIFORMS(kAddColorUniforms), 12, R::Binding::Layer0,
                                   R::Blend::AddColor, true, R::Unset::BlendOnly, R::Constants::AddColor, false};
const R::Kind kTransparentAlphaChannel{"TransparentAlphaChannel", ZAZI_UNIFORMS(kAlphaChannelUniforms), 13,
                                       R::Binding::Layer0, R::Blend::AlphaChannel, true, R::Unset::BlendOnly,
                                       R::Constants::AlphaChannel, false};
// Counted as transparent although blending stays off, hence the empty undo step and the plain
// matrix feed.
const R::Kind kTransparentAlphaChannelRef{"TransparentAlphaChannelRef", ZAZI_UNIFORMS(kOneTextureUniforms), 14,
                                          R::Binding::Layer0, R::Blend::None, true, R::Unset::Nothing,
                                          R::Constants::MvpOnly, false};
const R::Kind kTransparentAlphaVertex{"TransparentAlphaVertex", ZAZI_UNIFORMS(kOneTextureUniforms), 15,
                                      R::Binding::Layer0, R::Blend::VertexAlpha, true, R::Unset::BlendOnly,
                                      R::Constants::MvpOnly, false};
const R::Kind kNormalMap{"NormalMap", ZAZI_UNIFORMS(kNormalMapUniforms), 17, R::Binding::None, R::Blend::None, false,
                         R::Unset::Base, R::Constants::NormalMap, true};
// Names the same take-over slot as the plain normal map. Once slot 17 holds a suitable renderer,
// its program is shared, and only binding, blending and undo differ.
const R::Kind kNormalMapTransparentAddColor{"NormalMapTransparentAddColor", ZAZI_UNIFORMS(kNormalMapUniforms), 17,
                                            R::Binding::Layer0, R::Blend::AddColor, true, R::Unset::BlendOnly,
                                            R::Constants::NormalMap, true};
// The add-colour pair, not the source-alpha pair: vertex alpha variants of the normal map
// blend like their add-colour sibling.
const R::Kind kNormalMapTransparentVertexAlpha{"NormalMapTransparentVertexAlpha", ZAZI_UNIFORMS(kNormalMapUniforms), 17,
                                               R::Binding::Layer0, R::Blend::AddColor, true, R::Unset::BlendOnly,
                                               R::Constants::NormalMap, true};
const R::Kind kParallaxMap{"ParallaxMap", ZAZI_UNIFORMS(kParallaxMapUniforms), 20, R::Binding::None, R::Blend::None,
                           false, R::Unset::Base, R::Constants::ParallaxMap, true};
// The only kind whose blending and program variant both come from the material parameter. Its undo
// step disables blending even when the factors had already switched it off.
const R::Kind kOneTextureBlend{"OneTextureBlend", ZAZI_UNIFORMS(kOneTextureBlendUniforms), 23, R::Binding::Layer0,
                               R::Blend::FromParameter, true, R::Unset::BaseThenBlend, R::Constants::OneTextureBlend,
                               false};

} // namespace

// Each built-in class is just a constructor that passes its description on; the behaviour stays in
// the shared base. A new material needs a description, a line below and a declared class.
#define ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(Name, kind)                                   \
    Name::Name(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem)                \
        : COGLES2FixedPipelineRenderer(driver, fileSystem, kind) {}

ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2SolidRenderer, kSolid)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2Solid2LayerRenderer, kSolid2Layer)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapRenderer, kLightMap)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapAddRenderer, kLightMapAdd)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapM2Renderer, kLightMapM2)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapM4Renderer, kLightMapM4)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapLightningRenderer, kLightMapLightning)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapLightningM2Renderer, kLightMapLightningM2)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2LightMapLightningM4Renderer, kLightMapLightningM4)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2DetailMapRenderer, kDetailMap)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2SphereMapRenderer, kSphereMap)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2Reflection2LayerRenderer, kReflection2Layer)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2TransparentAddColorRenderer, kTransparentAddColor)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2TransparentAlphaChannelRenderer, kTransparentAlphaChannel)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2TransparentAlphaChannelRendererRef, kTransparentAlphaChannelRef)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2TransparentAlphaVertexRenderer, kTransparentAlphaVertex)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2NormalMapRenderer, kNormalMap)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2NormalMapRendererTransparentAddColor, kNormalMapTransparentAddColor)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2NormalMapRendererTransparentVertexAlpha, kNormalMapTransparentVertexAlpha)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2ParallaxMapRenderer, kParallaxMap)
ZAZI_GLES2_BUILT_IN_CONSTRUCTOR(COGLES2OneTextureBlendRenderer, kOneTextureBlend)

#undef ZAZI_GLES2_BUILT_IN_CONSTRUCTOR

} // namespace Zazi::Engine3D
