#pragma once
// What the widget readers share: the scene scale of binary tables, the loading of an image
// reference of a binary table (only ever as a sprite frame already in the frame cache), the design
// form of a resource reference, and the sprite-sheet list that the design conversion fills.
#include "palo/loader/SceneFile_generated.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Widget.h"
#include "runtime/kelvstl/containers.h"

namespace tinyxml2 {
class XMLElement;
}

namespace palostudio {

class BinaryJsonLoader;
struct BinaryJsonNode;

// The director's factor for sizes, cap insets and font sizes of binary tables; 1 without one.
inline float sceneScale() {
    const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    return director ? director->getSceneScale() : 1.0f;
}

// A binary table's image reference: loaded through the widget's load operation only when the
// frame cache holds a frame of that name, whatever resource type the table says, since the loader
// loads a scene's sprite sheets before it builds the scene; otherwise the widget keeps its image.
template <typename Load>
void resolveResourceData(const scenefile::ResourceDataTable* data, Load load) {
    const kelvstl::string path = data && data->path() ? kelvstl::string(data->path()->c_str()) : kelvstl::string();
    if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(path)) {
        load(path, palo2d::ui::Widget::TextureResType::PLIST);
    }
}

// A design "Type" text: "Normal" and "Default" are plain files (0), anything else a frame (1).
int resourceTypeFromDesignType(const char* type);

// The sheet list the design conversion of one file collects, or null outside a conversion.
void setConverterSheetList(kelvstl::vector<kelvstl::string>* sheets);
kelvstl::vector<kelvstl::string>* converterSheetList();

// A design resource element read: "Path", "Plist" and (when the reader reads it) "Type". A
// sprite-frame reference adds its plist to the conversion's sheet list when listed is asked for.
struct DesignResource {
    kelvstl::string path;
    kelvstl::string plist;
    int type = 0;
};
DesignResource readDesignResource(const tinyxml2::XMLElement* element, bool readsType, bool listsSheet);
uint32_t buildDesignResource(flatbuffers::FlatBufferBuilder* builder, const DesignResource& resource);

// A binary JSON reference node: its path, plist and type children. False when it has fewer than
// three children; otherwise the type and the loadable name.
bool binaryResource(const BinaryJsonLoader* loader, const BinaryJsonNode& node, int* type, kelvstl::string* name);

inline palo2d::ui::Widget::TextureResType textureType(int type) {
    return type == 1 ? palo2d::ui::Widget::TextureResType::PLIST : palo2d::ui::Widget::TextureResType::LOCAL;
}

// The colour records of binary tables as colours.
inline palo2d::Color3B color3(const scenefile::FlatColor& color) { return palo2d::Color3B(color.r(), color.g(), color.b()); }
inline palo2d::Color4B color4(const scenefile::FlatColor& color) {
    return palo2d::Color4B(color.r(), color.g(), color.b(), color.a());
}

// The common options of a reader's table, verified as the widget reader's when present.
bool verifyCommonOptions(flatbuffers::Verifier& verifier, const scenefile::NodeOptionsTable* options);

// The readers and the widget classes they create, registered with the object factory. The
// application calls it once at start-up; later calls change nothing.
void registerSceneReaders();

} // namespace palostudio
