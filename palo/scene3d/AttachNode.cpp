#include "palo/scene3d/AttachNode.h"

#include "palo/scene3d/Skeleton3D.h"

#include <new>

namespace palo2d {

AttachNode* AttachNode::create(Bone3D* attachBone) {
    auto* node = new (std::nothrow) AttachNode();
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->mAttachBone = attachBone;
    node->autorelease();
    return node;
}

const Mat4& AttachNode::getNodeToParentTransform() const {
    const Mat4& own = Node::getNodeToParentTransform();
    if (mAttachBone) {
        Mat4::multiply(mAttachBone->getWorldMat(), own, &mTransformMat);
    } else {
        mTransformMat = own;
    }
    return mTransformMat;
}

Mat4 AttachNode::getNodeToWorldTransform() const { return Node::getNodeToWorldTransform(); }

Mat4 AttachNode::getWorldToNodeTransform() const {
    // The inverse chain is the parent's world-to-node, then the bone, then the node's own part,
    // as the sprite composes them.
    Mat4 result;
    const Mat4 bone = mAttachBone ? mAttachBone->getWorldMat() : Mat4::IDENTITY;
    const Mat4& own = Node::getNodeToParentTransform();
    if (const Node* parent = mParent) {
        Mat4::multiply(parent->getWorldToNodeTransform(), bone, &result);
        result.multiply(own);
    } else {
        Mat4::multiply(bone, own, &result);
    }
    return result;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t /*parentFlags*/) {
    // The bone moves without telling the node: recompute the transform on every visit.
    Node::visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
}

} // namespace palo2d
