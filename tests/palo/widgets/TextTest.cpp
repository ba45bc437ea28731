// The text widget: keys looked up in the game's string table and kept, raw text shown as it is,
// the length limit (cut on a character boundary), fonts and sizes, the fitting to a set size,
// the pressed look, cloning, and a picture of a looked-up text in the packaged sans face.
#include "WidgetGlFixture.h"
#include "palo/widgets/Text.h"

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::ui::Text;

class TextTest : public WidgetGlTest {
protected:
    Text* SansText() {
        Text* text = Text::create();
        text->setFontName(SansFont().c_str());
        text->setFontSize(16);
        return text;
    }
};

TEST_F(TextTest, TheLengthLimitCutsOnACharacterBoundaryAndEndsWithDots) {
    struct Case {
        int limit;
        const char* text;
        const char* shown;
    };
    // "\xC3\xA9" is a two-byte letter, "\xE2\x82\xAC" a three-byte sign.
    const Case cases[] = {
        {5, "abcdefg", "abcde..."},
        {5, "abcde", "abcde"},
        {5, "", ""},
        {0, "abc", "..."},
        {-1, "abcdefg", "abcdefg"},
        {-2, "abcdefg", "abcdefg"},
        // The limit counts bytes: three two-byte letters fit in six.
        {6, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9..."},
        // A limit inside a letter keeps the whole letters before it.
        {5, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9..."},
        {1, "\xC3\xA9z", "..."},
        {3, "a\xE2\x82\xAC" "b", "a..."},
        {4, "a\xE2\x82\xAC" "bc", "a\xE2\x82\xAC..."},
    };
    for (const Case& c : cases) {
        Text* text = Text::create();
        text->setMaxLength(c.limit);
        text->setString(c.text, true);
        EXPECT_EQ(std::string(text->getString().c_str()), c.shown) << c.limit << " \"" << c.text << "\"";
    }
}

TEST_F(TextTest, KeysAreLookedUpAndKeptRawTextIsShownAsItIs) {
    Text* text = Text::create();
    // Without a string table a key shows as itself, and is kept.
    text->setString("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(text->getString(), "STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(text->getLocalizationKey(), "STRID_CORE_GENERIC_HOLDSHORT");

    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    struct Case {
        const char* text;
        bool raw;
        const char* shown;
        const char* key;
    };
    const Case cases[] = {
        {"STRID_CORE_GENERIC_HOLDSHORT", false, "Hold", "STRID_CORE_GENERIC_HOLDSHORT"},
        {"STRID_CORE_GENERIC_NEXTSHORT", false, "Next", "STRID_CORE_GENERIC_NEXTSHORT"},
        // A key the table lacks shows as itself and is still kept.
        {"STRID_NOT_IN_THE_TABLE", false, "STRID_NOT_IN_THE_TABLE", "STRID_NOT_IN_THE_TABLE"},
        // Typed or server text: shown as it is, even when it names a key; no key kept.
        {"STRID_CORE_GENERIC_HOLDSHORT", true, "STRID_CORE_GENERIC_HOLDSHORT", ""},
        {"Player One", true, "Player One", ""},
    };
    for (const Case& c : cases) {
        text->setString(c.text, c.raw);
        EXPECT_EQ(std::string(text->getString().c_str()), c.shown) << c.text << (c.raw ? " raw" : "");
        EXPECT_EQ(std::string(text->getLocalizationKey().c_str()), c.key) << c.text << (c.raw ? " raw" : "");
    }

    // A keyed text is cut again at once when the limit changes; a raw one waits.
    text->setString("STRID_CORE_GENERIC_WATCHERROR");
    text->setMaxLength(9);
    EXPECT_EQ(text->getString(), "This game...");
    text->setString("Player One", true);
    EXPECT_EQ(text->getString(), "Player On...");
    text->setMaxLength(3);
    EXPECT_EQ(text->getString(), "Player On...");
    text->refreshLocalizedText();
    EXPECT_EQ(text->getString(), "Player On...");
}

TEST_F(TextTest, TheSameTextAgainLeavesTheSizeButStoresTheKey) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    Text* text = SansText();
    text->setString("Hold", true);
    const Size before = text->getContentSize();
    EXPECT_GT(before.width, 0.0f);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(100, 40));
    // Shows "Hold" again: nothing is laid out, but the key is stored.
    text->setString("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(text->getContentSize().width, 100.0f);
    EXPECT_EQ(text->getLocalizationKey(), "STRID_CORE_GENERIC_HOLDSHORT");
}

TEST_F(TextTest, FontsSizesAndTheDescription) {
    Text* text = Text::create();
    EXPECT_EQ(text->getDescription(), "Label");
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    text->setFontSize(12.7f);
    EXPECT_EQ(text->getFontSize(), 12);
    text->setFontName(SansFont().c_str());
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    // The outline font takes the kept whole size.
    EXPECT_EQ(text->getLabelRenderer()->getTTFConfig().fontSize, 12.0f);
    text->setFontSize(14.5f);
    EXPECT_EQ(text->getLabelRenderer()->getTTFConfig().fontSize, 14.5f);
    text->setFontName("NoSuchFace");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(text->getLabelRenderer()->getSystemFontName(), "NoSuchFace");
}

TEST_F(TextTest, ASetSizeBoxesTheLabelAndAPressGrowsItWhenAsked) {
    Text* text = SansText();
    text->setString("Hold", true);
    const Size natural = text->getContentSize();
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(natural.width * 2, natural.height + 10));
    Draw(text);
    // The label lays the text out in the widget's box, centred on it, at its own scale.
    palo2d::Label* label = text->getLabelRenderer();
    EXPECT_EQ(label->getDimensions().width, natural.width * 2);
    EXPECT_EQ(label->getDimensions().height, natural.height + 10);
    EXPECT_NEAR(label->getScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(label->getPosition().x, natural.width, 1e-3);
    EXPECT_NEAR(label->getPosition().y, (natural.height + 10) / 2, 1e-3);

    text->setHighlighted(true);
    EXPECT_NEAR(label->getScaleX(), 1.0f, 1e-4);
    text->setHighlighted(false);
    text->setTouchScaleChangeEnabled(true);
    text->setHighlighted(true);
    EXPECT_NEAR(label->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(label->getScaleY(), 1.5f, 1e-4);
    // Only the label grows, never the widget.
    EXPECT_EQ(text->getScaleX(), 1.0f);
    text->setHighlighted(false);
    EXPECT_NEAR(label->getScaleX(), 1.0f, 1e-4);

    // Back to its natural size: scale 1 and no box change.
    text->ignoreContentAdaptWithSize(true);
    Draw(text);
    EXPECT_NEAR(label->getScaleX(), 1.0f, 1e-4);
}

// A text in a box too narrow for it is drawn smaller, whole inside the box: a word wider than the
// box is never cut into two lines, a line wider than a one-line box never runs past it, and a
// text that wraps into more lines than the box holds keeps to its height. A text that fits is
// drawn at its own size.
TEST_F(TextTest, ATextTooWideForItsBoxIsDrawnSmallerInsideIt) {
    struct Case {
        const char* what;
        const char* text;
        float widthShare;   // the box's width, a share of the text's one-line width
        float heightShare;  // the box's height, a share of one line's height
        bool shrinks;
    };
    const Case cases[] = {
        {"fits", "Hold", 1.2f, 1.5f, false},
        {"one word wider than the box", "Finishers", 0.8f, 3.0f, true},
        {"one line a little wider than its box", "Finishers", 0.97f, 1.2f, true},
        {"words that wrap below the box", "Hold the line", 0.5f, 1.2f, true},
        {"words that wrap inside a tall box", "Hold the line", 0.5f, 3.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* text = SansText();
        text->setString(c.text, true);
        const Size natural = text->getContentSize();
        text->ignoreContentAdaptWithSize(false);
        const Size box(natural.width * c.widthShare, natural.height * c.heightShare);
        text->setContentSize(box);
        Draw(text);
        palo2d::Label* label = text->getLabelRenderer();
        const float scale = label->getScaleX();
        EXPECT_NEAR(label->getScaleY(), scale, 1e-4) << "drawn smaller alike both ways";
        if (!c.shrinks) {
            EXPECT_NEAR(scale, 1.0f, 1e-4);
            continue;
        }
        EXPECT_LT(scale, 1.0f);
        EXPECT_GE(scale, 0.6f) << "never smaller than reads";
        EXPECT_FALSE(label->hasCutWord()) << "no word cut";
        const Size drawn = text->getVirtualRendererSize();
        EXPECT_LE(drawn.height, box.height + 1.0f) << "inside the box's height";
        for (float line : label->getLinesWidth()) EXPECT_LE(line * scale, box.width + 1.0f) << "a line runs past the box";
    }
}

TEST_F(TextTest, ACloneShowsTheTextRawAndKeepsNoKey) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    Text* text = SansText();
    text->setTextColor(palo2d::Color4B(255, 203, 61, 255));
    text->setString("STRID_CORE_GENERIC_HOLDSHORT");
    text->setTouchScaleChangeEnabled(true);
    auto* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "Hold");
    EXPECT_TRUE(copy->getLocalizationKey().empty());
    EXPECT_EQ(copy->getType(), Text::Type::TTF);
    EXPECT_EQ(copy->getFontSize(), 16);
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    EXPECT_EQ(copy->getTextColor().g, 203);
    EXPECT_EQ(copy->getTextColor().b, 61);
    copy->refreshLocalizedText();
    EXPECT_EQ(copy->getString(), "Hold");
}

TEST_F(TextTest, ALookedUpWordIsDrawnInItsColour) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    Text* text = SansText();
    text->setFontSize(22);
    const Rgb gold = Shown(Paint::Palette::kGold);
    text->setTextColor(palo2d::Color4B(static_cast<uint8_t>(gold.r), static_cast<uint8_t>(gold.g),
                                       static_cast<uint8_t>(gold.b), 255));
    text->setString("STRID_CORE_GENERIC_HOLDSHORT");
    text->setPosition(palo2d::Vec2(32, 32));
    Shoot(text, "text");
    // The word's ink is gold somewhere along its middle row; the corners stay clear.
    bool inked = false;
    for (int x = 0; x < kWidth && !inked; ++x) {
        for (int y = 26; y < 38 && !inked; ++y) inked = ColourWithin(x, y, gold, 24);
    }
    EXPECT_TRUE(inked);
    EXPECT_TRUE(ColourWithin(1, 1, Rgb{51, 51, 51}, 3));
}

} // namespace

} // namespace PaloWidgetTests
