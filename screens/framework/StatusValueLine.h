#pragma once
// A status label and the value a view writes beside it at run time ("Ends in" and a duration,
// "Next spin in" and a clock) read as one line: the status, a space, the value. The line is
// laid into the width the two labels' boxes span together, centred in it, so that no
// translation runs the two into each other or out of their space. A line too long for the span
// takes the value's size down first, then the status's, each by whole points and to no less
// than four fifths of its designed size (below that the two no longer read as the strip's
// texts); one still too long is wrapped: the status above the value, each centred in the span
// at those sizes.
//
// Both labels have boxes of their own in their scene (custom size): the boxes name the span and
// the line's height; the line takes them over and sets each label's box to its text's width
// (the width the label's own fit measures, so that the fit keeps the size).
#include "runtime/kelvstl/string.h"

namespace palo2d::ui {
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class StatusValueLine {
public:
    // The share of its designed size a label keeps at the least.
    static constexpr float kShrinkFloor = 0.8f;

    // Takes the two labels' boxes as the scene placed them; call once, before the line is laid
    // out the first time. A label missing leaves the line unbound: Fit then does nothing.
    void Bind(palo2d::ui::Text* status, palo2d::ui::Text* value);
    bool IsBound() const { return mStatus && mValue; }

    // Lays the two out as they read now (call after writing either text or showing or hiding
    // the status; a hidden status leaves the value alone, centred). Nothing is measured again
    // while both texts, the status's being shown and the value's font stay as they were.
    void Fit();

    // The width the two boxes span, in the status's parent's units.
    float SpanWidth() const { return mRight - mLeft; }
    // Whether the last Fit had to put the value on a line of its own.
    bool IsWrapped() const { return mWrapped; }

private:
    struct Box {
        float left = 0.0f;
        float right = 0.0f;
        float middle = 0.0f;
        float height = 0.0f;
    };
    // The label's box in its parent's units.
    static Box BoxOf(const palo2d::ui::Text* label);
    // Puts the label's box of that width with its middle at (x, y), given in the status's
    // parent's units.
    void Place(palo2d::ui::Text* label, float width, float height, float x, float y) const;

    palo2d::ui::Text* mStatus = nullptr;
    palo2d::ui::Text* mValue = nullptr;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mMiddle = 0.0f;
    float mStatusHeight = 0.0f;
    float mValueHeight = 0.0f;
    int mStatusSize = 0;
    int mValueSize = 0;
    bool mWrapped = false;
    kelvstl::string mLaidStatus;
    kelvstl::string mLaidValue;
    kelvstl::string mLaidFont;
    bool mLaidOut = false;
};

} // namespace Zazi::RivoriApp
