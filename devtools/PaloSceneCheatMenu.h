#pragma once
// The developer screen on the menu side ("PaloSceneCheatMenu"): buttons that change the player's
// coins, spins, energy, level, games played and unlocks, switch the menu music and the volumes, type a player
// id to watch that player's recorded game, replay the device's last game, and open or close the
// debug menu ("PaloDebugMenu") by its check box, and open the battle debug popup on the battle
// being played or just played ("PaloSceneBattleDebugMenu"). Every change goes through the same profile,
// audio and scene services the game uses; the menu keeps only its widgets.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d::ui {
class Button;
class CheckBox;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneCheatMenu : public PaloScreenWidget<PaloSceneCheatMenu> {
public:
    static constexpr const char* kViewName = "PaloSceneCheatMenu";
    static constexpr const char* kDebugMenuView = "PaloDebugMenu";
    static constexpr const char* kBattleDebugView = "PaloSceneBattleDebugMenu";
    // The title the battle button takes when no battle is being played or was just played.
    static constexpr const char* kNoBattleTitle = "STRID_DEV_CHEATMENU_NOBATTLE";
    static constexpr unsigned int kMsgPlayMenuMusic = 423;
    static constexpr unsigned int kMsgLevelReached = 630;
    static constexpr unsigned int kMsgSetMusicVolume = 726;
    static constexpr unsigned int kMsgSetSoundVolume = 727;
    static constexpr unsigned int kMsgLevelChanged = 852;
    static constexpr unsigned int kMsgWalletChanged = 891;
    static constexpr int32_t kReasonCheat = 36;
    static constexpr int32_t kSecondHoldUnlock = 1002;
    static constexpr int32_t kFutureSightUnlock = 1003;
    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewShown() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // A negative amount takes coins away. Above the wallet's cap nothing is credited, and a
    // credit never takes the balance past the cap.
    void AddCoins(int32_t amount);
    void ToggleUnlock(int32_t itemId);
    void AddSpins(int32_t count);
    void AddEnergy(int32_t delta);
    // count levels up, then the XP one short of the next level (count 0: only that).
    void AddLevels(int32_t count);
    void UnlockAllHelpers();
    // 1: a replay (game mode 2); the button reads "No Last" when there is nothing to replay.
    void ReplayLastGame(int32_t replayMode);
    // Opens the battle debug popup on the battle being played or just played; with none, the
    // button reads "No battle" and nothing opens.
    void ShowBattleDebug();

    // ---- Friend battle and bonus board ---------------------------------------------------------
    // The battle against the typed player id: the game server's answer (814) with the opponent
    // makes it the battle being played and opens the power-up selection; a refusal (815), or an
    // answer without a readable opponent, says so in the id label.
    static constexpr unsigned int kMsgFriendBattleData = 814;
    static constexpr unsigned int kMsgFriendBattleFailed = 815;
    static constexpr const char* kSelfBattleText = "STRID_DEV_CHEATMENU_SELFBATTLE";
    static constexpr const char* kBattleFailedText = "STRID_DEV_CHEATMENU_BATTLEFAILED";
    // The board upgrade: two spins and a reset of the bonus board with this premium time.
    static constexpr int32_t kUpgradeBoardSpins = 2;
    static constexpr int64_t kUpgradeBoardPremiumTime = 45000;
    void StartFriendBattle();
    void OnBattleDataReceived(Json::JsonDomNode* reply);
    void UpgradeBoard();
    bool HandleMessage(unsigned int id, void* data) override;
    void OnViewHidden() override;
    // ---- Reaching the online screens: games played, level, unlocks ----
    // The games the unlocks count (the bonus board opens after six): adds count to the lifetime
    // games, never below none.
    void AddGamesPlayed(int32_t count);
    // Levels up, as Level +1 does, until the level numbered levelNumber (1 is the first) is
    // reached; a player at or past it is left as is.
    void ReachLevel(int32_t levelNumber);
    // The unlocks the online screens' entries wait for: the menus past the first games, the
    // daily challenges, tournaments, battles and the leaderboard.
    void UnlockOnlineScreens();
    static constexpr int32_t kOnlineScreenUnlocks[] = {1022, 1024, 2000, 1104, 1110, 1123, 1145};

private:
    void LoadFriendBattleAndBoardMembers();
    void SubscribeFriendBattle(bool on);
    palo2d::ui::Button* mFriendBattle = nullptr;
    palo2d::ui::Button* mUpgradeBoard = nullptr;
    bool mFriendBattleSubscribed = false;

    void HandleButton(palo2d::Ref* sender);
    void RefreshVolumeLabels();
    void SetId(const kelvstl::string& text);

    palo2d::ui::Button* mCoins10K = nullptr;
    palo2d::ui::Button* mCoins50K = nullptr;
    palo2d::ui::Button* mCoinsReset = nullptr;
    palo2d::ui::Button* mSecondHold = nullptr;
    palo2d::ui::Button* mFutureSight = nullptr;
    palo2d::ui::Button* mSpins1 = nullptr;
    palo2d::ui::Button* mSpins5 = nullptr;
    palo2d::ui::Button* mSpins10 = nullptr;
    palo2d::ui::Button* mSpinsReset = nullptr;
    palo2d::ui::Button* mEnergyUp = nullptr;
    palo2d::ui::Button* mEnergyDown = nullptr;
    palo2d::ui::Button* mEnergyFill = nullptr;
    palo2d::ui::Button* mLevelUp = nullptr;
    palo2d::ui::Button* mNextLevelMinus1 = nullptr;
    palo2d::ui::Button* mUnlockPowerUps = nullptr;
    palo2d::ui::Text* mPlayerId = nullptr;
    palo2d::ui::Button* mDigits[10] = {};
    palo2d::ui::Button* mWatch = nullptr;
    palo2d::ui::Button* mMine = nullptr;
    palo2d::ui::Button* mClear = nullptr;
    palo2d::ui::Button* mMusic[5] = {};
    palo2d::ui::Button* mMusicUp = nullptr;
    palo2d::ui::Button* mMusicDown = nullptr;
    palo2d::ui::Button* mSoundUp = nullptr;
    palo2d::ui::Button* mSoundDown = nullptr;
    palo2d::ui::Text* mMusicLabel = nullptr;
    palo2d::ui::Text* mSoundLabel = nullptr;
    palo2d::ui::Button* mWatchLast = nullptr;
    palo2d::ui::Text* mPrizeId = nullptr;
    palo2d::ui::CheckBox* mDebugHud = nullptr;
    palo2d::ui::Button* mBattleDebug = nullptr;
    palo2d::ui::Button* mGamesPlayed6 = nullptr;
    palo2d::ui::Button* mLevel5 = nullptr;
    palo2d::ui::Button* mOnlineUnlocks = nullptr;
};

} // namespace Zazi::RivoriApp
