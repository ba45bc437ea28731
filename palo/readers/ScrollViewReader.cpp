/*
 * Writes a scroll view's settings into a binary options table, and builds or fills views from that
 * table, from legacy JSON and from binary JSON. On the design side buildOptionsFromXml gathers
 * attributes and child elements into local values and hands them to createScrollViewOptions. On
 * the loading side createNodeFromOptions picks the view class by name and passes the new view to
 * applyOptions. Both read the table without bounds checks, so verifyOptions has to pass first. The
 * two JSON paths let the layout reader go first and add the scroll settings after it.
 */
#include "palo/readers/ScrollViewReader.h"

#include "palo/readers/LayoutSteps.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/UIScrollViewExtended.h"

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::ScrollView;

ScrollViewReader* ScrollViewReader::getInstance() {
    // The nothrow form gives null when memory runs out, and as a static is initialised once, that
    // null would stay for later calls.
    static ScrollViewReader* const instance = new (std::nothrow) ScrollViewReader();
    return instance;
}

palo2d::Ref* ScrollViewReader::createInstance() { return getInstance(); }

// The match is case-sensitive and may sit anywhere in the name: "shop_extended_2" counts,
// "shop_Extended" does not, and a null name counts as plain.
bool isExtendedScrollViewName(const char* name) { return name && std::strstr(name, "_extended") != nullptr; }

uint32_t createScrollViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                                 bool clipAble, const FlatColor* bgColor, const FlatColor* bgStartColor, const FlatColor* bgEndColor,
                                 int colorType, uint8_t bgColorOpacity, const FlatColorVector* colorVector,
                                 const FlatCapInsets* capInsets, const FlatSize* scale9Size, bool backGroundScale9Enable,
                                 const FlatSize* innerSize, int direction, bool bounceEnabled, bool scrollBarEnabled,
                                 bool scrollBarAutoHide, float scrollBarAutoHideTime) {
    // FlatBuffers cannot nest tables, so both offset arguments must belong to tables finished
    // before this builder starts. Colours, sizes and insets are structs copied into the table
    // itself, so their pointers need to stay valid only during the call.
    ScrollViewOptionsTableBuilder table(*builder);
    // Wider fields go in first and one-byte fields last, which keeps alignment padding small.
    // Readers find fields through the vtable, so this order does not affect them.
    table.add_scrollBarAutoHideTime(scrollBarAutoHideTime);
    table.add_direction(direction);
    table.add_innerSize(innerSize);
    table.add_scale9Size(scale9Size);
    table.add_capInsets(capInsets);
    table.add_colorVector(colorVector);
    table.add_colorType(colorType);
    table.add_bgEndColor(bgEndColor);
    table.add_bgStartColor(bgStartColor);
    table.add_bgColor(bgColor);
    // Zero stands for "no such table"; the field is then left out and reads back as null.
    if (backGroundImageData) table.add_backGroundImageData(flatbuffers::Offset<ResourceDataTable>(backGroundImageData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_scrollBarAutoHide(scrollBarAutoHide);
    table.add_scrollBarEnabled(scrollBarEnabled);
    table.add_bounceEnabled(bounceEnabled);
    table.add_backGroundScale9Enable(backGroundScale9Enable);
    table.add_bgColorOpacity(bgColorOpacity);
    table.add_clipAble(clipAble);
    return table.Finish().o;
}

uint32_t ScrollViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // Goes through the shared widget reader, because a plain call to buildOptionsFromXml would
    // come back to this override.
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    LayoutDesignValues values;
    // An element without InnerNodeSize gets an inner area of 200 by 300, while the two JSON paths
    // start from 200 by 200.
    float inner[2] = {200, 300};
    int direction = 0;
    bool bounce = false, bars = true, autoHide = true;
    float autoHideTime = 0.2f;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        // The layout values have first claim on a key; one taken here does not reach the scroll
        // keys below.
        if (values.readAttribute(key, value, true)) continue;
        if (!std::strcmp(key, "ScrollDirectionType")) {
            // The number is stored as it is and cast to ScrollView::Direction in applyOptions, so
            // this mapping must stay in step with that enum. "Horizontal" becomes 2, and a text
            // outside the three becomes 0.
            direction = !std::strcmp(value, "Vertical") ? 1 : !std::strcmp(value, "Horizontal") ? 2 : !std::strcmp(value, "Vertical_Horizontal") ? 3 : 0;
        } else if (!std::strcmp(key, "IsBounceEnabled")) bounce = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "BarEnabled")) bars = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "BarAutoHide")) autoHide = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "BarAutoHideTime")) autoHideTime = scenetext::ToFloat(value);
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (values.readChild(child)) continue;
        if (!std::strcmp(child->Name(), "InnerNodeSize")) {
            inner[0] = scenetext::ToFloat(child->Attribute("Width"));
            inner[1] = scenetext::ToFloat(child->Attribute("Height"));
        }
    }
    const uint32_t resource = buildDesignResource(builder, values.image);
    const FlatColor solid = values.colour(0), start = values.colour(1), end = values.colour(2);
    const FlatColorVector colorVector(values.vector[0], values.vector[1]);
    const FlatCapInsets capInsets(values.insets[0], values.insets[1], values.insets[2], values.insets[3]);
    const FlatSize scale9Size(values.size[0], values.size[1]);
    const FlatSize innerSize(inner[0], inner[1]);
    return createScrollViewOptions(builder, common, resource, values.clipAble, &solid, &start, &end, values.colorType,
                                   values.opacity, &colorVector, &capInsets, &scale9Size, values.scale9, &innerSize, direction,
                                   bounce, bars, autoHide, autoHideTime);
}

bool ScrollViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ScrollViewOptionsTable*>(table);
    // The order matters: commonOptions() follows an offset inside the table, which may be done
    // only after Verify has checked it. A null table fails.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void ScrollViewReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* view = dynamic_cast<ScrollView*>(node);
    const auto* options = reinterpret_cast<const ScrollViewOptionsTable*>(table);
    if (!view || !options) return;
    // The answer is carried to applyLayoutCommonAndSize at the end, so the background step has to
    // come first.
    const bool scale9 = applyLayoutBackground(view, options);
    // Without an inner size in the table the view keeps the one it has. At a scene scale of 2, a
    // stored 200 by 300 becomes 400 by 600.
    if (const FlatSize* inner = options->innerSize()) {
        view->setInnerContainerSize(palo2d::Size(inner->width() * sceneScale(), inner->height() * sceneScale()));
    }
    view->setDirection(static_cast<ScrollView::Direction>(options->direction()));
    view->setBounceEnabled(options->bounceEnabled());
    view->setScrollBarEnabled(options->scrollBarEnabled());
    // The auto-hide settings are passed on only after the bars are switched on; with bars off they
    // are ignored, whatever the table holds.
    if (options->scrollBarEnabled()) {
        view->setScrollBarAutoHideEnabled(options->scrollBarAutoHide());
        view->setScrollBarAutoHideTime(options->scrollBarAutoHideTime());
    }
    applyLayoutCommonAndSize(view, options, scale9);
}

palo2d::Node* ScrollViewReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const ScrollViewOptionsTable*>(table);
    // The name is read straight from the table because it decides the class, before there is a
    // view to apply options to.
    const NodeOptionsTable* common = options ? options->commonOptions() : nullptr;
    // A table without a name counts as an unnamed view: a plain one.
    const char* name = common && common->name() ? common->name()->c_str() : "";
    ScrollView* view = isExtendedScrollViewName(name) ? palo2d::ui::UIScrollViewExtended::create() : ScrollView::create();
    if (view) applyOptions(view, table);
    return view;
}

void ScrollViewReader::applyScrollJson(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object, float defaultDirection) {
    // The qualified call bypasses virtual dispatch; an unqualified one would reach
    // applyJsonProperties and loop back here.
    LayoutReader::applyJsonProperties(widget, object);
    auto* view = dynamic_cast<ScrollView*>(widget);
    if (!view) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    // These sizes are used as stored, without the scene scale that applyOptions multiplies in.
    view->setInnerContainerSize(palo2d::Size(json->getFloatValue(object, "innerWidth", 200), json->getFloatValue(object, "innerHeight", 200)));
    view->setDirection(static_cast<ScrollView::Direction>(static_cast<int>(json->getFloatValue(object, "direction", defaultDirection))));
    view->setBounceEnabled(json->getBoolValue(object, "bounceEnable", false));
    WidgetReader::applyJsonColorProperties(widget, object);
}

void ScrollViewReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    applyScrollJson(widget, object, 1.0f);
}

void ScrollViewReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                                 const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    LayoutReader::applyBinaryJsonProperties(widget, loader, node);
    auto* view = dynamic_cast<ScrollView*>(widget);
    if (!view) return;
    // Width and height arrive as separate keys in either order, while the view takes them
    // together, so they are collected and set once after the loop. With innerHeight "480" alone
    // the view gets 200 by 480.
    float width = 200, height = 200;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (!key) continue;
        // Applied as soon as it is met: the last of repeated keys stands, and without the key the
        // view keeps its direction, where the legacy JSON path sets a default.
        if (!std::strcmp(key, "direction")) view->setDirection(static_cast<ScrollView::Direction>(textToInt(value)));
        else if (!std::strcmp(key, "innerWidth")) width = textToFloat(value);
        else if (!std::strcmp(key, "innerHeight")) height = textToFloat(value);
        else if (!std::strcmp(key, "bounceEnable")) view->setBounceEnabled(textToBool(value));
    }
    view->setInnerContainerSize(palo2d::Size(width, height));
}

} // namespace palostudio
