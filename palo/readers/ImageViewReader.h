#pragma once
// The reader of image views: one image, plain or nine-sliced, from the four forms of a scene.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class ImageViewReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "ImageViewReader".
    static ImageViewReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

uint32_t createImageViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fileNameData,
                                const scenefile::FlatCapInsets* capInsets, const scenefile::FlatSize* scale9Size,
                                bool scale9Enabled);

} // namespace palostudio
