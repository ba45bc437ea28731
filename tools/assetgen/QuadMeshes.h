#pragma once
// The unit quads graphical objects are cut from: one per pivot (the nine anchor codes) and
// flip (none, horizontal, vertical, both), 36 in all. Vertices in the merged meshes' order:
// bottom left, bottom right, top right, top left, where bottom is the larger y; a quad of half
// size 1 lies around its pivot by the anchor's factors.
#include "XMeshWriter.h"

#include <string>

namespace AssetGen {

constexpr int kPivotCount = 9;
constexpr int kFlipCount = 4;

// "quadTopLeft_vFlip" and the like; the file adds ".x".
std::string PivotQuadName(int anchor, int flip);
XMesh MakePivotQuad(int anchor, int flip);

} // namespace AssetGen
