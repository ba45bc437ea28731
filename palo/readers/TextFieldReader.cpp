/*
 * Moves the settings of a text field from XML, JSON and binary JSON onto a TextField. XML takes
 * two steps: buildOptionsFromXml() collects attributes over defaults and createTextFieldOptions()
 * writes them as a FlatBuffers table, which verifyOptions() checks and applyOptions() sets on a
 * node. The two JSON paths skip the table and set the widget directly. In each path the properties
 * shared by widgets are left to WidgetReader, and the code here adds those special to text fields.
 * The reader declares no fields of its own, so nothing is remembered between calls.
 */
#include "palo/readers/TextFieldReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/scene/Label.h"
#include "palo/widgets/TextField.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::TextField;

namespace {

// Copies by the stored size and not up to a zero byte, so embedded zeros survive; an absent string
// becomes an empty one.
kelvstl::string TextFieldString(const flatbuffers::String* text) {
    return text ? kelvstl::string(text->c_str(), text->size()) : kelvstl::string();
}

} // namespace

// The allocation does not throw: if it fails, null is stored, and since the static is initialised
// once, later calls answer null too.
TextFieldReader* TextFieldReader::getInstance() {
    static TextFieldReader* const instance = new (std::nothrow) TextFieldReader();
    return instance;
}

palo2d::Ref* TextFieldReader::createInstance() { return getInstance(); }

// Each non-zero offset must come from the same builder and be finished already, because
// FlatBuffers does not allow a string or table to be built while another table is open.
uint32_t createTextFieldOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fontResource,
                                uint32_t fontName, int fontSize, uint32_t text, uint32_t placeHolder, bool passwordEnabled,
                                uint32_t passwordStyleText, bool maxLengthEnabled, int maxLength, int areaWidth, int areaHeight,
                                bool isCustomSize, bool isLocalized) {
    using Text = flatbuffers::Offset<flatbuffers::String>;
    // The order of the add calls does not affect readers, which find fields through the vtable.
    // Four-byte fields go before the one-byte flags, which keeps padding small.
    TextFieldOptionsTableBuilder table(*builder);
    table.add_areaHeight(areaHeight);
    table.add_areaWidth(areaWidth);
    table.add_maxLength(maxLength);
    // A field skipped for a zero offset reads back as null; applyOptions() copes through
    // TextFieldString() and its test of the font.
    if (passwordStyleText) table.add_passwordStyleText(Text(passwordStyleText));
    if (placeHolder) table.add_placeHolder(Text(placeHolder));
    if (text) table.add_text(Text(text));
    table.add_fontSize(fontSize);
    if (fontName) table.add_fontName(Text(fontName));
    if (fontResource) table.add_fontResource(flatbuffers::Offset<ResourceDataTable>(fontResource));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_isLocalized(isLocalized);
    table.add_isCustomSize(isCustomSize);
    table.add_maxLengthEnabled(maxLengthEnabled);
    table.add_passwordEnabled(passwordEnabled);
    return table.Finish().o;
}

// The common table, the font record and the strings are completed first, and only then does
// createTextFieldOptions() open its table. A null element skips both loops, so the defaults are
// written.
uint32_t TextFieldReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // These stand in for attributes the element lacks. An attribute that is present but empty
    // still replaces its default, so an empty PlaceHolderText gives an empty place-holder and not
    // "Text Field".
    kelvstl::string text, fontName, placeHolder = "Text Field", passwordStyle = "*";
    int fontSize = 20, maxLength = 10;
    bool password = false, maxLengthEnabled = false, customSize = false, localized = false;
    DesignResource font;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "FontSize")) fontSize = scenetext::ToInt(value);
        else if (!std::strcmp(key, "FontName")) fontName = value;
        else if (!std::strcmp(key, "LabelText")) text = value;
        else if (!std::strcmp(key, "PlaceHolderText")) placeHolder = value;
        else if (!std::strcmp(key, "PasswordEnable")) password = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "PasswordStyleText")) passwordStyle = value;
        else if (!std::strcmp(key, "MaxLengthEnable")) maxLengthEnabled = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "MaxLengthText")) maxLength = scenetext::ToInt(value);
        else if (!std::strcmp(key, "IsCustomSize")) customSize = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "IsLocalized")) localized = scenetext::IsTrue(value);
    }
    // If FontResource occurs more than once, the last one wins.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // A font file: never a sprite sheet, whatever its "Type" says.
        if (!std::strcmp(child->Name(), "FontResource")) font = readDesignResource(child, false, false);
    }
    const uint32_t fontResource = buildDesignResource(builder, font);
    // CreateString() gives a non-zero offset even for an empty string, so all four texts are
    // stored, and a missing FontName reads back as empty.
    const uint32_t fontNameText = builder->CreateString(fontName.c_str(), fontName.size()).o;
    const uint32_t textText = builder->CreateString(text.c_str(), text.size()).o;
    const uint32_t placeHolderText = builder->CreateString(placeHolder.c_str(), placeHolder.size()).o;
    const uint32_t passwordText = builder->CreateString(passwordStyle.c_str(), passwordStyle.size()).o;
    // No area attributes are read above, so both area sides go in as 0.
    return createTextFieldOptions(builder, common, fontResource, fontNameText, fontSize, textText, placeHolderText, password,
                                  passwordText, maxLengthEnabled, maxLength, 0, 0, customSize, localized);
}

// The order of the tests matters: commonOptions() follows an offset stored in the table, so it may
// be read only after Verify() has checked the table against the buffer. A null table fails.
bool TextFieldReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TextFieldOptionsTable*>(table);
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

// Offsets are followed here without checks, so the table should have passed verifyOptions(). A
// node that is not a TextField, or a null table, changes nothing.
void TextFieldReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* field = dynamic_cast<TextField*>(node);
    const auto* options = reinterpret_cast<const TextFieldOptionsTable*>(table);
    if (!field || !options) return;
    field->setPlaceHolder(TextFieldString(options->placeHolder()));
    kelvstl::string text = TextFieldString(options->text());
    // The text is used as a look-up key only when the flag is set and there is a current manager;
    // otherwise it is shown as stored, line feeds included.
    ILocalizationManager* manager = options->isLocalized() ? currentLocalizationManager() : nullptr;
    if (manager) {
        // A field holds one line: a localized text keeps what precedes its first line feed.
        text = manager->lookUpText(text);
        // A looked-up "Name", line feed, "Hint" is cut at position 4 and leaves "Name"; a text
        // that begins with a line feed becomes empty.
        const size_t lineFeed = text.find('\n');
        if (lineFeed != kelvstl::string::npos) text = text.substr(0, lineFeed);
    }
    field->setString(text);
    field->setFontSize(options->fontSize());
    field->setFontName(TextFieldString(options->fontName()));
    field->setMaxLengthEnabled(options->maxLengthEnabled());
    // The limit, like the password character below, is passed on only when its switch is on;
    // otherwise the field keeps the value it had.
    if (options->maxLengthEnabled()) field->setMaxLength(options->maxLength());
    field->setPasswordEnabled(options->passwordEnabled());
    if (options->passwordEnabled()) field->setPasswordStyleText(TextFieldString(options->passwordStyleText()).c_str());
    const ResourceDataTable* font = options->fontResource();
    // The plain font name was set above, so this is an override: a font file that exists wins, and
    // a missing one leaves the name in force.
    const kelvstl::string fontPath = font ? TextFieldString(font->path()) : kelvstl::string();
    if (!fontPath.empty() && palo2d::FileUtils::getInstance()->isFileExist(fontPath)) field->setFontName(fontPath);
    const NodeOptionsTable* common = options->commonOptions();
    // The size settings come after the common pass, so that they have the last word over what it
    // did.
    WidgetReader::getInstance()->applyOptions(field, reinterpret_cast<const flatbuffers::Table*>(common));
    field->setUnifySizeEnabled(false);
    field->ignoreContentAdaptWithSize(false);
    // The state is read back from the widget, so wrapping and size are set only if it took the
    // false.
    if (!field->isIgnoreContentAdaptWithSize()) {
        if (auto* label = dynamic_cast<palo2d::Label*>(field->getVirtualRenderer())) label->setLineBreakWithoutSpace(true);
        if (common && common->size()) {
            // A stored width of 200 with a sceneScale() of 0.5 becomes 100.
            field->setContentSize(palo2d::Size(common->size()->width() * sceneScale(), common->size()->height() * sceneScale()));
        }
    }
}

// Answers null when creation fails. With null options the field comes back as create() made it.
palo2d::Node* TextFieldReader::createNodeFromOptions(const flatbuffers::Table* options) {
    TextField* field = TextField::create();
    if (field) applyOptions(field, options);
    return field;
}

// Common properties come first and colours last, also for a widget that is not a TextField. Absent
// keys can still have an effect: without "fontSize" the size becomes 20, while the place-holder
// and the touch size are left alone.
void TextFieldReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* field = dynamic_cast<TextField*>(widget);
    if (field) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        if (json->hasMember(object, "placeHolder")) field->setPlaceHolder(json->getStringValue(object, "placeHolder", "input words here"));
        field->setString(json->getStringValue(object, "text", "Text Tield"));
        field->setFontSize(json->getIntValue(object, "fontSize", 20));
        const kelvstl::string fontName = json->getStringValue(object, "fontName", "");
        // The file below the JSON file's folder is preferred; if there is none, the name is passed
        // on unchanged.
        const kelvstl::string joined = getJsonFileDirectory() + fontName;
        field->setFontName(palo2d::FileUtils::getInstance()->isFileExist(joined) ? joined : fontName);
        // Both sides must be present; one alone is ignored.
        if (json->hasMember(object, "touchSizeWidth") && json->hasMember(object, "touchSizeHeight")) {
            field->setTouchSize(palo2d::Size(json->getFloatValue(object, "touchSizeWidth", 0), json->getFloatValue(object, "touchSizeHeight", 0)));
        }
        const bool maxLengthEnabled = json->getBoolValue(object, "maxLengthEnable", false);
        field->setMaxLengthEnabled(maxLengthEnabled);
        if (maxLengthEnabled) field->setMaxLength(json->getIntValue(object, "maxLength", 10));
        const bool password = json->getBoolValue(object, "passwordEnable", false);
        field->setPasswordEnabled(password);
        if (password) field->setPasswordStyleText(json->getStringValue(object, "passwordStyleText", "*"));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

// Properties are set in the order the children are stored, and a missing key sets nothing, unlike
// in applyJsonProperties() with its defaults.
void TextFieldReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* field = dynamic_cast<TextField*>(widget);
    // Paired with endBinaryJsonProperties() below. No path returns between the two, and an added
    // key must not do so either.
    beginBinaryJsonProperties(widget);
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // The base reader gets first pick of each key, so a key it takes never reaches the chain
        // below. For a widget of another type the common keys are still applied.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !field) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!key) continue;
        // A string must not be built from a null pointer, so a null value counts as empty text.
        const kelvstl::string text = value ? value : "";
        if (!std::strcmp(key, "text")) field->setString(text);
        else if (!std::strcmp(key, "fontSize")) field->setFontSize(textToInt(value));
        else if (!std::strcmp(key, "fontName")) field->setFontName(text);
        else if (!std::strcmp(key, "placeHolder")) field->setPlaceHolder(text);
        else if (!std::strcmp(key, "maxLengthEnable")) field->setMaxLengthEnabled(textToBool(value));
        else if (!std::strcmp(key, "maxLength")) field->setMaxLength(textToInt(value));
        else if (!std::strcmp(key, "passwordEnable")) field->setPasswordEnabled(textToBool(value));
        else if (!std::strcmp(key, "passwordStyleText")) field->setPasswordStyleText(text.c_str());
        else if (!std::strcmp(key, "touchSizeWidth")) field->setTouchSize(palo2d::Size(textToFloat(value), field->getTouchSize().height));
        else if (!std::strcmp(key, "touchSizeHeight")) field->setTouchSize(palo2d::Size(field->getTouchSize().width, textToFloat(value)));
    }
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
