/*
 * Fills check buttons from the table form and both legacy JSON forms, and writes the table from
 * design XML. One array of five entries drives the image work: it ties each legacy key and design
 * child to the member function that loads that image, and its index also selects the table field.
 * The common widget part is delegated to WidgetReader. Images are accepted by any
 * AbstractCheckButton, while a node made here is a CheckBox.
 */
#include "palo/readers/CheckBoxReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/CheckButton.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::AbstractCheckButton;
using palo2d::ui::CheckBox;

namespace {

// The five images in the table's field order, with the legacy key and the design child of each.
using CheckBoxLoad = void (AbstractCheckButton::*)(const kelvstl::string&, palo2d::ui::Widget::TextureResType);
// One image slot: where its data is found in two of the forms, and the loader to call on the
// button whichever form it came from.
struct CheckBoxImage {
    const char* jsonKey;
    const char* designChild;
    CheckBoxLoad load;
};
// The position of an entry is part of its meaning. CheckBoxImageData and the argument order of
// createCheckBoxOptions use the same indexes, so moving or adding an entry means changing all
// three: index 2, for instance, is frontCrossData in each.
const CheckBoxImage kCheckBoxImages[5] = {
    {"backGroundBoxData", "NormalBackFileData", &AbstractCheckButton::loadTextureBackGround},
    {"backGroundBoxSelectedData", "PressedBackFileData", &AbstractCheckButton::loadTextureBackGroundSelected},
    {"frontCrossData", "NodeNormalFileData", &AbstractCheckButton::loadTextureFrontCross},
    {"backGroundBoxDisabledData", "DisableBackFileData", &AbstractCheckButton::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", "NodeDisableFileData", &AbstractCheckButton::loadTextureFrontCrossDisabled},
};

// Maps an array index to its table field. Index 4 is handled by the default branch, so callers
// must stay within 0 to 4. The result is null when the field was not written.
const ResourceDataTable* CheckBoxImageData(const CheckBoxOptionsTable* options, int index) {
    switch (index) {
    case 0: return options->backGroundBoxData();
    case 1: return options->backGroundBoxSelectedData();
    case 2: return options->frontCrossData();
    case 3: return options->backGroundBoxDisabledData();
    default: return options->frontCrossDisabledData();
    }
}

} // namespace

CheckBoxReader* CheckBoxReader::getInstance() {
    // A failed allocation gives null, and as the static is set only once, that null would be
    // returned from then on.
    static CheckBoxReader* const instance = new (std::nothrow) CheckBoxReader();
    return instance;
}

palo2d::Ref* CheckBoxReader::createInstance() { return getInstance(); }

// The namespace qualifier is needed: inside the class the bare name finds this member first, and
// the function would call itself without end.
int CheckBoxReader::resourceTypeFromDesignType(const char* type) { return palostudio::resourceTypeFromDesignType(type); }

// Nested tables must be complete before this one is opened, so they come in as offsets, with 0
// meaning that the field is left out. The two bools go last, after the four-byte offsets, to save
// padding.
uint32_t createCheckBoxOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundBoxData,
                               uint32_t backGroundBoxSelectedData, uint32_t frontCrossData, uint32_t backGroundBoxDisabledData,
                               uint32_t frontCrossDisabledData, bool selectedState, bool displayState) {
    using Data = flatbuffers::Offset<ResourceDataTable>;
    CheckBoxOptionsTableBuilder table(*builder);
    if (frontCrossDisabledData) table.add_frontCrossDisabledData(Data(frontCrossDisabledData));
    if (backGroundBoxDisabledData) table.add_backGroundBoxDisabledData(Data(backGroundBoxDisabledData));
    if (frontCrossData) table.add_frontCrossData(Data(frontCrossData));
    if (backGroundBoxSelectedData) table.add_backGroundBoxSelectedData(Data(backGroundBoxSelectedData));
    if (backGroundBoxData) table.add_backGroundBoxData(Data(backGroundBoxData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_displayState(displayState);
    table.add_selectedState(selectedState);
    return table.Finish().o;
}

uint32_t CheckBoxReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // Without the attributes a box is unchecked and shown in its normal, enabled state.
    bool selected = false, display = true;
    DesignResource images[5];
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), "CheckedState")) selected = scenetext::IsTrue(attribute->Value());
        else if (!std::strcmp(attribute->Name(), "DisplayState")) display = scenetext::IsTrue(attribute->Value());
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        for (int i = 0; i < 5; ++i) {
            // A nonzero strcmp means the names differ, so only a matching slot goes on. If the
            // same child appears twice, the later one replaces the earlier image.
            if (std::strcmp(child->Name(), kCheckBoxImages[i].designChild)) continue;
            DesignResource image = readDesignResource(child, false, false);
            if (const char* type = child->Attribute("Type")) image.type = resourceTypeFromDesignType(type);
            // A sprite frame, type 1, needs its sheet, so the plist is added to the scene's list.
            // This follows the type mapping above because the Type attribute can change the value
            // being tested; with no list active the step is skipped.
            if (image.type == 1 && converterSheetList()) converterSheetList()->push_back(image.plist);
            images[i] = image;
        }
    }
    uint32_t data[5];
    // All five are built first, including slots that had no child, so that no nested table is
    // started while the options table is open.
    for (int i = 0; i < 5; ++i) data[i] = buildDesignResource(builder, images[i]);
    return createCheckBoxOptions(builder, common, data[0], data[1], data[2], data[3], data[4], selected, display);
}

bool CheckBoxReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const CheckBoxOptionsTable*>(table);
    // Verify has to pass before commonOptions() is called, as that getter follows an offset stored
    // in the table.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void CheckBoxReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* box = dynamic_cast<AbstractCheckButton*>(node);
    const auto* options = reinterpret_cast<const CheckBoxOptionsTable*>(table);
    // Stops on a null table or on a node that is no check button, before anything is changed.
    if (!box || !options) return;
    for (int i = 0; i < 5; ++i) {
        const CheckBoxLoad load = kCheckBoxImages[i].load;
        // A missing reference is an empty one: that image stays unset.
        resolveResourceData(CheckBoxImageData(options, i), [box, load](const kelvstl::string& name, palo2d::ui::Widget::TextureResType type) {
            if (!name.empty()) (box->*load)(name, type);
        });
    }
    box->setSelected(options->selectedState());
    // The one stored display state sets both the look and whether the box is enabled, so a box
    // stored with false is dimmed and disabled together.
    box->setBright(options->displayState());
    box->setEnabled(options->displayState());
    WidgetReader::getInstance()->applyOptions(box, reinterpret_cast<const flatbuffers::Table*>(options->commonOptions()));
}

palo2d::Node* CheckBoxReader::createNodeFromOptions(const flatbuffers::Table* options) {
    CheckBox* box = CheckBox::create();
    // Null options leave the new box as created, and it is still returned.
    if (box) applyOptions(box, options);
    return box;
}

void CheckBoxReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* box = dynamic_cast<AbstractCheckButton*>(widget);
    if (box) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        for (const CheckBoxImage& image : kCheckBoxImages) {
            const Zazi::Json::JsonDomNode& data = json->getSubDictionary(object, image.jsonKey);
            // A missing resourceType counts as 0, a plain file, whose path is then put under the
            // folder of the JSON file.
            const int type = json->getIntValue(data, "resourceType", 0);
            (box->*image.load)(getResourcePathFromJson(data, "path", type), textureType(type));
        }
    }
    // Outside the cast test on purpose of order: colours follow the images and are applied to any
    // widget, check button or not.
    WidgetReader::applyJsonColorProperties(widget, object);
}

void CheckBoxReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                               const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* box = dynamic_cast<AbstractCheckButton*>(widget);
    beginBinaryJsonProperties(widget);
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // Common keys are taken first, for every kind of widget. The rest are compared with the
        // image keys only when the cast succeeded.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !box) continue;
        const char* key = children[i].getName(loader);
        if (!key) continue;
        for (const CheckBoxImage& image : kCheckBoxImages) {
            if (std::strcmp(key, image.jsonKey)) continue;
            int type = 0;
            kelvstl::string name;
            // A node that yields no resource leaves that image as it was. Keys matching none of
            // the five slots pass through the loop without effect.
            if (binaryResource(loader, children[i], &type, &name)) (box->*image.load)(name, textureType(type));
        }
    }
    // Common values gathered during the loop take effect only here, so this call must follow the
    // last key.
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
