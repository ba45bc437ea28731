/*
 * Turns a panel's description into the state of a live Layout, or into a FlatBuffers table from
 * which that state can be set later. Design XML goes only as far as the table; verifyOptions
 * checks such a table and applyOptions writes it to a node, while legacy JSON and binary JSON are
 * written to the widget directly. All these paths run the shared WidgetReader steps as well as
 * their own. The reader is a single shared object, and the binary JSON pass keeps some values in
 * its members between beginBinaryJsonProperties and endBinaryJsonProperties, so one widget must be
 * finished before the next is begun. Scene scaling is applied here only when a table is applied.
 */
#include "palo/readers/LayoutReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::Color3B;
using palo2d::ui::Layout;
using scenetext::ClampByte;

namespace {

// The legacy JSON colours a layout takes when its object gives none, by the layout's class.
struct LayoutDefaultColours {
    Color3B solid;
    Color3B start;
    Color3B end;
};

// The first cast that succeeds decides, so a widget that passes both tests gets the page view's
// colours. Any other layout falls through to the plain panel's.
LayoutDefaultColours DefaultColoursOf(const Layout* layout) {
    if (dynamic_cast<const palo2d::ui::PageView*>(layout)) return {{150, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    if (dynamic_cast<const palo2d::ui::ListView*>(layout)) return {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    return {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
}

} // namespace

// The initializer runs once, so if the allocation fails the pointer is null and stays null for
// later calls.
LayoutReader* LayoutReader::getInstance() {
    static LayoutReader* const instance = new (std::nothrow) LayoutReader();
    return instance;
}

// Hands out the shared reader rather than a new object, so a caller must not treat the result as
// its own copy.
palo2d::Ref* LayoutReader::createInstance() { return getInstance(); }

// Both offsets must belong to objects already finished in the same builder, because FlatBuffers
// cannot build one table while another is open. The colours, vector, insets and size are structs
// stored inline, so they come as pointers and are copied during the call. The wider fields are
// added before the three one-byte ones to keep padding low; readers find fields by id, so this
// order does not affect them.
uint32_t createLayoutOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                             bool clipAble, const FlatColor* bgColor, const FlatColor* bgStartColor, const FlatColor* bgEndColor,
                             int colorType, uint8_t bgColorOpacity, const FlatColorVector* colorVector,
                             const FlatCapInsets* capInsets, const FlatSize* scale9Size, bool backGroundScale9Enable) {
    LayoutOptionsTableBuilder table(*builder);
    table.add_scale9Size(scale9Size);
    table.add_capInsets(capInsets);
    table.add_colorVector(colorVector);
    table.add_colorType(colorType);
    table.add_bgEndColor(bgEndColor);
    table.add_bgStartColor(bgStartColor);
    table.add_bgColor(bgColor);
    // An offset of 0 leaves the field out, and its accessor then gives null, which applyOptions
    // tests for.
    if (backGroundImageData) table.add_backGroundImageData(flatbuffers::Offset<ResourceDataTable>(backGroundImageData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_backGroundScale9Enable(backGroundScale9Enable);
    table.add_bgColorOpacity(bgColorOpacity);
    table.add_clipAble(clipAble);
    return table.Finish().o;
}

// Collects everything into locals first and writes the table at the end. A null element skips both
// loops, so the layout's own fields then come from the initial values below.
uint32_t LayoutReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    bool clipAble = false;
    int colorType = 0;
    uint8_t opacity = 255;
    bool scale9 = false;
    float insets[4] = {0, 0, 0, 0};
    float size[2] = {0, 0};
    uint8_t colours[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // The same gradient direction that the legacy JSON path falls back to. A ColorVector child
    // replaces both components.
    float vector[2] = {0, -0.5f};
    DesignResource image;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "ClipAble")) clipAble = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "Scale9Enable")) scale9 = scale9 || scenetext::IsTrue(value);
        else if (!std::strcmp(key, "Scale9OriginX")) insets[0] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9OriginY")) insets[1] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Width")) insets[2] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Height")) insets[3] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "ComboBoxIndex")) colorType = scenetext::ToInt(value);
        else if (!std::strcmp(key, "BackColorAlpha")) opacity = scenetext::ToByte(value);
    }
    // Children are read after all the attributes because the Size branch depends on the final
    // value of scale9.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        // Row of the colours array: 0 is the solid fill, 1 the gradient's start, 2 its end; -1
        // means the child is not a colour.
        int colour = -1;
        if (!std::strcmp(name, "SingleColor")) colour = 0;
        else if (!std::strcmp(name, "FirstColor")) colour = 1;
        else if (!std::strcmp(name, "EndColor")) colour = 2;
        if (colour >= 0) {
            colours[colour][0] = scenetext::ToByte(child->Attribute("R"));
            colours[colour][1] = scenetext::ToByte(child->Attribute("G"));
            colours[colour][2] = scenetext::ToByte(child->Attribute("B"));
        } else if (!std::strcmp(name, "Size") && scale9) {
            // Only a nine-slice panel records its size here. For others the pair stays 0, 0 and
            // applyOptions takes the size from the common options instead.
            size[0] = scenetext::ToFloat(child->Attribute("X"));
            size[1] = scenetext::ToFloat(child->Attribute("Y"));
        } else if (!std::strcmp(name, "ColorVector")) {
            vector[0] = scenetext::ToFloat(child->Attribute("ScaleX"));
            vector[1] = scenetext::ToFloat(child->Attribute("ScaleY"));
        } else if (!std::strcmp(name, "FileData")) {
            image = readDesignResource(child, true, true);
        }
    }
    // Must be built before createLayoutOptions opens its table, as the common options were above.
    const uint32_t resource = buildDesignResource(builder, image);
    // The first component is fixed at 255 for all three colours; the fill's opacity travels
    // separately as bgColorOpacity.
    const FlatColor solid(255, colours[0][0], colours[0][1], colours[0][2]);
    const FlatColor start(255, colours[1][0], colours[1][1], colours[1][2]);
    const FlatColor end(255, colours[2][0], colours[2][1], colours[2][2]);
    const FlatColorVector colorVector(vector[0], vector[1]);
    const FlatCapInsets capInsets(insets[0], insets[1], insets[2], insets[3]);
    const FlatSize scale9Size(size[0], size[1]);
    return createLayoutOptions(builder, common, resource, clipAble, &solid, &start, &end, colorType, opacity, &colorVector,
                               &capInsets, &scale9Size, scale9);
}

bool LayoutReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const LayoutOptionsTable*>(table);
    // The order matters: commonOptions() follows an offset stored in the buffer, so the table's
    // own fields must pass Verify before that offset is read. A null table fails.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

// Does nothing when the node is not a Layout or the table is null. The steps run from background
// to common options to size, and applyLayoutBackground and applyLayoutCommonAndSize follow the
// same order for the container readers, so a change here usually has to be made there too.
void LayoutReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* layout = dynamic_cast<Layout*>(node);
    const auto* options = reinterpret_cast<const LayoutOptionsTable*>(table);
    if (!layout || !options) return;
    layout->setClippingEnabled(options->clipAble());
    const bool scale9 = options->backGroundScale9Enable();
    layout->setBackGroundImageScale9Enabled(scale9);
    const Color3B black(0, 0, 0);
    // A colour absent from the table becomes black, not the class-dependent default of the legacy
    // JSON path.
    const Color3B solid = options->bgColor() ? color3(*options->bgColor()) : black;
    const Color3B start = options->bgStartColor() ? color3(*options->bgStartColor()) : black;
    const Color3B end = options->bgEndColor() ? color3(*options->bgEndColor()) : black;
    if (const FlatColorVector* vector = options->colorVector()) {
        layout->setBackGroundColorVector(palo2d::Vec2(vector->vectorX(), vector->vectorY()));
    }
    // The stored number is cast straight to the enum, so the enum's values must keep matching
    // those already written in scenes.
    layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(options->colorType()));
    // The two-argument call sets the gradient's ends and the one-argument call the flat fill. Both
    // are set whatever the colour type is.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(options->bgColorOpacity());
    const ResourceDataTable* image = options->backGroundImageData();
    // With no image record or an empty path, the layout's background image is left as it was.
    if (image && image->path() && image->path()->size() > 0) {
        resolveResourceData(image, [layout](const kelvstl::string& name, Layout::TextureResType type) {
            layout->setBackGroundImage(name, type);
        });
    }
    const NodeOptionsTable* common = options->commonOptions();
    if (common) {
        // The colour is a struct and may be absent, so it is tested. The alpha is a scalar, which
        // reads as the schema's default when it was not written.
        if (common->color()) layout->setColor(color3(*common->color()));
        layout->setOpacity(common->alpha());
    }
    WidgetReader::getInstance()->applyOptions(layout, reinterpret_cast<const flatbuffers::Table*>(common));
    // The size comes after the common options so that the value set here is the last one. With
    // nine-slice on, the common size is not consulted here, even if scale9Size is absent. Insets
    // of 10, 10, 20, 20 at a scene scale of 2 become 20, 20, 40, 40.
    if (scale9) {
        if (const FlatCapInsets* insets = options->capInsets()) {
            layout->setBackGroundImageCapInsets(palo2d::Rect(insets->x() * sceneScale(), insets->y() * sceneScale(),
                                                             insets->width() * sceneScale(), insets->height() * sceneScale()));
        }
        if (const FlatSize* size = options->scale9Size()) {
            layout->setContentSize(palo2d::Size(size->width() * sceneScale(), size->height() * sceneScale()));
        }
    } else if (!layout->isIgnoreContentAdaptWithSize() && common && common->size()) {
        // Reached only with nine-slice off and a layout that does not ignore its content size. A
        // 200 by 100 panel at a scale of 0.5 becomes 100 by 50.
        layout->setContentSize(palo2d::Size(common->size()->width() * sceneScale(), common->size()->height() * sceneScale()));
    }
}

// Gives null when the layout cannot be created. With null options the new layout is returned as
// created.
palo2d::Node* LayoutReader::createNodeFromOptions(const flatbuffers::Table* options) {
    Layout* layout = Layout::create();
    if (layout) applyOptions(layout, options);
    return layout;
}

// The shared widget properties are applied even if the widget is not a Layout; only the rest is
// skipped.
void LayoutReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    // Filling the window needs the key, a true value and an existing director. If one is lacking,
    // the size is the object's width and height, unscaled, with 0 for a missing side.
    if (json->hasMember(object, "adaptScreen") && json->getBoolValue(object, "adaptScreen", false) && director) {
        layout->setContentSize(director->getWinSize());
    } else {
        layout->setContentSize(palo2d::Size(json->getFloatValue(object, "width", 0), json->getFloatValue(object, "height", 0)));
    }
    layout->setClippingEnabled(json->getBoolValue(object, "clipAble", false));
    const bool scale9 = json->getBoolValue(object, "backGroundScale9Enable", false);
    layout->setBackGroundImageScale9Enabled(scale9);
    const LayoutDefaultColours defaults = DefaultColoursOf(layout);
    // The fallback works per channel, not per colour: a plain panel that gives only bgColorR as 10
    // gets 10, 200, 255.
    const auto colour = [&](const char* r, const char* g, const char* b, const Color3B& fallback) {
        return Color3B(ClampByte(json->getIntValue(object, r, fallback.r)), ClampByte(json->getIntValue(object, g, fallback.g)),
                       ClampByte(json->getIntValue(object, b, fallback.b)));
    };
    const Color3B solid = colour("bgColorR", "bgColorG", "bgColorB", defaults.solid);
    const Color3B start = colour("bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
    const Color3B end = colour("bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
    layout->setBackGroundColorVector(palo2d::Vec2(json->getFloatValue(object, "vectorX", 0), json->getFloatValue(object, "vectorY", -0.5f)));
    // This form falls back to an opacity of 100 and a colour type of 1, while the design XML
    // starts from 255 and 0, so the two sets of defaults must not be merged.
    const int opacity = json->getIntValue(object, "bgColorOpacity", 100);
    layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(json->getIntValue(object, "colorType", 1)));
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(ClampByte(opacity));
    const Zazi::Json::JsonDomNode& image = json->getSubDictionary(object, "backGroundImageData");
    const int type = json->getIntValue(image, "resourceType", 0);
    const kelvstl::string name = getResourcePathFromJson(image, "path", type);
    if (!name.empty()) layout->setBackGroundImage(name, textureType(type));
    if (scale9) {
        layout->setBackGroundImageCapInsets(palo2d::Rect(json->getFloatValue(object, "capInsetsX", 0), json->getFloatValue(object, "capInsetsY", 0),
                                                         json->getFloatValue(object, "capInsetsWidth", 1),
                                                         json->getFloatValue(object, "capInsetsHeight", 1)));
    }
    // The layout type is touched only when the key is present; otherwise the widget keeps the one
    // it has.
    if (json->hasMember(object, "layoutType")) {
        layout->setLayoutType(static_cast<Layout::Type>(json->getIntValue(object, "layoutType", 0)));
    }
    // The object's own colour and opacity tint the background image here, white and 255 if absent.
    // The same object then goes to the shared colour step for the widget itself.
    layout->setBackGroundImageColor(colour("colorR", "colorG", "colorB", Color3B(255, 255, 255)));
    layout->setBackGroundImageOpacity(ClampByte(json->getIntValue(object, "opacity", 255)));
    WidgetReader::applyJsonColorProperties(widget, object);
}

// Binary nodes are a flat list of key and value children, so a colour arrives as three separate
// entries. Parts that belong together are gathered during the loop and applied after it, which
// makes their order in the scene irrelevant.
void LayoutReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                             const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    WidgetReader::applyBinaryJsonProperties(widget, loader, node);
    auto* layout = dynamic_cast<Layout*>(widget);
    // From here to the matching end call there is no early return, so each begin gets its end.
    // Keep it so when adding cases.
    beginBinaryJsonProperties(widget);
    // Every kept value starts afresh for each layout, so nothing of one reaches the next.
    int opacity = layout ? layout->getBackGroundColorOpacity() : 255;
    // Solid fill in 0 to 2, gradient start in 3 to 5, gradient end in 6 to 8, in the order of
    // kChannelKeys. A channel the scene omits counts as 0, without the per-class defaults of the
    // JSON path.
    int channels[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const char* const kChannelKeys[9] = {"bgColorR",      "bgColorG",      "bgColorB",    "bgStartColorR", "bgStartColorG",
                                                "bgStartColorB", "bgEndColorR",   "bgEndColorG", "bgEndColorB"};
    palo2d::Vec2 vector;
    palo2d::Rect insets;
    int layoutType = 0;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // A key the shared reader accepts is finished here and never reaches the layout's own
        // tests below.
        if (applyBinaryJsonKey(widget, loader, children[i])) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!std::strcmp(key, "adaptScreen")) {
            // Kept in a member rather than applied at once, and read before the layout test so
            // that it is recorded for other widgets too.
            _adaptScreen = textToBool(value);
            continue;
        }
        if (!layout) continue;
        bool channel = false;
        // The index of the matching name is the slot to fill: bgStartColorG is entry 4, the green
        // of the gradient's start.
        for (int c = 0; c < 9 && !channel; ++c) {
            if (!std::strcmp(key, kChannelKeys[c])) {
                channels[c] = textToInt(value);
                channel = true;
            }
        }
        if (channel) continue;
        if (!std::strcmp(key, "clipAble")) layout->setClippingEnabled(textToBool(value));
        else if (!std::strcmp(key, "backGroundScale9Enable")) layout->setBackGroundImageScale9Enabled(textToBool(value));
        else if (!std::strcmp(key, "colorType")) layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(textToInt(value)));
        else if (!std::strcmp(key, "bgColorOpacity")) opacity = textToInt(value);
        else if (!std::strcmp(key, "vectorX")) vector.x = textToFloat(value);
        else if (!std::strcmp(key, "vectorY")) vector.y = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsX")) insets.origin.x = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsY")) insets.origin.y = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsWidth")) insets.size.width = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsHeight")) insets.size.height = textToFloat(value);
        else if (!std::strcmp(key, "layoutType")) layoutType = textToInt(value);
        else if (!std::strcmp(key, "backGroundImageData")) {
            int type = 0;
            kelvstl::string name;
            if (binaryResource(loader, children[i], &type, &name) && !name.empty()) layout->setBackGroundImage(name, textureType(type));
        }
    }
    if (layout) {
        const auto colour = [&](int first) {
            return Color3B(ClampByte(channels[first]), ClampByte(channels[first + 1]), ClampByte(channels[first + 2]));
        };
        // The argument is the first slot of a colour, so colour(3) takes slots 3, 4 and 5.
        layout->setBackGroundColor(colour(3), colour(6));
        layout->setBackGroundColor(colour(0));
        layout->setBackGroundColorVector(vector);
        layout->setBackGroundColorOpacity(ClampByte(opacity));
        // The image's tint and opacity come from the reader's members, not from locals, so they
        // are used before endBinaryJsonProperties closes the pass.
        layout->setBackGroundImageColor(_color);
        layout->setBackGroundImageOpacity(ClampByte(_opacity));
        // Asks the layout itself, as the loop has already set the switch if the key was there;
        // without the key an earlier setting still counts.
        if (layout->isBackGroundImageScale9Enabled()) layout->setBackGroundImageCapInsets(insets);
        // Set even when the key was absent, in which case it is 0, unlike the JSON path.
        layout->setLayoutType(static_cast<Layout::Type>(layoutType));
    }
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
