// A named range is registered once: a second one under the same name is ignored whole, its range
// and its end callback alike, so the first one's callback stays the one that runs at its end and
// nothing is added at the second one's end frame.
#include "TimelineFixtures.h"

#include "palo/timeline/ActionTimeline.h"

#include <string>
#include <vector>

namespace {

using palostudio::timeline::ActionTimeline;
using palostudio::timeline::AnimationInfo;

using AnimationInfoNameTest = PaloTimelineTests::TimelineTest;

TEST_F(AnimationInfoNameTest, ARangeAddedUnderARegisteredNameIsIgnoredWhole) {
    ActionTimeline* action = ActionTimeline::create();
    ASSERT_NE(action, nullptr);
    std::vector<std::string> heard;
    AnimationInfo first("walk", 0, 10);
    first.endCallback = [&heard] { heard.push_back("first"); };
    AnimationInfo second("walk", 5, 20);
    second.endCallback = [&heard] { heard.push_back("second"); };
    action->addAnimationInfo(first);
    action->addAnimationInfo(second);
    EXPECT_EQ(action->getAnimationInfo("walk").startIndex, 0);
    EXPECT_EQ(action->getAnimationInfo("walk").endIndex, 10);
    action->emitFrameEndCallbacks(10);
    EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "the first range's callback runs at its end";
    heard.clear();
    action->emitFrameEndCallbacks(20);
    EXPECT_TRUE(heard.empty()) << "nothing was added at the second range's end frame";
    // Removed, the name is free again and the next range under it counts.
    action->removeAnimationInfo("walk");
    action->addAnimationInfo(second);
    action->emitFrameEndCallbacks(20);
    EXPECT_EQ(heard, std::vector<std::string>{"second"});
}

} // namespace
