// The label's layout with the grid bitmap font (8 x 16 boxes, 1 right of and 2 below the pen,
// advance 10, lines 20 apart): where lines break by word and by character (a line exactly as
// wide as the limit stays whole), the width of each line, alignment offsets per line and for the
// block, line heights at a scaled bitmap-font size, and the cut of glyphs to a box that is lower
// than the text.
#include "LabelTestFixtures.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/scene/SpriteBatchNode.h"

namespace PaloSceneTests {
namespace {

using palo2d::Label;
using palo2d::TextHAlignment;
using palo2d::TextVAlignment;

class LabelLayoutTest : public LabelGlTest {};

// The line index of each unit of the text (-1 for units without a drawn glyph).
std::vector<int> LinesOfLetters(const Label& label, size_t count) {
    std::vector<int> lines;
    for (size_t i = 0; i < count; ++i) {
        const Label::LetterInfo& info = label.getLettersInfo()[i];
        lines.push_back(info.valid ? info.lineIndex : -1);
    }
    return lines;
}

TEST_F(LabelLayoutTest, LinesBreakWhereTheBoxEnds) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        bool byCharacter;
        std::vector<int> lines;     // line of each unit
        std::vector<float> widths;  // width of each line
    };
    const Case cases[] = {
        // The last letter's box ends at 69: a limit of 69 keeps the line, 68 breaks before the
        // word.
        {"exactly as wide", "aaa aaa", 69, false, {0, 0, 0, 0, 0, 0, 0}, {70}},
        {"one short", "aaa aaa", 68, false, {0, 0, 0, 0, 1, 1, 1}, {40, 30}},
        {"no box", "aaa aaa", 0, false, {0, 0, 0, 0, 0, 0, 0}, {70}},
        {"line feeds without a box", "aa\naaa", 0, false, {0, 0, -1, 1, 1, 1}, {20, 30}},
        {"by character", "aaaaa", 29, true, {0, 0, 0, 1, 1}, {30, 20}},
        // A word wider than the box is cut into tokens of the units before the first one that
        // crosses the width; a token starting a line stays there.
        {"a word wider than the box", "aaaaaaaa", 35, false, {0, 0, 0, 1, 1, 1, 2, 2}, {30, 30, 20}},
        // An address wider than the box is cut after the last slash on the line, not inside
        // the word after it; a slash before a digit keeps its number with it.
        {"an address wider than the box", "aa/aaaaa", 55, false, {0, 0, 0, 1, 1, 1, 1, 1}, {30, 50}},
        {"a slash before a digit", "aa/1aaaa", 55, false, {0, 0, 0, 0, 0, 1, 1, 1}, {50, 30}},
        // Each CJK unit is a token of its own, even when breaking by word.
        {"CJK", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x80\xE4\xBA\x8C", 25, false, {0, 0, 1, 1}, {20, 20}},
        // A katakana word moves to the next line whole; one wider than the line is cut between
        // its letters where the line breaker allows, never before a long vowel mark.
        {"a katakana word whole", "a \xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6", 35, false, {0, 0, 1, 1, 1}, {20, 30}},
        {"a katakana word with the ideograph before it", "\xE3\x82\xA2\xE4\xB8\x80\xE3\x82\xA2\xE3\x82\xA4", 35, false, {0, 1, 1, 1}, {10, 30}},
        {"a katakana word wider than the line", "\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6\xE3\x82\xA8", 35, false, {0, 0, 0, 1}, {30, 10}},
        {"no line starts with a long vowel mark", "\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6\xE3\x83\xBC", 35, false, {0, 0, 1, 1}, {20, 20}},
        // A space never breaks the line, even when it sticks out of the box.
        {"space past the box", "aa aa", 25, false, {0, 0, 0, 1, 1}, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = GridLabel(c.text);
        ASSERT_NE(label, nullptr);
        label->setDimensions(c.width, 0);
        label->setLineBreakWithoutSpace(c.byCharacter);
        label->updateContent();
        EXPECT_EQ(LinesOfLetters(*label, c.lines.size()), c.lines);
        EXPECT_EQ(std::vector<float>(label->getLinesWidth().begin(), label->getLinesWidth().end()), c.widths);
        EXPECT_EQ(label->getNumberOfLines(), static_cast<int>(c.widths.size()));
        EXPECT_FLOAT_EQ(label->getTextDesiredHeight(), kLineHeight * static_cast<float>(c.widths.size()));
        float longest = 0;
        for (float w : c.widths) longest = std::max(longest, w);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width > 0 ? c.width : longest);
    }
}

TEST_F(LabelLayoutTest, LettersSitAtTheirPenPositions) {
    Label* label = GridLabel("ab\n\bcd");
    ASSERT_NE(label, nullptr);
    label->updateContent();
    const auto& infos = label->getLettersInfo();
    // Glyph boxes start 1 right of and 2 below the pen; the second line's pen is 20 lower.
    EXPECT_FLOAT_EQ(infos[0].positionX, 1);
    EXPECT_FLOAT_EQ(infos[0].positionY, -2);
    EXPECT_FLOAT_EQ(infos[1].positionX, 11);
    // After a backspace the next letter is drawn without moving the pen: c and d overlap.
    EXPECT_FALSE(infos[3].valid);
    EXPECT_FLOAT_EQ(infos[4].positionX, 1);
    EXPECT_FLOAT_EQ(infos[4].positionY, -22);
    EXPECT_FLOAT_EQ(infos[5].positionX, 1);
    EXPECT_EQ(label->getLinesWidth()[1], 10);
    // Two glyphs on each line, the line feed and the backspace make no quad.
    EXPECT_EQ(label->getBatchNodes()[0]->getTextureAtlas()->getTotalQuads(), 4);
}

TEST_F(LabelLayoutTest, AlignmentMovesEachLineAndTheBlock) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float boxWidth, boxHeight;
        std::vector<float> offsets;
        float offsetY;
    };
    // Lines of 20 and 40, 40 high together.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 100, 100, {0, 0}, 100},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 100, 100, {40, 30}, 70},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 100, 100, {80, 60}, 40},
        // Without a box the block is as wide as its longest line and as high as its lines.
        {TextHAlignment::CENTER, TextVAlignment::TOP, 0, 0, {10, 0}, 40},
        {TextHAlignment::RIGHT, TextVAlignment::CENTER, 0, 0, {20, 0}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.h)) + "/" + std::to_string(static_cast<int>(c.v)) + " box " +
                     std::to_string(c.boxWidth));
        Label* label = GridLabel("aa\naaaa");
        ASSERT_NE(label, nullptr);
        label->setDimensions(c.boxWidth, c.boxHeight);
        label->setAlignment(c.h, c.v);
        label->updateContent();
        EXPECT_EQ(std::vector<float>(label->getLinesOffsetX().begin(), label->getLinesOffsetX().end()), c.offsets);
        EXPECT_FLOAT_EQ(label->getLetterOffsetY(), c.offsetY);
        // The first quad's top-left corner is the letter's place plus both offsets.
        const palo2d::V3F_C4B_T2F_Quad& quad = label->getBatchNodes()[0]->getTextureAtlas()->getQuads()[0];
        EXPECT_FLOAT_EQ(quad.tl.vertices.x, 1 + c.offsets[0]);
        EXPECT_FLOAT_EQ(quad.tl.vertices.y, -2 + c.offsetY);
    }
}

TEST_F(LabelLayoutTest, LineHeightFollowsTheBitmapFontSize) {
    struct Case {
        float fontSize;
        float scale;
    };
    // The grid font is 20 large: its own size gives scale 1, 40 doubles every step.
    for (const Case c : {Case{0, 1}, Case{20, 1}, Case{40, 2}, Case{10, 0.5f}}) {
        SCOPED_TRACE(c.fontSize);
        Label* label = Label::create();
        ASSERT_TRUE(label->setBMFontFilePath(GridFont(), palo2d::Vec2::ZERO, c.fontSize));
        label->setString("ab\nab", true);
        label->updateContent();
        EXPECT_FLOAT_EQ(label->getBMFontScale(), c.scale);
        EXPECT_FLOAT_EQ(label->getTextDesiredHeight(), 2 * kLineHeight * c.scale);
        EXPECT_FLOAT_EQ(label->getLettersInfo()[4].positionX, (kAdvance + 1) * c.scale);
        EXPECT_FLOAT_EQ(label->getLettersInfo()[4].positionY, (-kLineHeight - 2) * c.scale);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 2 * kAdvance * c.scale);
    }
    // A negative size keeps the one set before.
    Label* label = Label::create();
    ASSERT_TRUE(label->setBMFontFilePath(GridFont(), palo2d::Vec2::ZERO, 40));
    ASSERT_TRUE(label->setBMFontFilePath(GridFont(), palo2d::Vec2::ZERO, -3));
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 40);
}

TEST_F(LabelLayoutTest, ABoxLowerThanTheTextCutsTheGlyphs) {
    struct Case {
        TextVAlignment v;
        std::vector<float> heights;  // of each letter's quad; 0 for none
    };
    // Three lines of one letter in a box 30 high: from the top, the first line whole, the
    // second cut at the box's lower edge, the third gone; from the bottom the other way round.
    const Case cases[] = {
        {TextVAlignment::TOP, {16, 8, 0}},
        {TextVAlignment::BOTTOM, {0, 8, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        Label* label = GridLabel("a\nb\nc");
        ASSERT_NE(label, nullptr);
        label->setDimensions(0, 30);
        label->setAlignment(TextHAlignment::LEFT, c.v);
        label->updateContent();
        palo2d::TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
        int quads = 0;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            const Label::LetterInfo& info = label->getLettersInfo()[i * 2];
            if (c.heights[i] == 0) {
                // A letter cut away keeps no slot that another letter's quad took.
                EXPECT_EQ(info.atlasIndex, -1) << i;
                continue;
            }
            ASSERT_GE(info.atlasIndex, 0);
            const palo2d::V3F_C4B_T2F_Quad& quad = atlas->getQuads()[info.atlasIndex];
            EXPECT_FLOAT_EQ(quad.tl.vertices.y - quad.bl.vertices.y, c.heights[i]) << i;
            EXPECT_LE(quad.tl.vertices.y, 30.0f);
            EXPECT_GE(quad.bl.vertices.y, 0.0f);
            ++quads;
        }
        EXPECT_EQ(atlas->getTotalQuads(), quads);
    }
}

TEST_F(LabelLayoutTest, SettersOnlyMarkTheLabelStaleWhenAValueChanges) {
    Label* label = GridLabel("abc");
    ASSERT_NE(label, nullptr);
    label->updateContent();
    label->setDimensions(0, 0);
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setLineBreakWithoutSpace(false);
    label->setString("abc", true);
    EXPECT_FALSE(label->isContentStale());
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::TOP);
    EXPECT_TRUE(label->isContentStale());
    // An empty text has no size and no quads.
    label->setString("", true);
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize().height, 0);
}

} // namespace
} // namespace PaloSceneTests
