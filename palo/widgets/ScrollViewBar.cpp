/*
 * Builds a bar from a stretchable body and two round caps, then places, sizes and fades it for its
 * scroll view. onScrolled does the layout from the inner container's size and position and
 * restarts the hide countdown; update runs that countdown down and lowers the drawn opacity with
 * it. The touch calls hold the countdown still while a finger is down. mOpacity keeps the opacity
 * of a fully shown bar, while the opacity drawn now lives in the base node, so a fade does not
 * lose its starting value.
 */
#include "palo/widgets/ScrollViewBar.h"

#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace palo2d {
namespace ui {

namespace {

constexpr int kBarImageWidth = 12;
constexpr int kHalfCircleHeight = 6;
// Alpha of the upper half of a disc 12 pixels across, top row first; every pixel is white.
constexpr uint8_t kHalfCircleAlpha[kHalfCircleHeight][kBarImageWidth] = {
    {0, 0, 6, 110, 199, 243, 243, 199, 110, 6, 0, 0},
    {0, 27, 207, 255, 255, 255, 255, 255, 255, 207, 27, 0},
    {6, 207, 255, 255, 255, 255, 255, 255, 255, 255, 208, 7},
    {109, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 109},
    {199, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 199},
    {249, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 248},
};
constexpr const char* kHalfCircleKey = "/__halfCircleImage";
constexpr const char* kBodyKey = "/__bodyImage";
constexpr Color3B kBarColor(52, 65, 87);
// Past an edge the bar's length is reckoned against twenty times the overshoot more content.
constexpr float kOutOfBoundaryLengthFactor = 20.0f;

// A sprite of the white picture with the given alpha rows, its texture made once per key.
Sprite* BarSprite(const char* key, const uint8_t* alpha, int height) {
    Director* director = Director::getInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    if (!cache) return nullptr;
    Texture2D* texture = cache->getTextureForKey(key);
    if (!texture) {
        // Four bytes a pixel, all starting at 255, after which the alpha byte (offset 3 of each
        // group) is set. The cap takes 12 * 6 * 4 = 288 bytes; the body passes no table and stays
        // opaque.
        kelvstl::vector<unsigned char> pixels(static_cast<size_t>(kBarImageWidth * height * 4), 255);
        for (int i = 0; i < kBarImageWidth * height; ++i) pixels[static_cast<size_t>(i * 4 + 3)] = alpha ? alpha[i] : 255;
        auto* image = new (std::nothrow) Image();
        if (!image) return nullptr;
        if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kBarImageWidth, height, 8)) {
            texture = cache->addImageForKey(image, key);
        }
        // Drops the reference taken by new whether or not the texture was made.
        image->release();
        if (!texture) return nullptr;
    }
    return Sprite::createWithTexture(texture);
}

} // namespace

ScrollViewBar::ScrollViewBar(ScrollView* parent, ScrollView::Direction direction)
    : mParent(parent), mDirection(direction) {
    // Colour and opacity are set on the bar itself and have to reach the three sprites beneath it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, ScrollView::Direction direction) {
    auto* bar = new (std::nothrow) ScrollViewBar(parent, direction);
    if (bar && bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool ScrollViewBar::init() {
    if (!ProtectedNode::init()) return false;
    mUpperHalfCircle = BarSprite(kHalfCircleKey, &kHalfCircleAlpha[0][0], kHalfCircleHeight);
    if (!mUpperHalfCircle) return false;
    mUpperHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(mUpperHalfCircle);

    mLowerHalfCircle = Sprite::createWithTexture(mUpperHalfCircle->getTexture(), mUpperHalfCircle->getTextureRect(),
                                                 mUpperHalfCircle->isTextureRectRotated());
    if (!mLowerHalfCircle) return false;
    // Hangs below its position: the same cap turned upside down.
    mLowerHalfCircle->setScaleY(-1.0f);
    mLowerHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(mLowerHalfCircle);

    mBody = BarSprite(kBodyKey, nullptr, 1);
    if (!mBody) return false;
    // Anchored at its foot, the body grows upwards when onScrolled stretches it, so the lower cap
    // can stay where it is.
    mBody->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(mBody);

    setColor(kBarColor);
    onScrolled(Vec2::ZERO);
    // onScrolled has just started the countdown and shown the bar, so both are undone after it: a
    // new bar stays invisible until the content first moves.
    showNow(0);
    mAutoHideRemainingTime = 0.0f;
    // Turned this way, the layout that grows along y runs along the view's x axis, and onScrolled
    // needs no second set of sprite positions.
    if (mDirection == ScrollView::Direction::HORIZONTAL) setRotation(90.0f);
    return true;
}

void ScrollViewBar::onEnter() {
    ProtectedNode::onEnter();
    scheduleUpdate();
}

void ScrollViewBar::setPositionFromCorner(const Vec2& positionFromCorner) {
    if (mDirection == ScrollView::Direction::VERTICAL) {
        mMarginFromBoundary = positionFromCorner.x;
        mMarginForLength = positionFromCorner.y;
    } else {
        mMarginForLength = positionFromCorner.x;
        mMarginFromBoundary = positionFromCorner.y;
    }
}

Vec2 ScrollViewBar::getPositionFromCorner() const {
    if (mDirection == ScrollView::Direction::VERTICAL) return Vec2(mMarginFromBoundary, mMarginForLength);
    return Vec2(mMarginForLength, mMarginFromBoundary);
}

void ScrollViewBar::setWidth(float width) {
    // The body is scaled across only, because its y scale carries the length. The caps are scaled
    // evenly to stay round, and the minus sign keeps the lower one upside down. For a body 12
    // wide, a width of 6 gives 0.5.
    const float scale = width / mBody->getContentSize().width;
    mBody->setScaleX(scale);
    mUpperHalfCircle->setScale(scale);
    mLowerHalfCircle->setScale(-scale);
}

float ScrollViewBar::getWidth() const { return mBody->getBoundingBox().size.width; }

float ScrollViewBar::getLength() const { return mBody->getScaleY() * mBody->getTextureRect().size.height; }

void ScrollViewBar::setAutoHideEnabled(bool enabled) {
    mAutoHideEnabled = enabled;
    // A bar switched off while idle shows for good; one switched off mid-fade stays hidden.
    showNow(!enabled && !mTouching && mAutoHideRemainingTime <= 0.0f ? mOpacity : 0);
}

void ScrollViewBar::onTouchBegan() {
    // While mTouching is set, update leaves the countdown alone, so the bar stays visible under a
    // resting finger.
    if (!mAutoHideEnabled) return;
    mTouching = true;
}

void ScrollViewBar::onTouchEnded() {
    if (!mAutoHideEnabled) return;
    mTouching = false;
    // The fade starts from the release when the content moved during the touch.
    if (mAutoHideRemainingTime > 0.0f) mAutoHideRemainingTime = mAutoHideTime;
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary) {
    if (mAutoHideEnabled) {
        mAutoHideRemainingTime = mAutoHideTime;
        showNow(mOpacity);
    }
    float content = 0.0f;
    float view = 0.0f;
    float out = 0.0f;
    float position = 0.0f;
    if (Layout* inner = mParent ? mParent->getInnerContainer() : nullptr) {
        if (mDirection == ScrollView::Direction::VERTICAL) {
            content = inner->getContentSize().height;
            view = mParent->getContentSize().height;
            out = outOfBoundary.y;
            position = -inner->getPositionY();
        } else if (mDirection == ScrollView::Direction::HORIZONTAL) {
            content = inner->getContentSize().width;
            view = mParent->getContentSize().width;
            out = outOfBoundary.x;
            position = -inner->getPositionX();
        }
    }

    // Example: view 400, content 1000, margin 20 give a length of 360 * 400 / 1000 = 144. Pulled
    // 50 past an edge, the divisor becomes 1000 + 50 * 20 = 2000 and the length drops to 72.
    float lengthDenominator = content;
    if (out != 0.0f) lengthDenominator += std::fabs(out) * kOutOfBoundaryLengthFactor;
    // An empty view over empty content (a bar made before the view has a size) has no length
    // rather than one of 0 / 0.
    const float length =
        lengthDenominator != 0.0f ? std::fabs(view - 2.0f * mMarginForLength) * (view / lengthDenominator) : 0.0f;

    // The container's travel, 600 in that example, plus any overshoot, so that a pull past the far
    // end still gives a ratio of at most 1. A pull past the near end makes position negative and
    // is clamped to 0. Content as large as the view has no travel and keeps ratio 0.
    float positionDenominator = content - view;
    if (out != 0.0f) positionDenominator += std::fabs(out);
    float ratio = 0.0f;
    if (positionDenominator != 0.0f) ratio = std::clamp(position / positionDenominator, 0.0f, 1.0f);
    // At ratio 1 the example gives (400 - 144 - 40) + 20 = 236, so the bar ends at 380, one margin
    // short of the view's end.
    const float along = (view - length - 2.0f * mMarginForLength) * ratio + mMarginForLength;

    mBody->setScaleY(length / mBody->getTextureRect().size.height);
    // The upper cap rides on the body's moving end and has to follow each change of length.
    mUpperHalfCircle->setPositionY(mBody->getPositionY() + length);

    if (mDirection == ScrollView::Direction::VERTICAL) {
        setPosition(Vec2(mParent->getContentSize().width - mMarginFromBoundary, along));
    } else if (mDirection == ScrollView::Direction::HORIZONTAL) {
        setPosition(Vec2(along, mMarginFromBoundary));
    }
}

void ScrollViewBar::update(float dt) {
    if (!mAutoHideEnabled || mAutoHideRemainingTime <= 0.0f || mTouching) return;
    mAutoHideRemainingTime -= dt;
    // False only if the hide time was shortened during the countdown; the bar then keeps its
    // opacity until the rest fits the new time.
    if (mAutoHideRemainingTime <= mAutoHideTime) {
        mAutoHideRemainingTime = std::max(0.0f, mAutoHideRemainingTime);
        // Scales from the full opacity, not from the last drawn one, so the fade is linear: 102
        // with 0.15 of 0.2 seconds left gives 76. The clamp above makes the last step exactly 0.
        showNow(static_cast<uint8_t>(static_cast<float>(mOpacity) * (mAutoHideRemainingTime / mAutoHideTime)));
    }
}

} // namespace ui
} // namespace palo2d
