/*
 * Loads sprite sheets and keeps their frames by name in one shared cache. A sheet's dictionary is
 * read from a file or an archive, its texture is fetched through the texture cache, and the frames
 * the dictionary lists are then made on that texture and stored. The cache holds one reference on
 * each stored frame, and a higher count tells the removal functions that somebody else still uses
 * it. Once a sheet is in, its name goes into the set of loaded sheets and into a map to its
 * texture's file name; the first stops repeated loads, the second lets releaseSheetPixels find the
 * texture.
 */
#include "palo/scene/SpriteFrameCache.h"

#include "palo/renderer/NinePatchImageParser.h"
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/GeometryFromText.h"
#include "palo/scene/SpriteFrame.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace palo2d {

namespace {

SpriteFrameCache* sSpriteFrameCache = nullptr;

// A missing key gives the shared null value, so callers can bind the result without a check. The
// reference otherwise points into the map and lives no longer than the map does.
const Value& SheetEntry(const ValueMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

kelvstl::string SheetString(const ValueMap& map, const char* key) { return SheetEntry(map, key).asString(); }

// The pixel formats a sheet may ask its texture to be loaded in; any other name keeps the
// default. Built on first use and kept.
bool SheetPixelFormat(const kelvstl::string& name, Texture2D::PixelFormat* format) {
    static const kelvstl::map<kelvstl::string, Texture2D::PixelFormat>* const table = [] {
        auto* formats = new kelvstl::map<kelvstl::string, Texture2D::PixelFormat>{
            {"RGBA8888", Texture2D::PixelFormat::RGBA8888}, {"RGBA4444", Texture2D::PixelFormat::RGBA4444},
            {"RGB5A1", Texture2D::PixelFormat::RGB5A1},     {"RGBA5551", Texture2D::PixelFormat::RGB5A1},
            {"RGB565", Texture2D::PixelFormat::RGB565},     {"A8", Texture2D::PixelFormat::A8},
            {"ALPHA", Texture2D::PixelFormat::A8},          {"I8", Texture2D::PixelFormat::I8},
            {"AI88", Texture2D::PixelFormat::AI88},         {"ALPHA_INTENSITY", Texture2D::PixelFormat::AI88},
            {"RGB888", Texture2D::PixelFormat::RGB888},
        };
        return formats;
    }();
    const auto it = table->find(name);
    // An unknown or empty name leaves the caller's format untouched.
    if (it == table->end()) return false;
    *format = it->second;
    return true;
}

// Numbers between single spaces; a piece that is no number reads 0, and an empty text one 0.
kelvstl::vector<int> ParseIntegerList(const kelvstl::string& text) {
    kelvstl::vector<int> numbers;
    size_t start = 0;
    for (;;) {
        const size_t space = text.find(' ', start);
        const kelvstl::string piece = text.substr(start, space == kelvstl::string::npos ? kelvstl::string::npos : space - start);
        // strtol stops at the first character that is no digit, so "12.5" gives 12. Two spaces in
        // a row enclose an empty piece: "4  7" gives 4, 0, 7.
        numbers.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
        if (space == kelvstl::string::npos) break;
        start = space + 1;
    }
    return numbers;
}

// The mesh of a polygon frame. False when the lists do not fit together: the frame then keeps
// its rectangle instead of drawing from past the end of its arrays.
bool InitializePolygonInfo(const Size& textureSize, const Size& spriteSize, const kelvstl::vector<int>& vertices,
                           const kelvstl::vector<int>& verticesUV, const kelvstl::vector<int>& indices,
                           PolygonInfo* info) {
    // Two numbers make one vertex, and an odd last number is dropped. An empty text parses to a
    // single 0, which makes no vertex and is refused below.
    const size_t vertCount = vertices.size() / 2;
    // Indices are stored in 16 bits: with 65536 vertices the highest index is 65535, which still
    // fits.
    constexpr size_t kMostVertices = 65536;
    if (vertCount == 0 || vertCount > kMostVertices || verticesUV.size() < vertCount * 2) return false;
    // Written as a negated comparison so that NaN is refused too. A size of 0 would make the
    // texture coordinates below infinite or NaN.
    if (!(textureSize.width > 0.0f) || !(textureSize.height > 0.0f)) return false;
    // Checked before anything is allocated, so a refusal leaks nothing and leaves info as it was.
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertCount) return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    auto* verts = new V3F_C4B_T2F[vertCount];
    for (size_t i = 0; i < vertCount; ++i) {
        V3F_C4B_T2F& vertex = verts[i];
        vertex.colors = Color4B(255, 255, 255, 255);
        // The y axis is flipped, since the list measures y from the opposite edge. With a height
        // of 50, a y of 10 and a scale of 2, the vertex lands at (50 - 10) / 2 = 20.
        vertex.vertices = Vec3(static_cast<float>(vertices[2 * i]) / scale,
                               (spriteSize.height - static_cast<float>(vertices[2 * i + 1])) / scale, 0.0f);
        // Becomes a fraction of the texture: 64 on a texture 256 wide gives 0.25. The content
        // scale stays out of it, as it would have to divide both numbers alike.
        vertex.texCoords.u = static_cast<float>(verticesUV[2 * i]) / textureSize.width;
        vertex.texCoords.v = static_cast<float>(verticesUV[2 * i + 1]) / textureSize.height;
    }
    auto* indexArray = new uint16_t[indices.empty() ? 1 : indices.size()];
    for (size_t i = 0; i < indices.size(); ++i) indexArray[i] = static_cast<uint16_t>(indices[i]);
    info->setOwnedTriangles(verts, indexArray, static_cast<int>(vertCount), static_cast<int>(indices.size()));
    info->rect = Rect(0.0f, 0.0f, spriteSize.width, spriteSize.height);
    info->filename.clear();
    return true;
}

TextureCache* SheetTextureCache() { return Director::getInstance()->getTextureCache(); }

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!sSpriteFrameCache) sSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
    return sSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (!sSpriteFrameCache) return;
    SpriteFrameCache* cache = sSpriteFrameCache;
    // Cleared before the release, so that a getInstance call made while the old cache is being
    // destroyed does not get the dying object back.
    sSpriteFrameCache = nullptr;
    cache->release();
}

SpriteFrameCache::SpriteFrameCache() : mLoadedFileNames(new kelvstl::set<kelvstl::string>()) {}

SpriteFrameCache::~SpriteFrameCache() {
    delete mLoadedFileNames;
    mSpriteFramesAliases.clear();
    // Drops the cache's own reference only; a frame that is retained elsewhere outlives the cache.
    for (auto& entry : mSpriteFrames) entry.second->release();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const kelvstl::string& name) {
    if (!frame) return;
    // Retained before the old entry is released. When the same frame is added again under its name
    // with a count of 1, it goes to 2 and back to 1; the other order would destroy it halfway.
    frame->retain();
    auto it = mSpriteFrames.find(name);
    if (it != mSpriteFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        mSpriteFrames.emplace(name, frame);
    }
}

// Makes a frame for each entry not yet known by name. The metadata's format number, 0 to 3, picks
// the keys that are read and how they are written. The texture must be loaded already, and nothing
// is recorded here about the sheet being loaded; the callers that load by file name do that.
void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
    const Value& framesValue = SheetEntry(dictionary, "frames");
    if (framesValue.getType() != Value::Type::MAP || !texture) return;
    const ValueMap& metadata = SheetEntry(dictionary, "metadata").asValueMap();
    const int format = SheetEntry(metadata, "format").asInt();
    // Layouts this cache does not know make no frame, rather than frames of zeros.
    if (format < 0 || format > 3) return;
    Size textureSize;
    if (metadata.count("size")) textureSize = SizeFromString(SheetString(metadata, "size"));

    TextureCache* textures = SheetTextureCache();
    const kelvstl::string texturePath = textures ? textures->getTextureFilePath(texture) : kelvstl::string();
    // The sheet's picture is decoded at most once per call, and only when a nine-patch frame turns
    // up. The flag remembers the attempt, so a picture that failed is not tried again for the next
    // frame.
    Image* ninePatchImage = nullptr;
    bool ninePatchImageTried = false;

    for (const auto& entry : framesValue.asValueMap()) {
        const kelvstl::string& name = entry.first;
        // The first frame under a name stays. Loading a sheet again therefore fills in the missing
        // frames and leaves those in use alone; the aliases of a skipped entry are not read
        // either.
        if (mSpriteFrames.count(name)) continue;
        const ValueMap& frameDict = entry.second.asValueMap();
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            const float x = SheetEntry(frameDict, "x").asFloat();
            const float y = SheetEntry(frameDict, "y").asFloat();
            const float w = SheetEntry(frameDict, "width").asFloat();
            const float h = SheetEntry(frameDict, "height").asFloat();
            const float offsetX = SheetEntry(frameDict, "offsetX").asFloat();
            const float offsetY = SheetEntry(frameDict, "offsetY").asFloat();
            // The sign is dropped, so an original width of -64 counts as 64. This layout has no
            // rotation and keeps each number under its own key.
            const int originalWidth = std::abs(SheetEntry(frameDict, "originalWidth").asInt());
            const int originalHeight = std::abs(SheetEntry(frameDict, "originalHeight").asInt());
            frame = SpriteFrame::createWithTexture(texture, Rect(x, y, w, h), false, Vec2(offsetX, offsetY),
                                                   Size(float(originalWidth), float(originalHeight)));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 write rectangles, points and sizes as text. They differ in the
            // rotation alone, which is read for format 2 and is false for format 1.
            const Rect rect = RectFromString(SheetString(frameDict, "frame"));
            const bool rotated = format == 2 && SheetEntry(frameDict, "rotated").asBool();
            const Vec2 offset = PointFromString(SheetString(frameDict, "offset"));
            const Size sourceSize = SizeFromString(SheetString(frameDict, "sourceSize"));
            frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, sourceSize);
        } else {
            const Size spriteSize = SizeFromString(SheetString(frameDict, "spriteSize"));
            const Vec2 spriteOffset = PointFromString(SheetString(frameDict, "spriteOffset"));
            const Size spriteSourceSize = SizeFromString(SheetString(frameDict, "spriteSourceSize"));
            const Rect textureRect = RectFromString(SheetString(frameDict, "textureRect"));
            const bool rotated = SheetEntry(frameDict, "textureRotated").asBool();
            // Each alias leads to the frame's name, not to the frame, so getSpriteFrameByName
            // looks the frame up afresh. An alias listed by several frames ends up with the last
            // one read.
            for (const Value& alias : SheetEntry(frameDict, "aliases").asValueVector()) {
                mSpriteFramesAliases[alias.asString()] = Value(name);
            }
            // Only the origin comes from textureRect; the size is spriteSize, whatever size
            // textureRect gives.
            frame = SpriteFrame::createWithTexture(texture, Rect(textureRect.origin, spriteSize), rotated,
                                                   spriteOffset, spriteSourceSize);
            if (frame && frameDict.count("vertices")) {
                PolygonInfo info;
                if (InitializePolygonInfo(textureSize, spriteSourceSize,
                                          ParseIntegerList(SheetString(frameDict, "vertices")),
                                          ParseIntegerList(SheetString(frameDict, "verticesUV")),
                                          ParseIntegerList(SheetString(frameDict, "triangles")), &info)) {
                    frame->setPolygonInfo(info);
                }
            }
            if (frame && frameDict.count("anchor")) frame->setAnchorPoint(PointFromString(SheetString(frameDict, "anchor")));
        }
        if (!frame) continue;

        // The stretchable area of a nine-patch is read from the picture's pixels, which takes the
        // path of the texture's file. Without a path the frame is still added, just with no cap
        // inset.
        if (NinePatchImageParser::isNinePatchImage(name) && !texturePath.empty()) {
            if (!ninePatchImageTried) {
                ninePatchImageTried = true;
                ninePatchImage = new (std::nothrow) Image();
                if (ninePatchImage && !ninePatchImage->initWithImageFile(texturePath)) {
                    ninePatchImage->release();
                    ninePatchImage = nullptr;
                }
            }
            if (ninePatchImage) {
                NinePatchImageParser parser;
                // The parser works on the decoded picture, so it gets the rectangle in pixels and
                // not in points.
                parser.setSpriteFrameInfo(ninePatchImage, frame->getRectInPixels(), frame->isRotated());
                texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
            }
        }
        // The frame came back autoreleased; this call takes the reference that keeps it in the
        // cache.
        addSpriteFrame(frame, name);
    }
    if (ninePatchImage) ninePatchImage->release();
}

// Gives null for an empty file name, for a missing texture cache and for a failed load. Callers
// then skip the sheet and record nothing.
Texture2D* SpriteFrameCache::loadSheetTexture(const ValueMap& dictionary, const kelvstl::string& textureFileName) {
    TextureCache* textures = SheetTextureCache();
    if (textureFileName.empty() || !textures) return nullptr;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::AUTO;
    const bool ownFormat =
        SheetPixelFormat(SheetString(SheetEntry(dictionary, "metadata").asValueMap(), "pixelFormat"), &format);
    const Texture2D::PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
    // The default pixel format is shared by all textures. It is changed around this one load only,
    // and the old value is put back at once, even when the load gave no texture.
    if (ownFormat) Texture2D::setDefaultAlphaPixelFormat(format);
    Texture2D* texture = textures->addImage(textureFileName);
    if (ownFormat) Texture2D::setDefaultAlphaPixelFormat(previous);
    return texture;
}

// Only starts loading the texture in the background. No frame is added and the sheet is not marked
// as loaded, so one of the add functions still has to be called.
void SpriteFrameCache::prefetchSheetTexture(const kelvstl::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const kelvstl::string fullPath = files->fullPathForFilename(plist);
    TextureCache* textures = SheetTextureCache();
    if (fullPath.empty() || !textures || mLoadedFileNames->count(plist)) return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    const kelvstl::string textureFileName = textureFileNameFor(dictionary, plist);
    if (textureFileName.empty()) return;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::AUTO;
    const bool ownFormat =
        SheetPixelFormat(SheetString(SheetEntry(dictionary, "metadata").asValueMap(), "pixelFormat"), &format);
    const Texture2D::PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
    if (ownFormat) Texture2D::setDefaultAlphaPixelFormat(format);
    textures->addImageAsync(textureFileName, nullptr);
    if (ownFormat) Texture2D::setDefaultAlphaPixelFormat(previous);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary,
                                                     const kelvstl::string& textureFileName) {
    if (Texture2D* texture = loadSheetTexture(dictionary, textureFileName)) {
        addSpriteFramesWithDictionary(dictionary, texture);
    }
}

// A name in the metadata is resolved relative to the sheet. Without one, the sheet's own name is
// used with .png, so menu.plist leads to menu.png. An empty result means there is no usable
// texture name, and callers must check for it.
kelvstl::string SpriteFrameCache::textureFileNameFor(const ValueMap& dictionary, const kelvstl::string& plist) const {
    const kelvstl::string named = SheetString(SheetEntry(dictionary, "metadata").asValueMap(), "textureFileName");
    if (!named.empty()) {
        if (!FileUtils::isConfinedName(named)) return kelvstl::string();
        return FileUtils::getInstance()->fullPathFromRelativeFile(named, plist);
    }
    kelvstl::string texturePath = plist;
    if (!FileUtils::replaceFromLastMatch(texturePath, ".", ".png")) return kelvstl::string();
    return texturePath;
}

void SpriteFrameCache::addSpriteFramesWithFile(const kelvstl::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const kelvstl::string fullPath = files->fullPathForFilename(plist);
    // The sheet is known by the name as the caller wrote it, not by its full path. Removing it or
    // asking about it has to use the same spelling.
    if (fullPath.empty() || mLoadedFileNames->count(plist)) return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    // A sheet whose texture did not load stays unloaded, so that a later call can try again.
    const kelvstl::string textureFileName = textureFileNameFor(dictionary, plist);
    Texture2D* texture = loadSheetTexture(dictionary, textureFileName);
    if (!texture) return;
    addSpriteFramesWithDictionary(dictionary, texture);
    mLoadedFileNames->insert(plist);
    mSheetTextures[plist] = textureFileName;
}

// The caller's texture file takes the place of the one the sheet would name; the sheet's pixel
// format still applies.
void SpriteFrameCache::addSpriteFramesWithFile(const kelvstl::string& plist, const kelvstl::string& textureFileName) {
    if (mLoadedFileNames->count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    Texture2D* texture = loadSheetTexture(dictionary, textureFileName);
    if (!texture) return;
    addSpriteFramesWithDictionary(dictionary, texture);
    mLoadedFileNames->insert(plist);
    mSheetTextures[plist] = textureFileName;
}

void SpriteFrameCache::addSpriteFramesWithFileFromArchive(const kelvstl::string& plist) {
    const Data bytes = FileUtils::getDataFromArchive(plist);
    if (bytes.isNull() || mLoadedFileNames->count(plist)) return;
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const char*>(bytes.getBytes()), static_cast<int>(bytes.getSize()));
    const kelvstl::string texturePath = textureFileNameFor(dictionary, plist);
    // The texture has to be in the same archive; there is no fallback to a plain file.
    if (texturePath.empty() || !FileUtils::isFileInArchive(texturePath)) return;
    TextureCache* textures = SheetTextureCache();
    Texture2D* texture = textures ? textures->addImage(texturePath, FileUtils::getDataFromArchive(texturePath)) : nullptr;
    if (!texture) return;
    addSpriteFramesWithDictionary(dictionary, texture);
    mLoadedFileNames->insert(plist);
    mSheetTextures[plist] = texturePath;
}

// Loads the parts one after another, all from the source that held part 0. The caller has already
// made sure that part 0 exists, so it is loaded without a test.
void SpriteFrameCache::addParts(const kelvstl::string& plist, bool fromArchive) {
    kelvstl::string part = plist;
    FileUtils::replaceFromLastMatch(part, ".plist", "0.plist");
    FileUtils* files = FileUtils::getInstance();
    // The numbers are bounded by what exists: the loop ends at the first missing part.
    for (int number = 1;; ++number) {
        if (fromArchive) {
            addSpriteFramesWithFileFromArchive(part);
        } else {
            addSpriteFramesWithFile(part);
        }
        kelvstl::string previous;
        previous.sprintf("%d.plist", number - 1);
        kelvstl::string next;
        next.sprintf("%d.plist", number);
        // In each pass part carries number - 1 and moves on to number: menu0.plist becomes
        // menu1.plist in the first pass, and menu9.plist becomes menu10.plist in the tenth.
        FileUtils::replaceFromLastMatch(part, previous, next);
        if (fromArchive ? !FileUtils::isFileInArchive(part) : !files->isFileExist(part)) break;
    }
}

void SpriteFrameCache::addSpriteFramesWithMultipartFile(const kelvstl::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    // A sheet in one piece goes before numbered parts. Among parts, the archive is asked before
    // the plain files.
    if (files->isFileExist(plist)) {
        addSpriteFramesWithFile(plist);
        return;
    }
    kelvstl::string part = plist;
    if (!FileUtils::replaceFromLastMatch(part, ".plist", "0.plist")) return;
    if (FileUtils::isFileInArchive(part)) {
        addParts(plist, true);
    } else if (files->isFileExist(part)) {
        addParts(plist, false);
    }
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary) {
    for (const auto& entry : SheetEntry(dictionary, "frames").asValueMap()) {
        const auto it = mSpriteFrames.find(entry.first);
        // Names that are not stored are passed over, so removing a sheet twice does no harm to
        // other frames.
        if (it == mSpriteFrames.end()) continue;
        it->second->release();
        mSpriteFrames.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const kelvstl::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    ValueMap dictionary;
    if (FileUtils::isFileInArchive(plist)) {
        const Data bytes = FileUtils::getDataFromArchive(plist);
        dictionary = files->getValueMapFromData(reinterpret_cast<const char*>(bytes.getBytes()),
                                                static_cast<int>(bytes.getSize()));
    } else {
        dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    }
    // A sheet that gives no dictionary keeps its loaded mark, since its frames could not be named
    // and are still in the cache.
    if (dictionary.empty()) return;
    removeSpriteFramesFromDictionary(dictionary);
    const kelvstl::string texturePath = textureFileNameFor(dictionary, plist);
    // Takes the texture out of the texture cache. Frames made on it hold references of their own,
    // so a frame still in use keeps its texture.
    if (TextureCache* textures = SheetTextureCache(); textures && !texturePath.empty()) textures->removeTextureForKey(texturePath);
    mLoadedFileNames->erase(plist);
    mSheetTextures.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromMultipartFile(const kelvstl::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(plist)) {
        removeSpriteFramesFromFile(plist);
        return;
    }
    kelvstl::string part = plist;
    if (!FileUtils::replaceFromLastMatch(part, ".plist", "0.plist")) return;
    // Goes by which parts exist, not by which were loaded, and ends at the first gap. As in
    // addParts, part is one behind number: it ends in 0.plist while number is 1.
    for (int number = 1; files->isFileExist(part) || FileUtils::isFileInArchive(part); ++number) {
        removeSpriteFramesFromFile(part);
        kelvstl::string previous;
        previous.sprintf("%d.plist", number - 1);
        kelvstl::string next;
        next.sprintf("%d.plist", number);
        FileUtils::replaceFromLastMatch(part, previous, next);
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = mSpriteFrames.begin(); it != mSpriteFrames.end();) {
        SpriteFrame* frame = it->second;
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (frame->getReferenceCount() == 1) {
            // Has to come before the release, which may destroy the frame that the texture's cap
            // inset belongs to.
            if (Texture2D* texture = frame->getTexture()) texture->removeSpriteFrameCapInset(frame);
            frame->release();
            it = mSpriteFrames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Frames do not record which sheet they came from, so after any removal every sheet counts as
    // not loaded. Loading one again brings back its missing frames and skips those that survived.
    // Until then releaseSheetPixels finds no sheet and returns false.
    if (removed) {
        mLoadedFileNames->clear();
        mSheetTextures.clear();
    }
}

// Drops the pixels of a sheet's texture while its frames stay in the cache. True when at least one
// texture reported a release.
bool SpriteFrameCache::releaseSheetPixels(const kelvstl::string& plist) {
    TextureCache* textures = SheetTextureCache();
    if (!textures) return false;
    const auto release = [&](const kelvstl::string& sheet) {
        const auto it = mSheetTextures.find(sheet);
        if (it == mSheetTextures.end()) return false;
        Texture2D* texture = textures->getTextureForKey(it->second);
        return texture && texture->releasePixels();
    };
    if (mSheetTextures.count(plist)) return release(plist);
    // The numbered parts, from 0 to the first one not loaded.
    bool released = false;
    for (int number = 0;; ++number) {
        // Built from the full name each time, so number 12 turns menu.plist straight into
        // menu12.plist.
        kelvstl::string part = plist;
        kelvstl::string numbered;
        numbered.sprintf("%d.plist", number);
        if (!FileUtils::replaceFromLastMatch(part, ".plist", numbered) || !mSheetTextures.count(part)) break;
        // The call stands first on purpose: the other way round, the first success would keep the
        // remaining parts from being released.
        released = release(part) || released;
    }
    return released;
}

// Removes the sheet only when neither its frames nor its texture are in use elsewhere. All checks
// run before the first removal, so a false result leaves the cache unchanged.
bool SpriteFrameCache::removeSpriteFramesFromFileIfUnused(const kelvstl::string& plist) {
    if (!mLoadedFileNames->count(plist)) return false;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    const kelvstl::string texturePath = textureFileNameFor(dictionary, plist);
    TextureCache* textures = SheetTextureCache();
    Texture2D* texture = textures && !texturePath.empty() ? textures->getTextureForKey(texturePath) : nullptr;
    // For a sheet of 5 frames on its texture, a texture count of 6 is the expected one and the
    // sheet goes; with 7 it stays.
    uint32_t framesOnTexture = 0;
    for (const auto& entry : SheetEntry(dictionary, "frames").asValueMap()) {
        const auto it = mSpriteFrames.find(entry.first);
        if (it == mSpriteFrames.end()) continue;
        if (it->second->getReferenceCount() > 1) return false;
        // A frame stored under one of the sheet's names may draw from another texture. It holds no
        // reference on this one, so it must not raise the allowed count.
        if (texture && it->second->getTexture() == texture) ++framesOnTexture;
    }
    // The texture cache's own hold and one for each of the sheet's frames: anything beyond is a
    // sprite or a caller that keeps the texture itself.
    if (texture && texture->getReferenceCount() > 1 + framesOnTexture) return false;
    removeSpriteFramesFromFile(plist);
    return true;
}

// A real frame name wins over an alias of the same name. An alias is followed one step only and
// can outlast its frame, in which case the result is null. The frame is not retained for the
// caller, who must do so to keep it past a removal.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const kelvstl::string& name) const {
    auto it = mSpriteFrames.find(name);
    if (it != mSpriteFrames.end()) return it->second;
    const auto alias = mSpriteFramesAliases.find(name);
    if (alias == mSpriteFramesAliases.end()) return nullptr;
    it = mSpriteFrames.find(alias->second.asString());
    return it == mSpriteFrames.end() ? nullptr : it->second;
}

// Parts are recorded under their own names: after menu.plist was loaded in parts, the question has
// to be put for menu0.plist.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const kelvstl::string& plist) const {
    return mLoadedFileNames->count(plist) != 0;
}

} // namespace palo2d
