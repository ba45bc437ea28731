#pragma once
// The game's 279 draw layers as the mesh manager sets them up: which are drawn by the text
// generator, which are opaque, which blend additively, which test depth, and which go without the blend shader.
// The application shell calls ConfigureBoardLayers once at start.
#include <cstdint>

namespace Zazi::RivoriApp {

class MeshManager;

// Game message sent synchronously when the draw pass reaches a layer that something other
// than the merged meshes draws (the UI engine's layers, the named-image quads); the payload
// points at the int32 layer index.
constexpr uint32_t kMessageLayerDrawHook = 264;

bool IsTextLayer(int32_t layer);
bool IsAdditiveLayer(int32_t layer);
bool IsDepthTestedLayer(int32_t layer);
bool IsOpaqueLayer(int32_t layer);
// Every layer that is not a text layer: opaque, additive or alpha blending, depth test less-or-equal
// or none, bilinear filtering, and the shader flag but on layers 12, 23, 24 and 58.
void ConfigureBoardLayers(MeshManager& meshes);

} // namespace Zazi::RivoriApp
