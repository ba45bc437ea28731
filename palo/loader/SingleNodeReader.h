#pragma once
// Nodes of class "SingleNode": plain nodes whose common options sit one level down, in a table of
// their own.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

class SingleNodeReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    static SingleNodeReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    SingleNodeReader() = default;
};

} // namespace palostudio
