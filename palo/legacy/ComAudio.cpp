#include "palo/legacy/ComAudio.h"

#include "palo/legacy/ComponentRecord.h"
#include "palo/legacy/SerializeSource.h"
#include "palo/scene/JsonValueHelper.h"

#include <cstdlib>
#include <new>

namespace palostudio {

const char* const ComAudio::COMPONENT_NAME = "PLComAudio";

namespace {

constexpr const char* kBackgroundAudioClass = "PLBackgroundAudio";

} // namespace

ComAudio::ComAudio() { mName = COMPONENT_NAME; }

ComAudio* ComAudio::create() {
    auto* component = new (std::nothrow) ComAudio();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComAudio::serialize(void* data) {
    const auto* source = static_cast<const SerializeSource*>(data);
    ComponentRecord record;
    if (!readComponentRecord(source, 4, &record)) return false;
    if (!record.hasClassName || !record.hasFileData || !record.hasPath) return false;
    if (record.resourceType != 0) return false;
    bool loop = false;
    if (record.binary) {
        const char* text = componentRecordText(source, 5, "loop");
        loop = text && std::atoi(text) != 0;
    } else {
        loop = JsonValueHelper::getInstance()->getIntValue(*source->json, "loop", 0) != 0;
    }
    setName(record.hasName ? record.name : record.className);
    // A record that names no sound, or a sound of a kind this component does not carry, leaves it
    // without a file; either way nothing was read, and the record is refused.
    if (record.path.empty()) return false;
    const bool background = record.className == kBackgroundAudioClass;
    if (!background && record.className != COMPONENT_NAME) return false;
    const kelvstl::string path = resolveRecordPath(record.path);
    if (path.empty()) return false;
    mFile = path;
    mLoop = background && loop;
    return true;
}

} // namespace palostudio
