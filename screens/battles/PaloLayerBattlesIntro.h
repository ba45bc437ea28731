#pragma once
// The versus panel over the game scene at the start of a battle game ("FileNode_BattlesIntro"):
// the player's picture and name on one side, the opponent's on the other, animated in. When the
// animation ends the two panels move to the screen's edges under the matrix, where they stay for the game, and the
// layer starts the game (945) unless the pause menu holds it. Outside the battles mode it binds
// nothing and plays nothing.
#include "screens/framework/PaloScreenWidget.h"
#include "screens/hud/IBattlesIntroLayer.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerBattlesIntro : public PaloScreenWidget<PaloLayerBattlesIntro>, public IBattlesIntroLayer {
public:
    static constexpr const char* kSceneFile = "Scene_Game/Layer_Game_BattlesIntro.csb";
    static constexpr const char* kAnimIntro = "animation_BattlesIntro";
    static constexpr const char* kStartSound = "SFX_INGAME_BATTLES_PlayerPictureBattles_StartAnim";
    static constexpr unsigned int kMsgStartBattleGame = 945;
    static constexpr int32_t kGameModeBattles = 3;
    // The panels' gap under the matrix, in design points before the content scale.
    static constexpr float kPanelMargin = 13.0f;

    static bool IsRegistered();

    ~PaloLayerBattlesIntro() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void SetOwnerScene(PaloSceneGame* scene) override { mOwnerScene = scene; }
    bool PlayIntro() override;
    void OnIntroFinished(const kelvstl::string& name);

    palo2d::ui::Layout* GetYouPanel() const { return mYouPanel; }
    palo2d::ui::Layout* GetOpponentPanel() const { return mOpponentPanel; }
    palo2d::ui::Text* GetYouName() const { return mYouName; }
    palo2d::ui::Text* GetOpponentName() const { return mOpponentName; }
    palo2d::ui::ImageView* GetOpponentPicture() const { return mOpponentPicture; }
    PaloSceneGame* GetOwnerScene() const { return mOwnerScene; }

private:
    palo2d::ui::Layout* mYouPanel = nullptr;
    // The pictures are profile-picture items of the menus' screens; their image is all this
    // layer changes.
    palo2d::ui::ImageView* mYouPicture = nullptr;
    palo2d::ui::Text* mYouName = nullptr;
    palo2d::ui::Layout* mOpponentPanel = nullptr;
    palo2d::ui::ImageView* mOpponentPicture = nullptr;
    palo2d::ui::Text* mOpponentName = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    PaloSceneGame* mOwnerScene = nullptr;
};

} // namespace Zazi::RivoriApp
