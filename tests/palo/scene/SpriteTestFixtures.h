#pragma once
// Fixtures of the sprite tests. SpriteRecordingTest runs the real texture cache over the
// recording GL of the texture tests (textures get names and sizes, nothing is drawn), with a
// fresh folder on the search path that the tests write sheets into with the asset generator's
// sheet writer. Pictures are drawn as flat colour blocks so that a test can tell which pixel
// of a texture a coordinate points at.
#include "../renderer/TextureFixtures.h"
#include "SpriteSheetWriter.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Animation.h"
#include "palo/scene/SpriteFrameCache.h"
#include "support/EngineFolders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace PaloSceneTests {

// A w x h picture of one colour, with a clear border of the given widths (left, top, right,
// bottom) around it.
inline AssetGen::Image SheetBlock(const std::string& name, uint32_t width, uint32_t height, uint32_t argb,
                                  uint32_t left = 0, uint32_t top = 0, uint32_t right = 0, uint32_t bottom = 0) {
    AssetGen::Image image = AssetGen::MakeImage(name, width + left + right, height + top + bottom, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) image.At(left + x, top + y) = argb;
    }
    return image;
}

inline AssetGen::SheetPicture Picture(const AssetGen::Image& image, bool rotate = false) {
    AssetGen::SheetPicture picture;
    picture.mImage = image;
    picture.mRotate = rotate;
    return picture;
}

class SpriteRecordingTest : public PaloRendererTests::TextureRecordingTest {
protected:
    void SetUp() override {
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        TextureRecordingTest::SetUp();
        mFolder = mFolders.Root() + "/sheets/";
        std::filesystem::create_directories(mFolder);
        palo2d::FileUtils::getInstance()->setSearchPaths({mFolder.c_str()});
        mDirector = palo2d::DisplayLinkDirector::getInstance();
    }
    void TearDown() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::AnimationCache::destroyInstance();
        palo2d::SpriteFrameCache::destroyInstance();
        TextureRecordingTest::TearDown();
        palo2d::FileUtils::destroyInstance();
    }

    // Writes name.plist and its texture (the options' texture name, else name.png) into the
    // sheet folder; answers the sheet as the writer laid it out.
    AssetGen::SpriteSheet WriteSheet(const std::string& name, const std::vector<AssetGen::SheetPicture>& pictures,
                                     const AssetGen::SheetOptions& options, const std::string& folder = "") {
        const std::string base = folder.empty() ? mFolder : folder;
        AssetGen::SpriteSheet sheet = BuildSpriteSheet(name, pictures, options);
        const std::string texture = options.mTextureFileName.empty() ? name + ".png" : options.mTextureFileName;
        TestSupport::EngineFolders::Write(base + name + ".plist", AssetGen::SpriteSheetPlist(sheet, options));
        TestSupport::EngineFolders::Write(base + texture, AssetGen::WritePng(sheet.mTexture));
        return sheet;
    }

    // A texture of the size with every pixel the value, on the recording GL.
    static palo2d::Texture2D* PlainTexture(int width, int height, uint8_t value = 255) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, value);
        auto* texture = new palo2d::Texture2D();
        texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                              palo2d::Texture2D::PixelFormat::RGBA8888, width, height,
                              palo2d::Size(float(width), float(height)));
        texture->autorelease();
        return texture;
    }

    static palo2d::SpriteFrameCache* Frames() { return palo2d::SpriteFrameCache::getInstance(); }
    palo2d::TextureCache* Textures() const { return mDirector->getTextureCache(); }

    TestSupport::EngineFolders mFolders;
    std::string mFolder;
    palo2d::DisplayLinkDirector* mDirector = nullptr;
};

} // namespace PaloSceneTests
