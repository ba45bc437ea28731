#include "palo/renderer/FontAtlasCache.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/FontCharMap.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/FontFreeType.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TTFConfig.h"
#include "runtime/kelvstl/containers.h"

#include <cstdio>
#include <iterator>

namespace palo2d {

namespace {

kelvstl::hash_map<kelvstl::string, FontAtlas*>& atlasMap() {
    static kelvstl::hash_map<kelvstl::string, FontAtlas*> map;
    return map;
}

// Atlases a purge took off the map while holders still had them. The director's end purges
// before the scenes and views holding labels go (they may go in any order after it): without
// this list those labels' releases found nothing, and the atlases, their pages and their font
// files were never freed.
kelvstl::hash_set<FontAtlas*>& purgedAtlases() {
    static kelvstl::hash_set<FontAtlas*> atlases;
    return atlases;
}

// While the cache purges, the keys of the atlases its users make again in answer to the reset
// events; those atlases belong to live users and stay in the map.
kelvstl::hash_set<kelvstl::string>*& madeDuringPurge() {
    static kelvstl::hash_set<kelvstl::string>* keys = nullptr;
    return keys;
}

// Keys are cut at 255 bytes, as the requests' keys always were.
template <typename... Args>
kelvstl::string formatKey(const char* format, Args... args) {
    char key[255];
    std::snprintf(key, sizeof(key), format, args...);
    return kelvstl::string(key);
}

bool useDistanceField(const TTFConfig& config) { return config.distanceFieldEnabled && config.outlineSize <= 0; }

// The atlas under the key with one more reference, or the one make gives (stored), or null.
template <typename MakeFont>
FontAtlas* findOrMake(const kelvstl::string& key, MakeFont makeFont) {
    auto& map = atlasMap();
    const auto found = map.find(key);
    if (found != map.end()) {
        found->second->retain();
        return found->second;
    }
    Font* font = makeFont();
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas) return nullptr;
    map[key] = atlas;
    if (madeDuringPurge()) madeDuringPurge()->insert(key);
    return atlas;
}

} // namespace

kelvstl::string FontAtlasCache::keyForTTF(const TTFConfig& config) {
    const char* format = useDistanceField(config) ? "df %.2f %d %s" : "%.2f %d %s";
    return formatKey(format, static_cast<double>(config.fontSize), config.outlineSize, config.fontFilePath.c_str());
}

kelvstl::string FontAtlasCache::keyForFNT(const kelvstl::string& fontFileName, const Vec2& imageOffset) {
    return formatKey("%.2f %.2f %s", static_cast<double>(imageOffset.x), static_cast<double>(imageOffset.y),
                     fontFileName.c_str());
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    return findOrMake(keyForTTF(config), [&config]() -> Font* {
        return FontFreeType::create(config.fontFilePath, config.fontSize, config.glyphs, config.customGlyphs,
                                    useDistanceField(config), config.outlineSize);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const kelvstl::string& fontFileName, const Vec2& imageOffset) {
    return findOrMake(keyForFNT(fontFileName, imageOffset),
                      [&]() -> Font* { return FontFNT::create(fontFileName, imageOffset); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const kelvstl::string& plistFile) {
    return findOrMake(plistFile, [&]() -> Font* { return FontCharMap::create(plistFile); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    return findOrMake(formatKey("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap),
                      [&]() -> Font* { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const kelvstl::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    return findOrMake(formatKey("%d %d %d %s", itemWidth, itemHeight, startCharMap, charMapFile.c_str()),
                      [&]() -> Font* { return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap); });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    auto& map = atlasMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second != atlas) continue;
        if (atlas->getReferenceCount() == 1) map.erase(it);
        atlas->release();
        return true;
    }
    auto& purged = purgedAtlases();
    const auto found = purged.find(atlas);
    if (found == purged.end()) return false;
    if (atlas->getReferenceCount() == 1) purged.erase(found);
    atlas->release();
    return true;
}

void FontAtlasCache::purgeCachedData() {
    auto& map = atlasMap();
    const kelvstl::vector<FontAtlas*> atlases = [&map] {
        kelvstl::vector<FontAtlas*> copy;
        for (const auto& entry : map) copy.push_back(entry.second);
        return copy;
    }();
    kelvstl::hash_set<kelvstl::string> remade;
    madeDuringPurge() = &remade;
    for (FontAtlas* atlas : atlases) atlas->purgeTexturesAtlas();
    madeDuringPurge() = nullptr;
    // Emptying the whole map would drop the atlases just made, so their users' later release
    // would find nothing and they would never be freed.
    // The map holds no reference: an atlas still listed has a holder, who hands it back later.
    for (auto it = map.begin(); it != map.end();) {
        if (remade.count(it->first)) {
            ++it;
            continue;
        }
        purgedAtlases().insert(it->second);
        it = map.erase(it);
    }
}

bool FontAtlasCache::hasKey(const kelvstl::string& key) { return atlasMap().count(key) != 0; }

} // namespace palo2d
