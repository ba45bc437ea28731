#pragma once
// What the rendering asks of a scene-graph node it draws for. Nodes belong to the scene graph
// in the layer above; it installs its bridge at start-up. Without one a node has no program
// state to offer.
namespace palo2d {

class GLProgramState;
class Node;

class NodeBridge {
public:
    // Null uninstalls. The bridge is not owned.
    static void install(NodeBridge* bridge);
    static NodeBridge* get();

    virtual ~NodeBridge() = default;

    // The node's own program state; null for none.
    virtual GLProgramState* getGLProgramState(Node* node) = 0;
};

} // namespace palo2d
