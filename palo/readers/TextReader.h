#pragma once
// The reader of text labels, from the four forms of a scene. Every text is a key of the game's
// string tables; one marked as localized passes through the current localization manager first.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class TextReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "TextReader".
    static TextReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The table's fields in id order.
uint32_t createTextOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fontResource,
                           uint32_t fontName, int fontSize, uint32_t text, int areaWidth, int areaHeight, int hAlignment,
                           int vAlignment, bool touchScaleEnable, bool isCustomSize, bool outlineEnabled,
                           const scenefile::FlatColor* outlineColor, int outlineSize, bool shadowEnabled,
                           const scenefile::FlatColor* shadowColor, float shadowOffsetX, float shadowOffsetY,
                           int shadowBlurRadius, bool isLocalized);

} // namespace palostudio
