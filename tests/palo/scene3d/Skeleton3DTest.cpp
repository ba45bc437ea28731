// The bone tree of a skinned model and the palette its skin builds: bone order, blending of the
// states animations leave, world matrices from the roots down, and palette rows against
// reference matrices.
#include "palo/runtime/Mat4.h"
#include "palo/scene3d/Bundle3DData.h"
#include "palo/scene3d/MeshSkin.h"
#include "palo/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PaloScene3dTests {
namespace {

using palo2d::Mat4;

// A node record; the caller's records own it once appended.
palo2d::NodeData* BoneRecord(const char* id, const Mat4& transform, std::initializer_list<palo2d::NodeData*> children) {
    // Nested calls build the children first, so a whole subtree can be written as one expression;
    // the list's order becomes the record's child order, which the bone order test relies on.
    auto* node = new palo2d::NodeData();
    node->id = id;
    node->transform = transform;
    for (palo2d::NodeData* child : children) node->children.push_back(child);
    return node;
}

Mat4 Translation(float x, float y, float z) {
    Mat4 m;
    Mat4::createTranslation(x, y, z, &m);
    return m;
}

::testing::AssertionResult SameMatrix(const Mat4& seen, const Mat4& expected) {
    // The tolerance is absolute, 1e-5 per entry, which suits the small offsets and turns used
    // here; the message names the first entry that differs.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(seen.m[i] - expected.m[i]) > 1e-5f) {
            return ::testing::AssertionFailure() << "entry " << i << " is " << seen.m[i] << ", not " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// A root "hip" at (0, 1, 0) with children "thigh" at (1, 0, 0) and "arm" at (0, 0, 2), and a
// second root "tail"; "thigh" is named twice.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRecords.skeleton.push_back(BoneRecord("hip", Translation(0, 1, 0),
                                               {BoneRecord("thigh", Translation(1, 0, 0), {}),
                                                BoneRecord("arm", Translation(0, 0, 2), {})}));
        mRecords.skeleton.push_back(BoneRecord("thigh", Translation(5, 5, 5), {}));
        mSkeleton = palo2d::Skeleton3D::create(mRecords.skeleton);
        ASSERT_NE(mSkeleton, nullptr);
        // This reference keeps the skeleton for the whole test and is the one TearDown gives back.
        mSkeleton->retain();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed, and then the pointer is still
        // null.
        if (mSkeleton) mSkeleton->release();
    }

    palo2d::NodeDatas mRecords;
    palo2d::Skeleton3D* mSkeleton = nullptr;
};

// Children come before their parent: hip's two children take 0 and 1 in record order, hip itself
// 2, and the second root 3. Code that walks bones by index therefore meets a child before its
// parent, which is why world matrices need a separate pass from the roots.
TEST_F(SkeletonTest, BonesFollowTheirSubtreesAndNamesFindTheFirst) {
    ASSERT_EQ(mSkeleton->getBoneCount(), 4u);
    const char* order[] = {"thigh", "arm", "hip", "thigh"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mSkeleton->getBoneByIndex(i)->getName(), order[i]) << i;
    ASSERT_EQ(mSkeleton->getRootCount(), 2u);
    EXPECT_EQ(mSkeleton->getRootBone(0), mSkeleton->getBoneByIndex(2));
    // Bones 0 and 3 share this name. The lookup must give 0, the one whose parent is hip, and not
    // the root at 3.
    EXPECT_EQ(mSkeleton->getBoneByName("thigh"), mSkeleton->getBoneByIndex(0));
    EXPECT_EQ(mSkeleton->getBoneByName("thigh")->getParentBone(), mSkeleton->getBoneByIndex(2));
    // Names match whole; a prefix finds nothing.
    EXPECT_EQ(mSkeleton->getBoneByName("thig"), nullptr);
    // At rest the world matrices chain the rest poses.
    mSkeleton->updateBoneMatrix();
    EXPECT_TRUE(SameMatrix(mSkeleton->getBoneByName("arm")->getWorldMat(), Translation(0, 1, 2)));
}

TEST_F(SkeletonTest, BlendStatesFoldIntoTheLocalMatrix) {
    // Sine and cosine of 45 degrees, so the quaternion (0, 0, half, half) is a quarter turn about
    // z.
    const float half = std::sqrt(0.5f);
    struct State {
        float trans[3];
        float rot[4];
        float scale[3];
        float weight;
    };
    struct Row {
        const char* name;
        std::vector<State> states;
        Mat4 expected;
    };
    Mat4 quarterTurn;  // 90 degrees about z
    Mat4::createRotation(palo2d::Quaternion(0, 0, half, half), &quarterTurn);
    // The rotations add onto the identity quaternion the sum starts from: (0, 0, h/2, 1 + 1/2 + h/2)
    // normalised, a turn of about 21.6 degrees.
    Mat4 blendedTurn;
    {
        // Weights 1 and 1 count half each: z is 0.3536 and w is 1 + 0.5 + 0.3536 = 1.8536. A sum
        // started from zero would have w = 0.8536 and turn 45 degrees, so this row tells the two
        // ways apart.
        palo2d::Quaternion q(0, 0, half * 0.5f, 1.5f + half * 0.5f);
        q.normalize();
        Mat4::createRotation(q, &blendedTurn);
    }
    Mat4 scaledMove = Translation(1, 2, 3);
    scaledMove.scale(2, 2, 2);
    // The first row's weight of 0.3 must not shrink its move or scale: a lone state counts in full
    // unless its weight is 0.
    const Row rows[] = {
        {"one state is taken as it is", {{{1, 2, 3}, {0, 0, 0, 1}, {2, 2, 2}, 0.3f}}, scaledMove},
        {"equal weights average", {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, 1}, {{2, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, 1}},
         Translation(1, 0, 0)},
        {"rotations blend onto the identity", {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, 1}, {{0, 0, 0}, {0, 0, half, half}, {1, 1, 1}, 1}},
         blendedTurn},
        {"a weight of 0 leaves nothing", {{{0, 0, 0}, {0, 0, half, half}, {1, 1, 1}, 0.0f}}, [] {
             Mat4 m;
             // A zero scale wipes out the rotation part too, so the quarter turn in that row
             // leaves no trace.
             m.scale(0, 0, 0);
             return m;
         }()},
        {"a quarter turn alone", {{{0, 0, 0}, {0, 0, half, half}, {1, 1, 1}, 1}}, quarterTurn},
    };
    // One bone serves every row. That works only because each update empties its states; a
    // leftover would blend into the next row.
    palo2d::Bone3D* bone = mSkeleton->getBoneByName("arm");
    // The addresses are the tags. States of one row need different ones, or the second would
    // overwrite the first instead of blending with it.
    int tags[4];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t i = 0; i < row.states.size(); ++i) {
            const State& s = row.states[i];
            bone->setAnimationValue(s.trans, s.rot, s.scale, &tags[i], s.weight);
        }
        mSkeleton->updateBoneMatrix();
        EXPECT_TRUE(SameMatrix(bone->getLocalMat(), row.expected));
        EXPECT_EQ(bone->getBlendStateCount(), 0u) << "the states are consumed";
    }
}

// The second call replaces the move, (4, 0, 0) by (0, 6, 0), without averaging them. Its null
// rotation keeps the earlier quarter turn, and the scale, null both times, stays at 1.
TEST_F(SkeletonTest, ASecondValueOfOneTagKeepsTheChannelsItLeavesOut) {
    palo2d::Bone3D* bone = mSkeleton->getBoneByName("arm");
    const float half = std::sqrt(0.5f);
    const float move[3] = {4, 0, 0}, turn[4] = {0, 0, half, half}, other[3] = {0, 6, 0};
    int tag = 0;
    bone->setAnimationValue(move, turn, nullptr, &tag, 1.0f);
    bone->setAnimationValue(other, nullptr, nullptr, &tag, 0.5f);
    EXPECT_EQ(bone->getBlendStateCount(), 1u);
    mSkeleton->updateBoneMatrix();
    Mat4 expected = Translation(0, 6, 0);
    expected.rotate(palo2d::Quaternion(0, 0, half, half));
    EXPECT_TRUE(SameMatrix(bone->getLocalMat(), expected));
    // The child's world follows its parent's new pose at once.
    EXPECT_TRUE(SameMatrix(bone->getWorldMat(), [&] {
        // Hip has no state and keeps its rest offset, so arm's world offset is (0, 1, 0) + (0, 6,
        // 0) = (0, 7, 0), with arm's own turn.
        Mat4 world = Translation(0, 1, 0);
        world.multiply(expected);
        return world;
    }()));
}

TEST_F(SkeletonTest, ThePaletteHoldsThreeRowsOfWorldTimesInverseBindPosePerSkinBone) {
    Mat4 inverseArm = Translation(0, -1, -2);
    Mat4 inverseHip = Translation(0, -1, 0);
    inverseHip.scale(0.5f, 0.5f, 0.5f);
    // The palette follows the order of these names, not the skeleton's, where arm is bone 1 and
    // hip bone 2.
    palo2d::MeshSkin* skin = palo2d::MeshSkin::create(mSkeleton, {"arm", "hip"}, {inverseArm, inverseHip});
    ASSERT_NE(skin, nullptr);
    // Two bones at three Vec4 each. The fourth row of such a matrix is 0, 0, 0, 1 and need not be
    // stored.
    EXPECT_EQ(skin->getMatrixPaletteSize(), 6);
    const float move[3] = {3, 0, 0};
    int tag = 0;
    // An animated move replaces the rest offset instead of adding to it: hip goes to (3, 0, 0),
    // not (3, 1, 0). Arm has no state and stays at its rest pose below hip.
    mSkeleton->getBoneByName("hip")->setAnimationValue(move, nullptr, nullptr, &tag, 1.0f);
    mSkeleton->updateBoneMatrix();
    const palo2d::Vec4* palette = skin->getMatrixPalette();
    // Reference: world(arm) = T(3,0,0) x T(0,0,2); world(hip) = T(3,0,0).
    Mat4 arm = Translation(3, 0, 2);
    // The offsets add to (3, 0, 2) + (0, -1, -2) = (3, -1, 0), so the w values of arm's rows are
    // 3, -1 and 0.
    arm.multiply(inverseArm);
    Mat4 hip = Translation(3, 0, 0);
    hip.multiply(inverseHip);
    const Mat4* references[2] = {&arm, &hip};
    for (int bone = 0; bone < 2; ++bone) {
        for (int row = 0; row < 3; ++row) {
            const palo2d::Vec4& seen = palette[bone * 3 + row];
            // The matrix lies column by column, so one row takes every fourth entry: row 1 is
            // m[1], m[5], m[9], m[13].
            const float* m = references[bone]->m;
            EXPECT_FLOAT_EQ(seen.x, m[row]) << bone << "/" << row;
            EXPECT_FLOAT_EQ(seen.y, m[row + 4]) << bone << "/" << row;
            EXPECT_FLOAT_EQ(seen.z, m[row + 8]) << bone << "/" << row;
            EXPECT_FLOAT_EQ(seen.w, m[row + 12]) << bone << "/" << row;
        }
    }
    EXPECT_EQ(skin->getMatrixPalette(), palette) << "the palette stays in place";
    // Thigh is in the skeleton but not in this skin; asking for its inverse bind pose gives the
    // identity.
    EXPECT_TRUE(SameMatrix(skin->getInvBindPose(mSkeleton->getBoneByName("thigh")), Mat4::IDENTITY));
}

// One unknown name refuses the whole skin, even between two good ones. The second call drops only
// "wing" and succeeds, which pins the refusal on that name.
TEST_F(SkeletonTest, ASkinNamingABoneTheSkeletonLacksIsRefused) {
    EXPECT_EQ(palo2d::MeshSkin::create(mSkeleton, {"arm", "wing", "hip"}, {Mat4(), Mat4(), Mat4()}), nullptr);
    EXPECT_NE(palo2d::MeshSkin::create(mSkeleton, {"arm", "hip"}, {Mat4(), Mat4()}), nullptr);
}

} // namespace
} // namespace PaloScene3dTests
