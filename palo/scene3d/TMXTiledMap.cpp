/*
 * Builds a map node out of a parsed TMXMapInfo. Both create functions get the info from the
 * parser, and buildFromMapInfo then copies the settings, retains the object groups and asks
 * createLayer for a child per visible layer. createLayer picks a tileset, lets a TMXLayer take the
 * tile array and has it fill its atlas. A layer that cannot be made is left out without failing
 * the map.
 */
#include "palo/scene3d/TMXTiledMap.h"

#include "palo/runtime/StringUtils.h"
#include "palo/scene3d/TMXLayer.h"

#include <algorithm>
#include <new>

namespace palo2d {

TMXTiledMap* TMXTiledMap::create(const kelvstl::string& fileName) {
    auto* map = new (std::nothrow) TMXTiledMap();
    if (!map) return nullptr;
    if (!map->initWithFile(fileName)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const kelvstl::string& tmxText, const kelvstl::string& resourcePath) {
    auto* map = new (std::nothrow) TMXTiledMap();
    if (!map) return nullptr;
    map->sourceText = tmxText;
    map->setContentSize(Size(0, 0));
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxText, resourcePath);
    if (!info) {
        delete map;
        return nullptr;
    }
    map->buildFromMapInfo(info);
    map->autorelease();
    return map;
}

TMXTiledMap::~TMXTiledMap() {
    for (TMXObjectGroup* group : objectGroups) group->release();
}

bool TMXTiledMap::initWithFile(const kelvstl::string& fileName) {
    sourceText = fileName;
    setContentSize(Size(0, 0));
    TMXMapInfo* info = TMXMapInfo::create(fileName);
    if (!info) return false;
    buildFromMapInfo(info);
    return true;
}

void TMXTiledMap::buildFromMapInfo(TMXMapInfo* mapInfo) {
    mapSize = mapInfo->mapSize;
    tileSize = mapInfo->tileSize;
    mapOrientation = mapInfo->orientation;

    // Retained before the old ones are released, so a group in both lists does not lose its last
    // reference in between.
    for (TMXObjectGroup* group : mapInfo->objectGroups) group->retain();
    for (TMXObjectGroup* group : objectGroups) group->release();
    objectGroups = mapInfo->objectGroups;

    properties = mapInfo->properties;
    tileProperties = mapInfo->tileProperties;

    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->layers) {
        if (!layerInfo->visible) continue;
        if (TMXLayer* child = createLayer(layerInfo, mapInfo)) {
            addChildWithTag(child, index, index);
            const Size mine = getContentSize();
            const Size theirs = child->getContentSize();
            setContentSize(Size(std::max(mine.width, theirs.width), std::max(mine.height, theirs.height)));
        }
        // Counts a visible layer that gave no child too: when the second of three is empty, the
        // children have tags 0 and 2 and layerCount is 3.
        ++index;
    }
    layerCount = index;
}

TMXLayer* TMXTiledMap::createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) return nullptr;
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    // From here the new layer's destructor frees the array, so the record must not. After a failed
    // create the record still owns it.
    layerInfo->ownsTiles = false;
    layer->setupTiles();
    return layer;
}

// Goes from the last tileset to the first and takes the first whose firstGid some tile reaches.
// With firstGids 1 and 101, a layer holding ids 5 and 150 gets the second, and appendTile then
// leaves the cell with 5 empty: a layer draws from one tileset.
TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) const {
    const Size size = layerInfo->layerSize;
    // The parser refuses a layer without width x height cells; a record from elsewhere may lack them.
    if (mapInfo->tilesets.empty() || !(size.height > 0) || !layerInfo->tiles) return nullptr;
    for (auto it = mapInfo->tilesets.rbegin(); it != mapInfo->tilesets.rend(); ++it) {
        TMXTilesetInfo* tileset = *it;
        for (float y = 0; y < size.height; ++y) {
            for (float x = 0; x < size.width; ++x) {
                const uint32_t gid = layerInfo->tiles[size_t(x + size.width * y)];
                if (gid != 0 && (gid & TMXTileFlags::IdMask) >= uint32_t(tileset->firstGid)) return tileset;
            }
        }
    }
    return nullptr;
}

kelvstl::string TMXTiledMap::getDescription() const {
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %d", getTag(), int(getChildrenConst().size()));
}

} // namespace palo2d
