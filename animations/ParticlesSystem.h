#pragma once
// An emitter of pooled particles: it decides when particles are born and how (where, how fast,
// for how long, in which colours and scales); the pool's block it draws from moves them.
#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystem {
public:
    static constexpr const char* kDefaultMesh = "quadCenter.x";
    enum SpawnShape : int32_t { kSpawnRectangle = 0, kSpawnDisc = 1 };
    enum VelocityMode : int32_t { kVelocityFixed = 0, kVelocityRadial = 1, kVelocityRadialRequested = 2 };

    ParticlesSystem(int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax, int32_t spread,
                    float gravityX, float gravityY, bool randomScale);
    virtual ~ParticlesSystem();
    ParticlesSystem(const ParticlesSystem&) = delete;
    ParticlesSystem& operator=(const ParticlesSystem&) = delete;

    virtual void Create(int32_t layer, int32_t count, bool rateIsBurst);
    virtual void Create(const char* mesh, int32_t layer, int32_t count, bool rateIsBurst);
    virtual void Release();
    // Continuous emission; the owner calls it from its own step.
    virtual void Update(int64_t nowMs, int32_t dtMs);

    void setPosition(float x, float y) {
        mX = x;
        mY = y;
    }
    void setSpawnArea(int32_t width, int32_t height) {
        mSpawnWidth = width;
        mSpawnHeight = height;
        mShape = kSpawnRectangle;
    }
    void setSpawnRadius(float radius) {
        mRadius = radius;
        mShape = kSpawnDisc;
    }
    void setVelocity(float x, float y) {
        mVelocityX = x;
        mVelocityY = y;
    }
    void setSpinRange(int32_t min, int32_t max) {
        mSpinMin = min;
        mSpinMax = max;
    }
    void setColors(uint32_t start, uint32_t end) {
        mStartColor = start;
        mEndColor = end;
    }
    void setScale(float start, float end) { setScale(start, start, end, end); }
    void setScale(float startX, float startY, float endX, float endY) {
        mStartScaleX = startX;
        mStartScaleY = startY;
        mEndScaleX = endX;
        mEndScaleY = endY;
    }
    void setRadialSpeed(float min, float max, bool requested) {
        mRadialMin = min;
        mRadialMax = max;
        mVelocityMode = requested ? kVelocityRadialRequested : kVelocityRadial;
    }
    void setRate(int32_t min, int32_t max) {
        mRateMin = min;
        mRateMax = max;
    }
    void setGravity(float x, float y) {
        mGravityX = x;
        mGravityY = y;
    }
    void start() {
        mEmitting = true;
        mAccumulatorMs = 0;
    }
    void stop() { mEmitting = false; }
    bool isEmitting() const { return mEmitting; }
    void emitBurst() { emit(mBurstCount); }
    void emit(int32_t count);

    int32_t GetBlock() const { return mBlock; }
    float GetGravityX() const { return mGravityX; }
    float GetGravityY() const { return mGravityY; }
    int32_t GetRateMin() const { return mRateMin; }
    int32_t GetRateMax() const { return mRateMax; }
    uint32_t GetStartColor() const { return mStartColor; }
    int32_t GetBurstCount() const { return mBurstCount; }

protected:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    virtual Point SpawnPosition();
    virtual Point InitialVelocity(Point spawnPosition);
    virtual int32_t SpreadAngle();
    Point GetPosition() const { return {mX, mY}; }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mSpawnWidth = 0;
    int32_t mSpawnHeight = 0;
    int32_t mBlock = -1;
    float mRadius = 0.0f;
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    int32_t mBurstCount = 0;
    int32_t mRateMin;
    int32_t mRateMax;
    int32_t mLifeMin;
    int32_t mLifeMax;
    int32_t mSpread;
    float mGravityX;
    float mGravityY;
    int32_t mSpinMin = 0;
    int32_t mSpinMax = 0;
    int32_t mAccumulatorMs = 0;
    bool mEmitting = false;
    uint32_t mStartColor = 0xFFFFFFFFu;
    uint32_t mEndColor = 0xFFFFFFFFu;
    float mStartScaleX = 1.0f;
    float mStartScaleY = 1.0f;
    float mEndScaleX = 1.0f;
    float mEndScaleY = 1.0f;
    int32_t mCount = 0;
    int32_t mShape = kSpawnRectangle;
    int32_t mVelocityMode = kVelocityFixed;
    float mRadialMin = 0.0f;
    float mRadialMax = 0.0f;
    bool mRandomScale;
};

// Particles that fly along the line between the emitter and where they are born: away from the
// emitter, towards it, or either, drawn per particle.
class ParticlesSystemAttractRepulse : public ParticlesSystem {
public:
    enum Mode : int32_t { kAttract = 0, kRepel = 1, kEither = 2 };

    ParticlesSystemAttractRepulse(float strength, int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax,
                                  int32_t spread, int32_t mode, float gravityX, float gravityY);

protected:
    Point SpawnPosition() override;
    Point InitialVelocity(Point spawnPosition) override;

private:
    Point mLastSpawn;
    float mStrength;
    int32_t mMode;
};

} // namespace Zazi::RivoriApp
