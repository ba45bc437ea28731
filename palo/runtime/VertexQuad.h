#pragma once
// The vertex layout of the UI engine's sprites: position, colour bytes and texture
// coordinates, four vertices to a quad. Every component starts at 0.
#include "palo/runtime/Colors.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"

namespace palo2d {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// The flat form of draw nodes: 20 bytes, also the GL stride.
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Top left, bottom left, top right, bottom right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

} // namespace palo2d
