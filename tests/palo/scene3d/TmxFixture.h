// Tile-map tests on the pbuffer: a temporary folder holding a tileset picture (4 x 2 tiles of
// 8 x 8 pixels, drawn by code) that generated maps refer to, and the texture cache emptied after
// each test so that every test loads its pictures afresh.
#pragma once

#include "../scene/SceneGlFixture.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/AutoreleasePool.h"
#include "support/ImageFileWriters.h"
#include "support/TmxDocuments.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace PaloScene3dTests {

using TmxDocuments::Encoding;

inline kelvstl::string Kelv(const std::string& text) { return kelvstl::string(text.data(), text.size()); }

class TmxTest : public PaloSceneTests::SceneGlTest {
protected:
    static constexpr int kTile = 8;

    void SetUp() override {
        SceneGlTest::SetUp();
        if (IsSkipped()) return;
        // Pictures load only up to the size the context reports.
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        std::string pattern = (std::filesystem::temp_directory_path() / "tmx-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        WritePicture("tiles.png", 4, 2, kTile, kTile);
    }
    void TearDown() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (mDirector) mDirector->getTextureCache()->removeUnusedTextures();
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder);
        SceneGlTest::TearDown();
    }

    void WritePicture(const std::string& name, int columns, int rows, int tileWidth, int tileHeight) {
        const auto pixels = TmxDocuments::TilesetPixels(columns, rows, tileWidth, tileHeight);
        const auto png = TestSupport::PngFile(columns * tileWidth, rows * tileHeight, pixels);
        TmxDocuments::WriteText(Path(name), std::string(png.begin(), png.end()));
    }
    std::string Path(const std::string& name) const { return mFolder + "/" + name; }
    // The inline tileset of tiles.png, first GID 1.
    static std::string Tiles(int firstGid = 1) {
        return TmxDocuments::InlineTileset(firstGid, kTile, kTile, "tiles.png", 4 * kTile, 2 * kTile);
    }

    std::string mFolder;
};

} // namespace PaloScene3dTests
