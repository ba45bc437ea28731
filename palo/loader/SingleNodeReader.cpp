/*
 * Wraps the plain node reader's table in one more table, and takes that wrapper off again when the
 * options are verified or applied. Building, applying and the inner check all go to NodeReader, so
 * a change to the common options there reaches these nodes too.
 */
#include "palo/loader/SingleNodeReader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/scene/Node.h"

namespace palostudio {

using namespace scenefile;

SingleNodeReader* SingleNodeReader::getInstance() {
    static SingleNodeReader* const instance = new SingleNodeReader();
    return instance;
}

palo2d::Ref* SingleNodeReader::createInstance() { return getInstance(); }

uint32_t SingleNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const flatbuffers::Offset<NodeOptionsTable> nodeOptions(NodeReader::getInstance()->buildOptionsFromXml(element, builder));
    return CreateSingleNodeOptionsTable(*builder, nodeOptions).o;
}

bool SingleNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const {
    const auto* table = reinterpret_cast<const SingleNodeOptionsTable*>(options);
    // The wrapper must pass before nodeOptions() may follow its offset to the inner table.
    return table && table->Verify(verifier) && NodeReader::verifyNodeOptions(verifier, table->nodeOptions(), false);
}

void SingleNodeReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* options) {
    const auto* table = reinterpret_cast<const SingleNodeOptionsTable*>(options);
    if (!table) return;
    NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(table->nodeOptions()));
}

palo2d::Node* SingleNodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    palo2d::Node* node = palo2d::Node::create();
    // With null options applyOptions returns at once, so the caller still gets a plain node with
    // its defaults.
    if (node) applyOptions(node, options);
    return node;
}

} // namespace palostudio
