#pragma once
// The reader of audio entries ("SimpleAudio"): a plain node carrying an audio component with its
// name and loop flag. The loader makes the node and asks this reader for the component; the
// component class (the legacy UI's, which lies above the readers) is reached only through the
// object factory, under "ComAudio", and the small interface below. Without it the node still
// stands and the loader tells of the miss.
#include "palo/loader/ComponentReaderProtocol.h"
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

namespace palo2d {
class Component;
}

namespace palostudio {

// What the reader needs of the audio component. The component class offers it and registers a
// creation function under "ComAudio" with the object factory.
class ComAudioProtocol {
public:
    virtual ~ComAudioProtocol() = default;
    virtual palo2d::Component* asComponent() = 0;
    virtual void setLoop(bool loop) = 0;
    virtual void setFile(const kelvstl::string& file) = 0;
};

class ComAudioReader : public palo2d::Ref, public NodeReaderProtocol, public ComponentReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "ComAudioReader".
    static ComAudioReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // The common options of the node that carries the component.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // Always null: the loader makes the carrying node itself.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The audio component with the table's name and loop flag; the file and volume are carried
    // in the table, not applied. Null while no audio component class is registered.
    palo2d::Component* createComAudio(const flatbuffers::Table* options);
    palo2d::Component* createComponent(const flatbuffers::Table* options) override { return createComAudio(options); }
    // A JSON scene's "ComAudio" record: "componentName" (absent: empty), "componentEnabled"
    // (default false), the file "comAudioFilePath" (absent: none, kept as written) and the loop
    // flag "comAudioloop" (default false).
    palo2d::Component* createComponentFromJson(const Zazi::Json::JsonDomNode& record) override;

private:
    ComAudioReader() = default;
};

} // namespace palostudio
