#pragma once
// A web page shown in a native web view laid over the game window. The view is placed by a
// rectangle in screen pixels from the window's top-left corner, given at creation; the node's
// own position and size play no part. The native view follows the node's visibility, is shown
// while the node runs, and is placed again whenever the node's transform changes.
//
// Pages are outside input. A navigation goes ahead only to an https host on the allow-list
// (empty unless set; setAllowedHosts, or the environment variable VUDUDA_WEB_HOSTS as a comma-
// separated list). A page talks to the game by navigating to the script-interface scheme: such
// a navigation never loads, and reaches the script callback only from the main frame of a page
// on an allowed host, with a query that passes the strict reading of WebViewCallbackUrl.
#include "palo/widgets/WebViewBackend.h"
#include "palo/widgets/Widget.h"

#include <functional>
#include <memory>
#include <utility>

namespace palo2d::experimental::ui {

class WebView;

// A script-interface URL read strictly: "scheme:" or "scheme://", an action of letters, digits,
// '_' and '-' (1 to 64), and an optional query of at most 32 distinct name=value pairs; names
// are letters, digits and '_'; values are percent-decoded and may hold no control character.
// Anything else (a fragment, a stray character, a bad escape, more than 2048 bytes) is refused.
struct WebViewCallbackUrl {
    kelvstl::string action;
    kelvstl::vector<std::pair<kelvstl::string, kelvstl::string>> parameters;

    static bool parse(const kelvstl::string& url, const kelvstl::string& scheme, WebViewCallbackUrl* out);
};

// Owns the backend and stands between it and the widget: it applies the navigation rules and
// makes the native view on the first operation that needs one.
class WebViewImpl : public WebViewBackendDelegate {
public:
    explicit WebViewImpl(WebView* webView);
    ~WebViewImpl() override;

    void setJavascriptInterfaceScheme(const kelvstl::string& scheme) { mJsScheme = scheme; }
    void loadURL(const kelvstl::string& url);
    void setBounces(bool bounces);
    void setScalesPageToFit(bool scales);
    // Places the view when the transform changed (bit 0 of the flags).
    void draw(uint32_t flags);
    void setVisible(bool visible);

    bool shouldStartLoading(const kelvstl::string& url, const kelvstl::string& sourceUrl, bool mainFrame) override;
    void didFinishLoading(const kelvstl::string& url) override;
    void didFailLoading(const kelvstl::string& url) override;

    WebViewBackend* backend() const { return mBackend.get(); }

    // The platform frame of a rectangle in screen pixels: the rectangle divided by the scale.
    static Rect frameOf(const Rect& pixels, float scale);

private:
    void ensureView();

    WebView* mWebView;
    std::unique_ptr<WebViewBackend> mBackend;
    kelvstl::string mJsScheme;
    bool mViewMade = false;
    bool mFrameSet = false;
    Rect mFrame;
};

class WebView : public palo2d::ui::Widget {
public:
    using ShouldStartLoadingCallback = std::function<bool(WebView*, const kelvstl::string&)>;
    using WebViewCallback = std::function<void(WebView*, const kelvstl::string&)>;

    // The rectangle in screen pixels from the window's top-left corner.
    static WebView* create(const Rect& rect);

    ~WebView() override;

    void setJavascriptInterfaceScheme(const kelvstl::string& scheme);
    void loadURL(const kelvstl::string& url);
    void setScalesPageToFit(bool scales);
    void setBounces(bool bounces);
    void setOnJSCallback(const WebViewCallback& callback) { mOnJSCallback = callback; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Showing waits until the node runs.
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;

    const Rect& getWebViewRect() const { return mWebViewRect; }

    // The https hosts pages may come from; compared without case. Replaces the list read from
    // VUDUDA_WEB_HOSTS.
    static void setAllowedHosts(const kelvstl::vector<kelvstl::string>& hosts);
    static bool isAllowedHost(const kelvstl::string& host);
    // Whether the URL is https to an allowed host.
    static bool isAllowedPage(const kelvstl::string& url);

protected:
    friend class WebViewImpl;

    WebView();

    palo2d::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(palo2d::ui::Widget* model) override;

    ShouldStartLoadingCallback mOnShouldStartLoading;
    WebViewCallback mOnDidFinishLoading;
    WebViewCallback mOnDidFailLoading;
    WebViewCallback mOnJSCallback;
    std::unique_ptr<WebViewImpl> mImpl;
    Rect mWebViewRect;
};

} // namespace palo2d::experimental::ui
