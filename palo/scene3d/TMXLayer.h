#pragma once
// One tile layer of a map: a sprite batch node over its tileset's picture in which every
// non-empty cell is one quad of the atlas, so the layer draws in one batch. One sprite, never
// drawn itself, carries each cell's picture rectangle, position, depth, opacity and flips into
// its quad. The layer is static once its tiles are set up.
#include "palo/scene/SpriteBatchNode.h"
#include "palo/scene3d/TMXXMLParser.h"

namespace palo2d {

class TMXLayer : public SpriteBatchNode {
public:
    // Null without a tileset or when its picture does not load.
    static TMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    ~TMXLayer() override;

    using SpriteBatchNode::init;
    bool init(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Fills the atlas from the tile array.
    void setupTiles();

    kelvstl::string getDescription() const override;
    // The layer's quads come from its cells only: nothing is added this way.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    // Clears the cell whose quad the child held.
    void removeChild(Node* child, bool cleanup = true) override;

    // A copy of the property, or a null value.
    Value getProperty(const kelvstl::string& name) const;
    // The cell's position in points; row 0 is the top row.
    Vec2 positionAt(const Vec2& cell) const;

    const kelvstl::string& getLayerName() const { return layerName; }
    const Size& getLayerSize() const { return layerSize; }
    const Size& getMapTileSize() const { return mapTileSize; }
    const uint32_t* getTiles() const { return tiles; }
    TMXTilesetInfo* getTileset() const { return tileset; }
    uint8_t getLayerOpacity() const { return opacity; }
    // For each quad of the atlas, in atlas order, its cell's index in the tile array.
    const kelvstl::vector<ssize_t>& getAtlasIndexArray() const { return atlasIndexArray; }
    const ValueMap& getProperties() const { return properties; }

protected:
    TMXLayer() = default;

    Vec2 computeLayerOffset(const Vec2& offset) const;
    void readLayerProperties();
    Sprite* appendTile(uint32_t gid, const Vec2& cell);
    void setupTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid);
    int vertexZForCell(const Vec2& cell) const;
    Vec2 hexPositionAt(const Vec2& cell) const;

    kelvstl::string layerName;
    uint8_t opacity = 0;
    int vertexZ = 0;
    bool useAutomaticVertexZ = false;
    Sprite* reusedTile = nullptr;
    kelvstl::vector<ssize_t> atlasIndexArray;
    Size layerSize;
    Size mapTileSize;
    uint32_t* tiles = nullptr;
    TMXTilesetInfo* tileset = nullptr;
    TMXOrientation orientation = TMXOrientation::Orthogonal;
    TMXStaggerAxis staggerAxis = TMXStaggerAxis::Y;
    TMXStaggerIndex staggerIndex = TMXStaggerIndex::Even;
    int hexSideLength = 0;
    ValueMap properties;
};

} // namespace palo2d
