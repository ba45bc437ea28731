#pragma once
// The platform side of the web view: a native web view in a window of its own, laid over the
// game window. The widget's implementation drives it (frame, visibility, loads) and is asked
// before every navigation and told when a load finished or failed. A backend is made by the
// installed factory; by default that is the desktop's web engine, loaded when the first web
// view is made, and, when the engine is missing, a backend that shows nothing (the log says
// once that web pages are unavailable).
#include "runtime/kelvstl/containers.h"

#include <functional>
#include <memory>

namespace palo2d::experimental::ui {

// What a backend asks and tells its owner.
class WebViewBackendDelegate {
public:
    virtual ~WebViewBackendDelegate() = default;
    // A navigation is about to start: to url, asked by the page at sourceUrl (empty for a load
    // the program asked for), in the main frame or in a sub-frame. False stops it.
    virtual bool shouldStartLoading(const kelvstl::string& url, const kelvstl::string& sourceUrl, bool mainFrame) = 0;
    virtual void didFinishLoading(const kelvstl::string& url) = 0;
    virtual void didFailLoading(const kelvstl::string& url) = 0;
};

class WebViewBackend {
public:
    using Factory = std::function<std::unique_ptr<WebViewBackend>(WebViewBackendDelegate*)>;

    virtual ~WebViewBackend() = default;

    // Pixels per point of the screen the view is shown on.
    virtual float screenScale() const = 0;
    // Makes the native view; every call below comes after it.
    virtual void createView() = 0;
    // In points, from the top-left corner of the game window.
    virtual void setFrame(float x, float y, float width, float height) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setBounces(bool bounces) = 0;
    virtual void setScalesPageToFit(bool scales) = 0;
    virtual void loadURL(const kelvstl::string& url) = 0;

    // A backend for the delegate from the installed factory.
    static std::unique_ptr<WebViewBackend> create(WebViewBackendDelegate* delegate);
    // Null puts the desktop's own back.
    static void setFactory(Factory factory);
};

} // namespace palo2d::experimental::ui
