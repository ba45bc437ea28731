/*
 * Writes the options of a 3D sprite from a design element, and makes and configures such sprites
 * from the binary table. The reader works through Sprite3DProtocol, which SceneSprite3D implements
 * on top of the engine's sprite, and obtains both the sprite and the reader of the general 3D
 * options by name from the object factory. createNodeFromOptions creates the sprite, loads its
 * model and then calls applyOptions, which ends with the 3D options. A model path that cannot be
 * used costs the sprite its model or animation, but the node is still made.
 */
#include "palo/readers/Sprite3DReader.h"

#include "palo/loader/CSLoader.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/Node3DReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/Node.h"
#include "palo/scene3d/Animate3D.h"
#include "palo/scene3d/Animation3D.h"
#include "palo/scene3d/Sprite3D.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace palostudio {

using namespace scenefile;

namespace {

// Front faces, as the GL names them.
constexpr uint32_t kCullFront = 1028;

// Null when the factory has no object of that name or it is not a node reader. Both callers allow
// for that: the builder leaves the 3D options out, and applyOptions falls back to the common ones.
NodeReaderProtocol* Node3DReaderFromFactory() {
    return dynamic_cast<NodeReaderProtocol*>(palo2d::ObjectFactory::getInstance()->createObject("Node3DReader"));
}

// A model path from a scene file, usable only when it stays inside the asset roots and exists.
bool ModelFileExists(const kelvstl::string& path) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    // The name is tested first, so the file system is not asked about a path that leaves the asset
    // roots.
    return files && palo2d::FileUtils::isConfinedName(path) && files->isFileExist(path);
}

// The 3D sprite of scene files: the node class with what the reader asks of it.
class SceneSprite3D final : public palo2d::Sprite3D, public Sprite3DProtocol {
public:
    // Two-step creation: a sprite whose init fails is deleted and null returned. A good one is
    // autoreleased, so the caller must retain it or add it to a parent to keep it.
    static SceneSprite3D* create() {
        auto* sprite = new (std::nothrow) SceneSprite3D();
        if (!sprite) return nullptr;
        if (!sprite->init()) {
            delete sprite;
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }

    // The protocol is not itself a node type, so this is how a caller holding only the protocol
    // gets back to the node.
    palo2d::Node* asNode() override { return this; }
    // The base class is named because an unqualified call would pick this override and never end;
    // the three setters below do the same.
    bool initWithFile(const kelvstl::string& path) override { return palo2d::Sprite3D::initWithFile(path); }
    // Each step needs the one before it, and a null from any of them ends in false with no action
    // started. On success the animation repeats until the action is stopped.
    bool runModelAnimationForever(const kelvstl::string& path) override {
        palo2d::Animation3D* animation = palo2d::Animation3D::create(path);
        palo2d::Animate3D* animate = animation ? palo2d::Animate3D::create(animation) : nullptr;
        palo2d::RepeatForever* forever = animate ? palo2d::RepeatForever::create(animate) : nullptr;
        if (!forever) return false;
        runAction(forever);
        return true;
    }
    void setCullFaceEnabled(bool enabled) override { palo2d::Sprite3D::setCullFaceEnabled(enabled); }
    void setCullFace(uint32_t face) override { palo2d::Sprite3D::setCullFace(face); }
    void setLightMask(unsigned mask) override { palo2d::Sprite3D::setLightMask(mask); }

private:
    SceneSprite3D() = default;
};

} // namespace

palo2d::Ref* createSceneSprite3D() { return SceneSprite3D::create(); }

Sprite3DReader* Sprite3DReader::getInstance() {
    static Sprite3DReader* const instance = new (std::nothrow) Sprite3DReader();
    return instance;
}

palo2d::Ref* Sprite3DReader::createInstance() { return getInstance(); }

uint32_t createSprite3DOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t node3DOptions, uint32_t fileData,
                               bool runAction, bool isFlipped, int lightFlag) {
    // Both offsets must come from finished tables, as FlatBuffers cannot nest them; a zero offset
    // leaves its field out.
    Sprite3DOptionsTableBuilder table(*builder);
    table.add_lightFlag(lightFlag);
    if (fileData) table.add_fileData(flatbuffers::Offset<ResourceDataTable>(fileData));
    if (node3DOptions) table.add_node3DOptions(flatbuffers::Offset<Node3DOptionsTable>(node3DOptions));
    table.add_isFlipped(isFlipped);
    table.add_runAction(runAction);
    return table.Finish().o;
}

uint32_t Sprite3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    NodeReaderProtocol* node3D = Node3DReaderFromFactory();
    // Without a 3D node reader the offset is 0, and the sprite's own options are written alone.
    const uint32_t node3DOptions = node3D ? node3D->buildOptionsFromXml(element, builder) : 0;
    bool runAction = false;
    bool isFlipped = false;
    int lightFlag = 0;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        // The comparison is exact: "True" switches the flag on, while "true" or "1" leaves it off.
        if (!std::strcmp(key, "IsFlipped")) isFlipped = !std::strcmp(value, "True");
        else if (!std::strcmp(key, "RunAction3D")) runAction = !std::strcmp(value, "True");
        else if (!std::strcmp(key, "LightFlag")) {
            const int bit = lightFlagBitFromText(value);
            // A text that gives no positive bit leaves the flag as it was, normally 0, which
            // applyOptions turns into mask 1.
            if (bit > 0) lightFlag = bit;
        }
    }
    DesignResource model;
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        // Other children are skipped. If there were several FileData elements they would share one
        // model record, with later attributes replacing earlier ones.
        if (std::strcmp(child->Name(), "FileData")) continue;
        for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const char* key = attribute->Name();
            const char* value = attribute->Value();
            if (!std::strcmp(key, "Path")) model.path = value;
            else if (!std::strcmp(key, "Type") && !std::strcmp(value, "Default")) model.type = 0;
            else if (!std::strcmp(key, "Type") && !std::strcmp(value, "Normal")) model.type = 1;
        }
    }
    const uint32_t fileData = buildDesignResource(builder, model);
    return createSprite3DOptions(builder, node3DOptions, fileData, runAction, isFlipped, lightFlag);
}

bool Sprite3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const Sprite3DOptionsTable*>(table);
    if (!options || !options->Verify(verifier)) return false;
    const Node3DOptionsTable* node3D = options->node3DOptions();
    // Missing 3D or common options are accepted; common options that are present must pass their
    // own check. The nested tables are followed only after Verify has succeeded on the outer one.
    return !node3D || !node3D->commonOptions() || NodeReader::verifyNodeOptions(verifier, node3D->commonOptions(), false);
}

void Sprite3DReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    // A cast across the class hierarchy, from node to protocol, which needs dynamic_cast. A node
    // that does not implement the protocol is left untouched.
    auto* sprite = dynamic_cast<Sprite3DProtocol*>(node);
    const auto* options = reinterpret_cast<const Sprite3DOptionsTable*>(table);
    if (!node || !sprite || !options) return;
    const ResourceDataTable* file = options->fileData();
    const kelvstl::string path = file && file->path() ? kelvstl::string(file->path()->c_str()) : kelvstl::string();
    // The animation comes from the same file as the model. The result is dropped on purpose of
    // flow: when no animation can be made, the sprite just stays still.
    if (options->runAction() && ModelFileExists(path)) sprite->runModelAnimationForever(path);
    const Node3DOptionsTable* node3D = options->node3DOptions();
    const NodeOptionsTable* common = node3D ? node3D->commonOptions() : nullptr;
    if (const FlatColor* color = common ? common->color() : nullptr) {
        // Opaque white counts as "nothing to set". A colour of 255, 255, 255 with alpha 128
        // changes the opacity to 128 and leaves the node's colour alone.
        if (color->a() != 255) node->setOpacity(color->a());
        if (color->r() != 255 || color->g() != 255 || color->b() != 255) node->setColor(color3(*color));
    }
    if (options->isFlipped()) {
        // Culling front faces instead of back ones leaves the inner sides visible, which is how a
        // flipped model is drawn.
        sprite->setCullFaceEnabled(true);
        sprite->setCullFace(kCullFront);
    }
    // The mask is at least 1: a stored 0, meaning no LightFlag in the document, or a negative
    // number gives 1, while 4 stays 4.
    sprite->setLightMask(options->lightFlag() < 1 ? 1u : static_cast<unsigned>(options->lightFlag()));
    // Last, so that the 3D and common options win; without the 3D node reader the common ones
    // still apply.
    if (NodeReaderProtocol* reader = Node3DReaderFromFactory()) {
        reader->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
    } else if (common) {
        NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(common));
    }
}

palo2d::Node* Sprite3DReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const Sprite3DOptionsTable*>(table);
    const ResourceDataTable* file = options ? options->fileData() : nullptr;
    const kelvstl::string path = file && file->path() ? kelvstl::string(file->path()->c_str()) : kelvstl::string();
    // The factory decides the concrete class; what counts here is that the object implements the
    // protocol. Otherwise the miss is reported with the model path and no node is returned.
    auto* sprite = dynamic_cast<Sprite3DProtocol*>(palo2d::ObjectFactory::getInstance()->createObject("Sprite3D"));
    palo2d::Node* node = sprite ? sprite->asNode() : nullptr;
    if (!node) {
        palo2d::CSLoader::reportMiss("no 3D sprite", path);
        return nullptr;
    }
    // The model is loaded before the options, so that animation, culling and light mask are
    // applied to a sprite that already has it. A failed load is not fatal: the options are applied
    // and the node returned all the same.
    if (ModelFileExists(path)) sprite->initWithFile(path);
    applyOptions(node, table);
    return node;
}

} // namespace palostudio
