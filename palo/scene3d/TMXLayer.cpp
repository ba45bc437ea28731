/*
 * Turns one layer's tile ids into quads of a sprite batch. init loads the tileset's picture, takes
 * over the tile array and copies the map's geometry; setupTiles has to follow, and passes each
 * non-zero id to appendTile. That method finds the picture rectangle, dresses one recycled sprite
 * through setupTileSprite and writes its quad at the end of the atlas. atlasIndexArray runs
 * parallel to the atlas and leads from a quad back to its cell, which removeChild relies on.
 * Positions are worked out in pixels and divided by the content scale last.
 */
#include "palo/scene3d/TMXLayer.h"

#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/Sprite.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace palo2d {

namespace {

// The divisor from pixels to points. A missing director or a scale of zero or below gives 1, so
// callers divide without a check.
float layerContentScale() {
    auto* director = DisplayLinkDirector::getInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

// init does the work that can fail, and a refused layer is deleted here. The destructor copes with
// that half-built state because the pointers it looks at start as null.
TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new (std::nothrow) TMXLayer();
    if (!layer) return nullptr;
    if (!layer->init(tileset, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    if (tileset) tileset->release();
    if (reusedTile) {
        // Detached first, so that the sprite does not go on pointing at a layer that is being
        // destroyed.
        reusedTile->setBatchNode(nullptr);
        reusedTile->release();
    }
    // Freed with free, the same way TMXLayerInfo releases an array it still owns.
    std::free(tiles);
}

// The refusals all come before tiles is assigned, so after a failure the array still belongs to
// layerInfo. After success this layer's destructor frees it, and the caller has to clear
// ownsTiles.
bool TMXLayer::init(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (!tilesetInfo || !layerInfo || !mapInfo || !layerInfo->tiles) return false;
    const Size size = layerInfo->layerSize;
    const float total = size.width * size.height;
    auto* director = DisplayLinkDirector::getInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    Texture2D* texture = cache && !tilesetInfo->sourceImage.empty() ? cache->addImage(tilesetInfo->sourceImage) : nullptr;
    if (!texture) return false;
    // About a third of the cells hold a tile; the atlas grows when more do.
    const ssize_t capacity = ssize_t(total * 0.35f + 1.0f);
    // A 10 x 10 layer starts with room for 100 * 0.35 + 1 = 36 quads; the added 1 keeps the
    // capacity above zero for a layer without cells.
    if (!initWithTexture(texture, capacity)) return false;

    layerName = layerInfo->name;
    layerSize = size;
    tiles = layerInfo->tiles;
    opacity = layerInfo->opacity;
    properties = layerInfo->getProperties();
    tileset = tilesetInfo;
    tileset->retain();

    mapTileSize = mapInfo->tileSize;
    orientation = mapInfo->orientation;
    staggerAxis = mapInfo->staggerAxis;
    staggerIndex = mapInfo->staggerIndex;
    hexSideLength = mapInfo->hexSideLength;

    const float scale = layerContentScale();
    // Reads the tile size, orientation and stagger fields, so it can run only after they are set
    // above.
    const Vec2 offset = computeLayerOffset(layerInfo->offset);
    setPosition(Vec2(offset.x / scale, offset.y / scale));

    atlasIndexArray.clear();
    atlasIndexArray.reserve(size_t(total) > 0 ? size_t(total) : 7);

    const float w = mapTileSize.width;
    const float h = mapTileSize.height;
    const float s = float(hexSideLength);
    Size pixels;
    if (orientation == TMXOrientation::Hexagonal && staggerAxis == TMXStaggerAxis::X) {
        // Columns count in pairs of w + s, with one full w for an odd last column: w 32, s 16 and
        // 5 columns give 48 * 2 + 32 = 128. The height gets half a tile more for the shifted
        // columns.
        pixels.width = (w + s) * float(int(size.width * 0.5f)) + w * float(int(size.width) % 2);
        pixels.height = float(double(h) * (double(size.height) + 0.5));
    } else if (orientation == TMXOrientation::Hexagonal) {
        pixels.width = float(double(w) * (double(size.width) + 0.5));
        pixels.height = (h + s) * float(int(size.height * 0.5f)) + h * float(int(size.height) % 2);
    } else {
        pixels = Size(size.width * w, size.height * h);
    }
    setContentSize(Size(pixels.width / scale, pixels.height / scale));

    useAutomaticVertexZ = false;
    vertexZ = 0;
    return true;
}

// Turns the layer's offset, given in cells, into pixels. y is negated because rows count downwards
// while node positions grow upwards: an orthogonal offset of (2, 3) with 32 x 32 tiles gives (64,
// -96).
Vec2 TMXLayer::computeLayerOffset(const Vec2& offset) const {
    const float w = mapTileSize.width;
    const float h = mapTileSize.height;
    const float s = float(hexSideLength);
    switch (orientation) {
    case TMXOrientation::Orthogonal:
        return Vec2(offset.x * w, -offset.y * h);
    case TMXOrientation::Isometric:
        return Vec2(w / 2 * (offset.x - offset.y), h / 2 * (-offset.x - offset.y));
    case TMXOrientation::Hexagonal:
        if (staggerAxis == TMXStaggerAxis::Y) {
            const float shift = staggerIndex == TMXStaggerIndex::Even ? float(int(w * 0.5f)) : 0.0f;
            // Rows of hexagons overlap, so one row is less than h: with h 32 and s 16 the step is
            // 32 - 8 = 24.
            return Vec2(offset.x * w + shift, -offset.y * (h - (h - s) / 2));
        }
        if (staggerAxis == TMXStaggerAxis::X) {
            const float shift = staggerIndex == TMXStaggerIndex::Odd ? float(int(h * 0.5f)) : 0.0f;
            return Vec2(offset.x * (w - (w - s) / 2), -offset.y * h + shift);
        }
        return Vec2();
    case TMXOrientation::Staggered: {
        const float shift = int(std::fabs(offset.y)) % 2 == 1 ? w / 2 : 0.0f;
        return Vec2(offset.x * w + shift, -(h * offset.y * 0.5f));
    }
    }
    return Vec2();
}

// Needs a successful init. The picture size must reach the tileset before the loop, since
// rectForGid derives its columns and rows from it, and the properties must be read first because
// they decide the depth of each quad.
void TMXLayer::setupTiles() {
    Texture2D* texture = mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
    if (!texture || !tiles) return;
    tileset->imageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    readLayerProperties();

    const bool hexX = orientation == TMXOrientation::Hexagonal && staggerAxis == TMXStaggerAxis::X;
    const float half = layerSize.width * 0.5f;
    for (float y = 0; y < layerSize.height; ++y) {
        for (float x = 0; x < layerSize.width; ++x) {
            float column = x;
            if (hexX) {
                // Each row goes in two passes, the shifted columns in their own pass.
                if (staggerIndex != TMXStaggerIndex::Odd) {
                    // With 5 columns, x runs 0 to 4 and column becomes 1, 3, 0, 2, 4: the odd
                    // columns enter the atlas first and the even ones after them.
                    column = x < float(int(half)) ? 2 * x + 1 : 2 * (x - float(int(half)));
                } else {
                    // The opposite order: 5 columns are visited as 0, 2, 4, 1, 3.
                    column = x < half ? 2 * x : float(int((x - std::ceil(half)) * 2 + 1));
                }
            }
            const uint32_t gid = tiles[size_t(column + layerSize.width * y)];
            if (gid != 0) appendTile(gid, Vec2(column, y));
        }
    }
}

// Without the property the depth stays 0. The value "automatic" gives each cell its own depth and
// switches to the alpha test program; another value is read as one fixed depth for the whole
// layer.
void TMXLayer::readLayerProperties() {
    const auto it = properties.find("pl_vertexz");
    if (it == properties.end()) return;
    if (it->second.asString() == "automatic") {
        useAutomaticVertexZ = true;
        const auto alphaIt = properties.find("pl_alpha_func");
        const float alpha = alphaIt == properties.end() ? 0.0f : alphaIt->second.asFloat();
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
        if (!state) return;
        setGLProgramState(state);
        GLProgram* program = state->getGLProgram();
        if (!program) return;
        const int32_t location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
        // A uniform is written to the program in use, so the program has to be made current first.
        program->use();
        program->setUniform1f(location, alpha);
    } else {
        vertexZ = it->second.asInt();
    }
}

// Adds one quad for the cell, or returns null and leaves the atlas and atlasIndexArray as they
// were. An id below the tileset's firstGid belongs to another tileset and is skipped; the mask
// takes the flip bits off before that comparison.
Sprite* TMXLayer::appendTile(uint32_t gid, const Vec2& cell) {
    if (gid == 0 || int64_t(gid & TMXTileFlags::IdMask) < int64_t(tileset->firstGid)) return nullptr;
    Rect rect = tileset->rectForGid(gid);
    // A tile id past the picture's last tile has no picture: the cell stays empty.
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f) return nullptr;
    const float scale = layerContentScale();
    rect = Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
    const ssize_t cellIndex = ssize_t(cell.x + cell.y * layerSize.width);

    Sprite* sprite = reusedTile;
    if (!sprite) {
        sprite = Sprite::createWithTexture(mTextureAtlas->getTexture(), rect, false);
        if (!sprite) return nullptr;
        sprite->setBatchNode(this);
        sprite->retain();
        reusedTile = sprite;
    } else {
        // Taken off the batch while its rectangle changes, then put back for the new cell.
        sprite->setBatchNode(nullptr);
        sprite->setTextureRect(rect, false, rect.size);
        sprite->setBatchNode(this);
    }
    setupTileSprite(sprite, cell, gid);

    // One entry exists per quad, so the array's size is the next free place at the end of the
    // atlas.
    const ssize_t index = ssize_t(atlasIndexArray.size());
    const int32_t before = mTextureAtlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    // The atlas could not grow: the cell stays without a quad.
    if (mTextureAtlas->getTotalQuads() == before) return nullptr;
    // Recorded only once the quad is known to exist; otherwise later entries would name the wrong
    // quads.
    atlasIndexArray.insert(atlasIndexArray.begin() + index, cellIndex);
    return sprite;
}

// The sprite still carries the previous tile's state, so anchor, opacity, flips and rotation are
// set anew before this tile's flags are applied.
void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid) {
    const Vec2 position = positionAt(cell);
    sprite->setPosition(position);
    sprite->setPositionZ(float(vertexZForCell(cell)));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setOpacity(opacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);

    if (gid & TMXTileFlags::FlipDiagonal) {
        const Size size = sprite->getContentSize();
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        // A quarter turn swaps width and height, so the sprite turns about its centre and the
        // centre is placed with the sides exchanged: a 64 x 32 tile has it at (16, 32) from the
        // cell's corner.
        sprite->setPosition(Vec2(position.x + size.height / 2, position.y + size.width / 2));
        const bool horizontal = (gid & TMXTileFlags::FlipHorizontal) != 0;
        const bool vertical = (gid & TMXTileFlags::FlipVertical) != 0;
        // A diagonal flip is made of a quarter turn, with a mirror in x when the horizontal and
        // vertical bits are equal.
        if (horizontal && !vertical) {
            sprite->setRotation(90.0f);
        } else if (!horizontal && vertical) {
            sprite->setRotation(270.0f);
        } else if (horizontal && vertical) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
    } else {
        if (gid & TMXTileFlags::FlipHorizontal) sprite->setFlippedX(true);
        if (gid & TMXTileFlags::FlipVertical) sprite->setFlippedY(true);
    }
}

// Automatic depths are negative and rise towards the front of the map. In a 10 x 10 layer,
// isometric cell (3, 4) gets -(20 - 7) = -13; in the other orientations row 4 gets -(10 - 4) = -6.
int TMXLayer::vertexZForCell(const Vec2& cell) const {
    if (!useAutomaticVertexZ) return vertexZ;
    switch (orientation) {
    case TMXOrientation::Isometric:
        return int(-(float(int(layerSize.width + layerSize.height)) - (cell.x + cell.y)));
    case TMXOrientation::Orthogonal:
    case TMXOrientation::Hexagonal:
    case TMXOrientation::Staggered:
        return int(-(layerSize.height - cell.y));
    }
    return 0;
}

// Rows are turned over so that row 0 lies on top: with 32 x 32 tiles and 10 rows, orthogonal cell
// (2, 0) is at (64, 288) before scaling.
Vec2 TMXLayer::positionAt(const Vec2& cell) const {
    const float w = mapTileSize.width;
    const float h = mapTileSize.height;
    const float W = layerSize.width;
    const float H = layerSize.height;
    Vec2 pixels;
    switch (orientation) {
    case TMXOrientation::Orthogonal:
        pixels = Vec2(w * cell.x, h * (H - cell.y - 1));
        break;
    case TMXOrientation::Isometric:
        // In a 4 x 4 layer of 64 x 32 tiles, cell (0, 0) lands at (96, 96) and cell (3, 3)
        // straight below it at (96, 0).
        pixels = Vec2(w / 2 * (W + cell.x - cell.y - 1), h / 2 * (2 * H - cell.x - cell.y - 2));
        break;
    case TMXOrientation::Hexagonal:
        pixels = hexPositionAt(cell);
        break;
    case TMXOrientation::Staggered:
        // Odd rows move right by half a tile and rows lie half a tile apart: with 64 x 32 tiles
        // and 10 rows, cell (0, 1) is at (32, 128).
        pixels = Vec2(w * cell.x + (int(cell.y) % 2 == 1 ? w / 2 : 0.0f), h * (H - cell.y - 1) * 0.5f);
        break;
    }
    const float scale = layerContentScale();
    return Vec2(pixels.x / scale, pixels.y / scale);
}

// Gives pixels, with the tileset's own tile offset included. For 32 x 32 tiles, s 16, 10 rows,
// stagger on Y with index Odd and no tile offset, cell (1, 7) is at x 16 + 32 = 48 and y 2 * 24 =
// 48.
Vec2 TMXLayer::hexPositionAt(const Vec2& cell) const {
    const float w = mapTileSize.width;
    const float h = mapTileSize.height;
    const float H = layerSize.height;
    const float s = float(hexSideLength);
    const Vec2 o = tileset ? tileset->tileOffset : Vec2();
    const float sign = staggerIndex == TMXStaggerIndex::Odd ? 1.0f : -1.0f;
    if (staggerAxis == TMXStaggerAxis::Y) {
        const float d = int(cell.y) % 2 == 1 ? sign * w / 2 : 0.0f;
        return Vec2(o.x + (d + cell.x * w), (H - cell.y - 1) * (h - (h - s) / 2) - o.y);
    }
    if (staggerAxis == TMXStaggerAxis::X) {
        // The sign is opposite to the row case: with index Odd the odd columns move down, which is
        // negative y.
        const float d = int(cell.x) % 2 == 1 ? -sign * h / 2 : 0.0f;
        return Vec2(o.x + cell.x * (w - (w - s) / 2), d + h * (H - cell.y - 1) - o.y);
    }
    return Vec2();
}

Value TMXLayer::getProperty(const kelvstl::string& name) const {
    const auto it = properties.find(name);
    return it == properties.end() ? Value() : it->second;
}

kelvstl::string TMXLayer::getDescription() const {
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", getTag(), int(mapTileSize.width),
                               int(mapTileSize.height));
}

void TMXLayer::addChildWithTag(Node*, int, int) {}

// A sprite's atlas index leads to its cell through atlasIndexArray. It is read before the base
// class takes the sprite out.
void TMXLayer::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && tiles) {
        const ssize_t index = sprite->getAtlasIndex();
        // A child added through another form has no entry of its own: no cell to clear.
        if (index >= 0 && size_t(index) < atlasIndexArray.size()) {
            tiles[atlasIndexArray[size_t(index)]] = 0;
            // Erasing moves the later entries down by one, which keeps them in step with the atlas
            // once the quad is gone.
            atlasIndexArray.erase(atlasIndexArray.begin() + index);
        }
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

} // namespace palo2d
