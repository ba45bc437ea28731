// The 3D animate action on the model writer's skinned cube (a root bone and its child "bone"):
// the bone palette against matrices worked out from the keys, the cross-fade of two actions on
// one sprite, curves that move plain nodes, and the displayed events of key frames with user
// data, forward and in reverse.
#include "Sprite3DFixture.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Value.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene3d/Animate3D.h"
#include "palo/scene3d/Mesh.h"
#include "palo/scene3d/MeshSkin.h"
#include "palo/scene3d/Skeleton3D.h"
#include "support/ImageFileWriters.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace PaloScene3dTests {
namespace {

using palo2d::Animate3D;
using palo2d::Animate3DQuality;
using palo2d::Vec3;

class Animate3DTest : public Sprite3DTest {
protected:
    void SetUp() override {
        Sprite3DTest::SetUp();
        if (IsSkipped()) return;
        mSprite = palo2d::Sprite3D::create(mCube.c_str());
        ASSERT_NE(mSprite, nullptr);
        mSprite->retain();
        mAnimation = palo2d::Animation3D::create(mCube.c_str(), "take");
        ASSERT_NE(mAnimation, nullptr);
    }
    void TearDown() override {
        if (mSprite) {
            mSprite->stopAllActions();
            mSprite->release();
        }
        Sprite3DTest::TearDown();
    }

    Animate3D* NewAction(Animate3DQuality quality) {
        Animate3D* action = Animate3D::create(mAnimation);
        action->setQuality(quality);
        return action;
    }

    // Where the skin's palette takes a point of the mesh: the three rows dotted with (p, 1).
    Vec3 Skinned(const Vec3& p) {
        palo2d::MeshSkin* skin = mSprite->getMeshByIndex(0)->getSkin();
        const palo2d::Vec4* rows = skin->getMatrixPalette();
        float out[3];
        for (int r = 0; r < 3; ++r) out[r] = rows[r].x * p.x + rows[r].y * p.y + rows[r].z * p.z + rows[r].w;
        return Vec3(out[0], out[1], out[2]);
    }

    palo2d::Sprite3D* mSprite = nullptr;
    palo2d::Animation3D* mAnimation = nullptr;
};

// The skinned vertex as the rig says: the bind pose moves it down 2, the bone's pose from the
// keys scales, turns about z and moves it, and the root moves it 1 along x.
Vec3 Rigged(const Vec3& p, const Vec3& move, float turnRadians, float scale) {
    const float x = p.x * scale, y = (p.y - 2.0f) * scale, z = p.z * scale;
    const float c = std::cos(turnRadians), s = std::sin(turnRadians);
    return Vec3(1.0f + move.x + c * x - s * y, move.y + s * x + c * y, move.z + z);
}

TEST_F(Animate3DTest, ThePaletteFollowsTheKeysAtBothQualities) {
    ASSERT_EQ(mSprite->getMeshByIndex(0)->getSkin()->getBoneCount(), 1u);
    struct Row {
        Animate3DQuality quality;
        float t;
        Vec3 move;
        float turn;
        float scale;
    };
    const float quarter = 1.5707964f;
    const Row rows[] = {
        // Keys at 0 (rest) and 0.5 (up 1, a quarter turn, twice the size); time runs 0..1.
        {Animate3DQuality::High, 0.0f, {0, 0, 0}, 0.0f, 1.0f},
        {Animate3DQuality::High, 0.25f, {0, 0.5f, 0}, quarter / 2, 1.5f},
        {Animate3DQuality::High, 0.75f, {0, 1, 0}, quarter, 2.0f},
        // The configuration's quality: the nearer key, the earlier one up to halfway.
        {Animate3DQuality::Low, 0.25f, {0, 0, 0}, 0.0f, 1.0f},
        {Animate3DQuality::Low, 0.3f, {0, 1, 0}, quarter, 2.0f},
    };
    const Vec3 points[] = {{1, 1, 1}, {-1, 1, -1}, {1, -1, 1}};
    for (const Row& row : rows) {
        Animate3D* action = NewAction(row.quality);
        action->startWithTarget(mSprite);
        action->update(row.t);
        mSprite->getSkeleton()->updateBoneMatrix();
        for (const Vec3& p : points) {
            const Vec3 seen = Skinned(p);
            const Vec3 expected = Rigged(p, row.move, row.turn, row.scale);
            EXPECT_NEAR(seen.x, expected.x, 1e-4f) << "t " << row.t << " quality " << int(row.quality);
            EXPECT_NEAR(seen.y, expected.y, 1e-4f) << "t " << row.t << " quality " << int(row.quality);
            EXPECT_NEAR(seen.z, expected.z, 1e-4f) << "t " << row.t << " quality " << int(row.quality);
        }
        action->stop();
    }
    EXPECT_EQ(Animate3D::create(nullptr), nullptr);
    EXPECT_EQ(palo2d::Configuration::getInstance()->getAnimate3DQuality(), int(Animate3DQuality::Low));
    EXPECT_EQ(Animate3D::create(mAnimation)->getQuality(), Animate3DQuality::Low);
}

TEST_F(Animate3DTest, ASecondActionCrossFadesWithTheFirst) {
    Animate3D* first = NewAction(Animate3DQuality::High);
    Animate3D* second = NewAction(Animate3DQuality::High);
    first->retain();
    second->retain();
    mSprite->runAction(first);
    EXPECT_TRUE(mSprite->isForceDepthWrite());
    EXPECT_EQ(Animate3D::getRunningAction(mSprite), first);
    first->update(0.1f);
    EXPECT_FLOAT_EQ(first->getWeight(), 1.0f);
    // Started again, as a repeat does on every loop: nothing changes.
    first->startWithTarget(mSprite);
    EXPECT_EQ(Animate3D::getRunningAction(mSprite), first);
    EXPECT_EQ(first->getState(), Animate3D::State::Running);

    mSprite->runAction(second);
    EXPECT_EQ(Animate3D::getRunningAction(mSprite), nullptr);
    EXPECT_EQ(Animate3D::getFadeInAction(mSprite), second);
    EXPECT_EQ(Animate3D::getFadeOutAction(mSprite), first);
    palo2d::Bone3D* bone = mSprite->getSkeleton()->getBoneByName("bone");
    ASSERT_NE(bone, nullptr);

    // The animation lasts 0.5 s and the fade 0.1 s: each 0.1 of action time is 0.05 s.
    struct Row {
        float t;
        float fadingIn, fadingOut;
    };
    const Row rows[] = {{0.1f, 0.0f, 1.0f}, {0.2f, 0.5f, 0.5f}};
    for (const Row& row : rows) {
        mSprite->getSkeleton()->updateBoneMatrix();
        second->update(row.t);
        EXPECT_NEAR(second->getWeight(), row.fadingIn, 1e-5f) << row.t;
        EXPECT_EQ(bone->getBlendStateCount(), row.fadingIn > 0 ? 1u : 0u) << row.t << ": a weight of 0 leaves nothing";
        first->update(row.t);
        EXPECT_NEAR(first->getWeight(), row.fadingOut, 1e-5f) << row.t;
    }
    second->update(0.35f);
    EXPECT_EQ(second->getState(), Animate3D::State::Running);
    EXPECT_EQ(Animate3D::getRunningAction(mSprite), second);
    EXPECT_EQ(Animate3D::getFadeInAction(mSprite), nullptr);
    first->update(0.35f);
    EXPECT_EQ(Animate3D::getFadeOutAction(mSprite), nullptr);
    EXPECT_EQ(mSprite->getActionManager()->getNumberOfRunningActionsInTarget(mSprite), 1) << "the first stopped itself";
    first->release();
    second->release();
}

TEST_F(Animate3DTest, ACurveNamingAPlainNodeMovesIt) {
    palo2d::Node* holder = palo2d::Node::create();
    palo2d::Node* arm = palo2d::Node::create();
    palo2d::Node* bone = palo2d::Node::create();
    bone->setName("bone");
    holder->addChild(arm);
    arm->addChild(bone);
    Animate3D* action = NewAction(Animate3DQuality::High);
    action->startWithTarget(holder);
    action->update(0.75f);
    const palo2d::Mat4 local = bone->getNodeToParentTransform();
    EXPECT_NEAR(local.m[13], 1.0f, 1e-5f) << "moved up by the last key";
    // A quarter turn about z and twice the size: x goes to y.
    EXPECT_NEAR(local.m[1], 2.0f, 1e-5f);
    EXPECT_NEAR(local.m[0], 0.0f, 1e-5f);
    action->stop();
}

TEST_F(Animate3DTest, KeyFramesWithUserDataAreAnnouncedInPlayingOrder) {
    std::vector<int> frames;
    std::vector<const palo2d::EventCustom*> events;
    palo2d::Node* seenTarget = nullptr;
    auto* listener = palo2d::EventListenerCustom::create(Animate3D::kDisplayedEventName, [&](palo2d::EventCustom* event) {
        const auto* info = static_cast<const palo2d::Animate3DDisplayedEventInfo*>(event->getUserData());
        frames.push_back(info->userInfo->at("frame").asInt());
        EXPECT_EQ(info->userInfo->at("frame").asInt(), info->frame);
        seenTarget = info->target;
        events.push_back(event);
    });
    Dispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // 0.5 s at 30 frames a second: frames 3 and 6 lie at 0.2 and 0.4 of the time.
    for (const bool reverse : {false, true}) {
        frames.clear();
        events.clear();
        Animate3D* action = NewAction(Animate3DQuality::High);
        for (int frame : {3, 6}) action->setKeyFrameUserInfo(frame, {{"frame", palo2d::Value(frame)}});
        action->setPlayBack(reverse);
        action->startWithTarget(mSprite);
        action->update(reverse ? 0.5f : 0.1f);
        action->update(reverse ? 0.9f : 0.5f);
        EXPECT_EQ(frames, (reverse ? std::vector<int>{6, 3} : std::vector<int>{3, 6}));
        EXPECT_EQ(seenTarget, mSprite);
        // A second pass over frame 3 reuses its event.
        frames.clear();
        const palo2d::EventCustom* firstEvent = events.empty() ? nullptr : events[reverse ? 1 : 0];
        action->update(reverse ? 0.7f : 0.05f);
        action->update(reverse ? 0.9f : 0.25f);
        EXPECT_EQ(frames, std::vector<int>{3}) << reverse;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), firstEvent) << reverse;
        action->stop();
    }
    Dispatcher()->removeEventListener(listener);
}

// An arm of two segments on a shoulder bone and an elbow bone above it, textured orange, in the
// text model form: the lower vertices follow the shoulder, the top ones the elbow. Its one
// animation, "wave", bends the elbow a quarter turn to the left over one second.
std::string ArmModelText() {
    std::string vertices;
    const float rows[3] = {0, 1, 2};
    for (int row = 0; row < 3; ++row) {
        for (float x : {-0.3f, 0.3f}) {
            const int bone = row == 2 ? 1 : 0;
            char vertex[160];
            std::snprintf(vertex, sizeof(vertex), "%s%g,%g,0,%g,%g,1,0,0,0,%d,0,0,0", vertices.empty() ? "" : ",",
                          x, rows[row], x + 0.5f, rows[row] / 2, bone);
            vertices += vertex;
        }
    }
    const std::string identity = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";
    const std::string up = "[1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1]";
    const std::string down = "[1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1]";
    return "{\"version\":\"0.6\",\"meshes\":[{\"attributes\":["
           "{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_POSITION\"},"
           "{\"size\":2,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_TEX_COORD\"},"
           "{\"size\":4,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_BLEND_WEIGHT\"},"
           "{\"size\":4,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_BLEND_INDEX\"}],"
           "\"vertices\":[" + vertices + "],\"aabb\":[-0.3,0,0,0.3,2,0],"
           "\"parts\":[{\"id\":\"arm_part\",\"indices\":[0,1,2,1,3,2,2,3,4,3,5,4],\"aabb\":[-0.3,0,0,0.3,2,0]}]}],"
           "\"materials\":[{\"id\":\"armskin\",\"textures\":[{\"id\":\"tex\",\"filename\":\"arm.png\","
           "\"type\":\"DIFFUSE\",\"wrapModeU\":\"CLAMP\",\"wrapModeV\":\"CLAMP\"}]}],"
           "\"nodes\":[{\"id\":\"shoulder\",\"skeleton\":true,\"transform\":" + identity +
           ",\"children\":[{\"id\":\"elbow\",\"transform\":" + up + "}]},"
           "{\"id\":\"arm\",\"skeleton\":false,\"transform\":" + identity +
           ",\"parts\":[{\"meshpartid\":\"arm_part\",\"materialid\":\"armskin\",\"bones\":["
           "{\"node\":\"shoulder\",\"transform\":" + identity + "},{\"node\":\"elbow\",\"transform\":" + down +
           "}]}]}],"
           "\"animations\":[{\"id\":\"wave\",\"length\":1,\"bones\":[{\"boneId\":\"elbow\",\"keyframes\":["
           "{\"keytime\":0,\"rotation\":[0,0,0,1],\"scale\":[1,1,1],\"translation\":[0,1,0]},"
           "{\"keytime\":1,\"rotation\":[0,0,0.70710677,0.70710677],\"scale\":[1,1,1],\"translation\":[0,1,0]}]}]}]}";
}

TEST_F(Animate3DTest, TheArmBendsAtTheElbowOnThePicture) {
    const std::vector<uint8_t> orange = [] {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {255, 128, 0, 255});
        return pixels;
    }();
    const TestSupport::ImageBytes png = TestSupport::PngFile(4, 4, orange);
    mFolder.Write("arm.png", std::string(png.begin(), png.end()));
    const std::string arm = mFolder.Write("arm.c3t", ArmModelText());
    // Running first: the director's window brings the texture cache the model's texture needs.
    palo2d::Scene* scene = palo2d::Scene::create();
    RunScene(scene);
    palo2d::Sprite3D* sprite = palo2d::Sprite3D::create(arm.c_str());
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getMeshCount(), 1u);
    ASSERT_NE(sprite->getMeshByIndex(0)->getSkin(), nullptr);
    // Textured and skinned: the skinning program.
    EXPECT_EQ(sprite->getMeshByIndex(0)->getGLProgramState()->getGLProgram(),
              palo2d::GLProgramCache::getInstance()->getGLProgram(palo2d::GLProgram::SHADER_3D_SKINPOSITION_TEXTURE));
    sprite->setPosition3D(Vec3(32, 8, 0));
    sprite->setScale(14.0f);
    scene->addChild(sprite);

    palo2d::Animation3D* wave = palo2d::Animation3D::create(arm.c_str(), "wave");
    ASSERT_NE(wave, nullptr);
    Animate3D* action = Animate3D::create(wave);
    ASSERT_NE(action, nullptr);
    // Each frame empties the autorelease pool.
    action->retain();
    action->setQuality(Animate3DQuality::High);
    action->startWithTarget(sprite);
    const PaloSceneTests::Rgb kOrange{255, 128, 0};
    struct Row {
        float t;
        const char* shot;
        bool upright;
    };
    for (const Row& row : {Row{0.0f, "arm_straight", true}, Row{1.0f, "arm_bent", false}}) {
        action->update(row.t);
        Frame(row.shot);
        // The lower segment stands whatever the elbow does.
        EXPECT_TRUE(ColourWithin(32, 14, kOrange, 3)) << row.shot;
        // Straight, the forearm stands above the elbow (at y 22); bent, it reaches left to x 18.
        EXPECT_EQ(ColourWithin(32, 32, kOrange, 3), row.upright) << row.shot;
        EXPECT_EQ(ColourWithin(21, 22, kOrange, 3), !row.upright) << row.shot;
    }
    action->stop();
    action->release();
}

} // namespace
} // namespace PaloScene3dTests
