/*
 * Holds the margins and alignment settings that layout managers read from a child, and copies
 * them. clone makes an empty object of the right kind through createCloneInstance and then fills
 * it through copyProperties, so a new kind of parameter has to supply both.
 */
#include "palo/widgets/LayoutParameter.h"

#include <new>

namespace palo2d {
namespace ui {

const Margin Margin::ZERO;

void Margin::setMargin(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

bool Margin::equals(const Margin& other) const {
    // Exact comparison without tolerance, so margins that differ by a rounding error count as
    // different.
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

namespace {

template <typename T>
T* AutoreleasedParameter(T* parameter) {
    if (parameter) parameter->autorelease();
    return parameter;
}

} // namespace

LayoutParameter* LayoutParameter::create() { return AutoreleasedParameter(new (std::nothrow) LayoutParameter()); }

LayoutParameter* LayoutParameter::clone() {
    // The copy comes from create() and is autoreleased, so a caller that keeps it must retain it.
    LayoutParameter* copy = createCloneInstance();
    if (copy) copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) {
    if (model) mMargin = model->mMargin;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return AutoreleasedParameter(new (std::nothrow) LinearLayoutParameter());
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind, or null, fails the cast and leaves the gravity alone; the margin is
    // still copied from any non-null model.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) setGravity(linear->mLinearGravity);
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return AutoreleasedParameter(new (std::nothrow) RelativeLayoutParameter());
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // Whether the model has been placed is not copied, as that belongs to a layout pass.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->mRelativeAlign);
        setRelativeName(relative->mRelativeLayoutName);
        setRelativeToWidgetName(relative->mRelativeWidgetName);
    }
}

} // namespace ui
} // namespace palo2d
