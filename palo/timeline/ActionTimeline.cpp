/*
 * Keeps a play position as both a time and a frame number, and drives a set of timelines from it.
 * Timelines are registered first; startWithTarget() then walks the node tree and binds them by
 * action tag, while play() and the gotoFrameAndPlay() overloads set range, position and repeat
 * count and seek there. Each step() adds to the time and, once a frame is due, advances the
 * timelines and runs the callbacks registered for the frame it lands on. Time and frame number
 * must be changed together, because step() compares the two.
 */
#include "palo/timeline/ActionTimeline.h"

#include "palo/loader/ComExtensionData.h"
#include "palo/scene/Node.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace palostudio::timeline {

ActionTimeline* ActionTimeline::create() {
    auto* action = new (std::nothrow) ActionTimeline();
    if (!action) return nullptr;
    // init() is virtual and may refuse; the object is not yet autoreleased at that point, so it is
    // deleted directly.
    if (!action->init()) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

ActionTimeline::~ActionTimeline() {
    // addTimeline() took two references, one per list, so each timeline is released twice. The
    // flat list's reference keeps it alive through this first loop.
    for (auto& entry : mTimelinesByTag) {
        for (Timeline* timeline : entry.second) timeline->release();
    }
    for (Timeline* timeline : mTimelines) timeline->release();
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    if (!copy) return nullptr;
    copy->setDuration(mDuration);
    copy->setTimeSpeed(mTimeSpeed);
    // Each nested file's node runs a copy: its lists are made at their size at once.
    copy->mTimelines.reserve(mTimelines.size());
    for (const auto& entry : mTimelinesByTag) {
        for (Timeline* timeline : entry.second) {
            Timeline* timelineCopy = timeline->clone();
            // A timeline that gives no copy is left out; the clone still succeeds. The copy's flat
            // list, which sets the order frames are applied in, is filled tag by tag here and not
            // in the source's order.
            if (!timelineCopy) continue;
            kelvstl::vector<Timeline*>& list = copy->mTimelinesByTag[timelineCopy->getActionTag()];
            if (list.empty()) list.reserve(entry.second.size());
            copy->addTimeline(timelineCopy);
        }
    }
    // Also registers each range's end callback in the copy. Callbacks registered directly through
    // addFrameEndCallback() are not carried over.
    for (const auto& entry : mAnimationInfos) copy->addAnimationInfo(entry.second);
    return copy;
}

void ActionTimeline::startWithTarget(palo2d::Node* target) {
    Action::startWithTarget(target);
    if (!target) return;
    // A nested file's inner-action frames find this action on its node by the node's tag.
    setTag(target->getTag());
    forEachNodeInTree(target, [this](palo2d::Node* node) {
        auto* extension = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::componentName()));
        // Leaves the lambda only: the walk still goes on to this node's children.
        if (!extension) return;
        auto found = mTimelinesByTag.find(extension->getActionTag());
        if (found == mTimelinesByTag.end()) return;
        // A timeline's frames may change the tree; the copy keeps each timeline alive meanwhile.
        // A tag holds a few timelines: their copy stays on the stack, as one on the heap for each
        // bound node was a tenth of the allocations of a scene's build.
        const kelvstl::vector<Timeline*>& listed = found->second;
        const size_t count = listed.size();
        constexpr size_t kOnStack = 16;
        Timeline* onStack[kOnStack];
        kelvstl::vector<Timeline*> onHeap;
        Timeline* const* timelines = onStack;
        // Up to 16 timelines use the stack array; a 17th moves the whole copy to the heap.
        if (count <= kOnStack) {
            std::copy(listed.begin(), listed.end(), onStack);
        } else {
            onHeap = listed;
            timelines = onHeap.data();
        }
        // Every timeline is retained before the first setNode(), as binding one may drop the
        // list's reference to another that is still to come.
        for (size_t i = 0; i < count; ++i) timelines[i]->retain();
        for (size_t i = 0; i < count; ++i) timelines[i]->setNode(node);
        for (size_t i = 0; i < count; ++i) timelines[i]->release();
    });
}

void ActionTimeline::forEachNodeInTree(palo2d::Node* node, const std::function<void(palo2d::Node*)>& callback) {
    // The parent comes before its children, and the child list is read afterwards, so children
    // added by the callback are visited too.
    callback(node);
    // Index walk: a binder must not read past a list that a frame shortened.
    const kelvstl::vector<palo2d::Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) forEachNodeInTree(children[i], callback);
}

void ActionTimeline::step(float delta) {
    if (!mPlaying || mTimelinesByTag.empty() || mDuration == 0) return;
    mTime += static_cast<double>(delta * mTimeSpeed);
    const float frameTime = static_cast<float>(mCurrentFrame) * kFrameInterval;
    // Less than one frame from the applied frame: nothing is due, but the time stays added. At
    // speed 0.25 a step of 1/30 s is worth half a frame, so about every second step gets past this
    // line.
    if (static_cast<float>(std::fabs(mTime - static_cast<double>(frameTime))) < kFrameInterval) return;

    if (mStartedCallbackArmed && mAnimationStartedCallback) {
        // Disarmed before the call, so a play started inside the callback can arm it again.
        mStartedCallbackArmed = false;
        mAnimationStartedCallback(findAnimationNameAtFrame(mCurrentFrame));
    }
    const float endTime = static_cast<float>(mEndFrame) * kFrameInterval;
    const float overshoot = static_cast<float>(mTime - static_cast<double>(endTime));
    // With end frame 20, a time worth 20.5 frames still counts as frame 20 and tells the
    // last-frame listener; one worth 21.5 ends the pass. The division truncates, but mTime keeps
    // the fraction for the next step.
    if (overshoot < kFrameInterval) {
        mCurrentFrame = static_cast<int32_t>(mTime / static_cast<double>(kFrameInterval));
        stepToFrame(mCurrentFrame);
        emitFrameEndCallbacks(mCurrentFrame);
        if (overshoot >= 0.0f && mLastFrameListener) mLastFrameListener();
        return;
    }
    // Loop 1 gives two passes: the count drops to 0 here and the next end falls through to the
    // finish. A restart resets the time to the start frame, so time past the end is dropped, and
    // it arms both callbacks again.
    if (mRepeatCount >= 1) {
        --mRepeatCount;
        mPlaying = true;
        gotoFrameAndPlay(mStartFrame, mEndFrame, mRepeatCount);
        return;
    }
    if (mRepeatCount < 0) {
        mPlaying = true;
        gotoFrameAndPlay(mStartFrame, mEndFrame, mRepeatCount);
        return;
    }
    // Cleared before the callbacks below, so a play started by the finished callback is not
    // stopped again.
    mPlaying = false;
    mTime = static_cast<double>(endTime);
    // Applies an end frame that the last step jumped over. If it was already applied, its
    // callbacks do not run a second time.
    if (mCurrentFrame != mEndFrame) {
        mCurrentFrame = mEndFrame;
        stepToFrame(mEndFrame);
        emitFrameEndCallbacks(mEndFrame);
        if (mLastFrameListener) mLastFrameListener();
    }
    if (mFinishedCallbackArmed && mAnimationFinishedCallback) {
        mFinishedCallbackArmed = false;
        mAnimationFinishedCallback(findAnimationNameAtFrame(mCurrentFrame));
    }
}

void ActionTimeline::play(const kelvstl::string& name, int32_t loop) {
    auto found = mAnimationInfos.find(name);
    if (found == mAnimationInfos.end()) return;
    gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int32_t startIndex) { gotoFrameAndPlay(startIndex, 1); }

void ActionTimeline::gotoFrameAndPlay(int32_t startIndex, int32_t loop) {
    // The end is the duration at the time of the call; a later setDuration() does not move it.
    gotoFrameAndPlay(startIndex, mDuration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int32_t startIndex, int32_t endIndex, int32_t loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// currentFrameIndex counts for the first pass only: (10, 20, 15, 1) plays 15 to 20, then 10 to 20.
// The seek applies the frame at once but emits no frame-end callbacks.
void ActionTimeline::gotoFrameAndPlay(int32_t startIndex, int32_t endIndex, int32_t currentFrameIndex, int32_t loop) {
    mStartFrame = startIndex;
    mEndFrame = endIndex;
    mCurrentFrame = currentFrameIndex;
    mRepeatCount = loop;
    mTime = static_cast<double>(static_cast<float>(mCurrentFrame) * kFrameInterval);
    mStartedCallbackArmed = true;
    mFinishedCallbackArmed = true;
    resume();
    gotoFrame(mCurrentFrame);
}

// The end frame and repeat count are kept, so after resume() the play runs on to the earlier end,
// and repeats begin at this frame.
void ActionTimeline::gotoFrameAndPause(int32_t startIndex) {
    mStartFrame = mCurrentFrame = startIndex;
    mTime = static_cast<double>(static_cast<float>(mCurrentFrame) * kFrameInterval);
    mStartedCallbackArmed = true;
    mFinishedCallbackArmed = true;
    pause();
    gotoFrame(mCurrentFrame);
}

void ActionTimeline::setCurrentFrame(int32_t frameIndex) {
    if (frameIndex < mStartFrame || frameIndex > mEndFrame) return;
    mCurrentFrame = frameIndex;
    // Without the new time, the next step() would compute its frame from the old position and jump
    // back.
    mTime = static_cast<double>(static_cast<float>(frameIndex) * kFrameInterval);
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline) return;
    kelvstl::vector<Timeline*>& list = mTimelinesByTag[timeline->getActionTag()];
    if (std::find(list.begin(), list.end(), timeline) != list.end()) return;
    timeline->retain();
    mTimelines.push_back(timeline);
    timeline->retain();
    list.push_back(timeline);
    timeline->setActionTimeline(this);
}

// The list is looked up by the timeline's present tag, so the tag must be the one it was added
// under.
void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline) return;
    auto found = mTimelinesByTag.find(timeline->getActionTag());
    if (found == mTimelinesByTag.end()) return;
    kelvstl::vector<Timeline*>& list = found->second;
    auto inList = std::find(list.begin(), list.end(), timeline);
    if (inList == list.end()) return;
    // The link back is cut first, because the releases below may destroy the timeline.
    timeline->setActionTimeline(nullptr);
    list.erase(inList);
    timeline->release();
    auto inAll = std::find(mTimelines.begin(), mTimelines.end(), timeline);
    if (inAll != mTimelines.end()) {
        mTimelines.erase(inAll);
        timeline->release();
    }
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    if (mAnimationInfos.count(info.name)) return;
    mAnimationInfos.emplace(info.name, info);
    // Keyed by the range's name, so two ranges ending on the same frame keep separate callbacks.
    addFrameEndCallback(info.endIndex, info.name, info.endCallback);
}

void ActionTimeline::removeAnimationInfo(const kelvstl::string& name) {
    auto found = mAnimationInfos.find(name);
    if (found == mAnimationInfos.end()) return;
    removeFrameEndCallback(found->second.endIndex, name);
    mAnimationInfos.erase(found);
}

bool ActionTimeline::hasAnimationInfo(const kelvstl::string& name) const { return mAnimationInfos.count(name) != 0; }

const AnimationInfo& ActionTimeline::getAnimationInfo(const kelvstl::string& name) const {
    // Static because a reference is returned; it holds an empty name and frames 0 to 0.
    static const AnimationInfo kNoRange;
    auto found = mAnimationInfos.find(name);
    return found == mAnimationInfos.end() ? kNoRange : found->second;
}

void ActionTimeline::setAnimationEndCallback(const kelvstl::string& name, const std::function<void()>& callback) {
    auto found = mAnimationInfos.find(name);
    if (found == mAnimationInfos.end()) return;
    // Stored in the range so that clone() carries it, and registered below so that the play calls
    // it.
    found->second.endCallback = callback;
    addFrameEndCallback(found->second.endIndex, name, callback);
}

void ActionTimeline::addFrameEndCallback(int32_t frameIndex, const kelvstl::string& key,
                                         const std::function<void()>& callback) {
    // Emission calls each entry unchecked, and calling an empty std::function throws. The same
    // frame and key replace the earlier callback.
    if (!callback) return;
    mFrameEndCallbacks[frameIndex][key] = callback;
}

void ActionTimeline::removeFrameEndCallback(int32_t frameIndex, const kelvstl::string& key) {
    auto found = mFrameEndCallbacks.find(frameIndex);
    if (found == mFrameEndCallbacks.end()) return;
    found->second.erase(key);
    if (found->second.empty()) mFrameEndCallbacks.erase(found);
}

void ActionTimeline::removeFrameEndCallbacks(int32_t frameIndex) { mFrameEndCallbacks.erase(frameIndex); }

void ActionTimeline::clearFrameEndCallbacks() { mFrameEndCallbacks.clear(); }

void ActionTimeline::gotoFrame(int32_t frameIndex) {
    if (!getTarget()) return;
    for (Timeline* timeline : mTimelines) timeline->gotoFrame(static_cast<uint32_t>(frameIndex));
}

void ActionTimeline::stepToFrame(int32_t frameIndex) {
    for (Timeline* timeline : mTimelines) timeline->stepToFrame(static_cast<uint32_t>(frameIndex));
}

void ActionTimeline::emitFrameEndCallbacks(int32_t frameIndex) {
    // The match is exact: steps of 1/30 s from frame 0 at speed 1 land on 2, 4 and 6, so a
    // callback on frame 3 is not called.
    auto found = mFrameEndCallbacks.find(frameIndex);
    if (found == mFrameEndCallbacks.end()) return;
    // A callback may change the registrations: those changes count from the next emission.
    const auto callbacks = found->second;
    for (const auto& entry : callbacks) entry.second();
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    if (mFrameEventListener) mFrameEventListener(frame);
}

void ActionTimeline::setAnimationStartedCallback(const AnimationCallback& callback) {
    mAnimationStartedCallback = callback;
    mStartedCallbackArmed = true;
}

void ActionTimeline::setAnimationFinishedCallback(const AnimationCallback& callback) {
    mAnimationFinishedCallback = callback;
    mFinishedCallbackArmed = true;
}

kelvstl::string ActionTimeline::findAnimationNameAtFrame(int32_t frame) const {
    // Both ends count as inside. Where ranges overlap, the first name in map order wins: with
    // "all" 0 to 60 and "idle" 0 to 20, frame 5 gives "all", even if "idle" was played.
    for (const auto& entry : mAnimationInfos) {
        if (entry.second.startIndex <= frame && frame <= entry.second.endIndex) return entry.first;
    }
    return kelvstl::string();
}

} // namespace palostudio::timeline
