#pragma once
// Hit tests of the armature's displays against nodes.
namespace palo2d {
class Node;
class Vec2;
} // namespace palo2d

namespace palostudio {

// The world point in the node's own space goes to outPoint; true when it lies in the node's
// content rectangle from (0, 0), edges included.
bool isSpriteContainPoint(palo2d::Node* sprite, const palo2d::Vec2& point, palo2d::Vec2& outPoint);

} // namespace palostudio
