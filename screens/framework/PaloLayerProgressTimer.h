#pragma once
// The circular progress widget: a ring over a background image, with a title, a big icon, a small
// icon with a text, five layouts chosen per use, and eased fills that can play the fill sound.
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class FiniteTimeAction;
class ProgressTimer;
class Vec2;
} // namespace palo2d
namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerProgressTimer : public PaloScreenWidget<PaloLayerProgressTimer> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_CircularProgression.csb";
    static constexpr const char* kFillSound = "SFX_UI_WrapScreen_Fill";
    static constexpr unsigned int kMsgPlaySound = 698;
    static constexpr float kFillEaseRate = 3.0f;
    // The layouts, each with its animation.
    static constexpr int kLayoutTitleNoProgress = 0;
    static constexpr int kLayoutTitleWithProgress = 1;
    static constexpr int kLayoutIconBigOnly = 2;
    static constexpr int kLayoutIconSmallWithText = 3;
    static constexpr int kLayoutIconSmallWithTextAndTitle = 4;

    static bool IsRegistered();
    // The animation of a layout; empty for a value outside the five.
    static const char* LayoutAnimation(int layout);

    void SetTitle(const kelvstl::string& text, const palo2d::Color4B& outlineColour);
    void SetPercentage(int percent);
    // Eases the ring to the percentage; a fill of at least one whole percent plays the fill sound.
    void AnimateTo(float percent, float duration);
    // The same ease without the sound, then the action when one is given.
    void AnimateToWithCallback(float percent, float duration, palo2d::FiniteTimeAction* then);
    // Null params show the layout with empty texts and no progress (the ring colour stays).
    void SetLayout(int layout, const DisplayTextParams* params);
    // Where requesters fly rewards to: the background image's world position.
    palo2d::Vec2 GetScreenPosition() const;

    void LoadMembers() override;
    void OnViewUnload() override;

    palo2d::ProgressTimer* GetRing() const { return mRing; }
    int GetLayout() const { return mLayout; }
    const DisplayTextParams& GetDisplay() const { return mDisplay; }

private:
    palo2d::ui::ImageView* mBackground = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ProgressTimer* mRing = nullptr;
    palo2d::ui::ImageView* mBigIcon = nullptr;
    palo2d::ui::ImageView* mSmallIcon = nullptr;
    palo2d::ui::Text* mIconText = nullptr;
    int mLayout = 0;
    DisplayTextParams mDisplay;
};

} // namespace Zazi::RivoriApp
