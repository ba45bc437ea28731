/*
 * Chooses which backend a web view gets: the installed factory's if one is set, else the GTK one,
 * else an inert one whose methods do nothing.
 */
#include "palo/widgets/WebViewBackend.h"

#include "palo/runtime/Configuration.h"
#include "palo/widgets/WebViewBackendGtk.h"

namespace palo2d::experimental::ui {

namespace {

// Used when the desktop has no web engine: the game plays on, and a web view shows nothing.
class NoWebViewBackend : public WebViewBackend {
public:
    float screenScale() const override { return 1.0f; }
    void createView() override {}
    void setFrame(float, float, float, float) override {}
    void setVisible(bool) override {}
    void setBounces(bool) override {}
    void setScalesPageToFit(bool) override {}
    void loadURL(const kelvstl::string&) override {}
};

// A function-local static is built on first use, so a factory may be set even while another file's
// statics are being initialised.
WebViewBackend::Factory& InstalledFactory() {
    static WebViewBackend::Factory factory;
    return factory;
}

std::unique_ptr<WebViewBackend> MakeDesktopBackend(WebViewBackendDelegate* delegate) {
    // Null means no usable engine or display. That answer is settled once per run, so one log line
    // is enough.
    if (auto backend = WebViewBackendGtk::create(delegate)) return backend;
    static bool told = false;
    if (!told) {
        told = true;
        palo2d::log("web pages are unavailable: no web engine (WebKitGTK 4.1) or no display");
    }
    return std::make_unique<NoWebViewBackend>();
}

} // namespace

std::unique_ptr<WebViewBackend> WebViewBackend::create(WebViewBackendDelegate* delegate) {
    if (InstalledFactory()) return InstalledFactory()(delegate);
    return MakeDesktopBackend(delegate);
}

void WebViewBackend::setFactory(Factory factory) { InstalledFactory() = std::move(factory); }

} // namespace palo2d::experimental::ui
