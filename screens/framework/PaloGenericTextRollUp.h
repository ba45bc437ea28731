#pragma once
// Pops a text such as "+250" at a point, pulses it three times and removes itself (1.2 seconds).
#include "palo/runtime/Colors.h"
#include "palo/runtime/Vec2.h"
#include "palo/scene/Scene.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloGenericTextRollUp : public palo2d::Scene {
public:
    static constexpr const char* kFont = "TradeGothicNextLTPro-Rg.ttf";

    struct Params {
        kelvstl::string text;
        palo2d::Vec2 position = palo2d::Vec2(0, 0);
        float duration = 0.3f;  // carried for the requester; the pulse has its own timing
        palo2d::Color3B colour = palo2d::Color3B(0, 255, 255);
        int32_t fontSize = 50;
    };

    // Made with its hidden label and put under the root scene; null when it cannot be made.
    static PaloGenericTextRollUp* create(const Params& params);
    void Start();

    palo2d::ui::Text* GetLabel() const { return mLabel; }

protected:
    PaloGenericTextRollUp() = default;

private:
    void OnFinished();

    Params mParams;
    palo2d::ui::Text* mLabel = nullptr;
};

} // namespace Zazi::RivoriApp
