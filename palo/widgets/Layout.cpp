#include "palo/widgets/Layout.h"

#include "palo/widgets/LayoutManager.h"
#include "palo/widgets/LayoutParameter.h"

#include <cfloat>
#include <new>

namespace palo2d {
namespace ui {

Layout* Layout::create() {
    auto* layout = new (std::nothrow) Layout();
    if (layout && layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

kelvstl::string Layout::getDescription() const { return "Layout"; }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

void Layout::supplyMissingLayoutParameter(Widget* child) {
    LayoutParameter* parameter = child->getLayoutParameter();
    switch (mLayoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!parameter || parameter->getLayoutType() != LayoutParameter::Type::LINEAR) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!parameter || parameter->getLayoutType() != LayoutParameter::Type::RELATIVE) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default: break;
    }
}

void Layout::addChildWithTag(Node* child, int localZOrder, int tag) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    Widget::addChildWithTag(child, localZOrder, tag);
    mLayoutRequested = true;
}

void Layout::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    Widget::addChildWithName(child, localZOrder, name);
    mLayoutRequested = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    mLayoutRequested = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    mLayoutRequested = true;
}

void Layout::onEnter() {
    Widget::onEnter();
    mLayoutRequested = true;
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    adaptRenderers();
    doLayout();
    // The renderers are refitted already: the widget's own visit would refit them again.
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

void Layout::setClippingEnabled(bool enabled) { mClippingEnabled = enabled; }

void Layout::setClippingType(ClippingType type) { mClippingType = type; }

void Layout::setLayoutType(Type type) {
    mLayoutType = type;
    for (Node* child : mChildren) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    }
    mLayoutRequested = true;
}

void Layout::forceDoLayout() {
    requestDoLayout();
    doLayout();
}

LayoutManager* Layout::createLayoutManager() {
    switch (mLayoutType) {
    case Type::VERTICAL: return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL: return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE: return RelativeLayoutManager::create();
    default: return nullptr;
    }
}

void Layout::doLayout() {
    if (!mLayoutRequested) return;
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    mLayoutRequested = false;
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    mLayoutRequested = true;
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    setLayoutType(layout->mLayoutType);
    setClippingEnabled(layout->mClippingEnabled);
    setClippingType(layout->mClippingType);
    mLoopFocus = layout->mLoopFocus;
    mPassFocusToChild = layout->mPassFocusToChild;
    mIsInterceptTouch = layout->mIsInterceptTouch;
}

// ---- Focus ---------------------------------------------------------------------------------------

namespace {

bool IsHorizontal(Widget::FocusDirection direction) {
    return direction == Widget::FocusDirection::LEFT || direction == Widget::FocusDirection::RIGHT;
}

} // namespace

ssize_t Layout::indexOfChild(const Node* child) const {
    for (size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i] == child) return static_cast<ssize_t>(i);
    }
    return -1;
}

Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int widgetCount = 0;
    for (Node* child : mChildren) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            size = size + layout->getLayoutAccumulatedSize();
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            LayoutParameter* parameter = widget->getLayoutParameter();
            const Margin margin = parameter ? parameter->getMargin() : Margin();
            size = size + widget->getContentSize() +
                   Size(margin.right + margin.left, margin.top + margin.bottom) * 0.5f;
        }
    }
    if (widgetCount > 0) {
        const float count = static_cast<float>(widgetCount);
        if (mLayoutType == Type::VERTICAL) size = size - Size((count - 1.0f) * size.width / count, 0.0f);
        if (mLayoutType == Type::HORIZONTAL) size = size - Size(0.0f, size.height / count * (count - 1.0f));
    }
    return size;
}

Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

float Layout::calculateNearestDistance(Widget* baseWidget) const {
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : mChildren) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            length = static_cast<float>(static_cast<int>(layout->calculateNearestDistance(baseWidget)));
        } else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled()) {
            length = static_cast<float>(static_cast<int>(getWorldCenterPoint(widget).distance(base)));
        } else {
            continue;
        }
        if (length < distance) distance = length;
    }
    return distance;
}

float Layout::calculateFarthestDistance(Widget* baseWidget) const {
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : mChildren) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            length = static_cast<float>(static_cast<int>(layout->calculateFarthestDistance(baseWidget)));
        } else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled()) {
            length = static_cast<float>(static_cast<int>(getWorldCenterPoint(widget).distance(base)));
        } else {
            continue;
        }
        if (length > distance) distance = length;
    }
    return distance;
}

int Layout::findFirstFocusEnabledWidgetIndex() const {
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (widget && widget->isFocusEnabled()) return static_cast<int>(i);
    }
    return 0;
}

int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    (void)direction;
    int found = 0;
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (!widget || !widget->isFocusEnabled()) continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float length = layout ? layout->calculateNearestDistance(baseWidget) : getWorldCenterPoint(widget).distance(base);
        if (length < distance) {
            found = static_cast<int>(i);
            distance = length;
        }
    }
    return found;
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    (void)direction;
    int found = 0;
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (!widget || !widget->isFocusEnabled()) continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float length = layout ? layout->calculateFarthestDistance(baseWidget) : getWorldCenterPoint(widget).distance(base);
        if (length > distance) {
            found = static_cast<int>(i);
            distance = length;
        }
    }
    return found;
}

Widget* Layout::findFirstNonLayoutWidget() {
    for (Node* child : mChildren) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget) return;
    Widget* first = findFirstNonLayoutWidget();
    if (!first) return;
    const Vec2 previous = getWorldCenterPoint(baseWidget);
    const Vec2 firstCentre = getWorldCenterPoint(first);
    bool nearest = false;
    switch (direction) {
    case FocusDirection::LEFT: nearest = previous.x > firstCentre.x; break;
    case FocusDirection::RIGHT: nearest = previous.x <= firstCentre.x; break;
    case FocusDirection::UP: nearest = previous.y < firstCentre.y; break;
    case FocusDirection::DOWN: nearest = previous.y > firstCentre.y; break;
    }
    if (nearest) {
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return findNearestChildWidgetIndex(d, base); };
    } else {
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return findFarthestChildWidgetIndex(d, base); };
    }
}

Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    const ssize_t size = static_cast<ssize_t>(mChildren.size());
    for (ssize_t i = index < 0 ? 0 : index; i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(mChildren[static_cast<size_t>(i)])) return widget;
    }
    for (ssize_t i = 0; i < index && i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(mChildren[static_cast<size_t>(i)])) return widget;
    }
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    for (Node* child : mChildren) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) return true;
    }
    return false;
}

bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    const ssize_t index = parent->indexOfChild(widget);
    const ssize_t last = static_cast<ssize_t>(parent->getChildren().size()) - 1;
    bool met = false;
    switch (parent->getLayoutType()) {
    case Type::HORIZONTAL:
        if (direction == FocusDirection::LEFT) met = index == 0;
        else if (direction == FocusDirection::RIGHT) met = index == last;
        else met = true;
        break;
    case Type::VERTICAL:
        if (direction == FocusDirection::UP) met = index == 0;
        else if (direction == FocusDirection::DOWN) met = index == last;
        else met = true;
        break;
    default: return false;
    }
    return met && isLastWidgetInContainer(parent, direction);
}

bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (!parent->isLoopFocus()) continue;
        const Type type = parent->getLayoutType();
        if (type == Type::HORIZONTAL) {
            if (IsHorizontal(direction)) return true;
        } else if (type == Type::VERTICAL) {
            if (!IsHorizontal(direction)) return true;
        } else {
            return false;
        }
    }
    return false;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    if (!checkFocusEnabledChild()) return this;
    Widget* previous = getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, previous);
    const int index = onPassFocusToChild(direction, previous);
    Widget* widget = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        layout->mIsFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

Widget* Layout::focusCandidate(FocusDirection direction, Widget* current, Widget* candidate) {
    if (!candidate->isFocusEnabled()) return nullptr;
    if (auto* layout = dynamic_cast<Layout*>(candidate)) {
        layout->mIsFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, candidate);
    return candidate;
}

Widget* Layout::focusPastTheEnd(FocusDirection direction, Widget* current, bool forward) {
    if (mLoopFocus) {
        if (checkFocusEnabledChild()) {
            // Round from the other end; the candidates are walked once at most.
            ssize_t position = forward ? 0 : static_cast<ssize_t>(mChildren.size()) - 1;
            for (size_t step = 0; step < mChildren.size(); ++step) {
                Widget* candidate = getChildWidgetByIndex(position);
                if (!candidate) break;
                if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
                position = indexOfChild(candidate) + (forward ? 1 : -1);
                if (position < 0 || position >= static_cast<ssize_t>(mChildren.size())) break;
            }
        }
        return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
    }
    if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction)) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
}

// The candidate search wraps round the children (the first widget from a position onwards, else
// the first before it), so a walk over children that cannot take focus could come back to where
// it began; each search therefore steps over the children once at most and then counts as having
// reached the end.
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    ssize_t position = indexOfChild(current) + 1;
    for (size_t step = 0; step <= mChildren.size(); ++step) {
        if (position >= static_cast<ssize_t>(mChildren.size())) break;
        Widget* candidate = getChildWidgetByIndex(position);
        if (!candidate) return current;
        if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
        const ssize_t candidateIndex = indexOfChild(candidate);
        if (candidateIndex < position) break;
        position = candidateIndex + 1;
    }
    return focusPastTheEnd(direction, current, true);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    ssize_t position = indexOfChild(current) - 1;
    for (size_t step = 0; step <= mChildren.size(); ++step) {
        if (position < 0) break;
        Widget* candidate = getChildWidgetByIndex(position);
        if (!candidate) return current;
        if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
        const ssize_t candidateIndex = indexOfChild(candidate);
        if (candidateIndex > position) break;
        position = candidateIndex - 1;
    }
    return focusPastTheEnd(direction, current, false);
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    auto* parentLayout = dynamic_cast<Layout*>(getParent());
    if (mIsFocusPassing || isFocused()) {
        mIsFocusPassing = false;
        if (mPassFocusToChild) {
            Widget* widget = passFocusToChild(direction, current);
            if (dynamic_cast<Layout*>(widget) && parentLayout) {
                parentLayout->mIsFocusPassing = true;
                return parentLayout->findNextFocusedWidget(direction, this);
            }
            return widget;
        }
        if (!parentLayout) return this;
        parentLayout->mIsFocusPassing = true;
        return parentLayout->findNextFocusedWidget(direction, this);
    }
    if (!current || (!current->isFocused() && !dynamic_cast<Layout*>(current))) return current;
    if (mLayoutType == Type::HORIZONTAL && IsHorizontal(direction)) {
        return direction == FocusDirection::LEFT ? getPreviousFocusedWidget(direction, current)
                                                 : getNextFocusedWidget(direction, current);
    }
    if (mLayoutType == Type::VERTICAL && !IsHorizontal(direction)) {
        return direction == FocusDirection::UP ? getPreviousFocusedWidget(direction, current)
                                               : getNextFocusedWidget(direction, current);
    }
    if (mLayoutType != Type::HORIZONTAL && mLayoutType != Type::VERTICAL) return current;
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction)) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return current;
}

} // namespace ui
} // namespace palo2d
