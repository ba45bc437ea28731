/*
 * Ties the simulated motion of one particle to one quad of the mesh manager. Spawn resets both,
 * Update steps the motion and copies position, spin, scale and colour to the quad, and the end of
 * life hides the quad, which is how the pool knows to pass it over. Without an attached quad the
 * motion still runs and the drawing is skipped.
 */
#include "animations/Particle.h"

#include "board/MeshManager.h"

#include <cmath>

namespace Zazi::RivoriApp {

namespace {

int32_t Channel(uint32_t argb, int shift) { return static_cast<int32_t>((argb >> shift) & 0xFFu); }

// Adding 0.5 before the floor rounds to the nearest value: halfway from 0 to 255 is 127.5, which
// becomes 128.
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

// The index becomes -1, so a second release or a later drawing call does nothing.
void Particle::ReleaseFragment() {
    if (mMeshManager && mFragment >= 0) mMeshManager->RemoveFragments(mFragment, 1, false);
    mFragment = -1;
}

bool Particle::IsShown() const { return mMeshManager && mFragment >= 0 && mMeshManager->IsFragmentShown(mFragment); }

// Alpha sits in the top byte: 0x80FF4000 gives red 255, green 64, blue 0 and alpha 128.
void Particle::Colour(uint32_t argb) {
    if (mMeshManager && mFragment >= 0)
        mMeshManager->SetFragmentColor(mFragment, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0),
                                       Channel(argb, 24));
}

void Particle::Spawn(const RivoriCore::ParticleBirth& birth) {
    mState = RivoriCore::ParticleState::FromBirth(birth);
    if (!mMeshManager || mFragment < 0) return;
    mMeshManager->SetFragmentShown(mFragment, true);
    mMeshManager->SetUvFrame(mFragment, 0);
    mMeshManager->MoveFragment(mFragment, birth.mPosition.x, birth.mPosition.y);
    Colour(birth.mStartColor);
    mMeshManager->ScaleFragment(mFragment, mState.mStartScale.x, mState.mStartScale.y);
}

void Particle::Update(int32_t dtMs) {
    mState.Step(dtMs);
    if (!mMeshManager || mFragment < 0) return;
    const RivoriCore::ParticleState& s = mState;
    mMeshManager->MoveFragment(mFragment, s.mPosition.x, s.mPosition.y);
    const float t = s.Progress();
    // The angle is worked out from the whole age, not added up per step, so uneven frames cause no
    // drift: a spin of 90 at 500 ms gives 45.
    if (s.mSpin != 0)
        mMeshManager->RotateFragment(mFragment, static_cast<float>(s.mSpin) * static_cast<float>(s.mAgeMs) / 1000.0f);
    if (s.mScaleAnimated)
        mMeshManager->ScaleFragment(mFragment, s.mStartScale.x + t * (s.mEndScale.x - s.mStartScale.x),
                                    s.mStartScale.y + t * (s.mEndScale.y - s.mStartScale.y));
    if (s.mColorAnimated)
        mMeshManager->SetFragmentColor(mFragment, BlendChannel(t, s.mStartColor, s.mEndColor, 16),
                                       BlendChannel(t, s.mStartColor, s.mEndColor, 8),
                                       BlendChannel(t, s.mStartColor, s.mEndColor, 0),
                                       BlendChannel(t, s.mStartColor, s.mEndColor, 24));
    // Comes last so that the drawing above cannot leave a finished particle visible.
    if (s.IsOver()) {
        mMeshManager->SetFragmentShown(mFragment, false);
        mMeshManager->ScaleFragment(mFragment, 1.0f, 1.0f);
    }
}

} // namespace Zazi::RivoriApp
