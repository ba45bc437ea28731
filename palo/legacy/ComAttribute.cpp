/*
 * Loads a component's own JSON document from the file its scene record names. serialize checks the
 * record, takes the component's name and resolves the path, then hands it to parse, which empties
 * the document before reading, so a missing or empty file leaves no values from an earlier one.
 */
#include "palo/legacy/ComAttribute.h"

#include "data/json/JsonUtil.h"
#include "palo/legacy/ComponentRecord.h"
#include "palo/legacy/SerializeSource.h"
#include "palo/runtime/FileUtils.h"

#include <new>

namespace palostudio {

const char* const ComAttribute::COMPONENT_NAME = "PLComAttribute";

ComAttribute::ComAttribute() : mDocument(new Zazi::GameFoundation::JsonUtil::JsonDocument()) { mName = COMPONENT_NAME; }

ComAttribute::~ComAttribute() = default;

ComAttribute* ComAttribute::create() {
    auto* component = new (std::nothrow) ComAttribute();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComAttribute::parse(const kelvstl::string& path) {
    mDocument->Clear();
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string text = files ? files->getStringFromFile(path) : kelvstl::string();
    if (text.empty()) return false;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(mDocument.get(), text.data(), text.size(), true);
    return !mDocument->mElements.empty();
}

bool ComAttribute::serialize(void* data) {
    ComponentRecord record;
    if (!readComponentRecord(static_cast<const SerializeSource*>(data), 3, &record)) return false;
    if (!record.hasClassName || !record.hasFileData || !record.hasPath) return false;
    // A record that states no resource type carries -1 and is refused here too.
    if (record.resourceType != 0) return false;
    // Set before the path is resolved, so a record that fails further on still leaves the
    // component renamed.
    setName(record.hasName ? record.name : record.className);
    const kelvstl::string path = resolveRecordPath(record.path);
    return !path.empty() && parse(path);
}

} // namespace palostudio
