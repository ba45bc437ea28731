#pragma once
// The reader of text fields: text or localized text, place-holder, font, length limit and
// password display, from the four forms of a scene.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class TextFieldReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "TextFieldReader".
    static TextFieldReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The table's fields in id order; a string offset of 0 is not written.
uint32_t createTextFieldOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fontResource,
                                uint32_t fontName, int fontSize, uint32_t text, uint32_t placeHolder, bool passwordEnabled,
                                uint32_t passwordStyleText, bool maxLengthEnabled, int maxLength, int areaWidth, int areaHeight,
                                bool isCustomSize, bool isLocalized);

} // namespace palostudio
