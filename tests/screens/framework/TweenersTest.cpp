// The tweeners and the roll-up text: the position tweener's first and last arrival messages and
// its scatter, the roll-up's text and life, and the size tweener's timed play in game time.
#include "palo/scene/Scene.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Text.h"
#include "runtime/GameTimeSystem.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloGenericTextRollUp.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

namespace {

using Zazi::RivoriApp::PaloGenericPositionTweener;
using Zazi::RivoriApp::PaloGenericTextRollUp;
using Zazi::RivoriApp::PaloLayerGenericSizeTweener;

// Each test drives the scene by hand: Frames(n) advances n frames, counted below at 60 a second,
// and mHeard collects message ids as decimal strings in order of arrival. The position tweener and
// the roll-up take themselves out of the root scene when done, so that is what marks their end.
class TweenersTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    // The coin purse's flight: 873 on the first coin, 874 on the last.
    PaloGenericPositionTweener::Params PurseFlight(int32_t count) {
        PaloGenericPositionTweener::Params params;
        params.start = palo2d::Vec2(100, 100);
        params.end = palo2d::Vec2(400, 300);
        params.count = count;
        params.payload = 250;
        params.firstMessage = 873;
        params.doneMessage = 874;
        return params;
    }
    // Looks at direct children only and compares addresses without reading the node. A caller
    // asking after a removal should still hold a reference, or a new node at the freed address
    // could match.
    bool InRootScene(palo2d::Node* node) const {
        for (palo2d::Node* child : mManager->GetRootScene()->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }
};

TEST_F(TweenersTest, TheFirstAndTheLastArrivalAreEachToldOnceAndTheTweenerLeaves) {
    // A count of 1 is the edge case: one coin is both first and last, and both messages are still
    // expected, 873 before 874.
    for (int32_t count : {7, 1}) {
        mHeard.Take();
        PaloGenericPositionTweener* tweener = PaloGenericPositionTweener::create(PurseFlight(count));
        ASSERT_NE(tweener, nullptr);
        EXPECT_TRUE(InRootScene(tweener));
        EXPECT_EQ(tweener->getLocalZOrder(), 1) << "above the views";
        ASSERT_EQ(tweener->GetSprites().size(), static_cast<size_t>(count)) << "built on entering the running scene";
        // The tweener drops out of the scene during the loop, which could free it. This extra
        // reference keeps the pointer valid for the checks that follow, and release() pairs with
        // it.
        tweener->retain();
        tweener->Start();
        std::vector<std::string> order;
        // The limit of 600 frames, ten seconds, makes a tweener that stays in the scene fail the
        // checks below instead of hanging the test.
        for (int frame = 0; frame < 600 && InRootScene(tweener); ++frame) {
            // Marks where this frame's messages begin, so that each is copied once. Anything heard
            // before the loop stays out of the order.
            const size_t before = mHeard.heard.size();
            Frames(1);
            for (size_t i = before; i < mHeard.heard.size(); ++i) {
                order.push_back(mHeard.heard[i]);
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"873", "874"})) << count;
        EXPECT_FALSE(InRootScene(tweener)) << count << ": removed after the last arrival";
        tweener->release();
    }
}

TEST_F(TweenersTest, TheFirstArrivalCarriesThePayloadsAddress) {
    struct PayloadReader : Zazi::Messaging::IHandler {
        bool HandleMessage(unsigned int, void* data) override {
            // The number is read through the pointer during the call and copied. The results stay
            // distinct: 250 is the payload, -1 a null pointer, 0 a handler that was not called.
            value = data ? *static_cast<intptr_t*>(data) : -1;
            return false;
        }
        intptr_t value = 0;
    } reader;
    mServer->AddHandler(&reader, 873);
    PaloGenericPositionTweener* tweener = PaloGenericPositionTweener::create(PurseFlight(3));
    ASSERT_NE(tweener, nullptr);
    tweener->Start();
    Frames(600);
    EXPECT_EQ(reader.value, 250);
    // The reader lives on the stack and was registered by address, so it has to come off the
    // server before the scope ends.
    mServer->RemoveHandler(&reader, 873);
}

TEST_F(TweenersTest, EveryTweenerScattersInTheSamePatternAndFadesInLater) {
    PaloGenericPositionTweener::Params params = PurseFlight(7);
    PaloGenericPositionTweener* first = PaloGenericPositionTweener::create(params);
    params.start = palo2d::Vec2(300, 50);
    PaloGenericPositionTweener* second = PaloGenericPositionTweener::create(params);
    ASSERT_TRUE(first && second);
    // Sprites without a picture have no width: give them one so that the disc has a radius.
    for (auto* tweener : {first, second}) {
        for (palo2d::Sprite* sprite : tweener->GetSprites()) sprite->setContentSize(palo2d::Size(96, 96));
        tweener->Start();
    }
    ASSERT_EQ(first->GetScatterPoints().size(), 7u);
    bool spread = false;
    for (size_t i = 0; i < 7; ++i) {
        // Subtracting each tweener's own start leaves bare offsets that can be compared: a sprite
        // at (110, 95) in the first matches one at (310, 45) in the second.
        const palo2d::Vec2 a(first->GetScatterPoints()[i].x - 100, first->GetScatterPoints()[i].y - 100);
        const palo2d::Vec2 b(second->GetScatterPoints()[i].x - 300, second->GetScatterPoints()[i].y - 50);
        EXPECT_NEAR(a.x, b.x, 1e-3f) << i;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << i;
        // With a width of 96 the radius is 0.2 * 96 = 19.2; the extra 0.001 absorbs float
        // rounding.
        EXPECT_LE(a.length(), 0.2f * 96 + 1e-3f) << i << ": inside the disc";
        spread = spread || a.length() > 1;
    }
    // Offsets that were all zero would pass both checks above, so at least one must lie more than
    // one unit out.
    EXPECT_TRUE(spread);
    // The first sprite shows at once; the seventh fades in over 0.6 s.
    Frames(2);
    // 0.6 s is 36 frames. A linear fade up to 255 puts the seventh sprite near 14 after 2 frames
    // and near 142 after 20, which the limits of 20 and of 100 to 160 leave room for.
    EXPECT_GT(first->GetSprites()[0]->getOpacity(), 200);
    EXPECT_LT(first->GetSprites()[6]->getOpacity(), 20);
    Frames(18);
    EXPECT_GT(first->GetSprites()[6]->getOpacity(), 100);
    EXPECT_LT(first->GetSprites()[6]->getOpacity(), 160) << "half way at 0.3 s";
}

// The expected values follow distance / screen height * speed, with a default speed of 1: 480 /
// 960 gives 0.5 s, and 960 / 1920 gives 0.5 s again.
TEST(PositionTweenerFlightTest, TheFlightGrowsWithTheDistanceAndShrinksOnTallerScreens) {
    PaloGenericPositionTweener::Params params;
    params.start = palo2d::Vec2(0, 0);
    params.end = palo2d::Vec2(0, 480);
    EXPECT_FLOAT_EQ(PaloGenericPositionTweener::FlightTime(params, 960), 0.5f);
    params.end = palo2d::Vec2(0, 960);
    EXPECT_FLOAT_EQ(PaloGenericPositionTweener::FlightTime(params, 960), 1.0f);
    EXPECT_FLOAT_EQ(PaloGenericPositionTweener::FlightTime(params, 1920), 0.5f);
    // The speed multiplies the time, so a larger value means a longer flight: 960 / 960 * 2 = 2 s.
    params.speed = 2;
    EXPECT_FLOAT_EQ(PaloGenericPositionTweener::FlightTime(params, 960), 2.0f);
    EXPECT_FLOAT_EQ(PaloGenericPositionTweener::FlightTime(params, 0), 0.0f) << "no screen divides nothing";
}

TEST_F(TweenersTest, TheRollUpShowsAPlusAndLeavesAfterThreePulses) {
    for (const char* text : {"250", ""}) {
        PaloGenericTextRollUp::Params params;
        params.text = text;
        params.position = palo2d::Vec2(200, 300);
        PaloGenericTextRollUp* rollUp = PaloGenericTextRollUp::create(params);
        ASSERT_NE(rollUp, nullptr);
        ASSERT_NE(rollUp->GetLabel(), nullptr);
        EXPECT_FALSE(rollUp->GetLabel()->isVisible());
        rollUp->retain();
        rollUp->Start();
        EXPECT_TRUE(rollUp->GetLabel()->isVisible());
        EXPECT_EQ(std::string(rollUp->GetLabel()->getString().c_str()), std::string("+") + text);
        EXPECT_EQ(rollUp->GetLabel()->getPosition().x, 200);
        EXPECT_EQ(rollUp->GetLabel()->getPosition().y, 300);
        // 66 frames are 1.1 s. The 8 after them make 74, about 1.23 s, just past the 72 frames
        // that 1.2 s takes.
        Frames(66);
        EXPECT_TRUE(InRootScene(rollUp)) << "still pulsing at 1.1 s";
        Frames(8);
        EXPECT_FALSE(InRootScene(rollUp)) << "gone after 1.2 s";
        rollUp->release();
    }
}

// ---- The size tweener ----------------------------------------------------------------------------

const char* const kSizeTweenerScene =
    R"(<Animation Duration="20"><Timeline ActionTag="2" Property="Scale"><Frame FrameIndex="0" X="1" Y="1"/><Frame FrameIndex="10" X="1.2" Y="1.2"/></Timeline></Animation>)"
    R"(<AnimationList><AnimationInfo Name="animationTweenInOut" StartIndex="0" EndIndex="10"/><AnimationInfo Name="animationTextInOut" StartIndex="10" EndIndex="20"/></AnimationList>)"
    R"(<ObjectData ctype="WidgetObjectData" CustomClassName="PaloLayerGenericSizeTweener" Name="Tweener"><Size X="100" Y="100"/><Children>)"
    R"(<N ctype="SpriteObjectData" Name="Sprite_Tween" ActionTag="2"/><N ctype="TextObjectData" Name="Text_Tween" LabelText="Hi" ActionTag="3"/>)"
    R"(</Children></ObjectData>)";

TEST_F(TweenersTest, ATimedPlayStopsItselfAfterItsGameTimeAndAnUntimedOneRunsOn) {
    // The scene text asks for the class through CustomClassName. Without its reader the loader
    // could not build it, and the dynamic_cast below would give null.
    ASSERT_TRUE(PaloLayerGenericSizeTweener::IsReaderRegistered());
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    WriteScene(PaloLayerGenericSizeTweener::kSceneFile, kSizeTweenerScene);
    auto* tweener = dynamic_cast<PaloLayerGenericSizeTweener*>(palo2d::CSLoader::createNode(PaloLayerGenericSizeTweener::kSceneFile));
    ASSERT_NE(tweener, nullptr);
    mManager->GetRootScene()->addChild(tweener);
    tweener->LoadMembers();
    tweener->AttachToScene();
    ASSERT_NE(tweener->GetSprite(), nullptr);
    EXPECT_FALSE(tweener->GetSprite()->isVisible());

    tweener->Play(3000);
    EXPECT_TRUE(tweener->GetSprite()->isVisible());
    EXPECT_TRUE(tweener->Zazi::GameFoundation::GameTimeControlled::IsRegistered());
    // Game time moves in 30 ms steps: the play stops on the hundredth.
    for (int step = 1; step < 100; ++step) tweener->Update(step * 30, 30);
    // 99 steps reach 2970 ms, one step short of the 3000 asked for; the next Update lands exactly
    // on the limit and must already stop the play.
    EXPECT_TRUE(tweener->GetSprite()->isVisible());
    tweener->Update(3000, 30);
    EXPECT_FALSE(tweener->GetSprite()->isVisible());
    EXPECT_FALSE(tweener->Zazi::GameFoundation::GameTimeControlled::IsRegistered());

    // A second Play while shown keeps the animation and only takes the new duration.
    tweener->Play(0);
    EXPECT_TRUE(tweener->GetSprite()->isVisible());
    EXPECT_FALSE(tweener->Zazi::GameFoundation::GameTimeControlled::IsRegistered()) << "untimed";
    // Moves the animation off frame 0, so that the check after the next Play can tell a running
    // timeline from a restarted one.
    Frames(5);
    tweener->Play(500);
    EXPECT_EQ(tweener->GetDurationMs(), 500);
    EXPECT_TRUE(tweener->GetTimeline()->isPlaying());
    EXPECT_GT(tweener->GetTimeline()->getCurrentFrame(), 0) << "not restarted";
    tweener->Stop();
    EXPECT_FALSE(tweener->GetSprite()->isVisible());
    tweener->OnViewUnload();
    tweener->Play(100);
    EXPECT_EQ(tweener->GetSprite(), nullptr) << "without a timeline only the bookkeeping changes";
    // The tweener must be off the game time system before that system is destroyed, whatever the
    // timed Play after the unload left registered.
    tweener->Unregister();
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

} // namespace
