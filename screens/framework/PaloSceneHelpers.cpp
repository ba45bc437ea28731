#include "screens/framework/PaloSceneHelpers.h"

#include "palo/runtime/Vec2.h"
#include "palo/scene/Node.h"

namespace Zazi::RivoriApp::PaloSceneHelpers {

palo2d::Vec2 GetNodeScreenPosition(const palo2d::Node* node) {
    if (!node) return palo2d::Vec2(0, 0);
    const palo2d::Node* parent = const_cast<palo2d::Node*>(node)->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace Zazi::RivoriApp::PaloSceneHelpers
