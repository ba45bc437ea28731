#pragma once
// The information popup of one tournament ("Popup_TournamentInfo"): its card at the top, the
// objective and rule texts, the power-ups the rules require, the gold, silver and bronze ranges
// with their prizes, the cost of playing now and a play button that goes to the power-up
// selection. The tournament card's info button opens it with the card's entry.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class ListView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTournamentsItemView;
class TournamentEntry;

class PaloSceneTournamentInfoPopupView : public PaloScreenWidget<PaloSceneTournamentInfoPopupView> {
public:
    static constexpr const char* kViewName = "Popup_TournamentInfo";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Popup_TournamentInfo.csb";
    static constexpr const char* kInfoLayerFile = "Scene_Tournaments/Layer_Tournament_InfoPopup.csb";
    static constexpr const char* kAnimWithPowerUps = "animation_WithPU";
    static constexpr const char* kAnimWithoutPowerUps = "animation_WithoutPU";
    static constexpr unsigned int kMsgOpened = 936;

    static bool IsReaderRegistered();
    // The icon slots (0 to 2) the required power-ups take: two fill the second and third, one
    // or three start at the first.
    static int32_t FirstPowerUpSlot(int32_t count) { return count == 2 ? 1 : 0; }

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The prize text of a place (1 gold, 2 silver, 3 bronze); empty otherwise.
    kelvstl::string GetRewardText(int32_t place) const;
    TournamentEntry* GetEntry() const { return mEntry; }
    palo2d::ui::ListView* GetRulesList() const { return mRulesList; }
    palo2d::ui::Button* GetPlayButton() const { return mPlayButton; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }

private:
    void Populate();
    void PlayLayoutAnimation();
    void FillPrizeRanges();
    void FillCost();
    void FillRules();
    void FillRequiredPowerUps();
    void AddRule(palo2d::ui::Text* model, const kelvstl::string& text);

    TournamentEntry* mEntry = nullptr;
    palo2d::ui::Text* mHeaderText = nullptr;
    palo2d::ui::Text* mCostText = nullptr;
    palo2d::ui::Text* mPlayText = nullptr;
    palo2d::ui::ImageView* mCostIcon = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Button* mPlayButton = nullptr;
    palo2d::ui::ImageView* mPowerUpIcons[3] = {};
    palo2d::ui::ListView* mRulesList = nullptr;
    palo2d::ui::Text* mRequiredText = nullptr;
    palo2d::ui::Text* mRuleTitleModel = nullptr;
    palo2d::ui::Text* mRuleTextModel = nullptr;
    PaloLayerTournamentsItemView* mCard = nullptr;
    palo2d::ui::Text* mRewardTexts[3] = {};
    palo2d::ui::Text* mRangeTexts[3] = {};
    palo2d::Node* mRootNode = nullptr;
};

} // namespace Zazi::RivoriApp
