#pragma once
// Design documents into binary scene files. buildNodeTree writes one node element with all its
// descendants as a node-tree table, each node's options written by the reader of its class;
// convertDocument is the file level on top of it: the root table with the sprite-sheet list, the
// node tree, the timeline and the named frame ranges (tools/scenec/README.md gives the document).
// A design-time facility: the game loads only the binary files. One conversion at a time.
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <string>

namespace flatbuffers {
class FlatBufferBuilder;
}

namespace tinyxml2 {
class XMLElement;
}

namespace palostudio {

class SceneXmlConverter {
public:
    // Made at the first call, with the built-in readers registered; never destroyed.
    static SceneXmlConverter* getInstance();

    SceneXmlConverter(const SceneXmlConverter&) = delete;
    SceneXmlConverter& operator=(const SceneXmlConverter&) = delete;

    // The offset of the node-tree table written into `builder`. The class is the class type
    // before "ObjectData" (the whole text when it has none); a class whose reader is unknown is
    // written without options.
    uint32_t buildNodeTree(const tinyxml2::XMLElement* element, const kelvstl::string& classType);

    // False, with a line in error, when the document does not parse or holds no root node. The
    // same document always gives the same bytes.
    bool convertDocument(const std::string& document, std::string* bytes, std::string* error);

    // The sprite sheets that the readers list while they convert frame references, in order.
    kelvstl::vector<kelvstl::string> textures;
    // The buffer node trees and options are written into; the caller of buildNodeTree sets it.
    flatbuffers::FlatBufferBuilder* builder = nullptr;

private:
    SceneXmlConverter();
};

} // namespace palostudio
