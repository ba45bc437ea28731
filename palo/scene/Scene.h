#pragma once
// The root node of everything the director draws. It owns a default camera set up for the
// director's projection, keeps the cameras registered under it in render order, and renders its
// tree once per visible camera.
#include "palo/scene/Node.h"

namespace palo2d {

class BaseLight;
class Camera;
class EventListenerCustom;

class Scene : public Node {
public:
    // Autoreleased; none when init fails.
    static Scene* create();

    bool init() override;
    kelvstl::string getDescription() const override;
    // Keeps the default camera: it leaves and comes back as the only child.
    void removeAllChildren() override;

    // Sorted by render order first when a camera came or changed its depth.
    const kelvstl::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return mDefaultCamera; }
    // The lights under the scene, in the order they entered; not retained: a light leaves the
    // list when it exits.
    const kelvstl::vector<BaseLight*>& getLights() const { return mLights; }
    kelvstl::vector<BaseLight*>& lights() { return mLights; }

    // Visits and renders the tree once per visible camera, lower render order first.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection);

private:
    friend class Camera;

    void onProjectionChanged();
    void sortCameras();

protected:
    Scene();
    ~Scene() override;

    kelvstl::vector<Camera*> mCameras;
    Camera* mDefaultCamera = nullptr;
    kelvstl::vector<BaseLight*> mLights;
    bool mCameraOrderPending = true;
    EventListenerCustom* mProjectionListener = nullptr;
};

} // namespace palo2d
