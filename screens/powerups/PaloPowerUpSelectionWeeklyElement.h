#pragma once
// The weekly panel of the power-up selection: the power-up of the week with its name and icon, a
// sponsor line for a promoted one, and the uses the player owns (or a free marker) or its coin
// cost. Tapping the panel or its equip button adds the weekly power-up to the selection or takes
// it out, as the list's elements do (952 and 953). The list leaves promoted power-ups out, so a
// promoted weekly power-up is chosen only here. Each look is a named animation of the panel's
// scene file; an even state is unselected and the next odd one its selected twin.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionWeeklyElement : public PaloScreenWidget<PaloPowerUpSelectionWeeklyElement> {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_PUOTW.csb";

    enum WeeklyElementState : int32_t {
        kNormal = 0,
        kNormalSelected = 1,
        kUnlocked = 2,
        kUnlockedSelected = 3,
        kAvailableFreeLocked = 4,
        kAvailableFreeLockedSelected = 5,
        kAvailableFreeUnlocked = 6,
        kAvailableFreeUnlockedSelected = 7,
        kSponsoredNormal = 8,
        kSponsoredSelected = 9,
        kSponsoredFree = 10,
        kSponsoredFreeSelected = 11,
    };
    // The animation of a state; empty outside 0..11.
    static const char* StateAnimation(int32_t state);
    // The state the refresh picks for a weekly power-up (never a selected one).
    static int32_t PickState(bool promoted, bool unlocked, int32_t uses, int32_t cost);

    static bool IsRegistered();
    // An element may go with its tree outside a view's unload: it leaves its messages itself.
    ~PaloPowerUpSelectionWeeklyElement() override;

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Fills the panel from the weekly power-up and enters the unselected state its data give.
    void Refresh();

    VududaDezor::FervoHelper* GetWeeklyHelper() const { return mWeeklyHelper; }
    int32_t GetState() const { return mState; }
    bool IsSelected() const { return mSelected; }
    palo2d::ui::Layout* GetPanel() const { return mPanel; }
    palo2d::ui::Button* GetEquipButton() const { return mEquipButton; }
    palo2d::ui::ImageView* GetGlow() const { return mGlow; }
    palo2d::ui::Text* GetUsesText() const { return mUsesText; }
    palo2d::ui::Text* GetCoinCountText() const { return mCoinCountText; }

private:
    void SetState(int32_t state);
    // An unselected state becomes its selected twin; a selected one is worked out again.
    void ToggleSelection();
    void Select(bool selected);

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    VududaDezor::FervoHelper* mWeeklyHelper = nullptr;
    int32_t mState = -1;
    bool mSelected = false;
    palo2d::ui::Layout* mPanel = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mSponsorText = nullptr;
    palo2d::ui::Text* mUsesText = nullptr;
    palo2d::ui::Text* mCoinCountText = nullptr;
    palo2d::Sprite* mIcon = nullptr;
    palo2d::ui::Button* mEquipButton = nullptr;
    palo2d::ui::ImageView* mGlow = nullptr;
};

} // namespace Zazi::RivoriApp
