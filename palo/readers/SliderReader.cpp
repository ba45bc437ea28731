/*
 * Converts a slider's five images, percent and display state between a design element, a binary
 * options table, the two JSON forms and a live slider. The images travel as arrays of five, and
 * one index means the same image in the name lists, the offsets and LoadSliderImage. For the
 * binary form, buildOptionsFromXml writes through createSliderOptions, and createNodeFromOptions
 * makes a slider and fills it through applyOptions, once verifyOptions has accepted the table.
 * Common widget settings are left to the widget reader in each form.
 */
#include "palo/readers/SliderReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Slider.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::Slider;

namespace {

// The design element names and legacy keys of the five images, in table order.
const char* const kSliderDesignImages[5] = {"BackGroundData", "BallNormalData", "BallPressedData", "BallDisabledData",
                                            "ProgressBarData"};
// The position in this list is what ties a key to its image: index 3 is the disabled ball here, in
// the design names, in LoadSliderImage and in the arrays of createSliderOptions and applyOptions.
// A change of order in one place needs the same change in the others.
const char* const kSliderJsonImages[5] = {"barFileNameData", "ballNormalData", "ballPressedData", "ballDisabledData",
                                          "progressBarData"};

// Callers pass 0 to 4. The progress bar is index 4, but as the default case it would also take a
// number outside that range.
void LoadSliderImage(Slider* slider, int index, const kelvstl::string& name, Slider::TextureResType type) {
    switch (index) {
    case 0: slider->loadBarTexture(name, type); break;
    case 1: slider->loadSlidBallTextureNormal(name, type); break;
    case 2: slider->loadSlidBallTexturePressed(name, type); break;
    case 3: slider->loadSlidBallTextureDisabled(name, type); break;
    default: slider->loadProgressBarTexture(name, type); break;
    }
}

} // namespace

SliderReader* SliderReader::getInstance() {
    static SliderReader* const instance = new (std::nothrow) SliderReader();
    return instance;
}

palo2d::Ref* SliderReader::createInstance() { return getInstance(); }

uint32_t createSliderOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t nodeOptions, const uint32_t images[5],
                             int percent, bool displayState) {
    // The image and node tables must already be finished, since FlatBuffers does not allow another
    // table to be started while this one is open.
    SliderOptionsTableBuilder table(*builder);
    // Four-byte fields come before the one-byte display state to save padding; the order has no
    // meaning for readers.
    table.add_percent(percent);
    if (images[4]) table.add_progressBarData(flatbuffers::Offset<ResourceDataTable>(images[4]));
    if (images[3]) table.add_ballDisabledData(flatbuffers::Offset<ResourceDataTable>(images[3]));
    if (images[2]) table.add_ballPressedData(flatbuffers::Offset<ResourceDataTable>(images[2]));
    if (images[1]) table.add_ballNormalData(flatbuffers::Offset<ResourceDataTable>(images[1]));
    if (images[0]) table.add_barFileNameData(flatbuffers::Offset<ResourceDataTable>(images[0]));
    if (nodeOptions) table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(nodeOptions));
    table.add_displayState(displayState);
    return table.Finish().o;
}

uint32_t SliderReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // A document without PercentInfo means 0, which differs from the table's default of 50 and is
    // therefore really written. Skipping it in that case would make the slider load at 50.
    int percent = 0;
    bool displayState = true;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), "PercentInfo")) percent = scenetext::ToInt(attribute->Value());
        else if (!std::strcmp(attribute->Name(), "DisplayState")) displayState = scenetext::IsTrue(attribute->Value());
    }
    DesignResource images[5];
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        for (int i = 0; i < 5; ++i) {
            // The five names differ, so a child fills at most one slot. When an element name is
            // repeated, the later child replaces the earlier one.
            if (!std::strcmp(child->Name(), kSliderDesignImages[i])) images[i] = readDesignResource(child, true, true);
        }
    }
    uint32_t offsets[5];
    for (int i = 0; i < 5; ++i) offsets[i] = buildDesignResource(builder, images[i]);
    return createSliderOptions(builder, common, offsets, percent, displayState);
}

bool SliderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const SliderOptionsTable*>(table);
    // The node options are reached through an offset in the table, so they may be looked at only
    // after Verify has passed.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->nodeOptions());
}

void SliderReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* slider = dynamic_cast<Slider*>(node);
    const auto* options = reinterpret_cast<const SliderOptionsTable*>(table);
    if (!slider || !options) return;
    // Read early but set at the very end, after the images and the common options, so that neither
    // of those steps follows it.
    const int percent = options->percent();
    const ResourceDataTable* images[5] = {options->barFileNameData(), options->ballNormalData(), options->ballPressedData(),
                                          options->ballDisabledData(), options->progressBarData()};
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value, so the callback loads into the slot of its own round of
        // the loop.
        resolveResourceData(images[i], [slider, i](const kelvstl::string& name, Slider::TextureResType type) {
            LoadSliderImage(slider, i, name, type);
        });
    }
    const bool displayState = options->displayState();
    // One stored flag drives both the look and the enabled state. The common options are applied
    // afterwards, so what they set on the same properties has the last word.
    slider->setBright(displayState);
    slider->setEnabled(displayState);
    // Called on the shared widget reader because applyOptions is overridden here and would
    // otherwise call itself. The cast only returns the nested table to the generic type that the
    // interface takes.
    WidgetReader::getInstance()->applyOptions(slider, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
    slider->setPercent(percent);
}

palo2d::Node* SliderReader::createNodeFromOptions(const flatbuffers::Table* options) {
    Slider* slider = Slider::create();
    // With null options applyOptions returns at once, and the caller gets a slider with its own
    // defaults.
    if (slider) applyOptions(slider, options);
    return slider;
}

void SliderReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    // The common part is applied before the type is tested, so a widget that is not a slider still
    // receives it.
    WidgetReader::applyJsonProperties(widget, object);
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const bool scale9 = json->getBoolValue(object, "scale9Enable", false);
    slider->setScale9Enabled(scale9);
    slider->setPercent(json->getIntValue(object, "percent", 0));
    // The length matters only with scale9 on. It replaces the width and keeps the height: a bar of
    // 400 by 20 with no length key becomes 290 by 20.
    const float length = json->getFloatValue(object, "length", 290.0f);
    for (int i = 0; i < 5; ++i) {
        const Zazi::Json::JsonDomNode& image = json->getSubDictionary(object, kSliderJsonImages[i]);
        const int type = json->getIntValue(image, "resourceType", 0);
        LoadSliderImage(slider, i, getResourcePathFromJson(image, "path", type), textureType(type));
        // The bar's length counts once the bar is there, before the ball is sized to it.
        if (i == 0 && scale9) slider->setContentSize(palo2d::Size(length, slider->getContentSize().height));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

void SliderReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                             const BinaryJsonNode* node) {
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider || !loader || !node) return;
    // Paired with endBinaryJsonProperties at the bottom; a return added between the two would
    // leave the pair open.
    beginBinaryJsonProperties(widget);
    // Starts from the slider's present value, so a node without a percent key leaves it as it was.
    int percent = slider->getPercent();
    float length = 0.0f;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // Common widget keys are taken here first; only what is left is compared with the slider's
        // own.
        if (applyBinaryJsonKey(widget, loader, children[i])) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!key) continue;
        if (!std::strcmp(key, "scale9Enable")) slider->setScale9Enabled(textToBool(value));
        else if (!std::strcmp(key, "percent")) percent = textToInt(value);
        else if (!std::strcmp(key, "length")) length = textToFloat(value);
        else {
            for (int image = 0; image < 5; ++image) {
                // strcmp gives nonzero for different texts, so this passes over the names that do
                // not match.
                if (std::strcmp(key, kSliderJsonImages[image])) continue;
                int type = 0;
                kelvstl::string name;
                // When no resource can be read from the entry, nothing is loaded and the slider
                // keeps the image it has.
                if (binaryResource(loader, children[i], &type, &name)) LoadSliderImage(slider, image, name, textureType(type));
            }
        }
    }
    // Waits until the loop is over because keys may come in any order: length can precede
    // scale9Enable or the bar image, whose height is kept here. The percent follows once the size
    // is settled.
    if (slider->isScale9Enabled()) slider->setContentSize(palo2d::Size(length, slider->getContentSize().height));
    slider->setPercent(percent);
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
