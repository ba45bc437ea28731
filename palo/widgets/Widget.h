#pragma once
// The base of every widget and of the game's screens: a node with protected children for its
// own parts, an enabled / bright / highlighted look with hooks that subclasses fill, a size and
// position kept absolute or as a fraction of the parent's size (or handed to the layout
// component), flips folded into the sign of the node's scale, one layout parameter per layout
// kind, cloning of a widget tree, its own touch listener, and the process-wide focus.
//
// Touches: the widget's one-by-one listener hit-tests through the camera the dispatcher is
// visiting and through every clipping layout above it; a claimed touch highlights the widget
// while the finger is inside, and each phase goes first to the parent widgets (which may take
// the touch over) and then to the touch callback. A release on the highlighted widget ends in
// ENDED and a click, any other end in CANCELED. Main thread only.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/ProtectedNode.h"
#include "palo/widgets/LayoutParameter.h"
#include "runtime/kelvstl/containers.h"

#include <functional>

namespace palo2d {

class Camera;
class Event;
class EventListenerTouchOneByOne;
class GLProgramState;
class Touch;

namespace ui {

class LayoutComponent;

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection : int { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType : int { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType : int { ABSOLUTE = 0, PERCENT = 1 };
    enum class TouchEventType : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    // LOCAL: an image file path; PLIST: a sprite frame already in the frame cache.
    enum class TextureResType : int { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle : int { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;
    // The event codes belong to the widget that raises them.
    using StudioEventCallback = std::function<void(Ref*, int)>;

    static Widget* create();

    ~Widget() override;

    kelvstl::string getDescription() const override;

    // Node operations the widget keeps in step with its own state.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

    virtual void setEnabled(bool enabled);
    virtual void setTouchEnabled(bool enabled);
    virtual void setStudioEventCallback(const StudioEventCallback& callback);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return mFlippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return mFlippedY; }
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getLayoutSize() { return mContentSize; }
    // Whether the world point, seen through the camera, falls on the widget's content rectangle;
    // the point in the widget's space goes to hitOut when one is given.
    virtual bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitOut) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    LayoutParameter* getLayoutParameter() const override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    // The node that draws the widget, and its natural size.
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return mContentSize; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    // Called with every touch phase of a descendant; the base passes it on to its own parent
    // widget. Containers override it to take a touch over.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    bool isEnabled() const { return mEnabled; }
    bool isTouchEnabled() const { return mTouchEnabled; }
    void setBright(bool bright);
    bool isBright() const { return mBright; }
    BrightStyle getBrightStyle() const { return mBrightStyle; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return mHighlight; }

    const Size& getSize() const { return mContentSize; }
    const Size& getCustomSize() const { return mCustomSize; }
    const Vec2& getSizePercent();
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return mSizeType; }
    bool isIgnoreContentAdaptWithSize() const { return mIgnoreSize; }
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    // Image widgets call this with the size of the image they loaded.
    void updateContentSizeWithTextureSize(const Size& size);
    void setUnifySizeEnabled(bool enabled) { mUnifySize = enabled; }
    bool isUnifySizeEnabled() const { return mUnifySize; }
    void setLayoutComponentEnabled(bool enabled) { mUsingLayoutComponent = enabled; }
    bool isLayoutComponentEnabled() const { return mUsingLayoutComponent; }

    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent();
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return mPositionType; }
    Vec2 getWorldPosition() const;
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // Stored under its kind, replacing an earlier one of that kind; the kind becomes current.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutComponent* getOrCreateLayoutComponent();

    void setActionTag(int tag) { mActionTag = tag; }
    int getActionTag() const { return mActionTag; }
    void setPropagateTouchEvents(bool propagate) { mPropagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return mPropagateTouchEvents; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void addTouchEventListener(const TouchCallback& callback) { mTouchEventCallback = callback; }
    void addClickEventListener(const ClickCallback& callback) { mClickEventListener = callback; }
    const Vec2& getTouchBeganPosition() const { return mTouchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return mTouchMovePosition; }
    const Vec2& getTouchEndPosition() const { return mTouchEndPosition; }
    // The camera of the last touch that hit the widget, while a parent is told of a phase.
    const Camera* getHittedByCamera() const { return mHittedByCamera; }
    bool isAffectedByClipping() const { return mAffectByClipping; }

    // The kind and name of the callback the widget's scene file binds.
    void setCallbackType(const kelvstl::string& type) { mCallbackType = type; }
    const kelvstl::string& getCallbackType() const { return mCallbackType; }
    void setCallbackName(const kelvstl::string& name) { mCallbackName = name; }
    const kelvstl::string& getCallbackName() const { return mCallbackName; }

    // Passes the cascaded colour and opacity on to a renderer made or reloaded just now.
    void updateChildrenDisplayedRGBA();
    static GLProgramState* getNormalGLProgramState();
    static GLProgramState* getGrayGLProgramState();

    // A new autoreleased widget of the same class with this one's properties, layout parameters
    // and widget children; null when none could be made.
    Widget* clone();

    bool isFocused() const { return mFocused; }
    void setFocused(bool focused) { mFocused = focused; }
    bool isFocusEnabled() const { return mFocusEnabled; }
    void setFocusEnabled(bool enabled) { mFocusEnabled = enabled; }
    void requestFocus();
    // Tells the widget losing and the one gaining focus, then dispatches the focus event through
    // the director's event dispatcher.
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    static Widget* getCurrentFocusedWidget() { return sFocusedWidget; }

    // Told when focus moves to or from this widget (either may be null); init binds it to
    // onFocusChange.
    std::function<void(Widget*, Widget*)> onFocusChanged;
    // Lets a screen choose the next focused widget.
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

protected:
    Widget();

    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);

    void copyProperties(Widget* model);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    // The parent as a widget, or null.
    Widget* getWidgetParent();
    // Hands a phase to the parent widget with this widget's camera for the call.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void pushDownEvent();
    void moveEvent();
    // Every enclosing clipping layout contains the point.
    bool isClippingParentContainsPoint(const Vec2& point);
    bool isAncestorsEnabled();
    bool isAncestorsVisible(Node* node);

    bool mUsingLayoutComponent = false;
    bool mUnifySize = false;
    bool mEnabled = true;
    bool mBright = true;
    bool mTouchEnabled = false;
    bool mHighlight = false;
    bool mAffectByClipping = false;
    bool mIgnoreSize = false;
    bool mPropagateTouchEvents = true;
    BrightStyle mBrightStyle = BrightStyle::NONE;
    SizeType mSizeType = SizeType::ABSOLUTE;
    PositionType mPositionType = PositionType::ABSOLUTE;
    int mActionTag = 0;
    Size mCustomSize;
    Vec2 mSizePercent;
    Vec2 mPositionPercent;
    bool mHitted = false;
    // Not owned: only read during the delivery of a touch.
    const Camera* mHittedByCamera = nullptr;
    EventListenerTouchOneByOne* mTouchListener = nullptr;
    Vec2 mTouchBeganPosition;
    Vec2 mTouchMovePosition;
    Vec2 mTouchEndPosition;
    bool mFlippedX = false;
    bool mFlippedY = false;
    // One retained parameter per layout kind, in ascending kind.
    kelvstl::map<int, LayoutParameter*> mLayoutParameterDictionary;
    int mLayoutParameterType = 0;
    bool mFocused = false;
    bool mFocusEnabled = true;
    TouchCallback mTouchEventCallback;
    ClickCallback mClickEventListener;
    StudioEventCallback mStudioEventCallback;
    kelvstl::string mCallbackType;
    kelvstl::string mCallbackName;

    // The widget that holds the focus, not retained; a widget clears it when it is destroyed.
    static Widget* sFocusedWidget;
};

} // namespace ui
} // namespace palo2d
