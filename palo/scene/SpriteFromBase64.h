#pragma once
// Sprites made from images written in Base64 (the scroll bars' pictures are carried this way).
// Any format the image decoder reads will do.
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Sprite;

namespace utils {

// A sprite with a texture of its own, sampled nearest-neighbour; null when the text does not
// decode to an image.
Sprite* createSpriteFromBase64(const char* base64String);
// The texture is kept in the texture cache under the key: the text is decoded only the first
// time, and every sprite of the key shares one texture.
Sprite* createSpriteFromBase64Cached(const char* base64String, const char* key);

} // namespace utils

} // namespace palo2d
