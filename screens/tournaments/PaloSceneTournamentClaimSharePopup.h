#pragma once
// The prize of an ended tournament ("Popup_TournamentClaimShare"): the trophy of the player's place,
// the players beaten and the prize. The first press of claim (or share) grants the prize once and
// marks the tournament collected; the next press of either shares the victory and closes the
// popup. The close button shows a second after the claim.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class Tournament;
class TournamentEntry;

class PaloSceneTournamentClaimSharePopup : public PaloScreenWidget<PaloSceneTournamentClaimSharePopup>,
                                           public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "Popup_TournamentClaimShare";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Popup_TournamentClaimShare.csb";
    static constexpr const char* kAnimExpand = "animation_PopUp_expand";
    static constexpr const char* kAnimTrophyIn = "animation_TrophyIn";
    static constexpr const char* kAnimCoinPrize = "animation_CoinPrize";
    static constexpr const char* kAnimClaim = "animation_Claim";
    static constexpr const char* kAnimShare = "animation_Share";
    static constexpr int32_t kClaimPlacement = 9;
    static constexpr int32_t kCloseDelayMs = 1000;
    // The share takes the place of the claim under the same finger: it answers only once it has
    // stood this long, so that the second click of a double click on Claim shares nothing.
    static constexpr int32_t kShareReadyMs = 500;
    static constexpr int32_t kStepLoaded = 0;
    static constexpr int32_t kStepOpened = 1;
    static constexpr int32_t kStepClaimed = 2;

    static bool IsReaderRegistered();
    // The trophy place of a position: 1 gold for the first, 3 bronze from the bronze range's
    // first position on, 2 silver otherwise (also when the tournament has no bronze range).
    static int32_t PlaceOf(const Tournament& tournament, int32_t position);
    // The trophy picture of a place; null for any other.
    static const char* TrophyOfPlace(int32_t place);
    // The share picture and text id of the tournament's element of the client configuration
    // ("TournamentClientConfig.Tournaments", matched by its exact name); empty when none.
    static void FindShareConfig(const kelvstl::string& tournamentName, int32_t place, kelvstl::string& picture, kelvstl::string& textId);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void ClaimOrShare();
    void Share();
    int32_t GetStep() const { return mStep; }
    int32_t GetPlace() const { return mPlace; }
    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }
    palo2d::ui::Button* GetShareButton() const { return mShareButton; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }

private:
    void Populate();
    void ShowTrophy();
    void LogClaimTelemetry();
    void PlayNamed(const char* name, bool loop);
    void OnAnimationFinished(const kelvstl::string& name);

    int32_t mPosition = 0;
    int32_t mPlace = 0;
    TournamentEntry* mEntry = nullptr;
    int32_t mStep = kStepLoaded;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Button* mClaimButton = nullptr;
    palo2d::ui::Text* mRankText = nullptr;
    palo2d::ui::Text* mHeaderText = nullptr;
    palo2d::ui::ImageView* mTrophyImage = nullptr;
    palo2d::ui::Text* mBeatenText = nullptr;
    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    int32_t mTickAccumulator = 0;
};

} // namespace Zazi::RivoriApp
