// Node transforms: local points to world space and back under position, anchor, rotation,
// rotational skew, skew and scale, nested; the change flags handed down the visit; normalized
// positions; and the colour and opacity cascade.
#include "SceneTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Color3B;
using palo2d::Node;
using palo2d::Size;
using palo2d::Vec2;

class NodeTransformTest : public SceneTest {};

::testing::AssertionResult PointIs(const Vec2& point, float x, float y) {
    // The comparison is exact, so it suits only results that floats hold without rounding, such as
    // 0.25 of 100. The failure text prints both points, which a bare true or false would not.
    if (point.x == x && point.y == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ") is not (" << x << ", " << y << ")";
}

struct ConversionCase {
    const char* label;
    // Called when the child has already been added to the parent, so a case may set up either node
    // or both.
    std::function<void(Node* parent, Node* child)> arrange;
    Vec2 local;  // a point of the child
    Vec2 world;  // where it lands
};

TEST_F(NodeTransformTest, PointsConvertBetweenNodeAndWorldSpace) {
    // Angles are in degrees and positive ones turn clockwise. The one-line cases work out as
    // follows: a skew of 45 along x moves (0, 10) by 10 times tan 45, to (10, 10); a rotational
    // skew of 30 turns only the y axis, taking (0, 10) to 10 times (sin 30, cos 30), or (5,
    // 8.660254).
    const std::vector<ConversionCase> cases = {
        {"position only", [](Node*, Node* c) { c->setPositionXY(3, 4); }, {1, 1}, {4, 5}},
        {"the anchor lands on the position",
         [](Node*, Node* c) {
             // The anchor is half of 100 by 40, the point (50, 20), and that point is what
             // setPositionXY places at (200, 100).
             c->setContentSize(Size(100, 40));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(200, 100);
         },
         {50, 20},
         {200, 100}},
        {"the corner sits half the size off",
         [](Node*, Node* c) {
             // With the same set-up the corner lies (50, 20) before the anchor, so it lands on
             // (200 - 50, 100 - 20).
             c->setContentSize(Size(100, 40));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(200, 100);
         },
         {0, 0},
         {150, 80}},
        {"an ignored anchor puts the corner on the position",
         [](Node*, Node* c) {
             c->setContentSize(Size(100, 40));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setIgnoreAnchorPointForPosition(true);
             c->setPositionXY(7, 9);
         },
         {0, 0},
         {7, 9}},
        {"rotation turns clockwise",
         [](Node*, Node* c) {
             // A quarter turn clockwise takes (1, 0) to (0, -1), and the position then adds 10 to
             // x.
             c->setPositionXY(10, 0);
             c->setRotation(90);
         },
         {1, 0},
         {10, -1}},
        {"rotation about the anchor",
         [](Node*, Node* c) {
             // Seen from the anchor at (5, 5) the corner is (-5, -5). Half a turn makes that (5,
             // 5), and the position brings it to (10, 10).
             c->setContentSize(Size(10, 10));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(5, 5);
             c->setRotation(180);
         },
         {0, 0},
         {10, 10}},
        {"scale about the anchor",
         [](Node*, Node* c) {
             // No position is set, so the anchor (5, 5) lands on the origin. The far corner is (5,
             // 5) away from it and scales to (10, 15).
             c->setContentSize(Size(10, 10));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setScaleXY(2, 3);
         },
         {10, 10},
         {10, 15}},
        {"skew along x",
         [](Node*, Node* c) { c->setSkewX(45); },
         {0, 10},
         {10, 10}},
        {"skew with an anchor keeps the anchor in place",
         [](Node*, Node* c) {
             // The point tested is the anchor itself. Its offset from the anchor is zero, so no
             // skew can move it from the position.
             c->setContentSize(Size(10, 10));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(100, 100);
             c->setSkewY(45);
         },
         {5, 5},
         {100, 100}},
        {"rotational skew turns one axis only",
         [](Node*, Node* c) { c->setRotationSkewX(30); },
         {0, 10},
         {5, 8.660254f}},
        {"a rotated parent carries its child",
         [](Node* p, Node* c) {
             // The parent's quarter turn takes the child's offset (10, 0) to (0, -10), which from
             // (100, 100) gives (100, 90).
             p->setPositionXY(100, 100);
             p->setRotation(90);
             c->setPositionXY(10, 0);
         },
         {0, 0},
         {100, 90}},
        {"a scaled parent scales the child's offset",
         [](Node* p, Node* c) {
             // The child's turn is counterclockwise and takes (1, 0) to (0, 1); its position makes
             // that (3, 5), and the parent's scale doubles the whole to (6, 10). Scaling before
             // the child's offset was added would give another point.
             p->setScale(2);
             c->setPositionXY(3, 4);
             c->setRotation(-90);
         },
         {1, 0},
         {6, 10}},
    };
    for (const ConversionCase& test : cases) {
        SCOPED_TRACE(test.label);
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        test.arrange(parent, child);
        const Vec2 world = child->convertToWorldSpace(test.local);
        EXPECT_NEAR(world.x, test.world.x, 1e-4f);
        EXPECT_NEAR(world.y, test.world.y, 1e-4f);
        // The way back starts from the expected world point, not from the one just computed, so an
        // error in the forward conversion cannot cancel out against the same error in the inverse.
        // Each case therefore needs a transform that can be inverted, with no scale of zero.
        const Vec2 back = child->convertToNodeSpace(test.world);
        EXPECT_NEAR(back.x, test.local.x, 1e-4f);
        EXPECT_NEAR(back.y, test.local.y, 1e-4f);
        // The affine getters must agree with the conversions above in both directions, so they are
        // held to the same expected points.
        const Vec2 affine = palo2d::PointApplyAffineTransform(test.local, child->getNodeToWorldAffineTransform());
        EXPECT_NEAR(affine.x, test.world.x, 1e-4f);
        EXPECT_NEAR(affine.y, test.world.y, 1e-4f);
        const Vec2 affineBack = palo2d::PointApplyAffineTransform(test.world, child->getWorldToNodeAffineTransform());
        EXPECT_NEAR(affineBack.x, test.local.x, 1e-4f);
        EXPECT_NEAR(affineBack.y, test.local.y, 1e-4f);
    }
}

TEST_F(NodeTransformTest, RotationKeepsItsQuaternionAndAnglesInStep) {
    Node* node = Node::create();
    node->setRotation(90);
    const palo2d::Quaternion quat = node->getRotationQuat();
    EXPECT_NEAR(quat.x, 0.0f, 1e-6f);
    EXPECT_NEAR(quat.y, 0.0f, 1e-6f);
    // A clockwise turn is negative about z. For 90 degrees the half angle is 45, which gives z as
    // -sin 45 and w as cos 45.
    EXPECT_NEAR(quat.z, -0.7071068f, 1e-6f);
    EXPECT_NEAR(quat.w, 0.7071068f, 1e-6f);
    // The two rotational skews now differ, 30 on x against 90 on y. No single rotation describes
    // that, so the quaternion gives up its turn.
    node->setRotationSkewX(30);
    EXPECT_EQ(node->getRotationQuat().z, 0.0f) << "a rotational skew is not a rotation";
    Node* other = Node::create();
    // The other direction: setting the quaternion must bring back the angle in degrees, on both
    // skew axes alike.
    other->setRotationQuat(quat);
    EXPECT_NEAR(other->getRotation(), 90.0f, 1e-4f);
    EXPECT_NEAR(other->getRotationSkewY(), 90.0f, 1e-4f);

    node->setScale(2);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    node->setScaleXY(1, 3);
    // setScale(2) set all three axes, while setScaleXY touched only x and y, so the depth keeps
    // its 2.
    EXPECT_EQ(node->getScaleZ(), 2.0f);
}

TEST_F(NodeTransformTest, BoundingBoxSpansTheTurnedContent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 40));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPositionXY(200, 100);
    node->setRotation(90);
    // The content turns about its centre at (200, 100), so 100 by 40 becomes 40 wide and 100 high.
    // The origin is then (200 - 20, 100 - 50).
    const palo2d::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 180, 1e-3f);
    EXPECT_NEAR(box.origin.y, 50, 1e-3f);
    EXPECT_NEAR(box.size.width, 40, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST_F(NodeTransformTest, TheVisitHandsDownWhatChanged) {
    RecordingNode* root = Make("root");
    RecordingNode* child = Make("child");
    root->addChild(child);
    Visit(root);
    EXPECT_EQ(child->mLastFlags, Node::FLAGS_TRANSFORM_DIRTY | Node::FLAGS_CONTENT_SIZE_DIRTY) << "new nodes";
    Visit(root);
    EXPECT_EQ(child->mLastFlags, 0u);
    // Both calls set the value the node already has. They must not mark it as changed, or the
    // visit would hand down flags for nothing.
    root->setPositionXY(0, 0);
    child->setContentSize(Size::ZERO);
    Visit(root);
    EXPECT_EQ(child->mLastFlags, 0u) << "unchanged values change nothing";
    root->setPositionXY(4, 0);
    Visit(root);
    EXPECT_EQ(child->mLastFlags, Node::FLAGS_TRANSFORM_DIRTY) << "the parent's move reaches the child";
    // In this matrix layout entries 12, 13 and 14 hold the translation, so entry 12 is the x the
    // child took over from its parent.
    EXPECT_EQ(child->getModelViewTransform().m[12], 4.0f);
    child->setContentSize(Size(1, 1));
    Visit(root);
    // A new size comes with the transform flag although nothing moved, since the anchor in points
    // depends on the size.
    EXPECT_EQ(child->mLastFlags, Node::FLAGS_CONTENT_SIZE_DIRTY | Node::FLAGS_TRANSFORM_DIRTY);
}

// The local transform against its definition: moved to the position, turned, scaled, with the
// anchor (in points) as the origin of the turn and the scale.
struct LocalTransformCase {
    const char* label;
    std::function<void(Node*)> arrange;
};

TEST_F(NodeTransformTest, TheLocalTransformIsTheProductOfItsParts) {
    // The cases vary the parts alone and together, with uneven and negative scales and turns about
    // x and y, so that a shortcut taken for plain nodes has to agree with the full product.
    // Rotational skews and skews are left out because the product below has no factor for them.
    const std::vector<LocalTransformCase> cases = {
        {"nothing", [](Node*) {}},
        {"position and depth", [](Node* n) { n->setPosition3D(palo2d::Vec3(3, -4, 2)); }},
        {"a turn about an anchor",
         [](Node* n) {
             n->setContentSize(Size(30, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.25f));
             n->setPositionXY(40, 7);
             n->setRotation(37);
         }},
        {"scale and turn about an anchor",
         [](Node* n) {
             n->setContentSize(Size(20, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPositionXY(-5, 11);
             n->setScaleXY(1.5f, -2);
             n->setScaleZ(3);
             n->setRotation(-123);
         }},
        {"a turn in three dimensions",
         [](Node* n) {
             n->setContentSize(Size(8, 6));
             n->setAnchorPoint(Vec2(1, 0.5f));
             n->setPosition3D(palo2d::Vec3(1, 2, 3));
             n->setScale(0.5f);
             n->setRotation3D(palo2d::Vec3(30, -45, 60));
         }},
        {"a turn about one other axis only", [](Node* n) { n->setRotation3D(palo2d::Vec3(0, 25, 0)); }},
        {"an ignored anchor",
         [](Node* n) {
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setIgnoreAnchorPointForPosition(true);
             n->setPositionXY(2, 3);
             n->setRotation(90);
         }},
    };
    for (const LocalTransformCase& test : cases) {
        SCOPED_TRACE(test.label);
        Node* node = Node::create();
        test.arrange(node);
        const Vec2 anchor = node->getAnchorPointInPoints();
        Vec2 position = node->getPosition();
        // With the anchor ignored, the position names the corner, so the anchor sits that much
        // further on. In the last case (2, 3) plus (5, 5) puts the centre of the turn at (7, 8).
        if (node->isIgnoreAnchorPointForPosition()) position = Vec2(position.x + anchor.x, position.y + anchor.y);
        palo2d::Mat4 moved, turned, scaled, fromAnchor, movedAndTurned, withScale, expected;
        palo2d::Mat4::createTranslation(position.x, position.y, node->getPositionZ(), &moved);
        palo2d::Mat4::createRotation(node->getRotationQuat(), &turned);
        // Only the scale entries are written; the rest, including the 1 in the last corner, comes
        // from a new matrix starting out as the identity.
        scaled.m[0] = node->getScaleX();
        scaled.m[5] = node->getScaleY();
        scaled.m[10] = node->getScaleZ();
        palo2d::Mat4::createTranslation(-anchor.x, -anchor.y, 0, &fromAnchor);
        // The factors apply to a point from right to left: the anchor is moved to the origin, then
        // the point is scaled, turned and moved to the position. Swapping scale and turn would
        // change the result for uneven scales, and leaving out the anchor step would turn about
        // the corner.
        palo2d::Mat4::multiply(moved, turned, &movedAndTurned);
        palo2d::Mat4::multiply(movedAndTurned, scaled, &withScale);
        palo2d::Mat4::multiply(withScale, fromAnchor, &expected);
        const palo2d::Mat4& actual = node->getNodeToParentTransform();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "entry " << i;

        // The turn itself: the half angles' sines and cosines, about x, then y, then z.
        const palo2d::Vec3 degrees = node->getRotation3D();
        const float half = 0.5f * 3.14159265358979f / 180.0f;
        const float sx = std::sin(degrees.x * half), cx = std::cos(degrees.x * half);
        const float sy = std::sin(degrees.y * half), cy = std::cos(degrees.y * half);
        // Only z is negated, because the node's turn in the plane counts clockwise as positive.
        // With a turn of 37 alone, x and y are zero and z is sin(-18.5 degrees), about -0.317,
        // with w about 0.948.
        const float sz = std::sin(-degrees.z * half), cz = std::cos(-degrees.z * half);
        const palo2d::Quaternion quat = node->getRotationQuat();
        EXPECT_NEAR(quat.x, sx * cy * cz - cx * sy * sz, 1e-6f);
        EXPECT_NEAR(quat.y, cx * sy * cz + sx * cy * sz, 1e-6f);
        EXPECT_NEAR(quat.z, cx * cy * sz - sx * sy * cz, 1e-6f);
        EXPECT_NEAR(quat.w, cx * cy * cz + sx * sy * sz, 1e-6f);
    }
}

TEST_F(NodeTransformTest, AChangeAfterACleanFrameReachesEveryNodeBelowIt) {
    RecordingNode* root = Make("root");
    RecordingNode* child = Make("child");
    RecordingNode* grandchild = Make("grandchild");
    root->addChild(child);
    child->addChild(grandchild);
    child->setPositionXY(10, 0);
    grandchild->setPositionXY(0, 5);
    // What the director's model-view stack holds while the grandchild draws, as drawing code
    // that reads it (and not the matrix it is handed) sees it.
    palo2d::Mat4 stackWhileDrawing;
    // The matrix is copied during the draw, since the visit restores the stack afterwards and a
    // later reading would show something else.
    grandchild->mOnDraw = [&] {
        stackWhileDrawing = mDirector->getMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    };
    // Compares the position with a tolerance but the stack exactly: the matrix on the stack must
    // be the node's own, not one computed a second time.
    auto expectGrandchildAt = [&](float x, float y) {
        const palo2d::Mat4& world = grandchild->getModelViewTransform();
        EXPECT_NEAR(world.m[12], x, 1e-4f);
        EXPECT_NEAR(world.m[13], y, 1e-4f);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(stackWhileDrawing.m[i], world.m[i]) << "entry " << i;
    };
    // This has to be a copy. A reference would follow the stack, and the last comparison would
    // check the matrix against itself.
    const palo2d::Mat4 stackBefore =
        mDirector->getMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    Visit(root);
    // The first visit settles the new nodes; the second has nothing to update and must still put
    // the right matrix on the stack for the grandchild.
    Visit(root);
    expectGrandchildAt(10, 5);
    EXPECT_EQ(grandchild->mLastFlags, 0u) << "a clean frame";

    child->setRotation(90);
    Visit(root);
    // The turn takes the grandchild's offset (0, 5) to (5, 0), so it lands at x = 10 + 5 although
    // it was not touched itself.
    expectGrandchildAt(15, 0);
    EXPECT_EQ(grandchild->mLastFlags, Node::FLAGS_TRANSFORM_DIRTY) << "the middle node turned";
    Visit(root);
    expectGrandchildAt(15, 0);

    root->setPositionXY(100, 200);
    Visit(root);
    expectGrandchildAt(115, 200);
    grandchild->setPositionXY(0, 1);
    Visit(root);
    // Here only the grandchild changed, under two parents that are clean: 100 from the root, 10
    // from the child, and its new offset (0, 1) turned to (1, 0).
    expectGrandchildAt(111, 200);
    Visit(root);
    expectGrandchildAt(111, 200);
    EXPECT_EQ(grandchild->mLastFlags, 0u);

    const palo2d::Mat4& stackAfter = mDirector->getMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stackAfter.m[i], stackBefore.m[i]) << "the visit leaves the stack as it was";
}

TEST_F(NodeTransformTest, NormalizedPositionsFollowTheParentsSize) {
    Node* root = Node::create();
    root->setContentSize(Size(200, 100));
    Node* child = Node::create();
    root->addChild(child);
    child->setPositionNormalized(Vec2(0.5f, 0.25f));
    Visit(root);
    // Half of 200 and a quarter of 100. The fractions are chosen to come out exactly, as PointIs
    // allows no tolerance.
    EXPECT_TRUE(PointIs(child->getPosition(), 100, 25));
    root->setContentSize(Size(400, 100));
    Visit(root);
    EXPECT_TRUE(PointIs(child->getPosition(), 200, 25)) << "a new parent size moves it";
    child->setPositionXY(1, 2);
    // The parent's size changes again to show that the child no longer follows it; otherwise it
    // would move to (400, 25).
    root->setContentSize(Size(800, 100));
    Visit(root);
    EXPECT_TRUE(PointIs(child->getPosition(), 1, 2)) << "a plain position leaves the normalized mode";

    // A root in normalized mode has no parent size to take; it keeps its position.
    Node* alone = Node::create();
    alone->setPositionXY(3, 4);
    alone->setPositionNormalized(Vec2(0.5f, 0.5f));
    Visit(alone);
    EXPECT_TRUE(PointIs(alone->getPosition(), 3, 4));
    // The root is now 800 by 100, so the halves kept since before the node had a parent come out
    // as (400, 50).
    root->addChild(alone);
    Visit(root);
    EXPECT_TRUE(PointIs(alone->getPosition(), 400, 50)) << "applied once it has a parent";
}

TEST_F(NodeTransformTest, AnAdditionalTransformFollowsTheNodesOwn) {
    Node* node = Node::create();
    node->setPositionXY(10, 0);
    palo2d::Mat4 extra;
    palo2d::Mat4::createTranslation(0, 5, 0, &extra);
    node->setAdditionalTransform(&extra);
    EXPECT_TRUE(PointIs(node->convertToWorldSpace(Vec2(0, 0)), 10, 5));
    // The additional transform is not set again, yet the result still has its 5 in y: it has to
    // survive a change of the node's own position.
    node->setPositionXY(20, 0);
    EXPECT_TRUE(PointIs(node->convertToWorldSpace(Vec2(0, 0)), 20, 5));
    node->setAdditionalTransform(nullptr);
    EXPECT_TRUE(PointIs(node->convertToWorldSpace(Vec2(0, 0)), 20, 0));
}

struct CascadeCase {
    const char* label;
    bool cascade;
    // The displayed opacity is the product of the two over 255, cut to a whole number: 128 times
    // 128 over 255 is 64.25, so 64. Colours work the same way for each channel.
    uint8_t parentOpacity, childOpacity, expectedOpacity;
    Color3B parentColor, childColor, expectedColor;
};

TEST_F(NodeTransformTest, ColourAndOpacityCascadeWhenEnabled) {
    const std::vector<CascadeCase> cases = {
        {"half of half", true, 128, 128, 64, {255, 128, 0}, {128, 255, 255}, {128, 128, 0}},
        {"full parent", true, 255, 77, 77, {255, 255, 255}, {1, 2, 3}, {1, 2, 3}},
        {"no cascade", false, 128, 128, 128, {0, 0, 0}, {10, 20, 30}, {10, 20, 30}},
        {"transparent parent", true, 0, 255, 0, {0, 255, 0}, {255, 255, 255}, {0, 255, 0}},
    };
    for (const CascadeCase& test : cases) {
        SCOPED_TRACE(test.label);
        Node* parent = Node::create();
        Node* child = Node::create();
        child->setOpacity(test.childOpacity);
        child->setColor(test.childColor);
        parent->setCascadeOpacityEnabled(test.cascade);
        parent->setCascadeColorEnabled(test.cascade);
        parent->setOpacity(test.parentOpacity);
        parent->setColor(test.parentColor);
        // The child joins when the parent's values are already set, so adding it must be enough to
        // give it the displayed values.
        parent->addChild(child);
        EXPECT_EQ(child->getDisplayedOpacity(), test.expectedOpacity);
        EXPECT_EQ(child->getDisplayedColor(), test.expectedColor);
        // The cascade changes only what is displayed. The child's own opacity has to stay, or
        // switching the cascade off below could not bring it back.
        EXPECT_EQ(child->getOpacity(), test.childOpacity);
        // Adding to a cascading node and setting on it give the same answer.
        Node* late = Node::create();
        late->setOpacity(test.childOpacity);
        parent->addChild(late);
        EXPECT_EQ(late->getDisplayedOpacity(), test.expectedOpacity);
        parent->setCascadeOpacityEnabled(false);
        parent->setCascadeColorEnabled(false);
        EXPECT_EQ(child->getDisplayedOpacity(), test.childOpacity) << "disabling hands down full opacity";
        EXPECT_EQ(child->getDisplayedColor(), test.childColor);
    }
}

TEST_F(NodeTransformTest, CascadeReachesGrandchildrenThroughCascadingNodes) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setCascadeOpacityEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    middle->setOpacity(128);
    root->setOpacity(128);
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    // The root's 128 reaches the leaf only through the middle node, which shows 64 and hands that
    // on because its own cascade is enabled. The leaf is at full opacity and so shows 64 too.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    leaf->setOpacity(128);
    // The leaf multiplies with what the middle node displays, not with what it was set to: 128
    // times 64 over 255 is 32, where the middle's own 128 would give 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 32);
}

TEST_F(NodeTransformTest, CameraMaskReachesTheSubtree) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setCameraMask(4, false);
    // The false keeps the mask on the root, so the child still has the default mask of 1. Without
    // the argument, as below, the subtree is included.
    EXPECT_EQ(child->getCameraMask(), 1);
    root->setCameraMask(6);
    EXPECT_EQ(child->getCameraMask(), 6);
}

} // namespace
} // namespace PaloSceneTests
