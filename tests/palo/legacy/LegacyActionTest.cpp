// The legacy UI animation: frames and their eases, tracks run, stopped and posed on their widgets,
// and the animation lists kept per file, under a real director with a recording renderer.
#include "palo/legacy/ActionFrame.h"
#include "palo/legacy/ActionManagerEx.h"
#include "palo/legacy/ActionNode.h"
#include "palo/legacy/ActionObject.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Widget.h"
#include "support/LegacyUiDocuments.h"
#include "support/UiEngineDoubles.h"

#include "tests/palo/legacy/LegacyTestText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using LegacyUiTests::Show;

using palostudio::ActionFrame;
using palostudio::ActionMoveFrame;
using palostudio::ActionNode;
using palo2d::ui::Widget;

// Root() returns a reference into document, so the JsonText has to outlive each use of the node it
// hands to a loader.
struct JsonText {
    explicit JsonText(const std::string& text) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    }
    const Zazi::Json::JsonDomNode& Root() const { return *document.mElements.at(0); }
    Zazi::Json::JsonDomDocument document;
};

// The encoded bytes are a member declared before loader. They exist before the loader reads them
// and are destroyed after it.
struct BinaryText {
    explicit BinaryText(const std::string& text) : bytes(TestSupport::LegacyUiBinaryOf(text, false)) {
        // ASSERT_* cannot be used in a constructor, so a text that fails to read is reported here
        // with its source and the test runs on.
        EXPECT_TRUE(loader.readBuffer(bytes.data(), bytes.size())) << text;
    }
    const palostudio::BinaryJsonNode* Root() const { return loader.getRootNode(); }
    std::string bytes;
    palostudio::BinaryJsonLoader loader;
};

// Gives each test a fresh director and an empty animation manager. Widgets and actions live in the
// autorelease pool, so raw pointers in the tests stay good until the pool is cleared.
class LegacyActionTest : public ::testing::Test {
protected:
    // The bridges and the clock are in place before the director is first asked for. The animation
    // manager is a singleton, so its lists are released here as well in case something ran before
    // this fixture.
    LegacyActionTest() : mRenderer(nullptr) {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&mRenderer);
        palo2d::Director::setMonotonicClock(&TestSupport::ManualClock::Read);
        mDirector = palo2d::Director::getInstance();
        palostudio::ActionManagerEx::getInstance()->releaseActions();
    }
    // The order matters. The root leaves the scene while it is still alive, then the lists and the
    // pooled nodes go while the director still exists. The second clear drops anything the purge
    // left in the pool. The clock and the bridges come off last, because mRenderer is destroyed
    // right after this body.
    ~LegacyActionTest() override {
        if (mRoot) mRoot->onExit();
        palostudio::ActionManagerEx::getInstance()->releaseActions();
        ClearPool();
        palo2d::Director::purgeDirector();
        ClearPool();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }
    // Drops the pool's references at once, as the end of a frame would. An object that must
    // survive this needs a retain of its own.
    static void ClearPool() { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A root with one child widget of the action tag, both retained for the test.
    Widget* Tree(int actionTag) {
        mRoot = palo2d::ui::Layout::create();
        mRoot->setContentSize(palo2d::Size(100, 100));
        Widget* child = Widget::create();
        // The tag is what ties a track to its widget: a track with the same "ActionTag" finds this
        // child when it is loaded under the root.
        child->setActionTag(actionTag);
        mRoot->addChild(child);
        // Actions of nodes outside the running scene wait; these run as if on screen.
        mRoot->onEnter();
        return child;
    }
    // Hands the time straight to the action manager, so a test sets each step exactly and neither
    // the clock nor a director frame plays a part.
    void Step(float seconds) { mDirector->getActionManager()->update(seconds); }

    TestSupport::RecordingRenderer mRenderer;
    palo2d::Director* mDirector = nullptr;
    palo2d::ui::Layout* mRoot = nullptr;
};

// Checks the number-to-ease mapping by the class of the returned action. The actions are never
// run, so no widget is needed.
TEST_F(LegacyActionTest, TweenTypesWrapTheFramesActionInTheirEase) {
    using Check = std::function<bool(palo2d::ActionInterval*)>;
    // The null pointer passed in only carries a type: its value is never read, and T is taken from
    // its declared type.
    const auto is = [](auto* sample) -> Check {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](palo2d::ActionInterval* action) { return dynamic_cast<T*>(action) != nullptr; };
    };
    // Without an ease the frame hands back its bare MoveTo, which is what the checks for 0, 31 and
    // -2 look for.
    const auto linear = [](palo2d::ActionInterval* action) { return dynamic_cast<palo2d::MoveTo*>(action) != nullptr; };
    struct Case {
        int32_t tween;
        Check check;
    } const kCases[] = {
        {0, linear},
        {1, is((palo2d::EaseSineIn*)nullptr)},
        {3, is((palo2d::EaseSineInOut*)nullptr)},
        {5, is((palo2d::EaseQuadraticActionOut*)nullptr)},
        {9, is((palo2d::EaseCubicActionInOut*)nullptr)},
        {10, is((palo2d::EaseQuarticActionIn*)nullptr)},
        // The older editor's quartic ease-out was the quadratic one.
        {11, is((palo2d::EaseQuadraticActionOut*)nullptr)},
        {12, is((palo2d::EaseQuarticActionInOut*)nullptr)},
        {14, is((palo2d::EaseQuinticActionOut*)nullptr)},
        {16, is((palo2d::EaseExponentialIn*)nullptr)},
        {20, is((palo2d::EaseCircleActionOut*)nullptr)},
        {23, is((palo2d::EaseElasticOut*)nullptr)},
        {25, is((palo2d::EaseBackIn*)nullptr)},
        {30, is((palo2d::EaseBounceInOut*)nullptr)},
        {31, linear},
        {-2, linear},
    };
    for (const Case& c : kCases) {
        ActionMoveFrame* frame = ActionMoveFrame::create();
        frame->setTweenType(c.tween);
        frame->setPosition(palo2d::Vec2(10, 0));
        EXPECT_TRUE(c.check(frame->getAction(1.0f))) << "tween " << c.tween;
    }
    // The elastic eases swing with the period 0.3.
    ActionMoveFrame* elastic = ActionMoveFrame::create();
    elastic->setTweenType(22);
    // The cast goes to the elastic base class, since the period is read through it and the exact
    // variant does not matter here.
    auto* ease = dynamic_cast<palo2d::EaseElastic*>(elastic->getAction(1.0f));
    ASSERT_NE(ease, nullptr);
    EXPECT_FLOAT_EQ(ease->getPeriod(), 0.3f);
}

// The curve is built from the list of parameters set on the frame, so the same frame is asked for
// its action twice, with a full list and with a short one.
TEST_F(LegacyActionTest, ACustomCurveNeedsItsFourControlValues) {
    Widget* widget = Tree(1);
    ActionMoveFrame* frame = ActionMoveFrame::create();
    frame->setTweenType(ActionFrame::kTweenCustomCurve);
    frame->setPosition(palo2d::Vec2(100, 0));
    // Control values 0, 0, 0, 1: the curve stays low and rises at the end.
    frame->setTweenParameters({0.0f, 0.0f, 0.0f, 1.0f});
    palo2d::ActionInterval* curved = frame->getAction(1.0f);
    ASSERT_NE(dynamic_cast<palo2d::EaseBezierAction*>(curved), nullptr);
    // The action is driven by hand, without the manager. update() takes the progress from 0 to 1,
    // not seconds.
    curved->startWithTarget(widget);
    curved->update(0.5f);
    // At progress 0.5 the first three control values add nothing and the last adds 0.5 * 0.5 * 0.5
    // = 0.125. Of the way from 0 to 100 that is 12.5.
    EXPECT_NEAR(widget->getPosition().x, 12.5f, 1e-3f);
    // Fewer than four values (a damaged file) move linearly instead of reading past the list.
    frame->setTweenParameters({0.25f, 0.5f});
    EXPECT_NE(dynamic_cast<palo2d::MoveTo*>(frame->getAction(1.0f)), nullptr);
}

// Covers a track's whole life: loading, the timing taken from frame gaps, playing to the end, and
// stopping partway.
TEST_F(LegacyActionTest, AChannelSequenceReachesEachFramesValueAfterItsGap) {
    Widget* widget = Tree(7);
    JsonText track(R"({"ActionTag":7,"actionframelist":[{"frameid":0,"positionx":0,"positiony":0},
        {"frameid":10,"positionx":10,"positiony":0},{"frameid":30,"positionx":30,"positiony":20},
        {"frameid":0,"opacity":50}]})");
    ActionNode* node = ActionNode::create();
    node->loadFromJson(track.Root(), mRoot);
    ASSERT_EQ(node->getTargetNode(), widget);
    // Frame ids are counts, and the unit time turns them into seconds: the gap from 0 to 10 lasts
    // 10 * 0.1 = 1.0, the gap from 10 to 30 lasts 2.0.
    node->setUnitTime(0.1f);
    ASSERT_NE(node->getSpawn(), nullptr);
    EXPECT_FLOAT_EQ(node->getSpawn()->getDuration(), 3.0f) << "steps of 1.0 and 2.0 seconds";
    EXPECT_EQ(node->getStartFrameIndex(), 0);
    EXPECT_EQ(node->getEndFrameIndex(), 30);

    // Put off the track on purpose. The first move ends at 10 whatever position it began from.
    widget->setPosition(palo2d::Vec2(-10, 0));
    node->play();
    EXPECT_FALSE(node->isDone());
    // A step of zero gets the actions going before any time is counted, so the steps after it line
    // up with the frame times.
    Step(0.0f);
    EXPECT_EQ(widget->getOpacity(), 50) << "a lone frame jumps to its value at once";
    Step(1.0f);
    EXPECT_NEAR(widget->getPosition().x, 10.0f, 1e-3f) << "the first step starts from where the widget stood";
    // One second into the two-second move from (10, 0) to (30, 20) is halfway, which gives (20,
    // 10).
    Step(1.0f);
    EXPECT_NEAR(widget->getPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(widget->getPosition().y, 10.0f, 1e-3f);
    Step(1.0f);
    EXPECT_EQ(Show(widget->getPosition()), Show(palo2d::Vec2(30, 20)));
    EXPECT_TRUE(node->isDone());

    // Stopped halfway, the widget stays where it was.
    node->play();
    Step(0.0f);
    Step(0.5f);
    // Half a second is inside the first one-second move, so an action still running would show up
    // in the next step.
    node->stop();
    const palo2d::Vec2 stoppedAt = widget->getPosition();
    Step(1.0f);
    EXPECT_EQ(Show(widget->getPosition()), Show(stoppedAt));
}

// Seeking poses the widget directly: play() is not called and no time is stepped.
TEST_F(LegacyActionTest, SeekingPosesTheWidgetBetweenFrames) {
    Widget* widget = Tree(3);
    JsonText track(R"({"ActionTag":3,"actionframelist":[{"frameid":10,"positionx":0,"positiony":0,"rotation":10},
        {"frameid":20,"positionx":100,"positiony":50,"rotation":50}]})");
    ActionNode* node = ActionNode::create();
    node->loadFromJson(track.Root(), mRoot);
    node->setUnitTime(0.1f);
    // The time counts from frame 0, not from the track's first frame. 1.5 / 0.1 is frame 15,
    // halfway between 10 and 20, so the position is (50, 25) and the rotation 10 + 0.5 * 40 = 30.
    EXPECT_TRUE(node->seekToTime(1.5f));
    EXPECT_NEAR(widget->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(widget->getPosition().y, 25.0f, 1e-3f);
    EXPECT_NEAR(widget->getRotation(), 30.0f, 1e-3f) << "turned from the first frame by half the difference";
    // Time 0.2 is frame 2, ahead of frame 10. The call returns false but still moves the widget,
    // so a false result does not mean that nothing changed.
    EXPECT_FALSE(node->seekToTime(0.2f)) << "before the first frame";
    EXPECT_EQ(Show(widget->getPosition()), Show(palo2d::Vec2(0, 0))) << "posed at the first frame";
    // 2.0 is exactly the last frame, and the end of the range still counts as inside.
    EXPECT_TRUE(node->seekToTime(2.0f));
    EXPECT_EQ(Show(widget->getPosition()), Show(palo2d::Vec2(100, 50)));
}

// A plain Node as root makes the load do nothing at all: even the action tag keeps its starting
// value of 0.
TEST_F(LegacyActionTest, TracksLoadOnlyUnderAWidgetRoot) {
    JsonText track(R"({"ActionTag":3,"actionframelist":[{"frameid":1,"positionx":1,"positiony":2}]})");
    ActionNode* node = ActionNode::create();
    node->loadFromJson(track.Root(), palo2d::Node::create());
    EXPECT_EQ(node->getActionTag(), 0);
    EXPECT_TRUE(node->getFrames(ActionNode::kChannelMove).empty());
    EXPECT_EQ(node->getStartFrameIndex(), 0);
    EXPECT_EQ(node->rebuildAction(), nullptr) << "no target, no action";
}

// The order of members inside a binary element matters. A tint frame is made when "colorr" is
// reached, with the green and blue known at that moment.
TEST_F(LegacyActionTest, BinaryFramesTakeTheValuesCurrentWhenTheyAreMade) {
    Tree(4);
    BinaryText track(R"({"ActionTag":4,"actionframelist":[
        {"frameid":2,"tweenType":5,"tweenParameter":[0.5,1],"colorr":10,"colorg":20,"colorb":30,"scalex":2,"scaley":3},
        {"frameid":6,"colorb":40,"colorr":50,"positionx":7,"positiony":8}]})");
    ActionNode* node = ActionNode::create();
    // The loader goes along with the node because a binary node needs it to find its children.
    node->loadFromBinary(&track.loader, track.Root(), mRoot);
    EXPECT_EQ(node->getActionTag(), 4);
    ASSERT_NE(node->getTargetNode(), nullptr);
    const auto& tints = node->getFrames(ActionNode::kChannelTint);
    ASSERT_EQ(tints.size(), 2u);
    auto* first = dynamic_cast<palostudio::ActionTintFrame*>(tints[0]);
    auto* second = dynamic_cast<palostudio::ActionTintFrame*>(tints[1]);
    EXPECT_EQ(first->getColor(), palo2d::Color3B(10, 255, 255)) << "green and blue listed after red do not count";
    EXPECT_EQ(first->getFrameId(), 2);
    EXPECT_EQ(first->getTweenType(), 5);
    EXPECT_EQ(first->getTweenParameters(), (kelvstl::vector<float>{0.5f, 1.0f}));
    // Blue 40 comes before red in this element and counts. Green is 255, not the 20 of the element
    // before, so colours start afresh where the tween type does not.
    EXPECT_EQ(second->getColor(), palo2d::Color3B(50, 255, 40));
    EXPECT_EQ(second->getTweenType(), 5) << "carried over from the earlier element";
    const auto& moves = node->getFrames(ActionNode::kChannelMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Show(dynamic_cast<ActionMoveFrame*>(moves[0])->getPosition()), Show(palo2d::Vec2(7, 8)));
    EXPECT_EQ(moves[0]->getFrameId(), 6);
    ASSERT_EQ(node->getFrames(ActionNode::kChannelScale).size(), 1u);
}

// Follows lists through the shared manager: stored, looked up, replaced by a file of the same
// name, and read from the binary form.
TEST_F(LegacyActionTest, AnimationsAreKeptPerFileName) {
    Tree(1);
    palostudio::ActionManagerEx* manager = palostudio::ActionManagerEx::getInstance();
    JsonText animation(R"({"actionlist":[{"name":"intro","loop":true,"unittime":0.1,"actionnodelist":[
        {"ActionTag":1,"actionframelist":[{"frameid":0,"opacity":0},{"frameid":30,"opacity":255}]},
        {"ActionTag":1,"actionframelist":[{"frameid":5,"rotation":0},{"frameid":20,"rotation":90}]}]},
        {"name":"flat","actionnodelist":[{"ActionTag":1,"actionframelist":[{"frameid":0,"opacity":0},{"frameid":10,"opacity":9}]}]}]})");
    manager->loadActionsFromJson("a/menu.json", animation.Root(), mRoot, 1600);
    // The pool holds the root's only reference, so it needs one of its own to survive the clear.
    // After the clear the animations are held by the manager alone, which the count check further
    // down relies on.
    mRoot->retain();
    ClearPool();
    const auto* list = manager->getActionList("menu.json");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    palostudio::ActionObject* intro = list->at(0);
    EXPECT_EQ(intro->getName(), "intro");
    EXPECT_TRUE(intro->getLoop());
    // The longer track decides: frames 0 to 30 take 3.0 seconds, frames 5 to 20 only 1.5.
    EXPECT_FLOAT_EQ(intro->getTotalTime(), 3.0f);
    EXPECT_FLOAT_EQ(list->at(1)->getUnitTime(), 0.0f) << "a JSON animation without a unit time has none";
    EXPECT_FLOAT_EQ(list->at(1)->getTotalTime(), 0.0f);
    EXPECT_EQ(manager->getStudioVersion(), 1600);

    // A second file of the same name, in another folder, replaces the list and lets it go.
    intro->retain();
    JsonText empty(R"({"name":"nothing"})");
    manager->loadActionsFromJson("b/menu.json", empty.Root(), mRoot, 1600);
    // The one reference left is the test's own retain, so the manager has let the replaced
    // animation go.
    EXPECT_EQ(intro->getReferenceCount(), 1u);
    intro->release();
    // Gives the extra reference back through the pool, so the root is still alive when the fixture
    // calls onExit().
    mRoot->autorelease();
    // The folder is dropped on lookup too: asking for "a/menu.json" finds the list that
    // "b/menu.json" stored.
    ASSERT_NE(manager->getActionList("a/menu.json"), nullptr);
    EXPECT_TRUE(manager->getActionList("a/menu.json")->empty()) << "a section without a list stores an empty one";

    // The binary form: "loop" is 1 or not looping, and the unit time stays 0.1 when absent.
    BinaryText binary(R"({"actionlist":[{"name":"one","loop":1,"actionnodelist":[]},{"name":"two","loop":"true"},
        {"name":"three","unittime":0.5,"actionnodelist":[{"ActionTag":1,"actionframelist":[{"frameid":4,"opacity":0},
        {"frameid":8,"opacity":255}]}]}]})");
    manager->loadActionsFromBinary("menu.csb", mRoot, &binary.loader, binary.Root());
    const auto* binaryList = manager->getActionList("menu.csb");
    ASSERT_NE(binaryList, nullptr);
    ASSERT_EQ(binaryList->size(), 3u);
    EXPECT_TRUE(binaryList->at(0)->getLoop());
    // The text "true" is not the number 1, so this animation does not loop.
    EXPECT_FALSE(binaryList->at(1)->getLoop());
    EXPECT_FLOAT_EQ(binaryList->at(0)->getUnitTime(), 0.1f);
    // Counted from the first frame to the last: (8 - 4) * 0.5 = 2.0, not 8 * 0.5.
    EXPECT_FLOAT_EQ(binaryList->at(2)->getTotalTime(), 2.0f);
}

} // namespace
