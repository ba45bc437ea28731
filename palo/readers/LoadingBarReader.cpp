/*
 * Writes the options of a loading bar from design XML into a binary table, and sets up a
 * LoadingBar from that table, a JSON object or binary JSON nodes. The XML path ends in
 * createLoadingBarOptions; createNodeFromOptions and applyOptions turn such a table into a bar. In
 * all three ways of setting up a bar, the percent is set after the image and the direction. The
 * class adds no fields of its own.
 */
#include "palo/readers/LoadingBarReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/LoadingBar.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::LoadingBar;

LoadingBarReader* LoadingBarReader::getInstance() {
    static LoadingBarReader* const instance = new (std::nothrow) LoadingBarReader();
    return instance;
}

palo2d::Ref* LoadingBarReader::createInstance() { return getInstance(); }

// Both sub-tables must be finished in the same builder before this call, since only one table can
// be open at a time. An offset of 0 leaves its field out, and the getter then returns null.
uint32_t createLoadingBarOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t textureData,
                                 int percent, int direction) {
    LoadingBarOptionsTableBuilder table(*builder);
    table.add_direction(direction);
    table.add_percent(percent);
    if (textureData) table.add_textureData(flatbuffers::Offset<ResourceDataTable>(textureData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    return table.Finish().o;
}

uint32_t LoadingBarReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // Without ProgressInfo the table gets 80 percent, while applyJsonProperties has its own
    // default of 100.
    int direction = 0, percent = 80;
    DesignResource image;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        // strcmp gives 0 for equal texts, so "Left_To_Right" yields 0 and any other text, such as
        // "Right_To_Left", yields 1. Without the attribute the direction stays 0.
        if (!std::strcmp(attribute->Name(), "ProgressType")) direction = std::strcmp(attribute->Value(), "Left_To_Right") ? 1 : 0;
        else if (!std::strcmp(attribute->Name(), "ProgressInfo")) percent = scenetext::ToInt(attribute->Value());
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // If the child occurs more than once, the last one counts.
        if (!std::strcmp(child->Name(), "ImageFileData")) image = readDesignResource(child, true, true);
    }
    const uint32_t texture = buildDesignResource(builder, image);
    return createLoadingBarOptions(builder, common, texture, percent, direction);
}

bool LoadingBarReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const LoadingBarOptionsTable*>(table);
    // Verify must pass before commonOptions() follows an offset in the table; a null table fails
    // at once.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void LoadingBarReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* bar = dynamic_cast<LoadingBar*>(node);
    const auto* options = reinterpret_cast<const LoadingBarOptionsTable*>(table);
    if (!bar || !options) return;
    resolveResourceData(options->textureData(), [bar](const kelvstl::string& name, palo2d::ui::Widget::TextureResType type) {
        bar->loadTexture(name, type);
    });
    bar->setDirection(static_cast<LoadingBar::Direction>(options->direction()));
    bar->setPercent(static_cast<float>(options->percent()));
    // The shared options come last, so where they touch something set above, their value stays.
    WidgetReader::getInstance()->applyOptions(bar, reinterpret_cast<const flatbuffers::Table*>(options->commonOptions()));
}

palo2d::Node* LoadingBarReader::createNodeFromOptions(const flatbuffers::Table* options) {
    LoadingBar* bar = LoadingBar::create();
    if (bar) applyOptions(bar, options);
    return bar;
}

void LoadingBarReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* bar = dynamic_cast<LoadingBar*>(widget);
    // There is no early return here, because the colour step at the end must run for a widget of
    // another type too.
    if (bar) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        const Zazi::Json::JsonDomNode& texture = json->getSubDictionary(object, "textureData");
        const int type = json->getIntValue(texture, "resourceType", 0);
        // The one resource type serves both to resolve the path and to choose the texture type, so
        // the two agree.
        bar->loadTexture(getResourcePathFromJson(texture, "path", type), textureType(type));
        const bool scale9 = json->getBoolValue(object, "scale9Enable", false);
        bar->setScale9Enabled(scale9);
        // Insets are read only for a nine-sliced bar; missing keys give an origin of 0, 0 and a
        // size of 1 by 1.
        if (scale9) {
            bar->setCapInsets(palo2d::Rect(json->getFloatValue(object, "capInsetsX", 0), json->getFloatValue(object, "capInsetsY", 0),
                                           json->getFloatValue(object, "capInsetsWidth", 1),
                                           json->getFloatValue(object, "capInsetsHeight", 1)));
        }
        bar->setContentSize(palo2d::Size(json->getFloatValue(object, "width", 0), json->getFloatValue(object, "height", 0)));
        bar->setDirection(static_cast<LoadingBar::Direction>(json->getIntValue(object, "direction", 0)));
        bar->setPercent(static_cast<float>(json->getIntValue(object, "percent", 100)));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

void LoadingBarReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                 const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* bar = dynamic_cast<LoadingBar*>(widget);
    // Paired with endBinaryJsonProperties at the end. Nothing between the two returns, and a new
    // key must not break that, or the closing step would be skipped.
    beginBinaryJsonProperties(widget);
    // Kept afresh for each bar, so that nothing of one reaches the next.
    int percent = bar ? static_cast<int>(bar->getPercent()) : 0;
    palo2d::Rect insets;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // Shared keys are tried first, whatever the widget's type. A key taken there goes no
        // further, and neither does any key when the widget is not a bar.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !bar) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!key) continue;
        // Percent and insets are only collected in this loop, because the keys may come in any
        // order. With "percent" 40 ahead of "textureData", the image is still loaded first and 40
        // is set afterwards.
        if (!std::strcmp(key, "percent")) percent = textToInt(value);
        else if (!std::strcmp(key, "direction")) bar->setDirection(static_cast<LoadingBar::Direction>(textToInt(value)));
        else if (!std::strcmp(key, "capInsetsX")) insets.origin.x = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsY")) insets.origin.y = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsWidth")) insets.size.width = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsHeight")) insets.size.height = textToFloat(value);
        else if (!std::strcmp(key, "scale9Enable")) bar->setScale9Enabled(textToBool(value));
        else if (!std::strcmp(key, "textureData")) {
            int type = 0;
            kelvstl::string name;
            if (binaryResource(loader, children[i], &type, &name)) bar->loadTexture(name, textureType(type));
        }
    }
    if (bar) {
        // Tested after the loop, since "scale9Enable" may follow the inset keys. The collected
        // insets are dropped when the bar is not nine-sliced.
        if (bar->isScale9Enabled()) bar->setCapInsets(insets);
        bar->setPercent(static_cast<float>(percent));
    }
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
