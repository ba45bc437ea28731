// The web view over a recording backend: the platform frame from the rectangle and the screen's
// scale, when the native view is made, shown and hidden, and the navigation rules: https hosts
// on the allow-list only, the script-interface scheme from the main frame of an allowed page
// only, and its strict reading.
#include "WidgetTestFixtures.h"
#include "palo/widgets/WebView.h"
#include "support/RecordingWebViewBackend.h"

#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Rect;
using palo2d::experimental::ui::WebView;
using palo2d::experimental::ui::WebViewBackend;
using palo2d::experimental::ui::WebViewCallbackUrl;
using palo2d::experimental::ui::WebViewImpl;
using TestSupport::RecordingWebViewBackend;

// Drives web views over a backend that only writes down what it is told, so the tests can compare
// the record with what the view should have asked for. The fixture installs a factory that gives
// each native view the shared record and remembers the latest backend; a test then plays the
// platform by calling that backend's delegate. The factory and the host list are static state of
// the classes under test, so they are set before each test and cleared after it. Native views are
// made on demand, so a test must first make a call that needs one before it uses the remembered
// backend.
class WebViewTest : public WidgetTest {
protected:
    WebViewTest() {
        WebViewBackend::setFactory([this](palo2d::experimental::ui::WebViewBackendDelegate* delegate) {
            auto backend = std::make_unique<RecordingWebViewBackend>(delegate, &mRecord, mScale);
            // The pointer is taken before the move below hands ownership to the caller; it stays
            // usable only as long as that owner keeps the backend.
            mBackend = backend.get();
            return std::unique_ptr<WebViewBackend>(std::move(backend));
        });
        // The second host is written in mixed case on purpose: the lower-case cup.vududa.example
        // urls below must still match it.
        WebView::setAllowedHosts({"events.vududa.example", "Cup.Vududa.Example"});
    }
    ~WebViewTest() override {
        // The factory lambda captures this fixture, so it must not stay installed once the fixture
        // is gone.
        WebViewBackend::setFactory(nullptr);
        WebView::setAllowedHosts({});
    }
    // A frame of the director as the scene draws it, with the transform changed or not.
    static void DrawFrame(WebView* view, bool transformChanged) {
        // The flag is the only argument that differs between the two kinds of frame.
        view->draw(nullptr, palo2d::Mat4(), transformChanged ? palo2d::Node::FLAGS_TRANSFORM_DIRTY : 0);
    }

    float mScale = 2.0f;
    RecordingWebViewBackend::Record mRecord;
    // Null until the factory first runs, and moved on to the newer backend each time it runs
    // again.
    RecordingWebViewBackend* mBackend = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(WebViewTest, TheFrameIsTheRectangleOverTheScreenScale) {
    struct Case {
        Rect pixels;
        float scale;
        float x, y, width, height;
    };
    // Each value is divided by the scale: 30, 60, 90, 120 at scale 3 give 10, 20, 30, 40. A scale
    // of 0 must not divide, so the last row comes back unchanged.
    const Case cases[] = {
        {Rect(100, 200, 640, 480), 2, 50, 100, 320, 240},
        {Rect(0, 0, 640, 1136), 1, 0, 0, 640, 1136},
        {Rect(30, 60, 90, 120), 3, 10, 20, 30, 40},
        {Rect(10, 20, 30, 40), 0, 10, 20, 30, 40},
    };
    for (const Case& c : cases) {
        const Rect frame = WebViewImpl::frameOf(c.pixels, c.scale);
        EXPECT_FLOAT_EQ(frame.origin.x, c.x) << c.scale;
        EXPECT_FLOAT_EQ(frame.origin.y, c.y) << c.scale;
        EXPECT_FLOAT_EQ(frame.size.width, c.width) << c.scale;
        EXPECT_FLOAT_EQ(frame.size.height, c.height) << c.scale;
    }

    WebView* view = WebView::create(Rect(100, 200, 640, 480));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition().x, kWidth) << "placed at the visible size";
    EXPECT_EQ(view->getContentSize().height, kHeight);
    EXPECT_EQ(mRecord.viewsMade, 0) << "no native view before it is needed";
    DrawFrame(view, false);
    EXPECT_TRUE(mRecord.frames.empty()) << "placed only when the transform changed";
    DrawFrame(view, true);
    DrawFrame(view, true);
    // Moving the node must leave the native frame alone, because the frame comes from the
    // rectangle given to create.
    view->setPosition(palo2d::Vec2(5, 5));
    DrawFrame(view, true);
    EXPECT_EQ(mRecord.viewsMade, 1);
    // At the fixture's scale of 2, 100,200 640x480 becomes 50,100 320x240, recorded once for three
    // dirty frames.
    EXPECT_EQ(mRecord.frames, (Lines{"50,100 320x240"})) << "the same frame is not set again; the node plays no part";
}

TEST_F(WebViewTest, TheNativeViewFollowsTheNodeWhileItRuns) {
    WebView* view = WebView::create(Rect(0, 0, 100, 100));
    view->setBounces(false);
    view->setVisible(false);
    EXPECT_TRUE(mRecord.bounces.empty()) << "nothing to tell before the native view exists";
    EXPECT_TRUE(mRecord.visibility.empty());
    // Unlike the two setters above, this one needs the native view and so makes it.
    view->setScalesPageToFit(true);
    EXPECT_EQ(mRecord.viewsMade, 1);
    view->setBounces(false);
    EXPECT_EQ(mRecord.bounces, (std::vector<bool>{false}));

    // Hidden while not running: hidden at once. Shown while not running: waits for the stage.
    view->setVisible(false);
    // Nothing is recorded for this call, since the view is not yet on a running scene; the true
    // arrives with addChild below.
    view->setVisible(true);
    EXPECT_EQ(mRecord.visibility, (std::vector<bool>{false}));
    mScene->addChild(view);
    EXPECT_EQ(mRecord.visibility, (std::vector<bool>{false, true}));
    view->setVisible(false);
    view->setVisible(true);
    // Leaving the scene hides the native view, which gives the last false in the record.
    view->removeFromParent();
    EXPECT_EQ(mRecord.visibility, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(WebViewTest, NavigationGoesOnlyToAllowedHttpsHosts) {
    WebView* view = WebView::create(Rect(0, 0, 100, 100));
    std::vector<std::string> asked;
    struct Case {
        const char* url;
        bool loads;
    };
    // The refused rows include near misses: an allowed host as the mere beginning of a longer one,
    // and an allowed name before an @, where the real host is evil.example. A port does not matter
    // to the match, and the scheme and host are compared without regard to case.
    const Case cases[] = {
        {"https://events.vududa.example/cup?id=3", true},
        {"HTTPS://EVENTS.VUDUDA.EXAMPLE/", true},
        {"https://cup.vududa.example:8443/table", true},
        {"http://events.vududa.example/cup", false},
        {"https://evil.example/", false},
        {"https://events.vududa.example.evil.example/", false},
        {"https://events.vududa.example@evil.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hello", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The first row is one that loads, so the native view exists before its delegate is used
        // below.
        view->loadURL(c.url);
        if (c.loads) asked.push_back(c.url);
        EXPECT_EQ(mBackend->delegate()->shouldStartLoading(c.url, "https://events.vududa.example/", true), c.loads)
            << c.url;
        // For web urls the answer is the same without a source page and outside the main frame;
        // only the url decides.
        EXPECT_EQ(mBackend->delegate()->shouldStartLoading(c.url, "", false), c.loads) << c.url << " in a frame";
    }
    EXPECT_EQ(mRecord.loads, asked);

    // With nothing on the list, nothing loads.
    WebView::setAllowedHosts({});
    // The view was made while the list was full, so the list must be read at each load and not
    // remembered by the view.
    view->loadURL("https://events.vududa.example/cup");
    EXPECT_EQ(mRecord.loads, asked);
}

TEST_F(WebViewTest, TheGameSchemeReachesTheCallbackOnlyFromAnAllowedMainFrame) {
    WebView* view = WebView::create(Rect(0, 0, 100, 100));
    // Setting the scheme also makes the native view, which the loop below relies on.
    view->setJavascriptInterfaceScheme("vududaweb");
    std::vector<std::string> calls;
    view->setOnJSCallback([&calls](WebView*, const kelvstl::string& url) { calls.push_back(url.c_str()); });
    const std::string call = "vududaweb://join?cup=12&name=Ann%20Lee";
    struct Case {
        std::string url, source;
        bool mainFrame, called;
    };
    // The first two rows reach the callback, the second with an upper-case scheme and no slashes.
    // The next four carry a good url from a wrong place: a sub-frame, a foreign host, plain http
    // and no source at all. The rest come from an allowed page but are malformed: a repeated name,
    // an escaped control character, a bad escape, a fragment, a bare space, no action, an empty
    // name and a name without an equals sign.
    const Case cases[] = {
        {call, "https://events.vududa.example/cup", true, true},
        {"VUDUDAWEB:close", "https://cup.vududa.example/", true, true},
        {call, "https://events.vududa.example/cup", false, false},
        {call, "https://evil.example/", true, false},
        {call, "http://events.vududa.example/cup", true, false},
        {call, "", true, false},
        {"vududaweb://join?cup=12&cup=13", "https://events.vududa.example/", true, false},
        {"vududaweb://join?cup=%0A", "https://events.vududa.example/", true, false},
        {"vududaweb://join?cup=%zz", "https://events.vududa.example/", true, false},
        {"vududaweb://join?cup=1#x", "https://events.vududa.example/", true, false},
        {"vududaweb://jo in", "https://events.vududa.example/", true, false},
        {"vududaweb://", "https://events.vududa.example/", true, false},
        {"vududaweb://join?=1", "https://events.vududa.example/", true, false},
        {"vududaweb://join?cup", "https://events.vududa.example/", true, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // False is expected even when the callback runs: a game url is a message, not a page to go
        // to.
        EXPECT_FALSE(mBackend->delegate()->shouldStartLoading(c.url.c_str(), c.source.c_str(), c.mainFrame))
            << c.url << " never loads";
        // The callback gets the url as it was sent, with its escapes and letter case untouched.
        EXPECT_EQ(calls, c.called ? Lines{c.url} : Lines{}) << c.url << " from " << c.source;
    }
    // The scheme is for pages calling the game; loading such a url from the game's side does
    // nothing.
    view->loadURL(call.c_str());
    EXPECT_TRUE(mRecord.loads.empty());
}

TEST_F(WebViewTest, TheCallbackQueryIsReadStrictly) {
    WebViewCallbackUrl parsed;
    // Both %20 and + are read as a space, and a value may be empty as long as its equals sign is
    // there.
    ASSERT_TRUE(WebViewCallbackUrl::parse("vududaweb://join?cup=12&name=Ann%20Lee+Jr&empty=", "vududaweb", &parsed));
    EXPECT_EQ(parsed.action, "join");
    ASSERT_EQ(parsed.parameters.size(), 3u);
    EXPECT_EQ(parsed.parameters[1].first, "name");
    EXPECT_EQ(parsed.parameters[1].second, "Ann Lee Jr");
    EXPECT_EQ(parsed.parameters[2].second, "");
    // The same object is filled again, so parameters left from the first url must be dropped.
    ASSERT_TRUE(WebViewCallbackUrl::parse("vududaweb:close", "vududaweb", &parsed));
    EXPECT_TRUE(parsed.parameters.empty());
    std::string many = "vududaweb://a?";
    // Names p0 to p32 all differ and the url stays near 200 characters, so only the count of 33
    // can be the reason for refusal.
    for (int i = 0; i < 33; ++i) many += (i ? "&p" : "p") + std::to_string(i) + "=1";
    EXPECT_FALSE(WebViewCallbackUrl::parse(many.c_str(), "vududaweb", nullptr)) << "33 parameters";
    // One well-formed parameter, but 2116 characters in all, so here it is the length that is
    // refused.
    EXPECT_FALSE(WebViewCallbackUrl::parse(("vududaweb://a?p=" + std::string(2100, 'x')).c_str(), "vududaweb", nullptr));
    EXPECT_FALSE(WebViewCallbackUrl::parse("other://join", "vududaweb", nullptr));
    EXPECT_FALSE(WebViewCallbackUrl::parse("vududaweb://join?a=<b>", "vududaweb", nullptr));
}

TEST_F(WebViewTest, ACloneHasItsOwnViewAndTheCallbacks) {
    WebView* view = WebView::create(Rect(10, 10, 20, 20));
    view->setJavascriptInterfaceScheme("vududaweb");
    int calls = 0;
    view->setOnJSCallback([&calls](WebView*, const kelvstl::string&) { ++calls; });
    auto* copy = dynamic_cast<WebView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getWebViewRect().size.width, 20);
    // This makes the copy's own native view, so mBackend now belongs to the copy and no longer to
    // the original.
    copy->setJavascriptInterfaceScheme("vududaweb");
    // The listener was set on the original only; a count of 1 shows that the clone took it along.
    mBackend->delegate()->shouldStartLoading("vududaweb:close", "https://events.vududa.example/", true);
    EXPECT_EQ(calls, 1);
}

} // namespace

} // namespace PaloWidgetTests
