#pragma once
// The store's scene ("ShopView"): the root of the store, a shell whose only work is the tap
// sound; its lobby layer holds the tabs and the three content views.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloSceneStore : public PaloScreenWidget<PaloSceneStore> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Scene_Store.csb";
    static bool IsReaderRegistered();
    bool HandleMessage(unsigned int, void*) override { return false; }
};

} // namespace Zazi::RivoriApp
