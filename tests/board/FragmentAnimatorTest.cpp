/*
 * Checks which frame a fragment's animation shows at a given time, when it ends, and who is told.
 * The fixture gives one quad seven position frames that differ only in x, so the frame on screen
 * can be read back from the merged vertex buffer. Tests start a mode on the animator, advance it
 * through the mesh manager's Update in steps that are mostly one frame long, and compare the
 * frame, visibility and recorded end callbacks. Texture and colour tracks of other lengths are
 * added where the order in which tracks finish matters.
 */
#include "board/FragmentAnimator.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <vector>

using Zazi::RivoriApp::FragmentAnimator;
using Zazi::RivoriApp::IMeshAnimationEndCallBack;
using Zazi::RivoriApp::MergedVertex;
using Zazi::RivoriApp::MeshManager;
using Zazi::RivoriApp::VertexBufferManager;
using Zazi::RivoriApp::VertexBufferSlot;

namespace {

// Keeps the fragment numbers in order of arrival, so a test can check both who ended and how
// often.
class EndRecorder : public IMeshAnimationEndCallBack {
public:
    void OnMeshAnimationEnd(int32_t fragment) override { mEnded.push_back(fragment); }
    std::vector<int32_t> mEnded;
};

// One quad whose mesh has seven position frames, frame k moved 10 k pixels to the right, and
// (on request) seven texture-coordinate frames.
class FragmentAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mManager = MeshManager::GetInstance();
        mManager->SetLayer(0, 2, 0, true, true);
        mFragment = mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 0, 1, "");
        mSlot = VertexBufferManager::GetInstance()->GetSlot(mManager->GetFragment(mFragment)->mRegistrySlot);
        ASSERT_NE(mSlot, nullptr);
        mSlot->mPositionAnimated = true;
        mSlot->mPositionFrameCount = 7;
        mSlot->mPositionFrames.clear();
        for (int frame = 0; frame < 7; ++frame) {
            // Positions are x, y pairs for four vertices, so even indices are x and only those
            // move. The seven frames make 7 * 8 = 56 values, in step with the frame count set
            // above.
            for (int i = 0; i < 8; ++i) mSlot->mPositionFrames.push_back(mSlot->mPositions[i] + (i % 2 == 0 ? 10.0f * frame : 0.0f));
        }
        mManager->MoveFragment(mFragment, 100, 100);
        // Comes after the frames and the move are in place; Frame() reads the vertices from the
        // fragment's buffer afterwards.
        mManager->Prepare();
        mAnimator = &mManager->GetFragmentAnimator();
    }

    void AddUvFrames() {
        mSlot->mUvAnimated = true;
        mSlot->mUvFrameCount = 3;
        // Three frames of eight values. Zeros will do, because the tests look only at how long the
        // track runs, which is shorter than the seven position frames.
        mSlot->mUvFrames.assign(3 * 8, 0.0f);
    }

    // The position frame on screen, from the first vertex.
    int Frame() {
        const auto* vertices = static_cast<const MergedVertex*>(mManager->GetFragmentBuffer(mFragment)->getVertices());
        return (vertices[mManager->GetFirstVertex(mFragment)].mX - 99) / 10;
    }

    TestSupport::BoardMeshScope mScope;
    MeshManager* mManager = nullptr;
    FragmentAnimator* mAnimator = nullptr;
    VertexBufferSlot* mSlot = nullptr;
    int32_t mFragment = -1;
    EndRecorder mRecorder;
};

TEST(FragmentAnimatorModes, FrameByModeAndTime) {
    // One frame lasts 33 units of elapsed time. Mode 0 stops at the last frame, so 231 / 33 = 7
    // still gives 6; mode 1 counts down, so 66 gives 6 - 2 = 4. Mode 3 wraps: over frames 2 to 4,
    // 99 is three steps and returns to 2, and mode 4 does the same downwards.
    const struct {
        int32_t mMode, mFirst, mLast, mElapsed, mFrame;
    } rows[] = {
        {0, 0, 6, 0, 0},    {0, 0, 6, 32, 0},  {0, 0, 6, 33, 1},  {0, 0, 6, 198, 6}, {0, 0, 6, 231, 6}, {0, 0, 6, 5000, 6},
        {1, 0, 6, 0, 6},    {1, 0, 6, 66, 4},  {1, 0, 6, 231, 0}, {2, 2, 4, 33, 3},  {2, 2, 4, 99, 4},
        {3, 2, 4, 0, 2},    {3, 2, 4, 66, 4},  {3, 2, 4, 99, 2},  {3, 2, 4, 132, 3},
        {4, 2, 4, 0, 4},    {4, 2, 4, 33, 3},  {4, 2, 4, 99, 4},
        {5, 2, 4, 500, 2},  {6, 2, 4, 500, 2}, {9, 1, 3, 99, 1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FragmentAnimator::FrameAt(r.mMode, r.mFirst, r.mLast, r.mElapsed), r.mFrame)
            << "mode " << r.mMode << " " << r.mFirst << ".." << r.mLast << " at " << r.mElapsed;
    }
}

TEST_F(FragmentAnimatorTest, ForwardModeShowsTheLastFrameOnceMoreThenHidesAndTells) {
    mAnimator->SetEndCallback(mFragment, &mRecorder);
    mAnimator->StartPosition(mFragment, 0, 0, 6);
    EXPECT_TRUE(mManager->IsFragmentShown(mFragment));
    EXPECT_EQ(Frame(), 0);
    std::vector<int> frames;
    for (int update = 1; update <= 8; ++update) {
        mManager->Update(0, 33);
        // Frame() does not look at visibility, so -1 stands for a hidden fragment in the list.
        frames.push_back(mManager->IsFragmentShown(mFragment) ? Frame() : -1);
        if (update < 8) EXPECT_TRUE(mRecorder.mEnded.empty()) << "update " << update;
    }
    // Update 6 reaches 198 and frame 6. Update 7 reaches 231, past the last frame, which stays up
    // once more; update 8 hides the fragment and calls back.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, -1}));
    EXPECT_EQ(mRecorder.mEnded, (std::vector<int32_t>{mFragment}));
    EXPECT_FALSE(mAnimator->IsAnimating(mFragment));
    mManager->Update(0, 33);
    EXPECT_EQ(mRecorder.mEnded.size(), 1u) << "told once";
}

TEST_F(FragmentAnimatorTest, StayModeEndsVisible) {
    mAnimator->SetEndCallback(mFragment, &mRecorder);
    mAnimator->StartPosition(mFragment, 2, 0, -1);
    EXPECT_EQ(mManager->GetFragment(mFragment)->mPositionChannel.mLastFrame, 6) << "-1 plays to the mesh's last frame";
    for (int update = 1; update <= 8; ++update) mManager->Update(0, 33);
    EXPECT_EQ(mRecorder.mEnded.size(), 1u);
    EXPECT_TRUE(mManager->IsFragmentShown(mFragment));
    EXPECT_EQ(Frame(), 6);
}

TEST_F(FragmentAnimatorTest, FirstFrameModeNeverRuns) {
    // Mode 5 shows its first frame without activating a channel, so even an update of 1000 leaves
    // frame 3 in place.
    mAnimator->StartPosition(mFragment, 5, 3, 6);
    EXPECT_TRUE(mManager->IsFragmentShown(mFragment));
    EXPECT_EQ(Frame(), 3);
    EXPECT_FALSE(mAnimator->IsAnimating(mFragment));
    mManager->Update(0, 1000);
    EXPECT_EQ(Frame(), 3);
}

TEST_F(FragmentAnimatorTest, LoopingModeNeverEnds) {
    mAnimator->SetEndCallback(mFragment, &mRecorder);
    mAnimator->StartPosition(mFragment, 3, 2, 4);
    std::vector<int> frames{Frame()};
    for (int update = 0; update < 9; ++update) {
        mManager->Update(0, 33);
        frames.push_back(Frame());
    }
    // Ten entries, the starting frame and nine updates: three full rounds of frames 2, 3 and 4,
    // then 2 again.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3, 4, 2}));
    EXPECT_TRUE(mAnimator->IsAnimating(mFragment));
    EXPECT_TRUE(mRecorder.mEnded.empty());
}

TEST_F(FragmentAnimatorTest, TheChannelWithACallbackStillRunningHoldsTheNews) {
    AddUvFrames();
    // A second recorder tells the two channels' callbacks apart, so the test can see which one
    // receives the news.
    EndRecorder uvRecorder;
    mAnimator->SetUvEndCallback(mFragment, &uvRecorder);
    mAnimator->SetPositionEndCallback(mFragment, &mRecorder);
    mAnimator->Play(mFragment, 0, 0, -1);
    EXPECT_EQ(mManager->GetFragment(mFragment)->mUvChannel.mLastFrame, 2);
    EXPECT_EQ(mManager->GetFragment(mFragment)->mPositionChannel.mLastFrame, 6);
    for (int update = 1; update <= 6; ++update) mManager->Update(0, 33);
    EXPECT_FALSE(mManager->GetFragment(mFragment)->mUvChannel.mActive) << "three frames end earlier";
    EXPECT_TRUE(mManager->IsFragmentShown(mFragment)) << "the position channel still runs";
    EXPECT_TRUE(uvRecorder.mEnded.empty());
    EXPECT_TRUE(mRecorder.mEnded.empty());
    // These two updates make eight in all, the point at which seven position frames are over. Only
    // the position callback is told, and the fragment is hidden only now.
    mManager->Update(0, 33);
    mManager->Update(0, 33);
    EXPECT_EQ(mRecorder.mEnded.size(), 1u);
    EXPECT_TRUE(uvRecorder.mEnded.empty());
    EXPECT_FALSE(mManager->IsFragmentShown(mFragment));
}

// A colour track, which takes no callback of its own, still holds the news of a shorter
// texture track's end: the animation is over when its last track ends (the countdown's numbers
// fade over three seconds on a one-frame texture track).
TEST_F(FragmentAnimatorTest, AColourTrackStillRunningHoldsTheNewsOfTheWholeAnimation) {
    // Turns off the fixture's position track, so that just the texture and colour tracks decide
    // when the animation ends.
    mSlot->mPositionAnimated = false;
    AddUvFrames();
    mSlot->mColorAnimated = true;
    mSlot->mColorFrameCount = 10;
    // Ten frames of four vertex colours.
    mSlot->mColorFrames.assign(10 * 4, 0xFFFFFFFFu);
    mAnimator->SetEndCallback(mFragment, &mRecorder);
    mAnimator->Play(mFragment, 0, 0, -1);
    ASSERT_TRUE(mManager->GetFragment(mFragment)->mColorChannel.mActive);
    for (int update = 1; update <= 8; ++update) mManager->Update(0, 33);
    EXPECT_FALSE(mManager->GetFragment(mFragment)->mUvChannel.mActive) << "the texture track is over";
    EXPECT_TRUE(mRecorder.mEnded.empty()) << "the colour track still runs";
    // Ten frames need 330 units and one further update to end, so the colour track finishes at
    // update 11, within this loop.
    for (int update = 9; update <= 12; ++update) mManager->Update(0, 33);
    EXPECT_FALSE(mAnimator->IsAnimating(mFragment));
    EXPECT_EQ(mRecorder.mEnded, (std::vector<int32_t>{mFragment}));
}

TEST_F(FragmentAnimatorTest, HidingARunningFragmentStopsItSilently) {
    mAnimator->SetEndCallback(mFragment, &mRecorder);
    // Looping mode does not end by itself, so any callback recorded here could only come from
    // hiding the fragment.
    mAnimator->StartPosition(mFragment, 3, 0, 6);
    mManager->Update(0, 33);
    mManager->SetFragmentShown(mFragment, false);
    EXPECT_FALSE(mAnimator->IsAnimating(mFragment));
    for (int update = 0; update < 10; ++update) mManager->Update(0, 33);
    EXPECT_TRUE(mRecorder.mEnded.empty());
    EXPECT_FALSE(mManager->IsFragmentShown(mFragment));
}

TEST_F(FragmentAnimatorTest, RebuildKeepsTheRunningFrame) {
    mAnimator->StartPosition(mFragment, 3, 0, 6);
    mManager->Update(0, 66);
    EXPECT_EQ(Frame(), 2);
    // A second fragment makes Prepare rebuild while the first one is running.
    mManager->AddFragment(mScope.Mesh("quadLeft").c_str(), 0, 1, "");
    mManager->Prepare();
    EXPECT_EQ(Frame(), 2);
    // The elapsed time goes from 66 to 99, which gives frame 3; had the rebuild restarted the
    // animation, this would show frame 1.
    mManager->Update(0, 33);
    EXPECT_EQ(Frame(), 3);
}

} // namespace
