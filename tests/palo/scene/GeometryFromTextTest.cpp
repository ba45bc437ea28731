// Points, sizes and rectangles read from braced text: the well-formed forms, spaces, and every
// way a sheet's text can be malformed, which must give the zero value.
#include "palo/scene/GeometryFromText.h"

#include <gtest/gtest.h>

namespace {

// Feeds tables of text to the geometry parsers through two parameterised suites. Each pair text
// goes through the splitter and then through both the point and the size reader, which must agree
// on the numbers. Rectangle texts go through their reader alone, where a malformed part shows only
// as four zeros.
struct PairCase {
    const char* text;
    // Tells whether the text splits into two fields, not whether they are numbers: "{x,y}" splits,
    // yet reads as 0, 0.
    bool ok;
    float a, b;
};

class BracedPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(BracedPairTest, ReadsTwoFieldsOrGivesZero) {
    const PairCase& c = GetParam();
    // The old entry shows that the splitter replaces the contents: success must leave 2 fields,
    // not 3, and failure 0.
    kelvstl::vector<kelvstl::string> fields{"stale"};
    EXPECT_EQ(palo2d::splitBracedPair(c.text, fields), c.ok) << c.text;
    EXPECT_EQ(fields.size(), c.ok ? 2u : 0u) << "a failed split leaves nothing behind";
    const palo2d::Vec2 point = palo2d::PointFromString(c.text);
    const palo2d::Size size = palo2d::SizeFromString(c.text);
    EXPECT_FLOAT_EQ(point.x, c.a) << c.text;
    EXPECT_FLOAT_EQ(point.y, c.b) << c.text;
    EXPECT_FLOAT_EQ(size.width, c.a) << c.text;
    EXPECT_FLOAT_EQ(size.height, c.b) << c.text;
}

// Text before or after the braces is ignored, as in "lead{7,8}". An empty field, a third field, a
// nested brace, or braces that are missing or in the wrong order all fail the split.
INSTANTIATE_TEST_SUITE_P(
    Texts, BracedPairTest,
    ::testing::Values(PairCase{"{3,4}", true, 3, 4}, PairCase{"{ 3.5 , -4 }", true, 3.5f, -4},
                      PairCase{"{1,2} trailing", true, 1, 2}, PairCase{"lead{7,8}", true, 7, 8},
                      PairCase{"{1.123456789,2}", true, 1.1234567f, 2}, PairCase{"{x,y}", true, 0, 0},
                      PairCase{"", false, 0, 0}, PairCase{"{}", false, 0, 0}, PairCase{"{1}", false, 0, 0},
                      PairCase{"{1,2,3}", false, 0, 0}, PairCase{"{,2}", false, 0, 0}, PairCase{"{1,}", false, 0, 0},
                      PairCase{"{{1,2}}", false, 0, 0}, PairCase{"}1,2{", false, 0, 0}, PairCase{"{1,2", false, 0, 0},
                      PairCase{"1,2}", false, 0, 0}, PairCase{"{1,{2}", false, 0, 0}));

// There is no success flag, since the reader returns only a rectangle; a malformed text cannot be
// told from a genuine all-zero one.
struct RectCase {
    const char* text;
    float x, y, w, h;
};

class RectTextTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectTextTest, ReadsCornerAndSizeOrGivesZero) {
    const RectCase& c = GetParam();
    const palo2d::Rect rect = palo2d::RectFromString(c.text);
    EXPECT_FLOAT_EQ(rect.origin.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(rect.origin.y, c.y) << c.text;
    EXPECT_FLOAT_EQ(rect.size.width, c.w) << c.text;
    EXPECT_FLOAT_EQ(rect.size.height, c.h) << c.text;
}

// One bad part clears the whole rectangle: "{{1,2},{30}}" gives 0, 0, 0, 0 and does not keep the
// corner 1, 2. The comma between the two pairs is required, while text after the last brace is
// accepted.
INSTANTIATE_TEST_SUITE_P(Texts, RectTextTest,
                         ::testing::Values(RectCase{"{{1,2},{30,40}}", 1, 2, 30, 40},
                                           RectCase{"{{1, 2}, {30, 40}}", 1, 2, 30, 40},
                                           RectCase{"{{-5,0.25},{8,9}} and more", -5, 0.25f, 8, 9},
                                           RectCase{"", 0, 0, 0, 0}, RectCase{"{{1,2},{30,40}", 0, 0, 0, 0},
                                           RectCase{"{{1,2}{30,40}}", 0, 0, 0, 0},
                                           RectCase{"{{1,2,3},{30,40}}", 0, 0, 0, 0},
                                           RectCase{"{{1,2},{30}}", 0, 0, 0, 0}, RectCase{"{1,2},{30,40}}", 0, 0, 0, 0},
                                           RectCase{"}}}{{{", 0, 0, 0, 0}, RectCase{"{{,2},{30,40}}", 0, 0, 0, 0},
                                           RectCase{"{{1,2},{{30,40}}}", 0, 0, 0, 0}));

} // namespace
