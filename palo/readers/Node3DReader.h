#pragma once
// The reader of plain 3D nodes ("Node3D"), and the base options of every other 3D reader: a 3D
// position, rotation and scale and a camera mask on top of a reduced set of common options. The
// 3D sprite, camera and light readers build and apply their field 0 through it.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec3.h"

namespace tinyxml2 {
class XMLAttribute;
}

namespace palostudio {

// "LIGHT0" to "LIGHT12", written without leading zeros, as the bit of that light; -1 for any
// other text. The 3D sprite and light readers share it.
int lightFlagBitFromText(const char* text);

class Node3DReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "Node3DReader".
    static Node3DReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // Any node: cameras and light holders take their transform here. A table without common
    // options still gets its 3D part.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The common table of a 3D element: name, tags, alpha, visibility, texts, the 2D part of the
    // position and scale, and the colour.
    static uint32_t buildCommonOptionsFromXml(const tinyxml2::XMLElement* element,
                                              flatbuffers::FlatBufferBuilder* builder);
    // "X", "Y" and "Z" of the attribute list from this one on; 0 for a missing letter.
    static palo2d::Vec3 readVector3Attributes(const tinyxml2::XMLAttribute* attribute);

private:
    Node3DReader() = default;
};

// The camera mask is written only when it is not the default 1.
uint32_t createNode3DOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions,
                             const palo2d::Vec3& position, const palo2d::Vec3& rotation, const palo2d::Vec3& scale,
                             int cameraMask);

} // namespace palostudio
