/*
 * Fills a Button from the forms a scene can take and writes the options table for the XML form.
 * XML goes through buildOptionsFromXml into createButtonOptions, and applyOptions later turns such
 * a table into calls on a button, while the two legacy JSON passes set the button directly with no
 * table between. The common widget part is left to WidgetReader in each path, and an explicit
 * nine-slice size is set after it so that it replaces the common size. Font size, cap insets and
 * content size from a table are multiplied by sceneScale; the legacy values are not scaled here.
 */
#include "palo/readers/ButtonReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Button.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::Button;
using scenetext::ClampByte;

ButtonReader* ButtonReader::getInstance() {
    // The nothrow form gives null when memory runs out, and the static is initialised once, so
    // later calls would return that same null rather than try again.
    static ButtonReader* const instance = new (std::nothrow) ButtonReader();
    return instance;
}

// Despite the name, no second object is made: callers share the one reader, so nothing about a
// single button may be left in its fields between widgets.
palo2d::Ref* ButtonReader::createInstance() { return getInstance(); }

// Strings and nested tables are passed as offsets already written to the builder, because
// FlatBuffers does not allow another table or string to be started while this one is open. An
// offset of 0 means the field is absent, and the getter then returns null.
uint32_t createButtonOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t normalData,
                             uint32_t pressedData, uint32_t disabledData, uint32_t fontResource, uint32_t text,
                             uint32_t fontName, int fontSize, const FlatColor* textColor, const FlatCapInsets* capInsets,
                             const FlatSize* scale9Size, bool scale9Enabled, bool displayState, bool outlineEnabled,
                             const FlatColor* outlineColor, int outlineSize, bool shadowEnabled, const FlatColor* shadowColor,
                             float shadowOffsetX, float shadowOffsetY, int shadowBlurRadius, bool isLocalized) {
    ButtonOptionsTableBuilder table(*builder);
    // Fields go in by size, four-byte values and structs first and the one-byte bools last, which
    // keeps alignment padding small. Readers find a field through the vtable, so this order has no
    // effect on what they read.
    table.add_shadowBlurRadius(shadowBlurRadius);
    table.add_shadowOffsetY(shadowOffsetY);
    table.add_shadowOffsetX(shadowOffsetX);
    if (shadowColor) table.add_shadowColor(shadowColor);
    table.add_outlineSize(outlineSize);
    if (outlineColor) table.add_outlineColor(outlineColor);
    if (scale9Size) table.add_scale9Size(scale9Size);
    if (capInsets) table.add_capInsets(capInsets);
    if (textColor) table.add_textColor(textColor);
    table.add_fontSize(fontSize);
    if (fontName) table.add_fontName(flatbuffers::Offset<flatbuffers::String>(fontName));
    if (text) table.add_text(flatbuffers::Offset<flatbuffers::String>(text));
    if (fontResource) table.add_fontResource(flatbuffers::Offset<ResourceDataTable>(fontResource));
    if (disabledData) table.add_disabledData(flatbuffers::Offset<ResourceDataTable>(disabledData));
    if (pressedData) table.add_pressedData(flatbuffers::Offset<ResourceDataTable>(pressedData));
    if (normalData) table.add_normalData(flatbuffers::Offset<ResourceDataTable>(normalData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_isLocalized(isLocalized);
    table.add_shadowEnabled(shadowEnabled);
    table.add_outlineEnabled(outlineEnabled);
    table.add_displayState(displayState);
    table.add_scale9Enabled(scale9Enabled);
    return table.Finish().o;
}

uint32_t ButtonReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // The common table has to be finished before the button's own table is opened, and its offset
    // is carried down to the end for that purpose.
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    kelvstl::string text, fontName;
    // These starting values are what a button gets when the attribute is missing: size 14 text, an
    // outline of 1, and a shadow offset of 2, -2. Outline and shadow stay off until their own
    // flags turn them on.
    int fontSize = 14, outlineSize = 1, blur = 0;
    bool displayState = true, localized = false, scale9 = false, outline = false, shadow = false;
    float shadowX = 2, shadowY = -2;
    float insets[4] = {0, 0, 0, 0};
    float size[2] = {0, 0};
    uint8_t textColour[3] = {255, 255, 255};
    // Channel order is alpha, red, green, blue, so 255, 0, 0, 0 is opaque black. The child loop
    // and the FlatColor records below index the array in the same order.
    uint8_t outlineColour[4] = {255, 0, 0, 0};
    uint8_t shadowColour[4] = {255, 0, 0, 0};
    DesignResource normal, pressed, disabled, font;
    // A null element skips both loops, which leaves the defaults above in place. Attributes are
    // read before the children because the Size child depends on the Scale9Enable flag found here.
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "ButtonText")) text = value;
        else if (!std::strcmp(key, "FontName")) fontName = value;
        else if (!std::strcmp(key, "FontSize")) fontSize = scenetext::ToInt(value);
        else if (!std::strcmp(key, "IsLocalized")) localized = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "Scale9Enable")) scale9 = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "Scale9OriginX")) insets[0] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9OriginY")) insets[1] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Width")) insets[2] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Height")) insets[3] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "DisplayState")) displayState = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "OutlineEnabled")) outline = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "OutlineSize")) outlineSize = scenetext::ToInt(value);
        else if (!std::strcmp(key, "ShadowEnabled")) shadow = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "ShadowOffsetX")) shadowX = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "ShadowOffsetY")) shadowY = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "ShadowBlurRadius")) blur = scenetext::ToInt(value);
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (!std::strcmp(name, "Size")) {
            // The size is recorded only for a nine-sliced button. Otherwise it stays 0, 0 and does
            // no harm, since applyOptions reads this record only when the scale9 flag is set and
            // uses the common size in the other case.
            if (scale9) {
                size[0] = scenetext::ToFloat(child->Attribute("X"));
                size[1] = scenetext::ToFloat(child->Attribute("Y"));
            }
        } else if (!std::strcmp(name, "TextColor")) {
            static const char* const kRgb[3] = {"R", "G", "B"};
            for (int c = 0; c < 3; ++c) {
                // A channel that is not given keeps its default: a TextColor with only G="0" turns
                // white 255, 255, 255 into 255, 0, 255.
                if (const char* value = child->Attribute(kRgb[c])) textColour[c] = scenetext::ToByte(value);
            }
        } else if (!std::strcmp(name, "OutlineColor") || !std::strcmp(name, "ShadowColor")) {
            // Both colours have the same four attributes, so one loop fills whichever array the
            // element name selects.
            uint8_t* colour = !std::strcmp(name, "OutlineColor") ? outlineColour : shadowColour;
            static const char* const kArgb[4] = {"A", "R", "G", "B"};
            for (int c = 0; c < 4; ++c) {
                if (const char* value = child->Attribute(kArgb[c])) colour[c] = scenetext::ToByte(value);
            }
        } else if (!std::strcmp(name, "NormalFileData")) normal = readDesignResource(child, true, true);
        else if (!std::strcmp(name, "PressedFileData")) pressed = readDesignResource(child, true, true);
        else if (!std::strcmp(name, "DisabledFileData")) disabled = readDesignResource(child, true, true);
        else if (!std::strcmp(name, "FontResource")) font = readDesignResource(child, true, false);
    }
    const uint32_t normalData = buildDesignResource(builder, normal);
    const uint32_t pressedData = buildDesignResource(builder, pressed);
    const uint32_t disabledData = buildDesignResource(builder, disabled);
    const uint32_t fontData = buildDesignResource(builder, font);
    const auto textText = builder->CreateString(text.c_str(), text.size());
    const auto fontNameText = builder->CreateString(fontName.c_str(), fontName.size());
    // The title colour has no alpha in the XML, so the record is written as fully opaque. The
    // records from here on are locals passed by address, which works because the builder copies
    // each struct into the buffer during the call.
    const FlatColor textRecord(255, textColour[0], textColour[1], textColour[2]);
    const FlatCapInsets capInsets(insets[0], insets[1], insets[2], insets[3]);
    const FlatSize scale9Size(size[0], size[1]);
    const FlatColor outlineRecord(outlineColour[0], outlineColour[1], outlineColour[2], outlineColour[3]);
    const FlatColor shadowRecord(shadowColour[0], shadowColour[1], shadowColour[2], shadowColour[3]);
    return createButtonOptions(builder, common, normalData, pressedData, disabledData, fontData, textText.o, fontNameText.o,
                               fontSize, &textRecord, &capInsets, &scale9Size, scale9, displayState, outline, &outlineRecord,
                               outlineSize, shadow, &shadowRecord, shadowX, shadowY, blur, localized);
}

bool ButtonReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ButtonOptionsTable*>(table);
    // The order matters: commonOptions() follows an offset inside the table, so it is read only
    // once Verify has accepted that table. A null table fails at the first test.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void ButtonReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* button = dynamic_cast<Button*>(node);
    const auto* options = reinterpret_cast<const ButtonOptionsTable*>(table);
    // A node that is not a Button, a null node or a null table leaves everything untouched. The
    // table cast itself is unchecked, so the caller must pass a table built with the button
    // layout.
    if (!button || !options) return;
    const bool scale9 = options->scale9Enabled();
    button->setScale9Enabled(scale9);
    using Type = Button::TextureResType;
    resolveResourceData(options->normalData(), [button](const kelvstl::string& name, Type type) { button->loadTextureNormal(name, type); });
    resolveResourceData(options->pressedData(), [button](const kelvstl::string& name, Type type) { button->loadTexturePressed(name, type); });
    resolveResourceData(options->disabledData(), [button](const kelvstl::string& name, Type type) { button->loadTextureDisabled(name, type); });
    const kelvstl::string text = options->text() ? kelvstl::string(options->text()->c_str(), options->text()->size()) : kelvstl::string();
    // With the flag off or no manager installed, the stored text is shown as it is. With both, the
    // stored text serves as the lookup key.
    ILocalizationManager* manager = options->isLocalized() ? currentLocalizationManager() : nullptr;
    button->setTitleText(manager ? manager->lookUpText(text) : text);
    if (options->textColor()) button->setTitleColor(color3(*options->textColor()));
    // The scaled size is cut to a whole number before it is set: 14 at a scale of 0.75 gives 10.5,
    // and the title gets 10.
    button->setTitleFontSize(static_cast<float>(static_cast<int>(static_cast<float>(options->fontSize()) * sceneScale())));
    button->setTitleFontName(options->fontName() ? options->fontName()->c_str() : "");
    const ResourceDataTable* font = options->fontResource();
    const char* fontPath = font && font->path() ? font->path()->c_str() : "";
    // A font file takes the place of the font name set above, but only if it exists. A missing
    // file therefore falls back to the named font instead of clearing it.
    if (*fontPath && palo2d::FileUtils::getInstance()->isFileExist(fontPath)) button->setTitleFontName(fontPath);
    const bool displayState = options->displayState();
    button->setBright(displayState);
    button->setEnabled(displayState);
    if (palo2d::Label* title = button->getTitleRenderer()) {
        // Each effect needs both its flag and its colour record, because the record is
        // dereferenced and may be absent from the table. The outline size and shadow offsets are
        // used as stored, without the scene scale.
        if (options->outlineEnabled() && options->outlineColor()) title->enableOutline(color4(*options->outlineColor()), options->outlineSize());
        if (options->shadowEnabled() && options->shadowColor()) {
            title->enableShadow(color4(*options->shadowColor()), palo2d::Size(options->shadowOffsetX(), options->shadowOffsetY()),
                                options->shadowBlurRadius());
        }
    }
    const NodeOptionsTable* common = options->commonOptions();
    // The common part comes after images and title but before the sizes below, so the content size
    // set there is the last one written.
    WidgetReader::getInstance()->applyOptions(button, reinterpret_cast<const flatbuffers::Table*>(common));
    if (scale9) {
        button->setUnifySizeEnabled(false);
        button->ignoreContentAdaptWithSize(false);
        if (const FlatCapInsets* insets = options->capInsets()) {
            // Insets are scaled by the same factor as the content size so the slices keep their
            // proportion to the button: at a scale of 2, an inset x of 15 becomes 30 and a width
            // of 100 becomes 200.
            button->setCapInsets(palo2d::Rect(insets->x() * sceneScale(), insets->y() * sceneScale(), insets->width() * sceneScale(),
                                              insets->height() * sceneScale()));
        }
        if (const FlatSize* size = options->scale9Size()) {
            button->setContentSize(palo2d::Size(size->width() * sceneScale(), size->height() * sceneScale()));
        }
    } else if (common && common->size()) {
        button->setContentSize(palo2d::Size(common->size()->width() * sceneScale(), common->size()->height() * sceneScale()));
    }
    // Set a second time so that the stored display state is the last word on brightness, after the
    // common options and the sizing steps have run.
    button->setBright(displayState);
}

palo2d::Node* ButtonReader::createNodeFromOptions(const flatbuffers::Table* options) {
    Button* button = Button::create();
    // With null options applyOptions returns at once, so the caller still receives a button, in
    // its freshly created state. Null comes back only when creation fails.
    if (button) applyOptions(button, options);
    return button;
}

void ButtonReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    // The common part runs first and for any widget, even one that turns out not to be a button.
    // Everything after the cast applies to buttons alone.
    WidgetReader::applyJsonProperties(widget, object);
    auto* button = dynamic_cast<Button*>(widget);
    if (!button) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const bool scale9 = json->getBoolValue(object, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    const char* const kStates[3] = {"normalData", "pressedData", "disabledData"};
    for (int state = 0; state < 3; ++state) {
        const Zazi::Json::JsonDomNode& data = json->getSubDictionary(object, kStates[state]);
        const int type = json->getIntValue(data, "resourceType", 0);
        // The type decides how the path is read: type 0 is placed under the JSON file's folder,
        // type 1 is kept as a frame name. An empty name is still handed to the loader for that
        // state.
        const kelvstl::string name = getResourcePathFromJson(data, "path", type);
        if (state == 0) button->loadTextureNormal(name, textureType(type));
        else if (state == 1) button->loadTexturePressed(name, textureType(type));
        else button->loadTextureDisabled(name, textureType(type));
    }
    if (scale9) {
        button->setCapInsets(palo2d::Rect(json->getFloatValue(object, "capInsetsX", 0), json->getFloatValue(object, "capInsetsY", 0),
                                          json->getFloatValue(object, "capInsetsWidth", 0),
                                          json->getFloatValue(object, "capInsetsHeight", 0)));
        // Both dimensions must be present. With scale9Width alone, the size left by the common
        // part stands rather than being paired with a height of 0.
        if (json->hasMember(object, "scale9Width") && json->hasMember(object, "scale9Height")) {
            button->setContentSize(palo2d::Size(json->getFloatValue(object, "scale9Width", 0), json->getFloatValue(object, "scale9Height", 0)));
        }
    }
    if (json->hasMember(object, "text")) {
        // A missing or null text leaves the current title alone, unlike the colour and font below,
        // which are set to defaults when their keys are missing.
        if (const char* text = json->getStringValue(object, "text", nullptr)) button->setTitleText(text);
    }
    button->setTitleColor(palo2d::Color3B(ClampByte(json->getIntValue(object, "textColorR", 255)),
                                          ClampByte(json->getIntValue(object, "textColorG", 255)),
                                          ClampByte(json->getIntValue(object, "textColorB", 255))));
    button->setTitleFontSize(static_cast<float>(json->getIntValue(object, "fontSize", 14)));
    const char* fontName = json->getStringValue(object, "fontName", "");
    button->setTitleFontName(fontName ? fontName : "");
    WidgetReader::applyJsonColorProperties(widget, object);
}

void ButtonReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                             const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    WidgetReader::applyBinaryJsonProperties(widget, loader, node);
    auto* button = dynamic_cast<Button*>(widget);
    // The pending common values are kept in this shared reader, so one widget's pass must be
    // closed by endBinaryJsonProperties before another is opened on it.
    beginBinaryJsonProperties(widget);
    // Kept for the closing steps; they start afresh for every button.
    palo2d::Rect insets;
    palo2d::Size size;
    int channels[3] = {255, 255, 255};
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // The common keys are tried first and are applied even when the widget is not a button;
        // only keys they do not claim reach the chain below.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !button) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        int type = 0;
        kelvstl::string name;
        if (!std::strcmp(key, "text")) button->setTitleText(value);
        else if (!std::strcmp(key, "fontSize")) button->setTitleFontSize(textToFloat(value));
        else if (!std::strcmp(key, "fontName")) button->setTitleFontName(value);
        else if (!std::strcmp(key, "normalData")) {
            // When no resource can be read from the node, the image this state already has is
            // kept.
            if (binaryResource(loader, children[i], &type, &name)) button->loadTextureNormal(name, textureType(type));
        } else if (!std::strcmp(key, "pressedData")) {
            if (binaryResource(loader, children[i], &type, &name)) button->loadTexturePressed(name, textureType(type));
        } else if (!std::strcmp(key, "disabledData")) {
            if (binaryResource(loader, children[i], &type, &name)) button->loadTextureDisabled(name, textureType(type));
        } else if (!std::strcmp(key, "scale9Enable")) button->setScale9Enabled(textToBool(value));
        else if (!std::strcmp(key, "capInsetsX")) insets.origin.x = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsY")) insets.origin.y = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsWidth")) insets.size.width = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsHeight")) insets.size.height = textToFloat(value);
        else if (!std::strcmp(key, "scale9Width")) size.width = textToFloat(value);
        else if (!std::strcmp(key, "scale9Height")) size.height = textToFloat(value);
        else if (!std::strcmp(key, "textColorR")) channels[0] = textToInt(value);
        else if (!std::strcmp(key, "textColorG")) channels[1] = textToInt(value);
        else if (!std::strcmp(key, "textColorB")) channels[2] = textToInt(value);
    }
    // Applies the gathered common values. It must come before the nine-slice size below, which
    // would otherwise be overwritten by the common one.
    endBinaryJsonProperties(widget);
    if (!button) return;
    // Insets and size arrive as separate keys that may precede scale9Enable, so they are held
    // until the loop is done. The test asks the button itself, so without that key its earlier
    // setting decides.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        button->setContentSize(size);
    }
    // The three channels also come one key at a time and are set together here. A channel without
    // a key counts as 255, so a button with no colour keys gets a white title.
    button->setTitleColor(palo2d::Color3B(ClampByte(channels[0]), ClampByte(channels[1]), ClampByte(channels[2])));
}

} // namespace palostudio
