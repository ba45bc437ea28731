/*
 * Builds the four kinds of light and keeps the running scene graph's light list in step with them.
 * A create call makes the node, then sets its direction, position and colour through the node's
 * own properties; entering a scene lists the light and exiting removes it. Meshes later read the
 * list and turn world transforms into shader values.
 */
#include "palo/scene3d/Light.h"

#include "palo/runtime/Mat4.h"
#include "palo/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace palo2d {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;

// Takes over a possibly null new light. A failed init deletes it; otherwise it is autoreleased, so
// the caller must retain it or add it to a parent to keep it.
template <typename T>
T* MadeLight(T* light) {
    if (!light) return nullptr;
    if (!light->init()) {
        delete light;
        return nullptr;
    }
    light->autorelease();
    return light;
}
} // namespace

void BaseLight::onEnter() {
    if (Scene* scene = getScene()) {
        kelvstl::vector<BaseLight*>& lights = scene->lights();
        // The list stores a bare pointer without a retain, so onExit has to remove it; the search
        // prevents a double entry.
        if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
    }
    Node::onEnter();
}

void BaseLight::onExit() {
    if (Scene* scene = getScene()) {
        kelvstl::vector<BaseLight*>& lights = scene->lights();
        auto found = std::find(lights.begin(), lights.end(), this);
        if (found != lights.end()) lights.erase(found);
    }
    Node::onExit();
}

void BaseLight::setRotationFromDirection(const Vec3& direction) {
    // Only ratios count, so the direction needs no unit length. (0, 0, -1) gives no rotation, and
    // (-1, 0, 0) gives yaw 90 and pitch 0.
    const float y = std::atan2(-direction.x, -direction.z) * kDegreesPerRadian;
    const float x = -(std::atan2(-direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)) *
                      kDegreesPerRadian);
    setRotation3D(Vec3(x, y, 0.0f));
}

// An unrotated light yields (0, 0, -1). Scaling in the node chain changes the length, so Mesh
// normalises the result.
Vec3 BaseLight::directionInWorld() const {
    const Mat4 world = getNodeToWorldTransform();
    return Vec3(-world.m[8], -world.m[9], -world.m[10]);
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color) {
    DirectionLight* light = MadeLight(new (std::nothrow) DirectionLight());
    if (!light) return nullptr;
    light->setRotationFromDirection(direction);
    light->setColor(color);
    return light;
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    PointLight* light = MadeLight(new (std::nothrow) PointLight());
    if (!light) return nullptr;
    light->setPosition3D(position);
    light->setColor(color);
    light->mRange = range;
    return light;
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range) {
    SpotLight* light = MadeLight(new (std::nothrow) SpotLight());
    if (!light) return nullptr;
    light->setRotationFromDirection(direction);
    light->setPosition3D(position);
    light->setColor(color);
    light->mInnerAngle = innerAngle;
    // The cosines are what Mesh sends to the shader. The class has no angle setters, so angle and
    // cosine stay in step; 0.5 radians is stored with about 0.878.
    light->mCosInnerAngle = std::cos(innerAngle);
    light->mOuterAngle = outerAngle;
    light->mCosOuterAngle = std::cos(outerAngle);
    light->mRange = range;
    return light;
}

AmbientLight* AmbientLight::create(const Color3B& color) {
    AmbientLight* light = MadeLight(new (std::nothrow) AmbientLight());
    if (!light) return nullptr;
    light->setColor(color);
    return light;
}

} // namespace palo2d
