// The screen classes over scene files made by the scene tool: the class created by its reader,
// its widgets taken into the view that builds the file, the "OnTouch" callback and its tap sound,
// members by name and type, the class's timeline, and the life-cycle defaults.
#include "palo/loader/CSLoader.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/CompositeActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/PaloView.h"
#include "support/RecordingHandler.h"
#include "tests/screens/framework/ScreenProbe.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

namespace {

using Zazi::RivoriApp::IPaloViewLifeCycle;
using Zazi::RivoriApp::PaloView;
using TouchType = palo2d::ui::Widget::TouchEventType;

std::string ProbeNode(const std::string& tag, const std::string& name, const std::string& inner, const std::string& element = "N") {
    return "<" + element + " ctype=\"WidgetObjectData\" CustomClassName=\"ScreenProbe\" Name=\"" + name + "\" ActionTag=\"" + tag +
           "\"><Size X=\"480\" Y=\"320\"/>" + inner + "</" + element + ">";
}
std::string ButtonNode(const std::string& name, const std::string& callback, float x) {
    return "<N ctype=\"ButtonObjectData\" Name=\"" + name + "\" TouchEnable=\"True\" CallBackType=\"Touch\" CallBackName=\"" +
           callback + "\"><Size X=\"40\" Y=\"40\"/><Position X=\"" + std::to_string(x) + "\" Y=\"100\"/></N>";
}

// The probe's file: a timeline with "in" and a root probe holding a caption, three buttons
// (wired "OnTouch", "onTouch" and "OnTouch "), a panel wired "OnTouch" and a second probe.
const char* const kProbeAnimation =
    R"(<Animation Duration="10"><Timeline ActionTag="7" Property="Alpha"><Frame FrameIndex="0" Value="0"/><Frame FrameIndex="10" Value="255"/></Timeline></Animation>)"
    R"(<AnimationList><AnimationInfo Name="in" StartIndex="0" EndIndex="10"/></AnimationList>)";

class ScreenWidgetTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    ScreenWidgetTest() {
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        mServer->AddHandler(&mSounds, Zazi::RivoriApp::PaloScreenWidgetBase::kMsgPlaySound);
        mSounds.SetAction([this](TestSupport::RecordingHandler&, uint32_t, void* data) {
            mPlayed.push_back(static_cast<const char*>(data));
        });
        palostudio::timeline::TimelineCache::installInSceneLoader();
        const std::string text = "<N ctype=\"TextObjectData\" Name=\"Caption\" LabelText=\"Hi\"/>";
        const std::string panel = "<N ctype=\"PanelObjectData\" Name=\"Panel\" TouchEnable=\"True\" CallBackType=\"Touch\" "
                                  "CallBackName=\"OnTouch\"><Size X=\"40\" Y=\"40\"/><Position X=\"300\" Y=\"100\"/></N>";
        const std::string inner = ProbeNode("8", "Inner", "");
        WriteScene("probe.csb", kProbeAnimation +
                                    ProbeNode("7", "Probe",
                                              "<Children>" + text + ButtonNode("Go", "OnTouch", 100) + ButtonNode("Lower", "onTouch", 160) +
                                                  ButtonNode("Blank", "OnTouch ", 220) + panel + inner + "</Children>",
                                              "ObjectData"));
    }
    ~ScreenWidgetTest() override {
        palo2d::CSLoader::setTimelineSource(nullptr);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    ScreenProbe* Build() {
        auto* root = dynamic_cast<ScreenProbe*>(palo2d::CSLoader::createNodeWithCallback("probe.csb", [this](palo2d::Ref* node) {
            mView.OnNodeCreated(node);
        }));
        if (root) mScene->addChild(root);
        return root;
    }
    void Tap(float x) {
        Press(x + 20, 120);
        Release(x + 20, 120);
    }

    Zazi::Messaging::Server* mServer = nullptr;
    TestSupport::RecordingHandler mSounds;
    std::vector<std::string> mPlayed;
    PaloView mView;
};

TEST_F(ScreenWidgetTest, TheReaderMakesTheClassAndTheViewTakesEachScreenAsAWidgetInCreationOrder) {
    ScreenProbe* root = Build();
    ASSERT_NE(root, nullptr);
    auto* inner = dynamic_cast<ScreenProbe*>(root->getChildByName("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(root->getName(), "Probe");
    EXPECT_EQ(root->getContentSize().width, 480) << "the common node properties are applied";
    // The loader reports a node when its children are done, so the inner screen comes first.
    ASSERT_EQ(mView.GetWidgets().size(), 2u);
    EXPECT_EQ(mView.GetWidgets()[0], static_cast<IPaloViewLifeCycle*>(inner));
    EXPECT_EQ(mView.GetWidgets()[1], static_cast<IPaloViewLifeCycle*>(root));
    EXPECT_EQ(root->GetOwner(), &mView);
    EXPECT_EQ(inner->GetOwner(), &mView);
    EXPECT_TRUE(root->IsLifeCycleEnabled());
}

TEST_F(ScreenWidgetTest, OnlyAReleasedButtonWiredToOnTouchClicks) {
    ScreenProbe* root = Build();
    ASSERT_NE(root, nullptr);
    Tap(100);
    EXPECT_EQ(mPlayed, (std::vector<std::string>{"SFX_UI_ButtonTap"}));
    mPlayed.clear();
    Tap(160);  // "onTouch"
    Tap(220);  // "OnTouch "
    Tap(300);  // a panel
    Press(120, 120);
    Cancel(120, 120);
    EXPECT_TRUE(mPlayed.empty());

    // The same rules, asked directly.
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{"OnTouch", true}, Case{"onTouch", false}, Case{"OnTouch ", false}, Case{"", false}, Case{"OnTouc", false}}) {
        EXPECT_EQ(static_cast<bool>(root->findTouchCallback(c.name)), c.found) << c.name;
    }
    EXPECT_FALSE(root->findClickCallback("OnTouch"));
    EXPECT_FALSE(root->findEventCallback("OnTouch"));
    auto* button = dynamic_cast<palo2d::ui::Button*>(root->getChildByName("Go"));
    ASSERT_NE(button, nullptr);
    for (TouchType type : {TouchType::BEGAN, TouchType::MOVED, TouchType::CANCELED}) root->OnTouch(button, type);
    root->OnTouch(nullptr, TouchType::ENDED);
    root->OnTouch(root->getChildByName("Panel"), TouchType::ENDED);
    EXPECT_TRUE(mPlayed.empty());
    root->OnTouch(button, TouchType::ENDED);
    EXPECT_EQ(mPlayed.size(), 1u);
}

TEST_F(ScreenWidgetTest, MembersAreKeptOnlyWithTheirTypeAndTheTimelineIsGivenBackOnceAtUnload) {
    ScreenProbe* root = Build();
    ASSERT_NE(root, nullptr);
    root->LoadMembers();
    EXPECT_NE(root->mCaption, nullptr);
    EXPECT_EQ(root->mWrongType, nullptr) << "a button is not a text";
    palostudio::timeline::ActionTimeline* timeline = root->GetTimeline();
    ASSERT_NE(timeline, nullptr);

    // An unknown animation leaves the widget as it was; a known one runs on the widget.
    palo2d::Action* other = root->runAction(palo2d::DelayTime::create(5));
    root->Play("out", 0);
    EXPECT_EQ(root->getActionManager()->getNumberOfRunningActionsInTarget(root), 1);
    EXPECT_EQ(timeline->getTarget(), nullptr);
    root->Play("in", -1);
    EXPECT_EQ(root->getActionManager()->getNumberOfRunningActionsInTarget(root), 1) << "the other actions stopped";
    EXPECT_EQ(timeline->getTarget(), root);
    EXPECT_TRUE(timeline->isPlaying());
    (void)other;

    // The unload gives back the one retain the widget took, and leaves every message id.
    timeline->retain();
    const unsigned before = timeline->getReferenceCount();
    mServer->AddHandler(root, 5000);
    mServer->AddHandler(root, 5001);
    root->OnViewUnload();
    EXPECT_EQ(root->GetTimeline(), nullptr);
    EXPECT_EQ(timeline->getReferenceCount(), before - 1);
    EXPECT_FALSE(mServer->IsHandlerRegistered(root, 5000));
    EXPECT_FALSE(mServer->IsHandlerRegistered(root, 5001));
    root->OnViewUnload();
    EXPECT_EQ(timeline->getReferenceCount(), before - 1) << "released once";
    timeline->release();
}

TEST_F(ScreenWidgetTest, TheViewHearsEveryWidgetOnceBeforeItsHideIsDone) {
    PaloView view;
    view.mCsbFilename = "probe.csb";
    view.Show(PaloView::kShowOverlay, nullptr);
    ASSERT_NE(view.GetNode(), nullptr);
    auto* root = dynamic_cast<ScreenProbe*>(view.GetNode());
    auto* inner = dynamic_cast<ScreenProbe*>(view.GetNode()->getChildByName("Inner"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(root->mHooks, (std::vector<std::string>{"load", "attach", "shown"}));
    EXPECT_TRUE(view.GetNode()->isVisible());

    // A widget that holds its hide keeps the view on screen; reporting twice counts once.
    inner->mHoldHide = true;
    view.SetPendingAction(PaloView::kPendingOverlayHide);
    view.BeginHideAll();
    root->BeginHide();
    EXPECT_TRUE(view.GetNode()->isVisible());
    view.NotifyInstanceDone(inner);
    EXPECT_FALSE(view.GetNode()->isVisible());
    EXPECT_EQ(root->mHooks.back(), "hidden");

    // The next show starts the count again: the held widget keeps it shown.
    view.Show(PaloView::kShowOverlay, nullptr);
    view.SetPendingAction(PaloView::kPendingOverlayHide);
    view.BeginHideAll();
    EXPECT_TRUE(view.GetNode()->isVisible());
    view.Unload();
    EXPECT_EQ(view.GetNode(), nullptr);
    EXPECT_TRUE(view.GetWidgets().empty());
}

TEST(ScreenLifeCycleTest, TheDefaultsDeclineTheBackKeyAndReportTheHideOnlyToAnOwner) {
    struct Plain : IPaloViewLifeCycle {};
    Plain plain;
    EXPECT_FALSE(plain.OnBackPressed());
    plain.BeginHide(); // without an owner nothing is told
    plain.SetLifeCycleEnabled(false);
    EXPECT_FALSE(plain.IsLifeCycleEnabled());
    // A widget that handles no message has nothing to leave.
    IPaloViewLifeCycle::UnsubscribeFromMessages(&plain);
}

} // namespace
