// A node hung on a bone follows the bone's world matrix without any change to its own position.
#include "palo/runtime/Mat4.h"
#include "palo/scene3d/AttachNode.h"
#include "palo/scene3d/Bundle3DData.h"
#include "palo/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

namespace PaloScene3dTests {
namespace {

TEST(AttachNodeTest, TheTransformFollowsTheBone) {
    palo2d::NodeDatas records;
    auto* root = new palo2d::NodeData();
    root->id = "hand";
    // The matrix is column-major, so the translation sits in m[12], m[13] and m[14], which are the
    // elements checked below.
    palo2d::Mat4::createTranslation(0, 5, 0, &root->transform);
    records.skeleton.push_back(root);
    palo2d::Skeleton3D* skeleton = palo2d::Skeleton3D::create(records.skeleton);
    ASSERT_NE(skeleton, nullptr);
    skeleton->retain();
    palo2d::Bone3D* hand = skeleton->getBoneByName("hand");

    palo2d::Node* sprite = palo2d::Node::create();
    sprite->retain();
    sprite->setPosition3D(palo2d::Vec3(100, 0, 0));
    palo2d::AttachNode* attachment = palo2d::AttachNode::create(hand);
    ASSERT_NE(attachment, nullptr);
    attachment->setPosition3D(palo2d::Vec3(1, 0, 0));
    sprite->addChild(attachment);

    // Bone matrices are refreshed by this call, so it has to come before the world transform is
    // read, both here and after the animation value is set. The expected x is 100 from the sprite
    // plus 1 from the attachment, and the 5 in y comes from the bone alone.
    skeleton->updateBoneMatrix();
    palo2d::Mat4 world = attachment->getNodeToWorldTransform();
    EXPECT_FLOAT_EQ(world.m[12], 101.0f);
    EXPECT_FLOAT_EQ(world.m[13], 5.0f);

    // The animated translation replaces the bone's initial (0, 5, 0) and is not added to it: y
    // becomes 9, not 14.
    const float raised[3] = {0, 9, 2};
    int tag = 0;
    hand->setAnimationValue(raised, nullptr, nullptr, &tag, 1.0f);
    skeleton->updateBoneMatrix();
    world = attachment->getNodeToWorldTransform();
    EXPECT_FLOAT_EQ(world.m[12], 101.0f);
    EXPECT_FLOAT_EQ(world.m[13], 9.0f);
    EXPECT_FLOAT_EQ(world.m[14], 2.0f);
    EXPECT_FLOAT_EQ(attachment->getPosition3D().y, 0.0f) << "the node's own position is untouched";
    sprite->release();
    skeleton->release();
}

} // namespace
} // namespace PaloScene3dTests
