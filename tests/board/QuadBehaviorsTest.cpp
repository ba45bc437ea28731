/*
 * Drives the frame animation and the scale table of a quad by hand, passing milliseconds to
 * Update, and checks what reaches the quad and the listener. The fixture puts one quad on layer 3,
 * whose atlas holds four numbered images, and builds the mesh before a behaviour starts. The two
 * behaviours keep time differently: a frame needs more than its time to pass and carries the
 * excess on, while a scale step ends on reaching its time and drops the excess.
 */
#include "board/QuadBehaviors.h"
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "board/Quad.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::UI;
using TestSupport::AtlasRecord;

namespace {

class Listener : public IQuadBehaviorListener {
public:
    void OnBehaviorFrame(int32_t frame) override { mFrames.push_back(frame); }
    void OnBehaviorFinished() override { ++mFinished; }
    std::vector<int32_t> mFrames;
    int mFinished = 0;
};

std::vector<AtlasRecord> Frames() {
    std::vector<AtlasRecord> records;
    for (int i = 0; i < 4; ++i) {
        AtlasRecord r;
        r.mName = "spark_0" + std::to_string(i) + ".tga";
        // Widths run from 10 to 13, so the quad's width also tells which image it shows.
        r.mWidth = 10 + i;
        records.push_back(r);
    }
    return records;
}

class QuadBehaviorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(3);
        mQuad.InitFromMesh(kAnchorCenter, 3, 0, nullptr);
        mQuad.Init("", kAnchorTopLeft, 50, 50);
        MeshManager::GetInstance()->Prepare();
    }
    void TearDown() override {
        // The quad is a member and outlives this method, so it gives its fragment back here, while
        // the mesh manager still exists.
        mQuad.Release();
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }

    TestSupport::BoardMeshScope mScope;
    TestSupport::BoardAtlasScope mAtlas{{Frames()}, {{3, 0}}};
    Quad mQuad;
    Listener mListener;
};

TEST_F(QuadBehaviorsTest, FrameAnimationSteppedByFrameTime) {
    AnimationQuadBehavior animation("spark", 4, 15);
    // 1000 / 15 is 66.67, cut to whole milliseconds.
    EXPECT_EQ(animation.GetFrameTimeMs(), 66);
    animation.SetLoop(false);
    animation.SetTarget(&mQuad);
    animation.SetListener(&mListener);
    animation.Start();
    animation.Update(0, 66);
    EXPECT_EQ(animation.GetCurrentFrame(), 0) << "66 ms is not more than one frame";
    EXPECT_STREQ(mQuad.GetImageName().c_str(), "spark_00.tga");
    animation.Update(0, 1);
    EXPECT_EQ(animation.GetCurrentFrame(), 1);
    EXPECT_STREQ(mQuad.GetImageName().c_str(), "spark_01.tga");
    EXPECT_FLOAT_EQ(mQuad.GetWidth(), 11.0f);
    // The 67 ms spent so far leave 1 over, so each further 66 makes 67 and turns a frame. Three
    // updates reach 4, one past the last index, which ends the run; the fourth changes nothing.
    for (int i = 0; i < 4; ++i) animation.Update(0, 66);
    EXPECT_EQ(animation.GetCurrentFrame(), 4);
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_EQ(mListener.mFinished, 1);
    EXPECT_EQ(mListener.mFrames, (std::vector<int32_t>{0, 1, 2, 3}));

    // Resuming the finished run starts it over instead of reading past the frame table.
    animation.Resume();
    EXPECT_EQ(animation.GetCurrentFrame(), 0);
    animation.Update(0, 1);
    EXPECT_STREQ(mQuad.GetImageName().c_str(), "spark_00.tga");
}

TEST_F(QuadBehaviorsTest, LoopingAnimationWraps) {
    AnimationQuadBehavior animation("spark", 4, 10);
    animation.SetTarget(&mQuad);
    animation.Start();
    // A frame lasts 100 ms, so each update turns one: 1, 2, 3, back to 0, then 1.
    for (int i = 0; i < 5; ++i) animation.Update(0, 101);
    EXPECT_EQ(animation.GetCurrentFrame(), 1);
    EXPECT_TRUE(animation.IsRunning());
    AnimationQuadBehavior stopped("spark", 4, 0);
    stopped.SetTarget(&mQuad);
    stopped.Start();
    stopped.Update(0, 30);
    EXPECT_TRUE(stopped.IsRunning()) << "a rate of 0 neither hangs nor divides by zero";
}

TEST_F(QuadBehaviorsTest, ScaleStepsWithoutEasingAndOneNotification) {
    const ScaleStep steps[] = {{1.0f, 1.0f, 60}, {2.0f, 3.0f, 60}, {0.5f, 0.5f, 30}};
    SetScaleQuadBehavior scaler(steps, 3);
    scaler.SetTarget(&mQuad);
    scaler.SetListener(&mListener);
    scaler.Start();
    EXPECT_FLOAT_EQ(mQuad.GetScaleX(), 1.0f);
    scaler.Update(0, 30);
    // Half way through the step the scale has not moved; a blend towards the next entry would show
    // 1.5.
    EXPECT_FLOAT_EQ(mQuad.GetScaleX(), 1.0f);
    scaler.Update(0, 30);
    EXPECT_FLOAT_EQ(mQuad.GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(mQuad.GetScaleY(), 3.0f);
    // This step needs 60 of the 90 ms. Were the other 30 carried over, they would use up the last
    // step's 30 at once.
    scaler.Update(0, 90);
    EXPECT_EQ(scaler.GetCurrentStep(), 2) << "time beyond a step is dropped";
    scaler.Update(0, 30);
    EXPECT_FALSE(scaler.IsRunning());
    for (int i = 0; i < 4; ++i) scaler.Update(0, 30);
    EXPECT_EQ(mListener.mFinished, 1);
}

TEST_F(QuadBehaviorsTest, ARestartedScaleTableRunsItsFirstStepInFull) {
    const ScaleStep steps[] = {{1.0f, 1.0f, 60}, {2.0f, 2.0f, 20}};
    SetScaleQuadBehavior scaler(steps, 2);
    scaler.SetTarget(&mQuad);
    scaler.Start();
    scaler.Update(0, 60);
    scaler.Update(0, 50);
    ASSERT_FALSE(scaler.IsRunning()) << "the last step ended 30 ms past its time";
    scaler.Start();
    // With the 30 ms left over from the first run, this update would make 60 and already end step
    // 0.
    scaler.Update(0, 30);
    EXPECT_EQ(scaler.GetCurrentStep(), 0) << "the second run starts from no time spent";
    scaler.Update(0, 30);
    EXPECT_EQ(scaler.GetCurrentStep(), 1);
}

} // namespace
