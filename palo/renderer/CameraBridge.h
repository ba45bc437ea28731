#pragma once
// What the rendering asks of the camera visiting the scene. Cameras belong to the scene graph
// in the layer above; it installs its bridge at start-up. Without one no camera ever visits:
// 3D commands keep their depth and every visibility check answers true.
#include "palo/runtime/Vec2.h"

namespace palo2d {

class Camera;
class Mat4;
class Vec3;

class CameraBridge {
public:
    // Null uninstalls. The bridge is not owned.
    static void install(CameraBridge* bridge);
    static CameraBridge* get();

    virtual ~CameraBridge() = default;

    // The camera whose pass the scene is visiting; null outside a scene's render.
    virtual Camera* getVisitingCamera() = 0;
    // Distance of the transform's translation in front of the camera.
    virtual float getDepthInView(Camera* camera, const Mat4& transform) = 0;
    // Whether the director runs a scene and the camera is that scene's default camera.
    virtual bool isRunningSceneDefaultCamera(Camera* camera) = 0;
    // The world point on the screen, in GL's convention ((0, 0) at the bottom left).
    virtual Vec2 projectGL(Camera* camera, const Vec3& worldPoint) = 0;
};

} // namespace palo2d
