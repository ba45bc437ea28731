#pragma once
// The play state shared by both animation kinds and the two kinds themselves.
#include "engine3d/scene/IAnimation.h"

#include <cstdint>
#include <vector>

namespace Zazi::Engine3D {

class CAnimation : public virtual IAnimation {
public:
    void reset() override {}
    void play() override;
    void setCurrentTime(int32_t time) override;
    int32_t getCurrentTime() const override { return mCurrentTime; }
    void setTimeRange(int32_t start, int32_t end) override;
    int32_t getStartTime() const override { return mStartTime; }
    int32_t getEndTime() const override { return mEndTime; }
    void setSpeed(float speed) override { mSpeed = speed; }
    float getSpeed() const override { return mSpeed; }
    void setPlaying(bool playing) override;
    bool isPlaying() const override { return mPlaying; }
    void setLooped(bool looped) override { mLooped = looped; }
    bool isLooped() const override { return mLooped; }
    void setLoopCount(int32_t count) override { mLoopCount = count; }
    int32_t getLoopCount() const override { return mLoopCount; }
    void setLoopsLeft(int32_t count) override { mLoopsLeft = count; }
    int32_t getLoopsLeft() const override { return mLoopsLeft; }
    virtual void copyPlayState(const IAnimation& other);

protected:
    // The fields reset sets alike for both kinds, then the range from the keys.
    void resetPlayState(bool hasKeys, int32_t start, int32_t end);
    // Moves the current time to the engine time now; the first step after starting only
    // records the time.
    void advanceTime(uint32_t now);

    int32_t mLastTime = 0;
    bool mHasKeys = false;
    int32_t mCurrentTime = 0;
    int32_t mStartTime = 0;
    int32_t mEndTime = 0;
    float mSpeed = 1.0f;
    bool mPlaying = false;
    bool mLooped = true;
    int32_t mLoopCount = -1;
    int32_t mLoopsLeft = -1;
};

class CTextureAnimation : public CAnimation, public ITextureAnimation {
public:
    void reset() override;
    uint32_t getKeyCount() const override { return static_cast<uint32_t>(KeyTimes.size()); }
    uint32_t getKeyTime(uint32_t index) const override;
    uint32_t findKeyIndex(uint32_t time) const override;
    void getTextureMatrix(uint32_t now, irr::core::matrix4& matrix) override;
    IAnimation* clone() const override;

    // Key i is valid from KeyTimes[i] on; both lists always have the same length. The side-file
    // reader appends to them and then runs reset.
    std::vector<uint32_t> KeyTimes;
    std::vector<irr::core::matrix4> KeyMatrices;
};

class CColorAnimation : public CAnimation, public IColorAnimation {
public:
    struct SColorTrack {
        uint32_t Vertex = 0;
        std::vector<int32_t> Times;  // ms, strictly ascending
        std::vector<uint32_t> Colors; // ARGB
        std::vector<int32_t> Linear;  // 1: blend towards the next key
    };

    CColorAnimation() { reset(); }
    void reset() override;
    uint32_t getKeyCount(uint32_t track) const override;
    int32_t getKeyTime(uint32_t track, uint32_t index) const override;
    uint32_t findKeyIndex(uint32_t track, int32_t time) const override;
    void getColor(uint32_t now, uint32_t vertex, uint32_t& color) override;
    IAnimation* clone() const override;

    // A key at a time the vertex's track already has replaces that key.
    void addKey(uint32_t vertex, int32_t time, uint32_t color, bool linear);
    const std::vector<SColorTrack>& getTracks() const { return mTracks; }

private:
    std::vector<SColorTrack> mTracks;
};

} // namespace Zazi::Engine3D
