#pragma once
// A chain of transforms: encoding runs them in the order they were added, decoding in the
// reverse order, all on the same buffer.
#include "data/savegame/DataTransform.h"

#include "runtime/kelvstl/allocator.h"

#include <vector>

namespace Zazi::SGSystem {

class DataTransformGroup : public DataTransform {
public:
    DataTransformGroup();
    // Releases the list only; the members belong to whoever calls DeleteTransforms.
    ~DataTransformGroup() override;
    DataTransformGroup(const DataTransformGroup&) = delete;
    DataTransformGroup& operator=(const DataTransformGroup&) = delete;

    // Appends; a null transform is ignored.
    void AddTransform(DataTransform* transform);
    // Deletes every member and empties the list.
    void DeleteTransforms();

    // Each member gets the length the previous one left. The result is 1 only when every
    // member returned 1, but a member returning 0 does not stop the rest. outLength receives
    // the final length; an empty group gives back length and 1.
    int32_t Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    int32_t Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    // The OR of the members' flags.
    uint32_t GetFlags() const override;

private:
    std::vector<DataTransform*, kelvstl::allocator<DataTransform*>> mTransforms;
};

} // namespace Zazi::SGSystem
