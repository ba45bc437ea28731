#pragma once
// The reader of list views: a layout's settings, the inner size and bounce, and the direction,
// gravity and item margin of the list, from the four forms of a scene. A list's binary table
// keeps its direction and alignment as the design texts and carries no scroll bar settings.
#include "palo/readers/ScrollViewReader.h"

namespace palostudio {

class ListViewReader : public ScrollViewReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "ListViewReader".
    static ListViewReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The table's fields in id order; a record passed as null is not written, a text offset of 0
// neither.
uint32_t createListViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                               bool clipAble, const scenefile::FlatColor* bgColor, const scenefile::FlatColor* bgStartColor,
                               const scenefile::FlatColor* bgEndColor, int colorType, uint8_t bgColorOpacity,
                               const scenefile::FlatColorVector* colorVector, const scenefile::FlatCapInsets* capInsets,
                               const scenefile::FlatSize* scale9Size, bool backGroundScale9Enable,
                               const scenefile::FlatSize* innerSize, int direction, bool bounceEnabled, int itemMargin,
                               uint32_t directionType, uint32_t horizontalType, uint32_t verticalType);

} // namespace palostudio
