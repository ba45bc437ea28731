#pragma once
// A component that shows one node under its owner: the node is added to the owner when the
// component is added or its owner enters the scene, and taken off again, with its actions and
// timers stopped, when the component is removed or its owner leaves.
#include "palo/scene/Component.h"

namespace palo2d {
class Node;
}

namespace palostudio {

class ComRender : public palo2d::Component {
public:
    // Every render component is found under this name on its node, whatever class name it was
    // created by.
    static const char* const COMPONENT_NAME;

    // No node yet; null when the allocation or the initialisation fails. Also what the object
    // factory creates for "ComRender".
    static ComRender* create();

    ~ComRender() override;

    // Makes the node from the record (a SerializeSource): a sprite, tile map, particle system,
    // armature or JSON UI tree by the record's class name and file. A refused record, or a file
    // that makes no node, answers false and leaves the node as it was. The node is shown from
    // the next add or enter.
    bool serialize(void* data) override;
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;
    virtual palo2d::Node* getNode() { return mRender; }
    // Retained. The node is shown from the next time the component is added or its owner enters;
    // a node shown already stays where it is.
    virtual void setNode(palo2d::Node* node);

protected:
    ComRender();

private:
    // The node of a plain file (resource type 0) of the class; null when the class or the file
    // makes none.
    palo2d::Node* nodeFromFile(const kelvstl::string& className, const kelvstl::string& path, const char* actionName);
    void attachRender();
    void detachRender();

    // Retained.
    palo2d::Node* mRender = nullptr;
};

} // namespace palostudio
