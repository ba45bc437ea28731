#pragma once
// The save format's first step: takes a save of format version 0 to version 1 by declaring the
// whole version-0 layout (application info, the user profile with its two accounts, and the two
// kinds of saved game) in the save's root group. The application registers one instance with
// the save-game manager at start-up and deletes it at shutdown.
#include "data/savegame/SGFormatUpdater.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SaveFileUpdaterV1 final : public Zazi::SGSystem::SGFormatUpdater {
public:
    SaveFileUpdaterV1() = default;
    ~SaveFileUpdaterV1() = default;

    // Declares every group and field of the layout that root does not hold yet, in layout order;
    // what a save already holds, values included, stays as it is. 1 on success; 0 for a null
    // root or when memory runs out.
    int32_t Update(Zazi::SGSystem::SGFieldGroup* root) override;
    int32_t GetFromVersion() const override { return 0; }
    int32_t GetToVersion() const override { return 1; }

    int32_t GetSourceVersion() const { return GetFromVersion(); }
    int32_t GetTargetVersion() const { return GetToVersion(); }
};

} // namespace Zazi::RivoriApp
