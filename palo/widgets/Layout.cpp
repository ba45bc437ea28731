/*
 * Arranges child widgets in a row, in a column or by relation, draws a background, clips the
 * content and passes focus between children. Changes set a layout request, which visit settles
 * before it takes one of three drawing paths: plain, stencil or scissor. Clipping works through
 * commands set up in the constructor, which the renderer runs around the children's drawing. Focus
 * searches go down into nested layouts and up through parents, and the flag mIsFocusPassing tells
 * a layout that the focus has just been handed to it.
 */
#include "palo/widgets/Layout.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/GroupCommand.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/Layer.h"
#include "palo/scene/StencilStateManager.h"
#include "palo/widgets/LayoutManager.h"
#include "palo/widgets/LayoutParameter.h"
#include "palo/widgets/Scale9Sprite.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <new>

namespace palo2d {
namespace ui {

namespace {

// The backgrounds draw under every normal child: the colour below the image.
constexpr int kBackGroundColorZ = -2;
constexpr int kBackGroundImageZ = -1;
// The image and both colour layers share this tag, so they are told apart by their pointers, and
// removal goes by pointer too.
constexpr int kBackGroundTag = -1;

} // namespace

Layout::Layout()
    : mStencilStateManager(new StencilStateManager()),
      mBeforeVisitCmdStencil(new CustomCommand()),
      mAfterDrawStencilCmd(new CustomCommand()),
      mAfterVisitCmdStencil(new CustomCommand()),
      mBeforeVisitCmdScissor(new CustomCommand()),
      mAfterVisitCmdScissor(new CustomCommand()) {
    // The callbacks hold plain pointers to the manager and to this layout. The layout owns the
    // manager and the commands, so the commands have to be run while the layout is alive.
    StencilStateManager* stencil = mStencilStateManager.get();
    mBeforeVisitCmdStencil->func = [stencil] { stencil->onBeforeVisit(); };
    mAfterDrawStencilCmd->func = [stencil] { stencil->onAfterDrawStencil(); };
    mAfterVisitCmdStencil->func = [stencil] { stencil->onAfterVisit(); };
    mBeforeVisitCmdScissor->func = [this] { onBeforeVisitScissor(); };
    mAfterVisitCmdScissor->func = [this] { onAfterVisitScissor(); };
}

Layout::~Layout() {
    // The stencil node is not a child, so the reference taken in setClippingEnabled has to be
    // given back here.
    if (mClippingStencil) mClippingStencil->release();
    mClippingStencil = nullptr;
}

Layout* Layout::create() {
    auto* layout = new (std::nothrow) Layout();
    if (layout && layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

kelvstl::string Layout::getDescription() const { return "Layout"; }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The functor captures this layout. findProperSearchingFunctor later swaps it for the nearest
    // or farthest search, depending on where the focus comes from.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

// Rows and columns need a linear parameter on their child widgets, and a relative layout a
// relative one. A parameter of another kind is replaced, not converted, so its margin and other
// settings are lost; one of the right kind is kept. Any other layout type leaves the child alone.
void Layout::supplyMissingLayoutParameter(Widget* child) {
    LayoutParameter* parameter = child->getLayoutParameter();
    switch (mLayoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!parameter || parameter->getLayoutType() != LayoutParameter::Type::LINEAR) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!parameter || parameter->getLayoutType() != LayoutParameter::Type::RELATIVE) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default: break;
    }
}

void Layout::addChildWithTag(Node* child, int localZOrder, int tag) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    Widget::addChildWithTag(child, localZOrder, tag);
    mLayoutRequested = true;
}

void Layout::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    Widget::addChildWithName(child, localZOrder, name);
    mLayoutRequested = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    mLayoutRequested = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    mLayoutRequested = true;
}

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil node is outside the child lists, so entering, leaving and camera changes are
    // passed on to it by hand.
    if (mClippingStencil) mClippingStencil->onEnter();
    mLayoutRequested = true;
    mClippingRectNeedsUpdate = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (mClippingStencil) mClippingStencil->onExit();
}

void Layout::setCameraMask(uint16_t mask, bool applyChildren) {
    Widget::setCameraMask(mask, applyChildren);
    if (mClippingStencil) mClippingStencil->setCameraMask(mask, applyChildren);
}

// ---- Drawing and clipping --------------------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    adaptRenderers();
    doLayout();
    // Worked out anew on each visit that gets this far, since a child may have been hidden,
    // recoloured or removed; a null result replaces an earlier layer.
    for (LayerColor* background : {static_cast<LayerColor*>(mColorRender), static_cast<LayerColor*>(mGradientRender)})
        if (background) background->setCoveringLayer(coveringBackground());
    if (!mClippingEnabled) {
        // The renderers are refitted already: the widget's own visit would refit them again.
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
    } else if (mClippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

// Looks through the direct children for the first visible layout whose solid or gradient layer is
// shown, and returns that layer. Null means no child qualifies. Sizes are not compared here.
LayerColor* Layout::coveringBackground() const {
    for (Node* child : mChildren) {
        // Children with a negative order are drawn before the protected background, so they lie
        // beneath it and cannot cover it.
        if (child->getLocalZOrder() < 0 || !child->isVisible()) continue;
        const auto* layout = dynamic_cast<const Layout*>(child);
        if (!layout || layout->mClippingEnabled) continue;
        LayerColor* background = layout->mColorType == BackGroundColorType::SOLID      ? layout->mColorRender
                                 : layout->mColorType == BackGroundColorType::GRADIENT ? layout->mGradientRender
                                                                                       : nullptr;
        if (background && background->isVisible()) return background;
    }
    return nullptr;
}

// Fills the queue in a fixed order: stencil set-up, stencil shape, switch to testing, children and
// own drawing, restore. The group gives the layout a queue of its own, so commands from outside
// cannot slip in between the set-up and the restore and be clipped by mistake.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible || !renderer) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (mDirector) {
        mDirector->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    const Mat4 transform = mModelViewTransform;
    if (!mGroupCommand) mGroupCommand.reset(new GroupCommand());
    mGroupCommand->init(mGlobalZOrder);
    renderer->addCommand(mGroupCommand.get());
    renderer->pushGroup(mGroupCommand->getRenderQueueID());

    mBeforeVisitCmdStencil->init(mGlobalZOrder, transform, flags);
    renderer->addCommand(mBeforeVisitCmdStencil.get());
    if (mClippingStencil) mClippingStencil->visit(renderer, transform, flags);
    mAfterDrawStencilCmd->init(mGlobalZOrder, transform, flags);
    renderer->addCommand(mAfterDrawStencilCmd.get());

    sortAllChildren();
    sortAllProtectedChildren();
    // The same two indices serve both passes: the first two calls take the children drawn beneath
    // the layout, and the last two go on from where those stopped. The lists have to be sorted
    // first for this split to come out right.
    size_t ordinary = 0;
    size_t protectedIndex = 0;
    visitChildren(mChildren, ordinary, true, renderer, transform, flags);
    visitChildren(mProtectedChildren, protectedIndex, true, renderer, transform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, transform, flags);
    visitChildren(mProtectedChildren, protectedIndex, false, renderer, transform, flags);
    visitChildren(mChildren, ordinary, false, renderer, transform, flags);

    mAfterVisitCmdStencil->init(mGlobalZOrder, transform, flags);
    renderer->addCommand(mAfterVisitCmdStencil.get());
    renderer->popGroup();
    if (mDirector) mDirector->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// The commands are queued here and set the scissor when the renderer runs them, so the box is
// worked out at that point, not during the visit.
void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!renderer) return;
    // The box follows a move of the layout itself as well as one of a parent: a list that slides
    // in by its own position would otherwise keep clipping where it started.
    if ((parentFlags & FLAGS_DIRTY_MASK) || mTransformUpdated) mClippingRectNeedsUpdate = true;
    mBeforeVisitCmdScissor->init(mGlobalZOrder, parentTransform, parentFlags);
    renderer->addCommand(mBeforeVisitCmdScissor.get());
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    mAfterVisitCmdScissor->init(mGlobalZOrder, parentTransform, parentFlags);
    renderer->addCommand(mAfterVisitCmdScissor.get());
}

void Layout::onBeforeVisitScissor() {
    Director* director = Director::getInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) return;
    // The state on entry is kept so that nested clipping can be undone: an inner layout finds the
    // test on and later puts the outer box back, while the outermost finds it off and later turns
    // it off.
    mScissorOldState = view->isScissorEnabled();
    if (!mScissorOldState) Zazi::palo2dx::glEnable(GL_SCISSOR_TEST);
    const Rect clipping = getClippingRect();
    mClippingOldRect = view->getScissorRect();
    if (!clipping.equals(mClippingOldRect)) {
        view->setScissorInPoints(clipping.origin.x, clipping.origin.y, clipping.size.width, clipping.size.height);
    }
}

void Layout::onAfterVisitScissor() {
    if (!mScissorOldState) {
        Zazi::palo2dx::glDisable(GL_SCISSOR_TEST);
        return;
    }
    Director* director = Director::getInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    if (view && !mClippingOldRect.equals(getClippingRect())) {
        view->setScissorInPoints(mClippingOldRect.origin.x, mClippingOldRect.origin.y, mClippingOldRect.size.width,
                                 mClippingOldRect.size.height);
    }
}

// Returns the cached box in world coordinates, cut to the nearest clipping layout above. It is
// worked out again after the size changes, the layout enters the scene, or a scissor visit sees a
// moved transform.
const Rect& Layout::getClippingRect() {
    if (!mClippingRectNeedsUpdate) return mClippingRect;
    const Vec2 worldBase = convertToWorldSpace(Vec2::ZERO);
    const AffineTransform toWorld = getNodeToWorldAffineTransform();
    const float scaledWidth = mContentSize.width * toWorld.a;
    const float scaledHeight = mContentSize.height * toWorld.d;

    mClippingParent = nullptr;
    for (auto* parent = dynamic_cast<Layout*>(getParent()); parent; parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (parent->isClippingEnabled()) {
            mClippingParent = parent;
            break;
        }
    }

    Rect rect(worldBase.x - scaledWidth * mAnchorPoint.x, worldBase.y - scaledHeight * mAnchorPoint.y, scaledWidth,
              scaledHeight);
    if (mClippingParent) {
        // The parent's box is already cut by its own clipping parent, so cutting by this one
        // covers the chain above it as well.
        const Rect parentRect = mClippingParent->getClippingRect();
        // With the parent spanning 100 to 300 and this layout 50 to 350, the left offset is -50,
        // so x moves to 100 and the width falls from 300 to 250; the right offset is 50, so the
        // width ends at 200.
        const float leftOffset = worldBase.x - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            rect.origin.x = parentRect.origin.x;
            rect.size.width += leftOffset;
        }
        const float rightOffset = (worldBase.x + scaledWidth) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f) rect.size.width -= rightOffset;
        const float topOffset = (worldBase.y + scaledHeight) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f) rect.size.height -= topOffset;
        const float bottomOffset = worldBase.y - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            rect.origin.y = parentRect.origin.y;
            rect.size.height += bottomOffset;
        }
        // A layout wholly outside its parent comes out with a negative side; zero makes the box
        // empty, whereas glScissor rejects a negative size.
        if (rect.size.width < 0.0f) rect.size.width = 0.0f;
        if (rect.size.height < 0.0f) rect.size.height = 0.0f;
    }
    mClippingRect = rect;
    mClippingRectNeedsUpdate = false;
    return mClippingRect;
}

void Layout::setClippingEnabled(bool enabled) {
    if (enabled == mClippingEnabled) return;
    // Set before the stencil is built, because setStencilClippingSize does nothing while clipping
    // is off. The scissor type needs no node and stops at the next line.
    mClippingEnabled = enabled;
    if (mClippingType != ClippingType::STENCIL) return;
    if (enabled) {
        mClippingStencil = DrawNode::create();
        if (!mClippingStencil) return;
        if (mRunning) mClippingStencil->onEnter();
        // create hands back an autoreleased node, and no child list holds it, so it needs a
        // reference of its own.
        mClippingStencil->retain();
        setStencilClippingSize();
    } else if (mClippingStencil) {
        if (mRunning) mClippingStencil->onExit();
        mClippingStencil->release();
        mClippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type) {
    if (type == mClippingType) return;
    const bool clipping = isClippingEnabled();
    // Clipping is switched off under the old type, which drops a stencil node, and on again under
    // the new type, which builds one if needed. Changing the type in between keeps both calls
    // working on the right kind.
    setClippingEnabled(false);
    mClippingType = type;
    setClippingEnabled(clipping);
}

void Layout::setStencilClippingSize() {
    if (!mClippingEnabled || mClippingType != ClippingType::STENCIL || !mClippingStencil) return;
    const Vec2 corners[4] = {Vec2::ZERO, Vec2(mContentSize.width, 0.0f), Vec2(mContentSize.width, mContentSize.height),
                             Vec2(0.0f, mContentSize.height)};
    const Color4F green(0.0f, 1.0f, 0.0f, 1.0f);
    mClippingStencil->clear();
    mClippingStencil->drawPolygon(corners, 4, green, 0.0f, green);
}

// ---- Background ------------------------------------------------------------------------------------

void Layout::addBackGroundImage() {
    mBackGroundImage = Scale9Sprite::create();
    if (!mBackGroundImage) return;
    mBackGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChildWithTag(mBackGroundImage, kBackGroundImageZ, kBackGroundTag);
    mBackGroundImage->setPosition(Vec2(mContentSize.width / 2.0f, mContentSize.height / 2.0f));
}

void Layout::placeBackGroundImage() {
    mBackGroundImage->setPosition(Vec2(mContentSize.width / 2.0f, mContentSize.height / 2.0f));
    // For a 300 by 200 layout and a 64 by 64 picture, slicing stretches it to 300 by 200;
    // otherwise it stays 64 by 64 with its centre at 150, 100.
    mBackGroundImage->setPreferredSize(mBackGroundScale9Enabled ? mContentSize : mBackGroundImageTextureSize);
}

void Layout::setBackGroundImage(const kelvstl::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    if (!mBackGroundImage) addBackGroundImage();
    if (!mBackGroundImage) return;
    mBackGroundImage->setRenderingType(mBackGroundScale9Enabled ? Scale9Sprite::RenderingType::SLICE
                                                                : Scale9Sprite::RenderingType::SIMPLE);
    mBackGroundImageFileName = fileName;
    mBgImageTexType = texType;
    if (texType == TextureResType::PLIST) {
        mBackGroundImage->initWithSpriteFrameName(fileName);
    } else {
        mBackGroundImage->initWithFile(fileName);
    }
    // The picture's own size has to be read between loading and placeBackGroundImage, which may
    // stretch it to the layout.
    mBackGroundImageTextureSize = mBackGroundImage->getContentSize();
    placeBackGroundImage();
    mBackGroundImage->setColor(mBackGroundImageColor);
    mBackGroundImage->setOpacity(mBackGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == mBackGroundScale9Enabled) return;
    mBackGroundScale9Enabled = enabled;
    if (!mBackGroundImage) {
        addBackGroundImage();
        // Loads the remembered picture if there is one; an empty name returns at once and leaves
        // the new sprite blank. The flag is already changed, so the right rendering type is
        // chosen.
        setBackGroundImage(mBackGroundImageFileName, mBgImageTexType);
    }
    if (!mBackGroundImage) return;
    if (enabled) {
        mBackGroundImage->setRenderingType(Scale9Sprite::RenderingType::SLICE);
        mBackGroundImage->setPreferredSize(mContentSize);
        mBackGroundImage->setCapInsets(mBackGroundImageCapInsets);
    } else {
        mBackGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
        mBackGroundImage->setPreferredSize(mBackGroundImageTextureSize);
    }
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    mBackGroundImageCapInsets = capInsets;
    if (mBackGroundScale9Enabled && mBackGroundImage) mBackGroundImage->setCapInsets(capInsets);
}

void Layout::removeBackGroundImage() {
    if (!mBackGroundImage) return;
    removeProtectedChild(mBackGroundImage, true);
    mBackGroundImage = nullptr;
    mBackGroundImageFileName.clear();
    mBackGroundImageTextureSize = Size::ZERO;
}

// Removes the renderer of the type being left, then makes the new one from the saved colours,
// opacity and vector, so those may be set before the type. With NONE no layer is made.
void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == mColorType) return;
    const bool dropColour = mColorType == BackGroundColorType::NONE || mColorType == BackGroundColorType::SOLID;
    const bool dropGradient = mColorType == BackGroundColorType::NONE || mColorType == BackGroundColorType::GRADIENT;
    if (dropColour && mColorRender) {
        removeProtectedChild(mColorRender, true);
        mColorRender = nullptr;
    }
    if (dropGradient && mGradientRender) {
        removeProtectedChild(mGradientRender, true);
        mGradientRender = nullptr;
    }
    mColorType = type;
    if (type == BackGroundColorType::SOLID) {
        mColorRender = LayerColor::create();
        if (!mColorRender) return;
        mColorRender->setContentSize(mContentSize);
        mColorRender->setOpacity(mCOpacity);
        mColorRender->setColor(mCColor);
        addProtectedChildWithTag(mColorRender, kBackGroundColorZ, kBackGroundTag);
    } else if (type == BackGroundColorType::GRADIENT) {
        mGradientRender = LayerGradient::create();
        if (!mGradientRender) return;
        mGradientRender->setContentSize(mContentSize);
        mGradientRender->setOpacity(mCOpacity);
        mGradientRender->setStartColor(mGStartColor);
        mGradientRender->setEndColor(mGEndColor);
        mGradientRender->setVector(mAlongVector);
        addProtectedChildWithTag(mGradientRender, kBackGroundColorZ, kBackGroundTag);
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    mCColor = color;
    if (mColorRender) mColorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    mGStartColor = startColor;
    mGEndColor = endColor;
    if (mGradientRender) {
        mGradientRender->setStartColor(startColor);
        mGradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    mCOpacity = opacity;
    if (mColorType == BackGroundColorType::SOLID && mColorRender) mColorRender->setOpacity(opacity);
    if (mColorType == BackGroundColorType::GRADIENT && mGradientRender) mGradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    mAlongVector = vector;
    if (mGradientRender) mGradientRender->setVector(vector);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    mBackGroundImageColor = color;
    if (mBackGroundImage) mBackGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    mBackGroundImageOpacity = opacity;
    if (mBackGroundImage) mBackGroundImage->setOpacity(opacity);
}

// There is no early return for an unchanged type, so calling it again still asks for a new layout.
void Layout::setLayoutType(Type type) {
    mLayoutType = type;
    for (Node* child : mChildren) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
    }
    mLayoutRequested = true;
}

void Layout::forceDoLayout() {
    requestDoLayout();
    doLayout();
}

LayoutManager* Layout::createLayoutManager() {
    switch (mLayoutType) {
    case Type::VERTICAL: return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL: return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE: return RelativeLayoutManager::create();
    default: return nullptr;
    }
}

// Does nothing without a request. The children are sorted first, so the manager sees them in
// drawing order. A type without a manager just clears the request and leaves the positions as they
// were set.
void Layout::doLayout() {
    if (!mLayoutRequested) return;
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    // Cleared last, so requests raised on this layout while the manager moves or sizes things do
    // not start another round.
    mLayoutRequested = false;
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize();
    mLayoutRequested = true;
    mClippingRectNeedsUpdate = true;
    if (mBackGroundImage) placeBackGroundImage();
    if (mColorRender) mColorRender->setContentSize(mContentSize);
    if (mGradientRender) mGradientRender->setContentSize(mContentSize);
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    // Slicing comes first so that setBackGroundImage below already picks the right rendering type
    // and size.
    setBackGroundImageScale9Enabled(layout->mBackGroundScale9Enabled);
    setBackGroundImage(layout->mBackGroundImageFileName, layout->mBgImageTexType);
    setBackGroundImageCapInsets(layout->mBackGroundImageCapInsets);
    setBackGroundColorType(layout->mColorType);
    setBackGroundColor(layout->mCColor);
    setBackGroundColor(layout->mGStartColor, layout->mGEndColor);
    setBackGroundColorOpacity(layout->mCOpacity);
    setBackGroundColorVector(layout->mAlongVector);
    setLayoutType(layout->mLayoutType);
    setClippingEnabled(layout->mClippingEnabled);
    setClippingType(layout->mClippingType);
    // The focus functor is not copied: it captures its own layout, and the clone got one from
    // init.
    mLoopFocus = layout->mLoopFocus;
    mPassFocusToChild = layout->mPassFocusToChild;
    mIsInterceptTouch = layout->mIsInterceptTouch;
}

// ---- Focus ---------------------------------------------------------------------------------------

namespace {

bool IsHorizontal(Widget::FocusDirection direction) {
    return direction == Widget::FocusDirection::LEFT || direction == Widget::FocusDirection::RIGHT;
}

} // namespace

ssize_t Layout::indexOfChild(const Node* child) const {
    for (size_t i = 0; i < mChildren.size(); ++i) {
        if (mChildren[i] == child) return static_cast<ssize_t>(i);
    }
    return -1;
}

// Estimates the area the content takes, going down into nested layouts. Plain widgets add their
// size and half the sum of their margins on each axis. The axis across the layout is then
// averaged: three 100 by 40 widgets without margins add up to 300 by 120, and a vertical layout
// takes off 2 * 300 / 3, leaving 100 by 120, while a horizontal one ends at 300 by 40.
Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int widgetCount = 0;
    for (Node* child : mChildren) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            size = size + layout->getLayoutAccumulatedSize();
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            LayoutParameter* parameter = widget->getLayoutParameter();
            const Margin margin = parameter ? parameter->getMargin() : Margin();
            size = size + widget->getContentSize() +
                   Size(margin.right + margin.left, margin.top + margin.bottom) * 0.5f;
        }
    }
    // Nested layouts are summed but not counted, so a layout holding nothing else keeps the plain
    // sum, and the division never meets a zero count.
    if (widgetCount > 0) {
        const float count = static_cast<float>(widgetCount);
        if (mLayoutType == Type::VERTICAL) size = size - Size((count - 1.0f) * size.width / count, 0.0f);
        if (mLayoutType == Type::HORIZONTAL) size = size - Size(0.0f, size.height / count * (count - 1.0f));
    }
    return size;
}

Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

float Layout::calculateNearestDistance(Widget* baseWidget) const {
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : mChildren) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            length = static_cast<float>(static_cast<int>(layout->calculateNearestDistance(baseWidget)));
        } else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled()) {
            length = static_cast<float>(static_cast<int>(getWorldCenterPoint(widget).distance(base)));
        } else {
            continue;
        }
        if (length < distance) distance = length;
    }
    return distance;
}

float Layout::calculateFarthestDistance(Widget* baseWidget) const {
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : mChildren) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            length = static_cast<float>(static_cast<int>(layout->calculateFarthestDistance(baseWidget)));
        } else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled()) {
            length = static_cast<float>(static_cast<int>(getWorldCenterPoint(widget).distance(base)));
        } else {
            continue;
        }
        if (length > distance) distance = length;
    }
    return distance;
}

// The result 0 also stands for no focusable child, so passFocusToChild tests
// checkFocusEnabledChild before it asks for an index.
int Layout::findFirstFocusEnabledWidgetIndex() const {
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (widget && widget->isFocusEnabled()) return static_cast<int>(i);
    }
    return 0;
}

// The direction plays no part in the choice. For a nested layout the distance of its closest inner
// widget counts, so a container is judged by its contents. The strict comparison keeps the first
// of two equally near children.
int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    (void)direction;
    int found = 0;
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (!widget || !widget->isFocusEnabled()) continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float length = layout ? layout->calculateNearestDistance(baseWidget) : getWorldCenterPoint(widget).distance(base);
        if (length < distance) {
            found = static_cast<int>(i);
            distance = length;
        }
    }
    return found;
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    (void)direction;
    int found = 0;
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(mChildren[i]);
        if (!widget || !widget->isFocusEnabled()) continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float length = layout ? layout->calculateFarthestDistance(baseWidget) : getWorldCenterPoint(widget).distance(base);
        if (length > distance) {
            found = static_cast<int>(i);
            distance = length;
        }
    }
    return found;
}

// Goes depth first, so a nested layout without widgets is passed over. Whether the widget can take
// focus is not asked, as findProperSearchingFunctor just needs a reference position.
Widget* Layout::findFirstNonLayoutWidget() {
    for (Node* child : mChildren) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

// Compares where the focus comes from with this layout's first widget. Coming from x 300 and going
// LEFT, a first widget at x 100 lies ahead, so the nearest child is wanted; coming from x 50 it
// lies behind, as when the focus loops round, and the farthest is wanted. The stored functor is
// replaced, except when there is no base or no widget to compare with.
void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget) return;
    Widget* first = findFirstNonLayoutWidget();
    if (!first) return;
    const Vec2 previous = getWorldCenterPoint(baseWidget);
    const Vec2 firstCentre = getWorldCenterPoint(first);
    bool nearest = false;
    switch (direction) {
    case FocusDirection::LEFT: nearest = previous.x > firstCentre.x; break;
    case FocusDirection::RIGHT: nearest = previous.x <= firstCentre.x; break;
    case FocusDirection::UP: nearest = previous.y < firstCentre.y; break;
    case FocusDirection::DOWN: nearest = previous.y > firstCentre.y; break;
    }
    if (nearest) {
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return findNearestChildWidgetIndex(d, base); };
    } else {
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return findFarthestChildWidgetIndex(d, base); };
    }
}

// Looks from the index to the end, then from the start up to the index, skipping nodes that are
// not widgets. With a widget, a sprite and a widget, index 1 gives the child at 2, and index 3
// gives the child at 0. Null means there is no widget among the children.
Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    const ssize_t size = static_cast<ssize_t>(mChildren.size());
    for (ssize_t i = index < 0 ? 0 : index; i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(mChildren[static_cast<size_t>(i)])) return widget;
    }
    for (ssize_t i = 0; i < index && i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(mChildren[static_cast<size_t>(i)])) return widget;
    }
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    for (Node* child : mChildren) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) return true;
    }
    return false;
}

// Tells whether a move in this direction leaves the whole chain of layouts around the widget. A
// move across a layout's axis leaves it from any position, so the question goes on to its parent.
// Inside a column placed last in a row, RIGHT gives true whatever the widget's place in the
// column, if no layout encloses the row.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    const ssize_t index = parent->indexOfChild(widget);
    const ssize_t last = static_cast<ssize_t>(parent->getChildren().size()) - 1;
    bool met = false;
    switch (parent->getLayoutType()) {
    case Type::HORIZONTAL:
        if (direction == FocusDirection::LEFT) met = index == 0;
        else if (direction == FocusDirection::RIGHT) met = index == last;
        else met = true;
        break;
    case Type::VERTICAL:
        if (direction == FocusDirection::UP) met = index == 0;
        else if (direction == FocusDirection::DOWN) met = index == last;
        else met = true;
        break;
    default: return false;
    }
    return met && isLastWidgetInContainer(parent, direction);
}

// Searches upwards for a looping layout along the direction's axis. A looping row does not stop
// the search for UP or DOWN, but a looping layout that is neither row nor column ends it with
// false.
bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (!parent->isLoopFocus()) continue;
        const Type type = parent->getLayoutType();
        if (type == Type::HORIZONTAL) {
            if (IsHorizontal(direction)) return true;
        } else if (type == Type::VERTICAL) {
            if (!IsHorizontal(direction)) return true;
        } else {
            return false;
        }
    }
    return false;
}

// Used when the focus arrives at this layout or rests on it. Returning the layout itself means
// that it has no child able to take focus; findNextFocusedWidget reads a layout as the result as a
// sign to try the parent.
Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    if (!checkFocusEnabledChild()) return this;
    Widget* previous = getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, previous);
    const int index = onPassFocusToChild(direction, previous);
    Widget* widget = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        // Without this flag the nested layout would take the call as a step from one child to the
        // next, not as focus arriving.
        layout->mIsFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

// Null means that the candidate cannot take focus and the caller should go on. A plain widget gets
// the focus event at once; a layout takes over the search, and its answer is returned as it
// stands.
Widget* Layout::focusCandidate(FocusDirection direction, Widget* current, Widget* candidate) {
    if (!candidate->isFocusEnabled()) return nullptr;
    if (auto* layout = dynamic_cast<Layout*>(candidate)) {
        layout->mIsFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, candidate);
    return candidate;
}

// Settles what happens when a walk runs out of children. A looping layout starts again from the
// other end: with three children, index 0 going forward and 2 going back. Without looping, the
// search is handed to the base class with this layout as the starting point if an enclosing layout
// may still offer a place, and otherwise the focus stays where it is.
Widget* Layout::focusPastTheEnd(FocusDirection direction, Widget* current, bool forward) {
    if (mLoopFocus) {
        if (checkFocusEnabledChild()) {
            // Round from the other end; the candidates are walked once at most.
            ssize_t position = forward ? 0 : static_cast<ssize_t>(mChildren.size()) - 1;
            for (size_t step = 0; step < mChildren.size(); ++step) {
                Widget* candidate = getChildWidgetByIndex(position);
                if (!candidate) break;
                if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
                position = indexOfChild(candidate) + (forward ? 1 : -1);
                if (position < 0 || position >= static_cast<ssize_t>(mChildren.size())) break;
            }
        }
        return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
    }
    if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction)) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
}

// The candidate search wraps round the children (the first widget from a position onwards, else
// the first before it), so a walk over children that cannot take focus could come back to where
// it began; each search therefore steps over the children once at most and then counts as having
// reached the end.
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    ssize_t position = indexOfChild(current) + 1;
    for (size_t step = 0; step <= mChildren.size(); ++step) {
        if (position >= static_cast<ssize_t>(mChildren.size())) break;
        Widget* candidate = getChildWidgetByIndex(position);
        if (!candidate) return current;
        if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
        const ssize_t candidateIndex = indexOfChild(candidate);
        if (candidateIndex < position) break;
        position = candidateIndex + 1;
    }
    return focusPastTheEnd(direction, current, true);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    // From the first child this gives -1, so the walk ends at once and focusPastTheEnd decides.
    ssize_t position = indexOfChild(current) - 1;
    for (size_t step = 0; step <= mChildren.size(); ++step) {
        if (position < 0) break;
        Widget* candidate = getChildWidgetByIndex(position);
        if (!candidate) return current;
        if (Widget* taken = focusCandidate(direction, current, candidate)) return taken;
        const ssize_t candidateIndex = indexOfChild(candidate);
        if (candidateIndex > position) break;
        position = candidateIndex - 1;
    }
    return focusPastTheEnd(direction, current, false);
}

// Handles two cases. Focus arriving at this layout or resting on it goes down to a child or on to
// the parent. Otherwise the call is a step away from current: along the layout's axis it looks
// among the children, and across the axis it leaves the layout.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    auto* parentLayout = dynamic_cast<Layout*>(getParent());
    if (mIsFocusPassing || isFocused()) {
        // Cleared before anything is handed on, or the next plain step would be taken for arriving
        // focus.
        mIsFocusPassing = false;
        if (mPassFocusToChild) {
            Widget* widget = passFocusToChild(direction, current);
            // A layout as the result means that no widget below took the focus, so the parent goes
            // on with this layout as the place to step from.
            if (dynamic_cast<Layout*>(widget) && parentLayout) {
                parentLayout->mIsFocusPassing = true;
                return parentLayout->findNextFocusedWidget(direction, this);
            }
            return widget;
        }
        if (!parentLayout) return this;
        parentLayout->mIsFocusPassing = true;
        return parentLayout->findNextFocusedWidget(direction, this);
    }
    if (!current || (!current->isFocused() && !dynamic_cast<Layout*>(current))) return current;
    if (mLayoutType == Type::HORIZONTAL && IsHorizontal(direction)) {
        return direction == FocusDirection::LEFT ? getPreviousFocusedWidget(direction, current)
                                                 : getNextFocusedWidget(direction, current);
    }
    if (mLayoutType == Type::VERTICAL && !IsHorizontal(direction)) {
        return direction == FocusDirection::UP ? getPreviousFocusedWidget(direction, current)
                                               : getNextFocusedWidget(direction, current);
    }
    if (mLayoutType != Type::HORIZONTAL && mLayoutType != Type::VERTICAL) return current;
    // The move crosses the axis, such as LEFT within a column. It is handed outwards when an
    // enclosing layout may still move that way or loops round; otherwise current is returned and
    // the focus stays.
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction)) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return current;
}

} // namespace ui
} // namespace palo2d
