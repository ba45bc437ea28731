#pragma once
// What the game scene asks of the battles' intro layer nested in it ("FileNode_BattlesIntro"): to
// know the scene that holds it, and to play the versus intro at the start of a battle game. The
// layer's class belongs to the battle screens, which the game scene does not see.
namespace Zazi::RivoriApp {

class PaloSceneGame;

class IBattlesIntroLayer {
public:
    virtual ~IBattlesIntroLayer() = default;
    virtual void SetOwnerScene(PaloSceneGame* scene) = 0;
    // Starts the intro, whose end starts the game (945); false when it cannot play, and then
    // nothing will start the game but the caller.
    virtual bool PlayIntro() = 0;
};

} // namespace Zazi::RivoriApp
