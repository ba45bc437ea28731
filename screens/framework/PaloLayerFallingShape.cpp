/*
 * Loads the falling animation's timeline, starts it on attaching to the scene and stops it on
 * hiding.
 */
#include "screens/framework/PaloLayerFallingShape.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerFallingShape);

bool PaloLayerFallingShape::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerFallingShape.className.empty(); }

PaloLayerFallingShape::PaloLayerFallingShape() : mSceneFile(kSceneFile), mAnimationName(kFallingAnimation) {}

void PaloLayerFallingShape::LoadMembers() { LoadTimeline(mSceneFile); }

// The -1 asks for endless repeats, so the loop runs until OnViewHidden() stops the actions.
void PaloLayerFallingShape::AttachToScene() { PlayAnimation(mAnimationName, -1); }

void PaloLayerFallingShape::OnViewHidden() { stopAllActions(); }

} // namespace Zazi::RivoriApp
