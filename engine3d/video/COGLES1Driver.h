#pragma once
// The GL ES 1 video driver (driver type 6): the fixed-function pipeline, every GL call through
// the engine port's g_GLES11Interface. This part holds creation, the extension and limit
// table, feature queries, transforms, the material-state cache, the switch between 3D and 2D
// state, texture binding, lights, clip planes and fog. Drawing, buffer objects and frame
// operations are in COGLES1DriverDraw.cpp.
#include "engine3d/video/DriverBase.h"
#include "engine3d/video/GlesDriverServices.h"

#include <IGPUProgrammingServices.h>
#include <plane3d.h>

#include <array>
#include <cstdint>
#include <vector>

namespace irr {
struct SIrrlichtCreationParameters;
}

namespace Zazi::Engine3D {

class COGLES1Texture;
struct SZaziCreationParameters;

// The extension names the driver and its textures look for, in table order; compared whole.
class COGLES1ExtensionHandler {
public:
    static constexpr int kExtensionCount = 76;
    enum Extension : int {
        kAMD_compressed_ATC_texture = 1,
        kAPPLE_texture_format_BGRA8888 = 5,
        kEXT_read_format_bgra = 11,
        kEXT_texture_filter_anisotropic = 13,
        kEXT_texture_format_BGRA8888 = 14,
        kEXT_texture_lod_bias = 15,
        kIMG_read_format = 18,
        kIMG_texture_compression_pvrtc = 20,
        kIMG_texture_format_BGRA8888 = 22,
        kIMG_user_clip_plane = 23,
        kOES_element_index_uint = 37,
        kOES_point_size_array = 48,
        kOES_point_sprite = 49,
        kOES_read_format = 51,
        kOES_stencil_wrap = 58,
        kOES_texture_mirrored_repeat = 66,
        kOES_texture_npot = 67,
    };
    static const char* const kExtensionNames[kExtensionCount];

    bool hasExtension(int index) const { return index >= 0 && index < kExtensionCount && FeatureAvailable[index]; }

protected:
    // Reads the version, the extension string and the limits from the current context.
    void initExtensions();

    uint16_t Version = 0;
    uint8_t MaxTextureUnits = 0;
    uint8_t MaxLights = 0;
    uint8_t MaxAnisotropy = 1;
    uint8_t MaxUserClipPlanes = 0;
    uint32_t MaxIndices = 65535;
    uint32_t MaxTextureSize = 1;
    float MaxTextureLODBias = 0.0f;
    float DimAliasedLine[2] = {1.0f, 1.0f};
    float DimAliasedPoint[2] = {1.0f, 1.0f};
    float DimSmoothedLine[2] = {1.0f, 1.0f};
    float DimSmoothedPoint[2] = {1.0f, 1.0f};
    bool CommonProfile = false;
    bool MultiTextureExtension = false;
    bool StencilBuffer = false;
    std::array<bool, kExtensionCount> FeatureAvailable{};
};

class COGLES1Driver : public DriverBase,
                      public GlesDriverServices,
                      public COGLES1ExtensionHandler {
public:
    static constexpr int32_t kDriverType = 6;
    // More primitives than this in one draw are refused.
    static constexpr irr::u32 kMaxPrimitives = 65535;

    // Without an installed GL ES 1.1 interface the driver logs an error and makes no GL call;
    // isReady() then answers false and the device's creator refuses it.
    COGLES1Driver(const irr::SIrrlichtCreationParameters& parameters, irr::io::IFileSystem* fileSystem);
    ~COGLES1Driver() override;

    bool isReady() const { return mReady; }

    bool queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const override;
    bool queryExtFeature(int32_t feature) const override;
    void setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) override;
    void setMaterial(const irr::video::SMaterial& material) override;
    void invalidateRenderStates() override;

    const wchar_t* getName() const override { return Name.c_str(); }
    irr::u32 getMaximalPrimitiveCount() const override { return kMaxPrimitives; }
    irr::video::E_DRIVER_TYPE getDriverType() const override {
        return static_cast<irr::video::E_DRIVER_TYPE>(kDriverType);
    }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
    irr::core::stringc getVendorInfo() override { return VendorName; }
    irr::video::IGPUProgrammingServices* getGPUProgrammingServices() override { return &mShaderServices; }

    // Frame, drawing and targets (COGLES1DriverDraw.cpp)
    bool beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color,
                    const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect) override;
    // Stock vertex structures hold their colours as the engine's 32-bit value, whatever order
    // the driver wants; their layout says so and the draw converts.
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                 irr::u32 primCount, irr::video::E_VERTEX_TYPE vType,
                                 irr::scene::E_PRIMITIVE_TYPE pType, irr::video::E_INDEX_TYPE iType) override;
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                 irr::u32 primitiveCount, const SVertexLayout& layout,
                                 irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                 irr::video::E_INDEX_TYPE indexType) override;
    // The submission path of every draw: client arrays from the layout, then the draw call.
    void drawVertexPrimitiveList2d3d(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                     irr::u32 primitiveCount, const SVertexLayout& layout,
                                     irr::scene::E_PRIMITIVE_TYPE primitiveType, irr::video::E_INDEX_TYPE indexType,
                                     bool threeD);
    void drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                         irr::u32 vertexCount, const void* indexList, irr::u32 primitiveCount,
                                         const SVertexLayout& layout, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                         irr::video::E_INDEX_TYPE indexType) override;
    void draw3DLine(const irr::core::vector3df& start, const irr::core::vector3df& end,
                    irr::video::SColor color) override;
    using DriverBase::draw2DImage;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos,
                     const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                     irr::video::SColor color, bool useAlphaChannelOfTexture) override;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::rect<irr::s32>& destRect,
                     const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                     const irr::video::SColor* const colors, bool useAlphaChannelOfTexture) override;
    using DriverBase::draw2DImageBatch;
    // The quads of the indexed source rectangles side by side, in one draw.
    void draw2DImageBatch(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                          const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                          const irr::core::array<irr::s32>& indices, irr::s32 kerningWidth,
                          const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                          bool useAlphaChannelOfTexture) override;
    using DriverBase::draw2DRectangle;
    void draw2DRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& pos,
                         const irr::core::rect<irr::s32>* clip) override;
    void draw2DRectangle(const irr::core::rect<irr::s32>& pos, irr::video::SColor colorLeftUp,
                         irr::video::SColor colorRightUp, irr::video::SColor colorLeftDown,
                         irr::video::SColor colorRightDown, const irr::core::rect<irr::s32>* clip) override;
    void draw2DLine(const irr::core::position2d<irr::s32>& start, const irr::core::position2d<irr::s32>& end,
                    irr::video::SColor color) override;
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
    void drawStencilShadowVolume(const irr::core::array<irr::core::vector3df>& triangles, bool zfail,
                                 irr::u32 debugDataVisible) override;
    void drawStencilShadow(bool clearStencilBuffer, irr::video::SColor leftUpEdge, irr::video::SColor rightUpEdge,
                           irr::video::SColor leftDownEdge, irr::video::SColor rightDownEdge) override;

    // Mesh buffers that ask for it are drawn from GL buffer objects, re-uploaded only when
    // their change ids move.
    void drawMeshBuffer(const irr::scene::IMeshBuffer* mb) override;
    void removeHardwareBuffer(const irr::scene::IMeshBuffer* mb) override;
    void removeAllHardwareBuffers() override;
    bool endScene() override;

    // Null when the buffer asks for no GL buffers or the upload failed.
    SHWBufferLink_opengl* createHardwareBuffer(const irr::scene::IMeshBuffer* mb);
    bool updateHardwareBuffer(SHWBufferLink_opengl* link);
    void drawHardwareBuffer(SHWBufferLink_opengl* link);
    void deleteHardwareBuffer(SHWBufferLink_opengl* link);

    // Fog, lights and clip planes
    void setFog(irr::video::SColor color, irr::video::E_FOG_TYPE fogType, irr::f32 start, irr::f32 end,
                irr::f32 density, bool pixelFog, bool rangeFog) override;
    void deleteAllDynamicLights() override;
    irr::s32 addDynamicLight(const irr::video::SLight& light) override;
    void turnLightOn(irr::s32 index, bool on) override;
    irr::u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
    void setAmbientLight(const irr::video::SColorf& color) override;
    bool setClipPlane(irr::u32 index, const irr::core::plane3df& plane, bool enable) override;
    void enableClipPlane(irr::u32 index, bool enable) override;

    // Binds through the per-unit cache; false for a unit out of range or a foreign texture.
    bool setActiveTexture(irr::u32 unit, const irr::video::ITexture* texture);
    // Turns texturing off on one unit, through the cache.
    void disableTextureUnit(irr::u32 unit);
    // Turns texturing off on every unit from the given one up.
    void disableTextureUnitsFrom(irr::u32 unit);
    void setRenderStates3DMode();
    void setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel);
    bool hasBGRAExtension() const;
    bool hasMultiTexture() const { return MultiTextureExtension; }
    bool isResetPending() const { return ResetRenderStates; }
    void syncLastMaterial() { LastMaterial = mMaterial; }

    // IMaterialRendererServices (shader constants: GlesDriverServices)
    void setBasicRenderStates(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    irr::video::IVideoDriver* getVideoDriver() override { return this; }

    struct RequestedLight {
        irr::video::SLight LightData;
        int32_t HardwareLightIndex = -1;
        bool DesireToBeOn = true;
    };
    const std::vector<RequestedLight>& getRequestedLights() const { return RequestedLights; }
    uint8_t getMaxTextureUnits() const { return MaxTextureUnits; }
    uint16_t getVersion() const { return Version; }
    bool isCommonProfile() const { return CommonProfile; }
    uint8_t getMaxUserClipPlanes() const { return MaxUserClipPlanes; }

protected:
    irr::video::ITexture* createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                       void* mipmapData) override;

private:
    enum RenderMode { kRenderModeNone = 0, kRenderMode2D = 1, kRenderMode3D = 2 };

    // Shader materials need programmable stages: every request is answered with -1.
    class NoShaderServices : public irr::video::IGPUProgrammingServices {
    public:
        using irr::video::IGPUProgrammingServices::addHighLevelShaderMaterial;
        using irr::video::IGPUProgrammingServices::addHighLevelShaderMaterialFromFiles;
        irr::s32 addHighLevelShaderMaterial(const irr::c8*, const irr::c8*, irr::video::E_VERTEX_SHADER_TYPE,
                                            const irr::c8*, const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE,
                                            const irr::c8*, const irr::c8*, irr::video::E_GEOMETRY_SHADER_TYPE,
                                            irr::scene::E_PRIMITIVE_TYPE, irr::scene::E_PRIMITIVE_TYPE, irr::u32,
                                            irr::video::IShaderConstantSetCallBack*, irr::video::E_MATERIAL_TYPE,
                                            irr::s32, irr::video::E_GPU_SHADING_LANGUAGE) override;
        irr::s32 addHighLevelShaderMaterialFromFiles(const irr::io::path&, const irr::c8*,
                                                     irr::video::E_VERTEX_SHADER_TYPE, const irr::io::path&,
                                                     const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE,
                                                     const irr::io::path&, const irr::c8*,
                                                     irr::video::E_GEOMETRY_SHADER_TYPE, irr::scene::E_PRIMITIVE_TYPE,
                                                     irr::scene::E_PRIMITIVE_TYPE, irr::u32,
                                                     irr::video::IShaderConstantSetCallBack*,
                                                     irr::video::E_MATERIAL_TYPE, irr::s32,
                                                     irr::video::E_GPU_SHADING_LANGUAGE) override;
        irr::s32 addHighLevelShaderMaterialFromFiles(irr::io::IReadFile*, const irr::c8*,
                                                     irr::video::E_VERTEX_SHADER_TYPE, irr::io::IReadFile*,
                                                     const irr::c8*, irr::video::E_PIXEL_SHADER_TYPE,
                                                     irr::io::IReadFile*, const irr::c8*,
                                                     irr::video::E_GEOMETRY_SHADER_TYPE, irr::scene::E_PRIMITIVE_TYPE,
                                                     irr::scene::E_PRIMITIVE_TYPE, irr::u32,
                                                     irr::video::IShaderConstantSetCallBack*,
                                                     irr::video::E_MATERIAL_TYPE, irr::s32,
                                                     irr::video::E_GPU_SHADING_LANGUAGE) override;
        irr::s32 addShaderMaterial(const irr::c8*, const irr::c8*, irr::video::IShaderConstantSetCallBack*,
                                   irr::video::E_MATERIAL_TYPE, irr::s32) override;
        irr::s32 addShaderMaterialFromFiles(irr::io::IReadFile*, irr::io::IReadFile*,
                                            irr::video::IShaderConstantSetCallBack*, irr::video::E_MATERIAL_TYPE,
                                            irr::s32) override;
        irr::s32 addShaderMaterialFromFiles(const irr::io::path&, const irr::io::path&,
                                            irr::video::IShaderConstantSetCallBack*, irr::video::E_MATERIAL_TYPE,
                                            irr::s32) override;
    };

    void genericDriverInit(const irr::core::dimension2du& screenSize, bool stencilBuffer);
    void createMaterialRenderers();
    void setWrapMode(const irr::video::SMaterial& material);
    void assignHardwareLight(irr::u32 index);
    void loadModelView();
    void loadProjection();
    void clearBuffers(bool backBuffer, bool zBuffer, irr::video::SColor color);
    // Binds a texture for a 2D draw on unit 0 after turning off the units above; false (and
    // nothing to draw) for a foreign texture.
    bool bind2DTexture(const irr::video::ITexture* texture);
    // Four standard vertices as a two-triangle fan, in the 2D state already set.
    void drawQuad2D(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::f32>& coords,
                    const irr::video::SColor colors[4]);

    bool updateVertexHardwareBuffer(SHWBufferLink_opengl* link);
    bool updateIndexHardwareBuffer(SHWBufferLink_opengl* link);

    bool mReady = false;
    NoShaderServices mShaderServices;

    irr::core::stringw Name;
    std::vector<uint8_t> ColorBuffer;
    RenderMode CurrentRenderMode = kRenderModeNone;
    bool ResetRenderStates = true;
    bool Transformation3DChanged = true;
    uint8_t AntiAlias = 0;
    irr::video::SMaterial LastMaterial;
    irr::video::ITexture* RenderTargetTexture = nullptr;
    std::array<const irr::video::ITexture*, 4> CurrentTexture{};
    std::vector<irr::core::plane3df> UserClipPlane;
    std::vector<bool> UserClipPlaneEnabled;
    irr::core::dimension2du CurrentRendertargetSize;
    // The screen's viewport while a texture is the render target.
    int32_t mScreenViewport[4] = {0, 0, 0, 0};
    irr::core::stringc VendorName;
    irr::core::matrix4 TextureFlipMatrix;
    irr::video::ECOLOR_FORMAT ColorFormat = irr::video::ECF_R8G8B8;
    std::vector<RequestedLight> RequestedLights;
};

// The device's creator for driver type 6: null (with the driver's error logged) when the
// engine has no GL ES 1.1 interface.
irr::video::IVideoDriver* CreateOGLES1Driver(const SZaziCreationParameters& parameters, irr::io::IFileSystem* fileSystem);
// Registers CreateOGLES1Driver with the device for driver type 6.
void RegisterOGLES1Driver();

} // namespace Zazi::Engine3D
