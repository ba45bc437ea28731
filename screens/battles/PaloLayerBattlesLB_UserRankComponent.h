#pragma once
// One row of a battle leaderboard: the player's position, name, trophies, tier badge and picture,
// or the gap row between the top rankings and the player's neighbourhood, or the server's message
// row. The same component is the docked copy of the player's own row. The row shows an entry the
// leaderboard manager owns; the board that fills it empties its rows before the manager's list
// can go (see PaloLayerBattlesLB_Boards.h), so a row never reads an entry that was replaced.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class BattleLeaderboardEntry;
class PaloLayerBattlesTier;

class PaloLayerBattlesLB_UserRankComponent : public PaloScreenWidget<PaloLayerBattlesLB_UserRankComponent> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLB_UserRankComponent.csb";
    static constexpr unsigned int kMsgPictureArrived = 980;
    static constexpr int kNameMaxLength = 10;
    static constexpr const char* kEmptyAnimation = "animationLBEmptyEntry";
    static constexpr const char* kMessageAnimation = "animationLBErrorEntry";
    static constexpr const char* kOwnAnimation = "animationLBUserEntry";
    static constexpr const char* kNormalAnimation = "animationLBNormal";

    static bool IsRegistered();
    // The look of an entry: the first of empty, message, own and normal that holds.
    static const char* AnimationFor(const BattleLeaderboardEntry& entry);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Shows the entry; null changes nothing. The row keeps the pointer only until the next call.
    void SetEntry(BattleLeaderboardEntry* entry);
    // Forgets the entry without changing what is shown (the board does it before the entries go).
    void ClearEntry() { mEntry = nullptr; }

    BattleLeaderboardEntry* GetEntry() const { return mEntry; }
    const kelvstl::string& GetShownAnimation() const { return mShownAnimation; }
    palo2d::ui::Text* GetNameText() const { return mNameText; }
    palo2d::ui::Text* GetPositionText() const { return mPositionText; }
    palo2d::ui::Text* GetMessageText() const { return mEmptyOrErrorText; }

private:
    void LoadPicture();

    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mPositionText = nullptr;
    palo2d::ui::Text* mTrophyText = nullptr;
    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::ImageView* mPictureImage = nullptr;
    palo2d::ui::Text* mEmptyOrErrorText = nullptr;
    BattleLeaderboardEntry* mEntry = nullptr;
    kelvstl::string mShownAnimation;
};

} // namespace Zazi::RivoriApp
