// Node transforms: local points to world space and back under position, anchor, rotation,
// rotational skew, skew and scale, nested; the change flags handed down the visit; normalized
// positions; and the colour and opacity cascade.
#include "SceneTestFixtures.h"

#include <gtest/gtest.h>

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
    if (point.x == x && point.y == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ") is not (" << x << ", " << y << ")";
}

struct ConversionCase {
    const char* label;
    std::function<void(Node* parent, Node* child)> arrange;
    Vec2 local;  // a point of the child
    Vec2 world;  // where it lands
};

TEST_F(NodeTransformTest, PointsConvertBetweenNodeAndWorldSpace) {
    const std::vector<ConversionCase> cases = {
        {"position only", [](Node*, Node* c) { c->setPositionXY(3, 4); }, {1, 1}, {4, 5}},
        {"the anchor lands on the position",
         [](Node*, Node* c) {
             c->setContentSize(Size(100, 40));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(200, 100);
         },
         {50, 20},
         {200, 100}},
        {"the corner sits half the size off",
         [](Node*, Node* c) {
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
             c->setPositionXY(10, 0);
             c->setRotation(90);
         },
         {1, 0},
         {10, -1}},
        {"rotation about the anchor",
         [](Node*, Node* c) {
             c->setContentSize(Size(10, 10));
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPositionXY(5, 5);
             c->setRotation(180);
         },
         {0, 0},
         {10, 10}},
        {"scale about the anchor",
         [](Node*, Node* c) {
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
             p->setPositionXY(100, 100);
             p->setRotation(90);
             c->setPositionXY(10, 0);
         },
         {0, 0},
         {100, 90}},
        {"a scaled parent scales the child's offset",
         [](Node* p, Node* c) {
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
        const Vec2 back = child->convertToNodeSpace(test.world);
        EXPECT_NEAR(back.x, test.local.x, 1e-4f);
        EXPECT_NEAR(back.y, test.local.y, 1e-4f);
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
    EXPECT_NEAR(quat.z, -0.7071068f, 1e-6f);
    EXPECT_NEAR(quat.w, 0.7071068f, 1e-6f);
    node->setRotationSkewX(30);
    EXPECT_EQ(node->getRotationQuat().z, 0.0f) << "a rotational skew is not a rotation";
    Node* other = Node::create();
    other->setRotationQuat(quat);
    EXPECT_NEAR(other->getRotation(), 90.0f, 1e-4f);
    EXPECT_NEAR(other->getRotationSkewY(), 90.0f, 1e-4f);

    node->setScale(2);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    node->setScaleXY(1, 3);
    EXPECT_EQ(node->getScaleZ(), 2.0f);
}

TEST_F(NodeTransformTest, BoundingBoxSpansTheTurnedContent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 40));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPositionXY(200, 100);
    node->setRotation(90);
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
    root->setPositionXY(0, 0);
    child->setContentSize(Size::ZERO);
    Visit(root);
    EXPECT_EQ(child->mLastFlags, 0u) << "unchanged values change nothing";
    root->setPositionXY(4, 0);
    Visit(root);
    EXPECT_EQ(child->mLastFlags, Node::FLAGS_TRANSFORM_DIRTY) << "the parent's move reaches the child";
    EXPECT_EQ(child->getModelViewTransform().m[12], 4.0f);
    child->setContentSize(Size(1, 1));
    Visit(root);
    EXPECT_EQ(child->mLastFlags, Node::FLAGS_CONTENT_SIZE_DIRTY | Node::FLAGS_TRANSFORM_DIRTY);
}

TEST_F(NodeTransformTest, NormalizedPositionsFollowTheParentsSize) {
    Node* root = Node::create();
    root->setContentSize(Size(200, 100));
    Node* child = Node::create();
    root->addChild(child);
    child->setPositionNormalized(Vec2(0.5f, 0.25f));
    Visit(root);
    EXPECT_TRUE(PointIs(child->getPosition(), 100, 25));
    root->setContentSize(Size(400, 100));
    Visit(root);
    EXPECT_TRUE(PointIs(child->getPosition(), 200, 25)) << "a new parent size moves it";
    child->setPositionXY(1, 2);
    root->setContentSize(Size(800, 100));
    Visit(root);
    EXPECT_TRUE(PointIs(child->getPosition(), 1, 2)) << "a plain position leaves the normalized mode";

    // A root in normalized mode has no parent size to take; it keeps its position.
    Node* alone = Node::create();
    alone->setPositionXY(3, 4);
    alone->setPositionNormalized(Vec2(0.5f, 0.5f));
    Visit(alone);
    EXPECT_TRUE(PointIs(alone->getPosition(), 3, 4));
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
    node->setPositionXY(20, 0);
    EXPECT_TRUE(PointIs(node->convertToWorldSpace(Vec2(0, 0)), 20, 5));
    node->setAdditionalTransform(nullptr);
    EXPECT_TRUE(PointIs(node->convertToWorldSpace(Vec2(0, 0)), 20, 0));
}

struct CascadeCase {
    const char* label;
    bool cascade;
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
        parent->addChild(child);
        EXPECT_EQ(child->getDisplayedOpacity(), test.expectedOpacity);
        EXPECT_EQ(child->getDisplayedColor(), test.expectedColor);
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
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    leaf->setOpacity(128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 32);
}

TEST_F(NodeTransformTest, CameraMaskReachesTheSubtree) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setCameraMask(4, false);
    EXPECT_EQ(child->getCameraMask(), 1);
    root->setCameraMask(6);
    EXPECT_EQ(child->getCameraMask(), 6);
}

} // namespace
} // namespace PaloSceneTests
