#pragma once
// The numbers of the board's particles, apart from any quad: when an emitter's particles are
// born, where, how fast, for how long, in which colours and scales, and how each then moves.
// The drawn emitters put these particles on the board kit's quads; the headless board keeps
// them in fields of its own. Both take the same draws: every emitter draws from a stream of
// its own, started from the game's seed and the emitter's key, so a game played again (drawn
// or not) emits the same particles, and the game's own random source is never moved.
#include "runtime/FastRandom.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {

// The seed the particle streams start from, given by the engine when a game starts. Main
// thread only.
class ParticleSeed {
public:
    static void BeginGame(uint32_t gameSeed);
    static uint32_t GetSeed();
    // Grows with every game start: a stream that saw an older game starts again.
    static uint32_t GetGeneration();
    // A key for an emitter nothing needs to match: each asks once, when it is made. The keys
    // count again from the first at every game start.
    static uint32_t NextUnnamedKey();
};

// The keys of the emitters the headless board matches; unnamed keys lie above them all.
namespace ParticleKeys {
constexpr uint32_t kLineBurstFirst = 0x100;  // one per cleared row's burst, in row order
constexpr uint32_t kMultiplierBurst = 0x200;
constexpr uint32_t kFirstUnnamed = 0x10000;
} // namespace ParticleKeys

class ParticleStream {
public:
    explicit ParticleStream(uint32_t key) : mKey(key), mRandom(0) {}

    uint32_t Next();
    // A draw in [0, 2^31), the form the emitters take their remainders of.
    int32_t Draw() { return static_cast<int32_t>(Next() & 0x7FFFFFFFu); }
    // A draw in [0, 1).
    float Unit() { return StdC::FastRandom::ToUnitFloat(Next()); }
    // min, or min plus a draw below the span when the two differ (nothing drawn when equal).
    int32_t InRange(int32_t min, int32_t max);
    uint32_t GetKey() const { return mKey; }

private:
    uint32_t mKey;
    uint32_t mGeneration = 0;
    bool mStarted = false;
    StdC::FastRandom mRandom;
};

struct ParticleVec {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ParticleVec&) const = default;
};

// One particle as it is born: everything it will do follows from this.
struct ParticleBirth {
    ParticleVec mPosition;
    ParticleVec mVelocity;
    ParticleVec mAcceleration;
    int32_t mLifeMs = 0;
    int32_t mSpin = 0;
    uint32_t mStartColor = 0xFFFFFFFFu;
    uint32_t mEndColor = 0xFFFFFFFFu;
    ParticleVec mStartScale{1.0f, 1.0f};
    ParticleVec mEndScale{1.0f, 1.0f};
    // The scale was drawn between the two and stays fixed for the particle's life.
    bool mScaleDrawn = false;
};

// A particle in flight.
struct ParticleState {
    ParticleVec mPosition;
    ParticleVec mVelocity;
    ParticleVec mAcceleration;
    int32_t mAgeMs = 0;
    int32_t mLifeMs = 0;
    int32_t mSpin = 0;
    bool mColorAnimated = false;
    uint32_t mStartColor = 0xFFFFFFFFu;
    uint32_t mEndColor = 0xFFFFFFFFu;
    bool mScaleAnimated = false;
    ParticleVec mStartScale{1.0f, 1.0f};
    ParticleVec mEndScale{1.0f, 1.0f};

    static ParticleState FromBirth(const ParticleBirth& birth);
    // One step: the acceleration is added once whatever the step's length, then the particle
    // moves by its velocity over the step.
    void Step(int32_t dtMs);
    bool IsOver() const { return mAgeMs >= mLifeMs; }
    // How far through its life, at most 1.
    float Progress() const;
};

// The emitter's settings and its draws.
class ParticleEmitterModel {
public:
    enum SpawnShape : int32_t { kSpawnRectangle = 0, kSpawnDisc = 1 };
    enum VelocityMode : int32_t { kVelocityFixed = 0, kVelocityRadial = 1, kVelocityRadialRequested = 2 };
    // How the velocity follows the line from the emitter to where a particle is born.
    enum Direction : int32_t { kDirectionNone = -1, kAttract = 0, kRepel = 1, kEither = 2 };

    struct Settings {
        int32_t mRateMin = 0;
        int32_t mRateMax = 0;
        int32_t mLifeMin = 0;
        int32_t mLifeMax = 0;
        int32_t mSpread = 0;
        ParticleVec mGravity;
        bool mRandomScale = false;
        // With a direction, the particles fly along that line at this speed.
        int32_t mDirection = kDirectionNone;
        float mStrength = 0.0f;
    };

    ParticleEmitterModel(const Settings& settings, uint32_t key);

    // The number a burst gives: the rate max, or as many as live at once at the top rate.
    static int32_t BurstCount(int32_t rateMax, int32_t lifeMax, bool rateIsBurst);
    // Continuous emission: how many are born after dt more, while emitting.
    int32_t Advance(int32_t dtMs);
    ParticleBirth NextBirth();

    void SetPosition(float x, float y) { mPosition = {x, y}; }
    void SetSpawnArea(int32_t width, int32_t height) {
        mSpawnWidth = width;
        mSpawnHeight = height;
        mShape = kSpawnRectangle;
    }
    void SetSpawnRadius(float radius) {
        mRadius = radius;
        mShape = kSpawnDisc;
    }
    void SetVelocity(float x, float y) { mVelocity = {x, y}; }
    void SetSpinRange(int32_t min, int32_t max) {
        mSpinMin = min;
        mSpinMax = max;
    }
    void SetColors(uint32_t start, uint32_t end) {
        mStartColor = start;
        mEndColor = end;
    }
    void SetScale(float startX, float startY, float endX, float endY) {
        mStartScale = {startX, startY};
        mEndScale = {endX, endY};
    }
    void SetRadialSpeed(float min, float max, bool requested) {
        mRadialMin = min;
        mRadialMax = max;
        mVelocityMode = requested ? kVelocityRadialRequested : kVelocityRadial;
    }
    void SetRate(int32_t min, int32_t max) {
        mSettings.mRateMin = min;
        mSettings.mRateMax = max;
    }
    void SetGravity(float x, float y) { mSettings.mGravity = {x, y}; }
    void Start() {
        mEmitting = true;
        mAccumulatorMs = 0;
    }
    void Stop() { mEmitting = false; }
    bool IsEmitting() const { return mEmitting; }

    const Settings& GetSettings() const { return mSettings; }
    ParticleVec GetPosition() const { return mPosition; }
    uint32_t GetStartColor() const { return mStartColor; }
    ParticleStream& GetStream() { return mStream; }
    // The emitter draws from the stream of this key from now on.
    void SetStreamKey(uint32_t key) { mStream = ParticleStream(key); }

private:
    ParticleVec SpawnPosition();
    ParticleVec InitialVelocity(ParticleVec spawn);

    Settings mSettings;
    ParticleStream mStream;
    ParticleVec mPosition;
    int32_t mSpawnWidth = 0;
    int32_t mSpawnHeight = 0;
    float mRadius = 0.0f;
    ParticleVec mVelocity;
    int32_t mSpinMin = 0;
    int32_t mSpinMax = 0;
    int32_t mAccumulatorMs = 0;
    bool mEmitting = false;
    uint32_t mStartColor = 0xFFFFFFFFu;
    uint32_t mEndColor = 0xFFFFFFFFu;
    ParticleVec mStartScale{1.0f, 1.0f};
    ParticleVec mEndScale{1.0f, 1.0f};
    int32_t mShape = kSpawnRectangle;
    int32_t mVelocityMode = kVelocityFixed;
    float mRadialMin = 0.0f;
    float mRadialMax = 0.0f;
};

// Particles without quads, reused in ring order as a block of drawn ones is: a burst larger
// than the field overwrites its oldest particles.
class ParticleField {
public:
    explicit ParticleField(int32_t capacity);

    void Spawn(const ParticleBirth& birth);
    // Moves every particle still alive by one step.
    void Step(int32_t dtMs);
    void Clear();
    int32_t GetLiveCount() const;
    // The particles alive, in slot order.
    std::vector<ParticleState> GetLive() const;
    int32_t GetCapacity() const { return static_cast<int32_t>(mSlots.size()); }

private:
    struct Slot {
        ParticleState mState;
        bool mAlive = false;
    };
    std::vector<Slot> mSlots;
    std::size_t mNext = 0;
    std::size_t mLiveCount = 0; // slots whose mAlive is set
};

} // namespace Zazi::RivoriCore
