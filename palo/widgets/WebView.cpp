/*
 * Drives a web view from a scene widget and decides which addresses it may load. WebView hands its
 * calls to WebViewImpl, which has its backend make the view on first need and passes page events
 * back to the widget's callbacks. Each navigation comes through shouldStartLoading, which either
 * turns a script-interface address into a call to the game or checks the page's host against one
 * list shared by every web view. Set the hosts, the interface scheme and the callbacks before
 * loadURL, because they are consulted while a page loads.
 */
#include "palo/widgets/WebView.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/widgets/WebViewBackendGtk.h"

#include <cstdlib>
#include <new>

namespace palo2d::experimental::ui {

namespace {

// The limits count bytes as received, before percent-decoding; the first covers the whole address,
// scheme and query included.
constexpr size_t kMaxCallbackUrlBytes = 2048;
constexpr size_t kMaxCallbackParameters = 32;
constexpr size_t kMaxCallbackActionBytes = 64;

// Changes A to Z only, whatever the locale, so bytes of multi-byte characters pass through
// untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

kelvstl::string Lowered(const kelvstl::string& text) {
    kelvstl::string lower = text;
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A percent-encoded query value; false for a bad escape, a character that must be escaped, or a
// control character once decoded.
bool DecodeValue(const kelvstl::string& text, kelvstl::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be present: "%41" decodes to "A", while "%4" at the end of the text
            // is refused.
            if (i + 2 >= text.size()) return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+') {
            c = ' ';
        } else if (!(IsNameChar(c) || c == '-' || c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' ||
                     c == '(' || c == ')' || c == ',' || c == ';' || c == ':' || c == '@' || c == '/' || c == '$')) {
            return false;
        }
        // Tested after decoding, so "%0A" is refused although its escape is well formed. Bytes
        // from 0x80 up pass here, but can only have come from escapes, since the raw form is not
        // in the list above.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        out->push_back(c);
    }
    return true;
}

// "https://host[:port]/..." -> the host in lower case; false for any other scheme, a user part
// (a host before '@' is not the host), or no host.
bool HttpsHost(const kelvstl::string& url, kelvstl::string* host) {
    const kelvstl::string prefix = "https://";
    if (url.size() <= prefix.size() || Lowered(url.substr(0, prefix.size())) != prefix) return false;
    const size_t start = prefix.size();
    size_t end = url.find_first_of("/?#", start);
    if (end == kelvstl::string::npos) end = url.size();
    const kelvstl::string authority = url.substr(start, end - start);
    if (authority.empty() || authority.find('@') != kelvstl::string::npos) return false;
    const size_t colon = authority.find(':');
    *host = Lowered(authority.substr(0, colon));
    if (host->empty()) return false;
    for (char c : *host) {
        if (!(IsNameChar(c) || c == '-' || c == '.')) return false;
    }
    return true;
}

// The list is read from the environment once, on first use, and split at commas; empty entries are
// dropped, so "a.com,,b.com" gives two hosts. Entries are not trimmed, and a space next to a comma
// becomes part of the host. With the variable unset the list is empty and no https page is
// allowed.
kelvstl::vector<kelvstl::string>& AllowedHosts() {
    static kelvstl::vector<kelvstl::string> hosts = [] {
        kelvstl::vector<kelvstl::string> read;
        const char* setting = std::getenv("VUDUDA_WEB_HOSTS");
        kelvstl::string rest = setting ? setting : "";
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            kelvstl::string host = Lowered(rest.substr(0, comma));
            if (!host.empty()) read.push_back(host);
            rest = comma == kelvstl::string::npos ? kelvstl::string() : rest.substr(comma + 1);
        }
        return read;
    }();
    return hosts;
}

} // namespace

// ---- Script-interface URLs -------------------------------------------------------------------------

bool WebViewCallbackUrl::parse(const kelvstl::string& url, const kelvstl::string& scheme, WebViewCallbackUrl* out) {
    // Requiring more bytes than the scheme has keeps the index of the colon on the next line in
    // range.
    if (scheme.empty() || url.size() > kMaxCallbackUrlBytes || url.size() <= scheme.size()) return false;
    if (Lowered(url.substr(0, scheme.size())) != Lowered(scheme) || url[scheme.size()] != ':') return false;
    size_t at = scheme.size() + 1;
    if (url.compare(at, 2, "//") == 0) at += 2;
    const size_t question = url.find('?', at);
    const kelvstl::string action = url.substr(at, question == kelvstl::string::npos ? kelvstl::string::npos : question - at);
    if (action.empty() || action.size() > kMaxCallbackActionBytes) return false;
    for (char c : action) {
        if (!IsNameChar(c) && c != '-') return false;
    }
    // Collected in a local, so that a refused address leaves the caller's object unchanged.
    WebViewCallbackUrl parsed;
    parsed.action = action;
    if (question != kelvstl::string::npos) {
        kelvstl::string rest = url.substr(question + 1);
        if (rest.empty()) return false;
        while (true) {
            const size_t amp = rest.find('&');
            const kelvstl::string pair = rest.substr(0, amp);
            const size_t equals = pair.find('=');
            // A name is required but its value may be empty: "a=" passes, "=1" and "a" do not. A
            // trailing "&" leaves an empty last pair, which fails here too.
            if (equals == kelvstl::string::npos || equals == 0) return false;
            const kelvstl::string name = pair.substr(0, equals);
            for (char c : name) {
                if (!IsNameChar(c)) return false;
            }
            kelvstl::string value;
            if (!DecodeValue(pair.substr(equals + 1), &value)) return false;
            // A repeated name refuses the whole address, so a reader never has to choose between
            // two values.
            for (const auto& seen : parsed.parameters) {
                if (seen.first == name) return false;
            }
            if (parsed.parameters.size() == kMaxCallbackParameters) return false;
            parsed.parameters.emplace_back(name, value);
            if (amp == kelvstl::string::npos) break;
            rest = rest.substr(amp + 1);
        }
    }
    if (out) *out = parsed;
    return true;
}

// ---- Implementation --------------------------------------------------------------------------------

WebViewImpl::WebViewImpl(WebView* webView) : mWebView(webView), mBackend(WebViewBackend::create(this)) {}

WebViewImpl::~WebViewImpl() = default;

// Makes the view at most once. mViewMade becomes true only with a backend present, which is why
// setBounces and setVisible can test that flag alone before using mBackend.
void WebViewImpl::ensureView() {
    if (mViewMade || !mBackend) return;
    mBackend->createView();
    mViewMade = true;
}

void WebViewImpl::loadURL(const kelvstl::string& url) {
    // The rules are applied here as well as when the engine asks: a refused page never reaches
    // the engine. The widget's own question waits for the engine's.
    if (!WebView::isAllowedPage(url)) return;
    ensureView();
    if (mBackend) mBackend->loadURL(url);
}

// Has no effect until the view exists and is not remembered; call it after loadURL or
// setScalesPageToFit, which make the view.
void WebViewImpl::setBounces(bool bounces) {
    if (mViewMade) mBackend->setBounces(bounces);
}

void WebViewImpl::setScalesPageToFit(bool scales) {
    ensureView();
    if (mBackend) mBackend->setScalesPageToFit(scales);
}

void WebViewImpl::setVisible(bool visible) {
    if (mViewMade) mBackend->setVisible(visible);
}

// Turns pixels into the backend's units: at scale 2, x from 200 to 600 becomes x 100 and width
// 200. The negated test also catches NaN, so the division never sees a scale that is not positive.
Rect WebViewImpl::frameOf(const Rect& pixels, float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    return Rect(pixels.getMinX() / scale, pixels.getMinY() / scale, (pixels.getMaxX() - pixels.getMinX()) / scale,
                (pixels.getMaxY() - pixels.getMinY()) / scale);
}

void WebViewImpl::draw(uint32_t flags) {
    // Comes before the early return so that events are handled on each draw, not just when the
    // transform changed.
    WebViewBackendGtk::pumpEvents();
    if (!(flags & Node::FLAGS_TRANSFORM_DIRTY) || !mBackend) return;
    const Rect frame = frameOf(mWebView->mWebViewRect, mBackend->screenScale());
    ensureView();
    // mFrameSet makes the first frame go through even if it equals the initial value of mFrame.
    if (mFrameSet && frame.equals(mFrame)) return;
    mFrame = frame;
    mFrameSet = true;
    mBackend->setFrame(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

bool WebViewImpl::shouldStartLoading(const kelvstl::string& url, const kelvstl::string& sourceUrl, bool mainFrame) {
    WebViewCallbackUrl call;
    if (!mJsScheme.empty() && url.size() > mJsScheme.size() && url[mJsScheme.size()] == ':' &&
        Lowered(url.substr(0, mJsScheme.size())) == Lowered(mJsScheme)) {
        // The game's own scheme never loads; it reaches the game only from the main frame of an
        // allowed page, and only in the strict form.
        if (mainFrame && WebView::isAllowedPage(sourceUrl) && WebViewCallbackUrl::parse(url, mJsScheme, &call) &&
            mWebView->mOnJSCallback) {
            // The callback may drop the last other reference to the widget. The extra reference
            // keeps the widget and this object alive during the call; after release either may be
            // gone, so no member may be used from there on.
            mWebView->retain();
            mWebView->mOnJSCallback(mWebView, url);
            mWebView->release();
        }
        // Also reached when the call was malformed or came from a subframe, so such an address
        // never falls through to the page rules.
        return false;
    }
    // Applies to subframes as well as the main frame. The widget's callback can therefore only
    // narrow the choice: it is not asked about a page refused here.
    if (url != "about:blank" && !WebView::isAllowedPage(url)) return false;
    if (mWebView->mOnShouldStartLoading) return mWebView->mOnShouldStartLoading(mWebView, url);
    return true;
}

void WebViewImpl::didFinishLoading(const kelvstl::string& url) {
    if (mWebView->mOnDidFinishLoading) mWebView->mOnDidFinishLoading(mWebView, url);
}

void WebViewImpl::didFailLoading(const kelvstl::string& url) {
    if (mWebView->mOnDidFailLoading) mWebView->mOnDidFailLoading(mWebView, url);
}

// ---- Widget ----------------------------------------------------------------------------------------

WebView::WebView() : mImpl(std::make_unique<WebViewImpl>(this)) {}

WebView::~WebView() = default;

WebView* WebView::create(const Rect& rect) {
    auto* view = new (std::nothrow) WebView();
    if (!view) return nullptr;
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    // This rectangle, in pixels, is what places the web view; the node's own position and size,
    // set below, do not enter into its frame.
    view->mWebViewRect = rect;
    if (Director* director = Director::getInstance()) {
        const Size visible = director->getVisibleSize();
        view->setPosition(Vec2(visible.width, visible.height));
        view->setContentSize(visible);
    }
    return view;
}

void WebView::setJavascriptInterfaceScheme(const kelvstl::string& scheme) { mImpl->setJavascriptInterfaceScheme(scheme); }

void WebView::loadURL(const kelvstl::string& url) { mImpl->loadURL(url); }

void WebView::setScalesPageToFit(bool scales) { mImpl->setScalesPageToFit(scales); }

void WebView::setBounces(bool bounces) { mImpl->setBounces(bounces); }

void WebView::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Widget::draw(renderer, transform, flags);
    mImpl->draw(flags);
}

// Hiding takes effect at once, but showing a widget that is off stage waits for onEnter.
void WebView::setVisible(bool visible) {
    Widget::setVisible(visible);
    if (!visible || isRunning()) mImpl->setVisible(visible);
}

void WebView::onEnter() {
    Widget::onEnter();
    if (isVisible()) mImpl->setVisible(true);
}

// Leaves the widget's own visible flag alone, so onEnter can bring the view back if it was
// showing.
void WebView::onExit() {
    Widget::onExit();
    mImpl->setVisible(false);
}

palo2d::ui::Widget* WebView::createCloneInstance() { return WebView::create(mWebViewRect); }

// Copies the callbacks only. The interface scheme and the page stay with the model and have to be
// set on the clone.
void WebView::copySpecialProperties(palo2d::ui::Widget* model) {
    auto* source = dynamic_cast<WebView*>(model);
    if (!source) return;
    mOnShouldStartLoading = source->mOnShouldStartLoading;
    mOnDidFinishLoading = source->mOnDidFinishLoading;
    mOnDidFailLoading = source->mOnDidFailLoading;
    mOnJSCallback = source->mOnJSCallback;
}

// Replaces the whole list for all web views, including hosts read from the environment; an empty
// vector allows none.
void WebView::setAllowedHosts(const kelvstl::vector<kelvstl::string>& hosts) {
    kelvstl::vector<kelvstl::string>& allowed = AllowedHosts();
    allowed.clear();
    for (const kelvstl::string& host : hosts) {
        if (!host.empty()) allowed.push_back(Lowered(host));
    }
}

bool WebView::isAllowedHost(const kelvstl::string& host) {
    const kelvstl::string lower = Lowered(host);
    for (const kelvstl::string& allowed : AllowedHosts()) {
        if (allowed == lower) return true;
    }
    return false;
}

bool WebView::isAllowedPage(const kelvstl::string& url) {
    kelvstl::string host;
    return HttpsHost(url, &host) && isAllowedHost(host);
}

} // namespace palo2d::experimental::ui
