/*
 * Writes the settings of a list view from design XML into a binary table, and sets up a ListView
 * from that table, a JSON object or binary JSON nodes. On the XML path buildOptionsFromXml gathers
 * the values and createListViewOptions writes them; verifyOptions checks such a table, and
 * createNodeFromOptions makes a list and hands it to applyOptions. Both JSON paths run the scroll
 * view's handling first and then set the list's own keys. The class adds no fields of its own.
 */
#include "palo/readers/ListViewReader.h"

#include "palo/readers/LayoutSteps.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/ListView.h"

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::ListView;
using palo2d::ui::ScrollView;

namespace {

// Turns an absent string into an empty one, since strcmp must not get null. The pointer leads into
// the table's buffer and is good only while that buffer lives.
const char* ListTextOf(const flatbuffers::String* text) { return text ? text->c_str() : ""; }

// The direction and gravity the design texts name; texts not listed set nothing.
void ApplyListTexts(ListView* list, const char* direction, const char* horizontal, const char* vertical) {
    // The direction decides which alignment text counts. With "Vertical" and "Align_Right" the
    // list becomes vertical with gravity RIGHT, and the vertical text is not looked at.
    if (!std::strcmp(direction, "Vertical")) {
        list->setDirection(ScrollView::Direction::VERTICAL);
        if (!*horizontal) list->setGravity(ListView::Gravity::LEFT);
        else if (!std::strcmp(horizontal, "Align_Right")) list->setGravity(ListView::Gravity::RIGHT);
        else if (!std::strcmp(horizontal, "Align_HorizontalCenter")) list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    } else if (!*direction) {
        list->setDirection(ScrollView::Direction::HORIZONTAL);
        if (!*vertical) list->setGravity(ListView::Gravity::TOP);
        else if (!std::strcmp(vertical, "Align_Bottom")) list->setGravity(ListView::Gravity::BOTTOM);
        else if (!std::strcmp(vertical, "Align_VerticalCenter")) list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    }
}

} // namespace

ListViewReader* ListViewReader::getInstance() {
    // Initialised once, even when several threads arrive together. If the allocation fails, the
    // null is kept and every later call returns it.
    static ListViewReader* const instance = new (std::nothrow) ListViewReader();
    return instance;
}

palo2d::Ref* ListViewReader::createInstance() { return getInstance(); }

// The offsets must already be finished in this same builder, because FlatBuffers cannot write a
// string or a table while another table is open. The structs are copied into the table, so their
// pointers need to last only for this call.
uint32_t createListViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                               bool clipAble, const FlatColor* bgColor, const FlatColor* bgStartColor, const FlatColor* bgEndColor,
                               int colorType, uint8_t bgColorOpacity, const FlatColorVector* colorVector,
                               const FlatCapInsets* capInsets, const FlatSize* scale9Size, bool backGroundScale9Enable,
                               const FlatSize* innerSize, int direction, bool bounceEnabled, int itemMargin,
                               uint32_t directionType, uint32_t horizontalType, uint32_t verticalType) {
    using Text = flatbuffers::Offset<flatbuffers::String>;
    ListViewOptionsTableBuilder table(*builder);
    if (verticalType) table.add_verticalType(Text(verticalType));
    if (horizontalType) table.add_horizontalType(Text(horizontalType));
    if (directionType) table.add_directionType(Text(directionType));
    table.add_itemMargin(itemMargin);
    table.add_direction(direction);
    table.add_innerSize(innerSize);
    table.add_scale9Size(scale9Size);
    table.add_capInsets(capInsets);
    table.add_colorVector(colorVector);
    table.add_colorType(colorType);
    table.add_bgEndColor(bgEndColor);
    table.add_bgStartColor(bgStartColor);
    table.add_bgColor(bgColor);
    if (backGroundImageData) table.add_backGroundImageData(flatbuffers::Offset<ResourceDataTable>(backGroundImageData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    // The one-byte fields are added after the wider ones, which keeps alignment padding low. The
    // order has no effect on reading, as fields are found through the table's vtable.
    table.add_bounceEnabled(bounceEnabled);
    table.add_backGroundScale9Enable(backGroundScale9Enable);
    table.add_bgColorOpacity(bgColorOpacity);
    table.add_clipAble(clipAble);
    return table.Finish().o;
}

uint32_t ListViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // The shared widget options become a finished table of their own before the list's table is
    // opened; only the offset is kept.
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    LayoutDesignValues values;
    // Used when there is no InnerNodeSize child; such a child replaces both numbers.
    float inner[2] = {200, 300};
    bool bounce = false;
    int margin = 0;
    kelvstl::string directionType, horizontalType, verticalType;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        // The shared layout values get the first look at an attribute, and one they accept is not
        // tested against the list's keys.
        if (values.readAttribute(key, value, false)) continue;
        if (!std::strcmp(key, "IsBounceEnabled")) bounce = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "ItemMargin")) margin = scenetext::ToInt(value);
        else if (!std::strcmp(key, "DirectionType")) directionType = value;
        else if (!std::strcmp(key, "HorizontalType")) horizontalType = value;
        else if (!std::strcmp(key, "VerticalType")) verticalType = value;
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
    // These strings must be written before createListViewOptions opens its table. An empty text
    // still gets a non-zero offset, so its field is present in the table.
    const uint32_t direction = builder->CreateString(directionType.c_str(), directionType.size()).o;
    const uint32_t horizontal = builder->CreateString(horizontalType.c_str(), horizontalType.size()).o;
    const uint32_t vertical = builder->CreateString(verticalType.c_str(), verticalType.size()).o;
    const FlatColor solid = values.colour(0), start = values.colour(1), end = values.colour(2);
    const FlatColorVector colorVector(values.vector[0], values.vector[1]);
    const FlatCapInsets capInsets(values.insets[0], values.insets[1], values.insets[2], values.insets[3]);
    const FlatSize scale9Size(values.size[0], values.size[1]);
    const FlatSize innerSize(inner[0], inner[1]);
    // The numeric direction is written as 0; the list's direction travels in the directionType
    // text. The addresses of the local structs stay valid because the table is finished before
    // this function returns.
    return createListViewOptions(builder, common, resource, values.clipAble, &solid, &start, &end, values.colorType, values.opacity,
                                 &colorVector, &capInsets, &scale9Size, values.scale9, &innerSize, 0, bounce, margin, direction,
                                 horizontal, vertical);
}

bool ListViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ListViewOptionsTable*>(table);
    // The order matters: commonOptions() follows an offset inside the table, which may be done
    // only after Verify has checked the table against the buffer's bounds.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void ListViewReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* list = dynamic_cast<ListView*>(node);
    const auto* options = reinterpret_cast<const ListViewOptionsTable*>(table);
    if (!list || !options) return;
    // The result is kept because the last step, which sets the common options and the size, needs
    // it.
    const bool scale9 = applyLayoutBackground(list, options);
    // With a stored 200 by 300 and a sceneScale() of 2, the inner container becomes 400 by 600.
    // Without the field the inner size is not set here.
    if (const FlatSize* inner = options->innerSize()) {
        list->setInnerContainerSize(palo2d::Size(inner->width() * sceneScale(), inner->height() * sceneScale()));
    }
    list->setBounceEnabled(options->bounceEnabled());
    // A missing text counts as the empty one, as the conversion writes it.
    ApplyListTexts(list, ListTextOf(options->directionType()), ListTextOf(options->horizontalType()),
                   ListTextOf(options->verticalType()));
    list->setItemsMargin(static_cast<float>(options->itemMargin()));
    applyLayoutCommonAndSize(list, options, scale9);
}

palo2d::Node* ListViewReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ListView* list = ListView::create();
    // With null options applyOptions returns at once, and the caller gets the list as create()
    // made it.
    if (list) applyOptions(list, options);
    return list;
}

void ListViewReader::applyJsonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& object) {
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    // A list without "direction" is horizontal in every form; the scroll keys are applied with
    // the list's own default so that the list is never turned vertical on the way there.
    applyScrollJson(widget, object, 2.0f);
    auto* list = dynamic_cast<ListView*>(widget);
    if (!list) return;
    // Both values are set even when the object lacks the keys: gravity then becomes 3 and the
    // margin 0.
    list->setGravity(static_cast<ListView::Gravity>(json->getIntValue(object, "gravity", 3)));
    list->setItemsMargin(json->getFloatValue(object, "itemMargin", 0));
}

void ListViewReader::applyBinaryJsonProperties(palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                               const BinaryJsonNode* node) {
    if (!widget || !loader || !node) return;
    // The base handles the same node first. The loop below then goes through the children for the
    // list's keys, so a "direction" set here has the last word.
    ScrollViewReader::applyBinaryJsonProperties(widget, loader, node);
    auto* list = dynamic_cast<ListView*>(widget);
    if (!list) return;
    const int count = node->getChildCount();
    const BinaryJsonNode* children = node->getChildArray(loader);
    for (int i = 0; children && i < count; ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        // A child without a name cannot be compared. A key that does not occur sets nothing in
        // this loop, unlike in applyJsonProperties, which falls back to defaults.
        if (!key) continue;
        if (!std::strcmp(key, "direction")) list->setDirection(static_cast<ScrollView::Direction>(textToInt(value)));
        else if (!std::strcmp(key, "gravity")) list->setGravity(static_cast<ListView::Gravity>(textToInt(value)));
        else if (!std::strcmp(key, "itemMargin")) list->setItemsMargin(textToFloat(value));
    }
}

} // namespace palostudio
