/*
 * Fills a widget from one of three sources: the binary options table, a parsed JSON object or a
 * binary JSON tree. The first two are read field by field in a fixed order. The tree is walked in
 * file order instead, so values that arrive in parts wait in the reader's own fields between a
 * begin step and an end step. Those fields belong to the reader object, so one widget's begin,
 * keys and end must be through before the next widget's begin. File names from both JSON forms
 * share one base folder, kept for the whole process.
 */
#include "palo/loader/WidgetReader.h"

#include "palo/loader/ComExtensionData.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Utils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/LayoutParameter.h"
#include "palo/widgets/Widget.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::Widget;

WidgetReader* WidgetReader::getInstance() {
    static WidgetReader* const instance = new WidgetReader();
    return instance;
}

// Hands out the shared reader rather than a new one, so whoever gets it by class name also shares
// its converters and pending values.
palo2d::Ref* WidgetReader::createInstance() { return getInstance(); }

// The converters for binary JSON texts. textToBool goes through textToInt at the time of the call,
// so "1" is true while "0", "2", "True" and null are false, and replacing textToInt changes both.
// It keeps a pointer to this object, which holds because the protocol base forbids copying.
WidgetReader::WidgetReader()
    : textToInt([](const char* text) { return text ? std::atoi(text) : 0; }),
      textToBool([this](const char* text) { return textToInt(text) == 1; }),
      textToFloat([](const char* text) { return static_cast<float>(palo2d::utils::atof(text)); }) {}

WidgetReader::~WidgetReader() = default;

uint32_t WidgetReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // The last argument adds the callback kind and name; verifyOptions passes the same value, so
    // that the texts applyOptions reads have been checked.
    return NodeReader::buildNodeOptions(element, builder, true);
}

// Writes a resource reference (path, sheet and type) and returns its offset. A null element, or
// one without these attributes, still gives a table, with empty texts and type 0. The type is 0
// for "Normal", "Default" or no Type at all, and 1 for any other text.
uint32_t WidgetReader::buildResourceDataFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder,
                                                kelvstl::vector<kelvstl::string>* sheets) {
    kelvstl::string path, plist;
    int type = 0;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "Path")) path = value;
        else if (!std::strcmp(key, "Plist")) plist = value;
        else if (!std::strcmp(key, "Type")) type = !std::strcmp(value, "Normal") || !std::strcmp(value, "Default") ? 0 : 1;
    }
    // Done after the loop because Type may stand before Plist in the element. Only type 1 adds its
    // sheet, and a sheet used by several elements is added once for each of them.
    if (type == 1 && sheets) sheets->push_back(plist);
    // Both strings go into the builder before the table is started, as FlatBuffers requires.
    const auto pathText = builder->CreateString(path.c_str(), path.size());
    const auto plistText = builder->CreateString(plist.c_str(), plist.size());
    return CreateResourceDataTable(*builder, pathText, plistText, type).o;
}

bool WidgetReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const {
    return NodeReader::verifyNodeOptions(verifier, reinterpret_cast<const NodeOptionsTable*>(options), true);
}

// Applies the whole common table to a widget; a node of another kind, or a null table, is left
// untouched. The struct fields are tested for presence one by one, so one that is absent keeps
// what the widget had, whereas a missing text is applied as an empty one.
void WidgetReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* widget = dynamic_cast<Widget*>(node);
    const auto* options = reinterpret_cast<const NodeOptionsTable*>(table);
    if (!widget || !options) return;
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    // The starting anchor is the origin, and it remains so if the table has no anchor of its own
    // further down.
    widget->setAnchorPoint(palo2d::Vec2(0, 0));
    widget->setUnifySizeEnabled(true);
    // The file's flag is applied only while unified sizing is on. The second call passes false
    // whatever the flag was, so that the size set below is not given up for the content's own
    // size.
    widget->ignoreContentAdaptWithSize(options->ignoreSize());
    widget->setUnifySizeEnabled(false);
    widget->setLayoutComponentEnabled(true);
    widget->ignoreContentAdaptWithSize(false);
    const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    // Without a director the size is taken unscaled. With a scale of 2, a stored size of 100 by 50
    // becomes 200 by 100; the position below is not multiplied.
    const float scale = director ? director->getSceneScale() : 1.0f;
    if (const FlatSize* size = options->size()) {
        widget->setContentSize(palo2d::Size(size->width() * scale, size->height() * scale));
    }
    widget->setTag(options->tag());
    widget->setActionTag(options->actionTag());
    if (ComExtensionData* extension = ComExtensionData::create()) {
        extension->setCustomProperty(options->customProperty() ? options->customProperty()->c_str() : "");
        extension->setActionTag(options->actionTag());
        // Components are found by name, so an earlier extension component has to go before the new
        // one is added under that same name. Applying a second table thus replaces the custom
        // property instead of adding to it.
        if (widget->getComponent(ComExtensionData::componentName())) {
            widget->removeComponentByName(ComExtensionData::componentName());
        }
        widget->addComponent(extension);
    }
    widget->setTouchEnabled(options->touchEnabled());
    widget->setName(options->name() ? options->name()->c_str() : "");
    if (const FlatVec2* position = options->position()) widget->setPosition(palo2d::Vec2(position->x(), position->y()));
    if (const FlatVec2* factor = options->scale()) {
        widget->setScaleX(factor->x());
        widget->setScaleY(factor->y());
    }
    if (const FlatVec2* skew = options->rotationSkew()) {
        widget->setRotationSkewX(skew->x());
        widget->setRotationSkewY(skew->y());
    }
    widget->setVisible(options->visible());
    widget->setLocalZOrder(options->zOrder());
    if (const FlatColor* color = options->color()) widget->setColor(palo2d::Color3B(color->r(), color->g(), color->b()));
    widget->setOpacity(options->alpha());
    if (const FlatVec2* anchor = options->anchorPoint()) widget->setAnchorPoint(palo2d::Vec2(anchor->x(), anchor->y()));
    widget->setFlippedX(options->flipX());
    widget->setFlippedY(options->flipY());
    widget->setCallbackType(options->callBackType() ? options->callBackType()->c_str() : "");
    widget->setCallbackName(options->callBackName() ? options->callBackName()->c_str() : "");
    // Runs last, when the size, position and anchor it works with have been set. It takes the
    // untyped table, the same one that was read above.
    NodeReader::applyLayoutComponentOptions(widget, table);
}

palo2d::Node* WidgetReader::createNodeFromOptions(const flatbuffers::Table* options) {
    Widget* widget = Widget::create();
    if (widget) applyOptions(widget, options);
    return widget;
}

// Applies a JSON object's general properties and its layout parameter. Most missing members are
// not skipped but applied as the default given here: scale 1, name "default", touch off, and 0 for
// the numbers. Only ignoreSize, visible and layoutParameter leave the widget as it was when they
// are absent. Colours, opacity, anchor and flips are left to applyJsonColorProperties.
void WidgetReader::applyJsonProperties(Widget* widget, const Zazi::Json::JsonDomNode& object) {
    if (!widget) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    if (json->hasMember(object, "ignoreSize")) widget->ignoreContentAdaptWithSize(json->getBoolValue(object, "ignoreSize", false));
    widget->setSizeType(static_cast<Widget::SizeType>(json->getIntValue(object, "sizeType", 0)));
    widget->setPositionType(static_cast<Widget::PositionType>(json->getIntValue(object, "positionType", 0)));
    widget->setSizePercent(palo2d::Vec2(json->getFloatValue(object, "sizePercentX", 0), json->getFloatValue(object, "sizePercentY", 0)));
    widget->setPositionPercent(
        palo2d::Vec2(json->getFloatValue(object, "positionPercentX", 0), json->getFloatValue(object, "positionPercentY", 0)));
    const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    // The window size takes the place of width and height only if the flag is true and a director
    // exists; otherwise the file's own numbers count, and 0 for a missing one.
    if (json->hasMember(object, "adaptScreen") && json->getBoolValue(object, "adaptScreen", false) && director) {
        widget->setContentSize(director->getWinSize());
    } else {
        widget->setContentSize(palo2d::Size(json->getFloatValue(object, "width", 0), json->getFloatValue(object, "height", 0)));
    }
    widget->setTag(json->getIntValue(object, "tag", 0));
    widget->setActionTag(json->getIntValue(object, "actiontag", 0));
    widget->setTouchEnabled(json->getBoolValue(object, "touchAble", false));
    widget->setName(json->getStringValue(object, "name", "default"));
    widget->setPosition(palo2d::Vec2(json->getFloatValue(object, "x", 0), json->getFloatValue(object, "y", 0)));
    widget->setScaleX(json->getFloatValue(object, "scaleX", 1));
    widget->setScaleY(json->getFloatValue(object, "scaleY", 1));
    widget->setRotation(json->getFloatValue(object, "rotation", 0));
    if (json->hasMember(object, "visible")) widget->setVisible(json->getBoolValue(object, "visible", false));
    widget->setLocalZOrder(json->getIntValue(object, "ZOrder", 0));
    if (!json->hasMember(object, "layoutParameter")) return;
    const Zazi::Json::JsonDomNode& layout = json->getSubDictionary(object, "layoutParameter");
    palo2d::ui::LayoutParameter* parameter = nullptr;
    // The type decides which class is made and which members are read: 1 takes gravity, 2 takes
    // the names and the alignment. Any other type, 0 for a missing one included, returns and
    // leaves the widget's present parameter in place.
    switch (json->getIntValue(layout, "type", 0)) {
    case 1:
        if (auto* linear = palo2d::ui::LinearLayoutParameter::create()) {
            linear->setGravity(static_cast<palo2d::ui::LinearLayoutParameter::LinearGravity>(json->getIntValue(layout, "gravity", 0)));
            parameter = linear;
        }
        break;
    case 2:
        if (auto* relative = palo2d::ui::RelativeLayoutParameter::create()) {
            relative->setRelativeName(json->getStringValue(layout, "relativeName", ""));
            relative->setRelativeToWidgetName(json->getStringValue(layout, "relativeToName", ""));
            relative->setAlign(static_cast<palo2d::ui::RelativeLayoutParameter::RelativeAlign>(json->getIntValue(layout, "align", 0)));
            parameter = relative;
        }
        break;
    default:
        return;
    }
    // Null here means that creation failed; the widget then keeps the parameter it had.
    if (!parameter) return;
    // The margin is common to both kinds, so it is read once, in the order left, top, right,
    // bottom; the file's word for bottom is "marginDown".
    parameter->setMargin(palo2d::ui::Margin(json->getFloatValue(layout, "marginLeft", 0), json->getFloatValue(layout, "marginTop", 0),
                                            json->getFloatValue(layout, "marginRight", 0), json->getFloatValue(layout, "marginDown", 0)));
    widget->setLayoutParameter(parameter);
}

// Applies opacity, colour, anchor and flips, with different rules for what is missing: opacity and
// anchor keep the widget's value, a colour channel becomes 255 and a flip becomes false.
void WidgetReader::applyJsonColorProperties(Widget* widget, const Zazi::Json::JsonDomNode& object) {
    if (!widget) return;
    using scenetext::ClampByte;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    if (json->hasMember(object, "opacity")) widget->setOpacity(ClampByte(json->getIntValue(object, "opacity", 255)));
    // An object with only colorR 10 gives (10, 255, 255), and one with no channel at all turns the
    // widget white. Numbers outside the byte range are held to its ends, so 300 gives 255 and -5
    // gives 0.
    const auto channel = [&](const char* key) {
        return json->hasMember(object, key) ? ClampByte(json->getIntValue(object, key, 255)) : uint8_t{255};
    };
    widget->setColor(palo2d::Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    const bool hasX = json->hasMember(object, "anchorPointX");
    const bool hasY = json->hasMember(object, "anchorPointY");
    if (hasX || hasY) {
        // The anchor is set as a pair, so an axis the object leaves out is filled from the
        // widget's current anchor.
        const palo2d::Vec2 current = widget->getAnchorPoint();
        widget->setAnchorPoint(palo2d::Vec2(hasX ? json->getFloatValue(object, "anchorPointX", 0) : current.x,
                                            hasY ? json->getFloatValue(object, "anchorPointY", 0) : current.y));
    }
    widget->setFlippedX(json->getBoolValue(object, "flipX", false));
    widget->setFlippedY(json->getBoolValue(object, "flipY", false));
}

namespace {
// The folder lives in a function's static, so it is ready at first use even if that comes from
// another static object. It is empty until set.
kelvstl::string& JsonFileDirectorySlot() {
    static kelvstl::string directory;
    return directory;
}

// A file named by a legacy file, under that file's folder; empty, with a log line, when the name
// would leave the asset roots (legacy files may come with downloads).
kelvstl::string ConfinedFileName(const kelvstl::string& name) {
    if (!palo2d::FileUtils::isConfinedName(name)) {
        palo2d::log("Widget reader: refused file name %s", name.c_str());
        return {};
    }
    // The two are joined without a separator, so the folder must bring its own: "ui/" and "a.png"
    // give "ui/a.png", but "ui" gives "uia.png".
    return JsonFileDirectorySlot() + name;
}
} // namespace

void WidgetReader::setJsonFileDirectory(const kelvstl::string& directory) { JsonFileDirectorySlot() = directory; }

// Returns a reference to the stored folder itself, so a caller who keeps it sees later changes;
// copy it to restore the folder afterwards.
const kelvstl::string& WidgetReader::getJsonFileDirectory() { return JsonFileDirectorySlot(); }

// Turns a member's text into a resource name. Type 0 is a file and gets the folder in front, type
// 1 is passed on as written, and any other type gives an empty result, as does a missing or empty
// text.
kelvstl::string WidgetReader::getResourcePathFromJson(const Zazi::Json::JsonDomNode& object, const char* key, int type) {
    const char* text = JsonValueHelper::getInstance()->getStringValue(object, key, "");
    if (!text || !*text) return {};
    const kelvstl::string path(text);
    if (type == 0) return ConfinedFileName(path);
    return type == 1 ? path : kelvstl::string();
}

// The same rules by type as for JSON, but the text is the value of the node's first child, taken
// by place and not by name.
kelvstl::string WidgetReader::getResourcePathFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode& node, int type) {
    const BinaryJsonNode* children = node.getChildArray(loader);
    if (!children || node.getChildCount() < 1) return {};
    const char* value = children[0].getValue(loader);
    // A value of one or two characters counts as no name, so "ab" gives an empty result and "abc"
    // goes on.
    if (!value || std::strlen(value) <= 2) return {};
    if (type == 0) return ConfinedFileName(value);
    return type == 1 ? kelvstl::string(value) : kelvstl::string();
}

// Must run before the first key of a widget, which may not be null here. Sizes and percents start
// at zero and the colour at white, while position, opacity and anchor start from the widget, so
// that keys absent from the file leave those three as they were.
void WidgetReader::beginBinaryJsonProperties(Widget* widget) {
    // Every pending value starts afresh: what one widget's keys set never reaches the next one.
    _sizePercentX = _sizePercentY = 0.0f;
    _positionPercentX = _positionPercentY = 0.0f;
    _width = _height = 0.0f;
    _adaptScreen = false;
    _position = widget->getPosition();
    _color = palo2d::Color3B(255, 255, 255);
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _savedAnchorPoint = widget->getAnchorPoint();
}

// Handles one key of the tree. Values that stand alone go straight to the widget; sizes, percents,
// position, colour, opacity and anchor are only stored, and reach it in endBinaryJsonProperties.
// For a widget at (3, 4), a lone "x" of 10 therefore ends as (10, 4). When a key is repeated, the
// later one wins.
bool WidgetReader::applyBinaryJsonKey(Widget* widget, const BinaryJsonLoader* loader, const BinaryJsonNode& child) {
    const char* key = child.getName(loader);
    const char* value = child.getValue(loader);
    if (!std::strcmp(key, "ignoreSize")) widget->ignoreContentAdaptWithSize(textToBool(value));
    else if (!std::strcmp(key, "sizeType")) widget->setSizeType(static_cast<Widget::SizeType>(textToInt(value)));
    else if (!std::strcmp(key, "positionType")) widget->setPositionType(static_cast<Widget::PositionType>(textToInt(value)));
    else if (!std::strcmp(key, "sizePercentX")) _sizePercentX = textToFloat(value);
    else if (!std::strcmp(key, "sizePercentY")) _sizePercentY = textToFloat(value);
    else if (!std::strcmp(key, "positionPercentX")) _positionPercentX = textToFloat(value);
    else if (!std::strcmp(key, "positionPercentY")) _positionPercentY = textToFloat(value);
    else if (!std::strcmp(key, "width")) _width = textToFloat(value);
    else if (!std::strcmp(key, "height")) _height = textToFloat(value);
    else if (!std::strcmp(key, "tag")) widget->setTag(textToInt(value));
    else if (!std::strcmp(key, "actiontag")) widget->setActionTag(textToInt(value));
    else if (!std::strcmp(key, "touchAble")) widget->setTouchEnabled(textToBool(value));
    else if (!std::strcmp(key, "name")) widget->setName(*value ? value : "default");
    else if (!std::strcmp(key, "x")) _position.x = textToFloat(value);
    else if (!std::strcmp(key, "y")) _position.y = textToFloat(value);
    else if (!std::strcmp(key, "scaleX")) widget->setScaleX(textToFloat(value));
    else if (!std::strcmp(key, "scaleY")) widget->setScaleY(textToFloat(value));
    else if (!std::strcmp(key, "rotation")) widget->setRotation(textToFloat(value));
    else if (!std::strcmp(key, "visible")) widget->setVisible(textToBool(value));
    else if (!std::strcmp(key, "ZOrder")) widget->setLocalZOrder(textToInt(value));
    else if (!std::strcmp(key, "layoutParameter")) {
        // The entries come in file order, and "type" may follow the ones that depend on it. Both
        // kinds are therefore made and filled side by side, and the choice waits until the loop is
        // over.
        auto* linear = palo2d::ui::LinearLayoutParameter::create();
        auto* relative = palo2d::ui::RelativeLayoutParameter::create();
        palo2d::ui::Margin margin;
        // Stays -1 if there is no "type" entry, which matches neither kind, so the widget keeps
        // its present parameter.
        int type = -1;
        const int count = child.getChildCount();
        const BinaryJsonNode* entries = child.getChildArray(loader);
        for (int i = 0; entries && i < count; ++i) {
            const char* entryKey = entries[i].getName(loader);
            const char* entryValue = entries[i].getValue(loader);
            if (!std::strcmp(entryKey, "type")) type = textToInt(entryValue);
            else if (!std::strcmp(entryKey, "gravity") && linear) {
                linear->setGravity(static_cast<palo2d::ui::LinearLayoutParameter::LinearGravity>(textToInt(entryValue)));
            } else if (!std::strcmp(entryKey, "relativeName") && relative) relative->setRelativeName(entryValue);
            else if (!std::strcmp(entryKey, "relativeToName") && relative) relative->setRelativeToWidgetName(entryValue);
            else if (!std::strcmp(entryKey, "align") && relative) {
                relative->setAlign(static_cast<palo2d::ui::RelativeLayoutParameter::RelativeAlign>(textToInt(entryValue)));
            } else if (!std::strcmp(entryKey, "marginLeft")) margin.left = textToFloat(entryValue);
            else if (!std::strcmp(entryKey, "marginTop")) margin.top = textToFloat(entryValue);
            else if (!std::strcmp(entryKey, "marginRight")) margin.right = textToFloat(entryValue);
            else if (!std::strcmp(entryKey, "marginDown")) margin.bottom = textToFloat(entryValue);
        }
        // Set after the loop, because the four sides arrive as separate entries; a side that is
        // not named keeps the value Margin starts with.
        if (linear) linear->setMargin(margin);
        if (relative) relative->setMargin(margin);
        if (type == 1 && linear) widget->setLayoutParameter(linear);
        else if (type == 2 && relative) widget->setLayoutParameter(relative);
    } else if (!std::strcmp(key, "opacity")) _opacity = textToInt(value);
    else if (!std::strcmp(key, "colorR")) _color.r = scenetext::ClampByte(textToInt(value));
    else if (!std::strcmp(key, "colorG")) _color.g = scenetext::ClampByte(textToInt(value));
    else if (!std::strcmp(key, "colorB")) _color.b = scenetext::ClampByte(textToInt(value));
    else if (!std::strcmp(key, "flipX")) widget->setFlippedX(textToBool(value));
    else if (!std::strcmp(key, "flipY")) widget->setFlippedY(textToBool(value));
    else if (!std::strcmp(key, "anchorPointX")) _savedAnchorPoint.x = textToFloat(value);
    else if (!std::strcmp(key, "anchorPointY")) _savedAnchorPoint.y = textToFloat(value);
    else {
        // Tells the caller that the key is none of the common ones and that nothing was changed,
        // so it can still be tried elsewhere.
        return false;
    }
    return true;
}

// Runs the whole sequence for one widget: begin, each child in file order, end. Keys that
// applyBinaryJsonKey does not know are passed over. A node without children still goes through
// begin and end, which turns the widget white and sets its percents to zero.
void WidgetReader::applyBinaryJsonProperties(Widget* widget, const BinaryJsonLoader* loader, const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    beginBinaryJsonProperties(widget);
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) applyBinaryJsonKey(widget, loader, children[i]);
    endBinaryJsonProperties(widget);
}

// Writes the collected values to the widget, and must follow its last key; nothing stored by
// applyBinaryJsonKey shows before this.
void WidgetReader::endBinaryJsonProperties(Widget* widget) {
    widget->setPositionPercent(palo2d::Vec2(_positionPercentX, _positionPercentY));
    widget->setSizePercent(palo2d::Vec2(_sizePercentX, _sizePercentY));
    const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    if (_adaptScreen && director) {
        _width = director->getWinSize().width;
        _height = director->getWinSize().height;
    }
    widget->setColor(_color);
    // The opacity is kept as a full integer until here and held to the byte range only now, so 300
    // ends as 255 instead of wrapping to 44.
    widget->setOpacity(scenetext::ClampByte(_opacity));
    // Asked only now, when all keys have been read, so "ignoreSize" may stand before or after
    // "width" and "height". A widget that ignores the set size keeps its own; another one gets 0
    // for a side the file does not name.
    if (!widget->isIgnoreContentAdaptWithSize()) widget->setContentSize(palo2d::Size(_width, _height));
    widget->setPosition(_position);
    widget->setAnchorPoint(_savedAnchorPoint);
}

} // namespace palostudio
