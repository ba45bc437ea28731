/*
 * Keeps the engine's 3D drawing state and carries it into GL ES 2. setMaterial only records a
 * material and binds its textures; setRenderStates3DMode later applies the states that changed and
 * has the type's renderer prepare its shader for the draw. CurrentTexture, LastMaterial,
 * ResetRenderStates and CurrentRenderMode describe what GL holds and must stay in step with it, or
 * needed calls are skipped; invalidateRenderStates discards that knowledge. Material types are
 * positions in the renderer registry, so built-in renderers are created in a fixed order. A driver
 * built without a GL interface is never ready, and CreateOGLES2Driver returns null for it.
 */
#include "engine3d/video/COGLES2Driver.h"

#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/EngineLog.h"
#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES2FixedPipelineRenderer.h"
#include "engine3d/video/COGLES2Renderer2d.h"
#include "engine3d/video/COGLES2Texture.h"
#include "engine3d/video/COGLESExtensions.h"
#include "engine3d/video/EngineFormats.h"
#include "graphics/IOpenGLES20.h"

#include <IFileSystem.h>
#include <IMaterialRenderer.h>
#include <IReadFile.h>
#include <SIrrCreationParameters.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

// A null answer from GL becomes an empty text, since callers build a std::string from the result
// or walk it to its end.
const char* GlString(GLenum name) {
    const GLubyte* text = Gl()->glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

GLint GlInteger(GLenum name) {
    // GL writes nothing for a name it doesn't know, so such a query answers 0.
    GLint value = 0;
    Gl()->glGetIntegerv(name, &value);
    return value;
}

// The three clamping modes all become clamp to edge, as core GL ES 2 has no border colour.
// Mirroring falls back to plain repeat where it isn't available, and so does a mode not listed.
GLint WrapMode(irr::u8 mode, bool mirrorAvailable) {
    switch (mode) {
    case irr::video::ETC_CLAMP:
    case irr::video::ETC_CLAMP_TO_EDGE:
    case irr::video::ETC_CLAMP_TO_BORDER:
        return GL_CLAMP_TO_EDGE;
    case irr::video::ETC_MIRROR:
        return mirrorAvailable ? GL_MIRRORED_REPEAT : GL_REPEAT;
    default:
        return GL_REPEAT;
    }
}

} // namespace

// A name's position is the index of its flag in FeatureAvailable, the same index the kEXT_ and
// kOES_ constants use. Insert or remove a name only together with its constant, or later flags
// answer for the wrong extension.
const char* const COGLES2ExtensionHandler::kExtensionNames[kExtensionCount] = {
    "GL_AMD_compressed_3DC_texture", "GL_AMD_compressed_ATC_texture", "GL_AMD_performance_monitor",
    "GL_AMD_program_binary_Z400", "GL_APPLE_texture_format_BGRA8888", "GL_ARB_texture_env_combine",
    "GL_ARB_texture_env_dot3", "GL_EXT_multi_draw_arrays", "GL_EXT_texture_compression_dxt1",
    "GL_EXT_texture_filter_anisotropic", "GL_EXT_texture_format_BGRA8888", "GL_EXT_texture_type_2_10_10_10_REV",
    "GL_IMG_read_format", "GL_IMG_texture_compression_pvrtc", "GL_IMG_texture_env_enhanced_fixed_function",
    "GL_IMG_texture_format_BGRA8888", "GL_IMG_user_clip_planes", "GL_IMG_vertex_program", "GL_NV_fence",
    "GL_OES_blend_equation_separate", "GL_OES_blend_func_separate", "GL_OES_blend_subtract",
    "GL_OES_byte_coordinates", "GL_OES_compressed_ETC1_RGB8_texture", "GL_OES_compressed_paletted_texture",
    "GL_OES_depth24", "GL_OES_depth32", "GL_OES_depth_texture", "GL_OES_draw_texture", "GL_OES_EGL_image",
    "GL_OES_element_index_uint", "GL_OES_extended_matrix_palette", "GL_OES_fbo_render_mipmap",
    "GL_OES_fixed_point", "GL_OES_fragment_precision_high", "GL_OES_framebuffer_object",
    "GL_OES_get_program_binary", "GL_OES_mapbuffer", "GL_OES_matrix_get", "GL_OES_matrix_palette",
    "GL_OES_packed_depth_stencil", "GL_OES_point_size_array", "GL_OES_point_sprite", "GL_OES_query_matrix",
    "GL_OES_read_format", "GL_OES_rgb8_rgba8", "GL_OES_single_precision", "GL_OES_standard_derivatives",
    "GL_OES_stencil1", "GL_OES_stencil4", "GL_OES_stencil8", "GL_OES_stencil_wrap", "GL_OES_texture_3D",
    "GL_OES_texture_cube_map", "GL_OES_texture_env_crossbar", "GL_OES_texture_float",
    "GL_OES_texture_float_linear", "GL_OES_texture_half_float", "GL_OES_texture_half_float_linear",
    "GL_OES_texture_mirrored_repeat", "GL_OES_texture_npot", "GL_OES_vertex_half_float",
    "GL_OES_vertex_type_10_10_10_2", "GL_QCOM_driver_control", "GL_QCOM_performance_monitor_global_mode",
};

void COGLES2ExtensionHandler::initExtensions() {
    (void)GlString(GL_VERSION);
    // A fixed number, not read from GL; queryFeature compares it with 100.
    Version = 110;

    const std::string extensions = GlString(GL_EXTENSIONS);
    Log(extensions.c_str(), irr::ELL_INFORMATION);
    GlesExtensions::MarkAvailable(extensions, kExtensionNames, kExtensionCount, FeatureAvailable.data());

    const GLint units = GlInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    // Loops up to MaxTextureUnits index the material's layers, so the count is held to the
    // engine's limit: GL answering 16 where a material has 4 layers gives 4.
    MaxTextureUnits = static_cast<uint8_t>(std::min<GLint>(units, irr::video::MATERIAL_MAX_TEXTURES));
    MultiTextureExtension = true;
    MaxLights = static_cast<uint8_t>(units);
    MaxVertexTextureUnits = static_cast<uint8_t>(GlInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS));
    // The anisotropy limit is a valid name only with the extension; asking without it would raise
    // a GL error.
    if (FeatureAvailable[kEXT_texture_filter_anisotropic]) {
        MaxAnisotropy = static_cast<uint8_t>(GlInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT));
    }
    MaxTextureSize = static_cast<uint32_t>(GlInteger(GL_MAX_TEXTURE_SIZE));
    MaxUserClipPlanes = 6;
}

// Without a GL interface the constructor stops before its first GL call and leaves mReady unset,
// which callers read through isReady.
COGLES2Driver::COGLES2Driver(const irr::SIrrlichtCreationParameters& parameters, irr::io::IFileSystem* fileSystem)
    : DriverBase(fileSystem, parameters.WindowSize) {
    if (!Gl()) {
        Log("Error: graphics context pointer for gl2 is NULL. Make sure to set it properly in "
            "'IrrInitZaziBrasqInterface'.",
            irr::ELL_ERROR);
        return;
    }
    genericDriverInit(parameters.WindowSize, parameters.Stencilbuffer);
    // Set only after the whole set-up. addTextShaderMaterial and the destructor check it before
    // relying on GL.
    mReady = true;
}

COGLES2Driver::~COGLES2Driver() {
    // Textures delete their GL names: they go while the interface is still known.
    removeAllTextures();
    removeAllHardwareBuffers();
    // Gives up the reference taken when genericDriverInit created the 2D renderer.
    if (Renderer2d) Renderer2d->drop();
    Renderer2d = nullptr;
    // A driver that never became ready may have no interface to call, so both are checked.
    if (mReady && Gl()) Gl()->glUseProgram(0);
}

// The order matters: the limits are read before the loops that use them, and the material
// renderers exist before the first states are applied.
void COGLES2Driver::genericDriverInit(const irr::core::dimension2du& screenSize, bool stencilBuffer) {
    const char* version = GlString(GL_VERSION);
    mName = "";
    // Each byte is widened through unsigned char, so one above 127 stays positive: 0xE9 becomes
    // 233 instead of a sign-extended value.
    for (const char* c = version; *c; ++c) mName.append(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    Log(version, irr::ELL_INFORMATION);
    mVendorName = GlString(GL_VENDOR);
    Log(mVendorName.c_str(), irr::ELL_INFORMATION);

    CurrentTexture.fill(nullptr);
    // Fills in MaxTextureUnits, MaxTextureSize and the extension flags that the rest of the set-up
    // reads.
    initExtensions();
    StencilBuffer = stencilBuffer;
    mMaxTextureSize = {MaxTextureSize, MaxTextureSize};
    mMaxLights = MaxLights;
    Renderer2d = new COGLES2Renderer2d(this, mFileSystem);

    // Rows read back from GL start on 2-byte boundaries: three RGB pixels take 9 bytes and are
    // padded to 10, while 16-bit pixels need no padding.
    Gl()->glPixelStorei(GL_PACK_ALIGNMENT, 2);
    Gl()->glViewport(0, 0, static_cast<GLsizei>(screenSize.Width), static_cast<GLsizei>(screenSize.Height));
    setAmbientLight(irr::video::SColorf(0.0f, 0.0f, 0.0f, 0.0f));
    Gl()->glClearDepthf(1.0f);
    Gl()->glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    // Less-or-equal lets a second pass over the same geometry pass at equal depth.
    Gl()->glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are front faces, the opposite of GL's default; the culling in
    // setBasicRenderStates depends on this.
    Gl()->glFrontFace(GL_CW);
    // Counts down so that unit 0 is the active one when the loop ends.
    for (int unit = static_cast<int>(MaxTextureUnits) - 1; unit >= 0; --unit) {
        Gl()->glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        Gl()->glBindTexture(GL_TEXTURE_2D, 0);
    }

    UserClipPlanes.clear();
    createMaterialRenderers();
    // The material's states without its program: the program is built by the first draw with it.
    setMaterialStates3D();
    // setMaterialStates3D doesn't record the mode itself, so it is done here as in
    // setRenderStates3DMode.
    CurrentRenderMode = kRenderMode3D;
    setFog(irr::video::SColor(0, 255, 255, 255), irr::video::EFT_FOG_LINEAR, 50.0f, 100.0f, 0.01f, false, false);

    // Makes the first draw apply every state, even if its material equals the one just used.
    ResetRenderStates = true;
    Gl()->glUseProgram(0);
    SetVertexColorFormat(kColorBGRA);
}

void COGLES2Driver::createMaterialRenderers() {
    // Each registers itself under the next type, so the order here is the engine's material
    // type order; the registry keeps the only reference.
    irr::video::IMaterialRenderer* renderers[] = {
        new COGLES2SolidRenderer(this, mFileSystem),
        new COGLES2Solid2LayerRenderer(this, mFileSystem),
        new COGLES2LightMapRenderer(this, mFileSystem),
        new COGLES2LightMapAddRenderer(this, mFileSystem),
        new COGLES2LightMapM2Renderer(this, mFileSystem),
        new COGLES2LightMapM4Renderer(this, mFileSystem),
        new COGLES2LightMapLightningRenderer(this, mFileSystem),
        new COGLES2LightMapLightningM2Renderer(this, mFileSystem),
        new COGLES2LightMapLightningM4Renderer(this, mFileSystem),
        new COGLES2DetailMapRenderer(this, mFileSystem),
        new COGLES2SphereMapRenderer(this, mFileSystem),
        new COGLES2Reflection2LayerRenderer(this, mFileSystem),
        new COGLES2TransparentAddColorRenderer(this, mFileSystem),
        new COGLES2TransparentAlphaChannelRenderer(this, mFileSystem),
        new COGLES2TransparentAlphaChannelRendererRef(this, mFileSystem),
        new COGLES2TransparentAlphaVertexRenderer(this, mFileSystem),
        new COGLES2TransparentAlphaVertexRenderer(this, mFileSystem),
        new COGLES2NormalMapRenderer(this, mFileSystem),
        new COGLES2NormalMapRendererTransparentAddColor(this, mFileSystem),
        new COGLES2NormalMapRendererTransparentVertexAlpha(this, mFileSystem),
        new COGLES2ParallaxMapRenderer(this, mFileSystem),
        new COGLES2ParallaxMapRenderer(this, mFileSystem),
        new COGLES2ParallaxMapRenderer(this, mFileSystem),
        new COGLES2OneTextureBlendRenderer(this, mFileSystem),
    };
    // Each entry takes one type number, which is why some classes appear more than once; removing
    // a repeat would shift the types after it. For example, the one-texture blend is entry 23,
    // counting from 0.
    for (irr::video::IMaterialRenderer* renderer : renderers) renderer->drop();
}

// mShaderRenderers runs parallel to the registry and is indexed by type: type 24 grows it to 25
// entries. A renderer that isn't a COGLES2SLMaterialRenderer gets null there, and drawing then
// uses the general interface. A negative type from the base class is passed on with the list
// unchanged.
irr::s32 COGLES2Driver::addMaterialRenderer(irr::video::IMaterialRenderer* renderer, const irr::c8* name) {
    const irr::s32 type = DriverBase::addMaterialRenderer(renderer, name);
    if (type >= 0) {
        mShaderRenderers.resize(static_cast<size_t>(type) + 1, nullptr);
        mShaderRenderers[static_cast<size_t>(type)] = dynamic_cast<COGLES2SLMaterialRenderer*>(renderer);
    }
    return type;
}

void COGLES2Driver::setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) {
    DriverBase::setTransform(state, mat);
    // Set for every kind of transform, texture matrices included, without comparing the old value.
    Transformation3DChanged = true;
}

bool COGLES2Driver::queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const {
    return queryGlesFeature(feature, MultiTextureExtension, Version > 100, StencilBuffer);
}

bool COGLES2Driver::queryExtFeature(int32_t feature) const {
    return GlesExtensions::QueryExtFeature<COGLES2ExtensionHandler>(*this, feature);
}

bool COGLES2Driver::hasBGRAExtension() const { return GlesExtensions::HasBGRA<COGLES2ExtensionHandler>(*this); }

irr::video::ITexture* COGLES2Driver::createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                                  void* mipmapData) {
    return new COGLES2Texture(image, name, this, mipmapData);
}

// Works on a copy, so the override changes mMaterial and not the caller's material. LastMaterial
// stays as it is; its difference from mMaterial is what later triggers the state changes.
void COGLES2Driver::setMaterial(const irr::video::SMaterial& material) {
    mMaterial = material;
    mOverrideMaterial.apply(mMaterial);
    // Runs from the highest unit down, so unit 0 is handled last.
    for (int unit = static_cast<int>(MaxTextureUnits) - 1; unit >= 0; --unit) {
        const auto layer = static_cast<irr::u32>(unit);
        setActiveTexture(layer, mMaterial.getTexture(layer));
        setTransform(static_cast<irr::video::E_TRANSFORMATION_STATE>(irr::video::ETS_TEXTURE_0 + layer),
                     mMaterial.getTextureMatrix(layer));
    }
}

// Gives a unit without a texture the 2D renderer's blank one, so a shader sampling it doesn't read
// whatever was bound before. A unit beyond the limit is refused with no GL call.
bool COGLES2Driver::bindTextureOrBlank(irr::u32 unit, const irr::video::ITexture* texture) {
    if (texture) return setActiveTexture(unit, texture);
    if (unit >= MaxTextureUnits) return false;
    // The cache records no texture, so the next real texture on this unit binds again.
    Gl()->glActiveTexture(GL_TEXTURE0 + unit);
    CurrentTexture[unit] = nullptr;
    Gl()->glBindTexture(GL_TEXTURE_2D, Renderer2d ? Renderer2d->getBlankTexture() : 0);
    return true;
}

// Clears only the cache entries; the textures stay bound in GL. Units already empty are skipped,
// and if none had an entry the active unit isn't touched.
void COGLES2Driver::forgetTextureUnitsFrom(irr::u32 first) {
    bool forgot = false;
    for (irr::u32 unit = first; unit < MaxTextureUnits; ++unit) {
        if (!CurrentTexture[unit]) continue;
        forgetTextureUnit(unit);
        forgot = true;
    }
    // Texture parameters that follow go to the active unit: leave it where binds expect it.
    if (forgot) Gl()->glActiveTexture(GL_TEXTURE0);
}

bool COGLES2Driver::setActiveTexture(irr::u32 unit, const irr::video::ITexture* texture) {
    if (unit >= MaxTextureUnits) return false;
    // The cached case makes no GL call at all, so this method can't be relied on to make the unit
    // active.
    if (CurrentTexture[unit] == texture) return true;
    Gl()->glActiveTexture(GL_TEXTURE0 + unit);
    CurrentTexture[unit] = texture;
    // A null texture is only recorded: GL keeps the old binding, and the next real texture differs
    // from the cache and is bound.
    if (!texture) return true;
    // The cast below is valid only for textures of this driver, so others are turned away before
    // their GL name is read.
    if (!ownsTexture(texture)) return false;
    Gl()->glBindTexture(GL_TEXTURE_2D, static_cast<const COGLES2Texture*>(texture)->getTextureName());
    return true;
}

// Leaves the unit active; the caller selects another one if it needs to. The next setActiveTexture
// with a texture here binds it again.
void COGLES2Driver::forgetTextureUnit(irr::u32 unit) {
    Gl()->glActiveTexture(GL_TEXTURE0 + unit);
    CurrentTexture[unit] = nullptr;
}

// Filters and wrap modes are written on every call, because GL ES 2 keeps them in the texture
// object, and another material may have used the same texture with different ones. The remaining
// states are global and are written only on a difference or a full reset.
void COGLES2Driver::setBasicRenderStates(const irr::video::SMaterial& material,
                                         const irr::video::SMaterial& lastMaterial, bool resetAll) {
    const irr::u32 units = MultiTextureExtension ? MaxTextureUnits : std::min<irr::u32>(MaxTextureUnits, 1);
    for (irr::u32 i = 0; i < units; ++i) {
        if (MultiTextureExtension) Gl()->glActiveTexture(GL_TEXTURE0 + i);
        const irr::video::SMaterialLayer& layer = material.TextureLayer[i];
        const bool smooth = layer.BilinearFilter || layer.TrilinearFilter;
        const GLint magnification = smooth ? GL_LINEAR : GL_NEAREST;
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
        GLint minification = magnification;
        // A mipmap filter is chosen only for a texture that has its levels; without them GL treats
        // the texture as incomplete and it samples as black.
        if (layer.Texture && layer.Texture->hasMipMaps()) {
            // Trilinear wins when both flags are set: it blends between two levels, while bilinear
            // smooths within the nearest one.
            minification = layer.TrilinearFilter   ? GL_LINEAR_MIPMAP_LINEAR
                           : layer.BilinearFilter ? GL_LINEAR_MIPMAP_NEAREST
                                                  : GL_NEAREST_MIPMAP_NEAREST;
        }
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
        if (hasExtension(kEXT_texture_filter_anisotropic)) {
            // A layer value of 0 or 1 means no anisotropy. Larger values are capped by the
            // hardware limit, so 16 on a device with 8 gives 8.
            const float anisotropy = layer.AnisotropicFilter < 2
                                         ? 1.0f
                                         : static_cast<float>(std::min<irr::u32>(MaxAnisotropy, layer.AnisotropicFilter));
            Gl()->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        }
    }

    if (resetAll || material.ZBuffer != lastMaterial.ZBuffer) {
        static constexpr GLenum kDepthFunctions[] = {GL_LEQUAL,  GL_EQUAL,   GL_LESS,  GL_NOTEQUAL,
                                                     GL_GEQUAL,  GL_GREATER, GL_ALWAYS};
        // ECFN_NEVER switches the depth test off, so every fragment passes and, as GL ties the two
        // together, no depth is written either.
        if (material.ZBuffer == irr::video::ECFN_NEVER) {
            Gl()->glDisable(GL_DEPTH_TEST);
        } else if (material.ZBuffer <= 7) {
            Gl()->glEnable(GL_DEPTH_TEST);
            // Values 1 to 7 map to entries 0 to 6: 1 gives GL_LEQUAL and 7 GL_ALWAYS. Larger
            // values change nothing.
            Gl()->glDepthFunc(kDepthFunctions[material.ZBuffer - 1]);
        }
    }

    if (resetAll || material.ZWriteEnable != lastMaterial.ZWriteEnable) {
        const irr::s32 type = material.MaterialType;
        // These numbers are positions in createMaterialRenderers: 12 adds colour, 13 blends by
        // texture alpha, 15 and 16 by vertex alpha. Type 14, the alpha reference type, is left out
        // and may write depth. The listed types write it only when mAllowZWriteOnTransparent is
        // set.
        const bool transparentType = type == 12 || type == 13 || type == 15 || type == 16;
        Gl()->glDepthMask(material.ZWriteEnable && (mAllowZWriteOnTransparent || !transparentType) ? GL_TRUE
                                                                                                      : GL_FALSE);
    }

    if (resetAll || material.BackfaceCulling != lastMaterial.BackfaceCulling ||
        material.FrontfaceCulling != lastMaterial.FrontfaceCulling) {
        if (material.BackfaceCulling || material.FrontfaceCulling) {
            // With both flags set no triangle is drawn, though lines and points still are.
            Gl()->glCullFace(material.BackfaceCulling && material.FrontfaceCulling ? GL_FRONT_AND_BACK
                             : material.BackfaceCulling                            ? GL_BACK
                                                                                   : GL_FRONT);
            Gl()->glEnable(GL_CULL_FACE);
        } else {
            Gl()->glDisable(GL_CULL_FACE);
        }
    }

    if (resetAll || material.ColorMask != lastMaterial.ColorMask) {
        const irr::u8 mask = material.ColorMask;
        // A missing bit leaves that channel of the target as it was; a mask of ECP_ALPHA alone
        // writes only alpha.
        Gl()->glColorMask((mask & irr::video::ECP_RED) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_GREEN) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_BLUE) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_ALPHA) ? GL_TRUE : GL_FALSE);
    }

    if (resetAll || material.AntiAliasing != lastMaterial.AntiAliasing) {
        if (material.AntiAliasing & irr::video::EAAM_ALPHA_TO_COVERAGE) Gl()->glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        else if (lastMaterial.AntiAliasing & irr::video::EAAM_ALPHA_TO_COVERAGE)
            Gl()->glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }

    setWrapMode(material);

    // The loops above, setWrapMode's included, end on the highest unit; texture calls that follow
    // expect unit 0.
    if (MultiTextureExtension) Gl()->glActiveTexture(GL_TEXTURE0);
    if (resetAll) LastMaterial = mMaterial;
}

// Writes to the textures now bound, so it must run after the material's textures are in place.
// Changes the active unit and leaves resetting it to the caller.
void COGLES2Driver::setWrapMode(const irr::video::SMaterial& material) {
    const bool mirror = hasCoreOrExtension(kOES_texture_mirrored_repeat);
    const irr::u32 units = MultiTextureExtension ? MaxTextureUnits : std::min<irr::u32>(MaxTextureUnits, 1);
    for (irr::u32 i = 0; i < units; ++i) {
        if (MultiTextureExtension) Gl()->glActiveTexture(GL_TEXTURE0 + i);
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(material.TextureLayer[i].TextureWrapU, mirror));
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(material.TextureLayer[i].TextureWrapV, mirror));
    }
}

// Applies the states first, then lets the type's renderer prepare the draw. A shader renderer
// receives the whole vertex layout, any other one only its vertex type. A type outside the
// registry gets no OnRender call.
void COGLES2Driver::setRenderStates3DMode(const SVertexLayout& layout) {
    setMaterialStates3D();
    const irr::u32 rendererCount = getMaterialRendererCount();
    const auto type = static_cast<irr::u32>(mMaterial.MaterialType);
    if (COGLES2SLMaterialRenderer* shader = shaderRenderer(type)) {
        shader->OnRender(this, layout);
    } else if (type < rendererCount) {
        getMaterialRenderer(type)->OnRender(this, static_cast<irr::video::E_VERTEX_TYPE>(layout.VertexType));
    }
    // Written last, because setMaterialStates3D compares the old mode to notice a return from
    // another one.
    CurrentRenderMode = kRenderMode3D;
}

void COGLES2Driver::setMaterialStates3D() {
    bool apply = true;
    if (CurrentRenderMode != kRenderMode3D) {
        // The other mode may have left blending on, and an opaque material wouldn't switch it off;
        // the full reset covers the remaining states.
        Gl()->glDisable(GL_BLEND);
        ResetRenderStates = true;
    } else if (!ResetRenderStates && mMaterial == LastMaterial) {
        // Same material and nothing invalidated: GL already holds these states.
        apply = false;
    }
    const irr::u32 rendererCount = getMaterialRendererCount();
    // As an unsigned number a negative type becomes huge (-1 gives 4294967295), so the range
    // checks below also reject it.
    const auto type = static_cast<irr::u32>(mMaterial.MaterialType);
    if (apply) {
        const auto lastType = static_cast<irr::u32>(LastMaterial.MaterialType);
        // The old type cleans up before the new one sets its states; in the other order the
        // clean-up would undo them. Two materials of one type skip this step.
        if (type != lastType && lastType < rendererCount) getMaterialRenderer(lastType)->OnUnsetMaterial();
        if (type < rendererCount) {
            getMaterialRenderer(type)->OnSetMaterial(mMaterial, LastMaterial, ResetRenderStates, this);
        }
        LastMaterial = mMaterial;
        // Cleared only after OnSetMaterial has received it.
        ResetRenderStates = false;
    }
}

// Needed after GL has been changed without the driver's caches knowing. The next 3D set-up then
// applies everything, and textures are bound again even if they are the same ones.
void COGLES2Driver::invalidateRenderStates() {
    ResetRenderStates = true;
    // The clean-up at the next change of type therefore goes to the current material's type.
    LastMaterial = mMaterial;
    for (irr::u32 unit = 0; unit < MaxTextureUnits; ++unit) {
        if (CurrentTexture[unit]) forgetTextureUnit(unit);
    }
}

void COGLES2Driver::deleteAllDynamicLights() {
    DriverBase::deleteAllDynamicLights();
    RequestedLights.clear();
}

// The index returned is the position in RequestedLights, the one turnLightOn expects; the base
// class's own result isn't used. After deleteAllDynamicLights indices start at 0 again.
irr::s32 COGLES2Driver::addDynamicLight(const irr::video::SLight& light) {
    DriverBase::addDynamicLight(light);
    RequestedLights.push_back(RequestedLight{light, true});
    return static_cast<irr::s32>(RequestedLights.size() - 1);
}

void COGLES2Driver::turnLightOn(irr::s32 index, bool on) {
    // The sign is tested before the cast; indices outside the list are ignored. Only the wish is
    // recorded here.
    if (index >= 0 && static_cast<size_t>(index) < RequestedLights.size()) RequestedLights[index].DesireToBeOn = on;
}

void COGLES2Driver::setAmbientLight(const irr::video::SColorf& color) { mAmbientLight = color; }

bool COGLES2Driver::setClipPlane(irr::u32 index, const irr::core::plane3df& plane, bool enable) {
    // An index further past the end than one addresses no plane: refused rather than written
    // outside the list.
    if (index > UserClipPlanes.size()) return false;
    // An index equal to the count adds a plane: with two planes stored, 2 appends a third and 3 is
    // refused above. The values pushed are placeholders, overwritten just below.
    if (index == UserClipPlanes.size()) {
        UserClipPlanes.push_back(SUserClipPlane{irr::core::plane3df(irr::core::vector3df(0.0f, 1.0f, 0.0f), -0.0f), false});
    }
    UserClipPlanes[index].Plane = plane;
    UserClipPlanes[index].Enabled = enable;
    return true;
}

void COGLES2Driver::enableClipPlane(irr::u32 index, bool enable) {
    // A plane that setClipPlane hasn't created yet is ignored.
    if (index < MaxUserClipPlanes && index < UserClipPlanes.size()) UserClipPlanes[index].Enabled = enable;
}


// Refuses every call; the message points to the services object, through which vertex data is set
// up.
bool COGLES2Driver::setVertexPointer(const SVertexLayout*, const void*) {
    Log("Error: Please call services->setVertexPointer(), not VideoDriver->setVertexPointer().", irr::ELL_INFORMATION);
    return false;
}

// All ways of adding a shader material end here. The result is the new material type, or -1 when
// the driver isn't ready or the renderer didn't register itself.
irr::s32 COGLES2Driver::addTextShaderMaterial(const irr::c8* vertexText, const irr::c8* pixelText,
                                              irr::video::IShaderConstantSetCallBack* callback,
                                              irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) {
    if (!mReady) return -1;
    irr::s32 type = -1;
    // The constructor reports the type through its second argument, which stays -1 unless
    // registration succeeds.
    auto* renderer = new COGLES2SLMaterialRenderer(this, type, vertexText, pixelText, callback,
                                                   getMaterialRenderer(static_cast<irr::u32>(baseMaterial)), userData);
    // Drops the creator's reference: a registered renderer lives on through the registry, an
    // unregistered one is deleted here.
    renderer->drop();
    return type;
}

// Uses only the vertex and pixel sources; entry point names, shader profiles, the geometry stage
// and the shading language are ignored.
irr::s32 COGLES2Driver::addHighLevelShaderMaterial(
    const irr::c8* vertexShaderProgram, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE,
    const irr::c8* pixelShaderProgram, const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE, const irr::c8*, const irr::c8*,
    irr::video::E_GEOMETRY_SHADER_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::u32,
    irr::video::IShaderConstantSetCallBack* callback, irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData,
    irr::video::E_GPU_SHADING_LANGUAGE) {
    return addTextShaderMaterial(vertexShaderProgram, pixelShaderProgram, callback, baseMaterial, userData);
}

irr::s32 COGLES2Driver::addShaderMaterial(const irr::c8* vertexShaderProgram, const irr::c8* pixelShaderProgram,
                                          irr::video::IShaderConstantSetCallBack* callback,
                                          irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) {
    return addTextShaderMaterial(vertexShaderProgram, pixelShaderProgram, callback, baseMaterial, userData);
}

namespace {

// The whole file as text; empty without a file.
std::string ReadText(irr::io::IReadFile* file) {
    if (!file || file->getSize() <= 0) return std::string();
    std::string text(static_cast<size_t>(file->getSize()), '\0');
    // The caller's file may already have been read from, so reading starts at the beginning.
    file->seek(0);
    const irr::s32 read = file->read(text.data(), static_cast<irr::u32>(text.size()));
    // Keeps only what was really read: 80 bytes out of 100 leave 80 characters without trailing
    // zeros, and a failed read leaves an empty text.
    text.resize(read > 0 ? static_cast<size_t>(read) : 0u);
    return text;
}

// Owns the file it opens and drops it after reading. A file that can't be opened gives the same
// empty text as an empty name.
std::string ReadText(irr::io::IFileSystem* fileSystem, const irr::io::path& name) {
    if (!fileSystem || name.size() == 0) return std::string();
    irr::io::IReadFile* file = fileSystem->createAndOpenFile(name);
    std::string text = ReadText(file);
    if (file) file->drop();
    return text;
}

// Lets a missing or empty source reach the renderer as null. The pointer belongs to the string,
// which must outlive its use.
const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

} // namespace

irr::s32 COGLES2Driver::addHighLevelShaderMaterialFromFiles(
    const irr::io::path& vertexShaderProgramFileName, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE,
    const irr::io::path& pixelShaderProgramFileName, const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE,
    const irr::io::path&, const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE, irr::scene::E_PRIMITIVE_TYPE,
    irr::scene::E_PRIMITIVE_TYPE, irr::u32, irr::video::IShaderConstantSetCallBack* callback,
    irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData, irr::video::E_GPU_SHADING_LANGUAGE) {
    return addShaderMaterialFromFiles(vertexShaderProgramFileName, pixelShaderProgramFileName, callback, baseMaterial,
                                      userData);
}

// The geometry file is ignored like the other unused arguments.
irr::s32 COGLES2Driver::addHighLevelShaderMaterialFromFiles(
    irr::io::IReadFile* vertexShaderProgram, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE,
    irr::io::IReadFile* pixelShaderProgram, const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE, irr::io::IReadFile*,
    const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE,
    irr::u32, irr::video::IShaderConstantSetCallBack* callback, irr::video::E_MATERIAL_TYPE baseMaterial,
    irr::s32 userData, irr::video::E_GPU_SHADING_LANGUAGE) {
    return addShaderMaterialFromFiles(vertexShaderProgram, pixelShaderProgram, callback, baseMaterial, userData);
}

// The files stay the caller's and are not dropped here. The two local strings keep the source
// pointers valid until the renderer has been constructed.
irr::s32 COGLES2Driver::addShaderMaterialFromFiles(irr::io::IReadFile* vertexShaderProgram,
                                                   irr::io::IReadFile* pixelShaderProgram,
                                                   irr::video::IShaderConstantSetCallBack* callback,
                                                   irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) {
    const std::string vertex = ReadText(vertexShaderProgram);
    const std::string pixel = ReadText(pixelShaderProgram);
    return addTextShaderMaterial(TextOrNull(vertex), TextOrNull(pixel), callback, baseMaterial, userData);
}

// Reads through the driver's own file system; a file that can't be read passes on as a null
// source.
irr::s32 COGLES2Driver::addShaderMaterialFromFiles(const irr::io::path& vertexShaderProgramFileName,
                                                   const irr::io::path& pixelShaderProgramFileName,
                                                   irr::video::IShaderConstantSetCallBack* callback,
                                                   irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) {
    const std::string vertex = ReadText(mFileSystem, vertexShaderProgramFileName);
    const std::string pixel = ReadText(mFileSystem, pixelShaderProgramFileName);
    return addTextShaderMaterial(TextOrNull(vertex), TextOrNull(pixel), callback, baseMaterial, userData);
}

// The caller receives the only reference made here. A driver that found no GL interface is dropped
// at once, so callers see null and never a half-built driver.
irr::video::IVideoDriver* CreateOGLES2Driver(const SZaziCreationParameters& parameters, irr::io::IFileSystem* fileSystem) {
    auto* driver = new COGLES2Driver(parameters.Stock, fileSystem);
    if (!driver->isReady()) {
        driver->drop();
        return nullptr;
    }
    return driver;
}

// Only hands over the creator function under this driver's type number; no driver is built and no
// GL is touched here.
void RegisterOGLES2Driver() { SetDriverCreator(COGLES2Driver::kDriverType, &CreateOGLES2Driver); }

} // namespace Zazi::Engine3D
