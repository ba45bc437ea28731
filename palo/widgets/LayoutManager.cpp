/*
 * Computes child positions for one layout pass from the layout's content size, each child's size
 * and anchor, and its parameter. The two linear managers carry a running boundary from child to
 * child, so the order of the layout's elements is the order on screen. The relative manager first
 * lists its children, then sweeps the list until each has had its chances to be placed, holding
 * the current widget and its result in members that the calculation steps share. Children that are
 * not widgets, or whose parameter is of another kind, are passed over and take no space.
 */
#include "palo/widgets/LayoutManager.h"

#include "palo/runtime/Configuration.h"
#include "palo/widgets/LayoutParameter.h"
#include "palo/widgets/LayoutProtocol.h"
#include "palo/widgets/Widget.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

template <typename T>
T* AutoreleasedManager(T* manager) {
    // A null from a failed allocation passes straight through to the caller of create().
    if (manager) manager->autorelease();
    return manager;
}

// The child as a widget with a linear parameter, or null when it does not take part.
Widget* LinearChild(Node* child, LinearLayoutParameter** parameter) {
    // The output is not written for a child that is no widget, so callers start it at null. A
    // widget with another kind of parameter sets it to null here.
    auto* widget = dynamic_cast<Widget*>(child);
    if (!widget) return nullptr;
    *parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    return *parameter ? widget : nullptr;
}

} // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return AutoreleasedManager(new (std::nothrow) LinearVerticalLayoutManager());
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    // Heights grow upwards, so the column starts at the layout's full height and the boundary
    // moves down.
    float topBoundary = layoutSize.height;
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = nullptr;
        Widget* widget = LinearChild(child, &parameter);
        if (!widget) continue;
        const Vec2 anchor = widget->getAnchorPoint();
        const Size size = widget->getContentSize();
        const Margin margin = parameter->getMargin();
        float x;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT: x = layoutSize.width - size.width * (1.0f - anchor.x); break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            // Centres the child's box whatever its anchor: layout width 200, child width 40 and
            // anchor 0 give 100 - 20 = 80, so the box spans 80 to 120.
            x = layoutSize.width / 2.0f - size.width * (0.5f - anchor.x);
            break;
        default: x = anchor.x * size.width; break;
        }
        // The left margin shifts the child under each gravity, not just when it is aligned left.
        x += margin.left;
        // The anchor point lies below the child's top edge by the part of its height above the
        // anchor. With boundary 300, height 40, anchor 0.5 and top margin 10, y is 300 - 20 - 10 =
        // 270.
        const float y = topBoundary - (1.0f - anchor.y) * size.height - margin.top;
        widget->setPosition(Vec2(x, y));
        // Taken from the position the widget reports after the move, so the next child follows
        // where this one really stands. Continuing the example with bottom margin 5, the boundary
        // becomes 270 - 20 - 5 = 245.
        topBoundary = widget->getPosition().y - anchor.y * size.height - margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return AutoreleasedManager(new (std::nothrow) LinearHorizontalLayoutManager());
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float leftBoundary = 0.0f;
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = nullptr;
        Widget* widget = LinearChild(child, &parameter);
        if (!widget) continue;
        const Vec2 anchor = widget->getAnchorPoint();
        const Size size = widget->getContentSize();
        const Margin margin = parameter->getMargin();
        // Along the row the margins of neighbours add up: the previous child's right margin is
        // already in the boundary, and this child's left margin comes on top.
        const float x = leftBoundary + anchor.x * size.width + margin.left;
        float y;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM: y = anchor.y * size.height; break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            y = layoutSize.height / 2.0f - size.height * (0.5f - anchor.y);
            break;
        // Gravities other than bottom and vertical centre end up at the top, including those meant
        // for a column.
        default: y = layoutSize.height - (1.0f - anchor.y) * size.height; break;
        }
        // The top margin pushes the child down under each gravity, since y grows upwards.
        y -= margin.top;
        widget->setPosition(Vec2(x, y));
        // Must follow setPosition, because the right boundary is read from the widget at its new
        // place.
        leftBoundary = widget->getRightBoundary() + margin.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() {
    return AutoreleasedManager(new (std::nothrow) RelativeLayoutManager());
}

// After a completed doLayout the list is already empty, so this releases nothing twice.
RelativeLayoutManager::~RelativeLayoutManager() { releaseWidgets(); }

void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout) {
    for (Node* child : layout->getLayoutElements()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        if (!parameter) continue;
        // The flag lives on the parameter, which outlasts the manager, so a value left by an
        // earlier pass has to be cleared before siblings are tested against it.
        parameter->mPut = false;
        ++mWidgetChildrenCount;
        // Each listed widget holds one extra reference until releaseWidgets. The list holds just
        // widgets with a relative parameter, which is what makes the static casts in the other
        // methods valid.
        widget->retain();
        mWidgetChildren.push_back(widget);
    }
}

void RelativeLayoutManager::releaseWidgets() {
    for (Widget* widget : mWidgetChildren) widget->release();
    mWidgetChildren.clear();
}

Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    // Cleared first so that a failed search does not leave the previous widget's sibling behind.
    mRelativeWidgetLP = nullptr;
    auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    const kelvstl::string& relativeName = parameter->getRelativeToWidgetName();
    if (relativeName.empty()) return nullptr;
    for (Widget* sibling : mWidgetChildren) {
        auto* siblingParameter = static_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
        // With duplicate names the first listed sibling wins. The widget itself is in the list
        // too, so one that names itself is found here and, if its alignment needs a sibling, waits
        // for itself and ends up in the log.
        if (siblingParameter->getRelativeName() == relativeName) {
            mRelativeWidgetLP = siblingParameter;
            return sibling;
        }
    }
    return nullptr;
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    collectWidgets(layout);
    // The count serves as the number of sweeps. If A waits for B and B for C, and they are listed
    // in that order, the first sweep places C, the second B and the third A; listed as C, B, A,
    // all are placed in the first.
    while (mWidgetChildrenCount > 0) {
        for (Widget* widget : mWidgetChildren) {
            mWidget = widget;
            auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            if (parameter->mPut) continue;
            // The widget is tried again in the next sweep, when its sibling may have been placed.
            if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
            calculateFinalPositionWithRelativeAlign();
            widget->setPosition(Vec2(mFinalPositionX, mFinalPositionY));
            // Set after the move, because widgets later in the same sweep take this flag as leave
            // to read the widget's boundaries.
            parameter->mPut = true;
        }
        --mWidgetChildrenCount;
    }
    // Has to run before releaseWidgets, which empties the list it reads.
    logUnplacedWidgets();
    mWidget = nullptr;
    releaseWidgets();
}

void RelativeLayoutManager::logUnplacedWidgets() const {
    for (Widget* widget : mWidgetChildren) {
        auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        if (parameter->mPut) continue;
        // The names come from scene files: arguments, never the format.
        palo2d::log("Relative layout: \"%s\" stays where it was: \"%s\", which it is placed against, is never placed "
                    "(its names form a cycle)",
                    parameter->getRelativeName().c_str(), parameter->getRelativeToWidgetName().c_str());
    }
}

bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    const Vec2 ap = mWidget->getAnchorPoint();
    const Size cs = mWidget->getContentSize();
    const Size ls = layout->getLayoutContentSize();
    mFinalPositionX = 0.0f;
    mFinalPositionY = 0.0f;
    Widget* relative = getRelativeWidget(mWidget);
    auto* parameter = static_cast<RelativeLayoutParameter*>(mWidget->getLayoutParameter());
    const Align align = parameter->getAlign();
    const int alignValue = static_cast<int>(align);
    // This test relies on the sibling alignments lying next to each other in the enum, from the
    // first to the last one named here. A new sibling alignment must go inside that range.
    if (alignValue >= static_cast<int>(Align::LOCATION_ABOVE_LEFTALIGN) &&
        alignValue <= static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) {
        // A name that matches no listed sibling does not hold the widget back: it counts as placed
        // at (0, 0) plus its margins. LOCATION_BELOW_CENTER with top margin 8, for instance, ends
        // at (0, -8).
        if (!relative) return true;
        if (mRelativeWidgetLP && !mRelativeWidgetLP->mPut) return false;
    }
    // These six values are anchor positions that bring the widget's box flush with an edge of the
    // layout or centre it there.
    const float top = ls.height - (1.0f - ap.y) * cs.height;
    const float middleY = ls.height / 2.0f - (0.5f - ap.y) * cs.height;
    const float bottom = ap.y * cs.height;
    const float left = ap.x * cs.width;
    const float centerX = ls.width / 2.0f - cs.width * (0.5f - ap.x);
    const float right = ls.width - cs.width * (1.0f - ap.x);
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT: mFinalPositionX = left, mFinalPositionY = top; break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL: mFinalPositionX = centerX, mFinalPositionY = top; break;
    case Align::PARENT_TOP_RIGHT: mFinalPositionX = right, mFinalPositionY = top; break;
    case Align::PARENT_LEFT_CENTER_VERTICAL: mFinalPositionX = left, mFinalPositionY = middleY; break;
    case Align::CENTER_IN_PARENT: mFinalPositionX = centerX, mFinalPositionY = middleY; break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL: mFinalPositionX = right, mFinalPositionY = middleY; break;
    case Align::PARENT_LEFT_BOTTOM: mFinalPositionX = left, mFinalPositionY = bottom; break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: mFinalPositionX = centerX, mFinalPositionY = bottom; break;
    case Align::PARENT_RIGHT_BOTTOM: mFinalPositionX = right, mFinalPositionY = bottom; break;
    // Sibling alignments keep zero here and get their position from the second switch.
    default: break;
    }
    // A parent alignment ignores the sibling even when the parameter names one.
    if (!relative || alignValue < static_cast<int>(Align::LOCATION_ABOVE_LEFTALIGN) ||
        alignValue > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) {
        return true;
    }
    const Size rs = relative->getContentSize();
    // The boundaries are current because the sibling was placed before this point.
    const float rLeft = relative->getLeftBoundary();
    const float rRight = relative->getRightBoundary();
    const float rTop = relative->getTopBoundary();
    const float rBottom = relative->getBottomBoundary();
    // The widget's bottom edge meets the sibling's top: top 100, height 40 and anchor 0.5 give
    // 120, so the box starts at 100.
    const float aboveY = rTop + ap.y * cs.height;
    const float belowY = rBottom - (1.0f - ap.y) * cs.height;
    const float alignedLeftX = rLeft + ap.x * cs.width;
    // Lines up the two centres: sibling left 50 and width 100, own width 40 and anchor 0 give 50 +
    // 50 + 0 - 20 = 80, so both centre on 100.
    const float centredX = rLeft + rs.width / 2.0f + ap.x * cs.width - cs.width / 2.0f;
    const float alignedRightX = rRight - (1.0f - ap.x) * cs.width;
    const float leftOfX = rLeft - (1.0f - ap.x) * cs.width;
    const float rightOfX = rRight + ap.x * cs.width;
    const float alignedTopY = rTop - (1.0f - ap.y) * cs.height;
    const float centredY = rBottom + rs.height / 2.0f + ap.y * cs.height - cs.height / 2.0f;
    const float alignedBottomY = rBottom + ap.y * cs.height;
    switch (align) {
    case Align::LOCATION_ABOVE_LEFTALIGN: mFinalPositionX = alignedLeftX, mFinalPositionY = aboveY; break;
    case Align::LOCATION_ABOVE_CENTER: mFinalPositionX = centredX, mFinalPositionY = aboveY; break;
    case Align::LOCATION_ABOVE_RIGHTALIGN: mFinalPositionX = alignedRightX, mFinalPositionY = aboveY; break;
    case Align::LOCATION_LEFT_OF_TOPALIGN: mFinalPositionX = leftOfX, mFinalPositionY = alignedTopY; break;
    case Align::LOCATION_LEFT_OF_CENTER: mFinalPositionX = leftOfX, mFinalPositionY = centredY; break;
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: mFinalPositionX = leftOfX, mFinalPositionY = alignedBottomY; break;
    case Align::LOCATION_RIGHT_OF_TOPALIGN: mFinalPositionX = rightOfX, mFinalPositionY = alignedTopY; break;
    case Align::LOCATION_RIGHT_OF_CENTER: mFinalPositionX = rightOfX, mFinalPositionY = centredY; break;
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: mFinalPositionX = rightOfX, mFinalPositionY = alignedBottomY; break;
    case Align::LOCATION_BELOW_LEFTALIGN: mFinalPositionX = alignedLeftX, mFinalPositionY = belowY; break;
    case Align::LOCATION_BELOW_CENTER: mFinalPositionX = centredX, mFinalPositionY = belowY; break;
    case Align::LOCATION_BELOW_RIGHTALIGN: mFinalPositionX = alignedRightX, mFinalPositionY = belowY; break;
    default: break;
    }
    return true;
}

void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    using Align = RelativeLayoutParameter::RelativeAlign;
    auto* parameter = static_cast<RelativeLayoutParameter*>(mWidget->getLayoutParameter());
    const Margin margin = parameter->getMargin();
    float dx = 0.0f;
    float dy = 0.0f;
    // Margins push the widget away from the edge or sibling it is aligned to, and a centred axis
    // ignores them. PARENT_RIGHT_BOTTOM with right 10 and bottom 5 moves it by (-10, 5).
    switch (parameter->getAlign()) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
    case Align::LOCATION_RIGHT_OF_TOPALIGN: dx = margin.left, dy = -margin.top; break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
    case Align::LOCATION_BELOW_CENTER: dy = -margin.top; break;
    case Align::PARENT_TOP_RIGHT:
    case Align::LOCATION_LEFT_OF_TOPALIGN: dx = -margin.right, dy = -margin.top; break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
    case Align::LOCATION_RIGHT_OF_CENTER: dx = margin.left; break;
    case Align::CENTER_IN_PARENT: break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
    case Align::LOCATION_LEFT_OF_CENTER: dx = -margin.right; break;
    case Align::PARENT_LEFT_BOTTOM:
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: dx = margin.left, dy = margin.bottom; break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
    case Align::LOCATION_ABOVE_CENTER: dy = margin.bottom; break;
    case Align::PARENT_RIGHT_BOTTOM:
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: dx = -margin.right, dy = margin.bottom; break;
    case Align::LOCATION_ABOVE_LEFTALIGN: dx = margin.left, dy = margin.bottom; break;
    case Align::LOCATION_ABOVE_RIGHTALIGN: dx = -margin.right, dy = margin.bottom; break;
    case Align::LOCATION_BELOW_LEFTALIGN: dx = margin.left, dy = -margin.top; break;
    case Align::LOCATION_BELOW_RIGHTALIGN: dx = -margin.right, dy = -margin.top; break;
    default: break;
    }
    // Added to what calculateFinalPositionWithRelativeWidget left in these members, so that call
    // must come first and this one run once per placement.
    mFinalPositionX += dx;
    mFinalPositionY += dy;
}

} // namespace ui
} // namespace palo2d
