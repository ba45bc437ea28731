#pragma once
// Lights are nodes: under a scene they enter its light list, which lit meshes read when they
// draw, and leave it when they exit. The colour is the node's displayed colour, the direction
// the node's rotation, the position the node's position. A light takes part only while enabled
// and when its flag shares a bit with a sprite's light mask. Main thread only.
#include "palo/runtime/Colors.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/Node.h"

#include <cstdint>

namespace palo2d {

enum class LightType : int32_t {
    Directional = 0,
    Point = 1,
    Spot = 2,
    Ambient = 3,
};

class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;

    void onEnter() override;
    void onExit() override;

    float getIntensity() const { return mIntensity; }
    void setIntensity(float intensity) { mIntensity = intensity; }
    uint32_t getLightFlag() const { return mLightFlag; }
    void setLightFlag(uint32_t flag) { mLightFlag = flag; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

protected:
    BaseLight() = default;
    // Turns the node to face along the direction: yaw from x and z, pitch from y.
    void setRotationFromDirection(const Vec3& direction);
    // The node-to-world transform's z axis, negated; not normalised.
    Vec3 directionInWorld() const;

    float mIntensity = 1.0f;
    uint32_t mLightFlag = 1;
    bool mEnabled = true;
};

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::Directional; }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::Point; }
    float getRange() const { return mRange; }
    void setRange(float range) { mRange = range; }

private:
    float mRange = 0.0f;
};

class SpotLight : public BaseLight {
public:
    // Angles in radians.
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);
    LightType getLightType() const override { return LightType::Spot; }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }
    float getRange() const { return mRange; }
    float getInnerAngle() const { return mInnerAngle; }
    float getCosInnerAngle() const { return mCosInnerAngle; }
    float getOuterAngle() const { return mOuterAngle; }
    float getCosOuterAngle() const { return mCosOuterAngle; }

private:
    float mRange = 0.0f;
    float mInnerAngle = 0.0f;
    float mCosInnerAngle = 1.0f;
    float mOuterAngle = 0.0f;
    float mCosOuterAngle = 1.0f;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::Ambient; }
};

} // namespace palo2d
