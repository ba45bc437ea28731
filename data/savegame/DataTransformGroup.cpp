/*
 * Runs one buffer through a list of transforms in place, feeding the length each one leaves to the
 * next. The list holds plain pointers, so the members have to stay alive for as long as the group
 * is used.
 */
#include "data/savegame/DataTransformGroup.h"

namespace Zazi::SGSystem {

DataTransformGroup::DataTransformGroup()
    : mTransforms(kelvstl::allocator<DataTransform*>("SGSystem/DataTransformGroup")) {}

DataTransformGroup::~DataTransformGroup() = default;

void DataTransformGroup::AddTransform(DataTransform* transform) {
    if (transform) mTransforms.push_back(transform);
}

void DataTransformGroup::DeleteTransforms() {
    for (DataTransform* transform : mTransforms) delete transform;
    mTransforms.clear();
}

int32_t DataTransformGroup::Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) {
    int32_t result = 1;
    uint32_t current = length;
    for (DataTransform* transform : mTransforms) {
        // Preset because a member that keeps the length, or returns 0, may leave next unwritten;
        // the old length then carries over.
        uint32_t next = current;
        if (transform->Encode(data, current, &next, capacity) == 0) result = 0;
        current = next;
    }
    if (outLength) *outLength = current;
    return result;
}

int32_t DataTransformGroup::Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) {
    int32_t result = 1;
    uint32_t current = length;
    // With A added before B, encoding gives B(A(data)), so B has to be undone before A.
    for (auto it = mTransforms.rbegin(); it != mTransforms.rend(); ++it) {
        uint32_t next = current;
        if ((*it)->Decode(data, current, &next, capacity) == 0) result = 0;
        current = next;
    }
    if (outLength) *outLength = current;
    return result;
}

uint32_t DataTransformGroup::GetFlags() const {
    uint32_t flags = 0;
    for (const DataTransform* transform : mTransforms) flags |= transform->GetFlags();
    return flags;
}

} // namespace Zazi::SGSystem
