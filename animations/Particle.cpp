#include "animations/Particle.h"

#include "board/MeshManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

int32_t Channel(uint32_t argb, int shift) { return static_cast<int32_t>((argb >> shift) & 0xFFu); }

int32_t BlendChannel(float t, uint32_t start, uint32_t end, int shift) {
    return static_cast<int32_t>(std::floor(t * static_cast<float>(Channel(end, shift)) +
                                           (1.0f - t) * static_cast<float>(Channel(start, shift)) + 0.5f));
}

} // namespace

void Particle::Attach(MeshManager* meshManager, int32_t fragment) {
    mMeshManager = meshManager;
    mFragment = fragment;
}

void Particle::Hide() {
    if (mMeshManager && mFragment >= 0) mMeshManager->SetFragmentShown(mFragment, false);
}

void Particle::ReleaseFragment() {
    if (mMeshManager && mFragment >= 0) mMeshManager->RemoveFragments(mFragment, 1, false);
    mFragment = -1;
}

bool Particle::IsShown() const { return mMeshManager && mFragment >= 0 && mMeshManager->IsFragmentShown(mFragment); }

void Particle::Colour(uint32_t argb) {
    if (mMeshManager && mFragment >= 0)
        mMeshManager->SetFragmentColor(mFragment, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0),
                                       Channel(argb, 24));
}

void Particle::Begin(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin,
                     uint32_t startColor, uint32_t endColor) {
    mPosition = position;
    mVelocity = velocity;
    mLifeMs = lifeMs;
    mAcceleration = acceleration;
    mSpin = spin;
    mStartColor = startColor;
    mEndColor = endColor;
    mAgeMs = 0;
    mColorAnimated = startColor != endColor;
    if (!mMeshManager || mFragment < 0) return;
    mMeshManager->SetFragmentShown(mFragment, true);
    mMeshManager->SetUvFrame(mFragment, 0);
    mMeshManager->MoveFragment(mFragment, position.x, position.y);
    Colour(startColor);
}

void Particle::Spawn(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin,
                     uint32_t startColor, uint32_t endColor, Vec2 startScale, Vec2 endScale) {
    Begin(position, velocity, lifeMs, acceleration, spin, startColor, endColor);
    mStartScale = startScale;
    mEndScale = endScale;
    mScaleAnimated = std::fabs(startScale.x - endScale.x) > 1e-6f || std::fabs(startScale.y - endScale.y) > 1e-6f;
    if (mMeshManager && mFragment >= 0) mMeshManager->ScaleFragment(mFragment, startScale.x, startScale.y);
}

void Particle::SpawnWithRandomScale(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin,
                                    uint32_t startColor, uint32_t endColor, Vec2 startScale, Vec2 endScale) {
    Begin(position, velocity, lifeMs, acceleration, spin, startColor, endColor);
    const float u = static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
    const float scale = startScale.x + u * (endScale.x - startScale.x);
    mStartScale = {scale, scale};
    mEndScale = endScale;
    mScaleAnimated = false;
    if (mMeshManager && mFragment >= 0) mMeshManager->ScaleFragment(mFragment, scale, scale);
}

void Particle::Update(int32_t dtMs) {
    mAgeMs += dtMs;
    mVelocity.x += mAcceleration.x;
    mVelocity.y += mAcceleration.y;
    mPosition.x += mVelocity.x * static_cast<float>(dtMs) / 1000.0f;
    mPosition.y += mVelocity.y * static_cast<float>(dtMs) / 1000.0f;
    if (!mMeshManager || mFragment < 0) return;
    mMeshManager->MoveFragment(mFragment, mPosition.x, mPosition.y);
    const float t =
        mLifeMs > 0 ? std::min(1.0f, static_cast<float>(mAgeMs) / static_cast<float>(mLifeMs)) : 1.0f;
    if (mSpin != 0)
        mMeshManager->RotateFragment(mFragment, static_cast<float>(mSpin) * static_cast<float>(mAgeMs) / 1000.0f);
    if (mScaleAnimated)
        mMeshManager->ScaleFragment(mFragment, mStartScale.x + t * (mEndScale.x - mStartScale.x),
                                    mStartScale.y + t * (mEndScale.y - mStartScale.y));
    if (mColorAnimated)
        mMeshManager->SetFragmentColor(mFragment, BlendChannel(t, mStartColor, mEndColor, 16),
                                       BlendChannel(t, mStartColor, mEndColor, 8),
                                       BlendChannel(t, mStartColor, mEndColor, 0),
                                       BlendChannel(t, mStartColor, mEndColor, 24));
    if (mAgeMs >= mLifeMs) {
        mMeshManager->SetFragmentShown(mFragment, false);
        mMeshManager->ScaleFragment(mFragment, 1.0f, 1.0f);
    }
}

} // namespace Zazi::RivoriApp
