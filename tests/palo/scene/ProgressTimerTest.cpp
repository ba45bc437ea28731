// The progress timer's sweep as vertices of a 16 x 16 sprite at 0, 25, 50, 75 and 100 percent,
// the progress action between two percentages, and its refusal of other targets.
#include "SpriteTestFixtures.h"
#include "palo/scene/ProgressTimer.h"
#include "palo/scene/Sprite.h"

#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::ProgressTimer;
using palo2d::Vec2;

// Compares the outline that a progress timer builds with the one worked out by hand for a 16 x 16
// sprite. An outline starts at the centre (8, 8) and the middle of the top edge (8, 16), goes
// clockwise through the corners passed so far and ends where the sweep meets the border, so 25
// percent ends at (16, 8). The parameterized test walks such rows, while the others take a timer
// from the same fixture to check points at the corners, colour, limits and the progress action.
struct SweepCase {
    float percentage;
    std::vector<Vec2> vertices;  // in the sprite's points
};

class ProgressTimerTest : public SpriteRecordingTest, public ::testing::WithParamInterface<SweepCase> {
protected:
    ProgressTimer* Timer() {
        palo2d::Sprite* sprite = palo2d::Sprite::createWithTexture(PlainTexture(16, 16));
        return ProgressTimer::create(sprite);
    }
};

TEST_P(ProgressTimerTest, SweepVertices) {
    const SweepCase& c = GetParam();
    ProgressTimer* timer = Timer();
    ASSERT_NE(timer, nullptr);
    timer->setPercentage(50.0f);  // a different count before, so the array is rebuilt
    timer->setPercentage(c.percentage);
    // An assertion that ends the test, because the loop reads as many vertices as the row lists
    // and must not run past the timer's array.
    ASSERT_EQ(timer->getVertexDataCount(), static_cast<int>(c.vertices.size()));
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        EXPECT_NEAR(timer->getVertexData()[i].vertices.x, c.vertices[i].x, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(timer->getVertexData()[i].vertices.y, c.vertices[i].y, 1e-3f) << "vertex " << i;
    }
}

// At 0 percent the end point falls on the start, so (8, 16) appears twice. At 100 percent there
// are seven vertices: centre, start, four corners and the end back at the start. 250 is limited to
// 100 and gives the same seven.
INSTANTIATE_TEST_SUITE_P(
    Percentages, ProgressTimerTest,
    ::testing::Values(SweepCase{0, {{8, 8}, {8, 16}, {8, 16}}},
                      SweepCase{25, {{8, 8}, {8, 16}, {16, 16}, {16, 8}}},
                      SweepCase{50, {{8, 8}, {8, 16}, {16, 16}, {16, 0}, {8, 0}}},
                      SweepCase{75, {{8, 8}, {8, 16}, {16, 16}, {16, 0}, {0, 0}, {0, 8}}},
                      SweepCase{100, {{8, 8}, {8, 16}, {16, 16}, {16, 0}, {0, 0}, {0, 16}, {8, 16}}},
                      SweepCase{250, {{8, 8}, {8, 16}, {16, 16}, {16, 0}, {0, 0}, {0, 16}, {8, 16}}}));

TEST_F(ProgressTimerTest, TheHitPointMovesAlongItsEdgeAndTheColourFollowsTheSprite) {
    ProgressTimer* timer = Timer();
    timer->setPercentage(12.5f);  // half way down the right half of the top edge's corner: (1, 1)
    // 12.5 percent is 45 degrees, exactly at the corner (16, 16). The corner then serves as the
    // end point and is not added a second time: centre, start, end.
    ASSERT_EQ(timer->getVertexDataCount(), 3);
    EXPECT_NEAR(timer->getVertexData()[2].vertices.x, 16.0f, 1e-3f);
    EXPECT_NEAR(timer->getVertexData()[2].vertices.y, 16.0f, 1e-3f);
    timer->setPercentage(37.5f);
    // 135 degrees, at the corner (16, 0): the corner (16, 16) has been passed and is listed before
    // the end point, which makes four.
    ASSERT_EQ(timer->getVertexDataCount(), 4);
    EXPECT_NEAR(timer->getVertexData()[3].vertices.x, 16.0f, 1e-3f);
    EXPECT_NEAR(timer->getVertexData()[3].vertices.y, 0.0f, 1e-3f);
    // The vertices already exist here, so the new colour has to be written into them without a
    // change of percentage.
    timer->setColor(palo2d::Color3B(10, 20, 30));
    EXPECT_EQ(timer->getVertexData()[0].colors.g, 20);
    EXPECT_EQ(timer->getColor().b, 30);
    timer->setPercentage(-5.0f);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
}

TEST_F(ProgressTimerTest, TheProgressActionMovesThePercentage) {
    ProgressTimer* timer = Timer();
    timer->setPercentage(20.0f);
    palo2d::ProgressTo* action = palo2d::ProgressTo::create(2.0f, 80.0f);
    action->startWithTarget(timer);
    action->update(0.5f);
    // Half of the way from 20 to 80: 20 + 60 x 0.5.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50.0f);
    EXPECT_EQ(action->reverse(), nullptr);
    palo2d::ProgressTo* copy = action->clone();
    // The copy takes its start from the timer when it is started, now 50, and shares only the
    // duration and the end value with the original.
    copy->startWithTarget(timer);
    copy->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80.0f);
    // Any other node is left alone.
    palo2d::Node* plain = palo2d::Node::create();
    plain->setPositionXY(3, 4);
    palo2d::ProgressTo* other = palo2d::ProgressTo::create(1.0f, 60.0f);
    other->startWithTarget(plain);
    // A plain node has no percentage; the action must see this by itself and change nothing.
    other->update(0.5f);
    EXPECT_EQ(plain->getPosition().x, 3.0f);
}

} // namespace
} // namespace PaloSceneTests
