#pragma once
// What a reader offers whose scene entries carry a component rather than being a node of their
// own kind: the loader makes the plain node, asks the reader for the component and adds it. The
// audio entries ("SimpleAudio") are read this way, and so are the JSON scenes' component records
// of the reader's type ("ComAudio").
namespace flatbuffers {
class Table;
}

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d {
class Component;
}

namespace palostudio {

class ComponentReaderProtocol {
public:
    ComponentReaderProtocol() = default;
    virtual ~ComponentReaderProtocol() = default;
    ComponentReaderProtocol(const ComponentReaderProtocol&) = delete;
    ComponentReaderProtocol& operator=(const ComponentReaderProtocol&) = delete;

    // A new autoreleased component configured from the table; null when its class is missing.
    virtual palo2d::Component* createComponent(const flatbuffers::Table* options) = 0;
    // The same from a JSON scene's component record; null when its class is missing.
    virtual palo2d::Component* createComponentFromJson(const Zazi::Json::JsonDomNode& record) = 0;
};

} // namespace palostudio
