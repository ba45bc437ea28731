#pragma once
// The properties every widget shares, read from each form a scene can take: the binary scene
// file's common options table (and its design element), the legacy JSON object and the legacy
// binary JSON node. The built-in widget readers derive from it and run its steps for the common
// part; widgets without a reader of their own ("Widget") are read by it alone.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <functional>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d::ui {
class Widget;
}

namespace palostudio {

class BinaryJsonLoader;
struct BinaryJsonNode;

// The legacy forms' side of a widget reader.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) = 0;
    virtual void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                           const BinaryJsonNode* node) = 0;
};

class WidgetReader : public palo2d::Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
public:
    static WidgetReader* getInstance();
    // What the object factory calls for "WidgetReader".
    static palo2d::Ref* createInstance();

    WidgetReader();
    ~WidgetReader() override;

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    virtual void applyJsonColorProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object);
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The binary JSON pass of one widget opens with this step, which starts every pending value
    // afresh, and closes with endBinaryJsonProperties, which applies them.
    void beginBinaryJsonProperties(palo2d::ui::Widget* widget);
    void endBinaryJsonProperties(palo2d::ui::Widget* widget);
    // One key of the common part, with its value text; false for a key that is not one of them, so
    // that a derived reader's loop can try its own keys.
    bool applyBinaryJsonKey(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader, const BinaryJsonNode& child);

    // The resource element of an image (its "Path", "Plist" and "Type" attributes) written as a
    // resource table. A sprite-sheet frame's plist file is appended to the sheets the scene lists.
    static uint32_t buildResourceDataFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder,
                                             kelvstl::vector<kelvstl::string>* sheets);

    // A resource reference of the legacy forms made loadable: type 0 (a plain file) is put under
    // the folder of the JSON file being read (a name that would leave the asset roots gives an
    // empty name), type 1 (a sprite frame) stays as it is, any other type gives an empty name. The binary form's path is the reference node's first child, and a
    // path of two characters or fewer gives an empty name too.
    static kelvstl::string getResourcePathFromJson(const Zazi::Json::JsonDomNode& object, const char* key, int type);
    static kelvstl::string getResourcePathFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode& node, int type);
    // The folder (up to and including its last slash) of the JSON file being read; the JSON UI
    // reader records it while it loads a file, and it is empty otherwise.
    static void setJsonFileDirectory(const kelvstl::string& directory);
    static const kelvstl::string& getJsonFileDirectory();

    std::function<int(const char*)> textToInt;
    std::function<bool(const char*)> textToBool;
    std::function<float(const char*)> textToFloat;

protected:
    float _sizePercentX = 0.0f;
    float _sizePercentY = 0.0f;
    float _positionPercentX = 0.0f;
    float _positionPercentY = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    palo2d::Color3B _color{0, 0, 0};
    // Applied held to 0..255.
    int _opacity = 255;
    palo2d::Vec2 _position;
    bool _adaptScreen = false;
    palo2d::Vec2 _savedAnchorPoint;
};

} // namespace palostudio
