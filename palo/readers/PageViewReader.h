#pragma once
// The reader of page views: a page view takes exactly a layout's settings from the four forms of
// a scene; its pages are the layout children the loader adds, never the reader.
#include "palo/readers/LayoutReader.h"

namespace palostudio {

class PageViewReader : public LayoutReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "PageViewReader".
    static PageViewReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The table's fields in id order; the same bytes as a layout's table of the same values.
uint32_t createPageViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                               bool clipAble, const scenefile::FlatColor* bgColor, const scenefile::FlatColor* bgStartColor,
                               const scenefile::FlatColor* bgEndColor, int colorType, uint8_t bgColorOpacity,
                               const scenefile::FlatColorVector* colorVector, const scenefile::FlatCapInsets* capInsets,
                               const scenefile::FlatSize* scale9Size, bool backGroundScale9Enable);

} // namespace palostudio
