/*
 * Creates off-screen GL targets, draws into them through frame buffers, and tests boxes against a
 * camera's view volume. Targets and frame buffers are reference counted, and the create functions
 * hand them out autoreleased. Attaching a target only stores and retains it; the GL attachment
 * happens at the next applyFBO, which also remembers the earlier binding for restoreFBO. Each
 * frame buffer registers itself in a shared live set on construction and leaves it on destruction,
 * and clearAllFBOs walks that set. Plane and Frustum use no GL: initFrustum turns a matrix into
 * planes, which isOutOfFrustum then tests.
 */
#include "palo/renderer/FrameBuffer.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Mat4.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace palo2d {

namespace experimental {

namespace {

// Every live frame buffer, and the default one among them.
std::set<FrameBuffer*>& LiveFrameBuffers() {
    // Built on the first call, so the set exists before the first constructor inserts into it.
    static std::set<FrameBuffer*> frameBuffers;
    return frameBuffers;
}

// Holds no reference of its own: the destructor resets it, so it never points at a deleted frame
// buffer.
FrameBuffer* gDefaultFBO = nullptr;

bool HasGlExtension(const char* name) {
    // glGetString answers null on failure, for instance with no current context; that counts as
    // the extension being absent.
    const auto* extensions = reinterpret_cast<const char*>(Zazi::palo2dx::glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name) != nullptr;
}

// Binds a new render buffer with storage of this format and size; its name, or 0.
uint32_t MakeRenderBuffer(GLenum format, uint32_t width, uint32_t height) {
    // The caller's render buffer binding is saved here and put back after the storage is set, so
    // making a target does not disturb GL state in use elsewhere.
    GLint previous = 0;
    Zazi::palo2dx::glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    GLuint name = 0;
    Zazi::palo2dx::glGenRenderbuffers(1, &name);
    if (name == 0) return 0;
    Zazi::palo2dx::glBindRenderbuffer(GL_RENDERBUFFER, name);
    Zazi::palo2dx::glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width),
                                         static_cast<GLsizei>(height));
    Zazi::palo2dx::glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    return name;
}

// Shared ending of the create functions. A failed init drops the creation reference, so the
// destructor frees whatever init had already made; callers therefore need no cleanup of their own.
// A null object, from a failed allocation, passes through as null.
template <typename T>
T* Autoreleased(T* object, bool made) {
    if (!object) return nullptr;
    if (!made) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace

// ---- Render targets -----------------------------------------------------------------------

RenderTargetBase::~RenderTargetBase() {
    // This gives up only the target's own reference; a texture that something else has retained
    // outlives the target.
    if (mTexture) mTexture->release();
    if (mBuffer) Zazi::palo2dx::glDeleteRenderbuffers(1, &mBuffer);
}

RenderTarget* RenderTarget::create(uint32_t width, uint32_t height, palo2d::Texture2D::PixelFormat format) {
    auto* target = new (std::nothrow) RenderTarget();
    return Autoreleased(target, target && target->init(width, height, format));
}

bool RenderTarget::init(uint32_t width, uint32_t height, palo2d::Texture2D::PixelFormat format) {
    using Format = palo2d::Texture2D::PixelFormat;
    if (width == 0 || height == 0) return false;
    // Only these colour formats are accepted; the check comes before anything is allocated, so a
    // refusal leaves the target empty.
    if (format != Format::RGBA8888 && format != Format::RGB888 && format != Format::RGB565 &&
        format != Format::RGBA4444 && format != Format::RGB5A1) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    // Zeros rather than no data: the first frame before anything is drawn shows nothing.
    const size_t bytes = static_cast<size_t>(width) * height *
                         static_cast<size_t>(palo2d::Texture2D::getBitsPerPixelForFormat(format)) / 8;
    // Sized from the format's bits per pixel: 100 x 50 at 16 bits is 5000 x 16 / 8 = 10000 bytes.
    // The buffer is temporary and goes when init returns.
    std::vector<unsigned char> zeros(bytes, 0);
    mTexture = new (std::nothrow) palo2d::Texture2D();
    if (!mTexture) return false;
    // If this fails, mTexture stays set and the destructor releases it once create drops the
    // target.
    return mTexture->initWithData(zeros.data(), static_cast<ssize_t>(bytes), format, static_cast<int>(width),
                                  static_cast<int>(height), Size(static_cast<float>(width), static_cast<float>(height)));
}

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(uint32_t width, uint32_t height) {
    auto* target = new (std::nothrow) RenderTargetRenderBuffer();
    return Autoreleased(target, target && target->init(width, height));
}

bool RenderTargetRenderBuffer::init(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return false;
    mWidth = width;
    mHeight = height;
    // GL_RGBA4 is among the colour formats that core GL ES 2 guarantees for render buffers, so no
    // extension check is needed.
    mBuffer = MakeRenderBuffer(GL_RGBA4, width, height);
    return mBuffer != 0;
}

RenderTargetDepthStencil* RenderTargetDepthStencil::create(uint32_t width, uint32_t height) {
    auto* target = new (std::nothrow) RenderTargetDepthStencil();
    return Autoreleased(target, target && target->init(width, height));
}

bool RenderTargetDepthStencil::init(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return false;
    mWidth = width;
    mHeight = height;
    // GL ES 2 itself has no format that holds both; without the packed one the stencil
    // attachment stays empty rather than naming a buffer that has no stencil bits.
    mHasStencil = HasGlExtension("GL_OES_packed_depth_stencil");
    // With the extension, 24 bits of depth and 8 of stencil share one buffer; otherwise it holds
    // 16 bits of depth. mHasStencil must be set first because it picks the format here and later
    // tells applyFBO whether to attach the stencil.
    mBuffer = MakeRenderBuffer(mHasStencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, width, height);
    return mBuffer != 0;
}

// ---- Frame buffer -------------------------------------------------------------------------

FrameBuffer::FrameBuffer() { LiveFrameBuffers().insert(this); }

FrameBuffer::~FrameBuffer() {
    // The attach functions retained these, so each is released once here.
    if (mRenderTarget) mRenderTarget->release();
    if (mDepthStencilTarget) mDepthStencilTarget->release();
    // The default one is the platform's: it is not ours to delete.
    if (!mIsDefault && mFbo) Zazi::palo2dx::glDeleteFramebuffers(1, &mFbo);
    mFbo = 0;
    LiveFrameBuffers().erase(this);
    if (gDefaultFBO == this) gDefaultFBO = nullptr;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view) {
    // A null view still answers an existing default frame buffer; it only prevents making one.
    if (gDefaultFBO || !view) return gDefaultFBO;
    auto* frameBuffer = new (std::nothrow) FrameBuffer();
    if (!frameBuffer) return nullptr;
    // The platform's frame buffer need not be name 0, so the name is read from the current
    // binding. This must run while the platform's own frame buffer is bound, since whatever is
    // bound is recorded as the default. Its width and height stay 0.
    GLint bound = 0;
    Zazi::palo2dx::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    frameBuffer->mFbo = static_cast<uint32_t>(bound);
    frameBuffer->mIsDefault = true;
    frameBuffer->autorelease();
    gDefaultFBO = frameBuffer;
    return gDefaultFBO;
}

FrameBuffer* FrameBuffer::create(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return nullptr;
    auto* frameBuffer = new (std::nothrow) FrameBuffer();
    if (!frameBuffer) return nullptr;
    Zazi::palo2dx::glGenFramebuffers(1, &frameBuffer->mFbo);
    frameBuffer->mWidth = width;
    frameBuffer->mHeight = height;
    // Without a GL name the object is released, and its destructor takes it out of the live set
    // again.
    return Autoreleased(frameBuffer, frameBuffer->mFbo != 0);
}

void FrameBuffer::clearAllFBOs() {
    // Each clearFBO restores the binding it found, so the set's order does not matter. Nothing in
    // the loop may create or destroy a frame buffer, since that would change the set being walked.
    for (FrameBuffer* frameBuffer : LiveFrameBuffers()) frameBuffer->clearFBO();
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget) {
    // The default frame buffer ignores targets, as its attachments belong to the platform.
    // Attaching the current target again changes nothing and costs no GL work.
    if (mIsDefault || renderTarget == mRenderTarget) return;
    if (renderTarget) renderTarget->retain();
    if (mRenderTarget) mRenderTarget->release();
    mRenderTarget = renderTarget;
    // No GL call is made here, so this works whichever frame buffer is bound. If this one is
    // already bound, the new target takes effect only at the next applyFBO.
    mAttachmentsStale = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* depthStencilTarget) {
    if (mIsDefault || depthStencilTarget == mDepthStencilTarget) return;
    if (depthStencilTarget) depthStencilTarget->retain();
    if (mDepthStencilTarget) mDepthStencilTarget->release();
    mDepthStencilTarget = depthStencilTarget;
    mAttachmentsStale = true;
}

void FrameBuffer::applyFBO() {
    GLint previous = 0;
    Zazi::palo2dx::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // There is one slot, not a stack: each applyFBO overwrites it, so pair every apply with a
    // restore before applying the same frame buffer again.
    mPreviousFBO = static_cast<uint32_t>(previous);
    Zazi::palo2dx::glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    if (mAttachmentsStale && !mIsDefault) {
        if (mRenderTarget && mRenderTarget->getType() == RenderTargetBase::Type::Texture2D) {
            palo2d::Texture2D* texture = mRenderTarget->getTexture();
            Zazi::palo2dx::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                                  texture ? texture->getName() : 0u, 0);
        } else {
            // Also taken with no target: render buffer 0 detaches whatever was at the attachment
            // point, including a texture from an earlier apply.
            Zazi::palo2dx::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                                     mRenderTarget ? mRenderTarget->getBuffer() : 0u);
        }
        const uint32_t depth = mDepthStencilTarget ? mDepthStencilTarget->getBuffer() : 0u;
        // One packed buffer serves both points, so its name is attached twice. A depth-only buffer
        // gives 0 here, which leaves the stencil point empty.
        const uint32_t stencil = mDepthStencilTarget && mDepthStencilTarget->hasStencil() ? depth : 0u;
        Zazi::palo2dx::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        Zazi::palo2dx::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        mAttachmentsStale = false;
    }
    Zazi::palo2dx::glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void FrameBuffer::restoreFBO() { Zazi::palo2dx::glBindFramebuffer(GL_FRAMEBUFFER, mPreviousFBO); }

void FrameBuffer::clearFBO() {
    applyFBO();
    // The clear values stay set in GL afterwards; only the depth mask and the frame buffer binding
    // are put back.
    Zazi::palo2dx::glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a);
    Zazi::palo2dx::glClearDepthf(mClearDepth);
    Zazi::palo2dx::glClearStencil(mClearStencil);
    // The depth mask gates the clear as it gates drawing, and the renderer turns depth writes
    // off right before every frame's clear: without them on, last frame's depth would stay and
    // hide what is drawn next.
    GLboolean depthWrite = GL_TRUE;
    Zazi::palo2dx::glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    if (depthWrite == GL_FALSE) Zazi::palo2dx::glDepthMask(GL_TRUE);
    Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (depthWrite == GL_FALSE) Zazi::palo2dx::glDepthMask(GL_FALSE);
    restoreFBO();
}

} // namespace experimental

// ---- Plane and frustum --------------------------------------------------------------------

void Plane::initPlane(const Vec3& normal, float dist) {
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A zero normal cannot be scaled to unit length; returning here avoids dividing by zero.
    if (length == 0.0f) {
        mNormal = normal;
        mDist = dist;
        return;
    }
    mNormal = Vec3(normal.x / length, normal.y / length, normal.z / length);
    // Scaling both parts alike keeps the plane where it was: normal (0, 0, 2) with distance 6
    // becomes (0, 0, 1) with 3, and a point at z = 5 then measures 2 in front.
    mDist = dist / length;
}

float Plane::dist2Plane(const Vec3& point) const {
    return mNormal.x * point.x + mNormal.y * point.y + mNormal.z * point.z - mDist;
}

PointSide Plane::getSide(const Vec3& point) const {
    // The comparison is exact, with no tolerance: a point counts as in the plane only when the
    // distance comes out as 0.
    const float d = dist2Plane(point);
    if (d > 0.0f) return PointSide::FRONT_PLANE;
    if (d < 0.0f) return PointSide::BEHIND_PLANE;
    return PointSide::IN_PLANE;
}

bool Frustum::initFrustum(const Mat4& viewProjection) {
    mInitialized = true;
    const float* m = viewProjection.m;
    // Rows of the matrix added to or taken from its last row; the normal is negated so that the
    // inside lies behind every plane.
    const auto plane = [m](int row, float sign) {
        // The matrix is column-major, so one row's entries lie four apart. With the identity
        // matrix, row 0 and sign 1 give normal (-1, 0, 0) and distance 1; a point at x = -2
        // measures 2 - 1 = 1, in front and so outside the left edge.
        return Plane(Vec3(-(m[3] + sign * m[row]), -(m[7] + sign * m[row + 4]), -(m[11] + sign * m[row + 8])),
                     m[15] + sign * m[row + 12]);
    };
    mPlanes[0] = plane(0, 1.0f);
    mPlanes[1] = plane(0, -1.0f);
    mPlanes[2] = plane(1, 1.0f);
    mPlanes[3] = plane(1, -1.0f);
    // The near and far planes must stay last: isOutOfFrustum drops them by stopping after the
    // first four.
    mPlanes[4] = plane(2, 1.0f);
    mPlanes[5] = plane(2, -1.0f);
    return true;
}

bool Frustum::isOutOfFrustum(const Vec3& boxMin, const Vec3& boxMax) const {
    // Before initFrustum nothing is culled, since the planes hold only their default values.
    if (!mInitialized) return false;
    const int planes = mClipZ ? 6 : 4;
    for (int i = 0; i < planes; ++i) {
        const Vec3& normal = mPlanes[i].getNormal();
        // The corner deepest behind the plane: if even that one is in front, the whole box is.
        const Vec3 point(normal.x < 0.0f ? boxMax.x : boxMin.x, normal.y < 0.0f ? boxMax.y : boxMin.y,
                         normal.z < 0.0f ? boxMax.z : boxMin.z);
        // With the identity matrix, a box from x = 2 to 3 is tested against the right plane at its
        // corner x = 2, which measures 1 in front, so it is out. A box starting at exactly x = 1
        // measures 0 and is kept.
        if (mPlanes[i].getSide(point) == PointSide::FRONT_PLANE) return true;
    }
    // False does not prove the box visible: one beyond a corner of the frustum, yet not wholly in
    // front of any single plane, also ends here. Culling on this result may keep such a box.
    return false;
}

} // namespace palo2d
