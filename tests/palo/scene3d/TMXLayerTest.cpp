// Tile layers and the map node built from generated maps: quad positions per orientation, the
// vertex depth, the atlas capacity, flips and turns, the hexagonal column order, layer offsets,
// the choice of tileset, and which layers become children.
#include "TmxFixture.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/Sprite.h"
#include "palo/scene3d/TMXLayer.h"
#include "palo/scene3d/TMXTiledMap.h"

#include <cmath>
#include <vector>

namespace PaloScene3dTests {
namespace {

using palo2d::TMXLayer;
using palo2d::TMXTiledMap;
using palo2d::Vec2;
using TmxDocuments::Layer;
using TmxDocuments::Map;

// Tests get their layers through maps, so parsing, the choice of tileset and the building of quads
// all run before a check is made. The returned pointers are not retained here.
class TmxLayerTest : public TmxTest {
protected:
    // The folder is where the picture names inside the text are looked up, as there is no map file
    // to be relative to.
    TMXTiledMap* FromText(const std::string& text) { return TMXTiledMap::createWithXML(Kelv(text), Kelv(mFolder)); }
    // The one layer child of a map with one layer of `width` x `height` cells, all of them gid.
    TMXLayer* FullLayer(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                        uint32_t gid = 1, const std::string& mapExtra = "", const std::string& layerExtra = "") {
        // With a tile in each cell, and cells taken in row order, quad i is cell i; the tests that
        // index quads by cell depend on it.
        const std::vector<uint32_t> gids(size_t(width * height), gid);
        TMXTiledMap* map = FromText(Map(orientation, width, height, tileWidth, tileHeight,
                                        Tiles() + Layer("l", width, height, gids, Encoding::Csv, layerExtra), mapExtra));
        // Null covers both a map that did not load and a layer that got no child, so callers
        // assert on the result before using it.
        if (!map || map->getChildren().size() != 1) return nullptr;
        return static_cast<TMXLayer*>(map->getChildren()[0]);
    }
    // The bottom-left corner of quad i of the layer's atlas.
    static palo2d::Vec3 Corner(TMXLayer* layer, int i) { return layer->getTextureAtlas()->getQuads()[i].bl.vertices; }
};

// Rows count downwards from the top while y grows upwards. For orthogonal maps x is column * width
// and y is (rows - 1 - row) * height: cell (0, 0) is at 9 * 32 = 288 and row 9 is at 0.
TEST_F(TmxLayerTest, CellPositionsByOrientation) {
    // Isometric cell (0, 0) is the top of the diamond: x is 32 * (10 + 0 - 0 - 1) = 288 and y is
    // 16 * (20 - 0 - 0 - 2) = 288. Staggered rows lie half a tile height apart, and odd ones move
    // right by half a width: (2, 1) is at 2 * 64 + 32 = 160 and 8 * 16 = 128, while (2, 2) is at
    // 128 and 7 * 16 = 112.
    const struct {
        const char* orientation;
        int tileWidth, tileHeight;
        Vec2 cell, expected;
    } cases[] = {
        {"orthogonal", 32, 32, Vec2(0, 0), Vec2(0, 288)},
        {"orthogonal", 32, 32, Vec2(3, 9), Vec2(96, 0)},
        {"isometric", 64, 32, Vec2(0, 0), Vec2(288, 288)},
        {"staggered", 64, 32, Vec2(2, 1), Vec2(160, 128)},
        {"staggered", 64, 32, Vec2(2, 2), Vec2(128, 112)},
    };
    for (const auto& c : cases) {
        TMXLayer* layer = FullLayer(c.orientation, 10, 10, c.tileWidth, c.tileHeight);
        ASSERT_NE(layer, nullptr) << c.orientation;
        const Vec2 at = layer->positionAt(c.cell);
        EXPECT_EQ(at.x, c.expected.x) << c.orientation << " " << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(at.y, c.expected.y) << c.orientation << " " << c.cell.x << "," << c.cell.y;
    }
}

// Quads go in row order, each at its cell's position; a 10 x 10 layer starts with 36 slots.
TEST_F(TmxLayerTest, QuadsSitAtTheirCellsAndTheAtlasStartsAtAThird) {
    // Index 93 is column 3 of row 9, as 93 = 9 * 10 + 3, so its quad belongs at (96, 0).
    std::vector<uint32_t> gids(100, 0);
    gids[0] = 1;
    gids[93] = 2;
    TMXTiledMap* map = FromText(Map("orthogonal", 10, 10, 32, 32, Tiles() + Layer("l", 10, 10, gids, Encoding::Zlib)));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildren().size(), 1u);
    auto* layer = static_cast<TMXLayer*>(map->getChildren()[0]);
    // The first capacity comes from the 100 cells, not from the two tiles in use.
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 36);
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
    // Empty cells get no quad. This array leads from a quad back to its cell: entry 1 holds 93.
    EXPECT_EQ(std::vector<ssize_t>(layer->getAtlasIndexArray().begin(), layer->getAtlasIndexArray().end()),
              (std::vector<ssize_t>{0, 93}));
    EXPECT_EQ(Corner(layer, 0).x, 0.0f);
    EXPECT_EQ(Corner(layer, 0).y, 288.0f);
    EXPECT_EQ(Corner(layer, 1).x, 96.0f);
    EXPECT_EQ(Corner(layer, 1).y, 0.0f);
    EXPECT_EQ(layer->getContentSize().width, 320.0f);
    // The second quad shows tile 2's picture: its texture rectangle starts one tile in.
    const auto& quad = layer->getTextureAtlas()->getQuads()[1];
    // Tile 2 is the second of four across the picture, hence 0.25. The tolerance allows for a
    // rectangle drawn in by half a texel, 1/64 or about 0.016.
    EXPECT_NEAR(quad.bl.texCoords.u, 0.25f, 0.02f);  // within half a texel

    // More cells than the first estimate: the atlas grows and keeps every quad.
    TMXLayer* full = FullLayer("orthogonal", 10, 10, 8, 8);
    ASSERT_NE(full, nullptr);
    // 100 quads do not fit in 36 slots. The last one is cell (9, 9), at x = 9 * 8 = 72, which
    // shows that growing did not disturb the order.
    EXPECT_EQ(full->getTextureAtlas()->getTotalQuads(), 100);
    EXPECT_EQ(Corner(full, 99).x, 72.0f);
}

TEST_F(TmxLayerTest, VertexDepth) {
    // The depth comes from a layer property, whose value is either the word "automatic" or a
    // number. All cells are filled, so quad 43 is column 3 of row 4.
    const auto layerWithZ = [&](const char* orientation, const char* value) -> TMXLayer* {
        const std::vector<uint32_t> gids(100, 1);
        const std::string layer = "<layer name=\"l\" width=\"10\" height=\"10\"><properties>"
                                  "<property name=\"pl_vertexz\" value=\"" +
                                  std::string(value) + "\"/></properties>" +
                                  TmxDocuments::LayerData(gids, Encoding::Base64, 10) + "</layer>";
        TMXTiledMap* map = FromText(Map(orientation, 10, 10, 64, 32, Tiles() + layer));
        return map && map->getChildren().size() == 1 ? static_cast<TMXLayer*>(map->getChildren()[0]) : nullptr;
    };
    TMXLayer* automatic = layerWithZ("isometric", "automatic");
    ASSERT_NE(automatic, nullptr);
    // Cell (3, 4) is quad 43: -(20 - 7).
    EXPECT_EQ(Corner(automatic, 43).z, -13.0f);
    TMXLayer* rows = layerWithZ("orthogonal", "automatic");
    ASSERT_NE(rows, nullptr);
    // Orthogonal maps count the row alone: -(10 - 4) = -6. The column would matter only in the
    // isometric case above.
    EXPECT_EQ(Corner(rows, 43).z, -6.0f);
    TMXLayer* fixed = layerWithZ("orthogonal", "12");
    ASSERT_NE(fixed, nullptr);
    // A number is one depth for the whole layer, so the first and last quads agree.
    EXPECT_EQ(Corner(fixed, 0).z, 12.0f);
    EXPECT_EQ(Corner(fixed, 99).z, 12.0f);
    EXPECT_EQ(fixed->getProperty("pl_vertexz").asInt(), 12);
    // A property the layer lacks reads as a null value; it is not an error.
    EXPECT_TRUE(fixed->getProperty("absent").isNull());
}

// The flip bits turn and mirror the quad (the diagonal bit first, then the other two); the cells
// keep their ids with the bits. Where the picture's top-left corner lands tells the result.
TEST_F(TmxLayerTest, FlippedIdsTurnAndMirrorTheirQuads) {
    // The top bit mirrors left to right, the next one top to bottom, and the third swaps the axes.
    // That swap leaves the top-left corner where it is, so rows that differ only in 0x20000000
    // expect the same place: 0x80000000 and 0xa0000000 both put it at the top right.
    const struct {
        uint32_t flips;
        bool right, top;
    } cases[] = {
        {0x00000000u, false, true}, {0x80000000u, true, true},  {0x40000000u, false, false},
        {0xa0000000u, true, true},  {0x60000000u, false, false}, {0xe0000000u, true, false},
        {0x20000000u, false, true}, {0xc0000000u, true, false},
    };
    for (const auto& c : cases) {
        // A single 8 x 8 tile, so each quad corner must lie at 0 or 8 on both axes.
        TMXLayer* layer = FullLayer("orthogonal", 1, 1, 8, 8, 1u | c.flips);
        ASSERT_NE(layer, nullptr) << std::hex << c.flips;
        // The stored id still carries its flip bits; code that wants the plain gid has to mask
        // them off.
        EXPECT_EQ(layer->getTiles()[0], 1u | c.flips);
        const auto& quad = layer->getTextureAtlas()->getQuads()[0];
        const palo2d::V3F_C4B_T2F* corners[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        const palo2d::V3F_C4B_T2F* mark = nullptr;
        for (const auto* corner : corners) {
            // A tile spans 0.25 by 0.5 of the picture, and half of that in each direction singles
            // out tile 1's top-left corner. Positions are rounded because a turn can leave small
            // errors in them.
            if (corner->texCoords.u < 0.125f && corner->texCoords.v < 0.25f) mark = corner;  // the tile's left, top
            // Turned or not, the quad covers its cell.
            EXPECT_TRUE(std::lround(corner->vertices.x) == 0 || std::lround(corner->vertices.x) == 8);
            EXPECT_TRUE(std::lround(corner->vertices.y) == 0 || std::lround(corner->vertices.y) == 8);
        }
        ASSERT_NE(mark, nullptr) << std::hex << c.flips;
        EXPECT_EQ(std::lround(mark->vertices.x) == 8, c.right) << std::hex << c.flips;
        EXPECT_EQ(std::lround(mark->vertices.y) == 8, c.top) << std::hex << c.flips;
    }
}

// With "odd" the odd columns are the ones shifted down, so they must be drawn after their
// neighbours to overlap them: 0, 2, 4 and then 1, 3. With "even" the shifted columns are the even
// ones, and the two passes swap.
TEST_F(TmxLayerTest, StaggeredHexagonalRowsGoInTwoPasses) {
    const struct {
        const char* index;
        std::vector<ssize_t> order;
    } cases[] = {{"odd", {0, 2, 4, 1, 3}}, {"even", {1, 3, 0, 2, 4}}};
    for (const auto& c : cases) {
        // The extra attributes are pasted into the map's tag as they stand, hence the leading
        // space.
        TMXLayer* layer = FullLayer("hexagonal", 5, 1, 8, 8, 1,
                                    std::string(" staggeraxis=\"x\" staggerindex=\"") + c.index + "\" hexsidelength=\"4\"");
        ASSERT_NE(layer, nullptr) << c.index;
        EXPECT_EQ(std::vector<ssize_t>(layer->getAtlasIndexArray().begin(), layer->getAtlasIndexArray().end()),
                  c.order)
            << c.index;
    }
}

TEST_F(TmxLayerTest, LayerOffsetsAndContentSizes) {
    TMXLayer* moved = FullLayer("orthogonal", 2, 2, 32, 32, 1, "", " x=\"1\" y=\"2\"");
    ASSERT_NE(moved, nullptr);
    // Layer offsets count in tiles, and y points down in the map but up in the scene: 1 * 32 = 32
    // and -2 * 32 = -64.
    EXPECT_EQ(moved->getPosition().x, 32.0f);
    EXPECT_EQ(moved->getPosition().y, -64.0f);
    TMXLayer* hexY = FullLayer("hexagonal", 4, 5, 16, 12, 1, " staggeraxis=\"y\" hexsidelength=\"6\"");
    ASSERT_NE(hexY, nullptr);
    // Staggered rows reach half a tile further right: 16 * 4.5 = 72. Going down, two rows take 12
    // + 6 = 18, so the five take 2 * 18 for the first four and a full 12 for the last, 48 in all.
    EXPECT_EQ(hexY->getContentSize().width, 16 * 4.5f);
    EXPECT_EQ(hexY->getContentSize().height, (12 + 6) * 2 + 12);
    TMXLayer* hexX = FullLayer("hexagonal", 5, 4, 16, 12, 1, " staggeraxis=\"x\" hexsidelength=\"6\"");
    ASSERT_NE(hexX, nullptr);
    // The same sums with the axes exchanged: 2 * 22 + 16 = 60 wide and 12 * 4.5 = 54 high.
    EXPECT_EQ(hexX->getContentSize().width, (16 + 6) * 2 + 16);
    EXPECT_EQ(hexX->getContentSize().height, 12 * 4.5f);
}

TEST_F(TmxLayerTest, ChildrenDescriptionsAndRemoval) {
    TMXLayer* layer = FullLayer("orthogonal", 2, 1, 32, 16);
    ASSERT_NE(layer, nullptr);
    layer->setTag(2);
    // The size shown is that of one tile; the layer itself is two tiles, or 64, wide.
    EXPECT_EQ(std::string(layer->getDescription().c_str()), "<TMXLayer | tag = 2, size = 32,16>");
    palo2d::Sprite* extra = palo2d::Sprite::createWithTexture(layer->getTexture());
    // The layer does not take a child that comes from outside, and its child list stays empty.
    layer->addChildWithTag(extra, 0, 7);
    EXPECT_TRUE(layer->getChildren().empty());

    // A sprite standing for the second quad: removing it clears that cell.
    palo2d::Sprite* stand = palo2d::Sprite::createWithTexture(layer->getTexture());
    // The atlas index is the link to the cell: quad 1 stands for cell 1, so removal clears that
    // tile and drops its index entry although the sprite was never added.
    stand->setAtlasIndex(1);
    layer->removeChild(stand, true);
    EXPECT_EQ(layer->getTiles()[0], 1u);
    EXPECT_EQ(layer->getTiles()[1], 0u);
    EXPECT_EQ(layer->getAtlasIndexArray().size(), 1u);
    // No check follows: coming back from a null child is all that is asked.
    layer->removeChild(nullptr, true);
}

// A hidden layer is passed over without using up an index, while a visible one with no tiles uses
// one but makes no child. So A gets 0, C takes 1 unseen and D gets 2, which is both its tag and
// its z order.
TEST_F(TmxLayerTest, MapNodeMakesAChildPerVisibleLayerWithTiles) {
    const std::vector<uint32_t> some = {1, 2, 0, 0}, none = {0, 0, 0, 0};
    const std::string body = Tiles() + Layer("A", 2, 2, some, Encoding::Csv) +
                             Layer("B", 2, 2, some, Encoding::Csv, " visible=\"0\"") +
                             Layer("C", 2, 2, none, Encoding::Csv) + Layer("D", 4, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Encoding::Gzip);
    const std::string text = Map("orthogonal", 4, 3, 8, 8, body);
    TMXTiledMap* map = FromText(text);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildren().size(), 2u);
    EXPECT_EQ(std::string(static_cast<TMXLayer*>(map->getChildren()[0])->getLayerName().c_str()), "A");
    EXPECT_EQ(map->getChildren()[0]->getTag(), 0);
    EXPECT_EQ(map->getChildren()[0]->getLocalZOrder(), 0);
    EXPECT_EQ(map->getChildren()[1]->getTag(), 2);
    EXPECT_EQ(map->getChildren()[1]->getLocalZOrder(), 2);
    // Index steps, not children: A, C and D count, B does not.
    EXPECT_EQ(map->getLayerCount(), 3);
    // The map is as large as its largest child: D covers 4 * 8 by 3 * 8, and A only 16 by 16.
    EXPECT_EQ(map->getContentSize().width, 32.0f);
    EXPECT_EQ(map->getContentSize().height, 24.0f);
    EXPECT_EQ(std::string(map->getSourceText().c_str()), text);
    map->setTag(5);
    // Here the number is that of the children, 2, and not the layer count of 3.
    EXPECT_EQ(std::string(map->getDescription().c_str()), "<TMXTiledMap | Tag = 5, Layers = 2");

    TMXTiledMap* empty = FromText(Map("orthogonal", 2, 2, 8, 8, Tiles() + Layer("C", 2, 2, none, Encoding::Csv)));
    // A map whose layers are all empty still loads, with no children and so no size. Empty text,
    // or a layer without its data element, gives no map at all.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize().width, 0.0f);
    EXPECT_EQ(TMXTiledMap::createWithXML("", Kelv(mFolder)), nullptr);
    EXPECT_EQ(FromText(Map("orthogonal", 2, 2, 8, 8, Tiles() + "<layer name=\"x\" width=\"2\" height=\"2\"/>")), nullptr);
    // A picture that does not load: no child, the index still moves on.
    TMXTiledMap* blind = FromText(Map("orthogonal", 2, 2, 8, 8,
                                      TmxDocuments::InlineTileset(1, 8, 8, "none.png", 32, 16) +
                                          Layer("A", 2, 2, some, Encoding::Csv)));
    ASSERT_NE(blind, nullptr);
    EXPECT_TRUE(blind->getChildren().empty());
    EXPECT_EQ(blind->getLayerCount(), 1);
}

// A layer takes the highest tileset its cells reach; cells below it stay empty.
TEST_F(TmxLayerTest, EachLayerDrawsOneTileset) {
    // Two tiles of 16 x 16 side by side, ids 9 and 10 once the tileset below starts at 9.
    WritePicture("more.png", 2, 1, 16, 16);
    const std::string body = Tiles() + TmxDocuments::InlineTileset(9, 16, 16, "more.png", 32, 16) +
                             Layer("mixed", 3, 1, {1, 10, 0x80000009u}, Encoding::Base64) +
                             Layer("low", 3, 1, {1, 2, 3}, Encoding::Base64);
    // This map goes through a file, so the pictures are found without a folder being passed.
    TmxDocuments::WriteText(Path("two.tmx"), Map("orthogonal", 3, 1, 16, 16, body));
    TMXTiledMap* map = TMXTiledMap::create(Kelv(Path("two.tmx")));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildren().size(), 2u);
    auto* mixed = static_cast<TMXLayer*>(map->getChildren()[0]);
    auto* low = static_cast<TMXLayer*>(map->getChildren()[1]);
    // The last id of "mixed" is 9 with a mirror bit, which must not count when the tileset is
    // chosen. Ids 10 and 9 give the two quads; id 1 lies below firstGid 9 and is left out.
    EXPECT_EQ(mixed->getTileset()->firstGid, 9);
    EXPECT_EQ(mixed->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(mixed->getTileset()->imageSize.width, 32.0f);
    // Each layer chooses for itself: "low" reaches no id past 3 and draws all its cells from the
    // first tileset.
    EXPECT_EQ(low->getTileset()->firstGid, 1);
    EXPECT_EQ(low->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_EQ(TMXTiledMap::create(Kelv(Path("absent.tmx"))), nullptr);

    // Ids past the tileset picture's last tile leave their cells empty.
    TMXTiledMap* past = FromText(Map("orthogonal", 3, 1, 8, 8, Tiles() + Layer("l", 3, 1, {1, 9, 500}, Encoding::Csv)));
    ASSERT_NE(past, nullptr);
    ASSERT_EQ(past->getChildren().size(), 1u);
    // With a single tileset of eight tiles, 9 is the first id past its end, so only id 1 gets a
    // quad.
    EXPECT_EQ(static_cast<TMXLayer*>(past->getChildren()[0])->getTextureAtlas()->getTotalQuads(), 1);
}

} // namespace
} // namespace PaloScene3dTests
