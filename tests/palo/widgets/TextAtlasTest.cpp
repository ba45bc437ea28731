// The text atlas and the bitmap-font text: the character map's first cell, what is looked up in
// the string table and what is shown as it is, the fitting to a set size, and cloning.
#include "WidgetGlFixture.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/TextAtlas.h"

#include <string>

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::TextAtlas;
using palo2d::ui::TextBMFont;

class TextAtlasTest : public WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        if (IsSkipped()) return;
        // Twelve 8 x 16 cells: the full stop, the slash and the ten digits, in character order.
        WriteFlat("digits.png", 96, 16, Paint::Palette::kGold);
    }
    // Where the letter's cell starts in the character map, or -1 when it has none.
    static float CellOf(palo2d::Label* label, int letter) {
        palo2d::Sprite* sprite = label->getLetter(letter);
        return sprite ? sprite->getTextureRect().origin.x : -1.0f;
    }
};

TEST_F(TextAtlasTest, TheStartCharacterNamesTheFirstCell) {
    TextAtlas* atlas = TextAtlas::create();
    EXPECT_EQ(atlas->getDescription(), "TextAtlas");
    atlas->setProperty("0.9", "digits.png", 8, 16, ".");
    palo2d::Label* label = atlas->getLabelRenderer();
    EXPECT_FLOAT_EQ(CellOf(label, 0), 16) << "'0' is two cells after '.'";
    EXPECT_FLOAT_EQ(CellOf(label, 1), 0) << "'.' is the first cell";
    EXPECT_FLOAT_EQ(CellOf(label, 2), 88);
    EXPECT_FLOAT_EQ(atlas->getContentSize().width, 24) << "the widget takes the label's size";
    EXPECT_FLOAT_EQ(atlas->getContentSize().height, 16);
    // Without a start string the first cell is character 0: the digits lie far beyond the image.
    atlas->setProperty("0", "digits.png", 8, 16, "");
    EXPECT_FLOAT_EQ(CellOf(label, 0), -1);
}

TEST_F(TextAtlasTest, AnAtlasShowsItsStringAsItIsAndFitsASetSize) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    TextAtlas* atlas = TextAtlas::create();
    // A character map has no letters to show a translation with.
    atlas->setProperty("STRID_CORE_GENERIC_HOLDSHORT", "digits.png", 8, 16, ".");
    EXPECT_EQ(atlas->getLabelRenderer()->getString(), "STRID_CORE_GENERIC_HOLDSHORT");
    atlas->setProperty("12", "digits.png", 8, 16, ".");
    atlas->ignoreContentAdaptWithSize(false);
    atlas->setContentSize(Size(32, 32));
    Draw(atlas);
    EXPECT_FLOAT_EQ(atlas->getLabelRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(atlas->getLabelRenderer()->getScaleY(), 2);
    EXPECT_FLOAT_EQ(atlas->getLabelRenderer()->getPosition().x, 16);
    EXPECT_FLOAT_EQ(atlas->getLabelRenderer()->getPosition().y, 16);

    auto* copy = dynamic_cast<TextAtlas*>(atlas->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "12");
    EXPECT_EQ(copy->getCharMapFileName(), "digits.png");
    EXPECT_FLOAT_EQ(CellOf(copy->getLabelRenderer(), 0), 24);
}

TEST_F(TextAtlasTest, ABitmapFontTextLooksWordsUpButNotNumbersOrRawText) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    TextBMFont* text = TextBMFont::create();
    EXPECT_EQ(text->getDescription(), "TextBMFont");
    text->setFntFile("");
    EXPECT_EQ(text->getFntFileName(), "");
    text->setFntFile(GridFont());
    struct Case {
        const char* given;
        bool raw;
        const char* shown;
    };
    const Case cases[] = {
        {"STRID_CORE_GENERIC_HOLDSHORT", false, "Hold"},
        {"STRID_CORE_GENERIC_HOLDSHORT", true, "STRID_CORE_GENERIC_HOLDSHORT"},
        {"STRID_NOT_IN_THE_TABLE", false, "STRID_NOT_IN_THE_TABLE"},
        {"1200", false, "1200"},
    };
    for (const Case& c : cases) {
        text->setString(c.given, c.raw);
        EXPECT_EQ(std::string(text->getLabelRenderer()->getString().c_str()), c.shown) << c.given;
        EXPECT_EQ(std::string(text->getString().c_str()), c.given) << c.given;
    }
    text->setString("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_FLOAT_EQ(text->getContentSize().width, 4 * kAdvance);
    // Compared with what the label shows, which is the looked-up word.
    text->setString("Hold");
    EXPECT_EQ(text->getString(), "STRID_CORE_GENERIC_HOLDSHORT");

    auto* copy = dynamic_cast<TextBMFont*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLabelRenderer()->getString(), "Hold");
    EXPECT_EQ(copy->getFntFileName(), text->getFntFileName());
}

TEST_F(TextAtlasTest, ALabelWithoutExtentKeepsScaleOneAndItsPlace) {
    TextBMFont* text = TextBMFont::create();
    text->setFntFile(GridFont());
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(40, 40));
    text->getLabelRenderer()->setPosition(Vec2(3, 4));
    text->getLabelRenderer()->setScale(2);
    Draw(text);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getPosition().x, 3);
    text->setString("ab", true);
    Draw(text);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getPosition().x, 20);
}

} // namespace

} // namespace PaloWidgetTests
