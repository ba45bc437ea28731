#pragma once
// The UI engine's picture of the drawing surface: the frame size the host gives, the design
// resolution screens are laid out in, and the scale and viewport that map one onto the other
// under a resolution policy; viewport and scissor calls in design points; and entry points that
// turn platform touches into touch events on up to 15 slots shared by the process. The
// platform's window, context and presentation belong to the host, so the view's own platform
// operations do nothing.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Renderer;
class Scene;

enum class ResolutionPolicy : int {
    // Each axis scaled on its own: the design area fills the frame, distorted.
    EXACT_FIT = 0,
    // One scale, the larger: the frame is filled and the design area cut at two edges.
    NO_BORDER = 1,
    // One scale, the smaller: the whole design area shows, with borders.
    SHOW_ALL = 2,
    // The height fits; the design width follows the frame.
    FIXED_HEIGHT = 3,
    // The width fits; the design height follows the frame.
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

class GLView : public Ref {
public:
    ~GLView() override = default;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents() { pollEvents(); }
    virtual void pollEvents() {}
    virtual const Size& getFrameSize() const { return mScreenSize; }
    // The frame size only: the scale and viewport follow at the next design resolution.
    virtual void setFrameSize(float width, float height) { mScreenSize = Size(width, height); }
    virtual void setFrameZoomFactor(float /*zoomFactor*/) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool /*isVisible*/) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float /*scaleFactor*/) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }
    virtual void* getNativeViewHandle() const { return nullptr; }
    // With no border the part of the design area the frame shows; otherwise the design area.
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOffset() const;
    virtual Rect getVisibleRect() const;
    // Ignored when a size is 0; stores the policy and updates the scale and viewport, the
    // director's window size and projection, and the GL viewport.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return mDesignResolutionSize; }
    // The cameras' default viewport for a rectangle in design points.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;
    virtual void setViewName(const kelvstl::string& viewname) { mViewName = viewname; }
    // Platform touches by identifier, at frame positions: new ones take the lowest free slot
    // (a sixteenth is dropped), unknown ones are ignored.
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[],
                                   const float fs[], const float ms[]);
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

    const kelvstl::string& getViewName() const { return mViewName; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return mResolutionPolicy; }
    const Rect& getViewPortRect() const { return mViewPortRect; }
    // The scene renders itself with the identity eye transform and no eye projection.
    void renderScene(Scene* scene, Renderer* renderer);

protected:
    GLView() = default;
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[], const float ys[]);

    Size mScreenSize;
    Size mDesignResolutionSize;
    Rect mViewPortRect;
    kelvstl::string mViewName;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    ResolutionPolicy mResolutionPolicy = ResolutionPolicy::UNKNOWN;
};

// The one concrete view: its platform operations are empty because the host owns the surface.
class GLViewImpl : public GLView {
public:
    // Autoreleased; null when allocation fails.
    static GLViewImpl* create(const kelvstl::string& viewName);

    // Releases the view.
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    // The host presents the frame.
    void swapBuffers() override {}
    // Shows or hides the platform's keyboard (the window's text input here), whose text and
    // news reach the text input dispatcher (PLKeyboardDispatcher).
    void setIMEKeyboardState(bool open) override;
    bool windowShouldClose() override { return true; }
    float getFrameZoomFactor() const override { return mFrameZoomFactor; }
    int getRetinaFactor() const override { return mRetinaFactor; }
    // The GL viewport, not the cameras'.
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;

protected:
    GLViewImpl() = default;

private:
    int mRetinaFactor = 1;
    float mFrameZoomFactor = 1.0f;
};

} // namespace palo2d
