#pragma once
// The base of our video drivers: everything a driver keeps that is not drawing. Texture cache,
// material-renderer registry, lights, fog, transforms, override and 2D materials, the
// primitive counter and frame rate, the 2D and 3D helpers that reduce to other draws, and
// no-op occlusion queries. Images, image loaders and writers, the mesh manipulator and
// material attributes are borrowed from the helper device's stock null driver.
//
// Used as it is, it is the null driver: nothing is drawn, draws are only counted.
#include "engine3d/video/IVideoDriverExt.h"

#include <SExposedVideoData.h>
#include <SLight.h>
#include <SMaterial.h>
#include <IMaterialRenderer.h>
#include <matrix4.h>
#include <irrString.h>

#include <cstdint>
#include <vector>

namespace irr {
class ITimer;
}
namespace irr::io {
class IAttributes;
class IFileSystem;
}

namespace Zazi::Engine3D {

// Indices a list of primitives reads (0 for point lists, which read none).
irr::u32 IndexCountOf(irr::scene::E_PRIMITIVE_TYPE type, irr::u32 primitiveCount);
// Turns pixel rows upside down in place: GL reads and copies frames bottom row first.
void FlipRows(uint8_t* pixels, irr::u32 pitch, irr::u32 rows);

class DriverBase : public IVideoDriverExt {
public:
    // The driver keeps a reference to the file system (textures by name are opened through it).
    DriverBase(irr::io::IFileSystem* fileSystem, const irr::core::dimension2du& screenSize);
    ~DriverBase() override;

    // Registers one renderer without behaviour for each of the 24 stock material types, under
    // the stock names; the null driver's set.
    void addEmptyMaterialRenderers();

    // Frame
    bool beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color, const irr::video::SExposedVideoData& videoData,
                    irr::core::rect<irr::s32>* sourceRect) override;
    bool endScene() override;
    bool queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const override;
    void disableFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature, bool flag) override;
    const irr::io::IAttributes& getDriverAttributes() const override;
    bool checkDriverReset() override { return false; }
    void setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) override;
    const irr::core::matrix4& getTransform(irr::video::E_TRANSFORMATION_STATE state) const override;

    // Images (borrowed)
    irr::u32 getImageLoaderCount() const override;
    irr::video::IImageLoader* getImageLoader(irr::u32 n) override;
    irr::u32 getImageWriterCount() const override;
    irr::video::IImageWriter* getImageWriter(irr::u32 n) override;
    void addExternalImageLoader(irr::video::IImageLoader* loader) override;
    void addExternalImageWriter(irr::video::IImageWriter* writer) override;
    irr::video::IImage* createImageFromFile(const irr::io::path& filename) override;
    irr::video::IImage* createImageFromFile(irr::io::IReadFile* file) override;
    bool writeImageToFile(irr::video::IImage* image, const irr::io::path& filename, irr::u32 param) override;
    bool writeImageToFile(irr::video::IImage* image, irr::io::IWriteFile* file, irr::u32 param) override;
    irr::video::IImage* createImageFromData(irr::video::ECOLOR_FORMAT format, const irr::core::dimension2d<irr::u32>& size,
                                            void* data, bool ownForeignMemory, bool deleteMemory) override;
    irr::video::IImage* createImage(irr::video::ECOLOR_FORMAT format, const irr::core::dimension2d<irr::u32>& size) override;
    irr::video::IImage* createImage(irr::video::ECOLOR_FORMAT format, irr::video::IImage* imageToCopy) override;
    irr::video::IImage* createImage(irr::video::IImage* imageToCopy, const irr::core::position2d<irr::s32>& pos,
                                    const irr::core::dimension2d<irr::u32>& size) override;
    irr::video::IImage* createImage(irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                                    const irr::core::dimension2d<irr::u32>& size) override;
    void convertColor(const void* sP, irr::video::ECOLOR_FORMAT sF, irr::s32 sN, void* dP,
                      irr::video::ECOLOR_FORMAT dF) const override;
    irr::scene::IMeshManipulator* getMeshManipulator() override;
    irr::io::IAttributes* createAttributesFromMaterial(const irr::video::SMaterial& material,
                                                       irr::io::SAttributeReadWriteOptions* options) override;
    void fillMaterialStructureFromAttributes(irr::video::SMaterial& outMaterial, irr::io::IAttributes* attributes) override;

    // Materials
    void setMaterial(const irr::video::SMaterial& material) override;
    irr::s32 addMaterialRenderer(irr::video::IMaterialRenderer* renderer, const irr::c8* name) override;
    irr::video::IMaterialRenderer* getMaterialRenderer(irr::u32 idx) override;
    irr::u32 getMaterialRendererCount() const override;
    const irr::c8* getMaterialRendererName(irr::u32 idx) const override;
    void setMaterialRendererName(irr::s32 idx, const irr::c8* name) override;
    irr::video::SOverrideMaterial& getOverrideMaterial() override { return mOverrideMaterial; }
    irr::video::SMaterial& getMaterial2D() override { return mMaterial2D; }
    void enableMaterial2D(bool enable) override { mMaterial2DEnabled = enable; }
    void setAllowZWriteOnTransparent(bool flag) override { mAllowZWriteOnTransparent = flag; }

    // Textures
    irr::video::ITexture* getTexture(const irr::io::path& filename) override;
    irr::video::ITexture* getTexture(irr::io::IReadFile* file) override;
    irr::video::ITexture* getTextureByIndex(irr::u32 index) override;
    irr::u32 getTextureCount() const override;
    void renameTexture(irr::video::ITexture* texture, const irr::io::path& newName) override;
    irr::video::ITexture* addTexture(const irr::core::dimension2d<irr::u32>& size, const irr::io::path& name,
                                     irr::video::ECOLOR_FORMAT format) override;
    irr::video::ITexture* addTexture(const irr::io::path& name, irr::video::IImage* image, void* mipmapData) override;
    irr::video::ITexture* addRenderTargetTexture(const irr::core::dimension2d<irr::u32>& size, const irr::io::path& name,
                                                 const irr::video::ECOLOR_FORMAT format) override;
    void removeTexture(irr::video::ITexture* texture) override;
    void removeAllTextures() override;
    irr::video::ITexture* findTexture(const irr::io::path& filename) override;
    void setTextureCreationFlag(irr::video::E_TEXTURE_CREATION_FLAG flag, bool enabled) override;
    bool getTextureCreationFlag(irr::video::E_TEXTURE_CREATION_FLAG flag) const override;
    void setKeepTextureImages(bool keep) override { mKeepTextureImages = keep; }
    bool getKeepTextureImages() const override { return mKeepTextureImages; }
    void setRowsPastImageLeftOut(bool leftOut) override { mRowsPastImageLeftOut = leftOut; }
    bool getRowsPastImageLeftOut() const override { return mRowsPastImageLeftOut; }
    // Whether GL samples a texture whose height is no power of two with every wrap mode.
    virtual bool samplesAnyTextureHeight() const { return false; }
    void makeColorKeyTexture(irr::video::ITexture* texture, irr::video::SColor color, bool zeroTexels) const override;
    void makeColorKeyTexture(irr::video::ITexture* texture, irr::core::position2d<irr::s32> colorKeyPixelPos,
                             bool zeroTexels) const override;
    void makeNormalMapTexture(irr::video::ITexture* texture, irr::f32 amplitude) const override;
    irr::core::dimension2du getMaxTextureSize() const override { return mMaxTextureSize; }

    // Hardware buffers and occlusion queries: nothing to keep without a GPU.
    void removeHardwareBuffer(const irr::scene::IMeshBuffer*) override {}
    void removeAllHardwareBuffers() override {}
    void setMinHardwareBufferVertexCount(irr::u32 count) override { mMinHardwareBufferVertexCount = count; }
    void addOcclusionQuery(irr::scene::ISceneNode*, const irr::scene::IMesh*) override {}
    void removeOcclusionQuery(irr::scene::ISceneNode*) override {}
    void removeAllOcclusionQueries() override {}
    void runOcclusionQuery(irr::scene::ISceneNode*, bool) override {}
    void runAllOcclusionQueries(bool) override {}
    void updateOcclusionQuery(irr::scene::ISceneNode*, bool) override {}
    void updateAllOcclusionQueries(bool) override {}
    irr::u32 getOcclusionQueryResult(irr::scene::ISceneNode*) const override { return ~0u; }

    // Targets and view
    bool setRenderTarget(irr::video::ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                         irr::video::SColor color) override;
    bool setRenderTarget(irr::video::E_RENDER_TARGET target, bool clearTarget, bool clearZBuffer,
                         irr::video::SColor color) override;
    bool setRenderTarget(const irr::core::array<irr::video::IRenderTarget>& texture, bool clearBackBuffer,
                         bool clearZBuffer, irr::video::SColor color) override;
    void setViewPort(const irr::core::rect<irr::s32>& area) override;
    const irr::core::rect<irr::s32>& getViewPort() const override { return mViewPort; }
    void OnResize(const irr::core::dimension2d<irr::u32>& size) override;
    const irr::core::dimension2d<irr::u32>& getScreenSize() const override { return mScreenSize; }
    const irr::core::dimension2d<irr::u32>& getCurrentRenderTargetSize() const override { return mScreenSize; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_R5G6B5; }
    void clearZBuffer() override {}
    irr::video::IImage* createScreenShot(irr::video::ECOLOR_FORMAT, irr::video::E_RENDER_TARGET) override { return nullptr; }
    bool setClipPlane(irr::u32, const irr::core::plane3df&, bool) override { return false; }
    void enableClipPlane(irr::u32, bool) override {}

    // Drawing
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList, irr::u32 primCount,
                                 irr::video::E_VERTEX_TYPE vType, irr::scene::E_PRIMITIVE_TYPE pType,
                                 irr::video::E_INDEX_TYPE iType) override;
    // Counts the primitives; drivers draw and then call this.
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                 irr::u32 primitiveCount, const SVertexLayout& layout,
                                 irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                 irr::video::E_INDEX_TYPE indexType) override;
    void drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                         irr::u32 vertexCount, const void* indexList, irr::u32 primitiveCount,
                                         const SVertexLayout& layout, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                         irr::video::E_INDEX_TYPE indexType) override;
    void draw2DVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList, irr::u32 primCount,
                                   irr::video::E_VERTEX_TYPE vType, irr::scene::E_PRIMITIVE_TYPE pType,
                                   irr::video::E_INDEX_TYPE iType) override;
    // Colour animation first, then one layout draw of the whole buffer.
    void drawMeshBuffer(const irr::scene::IMeshBuffer* mb) override;
    void drawMeshBufferNormals(const irr::scene::IMeshBuffer* mb, irr::f32 length, irr::video::SColor color) override;
    void draw3DLine(const irr::core::vector3df&, const irr::core::vector3df&, irr::video::SColor) override {}
    // One triangle through the layout draw, as three standard vertices.
    void draw3DTriangle(const irr::core::triangle3df& triangle, irr::video::SColor color) override;
    void draw3DBox(const irr::core::aabbox3d<irr::f32>& box, irr::video::SColor color) override;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos) override;
    void draw2DImage(const irr::video::ITexture*, const irr::core::position2d<irr::s32>&, const irr::core::rect<irr::s32>&,
                     const irr::core::rect<irr::s32>*, irr::video::SColor, bool) override {}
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
    void draw2DImage(const irr::video::ITexture*, const irr::core::rect<irr::s32>&, const irr::core::rect<irr::s32>&,
                     const irr::core::rect<irr::s32>*, const irr::video::SColor* const, bool) override {}
    void draw2DRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& pos,
                         const irr::core::rect<irr::s32>* clip) override;
    void draw2DRectangle(const irr::core::rect<irr::s32>&, irr::video::SColor, irr::video::SColor, irr::video::SColor,
                         irr::video::SColor, const irr::core::rect<irr::s32>*) override {}
    void draw2DRectangleOutline(const irr::core::recti& pos, irr::video::SColor color) override;
    void draw2DLine(const irr::core::position2d<irr::s32>&, const irr::core::position2d<irr::s32>&,
                    irr::video::SColor) override {}
    void drawPixel(irr::u32, irr::u32, const irr::video::SColor&) override {}
    void draw2DPolygon(irr::core::position2d<irr::s32> center, irr::f32 radius, irr::video::SColor color,
                       irr::s32 vertexCount) override;
    void drawStencilShadowVolume(const irr::core::array<irr::core::vector3df>&, bool, irr::u32) override {}
    void drawStencilShadow(bool, irr::video::SColor, irr::video::SColor, irr::video::SColor, irr::video::SColor) override {}

    // Fog and lights
    void setFog(irr::video::SColor color, irr::video::E_FOG_TYPE fogType, irr::f32 start, irr::f32 end, irr::f32 density,
                bool pixelFog, bool rangeFog) override;
    void getFog(irr::video::SColor& color, irr::video::E_FOG_TYPE& fogType, irr::f32& start, irr::f32& end,
                irr::f32& density, bool& pixelFog, bool& rangeFog) override;
    void deleteAllDynamicLights() override { mLights.clear(); }
    irr::s32 addDynamicLight(const irr::video::SLight& light) override;
    irr::u32 getMaximalDynamicLightAmount() const override { return mMaxLights; }
    irr::u32 getDynamicLightCount() const override { return static_cast<irr::u32>(mLights.size()); }
    const irr::video::SLight& getDynamicLight(irr::u32 idx) const override;
    void turnLightOn(irr::s32, bool) override {}
    void setAmbientLight(const irr::video::SColorf& color) override { mAmbientLight = color; }

    // Counters and identity
    irr::s32 getFPS() const override { return mFramesPerSecond; }
    irr::u32 getPrimitiveCountDrawn(irr::u32 mode) const override;
    irr::u32 getMaximalPrimitiveCount() const override { return 0xFFFFFFFFu; }
    const wchar_t* getName() const override { return L"Zazi null driver"; }
    const irr::video::SExposedVideoData& getExposedVideoData() override { return mExposedData; }
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
    irr::video::IGPUProgrammingServices* getGPUProgrammingServices() override { return nullptr; }
    irr::core::stringc getVendorInfo() override { return "Not available on this driver."; }

    // IVideoDriverExt
    void invalidateRenderStates() override {}
    // The buffer's colour animation at the engine time rewrites its vertex colours.
    void applyColorAnimation(irr::scene::IMeshBuffer* buffer) override;
    irr::u32 getMaxVertexTextureUnits() const override { return 0; }
    bool queryExtFeature(int32_t) const override { return false; }

    // A mesh buffer drawn from GL buffer objects: which buffer, the change ids and hints of its
    // last upload and the GL names and sizes. The GL drivers keep them; the base keeps the list.
    struct SHWBufferLink_opengl {
        const irr::scene::IMeshBuffer* MeshBuffer = nullptr;
        irr::u32 ChangedID_Vertex = 0;
        irr::u32 ChangedID_Index = 0;
        irr::scene::E_HARDWARE_MAPPING Mapped_Vertex = irr::scene::EHM_NEVER;
        irr::scene::E_HARDWARE_MAPPING Mapped_Index = irr::scene::EHM_NEVER;
        irr::u32 LastUsed = 0;
        uint32_t vbo_verticesID = 0;
        uint32_t vbo_indicesID = 0;
        uint32_t vbo_verticesSize = 0;
        uint32_t vbo_indicesSize = 0;
    };

    const irr::video::SMaterial& getCurrentMaterial() const { return mMaterial; }
    irr::io::IFileSystem* getFileSystem() const { return mFileSystem; }
    // The engine clock material animations play by (grabbed); without one they stand at 0.
    void setTimer(irr::ITimer* timer);
    irr::u32 getAnimationTime() const;
    // True while a texture is made from an image that nobody else holds: the texture may keep
    // that image as its own copy instead of copying it.
    bool isImageHandedOver() const { return mImageHandedOver; }

protected:
    // The device-dependent texture for an image; the base keeps the image itself.
    virtual irr::video::ITexture* createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                               void* mipmapData);
    // Adds to the cache (grabbing) and returns it.
    irr::video::ITexture* addToCache(irr::video::ITexture* texture);
    // Drawing a buffer: its texture animations at the engine time become the current
    // material's texture matrices (the stock material cannot carry them, so they come from the
    // buffer).
    void applyTextureAnimations(const irr::scene::IMeshBuffer* buffer);

    // Whether a texture was made by this driver; logs the refusal of a foreign one.
    bool ownsTexture(const irr::video::ITexture* texture) const;
    // The features the GL ES drivers answer alike from what their context offers; a disabled
    // feature is off.
    bool queryGlesFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature, bool multiTexture, bool mipMapAutoUpdate,
                          bool stencilBuffer) const;
    // A texture for a render target drawn on a screen region: each side the largest power of
    // two that fits the asked size and the screen, made without mip levels.
    irr::video::ITexture* addScreenRegionTexture(const irr::core::dimension2d<irr::u32>& size,
                                                 const irr::io::path& name);

    // Logs and answers false when the count is above what one draw may take.
    bool checkPrimitiveCount(irr::u32 primitiveCount) const;
    // The checks every GL ES draw starts with, then the primitive count: false when nothing is
    // to be drawn (no vertices or primitives, too many primitives for a 2D draw, 32-bit indices
    // that cannot be narrowed). indices may come back narrowed; indexBytes is the width GL
    // reads them with (4, 2, or 0 for no index type).
    bool beginGlesDraw(const void* vertices, irr::u32 vertexCount, const void*& indices, irr::u32 primitiveCount,
                       const SVertexLayout& layout, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                       irr::video::E_INDEX_TYPE indexType, bool threeD, bool wideIndices, irr::u32& indexBytes);

    // 32-bit indices for a context that cannot draw them: converted into the base's scratch
    // list when every index fits 16 bits, refused (false, logged) otherwise, so the index bytes
    // are never read with the wrong width. Point lists and indices in a bound buffer object
    // (a null list) stay as they are.
    bool narrowIndices(const void*& indices, irr::scene::E_PRIMITIVE_TYPE primitiveType, irr::u32 primitiveCount);

    // Buffer-object links, found by their mesh buffer.
    SHWBufferLink_opengl* findHardwareBuffer(const irr::scene::IMeshBuffer* mb) const;
    // A listed link for a buffer that asks for GL buffers (the buffer grabbed, its change ids
    // and hints taken); null when it asks for none. Nothing is uploaded yet.
    SHWBufferLink_opengl* addHardwareBufferLink(const irr::scene::IMeshBuffer* mb);
    // Unlists and frees a link and drops its buffer; its GL names must be freed already.
    void removeHardwareBufferLink(SHWBufferLink_opengl* link);
    // Whether the link's vertices (indices) must go up again: mapped, and changed since the
    // last upload or never uploaded. A true answer takes the buffer's current change id.
    static bool vertexUploadDue(SHWBufferLink_opengl* link);
    static bool indexUploadDue(SHWBufferLink_opengl* link);

    std::vector<SHWBufferLink_opengl*> mHardwareBuffers;

    irr::io::IFileSystem* mFileSystem;
    irr::core::dimension2du mScreenSize;
    irr::core::rect<irr::s32> mViewPort;
    irr::core::matrix4 mTransforms[irr::video::ETS_COUNT];
    irr::video::SMaterial mMaterial;
    irr::video::SMaterial mMaterial2D;
    irr::video::SOverrideMaterial mOverrideMaterial;
    bool mMaterial2DEnabled = false;
    bool mAllowZWriteOnTransparent = false;
    irr::u32 mTextureCreationFlags = 0;
    bool mKeepTextureImages = true;
    bool mRowsPastImageLeftOut = false;
    bool mImageHandedOver = false;
    // A decoded image from this size on gives its heap pages back once its texture is made.
    static constexpr irr::u32 kLargeImageBytes = 1u << 20;
    irr::u32 mDisabledFeatures = 0;
    irr::core::dimension2du mMaxTextureSize{2048, 2048};
    irr::u32 mMaxLights = 8;
    irr::u32 mMinHardwareBufferVertexCount = 0;
    irr::video::SColorf mAmbientLight;
    irr::video::SExposedVideoData mExposedData;

private:
    struct RendererEntry {
        irr::video::IMaterialRenderer* mRenderer;
        irr::core::stringc mName;
    };

    // 32-bit indices converted for a context without 32-bit index draws.
    std::vector<uint16_t> mShortIndices;
    std::vector<irr::video::ITexture*> mTextures;
    std::vector<RendererEntry> mRenderers;
    std::vector<irr::video::SLight> mLights;
    irr::io::IAttributes* mAttributes = nullptr;
    irr::ITimer* mTimer = nullptr;
    irr::video::SColor mFogColor{0, 255, 255, 255};
    irr::video::E_FOG_TYPE mFogType = irr::video::EFT_FOG_LINEAR;
    irr::f32 mFogStart = 50.0f;
    irr::f32 mFogEnd = 100.0f;
    irr::f32 mFogDensity = 0.01f;
    bool mPixelFog = false;
    bool mRangeFog = false;
    irr::u32 mPrimitivesThisFrame = 0;
    irr::u32 mPrimitivesLastFrame = 0;
    irr::u32 mPrimitivesTotal = 0;
    irr::s32 mFramesPerSecond = 60;
    irr::u32 mFramesCounted = 0;
    uint64_t mFrameWindowStartMs = 0;
};

} // namespace Zazi::Engine3D
