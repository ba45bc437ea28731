/*
 * Loads skeletal animations from bundle files and shares them through a process-wide cache. create
 * asks the cache first; on a miss initWithFile reads the key lists, init turns them into one Curve
 * per bone, and the result is registered in the cache. The cache retains its animations, an
 * animation owns its Curve objects, and each Curve releases the channel curves it holds.
 */
#include "palo/scene3d/Animation3D.h"

#include "palo/runtime/FileUtils.h"
#include "palo/scene3d/Bundle3D.h"
#include "palo/scene3d/Bundle3DData.h"

#include <new>

namespace palo2d {

namespace {
Animation3DCache* gAnimation3DCache = nullptr;

kelvstl::string AnimationKey(const kelvstl::string& fullPath, const kelvstl::string& animationName) {
    // The name is part of the key because one file can hold several animations: hero.c3b and walk
    // give hero.c3b#walk.
    return fullPath + "#" + animationName;
}
} // namespace

Animation3D::Curve::~Curve() {
    if (translateCurve) translateCurve->release();
    if (rotCurve) rotCurve->release();
    if (scaleCurve) scaleCurve->release();
}

Animation3D* Animation3D::create(const kelvstl::string& fileName, const kelvstl::string& animationName) {
    const kelvstl::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (Animation3D* cached = Animation3DCache::getInstance()->getAnimation(AnimationKey(fullPath, animationName))) {
        // Returned without an extra reference, so a caller that keeps the animation must retain
        // it, as with a newly loaded one.
        return cached;
    }
    auto* animation = new (std::nothrow) Animation3D();
    if (!animation) return nullptr;
    if (!animation->initWithFile(fileName, animationName)) {
        // Plain delete is enough: initWithFile registers the animation only on success, so the
        // cache holds no pointer to it.
        delete animation;
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

bool Animation3D::initWithFile(const kelvstl::string& fileName, const kelvstl::string& animationName) {
    const kelvstl::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle) return false;
    Animation3DData data;
    const bool loaded = bundle->load(fullPath) && bundle->loadAnimationData(animationName, data);
    // Destroyed before the result is checked, so a failed load frees the bundle too.
    Bundle3D::destroyBundle(bundle);
    if (!loaded) return false;
    init(data);
    Animation3DCache::getInstance()->addAnimation(AnimationKey(fullPath, animationName), this);
    return true;
}

// Finds or adds the bone's entry, so translation, rotation and scale keys of one bone meet in the
// same Curve. Null only when allocation fails.
Animation3D::Curve* Animation3D::curveFor(const kelvstl::string& boneName) {
    auto found = mBoneCurves.find(boneName);
    if (found != mBoneCurves.end()) return found->second;
    auto* curve = new (std::nothrow) Curve();
    if (curve) mBoneCurves.emplace(boneName, curve);
    return curve;
}

bool Animation3D::init(const Animation3DData& data) {
    mDuration = data.totalTime;
    // Shared by all bones and channels and refilled for each, so a curve has to copy its keys when
    // it is created.
    kelvstl::vector<float> times;
    kelvstl::vector<float> values;
    const auto vec3Curve = [&](const kelvstl::vector<Vec3Key>& keys) -> AnimationCurve<3>* {
        times.clear();
        values.clear();
        for (const Vec3Key& key : keys) {
            times.push_back(key.time);
            values.insert(values.end(), {key.key.x, key.key.y, key.key.z});
        }
        AnimationCurve<3>* made = AnimationCurve<3>::create(times.data(), values.data(), static_cast<int32_t>(keys.size()));
        // Balanced by the release in the Curve destructor.
        if (made) made->retain();
        return made;
    };
    for (const auto& [bone, keys] : data.translationKeys) {
        Curve* curve = curveFor(bone);
        // A bone with an empty key list still gets a Curve, with this channel null. A channel
        // already set is kept, so a second init neither replaces nor leaks it.
        if (curve && !keys.empty() && !curve->translateCurve) curve->translateCurve = vec3Curve(keys);
    }
    for (const auto& [bone, keys] : data.rotationKeys) {
        Curve* curve = curveFor(bone);
        if (!curve || keys.empty() || curve->rotCurve) continue;
        times.clear();
        values.clear();
        for (const QuatKey& key : keys) {
            times.push_back(key.time);
            // Four floats per key in x, y, z, w order, the order in which Animate3D::update builds
            // its Quaternion.
            values.insert(values.end(), {key.key.x, key.key.y, key.key.z, key.key.w});
        }
        curve->rotCurve = AnimationCurve<4>::create(times.data(), values.data(), static_cast<int32_t>(keys.size()));
        if (curve->rotCurve) curve->rotCurve->retain();
    }
    for (const auto& [bone, keys] : data.scaleKeys) {
        Curve* curve = curveFor(bone);
        if (curve && !keys.empty() && !curve->scaleCurve) curve->scaleCurve = vec3Curve(keys);
    }
    return true;
}

Animation3D::~Animation3D() {
    for (auto& [name, curve] : mBoneCurves) delete curve;
    mBoneCurves.clear();
}

Animation3D::Curve* Animation3D::getBoneCurveByName(const kelvstl::string& name) const {
    auto found = mBoneCurves.find(name);
    return found != mBoneCurves.end() ? found->second : nullptr;
}

Animation3DCache* Animation3DCache::getInstance() {
    if (!gAnimation3DCache) gAnimation3DCache = new Animation3DCache();
    return gAnimation3DCache;
}

void Animation3DCache::destroyInstance() {
    // Only the cache's references go; animations retained elsewhere live on, and the next
    // getInstance starts an empty cache.
    delete gAnimation3DCache;
    gAnimation3DCache = nullptr;
}

Animation3DCache::~Animation3DCache() {
    for (auto& [key, animation] : mAnimations) animation->release();
}

Animation3D* Animation3DCache::getAnimation(const kelvstl::string& key) const {
    auto found = mAnimations.find(key);
    return found != mAnimations.end() ? found->second : nullptr;
}

void Animation3DCache::addAnimation(const kelvstl::string& key, Animation3D* animation) {
    // The first animation under a key stays; a later one is ignored and not retained.
    if (!animation || mAnimations.count(key)) return;
    animation->retain();
    mAnimations.emplace(key, animation);
}

} // namespace palo2d
