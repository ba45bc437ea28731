/*
 * Writes the element of a nested scene as a table and hands that table's common part back to the
 * plain node reader. NodeReader builds, checks and applies the common options; only the nested
 * file's name and its timeline speed are gathered here. Verification has to come before applying,
 * which follows offsets in the table without checking them.
 */
#include "palo/loader/ProjectNodeReader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/scene/Node.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>

namespace palostudio {

using namespace scenefile;

ProjectNodeReader* ProjectNodeReader::getInstance() {
    static ProjectNodeReader* const instance = new ProjectNodeReader();
    return instance;
}

uint32_t ProjectNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // The common table is finished before this one is opened, because a FlatBuffers builder cannot
    // nest tables; the file name string below follows the same rule.
    const flatbuffers::Offset<NodeOptionsTable> nodeOptions(NodeReader::getInstance()->buildOptionsFromXml(element, builder));
    // A missing attribute leaves 1, while one whose text is no number gives 0.
    float innerActionSpeed = 1.0f;
    if (element) {
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            if (!std::strcmp(attribute->Name(), "InnerActionSpeed")) {
                innerActionSpeed = scenetext::ToFloat(attribute->Value());
                break;
            }
        }
    }
    std::string fileName;
    for (const tinyxml2::XMLElement* data = element ? element->FirstChildElement("FileData") : nullptr; data;
         data = data->NextSiblingElement("FileData")) {
        for (const tinyxml2::XMLAttribute* attribute = data->FirstAttribute(); attribute; attribute = attribute->Next()) {
            if (std::strcmp(attribute->Name(), "Path") != 0) continue;
            // The design names the file it was drawn in; the game reads that file's binary form.
            std::string path = attribute->Value();
            // "Main.csd" becomes "Main.csb", and a path without a dot just gains the ending. If
            // several paths are given the last one wins; with none, the name stays empty.
            const size_t dot = path.rfind('.');
            if (dot != std::string::npos) path.erase(dot);
            fileName = path + ".csb";
        }
    }
    const auto fileNameText = builder->CreateString(fileName);
    ProjectNodeOptionsTableBuilder table(*builder);
    table.add_nodeOptions(nodeOptions);
    table.add_fileName(fileNameText);
    table.add_innerActionSpeed(innerActionSpeed);
    return table.Finish().o;
}

bool ProjectNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const {
    const auto* table = reinterpret_cast<const ProjectNodeOptionsTable*>(options);
    // The table itself is checked first, since nodeOptions() already follows an offset stored in
    // it.
    return table && table->Verify(verifier) && NodeReader::verifyNodeOptions(verifier, table->nodeOptions(), false);
}

void ProjectNodeReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* options) {
    const auto* table = reinterpret_cast<const ProjectNodeOptionsTable*>(options);
    if (!table) return;
    NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(table->nodeOptions()));
}

palo2d::Node* ProjectNodeReader::createNodeFromOptions(const flatbuffers::Table*) { return nullptr; }

} // namespace palostudio
