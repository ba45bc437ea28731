#pragma once
// A video driver that draws nothing and records every layout draw with the material that was
// set for it, and every 2D image draw, so tests see what the stock scene manager and our
// buffers hand to a driver, and every texture it makes from an image.
#include "engine3d/video/DriverBase.h"

#include <string>
#include <vector>

namespace TestSupport {

class RecordingDriver : public Zazi::Engine3D::DriverBase {
public:
    struct Draw {
        Zazi::Engine3D::SVertexLayout mLayout;
        const void* mVertices;
        irr::u32 mVertexCount;
        irr::u32 mPrimitiveCount;
        irr::scene::E_PRIMITIVE_TYPE mPrimitiveType;
        irr::video::E_MATERIAL_TYPE mMaterialType;
        irr::video::ITexture* mTexture;
        // The material's blend parameter, and the indices the draw starts at.
        irr::f32 mMaterialTypeParam;
        const void* mIndices;
        // A list of triangles with 16-bit indices: its indices, copied.
        std::vector<irr::u16> mTriangleIndices;
    };

    RecordingDriver(irr::io::IFileSystem* fileSystem, const irr::core::dimension2du& size)
        : DriverBase(fileSystem, size) {
        addEmptyMaterialRenderers();
    }

    using DriverBase::drawVertexPrimitiveList;
    void drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                 irr::u32 primitiveCount, const Zazi::Engine3D::SVertexLayout& layout,
                                 irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                 irr::video::E_INDEX_TYPE indexType) override {
        std::vector<irr::u16> triangles;
        if (indexList && primitiveType == irr::scene::EPT_TRIANGLES && indexType == irr::video::EIT_16BIT) {
            const auto* first = static_cast<const irr::u16*>(indexList);
            triangles.assign(first, first + 3 * primitiveCount);
        }
        mDraws.push_back({layout, vertices, vertexCount, primitiveCount, primitiveType,
                          getCurrentMaterial().MaterialType, getCurrentMaterial().getTexture(0),
                          getCurrentMaterial().MaterialTypeParam, indexList, std::move(triangles)});
        DriverBase::drawVertexPrimitiveList(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType,
                                            indexType);
    }

    void applyColorAnimation(irr::scene::IMeshBuffer* buffer) override { mAnimated.push_back(buffer); }

protected:
    irr::video::ITexture* createDeviceDependentTexture(irr::video::IImage* image, const irr::io::path& name,
                                                       void* mipmapData) override {
        mMade.push_back({name.c_str(), getTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL), getKeepTextureImages()});
        return DriverBase::createDeviceDependentTexture(image, name, mipmapData);
    }

public:

    struct ImageDraw {
        const irr::video::ITexture* mTexture;
        irr::core::rect<irr::s32> mDestination;
        irr::core::rect<irr::s32> mSource;
        bool mClipped;
        irr::core::rect<irr::s32> mClip;
        irr::video::SColor mColor;
    };
    using DriverBase::draw2DImage;
    void draw2DImage(const irr::video::ITexture* texture, const irr::core::rect<irr::s32>& destination,
                     const irr::core::rect<irr::s32>& source, const irr::core::rect<irr::s32>* clip,
                     const irr::video::SColor* const colors, bool) override {
        mImageDraws.push_back({texture, destination, source, clip != nullptr,
                               clip ? *clip : irr::core::rect<irr::s32>(), colors ? colors[0] : irr::video::SColor(0)});
    }
    std::vector<ImageDraw> mImageDraws;

    // Each texture made from an image: its name, whether the driver was to drop alpha then, and
    // whether it was to keep the texture's image beside GL's copy.
    struct Made {
        std::string mName;
        bool mNoAlpha;
        bool mKeepImage;
    };
    std::vector<Made> mMade;

    std::vector<Draw> mDraws;
    std::vector<irr::scene::IMeshBuffer*> mAnimated;
};

} // namespace TestSupport
