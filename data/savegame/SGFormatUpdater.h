#pragma once
// One step of the save format: converts a field tree from one format version to the next.
#include <cstdint>

namespace Zazi::SGSystem {

class SGFieldGroup;

class SGFormatUpdater {
public:
    // Converts the tree in place; 1 when it was converted.
    virtual int32_t Update(SGFieldGroup* root) = 0;
    virtual int32_t GetFromVersion() const = 0;
    virtual int32_t GetToVersion() const = 0;

protected:
    // Whoever creates an updater deletes it through its own type.
    SGFormatUpdater() = default;
    ~SGFormatUpdater() = default;
    SGFormatUpdater(const SGFormatUpdater&) = default;
    SGFormatUpdater& operator=(const SGFormatUpdater&) = default;
};

} // namespace Zazi::SGSystem
