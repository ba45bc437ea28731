#pragma once
// The scene-graph node of a tile map, made from a TMX file or from TMX text with the folder its
// names are relative to. It keeps the map's settings, object groups and properties and has one
// tile layer child per visible layer with tiles; a child's Z order and tag are the layer's place
// among the visible layers.
#include "palo/scene/Node.h"
#include "palo/scene3d/TMXXMLParser.h"

namespace palo2d {

class TMXLayer;

class TMXTiledMap : public Node {
public:
    // Null when the file cannot be read or the map is damaged.
    static TMXTiledMap* create(const kelvstl::string& fileName);
    // Null for empty text or a damaged map.
    static TMXTiledMap* createWithXML(const kelvstl::string& tmxText, const kelvstl::string& resourcePath);

    ~TMXTiledMap() override;

    bool initWithFile(const kelvstl::string& fileName);
    kelvstl::string getDescription() const override;

    const Size& getMapSize() const { return mapSize; }
    const Size& getTileSize() const { return tileSize; }
    TMXOrientation getMapOrientation() const { return mapOrientation; }
    const kelvstl::vector<TMXObjectGroup*>& getObjectGroups() const { return objectGroups; }
    const ValueMap& getProperties() const { return properties; }
    const ValueMapIntKey& getTileProperties() const { return tileProperties; }
    const kelvstl::string& getSourceText() const { return sourceText; }
    int getLayerCount() const { return layerCount; }

protected:
    TMXTiledMap() = default;

    void buildFromMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) const;

    Size mapSize;
    Size tileSize;
    TMXOrientation mapOrientation = TMXOrientation::Orthogonal;
    // Each entry retained.
    kelvstl::vector<TMXObjectGroup*> objectGroups;
    ValueMap properties;
    ValueMapIntKey tileProperties;
    kelvstl::string sourceText;
    int layerCount = 0;
};

} // namespace palo2d
