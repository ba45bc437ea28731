#pragma once
// One key frame of a legacy UI animation track: where on the track it lies, how the way towards
// it is eased, and the value it brings its widget to. Each kind builds the engine action that
// moves a widget to its value over a given time; the track strings those actions together.
#include "palo/runtime/Colors.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {
class ActionInterval;
}

namespace palostudio {

class ActionFrame : public palo2d::Ref {
public:
    // Easing codes as the animation files store them.
    static constexpr int32_t kTweenCustomCurve = -1;
    static constexpr int32_t kTweenLinear = 0;

    ~ActionFrame() override = default;

    // The action that brings the widget to this frame's value in the given seconds, eased; null
    // for a frame without a kind.
    virtual palo2d::ActionInterval* getAction(float duration);
    // The same, seen from the frame before it on the track.
    virtual palo2d::ActionInterval* getAction(float duration, ActionFrame* source);
    virtual void setTweenParameters(const kelvstl::vector<float>& parameters) { mTweenParameters = parameters; }
    // Wraps the action in the ease the tween type names; unknown types leave it linear.
    virtual palo2d::ActionInterval* wrapInEase(palo2d::ActionInterval* action);

    void setFrameId(int32_t frameId) { mFrameId = frameId; }
    int32_t getFrameId() const { return mFrameId; }
    void setTweenType(int32_t tweenType) { mTweenType = tweenType; }
    int32_t getTweenType() const { return mTweenType; }
    const kelvstl::vector<float>& getTweenParameters() const { return mTweenParameters; }

protected:
    ActionFrame() = default;

private:
    int32_t mFrameId = 0;
    int32_t mTweenType = kTweenLinear;
    // The custom curve's four control values.
    kelvstl::vector<float> mTweenParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    static ActionMoveFrame* create();
    palo2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;
    void setPosition(const palo2d::Vec2& position) { mPosition = position; }
    const palo2d::Vec2& getPosition() const { return mPosition; }

private:
    palo2d::Vec2 mPosition;
};

class ActionScaleFrame : public ActionFrame {
public:
    static ActionScaleFrame* create();
    palo2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;
    void setScaleX(float scaleX) { mScaleX = scaleX; }
    void setScaleY(float scaleY) { mScaleY = scaleY; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }

private:
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
public:
    static ActionRotationFrame* create();
    palo2d::ActionInterval* getAction(float duration) override;
    // From a rotation frame before it, the turn by the difference of the two, so that posing
    // between two frames turns the widget from where the first one left it.
    palo2d::ActionInterval* getAction(float duration, ActionFrame* source) override;
    void setRotation(float rotation) { mRotation = rotation; }
    float getRotation() const { return mRotation; }

private:
    float mRotation = 0.0f;
};

class ActionFadeFrame : public ActionFrame {
public:
    static ActionFadeFrame* create();
    palo2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;
    void setOpacity(int opacity) { mOpacity = static_cast<float>(opacity); }
    float getOpacity() const { return mOpacity; }

private:
    float mOpacity = 255.0f;
};

class ActionTintFrame : public ActionFrame {
public:
    static ActionTintFrame* create();
    palo2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;
    void setColor(const palo2d::Color3B& color) { mColor = color; }
    const palo2d::Color3B& getColor() const { return mColor; }

private:
    palo2d::Color3B mColor{255, 255, 255};
};

} // namespace palostudio
