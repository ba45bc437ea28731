#pragma once
// The tutorial's tap-here hand: a title text and the timeline of its own scene file. Scene files
// that name the class get it; nothing drives it beyond loading and unloading.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class FTUETapHereView : public PaloScreenWidget<FTUETapHereView> {
public:
    static constexpr const char* kSceneFile = "Scene_FTUE/Layer_FTUE_TapHere.csb";

    static bool IsRegistered();

    void LoadMembers() override;
    palo2d::ui::Text* GetTitle() const { return mTitle; }

private:
    palo2d::ui::Text* mTitle = nullptr;
};

} // namespace Zazi::RivoriApp
