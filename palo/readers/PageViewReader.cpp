/*
 * Builds the options table of a page view from design XML or from ready values, checks it, and
 * applies it to a layout. On the way in, LayoutDesignValues gathers the element's attributes and
 * children, and createPageViewOptions writes them out. On the way back createNodeFromOptions makes
 * the view, and applyOptions runs two shared layout steps, the first of which yields a value the
 * second needs.
 */
#include "palo/readers/PageViewReader.h"

#include "palo/readers/LayoutSteps.h"
#include "palo/widgets/PageView.h"

#include <new>

namespace palostudio {

using namespace scenefile;

PageViewReader* PageViewReader::getInstance() {
    // Made once; a failed allocation gives null, which later calls return as well.
    static PageViewReader* const instance = new (std::nothrow) PageViewReader();
    return instance;
}

// Hides the function of the same name inherited from LayoutReader. Without it, the registry entry
// for "PageViewReader" would resolve to the inherited one and hand out a layout reader.
palo2d::Ref* PageViewReader::createInstance() { return getInstance(); }

uint32_t createPageViewOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions, uint32_t backGroundImageData,
                               bool clipAble, const FlatColor* bgColor, const FlatColor* bgStartColor, const FlatColor* bgEndColor,
                               int colorType, uint8_t bgColorOpacity, const FlatColorVector* colorVector,
                               const FlatCapInsets* capInsets, const FlatSize* scale9Size, bool backGroundScale9Enable) {
    // The table opens here, so the common options and the image resource must already be finished;
    // only their offsets are passed in.
    PageViewOptionsTableBuilder table(*builder);
    // The order of the add calls decides where the fields lie in the buffer, so changing it
    // changes the bytes. The struct arguments are copied into the table and may be the caller's
    // locals.
    table.add_scale9Size(scale9Size);
    table.add_capInsets(capInsets);
    table.add_colorVector(colorVector);
    table.add_colorType(colorType);
    table.add_bgEndColor(bgEndColor);
    table.add_bgStartColor(bgStartColor);
    table.add_bgColor(bgColor);
    // An offset of 0 stands for "not there": the field is left out, and a reader of the table gets
    // null.
    if (backGroundImageData) table.add_backGroundImageData(flatbuffers::Offset<ResourceDataTable>(backGroundImageData));
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    table.add_backGroundScale9Enable(backGroundScale9Enable);
    table.add_bgColorOpacity(bgColorOpacity);
    table.add_clipAble(clipAble);
    return table.Finish().o;
}

uint32_t PageViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // Writes a complete table of its own, so it has to run before createPageViewOptions opens one.
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    LayoutDesignValues values;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        values.readAttribute(attribute->Name(), attribute->Value(), false);
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        values.readChild(child);
    }
    // Also written ahead of the page view's table, for the same reason.
    const uint32_t resource = buildDesignResource(builder, values.image);
    // These locals only need to outlive the call below, which copies them.
    const FlatColor solid = values.colour(0), start = values.colour(1), end = values.colour(2);
    const FlatColorVector colorVector(values.vector[0], values.vector[1]);
    const FlatCapInsets capInsets(values.insets[0], values.insets[1], values.insets[2], values.insets[3]);
    const FlatSize scale9Size(values.size[0], values.size[1]);
    return createPageViewOptions(builder, common, resource, values.clipAble, &solid, &start, &end, values.colorType,
                                 values.opacity, &colorVector, &capInsets, &scale9Size, values.scale9);
}

bool PageViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const PageViewOptionsTable*>(table);
    // Verify must succeed before commonOptions() may follow its offset.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->commonOptions());
}

void PageViewReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    // The cast asks for a layout, not a page view, so any layout can take these settings; other
    // nodes are left alone.
    auto* layout = dynamic_cast<palo2d::ui::Layout*>(node);
    const auto* options = reinterpret_cast<const PageViewOptionsTable*>(table);
    if (!layout || !options) return;
    // The background comes first, because its scale-9 result is an argument of the size step.
    const bool scale9 = applyLayoutBackground(layout, options);
    applyLayoutCommonAndSize(layout, options, scale9);
}

palo2d::Node* PageViewReader::createNodeFromOptions(const flatbuffers::Table* options) {
    palo2d::ui::PageView* view = palo2d::ui::PageView::create();
    if (view) applyOptions(view, options);
    return view;
}

} // namespace palostudio
