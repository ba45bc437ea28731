/*
 * Writes an audio entry of a design into a binary table, and makes the audio component from such a
 * table or from a JSON record. The table path has two halves that don't call each other:
 * applyOptions sets up the carrying node from the nested node options, while createComAudio builds
 * the component from the outer table. Both component makers go through the object factory and give
 * null when it has no fitting class. The reader keeps no state between calls.
 */
#include "palo/readers/ComAudioReader.h"

#include "palo/scene/JsonValueHelper.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/scene/Component.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>
#include <string>

namespace palostudio {

using namespace scenefile;
using namespace scenetext;

// The allocation doesn't throw: if it fails, the null is stored and returned by later calls too,
// since the static is set only once.
ComAudioReader* ComAudioReader::getInstance() {
    static ComAudioReader* const instance = new (std::nothrow) ComAudioReader();
    return instance;
}

palo2d::Ref* ComAudioReader::createInstance() { return getInstance(); }

// Missing attributes keep the defaults set here: volume 0, no loop, empty texts. The result is the
// table's offset in the builder, good only within that same buffer.
uint32_t ComAudioReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = NodeReader::buildNodeOptions(element, builder, false);
    float volume = 0.0f;
    bool loop = false;
    std::string name, path, plist;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        if (!std::strcmp(key, "Volume")) volume = ToFloat(attribute->Value());
        else if (!std::strcmp(key, "Loop")) loop = IsTrue(attribute->Value());
        else if (!std::strcmp(key, "Name")) name = attribute->Value();
    }
    // With several FileData children the last value wins, for path and plist separately: a second
    // child with only a Plist leaves the first child's path in place.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement("FileData") : nullptr; child;
         child = child->NextSiblingElement("FileData")) {
        if (const char* value = child->Attribute("Path")) path = value;
        if (const char* value = child->Attribute("Plist")) plist = value;
    }
    // Strings and the file table are finished before the options table is begun, because
    // FlatBuffers doesn't allow one object to be built inside another that is still open.
    const auto nameText = builder->CreateString(name);
    const auto pathText = builder->CreateString(path);
    const auto plistText = builder->CreateString(plist);
    ResourceDataTableBuilder file(*builder);
    file.add_path(pathText);
    file.add_plistFile(plistText);
    const auto fileTable = file.Finish();
    ComAudioOptionsTableBuilder table(*builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_name(nameText);
    table.add_loop(loop);
    // The field is an integer, so the fraction is cut off: a Volume of "62.7" is stored as 62.
    table.add_volume(static_cast<int32_t>(volume));
    table.add_fileNameData(fileTable);
    return table.Finish().o;
}

// The table's own check runs first, since nodeOptions() follows an offset that is only known to
// lie in the buffer afterwards. Absent node options pass, and applyOptions accepts them too.
bool ComAudioReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ComAudioOptionsTable*>(table);
    return options && options->Verify(verifier) &&
           (!options->nodeOptions() || NodeReader::verifyNodeOptions(verifier, options->nodeOptions(), false));
}

void ComAudioReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const ComAudioOptionsTable*>(table);
    if (!node || !options || !options->nodeOptions()) return;
    NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

palo2d::Node* ComAudioReader::createNodeFromOptions(const flatbuffers::Table* /*options*/) { return nullptr; }

// A null table still gives a component, with no loop and an empty name.
palo2d::Component* ComAudioReader::createComAudio(const flatbuffers::Table* table) {
    // The factory's object is cast across to the interface, which isn't derived from Ref; this
    // works only when the registered class inherits from both. A null or unrelated object ends as
    // null here.
    auto* audio = dynamic_cast<ComAudioProtocol*>(palo2d::ObjectFactory::getInstance()->createObject("ComAudio"));
    palo2d::Component* component = audio ? audio->asComponent() : nullptr;
    if (!component) return nullptr;
    const auto* options = reinterpret_cast<const ComAudioOptionsTable*>(table);
    audio->setLoop(options && options->loop());
    component->setName(options && options->name() ? options->name()->c_str() : "");
    return component;
}

palo2d::Component* ComAudioReader::createComponentFromJson(const Zazi::Json::JsonDomNode& record) {
    auto* audio = dynamic_cast<ComAudioProtocol*>(palo2d::ObjectFactory::getInstance()->createObject("ComAudio"));
    palo2d::Component* component = audio ? audio->asComponent() : nullptr;
    if (!component) return nullptr;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    component->setName(json->getStringValue(record, "componentName", ""));
    component->setEnabled(json->getBoolValue(record, "componentEnabled", false));
    // The file is set only when the key is present, so a record without it leaves the component's
    // own file setting untouched.
    if (json->hasMember(record, "comAudioFilePath")) audio->setFile(json->getStringValue(record, "comAudioFilePath", ""));
    audio->setLoop(json->getBoolValue(record, "comAudioloop", false));
    return component;
}

} // namespace palostudio
