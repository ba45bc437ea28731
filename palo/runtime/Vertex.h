#pragma once
// A polyline turned into the two edges of a stroke: the trail node draws the result as one
// triangle strip, and every frame recomputes only the points it added.
namespace palo2d {

class Vec2;

// points holds offset + count points; vertices receives two per point (left and right of the
// line, stroke / 2 away), for the points from offset on. The pass that keeps the strip from
// twisting starts one pair before offset. A point equal to its neighbour takes the direction of
// the nearest distinct points and the pair of the point before it, so coincident points give
// a finite, untwisted strip.
void plVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset, unsigned int count);

} // namespace palo2d
