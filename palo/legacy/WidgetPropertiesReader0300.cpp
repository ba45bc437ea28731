/*
 * Builds a widget tree from a JSON or a binary UI file along two matching paths: an entry method
 * loads the sprite sheets, builds the tree, gives an empty root the design size and then hands the
 * animations to ActionManagerEx. The tree methods call themselves for the children, with mDepth
 * counting the nesting. Both paths meet in readOptions, which gets a reader from the object
 * factory and passes it the options in whichever form was given. The animation step comes after
 * the tree because it is given the finished widget.
 */
#include "palo/legacy/WidgetPropertiesReader0300.h"

#include "data/json/JsonUtil.h"
#include "palo/legacy/ActionManagerEx.h"
#include "palo/legacy/GUIReader.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/WidgetReader.h"
#include "palo/runtime/Utils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Layout.h"

#include <cmath>
#include <cstring>

namespace palostudio {

namespace {

// A node whose name cannot be read (a null key) matches no name, so the callers' scans pass over
// it.
bool IsName(const BinaryJsonLoader* loader, const BinaryJsonNode& node, const char* name) {
    const char* key = node.getName(loader);
    return key && !std::strcmp(key, name);
}

// An empty root layout takes the design size; a layout sized in the file keeps its size.
void SizeEmptyRoot(palo2d::ui::Widget* root, float designWidth, float designHeight) {
    auto* layout = dynamic_cast<palo2d::ui::Layout*>(root);
    if (!layout) return;
    const palo2d::Size size = layout->getContentSize();
    // Both sides must be nearly zero: a layout of 0 by 50 counts as sized and is left alone, while
    // 0 by 0 becomes, say, 960 by 640.
    if (std::fabs(size.width) <= 1.1920929e-7f && std::fabs(size.height) <= 1.1920929e-7f) {
        layout->setContentSize(palo2d::Size(designWidth, designHeight));
    }
}

} // namespace

palo2d::ui::Widget* WidgetPropertiesReader0300::createWidgetFromJson(const Zazi::Json::JsonDomNode* document,
                                                                     const kelvstl::string& directory,
                                                                     const kelvstl::string& fileName) {
    mFilePath = directory;
    // A null document is read as an empty object, so the keys below fall back to their defaults.
    const Zazi::Json::JsonDomNode& root = document ? *document : emptyJson();
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const int32_t sheets = json->getArrayCount(root, "textures", 0);
    for (int32_t i = 0; i < sheets; ++i) addSpriteSheet(mFilePath, json->getStringFromArray(root, "textures", i, nullptr));
    const float designWidth = json->getFloatValue(root, "designWidth", 0.0f);
    const float designHeight = json->getFloatValue(root, "designHeight", 0.0f);
    palo2d::ui::Widget* widget = widgetFromJsonObject(json->getSubDictionary(root, "widgetTree"));
    if (widget) SizeEmptyRoot(widget, designWidth, designHeight);
    // Loaded last because the actions are given the widget they belong to; the call is made even
    // when no widget came out.
    ActionManagerEx::getInstance()->loadActionsFromJson(fileName, json->getSubDictionary(root, "animation"), widget,
                                                        kAnimationStudioVersion);
    return widget;
}

// Tries the reader registered for the class itself, and if there is one its work is all that is
// done. Otherwise the widget's actual type picks a built-in reader, and the custom property text
// goes on to the handler. When jsonOptions is null the binary pair must be set, as it is used
// without a check.
void WidgetPropertiesReader0300::readOptions(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                             const Zazi::Json::JsonDomNode* jsonOptions, const BinaryJsonLoader* loader,
                                             const BinaryJsonNode* binaryOptions) {
    if (!widget) return;
    palo2d::ObjectFactory* factory = palo2d::ObjectFactory::getInstance();
    // The cast gives null for an object that is no widget reader as well as for no object, and
    // either sends the class to the fallback below.
    if (auto* own = dynamic_cast<WidgetReaderProtocol*>(factory->createObject(getReaderNameForClass(className)))) {
        if (jsonOptions) applyAllJsonProperties(own, widget, *jsonOptions);
        else applyAllBinaryProperties(own, widget, loader, binaryOptions);
        return;
    }
    auto* nearest = dynamic_cast<WidgetReaderProtocol*>(factory->createObject(palo2d::CSLoader::getWidgetReaderName(widget)));
    if (!nearest) return;
    const char* customText = "";
    if (jsonOptions) {
        applyAllJsonProperties(nearest, widget, *jsonOptions);
        customText = JsonValueHelper::getInstance()->getStringValue(*jsonOptions, "customProperty", "");
    } else {
        applyAllBinaryProperties(nearest, widget, loader, binaryOptions);
        // The binary options are walked as a list of keys, up to the first customProperty.
        const BinaryJsonNode* keys = binaryOptions->getChildArray(loader);
        for (int i = 0; keys && i < binaryOptions->getChildCount(); ++i) {
            if (IsName(loader, keys[i], "customProperty")) {
                customText = keys[i].getValue(loader);
                break;
            }
        }
    }
    const kelvstl::string custom = customText ? customText : "";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    // Empty text is not parsed, yet the handler below is still called, with whatever root the
    // untouched document gives.
    if (!custom.empty()) Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, custom.data(), custom.size(), true);
    applyCustomJsonProperties(className, widget, Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
}

palo2d::ui::Widget* WidgetPropertiesReader0300::widgetFromJsonObject(const Zazi::Json::JsonDomNode& object) {
    // Checked before anything is made: a node at the limit is dropped with its whole subtree, and
    // its parent gets null for it.
    if (mDepth >= kMaxTreeDepth) return nullptr;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const char* classText = json->getStringValue(object, "classname", "");
    const kelvstl::string className = classText ? classText : "";
    palo2d::ui::Widget* widget = createWidgetByClassName(className);
    readOptions(className, widget, &json->getSubDictionary(object, "options"), nullptr, nullptr);
    // Raised only around the children, so siblings share one level and the count is back at its
    // old value on return.
    ++mDepth;
    const int32_t children = json->getArrayCount(object, "children", 0);
    for (int32_t i = 0; i < children; ++i) {
        palo2d::ui::Widget* child = widgetFromJsonObject(json->getObjectFromArray(object, "children", i));
        attachChild(widget, child);
    }
    --mDepth;
    return widget;
}

// Both branches of readOptions come through here for JSON options, so an override can act around
// each reader's work; applyAllBinaryProperties is the same hook for the binary form.
void WidgetPropertiesReader0300::applyAllJsonProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget,
                                                        const Zazi::Json::JsonDomNode& options) {
    reader->applyJsonProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCustomJsonProperties(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                                           const Zazi::Json::JsonDomNode* customDocument) {
    GUIReader::getInstance()->callCustomPropertyHandler(className, widget, customDocument);
}

palo2d::ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* root,
                                                                       const kelvstl::string& fileName) {
    if (!loader || !root) return nullptr;
    float designWidth = 0.0f;
    float designHeight = 0.0f;
    palo2d::ui::Widget* widget = nullptr;
    const BinaryJsonNode* children = root->getChildArray(loader);
    const int count = children ? root->getChildCount() : 0;
    // One pass in file order: designWidth and designHeight reach the root only when they stand
    // before widgetTree, since SizeEmptyRoot runs as soon as the tree is built.
    for (int i = 0; i < count; ++i) {
        const BinaryJsonNode& child = children[i];
        if (IsName(loader, child, "textures")) {
            // Binary files list their sheets by their full names.
            const BinaryJsonNode* sheets = child.getChildArray(loader);
            for (int s = 0; sheets && s < child.getChildCount(); ++s) addSpriteSheet(kelvstl::string(), sheets[s].getValue(loader));
        } else if (IsName(loader, child, "designWidth")) {
            designWidth = static_cast<float>(palo2d::utils::atof(child.getValue(loader)));
        } else if (IsName(loader, child, "designHeight")) {
            designHeight = static_cast<float>(palo2d::utils::atof(child.getValue(loader)));
        } else if (IsName(loader, child, "widgetTree") && child.getType(loader) == BinaryJsonNode::kTypeObject) {
            widget = widgetFromBinaryNode(loader, &child);
            if (widget) SizeEmptyRoot(widget, designWidth, designHeight);
        }
    }
    // A second pass, so that the widget is already built wherever the animation entry stands in
    // the file; only the first such entry is loaded.
    for (int i = 0; i < count; ++i) {
        if (!IsName(loader, children[i], "animation")) continue;
        ActionManagerEx::getInstance()->loadActionsFromBinary(fileName, widget, loader, &children[i]);
        break;
    }
    return widget;
}

// Finds the options, the children and the class name first and acts on the options and children
// afterwards, so the three keys may stand in any order in the file.
palo2d::ui::Widget* WidgetPropertiesReader0300::widgetFromBinaryNode(const BinaryJsonLoader* loader, const BinaryJsonNode* node) {
    if (!loader || !node || mDepth >= kMaxTreeDepth) return nullptr;
    const BinaryJsonNode* options = nullptr;
    const BinaryJsonNode* childList = nullptr;
    kelvstl::string className;
    palo2d::ui::Widget* widget = nullptr;
    const BinaryJsonNode* keys = node->getChildArray(loader);
    for (int i = 0; keys && i < node->getChildCount(); ++i) {
        if (IsName(loader, keys[i], "options")) {
            options = &keys[i];
        } else if (IsName(loader, keys[i], "children")) {
            childList = &keys[i];
        } else if (IsName(loader, keys[i], "classname")) {
            const char* value = keys[i].getValue(loader);
            if (value && *value) {
                className = value;
                widget = createWidgetByClassName(className);
            }
        }
    }
    if (options) readOptions(className, widget, nullptr, loader, options);
    if (childList && childList->getType(loader) == BinaryJsonNode::kTypeArray) {
        ++mDepth;
        const BinaryJsonNode* items = childList->getChildArray(loader);
        for (int i = 0; items && i < childList->getChildCount(); ++i) {
            // Array items that are not objects cannot describe a widget and are skipped.
            if (items[i].getType(loader) != BinaryJsonNode::kTypeObject) continue;
            attachChild(widget, widgetFromBinaryNode(loader, &items[i]));
        }
        --mDepth;
    }
    return widget;
}

void WidgetPropertiesReader0300::applyAllBinaryProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget,
                                                          const BinaryJsonLoader* loader, const BinaryJsonNode* options) {
    reader->applyBinaryJsonProperties(widget, loader, options);
}

} // namespace palostudio
