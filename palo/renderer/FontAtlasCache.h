#pragma once
// The process-wide map from a font's file and parameters to its atlas, so labels showing the same
// font at the same size share one atlas. A request finds the atlas (one more reference for the
// caller) or makes the font and its atlas; labels hand the atlas back when they let go of it.
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/string.h"

namespace palo2d {

class FontAtlas;
class Texture2D;
struct TTFConfig;

class FontAtlasCache {
public:
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const kelvstl::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getFontAtlasCharMap(const kelvstl::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const kelvstl::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);
    // Gives back one reference; the entry goes with the last one. An atlas a purge took off the
    // map is still the cache's to free: its holders hand it back the same way, whenever they end.
    // False for null or an atlas the cache never handed out.
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Every outline-font atlas is emptied (its users told), and the map forgotten; atlases still
    // held are kept apart until their last holder hands them back.
    static void purgeCachedData();
    // Whether an atlas is kept under that key.
    static bool hasKey(const kelvstl::string& key);
    // The keys as requests build them.
    static kelvstl::string keyForTTF(const TTFConfig& config);
    static kelvstl::string keyForFNT(const kelvstl::string& fontFileName, const Vec2& imageOffset);
};

} // namespace palo2d
