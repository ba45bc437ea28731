/*
 * Provides full-window nodes that turn input switches into event listeners, and coloured
 * rectangles drawn as one four-corner strip, flat or with a gradient. A coloured layer works in
 * two stages: draw queues a command and stores the corners in view space, and onDraw issues the GL
 * calls when the renderer runs that command. Colour changes go through the virtual updateColor,
 * which fills mCornerColors for both stages to read. A layer may also be given a cover, a later
 * opaque layer whose box it then leaves out of its own drawing.
 */
#include "palo/scene/Layer.h"

#include "graphics/PaloGlEntryPoints.h"
#include "graphics/ScissorBands.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Device.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/StringUtils.h"
#include "palo/runtime/Vec4.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace palo2d {

namespace {

// Shared end of the create functions: a failed allocation or a failed init gives null, and a
// half-built layer is deleted before it ever reaches the autorelease pool. On success the caller
// gets an autoreleased layer and must retain it or add it to a parent to keep it.
template <typename T, typename Init>
T* FinishLayer(T* layer, Init init) {
    if (!layer) return nullptr;
    if (!init(layer)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Size WindowSize() { return Director::getInstance()->getWinSize(); }

// Every colour layer's queueing, in order: a layer queued after another in one frame is drawn
// after it when both have one global order.
uint64_t gColourLayersQueued = 0;

} // namespace

// The anchor at the centre is what the layer turns and scales about, while its position still
// places the bottom-left corner because the anchor is ignored there.
Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The listeners' callbacks capture this, so they must leave the dispatcher before the layer is
// gone.
Layer::~Layer() {
    dropListener(&mTouchListener);
    dropListener(&mKeyboardListener);
    dropListener(&mAccelerationListener);
}

Layer* Layer::create() {
    return FinishLayer(new (std::nothrow) Layer(), [](Layer* l) { return l->init(); });
}

bool Layer::init() {
    setContentSize(WindowSize());
    return true;
}

kelvstl::string Layer::getDescription() const { return StringUtils::format("<Layer | Tag = %d>", mTag); }

// Takes the address of the member so that it can clear it as well; a null listener is fine. The
// setters rely on the cleared pointer to know that a new listener may be made.
void Layer::dropListener(EventListener** listener) {
    if (*listener && mEventDispatcher) mEventDispatcher->removeEventListener(*listener);
    *listener = nullptr;
}

// Does nothing when the state is unchanged, so a second call with true cannot register a second
// listener. The touch mode and the swallow flag are read only while the listener is being built;
// later changes to them need a new one.
void Layer::setTouchEnabled(bool enabled) {
    if (enabled == mTouchEnabled) return;
    mTouchEnabled = enabled;
    if (!enabled) {
        dropListener(&mTouchListener);
        return;
    }
    if (mTouchListener || !mEventDispatcher) return;
    if (mTouchMode == TouchMode::ONE_BY_ONE) {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(mSwallowsTouches);
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        mTouchListener = listener;
    } else {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const kelvstl::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const kelvstl::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const kelvstl::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const kelvstl::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        mTouchListener = listener;
    }
    // Ties the listener to this node, so touches are offered by drawing order, topmost first.
    mEventDispatcher->addEventListenerWithSceneGraphPriority(mTouchListener, this);
}

// The two modes need different listener types, so an active listener is replaced by switching
// touch off and on again. While touch is off the mode is just stored for the next
// setTouchEnabled(true).
void Layer::setTouchMode(TouchMode mode) {
    if (mode == mTouchMode) return;
    mTouchMode = mode;
    if (mTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// Rebuilds the listener as setTouchMode does. The flag has an effect in ONE_BY_ONE mode only; the
// all-at-once listener is never given it.
void Layer::setSwallowsTouches(bool swallow) {
    if (swallow == mSwallowsTouches) return;
    mSwallowsTouches = swallow;
    if (mTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// Switches the device sensor as well as the listener. The sensor call comes before the dispatcher
// check, so it is made even when no listener can be registered.
void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == mAccelerometerEnabled) return;
    mAccelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    dropListener(&mAccelerationListener);
    if (!enabled || !mEventDispatcher) return;
    mAccelerationListener =
        EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
    mEventDispatcher->addEventListenerWithSceneGraphPriority(mAccelerationListener, this);
}

// The interval goes straight to the device and is not stored: a call made while the accelerometer
// is off or the layer is not running has no effect later.
void Layer::setAccelerometerInterval(float interval) {
    if (mAccelerometerEnabled && isRunning()) Device::setAccelerometerInterval(interval);
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == mKeyboardEnabled) return;
    mKeyboardEnabled = enabled;
    dropListener(&mKeyboardListener);
    if (!enabled || !mEventDispatcher) return;
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* e) { onKeyPressed(key, e); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* e) { onKeyReleased(key, e); };
    mKeyboardListener = listener;
    mEventDispatcher->addEventListenerWithSceneGraphPriority(mKeyboardListener, this);
}

LayerColor* LayerColor::create() {
    return FinishLayer(new (std::nothrow) LayerColor(), [](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return FinishLayer(new (std::nothrow) LayerColor(),
                       [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

// Starts fully transparent at window size, so with the default blend draw skips it until an
// opacity is set.
bool LayerColor::init() {
    const Size window = WindowSize();
    return initWithColor(Color4B(0, 0, 0, 0), window.width, window.height);
}

// Order matters here. The corners are zeroed before setContentSize, which writes corners 1 to 3
// and leaves corner 0 at the origin. updateColor is virtual and reads the displayed colour and
// opacity, so those are set first; a gradient must have its own fields ready before calling this.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    mDisplayedColor = mRealColor = Color3B(color.r, color.g, color.b);
    mDisplayedOpacity = mRealOpacity = color.a;
    for (Vec2& corner : mCornerVertices) corner = Vec2(0.0f, 0.0f);
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
    return true;
}

// Keeps the quad equal to the content size. The corners run bottom left, bottom right, top left,
// top right, the order a triangle strip needs and the one the gradient factors and boxHiddenBy
// count on.
void LayerColor::setContentSize(const Size& size) {
    mCornerVertices[1] = Vec2(size.width, 0.0f);
    mCornerVertices[2] = Vec2(0.0f, size.height);
    mCornerVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

// Turns the byte colour into floats from 0 to 1, the same for all four corners: an opacity of 128
// gives an alpha of about 0.502.
void LayerColor::updateColor() {
    const Color4F colour(mDisplayedColor.r / 255.0f, mDisplayedColor.g / 255.0f, mDisplayedColor.b / 255.0f,
                         mDisplayedOpacity / 255.0f);
    for (Color4F& corner : mCornerColors) corner = colour;
}

kelvstl::string LayerColor::getDescription() const { return StringUtils::format("<LayerColor | Tag = %d>", mTag); }

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Blended by its alpha with every corner at alpha 0, the layer would leave each pixel as it
    // is: it costs a pass over its whole box for nothing (a faded-out panel stays in its scene).
    const bool clear = std::all_of(std::begin(mCornerColors), std::end(mCornerColors),
                                   [](const Color4F& corner) { return corner.a == 0.0f; });
    // Only this blend is skipped: with a source factor of GL_ONE, a colour at alpha 0 would still
    // be added to the window.
    if (clear && mBlendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED) return;
    // Taken after the skip above, so a layer that is not queued keeps an old number and cannot
    // pass in boxHiddenBy for one drawn later.
    mQueuedSerial = ++gColourLayersQueued;
    mCustomCommand.init(mGlobalZOrder, transform, flags);
    // The transform is captured by value because the callback runs after draw has returned. The
    // command is a member queued by address, so the layer has to outlive the renderer's use of it.
    mCustomCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&mCustomCommand);
    for (int i = 0; i < 4; ++i) {
        Vec4 corner(mCornerVertices[i].x, mCornerVertices[i].y, mPositionZ, 1.0f);
        Vec4 seen;
        transform.transformVector(corner, &seen);
        // The division by w flattens a perspective transform: a result of (100, 50) with w 2 is
        // stored as (50, 25). The corners then go to a program that applies no model-view matrix
        // of its own.
        mViewCornerVertices[i] = Vec3(seen.x / seen.w, seen.y / seen.w, seen.z / seen.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setBuiltinUniforms(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // The two pointers below refer to arrays in client memory. With a buffer still bound, GL would
    // read them as offsets into that buffer.
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mViewCornerVertices);
    Zazi::palo2dx::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, mCornerColors);
    // At alpha 1 in every corner, either alpha blend writes the layer's own colour and keeps
    // nothing of what lies under it: the same pixels with blending off, which the software
    // renderer fills without reading the window back (and, for a tile it covers whole, without
    // the work queued there before).
    const bool opaque = std::all_of(std::begin(mCornerColors), std::end(mCornerColors),
                                    [](const Color4F& corner) { return corner.a == 1.0f; });
    const bool keepsNothingUnder = opaque && mBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA &&
                                   (mBlendFunc.src == GL_ONE || mBlendFunc.src == GL_SRC_ALPHA);
    if (keepsNothingUnder) {
        GL::blendFunc(GL_ONE, GL_ZERO);
    } else {
        GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    }
    namespace gl = Zazi::palo2dx;
    // The cover serves for one draw only. Clearing it before use means it has to be set again for
    // the next frame, and no pointer to a layer that may since have been deleted is kept.
    const LayerColor* cover = mCover;
    mCover = nullptr;
    int hidden[4] = {};
    int draws = 1;
    if (!cover || !boxHiddenBy(*cover, hidden)) {
        gl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    } else {
        // The quad is drawn whole but for the hidden box: once in each band round it, each cut
        // by the scissor, so every pixel it still draws gets the value the whole quad gave it.
        GLint viewport[4] = {};
        // The viewport and the scissor state are read before anything is changed: they limit the
        // area the bands may fill, and the old box and switch are put back after the loop. Without
        // that, later commands would be clipped to the last band.
        gl::glGetIntegerv(GL_VIEWPORT, viewport);
        const bool scissorWasOn = gl::glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
        GLint oldBox[4] = {};
        gl::glGetIntegerv(GL_SCISSOR_BOX, oldBox);
        const auto bands = Zazi::Graphics::BandsRoundHole(Zazi::Graphics::DrawableRect(viewport, scissorWasOn, oldBox),
                                                          {hidden[0], hidden[1], hidden[2], hidden[3]});
        gl::glEnable(GL_SCISSOR_TEST);
        draws = 0;
        for (const Zazi::Graphics::WindowRect& band : bands) {
            // A hidden box that touches an edge of the drawable area leaves an empty band there.
            // If the box covers the whole area, no band is left and draws stays 0.
            if (band[2] <= 0 || band[3] <= 0) continue;
            gl::glScissor(band[0], band[1], band[2], band[3]);
            gl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++draws;
        }
        gl::glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
        if (!scissorWasOn) gl::glDisable(GL_SCISSOR_TEST);
    }
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        // Counts what was really issued: three bands make 3 batches and 12 vertices, although the
        // layer has a single quad.
        renderer->addDrawnBatches(draws);
        renderer->addDrawnVertices(4 * draws);
    }
}

// Finds the window pixels that cover will certainly overwrite and returns them in box as x, y,
// width and height. It errs towards false, after which onDraw draws the whole quad; box is written
// only when the result is true. It reads the current GL state and the cover's view corners, so it
// belongs in the drawing stage, after both layers have been queued.
bool LayerColor::boxHiddenBy(const LayerColor& cover, int box[4]) const {
    namespace gl = Zazi::palo2dx;
    // Drawn after this layer in this frame's queue: queued later, with the same global order.
    if (cover.mQueuedSerial <= mQueuedSerial || cover.mGlobalZOrder != mGlobalZOrder) return false;
    // Written as its own colour at full alpha whatever lies under it: the plain colour program,
    // alpha 1 at every corner, a blend that keeps nothing of the destination at alpha 1, and no
    // test or mask that would keep some of its pixels or channels from being written.
    const BlendFunc& blend = cover.mBlendFunc;
    // The same blend condition under which onDraw switches blending to a plain overwrite; here it
    // is asked of the cover.
    if (blend.dst != GL_ONE_MINUS_SRC_ALPHA || (blend.src != GL_ONE && blend.src != GL_SRC_ALPHA)) return false;
    if (!std::all_of(std::begin(cover.mCornerColors), std::end(cover.mCornerColors),
                     [](const Color4F& corner) { return corner.a == 1.0f; }))
        return false;
    GLProgramCache* programs = GLProgramCache::getInstance();
    if (!programs || cover.getGLProgram() != programs->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP)) return false;
    // Either test could reject some of the cover's pixels, and this layer would then be missing
    // where it should show through.
    if (gl::glIsEnabled(GL_DEPTH_TEST) != GL_FALSE || gl::glIsEnabled(GL_STENCIL_TEST) != GL_FALSE) return false;
    GLboolean mask[4] = {};
    gl::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    if (!(mask[0] && mask[1] && mask[2] && mask[3])) return false;
    // An unturned rectangle, split along the diagonal from its second corner to its third, under
    // a projection that keeps it unturned (the program places the view corners by the director's
    // projection alone).
    const Vec3* c = cover.mViewCornerVertices;
    // Compared exactly on purpose: a slightly turned or skewed cover fails, and failing only costs
    // the saving.
    if (c[0].x != c[2].x || c[1].x != c[3].x || c[0].y != c[1].y || c[2].y != c[3].y) return false;
    // Rejects a box without width or height and one whose corners differ in depth.
    if (c[0].x == c[1].x || c[0].y == c[2].y || c[0].z != c[3].z || c[1].z != c[0].z || c[2].z != c[0].z) return false;
    const Mat4& projection = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float* m = projection.m;
    // The matrix is stored by columns: m[1] and m[4] would mix x and y, m[3] and m[7] would make w
    // vary across the box. With all four at zero, two opposite corners are enough to find the
    // window rectangle.
    if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f) return false;
    GLint viewport[4] = {};
    gl::glGetIntegerv(GL_VIEWPORT, viewport);
    double windowX[2] = {}, windowY[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Vec3& corner = c[i == 0 ? 0 : 3];
        Vec4 clip;
        projection.transformVector(Vec4(corner.x, corner.y, corner.z, 1.0f), &clip);
        // Inside the clip volume, so that no plane cuts it.
        if (!(clip.w > 0.0f) || std::fabs(clip.x) > clip.w || std::fabs(clip.y) > clip.w || std::fabs(clip.z) > clip.w) return false;
        // Maps -1..1 to the viewport: at x 0 and width 1920, a clip.x / clip.w of -0.5 gives 0.25
        // * 1920 = 480.
        windowX[i] = viewport[0] + (clip.x / clip.w * 0.5 + 0.5) * viewport[2];
        windowY[i] = viewport[1] + (clip.y / clip.w * 0.5 + 0.5) * viewport[3];
    }
    // A mirrored layer or a projection that flips an axis can bring the corners in reverse order,
    // so they are sorted first.
    const double left = std::min(windowX[0], windowX[1]);
    const double right = std::max(windowX[0], windowX[1]);
    const double bottom = std::min(windowY[0], windowY[1]);
    const double top = std::max(windowY[0], windowY[1]);
    // The pixels whose centres lie a quarter of a pixel or more inside its edges: the cover
    // draws every one of them, however its edges round.
    const int x0 = static_cast<int>(std::ceil(left - 0.25));
    // One past the last pixel. For edges 10.3 and 20.6, x0 is ceil(10.05) = 11 and x1 is
    // floor(19.85) + 1 = 20, so pixels 11 to 19 count; the centres of 10 and 20 lie only 0.2 and
    // 0.1 inside.
    const int x1 = static_cast<int>(std::floor(right - 0.75)) + 1;
    const int y0 = static_cast<int>(std::ceil(bottom - 0.25));
    const int y1 = static_cast<int>(std::floor(top - 0.75)) + 1;
    // A cover too thin to contain such a pixel hides nothing that can be relied on.
    if (x1 <= x0 || y1 <= y0) return false;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
    return true;
}

LayerGradient* LayerGradient::create() {
    return FinishLayer(new (std::nothrow) LayerGradient(), [](LayerGradient* l) { return l->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return FinishLayer(new (std::nothrow) LayerGradient(), [&](LayerGradient* l) { return l->initWithColor(start, end); });
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

// The fields are set first because LayerColor::initWithColor already calls the gradient's
// updateColor. The layer's own opacity starts at 255 and the start alpha is kept in mStartOpacity,
// as updateColor multiplies the two: passing a start alpha of 128 in both places would give about
// 0.25 instead of 0.5.
bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    mEndColor = Color3B(end.r, end.g, end.b);
    mEndOpacity = end.a;
    mStartOpacity = start.a;
    mGradientVector = Vec2(0.0f, -1.0f);
    mCompressedInterpolation = true;
    const Size window = WindowSize();
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255), window.width, window.height);
}

void LayerGradient::setEndColor(const Color3B& color) {
    mEndColor = color;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector) {
    mGradientVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    mCompressedInterpolation = compressed;
    updateColor();
}

// The start colour is the layer's displayed colour, so recolouring the node changes that end
// alone. Each corner gets a share f of the start colour, from how far it lies along the gradient
// vector.
void LayerGradient::updateColor() {
    LayerColor::updateColor();
    const float h = std::sqrt(mGradientVector.x * mGradientVector.x + mGradientVector.y * mGradientVector.y);
    // A vector without length has no direction; the flat colour set by the base call stays, and
    // the division below is avoided.
    if (h == 0.0f) return;
    float ux = mGradientVector.x / h, uy = mGradientVector.y / h;
    if (mCompressedInterpolation) {
        // Lengthens the vector until |ux| + |uy| is the square root of 2, so that the colours
        // reach their full ends at the corners. For (0, -1) uy becomes -1.414 and the shares are 0
        // at the bottom and 1 at the top; unstretched they would be about 0.146 and 0.854.
        const float stretch = 1.4142135f / (std::fabs(ux) + std::fabs(uy));
        ux *= stretch, uy *= stretch;
    }
    // The node's opacity scales both ends, so fading the layer keeps the proportion between the
    // two alphas.
    const float o = mDisplayedOpacity / 255.0f;
    const Color4F S(mDisplayedColor.r / 255.0f, mDisplayedColor.g / 255.0f, mDisplayedColor.b / 255.0f,
                    mStartOpacity * o / 255.0f);
    const Color4F E(mEndColor.r / 255.0f, mEndColor.g / 255.0f, mEndColor.b / 255.0f, mEndOpacity * o / 255.0f);
    const float c = 1.4142135f;
    const float f[4] = {(c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c), (c - ux - uy) / (2 * c)};
    for (int i = 0; i < 4; ++i) {
        // A share of 1 gives the start colour and 0 the end colour. For the vector (1, 1) the
        // shares are 1, 0.5, 0.5 and 0: start at the bottom left, end at the top right.
        mCornerColors[i] = Color4F(E.r + (S.r - E.r) * f[i], E.g + (S.g - E.g) * f[i], E.b + (S.b - E.b) * f[i],
                                   E.a + (S.a - E.a) * f[i]);
    }
}

kelvstl::string LayerGradient::getDescription() const {
    return StringUtils::format("<LayerGradient | Tag = %d>", mTag);
}

} // namespace palo2d
