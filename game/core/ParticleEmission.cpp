/*
 * Turns emitter settings into a repeatable sequence of particle births and ages the resulting
 * particles in a fixed ring of slots. The emitter model decides how many births a time step yields
 * and builds each one from its own random stream; the field turns a birth into a live state and
 * steps it until its life is over. The streams share a game seed and a generation counter:
 * starting a game changes both, and a stream reseeds itself at its next draw. A stream yields the
 * same values only while the order and number of its draws stay the same.
 */
#include "game/core/ParticleEmission.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriCore {

namespace {

constexpr float kParticleTwoPi = 6.28318530717958647692f;

uint32_t gParticleSeed = 0;
uint32_t gParticleGeneration = 0;
uint32_t gNextUnnamedParticleKey = ParticleKeys::kFirstUnnamed;

// Spreads seed and key over the whole word, so neighbouring keys start far apart.
uint32_t MixParticleSeed(uint32_t seed, uint32_t key) {
    // The added constant keeps seed 0 with key 0 from mixing to 0, which the steps below would
    // leave at 0.
    uint32_t h = seed * 0x9E3779B9u ^ (key + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

} // namespace

void ParticleSeed::BeginGame(uint32_t gameSeed) {
    gParticleSeed = gameSeed;
    // Streams are not told of a new game; they notice the changed generation when they next draw.
    // Without the bump, a game with the same seed would continue the old sequences.
    ++gParticleGeneration;
    // The emitters a game makes as it plays take the same keys in every game of its seed.
    gNextUnnamedParticleKey = ParticleKeys::kFirstUnnamed;
}

uint32_t ParticleSeed::GetSeed() { return gParticleSeed; }

uint32_t ParticleSeed::GetGeneration() { return gParticleGeneration; }

uint32_t ParticleSeed::NextUnnamedKey() { return gNextUnnamedParticleKey++; }

uint32_t ParticleStream::Next() {
    if (!mStarted || mGeneration != gParticleGeneration) {
        mRandom = StdC::FastRandom(MixParticleSeed(gParticleSeed, mKey));
        mGeneration = gParticleGeneration;
        mStarted = true;
    }
    return mRandom.NextUint32();
}

// The upper bound is excluded unless both bounds are equal: 5 to 8 can give 7 but not 8. Equal or
// reversed bounds return min without consuming a draw.
int32_t ParticleStream::InRange(int32_t min, int32_t max) {
    if (min == max) return min;
    const int32_t span = max - min;
    return span > 0 ? min + Draw() % span : min;
}

ParticleState ParticleState::FromBirth(const ParticleBirth& birth) {
    ParticleState state;
    state.mPosition = birth.mPosition;
    state.mVelocity = birth.mVelocity;
    state.mAcceleration = birth.mAcceleration;
    state.mLifeMs = birth.mLifeMs;
    state.mSpin = birth.mSpin;
    state.mStartColor = birth.mStartColor;
    state.mEndColor = birth.mEndColor;
    state.mColorAnimated = birth.mStartColor != birth.mEndColor;
    state.mStartScale = birth.mStartScale;
    state.mEndScale = birth.mEndScale;
    // A randomly drawn start scale is kept for life, so it must not animate towards the end scale.
    state.mScaleAnimated = !birth.mScaleDrawn && (std::fabs(birth.mStartScale.x - birth.mEndScale.x) > 1e-6f ||
                                                  std::fabs(birth.mStartScale.y - birth.mEndScale.y) > 1e-6f);
    return state;
}

void ParticleState::Step(int32_t dtMs) {
    mAgeMs += dtMs;
    // Velocity changes before position, so this step already moves with the new velocity.
    mVelocity.x += mAcceleration.x;
    mVelocity.y += mAcceleration.y;
    mPosition.x += mVelocity.x * static_cast<float>(dtMs) / 1000.0f;
    mPosition.y += mVelocity.y * static_cast<float>(dtMs) / 1000.0f;
}

float ParticleState::Progress() const {
    // A life of 0 or less counts as finished, which also avoids the division.
    return mLifeMs > 0 ? std::min(1.0f, static_cast<float>(mAgeMs) / static_cast<float>(mLifeMs)) : 1.0f;
}

ParticleEmitterModel::ParticleEmitterModel(const Settings& settings, uint32_t key) : mSettings(settings), mStream(key) {}

int32_t ParticleEmitterModel::BurstCount(int32_t rateMax, int32_t lifeMax, bool rateIsBurst) {
    // The product is taken in 64 bits because rate times life in milliseconds can exceed 32 bits.
    // A rate of 50 with a life of 2000 gives 100.
    return rateIsBurst ? rateMax : static_cast<int32_t>(static_cast<int64_t>(rateMax) * lifeMax / 1000);
}

int32_t ParticleEmitterModel::Advance(int32_t dtMs) {
    if (!mEmitting) return 0;
    mAccumulatorMs += dtMs;
    // Drawn on each call while emitting, even when no particle comes due.
    const int32_t rate = mStream.InRange(mSettings.mRateMin, mSettings.mRateMax);
    // A rate of nothing emits nothing (and must not divide).
    if (rate <= 0) return 0;
    const float interval = 1000.0f / static_cast<float>(rate);
    if (static_cast<float>(mAccumulatorMs) <= interval) return 0;
    const int32_t elapsed = mAccumulatorMs;
    mAccumulatorMs = 0;
    // At rate 40 the interval is 25 ms, so 60 ms elapsed gives 2.4, rounded to 2. The clock was
    // already reset, so the rest is not carried over. The cap below bounds the burst after a long
    // pause.
    const int32_t n = static_cast<int32_t>(static_cast<float>(elapsed) / interval + 0.5f);
    return std::min(n, 2 * mSettings.mRateMax);
}

ParticleBirth ParticleEmitterModel::NextBirth() {
    ParticleBirth birth;
    birth.mPosition = SpawnPosition();
    ParticleVec velocity = InitialVelocity(birth.mPosition);
    // Whole degrees around the base direction: with a spread of 30, a draw of 45 gives 45 % 60 -
    // 30 = 15.
    const int32_t spread = mSettings.mSpread > 0 ? mStream.Draw() % (2 * mSettings.mSpread) - mSettings.mSpread : 0;
    const float angle = static_cast<float>(spread) * kParticleTwoPi / 360.0f;
    if (angle != 0.0f) {
        const float c = std::cos(angle), s = std::sin(angle);
        velocity = {c * velocity.x - s * velocity.y, s * velocity.x + c * velocity.y};
    }
    birth.mVelocity = velocity;
    birth.mLifeMs = mStream.InRange(mSettings.mLifeMin, mSettings.mLifeMax);
    birth.mSpin = mStream.InRange(mSpinMin, mSpinMax);
    if ((mStream.Draw() & 1) == 0) birth.mSpin = -birth.mSpin;
    birth.mAcceleration = mSettings.mGravity;
    birth.mStartColor = mStartColor;
    birth.mEndColor = mEndColor;
    birth.mStartScale = mStartScale;
    birth.mEndScale = mEndScale;
    if (mSettings.mRandomScale) {
        // One scale between the two x scales stands for both axes at the start.
        const float scale = mStartScale.x + mStream.Unit() * (mEndScale.x - mStartScale.x);
        birth.mStartScale = {scale, scale};
        birth.mScaleDrawn = true;
    }
    return birth;
}

ParticleVec ParticleEmitterModel::SpawnPosition() {
    if (mShape == kSpawnDisc) {
        // The square root spreads spawns evenly over the disc's area: a unit draw of 0.25 lands at
        // half the radius, which encloses a quarter of the area.
        const float r = mRadius * std::sqrt(mStream.Unit());
        const float angle = mStream.Unit() * kParticleTwoPi;
        return {mPosition.x + r * std::cos(angle), mPosition.y + r * std::sin(angle)};
    }
    ParticleVec p = mPosition;
    if (mSpawnWidth > 0)
        p.x += static_cast<float>(mStream.Draw() % mSpawnWidth) - static_cast<float>(mSpawnWidth) / 2.0f;
    if (mSpawnHeight > 0)
        p.y += static_cast<float>(mStream.Draw() % mSpawnHeight) - static_cast<float>(mSpawnHeight) / 2.0f;
    return p;
}

ParticleVec ParticleEmitterModel::InitialVelocity(ParticleVec spawn) {
    if (mSettings.mDirection != kDirectionNone) {
        float dx = spawn.x - mPosition.x, dy = spawn.y - mPosition.y;
        const float lengthSquared = dx * dx + dy * dy;
        // A particle born at the emitter's centre has no direction to normalise, so it skips the
        // division.
        if (std::fabs(lengthSquared) > 1e-6f) {
            const float length = std::sqrt(lengthSquared);
            dx /= length;
            dy /= length;
        }
        ParticleVec velocity{dx * mSettings.mStrength, dy * mSettings.mStrength};
        const int32_t direction = mSettings.mDirection;
        // Only kEither consumes a draw here; the fixed directions leave the stream untouched.
        const bool towards = direction == kAttract || (direction == kEither && (mStream.Draw() & 1) == 0);
        if (towards) velocity = {-velocity.x, -velocity.y};
        return velocity;
    }
    if (mVelocityMode == kVelocityRadial) {
        const float speed = mRadialMin + mStream.Unit() * (mRadialMax - mRadialMin);
        const float angle = mStream.Unit() * kParticleTwoPi;
        return {speed * std::cos(angle), speed * std::sin(angle)};
    }
    return mVelocity;
}

// At least one slot exists, so Spawn can index the ring whatever capacity is asked for.
ParticleField::ParticleField(int32_t capacity) : mSlots(static_cast<size_t>(std::max(capacity, 1))) {}

void ParticleField::Spawn(const ParticleBirth& birth) {
    Slot& slot = mSlots[mNext];
    slot.mState = ParticleState::FromBirth(birth);
    // When the ring has wrapped onto a live particle, that particle is replaced and the count
    // stays as it was.
    if (!slot.mAlive) ++mLiveCount;
    slot.mAlive = true;
    if (++mNext == mSlots.size()) mNext = 0;
}

// A field is stepped every frame and mostly holds few particles or none: the walk ends at the
// last one alive.
void ParticleField::Step(int32_t dtMs) {
    // The loop has no end check, so mLiveCount must match the number of alive slots exactly. A
    // copy is counted down because expiring particles lower the member during the walk.
    std::size_t left = mLiveCount;
    for (auto slot = mSlots.begin(); left > 0; ++slot) {
        if (!slot->mAlive) continue;
        --left;
        slot->mState.Step(dtMs);
        if (slot->mState.IsOver()) {
            slot->mAlive = false;
            --mLiveCount;
        }
    }
}

void ParticleField::Clear() {
    for (Slot& slot : mSlots) slot.mAlive = false;
    mNext = 0;
    mLiveCount = 0;
}

int32_t ParticleField::GetLiveCount() const {
    return static_cast<int32_t>(mLiveCount);
}

// Copies come in slot order, which differs from birth order once the ring has wrapped.
std::vector<ParticleState> ParticleField::GetLive() const {
    std::vector<ParticleState> live;
    for (const Slot& slot : mSlots) {
        if (slot.mAlive) live.push_back(slot.mState);
    }
    return live;
}

} // namespace Zazi::RivoriCore
