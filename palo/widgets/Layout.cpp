#include "palo/widgets/Layout.h"

#include "palo/widgets/LayoutManager.h"
#include "palo/widgets/LayoutParameter.h"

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
    Widget::visit(renderer, parentTransform, parentFlags);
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

Widget* Layout::findNextFocusedWidget(FocusDirection /*direction*/, Widget* current) { return current; }

} // namespace ui
} // namespace palo2d
