#pragma once
// The reader of layouts (panels): background colour, gradient and image, clipping and layout
// type, from the four forms of a scene. The container readers built on it run its steps.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class LayoutReader : public WidgetReader {
public:
    LayoutReader() = default;
    // Made on first use and never destroyed; also what the factory answers for "LayoutReader".
    static LayoutReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

uint32_t createLayoutOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                             bool clipAble, const scenefile::FlatColor* bgColor, const scenefile::FlatColor* bgStartColor,
                             const scenefile::FlatColor* bgEndColor, int colorType, uint8_t bgColorOpacity,
                             const scenefile::FlatColorVector* colorVector, const scenefile::FlatCapInsets* capInsets,
                             const scenefile::FlatSize* scale9Size, bool backGroundScale9Enable);

} // namespace palostudio
