#pragma once
// The GL ES 2 video driver (driver type 7): every GL call goes through the engine port's
// g_GLES20Interface. This part holds creation, the extension and limit table, feature
// queries, the render-state cache, material and texture state, lights and clip planes.
#include "engine3d/video/DriverBase.h"
#include "engine3d/video/GlesDriverServices.h"

#include <IGPUProgrammingServices.h>
#include <S3DVertex.h>
#include <plane3d.h>

#include <array>
#include <cstdint>
#include <vector>

namespace irr {
struct SIrrlichtCreationParameters;
}

namespace Zazi::Engine3D {

class COGLES2Renderer2d;
class COGLES2SLMaterialRenderer;
class COGLES2Texture;
struct SZaziCreationParameters;

// The extension names the driver and its textures look for, in table order.
class COGLES2ExtensionHandler {
public:
    static constexpr int kExtensionCount = 65;
    enum Extension : int {
        kAMD_compressed_ATC_texture = 1,
        kAPPLE_texture_format_BGRA8888 = 4,
        kEXT_texture_filter_anisotropic = 9,
        kEXT_texture_format_BGRA8888 = 10,
        kIMG_read_format = 12,
        kIMG_texture_compression_pvrtc = 13,
        kIMG_texture_format_BGRA8888 = 15,
        kOES_element_index_uint = 30,
        kOES_point_sprite = 42,
        kOES_read_format = 44,
        kOES_stencil_wrap = 51,
        kOES_texture_mirrored_repeat = 59,
        kOES_texture_npot = 60,
    };
    static const char* const kExtensionNames[kExtensionCount];

    bool hasExtension(int index) const { return index >= 0 && index < kExtensionCount && FeatureAvailable[index]; }
    // Mirrored repeat and wrapping stencil counters are core in GL ES 2.0 although contexts
    // (Mesa among them) do not list their GL ES 1 extension strings: the version decides.
    bool hasCoreOrExtension(int index) const {
        const bool core = index == kOES_texture_mirrored_repeat || index == kOES_stencil_wrap;
        return (core && Version >= 100) || hasExtension(index);
    }

protected:
    // Reads the version, the extension string and the limits from the current context.
    void initExtensions();

    uint16_t Version = 0;
    uint8_t MaxTextureUnits = 0;
    uint8_t MaxVertexTextureUnits = 0;
    uint8_t MaxLights = 0;
    uint8_t MaxAnisotropy = 1;
    uint8_t MaxUserClipPlanes = 1;
    uint32_t MaxTextureSize = 1;
    bool MultiTextureExtension = false;
    bool StencilBuffer = false;
    std::array<bool, kExtensionCount> FeatureAvailable{};
};

class COGLES2Driver : public DriverBase,
                      public GlesDriverServices,
                      public COGLES2ExtensionHandler,
                      public irr::video::IGPUProgrammingServices {
public:
    static constexpr int32_t kDriverType = 7;

    // Without an installed GL ES 2 interface the driver logs an error and makes no GL call;
    // isReady() then answers false and the device's creator refuses it.
    COGLES2Driver(const irr::SIrrlichtCreationParameters& parameters, irr::io::IFileSystem* fileSystem);
    ~COGLES2Driver() override;

    bool isReady() const { return mReady; }

    bool queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const override;
    bool samplesAnyTextureHeight() const override { return hasExtension(kOES_texture_npot); }
    bool queryExtFeature(int32_t feature) const override;
    void setMaterial(const irr::video::SMaterial& material) override;
    void setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) override;
    // Also remembers which registered renderers are shader renderers, so draws hand them the
    // vertex layout without a cast per draw.
    irr::s32 addMaterialRenderer(irr::video::IMaterialRenderer* renderer, const irr::c8* name = nullptr) override;
    void invalidateRenderStates() override;
    irr::u32 getMaxVertexTextureUnits() const override { return MaxVertexTextureUnits; }

    const wchar_t* getName() const override { return mName.c_str(); }
    irr::u32 getMaximalPrimitiveCount() const override { return 65535; }
    irr::video::E_DRIVER_TYPE getDriverType() const override {
        return static_cast<irr::video::E_DRIVER_TYPE>(kDriverType);
    }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_R8G8B8; }
    irr::core::stringc getVendorInfo() override { return mVendorName.c_str(); }

    // Frame, drawing and targets
    bool beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color,
                    const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect) override;
    using DriverBase::drawVertexPrimitiveList;
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                 irr::u32 primitiveCount, const SVertexLayout& layout,
                                 irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                 irr::video::E_INDEX_TYPE indexType) override;
    // The submission path of every draw: attribute arrays from the layout, then the draw call.
    void drawVertexPrimitiveList2d3d(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                     irr::u32 primitiveCount, const SVertexLayout& layout,
                                     irr::scene::E_PRIMITIVE_TYPE primitiveType, irr::video::E_INDEX_TYPE indexType,
                                     bool threeD);
    void draw3DLine(const irr::core::vector3df& start, const irr::core::vector3df& end,
                    irr::video::SColor color) override;
    // One texture on unit 0, drawn in 2D state with 3D positions.
    void drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                         irr::u32 vertexCount, const void* indexList, irr::u32 primitiveCount,
                                         const SVertexLayout& layout, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                         irr::video::E_INDEX_TYPE indexType) override;

    // 2D drawing, in pixels of the current target with (0, 0) at the top left.
    using DriverBase::draw2DImage;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos,
                     const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                     irr::video::SColor color, bool useAlphaChannelOfTexture) override;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::rect<irr::s32>& destRect,
                     const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                     const irr::video::SColor* const colors, bool useAlphaChannelOfTexture) override;
    // A glyph run: the source rectangles the indices pick, side by side from pos.
    void draw2DImageBatch(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                          const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                          const irr::core::array<irr::s32>& indices, irr::s32 kerningWidth,
                          const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                          bool useAlphaChannelOfTexture) override;
    void draw2DImageBatch(const irr::video::ITexture* texture,
                          const irr::core::array<irr::core::position2d<irr::s32>>& positions,
                          const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                          const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                          bool useAlphaChannelOfTexture) override;
    void draw2DRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& pos,
                         const irr::core::rect<irr::s32>* clip = nullptr) override;
    void draw2DRectangle(const irr::core::rect<irr::s32>& pos, irr::video::SColor colorLeftUp,
                         irr::video::SColor colorRightUp, irr::video::SColor colorLeftDown,
                         irr::video::SColor colorRightDown, const irr::core::rect<irr::s32>* clip = nullptr) override;
    void draw2DLine(const irr::core::position2d<irr::s32>& start, const irr::core::position2d<irr::s32>& end,
                    irr::video::SColor color) override;
    // The 2D program and states; the fixed 2D material when coming from 3D.
    void setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel);

    irr::video::ITexture* addRenderTargetTexture(const irr::core::dimension2d<irr::u32>& size,
                                                 const irr::io::path& name,
                                                 const irr::video::ECOLOR_FORMAT format) override;
    using DriverBase::setRenderTarget;
    bool setRenderTarget(irr::video::ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                         irr::video::SColor color) override;
    const irr::core::dimension2d<irr::u32>& getCurrentRenderTargetSize() const override;
    void setViewPort(const irr::core::rect<irr::s32>& area) override;
    void OnResize(const irr::core::dimension2d<irr::u32>& size) override;
    void clearZBuffer() override;
    irr::video::IImage* createScreenShot(irr::video::ECOLOR_FORMAT format,
                                         irr::video::E_RENDER_TARGET target) override;

    // Mesh buffers that ask for it are drawn from GL buffer objects, re-uploaded only when
    // their change ids move.
    void drawMeshBuffer(const irr::scene::IMeshBuffer* mb) override;
    void removeHardwareBuffer(const irr::scene::IMeshBuffer* mb) override;
    void removeAllHardwareBuffers() override;
    void drawStencilShadowVolume(const irr::core::array<irr::core::vector3df>& triangles, bool zfail,
                                 irr::u32 debugDataVisible) override;
    void drawStencilShadow(bool clearStencilBuffer, irr::video::SColor leftUpEdge, irr::video::SColor rightUpEdge,
                           irr::video::SColor leftDownEdge, irr::video::SColor rightDownEdge) override;

    // Null when the buffer asks for no GL buffers or the upload failed.
    SHWBufferLink_opengl* createHardwareBuffer(const irr::scene::IMeshBuffer* mb);
    bool updateHardwareBuffer(SHWBufferLink_opengl* link);
    void drawHardwareBuffer(SHWBufferLink_opengl* link);
    void deleteHardwareBuffer(SHWBufferLink_opengl* link);

    // Lights: the base's list for the renderers, the requests for switching.
    void deleteAllDynamicLights() override;
    irr::s32 addDynamicLight(const irr::video::SLight& light) override;
    void turnLightOn(irr::s32 index, bool on) override;
    irr::u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
    void setAmbientLight(const irr::video::SColorf& color) override;

    bool setClipPlane(irr::u32 index, const irr::core::plane3df& plane, bool enable) override;
    void enableClipPlane(irr::u32 index, bool enable) override;

    // Binds through the per-unit cache; false for a unit out of range or a foreign texture.
    bool setActiveTexture(irr::u32 unit, const irr::video::ITexture* texture);
    // As setActiveTexture, but a unit given no texture samples white rather than the texture
    // left bound there.
    bool bindTextureOrBlank(irr::u32 unit, const irr::video::ITexture* texture);
    // Forgets every unit from `first` up that has a cached texture, and leaves unit 0 selected.
    void forgetTextureUnitsFrom(irr::u32 first);
    // Applies the material states to GL, only what changed unless resetAll.
    void setRenderStates3DMode(const SVertexLayout& layout);
    // The current material's fixed states, set or unset as it changed, without its renderer's draw set-up.
    void setMaterialStates3D();
    bool hasBGRAExtension() const;

    // IMaterialRendererServices (shader constants: GlesDriverServices)
    void setBasicRenderStates(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    irr::video::IVideoDriver* getVideoDriver() override { return this; }

    // IGPUProgrammingServices: programs from texts; entry names and targets are ignored.
    irr::video::IGPUProgrammingServices* getGPUProgrammingServices() override { return this; }
    using irr::video::IGPUProgrammingServices::addHighLevelShaderMaterial;
    using irr::video::IGPUProgrammingServices::addHighLevelShaderMaterialFromFiles;
    irr::s32 addHighLevelShaderMaterial(const irr::c8* vertexShaderProgram, const irr::c8* vertexShaderEntryPointName,
                                        irr::video::E_VERTEX_SHADER_TYPE vsCompileTarget,
                                        const irr::c8* pixelShaderProgram, const irr::c8* pixelShaderEntryPointName,
                                        irr::video::E_PIXEL_SHADER_TYPE psCompileTarget,
                                        const irr::c8* geometryShaderProgram, const irr::c8* geometryShaderEntryPointName,
                                        irr::video::E_GEOMETRY_SHADER_TYPE gsCompileTarget,
                                        irr::scene::E_PRIMITIVE_TYPE inType, irr::scene::E_PRIMITIVE_TYPE outType,
                                        irr::u32 verticesOut, irr::video::IShaderConstantSetCallBack* callback,
                                        irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData,
                                        irr::video::E_GPU_SHADING_LANGUAGE shadingLang) override;
    irr::s32 addHighLevelShaderMaterialFromFiles(
        const irr::io::path& vertexShaderProgramFileName, const irr::c8* vertexShaderEntryPointName,
        irr::video::E_VERTEX_SHADER_TYPE vsCompileTarget, const irr::io::path& pixelShaderProgramFileName,
        const irr::c8* pixelShaderEntryPointName, irr::video::E_PIXEL_SHADER_TYPE psCompileTarget,
        const irr::io::path& geometryShaderProgramFileName, const irr::c8* geometryShaderEntryPointName,
        irr::video::E_GEOMETRY_SHADER_TYPE gsCompileTarget, irr::scene::E_PRIMITIVE_TYPE inType,
        irr::scene::E_PRIMITIVE_TYPE outType, irr::u32 verticesOut, irr::video::IShaderConstantSetCallBack* callback,
        irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData,
        irr::video::E_GPU_SHADING_LANGUAGE shadingLang) override;
    irr::s32 addHighLevelShaderMaterialFromFiles(
        irr::io::IReadFile* vertexShaderProgram, const irr::c8* vertexShaderEntryPointName,
        irr::video::E_VERTEX_SHADER_TYPE vsCompileTarget, irr::io::IReadFile* pixelShaderProgram,
        const irr::c8* pixelShaderEntryPointName, irr::video::E_PIXEL_SHADER_TYPE psCompileTarget,
        irr::io::IReadFile* geometryShaderProgram, const irr::c8* geometryShaderEntryPointName,
        irr::video::E_GEOMETRY_SHADER_TYPE gsCompileTarget, irr::scene::E_PRIMITIVE_TYPE inType,
        irr::scene::E_PRIMITIVE_TYPE outType, irr::u32 verticesOut, irr::video::IShaderConstantSetCallBack* callback,
        irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData,
        irr::video::E_GPU_SHADING_LANGUAGE shadingLang) override;
    irr::s32 addShaderMaterial(const irr::c8* vertexShaderProgram, const irr::c8* pixelShaderProgram,
                               irr::video::IShaderConstantSetCallBack* callback,
                               irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) override;
    irr::s32 addShaderMaterialFromFiles(irr::io::IReadFile* vertexShaderProgram, irr::io::IReadFile* pixelShaderProgram,
                                        irr::video::IShaderConstantSetCallBack* callback,
                                        irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) override;
    irr::s32 addShaderMaterialFromFiles(const irr::io::path& vertexShaderProgramFileName,
                                        const irr::io::path& pixelShaderProgramFileName,
                                        irr::video::IShaderConstantSetCallBack* callback,
                                        irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData) override;
    // Renderers set vertex pointers through their own services, never the driver.
    bool setVertexPointer(const SVertexLayout* layout, const void* vertices);

    struct SUserClipPlane {
        irr::core::plane3df Plane;
        bool Enabled = false;
    };
    struct RequestedLight {
        irr::video::SLight LightData;
        bool DesireToBeOn = true;
    };
    const std::vector<SUserClipPlane>& getUserClipPlanes() const { return UserClipPlanes; }
    const std::vector<RequestedLight>& getRequestedLights() const { return RequestedLights; }
    const irr::video::SColorf& getAmbientLight() const { return mAmbientLight; }
    uint8_t getMaxTextureUnits() const { return MaxTextureUnits; }
    uint8_t getMaxAnisotropy() const { return MaxAnisotropy; }
    COGLES2Renderer2d* getRenderer2d() const { return Renderer2d; }
    const irr::video::ITexture* getCachedTexture(irr::u32 unit) const {
        return unit < CurrentTexture.size() ? CurrentTexture[unit] : nullptr;
    }

protected:
    irr::video::ITexture* createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                       void* mipmapData) override;

private:
    enum RenderMode { kRenderModeNone = 0, kRenderMode2D = 1, kRenderMode3D = 2 };

    void genericDriverInit(const irr::core::dimension2du& screenSize, bool stencilBuffer);
    void createMaterialRenderers();
    void setWrapMode(const irr::video::SMaterial& material);
    void forgetTextureUnit(irr::u32 unit);
    COGLES2SLMaterialRenderer* shaderRenderer(irr::u32 type) const {
        return type < mShaderRenderers.size() ? mShaderRenderers[type] : nullptr;
    }
    irr::s32 addTextShaderMaterial(const irr::c8* vertexText, const irr::c8* pixelText,
                                   irr::video::IShaderConstantSetCallBack* callback,
                                   irr::video::E_MATERIAL_TYPE baseMaterial, irr::s32 userData);
    // The 2D image binding: units 1 and up forgotten, the texture bound on unit 0. False for a
    // foreign texture.
    bool bindImageTexture(const irr::video::ITexture* texture);
    // Draws quads given as four vertices each, as triangles.
    void drawQuads2d(const irr::video::S3DVertex* vertices, irr::u32 quadCount);
    void drawQuad2d(const irr::video::S3DVertex (&vertices)[4]);
    // Stencil shadows draw with the 2D program and this matrix.
    void useRenderer2dWith(const irr::core::matrix4& matrix);
    void clearBuffers(bool backBuffer, bool zBuffer, irr::video::SColor color);

    bool updateVertexHardwareBuffer(SHWBufferLink_opengl* link);
    bool updateIndexHardwareBuffer(SHWBufferLink_opengl* link);


    bool mReady = false;
    irr::core::stringw mName;
    RenderMode CurrentRenderMode = kRenderModeNone;
    bool ResetRenderStates = true;
    bool Transformation3DChanged = true;
    irr::video::SMaterial LastMaterial;
    irr::video::ITexture* RenderTargetTexture = nullptr;
    std::array<const irr::video::ITexture*, irr::video::MATERIAL_MAX_TEXTURES> CurrentTexture{};
    std::vector<SUserClipPlane> UserClipPlanes;
    irr::core::dimension2du CurrentRendertargetSize;
    // The screen's viewport while a texture is the render target.
    int32_t mScreenViewport[4] = {0, 0, 0, 0};
    irr::core::stringc mVendorName;
    std::vector<RequestedLight> RequestedLights;
    COGLES2Renderer2d* Renderer2d = nullptr;
    std::vector<COGLES2SLMaterialRenderer*> mShaderRenderers;
    // Scratch room of the batched 2D draws.
    std::vector<irr::video::S3DVertex> m2dVertices;
    std::vector<uint16_t> m2dIndices;
};

// The device's creator for driver type 7: null (with the driver's error logged) when the
// engine has no GL ES 2 interface.
irr::video::IVideoDriver* CreateOGLES2Driver(const SZaziCreationParameters& parameters, irr::io::IFileSystem* fileSystem);
// Registers CreateOGLES2Driver with the device for driver type 7.
void RegisterOGLES2Driver();

} // namespace Zazi::Engine3D
