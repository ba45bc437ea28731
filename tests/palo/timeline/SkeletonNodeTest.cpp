// Timeline bones and skeletons drawn into the 64 x 64 pbuffer: a skeleton draws the racks of all
// its visible bones as one draw call, beside its own cross, and the skins of all bones in one
// order of local Z, whatever the branch; a hidden bone hides its branch. Bones sort their children
// into bones and skins, and a skeleton knows its bones by name until it goes.
#include "TimelineGlFixture.h"

#include "palo/runtime/AutoreleasePool.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/TextureProtocol.h"
#include "palo/timeline/BoneNode.h"
#include "palo/timeline/SkeletonNode.h"

#include <string>
#include <vector>

namespace {

using palostudio::timeline::BoneNode;
using palostudio::timeline::SkeletonNode;

BoneNode* NamedBone(const char* name) {
    BoneNode* bone = BoneNode::create();
    bone->setName(name);
    return bone;
}

// A square skin of one colour, drawn by a draw node around its origin.
palo2d::DrawNode* SquareSkin(float half, const palo2d::Color4F& colour) {
    palo2d::DrawNode* skin = palo2d::DrawNode::create();
    const palo2d::Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    skin->drawPolygon(corners, 4, colour, 0.0f, colour);
    return skin;
}

// A skin that takes a blend pair, as sprites do.
class SkinWithBlend : public palo2d::Node, public palo2d::BlendProtocol {
public:
    static SkinWithBlend* create() {
        auto* skin = new SkinWithBlend();
        skin->autorelease();
        return skin;
    }
    void setBlendFunc(const palo2d::BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const palo2d::BlendFunc& getBlendFunc() const override { return mBlendFunc; }

private:
    palo2d::BlendFunc mBlendFunc{1, 0};
};

using SkeletonNodeTest = PaloTimelineTests::TimelineGlTest;

TEST_F(SkeletonNodeTest, AllRacksOfASkeletonAreOneDrawCallBesideItsCross) {
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(palo2d::Vec2(8, 8));
    BoneNode* arm = NamedBone("arm");
    BoneNode* hand = NamedBone("hand");
    BoneNode* leg = NamedBone("leg");
    skeleton->addChild(arm);
    arm->addChild(hand);
    skeleton->addChild(leg);
    arm->setRotation(-45.0f);
    hand->setPosition(palo2d::Vec2(30, 0));
    leg->setPosition(palo2d::Vec2(40, 0));
    for (BoneNode* bone : {arm, hand, leg}) bone->setDebugDrawColor(palo2d::Color4F(1, 0.5f, 0, 1));

    // The bones' own flags draw nothing inside a skeleton; only the skeleton's shows the racks.
    arm->setDebugDrawEnabled(true);
    DrawAndShoot(skeleton, "palo_timeline_skeleton_bone_flags");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 0u);

    skeleton->setDebugDrawEnabled(true);
    DrawAndShoot(skeleton, "palo_timeline_skeleton_racks");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u) << "the cross, and one batch for all three racks";
    EXPECT_EQ(mRenderer->getDrawnVertices(), 8u + 3 * 4);
    // The leg's rack runs along x from (48, 8) to (98, 8): orange at (60, 8), ground above it.
    EXPECT_TRUE(ColourWithin(60, 8, PaloSceneTests::Rgb{255, 127, 0}, 3));
    EXPECT_TRUE(ColourWithin(60, 30, PaloSceneTests::Rgb{51, 51, 51}, 3));

    // A hidden bone takes its branch out of the batch.
    arm->setVisible(false);
    DrawAndShoot(skeleton, "palo_timeline_skeleton_arm_hidden");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    EXPECT_EQ(mRenderer->getDrawnVertices(), 8u + 4);
}

TEST_F(SkeletonNodeTest, SkinsOfAllBranchesAreDrawnInOneOrderOfLocalZ) {
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(palo2d::Vec2(32, 32));
    BoneNode* branch = NamedBone("branch");
    BoneNode* joint = NamedBone("joint");
    BoneNode* deep = NamedBone("deep");
    BoneNode* front = NamedBone("front");
    // The first branch is visited last by the skeleton's walk; only the Z order puts it first.
    skeleton->addChild(branch);
    skeleton->addChild(front);
    branch->addChild(joint);
    joint->addChild(deep);
    // Deep in the first branch, yet below the second branch's bone.
    deep->setLocalZOrder(-1);
    front->addChild(SquareSkin(10, palo2d::Color4F(0, 0, 1, 1)));
    deep->addChild(SquareSkin(20, palo2d::Color4F(1, 0, 0, 1)));
    DrawAndShoot(skeleton, "palo_timeline_skeleton_skins");
    EXPECT_TRUE(ColourWithin(32, 32, PaloSceneTests::Rgb{0, 0, 255}, 3)) << "the front bone's skin is on top";
    EXPECT_TRUE(ColourWithin(48, 32, PaloSceneTests::Rgb{255, 0, 0}, 3));
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u) << "no rack drawn";

    // A hidden bone in the middle of a branch hides the visible bones below it.
    joint->setVisible(false);
    DrawAndShoot(skeleton, "palo_timeline_skeleton_branch_hidden");
    EXPECT_TRUE(ColourWithin(48, 32, PaloSceneTests::Rgb{51, 51, 51}, 3)) << "the hidden branch's skins are gone";
}

TEST_F(SkeletonNodeTest, BonesSortTheirChildrenAndTheSkeletonKnowsItsBonesByName) {
    SkeletonNode* skeleton = SkeletonNode::create();
    EXPECT_EQ(skeleton->getDebugDrawLength(), 20.0f);
    EXPECT_EQ(skeleton->getDebugDrawWidth(), 20.0f);
    BoneNode* bone = NamedBone("a");
    EXPECT_FALSE(bone->isDebugDrawEnabled());
    bone->setDebugDrawLength(12.9f);
    EXPECT_EQ(bone->getDebugDrawLength(), 12.0f);
    SkinWithBlend* skin = SkinWithBlend::create();
    BoneNode* child = NamedBone("b");
    bone->addChild(skin);
    bone->addChild(child);
    EXPECT_EQ(bone->getSkins(), (kelvstl::vector<palo2d::Node*>{skin}));
    EXPECT_EQ(bone->getChildBones(), (kelvstl::vector<BoneNode*>{child}));
    EXPECT_EQ(skin->getBlendFunc(), bone->getBlendFunc()) << "a skin takes the bone's blend pair";
    bone->setBlendFunc(palo2d::BlendFunc::ADDITIVE);
    EXPECT_EQ(skin->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);

    skeleton->addChild(bone);
    EXPECT_EQ(skeleton->getBoneNode("a"), bone);
    EXPECT_EQ(skeleton->getBoneNode("b"), child);
    EXPECT_EQ(child->getRootSkeleton(), skeleton);
    // A second bone of a taken name stays out of the map and of the drawing order.
    BoneNode* twin = NamedBone("a");
    skeleton->addChild(twin);
    EXPECT_EQ(skeleton->getBoneNode("a"), bone);
    EXPECT_EQ(twin->getRootSkeleton(), skeleton);
    // Renaming the twin leaves the holder of the name where it is; renaming the holder moves it.
    twin->setName("twin");
    EXPECT_EQ(skeleton->getBoneNode("a"), bone);
    EXPECT_EQ(skeleton->getBoneNode("twin"), nullptr);
    bone->setName("renamed");
    EXPECT_EQ(skeleton->getBoneNode("renamed"), bone);
    EXPECT_EQ(skeleton->getBoneNode("a"), nullptr);

    child->retain();
    bone->removeChild(child);
    EXPECT_EQ(skeleton->getBoneNode("b"), nullptr);
    EXPECT_EQ(child->getRootSkeleton(), nullptr);
    EXPECT_TRUE(bone->getChildBones().empty());
    child->release();

    // Skins A, B, A: showing A by name shows the first and third.
    BoneNode* holder = NamedBone("holder");
    palo2d::Node* skins[3] = {palo2d::Node::create(), palo2d::Node::create(), palo2d::Node::create()};
    skins[0]->setName("A");
    skins[1]->setName("B");
    skins[2]->setName("A");
    for (palo2d::Node* each : skins) holder->addSkin(each, false, true);
    for (palo2d::Node* each : skins) EXPECT_FALSE(each->isVisible());
    holder->displaySkin("A", true);
    EXPECT_TRUE(skins[0]->isVisible());
    EXPECT_FALSE(skins[1]->isVisible());
    EXPECT_TRUE(skins[2]->isVisible());
    EXPECT_EQ(holder->getVisibleSkinsRect().size.width, 0.0f) << "skins without a size give no rectangle";

    // Clearing a bone's children clears its lists, and the skeleton forgets the bones that left.
    skeleton->addChild(holder);
    holder->addChild(NamedBone("under holder"));
    ASSERT_NE(skeleton->getBoneNode("under holder"), nullptr);
    holder->removeAllChildren();
    EXPECT_TRUE(holder->getSkins().empty());
    EXPECT_TRUE(holder->getChildBones().empty());
    EXPECT_EQ(skeleton->getBoneNode("under holder"), nullptr);
}

TEST_F(SkeletonNodeTest, BonesOfADestroyedSkeletonHaveNoRootSkeleton) {
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->retain();
    BoneNode* bone = NamedBone("kept");
    bone->retain();
    skeleton->addChild(bone);
    ASSERT_EQ(bone->getRootSkeleton(), skeleton);
    bone->removeFromParentAndCleanup(true);
    skeleton->addChild(bone);
    EXPECT_EQ(bone->getRootSkeleton(), skeleton) << "a bone that rejoins is registered again";
    skeleton->release();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(bone->getRootSkeleton(), nullptr);
    bone->release();
}

} // namespace
