// The web view over the desktop's web engine, where it runs (a display and WebKitGTK present;
// the test command runs it under an X server of its own): the native window stands at the
// view's frame over the game window, and a navigation the rules allow reaches the engine, which
// reports the failure for a host that does not exist, while a refused one never reaches it.
#include "WidgetTestFixtures.h"
#include "palo/widgets/WebView.h"
#include "palo/widgets/WebViewBackendGtk.h"

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Rect;
using palo2d::experimental::ui::WebView;
using palo2d::experimental::ui::WebViewBackendGtk;

// A web view whose engine questions and failures the test sees.
class ProbedWebView : public WebView {
public:
    static ProbedWebView* create(const Rect& rect, std::vector<std::string>* asked, std::vector<std::string>* failed) {
        auto* view = new ProbedWebView();
        view->init();
        view->autorelease();
        view->mWebViewRect = rect;
        view->mOnShouldStartLoading = [asked](WebView*, const kelvstl::string& url) {
            asked->push_back(url.c_str());
            return true;
        };
        view->mOnDidFailLoading = [failed](WebView*, const kelvstl::string& url) { failed->push_back(url.c_str()); };
        return view;
    }
    palo2d::experimental::ui::WebViewBackend* backend() const { return mImpl->backend(); }
};

class WebViewDesktopTest : public WidgetTest {
protected:
    WebViewDesktopTest() {
        WebViewBackendGtk::setWindowOrigin([](int* x, int* y) {
            *x = 10;
            *y = 20;
        });
        WebView::setAllowedHosts({"cup.vududa.invalid"});
    }
    ~WebViewDesktopTest() override {
        WebViewBackendGtk::setWindowOrigin(nullptr);
        WebView::setAllowedHosts({});
    }
    // Lets the engine work until the condition holds; the bound only keeps a broken engine from
    // hanging the run.
    template <typename Condition>
    static bool PumpUntil(Condition condition) {
        for (int i = 0; i < 3000 && !condition(); ++i) {
            WebViewBackendGtk::pumpEvents();
            ::usleep(10000);
        }
        return condition();
    }
};

TEST_F(WebViewDesktopTest, TheWindowStandsAtTheFrameAndAllowedNavigationsReachTheEngine) {
    // Run by its own test entry under an X server; the engine's threads are no place for the
    // leak checker of the other runs.
    const char* wanted = std::getenv("VUDUDA_WEB_ENGINE_TEST");
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "run under its own X server only";
    if (!WebViewBackendGtk::isAvailable()) GTEST_SKIP() << "no display or no WebKitGTK here";
    std::vector<std::string> asked;
    std::vector<std::string> failed;
    ProbedWebView* view = ProbedWebView::create(Rect(100, 200, 320, 240), &asked, &failed);
    mScene->addChild(view);
    view->draw(nullptr, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(WebViewBackendGtk::windowGeometry(view->backend(), &x, &y, &width, &height));
    EXPECT_EQ(x, 110) << "the frame over the game window's corner";
    EXPECT_EQ(y, 220);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    struct Case {
        const char* url;
        bool reachesEngine;
    };
    const Case cases[] = {
        {"http://cup.vududa.invalid/", false},
        {"https://elsewhere.invalid/", false},
        {"file:///etc/hostname", false},
        {"https://cup.vududa.invalid/table", true},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        view->loadURL(c.url);
        if (c.reachesEngine) expected.push_back(c.url);
    }
    ASSERT_TRUE(PumpUntil([&] { return !failed.empty(); })) << "the engine reports the missing host";
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(asked, expected);
    view->removeFromParent();
}

} // namespace

} // namespace PaloWidgetTests
