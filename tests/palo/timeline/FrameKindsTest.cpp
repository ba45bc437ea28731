// Key frames of every kind read from a scene file made by our pipeline, with frames at 0, 10 and
// 20, seen on the node they animate: a seek lands on the value of its span (interpolated where
// the kind tweens), and a play that advances by uneven steps sees the same values and fires each
// event frame once, also the ones a step jumps over.
#include "TimelineFixtures.h"

#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/scene/TextureProtocol.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"

#include <string>
#include <vector>

namespace {

using namespace PaloTimelineTests;
using palostudio::timeline::EventFrame;
using palostudio::timeline::Frame;
using palostudio::timeline::TextureFrame;

// A node that takes a blend pair, as drawing nodes do.
class BlendingNode : public palo2d::Node, public palo2d::BlendProtocol {
public:
    static BlendingNode* create() {
        auto* node = new BlendingNode();
        node->autorelease();
        return node;
    }
    void setBlendFunc(const palo2d::BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const palo2d::BlendFunc& getBlendFunc() const override { return mBlendFunc; }

private:
    // This pair matches none of the BlendFunc key frames, so a blend check cannot pass on a node
    // the timeline never touched.
    palo2d::BlendFunc mBlendFunc{1, 0};
};

// Builds one timeline for tag 7, the tag Bound gives its node. Each of the three strings is pasted
// as raw attributes into the frame at 0, 10 or 20, so KeyFrames("ZOrder", ...) with Value 1, 2 and
// 3 makes Z change at exactly those frames.
std::string KeyFrames(const char* property, const std::string& first, const std::string& second,
                      const std::string& third) {
    return std::string(R"(<Timeline ActionTag="7" Property=")") + property + R"(">)" + R"(<Frame FrameIndex="0" )" + first +
           R"(/><Frame FrameIndex="10" )" + second + R"(/><Frame FrameIndex="20" )" + third + "/></Timeline>";
}

// The duration of 30 leaves ten frames after the last key frame, where the tests check that values
// hold. Scale and colour have equal second and third values, so they move in the first span and
// stand still in the second. A change to any value here also changes the kAtFrame constants below.
const std::string kEveryKind =
    R"(<Animation Duration="30" Speed="1.0">)" + KeyFrames("Position", R"(X="10" Y="20")", R"(X="30" Y="20")", R"(X="30" Y="60")") +
    KeyFrames("Scale", R"(X="1" Y="1")", R"(X="2" Y="3")", R"(X="2" Y="3")") +
    KeyFrames("RotationSkew", R"(X="0" Y="0")", R"(X="20" Y="40")", R"(X="20" Y="-40")") +
    KeyFrames("AnchorPoint", R"(X="0" Y="0")", R"(X="1" Y="0.5")", R"(X="0.5" Y="0.5")") +
    KeyFrames("CColor", R"(R="0" G="0" B="0")", R"(R="100" G="200" B="250")", R"(R="100" G="200" B="250")") +
    KeyFrames("Alpha", R"(Value="255")", R"(Value="0")", R"(Value="128")") +
    KeyFrames("ZOrder", R"(Value="1")", R"(Value="2")", R"(Value="3")") +
    KeyFrames("VisibleForFrame", R"(Value="True")", R"(Value="False")", R"(Value="True")") +
    KeyFrames("BlendFunc", R"(Src="1" Dst="771")", R"(Src="770" Dst="1")", R"(Src="1" Dst="1")") +
    KeyFrames("FileData", R"(Path="kinds-a.png" Type="1")", R"(Path="kinds-b.png" Type="1")", R"(Path="kinds-c.png" Type="1")") +
    KeyFrames("FrameEvent", R"(Value="e0")", R"(Value="e10")", R"(Value="e20")") + "</Animation>";

// The kAtFrame constants fill this by position, so a field added or moved here has to be added or
// moved in each of them too.
struct KindsState {
    float x, y, scaleX, scaleY, skewX, skewY, anchorX, anchorY;
    int red, green, blue, alpha, z;
    bool visible;
    uint32_t blendSrc, blendDst;
};

class FrameKindsTest : public TimelineTest {
protected:
    // The names have to be in the cache before a test loads the timelines, because a texture frame
    // keeps its name only if the cache knows it. The constructor runs before the test body, and so
    // before Bound.
    FrameKindsTest() {
        for (const char* name : {"kinds-a.png", "kinds-b.png"}) {
            palo2d::SpriteFrame* frame = palo2d::SpriteFrame::createWithTextureFilename(
                "kinds-sheet.png", palo2d::Rect(0, 0, 8, 8), false, palo2d::Vec2(), palo2d::Size(8, 8));
            palo2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
            mFrames.push_back(frame);
        }
    }
    // The cache is a shared instance that outlives one test. Destroying it keeps these names from
    // reaching the next test.
    ~FrameKindsTest() override { palo2d::SpriteFrameCache::destroyInstance(); }

    // A fresh node with the timelines bound to it.
    ActionTimeline* Bound(BlendingNode** node) {
        *node = Tagged(BlendingNode::create(), 7);
        mScene->addChild(*node);
        ActionTimeline* action = Timeline(kEveryKind);
        // The listener is set before the start, so whatever starting fires is recorded as well.
        // Tests that compare mEvents therefore clear it after calling Bound.
        action->setFrameEventListener([this](Frame* frame) {
            // The downcast relies on the listener being handed event frames and no other kind.
            mEvents.push_back(static_cast<EventFrame*>(frame)->getEvent().c_str());
        });
        action->startWithTarget(*node);
        return action;
    }

    // The checks are not fatal, so one run reports every field that differs, labelled with the
    // row. Floats are compared with a small tolerance because interpolated values such as 0.95 are
    // not exact; colour, alpha and Z must match exactly.
    void Expect(const BlendingNode* node, const KindsState& want, const std::string& row) const {
        EXPECT_FLOAT_EQ(node->getPosition().x, want.x) << row;
        EXPECT_FLOAT_EQ(node->getPosition().y, want.y) << row;
        EXPECT_FLOAT_EQ(node->getScaleX(), want.scaleX) << row;
        EXPECT_FLOAT_EQ(node->getScaleY(), want.scaleY) << row;
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), want.skewX) << row;
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), want.skewY) << row;
        EXPECT_FLOAT_EQ(node->getAnchorPoint().x, want.anchorX) << row;
        EXPECT_FLOAT_EQ(node->getAnchorPoint().y, want.anchorY) << row;
        EXPECT_EQ(node->getColor().r, want.red) << row;
        EXPECT_EQ(node->getColor().g, want.green) << row;
        EXPECT_EQ(node->getColor().b, want.blue) << row;
        EXPECT_EQ(node->getOpacity(), want.alpha) << row;
        EXPECT_EQ(node->getLocalZOrder(), want.z) << row;
        EXPECT_EQ(node->isVisible(), want.visible) << row;
        EXPECT_EQ(node->getBlendFunc().src, want.blendSrc) << row;
        EXPECT_EQ(node->getBlendFunc().dst, want.blendDst) << row;
    }

    std::vector<palo2d::SpriteFrame*> mFrames;
    // Event names in the order they fired. The list grows until a test clears it, so expectations
    // after several steps are cumulative.
    std::vector<std::string> mEvents;
};

// The value of each kind at a frame: tweening kinds move linearly through their span, the others
// hold the value of the span's first key frame; past the last key frame everything holds it.
const KindsState kAtFrame0 = {10, 20, 1, 1, 0, 0, 0, 0, 0, 0, 0, 255, 1, true, 1, 771};
// Halfway through the first span: x is 10 + 20 * 0.5 = 20, and alpha is 255 * 0.5 = 127.5, cut to
// 127. Z, visibility and blend still have the values of frame 0.
const KindsState kAtFrame5 = {20, 20, 1.5f, 2, 10, 20, 0.5f, 0.25f, 50, 100, 125, 127, 1, true, 1, 771};
const KindsState kAtFrame10 = {30, 20, 2, 3, 20, 40, 1, 0.5f, 100, 200, 250, 0, 2, false, 770, 1};
// One tenth into the second span: y is 20 + 40 * 0.1 = 24, the Y skew is 40 - 80 * 0.1 = 32, and
// alpha is 12.8, cut to 12.
const KindsState kAtFrame11 = {30, 24, 2, 3, 20, 32, 0.95f, 0.5f, 100, 200, 250, 12, 2, false, 770, 1};
const KindsState kAtFrame15 = {30, 40, 2, 3, 20, 0, 0.75f, 0.5f, 100, 200, 250, 64, 2, false, 770, 1};
// Six tenths into the second span: the Y skew is 40 - 80 * 0.6 = -8, past zero, and alpha is 76.8,
// cut to 76.
const KindsState kAtFrame16 = {30, 44, 2, 3, 20, -8, 0.7f, 0.5f, 100, 200, 250, 76, 2, false, 770, 1};
const KindsState kAtFrame20 = {30, 60, 2, 3, 20, -40, 0.5f, 0.5f, 100, 200, 250, 128, 3, true, 1, 1};

TEST_F(FrameKindsTest, ASeekLandsOnEveryKindsValueOfItsSpan) {
    // A seek fires the event of the key frame that opens the span it lands in, not those it
    // passes: 15 gives e10 without e0, and 25 gives e20 alone.
    const struct {
        int frame;
        const KindsState* want;
        std::vector<std::string> events;
    } kSeeks[] = {
        {0, &kAtFrame0, {"e0"}},   {5, &kAtFrame5, {"e0"}},    {10, &kAtFrame10, {"e10"}},
        {15, &kAtFrame15, {"e10"}}, {20, &kAtFrame20, {"e20"}}, {25, &kAtFrame20, {"e20"}},
    };
    for (const auto& seek : kSeeks) {
        // Each row gets a new node and action, so no value or entered key frame carries over from
        // the row before.
        BlendingNode* node = nullptr;
        ActionTimeline* action = Bound(&node);
        mEvents.clear();
        action->gotoFrameAndPlay(0, 30, seek.frame, 0);
        const std::string row = "seek to frame " + std::to_string(seek.frame);
        Expect(node, *seek.want, row);
        EXPECT_EQ(mEvents, seek.events) << row;
    }
}

TEST_F(FrameKindsTest, ASeekWithinASpanInterpolatesWithoutEnteringTheKeyFrameAgain) {
    BlendingNode* node = nullptr;
    ActionTimeline* action = Bound(&node);
    action->gotoFrameAndPause(5);
    // Set behind the timeline's back: only entering the key frame again would restore it.
    node->setLocalZOrder(9);
    // Frames 5 and 7 share the span that opens at 0, so x moves on to 10 + 20 * 0.7 = 24 while Z
    // is left alone.
    action->gotoFrame(7);
    EXPECT_FLOAT_EQ(node->getPosition().x, 24.0f);
    EXPECT_EQ(node->getLocalZOrder(), 9);
    // This seek does enter a new key frame, the one at 20, which sets Z to 3. The 9 is therefore
    // written again after it, before the repeated seek.
    action->gotoFrame(25);
    node->setLocalZOrder(9);
    action->gotoFrame(25);
    EXPECT_EQ(node->getLocalZOrder(), 9) << "the last key frame is not entered twice";
}

TEST_F(FrameKindsTest, AnAdvanceByUnevenStepsSeesEveryKindAndFiresEachEventOnce) {
    BlendingNode* node = nullptr;
    ActionTimeline* action = Bound(&node);
    // Cleared before the play starts, so the e0 that starting at frame 0 fires counts and heads
    // every list below.
    mEvents.clear();
    action->gotoFrameAndPlay(0, 30, 0);
    Expect(node, kAtFrame0, "start");
    // The steps add up from frame 0: 5, 11, 16, 22, 28, then 34, which is held at 30. The step
    // from 5 to 11 jumps over the key frame at 10 and the step from 16 to 22 over the one at 20,
    // so neither is ever landed on.
    const struct {
        float frames;
        int current;
        const KindsState* want;
        std::vector<std::string> events;
    } kSteps[] = {
        {5, 5, &kAtFrame5, {"e0"}},
        {6, 11, &kAtFrame11, {"e0", "e10"}},
        {5, 16, &kAtFrame16, {"e0", "e10"}},
        {6, 22, &kAtFrame20, {"e0", "e10", "e20"}},
        {6, 28, &kAtFrame20, {"e0", "e10", "e20"}},
        // Past the end: the play ends on the end frame.
        {6, 30, &kAtFrame20, {"e0", "e10", "e20"}},
    };
    for (const auto& step : kSteps) {
        Advance(action, step.frames);
        const std::string row = "at frame " + std::to_string(step.current);
        EXPECT_EQ(action->getCurrentFrame(), step.current) << row;
        Expect(node, *step.want, row);
        EXPECT_EQ(mEvents, step.events) << row;
    }
    EXPECT_FALSE(action->isPlaying());
}

TEST_F(FrameKindsTest, OneStepOverSeveralKeyFramesFiresTheEventsItJumpsOver) {
    BlendingNode* node = nullptr;
    ActionTimeline* action = Bound(&node);
    action->gotoFrameAndPlay(0, 30, 0);
    // Cleared after the start, unlike in the test above, so e0 is already gone and the list holds
    // just what the single step fires, in frame order.
    mEvents.clear();
    Advance(action, 22);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"e10", "e20"}));
    Expect(node, kAtFrame20, "after the jump");
}

TEST_F(FrameKindsTest, EventFramesFireInsideThePlayedRangeOnlyAndWhenAStepJumpsOverThem) {
    palo2d::Node* node = Tagged(palo2d::Node::create(), 2);
    ActionTimeline* action = Timeline(R"(<Animation Duration="30">
        <Timeline ActionTag="2" Property="FrameEvent"><Frame FrameIndex="5" Value="five"/>
          <Frame FrameIndex="12" Value="twelve"/><Frame FrameIndex="25" Value="twentyfive"/></Timeline></Animation>)");
    std::vector<std::string> events;
    action->setFrameEventListener(
        [&events](Frame* frame) { events.push_back(static_cast<EventFrame*>(frame)->getEvent().c_str()); });
    action->startWithTarget(node);
    // Frame 11 lies in the span opened by the key frame at 5. A seek would normally fire that
    // event, but the range starts at 10 and keeps it silent.
    action->gotoFrameAndPlay(10, 20, 11, 0);
    EXPECT_TRUE(events.empty()) << "the frame at 5 lies before the range";
    Advance(action, 3);
    ASSERT_EQ(action->getCurrentFrame(), 14);
    EXPECT_EQ(events, std::vector<std::string>{"twelve"});
    // From 14, three steps of 2 reach the end frame 20 and the other two go beyond it, so the play
    // has ended by the check.
    for (int i = 0; i < 5; ++i) Advance(action, 2);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(events, std::vector<std::string>{"twelve"}) << "the frame at 25 lies after the range";
}

TEST_F(FrameKindsTest, TextureFramesKeepOnlyNamesTheSpriteFrameCacheKnewAndLeaveANodeThatIsNoSpriteAlone) {
    // The fixture puts kinds-a.png and kinds-b.png into the cache, not kinds-c.png.
    BlendingNode* node = nullptr;
    ActionTimeline* action = Bound(&node);
    std::vector<std::string> names;
    for (palostudio::timeline::Timeline* timeline : action->getTimelines()) {
        for (Frame* frame : timeline->getFrames()) {
            if (auto* texture = dynamic_cast<TextureFrame*>(frame)) names.push_back(texture->getTextureName().c_str());
        }
    }
    // An unknown name leaves an empty one, but its key frame stays in the timeline, hence three
    // entries and not two.
    EXPECT_EQ(names, (std::vector<std::string>{"kinds-a.png", "kinds-b.png", ""}));
    // Frame 12 is two tenths into the second span, so y is 20 + 40 * 0.2 = 28. The texture
    // timeline runs on the same node, which is no sprite.
    action->gotoFrameAndPause(12);
    EXPECT_FLOAT_EQ(node->getPosition().y, 28.0f) << "the node's other properties still move";
}

} // namespace
