#pragma once
// The reader of buttons: three state images, plain or nine-sliced, and a title that may be
// localized, with its font, colour, outline and shadow, from the four forms of a scene.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class ButtonReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "ButtonReader".
    static ButtonReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The table's fields in id order; a record passed as null is not written.
uint32_t createButtonOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t normalData,
                             uint32_t pressedData, uint32_t disabledData, uint32_t fontResource, uint32_t text,
                             uint32_t fontName, int fontSize, const scenefile::FlatColor* textColor,
                             const scenefile::FlatCapInsets* capInsets, const scenefile::FlatSize* scale9Size,
                             bool scale9Enabled, bool displayState, bool outlineEnabled,
                             const scenefile::FlatColor* outlineColor, int outlineSize, bool shadowEnabled,
                             const scenefile::FlatColor* shadowColor, float shadowOffsetX, float shadowOffsetY,
                             int shadowBlurRadius, bool isLocalized);

} // namespace palostudio
