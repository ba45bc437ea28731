#pragma once
// The reader of sliders: bar, progress bar and the three ball images, the percent and the display
// state, from the four forms of a scene. The common widget part stays with the widget reader.
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class SliderReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "SliderReader".
    static SliderReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

// The images in the order bar, ball normal, ball pressed, ball disabled, progress bar; an offset of
// zero leaves its field out. The scalars equal to their defaults (50, true) are left out too.
uint32_t createSliderOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t nodeOptions, const uint32_t images[5],
                             int percent, bool displayState);

} // namespace palostudio
