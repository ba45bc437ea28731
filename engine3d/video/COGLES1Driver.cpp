/*
 * Implements Irrlicht's video driver on the fixed-function pipeline of OpenGL ES 1.x, with GL
 * reached through Gl11(). Setters such as setTransform and setMaterial store what the caller
 * wants. The setRenderStates3DMode and setRenderStates2DMode methods then bring GL into line with
 * it before drawing, and the 3D one goes through the material renderer registered for the
 * material's type. To save GL calls the driver remembers what it last sent in LastMaterial,
 * CurrentTexture and CurrentRenderMode. These are only right while nobody else changes GL state,
 * and ResetRenderStates makes the next 3D set-up send everything again.
 */
#include "engine3d/video/COGLES1Driver.h"

#include "engine3d/EngineLog.h"
#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/video/COGLES1Gl.h"
#include "engine3d/video/COGLES1MaterialRenderer.h"
#include "engine3d/video/COGLES1Texture.h"
#include "engine3d/video/COGLESExtensions.h"
#include "engine3d/video/EngineFormats.h"

#include <IMaterialRenderer.h>
#include <SIrrCreationParameters.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Zazi::Engine3D {

using Gles1::Gl11;

namespace {

// glGetString gives null on an error, for instance with no current context. Callers here take the
// length of the text or walk it, so null becomes an empty text.
const char* GlString(GLenum name) {
    const GLubyte* text = Gl11()->glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A context that does not know the name leaves the value as it was: the fallback.
GLint GlInteger(GLenum name, GLint fallback = 0) {
    GLint value = fallback;
    Gl11()->glGetIntegerv(name, &value);
    return value;
}

// The version number at the start of the text, read without the C locale's help: digits, a
// point, digits.
float ReadVersionNumber(const char* text) {
    // For "1.1 build" whole becomes 1, the point is stepped over, fraction becomes 0.1 and the
    // space ends the loop: 1.1. A text that starts with no digit gives 0, and one without a point
    // gives the whole part alone.
    float whole = 0.0f;
    while (*text >= '0' && *text <= '9') whole = whole * 10.0f + static_cast<float>(*text++ - '0');
    if (*text != '.') return whole;
    ++text;
    float scale = 0.1f;
    float fraction = 0.0f;
    while (*text >= '0' && *text <= '9') {
        fraction += scale * static_cast<float>(*text++ - '0');
        scale *= 0.1f;
    }
    return whole + fraction;
}

// GL takes material colours as four floats in the order red, green, blue, alpha, whatever order
// SColor packs its bytes in. A byte of 255 becomes 1.0 and 51 becomes 0.2.
void GlColor(GLenum face, GLenum name, irr::video::SColor color) {
    constexpr float kInverse255 = 1.0f / 255.0f;
    const GLfloat values[4] = {static_cast<float>(color.getRed()) * kInverse255,
                               static_cast<float>(color.getGreen()) * kInverse255,
                               static_cast<float>(color.getBlue()) * kInverse255,
                               static_cast<float>(color.getAlpha()) * kInverse255};
    Gl11()->glMaterialfv(face, name, values);
}

void GlLightColor(GLenum light, GLenum name, const irr::video::SColorf& color) {
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    Gl11()->glLightfv(light, name, values);
}

// range holds the lowest value, then the highest, as GL reports its size ranges. With a range of 1
// to 64 a value of 0 gives 1 and 100 gives 64.
float Clamp(float value, const float range[2]) { return std::min(std::max(value, range[0]), range[1]); }

// Maps an Irrlicht clamp mode to one ES 1 can take. There is no border clamp here, so the three
// plain clamps all end at the edge. Without the mirror extension a mirrored repeat falls back to a
// plain repeat, and a mirrored clamp to an edge clamp, which keeps the half of the behaviour that
// is left. Repeat and unknown values take the default.
GLint WrapMode(irr::u8 mode, bool mirrorAvailable) {
    switch (mode) {
    case irr::video::ETC_CLAMP:
    case irr::video::ETC_CLAMP_TO_EDGE:
    case irr::video::ETC_CLAMP_TO_BORDER:
        return GL_CLAMP_TO_EDGE;
    case irr::video::ETC_MIRROR:
        return mirrorAvailable ? GL_MIRRORED_REPEAT_OES : GL_REPEAT;
    case irr::video::ETC_MIRROR_CLAMP:
    case irr::video::ETC_MIRROR_CLAMP_TO_EDGE:
    case irr::video::ETC_MIRROR_CLAMP_TO_BORDER:
        return mirrorAvailable ? GL_MIRRORED_REPEAT_OES : GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// Element 12 is the x translation in the column order that glLoadMatrixf reads. Works on a copy,
// so the caller's matrix keeps its sign.
irr::core::matrix4 WithNegatedElement12(const irr::core::matrix4& matrix) {
    irr::core::matrix4 result = matrix;
    result[12] = -result[12];
    return result;
}

} // namespace

// A name's position is its index in FeatureAvailable, and the kEXT, kIMG and kOES constants are
// used as those indices. Adding, removing or moving a name therefore means the same change to the
// constants, or a test for one extension answers for another.
const char* const COGLES1ExtensionHandler::kExtensionNames[kExtensionCount] = {
    "GL_AMD_compressed_3DC_texture", "GL_AMD_compressed_ATC_texture", "GL_AMD_performance_monitor",
    "GL_AMD_program_binary_Z400", "GL_APPLE_texture_2D_limited_npot", "GL_APPLE_texture_format_BGRA8888",
    "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3", "GL_EXT_blend_minmax", "GL_EXT_discard_framebuffer",
    "GL_EXT_multi_draw_arrays", "GL_EXT_read_format_bgra", "GL_EXT_texture_compression_dxt1",
    "GL_EXT_texture_filter_anisotropic", "GL_EXT_texture_format_BGRA8888", "GL_EXT_texture_lod_bias",
    "GL_EXT_texture_type_2_10_10_10_REV", "GL_IMG_program_binary", "GL_IMG_read_format", "GL_IMG_shader_binary",
    "GL_IMG_texture_compression_pvrtc", "GL_IMG_texture_env_enhanced_fixed_function",
    "GL_IMG_texture_format_BGRA8888", "GL_IMG_user_clip_plane", "GL_IMG_vertex_program", "GL_NV_fence",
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
    "GL_OES_vertex_type_10_10_10_2", "GL_QCOM_driver_control", "GL_QCOM_extended_get", "GL_QCOM_extended_get2",
    "GL_QCOM_perfmon_global_mode", "GL_QCOM_writeonly_rendering", "GL_SUN_multi_draw_arrays",
};

// Fills the limits and flags that the rest of the driver reads without checking again. It needs a
// current GL context, and it has to run before anything sized or bounded by MaxTextureUnits,
// MaxLights or MaxUserClipPlanes.
void COGLES1ExtensionHandler::initExtensions() {
    // "OpenGL ES-CM 1.1 ...": the profile letter at 11, the number from 13.
    const char* version = GlString(GL_VERSION);
    const size_t versionLength = std::strlen(version);
    CommonProfile = versionLength > 11 && version[11] == 'M';
    const float number = versionLength > 13 ? ReadVersionNumber(version + 13) : 0.0f;
    const float whole = std::floor(number);
    // Packs the version as major times 100 plus minor: 1.1 gives 100 + 1 = 101, and 1.0 gives 100.
    // Adding 0.5 before the floor rounds the minor digit, since 1.1 - 1 in floats may come out
    // just under 0.1. Tests for ES 1.1 elsewhere read Version > 100.
    Version = static_cast<uint16_t>(whole * 100.0f + std::floor((number - whole) * 10.0f + 0.5f));

    const std::string extensions = GlString(GL_EXTENSIONS);
    Log(extensions.c_str(), irr::ELL_INFORMATION);
    // Some drivers report the clip-plane extension with a final s.
    if (extensions.find("GL_IMG_user_clip_planes") != std::string::npos) FeatureAvailable[kIMG_user_clip_plane] = true;
    GlesExtensions::MarkAvailable(extensions, kExtensionNames, kExtensionCount, FeatureAvailable.data());

    const auto units = static_cast<uint32_t>(GlInteger(GL_MAX_TEXTURE_UNITS));
    // Four is also the number of texture matrix states that setTransform handles, so a device
    // reporting 8 units is used as if it had 4.
    MaxTextureUnits = static_cast<uint8_t>(std::min<uint32_t>(units, 4));
    MultiTextureExtension = true;
    MaxLights = static_cast<uint8_t>(GlInteger(GL_MAX_LIGHTS));
    if (FeatureAvailable[kEXT_texture_filter_anisotropic]) {
        MaxAnisotropy = static_cast<uint8_t>(GlInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, MaxAnisotropy));
    }
    // The present value goes in as the fallback, so a context that does not know this name keeps
    // the default the handler started with.
    MaxIndices = static_cast<uint32_t>(GlInteger(Gles1::kMaxElementsIndices, static_cast<GLint>(MaxIndices)));
    MaxTextureSize = static_cast<uint32_t>(GlInteger(GL_MAX_TEXTURE_SIZE, static_cast<GLint>(MaxTextureSize)));
    if (FeatureAvailable[kEXT_texture_lod_bias]) Gl11()->glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS_EXT, &MaxTextureLODBias);
    // User clip planes came into the core with ES 1.1. On 1.0 they need the extension, and without
    // it the limit is not asked for.
    if (Version > 100 || FeatureAvailable[kIMG_user_clip_plane]) {
        MaxUserClipPlanes = static_cast<uint8_t>(GlInteger(GL_MAX_CLIP_PLANES));
    }
    Gl11()->glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, DimAliasedLine);
    Gl11()->glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, DimAliasedPoint);
    Gl11()->glGetFloatv(GL_SMOOTH_LINE_WIDTH_RANGE, DimSmoothedLine);
    Gl11()->glGetFloatv(GL_SMOOTH_POINT_SIZE_RANGE, DimSmoothedPoint);
}

// ---- Creation ----------------------------------------------------------------------------------

COGLES1Driver::COGLES1Driver(const irr::SIrrlichtCreationParameters& parameters, irr::io::IFileSystem* fileSystem)
    : DriverBase(fileSystem, parameters.WindowSize), AntiAlias(parameters.AntiAlias) {
    // Every step of the set-up talks to GL: without the interface there is no driver.
    if (!Gl11()) {
        Log("Error: graphics context pointer for gl1 is NULL. Make sure to set it properly in "
            "'IrrInitZaziBrasqInterface'.",
            irr::ELL_ERROR);
        // Leaving here keeps mReady unset. A constructor has no result to return, so
        // CreateOGLES1Driver asks isReady and drops the object.
        return;
    }
    genericDriverInit(parameters.WindowSize, parameters.Stencilbuffer);
    mReady = true;
}

COGLES1Driver::~COGLES1Driver() {
    // Textures and buffers delete their GL names: they go while the interface is still known.
    removeAllHardwareBuffers();
    removeAllTextures();
}

// Sets GL and the driver's remembered state to one known start. The order matters: limits first,
// then the containers sized by them, then the transforms that read those containers, then the
// material renderers, and only then the first 3D set-up.
void COGLES1Driver::genericDriverInit(const irr::core::dimension2du& screenSize, bool stencilBuffer) {
    const char* version = GlString(GL_VERSION);
    Name = "";
    // The cast to unsigned char keeps bytes above 127 from being sign-extended into huge wide
    // characters.
    for (const char* c = version; *c; ++c) Name.append(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    Log(version, irr::ELL_INFORMATION);
    VendorName = GlString(GL_VENDOR);
    Log(VendorName.c_str(), irr::ELL_INFORMATION);

    CurrentTexture.fill(nullptr);
    // Everything below that uses a limit depends on this call, from the texture size to the loops
    // over units.
    initExtensions();
    StencilBuffer = stencilBuffer;
    mMaxTextureSize = {MaxTextureSize, MaxTextureSize};
    mMaxLights = MaxLights;

    // GL pads rows read back to a multiple of 4 bytes by default. With 1 they are tightly packed:
    // 5 pixels of 3 bytes take 15 bytes a row, not 16.
    Gl11()->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl11()->glViewport(0, 0, static_cast<GLsizei>(screenSize.Width), static_cast<GLsizei>(screenSize.Height));

    // Sized before the transform loop below, because setTransform looks up UserClipPlaneEnabled
    // for every plane as soon as the view is set.
    UserClipPlane.assign(MaxUserClipPlanes, irr::core::plane3df(irr::core::vector3df(0.0f, 1.0f, 0.0f), -0.0f));
    UserClipPlaneEnabled.assign(MaxUserClipPlanes, false);

    for (irr::s32 state = 0; state < irr::video::ETS_COUNT; ++state) {
        setTransform(static_cast<irr::video::E_TRANSFORMATION_STATE>(state), irr::core::IdentityMatrix);
    }
    setAmbientLight(irr::video::SColorf(0.0f, 0.0f, 0.0f, 0.0f));
    Gl11()->glClearDepthf(1.0f);

    Gl11()->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    Gl11()->glHint(GL_GENERATE_MIPMAP_HINT, GL_FASTEST);
    Gl11()->glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    Gl11()->glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    Gl11()->glDepthFunc(GL_LEQUAL);
    // Irrlicht's front faces wind clockwise while GL's default is counter-clockwise. The culling
    // choices in setBasicRenderStates rely on this setting.
    Gl11()->glFrontFace(GL_CW);
    // Counting down leaves unit 0 active at the end, which is the unit that code working on a
    // single texture expects.
    for (int unit = static_cast<int>(MaxTextureUnits) - 1; unit >= 0; --unit) {
        Gl11()->glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        Gl11()->glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Has to come before setRenderStates3DMode, which finds the renderer by material type and
    // skips any type not registered yet.
    createMaterialRenderers();
    setRenderStates3DMode();

    Gl11()->glAlphaFunc(GL_GREATER, 0.0f);
    irr::video::SColor fogColor;
    irr::video::E_FOG_TYPE fogType;
    irr::f32 fogStart;
    irr::f32 fogEnd;
    irr::f32 fogDensity;
    bool pixelFog;
    bool rangeFog;
    // The base class already holds fog values, but GL has not seen them. Reading them and setting
    // them again unchanged sends them through this driver's setFog.
    getFog(fogColor, fogType, fogStart, fogEnd, fogDensity, pixelFog, rangeFog);
    setFog(fogColor, fogType, fogStart, fogEnd, fogDensity, pixelFog, rangeFog);

    // (u, v) -> (u, 1 - v): render targets hold the frame bottom row first.
    TextureFlipMatrix.makeIdentity();
    TextureFlipMatrix[1] = -0.0f;
    TextureFlipMatrix[4] = -0.0f;
    TextureFlipMatrix[5] = -1.0f;
    TextureFlipMatrix[9] = 1.0f;

    // The 3D set-up above cleared this flag. Raising it again makes the first real draw send every
    // state instead of trusting comparisons with LastMaterial.
    ResetRenderStates = true;
    // GL ES 1 colour arrays take the bytes R, G, B, A.
    SetVertexColorFormat(kColorRGBA);
}

void COGLES1Driver::createMaterialRenderers() {
    // The registration index is the material type.
    auto add = [this](irr::video::IMaterialRenderer* renderer, irr::u32 times) {
        for (irr::u32 i = 0; i < times; ++i) {
            // The count before adding is the index the renderer is about to get, so the name is
            // looked up with the same number.
            const irr::u32 type = getMaterialRendererCount();
            addMaterialRenderer(renderer, irr::video::sBuiltInMaterialTypeNames[type]);
        }
        // Gives up the reference that came from new. With 7 as times, seven types share one
        // object, which lives on through the references the registration holds.
        renderer->drop();
    };
    add(new COGLES1MaterialRenderer_SOLID(this), 1);
    add(new COGLES1MaterialRenderer_SOLID_2_LAYER(this), 1);
    add(new COGLES1MaterialRenderer_LIGHTMAP(this), 7);
    add(new COGLES1MaterialRenderer_DETAIL_MAP(this), 1);
    add(new COGLES1MaterialRenderer_SPHERE_MAP(this), 1);
    add(new COGLES1MaterialRenderer_REFLECTION_2_LAYER(this), 1);
    add(new COGLES1MaterialRenderer_TRANSPARENT_ADD_COLOR(this), 1);
    add(new COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(this), 1);
    add(new COGLES1MaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(this), 1);
    add(new COGLES1MaterialRenderer_TRANSPARENT_VERTEX_ALPHA(this), 1);
    add(new COGLES1MaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(this), 1);
    // The normal-map and parallax-map types draw as solid, each with its own object.
    for (int i = 0; i < 6; ++i) add(new COGLES1MaterialRenderer_SOLID(this), 1);
    add(new COGLES1MaterialRenderer_ONETEXTURE_BLEND(this), 1);
}

// ---- Features ----------------------------------------------------------------------------------

bool COGLES1Driver::queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const {
    // Version > 100 stands for ES 1.1 or later, by the packing done in initExtensions.
    return queryGlesFeature(feature, MultiTextureExtension, Version > 100, StencilBuffer);
}

bool COGLES1Driver::queryExtFeature(int32_t feature) const {
    return GlesExtensions::QueryExtFeature<COGLES1ExtensionHandler>(*this, feature);
}

bool COGLES1Driver::hasBGRAExtension() const { return GlesExtensions::HasBGRA<COGLES1ExtensionHandler>(*this); }

irr::video::ITexture* COGLES1Driver::createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                                  void* mipmapData) {
    return new COGLES1Texture(image, name, this, mipmapData);
}

// ---- Transforms and materials ------------------------------------------------------------------

void COGLES1Driver::loadModelView() {
    Gl11()->glMatrixMode(GL_MODELVIEW);
    // The product applies the world matrix to a vertex first and the view after it. GL has a
    // single model-view matrix, so a change to either one means loading both again.
    Gl11()->glLoadMatrixf((mTransforms[irr::video::ETS_VIEW] * mTransforms[irr::video::ETS_WORLD]).pointer());
}

void COGLES1Driver::loadProjection() {
    Gl11()->glMatrixMode(GL_PROJECTION);
    // The sign of the x translation is turned only in what GL receives, and mTransforms keeps the
    // caller's matrix. A projection with 0 in that place, such as a centred perspective, is not
    // affected.
    Gl11()->glLoadMatrixf(WithNegatedElement12(mTransforms[irr::video::ETS_PROJECTION]).pointer());
}

// Stores a matrix and sends it to GL at once. A state outside the enum's range is ignored.
void COGLES1Driver::setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) {
    if (state < 0 || state >= irr::video::ETS_COUNT) return;
    // The base call comes first because loadModelView and loadProjection read mTransforms, not
    // mat.
    DriverBase::setTransform(state, mat);
    // setRenderStates2DMode tests this flag. GL now holds a 3D matrix where a 2D draw may have
    // left its own, so the next 2D draw has to load its matrices again.
    Transformation3DChanged = true;
    switch (state) {
    case irr::video::ETS_VIEW:
    case irr::video::ETS_WORLD:
        loadModelView();
        // Clip planes are given in world space; they follow the new view.
        for (irr::u32 i = 0; i < MaxUserClipPlanes; ++i) {
            if (!UserClipPlaneEnabled[i]) continue;
            // GL fixes a plane in eye space with the model-view matrix current at the call. That
            // is why the equation is sent again after loadModelView, and only for planes that are
            // switched on.
            const irr::core::plane3df& plane = UserClipPlane[i];
            const GLfloat equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
            Gl11()->glClipPlanef(GL_CLIP_PLANE0 + i, equation);
        }
        break;
    case irr::video::ETS_PROJECTION:
        loadProjection();
        break;
    case irr::video::ETS_TEXTURE_0:
    case irr::video::ETS_TEXTURE_1:
    case irr::video::ETS_TEXTURE_2:
    case irr::video::ETS_TEXTURE_3: {
        const irr::u32 unit = static_cast<irr::u32>(state - irr::video::ETS_TEXTURE_0);
        // A matrix for a unit the device lacks is kept by the base class but never sent.
        if (unit >= MaxTextureUnits) break;
        if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0 + unit);
        Gl11()->glMatrixMode(GL_TEXTURE);
        // The texture comes from mMaterial, so the material has to be in place before its texture
        // matrices are set. A render target needs the flip multiplied in even when mat is the
        // identity, hence this test ahead of the shortcut.
        const irr::video::ITexture* texture = mMaterial.getTexture(unit);
        if (texture && texture->isRenderTarget()) Gl11()->glLoadMatrixf((mat * TextureFlipMatrix).pointer());
        else if (mat.isIdentity()) Gl11()->glLoadIdentity();
        else Gl11()->glLoadMatrixf(mat.pointer());
        break;
    }
    default:
        break;
    }
}

// Takes the material for the next draws but sends only its texture matrices. The other states wait
// for setRenderStates3DMode, which compares mMaterial with LastMaterial.
void COGLES1Driver::setMaterial(const irr::video::SMaterial& material) {
    mMaterial = material;
    // Overrides go into the driver's copy, so the caller's material stays as it was, and they come
    // before the loop so that overridden layers are the ones used.
    mOverrideMaterial.apply(mMaterial);
    // Texture animations have already written the layers' matrices when the material comes
    // from a mesh buffer; the renderers bind the textures themselves.
    for (int unit = static_cast<int>(MaxTextureUnits) - 1; unit >= 0; --unit) {
        const auto layer = static_cast<irr::u32>(unit);
        setTransform(static_cast<irr::video::E_TRANSFORMATION_STATE>(irr::video::ETS_TEXTURE_0 + layer),
                     mMaterial.getTextureMatrix(layer));
    }
}

// Binds a texture to a unit, or switches the unit off for null. Returns false for a unit out of
// range or a texture that another driver made. On return after a change the given unit is the
// active one, and setBasicRenderStates goes back to unit 0.
bool COGLES1Driver::setActiveTexture(irr::u32 unit, const irr::video::ITexture* texture) {
    if (unit >= MaxTextureUnits) return false;
    // An unchanged unit costs no GL call. While ResetRenderStates is set the remembered texture
    // may not be what GL has, so the shortcut is not taken.
    if (!ResetRenderStates && CurrentTexture[unit] == texture) return true;
    if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0 + unit);
    CurrentTexture[unit] = texture;
    if (!texture) {
        Gl11()->glDisable(GL_TEXTURE_2D);
        return true;
    }
    // The cast below is only valid for a texture this driver created. One from another driver
    // would have no GL name to read.
    if (!ownsTexture(texture)) {
        Gl11()->glDisable(GL_TEXTURE_2D);
        return false;
    }
    Gl11()->glEnable(GL_TEXTURE_2D);
    Gl11()->glBindTexture(GL_TEXTURE_2D, static_cast<const COGLES1Texture*>(texture)->getTextureName());
    return true;
}

// Does nothing for a unit already remembered as off, unless a full reset is pending. The bound is
// the size of CurrentTexture, since the unit indexes it.
void COGLES1Driver::disableTextureUnit(irr::u32 unit) {
    if (unit >= CurrentTexture.size()) return;
    if (!ResetRenderStates && !CurrentTexture[unit]) return;
    if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0 + unit);
    CurrentTexture[unit] = nullptr;
    Gl11()->glDisable(GL_TEXTURE_2D);
}

void COGLES1Driver::disableTextureUnitsFrom(irr::u32 unit) {
    for (irr::u32 u = unit; u < MaxTextureUnits; ++u) disableTextureUnit(u);
}

// Sends the states common to all materials. Those that belong to the GL context go out only when
// they differ from lastMaterial or on resetAll. Filters and wrap modes belong to the bound texture
// object, so textures must be bound with setActiveTexture before this call, or the settings land
// on the previous ones.
void COGLES1Driver::setBasicRenderStates(const irr::video::SMaterial& material,
                                         const irr::video::SMaterial& lastMaterial, bool resetAll) {
    if (resetAll || material.ColorMaterial != lastMaterial.ColorMaterial) {
        // Colour material in ES 1 drives ambient and diffuse together and cannot be pointed at one
        // of them, so only the combined mode switches it on.
        if (material.ColorMaterial == irr::video::ECM_DIFFUSE_AND_AMBIENT) Gl11()->glEnable(GL_COLOR_MATERIAL);
        else Gl11()->glDisable(GL_COLOR_MATERIAL);
    }

    // A change of ColorMaterial also counts here. While vertex colours drive ambient and diffuse
    // GL overwrites its material values with them, so the material's own colours must be sent
    // again afterwards.
    if (resetAll || material.AmbientColor != lastMaterial.AmbientColor ||
        material.DiffuseColor != lastMaterial.DiffuseColor || material.EmissiveColor != lastMaterial.EmissiveColor ||
        material.ColorMaterial != lastMaterial.ColorMaterial) {
        const irr::u8 colorMaterial = material.ColorMaterial;
        if (colorMaterial != irr::video::ECM_AMBIENT && colorMaterial != irr::video::ECM_DIFFUSE_AND_AMBIENT) {
            GlColor(GL_FRONT_AND_BACK, GL_AMBIENT, material.AmbientColor);
        }
        if (colorMaterial != irr::video::ECM_DIFFUSE && colorMaterial != irr::video::ECM_DIFFUSE_AND_AMBIENT) {
            GlColor(GL_FRONT_AND_BACK, GL_DIFFUSE, material.DiffuseColor);
        }
        if (colorMaterial != irr::video::ECM_EMISSIVE) GlColor(GL_FRONT_AND_BACK, GL_EMISSION, material.EmissiveColor);
    }

    if (resetAll || material.SpecularColor != lastMaterial.SpecularColor ||
        material.Shininess != lastMaterial.Shininess) {
        if (material.Shininess != 0.0f && material.ColorMaterial != irr::video::ECM_SPECULAR) {
            Gl11()->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
            GlColor(GL_FRONT_AND_BACK, GL_SPECULAR, material.SpecularColor);
        } else {
            // A shininess of 0 means no highlight. GL would raise the highlight term to the power
            // 0, which gives 1 and a full highlight, so the specular colour is made black instead.
            const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            Gl11()->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        }
    }

    // Filtering goes to whatever texture each unit has bound, so it is sent on every call.
    const irr::u32 units = MultiTextureExtension ? MaxTextureUnits : std::min<irr::u32>(MaxTextureUnits, 1);
    for (irr::u32 i = 0; i < units; ++i) {
        if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0 + i);
        const irr::video::SMaterialLayer& layer = material.TextureLayer[i];
        if (hasExtension(kEXT_texture_lod_bias)) {
            // LODBias counts in eighths of a mip level: 8 becomes 1.0 and -4 becomes -0.5. The
            // result is held to the limit the device reported, on both sides.
            const float bias = layer.LODBias == 0
                                   ? 0.0f
                                   : std::min(std::max(static_cast<float>(layer.LODBias) * 0.125f, -MaxTextureLODBias),
                                              MaxTextureLODBias);
            Gl11()->glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
        }
        const bool smooth = layer.BilinearFilter || layer.TrilinearFilter;
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        const irr::video::ITexture* bound = CurrentTexture[i];
        // A texture rescaled to a power of two has no mip levels of its own size.
        const bool mipMapped = layer.Texture && layer.Texture->hasMipMaps() &&
                               (!bound || bound->getSize() == bound->getOriginalSize());
        GLint minification = smooth ? GL_LINEAR : GL_NEAREST;
        // A mipmap filter on a texture with an incomplete set of levels makes GL treat the unit as
        // if texturing were off. The mipmap filters are therefore kept for textures that have
        // levels and whose size is their original one. A texture of 128x64 whose original was
        // 100x60 gets GL_LINEAR or GL_NEAREST.
        if (mipMapped) {
            minification = layer.TrilinearFilter   ? GL_LINEAR_MIPMAP_LINEAR
                           : layer.BilinearFilter ? GL_LINEAR_MIPMAP_NEAREST
                                                  : GL_NEAREST_MIPMAP_NEAREST;
        }
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
        if (hasExtension(kEXT_texture_filter_anisotropic)) {
            // GL's value for no anisotropy is 1, so settings of 0 and 1 both give it. A request of
            // 16 on a device with a maximum of 8 gives 8.
            const float anisotropy = layer.AnisotropicFilter < 2
                                         ? 1.0f
                                         : static_cast<float>(std::min<irr::u32>(MaxAnisotropy, layer.AnisotropicFilter));
            Gl11()->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        }
    }

    if (resetAll || material.GouraudShading != lastMaterial.GouraudShading) {
        Gl11()->glShadeModel(material.GouraudShading ? GL_SMOOTH : GL_FLAT);
    }
    if (resetAll || material.Lighting != lastMaterial.Lighting) {
        if (material.Lighting) Gl11()->glEnable(GL_LIGHTING);
        else Gl11()->glDisable(GL_LIGHTING);
    }

    if (resetAll || material.ZBuffer != lastMaterial.ZBuffer) {
        static constexpr GLenum kDepthFunctions[] = {GL_LEQUAL, GL_EQUAL,   GL_LESS,  GL_NOTEQUAL,
                                                     GL_GEQUAL, GL_GREATER, GL_ALWAYS};
        if (material.ZBuffer == irr::video::ECFN_NEVER) {
            // With the depth test off GL writes no depth either, whatever the depth mask set
            // further down says.
            Gl11()->glDisable(GL_DEPTH_TEST);
        } else if (material.ZBuffer <= 7) {
            Gl11()->glEnable(GL_DEPTH_TEST);
            // ECFN_NEVER is 0 and has no entry in the table, so the values 1 to 7 are shifted down
            // by one. ECFN_LESSEQUAL, 1, takes entry 0, and ECFN_ALWAYS, 7, takes entry 6.
            Gl11()->glDepthFunc(kDepthFunctions[material.ZBuffer - 1]);
        }
    }

    const irr::s32 type = material.MaterialType;
    // These numbers are places in the order of createMaterialRenderers: added colour, alpha
    // channel, vertex alpha and transparent reflection. Type 14, the alpha-test one, is left out
    // and so keeps its depth writes.
    const bool transparentType = type == 12 || type == 13 || type == 15 || type == 16;
    // Sent on every call because it also depends on mAllowZWriteOnTransparent, which is no part of
    // the material, so comparing the two materials could miss a change.
    Gl11()->glDepthMask(material.ZWriteEnable && (mAllowZWriteOnTransparent || !transparentType) ? GL_TRUE : GL_FALSE);

    if (resetAll || material.BackfaceCulling != lastMaterial.BackfaceCulling ||
        material.FrontfaceCulling != lastMaterial.FrontfaceCulling) {
        if (material.BackfaceCulling || material.FrontfaceCulling) {
            Gl11()->glCullFace(material.BackfaceCulling && material.FrontfaceCulling ? GL_FRONT_AND_BACK
                             : material.BackfaceCulling                            ? GL_BACK
                                                                                   : GL_FRONT);
            Gl11()->glEnable(GL_CULL_FACE);
        } else {
            Gl11()->glDisable(GL_CULL_FACE);
        }
    }

    if (resetAll || material.FogEnable != lastMaterial.FogEnable) {
        if (material.FogEnable) Gl11()->glEnable(GL_FOG);
        else Gl11()->glDisable(GL_FOG);
    }
    if (resetAll || material.NormalizeNormals != lastMaterial.NormalizeNormals) {
        if (material.NormalizeNormals) Gl11()->glEnable(GL_NORMALIZE);
        else Gl11()->glDisable(GL_NORMALIZE);
    }

    if (resetAll || material.ColorMask != lastMaterial.ColorMask) {
        const irr::u8 mask = material.ColorMask;
        Gl11()->glColorMask((mask & irr::video::ECP_RED) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_GREEN) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_BLUE) ? GL_TRUE : GL_FALSE,
                          (mask & irr::video::ECP_ALPHA) ? GL_TRUE : GL_FALSE);
    }

    if (resetAll || material.Thickness != lastMaterial.Thickness) {
        // GL rejects a size or width of 0 and leaves the old one in force, so the clamp also keeps
        // a Thickness of 0 working.
        Gl11()->glPointSize(Clamp(material.Thickness, DimAliasedPoint));
        Gl11()->glLineWidth(Clamp(material.Thickness, AntiAlias != 0 ? DimSmoothedLine : DimAliasedLine));
    }

    if (resetAll || material.AntiAliasing != lastMaterial.AntiAliasing) {
        const irr::u8 flags = material.AntiAliasing;
        const irr::u8 lastFlags = lastMaterial.AntiAliasing;
        if (flags & irr::video::EAAM_ALPHA_TO_COVERAGE) Gl11()->glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        else if (lastFlags & irr::video::EAAM_ALPHA_TO_COVERAGE) Gl11()->glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        // GL starts with multisampling enabled, so it has to be switched off where the material
        // does not ask for it or the window has fewer than two samples.
        if (AntiAlias >= 2 && (flags & (irr::video::EAAM_SIMPLE | irr::video::EAAM_QUALITY))) Gl11()->glEnable(GL_MULTISAMPLE);
        else Gl11()->glDisable(GL_MULTISAMPLE);
        if ((flags ^ lastFlags) & irr::video::EAAM_LINE_SMOOTH) {
            if (flags & irr::video::EAAM_LINE_SMOOTH) Gl11()->glEnable(GL_LINE_SMOOTH);
            else Gl11()->glDisable(GL_LINE_SMOOTH);
        }
        if ((flags ^ lastFlags) & irr::video::EAAM_POINT_SMOOTH) {
            if (flags & irr::video::EAAM_POINT_SMOOTH) Gl11()->glEnable(GL_POINT_SMOOTH);
            else Gl11()->glDisable(GL_POINT_SMOOTH);
        }
    }

    setWrapMode(material);

    // The loops above end on the last unit. The 2D set-up changes texture matrix, environment and
    // filters without choosing a unit, so unit 0 has to be active again.
    if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0);
    if (resetAll) syncLastMaterial();
}

// Sends the wrap modes of all units on every call, since they are kept in the texture object and
// not in the unit. It leaves the last unit active, and the caller goes back to unit 0.
void COGLES1Driver::setWrapMode(const irr::video::SMaterial& material) {
    const bool mirror = hasExtension(kOES_texture_mirrored_repeat);
    const irr::u32 units = MultiTextureExtension ? MaxTextureUnits : std::min<irr::u32>(MaxTextureUnits, 1);
    for (irr::u32 i = 0; i < units; ++i) {
        if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0 + i);
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(material.TextureLayer[i].TextureWrapU, mirror));
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(material.TextureLayer[i].TextureWrapV, mirror));
    }
}

// Makes GL ready to draw with mMaterial. An unchanged material skips straight to OnRender,
// otherwise the old type's renderer cleans up and the new one sets its states.
void COGLES1Driver::setRenderStates3DMode() {
    if (CurrentRenderMode != kRenderMode3D) {
        // Leaving 2D: its blending and matrices must not reach the 3D draw.
        Gl11()->glDisable(GL_BLEND);
        Gl11()->glDisable(GL_ALPHA_TEST);
        Gl11()->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        loadModelView();
        loadProjection();
        // The 2D set-up writes blending, filters and matrices straight to GL, so LastMaterial no
        // longer describes them and the comparison below cannot be relied on.
        ResetRenderStates = true;
    }
    const irr::u32 rendererCount = getMaterialRendererCount();
    // The cast turns a negative type into a very large number, so the single test against
    // rendererCount catches both ends of the range.
    const auto type = static_cast<irr::u32>(mMaterial.MaterialType);
    if (ResetRenderStates || mMaterial != LastMaterial) {
        const auto lastType = static_cast<irr::u32>(LastMaterial.MaterialType);
        // Only a change of type calls OnUnsetMaterial, and it runs before OnSetMaterial so that
        // the old renderer's clean-up cannot undo the new states.
        if (type != lastType && lastType < rendererCount) getMaterialRenderer(lastType)->OnUnsetMaterial();
        if (type < rendererCount) {
            getMaterialRenderer(type)->OnSetMaterial(mMaterial, LastMaterial, ResetRenderStates, this);
        }
        LastMaterial = mMaterial;
        ResetRenderStates = false;
    }
    // Called for every draw, even when nothing was sent, so a renderer can do work that is needed
    // each time.
    if (type < rendererCount) getMaterialRenderer(type)->OnRender(this, irr::video::EVT_STANDARD);
    CurrentRenderMode = kRenderMode3D;
}

// Prepares flat drawing in pixels. The alpha flag says that the vertex colours carry transparency
// and alphaChannel that the texture does. The first block runs on entering 2D or after a transform
// was set, while blending and texture states are sent each time. A texture must already be bound
// on unit 0 when texture is true.
void COGLES1Driver::setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel) {
    if (CurrentRenderMode != kRenderMode2D || Transformation3DChanged) {
        if (CurrentRenderMode == kRenderMode3D) {
            const auto lastType = static_cast<irr::u32>(LastMaterial.MaterialType);
            if (lastType < getMaterialRendererCount()) getMaterialRenderer(lastType)->OnUnsetMaterial();
            // A plain material without depth test or lighting. It is passed as both the new and
            // the last one, with resetAll doing the work of sending it, and then becomes
            // LastMaterial so that the next 3D draw compares against it.
            irr::video::SMaterial flat;
            flat.ZBuffer = irr::video::ECFN_NEVER;
            flat.Lighting = false;
            flat.TextureLayer[0].BilinearFilter = false;
            setBasicRenderStates(flat, flat, true);
            LastMaterial = flat;
        }
        // Pixel (0, 0) at the top left of the current target.
        const irr::core::dimension2du& target = getCurrentRenderTargetSize();
        irr::core::matrix4 projection(irr::core::matrix4::EM4CONST_NOTHING);
        std::fill(projection.pointer(), projection.pointer() + 16, 0.0f);
        // Maps pixels to GL's range of -1 to 1 with y turned over: x becomes 2x / Width - 1 and y
        // becomes 1 - 2y / Height. On a target of 800x600 pixel (0, 0) goes to (-1, 1) and (400,
        // 150) to (0, 0.5).
        projection[0] = 2.0f / static_cast<float>(target.Width);
        projection[5] = 2.0f / -static_cast<float>(target.Height);
        projection[10] = 0.5f;
        projection[12] = -1.0f;
        projection[13] = 1.0f;
        projection[14] = 0.0f;
        projection[15] = 1.0f;
        Gl11()->glMatrixMode(GL_PROJECTION);
        Gl11()->glLoadMatrixf(projection.pointer());
        Gl11()->glMatrixMode(GL_MODELVIEW);
        Gl11()->glLoadIdentity();
        // Whole-number coordinates lie on pixel borders, where rounding could pick either
        // neighbour. A shift by three eighths of a pixel moves them clear of the border for lines
        // and filled shapes alike.
        Gl11()->glTranslatef(0.375f, 0.375f, 0.0f);
        Gl11()->glMatrixMode(GL_TEXTURE);
        Gl11()->glLoadIdentity();
        Transformation3DChanged = false;
    }

    if (alpha || alphaChannel) {
        Gl11()->glEnable(GL_BLEND);
        Gl11()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Fragments with an alpha of 0 are dropped before blending. The alpha function is set
        // along with it, as a 3D material may have left another threshold.
        Gl11()->glEnable(GL_ALPHA_TEST);
        Gl11()->glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        Gl11()->glDisable(GL_BLEND);
        Gl11()->glDisable(GL_ALPHA_TEST);
    }

    if (texture) {
        // Nearest filtering copies texels without blurring when a picture is drawn at its own
        // size. It is written into the bound texture object, and a later 3D set-up writes the
        // material's filters there again.
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        Gl11()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (alphaChannel && !alpha) {
            // Alpha comes from the texture alone and colour from texture times vertex colour. A
            // vertex alpha of 0 therefore does not hide the picture when the caller did not ask
            // for vertex transparency.
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        } else if (alpha && !alphaChannel) {
            // The mirror case: alpha comes from the vertex colour alone, so the texture's alpha is
            // ignored.
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        } else {
            // With both flags set the two alphas are multiplied, so 0.5 in the texture and 0.5 in
            // the vertex give 0.25. With neither flag blending is off and the alpha does not show.
            Gl11()->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
    }
    CurrentRenderMode = kRenderMode2D;
}

void COGLES1Driver::invalidateRenderStates() {
    // Raised before the loop because disableTextureUnit skips units it remembers as off, and here
    // that memory may be wrong. With the flag set each unit is really switched off in GL.
    ResetRenderStates = true;
    syncLastMaterial();
    for (irr::u32 unit = 0; unit < MaxTextureUnits; ++unit) disableTextureUnit(unit);
}

// ---- Fog, lights and clip planes ---------------------------------------------------------------

void COGLES1Driver::setFog(irr::video::SColor color, irr::video::E_FOG_TYPE fogType, irr::f32 start, irr::f32 end,
                           irr::f32 density, bool pixelFog, bool rangeFog) {
    // The base class keeps the values even when there is no GL interface to send them to.
    DriverBase::setFog(color, fogType, start, end, density, pixelFog, rangeFog);
    if (!Gl11()) return;
    // glFogf takes the mode as a float. Types other than linear and exponential count as squared
    // exponential. Start and end only matter to linear fog and density to the other two, so just
    // the ones in use are sent.
    const GLfloat mode = fogType == irr::video::EFT_FOG_LINEAR ? GL_LINEAR
                         : fogType == irr::video::EFT_FOG_EXP  ? GL_EXP
                                                               : GL_EXP2;
    Gl11()->glFogf(GL_FOG_MODE, mode);
    if (fogType == irr::video::EFT_FOG_LINEAR) {
        Gl11()->glFogf(GL_FOG_START, start);
        Gl11()->glFogf(GL_FOG_END, end);
    } else {
        Gl11()->glFogf(GL_FOG_DENSITY, density);
    }
    Gl11()->glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
    const irr::video::SColorf colorf(color);
    const GLfloat values[4] = {colorf.r, colorf.g, colorf.b, colorf.a};
    Gl11()->glFogfv(GL_FOG_COLOR, values);
}

void COGLES1Driver::setAmbientLight(const irr::video::SColorf& color) {
    DriverBase::setAmbientLight(color);
    if (!Gl11()) return;
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    Gl11()->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, values);
}

// Switches off the GL lights and empties both the base class's list and this one. The indices
// handed out by addDynamicLight are void afterwards.
void COGLES1Driver::deleteAllDynamicLights() {
    for (irr::u32 i = 0; i < MaxLights; ++i) Gl11()->glDisable(GL_LIGHT0 + i);
    DriverBase::deleteAllDynamicLights();
    RequestedLights.clear();
}

// The index returned is the place in RequestedLights and stays valid until deleteAllDynamicLights.
// It is returned even when no GL light is free: with 8 GL lights in use a ninth gets index 8 and
// waits with a HardwareLightIndex of -1.
irr::s32 COGLES1Driver::addDynamicLight(const irr::video::SLight& light) {
    DriverBase::addDynamicLight(light);
    RequestedLights.push_back(RequestedLight{light, -1, true});
    const auto index = static_cast<irr::u32>(RequestedLights.size() - 1);
    assignHardwareLight(index);
    return static_cast<irr::s32>(index);
}

// Gives a requested light the first GL light that is free, or leaves it waiting. It replaces the
// world matrix by the identity in any case, so a caller must set its own world matrix again before
// drawing.
void COGLES1Driver::assignHardwareLight(irr::u32 index) {
    // Light positions are taken through the model-view matrix: the view alone.
    setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
    GLenum light = 0;
    bool found = false;
    for (irr::u32 i = 0; i < MaxLights; ++i) {
        // GL's own enable flags serve as the list of free lights. A light therefore has to be
        // disabled before it can be given away, and the glEnable at the end is what claims it.
        if (!Gl11()->glIsEnabled(GL_LIGHT0 + i)) {
            light = GL_LIGHT0 + i;
            found = true;
            break;
        }
    }
    if (!found) return;
    RequestedLight& requested = RequestedLights[index];
    // Holds the GL name, GL_LIGHT0 plus the number, and not the number itself. turnLightOn passes
    // it straight to glDisable, and -1 cannot be mistaken for such a name.
    requested.HardwareLightIndex = static_cast<int32_t>(light);
    const irr::video::SLight& data = requested.LightData;
    switch (data.Type) {
    case irr::video::ELT_SPOT: {
        // The last component of the position is 1 for a light at a place and 0 for one infinitely
        // far away. GL_SPOT_DIRECTION reads only three values.
        const GLfloat direction[4] = {data.Direction.X, data.Direction.Y, data.Direction.Z, 0.0f};
        const GLfloat position[4] = {data.Position.X, data.Position.Y, data.Position.Z, 1.0f};
        Gl11()->glLightfv(light, GL_SPOT_DIRECTION, direction);
        Gl11()->glLightfv(light, GL_POSITION, position);
        Gl11()->glLightf(light, GL_SPOT_EXPONENT, data.Falloff);
        Gl11()->glLightf(light, GL_SPOT_CUTOFF, data.OuterCone);
        break;
    }
    case irr::video::ELT_POINT: {
        const GLfloat position[4] = {data.Position.X, data.Position.Y, data.Position.Z, 1.0f};
        Gl11()->glLightfv(light, GL_POSITION, position);
        Gl11()->glLightf(light, GL_SPOT_EXPONENT, 0.0f);
        // 180 degrees is GL's special value for a light that shines all round. It has to be set
        // again because this GL light may have been a spot before.
        Gl11()->glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    case irr::video::ELT_DIRECTIONAL: {
        // GL wants the direction towards the light, Irrlicht gives the one the light travels in.
        // Light going straight down, (0, -1, 0), is sent as (0, 1, 0, 0).
        const GLfloat position[4] = {-data.Direction.X, -data.Direction.Y, -data.Direction.Z, 0.0f};
        Gl11()->glLightfv(light, GL_POSITION, position);
        Gl11()->glLightf(light, GL_SPOT_EXPONENT, 0.0f);
        Gl11()->glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    default:
        break;
    }
    GlLightColor(light, GL_DIFFUSE, data.DiffuseColor);
    GlLightColor(light, GL_SPECULAR, data.SpecularColor);
    GlLightColor(light, GL_AMBIENT, data.AmbientColor);
    // GL divides the light by X + Y * d + Z * d * d at distance d. With (0, 0.01, 0) it is at full
    // strength at distance 100 and at half strength at 200.
    Gl11()->glLightf(light, GL_CONSTANT_ATTENUATION, data.Attenuation.X);
    Gl11()->glLightf(light, GL_LINEAR_ATTENUATION, data.Attenuation.Y);
    Gl11()->glLightf(light, GL_QUADRATIC_ATTENUATION, data.Attenuation.Z);
    Gl11()->glEnable(light);
}

// Records the wish and moves GL lights between requests. Switching on a light that already has a
// GL light changes nothing, and one that finds none free keeps its wish and waits. An unknown
// index is ignored.
void COGLES1Driver::turnLightOn(irr::s32 index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= RequestedLights.size()) return;
    RequestedLight& requested = RequestedLights[static_cast<size_t>(index)];
    requested.DesireToBeOn = on;
    if (on) {
        if (requested.HardwareLightIndex == -1) assignHardwareLight(static_cast<irr::u32>(index));
        return;
    }
    if (requested.HardwareLightIndex == -1) return;
    // The order matters: the wish was cleared above, so the search cannot pick this same light
    // again, and the GL light is disabled first, so assignHardwareLight finds it free.
    Gl11()->glDisable(static_cast<GLenum>(requested.HardwareLightIndex));
    requested.HardwareLightIndex = -1;
    // The freed GL light goes to the first light still waiting for one.
    for (size_t i = 0; i < RequestedLights.size(); ++i) {
        if (RequestedLights[i].DesireToBeOn && RequestedLights[i].HardwareLightIndex == -1) {
            assignHardwareLight(static_cast<irr::u32>(i));
            break;
        }
    }
}

bool COGLES1Driver::setClipPlane(irr::u32 index, const irr::core::plane3df& plane, bool enable) {
    // Checked before the store, since UserClipPlane has exactly MaxUserClipPlanes entries.
    if (index >= MaxUserClipPlanes) return false;
    UserClipPlane[index] = plane;
    enableClipPlane(index, enable);
    return true;
}

// Switches a plane on or off and keeps UserClipPlaneEnabled in step with GL, because setTransform
// sends only the planes marked there. An index out of range is logged and otherwise ignored.
void COGLES1Driver::enableClipPlane(irr::u32 index, bool enable) {
    if (index >= MaxUserClipPlanes) {
        char text[128];
        std::snprintf(text, sizeof(text), "Trying to enable clip plane %d while only %d clip planes are available.",
                      static_cast<int>(index), static_cast<int>(MaxUserClipPlanes));
        Log(text, irr::ELL_WARNING);
        return;
    }
    if (!enable) {
        Gl11()->glDisable(GL_CLIP_PLANE0 + index);
    } else if (!UserClipPlaneEnabled[index]) {
        const irr::core::plane3df& plane = UserClipPlane[index];
        const GLfloat equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
        // The equation is read through the current model-view matrix, as in setTransform.
        Gl11()->glClipPlanef(GL_CLIP_PLANE0 + index, equation);
        Gl11()->glEnable(GL_CLIP_PLANE0 + index);
    }
    UserClipPlaneEnabled[index] = enable;
}

// ---- Services that need programmable stages ----------------------------------------------------

namespace {
// -1 is how Irrlicht's shader calls report that no material type was made, since valid types start
// at 0.
irr::s32 NoShaderSupport() {
    Log("No shader support.", irr::ELL_INFORMATION);
    return -1;
}
} // namespace

// This and the overloads below ignore their arguments and refuse alike. Nothing is compiled or
// registered, and the callback and files passed in are not touched.
irr::s32 COGLES1Driver::NoShaderServices::addHighLevelShaderMaterial(
    const irr::c8*, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE, const irr::c8*, const irr::c8*,
    irr::video::E_PIXEL_SHADER_TYPE, const irr::c8*, const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE,
    irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::u32, irr::video::IShaderConstantSetCallBack*,
    irr::video::E_MATERIAL_TYPE, irr::s32, irr::video::E_GPU_SHADING_LANGUAGE) {
    return NoShaderSupport();
}
irr::s32 COGLES1Driver::NoShaderServices::addHighLevelShaderMaterialFromFiles(
    const irr::io::path&, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE, const irr::io::path&, const irr::c8*,
    irr::video::E_PIXEL_SHADER_TYPE, const irr::io::path&, const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE,
    irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::u32, irr::video::IShaderConstantSetCallBack*,
    irr::video::E_MATERIAL_TYPE, irr::s32, irr::video::E_GPU_SHADING_LANGUAGE) {
    return NoShaderSupport();
}
irr::s32 COGLES1Driver::NoShaderServices::addHighLevelShaderMaterialFromFiles(
    irr::io::IReadFile*, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE, irr::io::IReadFile*, const irr::c8*,
    irr::video::E_PIXEL_SHADER_TYPE, irr::io::IReadFile*, const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE,
    irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::u32, irr::video::IShaderConstantSetCallBack*,
    irr::video::E_MATERIAL_TYPE, irr::s32, irr::video::E_GPU_SHADING_LANGUAGE) {
    return NoShaderSupport();
}
irr::s32 COGLES1Driver::NoShaderServices::addShaderMaterial(const irr::c8*, const irr::c8*,
                                                            irr::video::IShaderConstantSetCallBack*,
                                                            irr::video::E_MATERIAL_TYPE, irr::s32) {
    return NoShaderSupport();
}
irr::s32 COGLES1Driver::NoShaderServices::addShaderMaterialFromFiles(irr::io::IReadFile*, irr::io::IReadFile*,
                                                                     irr::video::IShaderConstantSetCallBack*,
                                                                     irr::video::E_MATERIAL_TYPE, irr::s32) {
    return NoShaderSupport();
}
irr::s32 COGLES1Driver::NoShaderServices::addShaderMaterialFromFiles(const irr::io::path&, const irr::io::path&,
                                                                     irr::video::IShaderConstantSetCallBack*,
                                                                     irr::video::E_MATERIAL_TYPE, irr::s32) {
    return NoShaderSupport();
}

// ---- Registration ------------------------------------------------------------------------------

irr::video::IVideoDriver* CreateOGLES1Driver(const SZaziCreationParameters& parameters, irr::io::IFileSystem* fileSystem) {
    // The caller gets the one reference that new made. A driver that did not become ready is
    // dropped here, so the caller sees either a usable driver or null.
    auto* driver = new COGLES1Driver(parameters.Stock, fileSystem);
    if (!driver->isReady()) {
        driver->drop();
        return nullptr;
    }
    return driver;
}

// Only stores the creator under the driver type, and no GL is touched until a driver of that type
// is created.
void RegisterOGLES1Driver() { SetDriverCreator(COGLES1Driver::kDriverType, &CreateOGLES1Driver); }

} // namespace Zazi::Engine3D
