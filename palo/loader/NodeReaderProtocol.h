#pragma once
// What every scene-file reader offers: the design element written as its options table, and the
// table applied to a node or turned into a new one. The loader and the converter know readers only
// through this interface. Options tables come from files that may be damaged or crafted, so every
// reader also says how its table is verified; the loader verifies a whole file with it before any
// reader sees a table.
#include <cstdint>

namespace flatbuffers {
class FlatBufferBuilder;
class Table;
class Verifier;
} // namespace flatbuffers

namespace tinyxml2 {
class XMLElement;
}

namespace palo2d {
class Node;
}

namespace palostudio {

class NodeReaderProtocol {
public:
    NodeReaderProtocol() = default;
    virtual ~NodeReaderProtocol() = default;
    NodeReaderProtocol(const NodeReaderProtocol&) = delete;
    NodeReaderProtocol& operator=(const NodeReaderProtocol&) = delete;

    // The offset of the table written into the builder.
    virtual uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) = 0;
    // The table is read in place; the caller keeps its buffer alive for the call.
    virtual void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) = 0;
    // A new autoreleased node, or null.
    virtual palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) = 0;
    // True when the table, read as this reader's type, lies wholly inside the verifier's buffer
    // and holds every field the reader reads without a presence test.
    virtual bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const = 0;
};

} // namespace palostudio
