#pragma once
// Material animations: a stepped texture matrix per texture layer and per-vertex colours of a
// mesh buffer, both played against the engine's virtual timer (milliseconds). They are made
// by the .x3g side-file reader and stepped by the drivers at draw time.
#include <IReferenceCounted.h>
#include <matrix4.h>

#include <cstdint>

namespace Zazi::Engine3D {

class IAnimation : public irr::IReferenceCounted {
public:
    ~IAnimation() override = default;
    // Re-initialises the play state from the keys.
    virtual void reset() = 0;
    virtual void play() = 0;
    virtual void setCurrentTime(int32_t time) = 0;
    virtual int32_t getCurrentTime() const = 0;
    virtual void setTimeRange(int32_t start, int32_t end) = 0;
    virtual int32_t getStartTime() const = 0;
    virtual int32_t getEndTime() const = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float getSpeed() const = 0;
    virtual void setPlaying(bool playing) = 0;
    virtual bool isPlaying() const = 0;
    virtual void setLooped(bool looped) = 0;
    virtual bool isLooped() const = 0;
    virtual void setLoopCount(int32_t count) = 0;
    virtual int32_t getLoopCount() const = 0;
    virtual void setLoopsLeft(int32_t count) = 0;
    virtual int32_t getLoopsLeft() const = 0;
    // A new animation of the same kind with the same keys and play state; it produces nothing
    // until its reset runs.
    virtual IAnimation* clone() const = 0;
};

class ITextureAnimation : public virtual IAnimation {
public:
    virtual uint32_t getKeyCount() const = 0;
    // Indices past the last key read the last key.
    virtual uint32_t getKeyTime(uint32_t index) const = 0;
    // The last key at or before the time, 0 before the first.
    virtual uint32_t findKeyIndex(uint32_t time) const = 0;
    // Steps to now and writes the current key's matrix; without keys the matrix is untouched.
    virtual void getTextureMatrix(uint32_t now, irr::core::matrix4& matrix) = 0;
    IAnimation* clone() const override = 0;
    ~ITextureAnimation() override = default;
};

class IColorAnimation : public virtual IAnimation {
public:
    // Track indices outside the animation give 0.
    virtual uint32_t getKeyCount(uint32_t track) const = 0;
    virtual int32_t getKeyTime(uint32_t track, uint32_t index) const = 0;
    // The last key strictly before the time, else 0.
    virtual uint32_t findKeyIndex(uint32_t track, int32_t time) const = 0;
    // Steps to now and writes the vertex's colour (ARGB); a vertex without a track, or an
    // animation without keys, leaves the colour untouched.
    virtual void getColor(uint32_t now, uint32_t vertex, uint32_t& color) = 0;
    IAnimation* clone() const override = 0;
    ~IColorAnimation() override = default;
};

} // namespace Zazi::Engine3D
