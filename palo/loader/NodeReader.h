#pragma once
// The reader of plain nodes ("Node") and of the common options that start every node's table:
// name, placement, size, colour, tags, the extension-data component and the layout component.
// Other node readers call it for their common part, and the game's screen readers derive from it,
// replacing only the creation of the node.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

namespace scenefile {
struct NodeOptionsTable;
}

class NodeReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed.
    static NodeReader* getInstance();
    // What the object factory calls for "NodeReader".
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The layout component's switches, percents, edges and margins; nothing when the table has no
    // layout part.
    static void applyLayoutComponentOptions(palo2d::Node* node, const flatbuffers::Table* options);

    // The common table of a design element, shared with the widget reader, which also writes the
    // element's callback kind and name.
    static uint32_t buildNodeOptions(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder,
                                     bool withCallBack);
    // The common table verified, with every field that the readers read without a presence test
    // (name, custom property and the six structs); the callback texts too when asked for.
    static bool verifyNodeOptions(flatbuffers::Verifier& verifier, const scenefile::NodeOptionsTable* options,
                                  bool withCallBack);

protected:
    NodeReader() = default;
    ~NodeReader() override = default;
};

} // namespace palostudio
