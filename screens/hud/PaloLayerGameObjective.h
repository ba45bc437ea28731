#pragma once
// The objective strip and panel of the game scene's overlay: the daily challenge's objectives and
// rules, which the player dismisses before the game starts; a gold rush game's time limit; the
// last hurrah's objective during the end banners. It also holds the overlay's flash-message text.
// The overlay calls it; it listens itself only for the pause menu's opening (engine 1139), which
// dismisses a waiting daily-challenge panel.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGameObjective : public PaloScreenWidget<PaloLayerGameObjective> {
public:
    static constexpr const char* kSceneFile = "Scene_Game/Layer_GameObjective.csb";
    static constexpr unsigned int kGameMsgIntroFinished = 945;
    static constexpr unsigned int kEngineMsgPauseMenuOpening = 1139;
    static constexpr const char* kAnimDailyChallengeIn = "animation_ObjectiveDailyChallenge_In";
    static constexpr const char* kAnimDailyChallengeOut = "animation_ObjectiveDailyChallenge_Out";
    static constexpr const char* kAnimGoldRush = "animation_ObjectiveGoldRush";
    static constexpr const char* kAnimLastHurrah = "animation_ObjectiveLastHurrah";

    // Keeps the reader registered: a caller at start-up makes the linker keep this unit and its
    // registration.
    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Shows the layer and plays the named animation once, when its timeline has it.
    void PlayAnimation(const kelvstl::string& name);
    void ShowLastHurrahObjective();
    // The time limit of the gold rush game, as raw text.
    void ShowGoldRushObjective();
    // The current daily challenge's objectives and rules into the panel, sized to fit.
    void SetupDailyChallenge();
    // Brings the panel in and waits for the player's dismissal (or the pause menu's opening).
    void StartDailyChallengeIntro();
    // A tap on the panel or the pause menu's opening, once the panel waits: the panel leaves and
    // the game starts (945).
    void DismissDailyChallenge();
    void OnAnimationDone(const kelvstl::string& name);

    bool IsAwaitingDismiss() const { return mAwaitingDismiss; }

private:
    void PlayWithCallbacks(const char* name);
    void StopListeningForPauseMenu();

    palo2d::ui::Layout* mTouchPanel = nullptr;
    palo2d::ui::Layout* mDailyChallengePanel = nullptr;
    palo2d::ui::Text* mDailyChallengeText = nullptr;
    palo2d::ui::Text* mTimeText = nullptr;
    bool mAwaitingDismiss = false;
};

} // namespace Zazi::RivoriApp
