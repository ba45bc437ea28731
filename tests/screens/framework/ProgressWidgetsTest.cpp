// The progress widgets: the horizontal bar's clamping over a scene file of its shape, the circular
// widget's fills with their sound, its layouts and where rewards fly to over its shipped scene
// file; then the network spinners over theirs.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/ProgressTimer.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloNetworkLoadingText.h"
#include "palo/timeline/ActionTimeline.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <algorithm>

namespace {

using Zazi::RivoriApp::DisplayTextParams;
using Zazi::RivoriApp::PaloLayerHorizontalProgressBar;
using Zazi::RivoriApp::PaloLayerProgressTimer;

// Adjacent literals that join into one scene text. The root's CustomClassName has to be a
// registered class, otherwise the cast in Build gives null. The loading bar child is the one whose
// percent the clamping test reads through GetBar().
const char* const kBarScene =
    R"(<ObjectData ctype="WidgetObjectData" CustomClassName="PaloLayerHorizontalProgressBar" Name="Bar"><Size X="300" Y="40"/><Children>)"
    R"(<N ctype="LoadingBarObjectData" Name="LoadingBar_StateLoading"><Size X="300" Y="40"/></N><N ctype="SpriteObjectData" Name="Sprite_LoadingBarGlow"/>)"
    R"(</Children></ObjectData>)";

// The tests share one pattern: Build puts a widget in the manager's root scene, Frames moves its
// actions on, and Sounds() reads what was heard on the way.
class ProgressWidgetsTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    // Builds a widget the way a screen gets one: load the scene file, attach the node to the root
    // scene, then let it find its members. A node of another class, or none, gives null before
    // anything is attached, so callers assert on the result before using it.
    template <typename T>
    T* Build(const char* file, const std::string& scene) {
        // An empty scene text means the file is already there, as with the circular widget's
        // shipped scene; writing here would replace it.
        if (!scene.empty()) WriteScene(file, scene);
        auto* widget = dynamic_cast<T*>(palo2d::CSLoader::createNode(file));
        if (!widget) return nullptr;
        mManager->GetRootScene()->addChild(widget);
        widget->LoadMembers();
        return widget;
    }
    // Counts the fill sound in what was heard without clearing it, so the count adds up over a
    // test. A later check that still reads 1 therefore proves that no second sound was played.
    int Sounds() const { return static_cast<int>(std::count(mHeard.heard.begin(), mHeard.heard.end(), "698 SFX_UI_WrapScreen_Fill")); }
};

TEST_F(ProgressWidgetsTest, TheBarShowsAClampedPercentAndKeepsTheValueGiven) {
    ASSERT_TRUE(PaloLayerHorizontalProgressBar::IsRegistered());
    auto* bar = Build<PaloLayerHorizontalProgressBar>("Bar.csb", kBarScene);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetBar(), nullptr);
    EXPECT_EQ(bar->GetPercent(), 0);
    struct Case {
        float given, shown;
    };
    // The two getters part here: 150 stays 150 in the widget while the bar inside shows 100, and
    // -20 stays -20 while the bar shows 0. A fraction such as 42.5 passes through both unrounded.
    for (const Case& c : {Case{150, 100}, Case{-20, 0}, Case{42.5f, 42.5f}, Case{100, 100}}) {
        bar->SetPercent(c.given);
        EXPECT_EQ(bar->GetPercent(), c.given) << "the value given is kept to continue from";
        EXPECT_EQ(bar->GetBar()->getPercent(), c.shown) << c.given;
    }
}

// Three fills run in turn on one ring, each starting from where the last one ended: to 0.4, to
// 100, then past the end. The sound count is checked after each of them.
TEST_F(ProgressWidgetsTest, AFillOfAWholePercentPlaysTheFillSoundOnceAndEasesTheRing) {
    ASSERT_TRUE(PaloLayerProgressTimer::IsRegistered());
    auto* timer = Build<PaloLayerProgressTimer>(PaloLayerProgressTimer::kSceneFile, "");
    ASSERT_NE(timer, nullptr);
    palo2d::ProgressTimer* ring = timer->GetRing();
    ASSERT_NE(ring, nullptr);
    palo2d::Node* ringSprite = timer->getChildByName("Sprite_ProgressRing");
    ASSERT_NE(ringSprite, nullptr);
    EXPECT_EQ(ring->getPosition().x, ringSprite->getPosition().x) << "the ring stands where its sprite stood";
    EXPECT_EQ(ring->getParent(), timer->getChildByName("ProjectNode_ProgressRing"));

    // Drops whatever was heard while the widget was being built, so that the counts below start at
    // zero.
    mHeard.Take();
    // The percentage is on a scale of 0 to 100, so 0.4 is less than one percent and not a full
    // ring. Half way through the fill the ring stands between 0 and 0.4, and the frames after that
    // take it to its end.
    timer->AnimateTo(0.4f, 1.0f);
    EXPECT_EQ(Sounds(), 0) << "0.4 is no whole percent";
    Frames(30);
    EXPECT_GT(ring->getPercentage(), 0);
    EXPECT_LT(ring->getPercentage(), 0.4f);
    Frames(32);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0.4f);

    timer->AnimateTo(100, 0.5f);
    EXPECT_EQ(Sounds(), 1);
    Frames(8);
    const float quarter = ring->getPercentage();
    // A steady fill from 0.4 to 100 would stand at 0.4 + 99.6 * 0.25 = 25.3 after a quarter of its
    // time. The ring has to be below that, which shows a slow start.
    EXPECT_LT(quarter, 0.4f + (100 - 0.4f) * 0.25f) << "eased in";
    Frames(24);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 100);
    EXPECT_EQ(Sounds(), 1);

    // Past the ends the ring clamps; the callback form plays no sound and runs its action.
    bool called = false;
    // The action holds a reference to the local flag, so the fill has to end while the flag is
    // still in scope. The ten frames below see to that.
    timer->AnimateToWithCallback(250, 0.1f, palo2d::CallFunc::create([&called] { called = true; }));
    Frames(10);
    EXPECT_TRUE(called);
    EXPECT_LE(ring->getPercentage(), 100);
    EXPECT_EQ(Sounds(), 1);
}

TEST_F(ProgressWidgetsTest, EachLayoutFillsItsPartsAndShowsThemByItsAnimation) {
    auto* timer = Build<PaloLayerProgressTimer>(PaloLayerProgressTimer::kSceneFile, "");
    ASSERT_NE(timer, nullptr);
    auto* title = dynamic_cast<palo2d::ui::Text*>(timer->getChildByName("Text_Title"));
    auto* iconText = dynamic_cast<palo2d::ui::Text*>(timer->getChildByName("Text_IconText"));
    palo2d::Node* bigIcon = timer->getChildByName("Image_IconCenterBig");
    palo2d::Node* smallIcon = timer->getChildByName("Image_IconSmall");
    ASSERT_TRUE(title && iconText && bigIcon && smallIcon && timer->GetRing());
    // The same record is passed to several layouts and changed in between, so each check tells
    // whether a layout took its values from the record or left the widget as it was.
    DisplayTextParams params;
    params.title = "Level 4";
    params.iconText = "x3";
    params.percentage = 60;
    params.ringColour = palo2d::Color3B(255, 0, 0);

    // Set by hand to a value other than the record's 60, so a layout that wrote the ring would be
    // caught. The title layout further down does write it and brings it to 60.
    timer->GetRing()->setPercentage(20);
    timer->SetLayout(PaloLayerProgressTimer::kLayoutIconSmallWithTextAndTitle, &params);
    EXPECT_EQ(timer->GetRing()->getPercentage(), 20) << "layout 4 leaves the ring";
    EXPECT_STREQ(title->getString().c_str(), "Level 4");
    EXPECT_STREQ(iconText->getString().c_str(), "x3");
    EXPECT_TRUE(title->isVisible() && smallIcon->isVisible() && iconText->isVisible()) << "its animation shows its parts";
    EXPECT_FALSE(bigIcon->isVisible());
    EXPECT_TRUE(timer->GetRing()->getColor() == palo2d::Color3B(255, 0, 0));

    timer->SetLayout(PaloLayerProgressTimer::kLayoutTitleWithProgress, &params);
    EXPECT_EQ(timer->GetRing()->getPercentage(), 60);
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(smallIcon->isVisible() || iconText->isVisible() || bigIcon->isVisible());

    // An unknown layout stores the parameters and plays nothing.
    params.title = "Other";
    // 7 is not a known layout. The number and the record are stored, so GetDisplay() gives the new
    // title, but the text on screen stays "Level 4" and the parts stay as the layout before left
    // them.
    timer->SetLayout(7, &params);
    EXPECT_EQ(timer->GetLayout(), 7);
    EXPECT_EQ(timer->GetDisplay().title, "Other");
    EXPECT_STREQ(title->getString().c_str(), "Level 4");
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(smallIcon->isVisible());

    timer->SetLayout(PaloLayerProgressTimer::kLayoutIconBigOnly, &params);
    EXPECT_TRUE(bigIcon->isVisible());
    EXPECT_FALSE(title->isVisible());

    // Without parameters the texts are empty and shown as they are.
    timer->SetLayout(PaloLayerProgressTimer::kLayoutTitleNoProgress, nullptr);
    EXPECT_STREQ(title->getString().c_str(), "");
    // A null record resets the texts to empty and marks the title as raw, so it is shown as it
    // stands. The ring's colour is not reset and keeps the red of the earlier record.
    EXPECT_EQ(timer->GetDisplay().titleIsRaw, 1);
    EXPECT_TRUE(timer->GetDisplay().ringColour == palo2d::Color3B(255, 0, 0)) << "the colour stays";

    // Rewards fly to the background image, not to the ring.
    const palo2d::Vec2 target = timer->GetScreenPosition();
    // The expected point is the image's position in the widget's own space turned into world
    // space, which is the space GetScreenPosition answers in.
    const palo2d::Vec2 image = timer->convertToWorldSpace(timer->getChildByName("Image_BG")->getPosition());
    EXPECT_FLOAT_EQ(target.x, image.x);
    EXPECT_FLOAT_EQ(target.y, image.y);
}

// ---- The network spinners ----------------------------------------------------------------------

using Zazi::RivoriApp::PaloFullScreenNetworkLoader;
using Zazi::RivoriApp::PaloLayerNetworkLoader;

TEST_F(ProgressWidgetsTest, TheFullScreenSpinnerIsOneAtATimeAndFreshAfterAHide) {
    ASSERT_TRUE(PaloLayerNetworkLoader::IsRegistered());
    PaloFullScreenNetworkLoader* loaders = PaloFullScreenNetworkLoader::GetInstance();
    loaders->Hide();  // nothing shown: nothing happens
    EXPECT_EQ(loaders->GetLoader(), nullptr);
    // The number of children before the first Show. One spinner gives before + 1, so a second Show
    // that added another node, or a Hide that left one behind, would change the count.
    const size_t before = mManager->GetRootScene()->getChildrenCount();

    loaders->Show();
    PaloLayerNetworkLoader* first = loaders->GetLoader();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getLocalZOrder(), 1);
    EXPECT_NE(first->GetScrim(), nullptr);
    const palo2d::Size screen = palo2d::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(first->getContentSize().width, screen.width);
    EXPECT_EQ(first->getContentSize().height, screen.height);
    ASSERT_NE(first->GetTimeline(), nullptr);
    EXPECT_TRUE(first->GetTimeline()->isPlaying());
    Frames(20);
    EXPECT_GT(first->GetTimeline()->getCurrentFrame(), 0);
    palostudio::timeline::ActionTimeline* firstTimeline = first->GetTimeline();
    // The second Show lets this timeline go. The test's own hold keeps the object alive so that
    // its count can still be read afterwards; without it the pointer could be left dangling. The
    // count taken next includes this hold.
    firstTimeline->retain();
    const unsigned held = firstTimeline->getReferenceCount();

    // Again: the same spinner, restarted, one timeline held.
    loaders->Show();
    EXPECT_EQ(loaders->GetLoader(), first);
    EXPECT_EQ(mManager->GetRootScene()->getChildrenCount(), before + 1);
    EXPECT_EQ(first->GetTimeline()->getCurrentFrame(), 0) << "restarted from its first frame";
    EXPECT_LT(firstTimeline->getReferenceCount(), held) << "the earlier timeline was let go";
    firstTimeline->release();

    loaders->Hide();
    EXPECT_EQ(loaders->GetLoader(), nullptr);
    EXPECT_EQ(mManager->GetRootScene()->getChildrenCount(), before);
    loaders->Show();
    EXPECT_NE(loaders->GetLoader(), nullptr);
    EXPECT_EQ(mManager->GetRootScene()->getChildrenCount(), before + 1);
    // Destroying the holder while a spinner is shown also takes the spinner out of the scene. The
    // pointer in loaders must not be used after this.
    PaloFullScreenNetworkLoader::DestroyInstance();
    EXPECT_EQ(mManager->GetRootScene()->getChildrenCount(), before);
}

// Walks an in-view spinner through calls in an unusual order: Show before its members are loaded,
// then LoadMembers, which hides it, then Hide on a hidden spinner. Show plays the timeline once
// the members are there.
TEST_F(ProgressWidgetsTest, AnInViewSpinnerHidesHarmlesslyAndShowsStillWithoutATimeline) {
    auto* loader = dynamic_cast<PaloLayerNetworkLoader*>(palo2d::CSLoader::createNode(PaloLayerNetworkLoader::kSceneFile));
    ASSERT_NE(loader, nullptr);
    mManager->GetRootScene()->addChild(loader);
    loader->Show();  // before its view loaded
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->GetTimeline(), nullptr);
    loader->LoadMembers();
    EXPECT_FALSE(loader->isVisible());
    loader->Hide();
    EXPECT_FALSE(loader->isVisible());
    loader->Show();
    EXPECT_TRUE(loader->GetTimeline()->isPlaying());

    auto* text = dynamic_cast<Zazi::RivoriApp::PaloNetworkLoadingText*>(
        palo2d::CSLoader::createNode(Zazi::RivoriApp::PaloNetworkLoadingText::kSceneFile));
    ASSERT_NE(text, nullptr);
    mManager->GetRootScene()->addChild(text);
    text->LoadMembers();
    text->Show();
    EXPECT_TRUE(text->GetTimeline()->isPlaying());
    text->Hide();
    EXPECT_FALSE(text->isVisible());
    // Being invisible is not enough, as a looping action could go on running on a hidden node.
    // Hide has to leave no action on the text.
    EXPECT_EQ(text->getActionManager()->getNumberOfRunningActionsInTarget(text), 0) << "the loop stopped";
}

} // namespace
