#include "AtlasPacker.h"
#include "BoardAssets.h"
#include "ImageAssets.h"
#include "MeshAssets.h"
#include "app/Atlas.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/MinoRenderResources.h"
#include "data/resources/PackTool.h"
#include "support/BoardMeshFixture.h"
#include "support/PackedResourceScope.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Zazi::RivoriApp;
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The generator's whole output in a fresh asset root, read back through the engine's loaders.
class GeneratedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = mScope.mFolders.AssetRoot();
        std::string messages;
        ASSERT_TRUE(AssetGen::WriteMeshFiles(mRoot + "meshes", &messages)) << messages;
        ASSERT_TRUE(AssetGen::WriteBoardAssets(mRoot, mRoot + "meshes", &messages)) << messages;
        ASSERT_TRUE(AssetGen::PackMeshDatabases(mRoot + "meshes", mRoot, &messages)) << messages;
    }

    irr::video::IImage* LoadImage(const fs::path& path) {
        return mScope.mDriver->createImageFromFile(path.string().c_str());
    }

    TestSupport::BoardMeshScope mScope;
    std::string mRoot;
};

TEST_F(GeneratedAssetsTest, EveryMeshLoadsThroughTheStockLoader) {
    int meshes = 0;
    for (const auto& entry : fs::directory_iterator(mRoot + "meshes")) {
        if (entry.path().extension() != ".x") continue;
        ++meshes;
        irr::scene::IAnimatedMesh* mesh = mScope.mScene->getMesh(entry.path().string().c_str());
        ASSERT_NE(mesh, nullptr) << entry.path();
        ASSERT_EQ(mesh->getMesh(0)->getMeshBufferCount(), 1u) << entry.path();
        EXPECT_EQ(mesh->getMesh(0)->getMeshBuffer(0)->getVertexCount(), 4u) << entry.path();
        EXPECT_EQ(mesh->getMesh(0)->getMeshBuffer(0)->getIndexCount(), 6u) << entry.path();
    }
    EXPECT_EQ(meshes, 37) << "nine pivots by four flips, and the ghosts' sparkle";
    // A flipped quad mirrors its texture coordinates, not its corners.
    const int32_t plain = VertexBufferManager::GetInstance()->Register((mRoot + "meshes/quadTopLeft.x").c_str());
    const int32_t flipped = VertexBufferManager::GetInstance()->Register((mRoot + "meshes/quadTopLeft_hFlip.x").c_str());
    const VertexBufferSlot* a = VertexBufferManager::GetInstance()->GetSlot(plain);
    const VertexBufferSlot* b = VertexBufferManager::GetInstance()->GetSlot(flipped);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mPositions[2], b->mPositions[2]);
    EXPECT_FLOAT_EQ(a->mTexCoords[0], 0.0f);
    EXPECT_FLOAT_EQ(b->mTexCoords[0], 1.0f);
}

TEST_F(GeneratedAssetsTest, EveryImageLoadsAndEveryDescriptionParses) {
    int images = 0;
    for (const std::string folder : {"images", "Static"}) {
        for (const auto& entry : fs::directory_iterator(mRoot + folder)) {
            irr::video::IImage* image = LoadImage(entry.path());
            ASSERT_NE(image, nullptr) << entry.path();
            const irr::core::dimension2du size = image->getDimension();
            if (folder == "images") {
                EXPECT_EQ(size.Width & (size.Width - 1), 0u) << entry.path() << " is not a power of two wide";
                EXPECT_EQ(size.Height & (size.Height - 1), 0u) << entry.path();
            }
            image->drop();
            ++images;
        }
    }
    // The atlases of the minos, the glows, the side-view panels, the two dealers' badges, the
    // sparkle and those the game scene's other views add, and the placeholder.
    EXPECT_EQ(images, 11);

    AtlasDescription minos, glows;
    const std::string minoBytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameCommonAlpha.atlasmapstring");
    const std::string glowBytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameCommonAdditive.atlasmapstring");
    ASSERT_TRUE(Atlas::ParseDescription(minos, minoBytes.data(), minoBytes.size()));
    ASSERT_TRUE(Atlas::ParseDescription(glows, glowBytes.data(), glowBytes.size()));
    EXPECT_STREQ(minos.GetTextureFile().c_str(), "Atlas_GameCommonAlpha.png");
    EXPECT_STREQ(glows.GetTextureFile().c_str(), "Atlas_GameCommonAdditive.png");
    for (int32_t kind = 0; kind < MinoRenderResources::kDisplayKinds; ++kind) {
        std::string names[5];
        MinoRenderResources::GetImageNames(kind, names);
        for (int i = 0; i < 5; ++i) {
            AtlasDescription& atlas = i < 3 ? minos : glows;
            EXPECT_NE(atlas.FindImage(Lower(names[i]).c_str()), nullptr) << "kind " << kind << " " << names[i];
        }
    }

    kelvstl::string listing, messages;
    ASSERT_TRUE(Zazi::ResourceMan::PackTool::ListPackage((mRoot + "meshesSize150.db").c_str(), &listing, &messages));
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 47) << "37 meshes and ten atlas descriptions";
}

// Every layer the mino views draw on, with the game's own atlas table installed: the atlas the
// table gives the layer is read from each generated database through the resource store, its
// texture is in the images folder, and it holds every image the layer's meshes sample.
TEST_F(GeneratedAssetsTest, EveryAtlasTheKitDrawsFromByLayerIsGenerated) {
    enum Sampled { kMinoImages, kGlowImages };
    struct LayerRow {
        int32_t layer;
        Sampled sampled;
        const char* descriptionFile;
    };
    const LayerRow rows[] = {
        {23, kMinoImages, "Atlas_GameCommonAlpha.atlasmapstring"},    // matrix
        {58, kMinoImages, "Atlas_GameCommonAlpha.atlasmapstring"},    // hold and queue
        {21, kMinoImages, "Atlas_GameCommonAlpha.atlasmapstring"},    // ghost
        {24, kGlowImages, "Atlas_GameCommonAdditive.atlasmapstring"}, // matrix and ghost glow
        {59, kGlowImages, "Atlas_GameCommonAdditive.atlasmapstring"}, // hold and queue glow
    };
    // The kit's own lists name no layer the rows leave out.
    for (int32_t layer : MinoRenderResources::kMinoImageLayers) {
        EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                                [layer](const LayerRow& r) { return r.layer == layer && r.sampled == kMinoImages; }))
            << "layer " << layer;
    }
    for (int32_t layer : MinoRenderResources::kGlowImageLayers) {
        EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                                [layer](const LayerRow& r) { return r.layer == layer && r.sampled == kGlowImages; }))
            << "layer " << layer;
    }

    for (const char* database : AssetGen::kMeshDatabaseNames) {
        SCOPED_TRACE(database);
        TestSupport::PackedResourceScope store;
        ASSERT_TRUE(store.AddPackage(mRoot + database));
        struct InstalledTable {
            explicit InstalledTable(FervoAtlasDescContainer* table) { Atlas::GetInstance()->Init(table); }
            ~InstalledTable() { Atlas::DestroyInstance(); }
        };
        auto* table = new FervoAtlasDescContainer();
        const InstalledTable installed(table);
        for (const LayerRow& row : rows) {
            SCOPED_TRACE("layer " + std::to_string(row.layer));
            const int32_t index = table->GetAtlasForLayer(row.layer);
            ASSERT_GE(index, 0);
            EXPECT_STREQ(table->GetDescriptionFileName(index)->c_str(), row.descriptionFile);
            Atlas::GetInstance()->LoadAtlas(index);
            const AtlasDescription* description = table->GetDescription(index);
            ASSERT_TRUE(description->IsLoaded()) << row.descriptionFile << " is not in the database";
            EXPECT_TRUE(fs::exists(mRoot + "images/" + description->GetTextureFile().c_str()))
                << description->GetTextureFile().c_str();
            for (int32_t kind = 0; kind < MinoRenderResources::kDisplayKinds; ++kind) {
                std::string names[5];
                MinoRenderResources::GetImageNames(kind, names);
                const int first = row.sampled == kMinoImages ? 0 : 3;
                const int last = row.sampled == kMinoImages ? 3 : 5;
                for (int i = first; i < last; ++i) {
                    EXPECT_TRUE(Atlas::GetInstance()->FindImageInAtlas(index, irr::io::SNamedPath(names[i].c_str()),
                                                                      nullptr, nullptr, nullptr, nullptr, nullptr))
                        << "kind " << kind << " " << names[i];
                }
            }
        }
    }
}

// The side views' pictures, each found through the game's atlas table from the layer that
// draws it, in a generated database.
TEST_F(GeneratedAssetsTest, EverySideViewPictureIsInItsLayersAtlas) {
    struct Picture {
        int32_t layer;
        const char* name;
    };
    const Picture pictures[] = {
        {55, "cycletab_left.tga"},      {55, "cycletab_center.tga"},   {55, "cycletab_right.tga"},
        {55, "holdbtnbg_topLeft.tga"},  {55, "holdbtnbg_center.tga"},  {55, "holdbtnbg_bottomRight.tga"},
        {55, "nextTab_Top.tga"},        {55, "nextTab_Center.tga"},    {55, "nextTab_Bottom.tga"},
        {55, "queuetab_center.tga"},    {55, "dividertab_center.tga"}, {55, "Recycle_Btn_Standard.tga"},
        {55, "Recycle_Btn_Frenzy.tga"}, {55, "multiplier_circle.tga"}, {78, "Lucky_Seven_Hold_00.tga"},
        {78, "Lucky_Seven_Hold_03.tga"}, {79, "Three_Strikes_Hold_00.tga"}, {79, "Three_Strikes_Hold_03.tga"},
        {260, "circleParticle.tga"},
    };
    TestSupport::PackedResourceScope store;
    ASSERT_TRUE(store.AddPackage(mRoot + AssetGen::kMeshDatabaseNames[1]));
    auto* table = new FervoAtlasDescContainer();
    Atlas::GetInstance()->Init(table);
    for (const Picture& picture : pictures) {
        const int32_t index = table->GetAtlasForLayer(picture.layer);
        ASSERT_GE(index, 0) << picture.layer;
        Atlas::GetInstance()->LoadAtlas(index);
        EXPECT_TRUE(Atlas::GetInstance()->FindImageInAtlas(index, irr::io::SNamedPath(picture.name), nullptr, nullptr,
                                                           nullptr, nullptr, nullptr))
            << picture.name << " on layer " << picture.layer;
    }
    Atlas::DestroyInstance();
}

TEST(AtlasPackerTest, ShelvesFitWithoutOverlapInAPowerOfTwo) {
    std::vector<AssetGen::Image> images;
    const uint32_t sizes[][2] = {{30, 40}, {64, 10}, {16, 16}, {100, 20}, {8, 40}, {1, 1}};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        images.push_back(AssetGen::MakeImage("i" + std::to_string(i), sizes[i][0], sizes[i][1], 0xFF000000u | static_cast<uint32_t>(i)));
    }
    const AssetGen::PackedAtlas atlas = AssetGen::PackAtlas("t.png", images);
    ASSERT_EQ(atlas.mPlacements.size(), images.size());
    const uint32_t width = atlas.mTexture.mWidth, height = atlas.mTexture.mHeight;
    EXPECT_EQ(width & (width - 1), 0u);
    EXPECT_EQ(height & (height - 1), 0u);
    EXPECT_GE(width, 100u) << "as wide as the widest image";
    for (size_t i = 0; i < atlas.mPlacements.size(); ++i) {
        const AssetGen::Placement& a = atlas.mPlacements[i];
        EXPECT_LE(a.mX + a.mWidth, atlas.mTexture.mWidth);
        EXPECT_LE(a.mY + a.mHeight, atlas.mTexture.mHeight);
        for (size_t j = i + 1; j < atlas.mPlacements.size(); ++j) {
            const AssetGen::Placement& b = atlas.mPlacements[j];
            const bool apart = a.mX + a.mWidth <= b.mX || b.mX + b.mWidth <= a.mX || a.mY + a.mHeight <= b.mY ||
                               b.mY + b.mHeight <= a.mY;
            EXPECT_TRUE(apart) << a.mName << " overlaps " << b.mName;
        }
    }
    const std::string description = AssetGen::AtlasDescription(atlas);
    AtlasDescription parsed;
    ASSERT_TRUE(Atlas::ParseDescription(parsed, description.data(), description.size()));
    const ImageDescription* wide = parsed.FindImage("i3");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->mWidth, 100);
    const auto placed = std::find_if(atlas.mPlacements.begin(), atlas.mPlacements.end(),
                                     [](const AssetGen::Placement& p) { return p.mName == "i3"; });
    EXPECT_FLOAT_EQ(wide->mU * static_cast<float>(width), static_cast<float>(placed->mX));
    EXPECT_FLOAT_EQ(wide->mV * static_cast<float>(height), static_cast<float>(placed->mY));
    EXPECT_TRUE(AssetGen::PackAtlas("big.png", {AssetGen::MakeImage("huge", 5000, 4, 0)}).mPlacements.empty());
}

TEST_F(GeneratedAssetsTest, TgaImagesLoadThroughTheStockLoader) {
    AssetGen::Image tile = AssetGen::DrawTile("tile.tga", 20, 0xFF336699u);
    tile.At(0, 19) = 0x80FF0000u;
    const fs::path path = fs::path(mRoot) / "tile.tga";
    std::ofstream(path, std::ios::binary) << AssetGen::WriteTga(tile);
    irr::video::IImage* image = LoadImage(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension(), irr::core::dimension2du(20, 20));
    EXPECT_EQ(image->getPixel(0, 19).color, 0x80FF0000u) << "rows from the top, alpha kept";
    EXPECT_EQ(image->getPixel(10, 10).color, 0xFF336699u);
    image->drop();
}

} // namespace
