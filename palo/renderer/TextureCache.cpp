#include "palo/renderer/TextureCache.h"

namespace palo2d {

kelvstl::string TextureCache::getCachedTextureInfo() const { return "TextureCache: 0 textures"; }

} // namespace palo2d
