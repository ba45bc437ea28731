/*
 * Reads TMX XML through SAX callbacks into the records of a TMXMapInfo. startElement sends each
 * tag to a start method, which appends a record or fills the last one, so the order of tags in the
 * document decides what a child tag belongs to; parentElement says where a property goes. Text
 * inside a data element gathers in currentText until endData decodes it into the layer's tile
 * array. The first failure is kept in mError, after which the callbacks do nothing and the init
 * methods return false.
 */
#include "palo/scene3d/TMXXMLParser.h"

#include "palo/runtime/Base64.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/ZipUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

namespace palo2d {

namespace {

// A missing attribute gives the shared null value. The reference points into the map otherwise, so
// it must not outlive the attributes.
const Value& tmxAttribute(const ValueMap& attributes, const char* name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? Value::Null : it->second;
}

// Reading a map needs no running director: without one the scale is 1.
float contentScale() {
    auto* director = DisplayLinkDirector::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// The number of cells of a layer, or -1 when its sizes are not whole counts a layer may have.
int64_t tmxCellCount(const Size& size) {
    // The negated comparisons also turn away NaN. Zero is allowed: a layer of 0 x 5 has 0 cells.
    const double width = size.width;
    const double height = size.height;
    if (!(width >= 0.0) || !(height >= 0.0) || width != std::floor(width) || height != std::floor(height)) return -1;
    // Checked before the conversion to integers. An infinite size passes the whole-number test
    // above and is stopped here.
    if (width > double(kTMXMaxLayerCells) || height > double(kTMXMaxLayerCells)) return -1;
    const int64_t cells = int64_t(width) * int64_t(height);
    return cells > kTMXMaxLayerCells ? -1 : cells;
}

// Splits at the separator as a line reader would: an empty piece between two separators
// counts, the empty piece after a final separator does not.
kelvstl::vector<std::string> tmxSplit(const std::string& text, char separator) {
    // "1,,2," gives "1", "" and "2". Empty text gives no pieces at all, so a blank line of CSV
    // adds no cells.
    kelvstl::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) pieces.push_back(piece);
    return pieces;
}

} // namespace

// ownsTiles is cleared once a TMXLayer has taken the array; without that check it would be freed
// twice.
TMXLayerInfo::~TMXLayerInfo() {
    if (ownsTiles) std::free(tiles);
}

// Finds a tile's rectangle in the picture, in pixels, or an empty one when the picture has no such
// tile, which appendTile reads as an empty cell. imageSize must be set beforehand.
Rect TMXTilesetInfo::rectForGid(uint32_t gid) const {
    const float stepX = tileSize.width + float(spacing);
    const float stepY = tileSize.height + float(spacing);
    if (!(stepX > 0.0f) || !(stepY > 0.0f)) return Rect();
    // The last column needs no spacing after it, so one spacing is added back. A picture 136 wide
    // with margin 1, spacing 2 and tiles of 32 holds 137 / 34, cut to 4 columns.
    const float columnsF = std::trunc((imageSize.width - float(margin) + float(spacing)) / stepX);
    const float rowsF = std::trunc((imageSize.height - float(margin) + float(spacing)) / stepY);
    if (!(columnsF >= 1.0f) || !(rowsF >= 1.0f) || columnsF > 65536.0f || rowsF > 65536.0f) return Rect();
    const uint32_t columns = uint32_t(columnsF);
    // The mask takes off the flip bits. An id below firstGid would wrap round in this subtraction,
    // so appendTile turns such ids away beforehand.
    const uint32_t local = (gid & TMXTileFlags::IdMask) - uint32_t(firstGid);
    // Multiplied in 64 bits, since 65536 columns by 65536 rows do not fit in 32.
    if (uint64_t(local) >= uint64_t(columns) * uint64_t(rowsF)) return Rect();
    // With those 4 columns, firstGid 1 and gid 7, local is 6: column 2 and row 1, so x is 1 + 34 *
    // 2 = 69 and y is 1 + 34 = 35.
    return Rect(float(margin) + stepX * float(local % columns), float(margin) + stepY * float(local / columns),
                tileSize.width, tileSize.height);
}

TMXMapInfo* TMXMapInfo::create(const kelvstl::string& fileName) {
    auto* info = new (std::nothrow) TMXMapInfo();
    if (!info) return nullptr;
    if (!info->initWithFile(fileName)) {
        // A parse can also fail without a reason, for instance on an empty file name; nothing is
        // logged then.
        if (!info->error().empty()) log("TMX map %s refused: %s", fileName.c_str(), info->error().c_str());
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const kelvstl::string& tmxText, const kelvstl::string& resourcePath) {
    auto* info = new (std::nothrow) TMXMapInfo();
    if (!info) return nullptr;
    if (!info->initWithXML(tmxText, resourcePath)) {
        if (!info->error().empty()) log("TMX map refused: %s", info->error().c_str());
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

// The lists hold one reference to each record. A layer, tileset or group that must outlive the
// info has to be retained by its user.
TMXMapInfo::~TMXMapInfo() {
    for (TMXLayerInfo* layer : layers) layer->release();
    for (TMXTilesetInfo* tileset : tilesets) tileset->release();
    for (TMXObjectGroup* group : objectGroups) group->release();
}

bool TMXMapInfo::initWithFile(const kelvstl::string& name) {
    resetParseState(name, "");
    // The callbacks cannot stop the parser, so it may report success although a record was
    // refused; mError has to be asked as well.
    return parseFile(fileName) && mError.empty();
}

bool TMXMapInfo::initWithXML(const kelvstl::string& tmxText, const kelvstl::string& path) {
    resetParseState("", path);
    return parseText(tmxText) && mError.empty();
}

// An empty name or path leaves the earlier value alone, so each init method passes an empty string
// for the one it does not use.
void TMXMapInfo::resetParseState(const kelvstl::string& name, const kelvstl::string& path) {
    if (!name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        fileName = files ? files->fullPathForFilename(name) : "";
    }
    if (!path.empty()) resourcePath = path;
    objectGroups.reserve(4);
    currentText.clear();
    storingCharacters = false;
    layerDataFlags = TMXLayerDataFlags::None;
    parentElement = TMXParentElement::None;
    currentFirstGid = -1;
}

// Runs for the map and, nested inside startTileset, for an external tileset. Each call has its own
// parser but delivers to this same object, so the tileset's tags land in the same lists.
bool TMXMapInfo::parseFile(const kelvstl::string& name) {
    if (name.empty()) return false;
    // mOpenFiles is the stack of files being read at this moment. A file that leads back to itself
    // would otherwise recurse without end, while naming the same tileset file twice in a row is
    // allowed because the first reading has been popped.
    if (std::find(mOpenFiles.begin(), mOpenFiles.end(), name) != mOpenFiles.end()) {
        fail("a tileset refers back to a file being read");
        return false;
    }
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    mOpenFiles.push_back(name);
    const bool read = parser.parse(name);
    mOpenFiles.pop_back();
    return read;
}

bool TMXMapInfo::parseText(const kelvstl::string& tmxText) {
    if (tmxText.empty()) return false;
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    return parser.parse(tmxText.data(), tmxText.size());
}

// Keeps the first reason only, as that is the cause and later ones may follow from it.
void TMXMapInfo::fail(const char* reason) {
    if (mError.empty()) mError = reason;
    storingCharacters = false;
}

// The prefix for names found in the map, ending in a slash or empty: "maps/a.tmx" gives "maps/". A
// map read from text has no file name and uses resourcePath; with neither, names are used as they
// are.
kelvstl::string TMXMapInfo::mapFolder() const {
    const size_t slash = fileName.find_last_of('/');
    if (slash != kelvstl::string::npos) return fileName.substr(0, slash + 1);
    if (resourcePath.empty()) return "";
    return resourcePath + "/";
}

void TMXMapInfo::startElement(void*, const char* name, const char** atts) {
    if (!mError.empty() || !name) return;
    ValueMap attributes;
    // The parser passes names and values in turn, ended by a null name. emplace keeps the first of
    // two attributes with the same name.
    for (const char** at = atts; at && at[0]; at += 2) {
        if (!at[1]) break;
        attributes.emplace(at[0], Value(at[1]));
    }
    const std::string element(name);
    if (element == "map") {
        startMap(attributes);
    } else if (element == "tileset") {
        startTileset(attributes);
    } else if (element == "tile") {
        startTile(attributes);
    } else if (element == "tileoffset") {
        // A child tag fills the tileset opened last; without one there is nothing to fill.
        if (tilesets.empty()) return;
        tilesets.back()->tileOffset = Vec2(float(tmxAttribute(attributes, "x").asDouble()),
                                           float(tmxAttribute(attributes, "y").asDouble()));
    } else if (element == "image") {
        startImage(attributes);
    } else if (element == "layer") {
        startLayer(attributes);
    } else if (element == "data") {
        startData(attributes);
    } else if (element == "objectgroup") {
        startObjectGroup(attributes);
    } else if (element == "object") {
        startObject(attributes);
    } else if (element == "property") {
        startProperty(attributes);
    } else if (element == "polygon") {
        startPoints(attributes, "points");
    } else if (element == "polyline") {
        startPoints(attributes, "polylinePoints");
    }
}

// An unknown or missing orientation, axis or index leaves the present setting unchanged, while
// numbers out of range refuse the map.
void TMXMapInfo::startMap(const ValueMap& attributes) {
    const kelvstl::string kind = tmxAttribute(attributes, "orientation").asString();
    if (kind == "orthogonal") orientation = TMXOrientation::Orthogonal;
    else if (kind == "hexagonal") orientation = TMXOrientation::Hexagonal;
    else if (kind == "isometric") orientation = TMXOrientation::Isometric;
    else if (kind == "staggered") orientation = TMXOrientation::Staggered;
    const kelvstl::string axis = tmxAttribute(attributes, "staggeraxis").asString();
    if (axis == "x") staggerAxis = TMXStaggerAxis::X;
    else if (axis == "y") staggerAxis = TMXStaggerAxis::Y;
    const kelvstl::string index = tmxAttribute(attributes, "staggerindex").asString();
    if (index == "odd") staggerIndex = TMXStaggerIndex::Odd;
    else if (index == "even") staggerIndex = TMXStaggerIndex::Even;
    const float side = tmxAttribute(attributes, "hexsidelength").asFloat();
    // Tested before the conversion to int, which is undefined for values that do not fit; the
    // negated form also catches NaN.
    if (!(std::fabs(side) < 1.0e6f)) return fail("hexagonal side length out of range");
    hexSideLength = int(std::trunc(side));
    mapSize = Size(tmxAttribute(attributes, "width").asFloat(), tmxAttribute(attributes, "height").asFloat());
    tileSize = Size(tmxAttribute(attributes, "tilewidth").asFloat(), tmxAttribute(attributes, "tileheight").asFloat());
    if (tmxCellCount(mapSize) < 0) return fail("map size out of range");
    if (!(tileSize.width >= 0.0f && tileSize.width <= 65536.0f) ||
        !(tileSize.height >= 0.0f && tileSize.height <= 65536.0f)) {
        return fail("tile size out of range");
    }
    parentElement = TMXParentElement::Map;
}

// Handles both a tileset written in the map and a reference to an external file. In the second
// case the file is parsed before this call returns, which brings the parser back here for the
// tileset tag inside it.
void TMXMapInfo::startTileset(const ValueMap& attributes) {
    const kelvstl::string source = tmxAttribute(attributes, "source").asString();
    if (!source.empty()) {
        // The name comes from the map: it must stay inside the map's folder.
        if (!FileUtils::isConfinedName(source)) return fail("external tileset name leaves the map's folder");
        externalTilesetFileName = source;
        FileUtils* files = FileUtils::getInstance();
        const kelvstl::string path = files ? files->fullPathForFilename(mapFolder() + source) : "";
        // The first id stands in the map's tag and not in the external file, so it is handed over
        // through currentFirstGid. recordFirstGid set to false tells the inner call to use it: a
        // reference with firstgid 101 gives the inner tileset 101. The end tag of a tileset sets
        // the flag back.
        currentFirstGid = std::max(0, tmxAttribute(attributes, "firstgid").asInt());
        recordFirstGid = false;
        parseFile(path);
        return;
    }
    auto* tileset = new (std::nothrow) TMXTilesetInfo();
    if (!tileset) return fail("out of memory");
    tileset->name = tmxAttribute(attributes, "name").asString();
    if (recordFirstGid) {
        tileset->firstGid = std::max(0, tmxAttribute(attributes, "firstgid").asInt());
    } else {
        tileset->firstGid = currentFirstGid;
        currentFirstGid = 0;
    }
    tileset->spacing = tmxAttribute(attributes, "spacing").asInt();
    tileset->margin = tmxAttribute(attributes, "margin").asInt();
    tileset->tileSize =
        Size(tmxAttribute(attributes, "tilewidth").asFloat(), tmxAttribute(attributes, "tileheight").asFloat());
    // Added before the checks, so a refused tileset is still released with the map info.
    tilesets.push_back(tileset);
    if (tileset->firstGid > int(TMXTileFlags::IdMask)) return fail("tileset first tile id out of range");
    if (tileset->spacing < 0 || tileset->margin < 0 || tileset->spacing > 65536 || tileset->margin > 65536 ||
        !(tileset->tileSize.width >= 0.0f && tileset->tileSize.width <= 65536.0f) ||
        !(tileset->tileSize.height >= 0.0f && tileset->tileSize.height <= 65536.0f)) {
        return fail("tileset sizes out of range");
    }
}

// The tag has two meanings. Inside a layer with XML data it is the id of the next cell; elsewhere
// it opens the properties of one tile of the last tileset.
void TMXMapInfo::startTile(const ValueMap& attributes) {
    if (parentElement == TMXParentElement::Layer) {
        if (layers.empty() || !layers.back()->tiles) return;
        TMXLayerInfo* layer = layers.back();
        const int64_t count = tmxCellCount(layer->layerSize);
        // Tags beyond width x height are ignored, which keeps the write inside the array.
        if (xmlTileIndex < 0 || xmlTileIndex >= count) return;
        const kelvstl::string text = tmxAttribute(attributes, "gid").asString();
        char* end = nullptr;
        errno = 0;
        const unsigned long long gid = std::strtoull(text.c_str(), &end, 10);
        // An empty or missing gid reads as 0, an empty cell. The minus sign needs its own test
        // because strtoull accepts it and wraps the number round. All 32 bits are allowed, since
        // the upper ones carry the flips.
        if (!text.empty() && (end == text.c_str() || errno != 0 || gid > 0xffffffffull || text[0] == '-')) {
            return fail("tile id out of range");
        }
        layer->tiles[xmlTileIndex++] = uint32_t(gid);
        return;
    }
    if (tilesets.empty()) return;
    // Properties are kept under the map-wide id: tile 4 of a tileset starting at 101 is stored as
    // 105. The entry starts as an empty map that startProperty fills.
    parentGid = tilesets.back()->firstGid + tmxAttribute(attributes, "id").asInt();
    tileProperties[parentGid] = Value(ValueMap());
    parentElement = TMXParentElement::Tile;
}

void TMXMapInfo::startImage(const ValueMap& attributes) {
    if (tilesets.empty()) return;
    TMXTilesetInfo* tileset = tilesets.back();
    const kelvstl::string source = tmxAttribute(attributes, "source").asString();
    if (!FileUtils::isConfinedName(source)) return fail("tileset image name leaves the map's folder");
    tileset->imageSource = source;
    // The path with the folder is what TMXLayer::init loads; imageSource keeps the name as
    // written.
    tileset->sourceImage = mapFolder() + source;
}

// Adds a layer without tiles; startData or endData supplies the array later. A missing visible
// attribute means shown and a missing opacity means 255.
void TMXMapInfo::startLayer(const ValueMap& attributes) {
    auto* layer = new (std::nothrow) TMXLayerInfo();
    if (!layer) return fail("out of memory");
    layer->name = tmxAttribute(attributes, "name").asString();
    layer->layerSize =
        Size(tmxAttribute(attributes, "width").asFloat(), tmxAttribute(attributes, "height").asFloat());
    const Value& visible = tmxAttribute(attributes, "visible");
    layer->visible = visible.isNull() ? true : visible.asBool();
    const Value& opacity = tmxAttribute(attributes, "opacity");
    if (opacity.isNull()) {
        layer->opacity = 255;
    } else {
        const double scaled = 255.0 * double(opacity.asFloat());
        // The range is tested first because converting a negative, huge or NaN value to unsigned
        // is undefined; such an opacity becomes 0. An opacity of 0.5 gives 127.5, cut to 127.
        const uint32_t whole = scaled > 0.0 && scaled < 4294967295.0 ? uint32_t(scaled) : 0u;
        layer->opacity = uint8_t(whole & 0xffu);
    }
    layer->offset = Vec2(tmxAttribute(attributes, "x").asFloat(), tmxAttribute(attributes, "y").asFloat());
    // Owned by the list before the size check, so a refused layer is released with the rest.
    layers.push_back(layer);
    parentElement = TMXParentElement::Layer;
    if (tmxCellCount(layer->layerSize) < 0) return fail("layer size out of range");
}

// Prepares for one of two ways of reading: without an encoding the array is made now and startTile
// fills it, otherwise text is collected and endData makes the array.
void TMXMapInfo::startData(const ValueMap& attributes) {
    if (layers.empty()) return;
    TMXLayerInfo* layer = layers.back();
    // A second array would replace the first one and leak it.
    if (layer->tiles) return fail("layer has two data elements");
    // Each data element says its own encoding: an earlier layer's does not carry over.
    layerDataFlags = 0;
    const kelvstl::string encoding = tmxAttribute(attributes, "encoding").asString();
    if (encoding.empty()) {
        layerDataFlags |= TMXLayerDataFlags::None;
        const int64_t count = tmxCellCount(layer->layerSize);
        // Zeroed, so cells without a tile tag stay empty. At least one element is asked for
        // because a null array means a layer without data, even at 0 cells.
        layer->tiles = static_cast<uint32_t*>(std::calloc(size_t(std::max<int64_t>(count, 1)), sizeof(uint32_t)));
        if (!layer->tiles) return fail("out of memory");
        xmlTileIndex = 0;
    } else if (encoding == "base64") {
        layerDataFlags |= TMXLayerDataFlags::Base64;
        storingCharacters = true;
        const kelvstl::string compression = tmxAttribute(attributes, "compression").asString();
        if (compression == "gzip") layerDataFlags |= TMXLayerDataFlags::Gzip;
        else if (compression == "zlib") layerDataFlags |= TMXLayerDataFlags::Zlib;
        else if (!compression.empty()) return fail("unknown layer compression");
    } else if (encoding == "csv") {
        layerDataFlags |= TMXLayerDataFlags::Csv;
        storingCharacters = true;
    } else {
        return fail("unknown layer encoding");
    }
    // Text left from an earlier element must not be decoded with this layer's.
    currentText.clear();
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes) {
    auto* group = new (std::nothrow) TMXObjectGroup();
    if (!group) return fail("out of memory");
    group->groupName = tmxAttribute(attributes, "name").asString();
    // The group's offset is given in tiles and kept in pixels: x 2 with tiles 32 wide gives 64.
    group->positionOffset = Vec2(tmxAttribute(attributes, "x").asFloat() * tileSize.width,
                                 tmxAttribute(attributes, "y").asFloat() * tileSize.height);
    objectGroups.push_back(group);
    parentElement = TMXParentElement::ObjectGroup;
}

void TMXMapInfo::startObject(const ValueMap& attributes) {
    if (objectGroups.empty()) return;
    TMXObjectGroup* group = objectGroups.back();
    ValueMap object;
    // Copies the raw attributes, null where missing; width and height are replaced below by scaled
    // numbers.
    for (const char* key : {"name", "type", "width", "height", "gid", "id"}) object[key] = tmxAttribute(attributes, key);
    const int x = tmxAttribute(attributes, "x").asInt();
    const int y = tmxAttribute(attributes, "y").asInt();
    const int h = tmxAttribute(attributes, "height").asInt();
    const int w = tmxAttribute(attributes, "width").asInt();
    const float scale = contentScale();
    const Vec2 offset = group->positionOffset;
    object["x"] = Value((float(x) + offset.x) / scale);
    // TMX measures y downwards from the top, the scene upwards from the bottom, and the object's
    // height moves the point to its lower edge. In a map of 10 rows of 32, y 64 and height 32 give
    // 320 - 64 - 32 = 224, or 112 at scale 2.
    object["y"] = Value((((mapSize.height * tileSize.height) - float(y)) - offset.y - float(h)) / scale);
    object["width"] = Value(float(w) / scale);
    object["height"] = Value(float(h) / scale);
    group->objects.push_back(Value(std::move(object)));
    parentElement = TMXParentElement::Object;
}

// parentElement, set by the last start tag of a container, picks the target; with None the
// property is dropped. Maps, layers and groups keep the first of two equal names, objects and
// tiles the last.
void TMXMapInfo::startProperty(const ValueMap& attributes) {
    const kelvstl::string name = tmxAttribute(attributes, "name").asString();
    const Value& value = tmxAttribute(attributes, "value");
    switch (parentElement) {
    case TMXParentElement::None:
        break;
    case TMXParentElement::Map:
        properties.emplace(name, value);
        break;
    case TMXParentElement::Layer:
        if (!layers.empty()) layers.back()->properties.emplace(name, value);
        break;
    case TMXParentElement::ObjectGroup:
        if (!objectGroups.empty()) objectGroups.back()->properties.emplace(name, value);
        break;
    case TMXParentElement::Object: {
        if (objectGroups.empty() || objectGroups.back()->objects.empty()) break;
        Value& entry = objectGroups.back()->objects.back();
        ValueMap object = entry.asValueMap();
        // Custom properties share one map with the object's own fields, so one named like a field
        // replaces it.
        object[name] = value;
        entry = Value(std::move(object));
        break;
    }
    case TMXParentElement::Tile: {
        Value& entry = tileProperties[parentGid];
        ValueMap tile = entry.asValueMap();
        tile[name] = value;
        entry = Value(std::move(tile));
        break;
    }
    }
}

// Turns "0,0 32,16" into a list of x and y maps on the last object. With a group offset of (64, 0)
// that gives (64, 0) and (96, 16). The points keep the map's pixels and downward y; they are
// neither flipped nor scaled as the object's position is.
void TMXMapInfo::startPoints(const ValueMap& attributes, const char* key) {
    if (objectGroups.empty() || objectGroups.back()->objects.empty()) return;
    TMXObjectGroup* group = objectGroups.back();
    const kelvstl::string points = tmxAttribute(attributes, "points").asString();
    if (points.empty()) return;
    ValueVector list;
    list.reserve(10);
    for (const std::string& pair : tmxSplit(std::string(points.c_str()), ' ')) {
        const kelvstl::vector<std::string> xy = tmxSplit(pair, ',');
        ValueMap point;
        if (!xy.empty()) point["x"] = Value(std::atoi(xy[0].c_str()) + int(group->positionOffset.x));
        if (xy.size() > 1) point["y"] = Value(std::atoi(xy[1].c_str()) + int(group->positionOffset.y));
        list.push_back(Value(std::move(point)));
    }
    Value& entry = group->objects.back();
    ValueMap object = entry.asValueMap();
    object[key] = Value(list);
    entry = Value(std::move(object));
}

void TMXMapInfo::endElement(void*, const char* name) {
    if (!mError.empty() || !name) return;
    const std::string element(name);
    if (element == "data") {
        endData();
    } else if (element == "layer") {
        endLayer();
        parentElement = TMXParentElement::None;
    } else if (element == "map" || element == "objectgroup" || element == "object") {
        parentElement = TMXParentElement::None;
    } else if (element == "tileset") {
        recordFirstGid = true;
    }
}

// Takes ownership of bytes, which must come from malloc: they are freed on a wrong length and
// otherwise become the layer's tile array without a copy. The caller must not touch them
// afterwards.
void TMXMapInfo::takeLayerBytes(unsigned char* bytes, ssize_t length) {
    TMXLayerInfo* layer = layers.back();
    const int64_t count = tmxCellCount(layer->layerSize);
    if (length != count * 4) {
        std::free(bytes);
        return fail("layer data does not hold width x height tiles");
    }
    // The bytes are little-endian GIDs; read them so on any host.
    for (int64_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes + i * 4;
        // The bytes 05 01 00 00 give 261. The whole id is read before it is written back over the
        // same four bytes.
        const uint32_t gid = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        std::memcpy(bytes + i * 4, &gid, 4);
    }
    layer->tiles = reinterpret_cast<uint32_t*>(bytes);
}

// Decodes the collected text by the flags startData set. The paths lead to an array of exactly
// width x height ids or to a failure, because later code indexes it by the layer's size without
// checking.
void TMXMapInfo::endData() {
    if (layers.empty()) return;
    TMXLayerInfo* layer = layers.back();
    const int64_t count = tmxCellCount(layer->layerSize);
    if (layerDataFlags & TMXLayerDataFlags::Base64) {
        storingCharacters = false;
        unsigned char* decoded = nullptr;
        // The decoder takes its length as unsigned, so a longer text would be cut short by the
        // conversion.
        if (currentText.size() > 0xffffffffu) return fail("layer data too long");
        const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(currentText.data()),
                                               unsigned(currentText.size()), &decoded);
        currentText.clear();
        if (!decoded) {
            // An empty layer of no cells decodes to nothing, and that is all it should hold.
            if (count == 0) {
                layer->tiles = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
                if (!layer->tiles) fail("out of memory");
                return;
            }
            return fail("layer data is not base64");
        }
        if (layerDataFlags & (TMXLayerDataFlags::Gzip | TMXLayerDataFlags::Zlib)) {
            // Exactly width x height GIDs: a stream that would give more is refused before it does.
            unsigned char* inflated = ZipUtils::inflateExactly(decoded, decodedLength, ssize_t(count * 4));
            std::free(decoded);
            if (!inflated) return fail("compressed layer data does not hold width x height tiles");
            takeLayerBytes(inflated, ssize_t(count * 4));
        } else {
            takeLayerBytes(decoded, decodedLength);
        }
    } else if (layerDataFlags & TMXLayerDataFlags::Csv) {
        storingCharacters = false;
        const std::string text(currentText.c_str());
        currentText.clear();
        kelvstl::vector<uint32_t> gids;
        // Split by lines first, so that a comma at the end of a row adds no cell: "1,2,", a line
        // break and "3,4" make four cells.
        for (const std::string& line : tmxSplit(text, '\n')) {
            for (const std::string& field : tmxSplit(line, ',')) {
                // Asked before each field, so the list never grows past the layer's size however
                // long the text is.
                if (int64_t(gids.size()) >= count) return fail("CSV layer data holds more than width x height tiles");
                const char* start = field.c_str();
                while (*start == ' ' || *start == '\t' || *start == '\r') ++start;
                char* end = nullptr;
                errno = 0;
                const unsigned long long gid = std::strtoull(start, &end, 10);
                while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
                // Must come before the test below, which would refuse an empty field because
                // strtoull consumed nothing.
                if (*start == '\0') {
                    gids.push_back(0);  // an empty field is an empty cell
                    continue;
                }
                // strtoull accepts signs and stops at the first character that is no digit, so
                // "-1", "+1" and "12a" have to be turned away here.
                if (*start == '-' || *start == '+' || end == start || *end != '\0' || errno != 0 ||
                    gid > 0xffffffffull) {
                    return fail("CSV layer data holds a field that is no tile id");
                }
                gids.push_back(uint32_t(gid));
            }
        }
        if (int64_t(gids.size()) != count) return fail("CSV layer data does not hold width x height tiles");
        // One element at least, so that a layer of 0 cells still has an array and endLayer does
        // not take it for one without data.
        auto* tiles = static_cast<uint32_t*>(std::malloc(size_t(std::max<int64_t>(count, 1)) * sizeof(uint32_t)));
        if (!tiles) return fail("out of memory");
        // An empty vector may give a null pointer, which memcpy must not get even for a length of
        // 0.
        if (count > 0) std::memcpy(tiles, gids.data(), size_t(count) * sizeof(uint32_t));
        layer->tiles = tiles;
    } else if (layerDataFlags & TMXLayerDataFlags::None) {
        xmlTileIndex = 0;
    }
}

void TMXMapInfo::endLayer() {
    if (layers.empty()) return;
    // Every layer reads width x height cells later: one without data is damaged.
    if (!layers.back()->tiles) fail("layer has no tile data");
}

// The parser may deliver the text of one element in several pieces, so they are appended. Text
// outside an encoded data element is dropped.
void TMXMapInfo::textHandler(void*, const char* s, size_t len) {
    if (!storingCharacters || !mError.empty() || !s) return;
    // The piece need not end in a zero byte, so the search is bounded by len; a zero inside it
    // ends the piece early.
    const size_t piece = strnlen(s, len);
    currentText.append(s, piece);
}

} // namespace palo2d
