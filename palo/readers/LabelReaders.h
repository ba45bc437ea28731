#pragma once
// The readers of bitmap-font and atlas labels: a text drawn with a font file or cut from a
// character-map image, from the four forms of a scene. Binary tables apply the font file and the
// atlas properties as the legacy forms do, so such labels from binary scenes show their text.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class TextBMFontReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "TextBMFontReader".
    static TextBMFontReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

class TextAtlasReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "TextAtlasReader".
    static TextAtlasReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The tables' fields in id order; a string offset of 0 is not written.
uint32_t createTextBMFontOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fileNameData,
                                 uint32_t text, bool isLocalized);
uint32_t createTextAtlasOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t charMapFileData,
                                uint32_t stringValue, uint32_t startCharMap, int itemWidth, int itemHeight);

} // namespace palostudio
