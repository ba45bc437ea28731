/*
 * Builds the unit quads and their names from an anchor and a flip code. Both functions read one
 * pivot table, so that name and geometry agree; the anchor moves the positions and the flip
 * touches only the texture coordinates.
 */
#include "QuadMeshes.h"

namespace AssetGen {

namespace {

struct Pivot {
    const char* mName;
    float mFactorX;
    float mFactorY;
};

constexpr Pivot kPivots[kPivotCount] = {
    {"quadCenter", -1, -1},  {"quadRight", -2, -1},     {"quadLeft", 0, -1},
    {"quadTopLeft", 0, 0},   {"quadTopRight", -2, 0},   {"quadTopCenter", -1, 0},
    {"quadBottomLeft", 0, -2}, {"quadBottomRight", -2, -2}, {"quadBottomCenter", -1, -2},
};

constexpr const char* kFlipSuffix[kFlipCount] = {"", "_hFlip", "_vFlip", "_hvFlip"};

} // namespace

std::string PivotQuadName(int anchor, int flip) {
    if (anchor < 0 || anchor >= kPivotCount || flip < 0 || flip >= kFlipCount) return "UNKNOWN";
    return std::string(kPivots[anchor].mName) + kFlipSuffix[flip];
}

XMesh MakePivotQuad(int anchor, int flip) {
    XMesh mesh;
    mesh.mName = PivotQuadName(anchor, flip);
    // An anchor out of range falls back to the centre quad, while the name above becomes
    // "UNKNOWN".
    const Pivot& pivot = kPivots[(anchor >= 0 && anchor < kPivotCount) ? anchor : 0];
    const bool hFlip = flip == 1 || flip == 3;
    const bool vFlip = flip == 2 || flip == 3;
    for (int i = 0; i < 4; ++i) {
        const bool right = i == 1 || i == 2;
        const bool bottom = i == 0 || i == 1;
        XVertex v;
        v.mX = pivot.mFactorX + (right ? 2.0f : 0.0f);
        v.mY = pivot.mFactorY + (bottom ? 2.0f : 0.0f);
        // A flip swaps the sides: with hFlip the right corners take u 0 and the left ones 1.
        v.mU = (right != hFlip) ? 1.0f : 0.0f;
        v.mV = (bottom != vFlip) ? 1.0f : 0.0f;
        mesh.mVertices.push_back(v);
    }
    mesh.mTriangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

} // namespace AssetGen
