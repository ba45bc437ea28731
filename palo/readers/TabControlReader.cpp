/*
 * Converts tab controls between design XML, flatbuffer tables and live widgets, with one reader
 * for the control, one for its headers and a helper for a single tab. On the way in, the control
 * walks its tab elements, and the helper turns each into a header table plus a panel tree made by
 * the shared scene converter. On the way out, the control creates each header and panel from its
 * table and inserts the pair as a tab. Verification follows the same nesting and has to come
 * before applying, which reads the tables unchecked. For headers and controls alike, the widget's
 * own options are applied first and the common ones afterwards, by the create method.
 */
#include "palo/readers/TabControlReader.h"

#include "palo/loader/CSLoader.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/WidgetReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/readers/SceneXmlConverter.h"
#include "palo/runtime/FileUtils.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/TabControl.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>
#include <vector>

namespace palostudio {

using namespace scenefile;
using palo2d::ui::TabControl;
using palo2d::ui::TabHeader;

namespace {

// The header's five images: design element names, in table order (fields 5 to 9).
const char* const kTabHeaderImages[5] = {"NormalBackFileData", "PressedBackFileData", "DisableBackFileData",
                                         "NodeNormalFileData", "NodeDisableFileData"};

} // namespace

// --- Tab header -----------------------------------------------------------------------------

TabHeaderReader* TabHeaderReader::getInstance() {
    static TabHeaderReader* const instance = new (std::nothrow) TabHeaderReader();
    return instance;
}

uint32_t TabHeaderReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // The common options are written to the buffer at once and only their offset is kept, because
    // the header's table cannot be open while another table is built.
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // Size 12, an empty title and white text are what an element without these settings gets.
    int fontSize = 12;
    kelvstl::string title;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), "FontSize")) fontSize = scenetext::ToInt(attribute->Value());
        else if (!std::strcmp(attribute->Name(), "TitleText")) title = attribute->Value();
    }
    FlatColor color(255, 255, 255, 255);
    DesignResource font;
    DesignResource images[5];
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (!std::strcmp(name, "TextColor")) {
            // Held to a byte: a red of 300 is full red, not the 44 its low bits would give.
            const char* red = child->Attribute("R");
            const char* green = child->Attribute("G");
            const char* blue = child->Attribute("B");
            // A missing channel counts as full, so an element with only R="10" gives 10, 255, 255.
            // Alpha is fixed at 255 and no alpha attribute is read.
            color = FlatColor(255, red ? scenetext::ToByte(red) : 255, green ? scenetext::ToByte(green) : 255,
                              blue ? scenetext::ToByte(blue) : 255);
        } else if (!std::strcmp(name, "FontResource")) {
            font = readDesignResource(child, true, false);
        } else {
            // The position of the matching name is also the slot in images, and a repeated element
            // replaces the earlier one. Names that match none of the five are ignored.
            for (int i = 0; i < 5; ++i) {
                if (!std::strcmp(name, kTabHeaderImages[i])) images[i] = readDesignResource(child, true, true);
            }
        }
    }
    // Font, images and title are all written before the table builder below starts, as FlatBuffers
    // does not allow strings or tables to be created while a table is open.
    const uint32_t fontOffset = buildDesignResource(builder, font);
    uint32_t imageOffsets[5];
    for (int i = 0; i < 5; ++i) imageOffsets[i] = buildDesignResource(builder, images[i]);
    const auto titleText = builder->CreateString(title.c_str(), title.size());
    TabHeaderOptionsTableBuilder table(*builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_fontRes(flatbuffers::Offset<ResourceDataTable>(fontOffset));
    table.add_fontSize(fontSize);
    table.add_titleText(titleText);
    table.add_textColor(&color);
    // The slots follow the order of kTabHeaderImages, so slot 3, "NodeNormalFileData", lands in
    // the cross image field. Reordering the names without these lines would put images in the
    // wrong fields.
    table.add_normalBackFile(flatbuffers::Offset<ResourceDataTable>(imageOffsets[0]));
    table.add_pressBackFile(flatbuffers::Offset<ResourceDataTable>(imageOffsets[1]));
    table.add_disableBackFile(flatbuffers::Offset<ResourceDataTable>(imageOffsets[2]));
    table.add_crossNormalFile(flatbuffers::Offset<ResourceDataTable>(imageOffsets[3]));
    table.add_crossDisableFile(flatbuffers::Offset<ResourceDataTable>(imageOffsets[4]));
    return table.Finish().o;
}

bool TabHeaderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TabHeaderOptionsTable*>(table);
    // The order matters: the table's own check has to succeed before nodeOptions() may follow its
    // offset. A null table fails.
    return options && options->Verify(verifier) && verifyCommonOptions(verifier, options->nodeOptions());
}

// Sets only what is particular to a header. The common widget options are left to
// createNodeFromOptions, so a caller using this method directly has to apply them itself.
void TabHeaderReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* header = dynamic_cast<TabHeader*>(node);
    const auto* options = reinterpret_cast<const TabHeaderOptionsTable*>(table);
    if (!header || !options) return;
    header->setTitleFontSize(static_cast<float>(options->fontSize()));
    header->setTitleText(options->titleText() ? options->titleText()->c_str() : "");
    if (const FlatColor* color = options->textColor()) header->setTitleColor(color4(*color));
    const ResourceDataTable* font = options->fontRes();
    // A missing font table or path gives an empty name, which fails the first test below and
    // leaves the header's font unchanged.
    const kelvstl::string fontPath = font && font->path() ? kelvstl::string(font->path()->c_str()) : kelvstl::string();
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    // A font name from a scene file is outside data: only names inside the asset roots are opened.
    if (!fontPath.empty() && files && palo2d::FileUtils::isConfinedName(fontPath) && files->isFileExist(fontPath)) {
        header->setTitleFontName(fontPath);
    }
    // Each of the five callbacks passes the resolved name and its texture kind to the setter for
    // that one image. They hold the header as a plain pointer, so it has to be alive whenever they
    // run.
    resolveResourceData(options->normalBackFile(), [header](const kelvstl::string& name, TabHeader::TextureResType type) {
        header->loadTextureBackGround(name, type);
    });
    resolveResourceData(options->pressBackFile(), [header](const kelvstl::string& name, TabHeader::TextureResType type) {
        header->loadTextureBackGroundSelected(name, type);
    });
    resolveResourceData(options->crossNormalFile(), [header](const kelvstl::string& name, TabHeader::TextureResType type) {
        header->loadTextureFrontCross(name, type);
    });
    resolveResourceData(options->disableBackFile(), [header](const kelvstl::string& name, TabHeader::TextureResType type) {
        header->loadTextureBackGroundDisabled(name, type);
    });
    resolveResourceData(options->crossDisableFile(), [header](const kelvstl::string& name, TabHeader::TextureResType type) {
        header->loadTextureFrontCrossDisabled(name, type);
    });
}

palo2d::Node* TabHeaderReader::createNodeFromOptions(const flatbuffers::Table* table) {
    TabHeader* header = TabHeader::create();
    if (!header) return nullptr;
    // The header's own settings go in before the common ones, so where both touch the same
    // property the common value is the one that stays. With a null table neither step does
    // anything.
    applyOptions(header, table);
    const auto* options = reinterpret_cast<const TabHeaderOptionsTable*>(table);
    if (options) WidgetReader::getInstance()->applyOptions(header, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
    return header;
}

// --- Tab item -------------------------------------------------------------------------------

uint32_t TabItemReader::buildTabItemFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // Zero means that no header was found, and the field is then left out. If there are several
    // Header children, each is written to the buffer but only the last offset is used.
    uint32_t header = 0;
    const tinyxml2::XMLElement* container = nullptr;
    const tinyxml2::XMLElement* children = nullptr;
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (!std::strcmp(child->Name(), "Header")) header = TabHeaderReader::getInstance()->buildOptionsFromXml(child, builder);
        else if (!std::strcmp(child->Name(), "Container")) container = child;
        else if (!std::strcmp(child->Name(), "Children")) children = child;
    }
    // The document stays as it is: the panel is converted from a copy with the tab's children
    // moved to its end. An item without a panel gets an empty one.
    tinyxml2::XMLDocument scratch;
    // A tinyxml2 node belongs to the document that allocated it and cannot be inserted into
    // another, so both the panel and the children are cloned into scratch. Scratch frees them when
    // this function returns, so no pointer to the panel may be kept.
    tinyxml2::XMLNode* panel = container ? container->DeepClone(&scratch) : scratch.NewElement("Container");
    scratch.InsertEndChild(panel);
    if (children) panel->InsertEndChild(children->DeepClone(&scratch));
    SceneXmlConverter* converter = SceneXmlConverter::getInstance();
    // The panel goes into the buffer the item is written into, whatever the converter was given.
    flatbuffers::FlatBufferBuilder* const converterBuilder = converter->builder;
    // The converter is a shared instance and its builder is part of its state. Offsets mean
    // something only within one buffer, so the tree has to be written to the same builder as the
    // item that will refer to it.
    converter->builder = builder;
    const uint32_t tree = converter->buildNodeTree(panel->ToElement(), "PanelObjectData");
    // Put back before returning, so that a conversion already under way carries on writing to its
    // own buffer.
    converter->builder = converterBuilder;
    TabItemTableBuilder table(*builder);
    if (header) table.add_header(flatbuffers::Offset<TabHeaderOptionsTable>(header));
    table.add_container(flatbuffers::Offset<SceneNodeTree>(tree));
    return table.Finish().o;
}

// --- Tab control ----------------------------------------------------------------------------

TabControlReader* TabControlReader::getInstance() {
    static TabControlReader* const instance = new (std::nothrow) TabControlReader();
    return instance;
}

palo2d::Ref* TabControlReader::createInstance() { return getInstance(); }

uint32_t TabControlReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = WidgetReader::getInstance()->buildOptionsFromXml(element, builder);
    // Defaults for missing attributes: headers at the top, 50 wide and 20 high, no zoom, the first
    // tab selected, and texture sizes ignored.
    int place = 0;
    int headerWidth = 50;
    int headerHeight = 20;
    float zoom = 0.0f;
    int selected = 0;
    uint8_t ignoreTextureSize = 1;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "HeaderPlace")) {
            static const char* const kPlaces[] = {"TOP", "LEFT", "BOTTOM", "RIGHT"};
            // The position in the list is the number stored, so "BOTTOM" is stored as 2.
            // applyOptions casts that number to TabControl::Dock, so the order here has to agree
            // with that enum. Text that matches none of the four, including lower case, leaves the
            // place as it was.
            for (int i = 0; i < 4; ++i) {
                if (!std::strcmp(value, kPlaces[i])) place = i;
            }
        } else if (!std::strcmp(key, "HeaderWidth")) headerWidth = scenetext::ToInt(value);
        else if (!std::strcmp(key, "HeaderHeight")) headerHeight = scenetext::ToInt(value);
        else if (!std::strcmp(key, "SelectedTabZoom")) zoom = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "SelectedTabIndex")) selected = scenetext::ToInt(value);
        else if (!std::strcmp(key, "IgnoreHeaderTextureSize")) ignoreTextureSize = scenetext::IsTrue(value) ? 1 : 0;
    }
    std::vector<flatbuffers::Offset<TabItemTable>> items;
    // Only the first "Children" element is read. A control without one still gets a tab list, with
    // no entries.
    if (const tinyxml2::XMLElement* list = element ? element->FirstChildElement("Children") : nullptr) {
        for (const tinyxml2::XMLElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* type = nullptr;
            for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute && !type; attribute = attribute->Next()) {
                if (!std::strcmp(attribute->Name(), "ctype")) type = attribute->Value();
            }
            // A child without a ctype is passed over, but one with a different ctype ends the
            // list. For example, item, untyped, item, panel, item gives two tabs, because reading
            // stops at the panel.
            if (!type) continue;
            if (std::strcmp(type, "TabItemObjectData")) break;
            // Each tab, with its header and panel, is complete in the buffer before the next
            // begins; only its offset is collected here.
            items.push_back(flatbuffers::Offset<TabItemTable>(TabItemReader::buildTabItemFromXml(child, builder)));
        }
    }
    // The vector needs the finished offsets of all the tabs, and has to be finished itself before
    // the table starts.
    const auto itemList = builder->CreateVector(items);
    TabControlOptionsTableBuilder table(*builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_headerPlace(place);
    table.add_headerWidth(headerWidth);
    table.add_headerHeight(headerHeight);
    table.add_selectedTabZoom(zoom);
    table.add_selectedTabIndex(selected);
    table.add_ignoreHeaderTextureSize(ignoreTextureSize);
    table.add_tabItems(itemList);
    return table.Finish().o;
}

bool TabControlReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const TabControlOptionsTable*>(table);
    // The checks go from the outside in: the control's table, then its common options, then each
    // tab. No offset is followed before the table that holds it has been checked.
    if (!options || !options->Verify(verifier) || !verifyCommonOptions(verifier, options->nodeOptions())) return false;
    if (const auto* items = options->tabItems()) {
        for (const TabItemTable* item : *items) {
            // applyOptions uses each item without a null test and relies on this check.
            if (!item) return false;
            // A tab without a header table is valid; the header reader makes a plain header for
            // it.
            if (const TabHeaderOptionsTable* header = item->header()) {
                if (!TabHeaderReader::getInstance()->verifyOptions(verifier, reinterpret_cast<const flatbuffers::Table*>(header))) {
                    return false;
                }
            }
            if (!palo2d::CSLoader::verifyNodeTree(verifier, item->container())) return false;
        }
    }
    return true;
}

void TabControlReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* control = dynamic_cast<TabControl*>(node);
    const auto* options = reinterpret_cast<const TabControlOptionsTable*>(table);
    if (!control || !options) return;
    // The header settings are made before any tab is inserted, so the tabs join a control that
    // already has its place, sizes and zoom.
    control->ignoreHeadersTextureSize(options->ignoreHeaderTextureSize() != 0);
    const int place = options->headerPlace();
    // A place outside the four sides keeps the control's own.
    if (place >= 0 && place <= 3) control->setHeaderDockPlace(static_cast<TabControl::Dock>(place));
    control->setHeaderWidth(static_cast<float>(options->headerWidth()));
    control->setHeaderHeight(static_cast<float>(options->headerHeight()));
    control->setHeaderSelectedZoom(options->selectedTabZoom());
    if (const auto* items = options->tabItems()) {
        palo2d::CSLoader* loader = palo2d::CSLoader::getInstance();
        for (const TabItemTable* item : *items) {
            // This gives a complete header, with both its own and the common options applied. A
            // null header table still gives a header, so a tab is not lost for lack of one.
            auto* header = dynamic_cast<TabHeader*>(TabHeaderReader::getInstance()->createNodeFromOptions(
                reinterpret_cast<const flatbuffers::Table*>(item->header())));
            palo2d::Node* built = item->container() ? loader->buildNodeFromTreeWithoutCallback(item->container()) : nullptr;
            // The content of a tab has to be a Layout. A tree whose root is another kind of node
            // gives null here, just as a missing tree does.
            auto* container = dynamic_cast<palo2d::ui::Layout*>(built);
            // The tabs after a skipped one move up by one place: if the second of three is left
            // out, the third is inserted at index 1.
            if (!header || !container) continue;
            // Inserting at the current count appends, which keeps the tabs in the order of the
            // file.
            control->insertTab(control->getTabCount(), header, container);
        }
    }
    // This has to come last, since the index refers to tabs that exist only after the loop. It
    // replaces whichever selection the insertions left.
    control->setSelectTab(options->selectedTabIndex());
}

palo2d::Node* TabControlReader::createNodeFromOptions(const flatbuffers::Table* table) {
    TabControl* control = TabControl::create();
    if (!control) return nullptr;
    // As with the header, the common options follow the control's own, and here that also means
    // after all the tabs are in place. A null table gives a control with its own defaults and no
    // tabs from the file.
    applyOptions(control, table);
    const auto* options = reinterpret_cast<const TabControlOptionsTable*>(table);
    if (options) WidgetReader::getInstance()->applyOptions(control, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
    return control;
}

} // namespace palostudio
