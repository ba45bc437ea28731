// Sprites from Base64 images: each plain call decodes into a texture of its own, sampled
// nearest-neighbour; the cached form decodes once per key and shares the texture; text that is
// not an image gives no sprite.
#include "SpriteTestFixtures.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFromBase64.h"

#include <string>

namespace PaloSceneTests {
namespace {

// Turns raw bytes into padded Base64 text, so that the test can pass a real PNG through the
// functions that expect text. Whole groups of three bytes become four digits in the loop; the one
// or two bytes that may remain are handled after it. Empty input gives empty text.
std::string Base64Of(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a byte of 0x80 or more from being sign-extended where char is signed,
        // which would set bits above its own eight. "Man" packs to 0x4D616E, whose six-bit groups
        // 19, 22, 5 and 46 give "TWFu".
        const uint32_t n = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kDigits[(n >> shift) & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint8_t(bytes[i]) << 16;
        out += std::string{kDigits[n >> 18 & 63], kDigits[n >> 12 & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8;
        out += std::string{kDigits[n >> 18 & 63], kDigits[n >> 12 & 63], kDigits[n >> 6 & 63], '='};
    }
    return out;
}

TEST_F(SpriteRecordingTest, SpritesFromBase64Images) {
    const std::string text = Base64Of(AssetGen::WritePng(SheetBlock("bar", 6, 3, 0xFF336699)));
    palo2d::Sprite* first = palo2d::utils::createSpriteFromBase64(text.c_str());
    palo2d::Sprite* second = palo2d::utils::createSpriteFromBase64(text.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getTexture(), second->getTexture());
    EXPECT_TRUE(first->getContentSize().equals(palo2d::Size(6, 3)));
    EXPECT_FALSE(first->getTexture()->isAntialiasEnabled());
    EXPECT_EQ(first->getTexture()->getReferenceCount(), 1u) << "the sprite holds the only reference";

    // Counted after the two plain sprites, so that the check below sees just what the two cached
    // calls add.
    const size_t textures = CountOf("glGenTextures");
    palo2d::Sprite* cached = palo2d::utils::createSpriteFromBase64Cached(text.c_str(), "scroll-bar");
    // The text cannot be decoded, so getting a sprite shows that the key is looked up before the
    // text is read.
    palo2d::Sprite* again = palo2d::utils::createSpriteFromBase64Cached("not even base64", "scroll-bar");
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cached->getTexture(), again->getTexture());
    EXPECT_EQ(cached->getTexture(), Textures()->getTextureForKey("scroll-bar"));
    EXPECT_EQ(CountOf("glGenTextures"), textures + 1) << "decoded once for the key";

    EXPECT_EQ(palo2d::utils::createSpriteFromBase64("QUJDRA=="), nullptr);
    EXPECT_EQ(palo2d::utils::createSpriteFromBase64(""), nullptr);
    EXPECT_EQ(palo2d::utils::createSpriteFromBase64Cached("QUJDRA==", "other"), nullptr);
    // A failed decode must leave nothing under its key, or a later call with good text would find
    // the bad entry.
    EXPECT_EQ(Textures()->getTextureForKey("other"), nullptr);
}

} // namespace
} // namespace PaloSceneTests
