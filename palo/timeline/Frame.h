#pragma once
// Key frames: the value of one property at one frame index. Entering a key frame sets its value
// on the timeline's node and prepares the interpolation toward the next key frame; applying it
// sets the value at a percent of the span, through the frame's tween curve. One kind per
// animatable property; a timeline holds frames of one kind. Every kind does nothing while its
// timeline has found no node.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {
class Node;
class Sprite;
} // namespace palo2d

namespace palostudio::timeline {

class ActionTimeline;
class Timeline;

class Frame : public palo2d::Ref {
public:
    ~Frame() override;

    virtual void setFrameIndex(uint32_t frameIndex) { mFrameIndex = frameIndex; }
    virtual uint32_t getFrameIndex() const { return mFrameIndex; }
    virtual void setTimeline(Timeline* timeline) { mTimeline = timeline; }
    virtual Timeline* getTimeline() const { return mTimeline; }
    virtual void setNode(palo2d::Node* node) { mNode = node; }
    virtual palo2d::Node* getNode() const { return mNode; }
    // Without tween a frame only sets its value when entered.
    virtual void setTween(bool tween) { mTween = tween; }
    virtual bool isTween() const { return mTween; }
    // A curve number of the engine's tween curves; 0 and 10000 interpolate linearly.
    virtual void setTweenType(int32_t type) { mTweenType = type; }
    virtual int32_t getTweenType() const { return mTweenType; }
    virtual void setEasingParams(const kelvstl::vector<float>& params) { mEasingParams = params; }
    virtual const kelvstl::vector<float>& getEasingParams() const { return mEasingParams; }
    virtual bool isEnteredWhenPassed() const { return mEnteredWhenPassed; }

    // Sets the value on the node and prepares the interpolation toward next (a frame of the same
    // kind, or this one at the end of the list).
    virtual void onEnter(Frame* next, int32_t currentFrame) = 0;
    virtual void apply(float percent);
    // A new autoreleased frame of the same kind and values, with no timeline or node.
    virtual Frame* clone() const = 0;

protected:
    Frame() = default;

    virtual void applyInterpolated(float) {}
    virtual float easePercent(float percent) const;
    // Hands the frame to its action's frame-event listener.
    virtual void emitEvent();
    // Frame index, tween and curve; what every kind's clone copies after its own values.
    virtual void copyCommonProperties(const Frame* source);

    bool mEnteredWhenPassed = false;

private:
    uint32_t mFrameIndex = 0;
    bool mTween = true;
    int32_t mTweenType = 0;
    kelvstl::vector<float> mEasingParams;
    Timeline* mTimeline = nullptr;
    palo2d::Node* mNode = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setVisible(bool visible) { mVisible = visible; }
    bool isVisible() const { return mVisible; }

private:
    bool mVisible = true;
};

class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    void setNode(palo2d::Node* node) override;
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    // A name of the sprite-frame cache, else an image file.
    void setTextureName(const kelvstl::string& name) { mTextureName = name; }
    const kelvstl::string& getTextureName() const { return mTextureName; }

private:
    palo2d::Sprite* mSprite = nullptr;
    kelvstl::string mTextureName;
};

// The base of the rotation-skew frame; never built on its own.
class SkewFrame : public Frame {
public:
    void setSkewX(float skew) { mSkewX = skew; }
    float getSkewX() const { return mSkewX; }
    void setSkewY(float skew) { mSkewY = skew; }
    float getSkewY() const { return mSkewY; }

protected:
    float mSkewX = 0.0f;
    float mSkewY = 0.0f;
    float mBetweenSkewX = 0.0f;
    float mBetweenSkewY = 0.0f;
};

class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;

protected:
    void applyInterpolated(float percent) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setPosition(const palo2d::Vec2& position) { mPosition = position; }
    const palo2d::Vec2& getPosition() const { return mPosition; }

protected:
    void applyInterpolated(float percent) override;

private:
    palo2d::Vec2 mPosition;
    float mBetweenX = 0.0f;
    float mBetweenY = 0.0f;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setScaleX(float scale) { mScaleX = scale; }
    float getScaleX() const { return mScaleX; }
    void setScaleY(float scale) { mScaleY = scale; }
    float getScaleY() const { return mScaleY; }

protected:
    void applyInterpolated(float percent) override;

private:
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mBetweenScaleX = 0.0f;
    float mBetweenScaleY = 0.0f;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setAnchorPoint(const palo2d::Vec2& point) { mAnchorPoint = point; }
    const palo2d::Vec2& getAnchorPoint() const { return mAnchorPoint; }

protected:
    void applyInterpolated(float percent) override;

private:
    palo2d::Vec2 mBetweenAnchorPoint;
    palo2d::Vec2 mAnchorPoint{0.5f, 0.5f};
};

// Starts or pauses the timeline action that runs on the frame's node itself (a nested file).
class InnerActionFrame : public Frame {
public:
    // The nested timeline's range played with a repeat of 1, played once, or paused at one frame.
    enum InnerActionType : int32_t { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };
    // The name that stands for the nested timeline's whole length.
    static const char* const AnimationAllName;

    static InnerActionFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setInnerActionType(int32_t type) { mInnerActionType = type; }
    int32_t getInnerActionType() const { return mInnerActionType; }
    void setStartFrameIndex(int32_t frame) { mStartFrameIndex = frame; }
    int32_t getStartFrameIndex() const { return mStartFrameIndex; }
    void setEndFrameIndex(int32_t frame) { mEndFrameIndex = frame; }
    int32_t getEndFrameIndex() const { return mEndFrameIndex; }
    void setSingleFrameIndex(int32_t frame) { mSingleFrameIndex = frame; }
    int32_t getSingleFrameIndex() const { return mSingleFrameIndex; }
    void setEnterWithName(bool withName) { mEnterWithName = withName; }
    bool isEnterWithName() const { return mEnterWithName; }
    // Kept only while enter-with-name is on: set that first.
    void setAnimationName(const kelvstl::string& name);
    const kelvstl::string& getAnimationName() const { return mAnimationName; }

private:
    int32_t mInnerActionType = SingleFrame;
    int32_t mStartFrameIndex = 0;
    int32_t mEndFrameIndex = 0;
    int32_t mSingleFrameIndex = 0;
    kelvstl::string mAnimationName;
    bool mEnterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setColor(const palo2d::Color3B& color) { mColor = color; }
    const palo2d::Color3B& getColor() const { return mColor; }

protected:
    void applyInterpolated(float percent) override;

private:
    palo2d::Color3B mColor{255, 255, 255};
    int32_t mBetweenRed = 0;
    int32_t mBetweenGreen = 0;
    int32_t mBetweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setAlpha(uint8_t alpha) { mAlpha = alpha; }
    uint8_t getAlpha() const { return mAlpha; }

protected:
    void applyInterpolated(float percent) override;

private:
    uint8_t mAlpha = 255;
    int32_t mBetweenAlpha = 0;
};

// Fires inside the playing range only, also when a step jumps over it.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    void setNode(palo2d::Node* node) override;
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    // The text the frame-event listener reads from the frame it receives.
    void setEvent(const kelvstl::string& event) { mEvent = event; }
    const kelvstl::string& getEvent() const { return mEvent; }

private:
    EventFrame();

    kelvstl::string mEvent;
    ActionTimeline* mAction = nullptr;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setZOrder(int32_t zOrder) { mZOrder = zOrder; }
    int32_t getZOrder() const { return mZOrder; }

private:
    int32_t mZOrder = 0;
};

class BlendFuncFrame : public Frame {
public:
    static BlendFuncFrame* create();
    void onEnter(Frame* next, int32_t currentFrame) override;
    Frame* clone() const override;
    void setBlendFunc(const palo2d::BlendFunc& blendFunc) { mBlendFunc = blendFunc; }
    const palo2d::BlendFunc& getBlendFunc() const { return mBlendFunc; }

private:
    palo2d::BlendFunc mBlendFunc{1, 771};
};

} // namespace palostudio::timeline
