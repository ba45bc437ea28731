// What tile maps look like on the 64 x 64 pbuffer: an orthogonal, an isometric and a hexagonal
// map of the board-coloured tileset, each layer in one draw call. Each tile shows its palette
// colour with a white mark in its top left quarter; the orthogonal map's bottom right tile is
// flipped both ways. The pictures are saved in the build folder's test-screenshots/.
#include "TmxFixture.h"
#include "palo/scene3d/TMXTiledMap.h"

#include <vector>

namespace PaloScene3dTests {
namespace {

using PaloSceneTests::Rgb;
using TmxDocuments::Layer;
using TmxDocuments::Map;

constexpr Rgb kWhite{255, 255, 255};

Rgb TileRgb(int local) {
    uint8_t rgb[3];
    TmxDocuments::TileColour(local, rgb);
    return Rgb{rgb[0], rgb[1], rgb[2]};
}

// gid of cell (x, y): the tiles cycle along the diagonals.
std::vector<uint32_t> Diagonals(int width, int height) {
    std::vector<uint32_t> gids;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) gids.push_back(uint32_t((x + y) % 8 + 1));
    }
    return gids;
}

class TmxPixelTest : public TmxTest {
protected:
    palo2d::TMXTiledMap* Draw(const std::string& text, const char* shot) {
        palo2d::TMXTiledMap* map = palo2d::TMXTiledMap::createWithXML(Kelv(text), Kelv(mFolder));
        if (!map) return nullptr;
        DrawAndShoot(map, std::string("palo_scene3d_") + shot);
        return map;
    }
    ::testing::AssertionResult ColourAt(int x, int y, Rgb expected) const { return ColourWithin(x, y, expected, 3); }
};

TEST_F(TmxPixelTest, OrthogonalMap) {
    std::vector<uint32_t> gids = Diagonals(8, 8);
    gids[63] = 1u | palo2d::TMXTileFlags::FlipHorizontal | palo2d::TMXTileFlags::FlipVertical;
    palo2d::TMXTiledMap* map = Draw(Map("orthogonal", 8, 8, 8, 8, Tiles() + Layer("ground", 8, 8, gids, Encoding::Zlib)),
                                    "tmx_orthogonal");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // Cell (0, 0) is the top left tile: its mark at the top left, its colour below right.
    EXPECT_TRUE(ColourAt(2, 62, kWhite));
    EXPECT_TRUE(ColourAt(6, 58, TileRgb(0)));
    // Cell (3, 1): tile 5.
    EXPECT_TRUE(ColourAt(30, 50, TileRgb(4)));
    // The flipped tile in the bottom right corner has its mark at the bottom right.
    EXPECT_TRUE(ColourAt(62, 1, kWhite));
    EXPECT_TRUE(ColourAt(58, 6, TileRgb(0)));
}

TEST_F(TmxPixelTest, IsometricMap) {
    WritePicture("wide.png", 4, 2, 16, 8);
    const std::string tileset = TmxDocuments::InlineTileset(1, 16, 8, "wide.png", 64, 16);
    palo2d::TMXTiledMap* map =
        Draw(Map("isometric", 4, 4, 16, 8, tileset + Layer("ground", 4, 4, Diagonals(4, 4), Encoding::Gzip)),
             "tmx_isometric");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // Cell (0, 0) stands at (24, 24), the top of the diamond: 16 x 8 pixels.
    EXPECT_TRUE(ColourAt(36, 29, TileRgb(0)));
    EXPECT_TRUE(ColourAt(26, 31, kWhite));
    // Cell (3, 3), the bottom: at (24, 0), tile 7.
    EXPECT_TRUE(ColourAt(36, 1, TileRgb(6)));
    // Left and right corners: cells (0, 3) at (0, 12) and (3, 0) at (48, 12), both tile 4.
    EXPECT_TRUE(ColourAt(4, 14, TileRgb(3)));
    EXPECT_TRUE(ColourAt(60, 13, TileRgb(3)));
    // Nothing above the diamond's top.
    EXPECT_TRUE(ColourAt(10, 40, Rgb{51, 51, 51}));
}

TEST_F(TmxPixelTest, HexagonalMap) {
    palo2d::TMXTiledMap* map = Draw(Map("hexagonal", 7, 9, 8, 8,
                                        Tiles() + Layer("ground", 7, 9, Diagonals(7, 9), Encoding::Base64),
                                        " staggeraxis=\"y\" staggerindex=\"even\" hexsidelength=\"4\""),
                                    "tmx_hexagonal");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // Rows are 6 pixels apart; the layer sits 4 pixels right and odd rows 4 pixels left of it.
    // Cell (0, 0) covers x 4 .. 12, y 48 .. 56; row 1 overlaps it from below up to y 50.
    EXPECT_TRUE(ColourAt(10, 51, TileRgb(0)));
    EXPECT_TRUE(ColourAt(6, 55, kWhite));
    // Cell (0, 1) is shifted left: x 0 .. 8, y 42 .. 50, tile 2.
    EXPECT_TRUE(ColourAt(6, 45, TileRgb(1)));
    EXPECT_TRUE(ColourAt(1, 52, Rgb{51, 51, 51}));
}

} // namespace
} // namespace PaloScene3dTests
