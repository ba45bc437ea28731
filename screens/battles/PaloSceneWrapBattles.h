#pragma once
// The screen after a battle game ("WrapScreenBattles"): both players side by side, the outcome
// (won, lost, a draw, or the opponent has yet to play), the coins won with the offer to double
// them, and three buttons: back to the lobby, a rematch against the same opponent, and a share.
// It settles the shown result when it is still open, tells the game server that a seen result is
// finished (FINISH_BATTLE), asks it for a rematch (reInitiateBattle) and offers the one it gets.
// The coins of a battle are credited once, when the game server has confirmed its result: the
// client's own reading of the two scores is only shown. Leaving plays the out-animation, then the
// level-up, finisher-share and power-up-unlock popups that are due, one after another.
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/WrapPopupChain.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

struct Battle;
class PaloLayer2xCoins;
class PaloLayerBattlesLobbyHeader;
class PaloLayerBattlesWrapPlayerProfile;

class PaloSceneWrapBattles : public PaloScreenWidget<PaloSceneWrapBattles>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "WrapScreenBattles";
    static constexpr const char* kSceneFile = "Scene_WrapScreen/Scene_WrapScreen_Battle.csb";
    static constexpr const char* kAnimIn = "animation_WrapScreen_in";
    static constexpr const char* kAnimOut = "animation_WrapScreen_Out";
    static constexpr const char* kLobbyView = "PaloSceneBattlesLobby";
    static constexpr const char* kCoverFlowView = "CoverFlow";
    static constexpr const char* kPowerUpSelectionView = "PUSelection";
    static constexpr const char* kNeedMoreCoinsView = "Popup_NeedMoreCoins";
    static constexpr const char* kYetToPlayText = "STRID_CORE_BATTLE_RESULTS_YETTOPLAY";
    // The coins' caption: what they are, or that the battle's coin prize was refused.
    static constexpr const char* kCoinsWonCaption = "STRID_CORE_WRAP_COINSWON";
    static constexpr const char* kCoinsRefusedCaption = "STRID_CORE_WRAP_COINSREFUSED";
    // The win band's own text, in the scene file.
    static constexpr const char* kWonText = "STRID_CORE_BATTLE_RESULTS_WON";

    // Messages heard.
    static constexpr unsigned int kMsgCoinMultiplierVideo = 541;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginCancelled = 680;
    static constexpr unsigned int kMsgBattleUpdated = 812;
    // The player's record changed (a fetched record applied).
    static constexpr unsigned int kMsgPlayerDataChanged = 793;
    static constexpr unsigned int kMsgRematchOpponent = 814;
    // Messages sent.
    static constexpr unsigned int kMsgInTransitionEnded = 338;
    static constexpr unsigned int kMsgViralMoment = 855;
    static constexpr intptr_t kViralBattleWon = 4;

    static constexpr int32_t kCoinsReasonBattle = 2;
    static constexpr int32_t kCoinsReasonVideo = 22;
    static constexpr int32_t kInterstitialRematch = 13;
    // The energy page of the energy and coins popup.
    static constexpr intptr_t kNeedMoreCoinsEnergyPage = 1;
    // The frames of the main animation the sounds are tied to, and how far a tick may miss them.
    static constexpr int32_t kFrameMultiplierSound = 85;
    static constexpr int32_t kFrameResultSound = 270;
    static constexpr int32_t kFrameButtonsSound = 350;
    static constexpr int32_t kFrameTolerance = 2;

    static bool IsRegistered();
    // The game data's "finisher" is a whole number of 0 or more.
    static bool GameDataHasFinisher(const kelvstl::string& gameData);

    PaloSceneWrapBattles();
    ~PaloSceneWrapBattles() override;

    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void BeginHide() override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    bool OnBackPressed() override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    void GoToLobby();
    void StartRematch();
    void ShareResult();
    void OnAnimationFinished(const kelvstl::string& name);

    // The coins the shown result wins from the reward lists (none for an expired battle) and the
    // coins of the game just played.
    int32_t GetCoinsWon() const;
    int32_t GetGameCoins() const;
    int32_t GetCoinsTotal() const { return GetCoinsWon() + GetGameCoins(); }

    Battle* GetBattle() const { return mBattle; }
    Battle* GetRematchBattle() const { return mRematchBattle; }
    bool IsRematchChosen() const { return mRematchChosen; }
    bool IsShareAfterLogin() const { return mShareAfterLogin; }
    const WrapPopupChain& GetPopupChain() const { return mPopups; }
    bool IsReplaying() const;
    // The opponent has played, or the game server has decided the battle.
    bool IsOutcomeKnown() const;
    palo2d::ui::Button* GetLobbyButton() const { return mLobbyButton; }
    palo2d::ui::Button* GetRematchButton() const { return mRematchButton; }
    palo2d::ui::Button* GetShareButton() const { return mShareButton; }
    palo2d::ui::Text* GetCoinsText() const { return mCoinsText; }
    palo2d::ui::Text* GetCoinsCaption() const { return mCoinsCaption; }
    palo2d::ui::Text* GetResultText() const { return mResultText; }
    palo2d::ui::ImageView* GetBackground(int32_t battleResult) const;
    PaloLayerBattlesWrapPlayerProfile* GetMyPanel() const { return mMyPanel; }
    PaloLayerBattlesWrapPlayerProfile* GetOpponentPanel() const { return mOppPanel; }
    PaloLayer2xCoins* GetDoubleCoinsLayer() const { return mDoubleCoins; }
    palostudio::timeline::ActionTimeline* GetWrapTimeline() const { return mTimeline; }

private:
    void Subscribe(bool subscribe);
    void LogBattleEndTelemetry();
    void ProcessRewards();
    // The coins and the quest's count of a result the game server has confirmed, once per battle.
    void CreditConfirmedResult();
    void ShowCoinsCaption();
    void OnBattleUpdated(Json::JsonDomNode* answer);
    void RequestRematchOpponent();
    void OnRematchOpponent(Json::JsonDomNode* reply);
    void DoubleCoins(int64_t multiplier);
    void PlayInAnimationAndResult();
    // The panels, the band and its text for what is known of the battle's outcome.
    void ShowOutcome();
    void PlayFrameSounds();
    void ChooseFirstPopup();
    void FinishScreen();
    void SetUnloadOnLeave();

    palo2d::ui::Button* mLobbyButton = nullptr;
    palo2d::ui::Button* mRematchButton = nullptr;
    palo2d::ui::Button* mPowerIcon = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    PaloLayerBattlesWrapPlayerProfile* mMyPanel = nullptr;
    PaloLayerBattlesWrapPlayerProfile* mOppPanel = nullptr;
    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::ui::Text* mCoinsCaption = nullptr;
    palo2d::ui::ImageView* mLostBackground = nullptr;
    palo2d::ui::ImageView* mDrawBackground = nullptr;
    palo2d::ui::ImageView* mWinBackground = nullptr;
    palo2d::ui::Text* mResultText = nullptr;
    PaloLayer2xCoins* mDoubleCoins = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
    PaloLayerBattlesLobbyHeader* mHeader = nullptr;
    palo2d::ui::Layout* mTouchAbsorber = nullptr;
    // The battle being shown: the active battle, taken again at every show (the lobby replaces it).
    Battle* mBattle = nullptr;
    // Owned until a chosen rematch hands it on as the active battle.
    Battle* mRematchBattle = nullptr;
    bool mFinisherUsed = false;
    bool mShareAfterLogin = false;
    WrapPopupChain mPopups;
    bool mFirstShow = true;
    bool mRematchChosen = false;
    // The frame sounds already played in this show, one bit each.
    uint32_t mSoundsPlayed = 0;
    // The offer to double the coins is spent once per load.
    bool mCoinsDoubled = false;
    bool mReportedDone = false;
};

} // namespace Zazi::RivoriApp
