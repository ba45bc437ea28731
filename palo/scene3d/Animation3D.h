#pragma once
// One skeletal animation of a model file, shared and unchanged once loaded: per bone name up to
// three key curves (translation, rotation, scale) and the duration. Loaded once per file and
// animation name and kept in a process-wide cache for the process's life. Main thread only.
#include "palo/runtime/Ref.h"
#include "palo/scene3d/AnimationCurve.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Animation3DData;

class Animation3D : public Ref {
public:
    struct Curve {
        Curve() = default;
        Curve(const Curve&) = delete;
        Curve& operator=(const Curve&) = delete;
        // Releases the curves it holds.
        ~Curve();

        AnimationCurve<3>* translateCurve = nullptr;
        AnimationCurve<4>* rotCurve = nullptr;
        AnimationCurve<3>* scaleCurve = nullptr;
    };

    // The cached animation of the file's full path and the name, else one loaded now and cached;
    // autoreleased when new. Null when the file does not load or has no such animation.
    static Animation3D* create(const kelvstl::string& fileName, const kelvstl::string& animationName = "");

    bool initWithFile(const kelvstl::string& fileName, const kelvstl::string& animationName);
    bool init(const Animation3DData& data);

    // Null for a bone without keys.
    Curve* getBoneCurveByName(const kelvstl::string& name) const;
    const kelvstl::hash_map<kelvstl::string, Curve*>& getBoneCurves() const { return mBoneCurves; }
    float getDuration() const { return mDuration; }

protected:
    Animation3D() = default;
    ~Animation3D() override;

private:
    Curve* curveFor(const kelvstl::string& boneName);

    kelvstl::hash_map<kelvstl::string, Curve*> mBoneCurves;
    float mDuration = 0.0f;
};

// Loaded animations by "<full path>#<animation name>"; entries stay for the process.
class Animation3DCache {
public:
    static Animation3DCache* getInstance();
    // Releases every animation (for tests and shutdown).
    static void destroyInstance();

    // Not retained for the caller.
    Animation3D* getAnimation(const kelvstl::string& key) const;
    // Retains the animation unless the key is held already.
    void addAnimation(const kelvstl::string& key, Animation3D* animation);

private:
    Animation3DCache() = default;
    ~Animation3DCache();

    kelvstl::hash_map<kelvstl::string, Animation3D*> mAnimations;
};

} // namespace palo2d
