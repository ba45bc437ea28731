/*
 * Reads scene records for the legacy components. readComponentRecord fills one ComponentRecord
 * from either form, by key from JSON and by position from the binary node array, and
 * componentRecordText fetches a single extra the same two ways; JSON is used when a source has
 * both. resolveRecordPath is a separate step: the record keeps the raw name, and the caller
 * resolves it before opening a file.
 */
#include "palo/legacy/ComponentRecord.h"

#include "palo/legacy/SerializeSource.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"

#include <cstdlib>

namespace palostudio {

namespace {

const BinaryJsonNode* BinaryAt(const SerializeSource* source, int index) {
    // A position outside the array gives null, so a short binary record reads as one with absent
    // fields.
    if (!source->binaryNodes || !source->loader || index < 0 || index >= source->binaryNodeCount) return nullptr;
    return &source->binaryNodes[index];
}

} // namespace

const char* componentRecordText(const SerializeSource* source, int binaryIndex, const char* jsonKey) {
    if (!source) return nullptr;
    if (source->json) return JsonValueHelper::getInstance()->getStringValue(*source->json, jsonKey, nullptr);
    const BinaryJsonNode* node = BinaryAt(source, binaryIndex);
    return node ? node->getValue(source->loader) : nullptr;
}

bool readComponentRecord(const SerializeSource* source, int fileDataIndex, ComponentRecord* record) {
    if (!source || !record) return false;
    if (source->json) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        const Zazi::Json::JsonDomNode& object = *source->json;
        const char* className = json->getStringValue(object, "classname", nullptr);
        record->hasClassName = className && *className;
        record->className = className ? className : "";
        const char* name = json->getStringValue(object, "name", nullptr);
        record->hasName = name && *name;
        record->name = name ? name : "";
        record->hasFileData = json->hasMember(object, "fileData") && json->hasValue(json->getSubDictionary(object, "fileData"));
        const Zazi::Json::JsonDomNode& fileData = json->getSubDictionary(object, "fileData");
        const char* path = json->getStringValue(fileData, "path", nullptr);
        // An empty path or plist still counts as present, unlike an empty class or component name,
        // so callers test the text as well.
        record->hasPath = path != nullptr;
        record->path = path ? path : "";
        const char* plist = json->getStringValue(fileData, "plistFile", nullptr);
        record->hasPlist = plist != nullptr;
        record->plist = plist ? plist : "";
        record->resourceType = json->getIntValue(fileData, "resourceType", -1);
        return true;
    }
    if (!source->binaryNodes || !source->loader) return false;
    // From here on, fields are set when found and otherwise left alone, so the record has to
    // arrive freshly constructed.
    record->binary = true;
    const BinaryJsonLoader* loader = source->loader;
    if (const BinaryJsonNode* node = BinaryAt(source, 1); node && node->getValue(loader) && *node->getValue(loader)) {
        record->hasClassName = true;
        record->className = node->getValue(loader);
    }
    if (const BinaryJsonNode* node = BinaryAt(source, 2); node && node->getValue(loader) && *node->getValue(loader)) {
        record->hasName = true;
        record->name = node->getValue(loader);
    }
    const BinaryJsonNode* fileData = BinaryAt(source, fileDataIndex);
    const BinaryJsonNode* items = fileData ? fileData->getChildArray(loader) : nullptr;
    // The file data's children are path, plist and resource type, in that order. Children a.png,
    // b.plist and 1 give that path, that plist and type 1; with just two children the type stays
    // -1.
    const int count = items ? fileData->getChildCount() : 0;
    record->hasFileData = items != nullptr;
    if (count > 0 && items[0].getValue(loader)) {
        record->hasPath = true;
        record->path = items[0].getValue(loader);
    }
    if (count > 1 && items[1].getValue(loader)) {
        record->hasPlist = true;
        record->plist = items[1].getValue(loader);
    }
    if (count > 2 && items[2].getValue(loader)) record->resourceType = std::atoi(items[2].getValue(loader));
    return true;
}

kelvstl::string resolveRecordPath(const kelvstl::string& name) {
    if (name.empty()) return {};
    // Checked before the lookup, so a refused name never reaches the search paths.
    if (!palo2d::FileUtils::isConfinedName(name)) {
        palo2d::log("Component record: refused file name %s", name.c_str());
        return {};
    }
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    return files ? files->fullPathForFilename(name) : name;
}

} // namespace palostudio
