// The cache reads each file's timeline once per name and hands out clones; it orders a file's
// timelines by property name, scales positions from the design size to the screen, keeps the low
// eight bits of an alpha value, and gives nothing for a damaged file.
#include "TimelineFixtures.h"

#include "palo/loader/CSLoader.h"
#include "palo/runtime/FileUtils.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace PaloTimelineTests;
using palostudio::timeline::AlphaFrame;
using palostudio::timeline::PositionFrame;

using TimelineCacheTest = TimelineTest;

// Describes the timelines in the order the action holds them, as strings like "Position 5". Every
// timeline needs at least one frame, because front() on an empty list is undefined, and whatever
// is not a position frame is called "Scale", which suits just the two properties used here.
std::vector<std::string> PropertiesAndTags(const ActionTimeline* action) {
    std::vector<std::string> seen;
    for (palostudio::timeline::Timeline* timeline : action->getTimelines()) {
        const char* kind = dynamic_cast<PositionFrame*>(timeline->getFrames().front()) ? "Position" : "Scale";
        seen.push_back(std::string(kind) + " " + std::to_string(timeline->getActionTag()));
    }
    return seen;
}

// Two requests under one name carry different durations, 12 and 99, so the duration of the second
// result tells which bytes were used.
TEST_F(TimelineCacheTest, AFileIsReadOnceAndEveryRequestGetsItsOwnClone) {
    TimelineCache* cache = TimelineCache::getInstance();
    ActionTimeline* first = cache->createActionFromBinaryData(TimelineSceneData(R"(<Animation Duration="12"/>)"), "cached.csb");
    // The same name with other bytes: the prototype made from the first stays.
    ActionTimeline* second = cache->createActionFromBinaryData(TimelineSceneData(R"(<Animation Duration="99"/>)"), "cached.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // findAction gives the prototype itself, so this shows that even the very first request was
    // answered with a clone and not with the prototype.
    EXPECT_NE(first, cache->findAction("cached.csb"));
    // 12 and not 99: once the name is known, the bytes passed in are not looked at.
    EXPECT_EQ(second->getDuration(), 12);
    // The name exactly as given: another spelling is another file.
    ActionTimeline* other = cache->createActionFromBinaryData(TimelineSceneData(R"(<Animation Duration="99"/>)"), "./cached.csb");
    EXPECT_EQ(other->getDuration(), 99);
}

// In the file the order is Scale 3, Position 3, Position 5. Sorting puts Position before Scale,
// and the two equal Position entries come out with the later one first: Position 5, Position 3,
// Scale 3.
TEST_F(TimelineCacheTest, TimelinesAreAppliedInPropertyNameOrderWithEqualNamesInReverseFileOrder) {
    TimelineCache* cache = TimelineCache::getInstance();
    cache->createActionFromBinaryData(TimelineSceneData(R"(<Animation Duration="10">
        <Timeline ActionTag="3" Property="Scale"><Frame X="1" Y="1"/></Timeline>
        <Timeline ActionTag="3" Property="Position"><Frame X="1" Y="1"/></Timeline>
        <Timeline ActionTag="5" Property="Position"><Frame X="1" Y="1"/></Timeline></Animation>)"),
                                      "ordered.csb");
    const ActionTimeline* prototype = cache->findAction("ordered.csb");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(PropertiesAndTags(prototype), (std::vector<std::string>{"Position 5", "Position 3", "Scale 3"}));
    // A clone takes the timelines tag by tag, each tag's in the sorted order.
    ActionTimeline* clone = cache->createActionFromBinaryData(palo2d::Data(), "ordered.csb");
    // The clone's order differs from the prototype's: both timelines of tag 3 come together,
    // Position before Scale, and then tag 5. The empty data is enough here because the name is
    // already cached; under a new name it would give null.
    EXPECT_EQ(PropertiesAndTags(clone), (std::vector<std::string>{"Position 3", "Scale 3", "Position 5"}));
}

// Authored positions are multiplied by view size over reference size, each axis by itself: x 320
// becomes 320 / 640 * 480 = 240, and y 480 becomes 480 / 960 * 320 = 160.
TEST_F(TimelineCacheTest, PositionsFollowTheScreenFromTheDesignSize) {
    // Set before the timeline is made, replacing the view-sized reference of the fixture's
    // constructor, with which positions would come out unscaled.
    mDirector->setReferenceSize(640.0f, 960.0f);
    ActionTimeline* action = Timeline(R"(<Animation Duration="10"><Timeline ActionTag="1" Property="Position">
        <Frame X="320" Y="480"/><Frame FrameIndex="10" X="640" Y="0"/></Timeline></Animation>)");
    palo2d::Node* node = Tagged(palo2d::Node::create(), 1);
    action->startWithTarget(node);
    action->gotoFrameAndPause(0);
    // The view is 480 x 320.
    EXPECT_FLOAT_EQ(node->getPosition().x, 240.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 160.0f);
    // The far corner checks both ends of the scale: 640 / 640 * 480 = 480, and a zero stays zero.
    action->gotoFrame(10);
    EXPECT_FLOAT_EQ(node->getPosition().x, 480.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 0.0f);
}

// A window of another size and shape than the design shows the design area whole: the positions
// follow the design area's points, not the window's pixels.
TEST_F(TimelineCacheTest, PositionsFollowTheDesignAreaInAWindowOfAnotherShape) {
    mDirector->setReferenceSize(640.0f, 960.0f);
    mView->setFrameSize(1280.0f, 720.0f);
    // The design area is 640 x 1136 while the window is 1280 x 720. With the design area as the
    // measure, x stays 320 / 640 * 640 = 320 and y becomes 850 / 960 * 1136, about 1005.8; the
    // window's 720 would give 637.5 instead.
    mView->setDesignResolutionSize(640.0f, 1136.0f, palo2d::ResolutionPolicy::SHOW_ALL);
    ActionTimeline* action = Timeline(R"(<Animation Duration="10"><Timeline ActionTag="1" Property="Position">
        <Frame X="320" Y="850"/></Timeline></Animation>)");
    palo2d::Node* node = Tagged(palo2d::Node::create(), 1);
    action->startWithTarget(node);
    action->gotoFrameAndPause(0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 320.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 850.0f / 960.0f * 1136.0f) << "near the top of the design area, as at the design's own size";
    // Back to the fixture's own size, so that whatever uses this view next does not meet the wide
    // window. The checks above are EXPECTs, which do not return early, so these lines are reached
    // even when one fails.
    mView->setFrameSize(kWidth, kHeight);
    mView->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
}

// One file covers several reading rules. The alpha 300 is 256 + 44, so its low eight bits are 44;
// a clamp would have given 255. The range "in" is given twice, and the first, ending at 20, must
// win over the one ending at 9.
TEST_F(TimelineCacheTest, AnAlphaValueKeepsItsLowEightBitsAndRangesAndSpeedAreRead) {
    ActionTimeline* action = Timeline(R"(<Animation Duration="40" Speed="0.5"><Timeline ActionTag="1" Property="Alpha">
        <Frame Value="300"/></Timeline><Timeline ActionTag="1" Property="Nothing"><Frame Value="1"/></Timeline>
        </Animation><AnimationList><AnimationInfo Name="in" StartIndex="0" EndIndex="20"/>
        <AnimationInfo Name="in" StartIndex="5" EndIndex="9"/></AnimationList>)");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getDuration(), 40);
    EXPECT_FLOAT_EQ(action->getTimeSpeed(), 0.5f);
    EXPECT_EQ(action->getAnimationInfo("in").endIndex, 20) << "the first range of a name stays";
    // An ASSERT because the next two checks index the list. Property order puts Alpha at 0 and
    // Nothing at 1.
    ASSERT_EQ(action->getTimelines().size(), 2u) << "a timeline of an unknown property stays, without frames";
    // The cast is unchecked and relies on index 0 being the Alpha timeline.
    EXPECT_EQ(static_cast<AlphaFrame*>(action->getTimelines()[0]->getFrames().front())->getAlpha(), 44);
    EXPECT_TRUE(action->getTimelines()[1]->getFrames().empty());
}

// Three failures give null: a truncated file, empty data and a missing file. The truncated one is
// then tried again under the same name with good bytes, which works only if the failure left no
// prototype behind.
TEST_F(TimelineCacheTest, ADamagedFileGivesNothingAndIsNotCached) {
    TimelineCache* cache = TimelineCache::getInstance();
    palo2d::Data good = TimelineSceneData(R"(<Animation Duration="7"/>)");
    palo2d::Data damaged;
    // The first half of a valid file: its beginning is intact, so the reader has to notice that
    // the rest is not there.
    damaged.copy(good.getBytes(), good.getSize() / 2);
    EXPECT_EQ(cache->createActionFromBinaryData(damaged, "damaged.csb"), nullptr);
    EXPECT_EQ(cache->createActionFromBinaryData(palo2d::Data(), "empty.csb"), nullptr);
    EXPECT_EQ(cache->createActionFromBinaryFile("no-such-file.csb"), nullptr);
    ActionTimeline* repaired = cache->createActionFromBinaryData(good, "damaged.csb");
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(repaired->getDuration(), 7);
}

// The three timelines in the document are passed over and only duration and speed arrive. Text
// that does not parse still gives an action, with duration 0 and speed 1, whereas a damaged binary
// file gives null.
TEST_F(TimelineCacheTest, AJsonSceneGivesItsDurationAndSpeedOnly) {
    TimelineCache* cache = TimelineCache::getInstance();
    ActionTimeline* action = cache->createActionFromJsonContent(
        "scene.json", R"({"action": {"duration": 15, "speed": 2.0, "timelines": [
            {"frameType": "PositionFrame", "actionTag": 1, "frames": [{"frameIndex": 0}]},
            {"frameType": "ScaleFrame"}, {"frameType": "AlphaFrame"}]}})");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getDuration(), 15);
    EXPECT_FLOAT_EQ(action->getTimeSpeed(), 2.0f);
    EXPECT_TRUE(action->getTimelines().empty());
    ActionTimeline* broken = cache->createActionFromJsonContent("broken.json", "{not json");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getDuration(), 0);
    EXPECT_FLOAT_EQ(broken->getTimeSpeed(), 1.0f);
}

// The loader reaches the cache through an installed source. The duration 33 shows that the bytes
// handed to the loader were the ones read.
TEST_F(TimelineCacheTest, TheSceneLoaderAsksTheInstalledCache) {
    TimelineCache::installInSceneLoader();
    palo2d::Action* action = palo2d::CSLoader::createTimelineFromData(TimelineSceneData(R"(<Animation Duration="33"/>)"),
                                                                      "through-the-loader.csb");
    // The source is shared by the whole process. It is taken out before the first ASSERT, since a
    // failing ASSERT returns at once and would leave it installed for later tests.
    palo2d::CSLoader::setTimelineSource(nullptr);
    // dynamic_cast gives null both for a null action and for one of another type, so the single
    // ASSERT below covers both.
    auto* timeline = dynamic_cast<ActionTimeline*>(action);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 33);
}

// Loads an outer scene that refers to an inner one, then checks the inner timeline twice: paused
// at frame 0 right after loading, and after playing at the speed of 0.5 that the outer scene gives
// it.
TEST_F(TimelineCacheTest, ANestedFileRunsItsOwnTimelinePausedAtItsFirstFrameAtItsSpeed) {
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vududa-timeline-nest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Converts a scene document and writes the result into the folder. The lambda returns nothing
    // because ASSERT_TRUE needs a void function.
    const auto write = [&folder](const std::string& name, const std::string& document) {
        std::string bytes;
        std::string error;
        ASSERT_TRUE(SceneTool::ConvertSceneDocument(document, &bytes, &error)) << error;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // The inner x runs from 7 to 37 over 30 frames, one unit per frame, so the child's position
    // gives away the frame applied: x = 7 + frame.
    write("nest-inner.csb", R"(<Scene><Animation Duration="30"><Timeline ActionTag="1" Property="Position">
        <Frame X="7" Y="9"/><Frame FrameIndex="30" X="37" Y="9"/></Timeline></Animation>
        <ObjectData ctype="NodeObjectData" Name="InnerRoot"><Children><N Name="InnerChild" ActionTag="1"/></Children>
        </ObjectData></Scene>)");
    // The reference names nest-inner.csd while the file on disk is nest-inner.csb, so this also
    // needs the extension to be changed on the way.
    write("nest-outer.csb", R"(<Scene><ObjectData ctype="NodeObjectData" Name="Outer"><Children>
        <N ctype="ProjectNodeObjectData" Name="Nested" InnerActionSpeed="0.5"><FileData Path="nest-inner.csd"/></N>
        </Children></ObjectData></Scene>)");
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    // Kept to be put back after loading, as FileUtils is a process-wide singleton.
    const kelvstl::vector<kelvstl::string> oldPaths = files->getSearchPaths();
    files->addSearchPath((folder.string() + "/").c_str(), true);
    TimelineCache::installInSceneLoader();
    palo2d::Node* root = palo2d::CSLoader::createNode("nest-outer.csb");
    // The source, the search paths and the folder are all undone before the first ASSERT, so a
    // failed load leaves nothing behind. By now the node tree is built and the files are not
    // needed again.
    palo2d::CSLoader::setTimelineSource(nullptr);
    files->setSearchPaths(oldPaths);
    std::error_code ignored;
    // With an error code the removal does not throw, so trouble in cleaning up cannot fail the
    // test.
    std::filesystem::remove_all(folder, ignored);

    ASSERT_NE(root, nullptr);
    palo2d::Node* nested = root->getChildByName("Nested");
    palo2d::Node* child = root->getChildByName("InnerChild");
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(child, nullptr);
    auto* action = dynamic_cast<ActionTimeline*>(nested->getActionByTag(nested->getTag()));
    ASSERT_NE(action, nullptr) << "the nested node runs its file's timeline under its own tag";
    EXPECT_FLOAT_EQ(action->getTimeSpeed(), 0.5f);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(child->getPosition().x, 7.0f) << "the first frame is applied";
    // At half speed, twenty frames of play are ten of the nested timeline.
    action->gotoFrameAndPlay(0, 30, 0);
    // Advance steps 20.01 frames; half of that is 10.005, which truncates to 10. Without the small
    // surplus, rounding could leave the time just short and land on frame 9.
    Advance(action, 20);
    EXPECT_EQ(action->getCurrentFrame(), 10);
    // 7 + 10 = 17 exactly: the position follows the whole frame and not the 10.005 behind it.
    EXPECT_FLOAT_EQ(child->getPosition().x, 17.0f);
    // gotoFrameAndPlay left the action playing, so it is taken off its node before the test ends.
    nested->stopAllActions();
}

} // namespace
