#pragma once
// The timeline tests make their scene files with the scene tool's conversion, as the build does,
// and take the timeline actions from the process-wide cache; every test names its files afresh,
// because the cache keeps a prototype per name for the life of the process. They run under the
// widgets' test director (a 480 x 320 view), with the design size set to the view's so that
// positions stay as authored unless a test says otherwise.
#include "SceneDocument.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/runtime/Data.h"
#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace PaloTimelineTests {

using palostudio::timeline::ActionTimeline;
using palostudio::timeline::TimelineCache;

// The bytes of a scene with the given timeline sections and a bare root node.
inline palo2d::Data TimelineSceneData(const std::string& sections) {
    std::string bytes;
    std::string error;
    EXPECT_TRUE(SceneTool::ConvertSceneDocument(
        "<Scene>" + sections + R"(<ObjectData ctype="NodeObjectData" Name="Root"/></Scene>)", &bytes, &error))
        << error;
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return data;
}

// Gives the node the extension component that carries its action tag, as the readers do.
template <typename NodeKind>
NodeKind* Tagged(NodeKind* node, int32_t actionTag) {
    palostudio::ComExtensionData* extension = palostudio::ComExtensionData::create();
    extension->setActionTag(actionTag);
    node->addComponent(extension);
    return node;
}

class TimelineTest : public PaloWidgetTests::WidgetTest {
protected:
    TimelineTest() { mDirector->setReferenceSize(kWidth, kHeight); }

    // A clone of the prototype of the sections, cached under a name of this test's own.
    ActionTimeline* Timeline(const std::string& sections) {
        const std::string name = "timeline-test-" + std::to_string(sFiles++) + ".csb";
        return TimelineCache::getInstance()->createActionFromBinaryData(TimelineSceneData(sections), name.c_str());
    }
    // Steps the action by whole frames of 1/60 s plus a little, so that truncation lands on the
    // frame meant.
    static void Advance(ActionTimeline* action, float frames) {
        action->step((frames + 0.01f) * ActionTimeline::kFrameInterval);
    }

    static inline int sFiles = 0;
};

} // namespace PaloTimelineTests
