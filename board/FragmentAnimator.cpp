/*
 * Plays frame animations on mesh fragments, each with separate position, UV and colour channels.
 * Start sets a channel up, shows its first frame and lists it; Update advances the listed channels
 * by the tick, and End retires a finished one and reports once the whole fragment is done. The
 * channel state lives in the owner's fragments while the lists here hold only indices, so each
 * index is looked up again before use.
 */
#include "board/FragmentAnimator.h"

#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Modes above the looping ones show the first frame and end at the next update.
constexpr int32_t kLastLoopingMode = kLoopBackward;

bool EndsHidden(int32_t mode) { return mode != kPlayForwardAndStay && mode != kShowFirstFrame; }

} // namespace

// With frames 2 to 5, n is 4. After five whole frame times f is 5: playing forward holds 5,
// playing backward holds 2, looping forward gives 2 + 5 % 4 = 3 and looping backward gives 5 - 1 =
// 4. The n > 0 tests prevent a division by zero when last lies just before first.
int32_t FragmentAnimator::FrameAt(int32_t mode, int32_t first, int32_t last, int32_t elapsedMs) {
    const int32_t f = elapsedMs / kFrameMs;
    const int32_t n = last - first + 1;
    switch (mode) {
    case kPlayForwardThenHide:
    case kPlayForwardAndStay: return f < n ? first + f : last;
    case kPlayBackwardThenHide: return f < n ? last - f : first;
    case kLoopForward: return n > 0 ? first + f % n : first;
    case kLoopBackward: return n > 0 ? last - f % n : last;
    default: return first;
    }
}

AnimationChannel* FragmentAnimator::ChannelOf(Channel channel, int32_t index) const {
    RequestedFragmentInfo* f = mOwner->GetFragment(index);
    if (!f) return nullptr;
    switch (channel) {
    case kPosition: return &f->mPositionChannel;
    case kUv: return &f->mUvChannel;
    default: return &f->mColorChannel;
    }
}

void FragmentAnimator::Unlist(Channel channel, int32_t index) { mLists[channel].remove(index); }

// Sets UV and position only; when a colour track ends last, End borrows the callback from one of
// these. It stays set after being called, so the next run reports to it too.
void FragmentAnimator::SetEndCallback(int32_t index, IMeshAnimationEndCallBack* callback) {
    SetUvEndCallback(index, callback);
    SetPositionEndCallback(index, callback);
}

void FragmentAnimator::SetUvEndCallback(int32_t index, IMeshAnimationEndCallBack* callback) {
    if (AnimationChannel* c = ChannelOf(kUv, index)) c->mEndCallback = callback;
}

void FragmentAnimator::SetPositionEndCallback(int32_t index, IMeshAnimationEndCallBack* callback) {
    if (AnimationChannel* c = ChannelOf(kPosition, index)) c->mEndCallback = callback;
}

void FragmentAnimator::WriteFrame(Channel channel, int32_t index, int32_t frame) {
    switch (channel) {
    case kPosition: mOwner->SetPositionFrame(index, frame); break;
    case kUv: mOwner->SetUvFrame(index, frame); break;
    default: mOwner->SetColorFrame(index, frame); break;
    }
}

void FragmentAnimator::Start(Channel channel, int32_t index, int32_t mode, int32_t first, int32_t last) {
    AnimationChannel* c = ChannelOf(channel, index);
    if (!c) return;
    // A negative last means the end of this channel's own track, so one Play call can give its
    // channels different lengths. A track of 12 frames ends at 11; without a slot the range ends
    // at 0.
    if (last < 0) {
        const VertexBufferSlot* slot = mOwner->SlotOf(index);
        int32_t frames = 0;
        if (slot) {
            frames = channel == kPosition ? slot->mPositionFrameCount
                     : channel == kUv     ? slot->mUvFrameCount
                                          : slot->mColorFrameCount;
        }
        last = std::max(frames - 1, 0);
    }
    if (first < 0) first = 0;
    c->mActive = true;
    c->mMode = mode;
    c->mElapsedMs = 0;
    c->mFirstFrame = first;
    c->mLastFrame = last;
    mOwner->SetFragmentShown(index, true);
    WriteFrame(channel, index, FrameAt(mode, first, last, 0));
    // A restarted channel may still be listed, and a second entry would advance it twice in each
    // update.
    Unlist(channel, index);
    // A still frame is never listed, so it reaches neither Step nor End and calls no callback.
    if (mode == kShowFirstFrame) c->mActive = false;
    else mLists[channel].push_back(index);
}

void FragmentAnimator::StartPosition(int32_t index, int32_t mode, int32_t first, int32_t last) {
    Start(kPosition, index, mode, first, last);
}

void FragmentAnimator::StartUv(int32_t index, int32_t mode, int32_t first, int32_t last) {
    Start(kUv, index, mode, first, last);
}

void FragmentAnimator::StartColor(int32_t index, int32_t mode, int32_t first, int32_t last) {
    Start(kColor, index, mode, first, last);
}

void FragmentAnimator::Play(int32_t index, int32_t mode, int32_t first, int32_t last) {
    const VertexBufferSlot* slot = mOwner->SlotOf(index);
    // Indexed by Channel, so the order position, UV, colour has to match the enum's values.
    const bool has[3] = {slot && slot->mPositionAnimated, slot && slot->mUvAnimated, slot && slot->mColorAnimated};
    for (Channel channel : {kUv, kColor, kPosition}) {
        if (has[channel]) {
            Start(channel, index, mode, first, last);
        } else if (AnimationChannel* c = ChannelOf(channel, index)) {
            // Clears what an earlier animation left, which would otherwise keep IsAnimating true.
            // An entry still in the list does no harm, because UpdateList passes over inactive
            // channels.
            c->mActive = false;
            c->mMode = 0;
        }
    }
}

// Hides the fragment and calls no end callback. A fragment without animated tracks keeps its
// visibility.
void FragmentAnimator::Stop(int32_t index) {
    const VertexBufferSlot* slot = mOwner->SlotOf(index);
    if (!slot) return;
    const bool has[3] = {slot->mPositionAnimated, slot->mUvAnimated, slot->mColorAnimated};
    for (Channel channel : {kUv, kColor, kPosition}) {
        if (!has[channel]) continue;
        AnimationChannel* c = ChannelOf(channel, index);
        c->mActive = false;
        c->mElapsedMs = 0;
        Unlist(channel, index);
        mOwner->SetFragmentShown(index, false);
    }
}

// Unlike Stop, leaves the fragment shown or hidden as it is and covers all three channels, whether
// or not they have tracks.
void FragmentAnimator::StopSilently(int32_t index) {
    if (!mOwner->GetFragment(index)) return;
    for (Channel channel : {kUv, kColor, kPosition}) {
        ChannelOf(channel, index)->mActive = false;
        Unlist(channel, index);
    }
}

void FragmentAnimator::StopAll() {
    for (int32_t i = 0; i < mOwner->GetFragmentCount(); ++i) StopSilently(i);
}

bool FragmentAnimator::IsAnimating(int32_t index) const {
    const RequestedFragmentInfo* f = mOwner->GetFragment(index);
    return f && (f->mPositionChannel.mActive || f->mUvChannel.mActive || f->mColorChannel.mActive);
}

// The order matters to callbacks: a UV animation started when a position track ends is already
// stepped in this same update.
void FragmentAnimator::Update(uint32_t, int32_t tickMs) {
    UpdateList(kPosition, tickMs);
    UpdateList(kUv, tickMs);
    UpdateList(kColor, tickMs);
}

void FragmentAnimator::UpdateList(Channel channel, int32_t tickMs) {
    // End callbacks may start and stop animations: the walk goes over the entries as they were
    // when it began and looks each one up again.
    if (mLists[channel].empty()) return;
    const kelvstl::vector<int32_t> entries(mLists[channel].begin(), mLists[channel].end());
    for (int32_t index : entries) {
        // The owner may have fewer fragments now than when the entry was listed.
        if (index >= mOwner->GetFragmentCount()) {
            Unlist(channel, index);
            continue;
        }
        AnimationChannel* c = ChannelOf(channel, index);
        // An earlier callback in this walk may have stopped the channel after the copy was made.
        if (!c || !c->mActive) continue;
        if (Step(channel, index, tickMs)) End(channel, index);
    }
}

bool FragmentAnimator::Step(Channel channel, int32_t index, int32_t tickMs) {
    AnimationChannel* c = ChannelOf(channel, index);
    if (c->mMode > kLastLoopingMode) {
        WriteFrame(channel, index, c->mFirstFrame);
        return true;
    }
    const int32_t n = c->mLastFrame - c->mFirstFrame + 1;
    // Taken before the tick is added, so that the end test below can compare both sides of this
    // update. With n = 4 and one frame time per tick, the fifth update ends the channel; a single
    // tick of ten frame times shows the last frame and leaves the ending to the next update.
    const int32_t before = c->mElapsedMs / kFrameMs;
    c->mElapsedMs += tickMs;
    const int32_t after = c->mElapsedMs / kFrameMs;
    WriteFrame(channel, index, FrameAt(c->mMode, c->mFirstFrame, c->mLastFrame, c->mElapsedMs));
    const bool ends = c->mMode == kPlayForwardThenHide || c->mMode == kPlayBackwardThenHide ||
                      c->mMode == kPlayForwardAndStay;
    // The final frame stays up for one whole update before the channel ends.
    return ends && before >= n && after >= n;
}

void FragmentAnimator::End(Channel channel, int32_t index) {
    AnimationChannel* c = ChannelOf(channel, index);
    // Cleared first, because IsAnimating and the loop below must no longer count this channel.
    c->mActive = false;
    c->mElapsedMs = 0;
    Unlist(channel, index);
    // The mode of the channel that ends last decides whether the fragment is hidden.
    if (EndsHidden(c->mMode) && !IsAnimating(index)) mOwner->SetFragmentShown(index, false);
    const RequestedFragmentInfo* f = mOwner->GetFragment(index);
    IMeshAnimationEndCallBack* callback = c->mEndCallback;
    for (const AnimationChannel* other : {&f->mPositionChannel, &f->mUvChannel, &f->mColorChannel}) {
        // The animation goes on while any of its channels runs (a one-frame texture track must
        // not end a three-second colour track); whoever waits hears of it when the last ends.
        if (other->mActive) return;
        if (!callback) callback = other->mEndCallback;
    }
    // Comes last, once the channel is retired and unlisted, so the callback can start a new
    // animation on the same fragment without having it undone here.
    if (callback) callback->OnMeshAnimationEnd(index);
}

} // namespace Zazi::RivoriApp
