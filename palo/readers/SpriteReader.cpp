/*
 * Carries a sprite through its two forms: a design XML element becomes a flatbuffer table, and
 * that table later becomes or updates a scene sprite. Building gathers the common options, blend
 * factors and image resource first, then writes one table that points at them. Loading runs the
 * other way, with the common options applied before the sprite's own. The table accessors follow
 * stored offsets without checking them, so a buffer from outside has to pass verification before
 * its options are applied.
 */
#include "palo/readers/SpriteReader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/Sprite.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;

SpriteReader* SpriteReader::getInstance() {
    static SpriteReader* const instance = new (std::nothrow) SpriteReader();
    return instance;
}

palo2d::Ref* SpriteReader::createInstance() { return getInstance(); }

uint32_t createSpriteOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t nodeOptions, uint32_t fileNameData,
                             int blendSource, int blendDestination) {
    const FlatBlendFunc blend(blendSource, blendDestination);
    // Starting the table must come after the strings and tables it refers to are finished, since
    // FlatBuffers cannot nest one object inside another being built. The blend struct is
    // different: it is copied inline.
    SpriteOptionsTableBuilder table(*builder);
    table.add_blendFunc(&blend);
    if (fileNameData) table.add_fileNameData(flatbuffers::Offset<ResourceDataTable>(fileNameData));
    if (nodeOptions) table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(nodeOptions));
    return table.Finish().o;
}

uint32_t SpriteReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(element, builder);
    // These factors stand when there is no BlendFunc child, and each stands alone when only its
    // own attribute is missing.
    int source = 1;
    int destination = 771;
    DesignResource file;
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (!std::strcmp(name, "BlendFunc")) {
            for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
                // Text that is not a number gives 0 here, not the default above.
                if (!std::strcmp(attribute->Name(), "Src")) source = std::atoi(attribute->Value());
                else if (!std::strcmp(attribute->Name(), "Dst")) destination = std::atoi(attribute->Value());
            }
        } else if (!std::strcmp(name, "FileData")) {
            file = readDesignResource(child, true, true);
        }
    }
    const uint32_t resource = buildDesignResource(builder, file);
    return createSpriteOptions(builder, nodeOptions, resource, source, destination);
}

bool SpriteReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const SpriteOptionsTable*>(table);
    // The sprite's own table is checked first, because only then may its nodeOptions offset be
    // followed. A table without common options is accepted.
    return options && options->Verify(verifier) &&
           (!options->nodeOptions() || NodeReader::verifyNodeOptions(verifier, options->nodeOptions(), false));
}

void SpriteReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* sprite = dynamic_cast<palo2d::Sprite*>(node);
    const auto* options = reinterpret_cast<const SpriteOptionsTable*>(table);
    if (!sprite || !options) return;
    const NodeOptionsTable* common = options->nodeOptions();
    NodeReader::getInstance()->applyOptions(sprite, reinterpret_cast<const flatbuffers::Table*>(common));

    // The frame must be in the cache already, from a sheet the scene or the game loaded; a name
    // the cache does not know leaves the sprite as it is.
    const ResourceDataTable* file = options->fileNameData();
    const kelvstl::string path = file && file->path() ? kelvstl::string(file->path()->c_str()) : kelvstl::string();
    if (palo2d::SpriteFrame* frame = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(path)) {
        sprite->setSpriteFrame(frame);
    }
    if (const FlatBlendFunc* blend = options->blendFunc()) {
        sprite->setBlendFunc(palo2d::BlendFunc{static_cast<uint32_t>(blend->src()), static_cast<uint32_t>(blend->dst())});
    }
    if (!common) return;
    if (const FlatColor* color = common->color()) {
        // Full values count as "not set" and leave the sprite alone: a stored 255, 255, 255 with
        // alpha 128 changes the opacity to 128 and never touches the colour.
        if (color->a() != 255) sprite->setOpacity(color->a());
        if (color->r() != 255 || color->g() != 255 || color->b() != 255) sprite->setColor(color3(*color));
    }
    // The flags only switch a flip on; a false flag does not undo a flip the sprite already has.
    if (common->flipX()) sprite->setFlippedX(true);
    if (common->flipY()) sprite->setFlippedY(true);
    // The stored size wins over the frame's and over the design area a "Scene" name gave.
    if (const FlatSize* size = common->size()) {
        // Stored sizes are in design units: with a scene scale of 2, a stored 100 by 50 becomes
        // 200 by 100.
        sprite->setContentSize(palo2d::Size(size->width() * sceneScale(), size->height() * sceneScale()));
    }
}

palo2d::Node* SpriteReader::createNodeFromOptions(const flatbuffers::Table* options) {
    palo2d::Sprite* sprite = palo2d::Sprite::create();
    // Without options this call returns at once, so the caller gets a plain sprite.
    if (sprite) applyOptions(sprite, options);
    return sprite;
}

} // namespace palostudio
