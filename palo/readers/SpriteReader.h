#pragma once
// The reader of sprites ("Sprite"): a plain node showing one frame of the frame cache, with its
// blend factors and flips. The common part goes through the node reader, not the widget reader.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

class SpriteReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "SpriteReader".
    static SpriteReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    SpriteReader() = default;
};

// Fields 0 and 1 are written only when their offsets are not zero.
uint32_t createSpriteOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t nodeOptions, uint32_t fileNameData,
                             int blendSource, int blendDestination);

} // namespace palostudio
