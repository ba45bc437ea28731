/*
 * Fills two kinds of label, bitmap-font and character-atlas, from the XML design, binary table,
 * JSON and binary JSON forms of a scene. Each reader writes an XML element into a table through
 * its create...Options function and reads it back in applyOptions, while the JSON forms set the
 * widget directly. Common widget properties go through WidgetReader. The file-local helpers at the
 * top serve both readers. The atlas takes its text, image, cell size and first character in a
 * single call, so its values are gathered before they are applied; the font label sets its file
 * and text separately.
 */
#include "palo/readers/LabelReaders.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/TextAtlas.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::TextAtlas;
using palo2d::ui::TextBMFont;

namespace {

// A missing string gives an empty one. The length is passed along, so a text with a zero byte
// inside isn't cut short there.
kelvstl::string LabelString(const flatbuffers::String* text) {
    return text ? kelvstl::string(text->c_str(), text->size()) : kelvstl::string();
}

// The font or image reference of a label's design element: path and plist only, never a frame.
DesignResource LabelDesignFile(const tinyxml2::XMLElement* element, const char* childName) {
    DesignResource file;
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // The walk doesn't stop at a match, so the last child of that name wins. Without a match
        // the default resource is returned and still written by the callers.
        if (!std::strcmp(child->Name(), childName)) file = readDesignResource(child, false, false);
    }
    return file;
}

// A legacy JSON file reference of type 0, joined after the JSON file's folder; empty otherwise.
bool LabelJsonFile(const Zazi::Json::JsonDomNode& object, const char* key, kelvstl::string* path) {
    // False means the reference is of another type; the caller then skips its setter and *path is
    // not written. True with an empty path means a type 0 reference that names no file. The folder
    // and name are simply joined, with no separator added: "ui/" and "a.fnt" give "ui/a.fnt".
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const Zazi::Json::JsonDomNode& data = json->getSubDictionary(object, key);
    if (json->getIntValue(data, "resourceType", 0) != 0) return false;
    const char* name = json->getStringValue(data, "path", nullptr);
    // A reference without a path names no file, rather than the folder itself.
    *path = name && *name ? WidgetReader::getJsonFileDirectory() + name : kelvstl::string();
    return true;
}

} // namespace

// The instance is made without throwing; should that fail, null is kept and returned from then on.
TextBMFontReader* TextBMFontReader::getInstance() {
    static TextBMFontReader* const instance = new (std::nothrow) TextBMFontReader();
    return instance;
}

palo2d::Ref* TextBMFontReader::createInstance() { return getInstance(); }

// An offset of 0 leaves its field out of the table, to be read back as null. The text and nested
// tables must already be finished in the same builder, since none can be created while this table
// is open.
uint32_t createTextBMFontOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fileNameData,
                                 uint32_t text, bool isLocalized) {
    TextBMFontOptionsTableBuilder table(*builder);
    if (text) table.add_text(flatbuffers::Offset<flatbuffers::String>(text));
    if (fileNameData) table.add_fileNameData(flatbuffers::Offset<ResourceDataTable>(fileNameData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_isLocalized(isLocalized);
    return table.Finish().o;
}

// An element without LabelText gets the placeholder text, but LabelText="" is kept as an empty
// label. The text is stored untranslated together with the flag; the lookup happens when the table
// is applied.
uint32_t TextBMFontReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    kelvstl::string text = "Fnt Text Label";
    bool localized = false;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), "LabelText")) text = attribute->Value();
        else if (!std::strcmp(attribute->Name(), "IsLocalized")) localized = scenetext::IsTrue(attribute->Value());
    }
    const uint32_t font = buildDesignResource(builder, LabelDesignFile(element, "LabelBMFontFile_CNB"));
    const uint32_t textOffset = builder->CreateString(text.c_str(), text.size()).o;
    return createTextBMFontOptions(builder, common, font, textOffset, localized);
}

// The outer table is checked first, because the common options are reached through one of its
// offsets.
bool TextBMFontReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TextBMFontOptionsTable*>(table);
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

// Nothing is applied to a node of another class or from a null table. The resource type of the
// font isn't looked at here, whereas the JSON forms accept only type 0.
void TextBMFontReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* label = dynamic_cast<TextBMFont*>(node);
    const auto* options = reinterpret_cast<const TextBMFontOptionsTable*>(table);
    if (!label || !options) return;
    // The font file first, as the legacy forms set it, so that the text is drawn with it.
    if (const ResourceDataTable* font = options->fileNameData()) label->setFntFile(LabelString(font->path()));
    const kelvstl::string text = LabelString(options->text());
    // For a localized label the stored text is the lookup key. With no current manager the key
    // itself is shown, so the label isn't left blank.
    ILocalizationManager* manager = options->isLocalized() ? currentLocalizationManager() : nullptr;
    label->setString(manager ? manager->lookUpText(text) : text);
    WidgetReader::getInstance()->applyOptions(label, reinterpret_cast<const flatbuffers::Table*>(options->commonOptions()));
    // Set after the common options, so that it overrides any value they gave to this setting.
    label->ignoreContentAdaptWithSize(true);
}

palo2d::Node* TextBMFontReader::createNodeFromOptions(const flatbuffers::Table* options) {
    TextBMFont* label = TextBMFont::create();
    if (label) applyOptions(label, options);
    return label;
}

// Colour properties come last and are applied to any widget, as the label part is only a guarded
// block in the middle.
void TextBMFontReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    if (auto* label = dynamic_cast<TextBMFont*>(widget)) {
        kelvstl::string font;
        // A font reference of another type is skipped, but the text is still set. A type 0
        // reference without a path passes an empty file name on.
        if (LabelJsonFile(object, "fileNameData", &font)) label->setFntFile(font);
        label->setString(JsonValueHelper::getInstance()->getStringValue(object, "text", "Text Label"));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

// The null check precedes the begin call, so begin and end stay paired. Text and font are set as
// they are met, in whichever order the file has them.
void TextBMFontReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                 const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* label = dynamic_cast<TextBMFont*>(widget);
    beginBinaryJsonProperties(widget);
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // The common handler gets each child before the label's own keys are tried. On a widget of
        // another class the loop goes on for the common keys alone.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !label) continue;
        const char* key = children[i].getName(loader);
        if (!key) continue;
        if (!std::strcmp(key, "text")) {
            const char* value = children[i].getValue(loader);
            label->setString(value ? value : "");
        } else if (!std::strcmp(key, "fileNameData")) {
            int type = 0;
            kelvstl::string name;
            // The type is tested only after the reference was read successfully; an unreadable one
            // leaves the font unchanged.
            if (binaryResource(loader, children[i], &type, &name) && type == 0) label->setFntFile(name);
        }
    }
    endBinaryJsonProperties(widget);
}

// As with the font reader, a failed allocation is remembered as null and not tried again.
TextAtlasReader* TextAtlasReader::getInstance() {
    static TextAtlasReader* const instance = new (std::nothrow) TextAtlasReader();
    return instance;
}

palo2d::Ref* TextAtlasReader::createInstance() { return getInstance(); }

// Text, first character, image and common options are offsets into the same builder, finished
// beforehand; 0 leaves the field out. The cell sizes are plain integers stored in the table
// itself.
uint32_t createTextAtlasOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t charMapFileData,
                                uint32_t stringValue, uint32_t startCharMap, int itemWidth, int itemHeight) {
    using Text = flatbuffers::Offset<flatbuffers::String>;
    TextAtlasOptionsTableBuilder table(*builder);
    table.add_itemHeight(itemHeight);
    table.add_itemWidth(itemWidth);
    if (startCharMap) table.add_startCharMap(Text(startCharMap));
    if (stringValue) table.add_stringValue(Text(stringValue));
    if (charMapFileData) table.add_charMapFileData(flatbuffers::Offset<ResourceDataTable>(charMapFileData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    return table.Finish().o;
}

// Defaults for missing attributes are the ten digits as text, an empty first character and a cell
// of 0 x 0. These differ from the JSON defaults, so the same omission gives different labels in
// the two forms.
uint32_t TextAtlasReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    kelvstl::string stringValue = "0123456789", startChar;
    int width = 0, height = 0;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        if (!std::strcmp(key, "LabelText")) stringValue = attribute->Value();
        else if (!std::strcmp(key, "StartChar")) startChar = attribute->Value();
        else if (!std::strcmp(key, "CharWidth")) width = scenetext::ToInt(attribute->Value());
        else if (!std::strcmp(key, "CharHeight")) height = scenetext::ToInt(attribute->Value());
    }
    // Image and both strings are written here, before the options table is opened, to respect the
    // builder's rule against nesting.
    const uint32_t image = buildDesignResource(builder, LabelDesignFile(element, "LabelAtlasFileImage_CNB"));
    const uint32_t value = builder->CreateString(stringValue.c_str(), stringValue.size()).o;
    const uint32_t start = builder->CreateString(startChar.c_str(), startChar.size()).o;
    return createTextAtlasOptions(builder, common, image, value, start, width, height);
}

bool TextAtlasReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TextAtlasOptionsTable*>(table);
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void TextAtlasReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* label = dynamic_cast<TextAtlas*>(node);
    const auto* options = reinterpret_cast<const TextAtlasOptionsTable*>(table);
    if (!label || !options) return;
    // The atlas properties as the legacy forms apply them: a label of a binary scene shows its text.
    const ResourceDataTable* image = options->charMapFileData();
    const kelvstl::string path = image ? LabelString(image->path()) : kelvstl::string();
    // Without an image path the whole call is skipped, so the stored text isn't set either; the
    // common options below still apply.
    if (!path.empty()) {
        label->setProperty(LabelString(options->stringValue()), path, options->itemWidth(), options->itemHeight(),
                           LabelString(options->startCharMap()));
    }
    WidgetReader::getInstance()->applyOptions(label, reinterpret_cast<const flatbuffers::Table*>(options->commonOptions()));
    // Comes after the common options for the same reason as in the font label: the last setting
    // holds.
    label->ignoreContentAdaptWithSize(true);
}

// Null options give a label with nothing applied; null is returned only if create() fails.
palo2d::Node* TextAtlasReader::createNodeFromOptions(const flatbuffers::Table* options) {
    TextAtlas* label = TextAtlas::create();
    if (label) applyOptions(label, options);
    return label;
}

void TextAtlasReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* label = dynamic_cast<TextAtlas*>(widget);
    kelvstl::string image;
    // A charMapFileData of a type other than 0 skips the text and cell size too, since they go in
    // the same call. A type 0 reference without a path still makes the call, with an empty image
    // name, unlike applyOptions.
    if (label && LabelJsonFile(object, "charMapFileData", &image)) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        // Missing keys fall back to the text "12345678", a 24 x 32 cell and an empty first
        // character.
        label->setProperty(json->getStringValue(object, "stringValue", "12345678"), image, json->getIntValue(object, "itemWidth", 24),
                           json->getIntValue(object, "itemHeight", 32), json->getStringValue(object, "startCharMap", ""));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

void TextAtlasReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    auto* label = dynamic_cast<TextAtlas*>(widget);
    beginBinaryJsonProperties(widget);
    // Collected afresh for each label and applied once after the walk.
    kelvstl::string stringValue, image, startChar;
    // Starting at 0 means that a label without charMapFileData passes the type test after the
    // loop, and is then set with an empty image name.
    int type = 0;
    float width = 0, height = 0;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        if (applyBinaryJsonKey(widget, loader, children[i]) || !label) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        // The null test stands after the common handler, so a child without a name is still
        // offered to it but never reaches the comparisons.
        if (!key) continue;
        if (!std::strcmp(key, "stringValue")) stringValue = value ? value : "";
        else if (!std::strcmp(key, "startCharMap")) startChar = value ? value : "";
        else if (!std::strcmp(key, "itemWidth")) width = textToFloat(value);
        else if (!std::strcmp(key, "itemHeight")) height = textToFloat(value);
        else if (!std::strcmp(key, "charMapFileData")) {
            kelvstl::string name;
            if (binaryResource(loader, children[i], &type, &name)) image = name;
        }
    }
    // Waiting until the walk is over lets the five keys come in any order. Sizes are read as
    // floats and lose their fraction here: "24.9" becomes 24. Missing sizes go in as 0, not as the
    // 24 x 32 of the JSON form. An image type other than 0 drops the whole set.
    if (label && type == 0) label->setProperty(stringValue, image, static_cast<int>(width), static_cast<int>(height), startChar);
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
