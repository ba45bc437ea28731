// Reading TMX documents into description records: map settings, the layer data encodings with
// flipped ids, layers, tilesets (inline and external), objects and properties, and the checks
// that refuse a damaged map.
#include "TmxFixture.h"
#include "palo/scene3d/TMXXMLParser.h"

#include <cstdlib>
#include <vector>

namespace PaloScene3dTests {
namespace {

using palo2d::TMXMapInfo;
using palo2d::TMXTilesetInfo;
using TmxDocuments::Layer;
using TmxDocuments::Map;

// Copies a layer's cells into a vector so that whole layers compare with one assertion. The size
// fields are floating-point, so the cell count is converted before it is used for pointer
// arithmetic.
std::vector<uint32_t> LayerGids(const palo2d::TMXLayerInfo* layer) {
    const size_t count = size_t(layer->layerSize.width * layer->layerSize.height);
    // A layer without a tile array gives an empty vector instead of reading through null, so a
    // comparison fails with a message and does not crash.
    return layer->tiles ? std::vector<uint32_t>(layer->tiles, layer->tiles + count) : std::vector<uint32_t>();
}

// Adds two ways of parsing the same text to the temporary folder of the base fixture: one yields
// the map or null, the other yields the reason for a refusal.
class TmxMapInfoTest : public TmxTest {
protected:
    // The fixture's folder is the resource path, so relative pictures and tilesets resolve there.
    // Callers never release the result; TearDown clears the autorelease pool.
    TMXMapInfo* FromText(const std::string& text) { return TMXMapInfo::createWithXML(Kelv(text), Kelv(mFolder)); }
    // The error a damaged map is refused with ("" when it is accepted).
    std::string Refusal(const std::string& text) {
        // A refused map leaves createWithXML with only null to return, so the error has to be read
        // from an object that outlives the failed parse. This one lives on the stack and is never
        // retained or released here.
        palo2d::TMXMapInfo probe;
        (void)probe.initWithXML(Kelv(text), Kelv(mFolder));
        // The text is copied into the returned string before probe is destroyed.
        return probe.error().c_str();
    }
};

// Uses plain TEST because these records need neither a folder nor a GL context.
TEST(TmxRecordsTest, NewRecordsAndTileRectangles) {
    TMXMapInfo info;
    EXPECT_EQ(info.orientation, palo2d::TMXOrientation::Orthogonal);
    EXPECT_EQ(info.staggerAxis, palo2d::TMXStaggerAxis::Y);
    EXPECT_EQ(info.staggerIndex, palo2d::TMXStaggerIndex::Even);
    EXPECT_EQ(info.hexSideLength, 0);
    EXPECT_EQ(info.currentFirstGid, -1);
    EXPECT_TRUE(info.recordFirstGid);

    TMXTilesetInfo tileset;
    tileset.tileSize = palo2d::Size(32, 32);
    tileset.spacing = 2;
    tileset.margin = 1;
    tileset.imageSize = palo2d::Size(137, 137);
    // GIDs count from here: GID 6 is local tile 5, and GID 1 is local tile 0.
    tileset.firstGid = 1;
    // 138 / 34 gives 4 columns: local 5 is in the second row, second column.
    const palo2d::Rect rect = tileset.rectForGid(6);
    // One column in: margin 1 plus 1 * (32 + 2) is 35. The row works the same way.
    EXPECT_EQ(rect.origin.x, 35.0f);
    EXPECT_EQ(rect.origin.y, 35.0f);
    EXPECT_EQ(rect.size.width, 32.0f);
    EXPECT_EQ(rect.size.height, 32.0f);
    // The top three bits of a GID are flip flags, tried singly and then together. They must be
    // masked off before firstGid is subtracted, or 0x80000006 would count as a huge tile number.
    for (uint32_t flips : {0x80000000u, 0x40000000u, 0x20000000u, 0xe0000000u}) {
        EXPECT_TRUE(tileset.rectForGid(6 | flips).equals(rect)) << std::hex << flips;
    }
    // Past the picture's 16 tiles, and a picture narrower than one tile: no rectangle.
    EXPECT_EQ(tileset.rectForGid(17).size.width, 0.0f);
    // With a width of 20, (20 - 1 + 2) / 34 gives 0 columns, which must be caught before a row or
    // column is worked out by dividing by it.
    tileset.imageSize = palo2d::Size(20, 137);
    EXPECT_EQ(tileset.rectForGid(1).size.width, 0.0f);
}

TEST(TmxRecordsTest, AHandedOverTileArrayIsNotFreedByTheRecord) {
    auto* layer = new palo2d::TMXLayerInfo();
    // Room for four ids, of which only the first is written and later read.
    auto* tiles = static_cast<uint32_t*>(std::malloc(16));
    tiles[0] = 7;
    layer->tiles = tiles;
    // Must be set before the release below, because the record decides there whether to free the
    // array.
    layer->ownsTiles = false;
    // Drops the only reference, the one that came with new, so the record is destroyed here while
    // the array lives on.
    layer->release();
    EXPECT_EQ(tiles[0], 7u);  // still ours: a second free would be caught by the sanitizer
    std::free(tiles);
}

TEST_F(TmxMapInfoTest, MapSettings) {
    // Each value differs from the default of a new record, and width and height differ from each
    // other, so a skipped or swapped attribute shows.
    TMXMapInfo* hex = FromText(Map("hexagonal", 3, 2, 16, 14, Tiles(),
                                   " staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"7.9\""));
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->orientation, palo2d::TMXOrientation::Hexagonal);
    EXPECT_EQ(hex->staggerAxis, palo2d::TMXStaggerAxis::X);
    EXPECT_EQ(hex->staggerIndex, palo2d::TMXStaggerIndex::Odd);
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(hex->hexSideLength, 7);
    EXPECT_EQ(hex->mapSize.width, 3.0f);
    EXPECT_EQ(hex->tileSize.height, 14.0f);

    // An unknown orientation does not refuse the map; it falls back to orthogonal.
    TMXMapInfo* other = FromText(Map("round", 3, 2, 16, 16, ""));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->orientation, palo2d::TMXOrientation::Orthogonal);
    EXPECT_EQ(FromText(Map("isometric", 1, 1, 8, 8, ""))->orientation, palo2d::TMXOrientation::Isometric);
    EXPECT_EQ(TMXMapInfo::createWithXML("", Kelv(mFolder)), nullptr);
}

// Every encoding gives the same cells, flip bits kept as written.
TEST_F(TmxMapInfoTest, LayerDataInEveryEncoding) {
    // Holds an empty cell (0), plain ids, each flip bit alone and all three at once. Eight values
    // fill the 4 x 2 layer exactly.
    const std::vector<uint32_t> gids = {1, 0, 0x80000002u, 3, 0x40000004u, 0x20000005u, 0xe0000006u, 8};
    const struct {
        Encoding encoding;
        const char* name;
    } cases[] = {{Encoding::Tiles, "tiles"},
                 {Encoding::Csv, "csv"},
                 {Encoding::Base64, "base64"},
                 {Encoding::Zlib, "zlib"},
                 {Encoding::Gzip, "gzip"}};
    for (const auto& c : cases) {
        TMXMapInfo* info = FromText(Map("orthogonal", 4, 2, 8, 8, Tiles() + Layer("ground", 4, 2, gids, c.encoding)));
        // An ASSERT leaves the whole test, so the streamed name tells which encoding stopped it;
        // the encodings after it are not tried.
        ASSERT_NE(info, nullptr) << c.name;
        ASSERT_EQ(info->layers.size(), 1u) << c.name;
        EXPECT_EQ(LayerGids(info->layers[0]), gids) << c.name;
    }
}

// Each data element says its own encoding: a base64 layer after a CSV one decodes as base64.
TEST_F(TmxMapInfoTest, LayersOfDifferentEncodingsEachDecodeByTheirOwn) {
    // The three layers have equal sizes but different ids, so cells decoded into the wrong layer
    // cannot pass unnoticed.
    const std::vector<uint32_t> first = {1, 2, 3, 4}, second = {5, 6, 7, 8}, third = {2, 2, 3, 3};
    TMXMapInfo* info = FromText(Map("orthogonal", 2, 2, 8, 8,
                                    Tiles() + Layer("a", 2, 2, first, Encoding::Csv) +
                                        Layer("b", 2, 2, second, Encoding::Zlib) +
                                        Layer("c", 2, 2, third, Encoding::Tiles)));
    ASSERT_NE(info, nullptr) << Refusal(Map("orthogonal", 2, 2, 8, 8, ""));
    ASSERT_EQ(info->layers.size(), 3u);
    EXPECT_EQ(LayerGids(info->layers[0]), first);
    EXPECT_EQ(LayerGids(info->layers[1]), second);
    EXPECT_EQ(LayerGids(info->layers[2]), third);
}

TEST_F(TmxMapInfoTest, CsvAndBase64TextLayout) {
    // The first row ends in a comma and a line break. Neither these nor the breaks around the text
    // may add a cell: the result is four ids, not five.
    const std::string lines = "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\">\n1,2,\n3,4\n"
                              "</data></layer>";
    TMXMapInfo* info = FromText(Map("orthogonal", 2, 2, 8, 8, Tiles() + lines));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LayerGids(info->layers[0]), (std::vector<uint32_t>{1, 2, 3, 4}));

    // An empty field between two commas counts as cell 0 and keeps its place, so the 2 stays in
    // the third cell.
    const std::string gap = "<layer name=\"l\" width=\"3\" height=\"1\"><data encoding=\"csv\">1,,2</data></layer>";
    info = FromText(Map("orthogonal", 3, 1, 8, 8, Tiles() + gap));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LayerGids(info->layers[0]), (std::vector<uint32_t>{1, 0, 2}));

    // Line breaks and indentation inside base64 text change nothing.
    const std::string text = TmxDocuments::Base64Text(TmxDocuments::GidBytes({9, 0x80000001u, 3, 4}));
    // Sixteen bytes make 24 base64 characters. The cut after 5 falls inside a group of four and
    // the cut after 12 between groups, so decoding line by line would fail.
    const std::string broken = text.substr(0, 5) + "\n      " + text.substr(5, 7) + "\n  " + text.substr(12);
    info = FromText(Map("orthogonal", 2, 2, 8, 8,
                        Tiles() + "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"base64\">" + broken +
                            "</data></layer>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LayerGids(info->layers[0]), (std::vector<uint32_t>{9, 0x80000001u, 3, 4}));
}

TEST_F(TmxMapInfoTest, LayerAttributes) {
    // Opacity 0.5 becomes 0.5 * 255 = 127.5, cut to 127. An empty visible attribute counts as
    // visible, while both "0" and "false" hide the layer.
    const struct {
        const char* attributes;
        bool visible;
        int opacity;
    } cases[] = {{"", true, 255},
                 {" opacity=\"0.5\"", true, 127},
                 {" opacity=\"1\"", true, 255},
                 {" visible=\"0\"", false, 255},
                 {" visible=\"false\"", false, 255},
                 {" visible=\"\"", true, 255}};
    for (const auto& c : cases) {
        TMXMapInfo* info = FromText(
            Map("orthogonal", 1, 1, 8, 8, Tiles() + Layer("l", 1, 1, {1}, Encoding::Csv, c.attributes)));
        ASSERT_NE(info, nullptr) << c.attributes;
        EXPECT_EQ(info->layers[0]->visible, c.visible) << c.attributes;
        EXPECT_EQ(int(info->layers[0]->opacity), c.opacity) << c.attributes;
    }
    TMXMapInfo* info =
        FromText(Map("orthogonal", 1, 1, 8, 8, Tiles() + Layer("l", 1, 1, {1}, Encoding::Csv, " x=\"1\" y=\"2\"")));
    ASSERT_NE(info, nullptr);
    // A layer's offset is kept as written, in tiles; it is not multiplied by the tile size of 8.
    EXPECT_EQ(info->layers[0]->offset.x, 1.0f);
    EXPECT_EQ(info->layers[0]->offset.y, 2.0f);
}

TEST_F(TmxMapInfoTest, TileElementsBeyondTheLayerAreIgnored) {
    // Two cells but three tile elements. The third must not be written past the array, and unlike
    // a CSV list that is too long it does not refuse the map.
    const std::string layer = "<layer name=\"l\" width=\"2\" height=\"1\"><data><tile gid=\"1\"/><tile gid=\"2\"/>"
                              "<tile gid=\"3\"/></data></layer>";
    TMXMapInfo* info = FromText(Map("orthogonal", 2, 1, 8, 8, Tiles() + layer));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LayerGids(info->layers[0]), (std::vector<uint32_t>{1, 2}));
}

TEST_F(TmxMapInfoTest, ImagePathsFollowTheResourcePath) {
    // With an empty resource path the picture name stays bare, without a leading slash.
    TMXMapInfo* info = TMXMapInfo::createWithXML(Kelv(Map("orthogonal", 1, 1, 8, 8, Tiles())), "");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->tilesets[0]->sourceImage.c_str()), "tiles.png");
    info = TMXMapInfo::createWithXML(Kelv(Map("orthogonal", 1, 1, 8, 8, Tiles())), "maps");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->tilesets[0]->sourceImage.c_str()), "maps/tiles.png");
    // The name as the document wrote it is kept beside the joined path.
    EXPECT_EQ(std::string(info->tilesets[0]->imageSource.c_str()), "tiles.png");
}

TEST_F(TmxMapInfoTest, ExternalTilesetsReadBesideTheMap) {
    // The tileset file has to exist before the map is created, since it is read during parsing.
    TmxDocuments::WriteText(Path("ground.tsx"), TmxDocuments::TilesetFile(kTile, kTile, "tiles.png", 32, 16));
    // Inline and external tilesets alternate, so a first GID left over from an external file would
    // show up in the inline tileset that follows it.
    const std::string body = TmxDocuments::ExternalTileset(-3, "ground.tsx") + Tiles(20) +
                             TmxDocuments::ExternalTileset(30, "ground.tsx") +
                             TmxDocuments::ExternalTileset(40, "missing.tsx") +
                             Layer("l", 2, 1, {1, 21}, Encoding::Csv);
    TmxDocuments::WriteText(Path("map.tmx"), Map("orthogonal", 2, 1, 8, 8, body));
    TMXMapInfo* info = TMXMapInfo::create(Kelv(Path("map.tmx")));
    ASSERT_NE(info, nullptr);
    // The missing file gives no tileset; the others keep their order.
    ASSERT_EQ(info->tilesets.size(), 3u);
    // A negative first GID is raised to 0: the document says -3.
    EXPECT_EQ(info->tilesets[0]->firstGid, 0);
    EXPECT_EQ(info->tilesets[1]->firstGid, 20);
    EXPECT_EQ(info->tilesets[2]->firstGid, 30);
    EXPECT_EQ(std::string(info->tilesets[0]->sourceImage.c_str()), mFolder + "/tiles.png");
    // The name of the last external tileset stays recorded even though its file could not be read.
    EXPECT_EQ(std::string(info->externalTilesetFileName.c_str()), "missing.tsx");
    // Back to its initial value once the external files are done, so later inline tilesets take
    // their own first GIDs.
    EXPECT_TRUE(info->recordFirstGid);
    EXPECT_EQ(TMXMapInfo::create(Kelv(Path("nothing.tmx"))), nullptr);
}

TEST_F(TmxMapInfoTest, TilesetsThatReferToAFileBeingReadAreRefused) {
    // One file that names itself, and a pair that name each other. Without a check on the files
    // still being read, either would recurse without end.
    TmxDocuments::WriteText(Path("self.tsx"), TmxDocuments::ExternalTileset(1, "self.tsx"));
    TmxDocuments::WriteText(Path("a.tsx"), TmxDocuments::ExternalTileset(1, "b.tsx"));
    TmxDocuments::WriteText(Path("b.tsx"), TmxDocuments::ExternalTileset(1, "a.tsx"));
    for (const char* source : {"self.tsx", "a.tsx"}) {
        TmxDocuments::WriteText(Path("map.tmx"),
                                Map("orthogonal", 1, 1, 8, 8, TmxDocuments::ExternalTileset(1, source)));
        // A cycle refuses the whole map, whereas a missing tileset file is merely left out.
        EXPECT_EQ(TMXMapInfo::create(Kelv(Path("map.tmx"))), nullptr) << source;
    }
}

TEST_F(TmxMapInfoTest, DamagedMapsAreRefused) {
    using TmxDocuments::Base64Text;
    using TmxDocuments::Deflated;
    using TmxDocuments::GidBytes;
    // Builds a 2 x 2 layer, which needs exactly 16 decoded bytes. A null compression omits the
    // attribute, so the payload is taken as raw ids.
    const auto base64Layer = [](const std::string& payload, const char* compression) {
        return std::string("<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"base64\"") +
               (compression ? std::string(" compression=\"") + compression + "\"" : "") + ">" + Base64Text(payload) +
               "</data></layer>";
    };
    const auto csvLayer = [](const std::string& text) {
        return "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\">" + text + "</data></layer>";
    };
    // Exactly the right 16 bytes, so a row that uses them whole can only fail because of its
    // compression attribute.
    const std::string four = GidBytes({1, 2, 3, 4});
    // Sizes are wrong in both directions: 12 or 20 bytes where 16 belong, and a small zlib stream
    // that inflates to 4,000,000. Numbers sit just past a limit: 4294967296 is one more than 32
    // bits hold, and 100000 x 100000 cells exceed a 32-bit count.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"base64 short", base64Layer(GidBytes({1, 2, 3}), nullptr)},
        {"base64 long", base64Layer(GidBytes({1, 2, 3, 4, 5}), nullptr)},
        {"base64 empty", base64Layer("", nullptr)},
        {"zlib short", base64Layer(Deflated(GidBytes({1, 2, 3}), false), "zlib")},
        {"zlib long", base64Layer(Deflated(std::string(4 * 1000000, '\1'), false), "zlib")},
        {"zlib cut", base64Layer(Deflated(four, false).substr(0, 8), "zlib")},
        {"gzip long", base64Layer(Deflated(GidBytes({1, 2, 3, 4, 5}), true), "gzip")},
        {"gzip not compressed", base64Layer(four, "gzip")},
        {"unknown compression", base64Layer(four, "lzma")},
        {"csv short", csvLayer("1,2,3")},
        {"csv long", csvLayer("1,2,3,4,5")},
        {"csv word", csvLayer("1,2,x,4")},
        {"csv negative", csvLayer("1,-2,3,4")},
        {"csv past 32 bits", csvLayer("1,2,3,4294967296")},
        {"unknown encoding", "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"hex\">00</data></layer>"},
        {"no data", "<layer name=\"l\" width=\"2\" height=\"2\"></layer>"},
        {"negative layer size", "<layer name=\"l\" width=\"-2\" height=\"2\"><data/></layer>"},
        {"fractional layer size", "<layer name=\"l\" width=\"2.5\" height=\"2\"><data/></layer>"},
        {"huge layer", "<layer name=\"l\" width=\"100000\" height=\"100000\"><data/></layer>"},
        {"tile gid past 32 bits", "<layer name=\"l\" width=\"1\" height=\"1\"><data><tile gid=\"4294967296\"/>"
                                  "</data></layer>"},
        {"tileset outside the folder", TmxDocuments::ExternalTileset(1, "../tiles.tsx")},
        {"tileset at an absolute path", TmxDocuments::ExternalTileset(1, "/etc/tiles.tsx")},
        {"image outside the folder", TmxDocuments::InlineTileset(1, 8, 8, "../tiles.png", 32, 16)},
        {"image at an absolute path", TmxDocuments::InlineTileset(1, 8, 8, "/tmp/tiles.png", 32, 16)},
        {"negative spacing", TmxDocuments::InlineTileset(1, 8, 8, "tiles.png", 32, 16, " spacing=\"-4\"")},
    };
    for (const auto& c : cases) {
        const std::string map = Map("orthogonal", 2, 2, 8, 8, c.body);
        EXPECT_EQ(FromText(map), nullptr) << c.name;
        // Parses the same text again to check that the refusal also leaves a reason, not just a
        // null result.
        EXPECT_NE(Refusal(map), "") << c.name;
    }
    // The same layers, sound: accepted.
    EXPECT_NE(FromText(Map("orthogonal", 2, 2, 8, 8, base64Layer(four, nullptr))), nullptr);
    EXPECT_NE(FromText(Map("orthogonal", 2, 2, 8, 8, base64Layer(Deflated(four, true), "gzip"))), nullptr);
    // The largest 32-bit value is accepted, one below the refused 4294967296. The map has no
    // tileset at all, so ids are not checked against tilesets here.
    EXPECT_NE(FromText(Map("orthogonal", 2, 2, 8, 8, csvLayer("1,2,3,4294967295"))), nullptr);
    EXPECT_EQ(FromText(Map("orthogonal", -1, 2, 8, 8, "")), nullptr);
}

TEST_F(TmxMapInfoTest, ObjectsPropertiesAndTileProperties) {
    // Names are repeated on purpose, at map, tile and object level, because the levels settle
    // duplicates differently.
    const std::string body =
        "<properties><property name=\"mood\" value=\"calm\"/><property name=\"mood\" value=\"wild\"/></properties>"
        "<tileset firstgid=\"10\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
        "<tile id=\"2\"><properties><property name=\"solid\" value=\"1\"/><property name=\"solid\" value=\"0\"/>"
        "</properties></tile></tileset>"
        "<objectgroup name=\"things\" x=\"0.4625\" y=\"1\">"
        "<properties><property name=\"kind\" value=\"a\"/></properties>"
        "<object name=\"door\" x=\"16\" y=\"8\" width=\"8\" height=\"4\">"
        "<properties><property name=\"key\" value=\"1\"/><property name=\"key\" value=\"2\"/></properties>"
        "<polygon points=\"0,0 10,5\"/></object>"
        "<property name=\"late\" value=\"x\"/>"
        "<object name=\"path\" x=\"0\" y=\"0\"><polyline points=\"1,2  3,4 \"/></object>"
        "</objectgroup>";
    TMXMapInfo* info = FromText(Map("orthogonal", 4, 4, 8, 8, body));
    ASSERT_NE(info, nullptr);
    // For map properties the first value wins; for the tile and the object below, the last one
    // does.
    EXPECT_EQ(std::string(info->properties.at("mood").asString().c_str()), "calm");
    // Tile properties are keyed by GID: first GID 10 plus tile id 2 gives 12.
    const palo2d::ValueMap& tile = info->tileProperties.at(12).asValueMap();
    EXPECT_EQ(std::string(tile.at("solid").asString().c_str()), "0");

    ASSERT_EQ(info->objectGroups.size(), 1u);
    const palo2d::TMXObjectGroup* group = info->objectGroups[0];
    // A group's offset is written in tiles and stored in pixels: 0.4625 * 8 is 3.7.
    EXPECT_EQ(group->positionOffset.x, 0.4625f * 8);
    EXPECT_EQ(group->properties.count("late"), 0u);  // after an object's end: nobody's
    ASSERT_EQ(group->objects.size(), 2u);
    const palo2d::ValueMap& door = group->objects[0].asValueMap();
    EXPECT_EQ(door.at("x").asFloat(), 16 + 3.7f);
    // The document measures y downwards from the top, the record upwards from the bottom. The map
    // is 4 * 8 = 32 high; taking off the object's y 8, the group's offset 8 and the height 4
    // leaves 12.
    EXPECT_EQ(door.at("y").asFloat(), 32 - 8 - 8 - 4);
    EXPECT_EQ(door.at("width").asFloat(), 8.0f);
    // An object without a gid still has the entry, holding a null value.
    EXPECT_TRUE(door.at("gid").isNull());
    EXPECT_EQ(std::string(door.at("key").asString().c_str()), "2");
    const palo2d::ValueVector& points = door.at("points").asValueVector();
    ASSERT_EQ(points.size(), 2u);
    // Points carry the group's offset but not the object's position, and lose their fraction: 0 +
    // 3.7 gives 3, and 10 + 3.7 gives 13. Their y is not turned over: 5 + 8 is 13.
    EXPECT_EQ(points[0].asValueMap().at("x").asInt(), 3);
    EXPECT_EQ(points[0].asValueMap().at("y").asInt(), 8);
    EXPECT_EQ(points[1].asValueMap().at("x").asInt(), 13);
    EXPECT_EQ(points[1].asValueMap().at("y").asInt(), 13);
    // Two spaces make an empty pair: a point without coordinates.
    const palo2d::ValueVector& line = group->objects[1].asValueMap().at("polylinePoints").asValueVector();
    // The trailing space adds no fourth point.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_TRUE(line[1].asValueMap().empty());
    EXPECT_EQ(line[2].asValueMap().at("x").asInt(), 6);
}

} // namespace
} // namespace PaloScene3dTests
