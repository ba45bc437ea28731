/*
 * Implements the parts of a video driver that need no graphics device: transforms, material, fog
 * and light state, the texture cache, the list of material renderers, frame statistics and shapes
 * built from simpler draw calls. Image work is passed to the helper device's driver, which is
 * looked up anew on each call. Textures enter through getTexture or addTexture, are built by
 * createDeviceDependentTexture and are then held by one reference in the cache. Mesh buffers and
 * triangle lists end in the SVertexLayout form of drawVertexPrimitiveList, which here just counts
 * primitives. beginScene and endScene must bracket the draws for the per-frame count to be right.
 */
#include "engine3d/video/DriverBase.h"

#include "engine3d/EngineLog.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/scene/IMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/BoundedImageLoad.h"
#include "engine3d/video/ImagePrefetch.h"
#include "graphics/KeptPictures.h"
#include "runtime/Clock.h"
#include "runtime/DefaultAllocator.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Zazi::Engine3D {

namespace {

// A new image (the caller's reference) with the pixels of this one, or null.
irr::video::IImage* CopyOf(irr::video::IImage* image) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    irr::video::IImage* copy = helper ? helper->createImage(image->getColorFormat(), image->getDimension()) : nullptr;
    if (copy) image->copyTo(copy);
    return copy;
}

// A texture that is only its image: enough for the null driver and for tests.
class ImageTexture : public irr::video::ITexture {
public:
    // The texture ends up with exactly one reference of its own in either case: a fresh copy
    // already carries one, while a shared image has to be grabbed. The destructor's single drop
    // relies on that.
    ImageTexture(irr::video::IImage* image, const irr::io::path& name) : irr::video::ITexture(name), mImage(image) {
        // A lock hands out these very pixels to write: a kept picture's are copied first.
        const bool kept = Graphics::IsKeptPixels(image->lock());
        image->unlock();
        irr::video::IImage* own = kept ? CopyOf(image) : nullptr;
        if (own) mImage = own;
        else mImage->grab();
    }
    ~ImageTexture() override { mImage->drop(); }
    // The lock mode is ignored, since the pixels are plain memory that can be read and written
    // alike. There is just the base image, so a request for a higher mipmap level gets null and
    // the caller must check for it.
    void* lock(irr::video::E_TEXTURE_LOCK_MODE, irr::u32 mipmapLevel) override {
        return mipmapLevel == 0 ? mImage->lock() : nullptr;
    }
    void unlock() override { mImage->unlock(); }
    const irr::core::dimension2d<irr::u32>& getOriginalSize() const override { return mImage->getDimension(); }
    const irr::core::dimension2d<irr::u32>& getSize() const override { return mImage->getDimension(); }
    // This is the value ownsTexture compares with the driver's own type, so these textures pass
    // that check just in a driver that also reports EDT_NULL.
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return mImage->getColorFormat(); }
    irr::u32 getPitch() const override { return mImage->getPitch(); }
    // With level 0 as the sole level there is nothing to rebuild after a write.
    void regenerateMipMapLevels(void*) override {}

private:
    irr::video::IImage* mImage;
};

// Adds nothing to the interface's default behaviour. It exists to fill a slot, so that material
// type numbers have a renderer at their index.
class EmptyMaterialRenderer : public irr::video::IMaterialRenderer {};

// endScene multiplies its frame count by 1000 before dividing by a difference of these values, so
// the unit must stay milliseconds.
uint64_t NowMs() { return StdC::GetTime() / 1000000u; }

} // namespace

// Takes its own reference to the file system, which the destructor gives back. The attributes are
// made by the helper's file system, not by the one passed in, and hold the limits as they stand at
// construction; a later change to mMaxLights or mMaxTextureSize does not reach them by itself.
DriverBase::DriverBase(irr::io::IFileSystem* fileSystem, const irr::core::dimension2du& screenSize)
    : mFileSystem(fileSystem), mScreenSize(screenSize),
      mViewPort(0, 0, static_cast<irr::s32>(screenSize.Width), static_cast<irr::s32>(screenSize.Height)) {
    if (mFileSystem) mFileSystem->grab();
    if (irr::io::IFileSystem* helperFiles = HelperDevice::GetFileSystem()) {
        mAttributes = helperFiles->createEmptyAttributes();
        mAttributes->addInt("MaxTextures", irr::video::MATERIAL_MAX_TEXTURES);
        mAttributes->addInt("MaxLights", static_cast<irr::s32>(mMaxLights));
        mAttributes->addInt("MaxTextureSize", static_cast<irr::s32>(mMaxTextureSize.Width));
    }
    // The stock driver's defaults for the 2D material: no lighting, no depth test.
    mMaterial2D.Lighting = false;
    // Overlay drawing must neither be hidden by the depth values of the 3D scene nor leave depth
    // values behind for it.
    mMaterial2D.ZWriteEnable = false;
    mMaterial2D.ZBuffer = irr::video::ECFN_NEVER;
    // Opens the first frame-rate window now. endScene would otherwise measure its first elapsed
    // time from an unrelated start.
    mFrameWindowStartMs = NowMs();
}

// Gives back each reference the driver took: one per cached texture, one per renderer, and those
// on the attributes, the timer and the file system. Whoever holds a reference of their own can go
// on using the object.
DriverBase::~DriverBase() {
    removeAllTextures();
    for (RendererEntry& entry : mRenderers)
        if (entry.mRenderer) entry.mRenderer->drop();
    mRenderers.clear();
    if (mAttributes) mAttributes->drop();
    if (mTimer) mTimer->drop();
    if (mFileSystem) mFileSystem->drop();
}

void DriverBase::setTimer(irr::ITimer* timer) {
    // The new timer is grabbed before the old one is dropped, so setting the same timer again
    // cannot destroy it in between. Null is accepted and leaves the driver without a timer.
    if (timer) timer->grab();
    if (mTimer) mTimer->drop();
    mTimer = timer;
}

// Animations stand at time 0 while no timer is set.
irr::u32 DriverBase::getAnimationTime() const { return mTimer ? mTimer->getTime() : 0; }

// Brings the current material to the animation time and then publishes the resulting texture
// matrices as transforms. The order matters: the matrices are read back from mMaterial, so the
// animations have to be applied to it first. A buffer without animations leaves material and
// transforms alone.
void DriverBase::applyTextureAnimations(const irr::scene::IMeshBuffer* buffer) {
    const MaterialAnimations* animations = FindMaterialAnimations(buffer);
    if (!animations) return;
    ApplyTextureAnimations(getAnimationTime(), buffer, mMaterial);
    // Both limits are needed: the first bounds the animation's layers, the second the texture
    // layers of the material and the ETS_TEXTURE_0 transforms that follow one another.
    for (irr::u32 layer = 0; layer < MaterialAnimations::kLayers && layer < irr::video::MATERIAL_MAX_TEXTURES; ++layer) {
        // A layer with no texture animation keeps whatever transform was set for it before.
        if (!animations->GetTexture(layer)) continue;
        setTransform(static_cast<irr::video::E_TRANSFORMATION_STATE>(irr::video::ETS_TEXTURE_0 + layer),
                     mMaterial.getTextureMatrix(layer));
    }
}

void DriverBase::applyColorAnimation(irr::scene::IMeshBuffer* buffer) { ApplyColorAnimation(getAnimationTime(), buffer); }

// Registers one empty renderer for each built-in name, up to the null that ends the name table. On
// an empty list each renderer's index then equals the number of its material type, so this has to
// run before other renderers are added.
void DriverBase::addEmptyMaterialRenderers() {
    for (irr::u32 i = 0; irr::video::sBuiltInMaterialTypeNames[i]; ++i) {
        EmptyMaterialRenderer* renderer = new EmptyMaterialRenderer();
        addMaterialRenderer(renderer, irr::video::sBuiltInMaterialTypeNames[i]);
        // addMaterialRenderer has taken its own reference, so the one from new is given up and the
        // list becomes the sole owner.
        renderer->drop();
    }
}

bool DriverBase::beginScene(bool, bool, irr::video::SColor, const irr::video::SExposedVideoData&,
                            irr::core::rect<irr::s32>*) {
    // Restarts the per-frame count alone; mPrimitivesTotal keeps growing from frame to frame.
    mPrimitivesThisFrame = 0;
    return true;
}

// Closes the frame: the running primitive count becomes the one getPrimitiveCountDrawn reports for
// mode 0, and the frame rate is renewed once at least 1500 ms have gone by.
bool DriverBase::endScene() {
    mPrimitivesLastFrame = mPrimitivesThisFrame;
    ++mFramesCounted;
    const uint64_t now = NowMs();
    const uint64_t elapsed = now - mFrameWindowStartMs;
    if (elapsed >= 1500) {
        // The rate is an average over the window, rounded down: 90 frames in 1500 ms give 90 *
        // 1000 / 1500 = 60. Between windows the previous value stands. The 1500 ms minimum also
        // rules out a division by zero.
        mFramesPerSecond = static_cast<irr::s32>(mFramesCounted * 1000u / elapsed);
        mFramesCounted = 0;
        mFrameWindowStartMs = now;
    }
    return true;
}

// The base has no device and so offers no feature at all. Device drivers can answer through
// queryGlesFeature instead.
bool DriverBase::queryFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature) const {
    (void)feature;
    return false;
}

void DriverBase::disableFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature, bool flag) {
    // One bit per feature, numbered modulo 32 to keep the shift inside the word. queryGlesFeature
    // tests the same expression, so the two have to be changed together.
    const irr::u32 bit = 1u << (static_cast<irr::u32>(feature) & 31u);
    if (flag) mDisabledFeatures |= bit;
    else mDisabledFeatures &= ~bit;
}

const irr::io::IAttributes& DriverBase::getDriverAttributes() const { return *mAttributes; }

void DriverBase::setTransform(irr::video::E_TRANSFORMATION_STATE state, const irr::core::matrix4& mat) {
    // A state outside the table is ignored, which keeps the write inside the array. getTransform
    // answers such a state with the world matrix, since it must return a reference to something.
    if (state >= 0 && state < irr::video::ETS_COUNT) mTransforms[state] = mat;
}

const irr::core::matrix4& DriverBase::getTransform(irr::video::E_TRANSFORMATION_STATE state) const {
    if (state >= 0 && state < irr::video::ETS_COUNT) return mTransforms[state];
    return mTransforms[irr::video::ETS_WORLD];
}

// ---- Borrowed from the helper's driver ---------------------------------------------------------

irr::u32 DriverBase::getImageLoaderCount() const {
    // The calls in this section share one pattern: ask for the helper's driver each time, and when
    // there is none return zero, null or false, or do nothing. Callers therefore have to expect
    // null from anything that creates or looks up an object.
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->getImageLoaderCount() : 0;
}
irr::video::IImageLoader* DriverBase::getImageLoader(irr::u32 n) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->getImageLoader(n) : nullptr;
}
irr::u32 DriverBase::getImageWriterCount() const {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->getImageWriterCount() : 0;
}
irr::video::IImageWriter* DriverBase::getImageWriter(irr::u32 n) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->getImageWriter(n) : nullptr;
}
void DriverBase::addExternalImageLoader(irr::video::IImageLoader* loader) {
    // The loader is registered with the helper's driver, so it counts for everyone who decodes
    // through that driver. Without a helper the call has no effect.
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver()) helper->addExternalImageLoader(loader);
}
void DriverBase::addExternalImageWriter(irr::video::IImageWriter* writer) {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver()) helper->addExternalImageWriter(writer);
}

// The file is opened here and therefore dropped here, whether or not decoding succeeds. The
// overload that takes an open file leaves that file to its caller.
irr::video::IImage* DriverBase::createImageFromFile(const irr::io::path& filename) {
    // Opened through our file system, so archives and the assets folder are searched.
    if (!mFileSystem) return nullptr;
    irr::io::IReadFile* file = mFileSystem->createAndOpenFile(filename);
    if (!file) return nullptr;
    irr::video::IImage* image = createImageFromFile(file);
    file->drop();
    return image;
}
irr::video::IImage* DriverBase::createImageFromFile(irr::io::IReadFile* file) {
    return LoadBoundedImage(HelperDevice::GetDriver(), file);
}
bool DriverBase::writeImageToFile(irr::video::IImage* image, const irr::io::path& filename, irr::u32 param) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper && helper->writeImageToFile(image, filename, param);
}
bool DriverBase::writeImageToFile(irr::video::IImage* image, irr::io::IWriteFile* file, irr::u32 param) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper && helper->writeImageToFile(image, file, param);
}
irr::video::IImage* DriverBase::createImageFromData(irr::video::ECOLOR_FORMAT format,
                                                    const irr::core::dimension2d<irr::u32>& size, void* data,
                                                    bool ownForeignMemory, bool deleteMemory) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->createImageFromData(format, size, data, ownForeignMemory, deleteMemory) : nullptr;
}
irr::video::IImage* DriverBase::createImage(irr::video::ECOLOR_FORMAT format, const irr::core::dimension2d<irr::u32>& size) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->createImage(format, size) : nullptr;
}
// The size comes from the source image and the pixel format from the caller. The new image belongs
// to the caller, who has to drop it.
irr::video::IImage* DriverBase::createImage(irr::video::ECOLOR_FORMAT format, irr::video::IImage* imageToCopy) {
    if (!imageToCopy) return nullptr;
    irr::video::IImage* image = createImage(format, imageToCopy->getDimension());
    if (image) imageToCopy->copyTo(image);
    return image;
}
irr::video::IImage* DriverBase::createImage(irr::video::IImage* imageToCopy, const irr::core::position2d<irr::s32>& pos,
                                            const irr::core::dimension2d<irr::u32>& size) {
    if (!imageToCopy) return nullptr;
    irr::video::IImage* image = createImage(imageToCopy->getColorFormat(), size);
    // The source rectangle is built from a corner and a size, and lands at the origin of the new
    // image. With pos (10, 20) and size 32x16 it spans (10, 20) to (42, 36).
    if (image) imageToCopy->copyTo(image, irr::core::position2di(0, 0), irr::core::recti(pos, size));
    return image;
}
irr::video::IImage* DriverBase::createImage(irr::video::ITexture*, const irr::core::position2d<irr::s32>&,
                                            const irr::core::dimension2d<irr::u32>&) {
    // Pixels are not read back from a texture here, so the result is null whatever texture is
    // given.
    return nullptr;
}
void DriverBase::convertColor(const void* sP, irr::video::ECOLOR_FORMAT sF, irr::s32 sN, void* dP,
                              irr::video::ECOLOR_FORMAT dF) const {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver()) helper->convertColor(sP, sF, sN, dP, dF);
}
irr::scene::IMeshManipulator* DriverBase::getMeshManipulator() {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->getMeshManipulator() : nullptr;
}
irr::io::IAttributes* DriverBase::createAttributesFromMaterial(const irr::video::SMaterial& material,
                                                               irr::io::SAttributeReadWriteOptions* options) {
    irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
    return helper ? helper->createAttributesFromMaterial(material, options) : nullptr;
}
void DriverBase::fillMaterialStructureFromAttributes(irr::video::SMaterial& outMaterial,
                                                     irr::io::IAttributes* attributes) {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver())
        helper->fillMaterialStructureFromAttributes(outMaterial, attributes);
}
void DriverBase::makeColorKeyTexture(irr::video::ITexture* texture, irr::video::SColor color, bool zeroTexels) const {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver()) helper->makeColorKeyTexture(texture, color, zeroTexels);
}
void DriverBase::makeColorKeyTexture(irr::video::ITexture* texture, irr::core::position2d<irr::s32> colorKeyPixelPos,
                                     bool zeroTexels) const {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver())
        helper->makeColorKeyTexture(texture, colorKeyPixelPos, zeroTexels);
}
void DriverBase::makeNormalMapTexture(irr::video::ITexture* texture, irr::f32 amplitude) const {
    if (irr::video::IVideoDriver* helper = HelperDevice::GetDriver()) helper->makeNormalMapTexture(texture, amplitude);
}

// ---- Materials ---------------------------------------------------------------------------------

void DriverBase::setMaterial(const irr::video::SMaterial& material) { mMaterial = material; }

// Returns the index of the new entry, which is the number a material uses to select it, or -1 for
// a null renderer. Entries are just appended until the destructor clears the list, so an index
// stays valid for the driver's life. The list takes its own reference; the caller keeps theirs.
irr::s32 DriverBase::addMaterialRenderer(irr::video::IMaterialRenderer* renderer, const irr::c8* name) {
    if (!renderer) return -1;
    renderer->grab();
    RendererEntry entry{renderer, name ? irr::core::stringc(name) : irr::core::stringc()};
    mRenderers.push_back(entry);
    return static_cast<irr::s32>(mRenderers.size() - 1);
}

irr::video::IMaterialRenderer* DriverBase::getMaterialRenderer(irr::u32 idx) {
    return idx < mRenderers.size() ? mRenderers[idx].mRenderer : nullptr;
}

irr::u32 DriverBase::getMaterialRendererCount() const { return static_cast<irr::u32>(mRenderers.size()); }

const irr::c8* DriverBase::getMaterialRendererName(irr::u32 idx) const {
    return idx < mRenderers.size() ? mRenderers[idx].mName.c_str() : nullptr;
}

void DriverBase::setMaterialRendererName(irr::s32 idx, const irr::c8* name) {
    // The built-in names are fixed: stock code finds renderers by them.
    if (idx < static_cast<irr::s32>(irr::video::EMT_ONETEXTURE_BLEND) + 1 || idx >= static_cast<irr::s32>(mRenderers.size()))
        return;
    mRenderers[static_cast<size_t>(idx)].mName = name ? name : "";
}

// ---- Textures ----------------------------------------------------------------------------------

irr::video::ITexture* DriverBase::findTexture(const irr::io::path& filename) {
    // A linear search by exact path, so two spellings of the same file count as two textures. If a
    // name occurs twice, the texture added first is found.
    for (irr::video::ITexture* texture : mTextures)
        if (texture->getName().getPath() == filename) return texture;
    return nullptr;
}

// Looks in the cache before opening anything, so a repeated request costs no file access. The
// returned pointer is borrowed from the cache: whoever keeps it beyond removeTexture or
// removeAllTextures needs a reference of their own.
irr::video::ITexture* DriverBase::getTexture(const irr::io::path& filename) {
    if (irr::video::ITexture* cached = findTexture(filename)) return cached;
    if (!mFileSystem) return nullptr;
    irr::io::IReadFile* file = mFileSystem->createAndOpenFile(filename);
    if (!file) return nullptr;
    irr::video::ITexture* texture = getTexture(file);
    file->drop();
    return texture;
}

irr::video::ITexture* DriverBase::getTexture(irr::io::IReadFile* file) {
    if (!file) return nullptr;
    // The cache is asked again because an opened file may report a different path from the one
    // requested, and the texture is stored under the file's own name.
    if (irr::video::ITexture* cached = findTexture(file->getFileName())) return cached;
    // A file decoded ahead at launch is not decoded again.
    irr::video::IImage* image = ImagePrefetch::Take(file->getFileName());
    if (!image) image = LoadBoundedImage(HelperDevice::GetDriver(), file, true);
    if (!image) return nullptr;
    // The image was decoded for this texture alone and is dropped right after.
    mImageHandedOver = true;
    irr::video::ITexture* texture = createDeviceDependentTexture(image, file->getFileName(), nullptr);
    mImageHandedOver = false;
    // The size has to be read while the image still exists, since the drop below may destroy it.
    const bool large = image->getImageDataSizeInBytes() >= kLargeImageBytes;
    image->drop();
    // The heap would keep the pages of a large decoded image for blocks of its size, which come
    // only with the next atlas: a board's load held 8 MiB of them besides its textures.
    if (large) Allocator::ReleaseFreeMemory();
    // Checked after the image has been dropped and the flag lowered, so a failed creation leaves
    // neither behind.
    if (!texture) return nullptr;
    addToCache(texture);
    // The new texture came with one reference and the cache added a second. Dropping the first
    // leaves the cache as owner, so removeTexture can really free it.
    texture->drop();
    return texture;
}

irr::video::ITexture* DriverBase::getTextureByIndex(irr::u32 index) {
    return index < mTextures.size() ? mTextures[index] : nullptr;
}

irr::u32 DriverBase::getTextureCount() const { return static_cast<irr::u32>(mTextures.size()); }

void DriverBase::renameTexture(irr::video::ITexture* texture, const irr::io::path& newName) {
    // ITexture keeps its name in a protected member; only a rename through our own type is
    // possible, so a foreign texture keeps its name.
    (void)texture;
    (void)newName;
}

irr::video::ITexture* DriverBase::addTexture(const irr::core::dimension2d<irr::u32>& size, const irr::io::path& name,
                                             irr::video::ECOLOR_FORMAT format) {
    // An unnamed texture could not be found again in the cache, and an image without area has no
    // pixels to hold. Both are refused before anything is created.
    if (name.size() == 0 || size.Width == 0 || size.Height == 0) return nullptr;
    irr::video::IImage* image = createImage(format, size);
    if (!image) return nullptr;
    irr::video::ITexture* texture = createDeviceDependentTexture(image, name, nullptr);
    image->drop();
    if (!texture) return nullptr;
    addToCache(texture);
    texture->drop();
    return texture;
}

// The caller keeps their reference to the image and may go on using it, so mImageHandedOver is not
// raised here as it is in getTexture. The name is not looked up first: with a name already cached,
// findTexture goes on returning the older texture.
irr::video::ITexture* DriverBase::addTexture(const irr::io::path& name, irr::video::IImage* image, void* mipmapData) {
    if (name.size() == 0 || !image) return nullptr;
    irr::video::ITexture* texture = createDeviceDependentTexture(image, name, mipmapData);
    if (!texture) return nullptr;
    addToCache(texture);
    texture->drop();
    return texture;
}

irr::video::ITexture* DriverBase::addRenderTargetTexture(const irr::core::dimension2d<irr::u32>&, const irr::io::path&,
                                                         const irr::video::ECOLOR_FORMAT) {
    return nullptr;
}

void DriverBase::removeTexture(irr::video::ITexture* texture) {
    // The search compares pointers without following them, so null, or a texture that is not in
    // the cache, is simply ignored. The entry leaves the list before the drop, which may destroy
    // the texture.
    auto found = std::find(mTextures.begin(), mTextures.end(), texture);
    if (found == mTextures.end()) return;
    mTextures.erase(found);
    texture->drop();
}

void DriverBase::removeAllTextures() {
    for (irr::video::ITexture* texture : mTextures) texture->drop();
    mTextures.clear();
}

// With ETCF_ALWAYS_32_BIT set, enabling ETCF_ALWAYS_16_BIT first clears the 32-bit flag and then
// sets its own. Disabling one of them does not bring the other back, so both can be off. Textures
// that already exist are not touched.
void DriverBase::setTextureCreationFlag(irr::video::E_TEXTURE_CREATION_FLAG flag, bool enabled) {
    // The two bit-depth flags exclude each other, as in the stock driver.
    if (enabled && flag == irr::video::ETCF_ALWAYS_16_BIT) mTextureCreationFlags &= ~irr::video::ETCF_ALWAYS_32_BIT;
    if (enabled && flag == irr::video::ETCF_ALWAYS_32_BIT) mTextureCreationFlags &= ~irr::video::ETCF_ALWAYS_16_BIT;
    if (enabled) mTextureCreationFlags |= flag;
    else mTextureCreationFlags &= ~static_cast<irr::u32>(flag);
}

bool DriverBase::getTextureCreationFlag(irr::video::E_TEXTURE_CREATION_FLAG flag) const {
    return (mTextureCreationFlags & flag) != 0;
}

// The single point where an image becomes a texture, for getTexture and both addTexture forms. A
// device driver replaces it to upload the pixels; this version keeps them in memory and ignores
// the mipmap data. The result carries one reference for the caller.
irr::video::ITexture* DriverBase::createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                               void*) {
    return image ? new ImageTexture(image, name) : nullptr;
}

irr::video::ITexture* DriverBase::addToCache(irr::video::ITexture* texture) {
    // This reference is the cache's own. The callers drop theirs afterwards, and removeTexture or
    // removeAllTextures drops this one.
    texture->grab();
    mTextures.push_back(texture);
    return texture;
}

// ---- Targets and view --------------------------------------------------------------------------

bool DriverBase::setRenderTarget(irr::video::ITexture* texture, bool, bool, irr::video::SColor) {
    // Null means the frame buffer, the one target the base can offer, so that request succeeds and
    // a real texture is refused. The two overloads below follow the same rule.
    return texture == nullptr;
}

bool DriverBase::setRenderTarget(irr::video::E_RENDER_TARGET target, bool, bool, irr::video::SColor) {
    return target == irr::video::ERT_FRAME_BUFFER;
}

bool DriverBase::setRenderTarget(const irr::core::array<irr::video::IRenderTarget>& texture, bool, bool,
                                 irr::video::SColor) {
    return texture.size() == 0;
}

// Keeps the view port inside the screen. On an 800x600 screen the area (-10, 0) to (900, 600)
// becomes (0, 0) to (800, 600).
void DriverBase::setViewPort(const irr::core::rect<irr::s32>& area) {
    irr::core::rect<irr::s32> clipped = area;
    clipped.clipAgainst(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(mScreenSize.Width),
                                                  static_cast<irr::s32>(mScreenSize.Height)));
    mViewPort = clipped;
}

void DriverBase::OnResize(const irr::core::dimension2d<irr::u32>& size) {
    // A view port that covered the whole old screen follows the new size, while a smaller one
    // stays as it was. Going from 800x600 to 600x800, a full view port becomes 600x800 and one of
    // 400x300 is kept. The test needs the old size, so mScreenSize may change only afterwards.
    if (mViewPort.getWidth() == static_cast<irr::s32>(mScreenSize.Width) &&
        mViewPort.getHeight() == static_cast<irr::s32>(mScreenSize.Height))
        mViewPort = irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width), static_cast<irr::s32>(size.Height));
    mScreenSize = size;
}

// ---- Drawing -----------------------------------------------------------------------------------

void DriverBase::drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                         irr::u32 primCount, irr::video::E_VERTEX_TYPE vType,
                                         irr::scene::E_PRIMITIVE_TYPE pType, irr::video::E_INDEX_TYPE iType) {
    // The same layout layoutOf gives stock buffers, so both draw paths agree on colour order.
    drawVertexPrimitiveList(vertices, vertexCount, indexList, primCount,
                            SVertexLayout(static_cast<int32_t>(vType), kComponentFloat, GetVertexColorFormat()), pType, iType);
}

// The counting end of the draw path. It never looks at the vertices or indices; a device driver
// overrides it to draw and can still reach this count through beginGlesDraw.
void DriverBase::drawVertexPrimitiveList(const void*, irr::u32, const void*, irr::u32 primitiveCount,
                                         const SVertexLayout&, irr::scene::E_PRIMITIVE_TYPE, irr::video::E_INDEX_TYPE) {
    mPrimitivesThisFrame += primitiveCount;
    mPrimitivesTotal += primitiveCount;
}

// The texture is not used at this level; the call just joins the common path and is counted there.
void DriverBase::drawTexturedVertexPrimitiveList(const irr::video::ITexture*, const void* vertices, irr::u32 vertexCount,
                                                 const void* indexList, irr::u32 primitiveCount,
                                                 const SVertexLayout& layout, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                 irr::video::E_INDEX_TYPE indexType) {
    drawVertexPrimitiveList(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType, indexType);
}

void DriverBase::draw2DVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                           irr::u32 primCount, irr::video::E_VERTEX_TYPE vType,
                                           irr::scene::E_PRIMITIVE_TYPE pType, irr::video::E_INDEX_TYPE iType) {
    drawVertexPrimitiveList(vertices, vertexCount, indexList, primCount, vType, pType, iType);
}

// Both animations run before the layout and the vertex pointer are fetched, so the draw sees the
// colours and texture matrices of the current time. A null buffer is ignored.
void DriverBase::drawMeshBuffer(const irr::scene::IMeshBuffer* mb) {
    if (!mb) return;
    applyTextureAnimations(mb);
    // Colour animations rewrite the buffer's own vertices, which the stock interface hands out
    // as const only because drawing does not change geometry.
    applyColorAnimation(const_cast<irr::scene::IMeshBuffer*>(mb));
    const SVertexLayout layout = layoutOf(mb);
    const PrimitiveOf primitives = PrimitivesOf(mb);
    drawVertexPrimitiveList(mb->getVertices(), mb->getVertexCount(), mb->getIndices(), primitives.mCount, layout,
                            primitives.mType, mb->getIndexType());
}

// Gives the number of indices a primitive count stands for. Four triangles take 12 indices as a
// list but 6 as a strip or fan, since each one after the first adds a single index. A line loop
// needs no extra index because its last line returns to the first. Types not listed, points among
// them, give 0.
irr::u32 IndexCountOf(irr::scene::E_PRIMITIVE_TYPE type, irr::u32 primitiveCount) {
    switch (type) {
    case irr::scene::EPT_LINE_STRIP: return primitiveCount + 1;
    case irr::scene::EPT_LINE_LOOP: return primitiveCount;
    case irr::scene::EPT_LINES: return 2 * primitiveCount;
    case irr::scene::EPT_TRIANGLE_STRIP:
    case irr::scene::EPT_TRIANGLE_FAN: return primitiveCount + 2;
    case irr::scene::EPT_TRIANGLES: return 3 * primitiveCount;
    default: return 0;
    }
}

// Turns an image upside down in place by swapping rows from the outside in, with one spare row as
// buffer. With 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays where it is. The pitch is
// the full row length in bytes, padding included.
void FlipRows(uint8_t* pixels, irr::u32 pitch, irr::u32 rows) {
    std::vector<uint8_t> row(pitch);
    for (irr::u32 i = 0; i < rows / 2; ++i) {
        uint8_t* top = pixels + i * pitch;
        uint8_t* bottom = pixels + (rows - 1 - i) * pitch;
        std::memcpy(row.data(), top, pitch);
        std::memcpy(top, bottom, pitch);
        std::memcpy(bottom, row.data(), pitch);
    }
}

// Tells by driver type, not by looking in the cache, so a texture that was never cached can pass.
// The texture must not be null.
bool DriverBase::ownsTexture(const irr::video::ITexture* texture) const {
    if (texture->getDriverType() == getDriverType()) return true;
    Log("Fatal Error: Tried to set a texture not owned by this driver.", irr::ELL_ERROR);
    return false;
}

bool DriverBase::queryGlesFeature(irr::video::E_VIDEO_DRIVER_FEATURE feature, bool multiTexture,
                                  bool mipMapAutoUpdate, bool stencilBuffer) const {
    // A feature switched off through disableFeature is denied first, whatever the device can do.
    // The remaining answers are either fixed or passed in by the caller, who knows the device's
    // abilities.
    if (mDisabledFeatures & (1u << (static_cast<irr::u32>(feature) & 31u))) return false;
    switch (feature) {
    case irr::video::EVDF_RENDER_TO_TARGET:
    case irr::video::EVDF_BILINEAR_FILTER:
    case irr::video::EVDF_MIP_MAP:
    case irr::video::EVDF_TEXTURE_NSQUARE:
        return true;
    case irr::video::EVDF_MULTITEXTURE:
        return multiTexture;
    case irr::video::EVDF_MIP_MAP_AUTO_UPDATE:
        return mipMapAutoUpdate;
    case irr::video::EVDF_STENCIL_BUFFER:
        return stencilBuffer;
    default:
        return false;
    }
}

// Makes a texture with power-of-two sides that fits on the screen, without mipmaps. The mipmap
// flag is driver-wide state read during texture creation, so it is switched off just for this call
// and put back before returning, even when no texture was made.
irr::video::ITexture* DriverBase::addScreenRegionTexture(const irr::core::dimension2d<irr::u32>& size,
                                                         const irr::io::path& name) {
    const bool mipMaps = getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
    setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    auto fit = [](irr::u32 side, irr::u32 screen) {
        // Limits the side to the screen and then takes the largest power of two not above it. On a
        // 1280x720 screen a request for 1000x700 gives 512x512. A side of 0 stays 0, and
        // addTexture then returns null.
        side = std::min(side, screen);
        irr::u32 power = 1;
        while (power * 2 <= side) power *= 2;
        return side == 0 ? 0u : power;
    };
    const irr::core::dimension2du targetSize(fit(size.Width, mScreenSize.Width), fit(size.Height, mScreenSize.Height));
    irr::video::ITexture* texture = addTexture(targetSize, name, irr::video::ECF_A8R8G8B8);
    setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMaps);
    return texture;
}

bool DriverBase::checkPrimitiveCount(irr::u32 primitiveCount) const {
    if (primitiveCount <= getMaximalPrimitiveCount()) return true;
    char text[128];
    std::snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maximum is %u.",
                  primitiveCount, getMaximalPrimitiveCount());
    Log(text, irr::ELL_ERROR);
    return false;
}

// The common start of a device draw: it checks the request, readies the index list and counts the
// primitives. False means that nothing is to be drawn and nothing was counted. After true,
// indexBytes holds the size of one index, and indices may point to a narrowed list in place of the
// caller's.
bool DriverBase::beginGlesDraw(const void* vertices, irr::u32 vertexCount, const void*& indices,
                               irr::u32 primitiveCount, const SVertexLayout& layout,
                               irr::scene::E_PRIMITIVE_TYPE primitiveType, irr::video::E_INDEX_TYPE indexType,
                               bool threeD, bool wideIndices, irr::u32& indexBytes) {
    if (vertexCount == 0 || primitiveCount == 0) return false;
    // The primitive limit is enforced for 2D draws alone; 3D draws go on without it.
    if (!threeD && !checkPrimitiveCount(primitiveCount)) return false;
    // 16-bit indices run from 0 to 65535 and so reach exactly 65536 vertices. Beyond that the draw
    // is reported but still carried out.
    if (vertexCount > 65536 && indexType == irr::video::EIT_16BIT) {
        Log("Too many vertices for 16bit index type, render artifacts may occur.", irr::ELL_INFORMATION);
    }
    const void* indexList = indices;
    indexBytes = 0;
    if (indexType == irr::video::EIT_32BIT) {
        // A device that takes 32-bit indices gets the list untouched at 4 bytes each. Otherwise it
        // is copied down to 2 bytes, and a single index too large cancels the whole draw.
        if (!wideIndices && !narrowIndices(indices, primitiveType, primitiveCount)) return false;
        indexBytes = wideIndices ? 4 : 2;
    } else if (indexType == irr::video::EIT_16BIT) {
        indexBytes = 2;
    }
    // The qualified name runs this class's counting version even when a derived class overrides
    // the method. A virtual call could lead back into the override that is asking.
    DriverBase::drawVertexPrimitiveList(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType,
                                        indexType);
    return true;
}

// Replaces a 32-bit index list with a 16-bit copy held by the driver. The new pointer is good only
// until the next narrowing, which reuses the same storage. On failure the caller's pointer is left
// as it was.
bool DriverBase::narrowIndices(const void*& indices, irr::scene::E_PRIMITIVE_TYPE primitiveType,
                               irr::u32 primitiveCount) {
    const bool indexed = primitiveType != irr::scene::EPT_POINTS && primitiveType != irr::scene::EPT_POINT_SPRITES;
    // Points are drawn straight from the vertices, and a null list has nothing to convert, so both
    // count as success.
    if (!indexed || !indices) return true;
    const irr::u32 indexCount = IndexCountOf(primitiveType, primitiveCount);
    const auto* wide = static_cast<const uint32_t*>(indices);
    mShortIndices.resize(indexCount);
    for (irr::u32 i = 0; i < indexCount; ++i) {
        // 65535 still fits into 16 bits. 65536 would wrap around to 0 and pull a wrong vertex into
        // the shape, so the draw is refused instead.
        if (wide[i] > 0xFFFFu) {
            Log("Could not draw: 32-bit indices beyond 65535 without GL_OES_element_index_uint.", irr::ELL_ERROR);
            return false;
        }
        mShortIndices[i] = static_cast<uint16_t>(wide[i]);
    }
    indices = mShortIndices.data();
    return true;
}

// Matches by address. That is reliable while a link exists, because the link holds a reference and
// the address cannot pass to another buffer.
DriverBase::SHWBufferLink_opengl* DriverBase::findHardwareBuffer(const irr::scene::IMeshBuffer* mb) const {
    for (SHWBufferLink_opengl* link : mHardwareBuffers) {
        if (link->MeshBuffer == mb) return link;
    }
    return nullptr;
}

// Creates a record for a mesh buffer that asks for hardware storage of its vertices, its indices
// or both; null and buffers with both hints at EHM_NEVER get none. No search for an existing link
// is made, so findHardwareBuffer has to be asked first to avoid a second record for the same
// buffer.
DriverBase::SHWBufferLink_opengl* DriverBase::addHardwareBufferLink(const irr::scene::IMeshBuffer* mb) {
    if (!mb || (mb->getHardwareMappingHint_Vertex() == irr::scene::EHM_NEVER &&
                mb->getHardwareMappingHint_Index() == irr::scene::EHM_NEVER)) {
        return nullptr;
    }
    auto* link = new SHWBufferLink_opengl;
    // The mesh buffer must outlive the link, which reads its change counters later.
    // removeHardwareBufferLink gives this reference back.
    mb->grab();
    link->MeshBuffer = mb;
    // The counters start out equal to the buffer's, so the first upload is not triggered by a
    // change but by the buffer name still being 0 in vertexUploadDue and indexUploadDue.
    link->ChangedID_Vertex = mb->getChangedID_Vertex();
    link->ChangedID_Index = mb->getChangedID_Index();
    link->Mapped_Vertex = mb->getHardwareMappingHint_Vertex();
    link->Mapped_Index = mb->getHardwareMappingHint_Index();
    mHardwareBuffers.push_back(link);
    return link;
}

void DriverBase::removeHardwareBufferLink(SHWBufferLink_opengl* link) {
    // The link leaves the list before it is deleted, so no later search can meet it. Its
    // vbo_verticesID and vbo_indicesID are not used here, so the caller has to deal with them
    // beforehand. The link must not be null.
    mHardwareBuffers.erase(std::remove(mHardwareBuffers.begin(), mHardwareBuffers.end(), link),
                           mHardwareBuffers.end());
    link->MeshBuffer->drop();
    delete link;
}

// Asking has an effect: on true the new counter is recorded at once, so the caller has to carry
// out the upload. With counter 3 stored and 4 in the mesh buffer it answers true and stores 4; the
// next call answers false, provided vbo_verticesID is set by then. While that name is 0 it keeps
// answering true.
bool DriverBase::vertexUploadDue(SHWBufferLink_opengl* link) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    if (link->Mapped_Vertex == irr::scene::EHM_NEVER ||
        (link->ChangedID_Vertex == mb->getChangedID_Vertex() && link->vbo_verticesID != 0)) {
        return false;
    }
    link->ChangedID_Vertex = mb->getChangedID_Vertex();
    return true;
}

// Works like vertexUploadDue but with the index counter and hint, so changed vertices alone do not
// cause the indices to be sent again.
bool DriverBase::indexUploadDue(SHWBufferLink_opengl* link) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    if (link->Mapped_Index == irr::scene::EHM_NEVER ||
        (link->ChangedID_Index == mb->getChangedID_Index() && link->vbo_indicesID != 0)) {
        return false;
    }
    link->ChangedID_Index = mb->getChangedID_Index();
    return true;
}

void DriverBase::drawMeshBufferNormals(const irr::scene::IMeshBuffer* mb, irr::f32 length, irr::video::SColor color) {
    if (!mb) return;
    // Extended buffers supply positions and normals through their own getters. For a stock buffer
    // the cast gives null and the ordinary getters are used.
    const auto* extended = dynamic_cast<const IMeshExtBuffer*>(mb);
    for (irr::u32 i = 0; i < mb->getVertexCount(); ++i) {
        const irr::core::vector3df position = extended ? extended->getPositionValue(i) : mb->getPosition(i);
        const irr::core::vector3df normal = extended ? extended->getNormalValue(i) : mb->getNormal(i);
        // The length multiplies the normal, so it is the drawn length just for normals of length
        // 1.
        draw3DLine(position, position + normal * length, color);
    }
}

void DriverBase::draw3DTriangle(const irr::core::triangle3df& triangle, irr::video::SColor color) {
    // The one face normal serves all three corners, which gives the triangle flat shading when
    // lighting is on.
    const irr::core::vector3df normal = triangle.getNormal().normalize();
    const irr::video::S3DVertex vertices[3] = {
        irr::video::S3DVertex(triangle.pointA, normal, color, irr::core::vector2df(0.0f, 0.0f)),
        irr::video::S3DVertex(triangle.pointB, normal, color, irr::core::vector2df(0.5f, 1.0f)),
        irr::video::S3DVertex(triangle.pointC, normal, color, irr::core::vector2df(1.0f, 0.0f))};
    const irr::u16 indices[3] = {0, 1, 2};
    // Vertices and indices live on the stack, so an override has to be done with them before it
    // returns.
    drawVertexPrimitiveList(vertices, 3, indices, 1, irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES,
                            irr::video::EIT_16BIT);
}

void DriverBase::draw3DBox(const irr::core::aabbox3d<irr::f32>& box, irr::video::SColor color) {
    irr::core::vector3df edges[8];
    box.getEdges(edges);
    // Pairs of corner numbers as getEdges orders them: the first four lines run round the upper
    // face, the next four round the lower one, and the last four join the two. Together they cover
    // each of the 12 edges once.
    static constexpr int kLines[12][2] = {{5, 1}, {1, 3}, {3, 7}, {7, 5}, {0, 2}, {2, 6},
                                          {6, 4}, {4, 0}, {1, 0}, {3, 2}, {7, 6}, {5, 4}};
    for (const auto& line : kLines) draw3DLine(edges[line[0]], edges[line[1]], color);
}

void DriverBase::draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos) {
    if (!texture) return;
    // Draws the full original size in opaque white, so the colours are unchanged, with no clipping
    // and without the texture's alpha.
    draw2DImage(texture, destPos,
                irr::core::rect<irr::s32>(irr::core::position2d<irr::s32>(0, 0),
                                          irr::core::dimension2di(texture->getOriginalSize())),
                nullptr, irr::video::SColor(255, 255, 255, 255), false);
}

// Draws a row of pieces from one texture, as for a line of text: each index picks a source
// rectangle, and the pen moves right by its width plus the kerning. From X = 100 with widths 10
// and 12 and kerning 1, the pieces start at 100 and 111 and the pen ends at 124.
void DriverBase::draw2DImageBatch(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                                  const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                                  const irr::core::array<irr::s32>& indices, irr::s32 kerningWidth,
                                  const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                                  bool useAlphaChannelOfTexture) {
    irr::core::position2d<irr::s32> target = pos;
    for (irr::u32 i = 0; i < indices.size(); ++i) {
        const irr::s32 index = indices[i];
        // An index outside the rectangles is passed over without moving the pen, so it leaves no
        // gap.
        if (index < 0 || static_cast<irr::u32>(index) >= sourceRects.size()) continue;
        draw2DImage(texture, target, sourceRects[static_cast<irr::u32>(index)], clipRect, color, useAlphaChannelOfTexture);
        target.X += sourceRects[static_cast<irr::u32>(index)].getWidth() + kerningWidth;
    }
}

void DriverBase::draw2DImageBatch(const irr::video::ITexture* texture,
                                  const irr::core::array<irr::core::position2d<irr::s32>>& positions,
                                  const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                                  const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                                  bool useAlphaChannelOfTexture) {
    // Positions and rectangles are paired by index; surplus entries of the longer array are
    // ignored.
    const irr::u32 count = std::min(positions.size(), sourceRects.size());
    for (irr::u32 i = 0; i < count; ++i)
        draw2DImage(texture, positions[i], sourceRects[i], clipRect, color, useAlphaChannelOfTexture);
}

void DriverBase::draw2DRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& pos,
                                 const irr::core::rect<irr::s32>* clip) {
    draw2DRectangle(pos, color, color, color, color, clip);
}

// Goes round the corners in order, each line starting where the last one ended, so the outline
// closes at the upper left.
void DriverBase::draw2DRectangleOutline(const irr::core::recti& pos, irr::video::SColor color) {
    draw2DLine(pos.UpperLeftCorner, irr::core::position2di(pos.LowerRightCorner.X, pos.UpperLeftCorner.Y), color);
    draw2DLine(irr::core::position2di(pos.LowerRightCorner.X, pos.UpperLeftCorner.Y), pos.LowerRightCorner, color);
    draw2DLine(pos.LowerRightCorner, irr::core::position2di(pos.UpperLeftCorner.X, pos.LowerRightCorner.Y), color);
    draw2DLine(irr::core::position2di(pos.UpperLeftCorner.X, pos.LowerRightCorner.Y), pos.UpperLeftCorner, color);
}

// Approximates a circle by straight lines between evenly spaced points, starting at center.Y +
// radius. With centre (50, 50), radius 10 and 4 vertices the points are (50, 60), (60, 50), (50,
// 40) and (40, 50). Fractions are cut off towards the centre. Fewer than 2 vertices draw nothing.
void DriverBase::draw2DPolygon(irr::core::position2d<irr::s32> center, irr::f32 radius, irr::video::SColor color,
                               irr::s32 vertexCount) {
    if (vertexCount < 2) return;
    irr::core::position2d<irr::s32> first;
    irr::core::position2d<irr::s32> previous;
    for (irr::s32 j = 0; j < vertexCount; ++j) {
        const irr::f32 angle = 2.0f * irr::core::PI * static_cast<irr::f32>(j) / static_cast<irr::f32>(vertexCount);
        const irr::core::position2d<irr::s32> point(center.X + static_cast<irr::s32>(std::sin(angle) * radius),
                                                    center.Y + static_cast<irr::s32>(std::cos(angle) * radius));
        // The first point has no predecessor to be joined to. It is kept for the closing line
        // after the loop.
        if (j == 0) first = point;
        else draw2DLine(previous, point, color);
        previous = point;
    }
    draw2DLine(previous, first, color);
}

// ---- Fog and lights ----------------------------------------------------------------------------

void DriverBase::setFog(irr::video::SColor color, irr::video::E_FOG_TYPE fogType, irr::f32 start, irr::f32 end,
                        irr::f32 density, bool pixelFog, bool rangeFog) {
    // The values are just stored, for getFog and for derived drivers to read; nothing is checked
    // or drawn here.
    mFogColor = color;
    mFogType = fogType;
    mFogStart = start;
    mFogEnd = end;
    mFogDensity = density;
    mPixelFog = pixelFog;
    mRangeFog = rangeFog;
}

void DriverBase::getFog(irr::video::SColor& color, irr::video::E_FOG_TYPE& fogType, irr::f32& start, irr::f32& end,
                        irr::f32& density, bool& pixelFog, bool& rangeFog) {
    color = mFogColor;
    fogType = mFogType;
    start = mFogStart;
    end = mFogEnd;
    density = mFogDensity;
    pixelFog = mPixelFog;
    rangeFog = mRangeFog;
}

// Stores a copy of the light and returns its index, so later changes to the caller's object have
// no effect on it.
irr::s32 DriverBase::addDynamicLight(const irr::video::SLight& light) {
    mLights.push_back(light);
    return static_cast<irr::s32>(mLights.size() - 1);
}

const irr::video::SLight& DriverBase::getDynamicLight(irr::u32 idx) const {
    // An index out of range gets a shared default light, because a reference has to refer to
    // something. A reference to a real entry should not be kept across addDynamicLight, which may
    // move the stored lights.
    static const irr::video::SLight kNone;
    return idx < mLights.size() ? mLights[idx] : kNone;
}

irr::u32 DriverBase::getPrimitiveCountDrawn(irr::u32 mode) const {
    // Mode 0 reports the last finished frame, so during a frame the value does not change. Any
    // other mode gives the running total, which includes the current frame.
    return mode == 0 ? mPrimitivesLastFrame : mPrimitivesTotal;
}

} // namespace Zazi::Engine3D
