// The label's text and kinds: localized and raw text, the description, sharing of font atlases,
// the character-map label (tiles, growth, colour, drawing) and a label over a character map.
#include "LabelTestFixtures.h"
#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/LabelAtlas.h"

namespace PaloSceneTests {

namespace {

using palo2d::Label;
using palo2d::LabelAtlas;

class LabelTextTest : public LabelGlTest {
protected:
    // 144 x 64 pixels: two rows of twelve 12 x 32 tiles; tile 2 red, tile 3 green, the rest blue.
    static palo2d::Texture2D* TileTexture() {
        std::vector<uint8_t> pixels(static_cast<size_t>(144) * 64 * 4, 255);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 144; ++x) {
                const int tile = (y / 32) * 12 + x / 12;
                uint8_t* p = &pixels[(static_cast<size_t>(y) * 144 + x) * 4];
                p[0] = tile == 2 ? 255 : 0;
                p[1] = tile == 3 ? 255 : 0;
                p[2] = tile == 2 || tile == 3 ? 0 : 255;
            }
        }
        auto* texture = new palo2d::Texture2D();
        texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                              palo2d::Texture2D::PixelFormat::RGBA8888, 144, 64, palo2d::Size(144, 64));
        texture->setAliasTexParameters();
        texture->autorelease();
        return texture;
    }
};

TEST_F(LabelTextTest, TextIsAKeyUnlessRaw) {
    Label* label = Label::create();
    label->setTag(5);
    label->setString("Hi", true);
    EXPECT_EQ(std::string(label->getDescription().c_str()), "<Label | Tag = 5, Label = >Hi");
    EXPECT_TRUE(label->getLocalizationKey().empty());
    // Without a language every key is shown as itself, and kept.
    label->setString("STRID_NOT_A_KEY", false);
    EXPECT_EQ(label->getString(), "STRID_NOT_A_KEY");
    EXPECT_EQ(label->getLocalizationKey(), "STRID_NOT_A_KEY");

    LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    label->setString("STRID_CORE_GENERIC_HOLDSHORT", false);
    EXPECT_EQ(label->getString(), "Hold");
    EXPECT_EQ(label->getLocalizationKey(), "STRID_CORE_GENERIC_HOLDSHORT");
    label->setString("STRID_CORE_GENERIC_HOLDSHORT", true);
    EXPECT_EQ(label->getString(), "STRID_CORE_GENERIC_HOLDSHORT");
    // The kept key is applied again.
    label->refreshLocalizedText();
    EXPECT_EQ(label->getString(), "Hold");
}

TEST_F(LabelTextTest, TheSameAtlasTwiceKeepsOneReference) {
    Label* label = GridLabel("ab");
    ASSERT_NE(label, nullptr);
    palo2d::FontAtlas* atlas = label->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    const unsigned references = atlas->getReferenceCount();
    ASSERT_TRUE(label->setBMFontFilePath(GridFont()));
    EXPECT_EQ(label->getFontAtlas(), atlas);
    EXPECT_EQ(atlas->getReferenceCount(), references);
    // A font that cannot be loaded resets the whole label.
    EXPECT_FALSE(label->setBMFontFilePath("missing.fnt"));
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(LabelTextTest, CharacterMapTilesFollowTheStartCharacter) {
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_TRUE(label->initWithString("0/9-", TileTexture(), 12, 32, '.'));
    const palo2d::V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    struct Case {
        int tileColumn, tileRow;
    };
    // '0' is tile 2, '/' tile 1, '9' tile 11; '-' lies below '.' and wraps through the byte
    // to 255: column 3 of row 21.
    const Case cases[] = {{2, 0}, {1, 0}, {11, 0}, {3, 21}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float left = (2.0f * cases[i].tileColumn * 12 + 1) / 288.0f;
        const float top = (2.0f * cases[i].tileRow * 32 + 1) / 128.0f;
        EXPECT_FLOAT_EQ(quads[i].tl.texCoords.u, left);
        EXPECT_FLOAT_EQ(quads[i].br.texCoords.u, left + 22.0f / 288.0f);
        EXPECT_FLOAT_EQ(quads[i].tl.texCoords.v, top);
        EXPECT_FLOAT_EQ(quads[i].br.texCoords.v, top + 62.0f / 128.0f);
        EXPECT_FLOAT_EQ(quads[i].bl.vertices.x, 12.0f * i);
        EXPECT_FLOAT_EQ(quads[i].tr.vertices.x, 12.0f * (i + 1));
        EXPECT_FLOAT_EQ(quads[i].tr.vertices.y, 32.0f);
    }
    EXPECT_EQ(label->getContentSize().width, 48);
    // A longer text grows the atlas; a shorter one keeps it and draws only its own length.
    label->setString("0123456");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 7);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 7);
    label->setString("60.0");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 7);
    EXPECT_EQ(label->getQuadsToDraw(), 4);
    label->setTag(3);
    EXPECT_EQ(std::string(label->getDescription().c_str()), "<LabelAtlas | Tag = 3, Label = '60.0'>");
    // Colours go to the quads in use, multiplied by the opacity once when the flag says so.
    label->setOpacityModifyRGB(true);
    label->setOpacity(128);
    label->setColor(palo2d::Color3B(200, 100, 50));
    label->updateColor();
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[0].tl.colors.a, 128);
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[3].br.colors.r, 100);
}

TEST_F(LabelTextTest, CharacterMapsDrawTheirTiles) {
    LabelAtlas* atlasLabel = LabelAtlas::create();
    ASSERT_TRUE(atlasLabel->initWithString("01", TileTexture(), 12, 32, '.'));
    atlasLabel->setPosition(palo2d::Vec2(10, 10));
    Draw(atlasLabel, "char_map_atlas");
    EXPECT_TRUE(ColourAt(16, 26, LabelRgb{255, 0, 0}));
    EXPECT_TRUE(ColourAt(28, 26, LabelRgb{0, 255, 0}));
    EXPECT_TRUE(ColourAt(40, 26, LabelRgb{51, 51, 51}));

    // The label kind over the same map: the same tiles, laid out by the label.
    Label* label = Label::create();
    ASSERT_TRUE(label->setCharMap(TileTexture(), 12, 32, '.'));
    label->setString("10", true);
    label->setAnchorPoint(palo2d::Vec2::ZERO);
    label->setPosition(palo2d::Vec2(10, 10));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    Draw(label, "char_map_label");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    EXPECT_TRUE(ColourAt(16, 26, LabelRgb{0, 255, 0}));
    EXPECT_TRUE(ColourAt(28, 26, LabelRgb{255, 0, 0}));
}

} // namespace
} // namespace PaloSceneTests
