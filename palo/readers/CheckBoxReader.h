#pragma once
// The reader of check boxes: five images, the selected state and the display state, from the
// four forms of a scene. Only binary tables carry the two states.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"

namespace palostudio {

class CheckBoxReader : public WidgetReader {
public:
    // Made on first use and never destroyed; also what the factory answers for "CheckBoxReader".
    static CheckBoxReader* getInstance();
    static palo2d::Ref* createInstance();

    void applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) override;
    void applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                   const BinaryJsonNode* node) override;
    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
    // A design "Type" text as a resource type; the check box's own step of the conversion.
    virtual int resourceTypeFromDesignType(const char* type);
};

// The table's fields in id order; the five images are the box, the pressed box, the cross and
// the disabled box and cross.
uint32_t createCheckBoxOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundBoxData,
                               uint32_t backGroundBoxSelectedData, uint32_t frontCrossData, uint32_t backGroundBoxDisabledData,
                               uint32_t frontCrossDisabledData, bool selectedState, bool displayState);

} // namespace palostudio
