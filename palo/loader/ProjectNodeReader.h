#pragma once
// Nodes of class "ProjectNode": another scene file placed inside this one, with the speed at which
// its own timeline plays. The loader builds the nested file's node itself and then applies these
// options to it, so this reader creates nothing; it is found by class name, not through the object
// factory.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

class ProjectNodeReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    static ProjectNodeReader* getInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // Always null.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    ProjectNodeReader() = default;
};

} // namespace palostudio
