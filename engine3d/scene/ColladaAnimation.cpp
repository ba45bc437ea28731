/*
 * Releases the counted references that animation records hold on one another, so dropping the last
 * reference to an SColladaAnimation also frees its channel, sampler, inputs, sources and data
 * unless someone else holds them.
 */
#include "engine3d/scene/ColladaAnimation.h"

namespace Zazi::Engine3D {

SColladaAnimationSource::~SColladaAnimationSource() { SetCounted<SColladaAnimationData>(Data, nullptr); }

SColladaAnimationInput::~SColladaAnimationInput() { SetCounted<SColladaAnimationSource>(SourceRef, nullptr); }

SColladaAnimationSampler::~SColladaAnimationSampler() { DropAll(Inputs); }

SColladaAnimationChannel::~SColladaAnimationChannel() { SetCounted<SColladaAnimationSampler>(Sampler, nullptr); }

SColladaAnimation::~SColladaAnimation() {
    SetCounted<SColladaAnimationChannel>(Channel, nullptr);
    DropAll(Refs);
}

} // namespace Zazi::Engine3D
