// The readers of timeline bones and skeletons: design elements written as their tables and the
// nodes made from them, with whole lengths and the blend function, then the common options.
#include "TimelineGlFixture.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/timeline/BoneNode.h"
#include "palo/timeline/BoneNodeReader.h"
#include "palo/timeline/SkeletonNode.h"

#include <tinyxml2.h>

#include <string>

namespace PaloTimelineTests {
namespace {

using BoneNodeReaderTest = TimelineGlTest;

// The node a reader makes from the table it wrote for the design element.
palo2d::Node* FromDesign(palostudio::NodeReaderProtocol* reader, const std::string& element) {
    tinyxml2::XMLDocument xml;
    // The checks here are EXPECT, not ASSERT, because a fatal assertion needs a function that
    // returns void and this one returns the node.
    EXPECT_EQ(xml.Parse(element.c_str()), tinyxml2::XML_SUCCESS) << element;
    flatbuffers::FlatBufferBuilder builder;
    // Finish makes the reader's table the root of the buffer. It has to come before
    // GetBufferPointer and GetRoot, which work on a finished buffer.
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(reader->buildOptionsFromXml(xml.RootElement(), &builder)));
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    EXPECT_TRUE(reader->verifyOptions(verifier, table)) << element;
    // The table points into the builder's memory, so the node is made here, before the builder
    // goes out of scope.
    return reader->createNodeFromOptions(table);
}

TEST_F(BoneNodeReaderTest, BonesAndSkeletonsTakeLengthBlendAndCommonOptions) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        float length;
        uint32_t source, destination;
    };
    // Row one cuts 12.75 to 12. Row two has neither length nor blend element and gets 0 and the
    // pair 1, 771. Row three shows that a length that is no number reads as 0, and that a missing
    // Dst falls back to 771 by itself while Src keeps its 770.
    const Row rows[] = {
        {R"(<N Name="Arm" Length="12.75"><BlendFunc Src="770" Dst="1"/></N>)", 12.0f, 770, 1},
        {R"(<N Name="Arm"/>)", 0.0f, 1, 771},
        {R"(<N Name="Arm" Length="x"><BlendFunc Src="770"/></N>)", 0.0f, 770, 771},
    };
    for (const Row& row : rows) {
        for (const bool skeleton : {false, true}) {
            palostudio::NodeReaderProtocol* reader =
                skeleton ? static_cast<palostudio::NodeReaderProtocol*>(palostudio::SkeletonNodeReader::getInstance())
                         : palostudio::BoneNodeReader::getInstance();
            palo2d::Node* node = FromDesign(reader, row.element);
            auto* bone = dynamic_cast<palostudio::timeline::BoneNode*>(node);
            ASSERT_NE(bone, nullptr) << row.element;
            // A skeleton also passes the bone cast above, so this is the check that tells which of
            // the two readers made the node.
            EXPECT_EQ(dynamic_cast<palostudio::timeline::SkeletonNode*>(node) != nullptr, skeleton) << row.element;
            EXPECT_EQ(bone->getDebugDrawLength(), row.length) << row.element;
            EXPECT_EQ(bone->getBlendFunc().src, row.source) << row.element;
            EXPECT_EQ(bone->getBlendFunc().dst, row.destination) << row.element;
            EXPECT_EQ(bone->getName(), "Arm") << row.element;
        }
    }
}

} // namespace
} // namespace PaloTimelineTests
