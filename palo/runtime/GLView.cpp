/*
 * Maps a design area onto the host's frame and turns platform touches into touch events in design
 * points. The frame size has to be set before the design size, because the scales and the viewport
 * rectangle are computed from both, and the point conversions for viewport, scissor and touches
 * then read those results. A touch takes a slot when it begins, is found again by its identifier
 * while it moves, and gives the slot back when it ends or is cancelled. Each batch of touches goes
 * out as at most one event through the director's dispatcher.
 */
#include "palo/runtime/GLView.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/PLKeyboardDispatcher.h"
#include "palo/runtime/SceneGraphBridge.h"
#include "palo/runtime/Touch.h"
#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

namespace palo2d {

namespace {

// The touch slots of the process, shared by every view: which platform identifier holds which
// slot, the slot's touch from its began to its end, and a bit per slot in use.
struct TouchSlots {
    // Holds an identifier only from its began to its end or cancel; an entry here, its pointer in
    // touches and its bit in usedBits are set and cleared together.
    std::map<intptr_t, int> idToSlot;
    Touch* touches[EventTouch::MAX_TOUCHES] = {};
    unsigned int usedBits = 0;

    // The lowest free slot, now taken; -1 when all are in use.
    int take() {
        for (int slot = 0; slot < EventTouch::MAX_TOUCHES; ++slot) {
            if ((usedBits & (1u << slot)) == 0) {
                usedBits |= 1u << slot;
                return slot;
            }
        }
        return -1;
    }
    void free(int slot) { usedBits &= ~(1u << slot); }
};

TouchSlots& Slots() {
    static TouchSlots slots;
    return slots;
}

// The callers pass an event from their own stack, so the pointer is good only during the dispatch.
// Without a director or a dispatcher the event reaches nobody, though the touches have been
// updated by then.
void DispatchTouchEvent(EventTouch* event) {
    Director* director = Director::peekInstance();
    if (director && director->getEventDispatcher()) director->getEventDispatcher()->dispatchEvent(event);
}

} // namespace

// Under NO_BORDER a frame of 1920 x 1080 and a design of 960 x 640 give scales 2 and 1.6875; the
// larger, 2, is used on both axes, so 960 x 540 design points are visible.
Size GLView::getVisibleSize() const {
    if (mResolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(mScreenSize.width / mScaleX, mScreenSize.height / mScaleY);
    }
    return mDesignResolutionSize;
}

// The cut is shared equally by the two opposite edges: with 540 of 640 points visible, the visible
// part starts at y = 50.
Vec2 GLView::getVisibleOffset() const {
    if (mResolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((mDesignResolutionSize.width - mScreenSize.width / mScaleX) / 2.0f,
                    (mDesignResolutionSize.height - mScreenSize.height / mScaleY) / 2.0f);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOffset(), getVisibleSize()); }

// The size given here may not be the one kept: under FIXED_HEIGHT and FIXED_WIDTH the update
// replaces one dimension, so read it back with getDesignResolutionSize.
void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    if (width == 0.0f || height == 0.0f) return;
    mDesignResolutionSize = Size(width, height);
    mResolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

// Needs both sizes positive, which also keeps the divisions valid. Otherwise it returns with the
// scales, viewport rectangle and director untouched, so a design size set before the frame size
// takes effect only when it is set again.
void GLView::updateDesignResolutionSize() {
    if (mScreenSize.width <= 0.0f || mScreenSize.height <= 0.0f || mDesignResolutionSize.width <= 0.0f ||
        mDesignResolutionSize.height <= 0.0f) {
        return;
    }
    mScaleX = mScreenSize.width / mDesignResolutionSize.width;
    mScaleY = mScreenSize.height / mDesignResolutionSize.height;
    switch (mResolutionPolicy) {
    case ResolutionPolicy::NO_BORDER: mScaleX = mScaleY = std::max(mScaleX, mScaleY); break;
    case ResolutionPolicy::SHOW_ALL: mScaleX = mScaleY = std::min(mScaleX, mScaleY); break;
    case ResolutionPolicy::FIXED_HEIGHT:
        mScaleX = mScaleY;
        // A 1920 x 1080 frame with a 960 x 640 design has scale 1.6875, and 1920 / 1.6875 = 1137.8
        // becomes 1138. Rounding up keeps the design area from falling short of the frame's edge.
        mDesignResolutionSize.width = std::ceil(mScreenSize.width / mScaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        mScaleY = mScaleX;
        mDesignResolutionSize.height = std::ceil(mScreenSize.height / mScaleY);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN: break;
    }
    // Computed after the switch, since the policy may have changed the scales or the design size.
    // With SHOW_ALL and the same sizes the viewport is 1620 x 1080 at x = 150, leaving equal
    // borders; with NO_BORDER it is 1920 x 1280 at y = -100, reaching past the frame.
    const float viewPortW = mDesignResolutionSize.width * mScaleX;
    const float viewPortH = mDesignResolutionSize.height * mScaleY;
    mViewPortRect.setRect((mScreenSize.width - viewPortW) / 2.0f, (mScreenSize.height - viewPortH) / 2.0f, viewPortW,
                          viewPortH);
    if (Director* director = Director::peekInstance()) director->onDesignResolutionChanged(mDesignResolutionSize);
    // The design area's part of the frame: outside it only the clears show.
    Zazi::palo2dx::glViewport(static_cast<GLint>(mViewPortRect.origin.x), static_cast<GLint>(mViewPortRect.origin.y),
                              static_cast<GLsizei>(mViewPortRect.size.width), static_cast<GLsizei>(mViewPortRect.size.height));
}

// Scales first and then shifts by the viewport origin, which is already in frame units. It makes
// no GL call itself, and without a scene graph bridge the request is dropped.
void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    if (SceneGraphBridge* sceneGraph = SceneGraphBridge::get()) {
        sceneGraph->setDefaultViewport(x * mScaleX + mViewPortRect.origin.x, y * mScaleY + mViewPortRect.origin.y,
                                       w * mScaleX, h * mScaleY);
    }
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    Zazi::palo2dx::glScissor(static_cast<GLint>(x * mScaleX + mViewPortRect.origin.x),
                             static_cast<GLint>(y * mScaleY + mViewPortRect.origin.y),
                             static_cast<GLsizei>(w * mScaleX), static_cast<GLsizei>(h * mScaleY));
}

bool GLView::isScissorEnabled() { return Zazi::palo2dx::glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Undoes the mapping of setScissorInPoints, but that call cut its values to whole pixels, so the
// result can be a little smaller: at scale 1.6875 a width of 100 is set as 168 pixels and reads
// back as about 99.6.
Rect GLView::getScissorRect() const {
    GLfloat box[4] = {};
    Zazi::palo2dx::glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - mViewPortRect.origin.x) / mScaleX, (box[1] - mViewPortRect.origin.y) / mScaleY,
                box[2] / mScaleX, box[3] / mScaleY);
}

void GLView::renderScene(Scene* scene, Renderer* renderer) {
    SceneGraphBridge* sceneGraph = SceneGraphBridge::get();
    if (scene && sceneGraph) sceneGraph->renderScene(scene, renderer, Mat4::IDENTITY, nullptr);
}

// An identifier that already holds a slot is skipped, so a repeated began neither moves the touch
// nor makes a second one. The slot table keeps the new touch's creation reference until
// handleTouchesOfEndOrCancel releases it.
void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    TouchSlots& slots = Slots();
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        if (slots.idToSlot.count(ids[i]) != 0) continue;
        const int slot = slots.take();
        // All fifteen slots are in use: the touch is dropped, as the host drops it.
        if (slot < 0) continue;
        auto* touch = new (std::nothrow) Touch();
        if (!touch) {
            // The slot was taken before the allocation, so it has to be given back here or it
            // would stay in use with no touch.
            slots.free(slot);
            continue;
        }
        slots.touches[slot] = touch;
        // The reverse of the viewport mapping: with origin (150, 0) and scale 1.6875, the frame
        // position (960, 540) becomes the design point (480, 320).
        touch->setTouchInfo(slot, (xs[i] - mViewPortRect.origin.x) / mScaleX, (ys[i] - mViewPortRect.origin.y) / mScaleY);
        slots.idToSlot.emplace(ids[i], slot);
        touchEvent.addTouch(touch);
    }
    if (touchEvent.getTouches().empty()) return;
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    DispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

// Updates the touch object made at began, so a listener sees the same pointer through the whole
// gesture. Either of fs and ms may be null, and its value is then 0 for every touch.
void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[], const float fs[],
                               const float ms[]) {
    TouchSlots& slots = Slots();
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        const auto found = slots.idToSlot.find(ids[i]);
        if (found == slots.idToSlot.end()) continue;
        Touch* touch = slots.touches[found->second];
        if (!touch) return;
        touch->setTouchInfo(found->second, (xs[i] - mViewPortRect.origin.x) / mScaleX,
                            (ys[i] - mViewPortRect.origin.y) / mScaleY, fs ? fs[i] : 0.0f, ms ? ms[i] : 0.0f);
        touchEvent.addTouch(touch);
    }
    if (touchEvent.getTouches().empty()) return;
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    DispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

// Slot, bit and identifier are freed before the event goes out, so a touch that begins inside a
// listener can already reuse them. The ended touches stay alive through the dispatch because their
// release comes last.
void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[],
                                        const float ys[]) {
    TouchSlots& slots = Slots();
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        const auto found = slots.idToSlot.find(ids[i]);
        if (found == slots.idToSlot.end()) continue;
        const int slot = found->second;
        Touch* touch = slots.touches[slot];
        if (!touch) return;
        touch->setTouchInfo(slot, (xs[i] - mViewPortRect.origin.x) / mScaleX, (ys[i] - mViewPortRect.origin.y) / mScaleY);
        touchEvent.addTouch(touch);
        slots.touches[slot] = nullptr;
        slots.free(slot);
        // Last use of the iterator, whose slot number was copied above. If the batch names the
        // same identifier again, it is no longer found and is skipped.
        slots.idToSlot.erase(found);
    }
    if (touchEvent.getTouches().empty()) return;
    touchEvent.setEventCode(static_cast<EventTouch::EventCode>(eventCode));
    DispatchTouchEvent(&touchEvent);
    // After the listeners: one that wants to keep a touch has retained it.
    for (Touch* touch : touchEvent.getTouches()) touch->release();
}

void GLViewImpl::setIMEKeyboardState(bool open) { PLKeyboardDispatcher::sharedKeyboardDispatcher()->setKeyboardOpen(open); }

// The caller has to retain the view to keep it beyond the current autorelease pool.
GLViewImpl* GLViewImpl::create(const kelvstl::string& viewName) {
    auto* view = new (std::nothrow) GLViewImpl();
    if (!view) return nullptr;
    view->setViewName(viewName);
    view->autorelease();
    return view;
}

// Sets the GL viewport at once instead of the cameras' default. The factor multiplies the origin
// as well as the scaled point, so both stay in the same pixel units; with retina factor 1 and zoom
// 1.0 it changes nothing.
void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h) {
    const float factor = static_cast<float>(mRetinaFactor) * mFrameZoomFactor;
    Zazi::palo2dx::glViewport(static_cast<GLint>(x * mScaleX * factor + mViewPortRect.origin.x * factor),
                              static_cast<GLint>(y * mScaleY * factor + mViewPortRect.origin.y * factor),
                              static_cast<GLsizei>(w * mScaleX * factor), static_cast<GLsizei>(h * mScaleY * factor));
}

void GLViewImpl::setScissorInPoints(float x, float y, float w, float h) {
    const float factor = static_cast<float>(mRetinaFactor) * mFrameZoomFactor;
    Zazi::palo2dx::glScissor(static_cast<GLint>(x * mScaleX * factor + mViewPortRect.origin.x * factor),
                             static_cast<GLint>(y * mScaleY * factor + mViewPortRect.origin.y * factor),
                             static_cast<GLsizei>(w * mScaleX * factor), static_cast<GLsizei>(h * mScaleY * factor));
}

} // namespace palo2d
