#pragma once
// The camera of the board's 3D scene: an orthographic projection over the portrait screen, one
// world unit to the pixel, looking at the plane z = 0 from the screen centre with y downwards,
// and a depth range of 20 units around that plane.
#include "board/CoBaseViewIrr.h"

namespace irr::scene {
class ICameraSceneNode;
}

namespace Zazi::RivoriApp {

class CoGameSceneCamera : public CoBaseViewIrr {
public:
    static constexpr float kDepthHalfRange = 10.0f;

    CoGameSceneCamera() = default;
    ~CoGameSceneCamera() override;

    bool Init() override;
    bool Release() override;
    bool HandleMessage(unsigned int, void*) override { return false; }
    // Makes the camera the scene's active camera.
    bool OnShowInScene(irr::scene::ISceneManager* scene) override;

    irr::scene::ICameraSceneNode* GetCamera() const { return mCamera; }

private:
    irr::scene::ICameraSceneNode* mCamera = nullptr;
};

} // namespace Zazi::RivoriApp
