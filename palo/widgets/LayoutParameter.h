#pragma once
// How a widget wants to be placed by the layout that holds it: margins for every kind, a gravity
// across a box's axis for the linear kind, an alignment against the layout or a named sibling
// for the relative kind. A widget keeps one parameter per kind and answers the one of its
// current kind.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {
namespace ui {

class LayoutParameter;
class RelativeLayoutManager;

// Left, top, right, bottom, in points.
class Margin {
public:
    static const Margin ZERO;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void setMargin(float l, float t, float r, float b);
    bool equals(const Margin& other) const;

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// What a layout manager asks of a child.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

class LayoutParameter : public Ref {
public:
    enum class Type : int { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    static LayoutParameter* create();

    void setMargin(const Margin& margin) { mMargin = margin; }
    const Margin& getMargin() const { return mMargin; }
    Type getLayoutType() const { return mLayoutParameterType; }

    // A new autoreleased parameter of the same kind with this one's settings; null when none
    // could be made.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

protected:
    LayoutParameter() = default;

    Margin mMargin;
    Type mLayoutParameterType = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity : int {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { mLinearGravity = gravity; }
    LinearGravity getGravity() const { return mLinearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearLayoutParameter() { mLayoutParameterType = Type::LINEAR; }

    LinearGravity mLinearGravity = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    // Values 1 to 9 place against the layout, 10 to 21 against the sibling named by the
    // relative-to name.
    enum class RelativeAlign : int {
        NONE = 0,
        PARENT_TOP_LEFT = 1,
        PARENT_TOP_CENTER_HORIZONTAL = 2,
        PARENT_TOP_RIGHT = 3,
        PARENT_LEFT_CENTER_VERTICAL = 4,
        CENTER_IN_PARENT = 5,
        PARENT_RIGHT_CENTER_VERTICAL = 6,
        PARENT_LEFT_BOTTOM = 7,
        PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
        PARENT_RIGHT_BOTTOM = 9,
        LOCATION_ABOVE_LEFTALIGN = 10,
        LOCATION_ABOVE_CENTER = 11,
        LOCATION_ABOVE_RIGHTALIGN = 12,
        LOCATION_LEFT_OF_TOPALIGN = 13,
        LOCATION_LEFT_OF_CENTER = 14,
        LOCATION_LEFT_OF_BOTTOMALIGN = 15,
        LOCATION_RIGHT_OF_TOPALIGN = 16,
        LOCATION_RIGHT_OF_CENTER = 17,
        LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
        LOCATION_BELOW_LEFTALIGN = 19,
        LOCATION_BELOW_CENTER = 20,
        LOCATION_BELOW_RIGHTALIGN = 21,
    };

    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { mRelativeAlign = align; }
    RelativeAlign getAlign() const { return mRelativeAlign; }
    // The own name of the sibling this widget is placed against.
    void setRelativeToWidgetName(const kelvstl::string& name) { mRelativeWidgetName = name; }
    const kelvstl::string& getRelativeToWidgetName() const { return mRelativeWidgetName; }
    // This widget's own name within the layout, which siblings refer to.
    void setRelativeName(const kelvstl::string& name) { mRelativeLayoutName = name; }
    const kelvstl::string& getRelativeName() const { return mRelativeLayoutName; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    RelativeLayoutParameter() { mLayoutParameterType = Type::RELATIVE; }

private:
    friend class RelativeLayoutManager;

    RelativeAlign mRelativeAlign = RelativeAlign::NONE;
    kelvstl::string mRelativeWidgetName;
    kelvstl::string mRelativeLayoutName;
    // Placed in the current relative pass; meaningless outside one.
    bool mPut = false;
};

} // namespace ui
} // namespace palo2d
