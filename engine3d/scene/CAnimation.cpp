/*
 * Moves key-framed animations along the engine clock and finds the texture matrix or vertex colour
 * that belongs to the reached time. getTextureMatrix and getColor drive it: each first lets
 * advanceTime move the shared current time, then searches the keys for that time. The play state
 * lives in CAnimation, the keys in the two derived kinds. The time range and mHasKeys come from
 * reset, so it has to run after the keys were changed and before the next lookup.
 */
#include "engine3d/scene/CAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zazi::Engine3D {

namespace {

// Float to s32 by truncation, saturating where the plain conversion would be undefined.
int32_t TruncateToInt(float value) {
    // NaN fails both comparisons below and would reach the undefined cast, so it goes first.
    if (std::isnan(value)) return 0;
    // As a float this limit is 2147483648, the first value that no longer fits.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Float to an unsigned channel value: negative values give 0; only the low 8 bits are kept.
uint32_t TruncateChannel(float value) {
    // Written as a negated test so that NaN also gives 0.
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return 0; // every low bit of such a value is zero
    // The value wraps instead of saturating: 300.7 becomes 300, which is 0x12C, and gives 0x2C or
    // 44.
    return static_cast<uint32_t>(static_cast<uint64_t>(value)) & 0xFFu;
}

} // namespace

void CAnimation::play() {
    // Backward play has to begin at the end, or the first step would already leave the range.
    mCurrentTime = mSpeed >= 0.0f ? mStartTime : mEndTime;
    mLoopsLeft = mLoopCount;
    setPlaying(true);
}

void CAnimation::setCurrentTime(int32_t time) {
    // Needs the range to be set already; a time outside it is moved to the nearer end.
    if (time < mStartTime) time = mStartTime;
    if (time > mEndTime) time = mEndTime;
    mCurrentTime = time;
}

void CAnimation::setTimeRange(int32_t start, int32_t end) {
    mStartTime = start;
    mEndTime = end;
}

void CAnimation::setPlaying(bool playing) {
    // Starting what already plays must not clear mLastTime, or the time since the last step would
    // be lost.
    if (playing == mPlaying) return;
    mPlaying = playing;
    // 0 means that no step was made yet, so the time spent stopped is not counted as elapsed.
    mLastTime = 0;
}

void CAnimation::copyPlayState(const IAnimation& other) {
    // The range goes first because setCurrentTime clamps to it.
    setTimeRange(other.getStartTime(), other.getEndTime());
    setCurrentTime(other.getCurrentTime());
    setSpeed(other.getSpeed());
    setPlaying(other.isPlaying());
    setLooped(other.isLooped());
    setLoopCount(other.getLoopCount());
    setLoopsLeft(other.getLoopsLeft());
}

void CAnimation::resetPlayState(bool hasKeys, int32_t start, int32_t end) {
    mLastTime = 0;
    mLooped = true;
    // A negative loop count means endless looping: advanceTime then leaves mLoopsLeft alone.
    mLoopCount = -1;
    mLoopsLeft = -1;
    mSpeed = 1.0f;
    mHasKeys = hasKeys;
    mStartTime = hasKeys ? start : 0;
    mEndTime = hasKeys ? end : 0;
    mPlaying = hasKeys;
    mCurrentTime = mStartTime;
}

void CAnimation::advanceTime(uint32_t now) {
    if (!mPlaying) return;
    const int64_t range = static_cast<int64_t>(mEndTime) - mStartTime;
    // A single key gives an empty range; besides having nothing to play, it would divide by zero
    // below.
    if (range <= 0) return;
    if (mLastTime > 0) {
        const uint32_t elapsed = now - static_cast<uint32_t>(mLastTime);
        mCurrentTime = TruncateToInt(static_cast<float>(mCurrentTime) + static_cast<float>(elapsed) * mSpeed);
    }
    mLastTime = static_cast<int32_t>(now);
    // Without looping, or on the last pass, the time stops at the end it crossed instead of
    // wrapping.
    if (!mLooped || mLoopsLeft == 1) {
        if (mCurrentTime < mStartTime) {
            mCurrentTime = mStartTime;
            mPlaying = false;
        } else if (mCurrentTime > mEndTime) {
            mCurrentTime = mEndTime;
            mPlaying = false;
        }
        return;
    }
    // Whole ranges are added or taken at once (a long pause would otherwise loop for ages);
    // each counts as one pass.
    int64_t current = mCurrentTime;
    int64_t wraps = 0;
    if (current < mStartTime) {
        // Division rounded up. Backward play in the range 0 to 1000 that reaches -250 gives (250 +
        // 999) / 1000 = 1 pass and goes on at 750.
        wraps = (mStartTime - current + range - 1) / range;
        current += wraps * range;
    } else if (current > mEndTime) {
        // With the range 0 to 1000, time 2500 gives (1500 + 999) / 1000 = 2 passes and goes on at
        // 500. The end itself is not wrapped: 2000 takes one pass and stays at 1000.
        wraps = (current - mEndTime + range - 1) / range;
        current -= wraps * range;
    }
    mCurrentTime = static_cast<int32_t>(current);
    if (mLoopCount >= 0 && wraps > 0)
        mLoopsLeft = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(mLoopsLeft) - wraps,
                                                            std::numeric_limits<int32_t>::min()));
}

void CTextureAnimation::reset() {
    const bool hasKeys = !KeyTimes.empty();
    // Taking the first and last key as the range relies on ascending key times.
    resetPlayState(hasKeys, hasKeys ? static_cast<int32_t>(KeyTimes.front()) : 0,
                   hasKeys ? static_cast<int32_t>(KeyTimes.back()) : 0);
}

uint32_t CTextureAnimation::getKeyTime(uint32_t index) const {
    if (KeyTimes.empty()) return 0;
    return KeyTimes[std::min<size_t>(index, KeyTimes.size() - 1)];
}

// Finds the last key at or before the time: with keys at 0, 100 and 200, time 100 and time 150
// both give 1. A time before the first key gives 0.
uint32_t CTextureAnimation::findKeyIndex(uint32_t time) const {
    uint32_t found = 0;
    for (uint32_t i = 0; i < KeyTimes.size(); ++i)
        if (time >= KeyTimes[i]) found = i;
    return found;
}

void CTextureAnimation::getTextureMatrix(uint32_t now, irr::core::matrix4& matrix) {
    // Without keys the caller's matrix stays as it was.
    if (!mHasKeys) return;
    advanceTime(now);
    const uint32_t index = findKeyIndex(static_cast<uint32_t>(mCurrentTime));
    if (index < KeyMatrices.size()) matrix = KeyMatrices[index];
}

IAnimation* CTextureAnimation::clone() const {
    auto* copy = new CTextureAnimation();
    copy->copyPlayState(*this);
    copy->KeyTimes = KeyTimes;
    copy->KeyMatrices = KeyMatrices;
    return copy;
}

void CColorAnimation::reset() {
    bool hasKeys = false;
    int32_t start = 0;
    int32_t end = 0;
    // All tracks share one clock, so the range runs from the earliest first key to the latest last
    // key.
    for (const SColorTrack& track : mTracks) {
        if (track.Times.empty()) continue;
        if (!hasKeys) {
            start = track.Times.front();
            end = track.Times.back();
            hasKeys = true;
        } else {
            start = std::min(start, track.Times.front());
            end = std::max(end, track.Times.back());
        }
    }
    resetPlayState(hasKeys, start, end);
}

uint32_t CColorAnimation::getKeyCount(uint32_t track) const {
    return track < mTracks.size() ? static_cast<uint32_t>(mTracks[track].Times.size()) : 0;
}

int32_t CColorAnimation::getKeyTime(uint32_t track, uint32_t index) const {
    if (track >= mTracks.size() || mTracks[track].Times.empty()) return 0;
    const std::vector<int32_t>& times = mTracks[track].Times;
    return times[std::min<size_t>(index, times.size() - 1)];
}

uint32_t CColorAnimation::findKeyIndex(uint32_t track, int32_t time) const {
    if (track >= mTracks.size()) return 0;
    uint32_t found = 0;
    const std::vector<int32_t>& times = mTracks[track].Times;
    for (uint32_t i = 0; i < times.size(); ++i)
        if (times[i] < time) found = i;
    return found;
}

void CColorAnimation::getColor(uint32_t now, uint32_t vertex, uint32_t& color) {
    if (!mHasKeys || mTracks.empty()) return;
    uint32_t trackIndex = 0;
    while (trackIndex < mTracks.size() && mTracks[trackIndex].Vertex != vertex) ++trackIndex;
    // For an unknown vertex the colour stays unchanged and the clock is not moved.
    if (trackIndex == mTracks.size()) return;
    const SColorTrack& track = mTracks[trackIndex];
    if (track.Times.empty()) return;
    advanceTime(now);
    const uint32_t count = static_cast<uint32_t>(track.Times.size());
    const uint32_t i = findKeyIndex(trackIndex, mCurrentTime);
    const uint32_t j = i + 1 < count ? i + 1 : i;
    // On the last key j equals i; leaving here also keeps the division below from dividing by
    // zero.
    if (track.Times[i] == track.Times[j] || track.Linear[i] == 0) {
        color = track.Colors[i];
        return;
    }
    const float e = static_cast<float>(static_cast<int64_t>(mCurrentTime) - track.Times[i]) /
                    static_cast<float>(static_cast<int64_t>(track.Times[j]) - track.Times[i]);
    const float f = 1.0f - e;
    uint32_t result = 0;
    // Blends each 8-bit channel alone: from 200 to 100 at e = 0.25, 150 is held and 25 added,
    // giving 175.
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const float current = static_cast<float>((track.Colors[i] >> shift) & 0xFFu);
        const float next = static_cast<float>((track.Colors[j] >> shift) & 0xFFu);
        const float held = static_cast<float>(TruncateChannel(f * current));
        result |= TruncateChannel(e * next + held) << shift;
    }
    color = result;
}

IAnimation* CColorAnimation::clone() const {
    auto* copy = new CColorAnimation();
    copy->copyPlayState(*this);
    copy->mTracks = mTracks;
    return copy;
}

void CColorAnimation::addKey(uint32_t vertex, int32_t time, uint32_t color, bool linear) {
    auto track = std::find_if(mTracks.begin(), mTracks.end(),
                              [vertex](const SColorTrack& candidate) { return candidate.Vertex == vertex; });
    if (track == mTracks.end()) {
        mTracks.emplace_back();
        mTracks.back().Vertex = vertex;
        track = mTracks.end() - 1;
    }
    // The insert position keeps the times ascending, which the key search and reset rely on.
    const auto position = std::lower_bound(track->Times.begin(), track->Times.end(), time);
    const size_t j = static_cast<size_t>(position - track->Times.begin());
    if (position != track->Times.end() && *position == time) {
        track->Colors[j] = color;
        track->Linear[j] = linear ? 1 : 0;
        return;
    }
    // The three lists are parallel, so each gets its entry at the same index j.
    track->Times.insert(position, time);
    track->Colors.insert(track->Colors.begin() + static_cast<std::ptrdiff_t>(j), color);
    track->Linear.insert(track->Linear.begin() + static_cast<std::ptrdiff_t>(j), linear ? 1 : 0);
}

} // namespace Zazi::Engine3D
