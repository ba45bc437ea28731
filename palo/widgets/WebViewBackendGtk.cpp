/*
 * Loads GTK and WebKitGTK at run time into one table of function pointers and shows a page in a
 * popup window through it. The table is filled once, on the first call that needs it, and its
 * ready flag decides whether a backend is handed out, so the backend's methods call through it
 * unchecked. Navigation questions and load results come back through static signal handlers, which
 * find the backend in their last argument and turn to its delegate. pumpEvents runs the main loop
 * that the engine's queued work depends on.
 */
#include "palo/widgets/WebViewBackendGtk.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace palo2d::experimental::ui {

namespace {

// The engine's C interface, as far as the web view uses it. Its objects are opaque here.
using Pointer = void*;
using Callback = void (*)();

// Each field's type must match the C function's real signature, with enumerations and gboolean
// passed as int. No GTK header is included, so the compiler cannot catch a mismatch.
struct GtkWebEngine {
    int (*gtk_init_check)(int*, char***) = nullptr;
    Pointer (*gtk_window_new)(int) = nullptr;
    void (*gtk_window_move)(Pointer, int, int) = nullptr;
    void (*gtk_window_resize)(Pointer, int, int) = nullptr;
    void (*gtk_window_get_position)(Pointer, int*, int*) = nullptr;
    void (*gtk_window_get_size)(Pointer, int*, int*) = nullptr;
    void (*gtk_container_add)(Pointer, Pointer) = nullptr;
    void (*gtk_widget_show_all)(Pointer) = nullptr;
    void (*gtk_widget_hide)(Pointer) = nullptr;
    void (*gtk_widget_destroy)(Pointer) = nullptr;
    Pointer (*webkit_web_view_new)() = nullptr;
    void (*webkit_web_view_load_uri)(Pointer, const char*) = nullptr;
    const char* (*webkit_web_view_get_uri)(Pointer) = nullptr;
    void (*webkit_policy_decision_use)(Pointer) = nullptr;
    void (*webkit_policy_decision_ignore)(Pointer) = nullptr;
    Pointer (*webkit_navigation_policy_decision_get_navigation_action)(Pointer) = nullptr;
    Pointer (*webkit_navigation_action_get_request)(Pointer) = nullptr;
    const char* (*webkit_uri_request_get_uri)(Pointer) = nullptr;
    const char* (*webkit_navigation_policy_decision_get_frame_name)(Pointer) = nullptr;
    unsigned long (*g_signal_connect_data)(Pointer, const char*, Callback, Pointer, Pointer, int) = nullptr;
    int (*g_main_context_iteration)(Pointer, int) = nullptr;
    bool ready = false;
};

// What the engine calls its window kinds, policy kinds and load events.
constexpr int kGtkWindowPopup = 1;
constexpr int kPolicyNavigationAction = 0;
constexpr int kPolicyNewWindowAction = 1;
constexpr int kLoadFinished = 3;

template <typename Function>
bool Bind(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

GtkWebEngine& Engine() {
    // The lambda runs once per process and its result is kept, failure included: setting DISPLAY
    // later does not bring the engine in.
    static GtkWebEngine engine = [] {
        GtkWebEngine loaded;
        // A display is needed; without one the engine's start-up would end the process.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return loaded;
        void* gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
        // Each library is opened only if the one before it was, so a null glib stands for a
        // failure at any step. The handles are not closed, because the table's pointers lead into
        // these libraries until the process ends.
        void* webkit = gtk ? dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
        void* gobject = webkit ? dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
        void* glib = gobject ? dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!glib) return loaded;
        const bool bound =
            Bind(gtk, "gtk_init_check", &loaded.gtk_init_check) && Bind(gtk, "gtk_window_new", &loaded.gtk_window_new) &&
            Bind(gtk, "gtk_window_move", &loaded.gtk_window_move) &&
            Bind(gtk, "gtk_window_resize", &loaded.gtk_window_resize) &&
            Bind(gtk, "gtk_window_get_position", &loaded.gtk_window_get_position) &&
            Bind(gtk, "gtk_window_get_size", &loaded.gtk_window_get_size) &&
            Bind(gtk, "gtk_container_add", &loaded.gtk_container_add) &&
            Bind(gtk, "gtk_widget_show_all", &loaded.gtk_widget_show_all) &&
            Bind(gtk, "gtk_widget_hide", &loaded.gtk_widget_hide) &&
            Bind(gtk, "gtk_widget_destroy", &loaded.gtk_widget_destroy) &&
            Bind(webkit, "webkit_web_view_new", &loaded.webkit_web_view_new) &&
            Bind(webkit, "webkit_web_view_load_uri", &loaded.webkit_web_view_load_uri) &&
            Bind(webkit, "webkit_web_view_get_uri", &loaded.webkit_web_view_get_uri) &&
            Bind(webkit, "webkit_policy_decision_use", &loaded.webkit_policy_decision_use) &&
            Bind(webkit, "webkit_policy_decision_ignore", &loaded.webkit_policy_decision_ignore) &&
            Bind(webkit, "webkit_navigation_policy_decision_get_navigation_action",
                 &loaded.webkit_navigation_policy_decision_get_navigation_action) &&
            Bind(webkit, "webkit_navigation_action_get_request", &loaded.webkit_navigation_action_get_request) &&
            Bind(webkit, "webkit_uri_request_get_uri", &loaded.webkit_uri_request_get_uri) &&
            Bind(webkit, "webkit_navigation_policy_decision_get_frame_name",
                 &loaded.webkit_navigation_policy_decision_get_frame_name) &&
            Bind(gobject, "g_signal_connect_data", &loaded.g_signal_connect_data) &&
            Bind(glib, "g_main_context_iteration", &loaded.g_main_context_iteration);
        // The chain above stops at the first missing symbol, leaving later fields null, and GTK is
        // then not started. gtk_init_check returns 0 for a display it cannot open, where gtk_init
        // would end the process.
        loaded.ready = bound && loaded.gtk_init_check(nullptr, nullptr) != 0;
        return loaded;
    }();
    return engine;
}

// Empty until the host sets it; setFrame then takes 0,0 as the origin.
WebViewBackendGtk::WindowOrigin& Origin() {
    static WebViewBackendGtk::WindowOrigin origin;
    return origin;
}

// Does not own its delegate, which must outlive it. The engine keeps this object's address as
// signal data, so the object must stay where it was made.
class GtkBackend : public WebViewBackend {
public:
    explicit GtkBackend(WebViewBackendDelegate* delegate) : mDelegate(delegate) {}
    ~GtkBackend() override {
        // Destroying the window also destroys the view, which is its child.
        if (mWindow) Engine().gtk_widget_destroy(mWindow);
    }

    float screenScale() const override { return 1.0f; }

    void createView() override {
        GtkWebEngine& engine = Engine();
        if (mWindow) return;
        mWindow = engine.gtk_window_new(kGtkWindowPopup);
        mView = engine.webkit_web_view_new();
        engine.gtk_container_add(mWindow, mView);
        engine.g_signal_connect_data(mView, "decide-policy", reinterpret_cast<Callback>(&GtkBackend::OnDecidePolicy),
                                     this, nullptr, 0);
        engine.g_signal_connect_data(mView, "load-changed", reinterpret_cast<Callback>(&GtkBackend::OnLoadChanged),
                                     this, nullptr, 0);
        engine.g_signal_connect_data(mView, "load-failed", reinterpret_cast<Callback>(&GtkBackend::OnLoadFailed), this,
                                     nullptr, 0);
    }

    void setFrame(float x, float y, float width, float height) override {
        if (!mWindow) return;
        int originX = 0;
        int originY = 0;
        if (Origin()) Origin()(&originX, &originY);
        // Rounded to whole pixels, halves away from zero: with the origin at 100 and x at 10.5 the
        // window goes to 111. The origin is asked for at each call.
        Engine().gtk_window_move(mWindow, originX + static_cast<int>(std::lround(x)),
                                 originY + static_cast<int>(std::lround(y)));
        // GTK wants sizes above zero, so a width of 0.3, which rounds to 0, becomes 1.
        Engine().gtk_window_resize(mWindow, std::max(1, static_cast<int>(std::lround(width))),
                                   std::max(1, static_cast<int>(std::lround(height))));
    }

    void setVisible(bool visible) override {
        if (!mWindow) return;
        if (visible) {
            Engine().gtk_widget_show_all(mWindow);
        } else {
            Engine().gtk_widget_hide(mWindow);
        }
    }

    // The desktop engine always lays pages out to the view's width and has no edge bounce to
    // switch: both settings leave it as it is.
    void setBounces(bool) override {}
    void setScalesPageToFit(bool) override {}

    void loadURL(const kelvstl::string& url) override {
        // This load is put to OnDecidePolicy like a navigation made by the page, so the delegate
        // can refuse it. Before createView there is no view and the call does nothing.
        if (mView) Engine().webkit_web_view_load_uri(mView, url.c_str());
    }

    void geometry(int* x, int* y, int* width, int* height) const {
        Engine().gtk_window_get_position(mWindow, x, y);
        Engine().gtk_window_get_size(mWindow, width, height);
    }
    bool hasWindow() const { return mWindow != nullptr; }

private:
    // The return value says whether the matter was settled here: 1 once use or ignore has been
    // called, 0 to leave the decision to the engine's default.
    static int OnDecidePolicy(Pointer view, Pointer decision, int type, Pointer data) {
        auto* self = static_cast<GtkBackend*>(data);
        GtkWebEngine& engine = Engine();
        // Other kinds, such as the check on a response that has arrived, carry no navigation
        // action to read.
        if (type != kPolicyNavigationAction && type != kPolicyNewWindowAction) return 0;
        // A null at any link of this chain ends as a null uri, which is refused below without
        // asking the delegate.
        Pointer action = engine.webkit_navigation_policy_decision_get_navigation_action(decision);
        Pointer request = action ? engine.webkit_navigation_action_get_request(action) : nullptr;
        const char* uri = request ? engine.webkit_uri_request_get_uri(request) : nullptr;
        const char* frame = engine.webkit_navigation_policy_decision_get_frame_name(decision);
        const char* source = engine.webkit_web_view_get_uri(view);
        // A new window, or a navigation aimed at a named frame, is not the page itself.
        const bool mainFrame = type == kPolicyNavigationAction && (!frame || !*frame);
        // New-window requests are ignored without asking the delegate. The source may be null when
        // the view has no page yet, and a string cannot be built from null, hence the empty one.
        const bool allowed = uri && type == kPolicyNavigationAction &&
                             self->mDelegate->shouldStartLoading(uri, source ? source : "", mainFrame);
        if (allowed) {
            engine.webkit_policy_decision_use(decision);
        } else {
            engine.webkit_policy_decision_ignore(decision);
        }
        return 1;
    }
    static void OnLoadChanged(Pointer view, int event, Pointer data) {
        // Earlier stages of a load are dropped. WebKit sends the finished event after a failed
        // load too, so the delegate can hear of both for one load.
        if (event != kLoadFinished) return;
        const char* uri = Engine().webkit_web_view_get_uri(view);
        static_cast<GtkBackend*>(data)->mDelegate->didFinishLoading(uri ? uri : "");
    }
    static int OnLoadFailed(Pointer, int, const char* failingUri, Pointer, Pointer data) {
        if (failingUri) static_cast<GtkBackend*>(data)->mDelegate->didFailLoading(failingUri);
        // 0 tells WebKit that the failure was not handled here, so it goes on with its own error
        // page.
        return 0;
    }

    WebViewBackendDelegate* mDelegate;
    Pointer mWindow = nullptr;
    Pointer mView = nullptr;
};

} // namespace

void WebViewBackendGtk::setWindowOrigin(WindowOrigin origin) { Origin() = std::move(origin); }

bool WebViewBackendGtk::isAvailable() { return Engine().ready; }

std::unique_ptr<WebViewBackend> WebViewBackendGtk::create(WebViewBackendDelegate* delegate) {
    if (!Engine().ready) return nullptr;
    return std::make_unique<GtkBackend>(delegate);
}

// Stops as soon as an iteration finds nothing to dispatch; what is left after 64 waits for the
// next call. Signal handlers, and so delegate calls, can run inside this one.
void WebViewBackendGtk::pumpEvents() {
    GtkWebEngine& engine = Engine();
    if (!engine.ready) return;
    // Bounded: a page that keeps the engine busy cannot hold the frame.
    for (int i = 0; i < 64 && engine.g_main_context_iteration(nullptr, 0); ++i) {
    }
}

bool WebViewBackendGtk::windowGeometry(WebViewBackend* backend, int* x, int* y, int* width, int* height) {
    // The cast gives null for a null backend and for one of another class. On false the four
    // outputs are left as they were.
    auto* gtk = dynamic_cast<GtkBackend*>(backend);
    if (!gtk || !gtk->hasWindow()) return false;
    gtk->geometry(x, y, width, height);
    return true;
}

} // namespace palo2d::experimental::ui
