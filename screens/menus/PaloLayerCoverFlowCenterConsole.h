#pragma once
// The middle of the main menu: the play button, the battles-leaderboard button, the battle and
// tournament entries with their badges, the single-player leaderboard, and the energy and trophy
// values. Its timeline expands it when the menu has finished showing and collapses it for the
// menu's transition handshake (message 926 in, 927 and 928 out).
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class Node;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace palo2d

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;

class PaloLayerCoverFlowCenterConsole : public PaloScreenWidget<PaloLayerCoverFlowCenterConsole> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_CenterConsole.csb";
    static constexpr const char* kExpandAnimation = "animation_Expand";
    static constexpr const char* kCollapseAnimation = "animation_ExpandReverse";
    static constexpr const char* kLeaderboardSlideOut = "animation_Leaderboard_SlideOut";
    static constexpr const char* kLeaderboardSlideIn = "animationLeaderboard_SlideIn";
    static constexpr const char* kPowerUpSelectionView = "PUSelection";
    static constexpr const char* kBattlesLeaderboardView = "PaloSceneBattlesLeaderboard";
    static constexpr const char* kTierInfoView = "BattlesTierInfo";

    // Messages heard.
    static constexpr unsigned int kMsgConsole = 926;
    static constexpr unsigned int kMsgEnergyChanged = 875;
    static constexpr unsigned int kMsgLeaderboardSlideOut = 965;
    static constexpr unsigned int kMsgLeaderboardSlideIn = 966;
    static constexpr unsigned int kMsgBattleMaintenanceChanged = 899;
    static constexpr unsigned int kMsgConnectionLost = 649;
    static constexpr unsigned int kMsgConnectionBack = 648;
    static constexpr unsigned int kMsgProfileReplaced = 793;
    // The record from the server refused and the one held kept: the state is read again.
    static constexpr unsigned int kMsgRecordKept = 804;
    static constexpr unsigned int kMsgBubbleNotifications = 818;
    // Messages sent.
    static constexpr unsigned int kMsgConsoleExpanded = 927;
    static constexpr unsigned int kMsgConsoleCollapsed = 928;
    static constexpr unsigned int kMsgMarketingPoint = 338;
    // The payloads of 926.
    static constexpr int32_t kExpand = 0;
    static constexpr int32_t kCollapse = 1;

    static constexpr int32_t kUnlockLeaderboard = 1104;
    static constexpr int32_t kUnlockTournaments = 1110;
    static constexpr int32_t kUnlockBattles = 1123;
    static constexpr int32_t kUnlockTierInfo = 1135;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void Refresh();
    void RefreshEnergy();
    void RegisterMessages(bool subscribe);
    // While the console's own timeline plays.
    bool IsAnimating() const;

    bool IsBattleBadgeOn() const { return mBattleBadge; }
    palo2d::ui::Button* GetPlayButton() const { return mButtonPlay; }
    bool IsTournamentBadgeOn() const { return mTournamentBadge; }
    PaloLayerGenericSizeTweener* GetTrophyArrow() const { return mTrophyArrow; }

private:
    void PlayConsoleAnimation(const char* name, bool armFinished);
    void OnAnimationFinished(const kelvstl::string& name);
    void SetBattleBadge(bool on);
    void SetTournamentBadge(bool on);
    void ShowBattlesLeaderboardButton(bool visible);
    void OnProfileReplaced();
    void OnBubbleNotifications(void* data);
    static bool BattlesInMaintenance();
    static bool IsTierChangeDue();

    palo2d::ui::Button* mButtonPlay = nullptr;
    palo2d::ui::Button* mButtonBattlesLeaderboard = nullptr;
    palo2d::ui::Text* mTextEnergy = nullptr;
    palo2d::ui::Text* mTextTrophies = nullptr;
    PaloLayerGenericSizeTweener* mTierChangeBadge = nullptr;
    // The battle and tournament entries and the leaderboard come with their own screens: the
    // badges are kept here, and a nested button of its mode shows its own bubble.
    palo2d::Node* mBattleButton = nullptr;
    palo2d::Node* mTournamentButton = nullptr;
    palo2d::Node* mLeaderboard = nullptr;
    PaloLayerGenericSizeTweener* mTrophyArrow = nullptr;
    bool mBattleBadge = false;
    bool mTournamentBadge = false;
};

} // namespace Zazi::RivoriApp
