#pragma once
// The reader of loading bars: the bar image, percent and fill direction, and from the legacy
// forms also the nine-slice insets and size.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class LoadingBarReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "LoadingBarReader".
    static LoadingBarReader* getInstance();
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
uint32_t createLoadingBarOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t textureData,
                                 int percent, int direction);

} // namespace palostudio
