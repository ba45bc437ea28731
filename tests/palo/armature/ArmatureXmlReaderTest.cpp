// The XML form's own rules: degrees, y pointing down, the "palo2d_" names from tool version 2,
// easing and blend codes, colour percentages, frame starts from lengths, the delay's offset,
// pivots from pixels, and child frames re-expressed in the parent's frame.
#include "ArmatureTestFixtures.h"

#include <cmath>

namespace PaloArmatureTests {
namespace {

class ArmatureXmlTest : public ArmatureFileTest {
protected:
    // A file with one armature "xml" (bones "body" and "arm" under it), one movement "m" whose
    // tracks are given, and the texture atlas given.
    void LoadXml(const std::string& tracks, const std::string& atlas = "", const std::string& version = "1.9") {
        const std::string text = "<skeleton version=\"" + version +
                                 "\"><armatures><armature name=\"xml\"><b name=\"body\"/><b name=\"arm\" parent=\"body\"/>"
                                 "</armature></armatures><animations><animation name=\"xml\"><mov name=\"m\" dr=\"6\">" +
                                 tracks + "</mov></animation></animations><TextureAtlas>" + atlas +
                                 "</TextureAtlas></skeleton>";
        ASSERT_TRUE(Load(Write("case.xml", text)));
    }
    const palostudio::MovementBoneData* Track(const char* bone) {
        const palostudio::AnimationData* animation = Manager()->getAnimationData("xml");
        if (!animation || !animation->getMovement("m")) return nullptr;
        return animation->getMovement("m")->getMovementBoneData(bone);
    }
    const palostudio::FrameData* Frame(const char* bone, size_t index) {
        const palostudio::MovementBoneData* track = Track(bone);
        return track ? track->getFrameData(index) : nullptr;
    }
};

TEST_F(ArmatureXmlTest, DegreesBecomeRadiansAndYPointsUp) {
    LoadXml(R"(<b name="body"><f x="4" y="10" kX="90" kY="90" cX="2" cY="0.5" z="3" dI="1" twR="2"/></b>)");
    const palostudio::FrameData* frame = Frame("body", 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->x, 4.0f);
    EXPECT_EQ(frame->y, -10.0f);
    EXPECT_NEAR(frame->skewX, 1.5708, 1e-4);
    EXPECT_NEAR(frame->skewY, -1.5708, 1e-4);
    EXPECT_EQ(frame->scaleX, 2.0f);
    EXPECT_EQ(frame->scaleY, 0.5f);
    EXPECT_EQ(frame->zOrder, 3);
    EXPECT_EQ(frame->displayIndex, 1);
    EXPECT_EQ(frame->tweenRotation, 2.0f);
    // Bones carry no pose in this form.
    EXPECT_EQ(Manager()->getArmatureData("xml")->getBoneData("body")->x, 0.0f);
}

TEST_F(ArmatureXmlTest, ToolVersionTwoReadsThePrefixedNames) {
    const std::string track = R"(<b name="body"><f x="1" y="2" palo2d_x="30" palo2d_y="40"/></b>)";
    const std::string atlas = R"(<SubTexture name="t" pX="10" pY="10" palo2d_pX="30" palo2d_pY="20" width="40" height="40"/>)";
    struct Case {
        const char* version;
        float x, y, pivotX, pivotY;
    };
    for (const Case& c : {Case{"1.9", 1, -2, 0.25f, 0.75f}, Case{"2.0", 30, -40, 0.75f, 0.5f}}) {
        LoadXml(track, atlas, c.version);
        const palostudio::FrameData* frame = Frame("body", 0);
        ASSERT_NE(frame, nullptr) << c.version;
        EXPECT_EQ(frame->x, c.x) << c.version;
        EXPECT_EQ(frame->y, c.y) << c.version;
        EXPECT_EQ(Manager()->getTextureData("t")->pivotX, c.pivotX) << c.version;
        EXPECT_EQ(Manager()->getTextureData("t")->pivotY, c.pivotY) << c.version;
        Unload(mLoaded.back());
    }
}

TEST_F(ArmatureXmlTest, EasingAndBlendCodes) {
    struct Case {
        const char* attributes;
        int easing;
        uint32_t src, dst;
    };
    const Case cases[] = {
        {R"(twE="NaN" bd="3")", 0, 0x306, 0x303}, {R"(twE="2" bd="5")", 3, 1, 0x301},
        {R"(twE="5" bd="8")", 5, 0x302, 1},      {R"(twE="1" bd="0")", 1, 1, 0x303},
        {R"(bd="1")", 0, 1, 0x303},              {R"(bd="9")", 0, 1, 0x303},
        {R"(bd="-3")", 0, 1, 0x303},
    };
    std::string frames;
    for (const Case& c : cases) frames += std::string("<f ") + c.attributes + "/>";
    LoadXml("<b name=\"body\">" + frames + "</b>");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const palostudio::FrameData* frame = Frame("body", i);
        ASSERT_NE(frame, nullptr) << cases[i].attributes;
        EXPECT_EQ(frame->tweenEasing, cases[i].easing) << cases[i].attributes;
        EXPECT_EQ(frame->blendFunc.src, cases[i].src) << cases[i].attributes;
        EXPECT_EQ(frame->blendFunc.dst, cases[i].dst) << cases[i].attributes;
    }
}

TEST_F(ArmatureXmlTest, ColourIsAPercentageOf255PlusAnOffset) {
    LoadXml(R"(<b name="body"><f><colorTransform a="0" aM="100" r="50" gM="50" g="-10"/></f><f/></b>)");
    const palostudio::FrameData* frame = Frame("body", 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->useColor);
    // 100 x 2.55 lies just below 255 in double precision and is cut.
    EXPECT_EQ(frame->a, 254);
    EXPECT_EQ(frame->r, 50);
    EXPECT_EQ(frame->g, 117);
    EXPECT_EQ(frame->b, 100);
    EXPECT_FALSE(Frame("body", 1)->useColor);
}

TEST_F(ArmatureXmlTest, FrameStartsAddUpAndATrackEndsOnACopyOfItsLastFrame) {
    LoadXml(R"(<b name="body" dl="1.5" sc="2"><f dr="2" x="1"/><f dr="3" x="2"/><f dr="1" x="3" evt="e"/></b>)"
            R"(<b name="arm" dl="-0.25"><f/></b><b name="body" dl="0"><f/></b>)");
    const palostudio::MovementBoneData* track = Track("body");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->getFrames().size(), 4u) << "the second track of the same bone is skipped";
    const int starts[] = {0, 2, 5, 6};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(track->getFrameData(i)->frameIndex, starts[i]) << i;
    EXPECT_EQ(track->duration, 6.0f);
    EXPECT_EQ(track->getFrameData(3)->x, 3.0f);
    EXPECT_EQ(track->getFrameData(3)->duration, 1);
    EXPECT_EQ(track->getFrameData(3)->eventName, "") << "a copy leaves the names";
    EXPECT_EQ(track->delay, 0.5f);
    EXPECT_EQ(track->scale, 2.0f);
    EXPECT_EQ(Track("arm")->delay, -0.25f);
}

TEST_F(ArmatureXmlTest, AFrameHalfATurnAwayTurnsTheOneBeforeTheShortWay) {
    // 3 and -3 radians in degrees.
    LoadXml(R"(<b name="body"><f kX="171.88733853924697"/><f kX="-171.88733853924697"/></b>)");
    ASSERT_NE(Frame("body", 1), nullptr);
    EXPECT_NEAR(Frame("body", 0)->skewX, 3.0 - 2 * M_PI, 1e-5);
    EXPECT_NEAR(Frame("body", 1)->skewX, -3.0, 1e-5);
}

TEST_F(ArmatureXmlTest, AChildFrameIsReadInItsParentsFrame) {
    // The parent's frames: at (10, 0) for 4 frames, then at (10, 0) turned a quarter (kX 90 and
    // kY 90 read as skewX = pi/2, skewY = -pi/2) for 4. The child's frames start at 0, 2 and 4:
    // the first two lie in the parent's first frame, the third in its second.
    LoadXml(R"(<b name="body"><f x="10" dr="4"/><f x="10" kX="90" kY="90" dr="4"/></b>)"
            R"(<b name="arm"><f x="15" dr="2"/><f x="12" y="-3" dr="2"/><f x="10" y="2" kX="90" kY="90" dr="2"/></b>)");
    const palostudio::FrameData* first = Frame("arm", 0);
    const palostudio::FrameData* second = Frame("arm", 1);
    const palostudio::FrameData* third = Frame("arm", 2);
    ASSERT_NE(third, nullptr);
    EXPECT_NEAR(first->x, 5, 1e-5);
    EXPECT_NEAR(first->y, 0, 1e-5);
    EXPECT_NEAR(second->x, 2, 1e-5);
    EXPECT_NEAR(second->y, 3, 1e-5);
    // Parent: skewX = pi/2, skewY = -pi/2 maps (u, v) to (10 + v, -u). The child at (10, -2)
    // (y 2 read down) with the same turn is at (2, 0) in the parent's space, unturned.
    EXPECT_NEAR(third->x, 2, 1e-5);
    EXPECT_NEAR(third->y, 0, 1e-5);
    EXPECT_NEAR(third->skewX, 0, 1e-5);
    EXPECT_NEAR(third->skewY, 0, 1e-5);
    // The parent's own frames stay as read.
    EXPECT_EQ(Frame("body", 0)->x, 10.0f);
}

TEST_F(ArmatureXmlTest, PivotsAreFractionsOfTheRegionAndContoursPointUp) {
    LoadXml("", R"(<SubTexture name="a" pX="10" pY="30" width="40" height="40"><con><con_vt x="5" y="7"/>)"
                R"(<con_vt x="-1" y="-2"/></con></SubTexture><SubTexture name="flat" pX="3" pY="4"/>)");
    const palostudio::TextureData* texture = Manager()->getTextureData("a");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pivotX, 0.25f);
    EXPECT_EQ(texture->pivotY, 0.25f);
    EXPECT_EQ(texture->width, 0.0f) << "the size serves the pivot only";
    const auto& vertices = texture->getContourData(0)->vertices;
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0].x, 5.0f);
    EXPECT_EQ(vertices[0].y, -7.0f);
    EXPECT_EQ(vertices[1].y, 2.0f);
    // A region without a size has nothing to divide by: the pivot is its middle, not infinity.
    const palostudio::TextureData* flat = Manager()->getTextureData("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->pivotX, 0.5f);
    EXPECT_EQ(flat->pivotY, 0.5f);
}

} // namespace
} // namespace PaloArmatureTests
