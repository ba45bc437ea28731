#pragma once
// What our drivers add to the stock driver interface. Code that needs these reaches them with
// dynamic_cast from the IVideoDriver the device hands out; stock code never sees them.
#include "engine3d/video/VertexLayout.h"

#include <IVideoDriver.h>

#include <cstdint>

namespace Zazi::Engine3D {

class IVideoDriverExt : public irr::video::IVideoDriver {
public:
    using irr::video::IVideoDriver::drawVertexPrimitiveList;

    // Draws vertices described by the layout; the stock vertex-type form builds the layout of
    // the stock structure and comes here.
    virtual void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                         irr::u32 primitiveCount, const SVertexLayout& layout,
                                         irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                         irr::video::E_INDEX_TYPE indexType) = 0;
    // The same with one texture bound for the draw, outside the material.
    virtual void drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                                 irr::u32 vertexCount, const void* indexList,
                                                 irr::u32 primitiveCount, const SVertexLayout& layout,
                                                 irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                 irr::video::E_INDEX_TYPE indexType) = 0;
    // Code that changed GL state behind the driver's back calls this first.
    virtual void invalidateRenderStates() = 0;
    // Rewrites the buffer's vertex colours by its colour animation, when it has one.
    virtual void applyColorAnimation(irr::scene::IMeshBuffer* buffer) = 0;
    virtual irr::u32 getMaxVertexTextureUnits() const = 0;
    // Our own feature ids (kFeaturePVRTCTextures, kFeatureATCTextures); stock ids go to
    // queryFeature.
    virtual bool queryExtFeature(int32_t feature) const = 0;
    // Textures made while this is off let go of their image once GL has it (32-bit images, on
    // a driver that can read them back for a lock); on by default. Off while loading pictures
    // nobody locks, such as atlases, they are not held twice.
    virtual void setKeepTextureImages(bool keep) = 0;
    virtual bool getKeepTextureImages() const = 0;
    // Textures made while this is on take an image of a power-of-two width and a shorter height
    // as the top rows of a texture of the next power-of-two height: their size and texture
    // coordinates are that texture's, so that the coordinates of its texels stay exact. Where the
    // driver samples textures of any height, only the image's rows are stored and a draw scales
    // its coordinates down to them. Off by default; on while loading atlases, whose descriptions
    // place their pictures in a power-of-two texture and whose last rows hold no picture.
    virtual void setRowsPastImageLeftOut(bool leftOut) = 0;
    virtual bool getRowsPastImageLeftOut() const = 0;
};

} // namespace Zazi::Engine3D
