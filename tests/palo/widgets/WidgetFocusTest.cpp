// The process-wide focus: a tap or a request moves it, both widgets hear of it, the focus event
// goes out through the director's dispatcher, and the directions move it through layouts.
#include "WidgetTestFixtures.h"

#include "palo/runtime/EventListener.h"
#include "palo/widgets/Layout.h"

#include <utility>

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;
using palo2d::ui::Widget;
using PaloWidgetTests::ProbeWidget;
using Direction = Widget::FocusDirection;
using Log = std::vector<std::string>;

// Hears the focus events, which no listener kind of the runtime is made for.
class FocusEventSpy : public palo2d::EventListener {
public:
    static FocusEventSpy* create(std::vector<std::pair<Widget*, Widget*>>* seen) {
        auto* spy = new FocusEventSpy();
        spy->init(Type::UNKNOWN, "__cc_focus_event", [seen](palo2d::Event* event) {
            auto* focus = static_cast<palo2d::EventFocus*>(event);
            seen->emplace_back(static_cast<Widget*>(focus->getWidgetLosingFocus()),
                               static_cast<Widget*>(focus->getWidgetGettingFocus()));
        });
        spy->autorelease();
        return spy;
    }
    EventListener* clone() override { return nullptr; }
};

class WidgetFocusTest : public PaloWidgetTests::WidgetTest {
protected:
    WidgetFocusTest() {
        mDirector->getEventDispatcher()->addEventListenerWithFixedPriority(FocusEventSpy::create(&mFocusEvents), 1);
    }
    ~WidgetFocusTest() override {
        // The focused widget outlives no test.
        if (Widget* focused = Widget::getCurrentFocusedWidget()) focused->dispatchFocusEvent(focused, nullptr);
    }
    // A layout of the given type holding focus-enabled widgets 20 x 20, 40 points apart.
    Layout* Row(Layout::Type type, const std::vector<std::string>& names, palo2d::Node* parent = nullptr) {
        Layout* layout = Layout::create();
        layout->setLayoutType(type);
        layout->setContentSize(Size(400, 400));
        (parent ? parent : mScene)->addChild(layout);
        float at = 20;
        for (const std::string& name : names) {
            ProbeWidget* widget = ProbeWidget::create(name);
            widget->ignoreContentAdaptWithSize(false);
            widget->setContentSize(Size(20, 20));
            layout->addChild(widget);
            widget->setPosition(type == Layout::Type::VERTICAL ? Vec2(20, 400 - at) : Vec2(at, 20));
            at += 40;
        }
        layout->setLayoutType(Layout::Type::ABSOLUTE == type ? type : type);
        return layout;
    }
    static Widget* Child(Layout* layout, const char* name) {
        return static_cast<Widget*>(layout->getChildByName(name));
    }

    std::vector<std::pair<Widget*, Widget*>> mFocusEvents;
    Log mHeard;
};

TEST_F(WidgetFocusTest, ATapFocusesTheWidgetBeforeItsEndedCallbackAndOnlyOnce) {
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20));
    button->setTouchEnabled(true);
    bool focusedAtEnd = false;
    button->addTouchEventListener([&](palo2d::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) focusedAtEnd = Widget::getCurrentFocusedWidget() == button;
    });
    Press(100, 100);
    Release(100, 100);
    EXPECT_TRUE(focusedAtEnd);
    EXPECT_TRUE(button->isFocused());
    ASSERT_EQ(mFocusEvents.size(), 1u);
    EXPECT_EQ(mFocusEvents[0], std::make_pair(static_cast<Widget*>(nullptr), static_cast<Widget*>(button)));
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(mFocusEvents.size(), 1u) << "no second focus event";
    // A widget with focus switched off takes none from a tap.
    ProbeWidget* label = Place("label", Vec2(300, 100), Size(40, 20));
    label->setTouchEnabled(true);
    label->setFocusEnabled(false);
    Press(300, 100);
    Release(300, 100);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), button);
}

TEST_F(WidgetFocusTest, ARequestTellsBothWidgetsAndDispatchesTheEvent) {
    Widget* first = Widget::create();
    Widget* second = Widget::create();
    // A member: the hooks outlive the test body, up to the fixture's reset of the focus.
    Log& heard = mHeard;
    auto note = [&heard](const char* who) {
        return [&heard, who](Widget* lost, Widget* got) {
            heard.push_back(std::string(who) + (lost ? " lost" : " none") + (got ? " got" : " none"));
        };
    };
    first->requestFocus();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), first);
    auto firstDefault = first->onFocusChanged;
    first->onFocusChanged = [note, firstDefault](Widget* lost, Widget* got) {
        note("first")(lost, got);
        firstDefault(lost, got);
    };
    auto secondDefault = second->onFocusChanged;
    second->onFocusChanged = [note, secondDefault](Widget* lost, Widget* got) {
        note("second")(lost, got);
        secondDefault(lost, got);
    };
    second->requestFocus();
    EXPECT_EQ(heard, (Log{"second lost got", "first lost got"})) << "the gaining widget first";
    EXPECT_TRUE(second->isFocused());
    EXPECT_FALSE(first->isFocused());
    EXPECT_EQ(mFocusEvents.back(), std::make_pair(first, second));
    // A widget named as losing that does not hold focus is replaced by the one that does.
    heard.clear();
    second->dispatchFocusEvent(first, first);
    EXPECT_EQ(mFocusEvents.back(), std::make_pair(second, first));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), first);
    // Asking again changes nothing.
    const size_t events = mFocusEvents.size();
    first->requestFocus();
    EXPECT_EQ(mFocusEvents.size(), events);
}

TEST_F(WidgetFocusTest, ADestroyedFocusedWidgetLeavesNoFocus) {
    Widget* widget = Widget::create();
    widget->retain();
    widget->requestFocus();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), widget);
    widget->release();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

TEST_F(WidgetFocusTest, AScreensChooserIsAskedOnceAndItsAnswerTakesFocus) {
    Widget* from = Widget::create();
    Widget* to = Widget::create();
    from->requestFocus();
    int asked = 0;
    Widget* answers[] = {to, nullptr};
    from->onNextFocusedWidget = [&](Direction direction) {
        EXPECT_EQ(direction, Direction::DOWN);
        return answers[asked++ % 2];
    };
    EXPECT_EQ(from->findNextFocusedWidget(Direction::DOWN, from), to);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), to);
    // Without an answer the widget keeps what it was given.
    EXPECT_EQ(from->findNextFocusedWidget(Direction::DOWN, from), from);
    EXPECT_EQ(asked, 2);
}

TEST_F(WidgetFocusTest, DirectionsMoveFocusAlongALayoutAndStopOrLoopAtTheEnds) {
    Layout* row = Row(Layout::Type::HORIZONTAL, {"a", "b", "c"});
    Widget* a = Child(row, "a");
    Widget* b = Child(row, "b");
    Widget* c = Child(row, "c");
    b->requestFocus();
    EXPECT_EQ(b->findNextFocusedWidget(Direction::RIGHT, b), c);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), c);
    EXPECT_EQ(c->findNextFocusedWidget(Direction::RIGHT, c), c) << "the end of a row that does not loop";
    EXPECT_EQ(c->findNextFocusedWidget(Direction::UP, c), c) << "across the row's axis";
    row->setLoopFocus(true);
    EXPECT_EQ(c->findNextFocusedWidget(Direction::RIGHT, c), a);
    EXPECT_EQ(a->findNextFocusedWidget(Direction::LEFT, a), c);
    EXPECT_EQ(c->findNextFocusedWidget(Direction::LEFT, c), b);
    // A child that takes no focus is stepped over.
    a->setFocusEnabled(false);
    EXPECT_EQ(b->findNextFocusedWidget(Direction::LEFT, b), c) << "over a to the other end";
}

TEST_F(WidgetFocusTest, FocusLeavesARowForTheNearestWidgetOfTheNextRowInAColumn) {
    Layout* column = Layout::create();
    column->setLayoutType(Layout::Type::VERTICAL);
    mScene->addChild(column);
    Layout* top = Row(Layout::Type::HORIZONTAL, {"t1", "t2", "t3"}, column);
    Layout* bottom = Row(Layout::Type::HORIZONTAL, {"b1", "b2", "b3"}, column);
    top->setPosition(Vec2(0, 100));
    bottom->setPosition(Vec2(0, 0));
    Widget* t3 = Child(top, "t3");
    t3->requestFocus();
    // Down from the top row's last widget: into the bottom row, at its widget nearest to t3.
    Widget* next = t3->findNextFocusedWidget(Direction::DOWN, t3);
    EXPECT_EQ(next, Child(bottom, "b3"));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), Child(bottom, "b3"));
}

TEST_F(WidgetFocusTest, ASearchOverChildrenThatTakeNoFocusEnds) {
    // A plain node first: the candidate search wraps round to the first widget after it, so a
    // walk to the left would meet the same widget without focus again and again.
    Layout* row = Layout::create();
    row->setLayoutType(Layout::Type::HORIZONTAL);
    mScene->addChild(row);
    row->addChild(palo2d::Node::create());
    Widget* a = Widget::create();
    a->setFocusEnabled(false);
    row->addChild(a);
    Widget* c = Widget::create();
    row->addChild(c);
    c->requestFocus();
    // Nothing to the left takes focus: the search ends at the row, and the focus stays.
    EXPECT_EQ(c->findNextFocusedWidget(Direction::LEFT, c), row);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), c);
    // Round the end of a looping row, over widgets that take none.
    row->setLoopFocus(true);
    row->addChild(palo2d::Node::create());
    EXPECT_EQ(c->findNextFocusedWidget(Direction::RIGHT, c), c);
    c->setFocusEnabled(false);
    EXPECT_EQ(c->findNextFocusedWidget(Direction::RIGHT, c), c);
}

} // namespace
