/*
 * Turns a scene record into one node and shows it under the component's owner. serialize reads the
 * record, picks a builder by resource type and class name, and passes the result to setNode, which
 * holds a reference of its own. Showing is a separate step: onAdd and onEnter attach the held
 * node, onRemove and onExit take it off, and the reference keeps it alive in between so that it
 * can be attached again.
 */
#include "palo/legacy/ComRender.h"

#include "data/json/JsonUtil.h"
#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/legacy/ComponentRecord.h"
#include "palo/legacy/GUIReader.h"
#include "palo/legacy/SerializeSource.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/scene/Node.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/scene3d/TMXTiledMap.h"
#include "palo/widgets/Widget.h"

#include <cstring>
#include <new>

namespace palostudio {

const char* const ComRender::COMPONENT_NAME = "PLComRender";

ComRender::ComRender() { mName = COMPONENT_NAME; }

ComRender::~ComRender() {
    if (mRender) mRender->release();
}

ComRender* ComRender::create() {
    auto* component = new (std::nothrow) ComRender();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

namespace {

bool Contains(const kelvstl::string& text, const char* part) { return text.find(part) != kelvstl::string::npos; }

// The name of the first armature an armature file holds; empty when it holds none.
kelvstl::string ArmatureNameFromJson(const kelvstl::string& path, bool* readable) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string text = files ? files->getStringFromFile(path) : kelvstl::string();
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    if (!text.empty()) Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    const Zazi::Json::JsonDomNode* root = Zazi::GameFoundation::JsonUtil::GetRootObject(&document);
    *readable = root != nullptr;
    // A file without a root object is told apart from one whose root names no armature: the caller
    // logs the first and makes no node for the second without a word.
    if (!root) return {};
    const palostudio::JsonValueHelper* json = palostudio::JsonValueHelper::getInstance();
    const char* name = json->getStringValue(json->getArrayItem(*root, "armature_data", 0), "name", nullptr);
    // Copied, because the text belongs to the document, which ends with this function.
    return name ? kelvstl::string(name) : kelvstl::string();
}

// Finds the same name in the binary form by walking three levels: the root's member called
// armature_data, that member's first child, and in it the first non-empty member called name. A
// failure on the way gives an empty name, with no separate sign for an unreadable file. The text
// is copied into the result before the loader and the bytes go away.
kelvstl::string ArmatureNameFromBinary(const kelvstl::string& path) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    if (!files) return {};
    const palo2d::Data bytes = files->getDataFromFile(path);
    if (bytes.isNull()) return {};
    palostudio::BinaryJsonLoader loader;
    if (!loader.readBuffer(bytes.getBytes(), static_cast<size_t>(bytes.getSize()))) return {};
    const palostudio::BinaryJsonNode* root = loader.getRootNode();
    if (!root || root->getType(&loader) != palostudio::BinaryJsonNode::kTypeObject) return {};
    const palostudio::BinaryJsonNode* members = root->getChildArray(&loader);
    for (int i = 0; members && i < root->getChildCount(); ++i) {
        const char* key = members[i].getName(&loader);
        if (!key || std::strcmp(key, "armature_data") != 0) continue;
        const palostudio::BinaryJsonNode* armatures = members[i].getChildArray(&loader);
        if (!armatures || members[i].getChildCount() < 1) continue;
        const palostudio::BinaryJsonNode* entries = armatures[0].getChildArray(&loader);
        for (int e = 0; entries && e < armatures[0].getChildCount(); ++e) {
            const char* entry = entries[e].getName(&loader);
            const char* value = entries[e].getValue(&loader);
            if (entry && !std::strcmp(entry, "name") && value && *value) return value;
        }
    }
    return {};
}

} // namespace

palo2d::Node* ComRender::nodeFromFile(const kelvstl::string& className, const kelvstl::string& path, const char* actionName) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string extension = files ? files->getFileExtension(path) : kelvstl::string();
    if (className == "PLSprite") {
        if (!Contains(path, ".png") && !Contains(path, ".pvr.plz")) return nullptr;
        return palo2d::Sprite::createWithName(path);
    }
    if (className == "PLTMXTiledMap") return Contains(path, ".tmx") ? palo2d::TMXTiledMap::create(path) : nullptr;
    if (className == "PLParticleSystemQuad") {
        if (!Contains(path, ".plist")) return nullptr;
        palo2d::ParticleSystemQuad* particles = palo2d::ParticleSystemQuad::create(path);
        if (particles) particles->setPosition(palo2d::Vec2(0.0f, 0.0f));
        return particles;
    }
    if (className == "PLArmature") {
        kelvstl::string name;
        if (extension == ".json" || extension == ".exportjson") {
            bool readable = false;
            name = ArmatureNameFromJson(path, &readable);
            if (!readable) {
                palo2d::log("read json file[%s] error!\n", path.c_str());
                return nullptr;
            }
        } else if (extension == ".csb") {
            name = ArmatureNameFromBinary(path);
        } else {
            return nullptr;
        }
        // A file that names no armature makes none.
        if (name.empty()) return nullptr;
        // The file is registered before the armature is made, because create is given just the
        // name and not the file. A null or empty action name leaves the armature without a started
        // animation.
        ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
        Armature* armature = Armature::create(name);
        if (armature && actionName && *actionName && armature->getAnimation()) armature->getAnimation()->play(actionName);
        return armature;
    }
    if (className == "GUIComponent") {
        if (extension == ".csb") return GUIReader::getInstance()->createWidgetFromBinaryFile(path);
        if (extension == ".exportjson" || extension == ".json") return GUIReader::getInstance()->createWidgetFromJsonFile(path);
    }
    return nullptr;
}

// Type 0 builds a node from a single file, type 1 a sprite from a frame of a plist atlas. Any
// other type, including the -1 of a record that states none, leaves node null and is refused. The
// held node is replaced at the very end, so a failure keeps the old one, although the name may
// have changed by then.
bool ComRender::serialize(void* data) {
    const auto* source = static_cast<const SerializeSource*>(data);
    ComponentRecord record;
    if (!readComponentRecord(source, 4, &record)) return false;
    if (!record.hasClassName || !record.hasFileData) return false;
    if (!record.hasPath && !record.hasPlist) return false;
    setName(record.hasName ? record.name : record.className);
    // Names that would leave the asset roots are refused, not looked up; a file that no search
    // path holds makes no node.
    const kelvstl::string path = resolveRecordPath(record.path);
    palo2d::Node* node = nullptr;
    if (record.resourceType == 0) {
        if (path.empty()) return false;
        node = nodeFromFile(record.className, path, componentRecordText(source, 6, "selectedactionname"));
    } else if (record.resourceType == 1) {
        if (record.className != "PLSprite") return false;
        const kelvstl::string plist = resolveRecordPath(record.plist);
        // The atlas image is expected beside the plist under the same stem: ui/icons.plist gives
        // ui/icons.png. A plist name that resolved to nothing is empty, holds no .plist and is
        // turned away here.
        const size_t dot = plist.find(".plist");
        if (plist.size() <= 5 || dot == kelvstl::string::npos) return false;
        palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, plist.substr(0, dot) + ".png");
        // A frame is named by the file it was cut from, which need not exist as a file of its own:
        // a name that resolves to no file is the frame's name as it stands.
        if (!record.path.empty() && !palo2d::FileUtils::isConfinedName(record.path)) return false;
        node = palo2d::Sprite::createWithSpriteFrameName(path.empty() ? record.path : path);
    }
    if (!node) return false;
    setNode(node);
    return true;
}

void ComRender::setNode(palo2d::Node* node) {
    // Taken before the old one is let go: setting the node it already holds must not free it.
    if (node) node->retain();
    if (mRender) mRender->release();
    mRender = node;
}

// Both onAdd and onEnter come here, so the parent check keeps the second call from adding the node
// again. The node's own z order and name are passed along so that attaching does not change them.
void ComRender::attachRender() {
    if (!mOwner || !mRender || mRender->getParent()) return;
    mOwner->addChildWithName(mRender, mRender->getLocalZOrder(), mRender->getName());
}

// Does nothing when the node has no parent, as when onExit took it off before onRemove. mRender
// stays set and retained, so the next enter shows the same node.
void ComRender::detachRender() {
    if (!mOwner || !mRender || !mRender->getParent()) return;
    mOwner->removeChild(mRender, true);
}

void ComRender::onEnter() { attachRender(); }

void ComRender::onAdd() { attachRender(); }

void ComRender::onExit() { detachRender(); }

void ComRender::onRemove() { detachRender(); }

} // namespace palostudio
