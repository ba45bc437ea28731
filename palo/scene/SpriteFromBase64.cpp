/*
 * Decodes Base64 text to an image, makes a texture from it (a new one, or one shared through the
 * director's texture cache) and wraps that in a sprite, dropping each intermediate reference on
 * the way.
 */
#include "palo/scene/SpriteFromBase64.h"

#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/Base64.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Sprite.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

// The decoded image, or null.
Image* ImageFromBase64(const char* text) {
    if (!text) return nullptr;
    unsigned char* decoded = nullptr;
    const int length =
        base64Decode(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text)), &decoded);
    auto* image = new (std::nothrow) Image();
    const bool ok = image && length > 0 && image->initWithImageData(decoded, length);
    // The buffer goes whether or not the image accepted it, so the image must not point into it
    // after this; free also takes the null left when nothing was decoded.
    std::free(decoded);
    if (!ok) {
        if (image) image->release();
        return nullptr;
    }
    return image;
}

} // namespace

namespace utils {

Sprite* createSpriteFromBase64(const char* base64String) {
    Image* image = ImageFromBase64(base64String);
    if (!image) return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    const bool made = texture && texture->initWithImage(image);
    image->release();
    if (!made) {
        if (texture) texture->release();
        return nullptr;
    }
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Drops the reference from the creation above; the sprite's own hold keeps the texture alive.
    texture->release();
    return sprite;
}

Sprite* createSpriteFromBase64Cached(const char* base64String, const char* key) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || !key) return nullptr;
    // On a hit base64String is not read at all: a second call with the same key and different text
    // shows the first text's image.
    Texture2D* texture = cache->getTextureForKey(key);
    if (!texture) {
        Image* image = ImageFromBase64(base64String);
        if (!image) return nullptr;
        texture = cache->addImageForKey(image, key);
        image->release();
        if (!texture) return nullptr;
    }
    return Sprite::createWithTexture(texture);
}

} // namespace utils

} // namespace palo2d
