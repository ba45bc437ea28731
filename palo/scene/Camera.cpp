/*
 * Gives a camera node its projection, view and combined matrices, converts points between world
 * and screen, and fills the viewport behind the camera through a replaceable brush.
 * getViewProjectionMatrix is the hub of the matrix code: it compares the node's world transform
 * with the last one seen and refreshes the cached view when they differ. Where the target is a
 * frame buffer of the camera's own, applyFrameBuffer has to come before clearBackground, because
 * the brushes draw into whatever target and viewport GL has bound at that moment. A camera enters
 * its scene's camera list in onEnter and leaves it in onExit, and changes that affect its order
 * flag the scene. Brushes, textures and frame buffers are shared by reference count.
 */
#include "palo/scene/Camera.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureCube.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Vec4.h"
#include "palo/scene/Scene.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace palo2d {

Camera* Camera::sVisitingCamera = nullptr;
Viewport Camera::sDefaultViewport;

// ---- Background brushes -------------------------------------------------------------------

CameraBackgroundBrush::~CameraBackgroundBrush() {
    // Balances the retain made by the depth brush's quadState or the skybox's init; the state is
    // null when neither got that far.
    if (mGLProgramState) mGLProgramState->release();
}

// The plain brush leaves the target as it is, so earlier contents stay visible behind the camera's
// nodes.
void CameraBackgroundBrush::drawBackground(Camera* /*camera*/) {}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth) {
    // The brush joins the autorelease pool only once init has succeeded, which is why a failed one
    // can be deleted directly. The caller receives an autoreleased object and must retain it to
    // keep it, as the Camera constructor does.
    auto* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (!brush) return nullptr;
    brush->mDepth = depth;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->autorelease();
    return brush;
}

bool CameraBackgroundDepthBrush::init() {
    if (!GLProgramCache::getInstance()) return false;
    // Corners in the order top left, bottom left, top right, bottom right, which the indices in
    // drawBackground rely on. Their z stays 0 because the depth is handed to the program as a
    // uniform.
    const Vec3 positions[4] = {Vec3(-1, 1, 0), Vec3(-1, -1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0)};
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        mQuad[i].position = positions[i];
        mQuad[i].color[0] = 0;
        mQuad[i].color[1] = 0;
        mQuad[i].color[2] = 0;
        mQuad[i].color[3] = 1;
        mQuad[i].u = uvs[i][0];
        mQuad[i].v = uvs[i][1];
    }
    return true;
}

// Where depth and stencil share a buffer, a depth clear that must keep the stencil merges the new
// depth into every word of the viewport, a read and a write of each pixel; with the stencil
// cleared as well the words are only filled, several times cheaper on a software rasteriser. No
// draw of the camera's pass reads a stencil value left from before it: a clipping panel clears its
// own bit before it draws its mask, and the frame's clear gave every bit the clear value the
// stencil takes again here. Only where every bit is writable, so that nothing is kept by a mask.
namespace {

bool StencilGoesWithDepth() {
    namespace gl = Zazi::palo2dx;
    // Builds a mask of the stencil bits that exist and asks whether all of them are writable. With
    // 8 bits, all is (1 << 8) - 1 = 255: a write mask of 0xFFFFF covers it and gives true, while
    // 0x7F lacks the top bit and gives false. Without a stencil buffer there is nothing to clear
    // along with the depth.
    GLint bits = 0;
    gl::glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits <= 0) return false;
    GLint writable = 0;
    gl::glGetIntegerv(GL_STENCIL_WRITEMASK, &writable);
    // Shifting a 32-bit value by 32 is undefined in C++, so that width gets its full mask
    // directly.
    const uint32_t all = bits >= 32 ? ~0u : (1u << bits) - 1u;
    return (static_cast<uint32_t>(writable) & all) == all;
}

} // namespace

// The depth brush's quad covers the viewport exactly and writes only depth, at the window depth
// its NDC depth maps to: a depth clear limited to the viewport by the scissor box writes the same
// values without shading a fragment, which on a software rasteriser is a whole screen of fill a
// frame. Only where the quad would write nothing else and be cut by nothing but the viewport and
// the scissor (no colour, no stencil test, its depth inside the clip volume).
bool CameraBackgroundDepthBrush::clearDepthInViewport() {
    namespace gl = Zazi::palo2dx;
    // Returning false here has changed no GL state, so drawBackground can go on to draw the quad
    // instead.
    if (mClearColor || mDepth < -1.0f || mDepth > 1.0f || gl::glIsEnabled(GL_STENCIL_TEST) != GL_FALSE) return false;
    GLint viewport[4] = {};
    gl::glGetIntegerv(GL_VIEWPORT, viewport);
    // glClear ignores the viewport but obeys the scissor box, so the viewport becomes the box. A
    // scissor already in force still has to cut the clear, hence the intersection: viewport 0, 0,
    // 800, 600 with scissor 700, 500, 200, 200 gives right = min(800, 900) = 800 and top =
    // min(600, 700) = 600, a box of 100 by 100 at 700, 500.
    GLint box[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    const bool scissorWasOn = gl::glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GLint oldBox[4] = {};
    gl::glGetIntegerv(GL_SCISSOR_BOX, oldBox);
    if (scissorWasOn) {
        const GLint left = std::max(box[0], oldBox[0]);
        const GLint bottom = std::max(box[1], oldBox[1]);
        const GLint right = std::min(box[0] + box[2], oldBox[0] + oldBox[2]);
        const GLint top = std::min(box[1] + box[3], oldBox[1] + oldBox[3]);
        box[0] = left;
        box[1] = bottom;
        // Rectangles that do not meet give a negative difference. glScissor rejects a negative
        // size and would keep the old box, so the size stops at 0 and the clear touches nothing.
        box[2] = std::max(0, right - left);
        box[3] = std::max(0, top - bottom);
    }
    GLfloat range[2] = {0.0f, 1.0f};
    gl::glGetFloatv(GL_DEPTH_RANGE, range);
    GLfloat oldClearDepth = 1.0f;
    gl::glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldClearDepth);
    GLboolean oldDepthWrite = GL_TRUE;
    gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

    gl::glEnable(GL_SCISSOR_TEST);
    gl::glScissor(box[0], box[1], box[2], box[3]);
    // glClear obeys the depth write mask, so with writes off the clear would have no effect.
    gl::glDepthMask(GL_TRUE);
    // The same mapping GL applies to a vertex: NDC -1 to 1 becomes 0 to 1, then is stretched over
    // the depth range. With a range of 0.2 to 0.8, a depth of 0.5 becomes 0.75 and then 0.2 + 0.6
    // * 0.75 = 0.65.
    gl::glClearDepthf(range[0] + (range[1] - range[0]) * (mDepth * 0.5f + 0.5f));
    gl::glClear(GL_DEPTH_BUFFER_BIT | (StencilGoesWithDepth() ? GL_STENCIL_BUFFER_BIT : 0u));

    // Everything changed above goes back to the values read from GL, so the caller's scissor,
    // depth mask and clear depth survive the call.
    gl::glClearDepthf(oldClearDepth);
    gl::glDepthMask(oldDepthWrite);
    gl::glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
    if (!scissorWasOn) gl::glDisable(GL_SCISSOR_TEST);
    return true;
}


// The quad's program is built the first time the quad is drawn: where the clear does it, as it
// does for the scenes' own cameras, no program is linked for the brush at all.
bool CameraBackgroundDepthBrush::quadState() {
    // A failure is not remembered: the next draw that needs the quad tries again. The retain below
    // keeps the state for the life of the brush, and the base destructor gives it back.
    if (mGLProgramState) return true;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_CAMERA_CLEAR) : nullptr;
    GLProgramState* state = program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    if (!state) return false;
    state->retain();
    mGLProgramState = state;
    return true;
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/) {
    namespace gl = Zazi::palo2dx;
    // The order matters: the clear is tried first, and quadState, which may build the program,
    // runs only when the clear has declined. If both fail, nothing is drawn.
    if (clearDepthInViewport() || !quadState()) return;
    const GLboolean colour = mClearColor ? GL_TRUE : GL_FALSE;
    // The quad reaches the colour buffer only when mClearColor asks for it, and never the stencil.
    gl::glColorMask(colour, colour, colour, colour);
    gl::glStencilMask(0);

    const bool depthTestWasOn = gl::glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    GLint oldDepthFunc = GL_LESS;
    gl::glGetIntegerv(GL_DEPTH_FUNC, &oldDepthFunc);
    GLboolean oldDepthWrite = GL_TRUE;
    gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

    // GL writes no depth while the depth test is disabled, even with the mask on. The test is
    // therefore enabled, with GL_ALWAYS so that whatever depth is already stored cannot reject the
    // quad.
    gl::glDepthMask(GL_TRUE);
    gl::glEnable(GL_DEPTH_TEST);
    gl::glDepthFunc(GL_ALWAYS);

    mGLProgramState->setUniformFloat("depth", mDepth);
    mGLProgramState->apply(Mat4::IDENTITY);

    // With no vertex array and no array buffer bound, the attribute pointers below are plain
    // memory addresses into mQuad. A buffer left bound would turn them into offsets within it.
    GL::bindVAO(0);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const char* base = reinterpret_cast<const char*>(mQuad);
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              base + offsetof(QuadVertex, position));
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              base + offsetof(QuadVertex, color));
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              base + offsetof(QuadVertex, u));
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Two triangles, top left, bottom left, top right and then bottom right, top right, bottom
    // left, both counter-clockwise. The element buffer is unbound above so that this array is read
    // from memory.
    static const GLushort kIndices[6] = {0, 1, 2, 3, 2, 1};
    gl::glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);

    // Depth test, function and write mask return to what was read before the draw; the vertex
    // array and both buffer bindings stay at 0.
    if (!depthTestWasOn) gl::glDisable(GL_DEPTH_TEST);
    gl::glDepthFunc(static_cast<GLenum>(oldDepthFunc));
    if (!oldDepthWrite) gl::glDepthMask(GL_FALSE);
    // Every stencil bit writable again, as the frame's clear expects.
    gl::glStencilMask(0xFFFFF);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundBrush::createSkyboxBrush(
    const kelvstl::string& positiveX, const kelvstl::string& negativeX, const kelvstl::string& positiveY,
    const kelvstl::string& negativeY, const kelvstl::string& positiveZ, const kelvstl::string& negativeZ) {
    return CameraBackgroundSkyBoxBrush::create(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(
    const kelvstl::string& positiveX, const kelvstl::string& negativeX, const kelvstl::string& positiveY,
    const kelvstl::string& negativeY, const kelvstl::string& positiveZ, const kelvstl::string& negativeZ) {
    TextureCube* texture = TextureCube::create(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
    if (!texture) return nullptr;
    texture->setTexParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    auto* brush = new (std::nothrow) CameraBackgroundSkyBoxBrush();
    if (!brush) return nullptr;
    // init must come before setTexture: it creates the program state that setTexture stores the
    // cube map in. The other way round, the u_Env uniform would not be set.
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->setTexture(texture);
    brush->autorelease();
    return brush;
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush() {
    namespace gl = Zazi::palo2dx;
    // Deleting buffers needs the GL context that made them to be current. The program state is
    // released afterwards by the base destructor.
    if (mTexture) mTexture->release();
    if (mVertexBuffer) gl::glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer) gl::glDeleteBuffers(1, &mIndexBuffer);
}

bool CameraBackgroundSkyBoxBrush::init() {
    namespace gl = Zazi::palo2dx;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_3D_SKYBOX) : nullptr;
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    if (!state) return false;
    // The program and state are obtained before anything old is given up, so a failed repeat of
    // init leaves the brush as it was. A successful repeat replaces the state and both buffers,
    // and setTexture must then be called again because the new state has no u_Env yet.
    state->retain();
    if (mGLProgramState) mGLProgramState->release();
    mGLProgramState = state;
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 12, nullptr);

    if (mVertexBuffer) gl::glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer) gl::glDeleteBuffers(1, &mIndexBuffer);
    mVertexBuffer = 0;
    mIndexBuffer = 0;
    static const float kCorners[8][3] = {{1, -1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},
                                         {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}};
    // Twelve triangles, two for each face, wound so that their normals point into the box. The
    // first, corners 2, 1, 0, has edges (2, 0, 0) and (0, -2, 0), whose cross product (0, 0, -4)
    // points from the z = 1 face towards the centre. drawBackground culls back faces, so reversing
    // the winding would change which sides are drawn.
    static const uint8_t kIndices[36] = {2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
                                         7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7};
    gl::glGenBuffers(1, &mVertexBuffer);
    gl::glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl::glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glGenBuffers(1, &mIndexBuffer);
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    gl::glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture) {
    // Retaining before releasing matters when the same texture is set again: released first, its
    // last reference could go and the object with it.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
    if (mGLProgramState) mGLProgramState->setUniformTexture("u_Env", texture);
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera) {
    namespace gl = Zazi::palo2dx;
    if (!mActived || !camera || !mGLProgramState) return;
    Mat4 rotation = camera->getNodeToWorldTransform();
    // Elements 12 to 14 hold the translation of the column-major matrix. Without them the box
    // turns with the camera but does not shift with its position, so the sky looks infinitely far
    // away.
    rotation.m[12] = 0.0f;
    rotation.m[13] = 0.0f;
    rotation.m[14] = 0.0f;
    mGLProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    mGLProgramState->setUniformMat4("u_cameraRot", rotation);
    mGLProgramState->apply(Mat4::IDENTITY);

    // Each change is mirrored into the render state's record of GL, so later blocks stay true.
    RenderState::StateBlock* record = RenderState::StateBlock::getDefaultState();
    gl::glEnable(GL_DEPTH_TEST);
    gl::glDepthMask(GL_TRUE);
    gl::glDepthFunc(GL_ALWAYS);
    gl::glEnable(GL_CULL_FACE);
    gl::glCullFace(GL_BACK);
    gl::glDisable(GL_BLEND);
    if (record) {
        record->setDepthTest(true);
        record->setDepthWrite(true);
        record->setDepthFunction(GL_ALWAYS);
        record->setCullFace(true);
        record->setCullFaceSide(GL_BACK);
        record->setBlend(false);
    }

    gl::glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    // Both buffers are bound here, so the null pointers in this call and the next mean offset 0
    // within them. The stride of 12 is three 4-byte floats, and the index type must match the
    // uint8_t array uploaded in init.
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl::glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    if (Director* director = Director::peekInstance()) {
        if (Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            // Counts the eight distinct corners, not the 36 indices.
            renderer->addDrawnVertices(8);
        }
    }
}

// ---- Camera -------------------------------------------------------------------------------

Camera::Camera() {
    // Depth 1 is the far end of the clip volume, so by default the brush resets the viewport to
    // the farthest depth. The brush arrives autoreleased and needs the retain. If it cannot be
    // made, the camera works without one and clearBackground does nothing.
    if (CameraBackgroundBrush* brush = CameraBackgroundBrush::createDepthBrush(1.0f)) {
        brush->retain();
        mBackgroundBrush = brush;
    }
}

Camera::~Camera() {
    if (mFrameBuffer) mFrameBuffer->release();
    if (mBackgroundBrush) mBackgroundBrush->release();
}

Camera* Camera::create() {
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->initDefault();
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->mFieldOfView = fieldOfView;
    camera->mAspectRatio = aspectRatio;
    camera->mNearPlane = nearPlane;
    camera->mFarPlane = farPlane;
    // Takes everything from the arguments and leaves the node's position and rotation alone,
    // unlike initDefault, which also places the camera.
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &camera->mProjection);
    camera->mViewProjectionStale = true;
    camera->mFrustumStale = true;
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera() {
    Director* director = Director::peekInstance();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size& size = director->getWinSize();
    switch (director->getProjection()) {
    case Director::Projection::_3D: {
        // The camera stands zEye in front of the centre of the z = 0 plane. For a window 640 high,
        // a zEye of about 554 would make the 60 degree view span 2 * 554 * tan(30) = 640 units
        // there, one unit to a window point, and put the far plane at 554 + 320 = 874, which is
        // 320 behind that plane.
        const float zEye = director->getZEye();
        mFieldOfView = 60.0f;
        mAspectRatio = size.width / size.height;
        mNearPlane = 10.0f;
        mFarPlane = zEye + size.height / 2.0f;
        Mat4::createPerspective(mFieldOfView, mAspectRatio, mNearPlane, mFarPlane, &mProjection);
        mViewProjectionStale = true;
        mFrustumStale = true;
        // The position must be set before lookAt, which derives the viewing direction from it.
        setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zEye));
        lookAt(Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
        break;
    }
    case Director::Projection::_2D:
        mZoomX = size.width;
        mZoomY = size.height;
        mNearPlane = -1024.0f;
        mFarPlane = 1024.0f;
        // One world unit equals one window unit with the origin at the bottom left, so the camera
        // needs neither offset nor rotation.
        Mat4::createOrthographicOffCenter(0.0f, mZoomX, 0.0f, mZoomY, mNearPlane, mFarPlane, &mProjection);
        mViewProjectionStale = true;
        mFrustumStale = true;
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
        break;
    default:
        break;
    }
    return true;
}

const Mat4& Camera::getViewMatrix() {
    // Called for its side effect: it brings mView up to date with the node's transform.
    getViewProjectionMatrix();
    return mView;
}

const Mat4& Camera::getViewProjectionMatrix() {
    const Mat4 world = getNodeToWorldTransform();
    // The world transform is fetched on each call, so a move of a parent node is noticed as well.
    // The comparison is by bytes: 0 and -0 count as different, which costs one needless inversion
    // but never leaves an old view in place.
    if (std::memcmp(world.m, mViewInverse.m, sizeof(world.m)) != 0) {
        mViewProjectionStale = true;
        mFrustumStale = true;
        mViewInverse = world;
        mView = world.getInversed();
    }
    if (mViewProjectionStale) {
        mViewProjectionStale = false;
        Mat4::multiply(mProjection, mView, &mViewProjection);
    }
    return mViewProjection;
}

void Camera::setAdditionalProjection(const Mat4& matrix) {
    Mat4 projection;
    Mat4::multiply(matrix, mProjection, &projection);
    mProjection = projection;
    getViewProjectionMatrix();
}

Vec2 Camera::projectGL(const Vec3& worldPoint) {
    const Size& size = Director::getInstance()->getWinSize();
    Vec4 clip(worldPoint.x, worldPoint.y, worldPoint.z, 1.0f);
    getViewProjectionMatrix().transformVector(&clip);
    // A point in the camera's own plane has no place on the screen; it stays at the centre.
    if (clip.w == 0.0f) return Vec2(size.width * 0.5f, size.height * 0.5f);
    // Dividing by w gives NDC from -1 to 1, which is then scaled to the window. In a window 800
    // wide, an NDC x of 0.5 becomes 1.5 * 0.5 * 800 = 600.
    return Vec2((clip.x / clip.w + 1.0f) * 0.5f * size.width, (clip.y / clip.w + 1.0f) * 0.5f * size.height);
}

void Camera::unprojectGL(const Size& size, const Vec3* screenPoint, Vec3* out) {
    // With a missing pointer or an empty size the output keeps its earlier value, so callers
    // should initialise it.
    if (!screenPoint || !out || size.width == 0.0f || size.height == 0.0f) return;
    // The inverse of the mapping in projectGL, with z taken as window depth from 0 at the near
    // plane to 1 at the far plane. For 800 by 600, the point (400, 600, 0.5) becomes the NDC point
    // (0, 1, 0).
    Vec4 ndc(screenPoint->x / size.width * 2.0f - 1.0f, screenPoint->y / size.height * 2.0f - 1.0f,
             screenPoint->z * 2.0f - 1.0f, 1.0f);
    getViewProjectionMatrix().getInversed().transformVector(&ndc);
    if (ndc.w != 0.0f) {
        ndc.x /= ndc.w;
        ndc.y /= ndc.w;
        ndc.z /= ndc.w;
    }
    *out = Vec3(ndc.x, ndc.y, ndc.z);
}

Vec3 Camera::unprojectGL(const Vec3& screenPoint) {
    Vec3 out;
    unprojectGL(Director::getInstance()->getWinSize(), &screenPoint, &out);
    return out;
}

bool Camera::isVisibleInFrustum(const Vec3& boxMin, const Vec3& boxMax) {
    if (mFrustumStale) {
        // The flag is cleared after this call, not before, because getViewProjectionMatrix may
        // itself set it on finding that the camera has moved.
        mFrustum.initFrustum(getViewProjectionMatrix());
        mFrustumStale = false;
    }
    return !mFrustum.isOutOfFrustum(boxMin, boxMax);
}

float Camera::getDepthInView(const Mat4& transform) const {
    // Being const, this inverts the current transform afresh and leaves the cached view untouched.
    const Mat4 view = getNodeToWorldTransform().getInversed();
    const float* v = view.m;
    const float* t = transform.m;
    // The third row of the view matrix applied to the translation of the given transform. View
    // space looks down -z, so the negation makes distances in front positive: for an unrotated
    // camera at z = 10 and an object at the origin, v[14] is -10 and the answer is 10.
    return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

void Camera::setDepth(int8_t depth) {
    if (mDepth == depth) return;
    mDepth = depth;
    if (mScene) mScene->mCameraOrderPending = true;
}

int Camera::getRenderOrder() const {
    // Each frame buffer id gets a band of 256 values, exactly enough for a signed 8-bit depth. Id
    // 1 covers 128 to 383 and id 2 starts at 384, so depth never moves a camera into another
    // buffer's band. Cameras without a frame buffer use band 127, from 32384 to 32639.
    const int base = mFrameBuffer ? static_cast<int>(mFrameBuffer->getFID()) * 256 : 127 * 256;
    return base + mDepth;
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush) {
    // Retain first, so that setting the current brush again cannot destroy it.
    if (brush) brush->retain();
    if (mBackgroundBrush) mBackgroundBrush->release();
    mBackgroundBrush = brush;
}

void Camera::clearBackground() {
    if (mBackgroundBrush) mBackgroundBrush->drawBackground(this);
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* frameBuffer) {
    if (frameBuffer) frameBuffer->retain();
    if (mFrameBuffer) mFrameBuffer->release();
    mFrameBuffer = frameBuffer;
    // The frame buffer's id is part of getRenderOrder, so the scene has to sort its cameras again.
    if (mScene) mScene->mCameraOrderPending = true;
}

void Camera::applyFrameBuffer() {
    if (mFrameBuffer) mFrameBuffer->applyFBO();
}

void Camera::restoreFrameBuffer() {
    if (mFrameBuffer) mFrameBuffer->restoreFBO();
}

void Camera::setScene(Scene* scene) {
    if (mScene == scene) return;
    if (mScene) {
        // The camera leaves the old scene's list before joining the new one, so it is not listed
        // in both. Removal keeps the order of the others and needs no new sort; joining does, and
        // the search before it prevents a double entry. Passing null only removes.
        auto& cameras = mScene->mCameras;
        const auto found = std::find(cameras.begin(), cameras.end(), this);
        if (found != cameras.end()) cameras.erase(found);
    }
    mScene = scene;
    if (!scene) return;
    auto& cameras = scene->mCameras;
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
        cameras.push_back(this);
        scene->mCameraOrderPending = true;
    }
}

void Camera::onEnter() {
    // A scene set explicitly beforehand is kept; otherwise the one the node belongs to is used.
    // Registration happens before the base call, so it is in place while Node::onEnter runs.
    if (!mScene) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    if (mScene) setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Copied before the base visit, so it records the flag as it stood on entry.
    mViewProjectionUpdated = mTransformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 u = up;
    u.normalize();
    Vec3 z;
    // The z axis points from the target back to the camera, since a camera looks along its own -z.
    // From (0, 0, 10) towards the origin with up (0, 1, 0), z is (0, 0, 1), x is up cross z = (1,
    // 0, 0) and y is z cross x = (0, 1, 0), which is no rotation. The target must differ from the
    // position and up must not be parallel to the line of sight, or the axes have no direction.
    Vec3::subtract(getPosition3D(), target, &z);
    z.normalize();
    Vec3 x;
    Vec3::cross(u, z, &x);
    x.normalize();
    Vec3 y;
    Vec3::cross(z, x, &y);
    y.normalize();
    Mat4 rotation;
    // The axes fill the columns of the column-major matrix, giving the camera's own rotation and
    // not its inverse, the view.
    rotation.m[0] = x.x;
    rotation.m[1] = x.y;
    rotation.m[2] = x.z;
    rotation.m[4] = y.x;
    rotation.m[5] = y.y;
    rotation.m[6] = y.z;
    rotation.m[8] = z.x;
    rotation.m[9] = z.y;
    rotation.m[10] = z.z;
    Quaternion quat;
    rotation.getRotation(&quat);
    quat.normalize();
    setRotationQuat(quat);
}

} // namespace palo2d
