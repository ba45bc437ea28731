/*
 * Writes key frame values to a node and moves them toward the next key. For a property kind,
 * onEnter sets the stored value and, if the kind can interpolate, stores the difference to the
 * next frame; other kinds start a nested timeline or emit an event. Later apply calls bend the
 * percent through the tween curve, and applyInterpolated writes the stored value plus percent
 * times difference. So onEnter has to run before apply, and the frame's own value must not change
 * in between. Clones carry values and curve settings but need a timeline and node of their own.
 */
#include "palo/timeline/Frame.h"

#include "palo/scene/Node.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/scene/TextureProtocol.h"
#include "palo/scene/TweenCurve.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/Timeline.h"

#include <new>

namespace palostudio::timeline {

namespace {

// Returns null when memory runs out instead of throwing. The frame goes to the autorelease pool,
// so a caller that keeps it must retain it before the pool drains.
template <typename Kind>
Kind* CreateTimelineFrame() {
    auto* frame = new (std::nothrow) Kind();
    if (!frame) return nullptr;
    frame->autorelease();
    return frame;
}

// A timeline holds frames of one kind, so the next frame is of the entering frame's kind; one of
// another kind (put there by hand) gives no interpolation rather than a read of the wrong type.

// Colour and alpha interpolate in float and keep the low eight bits of the truncated result, so
// an overshooting curve wraps instead of saturating.
uint8_t InterpolatedChannel(uint8_t from, int32_t between, float percent) {
    // The difference is signed, so a channel can fall: 200 with -100 at 0.5 gives 150. An
    // overshoot to 1.2 from 200 with 50 gives 260, and 260 & 0xff is 4.
    const float value = static_cast<float>(from) + static_cast<float>(between) * percent;
    // Written as a negated test so that NaN, which fails the comparison, ends as 0 together with
    // negative results.
    if (!(value > 0.0f)) return 0;
    // This limit is 2 to the power 32; a float that large does not fit uint32_t, and converting it
    // would be undefined behaviour.
    if (value >= 4294967296.0f) return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xffu);
}

} // namespace

Frame::~Frame() = default;

// Without tween the value written by onEnter simply stands. The curve only bends the percent; the
// kind's applyInterpolated does the writing.
void Frame::apply(float percent) {
    if (!mTween) return;
    if (mTweenType != palo2d::tweencurve::Linear && mTweenType != palo2d::tweencurve::None) {
        percent = easePercent(percent);
    }
    applyInterpolated(percent);
}

float Frame::easePercent(float percent) const {
    // The curve gets a bare pointer without a count, so the list has to hold as many values as the
    // chosen curve reads. An empty list is passed as null.
    return palo2d::tweencurve::evaluate(percent, mTweenType, mEasingParams.empty() ? nullptr : mEasingParams.data());
}

void Frame::emitEvent() {
    if (mTimeline && mTimeline->getActionTimeline()) mTimeline->getActionTimeline()->emitFrameEvent(this);
}

// Leaves out the timeline and node, which depend on where the copy is placed, and
// mEnteredWhenPassed, which the constructor of the kind sets.
void Frame::copyCommonProperties(const Frame* source) {
    mFrameIndex = source->mFrameIndex;
    mTween = source->mTween;
    mTweenType = source->mTweenType;
    mEasingParams = source->mEasingParams;
}

VisibleFrame* VisibleFrame::create() { return CreateTimelineFrame<VisibleFrame>(); }

// Visibility has no state between on and off, so no difference is stored and the inherited empty
// applyInterpolated leaves the node alone.
void VisibleFrame::onEnter(Frame*, int32_t) {
    if (getNode()) getNode()->setVisible(mVisible);
}

Frame* VisibleFrame::clone() const {
    VisibleFrame* frame = create();
    if (!frame) return nullptr;
    frame->mVisible = mVisible;
    frame->copyCommonProperties(this);
    return frame;
}

TextureFrame* TextureFrame::create() { return CreateTimelineFrame<TextureFrame>(); }

// Finds the sprite once here rather than on each entry. It is null for a node that is not a
// sprite, and onEnter then does nothing.
void TextureFrame::setNode(palo2d::Node* node) {
    Frame::setNode(node);
    mSprite = dynamic_cast<palo2d::Sprite*>(node);
}

void TextureFrame::onEnter(Frame*, int32_t) {
    if (!mSprite) return;
    // A texture change never undoes the blend pair that a blend frame or the file set.
    const palo2d::BlendFunc kept = mSprite->getBlendFunc();
    if (palo2d::SpriteFrame* frame = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(mTextureName)) {
        mSprite->setSpriteFrame(frame);
    } else {
        mSprite->setTexture(mTextureName, 0);
    }
    if (!(mSprite->getBlendFunc() == kept)) mSprite->setBlendFunc(kept);
}

Frame* TextureFrame::clone() const {
    TextureFrame* frame = create();
    if (!frame) return nullptr;
    frame->mTextureName = mTextureName;
    frame->copyCommonProperties(this);
    return frame;
}

RotationSkewFrame* RotationSkewFrame::create() { return CreateTimelineFrame<RotationSkewFrame>(); }

// A skew of 10 going to 30 stores 20. When next is this frame, both differences are 0 and apply
// leaves the node at the entered value.
void RotationSkewFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    getNode()->setRotationSkewX(mSkewX);
    getNode()->setRotationSkewY(mSkewY);
    if (isTween()) {
        const auto* to = dynamic_cast<const RotationSkewFrame*>(next);
        if (!to) return;
        mBetweenSkewX = to->mSkewX - mSkewX;
        mBetweenSkewY = to->mSkewY - mSkewY;
    }
}

// A stored 10 with a difference of 20 gives 15 at percent 0.25. Both axes are written if either
// one changes.
void RotationSkewFrame::applyInterpolated(float percent) {
    if (!getNode() || (mBetweenSkewX == 0.0f && mBetweenSkewY == 0.0f)) return;
    getNode()->setRotationSkewX(mSkewX + percent * mBetweenSkewX);
    getNode()->setRotationSkewY(mSkewY + percent * mBetweenSkewY);
}

Frame* RotationSkewFrame::clone() const {
    RotationSkewFrame* frame = create();
    if (!frame) return nullptr;
    frame->mSkewX = mSkewX;
    frame->mSkewY = mSkewY;
    frame->copyCommonProperties(this);
    return frame;
}

PositionFrame* PositionFrame::create() { return CreateTimelineFrame<PositionFrame>(); }

void PositionFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    getNode()->setPosition(mPosition);
    if (isTween()) {
        const auto* to = dynamic_cast<const PositionFrame*>(next);
        if (!to) return;
        mBetweenX = to->mPosition.x - mPosition.x;
        mBetweenY = to->mPosition.y - mPosition.y;
    }
}

// Counts from the frame's own position, not from the node's current one, so repeated calls do not
// add up and percent may go back as well as forward.
void PositionFrame::applyInterpolated(float percent) {
    if (!getNode() || (mBetweenX == 0.0f && mBetweenY == 0.0f)) return;
    getNode()->setPosition(palo2d::Vec2(mPosition.x + percent * mBetweenX, mPosition.y + percent * mBetweenY));
}

Frame* PositionFrame::clone() const {
    PositionFrame* frame = create();
    if (!frame) return nullptr;
    frame->mPosition = mPosition;
    frame->copyCommonProperties(this);
    return frame;
}

ScaleFrame* ScaleFrame::create() { return CreateTimelineFrame<ScaleFrame>(); }

void ScaleFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    getNode()->setScaleX(mScaleX);
    getNode()->setScaleY(mScaleY);
    if (isTween()) {
        const auto* to = dynamic_cast<const ScaleFrame*>(next);
        if (!to) return;
        mBetweenScaleX = to->mScaleX - mScaleX;
        mBetweenScaleY = to->mScaleY - mScaleY;
    }
}

// A percent above 1 carries the scale past the next key: from 1 to 2 at 1.1 gives 2.1.
void ScaleFrame::applyInterpolated(float percent) {
    if (!getNode() || (mBetweenScaleX == 0.0f && mBetweenScaleY == 0.0f)) return;
    getNode()->setScaleX(mScaleX + percent * mBetweenScaleX);
    getNode()->setScaleY(mScaleY + percent * mBetweenScaleY);
}

Frame* ScaleFrame::clone() const {
    ScaleFrame* frame = create();
    if (!frame) return nullptr;
    frame->mScaleX = mScaleX;
    frame->mScaleY = mScaleY;
    frame->copyCommonProperties(this);
    return frame;
}

AnchorPointFrame* AnchorPointFrame::create() { return CreateTimelineFrame<AnchorPointFrame>(); }

// The difference comes from the two frames' stored points, not from the node, so the node can be
// written last.
void AnchorPointFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    if (isTween()) {
        const auto* to = dynamic_cast<const AnchorPointFrame*>(next);
        if (to) mBetweenAnchorPoint = palo2d::Vec2(to->mAnchorPoint.x - mAnchorPoint.x, to->mAnchorPoint.y - mAnchorPoint.y);
    }
    getNode()->setAnchorPoint(mAnchorPoint);
}

void AnchorPointFrame::applyInterpolated(float percent) {
    if (!getNode() || (mBetweenAnchorPoint.x == 0.0f && mBetweenAnchorPoint.y == 0.0f)) return;
    getNode()->setAnchorPoint(palo2d::Vec2(mAnchorPoint.x + percent * mBetweenAnchorPoint.x,
                                           mAnchorPoint.y + percent * mBetweenAnchorPoint.y));
}

Frame* AnchorPointFrame::clone() const {
    AnchorPointFrame* frame = create();
    if (!frame) return nullptr;
    frame->mAnchorPoint = mAnchorPoint;
    frame->copyCommonProperties(this);
    return frame;
}

const char* const InnerActionFrame::AnimationAllName = "-- ALL --";

InnerActionFrame* InnerActionFrame::create() { return CreateTimelineFrame<InnerActionFrame>(); }

void InnerActionFrame::setAnimationName(const kelvstl::string& name) {
    if (mEnterWithName) mAnimationName = name;
}

// Steers the timeline action found on the node under the node's own tag; if none runs there with
// that tag, entering has no effect.
void InnerActionFrame::onEnter(Frame*, int32_t) {
    palo2d::Node* node = getNode();
    if (!node) return;
    auto* inner = dynamic_cast<ActionTimeline*>(node->getActionByTag(node->getTag()));
    if (!inner) return;
    // Pausing needs no range, so this returns before the range is worked out and cut.
    if (mInnerActionType == SingleFrame) {
        inner->gotoFrameAndPause(mSingleFrameIndex);
        return;
    }
    int32_t start = mStartFrameIndex;
    int32_t end = mEndFrameIndex;
    // A name that is neither the whole-length name nor known to the nested action leaves the
    // stored start and end indices in force.
    if (mEnterWithName) {
        if (mAnimationName == AnimationAllName) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->hasAnimationInfo(mAnimationName)) {
            const AnimationInfo& info = inner->getAnimationInfo(mAnimationName);
            start = info.startIndex;
            end = info.endIndex;
        }
    }
    // The nested range never runs past the end of the outer timeline.
    const ActionTimeline* outer = getTimeline() ? getTimeline()->getActionTimeline() : nullptr;
    if (outer) {
        // The cast keeps the subtraction signed. With an outer duration of 60 and this frame at
        // 50, 10 frames remain: a range of 0 to 40 gives 0 - 40 + 10 = -30, so end becomes 10,
        // while 0 to 8 gives 2 and is kept.
        const int32_t remaining = outer->getDuration() - static_cast<int32_t>(getFrameIndex());
        if (start - end + remaining < 0) end = start + remaining;
    }
    if (mInnerActionType == LoopAction) {
        inner->gotoFrameAndPlay(start, end, 1);
    } else if (mInnerActionType == NoLoopAction) {
        inner->gotoFrameAndPlay(start, end, 0);
    }
}

// Copies the way of choosing a range that is in use, either the name with its flag or the index
// pair.
Frame* InnerActionFrame::clone() const {
    InnerActionFrame* frame = create();
    if (!frame) return nullptr;
    frame->mInnerActionType = mInnerActionType;
    frame->mSingleFrameIndex = mSingleFrameIndex;
    if (mEnterWithName) {
        frame->mEnterWithName = true;
        frame->mAnimationName = mAnimationName;
    } else {
        frame->mStartFrameIndex = mStartFrameIndex;
        frame->mEndFrameIndex = mEndFrameIndex;
    }
    frame->copyCommonProperties(this);
    return frame;
}

ColorFrame* ColorFrame::create() { return CreateTimelineFrame<ColorFrame>(); }

// The differences are int32_t because a channel can fall: 255 to 55 stores -200, which uint8_t
// could not hold.
void ColorFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    getNode()->setColor(mColor);
    if (isTween()) {
        const auto* to = dynamic_cast<const ColorFrame*>(next);
        if (!to) return;
        mBetweenRed = static_cast<int32_t>(to->mColor.r) - mColor.r;
        mBetweenGreen = static_cast<int32_t>(to->mColor.g) - mColor.g;
        mBetweenBlue = static_cast<int32_t>(to->mColor.b) - mColor.b;
    }
}

void ColorFrame::applyInterpolated(float percent) {
    if (!getNode() || (mBetweenRed == 0 && mBetweenGreen == 0 && mBetweenBlue == 0)) return;
    getNode()->setColor(palo2d::Color3B(InterpolatedChannel(mColor.r, mBetweenRed, percent),
                                        InterpolatedChannel(mColor.g, mBetweenGreen, percent),
                                        InterpolatedChannel(mColor.b, mBetweenBlue, percent)));
}

Frame* ColorFrame::clone() const {
    ColorFrame* frame = create();
    if (!frame) return nullptr;
    frame->mColor = mColor;
    frame->copyCommonProperties(this);
    return frame;
}

AlphaFrame* AlphaFrame::create() { return CreateTimelineFrame<AlphaFrame>(); }

void AlphaFrame::onEnter(Frame* next, int32_t) {
    if (!getNode()) return;
    getNode()->setOpacity(mAlpha);
    const auto* to = dynamic_cast<const AlphaFrame*>(next);
    if (isTween() && to) mBetweenAlpha = static_cast<int32_t>(to->mAlpha) - mAlpha;
}

// There is no shortcut for a zero difference here, so each call writes the opacity again and
// replaces one that other code set during the span.
void AlphaFrame::applyInterpolated(float percent) {
    if (!getNode()) return;
    getNode()->setOpacity(InterpolatedChannel(mAlpha, mBetweenAlpha, percent));
}

Frame* AlphaFrame::clone() const {
    AlphaFrame* frame = create();
    if (!frame) return nullptr;
    frame->mAlpha = mAlpha;
    frame->copyCommonProperties(this);
    return frame;
}

// Set in the constructor because copyCommonProperties does not copy the flag; clones get it
// through create.
EventFrame::EventFrame() { mEnteredWhenPassed = true; }

// Repeats the steps of CreateTimelineFrame because the constructor is private and a template
// outside the class cannot call it.
EventFrame* EventFrame::create() {
    auto* frame = new (std::nothrow) EventFrame();
    if (!frame) return nullptr;
    frame->autorelease();
    return frame;
}

// Takes the action from the timeline at this moment, so setTimeline must come first and the
// timeline must already have its action. Otherwise mAction is null and onEnter emits nothing until
// setNode is called again.
void EventFrame::setNode(palo2d::Node* node) {
    Frame::setNode(node);
    mAction = getTimeline() ? getTimeline()->getActionTimeline() : nullptr;
}

void EventFrame::onEnter(Frame*, int32_t currentFrame) {
    if (!mAction) return;
    const int32_t index = static_cast<int32_t>(getFrameIndex());
    // Both ends of the range count as inside. With a range of 10 to 30 and this frame at 12, a
    // current frame of 15 emits, while 11 has not reached it yet.
    if (index < mAction->getStartFrame() || index > mAction->getEndFrame()) return;
    if (index <= currentFrame) emitEvent();
}

Frame* EventFrame::clone() const {
    EventFrame* frame = create();
    if (!frame) return nullptr;
    frame->mEvent = mEvent;
    frame->copyCommonProperties(this);
    return frame;
}

ZOrderFrame* ZOrderFrame::create() { return CreateTimelineFrame<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Frame*, int32_t) {
    if (getNode()) getNode()->setLocalZOrder(mZOrder);
}

Frame* ZOrderFrame::clone() const {
    ZOrderFrame* frame = create();
    if (!frame) return nullptr;
    frame->mZOrder = mZOrder;
    frame->copyCommonProperties(this);
    return frame;
}

BlendFuncFrame* BlendFuncFrame::create() { return CreateTimelineFrame<BlendFuncFrame>(); }

// Works on any node with the blend interface, not just sprites; the cast gives null both for a
// missing node and for one without that interface.
void BlendFuncFrame::onEnter(Frame*, int32_t) {
    if (auto* blending = dynamic_cast<palo2d::BlendProtocol*>(getNode())) blending->setBlendFunc(mBlendFunc);
}

Frame* BlendFuncFrame::clone() const {
    BlendFuncFrame* frame = create();
    if (!frame) return nullptr;
    frame->mBlendFunc = mBlendFunc;
    frame->copyCommonProperties(this);
    return frame;
}

} // namespace palostudio::timeline
