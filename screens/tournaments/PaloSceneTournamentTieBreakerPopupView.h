#pragma once
// The popup that explains a tie ("Popup_TournamentTieBreaker"): after a game that tied another
// player's tournament score, the two players side by side (position, score, name, picture, and
// each one's mini target score in the tie-break time), the winner's animation with a won or lost
// sound, and a continue button that plays the winner's way out and closes the popup.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTournamentTieBreakerTarget;

class PaloSceneTournamentTieBreakerPopupView : public PaloScreenWidget<PaloSceneTournamentTieBreakerPopupView> {
public:
    static constexpr const char* kViewName = "Popup_TournamentTieBreaker";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Popup_Tournament_TieBreaker.csb";
    static constexpr const char* kAnimPlayer1 = "animation_Player1";
    static constexpr const char* kAnimPlayer2 = "animation_Player2";
    static constexpr const char* kAnimPlayer1Out = "animation_Player1_Out";
    static constexpr const char* kAnimPlayer2Out = "animation_Player2_Out";
    static constexpr const char* kSoundWon = "SFX_UI_TiebreakerWon";
    static constexpr const char* kSoundLost = "SFX_UI_TiebreakerLost";

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnViewShown() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Shows the current status's own row and rival; without both only the title.
    void FillPlayers();
    // The closing animation's end: either way-out animation closes the popup.
    void OnAnimationFinished(const kelvstl::string& name);
    // The player has the better position.
    bool HasWon() const { return mOwnStanding < mRivalStanding; }
    int32_t GetOwnStanding() const { return mOwnStanding; }
    int32_t GetRivalStanding() const { return mRivalStanding; }

private:
    palo2d::ui::Text* mRankTexts[2] = {};
    palo2d::ui::Text* mScoreTexts[2] = {};
    palo2d::ui::Text* mNameTexts[2] = {};
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::ImageView* mPictures[2] = {};
    palo2d::ui::Button* mContinueButton = nullptr;
    PaloLayerTournamentTieBreakerTarget* mTargets[2] = {};
    int32_t mOwnStanding = -1;
    int32_t mRivalStanding = -1;
};

} // namespace Zazi::RivoriApp
