/*
 * Plays one list of key frames: a seek or an advance first settles which span holds the frame
 * index, then the current key frame is applied with its share of that span. Both paths write the
 * same state (current key frame, span start and length, from and to positions), so the apply step
 * has to come after them. The list holds one reference to a frame for each add or insert, given
 * back on removal or destruction.
 */
#include "palo/timeline/Timeline.h"

#include "palo/timeline/Frame.h"

#include <algorithm>
#include <new>

namespace palostudio::timeline {

Timeline* Timeline::create() {
    auto* timeline = new (std::nothrow) Timeline();
    if (!timeline) return nullptr;
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    for (Frame* frame : mFrames) frame->release();
}

void Timeline::gotoFrame(uint32_t frameIndex) {
    // The search routines take the list's front and back, which is undefined on an empty list.
    if (mFrames.empty()) return;
    seekKeyFrame(frameIndex);
    applyCurrentKeyFrame(frameIndex);
}

void Timeline::stepToFrame(uint32_t frameIndex) {
    if (mFrames.empty()) return;
    advanceKeyFrame(frameIndex);
    applyCurrentKeyFrame(frameIndex);
}

void Timeline::addFrame(Frame* frame) {
    if (!frame) return;
    frame->retain();
    mFrames.push_back(frame);
    frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index) {
    // An index equal to the size is valid and appends.
    if (!frame || index < 0 || static_cast<size_t>(index) > mFrames.size()) return;
    frame->retain();
    mFrames.insert(mFrames.begin() + index, frame);
    frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame) return;
    frame->setTimeline(nullptr);
    auto it = std::find(mFrames.begin(), mFrames.end(), frame);
    if (it == mFrames.end()) return;
    // A frame removed while current must not be entered or applied through a stale pointer.
    if (mCurrentKeyFrame == frame) mCurrentKeyFrame = nullptr;
    mFrames.erase(it);
    // Released last, as this may drop the frame's final reference.
    frame->release();
}

void Timeline::setNode(palo2d::Node* node) {
    mNode = node;
    for (Frame* frame : mFrames) frame->setNode(node);
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    if (!copy) return nullptr;
    copy->setActionTag(mActionTag);
    copy->mFrames.reserve(mFrames.size());
    // addFrame ignores null, so a frame that cannot be cloned is left out of the copy.
    for (Frame* frame : mFrames) copy->addFrame(frame->clone());
    return copy;
}

void Timeline::applyCurrentKeyFrame(uint32_t frameIndex) {
    if (!mCurrentKeyFrame) return;
    // In a span from 10 to 20, frame 15 gives 5 / 10 = 0.5. A span of length 0, as at the last key
    // frame, takes 0 and avoids the division.
    const float percent = mBetweenDuration == 0
                              ? 0.0f
                              : static_cast<float>(frameIndex - mCurrentKeyFrameIndex) / static_cast<float>(mBetweenDuration);
    mCurrentKeyFrame->apply(percent);
}

void Timeline::seekKeyFrame(uint32_t frameIndex) {
    Frame* const first = mFrames.front();
    Frame* const last = mFrames.back();
    const int32_t count = static_cast<int32_t>(mFrames.size());
    Frame* from = nullptr;
    Frame* to = nullptr;
    bool enter = false;
    if (frameIndex < first->getFrameIndex()) {
        // The first key frame serves both the stretch before it and the span after it, so
        // comparing pointers cannot tell a crossing between them. Must be read before the span
        // start is overwritten below.
        enter = mCurrentKeyFrameIndex >= first->getFrameIndex();
        mFromIndex = mToIndex = 0;
        from = to = first;
        mCurrentKeyFrameIndex = 0;
        mBetweenDuration = first->getFrameIndex();
    } else if (frameIndex >= last->getFrameIndex()) {
        mFromIndex = count - 1;
        // An advance resumes from the to position, so after the last key frame it starts again at
        // the first.
        mToIndex = 0;
        from = to = last;
        mCurrentKeyFrameIndex = last->getFrameIndex();
        mBetweenDuration = 0;
        enter = last->isEnteredWhenPassed();
    } else {
        // Here first <= frameIndex < last, so count >= 2 and the span exists.
        int32_t low = 0;
        int32_t high = count - 1;
        int32_t target = 0;
        // Finds the last position whose index is not above the frame. With keys at 0, 10 and 20
        // and frame 15, mid 1 sets target 1, mid 2 lowers high to 1, and the span is 10 to 20.
        while (low <= high) {
            const int32_t mid = (low + high) / 2;
            if (mFrames[mid]->getFrameIndex() > frameIndex) {
                high = mid - 1;
            } else {
                target = mid;
                low = mid + 1;
            }
        }
        mFromIndex = target;
        mToIndex = target + 1;
        from = mFrames[mFromIndex];
        to = mFrames[mToIndex];
        // The opposite crossing: from the stretch before the first key frame into its span.
        enter = target == 0 && mCurrentKeyFrameIndex < from->getFrameIndex();
        mCurrentKeyFrameIndex = from->getFrameIndex();
        mBetweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    if (enter || from != mCurrentKeyFrame) {
        mCurrentKeyFrame = from;
        from->onEnter(to, static_cast<int32_t>(frameIndex));
    }
}

void Timeline::advanceKeyFrame(uint32_t frameIndex) {
    if (frameIndex >= mCurrentKeyFrameIndex && frameIndex < mCurrentKeyFrameIndex + mBetweenDuration) return;
    Frame* const first = mFrames.front();
    Frame* const last = mFrames.back();
    const int32_t count = static_cast<int32_t>(mFrames.size());
    Frame* from = nullptr;
    Frame* to = nullptr;
    if (frameIndex < first->getFrameIndex()) {
        mCurrentKeyFrameIndex = 0;
        mBetweenDuration = first->getFrameIndex();
        from = to = first;
    } else {
        if (frameIndex >= last->getFrameIndex()) {
            // With keys at 0, 10 and 20, a step from 5 to 25 becomes a step to 20: the walk passes
            // 10, entering it if it asks for that, and stops at 20.
            frameIndex = last->getFrameIndex();
            if (mCurrentKeyFrameIndex >= frameIndex) return;
        }
        // The walk ends at the latest after one turn round the list: every position is tried once.
        for (int32_t tried = 0; tried <= count; ++tried) {
            mFromIndex = mToIndex;
            from = mFrames[mFromIndex];
            mCurrentKeyFrameIndex = from->getFrameIndex();
            mToIndex = mFromIndex + 1 >= count ? 0 : mFromIndex + 1;
            to = mFrames[mToIndex];
            if (frameIndex == from->getFrameIndex()) break;
            if (frameIndex > from->getFrameIndex() && frameIndex < to->getFrameIndex()) break;
            if (from->isEnteredWhenPassed()) from->onEnter(to, static_cast<int32_t>(from->getFrameIndex()));
        }
        // At the last position the to frame has wrapped to the first, and the unsigned difference
        // (0 - 20) would be huge; the frame itself gives length 0.
        if (mFromIndex == count - 1) to = from;
        mBetweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    mCurrentKeyFrame = from;
    from->onEnter(to, static_cast<int32_t>(frameIndex));
}

} // namespace palostudio::timeline
