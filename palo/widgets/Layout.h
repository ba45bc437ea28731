#pragma once
// The panel widget: a widget whose widget children a layout manager arranges (vertical box,
// horizontal box or relative placement) on a pass run before the next draw. It paints a
// background under every child (an image, plain or nine-sliced, and a solid or two-colour
// gradient fill), and when clipping is on it confines both what it draws and the touches its
// descendants take to its own rectangle: by the scissor box (a world rectangle, cut by every
// clipping layout above) or by a stencil bit that takes any transform.
//
// Focus moves between the widget children with the four directions: along the box's axis to the
// next or previous child, into a child layout to the child nearest to (or farthest from) the
// widget that had focus, and out to the enclosing layout at the ends, or round to the other end
// when the layout loops.
#include "palo/widgets/LayoutProtocol.h"
#include "palo/widgets/Widget.h"

#include <functional>
#include <memory>

namespace palo2d {

class CustomCommand;
class DrawNode;
class GroupCommand;
class LayerColor;
class LayerGradient;
class StencilStateManager;

namespace ui {

class Scale9Sprite;

class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type : int { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType : int { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType : int { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();

    ~Layout() override;

    kelvstl::string getDescription() const override;
    bool init() override;

    // Every way of adding a child comes through these two.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return mClippingEnabled; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return mLayoutType; }
    virtual void forceDoLayout();
    virtual void requestDoLayout() { mLayoutRequested = true; }
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return mContentSize; }
    const kelvstl::vector<Node*>& getLayoutElements() const override { return mChildren; }

    // Switching the type of a clipping layout switches clipping off and on again.
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return mClippingType; }
    // The scissor box in world points: the content rectangle (rotation ignored) cut by the
    // nearest clipping layout above, recomputed only when marked.
    const Rect& getClippingRect();
    DrawNode* getClippingStencil() const { return mClippingStencil; }

    // Background. An empty image name is ignored; the stored cap insets apply only when the image
    // is nine-sliced.
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return mBackGroundScale9Enabled; }
    void setBackGroundImage(const kelvstl::string& fileName, TextureResType texType = TextureResType::LOCAL);
    const kelvstl::string& getBackGroundImageFileName() const { return mBackGroundImageFileName; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return mBackGroundImageCapInsets; }
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return mBackGroundImageTextureSize; }
    Scale9Sprite* getBackGroundImage() const { return mBackGroundImage; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return mColorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return mCColor; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return mGStartColor; }
    const Color3B& getBackGroundEndColor() const { return mGEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return mCOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return mAlongVector; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return mBackGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return mBackGroundImageOpacity; }
    LayerColor* getBackGroundColorLayer() const { return mColorRender; }
    LayerGradient* getBackGroundGradientLayer() const { return mGradientRender; }
    bool isLayoutRequested() const { return mLayoutRequested; }
    void setLoopFocus(bool loop) { mLoopFocus = loop; }
    bool isLoopFocus() const { return mLoopFocus; }
    void setPassFocusToChild(bool pass) { mPassFocusToChild = pass; }
    bool isPassFocusToChild() const { return mPassFocusToChild; }

    // Picks the index of the child that receives focus when focus enters this layout; bound to
    // the nearest-child search, and switched between the nearest and farthest search as focus
    // enters.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    Layout();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // Gives a widget child the parameter kind the layout type asks for when it lacks one.
    void supplyMissingLayoutParameter(Widget* child);
    // The colour background of the first shown child layout drawn after this one's background,
    // when that child clips nothing: opaque, it hides the part of this one's background under it.
    LayerColor* coveringBackground() const;

    // The focus search.
    Size getLayoutAccumulatedSize() const;
    Vec2 getWorldCenterPoint(Widget* widget) const;
    float calculateNearestDistance(Widget* baseWidget) const;
    float calculateFarthestDistance(Widget* baseWidget) const;
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFirstFocusEnabledWidgetIndex() const;
    Widget* findFirstNonLayoutWidget();
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* getChildWidgetByIndex(ssize_t index) const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    bool checkFocusEnabledChild() const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    // Where the next or previous search ends up with a candidate: a focus-enabled one takes focus
    // (a layout passes it on), null when the candidate cannot take it.
    Widget* focusCandidate(FocusDirection direction, Widget* current, Widget* candidate);
    // What the next or previous search answers past the end of the children.
    Widget* focusPastTheEnd(FocusDirection direction, Widget* current, bool forward);
    ssize_t indexOfChild(const Node* child) const;

    // Drawing with clipping on.
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void setStencilClippingSize();
    // The background image renderer, made when first needed.
    void addBackGroundImage();
    void placeBackGroundImage();

    bool mBackGroundScale9Enabled = false;
    Scale9Sprite* mBackGroundImage = nullptr;
    kelvstl::string mBackGroundImageFileName;
    Rect mBackGroundImageCapInsets;
    BackGroundColorType mColorType = BackGroundColorType::NONE;
    TextureResType mBgImageTexType = TextureResType::LOCAL;
    Size mBackGroundImageTextureSize;
    Color3B mBackGroundImageColor = Color3B::WHITE;
    uint8_t mBackGroundImageOpacity = 255;
    LayerColor* mColorRender = nullptr;
    LayerGradient* mGradientRender = nullptr;
    Color3B mCColor = Color3B::WHITE;
    Color3B mGStartColor = Color3B::WHITE;
    Color3B mGEndColor = Color3B::WHITE;
    Vec2 mAlongVector = Vec2(0.0f, -1.0f);
    uint8_t mCOpacity = 255;
    bool mClippingEnabled = false;
    Type mLayoutType = Type::ABSOLUTE;
    ClippingType mClippingType = ClippingType::SCISSOR;
    // Retained, never a child: only the stencil visit draws it.
    DrawNode* mClippingStencil = nullptr;
    bool mScissorOldState = false;
    Rect mClippingOldRect;
    Rect mClippingRect;
    // Not retained: an ancestor.
    Layout* mClippingParent = nullptr;
    bool mClippingRectNeedsUpdate = true;
    std::unique_ptr<StencilStateManager> mStencilStateManager;
    // The group takes a render queue of the director's renderer: made at the first stencil visit.
    std::unique_ptr<GroupCommand> mGroupCommand;
    std::unique_ptr<CustomCommand> mBeforeVisitCmdStencil;
    std::unique_ptr<CustomCommand> mAfterDrawStencilCmd;
    std::unique_ptr<CustomCommand> mAfterVisitCmdStencil;
    std::unique_ptr<CustomCommand> mBeforeVisitCmdScissor;
    std::unique_ptr<CustomCommand> mAfterVisitCmdScissor;
    bool mLayoutRequested = true;
    bool mIsInterceptTouch = false;
    bool mLoopFocus = false;
    bool mPassFocusToChild = true;
    bool mIsFocusPassing = false;
};

} // namespace ui
} // namespace palo2d
