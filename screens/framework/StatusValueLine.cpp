#include "screens/framework/StatusValueLine.h"

#include "palo/widgets/Text.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// A space of the faces the strips use is a third of an em: the gap between the two texts.
constexpr float kSpaceShare = 0.32f;

int FloorSize(int designed) { return static_cast<int>(std::ceil(StatusValueLine::kShrinkFloor * static_cast<float>(designed))); }

float TextWidth(palo2d::ui::Text* label) {
    if (label->getString().empty()) return 0.0f;
    return label->getAutoRenderSize().width;
}

} // namespace

StatusValueLine::Box StatusValueLine::BoxOf(const palo2d::ui::Text* label) {
    const palo2d::Size size = label->getContentSize();
    const palo2d::Vec2 anchor = label->getAnchorPoint();
    const palo2d::Vec2 at = label->getPosition();
    Box box;
    box.left = at.x - anchor.x * size.width;
    box.right = box.left + size.width;
    box.middle = at.y + (0.5f - anchor.y) * size.height;
    box.height = size.height;
    return box;
}

void StatusValueLine::Bind(palo2d::ui::Text* status, palo2d::ui::Text* value) {
    mStatus = status;
    mValue = value;
    mLaidOut = false;
    if (!IsBound() || !status->getParent() || !value->getParent()) {
        mStatus = mValue = nullptr;
        return;
    }
    const Box own = BoxOf(status);
    Box other = BoxOf(value);
    // The value may sit in a node of its own: its box in the status's parent's units.
    const palo2d::Vec2 lowLeft = status->getParent()->convertToNodeSpace(
        value->getParent()->convertToWorldSpace(palo2d::Vec2(other.left, other.middle - other.height / 2)));
    const palo2d::Vec2 highRight = status->getParent()->convertToNodeSpace(
        value->getParent()->convertToWorldSpace(palo2d::Vec2(other.right, other.middle + other.height / 2)));
    other.left = std::min(lowLeft.x, highRight.x);
    other.right = std::max(lowLeft.x, highRight.x);
    other.middle = (lowLeft.y + highRight.y) / 2;
    other.height = std::abs(highRight.y - lowLeft.y);
    mLeft = std::min(own.left, other.left);
    mRight = std::max(own.right, other.right);
    mMiddle = other.middle;
    mStatusHeight = own.height;
    mValueHeight = other.height;
    mStatusSize = status->getFontSize();
    mValueSize = value->getFontSize();
}

void StatusValueLine::Place(palo2d::ui::Text* label, float width, float height, float x, float y) const {
    palo2d::Vec2 at(x, y);
    if (label->getParent() != mStatus->getParent()) {
        at = label->getParent()->convertToNodeSpace(mStatus->getParent()->convertToWorldSpace(at));
    }
    const palo2d::Vec2 anchor = label->getAnchorPoint();
    label->setContentSize(palo2d::Size(width, height));
    label->setPosition(palo2d::Vec2(at.x + (anchor.x - 0.5f) * width, at.y + (anchor.y - 0.5f) * height));
}

void StatusValueLine::Fit() {
    if (!IsBound()) return;
    // A hidden status leaves the value alone in the span.
    const kelvstl::string status = mStatus->isVisible() ? mStatus->getString() : kelvstl::string();
    const kelvstl::string& value = mValue->getString();
    if (mLaidOut && status == mLaidStatus && value == mLaidValue && mValue->getFontName() == mLaidFont) return;
    mLaidOut = true;
    mLaidStatus = status;
    mLaidValue = value;
    mLaidFont = mValue->getFontName();

    const float span = SpanWidth();
    int statusSize = mStatusSize;
    int valueSize = mValueSize;
    mStatus->setFontSize(static_cast<float>(statusSize));
    mValue->setFontSize(static_cast<float>(valueSize));
    auto lineWidth = [&](float& statusWidth, float& valueWidth) {
        statusWidth = status.empty() ? 0.0f : TextWidth(mStatus);
        valueWidth = TextWidth(mValue);
        const float gap = statusWidth > 0.0f && valueWidth > 0.0f ? kSpaceShare * static_cast<float>(statusSize) : 0.0f;
        return statusWidth + gap + valueWidth;
    };
    float statusWidth = 0.0f;
    float valueWidth = 0.0f;
    float width = lineWidth(statusWidth, valueWidth);
    // The value gives up its points first: the status is the strip's fixed word.
    while (width > span && valueSize > FloorSize(mValueSize)) {
        mValue->setFontSize(static_cast<float>(--valueSize));
        width = lineWidth(statusWidth, valueWidth);
    }
    while (width > span && statusSize > FloorSize(mStatusSize)) {
        mStatus->setFontSize(static_cast<float>(--statusSize));
        width = lineWidth(statusWidth, valueWidth);
    }
    const float centre = (mLeft + mRight) / 2;
    mWrapped = width > span;
    if (mWrapped) {
        // Each on a line of its own, at the sizes reached, the status's line above the value's
        // and the two around the line's middle: two lines at four fifths take little more
        // height than the boxes gave one.
        const float statusHeight = mStatus->getAutoRenderSize().height;
        const float valueHeight = mValue->getAutoRenderSize().height;
        Place(mStatus, std::min(statusWidth, span), statusHeight, centre, mMiddle + valueHeight / 2);
        Place(mValue, std::min(valueWidth, span), valueHeight, centre, mMiddle - statusHeight / 2);
        return;
    }
    const float gap = width - statusWidth - valueWidth;
    const float left = centre - width / 2;
    Place(mStatus, statusWidth, mStatusHeight, left + statusWidth / 2, mMiddle);
    Place(mValue, valueWidth, mValueHeight, left + statusWidth + gap + valueWidth / 2, mMiddle);
}

} // namespace Zazi::RivoriApp
