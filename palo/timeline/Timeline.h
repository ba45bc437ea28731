#pragma once
// A property timeline: the key frames of one property of the nodes that carry one action tag, in
// ascending frame order. The timeline action drives it by seeking (a play starts or pauses at a
// frame) and by advancing (the per-frame step), and both enter a key frame only when the span
// holding the frame changes; within a span they only apply the interpolated value.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {
class Node;
}

namespace palostudio::timeline {

class ActionTimeline;
class Frame;

class Timeline : public palo2d::Ref {
public:
    // Autoreleased; null when it cannot be allocated.
    static Timeline* create();

    ~Timeline() override;

    // A seek: picks the span holding the frame by a binary search. Nothing without frames.
    virtual void gotoFrame(uint32_t frameIndex);
    // A forward advance from the current span that also enters the frames it passes that ask for
    // it (event frames), so a step that skips frames still fires them.
    virtual void stepToFrame(uint32_t frameIndex);

    virtual const kelvstl::vector<Frame*>& getFrames() const { return mFrames; }
    // Retained; the frames must stay in ascending frame order, which the search relies on.
    virtual void addFrame(Frame* frame);
    // index within 0 to the number of frames; other indexes are ignored.
    virtual void insertFrame(Frame* frame, int index);
    // A frame of another timeline only loses its owner.
    virtual void removeFrame(Frame* frame);

    virtual void setActionTag(int32_t tag) { mActionTag = tag; }
    virtual int32_t getActionTag() const { return mActionTag; }
    // Also binds every frame; not retained.
    virtual void setNode(palo2d::Node* node);
    virtual palo2d::Node* getNode() const { return mNode; }
    virtual void setActionTimeline(ActionTimeline* action) { mActionTimeline = action; }
    virtual ActionTimeline* getActionTimeline() const { return mActionTimeline; }

    // The tag and copies of the frames; no node, owner or play position.
    virtual Timeline* clone() const;

protected:
    Timeline() = default;

    virtual void applyCurrentKeyFrame(uint32_t frameIndex);
    virtual void seekKeyFrame(uint32_t frameIndex);
    virtual void advanceKeyFrame(uint32_t frameIndex);

private:
    kelvstl::vector<Frame*> mFrames;
    // The key frame entered last; not retained.
    Frame* mCurrentKeyFrame = nullptr;
    // Where the current span starts and how long it is (0 at or after the last key frame).
    uint32_t mCurrentKeyFrameIndex = 0;
    int32_t mFromIndex = 0;
    int32_t mToIndex = 0;
    uint32_t mBetweenDuration = 0;
    int32_t mActionTag = 0;
    ActionTimeline* mActionTimeline = nullptr;
    palo2d::Node* mNode = nullptr;
};

} // namespace palostudio::timeline
