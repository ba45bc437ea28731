#pragma once
// The panel the loading scene shows while a tournament game is being prepared: the tournament's
// title, its banner text, its icon and the grand prize, with a short entry animation. It reads
// the entry of the tournament the player made current, and shows itself as the loading scene
// opens (the loading scene's tournament panel holds it; the panel shows only for tournaments).
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTournamentsLoading : public PaloScreenWidget<PaloLayerTournamentsLoading> {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournament_Loading.csb";
    static constexpr const char* kAnimation = "animation_tournament_loading";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;

    // Fills the panel from the current tournament's entry (nothing without one), then plays the
    // entry animation when the scene file has it.
    void Show();

private:
    void Fill();

    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mDescriptionText = nullptr;
    palo2d::ui::ImageView* mIconImage = nullptr;
    palo2d::ui::Text* mGrandPrizeText = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
};

} // namespace Zazi::RivoriApp
