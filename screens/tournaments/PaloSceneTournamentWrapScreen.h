#pragma once
// The screen a tournament game ends on ("WrapScreenTournaments"): the tournament's name and
// objective, the game's tournament score, the player's new rank once the server answers, the
// power-ups and finisher of the game, the coins won, three result bars (lines, multiplier, XP)
// and the cost of playing again. The result is presented in numbered steps, each an animation of
// the scene file whose end starts the next. Its buttons go to the standings, play again or share
// the result; when it is left it plays out and opens, one after another, the level-up, finisher
// share and power-up unlock popups that are due before the scene change completes.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/WrapPopupChain.h"

#include <cstdint>
#include <memory>

namespace palo2d {
class ParticleSystemQuad;
class Sprite;
} // namespace palo2d
namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui
namespace Zazi::RivoriApp::UI::Easing {
class IntegerTweener;
}

namespace Zazi::RivoriApp {

class PaloLayer2xCoins;
class PaloLayerNetworkLoader;
class PaloLayerProgressTimer;
class PaloLayerTournamentTieBreakerTarget;
class Tournament;
class TournamentStatus;

// The last game's figures the presentation shows.
struct TournamentWrapFigures {
    int32_t score = 0;
    int32_t coins = 0;
    int32_t lines = 0;
    int32_t multiplier = 0;
    int32_t xp = 0;
    bool highScore = false;
};

class PaloSceneTournamentWrapScreen : public PaloScreenWidget<PaloSceneTournamentWrapScreen>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "WrapScreenTournaments";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Scene_WrapScreen_Tournaments.csb";
    static constexpr const char* kStandingsView = "TournamentsStandings";
    static constexpr unsigned int kMsgStandingsAnswered = 833;
    static constexpr unsigned int kMsgCoinMultiplierVideo = 541;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgShown = 338;
    static constexpr unsigned int kMsgViralEvent = 855;
    static constexpr unsigned int kMsgBgTransition = 922;
    static constexpr int32_t kStatTournamentsRetried = 38;
    static constexpr int32_t kCoinMultiplierReason = 22;
    static constexpr int32_t kRetryPlacement = 19;
    static constexpr int32_t kPowerUpGoalSection = 3;
    static constexpr int32_t kMaxStandingsRetries = 3;
    static constexpr int32_t kCountUpMs = 250;
    static constexpr int32_t kTaskPointsScored = 1;
    // Presentation steps (0 over).
    static constexpr int32_t kStepCountUp = 7;
    static constexpr int32_t kStepOut = 12;
    // Network states.
    static constexpr int32_t kNetworkLoading = 0;
    static constexpr int32_t kNetworkRankShown = 1;
    static constexpr int32_t kNetworkNone = 2;
    // Leaving popups.
    static constexpr const char* kAnimCountUpDone = "animation_TWrapScoreAndCoinsTweener";
    static constexpr const char* kAnimHighScoreLoop = "animation_HighScoreLoop";

    PaloSceneTournamentWrapScreen();
    ~PaloSceneTournamentWrapScreen() override;
    static bool IsReaderRegistered();
    // The animation of a step; null for steps without one.
    static const char* StepAnimation(int32_t step);
    static TournamentWrapFigures ReadLastGame();
    // The price as the current language writes it short, every digit kept (1K, 1.5K, 1,5 тыс.).
    static kelvstl::string FormatReplayCost(int32_t cost);
    // The replay's currency icon; empty for an unknown currency.
    static const char* ReplayCostIcon(int32_t costType);

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    bool OnBackPressed() override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewShown() override;
    void BeginHide() override;

    void BackToTournaments();
    void Retry();
    void Share();
    bool CanAffordReplay();
    void OnStandingsReply(bool ok);
    void DoubleCoins(int64_t multiplier);

    int32_t GetStep() const { return mStep; }
    int32_t GetNetworkState() const { return mNetworkState; }
    int32_t GetStandingsRetries() const { return mDetailsRetries; }
    const WrapPopupChain& GetPopupChain() const { return mPopups; }
    bool IsPresenting() const;
    const TournamentWrapFigures& GetFigures() const { return mFigures; }
    palo2d::ui::Button* GetTournamentsButton() const { return mTournamentsButton; }
    palo2d::ui::Button* GetRetryButton() const { return mRetryButton; }
    // The price beside the retry.
    palo2d::ui::Text* GetRetryPriceText() const { return mEnergyText; }
    palo2d::ui::Button* GetShareButton() const { return mShareButton; }

private:
    void PlayStepAnimation(int32_t step);
    void OnAnimationFinished(const kelvstl::string& name);
    void AdvanceStep(const kelvstl::string& name);
    void FinalStep();
    void FillBars();
    void StartCounters();
    void SetUpBars();
    void FillResults();
    void ShowScore(int32_t value);
    void ShowEquippedPowerUps();
    void ShowFinisher();
    void ShowReplayCost();
    void ShowRank();
    void ApplyNetworkState();
    void FinishLeaving();

    palo2d::ui::Button* mTournamentsButton = nullptr;
    palo2d::ui::Button* mRetryButton = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    PaloLayerProgressTimer* mLinesBar = nullptr;
    PaloLayerProgressTimer* mMultiplierBar = nullptr;
    PaloLayerProgressTimer* mXpBar = nullptr;
    palo2d::ui::Text* mHeaderText = nullptr;
    palo2d::ui::Text* mRankText = nullptr;
    palo2d::ui::Text* mPowerUpsText = nullptr;
    palo2d::ParticleSystemQuad* mXpBurst = nullptr;
    palo2d::ui::Text* mEnergyText = nullptr;
    palo2d::ui::ImageView* mEnergyImage = nullptr;
    PaloLayerNetworkLoader* mLoader = nullptr;
    PaloLayer2xCoins* mDoubleCoins = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
    palo2d::ui::Layout* mTouchAbsorber = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Layout* mRankPanel = nullptr;
    palo2d::ui::Layout* mNoNetworkPanel = nullptr;
    palo2d::ui::Layout* mHighScorePanel = nullptr;
    palo2d::ui::Layout* mObjectivePanel = nullptr;
    palo2d::ui::Text* mScoreTitleText = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
    palo2d::ui::Text* mScoreHighText = nullptr;
    PaloLayerTournamentTieBreakerTarget* mTieBreaker = nullptr;
    palo2d::Sprite* mPowerUpIcons[3] = {};
    palo2d::Sprite* mFinisherIcon = nullptr;
    int32_t mLastStep = 0;
    int32_t mStep = 0;
    float mScoreCounter = 0.0f;
    float mCoinsCounter = 0.0f;
    std::unique_ptr<UI::Easing::IntegerTweener> mScoreTweener;
    std::unique_ptr<UI::Easing::IntegerTweener> mCoinsTweener;
    bool mHighScoreLoop = false;
    bool mFinisherUsed = false;
    WrapPopupChain mPopups;
    bool mSharePending = false;
    bool mCountIntoWallet = true;
    bool mLeaving = false;
    bool mReportedDone = false;
    TournamentStatus* mStatus = nullptr;
    Tournament* mTournament = nullptr;
    int32_t mDetailsRetries = 0;
    int32_t mNetworkState = kNetworkLoading;
    TournamentWrapFigures mFigures;
};

} // namespace Zazi::RivoriApp
