/*
 * Drives board views through initialising, activating, opening, closing and releasing, and checks
 * which callbacks, messages and child views those steps reach. The fixture starts the messaging
 * server and registers a recording handler under id 77, so a test can count close messages.
 * JournalView appends its callbacks to the fixture's journal string, which a test clears just
 * before the step it wants to look at. Later tests use small views that count refreshes or clicks,
 * and two of them destroy the touch listener or settings store singleton they used, since it would
 * otherwise outlive the test.
 */
#include "board/CoBaseClickableViewIrr.h"
#include "board/CoBaseView.h"
#include "board/CoBaseViewIrr.h"
#include "app/TouchEventListener.h"
#include "data/json/JsonDomNode.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zazi::RivoriApp;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

namespace {

// Writes what happens to it into a shared journal, one letter per event and view name.
class JournalView : public CoBaseView {
public:
    // Both pointers are borrowed. The journal string and the flag must outlive the view, because
    // the destructor still writes through the flag.
    JournalView(std::string name, std::string* journal, bool* destroyed = nullptr)
        : mName(std::move(name)), mJournal(journal), mDestroyed(destroyed) {}
    ~JournalView() override {
        if (mDestroyed) *mDestroyed = true;
    }
    void OnInit() override { Note("init"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnRelease() override { Note("release"); }
    void OnShow() override { Note("show"); }
    void OnHide() override { Note("hide"); }
    void OnOpenedHook() override { Note("opened-hook"); }
    void OnClosingHook() override { Note("closing-hook"); }
    bool HasOpenTransition() override { return mOpenTransition; }
    bool HasCloseTransition() override { return mCloseTransition; }

    // With both false, opening and closing complete inside the call. A test sets one beforehand to
    // hold the view in the opening or closing state.
    bool mOpenTransition = false;
    bool mCloseTransition = false;

private:
    // Every entry ends with a space, so an exact comparison needs the trailing one too, as in
    // "v:hide v:show ".
    void Note(const char* what) { *mJournal += mName + ":" + what + " "; }
    std::string mName;
    std::string* mJournal;
    bool* mDestroyed;
};

class CoBaseViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp and keeps the test body from running, so GetServer()
        // is not used without a server.
        ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        GameMessaging::GetServer()->AddHandler(&mMessages, 77);
    }
    // Runs before the fixture's members are destroyed, so the server goes away while the handler
    // registered with it still exists.
    void TearDown() override { GameMessaging::DestroyServer(); }

    std::string mJournal;
    TestSupport::RecordingHandler mMessages;
};

TEST_F(CoBaseViewTest, OpeningAClosingViewFinishesTheCloseFirst) {
    JournalView view("v", &mJournal);
    view.mCloseTransition = true;
    view.Open();
    EXPECT_TRUE(view.IsOpen());
    view.CloseWithMessage(77, true);
    // The view has a close transition and the call asks for it, so the close stays pending and the
    // message for 77 is held back.
    EXPECT_EQ(view.GetState(), CoBaseView::kStateClosing);
    EXPECT_EQ(mMessages.GetCallCount(), 0);
    mJournal.clear();
    view.Open();
    EXPECT_EQ(mMessages.GetCallCount(), 1) << "the close message goes out first";
    EXPECT_EQ(mJournal, "v:hide v:show v:opened-hook ");
    EXPECT_TRUE(view.IsOpen());
    // This close carries no id. A count still at 1 shows that the earlier 77 was dropped once sent
    // and is not repeated by later closes.
    view.Close(false);
    EXPECT_EQ(mMessages.GetCallCount(), 1) << "the id is sent once";
}

TEST_F(CoBaseViewTest, ClosingWithoutATransitionClosesAtOnce) {
    JournalView view("v", &mJournal);
    view.Open();
    // The second argument asks for a transition, but the view reports none, so the state goes
    // straight to closed and the message is sent within the call.
    view.CloseWithMessage(77, true);
    EXPECT_TRUE(view.IsClosed());
    EXPECT_EQ(mMessages.GetCallCount(), 1);
    JournalView slow("s", &mJournal);
    slow.mOpenTransition = true;
    slow.Open();
    EXPECT_TRUE(slow.IsOpening());
    slow.FinishOpening();
    EXPECT_TRUE(slow.IsOpen());
}

// Follows three kinds of child under one parent: an owned one that follows it throughout, a shared
// one that belongs to someone else, and one that opts out of opening with it. Opening skips the
// last two, while closing reaches all three.
TEST_F(CoBaseViewTest, SharedAndStayingChildren) {
    bool ownedGone = false, sharedGone = false;
    auto* parent = new JournalView("p", &mJournal);
    auto* owned = new JournalView("o", &mJournal, &ownedGone);
    JournalView* shared = new JournalView("s", &mJournal, &sharedGone);
    auto* staying = new JournalView("t", &mJournal);
    shared->SetShared(true);
    staying->SetOpensWithParent(false);
    parent->AddChild(owned);
    parent->AddChild(shared);
    parent->AddChild(staying);

    parent->Init();
    parent->Activate();
    EXPECT_FALSE(shared->IsInitialised());
    EXPECT_FALSE(shared->IsActivated());
    EXPECT_TRUE(owned->IsActivated());
    // The parent's Activate passed the shared child by, so it is activated by hand; otherwise the
    // later check that Deactivate reaches it would prove nothing.
    shared->Activate();
    parent->Open();
    EXPECT_TRUE(owned->IsOpen());
    EXPECT_TRUE(shared->IsClosed()) << "a shared child is not opened by its parent";
    EXPECT_TRUE(staying->IsClosed());
    shared->Open();
    staying->Open();
    parent->Close(false);
    EXPECT_TRUE(shared->IsClosed()) << "but it is closed with it";
    EXPECT_TRUE(staying->IsClosed());
    parent->Deactivate();
    EXPECT_FALSE(shared->IsActivated()) << "and deactivated";
    mJournal.clear();
    parent->Release();
    EXPECT_EQ(mJournal.find("s:release"), std::string::npos) << "its owner releases it, not the parent";
    EXPECT_NE(mJournal.find("o:release"), std::string::npos);
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(sharedGone) << "but never deleted";
    EXPECT_TRUE(parent->GetChildren().empty());
    // Release has already deleted the owned child and emptied the list, so only the parent and the
    // shared child are left to delete here.
    delete parent;
    delete shared;
}

TEST_F(CoBaseViewTest, HooksRunOnlyOnOpenViews) {
    JournalView parent("p", &mJournal);
    JournalView child("c", &mJournal);
    // The child lives on the stack. Marking it shared keeps the parent's Release from deleting it.
    child.SetShared(true);
    parent.AddChild(&child);
    parent.RunOpenedHooks();
    EXPECT_EQ(mJournal, "") << "a closed view is only marked";
    parent.Open();
    EXPECT_EQ(mJournal.find("opened-hook"), std::string::npos) << "the mark keeps the hooks from running";
    // Takes back the mark left by the first RunOpenedHooks, so the next call runs the hooks again,
    // this time on an open view.
    parent.RunClosingHooks();
    parent.RunOpenedHooks();
    EXPECT_NE(mJournal.find("p:opened-hook"), std::string::npos);
    EXPECT_EQ(mJournal.find("c:opened-hook"), std::string::npos) << "the closed child is not visited";
    parent.Release();
}

class CountingView : public CoBaseViewIrr {
public:
    void Refresh(uint32_t, int32_t) override { ++mRefreshes; }
    int mRefreshes = 0;
};

class Visible : public IVisible {
public:
    void SetVisible(bool visible) override { mVisible = visible; }
    bool IsVisible() override { return mVisible; }
    bool mVisible = true;
};

TEST_F(CoBaseViewTest, InactiveViewsDoNotRefresh) {
    CountingView view;
    // Notifications sent before activation must not cause a refresh, neither at once nor on the
    // tick that follows.
    for (int i = 0; i < 5; ++i) view.OnNotify(i);
    view.Tick(0, 30);
    EXPECT_EQ(view.mRefreshes, 0);
    view.Activate();
    view.Tick(0, 30);
    view.Tick(0, 30);
    EXPECT_EQ(view.mRefreshes, 1) << "the first tick after activation refreshes once";
    // Without this flag the second tick above added nothing; with it the very next tick brings the
    // count from 1 to 2.
    view.SetRefreshEveryTick(true);
    view.Tick(0, 30);
    EXPECT_EQ(view.mRefreshes, 2);

    Visible object;
    view.AddGraphicalObject(&object);
    view.SetVisible(false);
    EXPECT_FALSE(object.mVisible);
    // Set behind the view's back, so the object differs from the view's own hidden state and Open
    // has something to correct.
    object.mVisible = true;
    view.Open();
    EXPECT_FALSE(object.mVisible) << "showing the view applies its own visibility";
    EXPECT_EQ(view.GetSettingInt(u"anything.at.all", 41), 41) << "no settings node";
    EXPECT_EQ(view.GetSettingString(u"x", "dflt"), "dflt");
}

// Accepts a hit at any point and has both transitions, so the test can stop in the opening and
// closing states.
class TappableView : public CoBaseClickableViewIrr {
public:
    bool HitTest(int32_t, int32_t) override { return true; }
    void OnClick() override { ++mClicks; }
    bool HasOpenTransition() override { return true; }
    bool HasCloseTransition() override { return true; }
    int mClicks = 0;
};

// Separates three conditions that change at different times: touch registration lasts from
// Activate to Deactivate, being visible from Open to FinishClosing, and being active only from
// FinishOpening to Close.
TEST_F(CoBaseViewTest, ClickableViewsAnswerOnlyWhileOpen) {
    TappableView view;
    TouchEventListener* touches = TouchEventListener::GetInstance();
    EXPECT_FALSE(touches->IsRegistered(&view));
    view.Activate();
    EXPECT_TRUE(touches->IsRegistered(&view));
    EXPECT_FALSE(view.IsActive());
    EXPECT_TRUE(view.IsHidden());
    view.Open();
    EXPECT_FALSE(view.IsActive()) << "opening";
    EXPECT_FALSE(view.IsHidden());
    view.FinishOpening();
    EXPECT_TRUE(view.IsActive());
    view.Close(true);
    EXPECT_FALSE(view.IsActive()) << "closing";
    EXPECT_FALSE(view.IsHidden());
    view.FinishClosing();
    EXPECT_TRUE(view.IsHidden());
    view.Deactivate();
    EXPECT_FALSE(touches->IsRegistered(&view));
    TouchEventListener::DestroyInstance();
}

TEST_F(CoBaseViewTest, SettingsAreReadUnderTheViewsNode) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(
        u"{\"Hud\": {\"Score\": {\"Size\": 12, \"Shown\": true, \"Font\": \"big\"}}}", u"ViewSettings"));
    Zazi::Json::JsonDomObject* root = store->GetRoot(u"ViewSettings");
    ASSERT_NE(root, nullptr);
    JournalView view("v", &mJournal);
    view.SetSettingsNode(root);
    // Each row reads one key as three types. The fallbacks passed below are -1, false and "x", so
    // Size yields 12 as an integer but falls back to false and "x" for the other two.
    const struct {
        const char16_t* mKey;
        int32_t mInt;
        bool mBool;
        const char* mString;
    } rows[] = {
        {u"Hud.Score.Size", 12, false, "x"},     // an integer is no boolean or string
        {u"Hud.Score.Shown", -1, true, "x"},
        {u"Hud.Score.Font", -1, false, "big"},
        {u"Hud.Missing", -1, false, "x"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(view.GetSettingInt(r.mKey, -1), r.mInt);
        EXPECT_EQ(view.GetSettingBool(r.mKey, false), r.mBool);
        EXPECT_EQ(view.GetSettingString(r.mKey, "x"), r.mString);
    }
    EXPECT_TRUE(view.GetSettingWideString(u"Hud.Score.Font", u"") == u"big");
    JsonSettingsStore::DestroyInstance();
}

} // namespace
