// One armature written in every form loads into the same records, and those records hold what
// the description says: frame starts summed from lengths, a closing frame, degrees turned into
// radians, y turned up, pivots as fractions and contours in order.
#include "ArmatureTestFixtures.h"
#include "support/ArmatureDocuments.h"

#include <cmath>

namespace PaloArmatureTests {
namespace {

using TestSupport::ArmatureBinaryOf;
using TestSupport::ArmatureJson;
using TestSupport::ArmatureXml;
using TestSupport::RivoriArmature;

TEST_F(ArmatureFileTest, EveryFormOfOneArmatureLoadsIntoTheSameRecords) {
    const TestSupport::ArmatureDoc doc = RivoriArmature();
    const std::string json = ArmatureJson(doc);
    ASSERT_FALSE(ArmatureBinaryOf(json, false).empty());
    struct Form {
        const char* name;
        std::string file;
        std::string bytes;
    };
    const Form forms[] = {
        {"XML", "rivori.xml", ArmatureXml(doc)},
        {"XML of tool version 2", "rivori-v2.XML", ArmatureXml(doc, "2.0")},
        {"binary JSON", "rivori.csb", ArmatureBinaryOf(json, false)},
        {"compressed binary JSON", "rivori-zlib.csb", ArmatureBinaryOf(json, true)},
        {"exported JSON", "rivori.ExportJson", json},
    };
    const std::string jsonPath = Write("rivori.json", json);
    ASSERT_TRUE(Load(jsonPath));
    const RecordListing expected = ListRivori();
    Unload(jsonPath);
    ASSERT_EQ(Manager()->getArmatureData("rivori"), nullptr);
    for (const Form& form : forms) {
        const std::string path = Write(form.file, form.bytes);
        ASSERT_TRUE(Load(path)) << form.name;
        ExpectSameRecords(expected, ListRivori(), form.name);
        Unload(path);
    }
}

TEST_F(ArmatureFileTest, TheRecordsHoldWhatTheDescriptionSays) {
    ASSERT_TRUE(Load(Write("rivori.xml", ArmatureXml(RivoriArmature()))));
    const palostudio::ArmatureData* armature = Manager()->getArmatureData("rivori");
    ASSERT_NE(armature, nullptr);
    // Bones in byte order of their names.
    std::vector<std::string> names;
    for (const auto& entry : armature->getBones()) names.push_back(entry.first.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"arm", "body", "shadow"}));
    const palostudio::BoneData* body = armature->getBoneData("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getDisplays().size(), 2u);
    EXPECT_EQ(body->getDisplayData(0)->displayType, palostudio::DisplayData::kSprite);
    EXPECT_EQ(body->getDisplayData(1)->displayType, palostudio::DisplayData::kArmature);
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    const palostudio::MovementData* walk = Manager()->getAnimationData("rivori")->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    const palostudio::MovementBoneData* track = walk->getMovementBoneData("body");
    ASSERT_NE(track, nullptr);
    // Lengths 6, 6 and 1: starts 0, 6 and 12, a closing copy of the last at 13.
    ASSERT_EQ(track->getFrames().size(), 4u);
    const int starts[] = {0, 6, 12, 13};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(track->getFrameData(i)->frameIndex, starts[i]) << "frame " << i;
    EXPECT_EQ(track->duration, 13.0f);
    EXPECT_EQ(track->getFrameData(3)->skewX, track->getFrameData(2)->skewX);
    EXPECT_FALSE(track->getFrameData(3)->tweenFrame);
    EXPECT_EQ(track->delay, 0.5f);

    const palostudio::FrameData* first = track->getFrameData(0);
    // y 3 up is written 3 down; 30 degrees each way. The x skew also turned a whole turn down,
    // carried back from the turn of the frame after it (30 degrees against -190).
    EXPECT_EQ(first->y, 3.0f);
    EXPECT_NEAR(first->skewX, M_PI / 6 - 2 * M_PI, 1e-5);
    EXPECT_NEAR(first->skewY, -M_PI / 6, 1e-6);
    EXPECT_EQ(first->blendFunc.src, 0x302u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    EXPECT_EQ(first->eventName, "step");
    // 170 degrees followed by -170: the first turns a whole turn down so the tween goes 20
    // degrees, not 340.
    const double x170 = 170 * 0.017453292;
    EXPECT_NEAR(track->getFrameData(1)->skewX, x170 - 2 * M_PI, 1e-5);
    EXPECT_NEAR(track->getFrameData(2)->skewX, -x170, 1e-5);

    const palostudio::TextureData* texture = Manager()->getTextureData("body");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pivotX, 0.25f);
    EXPECT_EQ(texture->pivotY, 0.75f);
    ASSERT_EQ(texture->getContours().size(), 1u);
    const auto& vertices = texture->getContourData(0)->vertices;
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0].x, 5.0f);
    EXPECT_EQ(vertices[0].y, -7.0f);
    EXPECT_EQ(vertices[2].y, -4.0f);
}

} // namespace
} // namespace PaloArmatureTests
