#pragma once
// The language selection (the scene "PaloSceneLanguageSelection"): a button for each language
// whose texts ship (the scene has eleven; the others are hidden). A tap changes the language at once: the string tables reload, every loaded
// screen shows its texts anew and the choice is kept; the player leaves with the back key.
#include "screens/framework/PaloScreenWidget.h"

#include <array>
#include <cstdint>

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class PaloSceneLanguageSelection : public PaloScreenWidget<PaloSceneLanguageSelection> {
public:
    static constexpr const char* kViewName = "PaloSceneLanguageSelection";

    struct LanguageButton {
        const char* mName;
        uint32_t mLanguage;
    };
    static constexpr std::array<LanguageButton, 11> kButtons = {{
        {"Button_English", 1}, {"Button_Italian", 4}, {"Button_German", 2}, {"Button_Spanish", 0},
        {"Button_Portuguese", 9}, {"Button_Russian", 16}, {"Button_French", 3}, {"Button_Dutch", 5},
        {"Button_Japanese", 23}, {"Button_Korean", 12}, {"Button_Chinese", 20},
    }};

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    palo2d::ui::Button* GetButton(size_t index) const { return index < mButtons.size() ? mButtons[index] : nullptr; }

private:
    std::array<palo2d::ui::Button*, kButtons.size()> mButtons{};
};

} // namespace Zazi::RivoriApp
