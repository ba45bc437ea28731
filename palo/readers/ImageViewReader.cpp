/*
 * Fills an image view from the XML design, binary table, JSON and binary JSON forms of a scene.
 * The XML path writes a table that applyOptions later reads back; the two JSON forms act on a
 * widget directly. In each form the common widget properties are left to WidgetReader, and this
 * code adds the texture, the nine-slice flag, the size and the cap insets. Sizes and insets from a
 * table are multiplied by sceneScale() here, while those of the JSON forms are passed on as
 * written.
 */
#include "palo/readers/ImageViewReader.h"

#include "palo/loader/SceneFileText.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/ImageView.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::ImageView;

// A failed allocation gives null instead of throwing, and that null then stays for later calls.
ImageViewReader* ImageViewReader::getInstance() {
    static ImageViewReader* const instance = new (std::nothrow) ImageViewReader();
    return instance;
}

palo2d::Ref* ImageViewReader::createInstance() { return getInstance(); }

// An offset of 0 means "none": the field is left out and reads back as null. The two structs are
// copied into the table, so the caller may pass pointers to locals. The nested objects must be
// finished before this call, as the builder can't nest them in an open table.
uint32_t createImageViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t fileNameData,
                                const FlatCapInsets* capInsets, const FlatSize* scale9Size, bool scale9Enabled) {
    ImageViewOptionsTableBuilder table(*builder);
    table.add_scale9Size(scale9Size);
    table.add_capInsets(capInsets);
    if (fileNameData) table.add_fileNameData(flatbuffers::Offset<ResourceDataTable>(fileNameData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_scale9Enabled(scale9Enabled);
    return table.Finish().o;
}

// Common options and the image resource are written first and the table last. The insets and size
// are stored even when nine-slicing is off, as zeros if nothing set them.
uint32_t ImageViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    float insets[4] = {0, 0, 0, 0};
    float size[2] = {0, 0};
    bool scale9 = false;
    DesignResource file;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        // Only the exact text "True" switches nine-slicing on; "true" or "1" leaves it off.
        if (!std::strcmp(key, "Scale9Enable")) scale9 = scale9 || !std::strcmp(value, "True");
        else if (!std::strcmp(key, "Scale9OriginX")) insets[0] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9OriginY")) insets[1] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Width")) insets[2] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Height")) insets[3] = scenetext::ToFloat(value);
    }
    // Children are walked after the attributes because the "Size" branch depends on the flag read
    // there. Without nine-slicing the size stays 0 x 0 in this table, and applyOptions takes it
    // from the common options instead.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (!std::strcmp(name, "FileData")) {
            file = readDesignResource(child, true, true);
        } else if (!std::strcmp(name, "Size") && scale9) {
            size[0] = scenetext::ToFloat(child->Attribute("X"));
            size[1] = scenetext::ToFloat(child->Attribute("Y"));
        }
    }
    const uint32_t resource = buildDesignResource(builder, file);
    const FlatCapInsets capInsets(insets[0], insets[1], insets[2], insets[3]);
    const FlatSize scale9Size(size[0], size[1]);
    return createImageViewOptions(builder, common, resource, &capInsets, &scale9Size, scale9);
}

// The outer table is verified before commonOptions() is read from it, so the nested check starts
// from an offset already known to be in bounds.
bool ImageViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ImageViewOptionsTable*>(table);
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

// A node that isn't an image view, or a null table, is left wholly untouched, common options
// included.
void ImageViewReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* view = dynamic_cast<ImageView*>(node);
    const auto* options = reinterpret_cast<const ImageViewOptionsTable*>(table);
    if (!view || !options) return;
    resolveResourceData(options->fileNameData(), [view](const kelvstl::string& name, ImageView::TextureResType type) {
        view->loadTexture(name, type);
    });
    // The flag is set before the common options and the size after them, so the size chosen below
    // has the last word over whatever the common options set.
    const bool scale9 = options->scale9Enabled();
    view->setScale9Enabled(scale9);
    const NodeOptionsTable* common = options->commonOptions();
    WidgetReader::getInstance()->applyOptions(view, reinterpret_cast<const flatbuffers::Table*>(common));
    if (scale9) {
        view->setUnifySizeEnabled(false);
        view->ignoreContentAdaptWithSize(false);
        // The stored size is in design units: 100 x 40 with a scene scale of 2 becomes 200 x 80.
        // The insets scale by the same factor, which keeps them in proportion to the size. A
        // struct missing from the table leaves that property alone.
        if (const FlatSize* size = options->scale9Size()) {
            view->setContentSize(palo2d::Size(size->width() * sceneScale(), size->height() * sceneScale()));
        }
        if (const FlatCapInsets* insets = options->capInsets()) {
            view->setCapInsets(palo2d::Rect(insets->x() * sceneScale(), insets->y() * sceneScale(),
                                            insets->width() * sceneScale(), insets->height() * sceneScale()));
        }
    } else if (common && common->size()) {
        view->setContentSize(palo2d::Size(common->size()->width() * sceneScale(), common->size()->height() * sceneScale()));
    }
}

// With null options the view is still returned, just as create() made it; null comes back only
// when create() fails.
palo2d::Node* ImageViewReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ImageView* view = ImageView::create();
    if (view) applyOptions(view, options);
    return view;
}

// The qualified base calls bypass the virtual override, which would otherwise call itself without
// end. On a widget that isn't an image view the common properties are applied, but the colour step
// at the end is not reached.
void ImageViewReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    WidgetReader::applyJsonProperties(widget, object);
    auto* view = dynamic_cast<ImageView*>(widget);
    if (!view) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const Zazi::Json::JsonDomNode& file = json->getSubDictionary(object, "fileNameData");
    const int type = json->getIntValue(file, "resourceType", 0);
    const char* path = json->getStringValue(file, "path", "");
    // The path is tested as written in the JSON, before it is resolved, so an empty reference
    // loads nothing and the view keeps its texture. A missing resourceType counts as 0.
    if (path && *path) view->loadTexture(getResourcePathFromJson(file, "path", type), textureType(type));
    const bool scale9 = json->hasMember(object, "scale9Enable") && json->getBoolValue(object, "scale9Enable", false);
    view->setScale9Enabled(scale9);
    if (scale9) {
        // Keys left out fall back to a size of 80 x 80 and to insets of 0, 0, 1, 1. With
        // nine-slicing off, these keys are ignored altogether.
        view->setContentSize(palo2d::Size(json->getFloatValue(object, "scale9Width", 80), json->getFloatValue(object, "scale9Height", 80)));
        view->setCapInsets(palo2d::Rect(json->getFloatValue(object, "capInsetsX", 0), json->getFloatValue(object, "capInsetsY", 0),
                                        json->getFloatValue(object, "capInsetsWidth", 1),
                                        json->getFloatValue(object, "capInsetsHeight", 1)));
    }
    WidgetReader::applyJsonColorProperties(widget, object);
}

// Children are handled in file order, so nothing in the loop may count on another key having been
// seen. Early returns come before the begin call, which keeps begin and end paired.
void ImageViewReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    WidgetReader::applyBinaryJsonProperties(widget, loader, node);
    auto* view = dynamic_cast<ImageView*>(widget);
    beginBinaryJsonProperties(widget);
    palo2d::Rect insets;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        // The common handler sees each child first, and a key it takes doesn't reach the branches
        // below. For a widget of another class only the common keys are handled.
        if (applyBinaryJsonKey(widget, loader, children[i]) || !view) continue;
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!std::strcmp(key, "scale9Enable")) view->setScale9Enabled(textToBool(value));
        else if (!std::strcmp(key, "fileNameData")) {
            int type = 0;
            kelvstl::string name;
            // If the reference can't be read, the texture stays as it was.
            if (binaryResource(loader, children[i], &type, &name)) view->loadTexture(name, textureType(type));
        } else if (!std::strcmp(key, "scale9Width")) view->setContentSize(palo2d::Size(textToFloat(value), view->getContentSize().height));
        else if (!std::strcmp(key, "scale9Height")) view->setContentSize(palo2d::Size(view->getContentSize().width, textToFloat(value)));
        else if (!std::strcmp(key, "capInsetsX")) insets.origin.x = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsY")) insets.origin.y = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsWidth")) insets.size.width = textToFloat(value);
        else if (!std::strcmp(key, "capInsetsHeight")) insets.size.height = textToFloat(value);
    }
    // The four inset keys are gathered and set once here, because the rectangle needs all of them
    // and scale9Enable may come after them in the file.
    if (view && view->isScale9Enabled()) view->setCapInsets(insets);
    endBinaryJsonProperties(widget);
}

} // namespace palostudio
