/*
 * Tests a world point against a node's content rectangle; outPoint is written on a miss too, but
 * left untouched for a null node.
 */
#include "palo/scene/UtilMath.h"

#include "palo/runtime/Geometry.h"
#include "palo/scene/Node.h"

namespace palostudio {

bool isSpriteContainPoint(palo2d::Node* sprite, const palo2d::Vec2& point, palo2d::Vec2& outPoint) {
    if (!sprite) return false;
    outPoint = sprite->convertToNodeSpace(point);
    const palo2d::Size& size = sprite->getContentSize();
    return palo2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(outPoint);
}

} // namespace palostudio
