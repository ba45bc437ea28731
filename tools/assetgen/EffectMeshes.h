#pragma once
// The board's effect meshes: the hard-drop trail, the clear line and its shine, the particles,
// the clear-banner plates and the countdown. Each is a textured quad whose material names its
// picture (drawn by BoardArt, in the atlas of the layer the board draws it on) and whose frames
// are key frames of its ".x3g" side file: a colour (fade) per frame, played one frame every
// 33 ms, and for the shine a texture scroll.
#include "XMeshWriter.h"

#include <string>
#include <vector>

namespace AssetGen {

struct EffectMesh {
    XMesh mMesh;
    // Empty: the mesh has a single frame and no side file.
    std::string mSideFile;
};

std::vector<EffectMesh> MakeEffectMeshes();

// The frame time of the baked animations.
constexpr float kEffectFrameSeconds = 0.033f;

} // namespace AssetGen
