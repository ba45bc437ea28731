#pragma once
// The versus panel the loading screen shows while a battle game is prepared ("ProjectNode_Battles"
// of the loading screen): both players' pictures, tier badges and names, and what the battle is
// worth (trophies to win and to lose, coins to win). It fills itself from the battle being played
// whenever the loading screen shows in the battles mode; the start of its one animation decides
// which reward parts show (a friend battle or a rematch plays for no trophies, and its band says
// which of the two it is).
#include "screens/framework/IPaloLoadingPanel.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerBattlesTier;

class PaloLayerBattlesLoading : public PaloScreenWidget<PaloLayerBattlesLoading>, public IPaloLoadingPanel {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battle_Loading.csb";
    static constexpr const char* kAnimLoading = "animation_Battle_Loading";
    static constexpr int32_t kGameModeBattles = 3;
    static constexpr const char* kFriendlyText = "STRID_CORE_BATTLE_FRIENDLY";
    static constexpr const char* kRematchText = "STRID_CORE_BATTLE_REMATCH";

    static bool IsRegistered();

    ~PaloLayerBattlesLoading() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void PlayLoadingAnimation() override;
    // The reward parts shown for what AttachToScene read (the animation's start applies them).
    void ApplyRewardVisibility();

    bool IsFriendBattle() const { return mFriendBattle; }
    bool IsRematch() const { return mRematch; }
    int32_t GetWinTrophies() const { return mWinTrophies; }
    int32_t GetLossTrophies() const { return mLossTrophies; }
    int32_t GetWinCoins() const { return mWinCoins; }
    palo2d::ui::ImageView* GetPlayerPicture() const { return mPlayerPicture; }
    palo2d::Node* GetFriendBand() const { return mFriendBand; }
    palo2d::ui::Text* GetBandText() const { return mBandText; }

private:
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::ui::ImageView* mPlayerPicture = nullptr;
    palo2d::ui::ImageView* mOpponentPicture = nullptr;
    PaloLayerBattlesTier* mPlayerTier = nullptr;
    PaloLayerBattlesTier* mOpponentTier = nullptr;
    palo2d::ui::Text* mPlayerNameText = nullptr;
    palo2d::ui::Text* mOpponentNameText = nullptr;
    palo2d::ui::Text* mWinTrophyText = nullptr;
    palo2d::ui::Text* mLossTrophyText = nullptr;
    palo2d::ui::Text* mWinText = nullptr;
    palo2d::ui::ImageView* mWinTrophyIcon = nullptr;
    palo2d::ui::ImageView* mLossTrophyIcon = nullptr;
    palo2d::ui::Text* mCoinText = nullptr;
    palo2d::ui::ImageView* mCoinIcon = nullptr;
    palo2d::ui::Text* mPlusText = nullptr;
    palo2d::Node* mTrophyBand = nullptr;
    palo2d::Node* mFriendBand = nullptr;
    // The band's label: a friend battle's or a rematch's, whichever is played for no trophies.
    palo2d::ui::Text* mBandText = nullptr;
    bool mFriendBattle = false;
    bool mRematch = false;
    int32_t mWinTrophies = 0;
    int32_t mLossTrophies = 0;
    int32_t mWinCoins = 0;
};

} // namespace Zazi::RivoriApp
