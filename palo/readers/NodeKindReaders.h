#pragma once
// The readers of the scene files' other node kinds: particle emitters ("Particle"), tile-map
// entries ("GameMap") and armatures ("ArmatureNode"); the timeline's bones have theirs beside the
// bone nodes. Each builds the common options through the plain node reader; file names from a
// scene resolve only inside the asset roots.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

namespace palostudio {

class ParticleReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "ParticleReader".
    static ParticleReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // The blend function reaches emitters only; the common options every node.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // An emitter of the definition file (on the search paths or in the asset packs), a plain node
    // with the common options when there is no such file, null when the file makes no emitter.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    ParticleReader() = default;
};

class GameMapReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "GameMapReader".
    static GameMapReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // A plain node with the common options: the map file is carried, not loaded.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    GameMapReader() = default;
};

class ArmatureNodeReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "ArmatureNodeReader".
    static ArmatureNodeReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // Loads the armature file into the armature and starts or shows its animation; an armature
    // file that is not there leaves the armature empty.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The armature's name in its file's name: after the last slash or backslash, before the last
    // dot after it.
    static kelvstl::string armatureNameFromFile(const kelvstl::string& fileName);

private:
    ArmatureNodeReader() = default;
};

} // namespace palostudio
