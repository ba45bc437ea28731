#include "animations/ParticlesSystem.h"

#include "animations/ParticlePool.h"
#include "app/RuntimeFeatureSet.h"
#include "runtime/FastRandom.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

bool ParticlesEnabled() {
    return RuntimeFeatureSet::GetInstance()->IsEnabled(RuntimeFeatureSet::kFeatureParticles);
}

int32_t Draw() { return static_cast<int32_t>(StdC::GlobalRandomUint32() & 0x7FFFFFFFu); }

float UnitDraw() { return StdC::FastRandom::ToUnitFloat(StdC::GlobalRandomUint32()); }

// min, or min plus a draw below the span when the two differ.
int32_t InRange(int32_t min, int32_t max) {
    if (min == max) return min;
    const int32_t span = max - min;
    return span > 0 ? min + Draw() % span : min;
}

} // namespace

ParticlesSystem::ParticlesSystem(int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax, int32_t spread,
                                 float gravityX, float gravityY, bool randomScale)
    : mRateMin(rateMin), mRateMax(rateMax), mLifeMin(lifeMin), mLifeMax(lifeMax), mSpread(spread),
      mGravityX(gravityX), mGravityY(gravityY), mRandomScale(randomScale) {}

ParticlesSystem::~ParticlesSystem() {
    if (mBlock >= 0 && ParticlePool::HasInstance()) ParticlePool::GetInstance()->ReleaseBlockRef(mBlock);
}

void ParticlesSystem::Create(int32_t layer, int32_t count, bool rateIsBurst) {
    Create(kDefaultMesh, layer, count, rateIsBurst);
}

void ParticlesSystem::Create(const char* mesh, int32_t layer, int32_t count, bool rateIsBurst) {
    if (!ParticlesEnabled()) return;
    mBurstCount = rateIsBurst ? mRateMax : static_cast<int32_t>(static_cast<int64_t>(mRateMax) * mLifeMax / 1000);
    mBlock = ParticlePool::GetInstance()->AcquireBlock(mesh, layer, count);
    mCount = count;
}

void ParticlesSystem::Release() {
    if (!ParticlesEnabled() || mBlock < 0) return;
    ParticlePool::GetInstance()->ReleaseBlockRef(mBlock);
    mBlock = -1;
}

void ParticlesSystem::Update(int64_t, int32_t dtMs) {
    if (!mEmitting || !ParticlesEnabled()) return;
    mAccumulatorMs += dtMs;
    const int32_t rate = InRange(mRateMin, mRateMax);
    // A rate of nothing emits nothing (and must not divide).
    if (rate <= 0) return;
    const float interval = 1000.0f / static_cast<float>(rate);
    if (static_cast<float>(mAccumulatorMs) <= interval) return;
    const int32_t elapsed = mAccumulatorMs;
    mAccumulatorMs = 0;
    const int32_t n = static_cast<int32_t>(static_cast<float>(elapsed) / interval + 0.5f);
    emit(std::min(n, 2 * mRateMax));
}

void ParticlesSystem::emit(int32_t count) {
    if (!ParticlesEnabled()) return;
    ParticlePool* pool = ParticlePool::GetInstance();
    for (int32_t i = 0; i < count && mBlock >= 0; ++i) {
        const Point position = SpawnPosition();
        Point velocity = InitialVelocity(position);
        const float angle = static_cast<float>(SpreadAngle()) * kTwoPi / 360.0f;
        if (angle != 0.0f) {
            const float c = std::cos(angle), s = std::sin(angle);
            velocity = {c * velocity.x - s * velocity.y, s * velocity.x + c * velocity.y};
        }
        const int32_t life = InRange(mLifeMin, mLifeMax);
        int32_t spin = InRange(mSpinMin, mSpinMax);
        if ((Draw() & 1) == 0) spin = -spin;
        Particle* particle = pool->NextParticle(mBlock);
        if (!particle) break;
        const Particle::Vec2 at{position.x, position.y}, speed{velocity.x, velocity.y};
        const Particle::Vec2 gravity{mGravityX, mGravityY};
        const Particle::Vec2 startScale{mStartScaleX, mStartScaleY}, endScale{mEndScaleX, mEndScaleY};
        if (mRandomScale)
            particle->SpawnWithRandomScale(at, speed, life, gravity, spin, mStartColor, mEndColor, startScale, endScale);
        else
            particle->Spawn(at, speed, life, gravity, spin, mStartColor, mEndColor, startScale, endScale);
    }
}

ParticlesSystem::Point ParticlesSystem::SpawnPosition() {
    if (mShape == kSpawnDisc) {
        const float r = mRadius * std::sqrt(UnitDraw());
        const float angle = UnitDraw() * kTwoPi;
        return {mX + r * std::cos(angle), mY + r * std::sin(angle)};
    }
    Point p{mX, mY};
    if (mSpawnWidth > 0) p.x += static_cast<float>(Draw() % mSpawnWidth) - static_cast<float>(mSpawnWidth) / 2.0f;
    if (mSpawnHeight > 0) p.y += static_cast<float>(Draw() % mSpawnHeight) - static_cast<float>(mSpawnHeight) / 2.0f;
    return p;
}

ParticlesSystem::Point ParticlesSystem::InitialVelocity(Point) {
    if (mVelocityMode == kVelocityRadial) {
        const float speed = mRadialMin + UnitDraw() * (mRadialMax - mRadialMin);
        const float angle = UnitDraw() * kTwoPi;
        return {speed * std::cos(angle), speed * std::sin(angle)};
    }
    return {mVelocityX, mVelocityY};
}

int32_t ParticlesSystem::SpreadAngle() { return mSpread > 0 ? Draw() % (2 * mSpread) - mSpread : 0; }

ParticlesSystemAttractRepulse::ParticlesSystemAttractRepulse(float strength, int32_t rateMin, int32_t rateMax,
                                                             int32_t lifeMin, int32_t lifeMax, int32_t spread,
                                                             int32_t mode, float gravityX, float gravityY)
    : ParticlesSystem(rateMin, rateMax, lifeMin, lifeMax, spread, gravityX, gravityY, false), mStrength(strength),
      mMode(mode) {}

ParticlesSystem::Point ParticlesSystemAttractRepulse::SpawnPosition() {
    mLastSpawn = ParticlesSystem::SpawnPosition();
    return mLastSpawn;
}

ParticlesSystem::Point ParticlesSystemAttractRepulse::InitialVelocity(Point) {
    const Point from = GetPosition();
    float dx = mLastSpawn.x - from.x, dy = mLastSpawn.y - from.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (std::fabs(lengthSquared) > 1e-6f) {
        const float length = std::sqrt(lengthSquared);
        dx /= length;
        dy /= length;
    }
    Point velocity{dx * mStrength, dy * mStrength};
    const bool towards = mMode == kAttract || (mMode == kEither && (Draw() & 1) == 0);
    if (towards) velocity = {-velocity.x, -velocity.y};
    return velocity;
}

} // namespace Zazi::RivoriApp
