#pragma once
// The node through which anything hangs on a bone of a 3D sprite: its transform is the bone's
// world matrix times its own, recomputed on every visit. Main thread only.
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"

namespace palo2d {

class Bone3D;

class AttachNode : public Node {
public:
    // The bone is not retained: the sprite's skeleton outlives its attachments. Autoreleased.
    static AttachNode* create(Bone3D* attachBone);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const Mat4& getNodeToParentTransform() const override;
    Mat4 getNodeToWorldTransform() const override;
    Mat4 getWorldToNodeTransform() const override;

protected:
    AttachNode() = default;
    ~AttachNode() override = default;

private:
    Bone3D* mAttachBone = nullptr;
    mutable Mat4 mTransformMat;
};

} // namespace palo2d
