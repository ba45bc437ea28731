#pragma once
// The readers of the timeline's bones ("BoneNode") and skeletons ("SkeletonNode") in scene files:
// a bone's length and blend function, then the common options through the plain node reader.
// Skeletons convert and apply as bones do; only the node made differs.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

class BoneNodeReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "BoneNodeReader".
    static BoneNodeReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // Length and blend function of a bone (or skeleton) node; other nodes are left alone.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // A bone with its own options, then the common ones.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    BoneNodeReader() = default;
};

class SkeletonNodeReader : public BoneNodeReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "SkeletonNodeReader".
    static SkeletonNodeReader* getInstance();
    static palo2d::Ref* createInstance();

    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;

private:
    SkeletonNodeReader() = default;
};

// Registers both readers with the object factory; later calls change nothing. The application
// calls it beside the scene readers' registration.
void registerTimelineReaders();

} // namespace palostudio
