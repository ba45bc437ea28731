/*
 * Adds a camera node to the board's scene and replaces its perspective matrix with a hand-built
 * orthographic one. The view holds its own reference to the node from Init until Release or
 * destruction. Without a scene or node, Init still returns true and OnShowInScene returns false.
 */
#include "gameplay/views/CoGameSceneCamera.h"

#include "board/BoardEngine.h"
#include "board/Layout.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>

namespace Zazi::RivoriApp {

CoGameSceneCamera::~CoGameSceneCamera() {
    if (mCamera) mCamera->drop();
}

bool CoGameSceneCamera::Init() {
    CoBaseViewIrr::Init();
    irr::scene::ISceneManager* scene = GetBoardSceneManager();
    if (!scene) return true;
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    const float centreX = Layout::GetCenterXf();
    const float centreY = Layout::GetCenterYf();
    // The distance at which the view angle spans the longer display side.
    const float distance = Layout::GetCameraDistance();
    mCamera = scene->addCameraSceneNode(nullptr, irr::core::vector3df(centreX, centreY, distance),
                                        irr::core::vector3df(centreX, centreY, 0.0f), -1, false);
    if (!mCamera) return true;
    mCamera->grab();
    const float nearPlane = distance - kDepthHalfRange;
    const float farPlane = distance + kDepthHalfRange;
    mCamera->setNearValue(nearPlane);
    mCamera->setFarValue(farPlane);
    mCamera->setUpVector(irr::core::vector3df(0.0f, -1.0f, 0.0f));
    mCamera->setFOV(Layout::GetCameraFieldOfView());
    irr::core::matrix4 projection(irr::core::matrix4::EM4CONST_NOTHING);
    for (int i = 0; i < 16; ++i) projection[i] = 0.0f;
    projection[0] = 2.0f / width;
    projection[5] = 2.0f / height;
    // Maps view depth to 0 at the near plane and 1 at the far one. The plane z = 0 lies at
    // `distance`, so it gets (distance - nearPlane) / 20 = 10 / 20 = 0.5.
    projection[10] = 1.0f / (farPlane - nearPlane);
    projection[14] = nearPlane / (nearPlane - farPlane);
    projection[15] = 1.0f;
    // Has to come after the near, far and field-of-view setters, because each makes Irrlicht
    // rebuild its perspective matrix.
    mCamera->setProjectionMatrix(projection, true);
    return true;
}

bool CoGameSceneCamera::OnShowInScene(irr::scene::ISceneManager* scene) {
    if (!scene || !mCamera) return false;
    scene->setActiveCamera(mCamera);
    return true;
}

bool CoGameSceneCamera::Release() {
    if (mCamera) {
        // remove() ends the scene's hold on the node, drop() this view's own.
        mCamera->remove();
        mCamera->drop();
        mCamera = nullptr;
    }
    return CoBaseViewIrr::Release();
}

} // namespace Zazi::RivoriApp
