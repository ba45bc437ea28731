/*
 * Turns the animation section of a UI file, parsed JSON or the binary form, into retained
 * animation objects and stores them by bare file name. Both loaders build a complete list first
 * and then pass it to one shared step that swaps it in for the old one. Lookups shorten the name
 * in the same way, so a full path and a bare name reach the same list.
 */
#include "palo/legacy/ActionManagerEx.h"

#include "palo/legacy/ActionObject.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"

#include <cstring>
#include <new>

namespace palostudio {

namespace {

// Files are told apart by name alone: two files of one name in different folders share a list.
kelvstl::string ListKey(const kelvstl::string& fileName) {
    // "ui/menu.json" becomes "menu.json"; a name without a slash is its own key.
    const size_t slash = fileName.rfind('/');
    return slash == kelvstl::string::npos ? fileName : kelvstl::string(fileName.c_str() + slash + 1);
}

} // namespace

size_t ActionManagerEx::NameHasher::operator()(const kelvstl::string& name) const {
    uint32_t hash = 0x811c9dc5u;
    for (const char c : name) {
        // FNV-1 multiplies before it mixes in the byte; the other order would be FNV-1a and give
        // other hashes.
        hash *= 16777619u;
        // The cast keeps bytes from 0x80 up from being sign-extended and flipping the upper 24
        // bits.
        hash ^= static_cast<uint8_t>(c);
    }
    return hash;
}

ActionManagerEx* ActionManagerEx::getInstance() {
    static ActionManagerEx* const instance = new ActionManagerEx();
    return instance;
}

ActionManagerEx::~ActionManagerEx() { releaseActions(); }

void ActionManagerEx::releaseActions() {
    for (auto& entry : mActionLists) {
        // The map holds plain pointers, so clearing it alone would leave these references behind.
        for (ActionObject* object : entry.second) object->release();
    }
    mActionLists.clear();
}

// The result points into the map's own storage, so look it up again after a load or a release.
const kelvstl::vector<ActionObject*>* ActionManagerEx::getActionList(const kelvstl::string& fileName) const {
    const auto found = mActionLists.find(ListKey(fileName));
    return found == mActionLists.end() ? nullptr : &found->second;
}

// Takes over the references the loaders took on the objects, and so doesn't retain them again.
void ActionManagerEx::keepList(const kelvstl::string& fileName, kelvstl::vector<ActionObject*>&& list) {
    kelvstl::vector<ActionObject*>& slot = mActionLists[ListKey(fileName)];
    // The old list goes after the new one is in place: its objects may be the last holders of
    // widgets the new tracks bind too.
    kelvstl::vector<ActionObject*> old = std::move(slot);
    slot = std::move(list);
    for (ActionObject* object : old) object->release();
}

void ActionManagerEx::loadActionsFromJson(const kelvstl::string& fileName, const Zazi::Json::JsonDomNode& animation,
                                          palo2d::Ref* root, int32_t studioVersion) {
    // Set before the loop, because the tracks ask the manager for it while they load.
    mStudioVersion = studioVersion;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    kelvstl::vector<ActionObject*> list;
    const int32_t count = json->getArrayCount(animation, "actionlist", 0);
    for (int32_t i = 0; i < count; ++i) {
        ActionObject* object = ActionObject::create();
        if (!object) continue;
        object->loadFromJson(json->getArrayItem(animation, "actionlist", i), root);
        // create() hands out an autoreleased object; this reference keeps it for the list.
        object->retain();
        list.push_back(object);
    }
    keepList(fileName, std::move(list));
}

void ActionManagerEx::loadActionsFromBinary(const kelvstl::string& fileName, palo2d::Ref* root, const BinaryJsonLoader* loader,
                                            const BinaryJsonNode* animation) {
    kelvstl::vector<ActionObject*> list;
    const BinaryJsonNode* children = animation && loader ? animation->getChildArray(loader) : nullptr;
    // A missing section skips the loop, and the empty list still replaces the one kept under this
    // name.
    for (int i = 0; children && i < animation->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        if (!key || std::strcmp(key, "actionlist") != 0) continue;
        const BinaryJsonNode* elements = children[i].getChildArray(loader);
        for (int e = 0; elements && e < children[i].getChildCount(); ++e) {
            ActionObject* object = ActionObject::create();
            if (!object) continue;
            object->loadFromBinary(loader, &elements[e], root);
            object->retain();
            list.push_back(object);
        }
        // Just the first "actionlist" child is read.
        break;
    }
    keepList(fileName, std::move(list));
}

} // namespace palostudio
