/*
 * Plays an animation's curves on a target. startWithTarget binds the curves and decides whether
 * the action runs at once or cross-fades with the one already running; update then advances the
 * fade, samples the curves, writes bones and nodes and reports key frames. Three maps from target
 * to action carry the fade between actions. They hold plain pointers, so stop and the destructor
 * both remove the action from them.
 */
#include "palo/scene3d/Animate3D.h"

#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/Quaternion.h"
#include "palo/scene/Node.h"
#include "palo/scene3d/Skeleton3D.h"
#include "palo/scene3d/Sprite3D.h"

#include <algorithm>
#include <new>

namespace palo2d {

namespace {

using Curve3Type = AnimationCurve<3>::EvaluateType;
using Curve4Type = AnimationCurve<4>::EvaluateType;

// At most one action per target in each; weak references.
kelvstl::hash_map<const Node*, Animate3D*>& FadeInMap() {
    // Built on first use, so the map exists whenever a caller reaches it, even during static
    // initialisation.
    static kelvstl::hash_map<const Node*, Animate3D*> map;
    return map;
}
kelvstl::hash_map<const Node*, Animate3D*>& FadeOutMap() {
    static kelvstl::hash_map<const Node*, Animate3D*> map;
    return map;
}
kelvstl::hash_map<const Node*, Animate3D*>& RunningMap() {
    static kelvstl::hash_map<const Node*, Animate3D*> map;
    return map;
}

Animate3D* Lookup(const kelvstl::hash_map<const Node*, Animate3D*>& map, const Node* target) {
    // find, unlike the index operator, adds no entry for a target that has none.
    const auto found = map.find(target);
    return found != map.end() ? found->second : nullptr;
}

// The node itself when it has the name, else the first of its subtree, depth first.
Node* FindNamed(Node* node, const kelvstl::string& name) {
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = FindNamed(child, name)) return found;
    }
    return nullptr;
}

} // namespace

float Animate3D::sTransTime = 0.1f;

Animate3D* Animate3D::create(Animation3D* animation) {
    if (!animation) return nullptr;
    auto* action = new (std::nothrow) Animate3D();
    if (!action) return nullptr;
    // This reference lasts as long as the action and also keeps alive the curves that bindCurves
    // points to.
    animation->retain();
    action->mAnimation = animation;
    action->initWithDuration(animation->getDuration());
    action->mBaseInterval = animation->getDuration();
    const int quality = Configuration::getInstance()->getAnimate3DQuality();
    action->setQuality(static_cast<Animate3DQuality>(quality));
    action->autorelease();
    return action;
}

// None leaves the evaluators as they are, because update returns before it samples anything at
// that quality.
void Animate3D::setQuality(Animate3DQuality quality) {
    if (quality == Animate3DQuality::High) {
        mTranslateEvaluate = static_cast<int32_t>(Curve3Type::Linear);
        mRotEvaluate = static_cast<int32_t>(Curve4Type::QuatSlerp);
        mScaleEvaluate = static_cast<int32_t>(Curve3Type::Linear);
    } else if (quality == Animate3DQuality::Low) {
        mTranslateEvaluate = static_cast<int32_t>(Curve3Type::Nearest);
        mRotEvaluate = static_cast<int32_t>(Curve4Type::Nearest);
        mScaleEvaluate = static_cast<int32_t>(Curve3Type::Nearest);
    }
    mQuality = quality;
}

Animate3D* Animate3D::clone() const {
    // create gives the copy the configured quality, not this action's own. Curve bindings, fade
    // progress and key frame data are not carried over.
    Animate3D* copy = create(mAnimation);
    if (!copy) return nullptr;
    copy->mAbsSpeed = mAbsSpeed;
    copy->mWeight = mWeight;
    copy->mElapsed = mElapsed;
    copy->mStart = mStart;
    copy->mLast = mLast;
    copy->mPlayReverse = mPlayReverse;
    copy->setDuration(mDuration);
    copy->mBaseInterval = mBaseInterval;
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* copy = clone();
    if (copy) copy->mPlayReverse = !mPlayReverse;
    return copy;
}

Animate3D::~Animate3D() {
    removeFromMap();
    // Entries are never null here: dispatchPassedKeyFrames erases an entry whose event could not
    // be allocated.
    for (auto& [frame, event] : mKeyFrameEvent) event->release();
    if (mAnimation) mAnimation->release();
}

void Animate3D::removeFromMap() {
    if (!mTarget) return;
    for (auto* map : {&FadeInMap(), &FadeOutMap(), &RunningMap()}) {
        const auto found = map->find(mTarget);
        // The slot may belong to a newer action on the same target, which must stay registered.
        if (found != map->end() && found->second == this) map->erase(found);
    }
}

Animate3D* Animate3D::getFadeInAction(const Node* target) { return Lookup(FadeInMap(), target); }
Animate3D* Animate3D::getFadeOutAction(const Node* target) { return Lookup(FadeOutMap(), target); }
Animate3D* Animate3D::getRunningAction(const Node* target) { return Lookup(RunningMap(), target); }

void Animate3D::bindCurves(Node* target) {
    mBoneCurves.clear();
    mNodeCurves.clear();
    if (!mAnimation) return;
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    Skeleton3D* skeleton = sprite ? sprite->getSkeleton() : nullptr;
    for (const auto& [name, curve] : mAnimation->getBoneCurves()) {
        // A sprite without a skeleton binds nothing; the search by node name is for curves without
        // a matching bone and for targets that are not 3D sprites.
        if (sprite && !skeleton) continue;
        if (Bone3D* bone = skeleton ? skeleton->getBoneByName(name) : nullptr) {
            mBoneCurves[bone] = mAnimation->getBoneCurveByName(name);
            continue;
        }
        Node* node = FindNamed(target, name);
        if (node && curve) mNodeCurves[node] = curve;
    }
}

void Animate3D::startWithTarget(Node* target) {
    // Compared before the base class call, since it needs the target of the previous start.
    // Starting again on the same target keeps the existing bindings.
    const bool targetChanged = target != mTarget;
    ActionInterval::startWithTarget(target);
    if (targetChanged) bindCurves(target);

    auto& running = RunningMap();
    const auto found = running.find(target);
    if (found != running.end()) {
        Animate3D* old = found->second;
        // An action that is already the running one keeps its state and weight and does not fade
        // against itself.
        if (old == this) return;
        // Below a millisecond the new action takes the slot at full weight, which also keeps
        // update from dividing by a transition time of zero.
        if (sTransTime < 0.001f) {
            found->second = this;
            mState = State::Running;
            mWeight = 1.0f;
            return;
        }
        old->mState = State::FadeOut;
        old->mAccTransTime = 0.0f;
        old->mWeight = 1.0f;
        // With mLastTime at 0 the next update skips the fade step and only records its t; the fade
        // counts from the update after that.
        old->mLastTime = 0.0f;
        FadeOutMap()[target] = old;
        running.erase(found);
        mAccTransTime = 0.0f;
        mState = State::FadeIn;
        // A zero weight makes update return before it writes a pose, so the new action shows only
        // once its fade has advanced.
        mWeight = 0.0f;
        mLastTime = 0.0f;
        FadeInMap()[target] = this;
        return;
    }
    FadeInMap().erase(target);
    running[target] = this;
    mState = State::Running;
    mWeight = 1.0f;
}

void Animate3D::stop() {
    // The entries are looked up through mTarget, so they are removed before the base class handles
    // the stop.
    removeFromMap();
    ActionInterval::stop();
}

void Animate3D::step(float dt) { ActionInterval::step(dt); }

void Animate3D::update(float t) {
    if (!mTarget) return;
    if (mState == State::FadeIn && mLastTime > 0.0f) {
        // Progress times duration gives seconds: in a 2 second action, t going from 0.10 to 0.12
        // adds 0.04 s, which is 0.4 of weight at a transition time of 0.1 s.
        mAccTransTime += (t - mLastTime) * getDuration();
        mWeight = mAccTransTime / sTransTime;
        if (mWeight >= 1.0f) {
            mAccTransTime = sTransTime;
            mWeight = 1.0f;
            mState = State::Running;
            FadeInMap().erase(mTarget);
            RunningMap()[mTarget] = this;
        }
    } else if (mState == State::FadeOut && mLastTime > 0.0f) {
        mAccTransTime += (t - mLastTime) * getDuration();
        mWeight = 1.0f - mAccTransTime / sTransTime;
        if (mWeight <= 0.0f) {
            mAccTransTime = sTransTime;
            mWeight = 0.0f;
            FadeOutMap().erase(mTarget);
            // Stopping can drop the last reference to this action, so no member may be touched
            // after it.
            mTarget->stopAction(this);
            return;
        }
    }
    const float previous = mLastTime;
    // Recorded before the early return below, or a fade-in at weight 0 would never start counting.
    mLastTime = t;
    if (mQuality == Animate3DQuality::None || mWeight <= 0.0f) return;

    // Maps progress into the played range, by default 0 to 1; played in reverse, t = 0.25 samples
    // at 0.75.
    const float sample = mStart + mLast * (mPlayReverse ? 1.0f - t : t);
    const float previousSample = mStart + mLast * (mPlayReverse ? 1.0f - previous : previous);
    for (const auto& [bone, curve] : mBoneCurves) {
        if (!curve) continue;
        float translation[3], rotation[4], scale[3];
        // A pointer stays null when the bone has no curve for that channel, so the bone can tell a
        // missing channel from a sampled value.
        const float* translationIn = nullptr;
        const float* rotationIn = nullptr;
        const float* scaleIn = nullptr;
        if (curve->translateCurve) {
            curve->translateCurve->evaluate(sample, translation, static_cast<Curve3Type>(mTranslateEvaluate));
            translationIn = translation;
        }
        if (curve->rotCurve) {
            curve->rotCurve->evaluate(sample, rotation, static_cast<Curve4Type>(mRotEvaluate));
            rotationIn = rotation;
        }
        if (curve->scaleCurve) {
            curve->scaleCurve->evaluate(sample, scale, static_cast<Curve3Type>(mScaleEvaluate));
            scaleIn = scale;
        }
        bone->setAnimationValue(translationIn, rotationIn, scaleIn, this, mWeight);
    }
    // bindCurves stores no null curves here, so no check is needed. The weight is not applied: a
    // node gets the full sampled transform even during a fade.
    for (const auto& [node, curve] : mNodeCurves) {
        Mat4 transform;
        if (curve->translateCurve) {
            float v[3];
            curve->translateCurve->evaluate(sample, v, static_cast<Curve3Type>(mTranslateEvaluate));
            transform.translate(v[0], v[1], v[2]);
        }
        if (curve->rotCurve) {
            float q[4];
            curve->rotCurve->evaluate(sample, q, static_cast<Curve4Type>(mRotEvaluate));
            transform.rotate(Quaternion(q[0], q[1], q[2], q[3]));
        }
        if (curve->scaleCurve) {
            float v[3];
            curve->scaleCurve->evaluate(sample, v, static_cast<Curve3Type>(mScaleEvaluate));
            transform.scale(v[0], v[1], v[2]);
        }
        node->setAdditionalTransform(&transform);
    }
    if (!mKeyFrameUserInfos.empty()) dispatchPassedKeyFrames(previousSample, sample);
}

void Animate3D::dispatchPassedKeyFrames(float previousSample, float sample) {
    // Turns a sample position into a frame number: 0.5 of a 2 second action at 30 frames per
    // second is frame 30.
    const float previousKeyTime = previousSample * getDuration() * mFrameRate;
    const float keyTime = sample * getDuration() * mFrameRate;
    kelvstl::vector<Animate3DDisplayedEventInfo*> passed;
    for (auto& [frame, userInfo] : mKeyFrameUserInfos) {
        const float f = static_cast<float>(frame);
        // The interval is half open so that neighbouring steps do not report a frame twice.
        // Forward from 29.5 to 30, frame 30 waits for the next step; in reverse from 30.5 to 30 it
        // counts at once.
        const bool crossed = mPlayReverse ? (keyTime <= f && f < previousKeyTime) : (previousKeyTime <= f && f < keyTime);
        if (!crossed) continue;
        EventCustom*& event = mKeyFrameEvent[frame];
        if (!event) event = new (std::nothrow) EventCustom(kDisplayedEventName);
        if (!event) {
            mKeyFrameEvent.erase(frame);
            continue;
        }
        // The event and the passed list both keep this element's address, so the map must not move
        // its elements when later frames are inserted.
        Animate3DDisplayedEventInfo& info = mDisplayedEventInfo[frame];
        info.target = mTarget;
        info.frame = frame;
        info.userInfo = &userInfo;
        event->setUserData(&info);
        passed.push_back(&info);
    }
    const bool reverse = mPlayReverse;
    // The hash map yields frames in no useful order; sorting makes listeners see them in playing
    // order, descending in reverse.
    std::sort(passed.begin(), passed.end(), [reverse](const Animate3DDisplayedEventInfo* a, const Animate3DDisplayedEventInfo* b) {
        return reverse ? a->frame > b->frame : a->frame < b->frame;
    });
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (!dispatcher) return;
    // Retained across the dispatch: a listener may stop this action.
    retain();
    for (Animate3DDisplayedEventInfo* info : passed) dispatcher->dispatchEvent(mKeyFrameEvent[info->frame]);
    release();
}

void Animate3D::setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo) { mKeyFrameUserInfos[keyFrame] = userInfo; }

const ValueMap* Animate3D::getKeyFrameUserInfo(int keyFrame) const {
    const auto found = mKeyFrameUserInfos.find(keyFrame);
    // Points into the map, so setting the same frame again changes what the caller sees.
    return found != mKeyFrameUserInfos.end() ? &found->second : nullptr;
}

} // namespace palo2d
