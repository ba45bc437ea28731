#pragma once
// Frame buffers the UI engine draws into, with the render targets they draw to, the viewport
// rectangle of a camera and the view frustum cameras cull with. The default frame buffer records
// what the platform's view had bound; every live frame buffer is cleared with its own clear
// values at the start of every frame. Main thread only.
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec3.h"

#include <cstdint>

namespace palo2d {

class GLView;
class Mat4;

namespace experimental {

// What a frame buffer attaches: a texture or a render buffer of a size in pixels.
class RenderTargetBase : public Ref {
public:
    enum class Type : int32_t {
        RenderBuffer = 0,
        Texture2D = 1,
    };

    Type getType() const { return mType; }
    // The texture of a texture target; null for a render buffer.
    palo2d::Texture2D* getTexture() const { return mTexture; }
    // The GL render-buffer name; 0 for a texture target.
    uint32_t getBuffer() const { return mBuffer; }
    uint32_t getWidth() const { return mWidth; }
    uint32_t getHeight() const { return mHeight; }

protected:
    explicit RenderTargetBase(Type type) : mType(type) {}
    ~RenderTargetBase() override;

    Type mType;
    palo2d::Texture2D* mTexture = nullptr;
    uint32_t mBuffer = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

// A colour target whose pixels end in a texture that can be drawn afterwards.
class RenderTarget : public RenderTargetBase {
public:
    // RGBA8888, RGB888, RGB565, RGBA4444 or RGB5A1; none for another format, a size of 0 or a
    // texture that cannot be made (autoreleased).
    static RenderTarget* create(uint32_t width, uint32_t height,
                                palo2d::Texture2D::PixelFormat format = palo2d::Texture2D::PixelFormat::RGBA8888);

private:
    RenderTarget() : RenderTargetBase(Type::Texture2D) {}
    bool init(uint32_t width, uint32_t height, palo2d::Texture2D::PixelFormat format);
};

// A colour target kept in a GL render buffer (RGBA4444 bits).
class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    static RenderTargetRenderBuffer* create(uint32_t width, uint32_t height);

private:
    RenderTargetRenderBuffer() : RenderTargetBase(Type::RenderBuffer) {}
    bool init(uint32_t width, uint32_t height);
};

// Depth and stencil in one render buffer where GL packs them; depth alone where it cannot.
class RenderTargetDepthStencil : public RenderTargetBase {
public:
    static RenderTargetDepthStencil* create(uint32_t width, uint32_t height);
    bool hasStencil() const { return mHasStencil; }

private:
    RenderTargetDepthStencil() : RenderTargetBase(Type::RenderBuffer) {}
    bool init(uint32_t width, uint32_t height);

    bool mHasStencil = false;
};

class FrameBuffer : public Ref {
public:
    // Made (autoreleased) on the first call with a view: the frame buffer the platform had bound
    // then. Without a view none is made and none answered. Later calls answer the same one.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
    // A new GL frame buffer of this size for render targets (autoreleased); none when GL gives
    // no name or the size is 0.
    static FrameBuffer* create(uint32_t width, uint32_t height);
    // clearFBO of every live frame buffer: what clears the screen at the start of a frame.
    static void clearAllFBOs();

    // Binds this frame buffer (remembering the one bound before) and attaches targets changed
    // since the last apply.
    void applyFBO();
    // Binds the one bound before the last applyFBO.
    void restoreFBO();
    // Applies, clears colour, depth and stencil with this buffer's values, restores.
    void clearFBO();

    // Retained; a later apply attaches them. Null detaches.
    void attachRenderTarget(RenderTargetBase* renderTarget);
    void attachDepthStencilTarget(RenderTargetDepthStencil* depthStencilTarget);
    RenderTargetBase* getRenderTarget() const { return mRenderTarget; }
    RenderTargetDepthStencil* getDepthStencilTarget() const { return mDepthStencilTarget; }

    void setClearColor(const Color4F& colour) { mClearColor = colour; }
    void setClearDepth(float depth) { mClearDepth = depth; }
    void setClearStencil(int8_t stencil) { mClearStencil = stencil; }
    const Color4F& getClearColor() const { return mClearColor; }
    float getClearDepth() const { return mClearDepth; }
    int8_t getClearStencil() const { return mClearStencil; }

    bool isDefaultFBO() const { return mIsDefault; }
    // The GL frame buffer name; cameras order their passes by it.
    uint32_t getFID() const { return mFbo; }
    uint32_t getWidth() const { return mWidth; }
    uint32_t getHeight() const { return mHeight; }

private:
    FrameBuffer();
    ~FrameBuffer() override;

    uint32_t mFbo = 0;
    uint32_t mPreviousFBO = 0;
    bool mAttachmentsStale = true;
    Color4F mClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float mClearDepth = 1.0f;
    int8_t mClearStencil = 0;
    RenderTargetBase* mRenderTarget = nullptr;
    RenderTargetDepthStencil* mDepthStencilTarget = nullptr;
    bool mIsDefault = false;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

} // namespace experimental

// A camera's viewport: left, bottom, width and height.
struct Viewport {
    Viewport() = default;
    Viewport(float l, float b, float w, float h) : left(l), bottom(b), width(w), height(h) {}

    float left = 0.0f;
    float bottom = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// Side of a point against a plane.
enum class PointSide : int32_t {
    IN_PLANE = 0,
    FRONT_PLANE = 1,
    BEHIND_PLANE = 2,
};

class Plane {
public:
    Plane() = default;
    Plane(const Vec3& normal, float dist) { initPlane(normal, dist); }

    // The normal is made unit length and the distance divided by the same length; a zero normal
    // is kept as it is.
    void initPlane(const Vec3& normal, float dist);
    // Positive normal . point - dist is in front.
    PointSide getSide(const Vec3& point) const;
    float dist2Plane(const Vec3& point) const;

    const Vec3& getNormal() const { return mNormal; }
    float getDist() const { return mDist; }

private:
    Vec3 mNormal{0.0f, 0.0f, 1.0f};
    float mDist = 0.0f;
};

// The six clip planes of a view-projection matrix (left, right, bottom, top, near, far); a point
// inside lies behind every plane.
class Frustum {
public:
    // From the camera's view-projection matrix (column-major); always true.
    bool initFrustum(const Mat4& viewProjection);
    // Whether the axis-aligned box lies entirely outside one plane; false before initFrustum.
    // The near and far planes take part only with clip Z.
    bool isOutOfFrustum(const Vec3& boxMin, const Vec3& boxMax) const;

    void setClipZ(bool clipZ) { mClipZ = clipZ; }
    bool isClipZ() const { return mClipZ; }
    bool isInitialized() const { return mInitialized; }
    const Plane& getPlane(int index) const { return mPlanes[index]; }

private:
    Plane mPlanes[6];
    bool mClipZ = true;
    bool mInitialized = false;
};

} // namespace palo2d
