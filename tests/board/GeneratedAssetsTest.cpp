#include "AtlasPacker.h"
#include "BoardArt.h"
#include "BoardArtNames.h"
#include "BoardAssets.h"
#include "EffectMeshes.h"
#include "FileOutput.h"
#include "ImageAssets.h"
#include "MeshAssets.h"
#include "app/AssetMisses.h"
#include "app/Atlas.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/LitShares.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "data/resources/PackTool.h"
#include "engine3d/scene/MeshLoaders.h"
#include "support/BoardMeshFixture.h"
#include "support/PackedResourceScope.h"
#include "support/SourceTree.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include <stdio.h>
#include <unistd.h>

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
    // The generator runs once for the suite (it draws a few hundred pictures); each test gets
    // a copy in its own asset root.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "vududa-assetgen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        sGenerated = pattern + "/";
        sMessages.clear();
        sGeneratedOk = Generate(sGenerated, &sMessages);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!sGenerated.empty()) fs::remove_all(sGenerated, ignored);
        sGenerated.clear();
    }
    static bool Generate(const std::string& root, std::string* messages) {
        return AssetGen::WriteMeshFiles(root + "meshes", messages) &&
               AssetGen::WriteEffectMeshPictures(root + "meshes", messages) &&
               AssetGen::WriteBoardAssets(root, root + "meshes", messages) &&
               AssetGen::PackMeshDatabases(root + "meshes", root, messages);
    }

    void SetUp() override {
        ASSERT_TRUE(sGeneratedOk) << sMessages;
        mRoot = mScope.mFolders.AssetRoot();
        fs::copy(sGenerated, mRoot, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    static inline std::string sGenerated;
    static inline std::string sMessages;
    static inline bool sGeneratedOk = false;

    irr::video::IImage* LoadImage(const fs::path& path) {
        return mScope.mDriver->createImageFromFile(path.string().c_str());
    }

    // Every generated atlas: its description's file name, the description, and its image's path.
    template <typename Visit>
    void ForEachAtlas(Visit visit) {
        for (const auto& entry : fs::directory_iterator(mRoot + "meshes")) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("Atlas_", 0) != 0 || entry.path().extension() != ".atlasmapstring") continue;
            AtlasDescription atlas;
            const std::string bytes = TestSupport::ReadFile(entry.path().string());
            ASSERT_TRUE(Atlas::ParseDescription(atlas, bytes.data(), bytes.size())) << file;
            visit(file, atlas, mRoot + "images/" + entry.path().stem().string() + ".png");
        }
    }

    // Checks that no texel of the picture (with the ring round it that filtering reaches) meets
    // the check, in every atlas that holds it, and that one does.
    template <typename Check>
    void ExpectNoTexelInEveryAtlas(const char* pictureName, Check check);

    // A picture where its atlas holds it: its alpha read at a texel of its own (x and y may step
    // past its edges into the ring round it, clamped to the atlas).
    struct PlacedPicture {
        irr::video::IImage* mImage;
        const ImageDescription* mPicture;
        int32_t mAtlasWidth, mAtlasHeight, mLeft, mTop;
        float mWidth, mHeight;
        uint32_t Alpha(int32_t x, int32_t y) const {
            x = std::clamp(mLeft + x, 0, mAtlasWidth - 1);
            y = std::clamp(mTop + y, 0, mAtlasHeight - 1);
            return mImage->getPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).getAlpha();
        }
    };

    // Visits each case whose picture an atlas holds, in every atlas, and checks that each case's
    // picture was met at least once.
    template <typename Case, size_t N, typename Visit>
    void ForEachPlacedPicture(const Case (&cases)[N], Visit visit) {
        std::map<std::string, int32_t> checked;
        ForEachAtlas([&](const std::string& file, AtlasDescription& atlas, const std::string& imagePath) {
            for (const Case& c : cases) {
                const ImageDescription* picture = atlas.FindImage(c.mPicture);
                if (!picture) continue;
                SCOPED_TRACE(file + " " + c.mPicture);
                ++checked[c.mPicture];
                irr::video::IImage* image = LoadImage(imagePath);
                ASSERT_NE(image, nullptr);
                const int32_t atlasWidth = static_cast<int32_t>(image->getDimension().Width);
                const int32_t atlasHeight = static_cast<int32_t>(image->getDimension().Height);
                const PlacedPicture placed{image, picture, atlasWidth, atlasHeight,
                                           static_cast<int32_t>(std::lround(picture->mU * static_cast<float>(atlasWidth))),
                                           static_cast<int32_t>(std::lround(picture->mV * static_cast<float>(atlas.GetTextureHeight()))),
                                           static_cast<float>(picture->mWidth), static_cast<float>(picture->mHeight)};
                visit(c, placed);
                image->drop();
            }
        });
        for (const Case& c : cases) EXPECT_GE(checked[c.mPicture], 1) << c.mPicture;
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
    EXPECT_EQ(meshes, 36 + static_cast<int>(AssetGen::MakeEffectMeshes().size())) << "nine pivots by four flips and the effects";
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
                // An atlas's rows end with its lowest frame: above half of the power of two its
                // description counts (checked against it below), so the loader finds that again.
                uint32_t next = 1;
                while (next < size.Height) next <<= 1;
                EXPECT_GT(size.Height * 2, next) << entry.path() << " is no taller than half its texture";
            }
            image->drop();
            ++images;
        }
    }
    // Every atlas of the table, the retro look's own descriptions, the Static pictures.
    EXPECT_GE(images, 32 + 6 + 40);

    AtlasDescription minos, glows;
    const std::string minoBytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameCommonAlpha.atlasmapstring");
    const std::string glowBytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameCommonAdditive.atlasmapstring");
    ASSERT_TRUE(Atlas::ParseDescription(minos, minoBytes.data(), minoBytes.size()));
    ASSERT_TRUE(Atlas::ParseDescription(glows, glowBytes.data(), glowBytes.size()));
    EXPECT_STREQ(minos.GetTextureFile().c_str(), "Atlas_GameCommonAlpha.png");
    EXPECT_STREQ(glows.GetTextureFile().c_str(), "Atlas_GameCommonAdditive.png");
    // Each description places its images in a power-of-two texture whose picture the file holds
    // down to its last picture's rows: the next power of two from the file's height.
    for (const auto& entry : fs::directory_iterator(mRoot + "meshes")) {
        if (entry.path().extension() != ".atlasmapstring") continue;
        const std::string bytes = TestSupport::ReadFile(entry.path().string());
        AtlasDescription description;
        ASSERT_TRUE(Atlas::ParseDescription(description, bytes.data(), bytes.size())) << entry.path();
        irr::video::IImage* image = LoadImage(mRoot + "images/" + description.GetTextureFile().c_str());
        ASSERT_NE(image, nullptr) << description.GetTextureFile().c_str();
        const irr::core::dimension2du size = image->getDimension();
        image->drop();
        const auto height = static_cast<uint32_t>(description.GetTextureHeight());
        EXPECT_EQ(height & (height - 1), 0u) << entry.path();
        EXPECT_EQ(size.Width, static_cast<uint32_t>(description.GetTextureWidth())) << entry.path();
        EXPECT_LE(size.Height, height) << entry.path();
        EXPECT_GT(size.Height * 2, height) << entry.path();
        // Past the last picture's frame of two rows, the file holds no row the texture needs.
        long lastRow = 0;
        for (int32_t i = 0; i < description.GetImageCount(); ++i) {
            const ImageDescription* placed = description.GetImage(i);
            const long bottom = std::lround(placed->mV * static_cast<float>(height)) + placed->mHeight;
            EXPECT_LE(bottom, static_cast<long>(size.Height)) << entry.path() << " " << placed->mName.c_str() << " passes the file's last row";
            lastRow = std::max(lastRow, bottom + 2);
        }
        EXPECT_LE(static_cast<long>(size.Height), std::max(lastRow, static_cast<long>(height / 2 + 1))) << entry.path();
    }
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
    const auto files = std::distance(fs::directory_iterator(mRoot + "meshes"), fs::directory_iterator());
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), files) << "every mesh, side file and description";

    // The standard board animations' pictures, each in its layer's atlas.
    AtlasDescription digits;
    const std::string digitBytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameBitmapFonts.atlasmapstring");
    ASSERT_TRUE(Atlas::ParseDescription(digits, digitBytes.data(), digitBytes.size()));
    for (const char* name : {"Gold_Mino.tga", "MinoPopcorn1Full.tga", "MinoPopcorn2Full.tga", "MinoPinkSingle.tga", "MatrixLine_Red.tga"})
        EXPECT_NE(minos.FindImage(Lower(name).c_str()), nullptr) << name;
    for (const char* name : {"lineClearMinoGlow.tga", "Multiplier_Font_Style_x.tga", "Multiplier_Font_Style_9.tga"})
        EXPECT_NE(glows.FindImage(Lower(name).c_str()), nullptr) << name;
    for (const char* name : {"Score_0.tga", "Score_Comma.tga", "ScoreCore_5.tga"})
        EXPECT_NE(digits.FindImage(Lower(name).c_str()), nullptr) << name;

    // The power-up animations draw these pictures on their own layers: each must be in the atlas
    // of its layer, as one layer samples one texture.
    struct LayerPicture {
        int32_t mLayer;
        const char* mName;
    };
    const LayerPicture powerUpPictures[] = {
        {15, "Amplifier_Gold.tga"},      {40, "Bomb_Explosion_Begining.tga"}, {40, "Bomb_Explosion_Begining_Gray.tga"},
        {42, "Blockade_Tail.tga"},       {44, "Sparks_Frame01.tga"},          {44, "Sparks_Frame02.tga"},
        {44, "Sparks_Frame03.tga"},      {44, "Sparks_Frame04.tga"},
        // The frost bite's ice, cracks and bursts: its view loads its own atlas before it draws them.
        {80, "frostbite_ice.tga"},       {80, "frostbite_crack1.tga"},        {80, "frostbite_crack2.tga"},
        {80, "frostbite_burst.tga"},     {80, "frostbite_burst2.tga"},
    };
    FervoAtlasDescContainer table;
    for (const LayerPicture& picture : powerUpPictures) {
        const int32_t index = table.GetAtlasForLayer(picture.mLayer);
        ASSERT_GE(index, 0) << picture.mName;
        AtlasDescription atlas;
        const std::string bytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_" + FervoAtlasDescContainer::AtlasName(index) +
                                                        ".atlasmapstring");
        ASSERT_TRUE(Atlas::ParseDescription(atlas, bytes.data(), bytes.size())) << picture.mName;
        EXPECT_NE(atlas.FindImage(Lower(picture.mName).c_str()), nullptr) << picture.mName << " on layer " << picture.mLayer;
    }
}

// An additive layer adds a picture's colours to what lies below without reading their alpha: a
// picture drawn only there must carry no colour where it is transparent, or its whole quad shows
// as a flat tint with hard edges (as the time warning's glow once did). Every such picture of the
// board's list is drawn and each pixel's channels are held to its alpha.
TEST(BoardArtTest, APictureOnlyOnAdditiveLayersIsDarkWhereItIsTransparent) {
    int checked = 0;
    for (const AssetGen::ArtName& art : AssetGen::kBoardArtNames) {
        bool additiveOnly = art.mAtlases != 0;
        for (int32_t atlas = 0; atlas < 64 && additiveOnly; ++atlas) {
            if ((art.mAtlases >> atlas & 1u) == 0) continue;
            additiveOnly = std::string(FervoAtlasDescContainer::AtlasName(atlas)).find("Additive") != std::string::npos;
        }
        if (!additiveOnly) continue;
        const AssetGen::Image image = AssetGen::DrawBoardPicture(art.mName);
        ASSERT_FALSE(image.mPixels.empty()) << art.mName;
        int brighter = 0;
        for (const uint32_t pixel : image.mPixels) {
            const uint32_t alpha = pixel >> 24;
            for (int shift : {16, 8, 0}) brighter += ((pixel >> shift) & 0xFFu) > alpha + 2u;
        }
        EXPECT_EQ(brighter, 0) << art.mName << ": channels brighter than their alpha";
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// The lasers stretch their line pictures across the matrix on the row each beam burns, as tall as
// the pictures are: each must lie along the row, no taller than a board cell (40 pixels where the
// matrix is 400 wide), lit along its middle line rather than at one edge.
TEST(BoardArtTest, TheLasersLinesLieAlongTheRowTheyBurn) {
    for (const char* name : {"Laser_Line_Sparks.tga", "Laser_Line_Clear.tga"}) {
        SCOPED_TRACE(name);
        AssetGen::Image image = AssetGen::DrawBoardPicture(name);
        ASSERT_FALSE(image.mPixels.empty());
        EXPECT_GT(image.mWidth, image.mHeight) << "a line along its row";
        EXPECT_LE(image.mHeight, 40u) << "one row tall on the board";
        const uint32_t x = image.mWidth / 2;
        const uint32_t middle = image.At(x, image.mHeight / 2) >> 24;
        EXPECT_GT(middle, image.At(x, 0) >> 24) << "brighter along its middle than at its top";
        EXPECT_GT(middle, image.At(x, image.mHeight - 1) >> 24) << "and than at its foot";
    }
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

TEST(AtlasPackerTest, ImagesFitWithoutOverlapInAPowerOfTwo) {
    std::vector<AssetGen::Image> images;
    const uint32_t sizes[][2] = {{30, 40}, {64, 10}, {16, 16}, {100, 20}, {8, 40}, {1, 1}};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        images.push_back(AssetGen::MakeImage("i" + std::to_string(i), sizes[i][0], sizes[i][1], 0xFF000000u | static_cast<uint32_t>(i)));
    }
    const AssetGen::PackedAtlas atlas = AssetGen::PackAtlas("t.png", images);
    ASSERT_EQ(atlas.mPlacements.size(), images.size());
    const uint32_t width = atlas.mTexture.mWidth, height = atlas.mTextureHeight;
    EXPECT_EQ(width & (width - 1), 0u);
    EXPECT_EQ(height & (height - 1), 0u);
    // The picture ends with the lowest frame, above half of the texture's height.
    EXPECT_LE(atlas.mTexture.mHeight, height);
    EXPECT_GT(atlas.mTexture.mHeight * 2, height);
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

// Short images fill the room beside a tall one rather than rows of their own below it: one frame
// of 64 x 256 and 48 of 16 x 16 fit a picture of at most 1.2 times their texels (128 x 256 is
// 1.14 times), where shelves as tall as their tallest image took 4.9 times (512 x 272).
TEST(AtlasPackerTest, ShortImagesFillTheRoomBesideATallOne) {
    std::vector<AssetGen::Image> images{AssetGen::MakeImage("tall", 60, 252, 0xFF0000FFu)};
    for (int i = 0; i < 48; ++i) images.push_back(AssetGen::MakeImage("s" + std::to_string(i), 12, 12, 0xFF00FF00u));
    const AssetGen::PackedAtlas atlas = AssetGen::PackAtlas("t.png", images);
    ASSERT_EQ(atlas.mPlacements.size(), images.size());
    const uint64_t frames = 64 * 256 + 48 * 16 * 16;
    const uint64_t texels = uint64_t{atlas.mTexture.mWidth} * atlas.mTexture.mHeight;
    EXPECT_LE(texels * 100, frames * 120) << atlas.mTexture.mWidth << " x " << atlas.mTexture.mHeight;
}

// Every page keeps its corner block opaque white, with no image or image frame over it: the
// board's quads without a picture sample it to show their colour alone.
TEST(AtlasPackerTest, EveryPageKeepsItsCornerBlockWhite) {
    std::vector<AssetGen::Image> images;
    for (int i = 0; i < 6; ++i) images.push_back(AssetGen::MakeImage("i" + std::to_string(i), 20 + i, 12, 0xFF102030u));
    const AssetGen::PackedAtlas atlas = AssetGen::PackAtlas("t.png", images);
    ASSERT_EQ(atlas.mPlacements.size(), images.size());
    constexpr uint32_t kBlock = static_cast<uint32_t>(Zazi::RivoriApp::MeshManager::kSolidBlockTexels);
    for (uint32_t y = 0; y < kBlock; ++y) {
        for (uint32_t x = 0; x < kBlock; ++x) EXPECT_EQ(atlas.mTexture.mPixels[y * atlas.mTexture.mWidth + x], 0xFFFFFFFFu) << x << "," << y;
    }
}

// A filtered sample on an image's edge reads the texels just outside it: they repeat the image's
// own edge, never a neighbour's colour, which would draw a hairline along the quad.
TEST(AtlasPackerTest, EveryImageIsFramedByItsOwnEdgeTexels) {
    std::vector<AssetGen::Image> images;
    for (uint32_t i = 0; i < 6; ++i) {
        AssetGen::Image image = AssetGen::MakeImage("c" + std::to_string(i), 6 + i, 5, 0xFF000000u | (0x1F1F1Fu * (i + 1)));
        image.At(0, 0) = 0xFFFF0000u;
        images.push_back(image);
    }
    const AssetGen::PackedAtlas atlas = AssetGen::PackAtlas("t.png", images);
    ASSERT_EQ(atlas.mPlacements.size(), images.size());
    for (const AssetGen::Placement& p : atlas.mPlacements) {
        SCOPED_TRACE(p.mName);
        const AssetGen::Image& image = *std::find_if(images.begin(), images.end(), [&](const AssetGen::Image& i) { return i.mName == p.mName; });
        ASSERT_GE(p.mX, 1u);
        ASSERT_GE(p.mY, 1u);
        const AssetGen::Image& texture = atlas.mTexture;
        for (uint32_t row = 0; row < p.mHeight; ++row) {
            EXPECT_EQ(texture.mPixels[(p.mY + row) * texture.mWidth + p.mX - 1], image.mPixels[row * p.mWidth]) << "left of row " << row;
            EXPECT_EQ(texture.mPixels[(p.mY + row) * texture.mWidth + p.mX + p.mWidth], image.mPixels[row * p.mWidth + p.mWidth - 1])
                << "right of row " << row;
        }
        for (uint32_t column = 0; column < p.mWidth; ++column) {
            EXPECT_EQ(texture.mPixels[(p.mY - 1) * texture.mWidth + p.mX + column], image.mPixels[column]) << "above column " << column;
            EXPECT_EQ(texture.mPixels[(p.mY + p.mHeight) * texture.mWidth + p.mX + column],
                      image.mPixels[(p.mHeight - 1) * p.mWidth + column])
                << "below column " << column;
        }
        EXPECT_EQ(texture.mPixels[(p.mY - 1) * texture.mWidth + p.mX - 1], 0xFFFF0000u) << "the corner repeats the corner texel";
    }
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

// What the table names and what each description holds: every atlas the table names is in the
// databases with its texture, every draw layer's atlas among them, and each description holds
// exactly the pictures given to its atlas (the kit's minos and glows in the atlases of their
// layers, the board's pictures in the atlases of theirs). The retro look's table finds its own.
TEST_F(GeneratedAssetsTest, EachAtlasDescriptionHoldsTheNamesTheTableGivesIt) {
    std::map<int32_t, std::set<std::string>> expected;
    FervoAtlasDescContainer plain;
    for (int32_t kind = 0; kind < MinoRenderResources::kDisplayKinds; ++kind) {
        std::string names[5];
        MinoRenderResources::GetImageNames(kind, names);
        for (int i = 0; i < 5; ++i) {
            const int32_t layer = i < 3 ? MinoRenderResources::kMinoImageLayers[0] : MinoRenderResources::kGlowImageLayers[0];
            expected[plain.GetAtlasForLayer(layer)].insert(Lower(names[i]));
        }
    }
    for (const AssetGen::ArtName& art : AssetGen::kBoardArtNames) {
        for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
            if ((art.mAtlases >> index) & 1u) expected[index].insert(Lower(art.mName));
        }
    }
    for (const AssetGen::EffectMesh& effect : AssetGen::MakeEffectMeshes()) {
        bool held = false;
        for (const auto& [index, names] : expected) held = held || names.count(Lower(effect.mMesh.mTexture)) > 0;
        EXPECT_TRUE(held) << effect.mMesh.mName << " samples " << effect.mMesh.mTexture << ", which no atlas holds";
    }

    TestSupport::PackedResourceScope store;
    ASSERT_TRUE(store.AddPackage(mRoot + "meshesSize100.db"));
    struct InstalledTable {
        explicit InstalledTable(FervoAtlasDescContainer* table) { Atlas::GetInstance()->Init(table); }
        ~InstalledTable() { Atlas::DestroyInstance(); }
    };
    {
        auto* table = new FervoAtlasDescContainer();
        const InstalledTable installed(table);
        for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
            const std::string name = FervoAtlasDescContainer::AtlasName(index);
            SCOPED_TRACE(name);
            Atlas::GetInstance()->LoadAtlas(index);
            AtlasDescription* description = table->GetDescription(index);
            if (name == "UNKNOWN") {
                EXPECT_FALSE(description->IsLoaded());
                continue;
            }
            ASSERT_TRUE(description->IsLoaded()) << table->GetDescriptionFileName(index)->c_str();
            EXPECT_STREQ(description->GetTextureFile().c_str(), ("Atlas_" + name + ".png").c_str());
            EXPECT_TRUE(fs::exists(mRoot + "images/" + description->GetTextureFile().c_str()));
            std::set<std::string> held;
            for (int32_t i = 0; i < description->GetImageCount(); ++i) held.insert(description->GetImage(i)->mName.c_str());
            EXPECT_EQ(held, expected[index]);
        }
        // Every layer the table gives an atlas draws from a generated one.
        for (int32_t layer = FervoAtlasDescContainer::kFirstAtlasLayer; layer <= FervoAtlasDescContainer::kLastAtlasLayer;
             ++layer) {
            const int32_t index = table->GetAtlasForLayer(layer);
            if (index >= 0) EXPECT_TRUE(table->GetDescription(index)->IsLoaded()) << "layer " << layer;
        }
    }
    {
        auto* retro = new FervoRetroAtlasDescContainer();
        retro->SetDescriptionSuffix("_Retro");
        const InstalledTable installed(retro);
        for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
            if (!retro->IsAtlasUsed(index)) continue;
            Atlas::GetInstance()->LoadAtlas(index);
            EXPECT_TRUE(retro->GetDescription(index)->IsLoaded()) << retro->GetDescriptionFileName(index)->c_str();
            EXPECT_TRUE(fs::exists(mRoot + "images/" + retro->GetDescription(index)->GetTextureFile().c_str()));
        }
        EXPECT_TRUE(Atlas::GetInstance()->FindImage(irr::io::SNamedPath("MinoRedFull.tga"), 23, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr));
    }
}

// A mino of every piece colour, read back from the generated atlas texture through the engine's
// image loader at the place its description gives: the face shows the piece's colour, the light
// falls on the upper left (lighter than the face), the shade on the lower right (darker), and
// the fifth of the picture beyond the tile is clear.
TEST_F(GeneratedAssetsTest, AMinoOfEachColourHasItsColourAndItsLightWhereExpected) {
    namespace Palette = AssetGen::Paint::Palette;
    struct ColourRow {
        const char* family;
        const AssetGen::Paint::Colour* colour;
    };
    const ColourRow rows[] = {
        {"MinoYellow", &Palette::kYellow}, {"MinoLightBlue", &Palette::kLightBlue}, {"MinoPurple", &Palette::kPurple},
        {"MinoOrange", &Palette::kOrange}, {"MinoDarkBlue", &Palette::kDarkBlue},   {"MinoGreen", &Palette::kGreen},
        {"MinoRed", &Palette::kRed},       {"MinoPink", &Palette::kPink},           {"MinoWhite", &Palette::kWhite},
    };
    AtlasDescription minos;
    const std::string bytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_GameCommonAlpha.atlasmapstring");
    ASSERT_TRUE(Atlas::ParseDescription(minos, bytes.data(), bytes.size()));
    irr::video::IImage* texture = LoadImage(mRoot + "images/" + minos.GetTextureFile().c_str());
    ASSERT_NE(texture, nullptr);
    auto luminance = [](irr::video::SColor c) { return 0.3 * c.getRed() + 0.59 * c.getGreen() + 0.11 * c.getBlue(); };
    const uint32_t tile = AssetGen::kMinoTile;
    for (const ColourRow& row : rows) {
        for (const char* variant : {"Full.tga", "Single.tga"}) {
            const std::string name = std::string(row.family) + variant;
            SCOPED_TRACE(name);
            const ImageDescription* image = minos.FindImage(Lower(name).c_str());
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->mWidth, static_cast<int32_t>(AssetGen::kMinoPicture));
            const uint32_t x0 = static_cast<uint32_t>(std::lround(image->mU * minos.GetTextureWidth()));
            const uint32_t y0 = static_cast<uint32_t>(std::lround(image->mV * minos.GetTextureHeight()));
            auto at = [&](uint32_t x, uint32_t y) { return texture->getPixel(x0 + x, y0 + y); };
            // The face, below the gloss band and inside the inner shade ring.
            const irr::video::SColor face = at(tile / 2, tile * 6 / 10);
            EXPECT_EQ(face.getAlpha(), 255u);
            EXPECT_NEAR(face.getRed(), row.colour->mRed * 255.0f, 40.0f);
            EXPECT_NEAR(face.getGreen(), row.colour->mGreen * 255.0f, 40.0f);
            EXPECT_NEAR(face.getBlue(), row.colour->mBlue * 255.0f, 40.0f);
            // On the face's own row, so that the top-lit gradient alone cannot pass: the bevel's
            // light on the left edge, its shade on the right.
            const irr::video::SColor light = at(3, tile * 6 / 10);
            const irr::video::SColor shade = at(tile - 4, tile * 6 / 10);
            EXPECT_GT(luminance(light), luminance(face) + 15.0) << "no highlight on the left";
            EXPECT_LT(luminance(shade), luminance(face) - 15.0) << "no shade on the right";
            EXPECT_GT(luminance(at(3, 3)), luminance(face) + 15.0) << "no highlight on the upper left";
            EXPECT_EQ(at(AssetGen::kMinoPicture - 1, AssetGen::kMinoPicture - 1).getAlpha(), 0u);
            EXPECT_EQ(at(tile + 1, tile / 2).getAlpha(), 0u);
        }
    }
    texture->drop();
}

// The effect meshes load through the game's own loaders with their side files: each has the
// frames its animation is timed in, and the picture its material names.
TEST_F(GeneratedAssetsTest, EffectMeshesCarryTheirFramesAndPictures) {
    Zazi::Engine3D::RegisterMeshLoaders(mScope.mScene);
    struct FrameRow {
        const char* mesh;
        int32_t frames;
    };
    const FrameRow rows[] = {{"clearline", 11}, {"clearlineShine", 11}, {"combosFx", 13}, {"hardDropTrail", 10},
                             {"countdownNo1", 90}, {"countdownNo3", 90}, {"countdownStar", 90}, {"particleSmall", 0},
                             {"circleParticle", 0}};
    for (const FrameRow& row : rows) {
        SCOPED_TRACE(row.mesh);
        const int32_t slot = VertexBufferManager::GetInstance()->Register((mRoot + "meshes/" + row.mesh + ".x").c_str());
        const VertexBufferSlot* loaded = VertexBufferManager::GetInstance()->GetSlot(slot);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->mVertexCount, 4);
        EXPECT_EQ(loaded->mColorFrameCount, row.frames);
        EXPECT_STREQ(loaded->mTextureName.c_str(), (std::string(row.mesh) == "hardDropTrail" ? std::string("hardDropWhiteTxt.tga")
                                                                                               : std::string(row.mesh) + ".tga")
                                                      .c_str());
    }
    // The clear line fades out over its frames; the shine scrolls.
    const VertexBufferSlot* line =
        VertexBufferManager::GetInstance()->GetSlot(VertexBufferManager::GetInstance()->Register((mRoot + "meshes/clearline.x").c_str()));
    EXPECT_GT(line->mColorFrames[2 * 4] >> 24, line->mColorFrames[10 * 4] >> 24);
    const VertexBufferSlot* shine = VertexBufferManager::GetInstance()->GetSlot(
        VertexBufferManager::GetInstance()->Register((mRoot + "meshes/clearlineShine.x").c_str()));
    EXPECT_TRUE(shine->mUvAnimated);
}

// The same sources give the same bytes: the build's own run of the generator, in another process
// (the asset folder this program depends on), wrote the same files as the suite's run, no file
// more and none fewer, byte for byte. That folder also holds the written assets and the other
// parts' files, so the run lists the board part's own and only those are compared. Under the
// sanitizers a second run here drew the board's few hundred pictures again for some seven CPU
// seconds; a separate process also meets what one process would carry from its first run into
// its second (an address, a static left set).
TEST_F(GeneratedAssetsTest, TheGeneratorWritesTheSameFilesWithTheSameBytesEveryRun) {
    const fs::path built = fs::path(TestSupport::SourceDir()) / "assets/Assets";
    std::set<std::string> listed;
    {
        std::ifstream list(built / AssetGen::kBoardFileList);
        ASSERT_TRUE(list) << "the build's run lists the board part's files";
        for (std::string line; std::getline(list, line);) {
            if (!line.empty()) listed.insert(line);
        }
    }
    std::set<std::string> generated;
    for (const auto& entry : fs::recursive_directory_iterator(sGenerated)) {
        if (entry.is_regular_file()) generated.insert(fs::relative(entry.path(), sGenerated).generic_string());
    }
    std::vector<std::string> onlyHere, onlyBuilt;
    std::set_difference(generated.begin(), generated.end(), listed.begin(), listed.end(), std::back_inserter(onlyHere));
    std::set_difference(listed.begin(), listed.end(), generated.begin(), generated.end(), std::back_inserter(onlyBuilt));
    for (const std::string& file : onlyHere) ADD_FAILURE() << file << " is written here, not by the build's run";
    for (const std::string& file : onlyBuilt) ADD_FAILURE() << file << " is written by the build's run, not here";
    for (const std::string& file : generated) {
        if (!listed.count(file)) continue;
        EXPECT_TRUE(TestSupport::ReadFile(fs::path(sGenerated) / file) == TestSupport::ReadFile(built / file)) << file;
    }
    EXPECT_GT(generated.size(), 100u);
}

// The asset folder holds the repository's own files, what the build's last run of the generator
// wrote and the scene tool's file of each design document, nothing else: a file an earlier generator wrote, that this one no longer does,
// would be loaded by the game as if it were current.
TEST_F(GeneratedAssetsTest, TheAssetFolderHoldsOnlyTheRepositorysFilesAndTheLastRunsOwn) {
    const fs::path source(TestSupport::SourceDir());
    const fs::path built = source / "assets/Assets";
    std::set<std::string> known{AssetGen::kRunFileList, ".assetgen-stamp"};
    {
        std::ifstream list(built / AssetGen::kRunFileList);
        ASSERT_TRUE(list) << "the build's run lists the files it wrote";
        for (std::string line; std::getline(list, line);) {
            if (!line.empty()) known.insert(line);
        }
    }
    // The scene tool's files: one for each design document, and its stamp.
    known.insert("PaloScenes/.scenec-stamp");
    const fs::path designs = source / "tools/assetgen/scenes";
    for (const auto& entry : fs::recursive_directory_iterator(designs)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        const fs::path relative = entry.path().lexically_relative(designs);
        known.insert(("PaloScenes" / relative.parent_path() / relative.stem()).generic_string() + ".csb");
    }
    const std::string command = "git -C '" + source.string() + "' ls-files -z -- assets/Assets 2>/dev/null";
    std::string tracked;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) tracked.append(buffer, n);
        if (pclose(pipe) != 0) tracked.clear();
    }
    if (tracked.empty()) GTEST_SKIP() << "the checkout is no git repository: its own files cannot be told apart";
    for (size_t start = 0, end; (end = tracked.find('\0', start)) != std::string::npos; start = end + 1)
        known.insert(fs::path(tracked.substr(start, end - start)).lexically_relative("assets/Assets").generic_string());
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string file = fs::relative(entry.path(), built).generic_string();
        EXPECT_TRUE(known.count(file)) << file << " is neither the repository's nor written by the build's last run";
    }
    EXPECT_GT(files, 100u);
}

// A run removes what the run before it wrote and it no longer writes, and nothing else: not the
// repository's files beside them, nor a path the old list names outside the folder.
TEST(AssetGeneratorRunTest, ARunRemovesTheFilesOnlyTheRunBeforeItWrote) {
    const fs::path base = fs::temp_directory_path() / ("assetgen-run-" + std::to_string(::getpid()));
    const fs::path root = base / "root";
    std::error_code ignored;
    fs::remove_all(base, ignored);
    fs::create_directories(root / "images");
    struct Cleanup {
        fs::path base;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(base, ignored);
        }
    } cleanup{base};
    const auto touch = [](const fs::path& file) { std::ofstream(file) << "x"; };
    for (const char* file : {"images/kept.tga", "images/dropped.tga", "hand-written.json"}) touch(root / file);
    touch(base / "outside.txt");
    std::string messages;
    ASSERT_TRUE(AssetGen::WritePathList((root / AssetGen::kRunFileList).string(), root.string(),
                                        {(root / "images/kept.tga").string(), (root / "images/dropped.tga").string()},
                                        &messages));
    // A list damaged or written by hand names a file outside the folder.
    std::ofstream(root / AssetGen::kRunFileList, std::ios::app) << "../outside.txt\n" << (base / "outside.txt").string() << "\n";
    AssetGen::RemoveFilesNoLongerWritten(root.string(), {(root / "images/kept.tga").string()}, &messages);
    EXPECT_TRUE(fs::exists(root / "images/kept.tga"));
    EXPECT_FALSE(fs::exists(root / "images/dropped.tga")) << "written by the run before, not by this one";
    EXPECT_TRUE(fs::exists(root / "hand-written.json")) << "never the generator's";
    EXPECT_TRUE(fs::exists(base / "outside.txt")) << "outside the folder";
    EXPECT_EQ(messages, "");
}

// The loaders tell of what they do not find: an image no atlas holds, one found only outside the
// atlas of the layer drawing it, a mesh file that is not there; a question (HasImage) and a
// found image tell nothing.
TEST_F(GeneratedAssetsTest, TheLoadersReportWhatTheyDoNotFind) {
    struct Miss {
        Zazi::RivoriApp::AssetMisses::Kind kind;
        std::string name;
        int32_t layer;
    };
    std::vector<Miss> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(
        [](Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t layer, void* context) {
            static_cast<std::vector<Miss>*>(context)->push_back({kind, name, layer});
        },
        &misses);
    struct Cleanup {
        ~Cleanup() {
            Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
            Atlas::DestroyInstance();
        }
    } cleanup;
    TestSupport::PackedResourceScope store;
    ASSERT_TRUE(store.AddPackage(mRoot + "meshesSize100.db"));
    auto* table = new FervoAtlasDescContainer();
    Atlas::GetInstance()->Init(table);
    for (int32_t index : {18, 19, 28}) Atlas::GetInstance()->LoadAtlas(index);
    Atlas* atlas = Atlas::GetInstance();
    const uint32_t before = Zazi::RivoriApp::AssetMisses::GetCount();

    EXPECT_TRUE(atlas->FindImage(irr::io::SNamedPath("MinoRedFull.tga"), 23, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(atlas->HasImage(irr::io::SNamedPath("NoSuchPicture.tga"), 23));
    EXPECT_TRUE(misses.empty());
    EXPECT_FALSE(atlas->FindImage(irr::io::SNamedPath("NoSuchPicture.tga"), 23, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The backgrounds' atlas holds it, the layer draws from the common one.
    EXPECT_TRUE(atlas->FindImage(irr::io::SNamedPath("Standard_Background_Center.tga"), 23, nullptr, nullptr, nullptr,
                                 nullptr, nullptr));
    EXPECT_FALSE(atlas->FindImage(irr::io::SNamedPath(""), 23, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_LT(VertexBufferManager::GetInstance()->GetSlot(
                  VertexBufferManager::GetInstance()->Register((mRoot + "meshes/noSuchMesh.x").c_str()))
                  ->mVertexCount,
              1);
    ASSERT_EQ(misses.size(), 3u);
    EXPECT_EQ(misses[0].kind, Zazi::RivoriApp::AssetMisses::Kind::kImage);
    EXPECT_EQ(misses[0].name, "NoSuchPicture.tga");
    EXPECT_EQ(misses[0].layer, 23);
    EXPECT_EQ(misses[1].kind, Zazi::RivoriApp::AssetMisses::Kind::kImageOutsideLayerAtlas);
    EXPECT_EQ(misses[1].name, "Standard_Background_Center.tga");
    EXPECT_EQ(misses[2].kind, Zazi::RivoriApp::AssetMisses::Kind::kMesh);
    EXPECT_EQ(Zazi::RivoriApp::AssetMisses::GetCount(), before + 3);
}

// The finisher, vortex and band views' pictures: each in the atlas of the layer that draws it, or
// for a layer the table leaves out, in some atlas; the pictures their URL quads load in Static.
TEST_F(GeneratedAssetsTest, EveryFinisherAndVortexViewPictureIsWhereItsLayerLooks) {
    struct LayerPicture {
        int32_t mLayer;
        std::string mName;
    };
    std::vector<LayerPicture> pictures = {
        {74, "garbageStratas00Single.tga"}, {74, "MinoPopcorn1Single.tga"}, {75, "lineClearMinoGlow.tga"},
        {91, "popcorn_01.tga"},             {91, "popcorn_02.tga"},         {28, "MatrixLine.tga"},
        {29, "Cascade.tga"},                {260, "circleParticle.tga"},    {97, "vortex_flare2.tga"},
        {92, "vortex_flare1.tga"},          {95, "MinoRedFull.tga"},        {93, "sparkle.tga"},
        {50, "MinoRedFull.tga"},
    };
    for (const char* trail : {"yellow", "cyan", "purple", "orange", "blue", "green", "red"})
        pictures.push_back({96, std::string("minoTrail_") + trail + ".tga"});
    // The single minos the views show, on every layer that shows them.
    for (const char* colour : {"Yellow", "LightBlue", "Purple", "Orange", "DarkBlue", "Green", "Pink", "Red"}) {
        for (int32_t layer : {74, 95, 50}) pictures.push_back({layer, std::string("Mino") + colour + "Single.tga"});
    }
    FervoAtlasDescContainer table;
    std::vector<AtlasDescription> atlases(FervoAtlasDescContainer::kAtlasCount);
    for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
        const std::string name = FervoAtlasDescContainer::AtlasName(index);
        if (name == "UNKNOWN") continue;
        const std::string bytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_" + name + ".atlasmapstring");
        ASSERT_TRUE(Atlas::ParseDescription(atlases[static_cast<size_t>(index)], bytes.data(), bytes.size())) << name;
    }
    for (const LayerPicture& picture : pictures) {
        const int32_t index = table.GetAtlasForLayer(picture.mLayer);
        if (index >= 0) {
            EXPECT_NE(atlases[static_cast<size_t>(index)].FindImage(Lower(picture.mName).c_str()), nullptr)
                << picture.mName << " on layer " << picture.mLayer;
            continue;
        }
        const bool anywhere = std::any_of(atlases.begin(), atlases.end(), [&](AtlasDescription& atlas) {
            return atlas.FindImage(Lower(picture.mName).c_str()) != nullptr;
        });
        EXPECT_TRUE(anywhere) << picture.mName << " on layer " << picture.mLayer;
    }
    for (const char* name : {"Coffee.png", "Coffee_Cup.png", "Coffee_Break.png", "Coffee_Bean.png", "Motavo_TarskCar.png",
                             "Motavo_toptext.png", "Motavo_laser.png", "canonbox_toptext.png", "canonbox_bottomtext.png",
                             "canonbox_probox.png", "canonbox_poolbase.png", "canonbox_pooltop.png", "canonbox_splash.png"})
        EXPECT_TRUE(fs::exists(mRoot + "Static/" + name)) << name;
}

} // namespace

namespace {

// The texels of a picture in its atlas image, with the ring round it that bilinear filtering
// reaches at its edges, for which the check holds.
template <typename Check>
int32_t CountPictureTexels(irr::video::IImage* image, const ImageDescription& picture, Check check) {
    const int32_t width = static_cast<int32_t>(image->getDimension().Width);
    const int32_t height = static_cast<int32_t>(image->getDimension().Height);
    const int32_t left = static_cast<int32_t>(std::lround(picture.mU * static_cast<float>(width)));
    // The description counts the rows of the power-of-two texture the file's rows begin.
    const int32_t top = static_cast<int32_t>(std::lround(picture.mV * static_cast<float>(picture.mAtlas->GetTextureHeight())));
    int32_t count = 0;
    for (int32_t y = std::max(top - 1, 0); y < std::min(top + picture.mHeight + 1, height); ++y) {
        for (int32_t x = std::max(left - 1, 0); x < std::min(left + picture.mWidth + 1, width); ++x)
            count += check(image->getPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
    }
    return count;
}

template <typename Check>
void GeneratedAssetsTest::ExpectNoTexelInEveryAtlas(const char* pictureName, Check check) {
    int32_t checked = 0;
    ForEachAtlas([&](const std::string& file, AtlasDescription& atlas, const std::string& imagePath) {
        const ImageDescription* picture = atlas.FindImage(pictureName);
        if (!picture) return;
        SCOPED_TRACE(file);
        ++checked;
        irr::video::IImage* image = LoadImage(imagePath);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CountPictureTexels(image, *picture, check), 0);
        image->drop();
    });
    EXPECT_GE(checked, 1) << pictureName;
}

// The URL quads' pictures (named ".png") are drawn from the Static folder, never through an atlas:
// each is there, and no atlas, the retro look's included, spends texture memory on a copy.
TEST_F(GeneratedAssetsTest, AUrlQuadsPictureIsInStaticAndInNoAtlas) {
    std::vector<std::string> pictures;
    for (const AssetGen::ArtName& art : AssetGen::kBoardArtNames) {
        const std::string name = art.mName;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) pictures.push_back(name);
    }
    ASSERT_GE(pictures.size(), 40u);
    for (const std::string& name : pictures) EXPECT_TRUE(fs::exists(mRoot + "Static/" + name)) << name;
    int atlases = 0;
    ForEachAtlas([&](const std::string& file, AtlasDescription& atlas, const std::string&) {
        ++atlases;
        for (const std::string& name : pictures) EXPECT_EQ(atlas.FindImage(Lower(name).c_str()), nullptr) << name << " in " << file;
    });
    EXPECT_GE(atlases, 32);
}

// The backdrops the frenzy view vouches for as opaque (so that the black under them is not
// drawn) have no texel below full alpha, nor has the ring of texels around each that bilinear
// filtering reaches at the picture's edge: with them over it, nothing below shows anywhere.
TEST_F(GeneratedAssetsTest, TheBackdropsVouchedOpaqueHaveNoTransparentTexel) {
    const char* const backdrops[] = {"Standard_Background_Center.tga", "Frenzy_Background_Center.tga",
                                     "Tournaments_Background_Center.tga", "Battles_Background_Center.tga",
                                     "GoldRush_Background_Center.tga"};
    int32_t checked = 0;
    for (const char* atlasName : {"GameBackgrounds", "GameBackgrounds_Retro"}) {
        SCOPED_TRACE(atlasName);
        AtlasDescription atlas;
        const std::string bytes = TestSupport::ReadFile(mRoot + "meshes/Atlas_" + atlasName + ".atlasmapstring");
        ASSERT_TRUE(Atlas::ParseDescription(atlas, bytes.data(), bytes.size()));
        irr::video::IImage* image = LoadImage(mRoot + "images/Atlas_" + atlasName + ".png");
        ASSERT_NE(image, nullptr);
        const int32_t textureWidth = static_cast<int32_t>(image->getDimension().Width);
        const int32_t textureHeight = static_cast<int32_t>(image->getDimension().Height);
        for (const char* name : backdrops) {
            const ImageDescription* picture = atlas.FindImage(Lower(name).c_str());
            if (!picture) continue;
            ++checked;
            const int32_t left = static_cast<int32_t>(std::lround(picture->mU * static_cast<float>(textureWidth)));
            const int32_t top = static_cast<int32_t>(std::lround(picture->mV * static_cast<float>(atlas.GetTextureHeight())));
            int32_t transparent = 0;
            for (int32_t y = std::max(top - 1, 0); y < std::min(top + picture->mHeight + 1, textureHeight); ++y) {
                for (int32_t x = std::max(left - 1, 0); x < std::min(left + picture->mWidth + 1, textureWidth); ++x)
                    transparent += image->getPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).getAlpha() != 255;
            }
            EXPECT_EQ(transparent, 0) << name;
        }
        image->drop();
    }
    EXPECT_GE(checked, 6) << "the five backdrops of the look and the retro look's own";
}

// The timer panel's middle is vouched opaque too, in every atlas that holds it: the backdrop under
// it is left undrawn while it is shown.
TEST_F(GeneratedAssetsTest, TheTimerPanelsMiddleHasNoTransparentTexel) {
    ExpectNoTexelInEveryAtlas("timer_panel_center.tga", [](const irr::video::SColor& texel) { return texel.getAlpha() != 255; });
}

// The invisible glow is left undrawn: on the additive glow layers it adds its texels to what lies
// below, and every one of them, the ring round it that filtering reaches included, is zero.
TEST_F(GeneratedAssetsTest, TheInvisibleGlowAndTheRingRoundItAddNothing) {
    ExpectNoTexelInEveryAtlas("glowinvisible.tga", [](const irr::video::SColor& texel) { return texel.color != 0; });
}

// The pictures vouched opaque in a part of themselves: every texel a sample inside the part mixes
// under bilinear filtering is at full alpha, the ring round the picture in its atlas included. So
// what the layers below would draw there is hidden whatever it is.
TEST_F(GeneratedAssetsTest, PicturesVouchedOpaqueInAPartHaveNoTransparentTexelASampleThereMixes) {
    struct Case {
        const char* mPicture;
        float mLeft, mTop, mRight, mBottom;
    };
    using namespace Zazi::RivoriApp;
    const Case cases[] = {
        {"nexttab_center.tga", kQueueTabOpaqueLeftShare, kQueueTabOpaqueTopShare, kQueueTabOpaqueRightShare,
         kQueueTabOpaqueBottomShare},
        {"queuetab_center.tga", kQueueTabOpaqueLeftShare, kQueueTabOpaqueTopShare, kQueueTabOpaqueRightShare,
         kQueueTabOpaqueBottomShare},
    };
    ForEachPlacedPicture(cases, [&](const Case& c, const PlacedPicture& placed) {
        // A sample at texel coordinate s mixes the texels floor(s - 0.5) and the one after.
        const int32_t x0 = static_cast<int32_t>(std::floor(c.mLeft * placed.mWidth - 0.5f));
        const int32_t x1 = static_cast<int32_t>(std::floor(c.mRight * placed.mWidth - 0.5f)) + 1;
        const int32_t y0 = static_cast<int32_t>(std::floor(c.mTop * placed.mHeight - 0.5f));
        const int32_t y1 = static_cast<int32_t>(std::floor(c.mBottom * placed.mHeight - 0.5f)) + 1;
        int32_t transparent = 0;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) transparent += placed.Alpha(x, y) != 255;
        }
        EXPECT_EQ(transparent, 0) << "texels below full alpha that a sample in the part mixes";
        EXPECT_GT((c.mRight - c.mLeft) * (c.mBottom - c.mTop), 0.5f) << "the part is most of the picture";
    });
}

// The pictures drawn only as lit parts of themselves: no sample of the picture outside the parts
// mixes a texel that is not clear under bilinear filtering, the ring round the picture in its
// atlas included. So leaving the rest undrawn changes no pixel. Each part is checked too: its
// share is no wider than the picture needs, or the test would pass with the whole picture.
TEST_F(GeneratedAssetsTest, PicturesDrawnAsLitPartsAreClearEverywhereElse) {
    struct Part {
        float mLeft, mTop, mRight, mBottom;
    };
    struct Case {
        const char* mPicture;
        std::vector<Part> mParts;
    };
    const float glow = Zazi::RivoriApp::kFullGlowCentreLitShare;
    const float line = Zazi::RivoriApp::kGridLineLitShare;
    const std::vector<Part> lineParts{{0.0f, 0.0f, 1.0f, line}, {0.0f, line, line, 1.0f}};
    const Part meter{Zazi::RivoriApp::kMeterLitLeftShare, 0.0f, Zazi::RivoriApp::kMeterLitRightShare, 1.0f};
    const Case cases[] = {
        {"matrixfullglow_center.tga", {{0.0f, 0.0f, glow, 1.0f}, {1.0f - glow, 0.0f, 1.0f, 1.0f}}},
        {"matrixline.tga", lineParts},
        {"matrixfrenzyline.tga", lineParts},
        {"timer_bar_bg.tga", {meter}},
        {"timer_bar.tga", {meter}},
        {"timer_bar_fill.tga", {meter}},
        {"matrixborderglow_vertical.tga",
         {{0.0f, Zazi::RivoriApp::kBorderGlowLitTopShare, 1.0f, Zazi::RivoriApp::kBorderGlowLitBottomShare}}},
    };
    ForEachPlacedPicture(cases, [&](const Case& c, const PlacedPicture& placed) {
        auto drawn = [&](const std::vector<Part>& parts, float x, float y) {
            return std::any_of(parts.begin(), parts.end(), [&](const Part& p) {
                return x >= p.mLeft * placed.mWidth && x <= p.mRight * placed.mWidth && y >= p.mTop * placed.mHeight &&
                       y <= p.mBottom * placed.mHeight;
            });
        };
        // The pairs of texels, neither clear, that a sample outside the parts mixes: a sample
        // between texel centres x + 0.5 and x + 1.5 mixes columns x and x + 1.
        auto litOutside = [&](const std::vector<Part>& parts) {
            int32_t lit = 0;
            for (int32_t y = -1; y < placed.mPicture->mHeight; ++y) {
                for (int32_t x = -1; x < placed.mPicture->mWidth; ++x) {
                    const float x0 = std::max(static_cast<float>(x) + 0.5f, 0.0f) + 1e-3f;
                    const float x1 = std::min(static_cast<float>(x) + 1.5f, placed.mWidth) - 1e-3f;
                    const float y0 = std::max(static_cast<float>(y) + 0.5f, 0.0f) + 1e-3f;
                    const float y1 = std::min(static_cast<float>(y) + 1.5f, placed.mHeight) - 1e-3f;
                    bool reached = false;
                    for (int32_t i = 0; i <= 8 && !reached; ++i) {
                        for (int32_t j = 0; j <= 8 && !reached; ++j) {
                            reached = !drawn(parts, x0 + (x1 - x0) * static_cast<float>(i) / 8.0f,
                                             y0 + (y1 - y0) * static_cast<float>(j) / 8.0f);
                        }
                    }
                    if (!reached) continue;
                    lit += (placed.Alpha(x, y) | placed.Alpha(x + 1, y) | placed.Alpha(x, y + 1) | placed.Alpha(x + 1, y + 1)) != 0;
                }
            }
            return lit;
        };
        EXPECT_EQ(litOutside(c.mParts), 0) << "texel pairs outside the parts that are not clear";
        // Each part is no wider than its lit texels need: a texel narrower across its thin
        // side, at each of its inner edges, and a lit texel is left out.
        for (size_t k = 0; k < c.mParts.size(); ++k) {
            const Part& part = c.mParts[k];
            const bool acrossWidth = part.mRight - part.mLeft < part.mBottom - part.mTop;
            const float low = acrossWidth ? part.mLeft : part.mTop;
            const float high = acrossWidth ? part.mRight : part.mBottom;
            const float texel = 1.0f / (acrossWidth ? placed.mWidth : placed.mHeight);
            for (const int32_t side : {-1, 1}) {
                if ((side < 0 && low <= 0.0f) || (side > 0 && high >= 1.0f)) continue;
                std::vector<Part> narrower = c.mParts;
                Part& p = narrower[k];
                float& edge = acrossWidth ? (side < 0 ? p.mLeft : p.mRight) : (side < 0 ? p.mTop : p.mBottom);
                edge -= static_cast<float>(side) * texel;
                EXPECT_GT(litOutside(narrower), 0) << "part " << k << " is wider than its lit texels at its "
                                                   << (side < 0 ? "low" : "high") << " edge";
            }
        }
    });
}


// The matrix draws each mino only as far as its pictures are lit (kMinoLitShare of its quad from
// the top left): every mino picture of every look and link shape, in every atlas that holds it,
// is clear where a sample beyond that share mixes texels (right and below, the ring round the
// picture included). And the share is no larger than they need: a texel less and some picture's
// lit texels are left out.
TEST_F(GeneratedAssetsTest, MinoPicturesAreClearBeyondTheirLitShare) {
    std::set<std::string> pictures;
    for (int32_t kind = 0; kind < MinoRenderResources::kDisplayKinds; ++kind) {
        std::string names[5];
        MinoRenderResources::GetImageNames(kind, names);
        for (int32_t i = 0; i < 3; ++i) pictures.insert(Lower(names[i].c_str()));
    }
    int32_t checked = 0, reachingTheEdge = 0;
    ForEachAtlas([&](const std::string& file, AtlasDescription& atlas, const std::string& imagePath) {
        irr::video::IImage* image = nullptr;
        for (const std::string& name : pictures) {
            const ImageDescription* picture = atlas.FindImage(name.c_str());
            if (!picture) continue;
            SCOPED_TRACE(file + " " + name);
            if (!image) image = LoadImage(imagePath);
            ASSERT_NE(image, nullptr);
            ++checked;
            const int32_t atlasWidth = static_cast<int32_t>(image->getDimension().Width);
            const int32_t atlasHeight = static_cast<int32_t>(image->getDimension().Height);
            const int32_t left = static_cast<int32_t>(std::lround(picture->mU * static_cast<float>(atlasWidth)));
            const int32_t top = static_cast<int32_t>(std::lround(picture->mV * static_cast<float>(atlas.GetTextureHeight())));
            auto alpha = [&](int32_t x, int32_t y) {
                x = std::clamp(left + x, 0, atlasWidth - 1);
                y = std::clamp(top + y, 0, atlasHeight - 1);
                return image->getPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).getAlpha();
            };
            // A sample at texel coordinate s mixes the texels floor(s - 0.5) and the one after.
            const int32_t firstClearColumn = static_cast<int32_t>(std::floor(kMinoLitShare * static_cast<float>(picture->mWidth) - 0.5f));
            const int32_t firstClearRow = static_cast<int32_t>(std::floor(kMinoLitShare * static_cast<float>(picture->mHeight) - 0.5f));
            int32_t lit = 0;
            bool edgeLit = false;
            for (int32_t y = -1; y <= picture->mHeight; ++y) {
                for (int32_t x = -1; x <= picture->mWidth; ++x) {
                    const bool beyond = x >= firstClearColumn || y >= firstClearRow;
                    if (beyond) lit += alpha(x, y) != 0;
                    if ((x == firstClearColumn - 1 || y == firstClearRow - 1) && x < firstClearColumn && y < firstClearRow)
                        edgeLit = edgeLit || alpha(x, y) != 0;
                }
            }
            EXPECT_EQ(lit, 0) << "texels beyond the lit share that are not clear";
            reachingTheEdge += edgeLit;
        }
        if (image) image->drop();
    });
    EXPECT_GE(checked, 3 * 20) << "the mino pictures of the look and the retro look";
    EXPECT_GT(reachingTheEdge, 0) << "the lit share is wider than any picture needs";
}

} // namespace
