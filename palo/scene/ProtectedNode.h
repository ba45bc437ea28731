#pragma once
// A node with a second list of children that the ordinary child operations never see: widgets
// keep their own parts (backgrounds, labels, bars) there, apart from what a screen adds. The
// drawing order is: ordinary children with negative Z, protected children with negative Z, the
// node, the other protected children, the other ordinary children. Protected children always
// take the node's displayed colour and opacity, cascading or not.
#include "palo/scene/Node.h"

namespace palo2d {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChildWithZ(Node* child, int localZOrder);
    virtual void addProtectedChildWithTag(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();
    const kelvstl::vector<Node*>& getProtectedChildren() const { return mProtectedChildren; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

protected:
    ProtectedNode() = default;

    kelvstl::vector<Node*> mProtectedChildren;
    bool mReorderProtectedChildPending = false;
};

} // namespace palo2d
