#pragma once
// The reader of scroll views: a layout's settings plus the inner size, direction, bounce and
// scroll bars, from the four forms of a scene. A node whose name holds "_extended" becomes the
// extended scroll view that recycles its items; the screens find such views by name.
#include "palo/readers/LayoutReader.h"

namespace palostudio {

class ScrollViewReader : public LayoutReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "ScrollViewReader".
    static ScrollViewReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    // The scroll keys of legacy JSON after the layout's; a list view starts from another direction.
    void applyScrollJson(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object, float defaultDirection);
};

// True for the names that make an extended scroll view.
bool isExtendedScrollViewName(const char* name);

// The table's fields in id order; a record passed as null is not written.
uint32_t createScrollViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                                 bool clipAble, const scenefile::FlatColor* bgColor, const scenefile::FlatColor* bgStartColor,
                                 const scenefile::FlatColor* bgEndColor, int colorType, uint8_t bgColorOpacity,
                                 const scenefile::FlatColorVector* colorVector, const scenefile::FlatCapInsets* capInsets,
                                 const scenefile::FlatSize* scale9Size, bool backGroundScale9Enable,
                                 const scenefile::FlatSize* innerSize, int direction, bool bounceEnabled, bool scrollBarEnabled,
                                 bool scrollBarAutoHide, float scrollBarAutoHideTime);

} // namespace palostudio
