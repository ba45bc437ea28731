/*
 * Fills a Text label from XML, JSON or binary JSON, and carries the XML form through a FlatBuffers
 * table. buildOptionsFromXml() gathers attributes and child elements over defaults and hands them
 * to createTextOptions(); the resulting table is checked by verifyOptions() and set on a label by
 * applyOptions(), which createNodeFromOptions() calls on a new one. The JSON and binary JSON paths
 * set the label directly. WidgetReader handles the properties shared by widgets in each path, and
 * the order around its calls decides which colour and size remain.
 */
#include "palo/readers/TextReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Text.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::Text;

namespace {

// A font given by name: the file under the JSON file's folder when there is one, else the name.
kelvstl::string TextFontOf(const char* name) {
    // Without this test an empty name would make the folder itself the path that is looked up.
    if (!name || !*name) return {};
    const kelvstl::string path = WidgetReader::getJsonFileDirectory() + name;
    return palo2d::FileUtils::getInstance()->isFileExist(path) ? path : kelvstl::string(name);
}

} // namespace

// A failed allocation is stored as null for good, because the static is initialised only once.
TextReader* TextReader::getInstance() {
    static TextReader* const instance = new (std::nothrow) TextReader();
    return instance;
}

// Hands out the shared reader and not a new object, so a caller must not treat the result as its
// own.
palo2d::Ref* TextReader::createInstance() { return getInstance(); }

// The offsets must belong to finished objects of the same builder, since FlatBuffers forbids
// nesting their construction in an open table. A zero offset or null colour leaves its field out,
// and it then reads back as null.
uint32_t createTextOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fontResource,
                           uint32_t fontName, int fontSize, uint32_t text, int areaWidth, int areaHeight, int hAlignment,
                           int vAlignment, bool touchScaleEnable, bool isCustomSize, bool outlineEnabled,
                           const FlatColor* outlineColor, int outlineSize, bool shadowEnabled, const FlatColor* shadowColor,
                           float shadowOffsetX, float shadowOffsetY, int shadowBlurRadius, bool isLocalized) {
    TextOptionsTableBuilder table(*builder);
    table.add_shadowBlurRadius(shadowBlurRadius);
    table.add_shadowOffsetY(shadowOffsetY);
    table.add_shadowOffsetX(shadowOffsetX);
    // A colour is a FlatBuffers struct, stored inline in the table: its bytes are copied here, so
    // the caller's record need not outlive the call.
    if (shadowColor) table.add_shadowColor(shadowColor);
    table.add_outlineSize(outlineSize);
    if (outlineColor) table.add_outlineColor(outlineColor);
    table.add_vAlignment(vAlignment);
    table.add_hAlignment(hAlignment);
    table.add_areaHeight(areaHeight);
    table.add_areaWidth(areaWidth);
    if (text) table.add_text(flatbuffers::Offset<flatbuffers::String>(text));
    table.add_fontSize(fontSize);
    if (fontName) table.add_fontName(flatbuffers::Offset<flatbuffers::String>(fontName));
    if (fontResource) table.add_fontResource(flatbuffers::Offset<ResourceDataTable>(fontResource));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    // The one-byte flags come last, after the larger fields, to keep padding down; the order has
    // no meaning for readers.
    table.add_isLocalized(isLocalized);
    table.add_shadowEnabled(shadowEnabled);
    table.add_outlineEnabled(outlineEnabled);
    table.add_isCustomSize(isCustomSize);
    table.add_touchScaleEnable(touchScaleEnable);
    return table.Finish().o;
}

// Everything the table refers to is built before createTextOptions() opens it. A null element
// skips both loops and yields a table of defaults.
uint32_t TextReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    kelvstl::string fontName;
    // Used only when LabelText is absent; an empty LabelText gives an empty label.
    kelvstl::string text = "Text Label";
    int fontSize = 20, areaWidth = 0, areaHeight = 0, hAlignment = 0, vAlignment = 0, outlineSize = 1, blur = 0;
    float shadowX = 2, shadowY = -2;
    bool localized = false, customSize = false, shadow = false, outline = false, touchScale = false;
    // The channels are in the order alpha, red, green, blue, the same as kChannels below, so both
    // defaults are opaque black.
    uint8_t outlineColour[4] = {255, 0, 0, 0};
    uint8_t shadowColour[4] = {255, 0, 0, 0};
    DesignResource font;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "FontSize")) fontSize = scenetext::ToInt(value);
        else if (!std::strcmp(key, "FontName")) fontName = value;
        else if (!std::strcmp(key, "LabelText")) text = value;
        else if (!std::strcmp(key, "AreaWidth")) areaWidth = scenetext::ToInt(value);
        else if (!std::strcmp(key, "AreaHeight")) areaHeight = scenetext::ToInt(value);
        else if (!std::strcmp(key, "IsLocalized")) localized = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "OutlineSize")) outlineSize = scenetext::ToInt(value);
        else if (!std::strcmp(key, "IsCustomSize")) customSize = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "ShadowEnabled")) shadow = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "ShadowOffsetX")) shadowX = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "ShadowOffsetY")) shadowY = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "OutlineEnabled")) outline = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "ShadowBlurRadius")) blur = scenetext::ToInt(value);
        else if (!std::strcmp(key, "TouchScaleChangeAble")) touchScale = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "VerticalAlignmentType")) {
            // An unknown word matches nothing and leaves the value as it was, normally 0. The
            // numbers are later cast straight to TextVAlignment, and those of the horizontal case
            // to TextHAlignment, so they must agree with the enums.
            if (!std::strcmp(value, "VT_Top")) vAlignment = 0;
            else if (!std::strcmp(value, "VT_Center")) vAlignment = 1;
            else if (!std::strcmp(value, "VT_Bottom")) vAlignment = 2;
        } else if (!std::strcmp(key, "HorizontalAlignmentType")) {
            if (!std::strcmp(value, "HT_Left")) hAlignment = 0;
            else if (!std::strcmp(value, "HT_Center")) hAlignment = 1;
            else if (!std::strcmp(value, "HT_Right")) hAlignment = 2;
        }
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        // Picks the array the child's channels go to, or null when the child is not a colour,
        // which lets both colours share one loop.
        uint8_t* colour = !std::strcmp(name, "OutlineColor") ? outlineColour : !std::strcmp(name, "ShadowColor") ? shadowColour : nullptr;
        if (colour) {
            static const char* const kChannels[4] = {"A", "R", "G", "B"};
            for (int c = 0; c < 4; ++c) {
                // A channel that is not given keeps its default: an OutlineColor with only R at
                // 255 ends as 255, 255, 0, 0, which is opaque red.
                if (const char* value = child->Attribute(kChannels[c])) colour[c] = scenetext::ToByte(value);
            }
        } else if (!std::strcmp(name, "FontResource")) {
            font = readDesignResource(child, false, false);
        }
    }
    // The font record and the strings go into the buffer here, while no table is open. The two
    // colour records below stay on the stack, as structs are written within the table itself.
    const uint32_t resource = buildDesignResource(builder, font);
    const auto fontNameText = builder->CreateString(fontName.c_str(), fontName.size());
    const auto textText = builder->CreateString(text.c_str(), text.size());
    const FlatColor outlineRecord(outlineColour[0], outlineColour[1], outlineColour[2], outlineColour[3]);
    const FlatColor shadowRecord(shadowColour[0], shadowColour[1], shadowColour[2], shadowColour[3]);
    return createTextOptions(builder, common, resource, fontNameText.o, fontSize, textText.o, areaWidth, areaHeight, hAlignment,
                             vAlignment, touchScale, customSize, outline, &outlineRecord, outlineSize, shadow, &shadowRecord,
                             shadowX, shadowY, blur, localized);
}

// Verify() must succeed before commonOptions() is called, as that call follows an offset held in
// the table. A null table is refused.
bool TextReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TextOptionsTable*>(table);
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

// Reads the table without checking offsets, so it should have passed verifyOptions(). Nothing
// happens when the node is not a Text or the table is null. The steps up to the string are the
// label's own; the common pass and the corrections to colour and size follow.
void TextReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* label = dynamic_cast<Text*>(node);
    const auto* options = reinterpret_cast<const TextOptionsTable*>(table);
    if (!label || !options) return;
    label->setTouchScaleChangeEnabled(options->touchScaleEnable());
    // The scaled size is cut to a whole number: 25 at a sceneScale() of 0.5 is 12.5 and becomes
    // 12.
    label->setFontSize(static_cast<float>(static_cast<int>(static_cast<float>(options->fontSize()) * sceneScale())));
    const float epsilon = 1.1920929e-7f;
    // The sides are integers, so this only asks whether either differs from 0. An area of 200 by 0
    // is set as such, while 0 by 0 leaves the label's area alone.
    if (std::fabs(static_cast<float>(options->areaWidth())) > epsilon || std::fabs(static_cast<float>(options->areaHeight())) > epsilon) {
        label->setTextAreaSize(palo2d::Size(static_cast<float>(options->areaWidth()), static_cast<float>(options->areaHeight())));
    }
    const ResourceDataTable* font = options->fontResource();
    const char* fontPath = font && font->path() ? font->path()->c_str() : "";
    // A font file that exists takes precedence; an empty or missing path falls back to the font
    // name, and without a name to an empty string.
    if (*fontPath && palo2d::FileUtils::getInstance()->isFileExist(fontPath)) label->setFontName(fontPath);
    else label->setFontName(options->fontName() ? options->fontName()->c_str() : "");
    label->setTextHorizontalAlignment(static_cast<palo2d::TextHAlignment>(options->hAlignment()));
    label->setTextVerticalAlignment(static_cast<palo2d::TextVAlignment>(options->vAlignment()));
    // The switch alone is not enough: the colour may be absent from the table, and dereferencing
    // it would then fail. The shadow follows the same rule.
    if (options->outlineEnabled() && options->outlineColor()) label->enableOutline(color4(*options->outlineColor()), options->outlineSize());
    if (options->shadowEnabled() && options->shadowColor()) {
        label->enableShadow(color4(*options->shadowColor()), palo2d::Size(options->shadowOffsetX(), options->shadowOffsetY()),
                            options->shadowBlurRadius());
    }
    const kelvstl::string text = options->text() ? kelvstl::string(options->text()->c_str(), options->text()->size()) : kelvstl::string();
    ILocalizationManager* manager = options->isLocalized() ? currentLocalizationManager() : nullptr;
    // Only a text marked as localized is looked up, and without a current manager it is shown
    // unchanged.
    label->setString(manager ? manager->lookUpText(text) : text, false);
    // Saved because the common pass works on the same label and may change its colour. The node
    // colour is put back afterwards, and the common colour record is used as the text colour
    // instead.
    const palo2d::Color3B nodeColour = label->getColor();
    const NodeOptionsTable* common = options->commonOptions();
    WidgetReader::getInstance()->applyOptions(label, reinterpret_cast<const flatbuffers::Table*>(common));
    label->setColor(nodeColour);
    if (common && common->color()) label->setTextColor(color4(*common->color()));
    label->setUnifySizeEnabled(false);
    // A label without a custom size follows its content, so the stored size is then not used.
    label->ignoreContentAdaptWithSize(!options->isCustomSize());
    // The label is asked for its state instead of the flag, so the size is set only if the label
    // accepted the setting. A stored height of 40 at a sceneScale() of 1.5 becomes 60.
    if (!label->isIgnoreContentAdaptWithSize() && common && common->size()) {
        label->setContentSize(palo2d::Size(common->size()->width() * sceneScale(), common->size()->height() * sceneScale()));
    }
}

// Null if the label cannot be created; with null options the label is returned as created.
palo2d::Node* TextReader::createNodeFromOptions(const flatbuffers::Table* options) {
    Text* label = Text::create();
    if (label) applyOptions(label, options);
    return label;
}

// A widget that is not a Text gets the common properties and then returns, before the colour step
// at the end. For a Text, missing keys fall back to defaults such as size 20, but a missing area
// or alignment leaves the label's value.
void TextReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* label = dynamic_cast<Text*>(widget);
    if (!label) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    label->setTouchScaleChangeEnabled(json->getBoolValue(object, "touchScaleEnable", false));
    const char* text = json->getStringValue(object, "text", "Text Label");
    label->setString(text ? text : "", false);
    label->setFontSize(static_cast<float>(json->getIntValue(object, "fontSize", 20)));
    const char* fontName = json->getStringValue(object, "fontName", "");
    label->setFontName(TextFontOf(fontName ? fontName : ""));
    // The area needs both sides; with only one of them given it stays unchanged.
    if (json->hasMember(object, "areaWidth") && json->hasMember(object, "areaHeight")) {
        label->setTextAreaSize(palo2d::Size(json->getFloatValue(object, "areaWidth", 0), json->getFloatValue(object, "areaHeight", 0)));
    }
    if (json->hasMember(object, "hAlignment")) {
        // The number is cast to the enum with no range check, so the JSON must hold one of its
        // values.
        label->setTextHorizontalAlignment(static_cast<palo2d::TextHAlignment>(json->getIntValue(object, "hAlignment", 0)));
    }
    if (json->hasMember(object, "vAlignment")) {
        label->setTextVerticalAlignment(static_cast<palo2d::TextVAlignment>(json->getIntValue(object, "vAlignment", 0)));
    }
    // Colours come after the text and font have been set.
    WidgetReader::applyJsonColorProperties(widget, object);
}

// Applies the keys in stored order and sets no defaults, so a property without a key stays as it
// was.
void TextReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                           const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* label = dynamic_cast<Text*>(widget);
    // Opens the work that endBinaryJsonProperties() completes; the loop must therefore not return
    // early.
    beginBinaryJsonProperties(widget);
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // A key claimed by the base reader is not looked at again. When the widget is not a Text,
        // the base still sees each child and the rest are skipped.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !label) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        // Each area side has its own key, so the branch for one side reads the other back from the
        // label. From 0 by 0, a width of 200 gives 200 by 0, and a height of 50 then gives 200 by
        // 50, in either order.
        if (!std::strcmp(key, "text")) label->setString(value, false);
        else if (!std::strcmp(key, "fontSize")) label->setFontSize(static_cast<float>(textToInt(value)));
        else if (!std::strcmp(key, "fontName")) label->setFontName(TextFontOf(value));
        else if (!std::strcmp(key, "areaWidth")) label->setTextAreaSize(palo2d::Size(textToFloat(value), label->getTextAreaSize().height));
        else if (!std::strcmp(key, "areaHeight")) label->setTextAreaSize(palo2d::Size(label->getTextAreaSize().width, textToFloat(value)));
        else if (!std::strcmp(key, "hAlignment")) label->setTextHorizontalAlignment(static_cast<palo2d::TextHAlignment>(textToInt(value)));
        else if (!std::strcmp(key, "vAlignment")) label->setTextVerticalAlignment(static_cast<palo2d::TextVAlignment>(textToInt(value)));
        else if (!std::strcmp(key, "touchScaleEnable")) label->setTouchScaleChangeEnabled(textToBool(value));
    }
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
