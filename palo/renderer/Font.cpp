/*
 * Reaches through the director for the content scale and the texture cache fonts use.
 */
#include "palo/renderer/Font.h"

#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"

namespace palo2d {

float Font::contentScaleFactor() {
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    // FontAtlas divides glyph sizes by this, so zero or less becomes 1.
    return scale > 0.0f ? scale : 1.0f;
}

Texture2D* Font::loadTexture(const kelvstl::string& path) {
    // An empty path returns before the director is requested.
    if (path.empty()) return nullptr;
    DisplayLinkDirector* director = DisplayLinkDirector::getInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    return cache ? cache->addImage(path) : nullptr;
}

} // namespace palo2d
