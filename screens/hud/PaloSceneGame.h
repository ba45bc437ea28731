#pragma once
// The UI-engine layer over the 3D board during every game ("Scene_Game/Scene_Game.csb"): the
// pause button, the objective layer, the flash text, the mode intros and the end banners of its
// own timeline, and the place where other layers of the game attach themselves (game message 420
// with the widget; effect layers over the board hang here). It decides nothing about the game: it
// turns game-server messages into animations and popups, and animation ends and taps into
// messages for the engine and the game-play state.
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class IBattlesIntroLayer;
class PaloLayerGameObjective;

class PaloSceneGame : public PaloScreenWidget<PaloSceneGame>, public Scripting::IFTUEScriptedScreen {
public:
    static constexpr const char* kSceneFile = "Scene_Game/Scene_Game.csb";
    static constexpr const char* kViewName = "PaloSceneGame";
    static constexpr const char* kPauseMenuView = "Popup_PauseMenu";
    static constexpr const char* kWhatsNewView = "Popup_WhatsNew";

    // Game messages heard.
    static constexpr unsigned int kGameMsgPauseMenu = 419;
    static constexpr unsigned int kGameMsgAttachWidget = 420;
    static constexpr unsigned int kGameMsgLastHurrahBanner = 937;
    static constexpr unsigned int kGameMsgAllClearBanner = 938;
    static constexpr unsigned int kGameMsgTimeUpBanner = 939;
    static constexpr unsigned int kGameMsgChallengeCompleteBanner = 940;
    static constexpr unsigned int kGameMsgDailyOrGoldRushIntro = 942;
    static constexpr unsigned int kGameMsgBattleIntro = 943;
    static constexpr unsigned int kGameMsgSinglePlayerIntro = 944;
    static constexpr unsigned int kGameMsgTieBreakerReached = 985;
    // Game messages sent.
    static constexpr unsigned int kGameMsgIntroFinished = 945;
    static constexpr const char* kPopupSound = "SFX_INGAME_Popup";
    // Engine messages.
    static constexpr unsigned int kEngineMsgResumed = 1071;
    static constexpr unsigned int kEngineMsgPauseButton = 1073;
    static constexpr unsigned int kEngineMsgPauseMenuOpening = 1139;
    static constexpr unsigned int kEngineMsgComplete = 60005;

    // Game modes of the session.
    static constexpr int32_t kModeSinglePlayer = 0;
    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeWatch = 2;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;
    static constexpr int32_t kModeGoldRush = 5;

    // Unlocks: the first game ended, the introduction seen, and the first daily-challenge mark.
    static constexpr int32_t kUnlockFirstGameEnded = 1022;
    static constexpr int32_t kUnlockIntroductionSeen = 1163;
    static constexpr int32_t kUnlockDailyChallengeMarkBase = 1200;
    // The tutorial kill-switch flag that lets the introduction popup open.
    static constexpr int32_t kFtueFlagIntroduction = 3;

    static constexpr const char* kAnimInOut = "animation_InOut";
    static constexpr const char* kAnimDailyChallenge = "animation_DC";
    static constexpr const char* kAnimLastHurrah = "animation_LastHurrah";
    static constexpr const char* kAnimAllClear = "animation_AllClear";
    static constexpr const char* kAnimTimeUp = "animation_TimeUp";
    static constexpr const char* kAnimChallengeComplete = "animation_ChallengeComplete";
    static constexpr const char* kAnimTieBreakerIn = "animation_TieBreaker_In";
    static constexpr const char* kAnimTieBreakerOut = "animation_TieBreaker_Out";

    static bool IsRegistered();

    // The life cycle: LoadMembers once, AttachToScene on every show (activation), OnViewShown
    // when shown (presented), OnViewHidden on every hide, OnViewUnload with the node.
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void OnAnimationStarted(const kelvstl::string&) {}
    void OnAnimationDone(const kelvstl::string& name);

    palo2d::ui::Button* GetPauseButton() const { return mPauseButton; }
    PaloLayerGameObjective* GetObjective() const { return mObjective; }
    palo2d::ui::Text* GetFlashText() const { return mFlashText; }
    IBattlesIntroLayer* GetBattlesIntro() const { return mBattlesIntroLayer; }
    // The battles intro has ended: false while the pause menu holds the game, which then starts
    // when the pause ends; true when the intro may start the game now.
    bool ReleaseBattleIntroEnd();
    bool IsAnimationPausedByMenu() const { return mAnimationPausedByMenu; }
    // The tutorial steps a flow holds for the game screen play here.
    Scripting::IFTUEScripter& GetFTUEScripter() override { return mScripter; }

private:
    // Off the game's, the engine's and the mode intro's messages.
    void StopListening();
    void SubscribeGameMessages(bool subscribe);
    void SubscribeModeIntroMessage();
    void UnsubscribeModeIntroMessage();
    unsigned int ModeIntroMessage() const;
    // False when the timeline lacks the animation (nothing played, no callback will come).
    bool PlayTimelineAnimation(const char* name, bool withCallbacks);
    void OpenPauseMenu();
    void AttachWidget(void* payload);
    void ShowBanner(const char* flashKey, const char* animation, bool sendsCompletion);
    void ShowIntro(int32_t mode);
    void ShowTieBreaker();
    void SetObjectiveVisible(bool visible);
    void SendIntroFinished();
    void RunEngineGameOverStep();

    Scripting::IFTUEScripter mScripter;
    PaloLayerGameObjective* mObjective = nullptr;
    palo2d::ui::Button* mPauseButton = nullptr;
    palo2d::Node* mBattlesIntro = nullptr;
    IBattlesIntroLayer* mBattlesIntroLayer = nullptr;
    palo2d::ui::Text* mFlashText = nullptr;
    palo2d::Node* mTieBreaker = nullptr;
    bool mAnimationPausedByMenu = false;
    // The mode whose intro message the overlay listens for, from activation to hide.
    int32_t mSubscribedMode = -1;
    bool mEngineSubscribed = false;
    // The gold rush intro ended while the pause menu was open: the game starts on the resume.
    bool mIntroEndPending = false;
};

} // namespace Zazi::RivoriApp
