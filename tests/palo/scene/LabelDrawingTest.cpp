// What labels look like on the 64 x 64 pbuffer: an outline around an outline-font glyph and a
// shadow at its offset, the passes each effect draws, a bitmap-font label's shadow, handed-out
// letters hidden and moved one by one, the same letters from pages of other heights and places,
// and the system-font label. The pictures are saved in the build folder's test-screenshots/ for
// a person to look at.
#include "LabelTestFixtures.h"
#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/LabelLetter.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"

#include <functional>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Color4B;
using palo2d::Label;
using palo2d::Size;
using palo2d::Vec2;

constexpr LabelRgb kLabelRed{255, 0, 0}, kLabelGreen{0, 255, 0}, kLabelBlue{0, 0, 255}, kLabelYellow{255, 255, 0},
    kLabelGrey{51, 51, 51};

// A full block, as large as the face's ascent and descent: a solid glyph to probe.
const char* const kBlock = "\xE2\x96\x88";

bool Near(const LabelRgb& a, const LabelRgb& b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class LabelDrawingTest : public LabelGlTest {
protected:
    // A red block of the packaged sans face at 32 pixels, its box's bottom left at (8, 8).
    Label* BlockLabel() {
        Label* label = Label::create();
        palo2d::TTFConfig config;
        config.fontFilePath = SansFont().c_str();
        config.fontSize = 32;
        if (!label->setTTFConfig(config)) return nullptr;
        label->setString(kBlock, true);
        label->setTextColor(Color4B(255, 0, 0, 255));
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(8, 8));
        return label;
    }

    // The middle of the label's box on the pbuffer.
    static std::pair<int, int> Middle(Label* label) {
        const Size size = label->getContentSize();
        return {static_cast<int>(label->getPositionX() + size.width / 2),
                static_cast<int>(label->getPositionY() + size.height / 2)};
    }

    // The first column left (step -1) or right (+1) of x on row y that is not red.
    int EdgeOfRed(int x, int y, int step) const {
        while (x > 0 && x < kWidth - 1 && Near(PixelAt(x, y), kLabelRed, 60)) x += step;
        return x;
    }
    int EdgeOfRedDown(int x, int y) const {
        while (y > 0 && Near(PixelAt(x, y), kLabelRed, 60)) --y;
        return y;
    }
};

TEST_F(LabelDrawingTest, AnOutlineRingsTheGlyphInItsColour) {
    Label* label = BlockLabel();
    ASSERT_NE(label, nullptr);
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    EXPECT_EQ(label->getLabelEffectType(), Label::LabelEffect::OUTLINE);
    Draw(label, "outline");
    // The outline pass, then the text pass, over the same quads.
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    const auto [cx, cy] = Middle(label);
    EXPECT_TRUE(ColourAt(cx, cy, kLabelRed));
    // Leaving the glyph to the left: red, then a narrow green ring, then the background.
    const int edge = EdgeOfRed(cx, cy, -1);
    int x = edge;
    while (x > 0 && !Near(PixelAt(x, cy), kLabelGrey, 12)) --x;
    const int ring = edge - x;
    EXPECT_GE(ring, 2) << "edge " << edge;
    EXPECT_LE(ring, 6) << "edge " << edge;
    bool green = false;
    for (int i = x + 1; i <= edge; ++i) green = green || Near(PixelAt(i, cy), kLabelGreen, 70);
    EXPECT_TRUE(green) << "between " << x << " and " << edge;
    EXPECT_TRUE(ColourAt(2, cy, kLabelGrey));

    // Without the outline the glyph meets the background directly.
    label->disableEffect(Label::LabelEffect::OUTLINE);
    Draw(label, "outline_removed");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    const int plainEdge = EdgeOfRed(cx, cy, -1);
    EXPECT_TRUE(Near(PixelAt(plainEdge - 1, cy), kLabelGrey, 30)) << plainEdge;
}

TEST_F(LabelDrawingTest, AShadowShowsAtItsOffsetBehindTheGlyph) {
    Label* label = BlockLabel();
    ASSERT_NE(label, nullptr);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6), 0);
    Draw(label, "shadow");
    // The shadow pass with the shadow's transform, then the text pass.
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    const auto [cx, cy] = Middle(label);
    EXPECT_TRUE(ColourAt(cx, cy, kLabelRed));
    // The shadow sticks out 6 to the right and 6 below the glyph, and no further.
    const int right = EdgeOfRed(cx, cy, +1);
    EXPECT_TRUE(ColourAt(right + 3, cy, kLabelBlue, 30)) << right;
    EXPECT_TRUE(ColourAt(right + 9, cy, kLabelGrey)) << right;
    const int bottom = EdgeOfRedDown(cx, cy);
    EXPECT_TRUE(ColourAt(cx, bottom - 3, kLabelBlue, 30)) << bottom;
    // Nothing to the left of the glyph: the shadow moved away from there.
    const int left = EdgeOfRed(cx, cy, -1);
    EXPECT_TRUE(ColourAt(left - 2, cy, kLabelGrey, 30)) << left;

    // The shadow follows the label.
    label->setPosition(Vec2(4, 14));
    Draw(label, "shadow_moved");
    const auto [mx, my] = Middle(label);
    const int movedRight = EdgeOfRed(mx, my, +1);
    EXPECT_EQ(movedRight, right - 4);
    EXPECT_TRUE(ColourAt(movedRight + 3, my, kLabelBlue, 30));

    // Outline and shadow: three passes.
    label->enableOutline(Color4B(0, 255, 0, 255), 2);
    Draw(label, "shadow_outline");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 3u);
}

TEST_F(LabelDrawingTest, BoldIsAWhiteShadowAndWiderLetters) {
    Label* label = Label::create();
    palo2d::TTFConfig config;
    config.fontFilePath = SansFont().c_str();
    config.fontSize = 20;
    config.bold = true;
    ASSERT_TRUE(label->setTTFConfig(config));
    EXPECT_TRUE(label->isBold());
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_FLOAT_EQ(label->getShadowOffset().width, 0.9f);
    EXPECT_FLOAT_EQ(label->getShadowOffset().height, 0.0f);
    EXPECT_FLOAT_EQ(label->getShadowColor().r, 1.0f);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1.0f);
    label->disableEffect(Label::LabelEffect::BOLD);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    // Not bold any more: nothing changes.
    label->disableEffect(Label::LabelEffect::BOLD);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    // Glow only for outline fonts, and with a distance field.
    label->enableGlow(Color4B(0, 255, 0, 255));
    EXPECT_EQ(label->getLabelEffectType(), Label::LabelEffect::GLOW);
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    Label* bitmap = GridLabel("ab");
    ASSERT_NE(bitmap, nullptr);
    bitmap->enableGlow(Color4B(0, 255, 0, 255));
    EXPECT_EQ(bitmap->getLabelEffectType(), Label::LabelEffect::NORMAL);
    // An outline of size 0 on a label without one does nothing.
    bitmap->enableOutline(Color4B(0, 255, 0, 255), 0);
    EXPECT_EQ(bitmap->getLabelEffectType(), Label::LabelEffect::NORMAL);
}

TEST_F(LabelDrawingTest, ABitmapFontLabelDrawsInItsColourWithItsShadow) {
    Label* label = GridLabel("ab");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(10, 20));
    label->setColor(palo2d::Color3B(255, 255, 0));
    Draw(label, "bitmap");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // The glyph a covers 11..19 across and 22..38 up.
    EXPECT_TRUE(ColourAt(15, 30, kLabelYellow));
    EXPECT_TRUE(ColourAt(20, 30, kLabelGrey));
    EXPECT_TRUE(ColourAt(15, 20, kLabelGrey));

    label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4), 0);
    Draw(label, "bitmap_shadow");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    EXPECT_TRUE(ColourAt(15, 30, kLabelYellow));
    EXPECT_TRUE(ColourAt(15, 20, kLabelBlue));
    EXPECT_TRUE(ColourAt(12, 20, kLabelGrey));
    // The shadow pass left the label's own colour in place.
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().b, 0);
}

TEST_F(LabelDrawingTest, HandedOutLettersChangeOneByOne) {
    Label* label = GridLabel("abc\nd e");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(10, 20));
    // The first line's glyph boxes: a 11..19, b 21..29, c 31..39 across, 42..58 up.
    palo2d::Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(1), b);
    EXPECT_EQ(label->getLetter(3), nullptr);   // the line feed
    EXPECT_EQ(label->getLetter(99), nullptr);  // past the text
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // The space has no box: a letter without an atlas, whose changes write nothing.
    palo2d::Sprite* space = label->getLetter(5);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->getTextureAtlas(), nullptr);
    space->setPosition(Vec2(30, 30));
    space->setVisible(false);

    palo2d::TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
    const auto index = static_cast<int32_t>(b->getAtlasIndex());
    b->setVisible(false);
    EXPECT_EQ(atlas->getQuads()[index].tl.colors.a, 0);
    Draw(label, "letter_hidden");
    EXPECT_TRUE(ColourAt(15, 50, LabelRgb{255, 255, 255}));
    EXPECT_TRUE(ColourAt(25, 50, kLabelGrey));
    EXPECT_TRUE(ColourAt(35, 50, LabelRgb{255, 255, 255}));
    b->setVisible(true);
    EXPECT_EQ(atlas->getQuads()[index].tl.colors.a, 255);

    // Moved by 5: the glyph moves at the next frame, without a new layout.
    b->setPosition(Vec2(b->getPositionX() + 5, b->getPositionY()));
    Draw(label, "letter_moved");
    EXPECT_FALSE(label->isContentStale());
    EXPECT_FLOAT_EQ(atlas->getQuads()[index].tl.vertices.x, 16);
    EXPECT_TRUE(ColourAt(22, 50, kLabelGrey));
    EXPECT_TRUE(ColourAt(28, 50, LabelRgb{255, 255, 255}));
    EXPECT_EQ(label->getChildrenCount(), 2);

    // A shorter text takes the letters past its end away.
    label->setString("ab", true);
    label->updateContent();
    EXPECT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(label->getLetter(1), b);
}

// The colour a quad takes from a displayed colour and opacity.
Color4B QuadColour(const palo2d::Color3B& colour, uint8_t opacity, bool premultiplied) {
    Color4B quad(colour.r, colour.g, colour.b, opacity);
    if (!premultiplied) return quad;
    const float factor = opacity / 255.0f;
    quad.r = static_cast<uint8_t>(factor * quad.r);
    quad.g = static_cast<uint8_t>(factor * quad.g);
    quad.b = static_cast<uint8_t>(factor * quad.b);
    return quad;
}

// The label's quads and a handed-out letter's, after each change (the same value set again
// among them), as a walk over everything leaves them: the letter hears the label whether or not
// the label cascades, its own set hears the label only when it does, and what overwrites every
// quad (a new text, premultiplied colours) is undone for the letter by the next walk.
TEST_F(LabelDrawingTest, QuadsAndAHandedOutLetterFollowTheCascade) {
    Label* label = GridLabel("abc");
    ASSERT_NE(label, nullptr);
    palo2d::Node* parent = palo2d::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->addChild(label);
    label->setCascadeOpacityEnabled(true);
    label->setCascadeColorEnabled(true);
    palo2d::Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    const palo2d::Color3B white = palo2d::Color3B::WHITE, orange(200, 100, 50);
    struct Step {
        const char* what;
        std::function<void()> act;
        uint8_t labelOpacity, letterOpacity;
        palo2d::Color3B labelColour, letterColour;
    };
    const std::vector<Step> steps = {
        {"parent fades", [&] { parent->setOpacity(128); }, 128, 128, white, white},
        {"letter fades", [&] { b->setOpacity(100); }, 128, 50, white, white},
        {"parent again", [&] { parent->setOpacity(128); }, 128, 50, white, white},
        // Its own displayed opacity goes back to its own value (its quads wait for the next walk);
        // the letters hear 255, and then the label again.
        {"label stops cascading, parent again",
         [&] {
             label->setCascadeOpacityEnabled(false);
             ASSERT_EQ(int(label->getDisplayedOpacity()), 255);
             ASSERT_EQ(int(b->getDisplayedOpacity()), 100);
             parent->setOpacity(128);
         },
         128, 50, white, white},
        {"letter again", [&] { b->setOpacity(100); }, 128, 100, white, white},
        {"parent again", [&] { parent->setOpacity(128); }, 128, 50, white, white},
        {"premultiplied the other way, parent again",
         [&] {
             label->setOpacityModifyRGB(!label->isOpacityModifyRGB());
             parent->setOpacity(128);
         },
         128, 50, white, white},
        {"parent tints", [&] { parent->setColor(orange); }, 128, 50, orange, orange},
        {"new text, parent again",
         [&] {
             label->setString("abcd", true);
             label->updateContent();
             parent->setColor(orange);
         },
         128, 50, orange, orange},
    };
    for (const Step& step : steps) {
        step.act();
        ASSERT_EQ(int(label->getDisplayedOpacity()), int(step.labelOpacity)) << step.what;
        ASSERT_EQ(int(b->getDisplayedOpacity()), int(step.letterOpacity)) << step.what;
        ASSERT_EQ(label->getDisplayedColor(), step.labelColour) << step.what;
        ASSERT_EQ(b->getDisplayedColor(), step.letterColour) << step.what;
        palo2d::TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
        const auto letterIndex = static_cast<int32_t>(b->getAtlasIndex());
        for (int32_t i = 0; i < atlas->getTotalQuads(); ++i) {
            const Color4B want = i == letterIndex
                                     ? QuadColour(step.letterColour, step.letterOpacity, b->isOpacityModifyRGB())
                                     : QuadColour(step.labelColour, step.labelOpacity, label->isOpacityModifyRGB());
            const Color4B have = atlas->getQuads()[i].tl.colors;
            EXPECT_TRUE(have.r == want.r && have.g == want.g && have.b == want.b && have.a == want.a)
                << step.what << ": quad " << i << " has " << int(have.r) << "," << int(have.g) << ","
                << int(have.b) << "," << int(have.a) << ", wanted " << int(want.r) << "," << int(want.g) << ","
                << int(want.b) << "," << int(want.a);
        }
    }
}

TEST_F(LabelDrawingTest, ALetterCutAwayWritesIntoNoOtherLettersQuad) {
    Label* label = GridLabel("a\nb\nc");
    ASSERT_NE(label, nullptr);
    // Laid out whole first, so that every letter had a slot once.
    label->updateContent();
    label->setDimensions(0, 30);
    label->updateContent();
    palo2d::TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    const std::vector<palo2d::V3F_C4B_T2F_Quad> before(atlas->getQuads(), atlas->getQuads() + 2);
    palo2d::Sprite* c = label->getLetter(4);
    ASSERT_NE(c, nullptr);
    EXPECT_LT(c->getAtlasIndex(), 0);
    c->setPosition(Vec2(40, 40));
    c->setVisible(false);
    Draw(label, "letter_cut_away");
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(atlas->getQuads()[i].tl.vertices.x, before[i].tl.vertices.x) << i;
        EXPECT_EQ(atlas->getQuads()[i].tl.colors.a, before[i].tl.colors.a) << i;
    }
}

TEST_F(LabelDrawingTest, SystemFontLabelsDrawTheirTextSprite) {
    Label* label = Label::create();
    label->setSystemFontName("DejaVuSans");
    label->setSystemFontSize(24);
    label->setString("Hi", true);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(4, 16));
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 10);
    EXPECT_GT(size.height, 10);
    ASSERT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getLetter(0), nullptr);
    // A shadow of the text's own colour reuses the text's texture.
    label->enableShadow(Color4B(255, 0, 0, 255), Size(2, -2), 0);
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());
    Draw(label, "system_font");
    int red = 0;
    for (int y = 16; y < 16 + static_cast<int>(size.height); ++y) {
        for (int x = 4; x < 4 + static_cast<int>(size.width); ++x) red += Near(PixelAt(x, y), kLabelRed, 40);
    }
    EXPECT_GT(red, 20);
    EXPECT_TRUE(ColourAt(60, 4, kLabelGrey));
}

// A system-font label answers its size before its text is drawn: the size must be the drawn
// sprite's, and a text changed after it was drawn gets a sprite of its own.
TEST_F(LabelDrawingTest, ASystemFontLabelsSizeIsItsDrawnSprites) {
    struct Case {
        const char* what;
        std::function<void(Label*)> shape;
        bool fixedBox;
    };
    const Case cases[] = {
        {"plain", [](Label*) {}, false},
        {"wrapped in a box", [](Label* label) { label->setDimensions(60, 0); }, false},
        {"in a box taller than the text", [](Label* label) { label->setDimensions(90, 70); }, true},
        {"outlined", [](Label* label) { label->enableOutline(Color4B(0, 0, 255, 255), 3); }, false},
        {"with a shadow", [](Label* label) { label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::create();
        label->setSystemFontName("DejaVuSans");
        label->setSystemFontSize(18);
        c.shape(label);
        label->setString("Hi there", true);
        label->setTextColor(Color4B(255, 0, 0, 255));
        const Size measured = label->getContentSize();
        EXPECT_GT(measured.width, 10);
        ASSERT_NE(label->getTextSprite(), nullptr);
        EXPECT_EQ(label->getTextSprite()->getContentSize().width, measured.width);
        EXPECT_EQ(label->getTextSprite()->getContentSize().height, measured.height);
        EXPECT_EQ(label->getContentSize().width, measured.width);

        label->setString("Hi there, and a good deal more", true);
        const Size longer = label->getContentSize();
        if (c.fixedBox) EXPECT_EQ(longer.width, 90);
        else EXPECT_TRUE(longer.width > measured.width || longer.height > measured.height);
        ASSERT_NE(label->getTextSprite(), nullptr);
        EXPECT_EQ(label->getTextSprite()->getContentSize().width, longer.width);
        EXPECT_EQ(label->getTextSprite()->getContentSize().height, longer.height);
        if (label->isShadowEnabled()) {
            ASSERT_NE(label->getShadowSprite(), nullptr);
            EXPECT_EQ(label->getShadowSprite()->getContentSize().width, longer.width);
        }
    }
}

TEST_F(LabelDrawingTest, TextTheDeviceCannotDrawShowsNothing) {
    Label* label = Label::create();
    label->setSystemFontSize(0);
    label->setString("Hi", true);
    // The label keeps no sprite and no size, and drawing it or its effects is safe.
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getTextSprite(), nullptr);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    EXPECT_EQ(label->getShadowSprite(), nullptr);
    Draw(label, "system_font_failed");
    EXPECT_TRUE(ColourAt(32, 32, kLabelGrey));
}

TEST_F(LabelDrawingTest, APurgedAtlasIsMadeAgainAndTheLettersFollow) {
    Label* label = BlockLabel();
    ASSERT_NE(label, nullptr);
    label->setString("ab", true);
    palo2d::Sprite* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    // Between the two events the label has let its pages go.
    bool emptyBetween = false;
    auto* between = palo2d::EventListenerCustom::create(palo2d::FontAtlas::CMD_PURGE_FONTATLAS, [&](palo2d::EventCustom*) {
        emptyBetween = label->getBatchNodes().empty();
    });
    palo2d::EventDispatcher* events = mDirector->getEventDispatcher();
    // The director turns its dispatcher on with its GL view; this test has none.
    events->setEnabled(true);
    events->addEventListenerWithFixedPriority(between, 10);
    palo2d::FontAtlas* purged = label->getFontAtlas();
    purged->purgeTexturesAtlas();
    events->removeEventListener(between);
    events->setEnabled(false);
    EXPECT_TRUE(emptyBetween);
    // A new atlas, and the handed-out letter draws from its page.
    ASSERT_NE(label->getFontAtlas(), nullptr);
    Draw(label, "purged_atlas");
    ASSERT_FALSE(label->getBatchNodes().empty());
    EXPECT_EQ(letter->getTexture(), label->getBatchNodes()[0]->getTexture());
    EXPECT_EQ(label->getLetter(1), letter);
    const auto [cx, cy] = Middle(label);
    EXPECT_TRUE(Near(PixelAt(cx - 4, cy), kLabelRed, 60));
}

TEST_F(LabelDrawingTest, LettersDrawTheSameFromAPageOfAnyHeightAndPlace) {
    // The label's letters on the first rows of a fresh atlas's first page, whose texture is as
    // high as they need.
    auto label = [this] {
        Label* made = BlockLabel();
        if (made) made->setString("gAb", true);
        return made;
    };
    Label* first = label();
    ASSERT_NE(first, nullptr);
    Draw(first, "letters_first_page");
    ASSERT_EQ(first->getBatchNodes().size(), 1u);
    const int firstRows = first->getBatchNodes()[0]->getTexture()->getPixelsHigh();
    const std::vector<uint8_t> fromFirstPage = mPixels;
    first->removeFromParentAndCleanup(true);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    palo2d::FontAtlasCache::purgeCachedData();

    // The same letters after others filled pages: they lie lower on a later page, whose texture
    // has another height, and every pixel drawn is the same.
    palo2d::TTFConfig config;
    config.fontFilePath = SansFont().c_str();
    config.fontSize = 32;
    palo2d::FontAtlas* atlas = palo2d::FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(atlas, nullptr);
    kelvstl::string16 others;
    for (char16_t c = 0x21; c < 0x1F0; ++c) {
        if (c != u'g' && c != u'A' && c != u'b') others.push_back(c);
    }
    ASSERT_TRUE(atlas->prepareLetterDefinitions(others));
    ASSERT_GE(atlas->getPageCount(), 2);
    Label* later = label();
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->getFontAtlas(), atlas);
    Draw(later, "letters_later_page");
    palo2d::FontLetterDefinition b;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'b', b));
    EXPECT_GT(b.textureID, 0);
    EXPECT_GT(b.V, 0.0f);
    const int laterRows = atlas->getTexture(b.textureID)->getPixelsHigh();
    EXPECT_NE(laterRows, firstRows);
    EXPECT_TRUE(mPixels == fromFirstPage) << "rows " << firstRows << " and " << laterRows << ", b at " << b.V;
    palo2d::FontAtlasCache::releaseFontAtlas(atlas);
}

// Every change a handed-out letter takes writes its quad into its page's atlas, which goes with
// the label's pages.
void TouchLetter(palo2d::Sprite* letter) {
    letter->setColor(palo2d::Color3B(0, 0, 255));
    letter->setOpacity(128);
    letter->setVisible(false);
    letter->setPosition(Vec2(40, 40));
    letter->updateTransform();
}

TEST_F(LabelDrawingTest, ALetterKeptPastItsLabelOrItsPagesWritesNowhere) {
    struct Case {
        const char* label;
        std::function<void(Label*)> drop;  // lets the label's pages go while the letter is held
    };
    const std::vector<Case> cases = {
        {"the label is freed", [](Label* label) { label->release(); }},
        {"the label takes a font that cannot be read",
         [](Label* label) {
             EXPECT_FALSE(label->setBMFontFilePath("missing.fnt"));
             label->release();
         }},
        {"the label lets all its children go, then is freed",
         [](Label* label) {
             label->removeAllChildren();
             label->release();
         }},
        {"the letter is removed and then the label freed",
         [](Label* label) {
             label->getLetter(0)->removeFromParent();
             label->release();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        Label* label = GridLabel("ab");
        ASSERT_NE(label, nullptr);
        label->retain();
        palo2d::Sprite* letter = label->getLetter(0);
        ASSERT_NE(letter, nullptr);
        ASSERT_NE(letter->getTextureAtlas(), nullptr);
        letter->retain();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        test.drop(label);
        EXPECT_EQ(letter->getTextureAtlas(), nullptr);
        EXPECT_EQ(letter->getParent(), nullptr);
        TouchLetter(letter);
        // On a node of its own the letter draws nothing.
        palo2d::Node* root = palo2d::Node::create();
        root->addChild(letter);
        Draw(root, "letter_outlived_label");
        EXPECT_TRUE(ColourAt(10, 50, kLabelGrey));
        EXPECT_TRUE(ColourAt(45, 30, kLabelGrey));
        letter->release();
    }
}

TEST_F(LabelDrawingTest, ALetterTouchedBetweenAPurgeAndTheResetWritesNowhere) {
    Label* label = BlockLabel();
    ASSERT_NE(label, nullptr);
    label->setString("ab", true);
    palo2d::Sprite* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    palo2d::TextureAtlas* linkedBetween = nullptr;
    auto* between = palo2d::EventListenerCustom::create(palo2d::FontAtlas::CMD_PURGE_FONTATLAS, [&](palo2d::EventCustom*) {
        linkedBetween = letter->getTextureAtlas();
        TouchLetter(letter);
    });
    palo2d::EventDispatcher* events = mDirector->getEventDispatcher();
    // The director turns its dispatcher on with its GL view; this test has none.
    events->setEnabled(true);
    events->addEventListenerWithFixedPriority(between, 10);
    label->getFontAtlas()->purgeTexturesAtlas();
    events->removeEventListener(between);
    events->setEnabled(false);
    EXPECT_EQ(linkedBetween, nullptr);
    // The reset links the letter to the new page again, and it writes its quad there.
    label->updateContent();
    ASSERT_FALSE(label->getBatchNodes().empty());
    palo2d::TextureAtlas* page = label->getBatchNodes()[0]->getTextureAtlas();
    ASSERT_EQ(letter->getTextureAtlas(), page);
    ASSERT_GE(letter->getAtlasIndex(), 0);
    letter->setVisible(true);
    EXPECT_GT(page->getQuads()[letter->getAtlasIndex()].tl.colors.a, 0);
    letter->setVisible(false);
    EXPECT_EQ(page->getQuads()[letter->getAtlasIndex()].tl.colors.a, 0);
}

// Labels alive through a purge of the whole cache make their atlas again while it runs; the cache
// keeps those, so the next label of the same font shares the page and the atlas is freed with its
// last label (the leak check at exit sees one that was dropped from the cache).
TEST_F(LabelDrawingTest, AtlasesRemadeDuringAPurgeOfTheCacheStayInIt) {
    Label* label = BlockLabel();
    ASSERT_NE(label, nullptr);
    label->retain();
    palo2d::EventDispatcher* events = mDirector->getEventDispatcher();
    // The director turns its dispatcher on with its GL view; this test has none.
    events->setEnabled(true);
    palo2d::FontAtlasCache::purgeCachedData();
    events->setEnabled(false);
    palo2d::FontAtlas* remade = label->getFontAtlas();
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(palo2d::FontAtlasCache::hasKey(palo2d::FontAtlasCache::keyForTTF(label->getTTFConfig())));
    Label* second = BlockLabel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFontAtlas(), remade);
    Draw(label, "remade_atlas");
    const auto [cx, cy] = Middle(label);
    EXPECT_TRUE(Near(PixelAt(cx, cy), kLabelRed, 60));
    label->release();
}

TEST_F(LabelDrawingTest, StyleFlagsSkewAndDrawLines) {
    Label* label = Label::create();
    palo2d::TTFConfig config;
    config.fontFilePath = SansFont().c_str();
    config.fontSize = 32;
    config.italics = true;
    config.underline = true;
    ASSERT_TRUE(label->setTTFConfig(config));
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 12.0f);
    ASSERT_NE(label->getUnderlineNode(), nullptr);
    EXPECT_EQ(label->getUnderlineNode()->getLocalZOrder(), 100000);
    label->disableEffect(Label::LabelEffect::ITALICS);
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 0.0f);
    label->setString(kBlock, true);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(8, 10));
    Draw(label, "underline");
    // The line runs along the bottom of the text in the label's own (white) colour, a sixth of
    // the line height wide, so it shows just below the glyph.
    const auto [cx, cy] = Middle(label);
    EXPECT_TRUE(ColourAt(cx, cy, kLabelRed));
    EXPECT_TRUE(ColourAt(cx, 7, LabelRgb{255, 255, 255}, 30));
    EXPECT_TRUE(ColourAt(cx, 2, kLabelGrey));
    // Taken away, the line goes with its node.
    label->disableEffect(Label::LabelEffect::UNDERLINE);
    EXPECT_EQ(label->getUnderlineNode(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0);
    Draw(label, "underline_removed");
    EXPECT_TRUE(ColourAt(cx, 7, kLabelGrey));
}

} // namespace
} // namespace PaloSceneTests
