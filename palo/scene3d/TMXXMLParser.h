#pragma once
// The description of a tile map read from a TMX document (a file or text): the map's settings,
// its layers, tilesets and object groups. The records are filled by the map's own SAX callbacks;
// the tile map node builds its layers from them.
//
// A map is outside data. Sizes, tile ids, compressed and CSV layer lengths and the names of
// external tilesets and images are checked while reading; a map that fails a check is damaged:
// the create operations refuse it and error() says why.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/SAXParser.h"
#include "palo/runtime/Value.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

enum class TMXOrientation : int { Orthogonal = 0, Hexagonal = 1, Isometric = 2, Staggered = 3 };
enum class TMXStaggerAxis : int { X = 0, Y = 1 };
enum class TMXStaggerIndex : int { Odd = 0, Even = 1 };

namespace TMXLayerDataFlags {
constexpr int None = 1;
constexpr int Base64 = 2;
constexpr int Gzip = 4;
constexpr int Zlib = 8;
constexpr int Csv = 16;
} // namespace TMXLayerDataFlags

enum class TMXParentElement : int { None = 0, Map = 1, Layer = 2, ObjectGroup = 3, Object = 4, Tile = 5 };

namespace TMXTileFlags {
constexpr uint32_t FlipHorizontal = 0x80000000u;
constexpr uint32_t FlipVertical = 0x40000000u;
constexpr uint32_t FlipDiagonal = 0x20000000u;
constexpr uint32_t FlipAll = FlipHorizontal | FlipVertical | FlipDiagonal;
constexpr uint32_t IdMask = 0x1fffffffu;
} // namespace TMXTileFlags

// A layer may hold at most this many cells (4096 x 4096): its tile array is allocated from the
// sizes the file gives.
constexpr int64_t kTMXMaxLayerCells = int64_t(1) << 24;

class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    ~TMXLayerInfo() override;

    ValueMap& getProperties() { return properties; }

    ValueMap properties;
    kelvstl::string name;
    Size layerSize;
    // layerSize width x height GIDs, row by row from the top; malloc'ed.
    uint32_t* tiles = nullptr;
    bool visible = true;
    uint8_t opacity = 255;
    bool ownsTiles = true;
    Vec2 offset;
};

class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;
    ~TMXTilesetInfo() override = default;

    // The tile's rectangle in image pixels; flip bits are ignored. An image narrower than one
    // tile, or a tile number past the image's last tile, gives an empty rectangle.
    Rect rectForGid(uint32_t gid) const;

    kelvstl::string name;
    int firstGid = 0;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    Vec2 tileOffset;
    kelvstl::string sourceImage;
    Size imageSize;
    kelvstl::string imageSource;
};

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;
    ~TMXObjectGroup() override = default;

    kelvstl::string groupName;
    Vec2 positionOffset;
    ValueMap properties;
    ValueVector objects;
};

class TMXMapInfo : public Ref, public SAXDelegator {
public:
    // Autoreleased, or null when the file cannot be read or the map is damaged.
    static TMXMapInfo* create(const kelvstl::string& fileName);
    // Null for empty text or a damaged map. Image and tileset names are relative to resourcePath.
    static TMXMapInfo* createWithXML(const kelvstl::string& tmxText, const kelvstl::string& resourcePath);

    TMXMapInfo() = default;
    ~TMXMapInfo() override;

    bool initWithFile(const kelvstl::string& fileName);
    bool initWithXML(const kelvstl::string& tmxText, const kelvstl::string& resourcePath);
    bool parseFile(const kelvstl::string& fileName);
    bool parseText(const kelvstl::string& tmxText);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

    // Why the map was refused; empty for a sound map.
    const kelvstl::string& error() const { return mError; }

    TMXOrientation orientation = TMXOrientation::Orthogonal;
    TMXStaggerAxis staggerAxis = TMXStaggerAxis::Y;
    TMXStaggerIndex staggerIndex = TMXStaggerIndex::Even;
    int hexSideLength = 0;
    Size mapSize;
    Size tileSize;
    // The three lists hold one reference to each element.
    kelvstl::vector<TMXLayerInfo*> layers;
    kelvstl::vector<TMXTilesetInfo*> tilesets;
    kelvstl::vector<TMXObjectGroup*> objectGroups;
    TMXParentElement parentElement = TMXParentElement::None;
    int parentGid = 0;
    int layerDataFlags = 0;
    bool storingCharacters = false;
    ValueMap properties;
    int xmlTileIndex = 0;
    kelvstl::string fileName;
    kelvstl::string resourcePath;
    kelvstl::string currentText;
    ValueMapIntKey tileProperties;
    int currentFirstGid = -1;
    bool recordFirstGid = true;
    kelvstl::string externalTilesetFileName;

private:
    void resetParseState(const kelvstl::string& fileName, const kelvstl::string& resourcePath);
    // Records the first reason only; every later callback of the parse is then ignored.
    void fail(const char* reason);
    // The folder that names in the map are relative to, with its trailing '/' (or "").
    kelvstl::string mapFolder() const;
    void startMap(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startImage(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPoints(const ValueMap& attributes, const char* key);
    void endData();
    void endLayer();
    // Takes width x height GIDs of the last layer from little-endian bytes.
    void takeLayerBytes(unsigned char* bytes, ssize_t length);

    kelvstl::string mError;
    // Full paths of the files being read, outermost first: a tileset may not refer to any.
    kelvstl::vector<kelvstl::string> mOpenFiles;
};

} // namespace palo2d
