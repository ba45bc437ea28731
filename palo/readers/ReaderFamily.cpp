/*
 * Holds what the scene readers share: reading and writing resource references, checking common
 * options, and the registration that makes readers and widgets available by name. A resource goes
 * from an XML element through readDesignResource into a DesignResource, which buildDesignResource
 * writes to the buffer. On the way the plist may also be noted in a list that a converter
 * supplies. registerSceneReaders has to run before a reader or widget listed here can be found by
 * its name.
 */
#include "palo/readers/ReaderFamily.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/WidgetReader.h"
#include "palo/readers/ButtonReader.h"
#include "palo/readers/ImageViewReader.h"
#include "palo/readers/LayoutReader.h"
#include "palo/readers/SliderReader.h"
#include "palo/readers/ComAudioReader.h"
#include "palo/readers/Node3DReader.h"
#include "palo/readers/NodeKindReaders.h"
#include "palo/readers/Scene3DReaders.h"
#include "palo/readers/Sprite3DReader.h"
#include "palo/readers/SpriteReader.h"
#include "palo/readers/TabControlReader.h"
#include "palo/readers/TextReader.h"
// Container and input widget readers.
#include "palo/readers/CheckBoxReader.h"
#include "palo/readers/LabelReaders.h"
#include "palo/readers/ListViewReader.h"
#include "palo/readers/LoadingBarReader.h"
#include "palo/readers/PageViewReader.h"
#include "palo/readers/ScrollViewReader.h"
#include "palo/readers/TextFieldReader.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/TextAtlas.h"
#include "palo/widgets/TextField.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/TabControl.h"
#include "palo/widgets/Text.h"

#include <tinyxml2.h>

#include <cstring>

namespace palostudio {

namespace {

// Borrowed, not owned: the caller of setConverterSheetList keeps the list alive until it sets
// another or null. While this is null, no sheets are noted.
kelvstl::vector<kelvstl::string>* gConverterSheets = nullptr;

// Container and input widgets.
palo2d::Ref* CreateScrollViewWidget() { return palo2d::ui::ScrollView::create(); }
// These wrappers are needed because a pointer to a function returning ListView* does not convert
// to one returning Ref*, even though the returned pointer itself does. They return null when
// create() does.
palo2d::Ref* CreateListViewWidget() { return palo2d::ui::ListView::create(); }
palo2d::Ref* CreatePageViewWidget() { return palo2d::ui::PageView::create(); }
palo2d::Ref* CreateCheckBoxWidget() { return palo2d::ui::CheckBox::create(); }
palo2d::Ref* CreateLoadingBarWidget() { return palo2d::ui::LoadingBar::create(); }
palo2d::Ref* CreateTextFieldWidget() { return palo2d::ui::TextField::create(); }
palo2d::Ref* CreateTextBMFontWidget() { return palo2d::ui::TextBMFont::create(); }
palo2d::Ref* CreateTextAtlasWidget() { return palo2d::ui::TextAtlas::create(); }

// The same kind of wrapper for the basic widgets; each call makes a new widget, unlike the
// readers' createInstance, which returns a shared object.
palo2d::Ref* CreateButtonWidget() { return palo2d::ui::Button::create(); }
palo2d::Ref* CreateTextWidget() { return palo2d::ui::Text::create(); }
palo2d::Ref* CreateImageViewWidget() { return palo2d::ui::ImageView::create(); }
palo2d::Ref* CreateLayoutWidget() { return palo2d::ui::Layout::create(); }
palo2d::Ref* CreateSliderWidget() { return palo2d::ui::Slider::create(); }
palo2d::Ref* CreateTabControlWidget() { return palo2d::ui::TabControl::create(); }

} // namespace

// Gives 0 for exactly "Normal" or "Default" and 1 for anything else. Null gives 1, and so does
// "normal", since the comparison minds the case.
int resourceTypeFromDesignType(const char* type) {
    return type && (!std::strcmp(type, "Normal") || !std::strcmp(type, "Default")) ? 0 : 1;
}

// Keeps the pointer, not a copy, so later finds appear directly in the caller's list. Passing null
// ends the noting.
void setConverterSheetList(kelvstl::vector<kelvstl::string>* sheets) { gConverterSheets = sheets; }

kelvstl::vector<kelvstl::string>* converterSheetList() { return gConverterSheets; }

// Reads the attributes in whatever order they come; unknown ones are skipped, and a null element
// gives a default DesignResource. Without readsType a "Type" attribute is ignored and the type
// keeps its default.
DesignResource readDesignResource(const tinyxml2::XMLElement* element, bool readsType, bool listsSheet) {
    DesignResource resource;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        if (!std::strcmp(key, "Path")) resource.path = attribute->Value();
        else if (!std::strcmp(key, "Plist")) resource.plist = attribute->Value();
        else if (readsType && !std::strcmp(key, "Type")) resource.type = resourceTypeFromDesignType(attribute->Value());
    }
    // Tested after the loop, because type and plist may come in either order. With a list set and
    // both flags true, Type="Normal" adds nothing, while a type text such as "Other" gives 1 and
    // adds the plist. Repeated plists are added again, and an empty one is added too.
    if (listsSheet && resource.type == 1 && gConverterSheets) gConverterSheets->push_back(resource.plist);
    return resource;
}

uint32_t buildDesignResource(flatbuffers::FlatBufferBuilder* builder, const DesignResource& resource) {
    // The strings are written before the table that refers to them, as FlatBuffers requires. Empty
    // ones are written as well, so both fields are present in the table.
    const auto path = builder->CreateString(resource.path.c_str(), resource.path.size());
    const auto plist = builder->CreateString(resource.plist.c_str(), resource.plist.size());
    return scenefile::CreateResourceDataTable(*builder, path, plist, resource.type).o;
}

// Reads a resource from a node of the binary JSON form. The two outputs are written only when the
// result is true; on false the caller's values stay as they were.
bool binaryResource(const BinaryJsonLoader* loader, const BinaryJsonNode& node, int* type, kelvstl::string* name) {
    const BinaryJsonNode* children = node.getChildArray(loader);
    // The type is taken from the third child, so a node with fewer than three has no usable
    // resource.
    if (!children || node.getChildCount() < 3) return false;
    // The type is stored as text: "1" becomes 1, while a missing value or text that does not start
    // with a number becomes 0. The type is settled first because the path lookup takes it as an
    // argument.
    const char* typeText = children[2].getValue(loader);
    *type = typeText ? std::atoi(typeText) : 0;
    *name = WidgetReader::getResourcePathFromBinary(loader, node, *type);
    // True says that the node has the expected shape, not that the name is filled or that such a
    // file exists.
    return true;
}

// Absent common options are valid, as the field is optional; present ones go through the node
// reader's check.
bool verifyCommonOptions(flatbuffers::Verifier& verifier, const scenefile::NodeOptionsTable* options) {
    return !options || NodeReader::verifyNodeOptions(verifier, options, true);
}

// The records are a static local, so they are constructed on the first call and later calls add
// nothing. Constructing a record is what registers it; the array itself is not read afterwards,
// hence the cast to void. Many kinds have two names: "ButtonReader" answers the shared reader,
// while "Button" makes a new widget. The names are lookup keys and must stay exactly as the scene
// data and the loader spell them. A new reader or widget needs its own entry here to be found by
// name.
void registerSceneReaders() {
    using TypeEntry = palo2d::ObjectFactory::TypeEntry;
    // Records made at the first call; the registry keeps copies of its own. Static registration
    // objects of a static library would be dropped by the linker, hence the explicit call.
    static const TypeEntry readers[] = {
        // Container and input widgets.
        TypeEntry("ScrollViewReader", &ScrollViewReader::createInstance),
        TypeEntry("ListViewReader", &ListViewReader::createInstance),
        TypeEntry("PageViewReader", &PageViewReader::createInstance),
        TypeEntry("CheckBoxReader", &CheckBoxReader::createInstance),
        TypeEntry("LoadingBarReader", &LoadingBarReader::createInstance),
        TypeEntry("ScrollView", &CreateScrollViewWidget),
        TypeEntry("ListView", &CreateListViewWidget),
        TypeEntry("PageView", &CreatePageViewWidget),
        TypeEntry("CheckBox", &CreateCheckBoxWidget),
        TypeEntry("LoadingBar", &CreateLoadingBarWidget),
        TypeEntry("TextFieldReader", &TextFieldReader::createInstance),
        TypeEntry("TextField", &CreateTextFieldWidget),
        TypeEntry("TextBMFontReader", &TextBMFontReader::createInstance),
        TypeEntry("TextAtlasReader", &TextAtlasReader::createInstance),
        TypeEntry("TextBMFont", &CreateTextBMFontWidget),
        TypeEntry("TextAtlas", &CreateTextAtlasWidget),
        TypeEntry("ButtonReader", &ButtonReader::createInstance),
        TypeEntry("ImageViewReader", &ImageViewReader::createInstance),
        TypeEntry("LayoutReader", &LayoutReader::createInstance),
        TypeEntry("TextReader", &TextReader::createInstance),
        TypeEntry("SpriteReader", &SpriteReader::createInstance),
        TypeEntry("Sprite3DReader", &Sprite3DReader::createInstance),
        TypeEntry("Sprite3D", &createSceneSprite3D),
        TypeEntry("Node3DReader", &Node3DReader::createInstance),
        TypeEntry("GameNode3DReader", &GameNode3DReader::createInstance),
        TypeEntry("UserCameraReader", &UserCameraReader::createInstance),
        TypeEntry("Light3DReader", &Light3DReader::createInstance),
        TypeEntry("ParticleReader", &ParticleReader::createInstance),
        TypeEntry("GameMapReader", &GameMapReader::createInstance),
        TypeEntry("ArmatureNodeReader", &ArmatureNodeReader::createInstance),
        TypeEntry("ComAudioReader", &ComAudioReader::createInstance),
        TypeEntry("SliderReader", &SliderReader::createInstance),
        TypeEntry("TabControlReader", &TabControlReader::createInstance),
        TypeEntry("Button", &CreateButtonWidget),
        TypeEntry("Text", &CreateTextWidget),
        TypeEntry("ImageView", &CreateImageViewWidget),
        TypeEntry("Layout", &CreateLayoutWidget),
        TypeEntry("Slider", &CreateSliderWidget),
        TypeEntry("TabControl", &CreateTabControlWidget),
    };
    (void)readers;
}

} // namespace palostudio
