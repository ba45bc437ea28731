#pragma once
// A full-window node that can take touches, keys and acceleration through listeners it
// registers; LayerColor adds a blended rectangle of the node's colour and opacity over its
// content size, and LayerGradient shades that rectangle from a start to an end colour along a
// direction.
#include "palo/renderer/CustomCommand.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"

#include <cstdint>

namespace palo2d {

class EventListener;
class Touch;

class Layer : public Node {
public:
    enum class TouchMode : int32_t { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    static Layer* create();

    ~Layer() override;

    bool init() override;
    kelvstl::string getDescription() const override;

    virtual bool onTouchBegan(Touch*, Event*) { return true; }
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}
    virtual void onTouchesBegan(const kelvstl::vector<Touch*>&, Event*) {}
    virtual void onTouchesMoved(const kelvstl::vector<Touch*>&, Event*) {}
    virtual void onTouchesEnded(const kelvstl::vector<Touch*>&, Event*) {}
    virtual void onTouchesCancelled(const kelvstl::vector<Touch*>&, Event*) {}
    virtual void onAcceleration(Acceleration*, Event*) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode, Event*) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode, Event*) {}

    bool isTouchEnabled() const { return mTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return mTouchMode; }
    virtual void setSwallowsTouches(bool swallow);
    virtual bool isSwallowsTouches() const { return mSwallowsTouches; }
    virtual bool isAccelerometerEnabled() const { return mAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(float interval);
    virtual bool isKeyboardEnabled() const { return mKeyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return mKeyboardEnabled; }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    EventListener* getTouchListener() const { return mTouchListener; }
    EventListener* getKeyboardListener() const { return mKeyboardListener; }
    EventListener* getAccelerationListener() const { return mAccelerationListener; }

protected:
    Layer();

    void dropListener(EventListener** listener);

    bool mTouchEnabled = false;
    bool mAccelerometerEnabled = false;
    bool mKeyboardEnabled = false;
    EventListener* mTouchListener = nullptr;
    EventListener* mKeyboardListener = nullptr;
    EventListener* mAccelerationListener = nullptr;
    TouchMode mTouchMode = TouchMode::ALL_AT_ONCE;
    bool mSwallowsTouches = true;
};

class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateColor() override;
    kelvstl::string getDescription() const override;

    void setBlendFunc(const BlendFunc& blendFunc) override { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    const Color4F* getCornerColors() const { return mCornerColors; }
    const Vec2* getCornerVertices() const { return mCornerVertices; }

    // A colour layer that may hide part of this one: when it is drawn after this one in the same
    // frame, unturned, at full alpha with a blend that writes its own colour, this one leaves out
    // the pixels it covers (they would be overwritten). It holds for the next draw only.
    void setCoveringLayer(LayerColor* cover) { mCover = cover; }

protected:
    LayerColor() = default;

    void onDraw(const Mat4& transform, uint32_t flags);
    // The window box (x, y, width, height) of the pixels the cover will overwrite whatever this
    // layer leaves there; false when it cannot be known to hide any.
    bool boxHiddenBy(const LayerColor& cover, int box[4]) const;

    BlendFunc mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 mCornerVertices[4];
    Color4F mCornerColors[4];
    CustomCommand mCustomCommand;
    Vec3 mViewCornerVertices[4];
    LayerColor* mCover = nullptr;
    // When the layer was last queued for drawing, in the order of every colour layer's queueing.
    uint64_t mQueuedSerial = 0;
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    void updateColor() override;
    kelvstl::string getDescription() const override;

    void setStartColor(const Color3B& color) { setColor(color); }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return mEndColor; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return mGradientVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return mCompressedInterpolation; }

protected:
    LayerGradient() = default;

    Color3B mEndColor{0, 0, 0};
    uint8_t mStartOpacity = 255;
    uint8_t mEndOpacity = 255;
    Vec2 mGradientVector{0.0f, -1.0f};
    bool mCompressedInterpolation = true;
};

} // namespace palo2d
