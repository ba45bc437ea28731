#pragma once
// One player's panel on the battle end screen ("ProjectNode_MyProfile" for the player,
// "ProjectNode_OppProfile" for the opponent): name, picture and tier badge, the power-ups and
// finisher of the game, the score multiplier, the score and the trophies won or lost, and for the
// player the experience earned. It animates the outcome (winner or not), then fills its rings.
// What it reads of the game comes from the side's game data, a JSON object the game wrote
// ("powerups" with their "id"s, "finisher", "multiplier").
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

struct BattleRecord;
class PaloLayerBattlesTier;
class PaloLayerProgressTimer;

class PaloLayerBattlesWrapPlayerProfile : public PaloScreenWidget<PaloLayerBattlesWrapPlayerProfile> {
public:
    static constexpr const char* kSceneFile = "Scene_WrapScreen/Layer_Player_Profile.csb";
    static constexpr const char* kAnimProfile = "animation_Player_Profile";
    static constexpr const char* kAnimWinner = "animation_Player_Winner";
    static constexpr const char* kDefaultPowerUpIcon = "Common/Default_PowerUp.png";
    static constexpr const char* kDefaultFinisherIcon = "Common/Default_Finisher.png";
    static constexpr int32_t kShownPowerUps = 3;

    static bool IsRegistered();

    ~PaloLayerBattlesWrapPlayerProfile() override;
    // The icon of the finisher the side's game data names; empty when it names none. An unknown
    // finisher shows the default icon; one of the second list only on the player's own panel.
    static kelvstl::string GetFinisherIconPath(const BattleRecord& record, bool isLocalPlayer);
    // The experience of the finisher the game data object names; 0 for none or an unknown one.
    static int32_t GetFinisherXp(Json::JsonDomNode* gameData);

    void LoadMembers() override;
    void OnViewUnload() override;

    void Fill(const BattleRecord& record, bool isLocalPlayer);
    void ShowResult(int32_t battleResult);
    void ShowYetToPlay();
    // The result animation has ended: the rings fill.
    void OnResultAnimationFinished(const kelvstl::string& name);
    void SetFirstShow(bool firstShow) { mFirstShow = firstShow; }

    int32_t GetXpEarned() const { return mXpEarned; }
    int32_t GetMultiplier() const { return mMultiplier; }
    palo2d::ui::Text* GetNameText() const { return mNameText; }
    palo2d::ui::Text* GetScoreText() const { return mScoreText; }
    palo2d::ui::Text* GetTrophiesText() const { return mTrophiesText; }
    palo2d::ui::ImageView* GetTrophyImage() const { return mTrophyImage; }
    palo2d::ui::Text* GetYetToPlayText() const { return mYetToPlayText; }
    palo2d::ui::ImageView* GetPowerUpImage(int32_t index) const;
    palo2d::ui::ImageView* GetFinisherImage() const { return mFinisherImage; }
    PaloLayerProgressTimer* GetXpRing() const { return mXpRing; }
    PaloLayerProgressTimer* GetMultiplierRing() const { return mMultiplierRing; }
    PaloLayerProgressTimer* GetOpponentMultiplierRing() const { return mOppMultiplierRing; }
    palo2d::ui::Layout* GetScorePanel() const { return mScorePanel; }
    palo2d::ui::Layout* GetPowerUpPanel() const { return mPowerUpPanel; }

private:
    palo2d::ui::ImageView* mPowerUpImages[kShownPowerUps] = {nullptr, nullptr, nullptr};
    palo2d::ui::ImageView* mFinisherImage = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
    palo2d::ui::Text* mTrophiesText = nullptr;
    palo2d::ui::ImageView* mTrophyImage = nullptr;
    PaloLayerProgressTimer* mMultiplierRing = nullptr;
    PaloLayerProgressTimer* mOppMultiplierRing = nullptr;
    PaloLayerProgressTimer* mXpRing = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::ImageView* mPictureImage = nullptr;
    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::Text* mYetToPlayText = nullptr;
    palo2d::ui::Layout* mScorePanel = nullptr;
    palo2d::ui::Layout* mPowerUpPanel = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    int32_t mXpEarned = 0;
    int32_t mMultiplier = 1;
    bool mFirstShow = false;
};

} // namespace Zazi::RivoriApp
