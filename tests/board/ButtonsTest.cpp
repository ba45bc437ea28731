/*
 * Exercises the plain, nine-slice, three-slice and text buttons and the frame animation, from a
 * touch at a point to the message that reaches a handler. A tap marks a button as clicked and
 * takes a click lock shared by all button kinds; the message goes out on a later game time step,
 * which also frees the lock. The fixtures own the singletons, the message server and the log,
 * while the buttons are locals of the tests and so are gone before TearDown runs. Most tests build
 * a button, tap it, tick and then compare the logged ids, so the order of those steps matters. The
 * text button tests add a text generator and check where icon and label land.
 */
#include "board/Button.h"
#include "board/NineSliceButton.h"
#include "board/SpriteAnimation.h"
#include "board/ThreeSliceButton.h"

#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"
#include "support/RecordingHandler.h"
#include "support/TestTextFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::UI;
using Zazi::GameFoundation::GameTimeSystem;
using TestSupport::AtlasRecord;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

namespace {

// Two ids let a test tell from the log which of two buttons sent, and in what order.
constexpr uint32_t kFirstMessage = 9001;
constexpr uint32_t kSecondMessage = 9002;
constexpr int32_t kButtonLayer = 5;

AtlasRecord ButtonImage(const std::string& name, int width, int height) {
    AtlasRecord r;
    r.mName = name;
    r.mWidth = width;
    r.mHeight = height;
    return r;
}

// Every image the buttons and animations below draw. The plain button's image is 20 x 20, so
// its 40-pixel size comes from scaling. The face's sides are 10 wide and its top and bottom 6
// high, and its caps are 10 x 30, so a 60 x 30 face keeps a centre inside either kind of
// slicing; the indent's borders are 12 wide, so it stands out around the face.
std::vector<AtlasRecord> ButtonImages() {
    std::vector<AtlasRecord> images = {ButtonImage("btn.tga", 20, 20),    ButtonImage("second.tga", 12, 12),
                                       ButtonImage("third.tga", 8, 8),    ButtonImage("icon.tga", 16, 16),
                                       ButtonImage("badge.tga", 8, 8),    ButtonImage("Glow_Frame01.tga", 24, 24),
                                       ButtonImage("face_left.tga", 10, 30), ButtonImage("face_right.tga", 10, 30),
                                       ButtonImage("face_center.tga", 4, 4)};
    for (const char* frame : {"Spark_Frame01.tga", "Spark_Frame02.tga", "Spark_Frame03.tga"})
        images.push_back(ButtonImage(frame, 32, 32));
    for (const char* part : {"topLeft", "topRight", "bottomLeft", "bottomRight"})
        images.push_back(ButtonImage(std::string("face_") + part + ".tga", 10, 6));
    images.push_back(ButtonImage("face_topCenter.tga", 4, 6));
    images.push_back(ButtonImage("face_bottomCenter.tga", 4, 6));
    for (const char* part : {"topLeft", "topRight", "bottomLeft", "bottomRight", "left", "right"})
        images.push_back(ButtonImage(std::string("indentedBox_") + part + ".tga", 12, 12));
    for (const char* part : {"topCenter", "bottomCenter", "center"})
        images.push_back(ButtonImage(std::string("indentedBox_") + part + ".tga", 4, 12));
    return images;
}

// The kit's real quads over the recording driver: a 320 x 480 screen at pixel scale 1 with one
// atlas on the buttons' layer. Game time, the game server with a recording handler on the
// test's message ids, and a fresh touch listener and click lock per test.
class BoardButtonsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(kButtonLayer);
        ASSERT_TRUE(GameTimeSystem::CreateInstance());
        ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        // One handler listens to both ids and writes to one log, so the log keeps the order of
        // arrival across buttons. This has to follow CreateServer, as the handlers belong to the
        // server.
        for (uint32_t id : {kFirstMessage, kSecondMessage}) GameMessaging::GetServer()->AddHandler(&mHandler, id);
        // One millisecond in the bank: every Tick then runs exactly one 30 ms step.
        GameTimeSystem::GetInstance()->Update(0, 1);
        // The lock is static and outlives any button. A click left pending by one test would
        // otherwise make the buttons of the next one refuse their taps.
        Button::SetClickLock(false);
    }
    void TearDown() override {
        GameMessaging::DestroyServer();
        GameTimeSystem::DestroyInstance();
        TouchEventListener::DestroyInstance();
        Button::SetClickLock(false);
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }
    // The views build the merged meshes once their objects have fragments; the vertices, and
    // with them visibility and hit boxes, exist from then on.
    static void Build() { MeshManager::GetInstance()->Prepare(); }
    // Moves the absolute time and the step together, so both arguments of Update stay in
    // agreement.
    void Tick() {
        mNow += 30;
        GameTimeSystem::GetInstance()->Update(mNow, 30);
    }
    std::vector<uint32_t> SentIds() const {
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        return ids;
    }
    // A shown button of 40 x 40 pixels centred on (cx, cy).
    void MakeButton(Button& button, float cx, float cy, uint32_t message, int32_t payload = 7) {
        button.InitFromMesh(kButtonLayer, false);
        button.Init("btn.tga", kAnchorTopLeft, cx, cy, static_cast<int32_t>(message), payload, 2);
        Build();
        button.SetWidth(40.0f);
        button.SetHeight(40.0f);
        button.SetVisible(true);
    }
    // Press and release at the point: the clickable component turns them into OnClick.
    static void Tap(IPointerReceiver& receiver, int32_t x, int32_t y) {
        receiver.OnPointerDown(x, y);
        receiver.OnPointerUp(x, y);
    }

    TestSupport::BoardMeshScope mScope;
    TestSupport::BoardAtlasScope mAtlas{{ButtonImages()}, {{kButtonLayer, 0}}};
    TestSupport::RecordingHandler::Log mLog;
    TestSupport::RecordingHandler mHandler{'h', &mLog};
    int64_t mNow = 0;
};

using ButtonTest = BoardButtonsFixture;

TEST_F(ButtonTest, TwoButtonsTappedInOneTickOnlyTheFirstClicks) {
    Button first, second;
    MakeButton(first, 100, 100, kFirstMessage);
    MakeButton(second, 200, 100, kSecondMessage);
    Tap(first, 100, 100);
    // The first button still holds the lock, as no tick has run since its tap. The refused tap is
    // lost and not queued: the second button has to be tapped again after the tick.
    Tap(second, 200, 100);
    EXPECT_TRUE(first.IsClickPending());
    EXPECT_FALSE(second.IsClickPending()) << "the click lock refuses the second";
    EXPECT_TRUE(mLog.empty()) << "nothing is sent from the touch itself";
    Tick();
    ASSERT_EQ(SentIds(), std::vector<uint32_t>{kFirstMessage});
    // The integer travels inside the pointer-sized data word. It is turned back into a number and
    // must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(mLog[0].mData), 7) << "the payload rides in the data word";
    EXPECT_FALSE(Button::IsClickLocked());
    Tap(second, 200, 100);
    Tick();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{kFirstMessage, kSecondMessage}));
}

TEST_F(ButtonTest, DisabledButtonNeitherHitsNorClicksAndDrawsGrey) {
    Button button;
    MakeButton(button, 100, 100, kFirstMessage);
    EXPECT_TRUE(button.HitTest(100, 100));
    // The 20-pixel image scaled to 40: the box runs from 80 to 120, edges included.
    EXPECT_TRUE(button.HitTest(120, 80));
    EXPECT_FALSE(button.HitTest(121, 100));
    EXPECT_FALSE(button.HitTest(100, 79));
    button.SetEnabled(false);
    EXPECT_FALSE(button.HitTest(100, 100));
    EXPECT_EQ(button.GetMainQuad().GetColor(), 0xFF808080u);
    Tap(button, 100, 100);
    // A direct OnClick skips the hit test, so this proves that the click itself is refused while
    // the button is disabled.
    button.OnClick();
    Tick();
    EXPECT_TRUE(mLog.empty());
    button.SetEnabled(true);
    EXPECT_EQ(button.GetMainQuad().GetColor(), 0xFFFFFFFFu);
}

TEST_F(ButtonTest, DisablingBeforeTheTickCancelsTheClickAndFreesTheLock) {
    Button button, other;
    MakeButton(button, 100, 100, kFirstMessage);
    MakeButton(other, 200, 100, kSecondMessage);
    Tap(button, 100, 100);
    // The click was accepted while the button was enabled. Being disabled at the time of the tick
    // is what drops it, and the lock must be freed on that path as well as after a send.
    button.SetEnabled(false);
    Tick();
    EXPECT_TRUE(mLog.empty()) << "the cancelled click sends nothing";
    EXPECT_FALSE(button.IsClickPending());
    EXPECT_FALSE(Button::IsClickLocked()) << "a dropped click must not leave every button deaf";
    Tap(other, 200, 100);
    Tick();
    EXPECT_EQ(SentIds(), std::vector<uint32_t>{kSecondMessage});
}

TEST_F(ButtonTest, HidingWithAPendingClickFreesTheLockAndStillSends) {
    Button button;
    MakeButton(button, 100, 100, kFirstMessage);
    Tap(button, 100, 100);
    // Hiding frees the lock and leaves the touch listener at once, but unlike disabling it does
    // not cancel the click: the next tick still sends.
    button.SetVisible(false);
    EXPECT_FALSE(Button::IsClickLocked());
    EXPECT_FALSE(TouchEventListener::GetInstance()->IsRegistered(&button));
    Tick();
    EXPECT_EQ(SentIds(), std::vector<uint32_t>{kFirstMessage});
    EXPECT_TRUE(button.GetMainQuad().IsShown()) << "the main quad is shown again when the message goes";
}

TEST_F(ButtonTest, ShowingTwiceRegistersOnceAndShowingClearsTheLock) {
    Button button;
    MakeButton(button, 100, 100, kFirstMessage);
    // MakeButton has already shown the button, so this is the second show in a row. Were it to
    // register again, the single hide below would leave one entry behind.
    button.SetVisible(true);
    EXPECT_TRUE(TouchEventListener::GetInstance()->IsRegistered(&button));
    button.SetVisible(false);
    EXPECT_FALSE(TouchEventListener::GetInstance()->IsRegistered(&button)) << "one removal leaves nothing behind";
    // Takes the lock by hand, with no click pending anywhere, to show that showing a button clears
    // it whoever holds it.
    Button::SetClickLock(true);
    button.SetVisible(true);
    EXPECT_FALSE(Button::IsClickLocked());
}

TEST_F(ButtonTest, ShownAndHiddenBeforeTheBuildLeavesTheTouchListener) {
    Button button;
    button.InitFromMesh(kButtonLayer, false);
    button.Init("btn.tga", kAnchorTopLeft, 100, 100, kFirstMessage, 0, 2);
    // Registration does not wait for the mesh: the button takes touches before Build has run. The
    // hide must therefore undo it at this stage too.
    button.SetVisible(true);
    EXPECT_TRUE(TouchEventListener::GetInstance()->IsRegistered(&button));
    button.SetVisible(false);
    EXPECT_FALSE(TouchEventListener::GetInstance()->IsRegistered(&button)) << "a hidden button takes no touches";
    Build();
    EXPECT_FALSE(button.IsShown()) << "and the build does not draw it";
}

TEST_F(ButtonTest, NoServerNoCrash) {
    Button button;
    MakeButton(button, 100, 100, kFirstMessage);
    Tap(button, 100, 100);
    // Takes the server away between the tap and the tick. The message has nowhere to go, yet the
    // lock must still be freed. The server is created again at the end, so TearDown finds the
    // state it expects.
    GameMessaging::DestroyServer();
    Tick();
    EXPECT_FALSE(Button::IsClickLocked());
    ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
}

TEST_F(ButtonTest, ExtrasFollowTheMainQuad) {
    Button button;
    button.InitFromMesh(kButtonLayer, true);
    button.Init("btn.tga", kAnchorTopLeft, 100, 100, kFirstMessage, 0, 2);
    Build();
    button.SetWidth(40.0f);
    button.SetHeight(20.0f);
    // The second quad is shown and hidden with the button. The third stays hidden until its owner
    // shows it, but hiding the button takes it away too.
    button.InitExtras("second.tga", "third.tga");
    button.SetVisible(true);
    EXPECT_TRUE(button.GetSecondQuad().IsShown());
    EXPECT_FALSE(button.GetThirdQuad().IsShown()) << "the owner shows the third quad";
    button.GetThirdQuad().SetVisible(true);
    button.SetVisible(false);
    EXPECT_FALSE(button.GetSecondQuad().IsShown());
    EXPECT_FALSE(button.GetThirdQuad().IsShown());
}

using SpriteAnimationTest = BoardButtonsFixture;

TEST_F(SpriteAnimationTest, FramesAdvanceOnTheFirstTickThatReachesTheDuration) {
    SpriteAnimation sprite;
    sprite.InitFromMesh(kAnchorTopLeft, kButtonLayer, 0);
    // Three frames of 60 ms each. The first tick brings 30 ms and stays on frame 1, the second
    // reaches 60 and moves to frame 2, so reaching the duration is enough and passing it is not
    // needed. From there each frame lasts two ticks, and the sixth tick, at 180 ms, wraps to frame
    // 1.
    sprite.Init(u"Spark", 10, 20, 3, 60);
    Build();
    EXPECT_EQ(std::string(sprite.GetQuad().GetImageName().c_str()), "Spark_Frame01.tga");
    EXPECT_FALSE(sprite.IsVisible());
    sprite.SetVisible(true);
    std::vector<int32_t> frames;
    std::string images;
    for (int i = 0; i < 11; ++i) {
        Tick();
        frames.push_back(sprite.GetCurrentFrame());
        // Index 12 of "Spark_Frame01.tga" is the last digit of the frame number. Collecting it
        // shows that the drawn image changes in the same tick as the frame counter.
        images += sprite.GetQuad().GetImageName().c_str()[12];
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(images, "12233112233");
    // Hiding stops the animation and puts the frame back to 0, a value that running frames,
    // counted from 1, do not take.
    sprite.SetVisible(false);
    EXPECT_EQ(sprite.GetCurrentFrame(), 0);
    Tick();
    EXPECT_EQ(sprite.GetCurrentFrame(), 0) << "a stopped animation leaves game time";
    EXPECT_EQ(sprite.GetType(), 7);
}

TEST_F(SpriteAnimationTest, OneFrameKeepsItsImage) {
    SpriteAnimation sprite;
    sprite.InitFromMesh(kAnchorTopLeft, kButtonLayer, 0);
    // With a duration of 30 ms every tick reaches the end of the frame, so each one wraps from
    // frame 1 back to itself.
    sprite.Init(u"Glow", 0, 0, 1, 30);
    Build();
    sprite.SetVisible(true);
    for (int i = 0; i < 5; ++i) {
        Tick();
        EXPECT_EQ(sprite.GetCurrentFrame(), 1);
    }
    EXPECT_EQ(std::string(sprite.GetQuad().GetImageName().c_str()), "Glow_Frame01.tga");
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 24.0f) << "the frame is drawn at its atlas image's size";
}

// Builds the sliced buttons with a pointer payload. The pointed-to value is a fixture member, so
// it is still alive when a delayed message carries its address.
class SlicedButtonTest : public BoardButtonsFixture {
protected:
    template <typename B>
    void MakeSliced(B& button, float cx, float cy, uint32_t message, bool indent = false) {
        button.CreatePieces(kButtonLayer, indent, true);
        button.Init("face", kAnchorTopLeft, cx, cy, static_cast<int32_t>(message), &mPayload, 3);
        Build();
        button.SetSize(60.0f, 30.0f);
        button.SetPosition(cx, cy);
        button.SetVisible(true);
    }
    int mPayload = 42;
};

TEST_F(SlicedButtonTest, NineSliceSendsOnTheNinthTickAndDimsUntilThen) {
    NineSliceButton button;
    MakeSliced(button, 100, 100, kFirstMessage);
    Tap(button, 100, 100);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(button.GetMain().GetColor(), 0x80808080u) << "grey and half transparent";
    // Eight steps, 240 ms, must pass in silence with the button dimmed. The ninth sends the
    // message, restores white and frees the lock.
    for (int tick = 1; tick <= 8; ++tick) {
        Tick();
        EXPECT_TRUE(mLog.empty()) << "tick " << tick;
    }
    Tick();
    ASSERT_EQ(SentIds(), std::vector<uint32_t>{kFirstMessage});
    EXPECT_EQ(mLog[0].mData, &mPayload);
    EXPECT_EQ(button.GetMain().GetColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(Button::IsClickLocked());
}

TEST_F(SlicedButtonTest, ThreeSliceSendsOnTheFirstTickAndGreysOnlyWhileTouched) {
    ThreeSliceButton button;
    MakeSliced(button, 100, 100, kFirstMessage);
    button.OnPointerDown(100, 100);
    EXPECT_EQ(button.GetMain().GetColor(), 0xFFA6A6A6u);
    // The release brings the colour back although the click is still waiting for its tick, while a
    // nine-slice button stays dimmed until it sends.
    button.OnPointerUp(100, 100);
    EXPECT_EQ(button.GetMain().GetColor(), 0xFFFFFFFFu) << "the click does not recolour";
    Tick();
    EXPECT_EQ(SentIds(), std::vector<uint32_t>{kFirstMessage});
    // The press is delivered straight to the button, far outside its face, so the button has to do
    // its own hit test before it changes colour.
    button.OnPointerDown(500, 500);
    EXPECT_EQ(button.GetMain().GetColor(), 0xFFFFFFFFu) << "a miss leaves the colour";
}

TEST_F(SlicedButtonTest, SecondClickWaitsForTheFirstToFire) {
    NineSliceButton first;
    ThreeSliceButton second;
    MakeSliced(first, 100, 100, kFirstMessage);
    MakeSliced(second, 300, 100, kSecondMessage);
    Tap(first, 100, 100);
    // The lock works across the two classes. The nine-slice button holds it for nine ticks, and
    // the second button's tap in that time is lost, so it has to be repeated after the message has
    // gone.
    Tap(second, 300, 100);
    EXPECT_FALSE(second.IsPressed());
    for (int i = 0; i < 9; ++i) Tick();
    EXPECT_EQ(SentIds(), std::vector<uint32_t>{kFirstMessage});
    Tap(second, 300, 100);
    Tick();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{kFirstMessage, kSecondMessage}));
}

TEST_F(SlicedButtonTest, DisabledCancelCases) {
    struct Case {
        const char* name;
        bool nineSlice;
    };
    // Runs the same steps for both kinds. Both objects are constructed in each pass, but just the
    // one under test gets pieces and is shown.
    for (const Case& c : {Case{"nine-slice", true}, Case{"three-slice", false}}) {
        SCOPED_TRACE(c.name);
        NineSliceButton nine;
        ThreeSliceButton three;
        if (c.nineSlice)
            MakeSliced(nine, 100, 100, kFirstMessage);
        else
            MakeSliced(three, 100, 100, kFirstMessage);
        // The cast lets the conditional give one base reference for either class. SetEnabled is
        // called on the concrete objects below.
        ClickableComponent& button = c.nineSlice ? static_cast<ClickableComponent&>(nine) : three;
        Tap(button, 100, 100);
        ASSERT_TRUE(Button::IsClickLocked());
        if (c.nineSlice)
            nine.SetEnabled(false);
        else
            three.SetEnabled(false);
        EXPECT_FALSE(button.HitTest(100, 100)) << "disabled buttons do not hit";
        // One tick is enough to drop the click, even for the nine-slice button that would have
        // waited nine ticks to send it.
        Tick();
        EXPECT_TRUE(mLog.empty());
        EXPECT_FALSE(Button::IsClickLocked()) << "the dropped click frees the lock";
        if (c.nineSlice) {
            EXPECT_FALSE(nine.IsPressed());
            EXPECT_EQ(nine.GetMain().GetColor(), 0xFFFFFFFFu) << "white again although still disabled";
        } else {
            EXPECT_FALSE(three.IsPressed());
        }
        // Keeps a message logged by a failing first case from failing the second one as well.
        mLog.clear();
    }
}

TEST_F(SlicedButtonTest, DisabledColoursAndRestores) {
    NineSliceButton nine;
    ThreeSliceButton three;
    MakeSliced(nine, 100, 100, kFirstMessage);
    MakeSliced(three, 300, 100, kSecondMessage);
    nine.SetIcon("icon.tga", "badge.tga");
    // The icon was added to a button that was already shown. Hiding and showing it again takes the
    // icon through a visibility change before its colour is checked.
    nine.SetVisible(false);
    nine.SetVisible(true);
    nine.SetEnabled(false);
    three.SetEnabled(false);
    EXPECT_EQ(nine.GetMain().GetColor(), 0xFF808080u);
    EXPECT_EQ(nine.GetIcon().GetColor(), 0xFF808080u);
    EXPECT_EQ(three.GetMain().GetColor(), 0xFF808080u);
    nine.SetEnabled(true);
    three.SetEnabled(true);
    EXPECT_EQ(nine.GetMain().GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(three.GetMain().GetColor(), 0xFFFFFFFFu);
}

TEST_F(SlicedButtonTest, EngineServerFlagWithoutAGameSendsNothing) {
    // The rest depends on there being no engine server at the start, so the test stops here if one
    // exists.
    ASSERT_FALSE(Zazi::RivoriCore::EngineMessaging::HasServer());
    NineSliceButton button;
    MakeSliced(button, 100, 100, kFirstMessage);
    // The last argument picks the engine server for this message. The recording handler listens on
    // the game server, so an empty log shows that there is no fallback to it.
    button.SetMessage(kFirstMessage, &mPayload, true);
    // Sends at once, without a tap or any ticks, and leaves the button unpressed even when nobody
    // could receive the message.
    button.Fire();
    EXPECT_TRUE(mLog.empty()) << "the game server does not stand in for the engine server";
    EXPECT_FALSE(button.IsPressed());

    ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
    TestSupport::RecordingHandler engine('e');
    Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&engine, kFirstMessage);
    button.Fire();
    EXPECT_EQ(engine.GetCallCount(), 1);
    // The fixture does not manage the engine server, so the test that created it destroys it.
    Zazi::RivoriCore::EngineMessaging::DestroyServer();
}

TEST_F(SlicedButtonTest, PassThroughLetsTouchesReachTheReceiversBehind) {
    NineSliceButton button;
    MakeSliced(button, 100, 100, kFirstMessage);
    EXPECT_FALSE(button.OnPointerDown(100, 100)) << "pass-through is the default";
    EXPECT_FALSE(button.OnPointerUp(100, 100));
    EXPECT_TRUE(button.IsPressed()) << "and the click still happens";
    // Lets the first click fire and free the lock before the button is pressed again.
    for (int i = 0; i < 9; ++i) Tick();
    // With pass-through off a hit returns true, which marks the touch as used, so receivers behind
    // the button no longer get it.
    button.SetPassThrough(false);
    EXPECT_TRUE(button.OnPointerDown(100, 100));
}

TEST_F(SlicedButtonTest, HidingAndShowingFollowsTheTouchListenerAndTheLock) {
    NineSliceButton nine;
    ThreeSliceButton three;
    MakeSliced(nine, 100, 100, kFirstMessage);
    MakeSliced(three, 300, 100, kSecondMessage);
    TouchEventListener* touches = TouchEventListener::GetInstance();
    EXPECT_TRUE(touches->IsRegistered(&nine));
    Tap(nine, 100, 100);
    nine.SetVisible(false);
    EXPECT_FALSE(touches->IsRegistered(&nine));
    EXPECT_FALSE(Button::IsClickLocked()) << "a pressed nine-slice button frees the lock when hidden";
    // The lock was free again, so this tap takes it for the three-slice button. Hiding that button
    // leaves the lock held, and showing the nine-slice one then clears it, although the click
    // belongs to the other button.
    Tap(three, 300, 100);
    three.SetVisible(false);
    EXPECT_TRUE(Button::IsClickLocked()) << "a three-slice button keeps it";
    nine.SetVisible(true);
    EXPECT_FALSE(Button::IsClickLocked());
    EXPECT_TRUE(touches->IsRegistered(&nine));
}

TEST_F(SlicedButtonTest, IndentAnswersPositionButTheFaceIsHit) {
    NineSliceButton button;
    MakeSliced(button, 100, 100, kFirstMessage, true);
    EXPECT_EQ(button.GetType(), 4);
    float ix = 0, iy = 0, mx = 0, my = 0;
    button.GetIndent().GetAnchorPoint(kAnchorTopLeft, &ix, &iy);
    button.GetAnchorPoint(kAnchorTopLeft, &mx, &my);
    EXPECT_EQ(ix, mx);
    EXPECT_EQ(iy, my);
    EXPECT_GT(button.GetIndent().GetWidth(), button.GetMain().GetWidth());
    // Two pixels beyond the right edge of the face: with a width of 60 that is 100 + 30 + 2 = 132.
    // The indent still covers this point, which separates the part used for placement from the
    // part that takes touches.
    const float outside = 100 + button.GetMain().GetWidth() / 2 + 2;
    EXPECT_TRUE(button.GetIndent().ContainsPoint(outside, 100));
    EXPECT_FALSE(button.HitTest(static_cast<int32_t>(outside), 100)) << "only the face is hit";
}

// Text buttons over the text generator with a real font.
class TextButtonTest : public SlicedButtonTest {
protected:
    // A reference-size screen: content scale 1, so the label gap is 5 pixels.
    void SetUp() override {
        // The base fixture prepares the screen first, because the content scale checked next
        // depends on it. TearDown goes the other way round and stops the text generator before the
        // base destroys its singletons.
        SlicedButtonTest::SetUp();
        ASSERT_EQ(RuntimeFeatureSet::GetInstance()->mContentScale, 1.0f);
        TestSupport::StartTextGenerator();
    }
    void TearDown() override {
        TestSupport::StopTextGenerator();
        SlicedButtonTest::TearDown();
    }
    // Centred on (160, 240) with a 20-pixel icon.
    template <typename B>
    void MakeTextButton(B& button, const char* label, bool icon = true) {
        button.CreatePieces(kButtonLayer, false, true);
        button.Init(label, static_cast<int32_t>(TestSupport::kTestTextStyle), "face", 30, kAnchorTopLeft, 160, 240,
                    kFirstMessage, nullptr, 3, true);
        Build();
        button.SetSize(120.0f, 40.0f);
        if (icon) {
            button.SetIcon("icon.tga", "badge.tga");
            button.GetIcon().SetSize(20.0f, 20.0f);
        }
        button.SetPosition(160, 240);
    }
};

TEST_F(TextButtonTest, IconAndEmptyLabelLayouts) {
    TextNineSliceButton nine;
    MakeTextButton(nine, "");
    EXPECT_FLOAT_EQ(nine.GetIcon().GetX(), 160.0f) << "no gap without a label";
    EXPECT_FLOAT_EQ(nine.GetIcon().GetY(), 240.0f);
    TextThreeSliceButton three;
    MakeTextButton(three, "");
    // The row is counted as 20 for the icon, 5 for the gap and 0 for the label. These 25 pixels
    // start at 147.5, so the icon's centre lies at 157.5.
    EXPECT_FLOAT_EQ(three.GetIcon().GetX(), 157.5f) << "the three-slice button always counts the gap";
    EXPECT_FLOAT_EQ(three.GetIcon().GetY(), 240.0f);
}

TEST_F(TextButtonTest, IconAndLabelFormOneCentredRow) {
    TextNineSliceButton button;
    MakeTextButton(button, "Play");
    float labelWidth = 0;
    // The width comes from a real font, so it is measured and not written down. For a label of 40
    // the row would be 20 + 5 + 40 = 65 wide and start at 127.5, with the icon's centre at 137.5
    // and the label's at 172.5.
    button.GetLabel().GetSize(&labelWidth, nullptr);
    ASSERT_GT(labelWidth, 0.0f);
    const float iconCentre = button.GetIcon().GetX();
    const float labelCentre = button.GetLabel().GetX();
    EXPECT_FLOAT_EQ(labelCentre - iconCentre, 10.0f + 5.0f + labelWidth / 2.0f) << "icon, gap, label";
    EXPECT_FLOAT_EQ((iconCentre - 10.0f + labelCentre + labelWidth / 2.0f) / 2.0f, 160.0f) << "the row is centred";
    EXPECT_FLOAT_EQ(button.GetLabel().GetY(), 240.0f);

    TextNineSliceButton plain;
    MakeTextButton(plain, "Play", false);
    EXPECT_FLOAT_EQ(plain.GetLabel().GetX(), 160.0f) << "without an icon the label sits on the centre";
}

TEST_F(TextButtonTest, LabelFollowsVisibilityAndBottomHiding) {
    TextNineSliceButton button;
    MakeTextButton(button, "Go", false);
    button.SetVisible(true);
    EXPECT_TRUE(button.GetLabel().IsVisible());
    EXPECT_GE(button.GetLabel().GetMeshHandle(), 0);
    // Hiding the bottom comes before disabling, so the button has no visible face to turn grey
    // when it is disabled.
    button.SetHideBottom(true);
    button.SetEnabled(false);
    EXPECT_EQ(button.GetMain().GetColor(), 0xFFFFFFFFu) << "a hidden bottom keeps the colour";
    float topX = 0, topY = 0;
    // Asks for the middle of the face's top edge. Half the height below it is the face's centre,
    // so the label stays there even with the bottom hidden: 220 + 20 = 240 for a face 40 high.
    button.GetMain().GetRelativePoint(0.5f, 0.0f, &topX, &topY);
    EXPECT_FLOAT_EQ(button.GetLabel().GetX(), topX);
    EXPECT_FLOAT_EQ(button.GetLabel().GetY(), topY + button.GetMain().GetHeight() / 2.0f);
    button.SetVisible(false);
    EXPECT_EQ(button.GetLabel().GetMeshHandle(), -1) << "a hidden label gives its mesh back";

    TextThreeSliceButton three;
    MakeTextButton(three, "Hold", false);
    // The button has not been shown, so this checks that a new text replaces the old one in a
    // label that is still hidden.
    three.SetText(u"Swap", 1);
    EXPECT_EQ(std::u16string(three.GetLabel().GetText().c_str()), u"Swap");
}

} // namespace
