#pragma once
// A node that supplies the view and projection of one pass over a scene, and the brushes that
// clear what lies behind such a pass. During a scene's render each visible camera in turn is the
// visiting camera: only nodes whose camera mask shares a bit with its flag draw in its pass.
#include "palo/renderer/FrameBuffer.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/Node.h"

#include <cstdint>

namespace palo2d {

class Camera;
class CameraBackgroundDepthBrush;
class CameraBackgroundSkyBoxBrush;
class GLProgramState;
class Scene;
class TextureCube;

// Clears nothing: what a camera without a background keeps of the frame before it.
class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType : int32_t { NONE = 0, DEPTH = 1, COLOR = 2, SKYBOX = 3 };

    // Autoreleased; none without the program cache its quad's program comes from.
    static CameraBackgroundDepthBrush* createDepthBrush(float depth);
    // A sky box of six face images, in face order +X, -X, +Y, -Y, +Z, -Z; autoreleased, none when
    // the cube texture cannot be made.
    static CameraBackgroundSkyBoxBrush* createSkyboxBrush(const kelvstl::string& positiveX,
                                                          const kelvstl::string& negativeX,
                                                          const kelvstl::string& positiveY,
                                                          const kelvstl::string& negativeY,
                                                          const kelvstl::string& positiveZ,
                                                          const kelvstl::string& negativeZ);

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    virtual void drawBackground(Camera* camera);
    virtual bool isValid() { return true; }
    virtual bool init() { return true; }

protected:
    CameraBackgroundBrush() = default;
    ~CameraBackgroundBrush() override;

    GLProgramState* mGLProgramState = nullptr;
};

// Writes its depth over the whole viewport (a clear of it, or a full-screen quad where the quad
// must also write colour); colour only when asked.
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    BrushType getBrushType() const override { return BrushType::DEPTH; }
    // Leaves depth testing, the depth function and the depth write mask as it found them.
    void drawBackground(Camera* camera) override;
    bool init() override;

    void setDepth(float depth) { mDepth = depth; }
    float getDepth() const { return mDepth; }
    void setClearColor(bool clearColor) { mClearColor = clearColor; }

private:
    friend class CameraBackgroundBrush;
    CameraBackgroundDepthBrush() = default;
    // The depth written as a clear of the viewport's pixels; false where only the quad will do.
    bool clearDepthInViewport();
    // The quad's program state, made when first wanted; false when the program cache is gone.
    bool quadState();

    struct QuadVertex {
        Vec3 position;
        uint8_t color[4];
        float u, v;
    };
    static_assert(sizeof(QuadVertex) == 24, "the quad's stride is 24 bytes");

    float mDepth = 0.0f;
    bool mClearColor = false;
    QuadVertex mQuad[4] = {};
};

// Paints a cube map around the camera: every pixel shows the cube's colour in the direction it
// looks, turned with the camera, on the far plane.
class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    // The six face images as createSkyboxBrush takes them.
    static CameraBackgroundSkyBoxBrush* create(const kelvstl::string& positiveX, const kelvstl::string& negativeX,
                                               const kelvstl::string& positiveY, const kelvstl::string& negativeY,
                                               const kelvstl::string& positiveZ, const kelvstl::string& negativeZ);

    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    // Draws only while active; leaves depth test on, depth writes on, the depth function ALWAYS,
    // back faces culled and blending off, as the render state's record also says.
    void drawBackground(Camera* camera) override;
    bool isValid() override { return mActived; }
    bool init() override;
    virtual void setTextureValid(bool valid) { mTextureValid = valid; }

    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return mTexture; }
    void setActived(bool actived) { mActived = actived; }
    bool isActived() const { return mActived; }

private:
    CameraBackgroundSkyBoxBrush() = default;
    ~CameraBackgroundSkyBoxBrush() override;

    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    TextureCube* mTexture = nullptr;
    bool mActived = true;
    bool mTextureValid = true;
};

class Camera : public Node {
public:
    // A camera for the director's current projection, at depth 0.
    static Camera* create();
    // A perspective camera at depth -1: it renders before a default camera.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);

    // The camera whose pass the scene is visiting; null outside a scene's render.
    static Camera* getVisitingCamera() { return sVisitingCamera; }
    static void setVisitingCamera(Camera* camera) { sVisitingCamera = camera; }
    // The default camera of the director's running scene; null when no scene runs.
    static Camera* getDefaultCamera();
    static void setDefaultViewport(const Viewport& viewport) { sDefaultViewport = viewport; }
    static const Viewport& getDefaultViewport() { return sDefaultViewport; }

    // Sets the camera up for the director's 2D or 3D projection; other kinds change nothing.
    bool initDefault();

    const Mat4& getProjectionMatrix() const { return mProjection; }
    const Mat4& getViewMatrix();
    const Mat4& getViewProjectionMatrix();
    // Premultiplies the projection; the view-projection takes it up at the next move.
    void setAdditionalProjection(const Mat4& matrix);

    // The world point on the screen, (0, 0) at the bottom left.
    Vec2 projectGL(const Vec3& worldPoint);
    // The screen point (z from 0 near to 1 far) back in the world, for a screen of this size.
    void unprojectGL(const Size& size, const Vec3* screenPoint, Vec3* out);
    Vec3 unprojectGL(const Vec3& screenPoint);

    bool isVisibleInFrustum(const Vec3& boxMin, const Vec3& boxMax);
    // Distance of the transform's translation in front of the camera.
    float getDepthInView(const Mat4& transform) const;

    void setDepth(int8_t depth);
    int8_t getDepth() const { return mDepth; }
    int getRenderOrder() const;
    uint16_t getCameraFlag() const { return mCameraFlag; }
    void setCameraFlag(uint16_t flag) { mCameraFlag = flag; }
    bool isViewProjectionUpdated() const { return mViewProjectionUpdated; }

    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return mBackgroundBrush; }
    void clearBackground();

    void setFrameBufferObject(experimental::FrameBuffer* frameBuffer);
    void applyFrameBuffer();
    void restoreFrameBuffer();

    void setScene(Scene* scene);
    Scene* getRegisteredScene() const { return mScene; }

    float getFOV() const { return mFieldOfView; }
    float getNearPlane() const { return mNearPlane; }
    float getFarPlane() const { return mFarPlane; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void lookAt(const Vec3& target, const Vec3& up);

protected:
    Camera();
    ~Camera() override;

private:
    static Camera* sVisitingCamera;
    static Viewport sDefaultViewport;

    Scene* mScene = nullptr;
    Mat4 mProjection;
    Mat4 mView;
    Mat4 mViewInverse;
    Mat4 mViewProjection;
    Vec3 mUp;
    float mFieldOfView = 0.0f;
    float mZoomX = 0.0f;
    float mZoomY = 0.0f;
    float mAspectRatio = 0.0f;
    float mNearPlane = 0.0f;
    float mFarPlane = 0.0f;
    bool mViewProjectionStale = true;
    bool mViewProjectionUpdated = false;
    uint16_t mCameraFlag = 1;
    Frustum mFrustum;
    bool mFrustumStale = true;
    int8_t mDepth = -1;
    CameraBackgroundBrush* mBackgroundBrush = nullptr;
    Viewport mViewport;
    experimental::FrameBuffer* mFrameBuffer = nullptr;
};

} // namespace palo2d
