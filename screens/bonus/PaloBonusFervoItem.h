#pragma once
// One square of the bonus board: the prize picture on its background, the upgrade marks, the
// amount text and the square's animations (its look, the highlight, the prize won, the claim,
// the upgrade and the doubling). The board holds 25 of them and the claim popup one more, which
// shows the won prize revealed. A square reads its record from the bonus-board manager; the one
// thing it writes there is the amount text of a multiplied prize.
#include "screens/bonus/BonusScreenParts.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

struct BonusSquare;
class BonusBoardPrize;

class PaloBonusFervoItem : public PaloScreenWidget<PaloBonusFervoItem> {
public:
    static constexpr const char* kSceneFile = "Scene_BonusFervo/Layer_BonusFervoItems.csb";
    static constexpr const char* kAnimNormal = "animation_BonusFervoItem_Normal";
    static constexpr const char* kAnimAlreadyUpgraded = "animation_BonusFervoItem_Already_Upgraded";
    static constexpr const char* kAnimClaimed = "animation_BonusFervoItem_Claimed";
    static constexpr const char* kAnimSelected = "animation_BounsFervoItem_Selected";
    static constexpr const char* kAnimPrizeWon = "animation_BonusFervoItem_PrizeWon";
    static constexpr const char* kAnimClaiming = "animation_BonusFervoItem_Claiming";
    static constexpr const char* kAnimUpgrade1 = "animation_BonusFervoItem_Upgrade1";
    static constexpr const char* kAnimUpgrade2 = "animation_BonusFervoItem_Upgrade2";
    static constexpr const char* kAnimDouble = "animation_BounusFervo_Claim_PopUp_Double";

    // Messages heard: the spin landed, the claim popup closed, the board's upgrade ended.
    static constexpr unsigned int kMsgSpinLanded = 484;
    static constexpr unsigned int kMsgClaimClosed = 486;
    static constexpr unsigned int kMsgBoardUpgraded = 490;
    // Messages sent: the prize-won animation ended, the upgrade animations ended.
    static constexpr unsigned int kMsgPrizeShown = 485;
    static constexpr unsigned int kMsgSquareUpgradeShown = 491;

    static bool IsRegistered();

    ~PaloBonusFervoItem() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Binds the square (its record is the manager's square of the index).
    void Init(int32_t squareIndex, bool reveal);
    // Amount, pictures and look of the record; nothing while unbound.
    void Refresh();
    // The idle highlight; a claimed square is not highlighted.
    void PlaySelected();
    // The amount of the prize times the multiplier (the claim popup after a video).
    void ShowMultipliedPrize(int32_t multiplier);
    // The doubling animation of the claim popup.
    void DoubleRewards();

    int32_t GetSquareIndex() const { return mSquareIndex; }
    bool IsRevealed() const { return mReveal; }
    // The last animation that started (an animation that could not play is not one).
    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }

private:
    // The first prize of the record; null for a square without one (which shows no prize).
    const BonusBoardPrize* FirstPrize() const;
    void UpdatePrizeText();
    void UpdateImages();
    void PlayStateAnimation();
    void ApplyUpgradeMarks();
    void Play(const char* name, int32_t repeat, BonusAnimationEnd onEnd = {});
    void SetPrizeText(const kelvstl::string& text);
    void Listen(bool on);

    palo2d::ui::ImageView* mItemImage = nullptr;
    palo2d::ui::ImageView* mBackgroundImage = nullptr;
    palo2d::ui::ImageView* mUpgradeTag = nullptr;
    palo2d::ui::ImageView* mUpgradeImage = nullptr;
    palo2d::ui::Text* mPrizeText = nullptr;
    palostudio::timeline::ActionTimeline* mSquareTimeline = nullptr;
    int32_t mSquareIndex = -1;
    bool mReveal = false;
    const BonusSquare* mSquare = nullptr;
    bool mListening = false;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
