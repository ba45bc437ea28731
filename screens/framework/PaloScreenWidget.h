#pragma once
// The pattern of every screen class: a widget that is the root node of its own scene file, looks
// up the callbacks its buttons name, answers its view's life-cycle hooks and may listen to game
// messages. A class derives from PaloScreenWidget<Itself>, and one PALO_SCREEN_READER(Itself)
// line in its source registers "<Class>Reader" with the object factory, so the scene loader
// creates the class wherever a scene file names it.
#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"
#include "runtime/IHandler.h"
#include "screens/framework/IPaloViewLifeCycle.h"

#include <functional>
#include <new>

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

// Plays the named animation of the timeline on the node, once or (loop) without end. With a
// finished step, the step runs once with the played name when the animation ends; without one,
// no earlier step is left to run. False, and nothing played or run, when the timeline cannot
// play it: the caller reports the miss and moves its screen on.
bool PlayTimelineStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, bool loop,
                      const std::function<void(const kelvstl::string&)>& finished);

// What the screen classes share beyond their own class: the tap sound, the member lookup and the
// timeline of the class's scene file.
class PaloScreenWidgetBase : public palo2d::ui::Widget,
                             public palostudio::WidgetCallBackHandlerProtocol,
                             public IPaloViewLifeCycle,
                             public Messaging::IHandler {
public:
    static constexpr unsigned int kMsgPlaySound = 698;
    static constexpr const char* kTapSound = "SFX_UI_ButtonTap";

    ~PaloScreenWidgetBase() override;

    // "OnTouch", matched exactly, binds OnTouch; any other name has no callback.
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& callBackName) override;
    // Scene files wire only touch callbacks to screen classes.
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }

    // A released button clicks; nothing else does.
    virtual void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    bool HandleMessage(unsigned int, void*) override { return true; }

    // Stops and gives back the timeline, and leaves every message id.
    void OnViewUnload() override;

    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }

protected:
    // The first node of the subtree with the name, kept only when it is of the expected type; one
    // of another kind is reported, as the screen would otherwise lose it without a word.
    template <typename T>
    T* FindMember(const char* name) const {
        palo2d::Node* node = getChildByName(name);
        T* member = dynamic_cast<T*>(node);
        if (node && !member) ReportMemberOfAnotherKind(name);
        return member;
    }
    // Builds and keeps the timeline of the scene file (one retain, given back at unload); a file
    // without a timeline leaves none.
    void LoadTimeline(const kelvstl::string& sceneFile);
    // Plays the named animation on this node: repeat -1 without end, 0 once, n further passes.
    // A missing timeline or animation leaves the widget as it is and answers false.
    bool PlayAnimation(const kelvstl::string& name, int repeat);
    void ReleaseTimeline();

private:
    static void ReportMemberOfAnotherKind(const char* name);

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
};

template <typename Derived>
class PaloScreenWidget : public PaloScreenWidgetBase {
public:
    // A new widget, in the autorelease pool, or null when it cannot be made.
    static Derived* create() {
        auto* widget = new (std::nothrow) Derived();
        if (widget && widget->init()) {
            widget->autorelease();
            return widget;
        }
        delete widget;
        return nullptr;
    }
};

// The reader of one screen class: creates it and gives it the common node properties of its
// scene file. One instance per process, made on first use and never destroyed.
template <typename Screen>
class PaloScreenReader : public palostudio::NodeReader {
public:
    static PaloScreenReader* getInstance() {
        static PaloScreenReader* const instance = new PaloScreenReader();
        return instance;
    }
    static palo2d::Ref* createInstance() { return getInstance(); }

    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override {
        Screen* widget = Screen::create();
        if (!widget) return nullptr;
        applyOptions(widget, options);
        return widget;
    }
};

} // namespace Zazi::RivoriApp

// Registers the screen class's reader as "<Class>Reader" when the program starts.
#define PALO_SCREEN_READER(Class)                                                                        \
    static const palo2d::ObjectFactory::TypeEntry sPaloScreenReaderEntry_##Class(                      \
        #Class "Reader", &::Zazi::RivoriApp::PaloScreenReader<Class>::createInstance)
